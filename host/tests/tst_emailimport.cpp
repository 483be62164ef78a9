// SPDX-License-Identifier: LicenseRef-Proprietary
// The e-mail import against a POP3 server that runs inside this test on the
// loopback address, with mails built here byte by byte: the container layout
// and the e-mail cipher are written out independently of the library's
// writer. The modules that receive the files are entry points of this test
// program, loaded through the module manager like a real package (the
// program's own handle is a package with every entry point).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>
#include <QTest>

#include <cstring>
#include <memory>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "config.h"
#include "modalcloser.h"
#include "hostinstallfixture.h"
#include "emailimport.h"
#include "globals.h"
#include "langcache.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "qltestsupport.h"
#include "storedcipher.h"

// ---------------------------------------------------------------------------
// Fake module packages: the entry points of this program.

namespace {

struct ModuleCall
{
    intptr_t code = 0;
    intptr_t param = 0;
    QString path;            // MM_IMPORT_FILE: the record's path
    QWidget *owner = nullptr;
    bool fileThere = false;  // MM_IMPORT_FILE: the file existed during the call
};

int32_t g_nextModuleId = 0;
int32_t g_highestFormat = 6;   // MM_CHECK_FILE_VERSION answers 1 above this
// MM_IMPORT_FILE answers by file name: 0 (imported) unless listed here.
QHash<QString, intptr_t> g_importAnswers;
QList<ModuleCall> g_calls;

}

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

TEST_EXPORT int32_t ModModuleInit(void *, int32_t, intptr_t) { return 0; }
TEST_EXPORT int32_t ModModuleFree() { return 0; }
TEST_EXPORT int32_t ModModuleInterfaceVersion() { return QL_MODULE_INTERFACE_VERSION; }
TEST_EXPORT int32_t ModModuleVersion() { return 3 << 16; }
TEST_EXPORT int32_t ModModulePatchversion() { return 0; }
TEST_EXPORT int32_t ModModuleReleaseLevel() { return 0; }
TEST_EXPORT int32_t ModModuleID() { return g_nextModuleId; }
TEST_EXPORT const char *ModModuleName() { return "Testmodul"; }
TEST_EXPORT int32_t ModModuleMode() { return 2; }
TEST_EXPORT int32_t ModModuleFunctionDispatcher(int32_t, intptr_t) { return 0; }
TEST_EXPORT int32_t ModModuleTransactionCommitted(intptr_t) { return 0; }
TEST_EXPORT int32_t ModModuleTransactionRolledBack(intptr_t) { return 0; }
TEST_EXPORT intptr_t ModModuleReceiveMsg(int32_t, intptr_t code, intptr_t param)
{
    ModuleCall call;
    call.code = code;
    call.param = param;
    if (code == MM_IMPORT_FILE) {
        const auto *rec = reinterpret_cast<const TImportFileRec *>(param);
        call.path = QlImportFileName(*rec);
        call.owner = rec->Owner;
        call.fileThere = QFile::exists(call.path);
        call.param = 0;
    }
    g_calls.append(call);
    if (code == MM_CHECK_FILE_VERSION)
        return param > g_highestFormat ? 1 : (param < 3 ? -1 : 0);
    if (code == MM_IMPORT_FILE)
        return g_importAnswers.value(QFileInfo(call.path).fileName(), 0);
    return 0;
}

namespace {

// ---------------------------------------------------------------------------
// Containers and mails, built by hand.

QByteArray le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray leDouble(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, 8);
    QByteArray bytes(8, '\0');
    qToLittleEndian(bits, bytes.data());
    return bytes;
}

double dayNumber(const QDate &date)
{
    return double(QDate(1899, 12, 30).daysTo(date));
}

// Stands in for "data.zip": big enough that a mail's size needs a
// thousands separator.
QByteArray archiveBytes()
{
    QByteArray zip("PK\x03\x04", 4);
    for (int i = 0; i < 2000; ++i)
        zip.append(char(i * 31 + 7));
    return zip;
}

// names: Windows-1252 bytes.
QByteArray container(quint32 moduleId, quint32 format, const QList<QByteArray> &names,
                     const QByteArray &zip = archiveBytes())
{
    QByteArray out = le32(0x18273645) + le32(moduleId) + char(9) + QByteArray("Quillane3")
                     + QByteArray(14, '\0') + le32(format);
    QByteArray info = le32(quint32(names.size())) + leDouble(dayNumber(QDate(2024, 1, 1)))
                      + leDouble(dayNumber(QDate(2024, 12, 31)) + 0.5);
    for (QByteArray name : names) {
        info += le32(quint32(name.size()));
        for (char &c : name)
            c = char(~uchar(c));
        info += name;
    }
    out += le32(0x81726354) + le32(2) + le32(quint32(info.size())) + le32(0) + info;
    out += le32(0x81726354) + le32(1) + le32(quint32(zip.size())) + le32(8) + "data.zip" + zip;
    return out;
}

QByteArray mailCipher(QByteArray data)
{
    const char *phrase = "30948172650391827465019283746150";
    for (int i = 0; i < data.size(); ++i)
        if (i % 32 != 0)
            data[i] = char(data[i] ^ phrase[i % 32 - 1]);
    return data;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray text = data.toBase64();
    QByteArray out;
    for (int i = 0; i < text.size(); i += 76)
        out += text.mid(i, 76) + "\r\n";
    return out;
}

// A mail as the export sends it: a text body and the attachment.
QByteArray exportMail(const QByteArray &attachmentBase64,
                      const QByteArray &fileName = "quilexp.qc3")
{
    return "From: praxis@example.org\r\n"
           "To: zentrale@example.org\r\n"
           "Subject: Quillane 3.0 Data\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"=_grenze\"\r\n"
           "\r\n"
           "--=_grenze\r\n"
           "Content-Type: text/plain; charset=iso-8859-1\r\n"
           "\r\n"
           "Quillane 3.0 Data\r\n"
           "--=_grenze\r\n"
           "Content-Type: application/octet-stream; name=\"" + fileName + "\"\r\n"
           "Content-Transfer-Encoding: base64\r\n"
           "Content-Disposition: attachment; filename=\"" + fileName + "\"\r\n"
           "\r\n"
           + attachmentBase64 +
           "--=_grenze--\r\n";
}

QByteArray plainMail()
{
    return "From: kollege@example.org\r\n"
           "To: zentrale@example.org\r\n"
           "Subject: Termin\r\n"
           "\r\n"
           "Hallo,\r\n"
           ".Punkt am Zeilenanfang\r\n"
           "bis morgen.\r\n";
}

const QList<QByteArray> kFilmNames{"Film A", "Entwicklung S\xFC" "d"};

QByteArray filmContainer()
{
    return container(1, 4, kFilmNames);
}

QByteArray validMail(const QByteArray &plainContainer = filmContainer())
{
    return exportMail(base64Lines(mailCipher(plainContainer)));
}

// The attachment's base64 text cut in the middle: the container is short.
QByteArray damagedMail()
{
    const QByteArray lines = base64Lines(mailCipher(filmContainer()));
    return exportMail(lines.left(lines.size() / 2 / 78 * 78));
}

// The empty text in the library cipher, with the first salt whose result the
// older cipher's check letters accept as well: read in that form it gives
// some text. Empty when no salt does.
QString emptyValueOfOlderLook()
{
    const auto restore = qScopeGuard([] { QlCipherDetail::setRandomSource({}); });
    for (quint32 salt = 0; salt < 64 * 64; ++salt) {
        // The two salt characters, then the shortest frame padded with "A".
        const quint32 script[2] = {salt / 64, salt % 64};
        int draws = 0;
        QlCipherDetail::setRandomSource(
            [&](quint32) { return draws < 2 ? script[draws++] : 0u; });
        const QString stored = QLEncryptString(QString());
        QString older;
        if (DeCrypt(stored, older) && !older.trimmed().isEmpty())
            return stored;
    }
    return {};
}

// ---------------------------------------------------------------------------
// A POP3 server on a loopback port, served by this thread's event loop.

// A listening socket on 127.0.0.1 and a port the system chose; -1 on failure.
int listenOnLoopback(quint16 &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(fd, 4) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

class FakePop3Server : public QObject
{
public:
    struct Mail
    {
        QByteArray text;
        QByteArray uid;
    };

    QList<Mail> mailbox;             // what the server holds between sessions
    QStringList commands;            // every command received, passwords included
    QList<QByteArray> removedUids;   // deletions made final by QUIT
    QByteArray user = "zentrale";
    QByteArray password = "geheim";
    bool refuseRetr = false;
    bool refuseDele = false;
    bool stallRetr = false;   // RETR gets no answer at all
    // After the RETR of this number the connection is cut and the first mail
    // disappears, as if another client had deleted it meanwhile.
    int dropAfterRetr = 0;

    // How the server offers TLS: STLS after a plain greeting (the usual
    // POP3 port), TLS from the start (pop3s), or not at all.
    enum class Tls { Stls, Implicit, None };
    Tls tls = Tls::Stls;

    ~FakePop3Server() override
    {
        // An abort ends its session at once (disconnected): a copy of the
        // list is walked, not the list it shortens.
        const auto sessions = m_sessions;
        for (const auto &session : sessions)
            if (session->socket)
                session->socket->abort();
        if (m_listenFd >= 0)
            ::close(m_listenFd);
    }

    bool listen()
    {
        m_listenFd = listenOnLoopback(m_port);
        if (m_listenFd < 0)
            return false;
        m_accept = new QSocketNotifier(m_listenFd, QSocketNotifier::Read, this);
        connect(m_accept, &QSocketNotifier::activated, this, [this] {
            const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                startSession(fd);
        });
        return true;
    }
    quint16 port() const { return m_port; }
    // No client is connected: every command a client sent has been handled.
    bool idle() const { return m_sessions.isEmpty(); }

    void reset()
    {
        mailbox.clear();
        commands.clear();
        removedUids.clear();
        refuseRetr = refuseDele = stallRetr = false;
        dropAfterRetr = 0;
        m_uidCounter = 0;
        tls = Tls::Stls;
    }

    void addMail(const QByteArray &text)
    {
        mailbox.append({text, "uid-" + QByteArray::number(++m_uidCounter)});
    }

    QStringList commandsStartingWith(const QString &verb) const
    {
        QStringList out;
        for (const QString &c : commands)
            if (c.startsWith(verb + QLatin1Char(' ')) || c == verb)
                out.append(c);
        return out;
    }

    // The PEM file of the server's own certificate, for the client to trust.
    static QString certificateFile(const QString &dir)
    {
        const QString path = QDir(dir).filePath(QStringLiteral("pop3-test-cert.pem"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(kCertificate);
        return path;
    }

private:
    // A self-signed certificate for 127.0.0.1 and its key, made for this
    // test only (valid until 2126).
    static constexpr char kCertificate[] =
        "-----BEGIN CERTIFICATE-----\n"
        "MIIBmjCCAUGgAwIBAgIUG27UftKcA3+6SW0Jk1zPHPec8vgwCgYIKoZIzj0EAwIw\n"
        "FDESMBAGA1UEAwwJbG9jYWxob3N0MCAXDTI2MTIxMzAzNDgzNVoYDzIxMjYxMTE5\n"
        "MDM0ODM1WjAUMRIwEAYDVQQDDAlsb2NhbGhvc3QwWTATBgcqhkjOPQIBBggqhkjO\n"
        "PQMBBwNCAASnAp8R4CgKdIxW57hK1ugFaxQeRCBfxLdy8tO7upzagEtKhQBDrPDS\n"
        "OeG0uoP0SCOD9zNoOSB2bjhx9tC6HKGro28wbTAdBgNVHQ4EFgQU/O/w8fbQRwDt\n"
        "C8iG54t28z+zXukwHwYDVR0jBBgwFoAU/O/w8fbQRwDtC8iG54t28z+zXukwGgYD\n"
        "VR0RBBMwEYcEfwAAAYIJbG9jYWxob3N0MA8GA1UdEwEB/wQFMAMBAf8wCgYIKoZI\n"
        "zj0EAwIDRwAwRAIgErfRKq6TLfkgTyHUUsstKlp6pLnnutUrwZ5lPTzaAJoCIBy4\n"
        "1OrluCiLQdx/9q/Yn/omfleC+oIjFsJ41Cf6DD71\n"
        "-----END CERTIFICATE-----\n";
    static constexpr char kKey[] =
        "-----BEGIN PRIVATE KEY-----\n"
        "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgjO+9pErqeldPqfje\n"
        "xws2sb/6Q9XaB/0GYC9Gw+1J0ZehRANCAASnAp8R4CgKdIxW57hK1ugFaxQeRCBf\n"
        "xLdy8tO7upzagEtKhQBDrPDSOeG0uoP0SCOD9zNoOSB2bjhx9tC6HKGr\n"
        "-----END PRIVATE KEY-----\n";

    struct Session
    {
        QSslSocket *socket = nullptr;
        QByteArray buffer;
        bool userOk = false;
        bool loggedIn = false;
        bool encrypted = false;
        QSet<int> marked;   // numbers marked by DELE
    };

    void send(Session &s, const QByteArray &text)
    {
        s.socket->write(text + "\r\n");
        s.socket->flush();
    }

    // Ends a session once: an abort inside a command handler already ended
    // it through the socket's disconnected signal.
    void endSession(Session *s)
    {
        // What was written still goes out before the connection closes; the
        // socket goes once it is closed.
        QSslSocket *socket = std::exchange(s->socket, nullptr);
        if (!socket)
            return;
        socket->disconnect(this);
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
        socket->disconnectFromHost();
        if (socket->state() == QAbstractSocket::UnconnectedState)
            socket->deleteLater();
        m_sessions.removeIf([s](const std::shared_ptr<Session> &p) { return p.get() == s; });
    }

    void startEncryption(Session &s)
    {
        s.socket->setLocalCertificate(QSslCertificate(QByteArray(kCertificate), QSsl::Pem));
        s.socket->setPrivateKey(QSslKey(QByteArray(kKey), QSsl::Ec, QSsl::Pem));
        s.socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        s.socket->startServerEncryption();
        s.encrypted = true;
    }

    void startSession(int fd)
    {
        auto session = std::make_shared<Session>();
        session->socket = new QSslSocket(this);
        if (!session->socket->setSocketDescriptor(fd)) {
            ::close(fd);
            delete session->socket;
            return;
        }
        m_sessions.append(session);
        Session *s = session.get();
        if (tls == Tls::Implicit)
            startEncryption(*s);
        send(*s, "+OK Testserver bereit");
        // The client went without QUIT: nothing is deleted.
        const std::weak_ptr<Session> weak = session;
        connect(s->socket, &QSslSocket::disconnected, this, [this, weak] {
            if (const auto s = weak.lock())
                endSession(s.get());
        });
        connect(s->socket, &QSslSocket::readyRead, this, [this, weak] {
            // Held while its commands run: one of them may end the session.
            const auto s = weak.lock();
            if (!s || !s->socket)
                return;
            s->buffer.append(s->socket->readAll());
            qsizetype end;
            while ((end = s->buffer.indexOf("\r\n")) >= 0) {
                const QByteArray line = s->buffer.left(end);
                s->buffer.remove(0, end + 2);
                if (!handle(*s, line)) {
                    endSession(s.get());
                    return;
                }
            }
        });
    }

    qint64 sizeOf(int number) const { return mailbox.at(number - 1).text.size(); }

    bool valid(const Session &s, const QByteArray &arg, int &number) const
    {
        bool ok = false;
        number = arg.toInt(&ok);
        return ok && number >= 1 && number <= mailbox.size() && !s.marked.contains(number);
    }

    // False when the session ends.
    bool handle(Session &s, const QByteArray &line)
    {
        commands.append(QString::fromLatin1(line));
        const int space = line.indexOf(' ');
        const QByteArray verb = (space < 0 ? line : line.left(space)).toUpper();
        const QByteArray arg = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        const auto reply = [this, &s](const QByteArray &text) { send(s, text); };
        int number = 0;

        if (verb == "QUIT") {
            QList<int> marked(s.marked.begin(), s.marked.end());
            std::sort(marked.begin(), marked.end(), std::greater<int>());
            for (int n : marked) {
                removedUids.append(mailbox.at(n - 1).uid);
                mailbox.removeAt(n - 1);
            }
            reply("+OK Tschuess");
            return false;
        }
        if (verb == "CAPA") {
            QByteArray out = "+OK\r\nUSER\r\nUIDL\r\n";
            if (tls == Tls::Stls && !s.encrypted)
                out += "STLS\r\n";
            reply(out + ".");
            return true;
        }
        if (verb == "STLS") {
            if (tls != Tls::Stls || s.encrypted) {
                reply("-ERR kein TLS");
                return true;
            }
            reply("+OK TLS beginnt");
            startEncryption(s);
            return true;
        }
        if (!s.loggedIn) {
            if (verb == "USER") {
                s.userOk = arg == user;
                reply(s.userOk ? "+OK" : "-ERR unbekannt");
            } else if (verb == "PASS") {
                s.loggedIn = s.userOk && arg == password;
                reply(s.loggedIn ? "+OK angemeldet" : "-ERR falsches Passwort");
            } else {
                reply("-ERR erst anmelden");
            }
            return true;
        }
        if (verb == "STAT") {
            qint64 total = 0;
            int count = 0;
            for (int n = 1; n <= mailbox.size(); ++n)
                if (!s.marked.contains(n)) {
                    ++count;
                    total += sizeOf(n);
                }
            reply("+OK " + QByteArray::number(count) + ' ' + QByteArray::number(total));
        } else if (verb == "LIST" || verb == "UIDL") {
            const auto value = [this, &verb](int n) {
                return verb == "LIST" ? QByteArray::number(sizeOf(n)) : mailbox.at(n - 1).uid;
            };
            if (!arg.isEmpty()) {
                if (valid(s, arg, number))
                    reply("+OK " + QByteArray::number(number) + ' ' + value(number));
                else
                    reply("-ERR keine solche Mail");
                return true;
            }
            QByteArray out = "+OK\r\n";
            for (int n = 1; n <= mailbox.size(); ++n)
                if (!s.marked.contains(n))
                    out += QByteArray::number(n) + ' ' + value(n) + "\r\n";
            reply(out + ".");
        } else if (verb == "RETR") {
            if (stallRetr)
                return true;
            if (refuseRetr || !valid(s, arg, number)) {
                reply("-ERR nicht abrufbar");
                return true;
            }
            // Lines that start with a dot are stuffed with another one.
            QByteArray out = "+OK " + QByteArray::number(sizeOf(number)) + " octets\r\n";
            const QByteArray text = mailbox.at(number - 1).text;
            for (QByteArray l : text.split('\n')) {
                if (l.startsWith('.'))
                    l.prepend('.');
                out += l.endsWith('\r') ? l + "\n" : l + "\r\n";
            }
            if (text.endsWith('\n'))
                out.chop(2);
            reply(out + ".");
            if (dropAfterRetr == number) {
                dropAfterRetr = 0;
                mailbox.removeFirst();
                // Cut at once, after the answer: the client must find the
                // connection gone, not have its next command ignored.
                s.socket->flush();
                while (s.socket->bytesToWrite() > 0 && s.socket->waitForBytesWritten(1000)) {
                }
                s.socket->abort();
                return false;
            }
        } else if (verb == "DELE") {
            if (refuseDele || !valid(s, arg, number)) {
                reply("-ERR nicht loeschbar");
                return true;
            }
            s.marked.insert(number);
            reply("+OK markiert");
        } else if (verb == "NOOP") {
            reply("+OK");
        } else if (verb == "RSET") {
            s.marked.clear();
            reply("+OK");
        } else {
            reply("-ERR unbekannter Befehl");
        }
        return true;
    }

    int m_listenFd = -1;
    quint16 m_port = 0;
    QSocketNotifier *m_accept = nullptr;
    QList<std::shared_ptr<Session>> m_sessions;
    int m_uidCounter = 0;
};

template <typename T> T *child(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

QStringList column(QTreeWidget *view, int col)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out.append(view->topLevelItem(i)->text(col));
    return out;
}

QList<bool> checks(QTreeWidget *view)
{
    QList<bool> out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out.append(view->topLevelItem(i)->checkState(0) == Qt::Checked);
    return out;
}

constexpr int Timeout = 15000;

}

class TestEmailImport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void extractMailExport_data();
    void extractMailExport();
    void storeKeepsEarlierFiles();

    void fetchStoresOursAndKeepsTheRest();
    void uncheckedMailStaysOnServer();
    void connectionFailures_data();
    void connectionFailures();
    void passwordOnlyOverTls_data();
    void passwordOnlyOverTls();
    void emptyMailbox();
    void nothingChecked();
    void refusalKeepsEveryMail_data();
    void refusalKeepsEveryMail();
    void cancelWhileDownloading();
    void renumberedMailIsNotDeleted();
    void oldSettingsFormat();
    void listAndHandOver_data();
    void listAndHandOver();
    void newerFormatListedUnchecked();
    void notImportedFileStays();

private:
    void writeSettings(const QString &host, const QString &user, const QString &password);
    void loadModules(const QList<int> &ids);
    QString incoming() const { return IncomingDirectory(); }
    void screenshot(QWidget *widget, const QString &name);

    // The loopback server, a type of this file's own namespace: the test
    // class, seen from every file, holds it as the QObject it is.
    FakePop3Server &pop3() { return static_cast<FakePop3Server &>(*m_server); }

    QTemporaryDir m_temp;
    const std::unique_ptr<QObject> m_server = std::make_unique<FakePop3Server>();
};

void TestEmailImport::initTestCase()
{
    const QString instPath = UseTemporaryInstallation(m_temp);
    QVERIFY(!instPath.isEmpty());
    QCOMPARE(InstallationDirectory(), instPath);
    QCOMPARE(IncomingDirectory(), instPath + QStringLiteral("Incoming/"));
    QVERIFY(OpenErrorLog(m_temp.filePath(QStringLiteral("quilerr.log"))));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(LoadLanguage(1), 0);
    LoadDialogTexts();
    QVERIFY(pop3().listen());
    // The client trusts the loopback server's own certificate, and only it.
    TPop3Client::SetExtraCertificates(FakePop3Server::certificateFile(m_temp.path()));
}

void TestEmailImport::init()
{
    pop3().reset();
    QDir(incoming()).removeRecursively();
    QVERIFY(QDir().mkpath(incoming()));
    ResetModuleManager();
    g_calls.clear();
    g_highestFormat = 6;
    g_importAnswers.clear();
    writeSettings(QStringLiteral("127.0.0.1:%1").arg(pop3().port()), QStringLiteral("zentrale"),
                  QStringLiteral("geheim"));
}

void TestEmailImport::cleanup()
{
    QTRY_VERIFY(!QApplication::activeModalWidget());
    ResetModuleManager();
}

void TestEmailImport::cleanupTestCase()
{
    CloseErrorLog();
    QlDatabase::closeAll();
}

void TestEmailImport::writeSettings(const QString &host, const QString &user,
                                    const QString &password)
{
    TConfig config(QStringLiteral("Quil3"));
    config.SetCr2StrValue(QStringLiteral("POP3Host"), host);
    config.SetCr2StrValue(QStringLiteral("POP3Account"), user);
    config.SetCr2StrValue(QStringLiteral("POP3Password"), password);
}

void TestEmailImport::loadModules(const QList<int> &ids)
{
    for (int id : ids) {
        g_nextModuleId = id;
        // An empty path opens this program itself.
        auto *module = new TMdModule(id, QString());
        QVERIFY(module->Load());
        AddLoadedModule(module);
    }
}

void TestEmailImport::screenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget->grab().save(QDir(dir).filePath(name)));
}

// ---------------------------------------------------------------------------

void TestEmailImport::extractMailExport_data()
{
    QTest::addColumn<QByteArray>("mail");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("containers");

    QTest::newRow("export mail") << validMail() << int(TMailExport::Export) << 1;
    QTest::newRow("plain mail") << plainMail() << int(TMailExport::NoExport) << 0;
    QTest::newRow("name in capitals")
        << exportMail(base64Lines(mailCipher(filmContainer())), "QUILEXP.QC3")
        << int(TMailExport::NoExport) << 0;
    QTest::newRow("attachment cut short") << damagedMail() << int(TMailExport::Damaged) << 0;
    QTest::newRow("attachment not enciphered")
        << exportMail(base64Lines(filmContainer())) << int(TMailExport::Damaged) << 0;
    QTest::newRow("not a mail at all")
        << QByteArray("\x01\x02garbage") << int(TMailExport::NoExport) << 0;
    // The whole message is the attachment, without a multipart wrapper.
    QTest::newRow("single part")
        << QByteArray("Subject: x\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: application/octet-stream\r\n"
                      "Content-Transfer-Encoding: base64\r\n"
                      "Content-Disposition: attachment; filename=quilexp.qc3\r\n\r\n")
               + base64Lines(mailCipher(filmContainer()))
        << int(TMailExport::Export) << 1;
}

void TestEmailImport::extractMailExport()
{
    QFETCH(QByteArray, mail);
    QFETCH(int, kind);
    QFETCH(int, containers);
    const TMailExport result = ExtractMailExport(mail);
    QCOMPARE(int(result.kind), kind);
    QCOMPARE(result.Containers.size(), containers);
    for (const QByteArray &c : result.Containers)
        QCOMPARE(c, filmContainer());
}

void TestEmailImport::storeKeepsEarlierFiles()
{
    const QString dir = incoming();
    const QByteArray earlier = container(3, 6, {"Mammo 1"});
    QlWriteFile(dir + QStringLiteral("qlexp_1.ql3"), earlier);
    QlWriteFile(dir + QStringLiteral("qlexp_1_2.ql3"), container(3, 6, {"Mammo 2"}));

    const QString path = StoreMailExport(dir, 1, filmContainer());
    QCOMPARE(path, dir + QStringLiteral("qlexp_1_3.ql3"));
    QCOMPARE(QlReadFile(path), filmContainer());
    QCOMPARE(QlReadFile(dir + QStringLiteral("qlexp_1.ql3")), earlier);
    // The same attachment again (its mail could not be deleted last time).
    QCOMPARE(StoreMailExport(dir, 4, filmContainer()), path);
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 3);
    QCOMPARE(StoreMailExport(dir, 2, container(1, 4, {"X"})), dir + QStringLiteral("qlexp_2.ql3"));
    QVERIFY_THROWS_EXCEPTION(QlException, StoreMailExport(dir + QStringLiteral("missing/"), 1,
                                                          filmContainer()));
}

// Mail 1 carries a film export, mail 2 is somebody's letter, mail 3 an export
// whose attachment arrived damaged. A phantom export of an earlier run named
// "qlexp_1.ql3" and a DIN export wait in the incoming folder.
void TestEmailImport::fetchStoresOursAndKeepsTheRest()
{
    const QByteArray phantomEarlier = container(3, 6, {"Mammo Raum 2"});
    const QByteArray din = container(4, 5, {"DIN"});
    QlWriteFile(incoming() + QStringLiteral("qlexp_1.ql3"), phantomEarlier);
    QlWriteFile(incoming() + QStringLiteral("qlexp_9.ql3"), din);
    pop3().addMail(validMail());
    pop3().addMail(plainMail());
    pop3().addMail(damagedMail());
    loadModules({1, 3});

    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *notebook = child<QStackedWidget>(&dialog, "Notebook1");
    auto *list1 = child<QTreeWidget>(&dialog, "ListView1");
    QCOMPARE(notebook->currentWidget()->objectName(), QStringLiteral("Start"));
    QCOMPARE(dialog.windowTitle(), GetText(94));
    screenshot(&dialog, QStringLiteral("mailimport-1-start.png"));

    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    QCOMPARE(notebook->currentWidget()->objectName(), QStringLiteral("Pop3Poll"));
    QTRY_COMPARE_WITH_TIMEOUT(list1->topLevelItemCount(), 3, Timeout);
    QCOMPARE(column(list1, 1), (QStringList{"1", "2", "3"}));
    QCOMPARE(checks(list1), (QList<bool>{true, true, true}));
    QCOMPARE(list1->topLevelItem(0)->text(2),
             QLocale().toString(qlonglong(pop3().mailbox.at(0).text.size())));
    QVERIFY(list1->topLevelItem(0)->text(2).contains(QLatin1Char('.')));   // thousands
    QVERIFY(child<QPushButton>(&dialog, "Button3")->isEnabled());
    screenshot(&dialog, QStringLiteral("mailimport-2-pop3poll.png"));

    QTest::mouseClick(child<QPushButton>(&dialog, "Button3"), Qt::LeftButton);
    QCOMPARE(notebook->currentWidget()->objectName(), QStringLiteral("Download"));
    QCOMPARE(child<QLabel>(&dialog, "MailCountValue")->text(), QStringLiteral("3"));
    auto *next = child<QPushButton>(&dialog, "Button5");
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), Timeout);
    QCOMPARE(child<QProgressBar>(&dialog, "ProgressBar2")->value(), 100);
    screenshot(&dialog, QStringLiteral("mailimport-3-download.png"));

    // Only the export mail is gone, and only through a QUIT.
    QCOMPARE(pop3().removedUids, (QList<QByteArray>{"uid-1"}));
    QCOMPARE(pop3().commandsStartingWith(QStringLiteral("DELE")), QStringList{"DELE 1"});
    QCOMPARE(pop3().mailbox.size(), 2);
    QTRY_COMPARE(closer.texts().size(), 1);
    QVERIFY2(closer.texts().at(0).contains(GetText(1308).arg(2)), qPrintable(closer.all()));
    QVERIFY2(closer.texts().at(0).contains(GetText(1309).arg(3)), qPrintable(closer.all()));

    // The earlier file keeps its name and bytes; the new one gets another.
    QCOMPARE(QDir(incoming()).entryList(QDir::Files, QDir::Name),
             (QStringList{"qlexp_1.ql3", "qlexp_1_2.ql3", "qlexp_9.ql3"}));
    QCOMPARE(QlReadFile(incoming() + QStringLiteral("qlexp_1.ql3")), phantomEarlier);
    QCOMPARE(QlReadFile(incoming() + QStringLiteral("qlexp_1_2.ql3")), filmContainer());

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(notebook->currentWidget()->objectName(), QStringLiteral("ImportMailData"));
    auto *list2 = child<QTreeWidget>(&dialog, "ListView2");
    QCOMPARE(column(list2, 0), (QStringList{GetText(3), GetText(2)}));
    QCOMPARE(column(list2, 1), (QStringList{"01.01.2024 - 31.12.2024", "01.01.2024 - 31.12.2024"}));
    QCOMPARE(column(list2, 2), (QStringList{"Mammo Raum 2", "Film A,Entwicklung Süd"}));
    QCOMPARE(checks(list2), (QList<bool>{true, true}));
    QCOMPARE(g_calls.size(), 2);
    QCOMPARE(g_calls.at(0).code, intptr_t(MM_CHECK_FILE_VERSION));
    QCOMPARE(g_calls.at(0).param, intptr_t(6));
    QCOMPARE(g_calls.at(1).param, intptr_t(4));
    screenshot(&dialog, QStringLiteral("mailimport-4-importmaildata.png"));

    g_calls.clear();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button7"), Qt::LeftButton);
    QCOMPARE(g_calls.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(g_calls.at(i).code, intptr_t(MM_IMPORT_FILE));
        QCOMPARE(g_calls.at(i).owner, &dialog);
        QVERIFY(g_calls.at(i).fileThere);
    }
    QCOMPARE(g_calls.at(0).path, incoming() + QStringLiteral("qlexp_1.ql3"));
    QCOMPARE(g_calls.at(1).path, incoming() + QStringLiteral("qlexp_1_2.ql3"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QDir(incoming()).entryList(QDir::Files), QStringList{"qlexp_9.ql3"});
    QCOMPARE(QlReadFile(incoming() + QStringLiteral("qlexp_9.ql3")), din);
}

void TestEmailImport::uncheckedMailStaysOnServer()
{
    for (int i = 0; i < 3; ++i)
        pop3().addMail(validMail(container(1, 4, {"Film " + QByteArray::number(i + 1)})));
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    auto *list1 = child<QTreeWidget>(&dialog, "ListView1");
    QTRY_COMPARE_WITH_TIMEOUT(list1->topLevelItemCount(), 3, Timeout);
    list1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(child<QPushButton>(&dialog, "Button3"), Qt::LeftButton);
    QCOMPARE(child<QLabel>(&dialog, "MailCountValue")->text(), QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "Button5")->isEnabled(), Timeout);

    QCOMPARE(pop3().commandsStartingWith(QStringLiteral("RETR")),
             (QStringList{"RETR 1", "RETR 3"}));
    QCOMPARE(pop3().removedUids, (QList<QByteArray>{"uid-3", "uid-1"}));
    QCOMPARE(pop3().mailbox.size(), 1);
    QCOMPARE(pop3().mailbox.at(0).uid, QByteArray("uid-2"));
    QCOMPARE(QDir(incoming()).entryList(QDir::Files, QDir::Name),
             (QStringList{"qlexp_1.ql3", "qlexp_3.ql3"}));
    QVERIFY2(closer.texts().isEmpty(), qPrintable(closer.all()));
}

void TestEmailImport::connectionFailures_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("text");
    QTest::newRow("connection refused") << QStringLiteral("closed") << QStringLiteral("geheim")
                                        << 74;
    QTest::newRow("password refused") << QString() << QStringLiteral("falsch") << 75;
    QTest::newRow("no server set") << QStringLiteral("none") << QStringLiteral("geheim") << 1300;
    // The stored empty name happens to pass the older cipher's check too.
    QTest::newRow("no server set, older look") << QStringLiteral("older look")
                                               << QStringLiteral("geheim") << 1300;
}

void TestEmailImport::connectionFailures()
{
    QFETCH(QString, host);
    QFETCH(QString, password);
    QFETCH(int, text);
    QString server = QStringLiteral("127.0.0.1:%1").arg(pop3().port());
    if (host == QLatin1String("closed")) {
        // A port that was free a moment ago: nobody listens there.
        quint16 port = 0;
        const int fd = listenOnLoopback(port);
        QVERIFY(fd >= 0);
        ::close(fd);
        server = QStringLiteral("127.0.0.1:%1").arg(port);
    } else if (host == QLatin1String("none")) {
        server.clear();
    }
    writeSettings(server, QStringLiteral("zentrale"), password);
    if (host == QLatin1String("older look")) {
        const QString stored = emptyValueOfOlderLook();
        QString plain;
        QVERIFY(QlTryDecryptString(stored, plain));
        QVERIFY(plain.isEmpty());
        TConfig(QStringLiteral("Quil3")).SetStrValue(QStringLiteral("POP3Host"), stored);
    }
    pop3().addMail(validMail());

    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(closer.texts().size(), 1, Timeout);
    QVERIFY2(closer.texts().at(0).startsWith(GetText(text)), qPrintable(closer.all()));
    QCOMPARE(child<QStackedWidget>(&dialog, "Notebook1")->currentWidget()->objectName(),
             QStringLiteral("Pop3Poll"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(child<QTreeWidget>(&dialog, "ListView1")->topLevelItemCount(), 0);
    QVERIFY(!child<QPushButton>(&dialog, "Button3")->isEnabled());
    QCOMPARE(pop3().mailbox.size(), 1);
    if (text == 75)
        screenshot(&dialog, QStringLiteral("mailimport-5-loginrefused.png"));
}

void TestEmailImport::passwordOnlyOverTls_data()
{
    QTest::addColumn<int>("tls");        // FakePop3Server::Tls
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("listed");
    QTest::newRow("STLS") << int(FakePop3Server::Tls::Stls) << QString() << true;
    QTest::newRow("pop3s") << int(FakePop3Server::Tls::Implicit) << QStringLiteral("pop3s://") << true;
    QTest::newRow("no TLS offered") << int(FakePop3Server::Tls::None) << QString() << false;
}

void TestEmailImport::passwordOnlyOverTls()
{
    QFETCH(int, tls);
    QFETCH(QString, scheme);
    QFETCH(bool, listed);
    pop3().tls = FakePop3Server::Tls(tls);
    writeSettings(scheme + QStringLiteral("127.0.0.1:%1").arg(pop3().port()), QStringLiteral("zentrale"),
                  QStringLiteral("geheim"));
    pop3().addMail(validMail());

    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    auto *list1 = child<QTreeWidget>(&dialog, "ListView1");
    if (listed) {
        QTRY_COMPARE_WITH_TIMEOUT(list1->topLevelItemCount(), 1, Timeout);
        QCOMPARE(pop3().commandsStartingWith(QStringLiteral("PASS")), QStringList{QStringLiteral("PASS geheim")});
        // On the plain port the password follows STLS, never comes before it.
        const int stls = int(pop3().commands.indexOf(QStringLiteral("STLS")));
        const int user = int(pop3().commands.indexOf(QStringLiteral("USER zentrale")));
        QVERIFY(user >= 0);
        if (FakePop3Server::Tls(tls) == FakePop3Server::Tls::Stls)
            QVERIFY2(stls >= 0 && stls < user, qPrintable(pop3().commands.join(u'|')));
        else
            QCOMPARE(stls, -1);
        QVERIFY(closer.texts().isEmpty());
        return;
    }
    // No password and no user name went out; the import stops and says why,
    // in the program's words alone (libcurl's go to the log).
    QTRY_COMPARE_WITH_TIMEOUT(closer.texts().size(), 1, Timeout);
    QCOMPARE(closer.texts().at(0), GetText(1403));
    QVERIFY(GetText(1403).contains(QStringLiteral("STLS")));
    QVERIFY2(pop3().commandsStartingWith(QStringLiteral("PASS")).isEmpty(), qPrintable(pop3().commands.join(u'|')));
    QVERIFY2(pop3().commandsStartingWith(QStringLiteral("USER")).isEmpty(), qPrintable(pop3().commands.join(u'|')));
    QCOMPARE(list1->topLevelItemCount(), 0);
    QVERIFY(!child<QPushButton>(&dialog, "Button3")->isEnabled());
    QCOMPARE(pop3().mailbox.size(), 1);
}

void TestEmailImport::emptyMailbox()
{
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), Timeout);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(closer.texts(), QStringList{GetText(77)});
}

void TestEmailImport::nothingChecked()
{
    pop3().addMail(validMail());
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    auto *list1 = child<QTreeWidget>(&dialog, "ListView1");
    QTRY_COMPARE_WITH_TIMEOUT(list1->topLevelItemCount(), 1, Timeout);
    list1->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(child<QPushButton>(&dialog, "Button3"), Qt::LeftButton);
    QTRY_COMPARE(closer.texts(), QStringList{GetText(78)});
    QCOMPARE(child<QStackedWidget>(&dialog, "Notebook1")->currentWidget()->objectName(),
             QStringLiteral("Pop3Poll"));
    QVERIFY(pop3().commandsStartingWith(QStringLiteral("RETR")).isEmpty());
}

void TestEmailImport::refusalKeepsEveryMail_data()
{
    QTest::addColumn<bool>("refuseDele");
    QTest::addColumn<int>("mails");
    QTest::addColumn<int>("text");
    QTest::addColumn<QStringList>("stored");
    // The download refused: nothing is stored and no mail is deleted.
    QTest::newRow("download refused") << false << 1 << 1303 << QStringList{};
    // Deleting refused: the attachments are safe on disk, and every mail is
    // still on the server.
    QTest::newRow("delete refused") << true << 2 << 1310 << QStringList{"qlexp_1.ql3", "qlexp_2.ql3"};
}

void TestEmailImport::refusalKeepsEveryMail()
{
    QFETCH(bool, refuseDele);
    QFETCH(int, mails);
    QFETCH(int, text);
    QFETCH(QStringList, stored);
    pop3().addMail(validMail());
    if (mails > 1)
        pop3().addMail(validMail(container(3, 6, {"Mammo"})));
    pop3().refuseRetr = !refuseDele;
    pop3().refuseDele = refuseDele;
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(child<QTreeWidget>(&dialog, "ListView1")->topLevelItemCount(), mails,
                              Timeout);
    QTest::mouseClick(child<QPushButton>(&dialog, "Button3"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(closer.texts().size(), 1, Timeout);
    QVERIFY2(closer.texts().at(0).startsWith(GetText(text)), qPrintable(closer.all()));
    QVERIFY(!child<QPushButton>(&dialog, "Button5")->isEnabled());
    if (!refuseDele)
        QVERIFY(pop3().commandsStartingWith(QStringLiteral("DELE")).isEmpty());
    QVERIFY(pop3().removedUids.isEmpty());
    QCOMPARE(pop3().mailbox.size(), mails);
    QCOMPARE(QDir(incoming()).entryList(QDir::Files, QDir::Name), stored);
}

// The user gives up while the server does not answer: the window closes at
// once, the session ends without QUIT, nothing is stored or deleted.
void TestEmailImport::cancelWhileDownloading()
{
    pop3().addMail(validMail());
    pop3().stallRetr = true;
    ModalCloser closer("mailimport");
    auto dialog = std::make_unique<TEmailImportDialog>();
    dialog->show();
    QTest::mouseClick(child<QPushButton>(dialog.get(), "Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(child<QTreeWidget>(dialog.get(), "ListView1")->topLevelItemCount(),
                              1, Timeout);
    QTest::mouseClick(child<QPushButton>(dialog.get(), "Button3"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pop3().commandsStartingWith(QStringLiteral("RETR")).size(), 1,
                              Timeout);
    QTest::mouseClick(child<QPushButton>(dialog.get(), "Button6"), Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QElapsedTimer clock;
    clock.start();
    dialog.reset();
    QVERIFY2(clock.elapsed() < 2500, qPrintable(QString::number(clock.elapsed())));
    // Once the server has seen the connection close, it has read whatever
    // the client sent before.
    QTRY_VERIFY_WITH_TIMEOUT(pop3().idle(), Timeout);
    QVERIFY(pop3().commandsStartingWith(QStringLiteral("DELE")).isEmpty());
    QVERIFY(pop3().commandsStartingWith(QStringLiteral("QUIT")).isEmpty());
    QCOMPARE(pop3().mailbox.size(), 1);
    QVERIFY(QDir(incoming()).entryList(QDir::Files).isEmpty());
    QVERIFY2(closer.texts().isEmpty(), qPrintable(closer.all()));
}

// The connection breaks after the download and another client deletes the
// first mail: in the new session number 1 names what was mail 2, which the
// user did not choose. Deleting by the old numbers would hit it.
void TestEmailImport::renumberedMailIsNotDeleted()
{
    pop3().addMail(validMail());
    pop3().addMail(validMail(container(3, 6, {"Mammo"})));
    pop3().addMail(validMail(container(1, 4, {"Film 3"})));
    pop3().dropAfterRetr = 3;
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    auto *list1 = child<QTreeWidget>(&dialog, "ListView1");
    QTRY_COMPARE_WITH_TIMEOUT(list1->topLevelItemCount(), 3, Timeout);
    list1->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    QTest::mouseClick(child<QPushButton>(&dialog, "Button3"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(&dialog, "Button5")->isEnabled(), Timeout);

    // Mail 3 (uid-3) is number 2 now and is deleted under that number; the
    // unchosen uid-2, now number 1, stays.
    QCOMPARE(pop3().commandsStartingWith(QStringLiteral("DELE")), QStringList{"DELE 2"});
    QCOMPARE(pop3().removedUids, QList<QByteArray>{"uid-3"});
    QCOMPARE(pop3().mailbox.size(), 1);
    QCOMPARE(pop3().mailbox.at(0).uid, QByteArray("uid-2"));
    QCOMPARE(QDir(incoming()).entryList(QDir::Files, QDir::Name),
             (QStringList{"qlexp_1.ql3", "qlexp_3.ql3"}));
    QVERIFY2(closer.texts().isEmpty(), qPrintable(closer.all()));
}

void TestEmailImport::oldSettingsFormat()
{
    // A database from before the library cipher: values in the "42" form.
    TConfig config(QStringLiteral("Quil3"));
    config.SetStrValue(QStringLiteral("POP3Host"),
                       EnCrypt(QStringLiteral("127.0.0.1:%1").arg(pop3().port()), 0));
    config.SetStrValue(QStringLiteral("POP3Account"), EnCrypt(QStringLiteral("zentrale"), 0));
    config.SetStrValue(QStringLiteral("POP3Password"), EnCrypt(QStringLiteral("geheim"), 0));
    pop3().addMail(validMail());
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(child<QTreeWidget>(&dialog, "ListView1")->topLevelItemCount(), 1,
                              Timeout);
    QVERIFY(pop3().commands.contains(QStringLiteral("PASS geheim")));
}

// Files in the incoming folder, offered by the modules that are loaded.
void TestEmailImport::listAndHandOver_data()
{
    QTest::addColumn<QList<int>>("modules");
    QTest::addColumn<QStringList>("listed");   // file names in list order
    QTest::addColumn<QStringList>("types");
    QTest::newRow("both modules")
        << QList<int>{1, 3} << QStringList{"a_film.ql3", "b_phantom.ql3"}
        << QStringList{GetText(2), GetText(3)};
    QTest::newRow("film processing only")
        << QList<int>{1} << QStringList{"a_film.ql3"} << QStringList{GetText(2)};
    QTest::newRow("phantom mammography only")
        << QList<int>{3} << QStringList{"b_phantom.ql3"} << QStringList{GetText(3)};
    QTest::newRow("DIN mammography loaded") << QList<int>{4} << QStringList{} << QStringList{};
    QTest::newRow("no module") << QList<int>{} << QStringList{} << QStringList{};
}

void TestEmailImport::listAndHandOver()
{
    QFETCH(QList<int>, modules);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, types);
    const QStringList all{"a_film.ql3", "b_phantom.ql3", "c_din.ql3", "d_short.ql3",
                          "e_badchunk.ql3", "f_notes.txt"};
    QlWriteFile(incoming() + all[0], filmContainer());
    QlWriteFile(incoming() + all[1], container(3, 6, {"Mammo"}));
    QlWriteFile(incoming() + all[2], container(4, 5, {"DIN"}));
    QlWriteFile(incoming() + all[3], QByteArray(20, 'x'));
    QByteArray badChunk = filmContainer();
    badChunk[36] = 0;
    QlWriteFile(incoming() + all[4], badChunk);
    QlWriteFile(incoming() + all[5], filmContainer());
    loadModules(modules);

    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    dialog.Button5Click();
    auto *list2 = child<QTreeWidget>(&dialog, "ListView2");
    QCOMPARE(column(list2, 0), types);
    // Unreadable files are named, whichever modules are loaded.
    QTRY_COMPARE(closer.texts().size(), 1);
    QVERIFY(closer.texts().at(0).startsWith(GetText(624)));
    QVERIFY(closer.texts().at(0).contains(all[3]));
    QVERIFY(closer.texts().at(0).contains(all[4]));
    QVERIFY(!closer.texts().at(0).contains(all[2]));

    auto *next = child<QPushButton>(&dialog, "Button7");
    QCOMPARE(next->isEnabled(), !listed.isEmpty());
    if (listed.isEmpty())
        return;
    g_calls.clear();
    QTest::mouseClick(next, Qt::LeftButton);
    QStringList handed;
    for (const ModuleCall &call : g_calls) {
        QCOMPARE(call.code, intptr_t(MM_IMPORT_FILE));
        handed.append(QFileInfo(call.path).fileName());
    }
    QCOMPARE(handed, listed);
    QStringList left = all;
    for (const QString &name : listed)
        left.removeOne(name);
    QCOMPARE(QDir(incoming()).entryList(QDir::Files, QDir::Name), left);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestEmailImport::newerFormatListedUnchecked()
{
    g_highestFormat = 4;
    QlWriteFile(incoming() + QStringLiteral("qlexp_1.ql3"), filmContainer());
    QlWriteFile(incoming() + QStringLiteral("qlexp_2.ql3"), container(1, 5, {"Neu"}));
    loadModules({1});
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    dialog.Button5Click();
    auto *list2 = child<QTreeWidget>(&dialog, "ListView2");
    auto *next = child<QPushButton>(&dialog, "Button7");
    QCOMPARE(checks(list2), (QList<bool>{true, false}));
    list2->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    QVERIFY(!next->isEnabled());
    // The user may still choose the newer file.
    list2->topLevelItem(1)->setCheckState(0, Qt::Checked);
    QVERIFY(next->isEnabled());
    g_calls.clear();
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(g_calls.size(), 1);
    QCOMPARE(g_calls.at(0).path, incoming() + QStringLiteral("qlexp_2.ql3"));
    QCOMPARE(QDir(incoming()).entryList(QDir::Files), QStringList{"qlexp_1.ql3"});
    QVERIFY(closer.texts().isEmpty());
}

// The module answers -1 when its import was cancelled or failed: that file
// is the only copy left (the mail is gone from the server), so it stays and
// the user is told where it is; the imported one goes.
void TestEmailImport::notImportedFileStays()
{
    const QString cancelled = QStringLiteral("qlexp_1.ql3");
    const QString imported = QStringLiteral("qlexp_2.ql3");
    QlWriteFile(incoming() + cancelled, filmContainer());
    QlWriteFile(incoming() + imported, container(3, 6, {"Mammo"}));
    g_importAnswers.insert(cancelled, -1);
    loadModules({1, 3});
    ModalCloser closer("mailimport");
    TEmailImportDialog dialog;
    dialog.show();
    dialog.Button5Click();
    auto *list2 = child<QTreeWidget>(&dialog, "ListView2");
    QCOMPARE(checks(list2), (QList<bool>{true, true}));
    g_calls.clear();
    QTest::mouseClick(child<QPushButton>(&dialog, "Button7"), Qt::LeftButton);
    QCOMPARE(g_calls.size(), 2);
    QCOMPARE(QDir(incoming()).entryList(QDir::Files), QStringList{cancelled});
    QTRY_COMPARE(closer.texts().size(), 1);
    const QString text = closer.texts().at(0);
    QVERIFY2(text.startsWith(GetText(10900)), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(incoming() + cancelled)), qPrintable(text));
    QVERIFY2(!text.contains(imported), qPrintable(text));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(TestEmailImport)
#include "tst_emailimport.moc"
