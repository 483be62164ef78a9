// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAILTRANSPORT_H
#define QL_MAILTRANSPORT_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

#include "exportcontainer.h"

class QThread;

// What the e-mail import needs below its dialog: the POP3 session that
// fetches the mails, and the steps that find the export containers in a
// received message, store them in the incoming folder and read them back.
// No widgets here.

// One message chosen for download.
struct TPop3Mail
{
    int Number = 0;          // message number on the server, this session
    qint64 Size = 0;         // size in bytes as the server's list gives it
    qint64 Received = 0;     // bytes received so far
    QByteArray Uid;          // unique id from UIDL; empty when the server has none
    QByteArray Data;         // the whole message once received
};

// One export file found in the incoming folder.
struct TMailFile
{
    QString Path;
    int ModuleID = 0;
    int FormatNumber = 0;
};

// ---------------------------------------------------------------------------
// Mail content: the pure steps between a received message and a listed file.

// What one received message carries for this program.
struct TMailExport
{
    enum Kind {
        NoExport,   // no part named exactly "quilexp.qc3": not ours
        Export,     // every such part deciphered into a valid container
        Damaged,    // at least one such part is not a valid container
    };
    Kind kind = NoExport;
    QList<QByteArray> Containers;   // the valid containers, deciphered
    TExportCheck FirstProblem = TExportCheck::Valid;
};

// Decodes a whole message (RFC 5322 with MIME) and collects every part whose
// file name is exactly "quilexp.qc3", deciphered and checked.
TMailExport ExtractMailExport(const QByteArray &message);

// Stores a container received in message `number` in directory (which must
// exist) and answers its path: "qlexp_<number>.ql3", or "qlexp_<number>_<k>.ql3"
// when that name is taken, since message numbers start again at 1 in every
// session and an earlier file may still wait for its import. When a file
// with the same bytes is already there, its path is answered and nothing is
// written. The file is complete on disk when this returns. Throws
// QlException with the file's error.
QString StoreMailExport(const QString &directory, int number, const QByteArray &container);

// What the listing reads of a file in the incoming folder.
struct TMailFileInfo
{
    enum Status {
        Ok,
        NotExport,   // shorter than a header, or not a container of this program
        BadChunk,    // header fine, but no valid first chunk
    };
    Status status = NotExport;
    TMailFile File;
    bool HasInfo = false;    // the first chunk is an info chunk: period and names
    TExportInfo Info;
};
TMailFileInfo ReadMailFile(const QString &path);

// The incoming folder: "Incoming/" under the installation directory.
QString IncomingDirectory();

// ---------------------------------------------------------------------------
// POP3 session over libcurl. Requests run one after the other on a worker
// thread of the client's own; their results come back as signals on the
// thread that owns the client. One connection is kept for the whole session
// (POP3 deletes marked messages only when the session ends with QUIT).

struct TPop3ListEntry
{
    int Number = 0;
    qint64 Size = 0;
    QByteArray Uid;
};

struct TPop3Result
{
    enum Error {
        None,
        Connect,     // server not reached, or it did not greet
        Login,       // user name or password refused
        NoTls,       // the server offers no encrypted connection: no password was sent
        Failed,      // a command was refused or the transfer broke off
        Aborted,
    };
    Error error = None;
    QString text;            // libcurl's description of the failure
    bool ok() const { return error == None; }
};

class TPop3Client : public QObject
{
    Q_OBJECT

public:
    explicit TPop3Client(QObject *parent = nullptr);
    // Aborts what runs and ends the session; waits a few seconds at most for
    // the worker, which otherwise finishes on its own.
    ~TPop3Client() override;

    // server: "host", "host:port" (POP3 port 110 by default) or a whole URL
    // ("pop3s://host"). Set before the first request. The password goes
    // only over TLS: pop3s, or STLS on a plain POP3 port; a server that
    // offers neither is left before the login (NoTls). The server's
    // certificate is checked against the system's authorities.
    //
    // The authorities to trust instead of the system's (a PEM file), for
    // every request made afterwards; empty: the system's. Tests use it for
    // their loopback server's own certificate.
    static void SetExtraCertificates(const QString &pemFile);
    void setServer(const QString &server);
    void setUserName(const QString &userName);
    void setPassword(const QString &password);

    // Connect, log in and list the messages (with their unique ids when the
    // server offers UIDL): listDone.
    void List();
    // RETR of one message: messageProgress while it arrives, then messageDone.
    void Retrieve(int number);
    // DELE of each message, then QUIT, which makes the deletions final:
    // deleteDone with the numbers marked. A message with a unique id is
    // looked up by that id first, since a new session (after a lost
    // connection) may number the mails otherwise, and skipped when no number
    // carries it any more. The first refused command stops the run; pass
    // only messages that may go.
    void DeleteAndQuit(const QList<TPop3ListEntry> &messages);

signals:
    void listDone(const TPop3Result &result, const QList<TPop3ListEntry> &entries);
    void messageProgress(int number, qint64 received);
    void messageDone(int number, const TPop3Result &result, const QByteArray &data);
    void deleteDone(const TPop3Result &result, const QList<int> &deleted);

private:
    struct Session;
    struct Relay;
    template <typename Job> void post(Job job);

    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;       // lives on m_thread; runs the jobs
    Session *m_session = nullptr;      // used on m_thread only
    std::shared_ptr<Relay> m_relay;    // carries results back while this lives
    std::shared_ptr<std::atomic_bool> m_abort;
    QString m_server;
    QString m_userName;
    QString m_password;
};

#endif
