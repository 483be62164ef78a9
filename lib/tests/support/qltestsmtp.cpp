// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestsmtp.h"

#include "qlconfigstore.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Plays the mail server for tests of the mailed export and checks the mail that arrives. The
// constructor listens on loopback and starts a thread that serves one connection after another; it
// notes command lines, mail text and QUIT under m_mutex, and the test reads them as copies.
// QlUseTestMail points the program's settings at the server, and QlCheckMailedExport then waits
// for QUIT and unpacks the attachment. MSG_NOSIGNAL turns a write to a client that has hung up
// into a failed send instead of a SIGPIPE that would end the test process.
void sendText(int fd, const QByteArray &text)
{
    ::send(fd, text.constData(), size_t(text.size()), MSG_NOSIGNAL);
}

}

TinySmtp::TinySmtp()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 here, so bind() lets the system pick a free one and getsockname() reads
    // back which. A failed step returns early: m_port stays 0 and no thread starts.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
        || ::listen(m_listen, 4) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

TinySmtp::~TinySmtp()
{
    ::shutdown(m_listen, SHUT_RDWR);   // wakes the accept
    // Not joinable when the constructor returned early. The descriptor is closed after the join
    // because run() still uses it until accept4 fails.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

QByteArray TinySmtp::transcript() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_transcript;
}

QByteArray TinySmtp::message() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_message;
}

bool TinySmtp::quit() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_quit;
}

void TinySmtp::run()
{
    for (;;) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            return;
        serve(fd);
        ::close(fd);
    }
}

void TinySmtp::serve(int fd)
{
    sendText(fd, "220 tiny ESMTP\r\n");
    // Kept across recv() calls, since a command or the end of a mail may arrive split over several
    // chunks.
    QByteArray buffer;
    bool inData = false;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n <= 0)
            return;
        buffer.append(chunk, n);
        // Takes out all that is complete, then goes back to recv() for the rest.
        for (;;) {
            if (inData) {
                const qsizetype end = buffer.indexOf("\r\n.\r\n");
                if (end < 0)
                    break;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // The + 2 keeps the CRLF that ends the last line, the + 5 below drops the
                    // whole end mark. For "Hi\r\n.\r\n" end is 2, the message is "Hi\r\n" and all
                    // 7 bytes leave the buffer.
                    m_message = buffer.left(end + 2);
                }
                buffer.remove(0, end + 5);
                inData = false;
                sendText(fd, "250 queued\r\n");
                continue;
            }
            const qsizetype eol = buffer.indexOf("\r\n");
            if (eol < 0)
                break;
            const QByteArray line = buffer.left(eol);
            buffer.remove(0, eol + 2);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_transcript += line + '\n';
            }
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                sendText(fd, "250-tiny\r\n250 OK\r\n");
            } else if (verb == "MAIL") {
                // Read for each command, so a test can change the code between mails; 550 gives
                // "550 sender".
                sendText(fd, QByteArray::number(mailCode.load()) + " sender\r\n");
            } else if (verb == "RCPT") {
                sendText(fd, QByteArray::number(rcptCode.load()) + " recipient\r\n");
            } else if (verb == "DATA") {
                sendText(fd, "354 go ahead\r\n");
                inData = true;
            } else if (verb == "QUIT") {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // Set before the reply and after the mail was stored, so whoever sees quit()
                    // finds that mail's transcript and message complete.
                    m_quit = true;
                }
                sendText(fd, "221 bye\r\n");
                return;
            } else {
                sendText(fd, "250 OK\r\n");
            }
        }
    }
}

quint16 ClosedLoopbackPort()
{
    // Bound to get a free number but never listened on, so a connection to it is refused once the
    // socket is closed, as long as no other process takes the port.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

void QlUseTestMail(quint16 port, int on)
{
    TQlConfigStore config(QStringLiteral("Quil3"));
    config.SetIntValue(QStringLiteral("SMTP"), on);
    config.SetCr2StrValue(QStringLiteral("SMTPHost"), QStringLiteral("127.0.0.1:%1").arg(port));
    config.SetCr2StrValue(QStringLiteral("SMTPMailFrom"), QStringLiteral("lab@klinik.example"));
    config.SetCr2StrValue(QStringLiteral("SMTPRcptTo"), QStringLiteral("physik@example.org"));
}

TQlExportHeader QlCheckMailedExport(const TinySmtp &smtp)
{
    TQlExportHeader header;
    // The check macros return without a value, which a function with a result cannot do, so they
    // sit in a void lambda. After a failed check the header goes back as far as it was filled.
    [&] {
        QTRY_VERIFY(smtp.quit());
        const QByteArray transcript = smtp.transcript();
        QVERIFY2(transcript.contains("HLO klinik.example\n"), transcript.constData());
        QVERIFY(transcript.contains("RCPT TO:<physik@example.org>"));
        const QByteArray m = smtp.message();
        QVERIFY(m.contains("Subject: Quillane 3.0 Data\r\n"));
        const qsizetype part = m.indexOf("filename=\"quilexp.qc3\"");
        QVERIFY(part > 0);
        // The part's own headers end at the first blank line after the file name; the text runs
        // from there to the CRLF before the next boundary.
        const qsizetype bodyStart = m.indexOf("\r\n\r\n", part) + 4;
        QByteArray base64 = m.mid(bodyStart, m.indexOf("\r\n--", bodyStart) - bodyStart);
        base64.replace("\r\n", "");
        const QByteArray container = QlMailCipher(QByteArray::fromBase64(base64));
        QCOMPARE(QlCheckExportContainer(container), TQlExportCheck::Valid);
        QVERIFY(QlParseExportHeader(container, header));
    }();
    return header;
}
