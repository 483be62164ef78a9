// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_EMAILIMPORT_H
#define QL_EMAILIMPORT_H

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>

#include "exportcontainer.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

// The e-mail import: export containers that another installation mailed
// (enciphered, as attachment "quilexp.qc3") are fetched from a POP3 mailbox,
// turned back into containers in the folder "Incoming/" of the installation
// directory, and handed to the module that wrote them.
//
// Nothing is lost on the way: a mail is deleted on the server only after
// every export attachment it carries is stored in the incoming folder, and a
// mail without one (not ours) or with a damaged one stays on the server. A
// stored file is never overwritten by another mail's attachment; it is
// deleted only after its module took it.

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
    // ("pop3s://host"). Set before the first request.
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

// ---------------------------------------------------------------------------
// The wizard: "Start" -> "Pop3Poll" (connect, log in, list) -> "Download"
// (retrieve, store, delete on the server, quit) -> "ImportMailData" (offer,
// hand over, delete the files). Every "Abbruch" closes it with Rejected.

class TEmailImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TEmailImportDialog(QWidget *parent = nullptr);
    ~TEmailImportDialog() override;

    // The handlers of the wizard's buttons and list.
    void Button1Click();   // "Start >>"
    void Button3Click();   // "Weiter >>" on "Pop3Poll": download the checked mails
    void Button5Click();   // "Weiter >>" on "Download": list the incoming files
    void Button7Click();   // "Weiter >>" on "ImportMailData": hand the checked files over
    void ListView2Change();

private:
    void buildForm();
    void readSettings();
    void onListDone(const TPop3Result &result, const QList<TPop3ListEntry> &entries);
    void onMessageProgress(int number, qint64 received);
    void onMessageDone(int number, const TPop3Result &result, const QByteArray &data);
    void onDeleteDone(const TPop3Result &result, const QList<int> &deleted);
    void retrieveCurrent();
    void saveAttachments();
    void listIncomingFiles();
    void showNotes();

    QStackedWidget *Notebook1 = nullptr;
    QWidget *m_pageStart = nullptr;
    QWidget *m_pagePoll = nullptr;
    QWidget *m_pageDownload = nullptr;
    QWidget *m_pageImport = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button7 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QTreeWidget *ListView2 = nullptr;
    QLabel *m_pollStatus = nullptr;
    QLabel *m_mailCount = nullptr;
    QLabel *m_byteCount = nullptr;
    QLabel *m_downloadStatus = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QProgressBar *ProgressBar2 = nullptr;

    TPop3Client *m_pop3 = nullptr;
    QString m_server;                  // "POP3Host" as configured
    QList<TPop3Mail> m_downloadList;
    qint64 m_totalSize = 0;
    int m_current = 0;                 // index into m_downloadList
    qint64 m_totalReceived = 0;
    QString m_incomingDir;
    QList<TPop3ListEntry> m_deletable; // stored safely: may go on the server
    QStringList m_notes;               // told to the user when the download ends
    QList<TMailFile> m_files;          // rows of ListView2, by index
};

#endif
