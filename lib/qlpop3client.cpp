// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmailtransport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMutex>
#include <QThread>

#include <curl/curl.h>

#include <sys/socket.h>

#include <functional>

namespace {

// The numbers and texts of a multi-line answer ("LIST" and "UIDL"): one
// "<number> <value>" per line.
QList<QPair<int, QByteArray>> parseListing(const QByteArray &body)
{
    QList<QPair<int, QByteArray>> rows;
    for (const QByteArray &rawLine : body.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        bool ok = false;
        const int number = fields.value(0).toInt(&ok);
        if (!ok || number <= 0 || fields.size() < 2)
            continue;
        rows.append({number, fields.at(1)});
    }
    return rows;
}

} // namespace

// ---------------------------------------------------------------------------
// TPop3Client

// The state of the POP3 session: one libcurl handle, so that every request
// goes over the same connection. Touched on the worker thread only.
namespace {

QMutex &extraCertificateMutex()
{
    static QMutex mutex;
    return mutex;
}

QString &extraCertificatePath()
{
    static QString path;
    return path;
}

QString extraCertificateFile()
{
    QMutexLocker lock(&extraCertificateMutex());
    return extraCertificatePath();
}

} // namespace

struct TPop3Client::Session
{
    CURL *curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::shared_ptr<std::atomic_bool> abort;

    struct Transfer
    {
        QByteArray *body = nullptr;
        std::function<void(qint64)> progress;
        qint64 reported = 0;
        std::atomic_bool *abort = nullptr;
    };

    ~Session()
    {
        if (!curl)
            return;
        // A connection still open gets no QUIT from libcurl's clean-up:
        // waiting for the server's answer would hold the program up, and a
        // session cut short (the user cancelled) should leave its deletions
        // unmade. The normal end has sent its own QUIT already.
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK
            && socket != CURL_SOCKET_BAD)
            ::shutdown(socket, SHUT_RDWR);
        curl_easy_cleanup(curl);
    }

    static size_t write(char *data, size_t size, size_t count, void *user)
    {
        auto *transfer = static_cast<Transfer *>(user);
        const size_t n = size * count;
        transfer->body->append(data, qsizetype(n));
        if (transfer->progress && transfer->body->size() - transfer->reported >= 16384) {
            transfer->reported = transfer->body->size();
            transfer->progress(transfer->reported);
        }
        return n;
    }

    static int progressCheck(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // Called about once a second even while nothing arrives.
        return static_cast<Transfer *>(user)->abort->load() ? 1 : 0;
    }

    // One request. path: "/" (LIST or a command without message number) or
    // "/<n>"; custom: the command instead of LIST / RETR; noBody: a one-line
    // answer only.
    TPop3Result perform(const QString &server, const QString &user, const QString &password,
                        const QByteArray &path, const char *custom, bool noBody, QByteArray *body,
                        std::function<void(qint64)> progress = {})
    {
        if (abort->load())
            return {TPop3Result::Aborted, QString()};
        if (!curl) {
            curl = curl_easy_init();
            if (!curl)
                return {TPop3Result::Connect, QStringLiteral("libcurl could not start.")};
        }
        QByteArray scratch;
        Transfer transfer;
        transfer.body = body ? body : &scratch;
        transfer.progress = std::move(progress);
        transfer.abort = abort.get();

        QByteArray url = server.trimmed().toUtf8();
        if (!url.contains("://"))
            url.prepend("pop3://");
        while (url.endsWith('/'))
            url.chop(1);
        url += path;
        const QByteArray userBytes = user.toUtf8();
        const QByteArray passwordBytes = password.toUtf8();

        errorBuffer[0] = '\0';
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "pop3,pop3s");
        curl_easy_setopt(curl, CURLOPT_USERNAME, userBytes.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, passwordBytes.constData());
        // The password never goes in the clear: TLS from the start (pop3s)
        // or after STLS, and no login where the server offers neither.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        const QByteArray extraCertificates = QFile::encodeName(extraCertificateFile());
        if (!extraCertificates.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, extraCertificates.constData());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, custom);
        curl_easy_setopt(curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Session::write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Session::progressCheck);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
        // A transfer that stalls for two minutes is given up.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 120L);

        const CURLcode code = curl_easy_perform(curl);
        if (transfer.progress && transfer.body->size() != transfer.reported)
            transfer.progress(transfer.body->size());
        if (code == CURLE_OK)
            return {};
        TPop3Result result;
        result.text = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        switch (code) {
        case CURLE_LOGIN_DENIED:
            result.error = TPop3Result::Login;
            break;
        case CURLE_USE_SSL_FAILED:
            result.error = TPop3Result::NoTls;
            break;
        case CURLE_ABORTED_BY_CALLBACK:
            result.error = TPop3Result::Aborted;
            break;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
            result.error = TPop3Result::Connect;
            break;
        default:
            result.error = TPop3Result::Failed;
            break;
        }
        return result;
    }
};

// Carries results from the worker to the client for as long as the client
// lives; the client's destructor cuts the line under the lock.
struct TPop3Client::Relay
{
    QMutex mutex;
    TPop3Client *client = nullptr;

    template <typename F> void deliver(F f)
    {
        QMutexLocker lock(&mutex);
        if (TPop3Client *target = client)
            QMetaObject::invokeMethod(
                target, [target, f = std::move(f)]() mutable { f(target); },
                Qt::QueuedConnection);
    }
};

TPop3Client::TPop3Client(QObject *parent)
    : QObject(parent),
      m_relay(std::make_shared<Relay>()),
      m_abort(std::make_shared<std::atomic_bool>(false))
{
    QlEnsureCurlReady();
    m_relay->client = this;
    m_session = new Session;
    m_session->abort = m_abort;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("Pop3Client"));
    m_worker = new QObject;
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

TPop3Client::~TPop3Client()
{
    {
        QMutexLocker lock(&m_relay->mutex);
        m_relay->client = nullptr;
    }
    m_abort->store(true);
    Session *session = m_session;
    QThread *thread = m_thread;
    QObject *worker = m_worker;
    QMetaObject::invokeMethod(
        worker,
        [session] {
            delete session;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // An aborted transfer ends within about a second.
    if (thread->wait(QDeadlineTimer(3000))) {
        delete worker;
        delete thread;
        return;
    }
    const QString warning = QStringLiteral("POP3 session still ending; left to finish on its own");
    if (m_warningLog)
        m_warningLog(warning);
    else
        qWarning("%s", qPrintable(warning));
    QObject::connect(thread, &QThread::finished, thread, [thread, worker] {
        delete worker;
        thread->deleteLater();
    });
}

void TPop3Client::SetExtraCertificates(const QString &pemFile)
{
    QMutexLocker lock(&extraCertificateMutex());
    extraCertificatePath() = pemFile;
}

void TPop3Client::setServer(const QString &server)
{
    m_server = server;
}

void TPop3Client::setUserName(const QString &userName)
{
    m_userName = userName;
}

void TPop3Client::setPassword(const QString &password)
{
    m_password = password;
}

template <typename Job> void TPop3Client::post(Job job)
{
    QMetaObject::invokeMethod(m_worker, std::move(job), Qt::QueuedConnection);
}

void TPop3Client::List()
{
    post([session = m_session, relay = m_relay, server = m_server, user = m_userName,
          password = m_password] {
        QByteArray body;
        TPop3Result result = session->perform(server, user, password, "/", nullptr, false, &body);
        QList<TPop3ListEntry> entries;
        if (result.ok()) {
            for (const auto &row : parseListing(body))
                entries.append({row.first, row.second.toLongLong(), QByteArray()});
            // UIDL is optional in POP3: without it, deletions go by number.
            QByteArray uidBody;
            if (!entries.isEmpty()
                && session->perform(server, user, password, "/", "UIDL", false, &uidBody).ok()) {
                const auto uids = parseListing(uidBody);
                for (TPop3ListEntry &entry : entries)
                    for (const auto &row : uids)
                        if (row.first == entry.Number)
                            entry.Uid = row.second;
            }
        } else if (result.error == TPop3Result::Failed) {
            // Whatever went wrong before the list arrived, the mailbox was not reached.
            result.error = TPop3Result::Connect;
        }
        relay->deliver([result, entries](TPop3Client *client) {
            emit client->listDone(result, entries);
        });
    });
}

void TPop3Client::Retrieve(int number)
{
    post([session = m_session, relay = m_relay, server = m_server, user = m_userName,
          password = m_password, number] {
        QByteArray body;
        const auto progress = [relay, number](qint64 received) {
            relay->deliver([number, received](TPop3Client *client) {
                emit client->messageProgress(number, received);
            });
        };
        TPop3Result result = session->perform(server, user, password,
                                              "/" + QByteArray::number(number), nullptr, false,
                                              &body, progress);
        if (result.error == TPop3Result::Connect || result.error == TPop3Result::Login)
            result.error = TPop3Result::Failed;
        relay->deliver([number, result, body](TPop3Client *client) {
            emit client->messageDone(number, result, body);
        });
    });
}

void TPop3Client::DeleteAndQuit(const QList<TPop3ListEntry> &messages)
{
    post([session = m_session, relay = m_relay, server = m_server, user = m_userName,
          password = m_password, messages] {
        QList<int> deleted;
        TPop3Result result;
        // The numbers are those of the session that listed the messages. If
        // the connection was lost since, the new session may number them
        // otherwise (another client deleted a mail meanwhile): a mail with a
        // unique id is deleted under the number that now carries its id, and
        // not at all when no number does.
        bool byId = false;
        for (const TPop3ListEntry &entry : messages)
            byId = byId || !entry.Uid.isEmpty();
        QList<QPair<int, QByteArray>> ids;
        if (byId) {
            QByteArray body;
            result = session->perform(server, user, password, "/", "UIDL", false, &body);
            ids = parseListing(body);
        }
        for (int i = 0; result.ok() && i < messages.size(); ++i) {
            const TPop3ListEntry &entry = messages.at(i);
            int number = entry.Number;
            if (!entry.Uid.isEmpty()) {
                number = 0;
                for (const auto &row : ids)
                    if (row.second == entry.Uid)
                        number = row.first;
                if (number == 0)
                    continue;   // gone already
            }
            result = session->perform(server, user, password, "/" + QByteArray::number(number),
                                      "DELE", true, nullptr);
            if (result.ok())
                deleted.append(number);
        }
        // The server makes the deletions final at QUIT. After a refused
        // command libcurl may close the connection with a QUIT of its own, so
        // the deletions before it can become final too: harmless, since only
        // mails whose attachments are stored were marked.
        if (result.ok())
            result = session->perform(server, user, password, "/", "QUIT", true, nullptr);
        if (result.error == TPop3Result::Connect || result.error == TPop3Result::Login)
            result.error = TPop3Result::Failed;
        relay->deliver([result, deleted](TPop3Client *client) {
            emit client->deleteDone(result, deleted);
        });
    });
}
