// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMAILTRANSPORT_H
#define QL_QLMAILTRANSPORT_H

#include "qllib_export.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class QTimer;
class TQlConfigStore;

// Mail transport through libcurl: the SMTP client that sends an export,
// and the POP3 client the host's mail import fetches them with.

// libcurl's process-wide set-up, done once before the first transfer.
void QlEnsureCurlReady();

// ---- SMTP

struct TQlMailSettings
{
    bool Enabled = false;   // "SMTP" = 1
    QString Host;           // "host", "host:port" or a whole URL ("smtp://...")
    QString MailFrom;
    QString RcptTo;
};


// The mail settings as the options dialog stores them in a module's
// configuration table. Throws QlDatabaseError.
QL_LIB_EXPORT TQlMailSettings QlReadMailSettings(TQlConfigStore &config);
// The name the mail client greets the server with: what follows the last
// at-sign of the sender address, the whole value when it has none.
QL_LIB_EXPORT QString QlSmtpGreetingName(const QString &mailFrom);

// Sends one mail with one attachment through SMTP (libcurl, driven by a
// timer on the object's thread, so the window stays responsive). No
// authentication; subject and body "Quillane 3.0 Data"; the attachment
// base64-encoded under its file name.
class QL_LIB_EXPORT TQlSmtpMailer : public QObject
{
    Q_OBJECT

public:
    // The requests of a session, in order.
    enum Step { StepConnect, StepHelo, StepMailFrom, StepRcptTo, StepData, StepQuit };

    explicit TQlSmtpMailer(QObject *parent = nullptr);
    ~TQlSmtpMailer() override;

    // Starts the session; the outcome comes as finished(). A second call
    // while a session runs is ignored.
    void Send(const TQlMailSettings &settings, const QString &attachment);
    bool IsBusy() const;
    // The name a failed request has in the error text.
    static QString StepName(Step step, const QString &greetingName);
    // What the user is told when that request failed.
    static QString StepFailureText(Step step);

    struct Session;

signals:
    // The connection is up (StepConnect), the recipient was taken
    // (StepRcptTo), the message was taken (StepData).
    void stepDone(int step);
    // ok false: error is the reason in the program language (StepFailureText),
    // " (", the request's name, ")"; libcurl's words went to the log.
    void finished(bool ok, const QString &error);

private:
    void poll();
    void finish(int code);

    std::unique_ptr<Session> m_session;
    QTimer *m_timer = nullptr;
};

// ---- POP3

// One message chosen for download.
struct TPop3Mail
{
    int Number = 0;          // message number on the server, this session
    qint64 Size = 0;         // size in bytes as the server's list gives it
    qint64 Received = 0;     // bytes received so far
    QByteArray Uid;          // unique id from UIDL; empty when the server has none
    QByteArray Data;         // the whole message once received
};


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
    QString text;            // libcurl's description of the failure: for the log
    bool ok() const { return error == None; }
};

class QL_LIB_EXPORT TPop3Client : public QObject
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
    // Where a warning goes that no request answers (a session that does
    // not end in time); without one, to Qt's warning output.
    void setWarningLog(std::function<void(const QString &text)> log) { m_warningLog = std::move(log); }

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
    std::function<void(const QString &)> m_warningLog;
};


#endif
