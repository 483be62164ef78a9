// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestdenso.h"

#include "denso.h"
#include "qlcp1252.h"
#include "qlmodulemsg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

// Plays the densitometer's side for the tests. A frame is built in layers: a body gets its
// checksum and ">", is turned into wire bytes by TDenso::ToWire, and gains CR LF only when it is
// meant for the serial line. A finished frame reaches the program either as a message event sent
// straight to a window or through the master end of a pseudo-terminal. The remaining helpers work
// out the strip values a test expects and read stored ones back.
QString QlDensoChecksummed(const QString &body)
{
    int sum = 0;
    for (const char byte : QlCp1252::fromUnicode(body))
        sum += uchar(byte);
    return body + QStringLiteral("%1>").arg(sum % 256, 3, 10, QLatin1Char('0'));
}

QByteArray QlDensoFrame(const QString &body)
{
    return TDenso::ToWire(QlDensoChecksummed(body));
}

QByteArray QlDensoLine(const QString &body)
{
    return QlDensoFrame(body) + "\r\n";
}

QString QlDensoStripBody(int first)
{
    QString data;
    for (int i = 1; i <= 21; ++i) {
        // With first = 25, step 2 gives v = 35 and is written "#02:0.35"; v = 105 becomes "1.05",
        // the padding keeping two decimals.
        const int v = first + 10 * (i - 1);
        data += QStringLiteral("#%1:%2.%3")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(v / 100)
                    .arg(v % 100, 2, 10, QLatin1Char('0'));
    }
    return QStringLiteral("<10D(") + data + QLatin1Char(')');
}

QByteArray QlDensoStripFrame(int first)
{
    return QlDensoFrame(QlDensoStripBody(first));
}

QList<int> QlDensoStripValues(int base, int first)
{
    QList<int> result{base};
    for (int i = 1; i <= 21; ++i)
        result.append(first + 10 * (i - 1));
    return result;
}

QList<int> QlStoredSteps(const QByteArray &blob)
{
    QList<int> result;
    // A trailing odd byte is ignored, and reading stops after 22 values. The cast restores the
    // sign: the bytes FF FF give -1.
    for (int i = 0; i + 1 < blob.size() && result.size() < 22; i += 2)
        result.append(int16_t(uint8_t(blob[i]) | (uint8_t(blob[i + 1]) << 8)));
    return result;
}

void QlPostDenso(QObject *to, const QByteArray &wire)
{
    TQlMessageEvent event(WM_DENSO, 0, 0, wire);
    QCoreApplication::sendEvent(to, &event);
}

QList<QByteArray> TQlMessageCatcher::data() const
{
    QList<QByteArray> all;
    for (const Frame &f : frames)
        all << f.data;
    return all;
}

bool TQlMessageCatcher::event(QEvent *e)
{
    if (e->type() == TQlMessageEvent::eventType()) {
        auto *msg = static_cast<TQlMessageEvent *>(e);
        frames.append({msg->message(), msg->wParam(), msg->data()});
        return true;
    }
    return QObject::event(e);
}

TQlPseudoTerminal::TQlPseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY);
    // On failure the slave path stays empty, so isValid() is false; a descriptor already opened is
    // still closed by the destructor.
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        return;
    if (const char *name = ptsname(m_master))
        m_slavePath = QString::fromLocal8Bit(name);
    // Without O_NONBLOCK a read on a silent line would block and read() could never reach its time
    // limit.
    fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

TQlPseudoTerminal::~TQlPseudoTerminal()
{
    if (m_master >= 0)
        ::close(m_master);
}

bool TQlPseudoTerminal::write(const QByteArray &bytes)
{
    return ::write(m_master, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

QByteArray TQlPseudoTerminal::read(qsizetype count, int timeoutMs)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    while (got.size() < count && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        char buffer[256];
        // Up to 256 bytes are taken at once, so the result may be longer than count; on a timeout
        // it is shorter.
        const ssize_t n = ::read(m_master, buffer, sizeof(buffer));
        if (n > 0)
            got.append(buffer, n);
        else
            QThread::msleep(5);
    }
    return got;
}
