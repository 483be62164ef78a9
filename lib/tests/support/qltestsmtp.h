// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTSMTP_H
#define QL_QLTESTSMTP_H

#include "exportcontainer.h"

#include <QByteArray>
#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <thread>

// A small SMTP server on a loopback port, on a thread of its own as a real
// server is a process of its own (the client blocks for the reply to QUIT):
// enough of the protocol for one mail per connection. mailCode and rcptCode
// are the replies to MAIL and RCPT.
class TinySmtp
{
public:
    std::atomic<int> mailCode{250};
    std::atomic<int> rcptCode{250};

    TinySmtp();
    ~TinySmtp();
    TinySmtp(const TinySmtp &) = delete;
    TinySmtp &operator=(const TinySmtp &) = delete;

    // 0 when the server could not listen.
    quint16 port() const { return m_port; }
    // The client's command lines, one per line, without the mail's text.
    QByteArray transcript() const;
    // The text of the last mail, up to and with the CRLF before the end dot.
    QByteArray message() const;
    // Whether a client said QUIT.
    bool quit() const;

private:
    void run();
    void serve(int fd);

    int m_listen = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    QByteArray m_transcript;
    QByteArray m_message;
    bool m_quit = false;
};

// A loopback port nobody listens on.
quint16 ClosedLoopbackPort();

// The program's mail settings (in "Quil3"): mail on or off, the server on
// the loopback port, sender "lab@klinik.example", recipient
// "physik@example.org".
void QlUseTestMail(quint16 port, int on);
// The export mail the server took with those settings: the client greeted
// with the sender's domain, named the recipient and said QUIT, the subject
// is the exchange's and the attachment "quilexp.qc3" deciphers to a whole
// container; that container's header (a failed check when any of it is not
// so).
TQlExportHeader QlCheckMailedExport(const TinySmtp &smtp);

#endif
