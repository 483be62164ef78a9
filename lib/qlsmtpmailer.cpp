// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmailtransport.h"

#include "qlconfigstore.h"
#include "qlfailuretext.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVector>

#include <curl/curl.h>

#include <mutex>

namespace {

const QByteArray MailText = QByteArrayLiteral("Quillane 3.0 Data");

// Gives the envelope form of an address: "a@b" becomes "<a@b>", while text that already holds a
// "<" is only trimmed, so brackets are not doubled.
QByteArray angleAddress(const QString &address)
{
    const QString a = address.trimmed();
    return (a.contains(QLatin1Char('<')) ? a : QLatin1Char('<') + a + QLatin1Char('>')).toUtf8();
}

QByteArray smtpUrl(const QString &host, const QString &greeting)
{
    // The path of an SMTP URL is the name the client greets with.
    const QByteArray path = '/' + QUrl::toPercentEncoding(greeting);
    const QString h = host.trimmed();
    if (h.contains(QLatin1String("://"))) {
        // A host given with a scheme keeps its scheme and port but loses its own path, because the
        // path has to carry the greeting name.
        QUrl url(h);
        return url.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
               + path;
    }
    return "smtp://" + h.toUtf8() + path;
}

} // namespace

// libcurl keeps process-wide state that must be set up once before the
// first transfer; both clients of this library call this first.
void QlEnsureCurlReady()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// ---------------------------------------------------------------------------
// Mail

TQlMailSettings QlReadMailSettings(TQlConfigStore &config)
{
    TQlMailSettings settings;
    settings.Enabled = config.GetIntValue(QStringLiteral("SMTP")) != 0;
    settings.Host = config.GetMailValue(QStringLiteral("SMTPHost"));
    settings.MailFrom = config.GetMailValue(QStringLiteral("SMTPMailFrom"));
    settings.RcptTo = config.GetMailValue(QStringLiteral("SMTPRcptTo"));
    return settings;
}

// Takes what follows the last "@", so "a@b" gives "b"; text without an "@" is returned whole.
QString QlSmtpGreetingName(const QString &mailFrom)
{
    const qsizetype at = mailFrom.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? mailFrom : mailFrom.mid(at + 1);
}

// Everything one transfer needs. libcurl keeps plain pointers to the lists, the mime tree, the
// error buffer and this object itself, so they must live as long as the easy handle. A mailer is
// busy exactly while it holds a session.
struct TQlSmtpMailer::Session
{
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_mime *mime = nullptr;
    curl_slist *recipients = nullptr;
    curl_slist *headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray url;
    QByteArray mailFrom;
    QByteArray attachment;
    QByteArray attachmentName;
    QString greeting;
    int lastStep = -1;       // the request sent last; -1 before the first
    int failedStep = -1;     // the request the server refused first
    bool connected = false;
    bool recipientTaken = false;
    bool dataTaken = false;
    QVector<int> reached;    // steps to announce once libcurl returned

    ~Session()
    {
        // The order matters: the easy handle leaves the multi handle before either is cleaned up,
        // and the mime tree and lists go last because the easy handle refers to them. A session
        // whose setup failed halfway has null handles, hence the checks.
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        if (mime)
            curl_mime_free(mime);
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
    }
};

namespace {

// libcurl shows the conversation through its debug hook: commands as they
// go out, each reply line as it comes in. The wizard's step cells follow it.
int smtpTrace(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *s = static_cast<TQlSmtpMailer::Session *>(user);
    // The hook's data is not null-terminated, so the size has to be passed.
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT) {
        // Four letters identify the command: "RCPT TO:<a@b>" gives "RCPT". Other commands leave
        // lastStep as it was, so a refusal of one counts for the step before it.
        const QByteArray command = text.trimmed().left(4).toUpper();
        if (command == "EHLO" || command == "HELO")
            s->lastStep = TQlSmtpMailer::StepHelo;
        else if (command == "MAIL")
            s->lastStep = TQlSmtpMailer::StepMailFrom;
        else if (command == "RCPT")
            s->lastStep = TQlSmtpMailer::StepRcptTo;
        else if (command == "DATA")
            s->lastStep = TQlSmtpMailer::StepData;
        else if (command == "QUIT")
            s->lastStep = TQlSmtpMailer::StepQuit;
    } else if (type == CURLINFO_HEADER_IN) {
        // One call may bring several lines. Of "250-SIZE" and "250 OK" only the second passes the
        // check of the fourth character; a bare "250" passes too.
        for (const QByteArray &raw : text.split('\n')) {
            const QByteArray line = raw.trimmed();
            // Only the last line of a reply ("250 ...", not "250-...") counts.
            if (line.size() < 3 || (line.size() > 3 && line.at(3) != ' '))
                continue;
            // Text that is no number gives 0, which matches none of the cases below.
            const int code = line.left(3).toInt();
            // A refusal names the request it answers, not the QUIT that
            // libcurl sends after it.
            if (code >= 400 && s->failedStep < 0)
                s->failedStep = s->lastStep < 0 ? TQlSmtpMailer::StepConnect : s->lastStep;
            if (s->lastStep < 0 && code == 220 && !s->connected) {
                s->connected = true;
                // Steps are only collected here, since this runs inside curl_multi_perform, where
                // a slot that ended the session would free handles still in use. poll() emits them
                // afterwards.
                s->reached.append(TQlSmtpMailer::StepConnect);
            } else if (s->lastStep == TQlSmtpMailer::StepRcptTo && code / 100 == 2 && !s->recipientTaken) {
                s->recipientTaken = true;
                s->reached.append(TQlSmtpMailer::StepRcptTo);
            } else if (s->lastStep == TQlSmtpMailer::StepData && code == 250 && !s->dataTaken) {
                // DATA is answered twice: 354 invites the message and is passed over, 250 accepts
                // it. This flag later decides in finish() whether the mail counts as delivered.
                s->dataTaken = true;
                s->reached.append(TQlSmtpMailer::StepData);
            }
        }
    }
    return 0;
}

} // namespace

TQlSmtpMailer::TQlSmtpMailer(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &TQlSmtpMailer::poll);
}

// Defined here because destroying the session pointer needs the complete Session type. A transfer
// still running is dropped without a finished signal.
TQlSmtpMailer::~TQlSmtpMailer() = default;

bool TQlSmtpMailer::IsBusy() const
{
    return m_session != nullptr;
}

QString TQlSmtpMailer::StepName(Step step, const QString &greetingName)
{
    switch (step) {
    case StepConnect:
        return QStringLiteral("Connect");
    case StepHelo:
        return QStringLiteral("Helo ") + greetingName;
    case StepMailFrom:
        return QStringLiteral("MailFrom");
    case StepRcptTo:
        return QStringLiteral("RcptTo");
    case StepData:
        return QStringLiteral("Data");
    case StepQuit:
        return QStringLiteral("Quit");
    }
    return QString();
}

QString TQlSmtpMailer::StepFailureText(Step step)
{
    switch (step) {
    case StepConnect:
        return QlLibraryStepText(TQlLibraryStep::MailServerUnreached);
    case StepHelo:
        return QlLibraryStepText(TQlLibraryStep::MailGreetingRefused);
    case StepMailFrom:
        return QlLibraryStepText(TQlLibraryStep::MailSenderRefused);
    case StepRcptTo:
        return QlLibraryStepText(TQlLibraryStep::MailRecipientRefused);
    case StepData:
    case StepQuit:
        break;
    }
    return QlLibraryStepText(TQlLibraryStep::MailRefused);
}

// Sets up one transfer and returns at once; the result comes through finished. A call during a
// running transfer is ignored and emits nothing. settings.Enabled is not looked at here, so that
// is up to the caller.
void TQlSmtpMailer::Send(const TQlMailSettings &settings, const QString &attachment)
{
    if (m_session)
        return;
    auto s = std::make_unique<Session>();
    QlEnsureCurlReady();
    s->greeting = QlSmtpGreetingName(settings.MailFrom);
    s->url = smtpUrl(settings.Host, s->greeting);
    s->mailFrom = angleAddress(settings.MailFrom);
    s->attachment = QFile::encodeName(attachment);
    s->attachmentName = QFileInfo(attachment).fileName().toUtf8();
    s->easy = curl_easy_init();
    s->multi = curl_multi_init();
    s->mime = s->easy ? curl_mime_init(s->easy) : nullptr;
    if (!s->easy || !s->multi || !s->mime) {
        // The incomplete session is stored so that the mailer counts as busy and finish() does not
        // return early. The zero timer delivers the failure after Send has returned, as with a
        // real transfer.
        m_session = std::move(s);
        QTimer::singleShot(0, this, [this] { finish(CURLE_FAILED_INIT); });
        return;
    }
    s->recipients = curl_slist_append(nullptr, angleAddress(settings.RcptTo).constData());
    const QByteArray from = settings.MailFrom.trimmed().toUtf8();
    const QByteArray to = settings.RcptTo.trimmed().toUtf8();
    // curl_slist_append copies each string, so the temporary headers may go out of scope.
    for (const QByteArray &header :
         {"From: " + from, "To: " + to, "Reply-To: " + from, "Sender: " + from, "Subject: " + MailText})
        s->headers = curl_slist_append(s->headers, header.constData());

    curl_mimepart *body = curl_mime_addpart(s->mime);
    curl_mime_data(body, "Quillane 3.0 Data\r\n", CURL_ZERO_TERMINATED);
    curl_mime_type(body, "text/plain; charset=iso-8859-1");
    curl_mimepart *file = curl_mime_addpart(s->mime);
    curl_mime_filedata(file, s->attachment.constData());
    // Must follow curl_mime_filedata, which sets a file name of its own.
    curl_mime_filename(file, s->attachmentName.constData());
    curl_mime_type(file, "application/octet-stream");
    // Base64 carries arbitrary bytes through a mail transport made for lines of text.
    curl_mime_encoder(file, "base64");

    CURL *e = s->easy;
    curl_easy_setopt(e, CURLOPT_URL, s->url.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, s->mailFrom.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, s->recipients);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, s->headers);
    curl_easy_setopt(e, CURLOPT_MIMEPOST, s->mime);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
    // One session per mail; a server that does not answer a command is given
    // up after this many seconds.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
    // Together with the next option this gives up a transfer that stays below 1 byte per second
    // for 60 seconds.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    // Without verbose mode libcurl never calls smtpTrace, and no step, refusal or delivery would
    // be noticed.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, smtpTrace);
    // The raw pointer stays valid when the session moves into m_session below, as only its owner
    // changes.
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, s.get());
    curl_multi_add_handle(s->multi, e);
    m_session = std::move(s);
    m_timer->start();
}

void TQlSmtpMailer::poll()
{
    if (!m_session)
        return;
    int running = 0;
    // Does what is possible without waiting, then returns to the event loop until the next tick.
    curl_multi_perform(m_session->multi, &running);
    // The list is emptied before anything is emitted, so no step is announced twice. A slot may
    // delete the mailer or run an event loop in which the session ends, so both are checked after
    // each signal.
    const QVector<int> reached = std::exchange(m_session->reached, {});
    QPointer<TQlSmtpMailer> self(this);
    for (int step : reached) {
        emit stepDone(step);
        if (!self || !m_session)
            return;
    }
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_session->multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            // finish() frees the multi handle that owns the message, so the loop must not go on
            // after it.
            finish(message->data.result);
            return;
        }
    }
}

void TQlSmtpMailer::finish(int code)
{
    m_timer->stop();
    if (!m_session)
        return;
    // Taking the session out first makes the mailer idle, so a slot of finished may call Send
    // again.
    std::unique_ptr<Session> s = std::move(m_session);
    // The message is delivered once the server took the data, whatever
    // happens to the QUIT after it.
    const bool ok = code == CURLE_OK || s->dataTaken;
    QString error;
    if (!ok) {
        QString words = QString::fromLocal8Bit(s->errorBuffer).trimmed();
        if (words.isEmpty())
            words = QString::fromLocal8Bit(curl_easy_strerror(CURLcode(code)));
        // The refused step comes first, then the last one sent. If RCPT gets a 550, lastStep may
        // already be StepQuit, but failedStep still names StepRcptTo. With nothing sent,
        // connecting failed.
        const Step step = s->failedStep >= 0 ? Step(s->failedStep) : s->lastStep < 0 ? StepConnect : Step(s->lastStep);
        const QString name = StepName(step, s->greeting);
        error = QlLibraryFailure(QStringLiteral("Mail export, ") + name, words, StepFailureText(step)) + QStringLiteral(" (")
                + name + QLatin1Char(')');
    }
    // Connection and attachment are released before the signal; nothing after it touches the
    // mailer, which a slot may delete.
    s.reset();
    emit finished(ok, error);
}
