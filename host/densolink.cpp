// SPDX-License-Identifier: LicenseRef-Proprietary
#include "densolink.h"

#include "denso.h"
#include "logging.h"
#include "qlexception.h"
#include "qlexchange.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QTimer>

#include <array>
#include <climits>
#include <optional>

namespace {

const QString GlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");
const QString TempDirKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\MT");
constexpr int DefaultTimerInterval = 1000;
constexpr char FormFeed = '\f';

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A whole decimal number with an optional sign.
std::optional<int> parseStepNumber(const QString &text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))) {
        negative = text.at(0) == QLatin1Char('-');
        ++pos;
    }
    if (pos >= text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; pos < text.size(); ++pos) {
        if (!isDigit(text.at(pos)))
            return std::nullopt;
        value = value * 10 + (text.at(pos).unicode() - '0');
        if (value > INT_MAX)
            return std::nullopt;
    }
    return int(negative ? -value : value);
}

// A reading of a report page in hundredths, the digits past the second
// decimal cut off (toward zero). Read from the text, so that 0.29 is 29.
std::optional<int> parseTruncatedHundredths(const QString &text)
{
    qsizetype pos = 0;
    bool negative = false;
    if (!text.isEmpty() && (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))) {
        negative = text.at(0) == QLatin1Char('-');
        ++pos;
    }
    qint64 value = 0;
    int digits = 0;
    int decimals = -1;   // -1 before the separator
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (decimals >= 0)
                return std::nullopt;
            decimals = 0;
            continue;
        }
        if (!isDigit(c))
            return std::nullopt;
        ++digits;
        if (decimals >= 2)
            continue;
        value = value * 10 + (c.unicode() - '0');
        if (value > INT_MAX)
            return std::nullopt;
        if (decimals >= 0)
            ++decimals;
    }
    if (digits == 0)
        return std::nullopt;
    for (int i = decimals < 0 ? 0 : decimals; i < 2; ++i)
        value *= 10;
    if (value > INT_MAX)
        return std::nullopt;
    return int(negative ? -value : value);
}

// Hundredths as a number with two decimals and a point, whatever the locale.
QString twoDecimals(int hundredths)
{
    const qint64 magnitude = hundredths < 0 ? -qint64(hundredths) : qint64(hundredths);
    return QStringLiteral("%1%2.%3")
        .arg(hundredths < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(int(magnitude % 100), 2, 10, QLatin1Char('0'));
}

// Completes a frame that ends with ")": the three-digit sum of its character
// codes modulo 256, then ">".
QString withChecksum(const QString &frame)
{
    unsigned sum = 0;
    for (const char byte : TDenso::ToWire(frame))
        sum += uchar(byte);
    return frame + QStringLiteral("%1>").arg(sum % 256, 3, 10, QLatin1Char('0'));
}

} // namespace

struct TDensoLink::Private
{
    std::function<QObject *()> targetProvider;
    std::function<void(const QlException &)> errorHandler;
    int protocol = 1;
    int comNumber = 2;
    QSerialPort *port = nullptr;
    QTimer *timer1 = nullptr;
    QTimer *clearBufferTimer = nullptr;
    QByteArray buffer;     // received and not yet framed, as on the wire
    QStringList lines;     // complete frames, oldest first
};

TDensoLink::TDensoLink(QObject *parent) : QObject(parent), d(new Private)
{
    d->port = new QSerialPort(this);
    d->port->setObjectName(QStringLiteral("ComPort1"));
    connect(d->port, &QSerialPort::readyRead, this, &TDensoLink::onReadyRead);

    d->timer1 = new QTimer(this);
    d->timer1->setObjectName(QStringLiteral("Timer1"));
    d->timer1->setInterval(DefaultTimerInterval);
    connect(d->timer1, &QTimer::timeout, this, &TDensoLink::Timer1Timer);

    // Restarted at every reception, it stops at its first tick: a second of
    // silence on the line.
    d->clearBufferTimer = new QTimer(this);
    d->clearBufferTimer->setObjectName(QStringLiteral("ClearBufferTimer"));
    d->clearBufferTimer->setInterval(DefaultTimerInterval);
    d->clearBufferTimer->setSingleShot(true);
    connect(d->clearBufferTimer, &QTimer::timeout, this, &TDensoLink::ClearBufferTimerTimer);
}

TDensoLink::~TDensoLink()
{
    closePort();
    delete d;
}

void TDensoLink::setTargetProvider(std::function<QObject *()> provider)
{
    d->targetProvider = std::move(provider);
}

void TDensoLink::setReaderProtocol(int protocol)
{
    d->protocol = protocol;
}

int TDensoLink::readerProtocol() const
{
    return d->protocol;
}

void TDensoLink::setPortNumber(int comNumber)
{
    d->comNumber = comNumber;
}

QString TDensoLink::portName() const
{
    return QStringLiteral("COM") + QString::number(d->comNumber);
}

QString TDensoLink::DevicePath(int comNumber)
{
    if (comNumber < 1)
        return QString();
    QlRegistry registry;
    if (registry.openKeyReadOnly(GlobalKey)) {
        const QString path =
            registry.readString(QStringLiteral("COM%1Device").arg(comNumber)).trimmed();
        if (!path.isEmpty())
            return path;
    }
    return QStringLiteral("/dev/ttyS%1").arg(comNumber - 1);
}

bool TDensoLink::openPort()
{
    if (d->port->isOpen())
        return true;
    const QString device = DevicePath(d->comNumber);
    if (device.isEmpty())
        return false;
    d->port->setPortName(device);
    d->port->setBaudRate(QSerialPort::Baud9600);
    d->port->setDataBits(QSerialPort::Data8);
    d->port->setParity(QSerialPort::NoParity);
    d->port->setStopBits(QSerialPort::OneStop);
    // RTS/CTS handshake; the instrument's DSR is not watched, and there is no
    // XON/XOFF.
    d->port->setFlowControl(QSerialPort::HardwareControl);
    if (!d->port->open(QIODevice::ReadWrite)) {
        DebugMsg(QStringLiteral("cannot open %1 (%2): %3")
                     .arg(portName(), device, d->port->errorString()));
        d->port->clearError();
        return false;
    }
    // DTR tells the instrument that we are there. Devices without modem lines
    // (USB adapters of some kinds, pseudo-terminals) refuse it; the port works
    // all the same.
    if (!d->port->setDataTerminalReady(true))
        d->port->clearError();
    return true;
}

void TDensoLink::closePort()
{
    if (d->port->isOpen())
        d->port->close();
}

bool TDensoLink::isPortOpen() const
{
    return d->port->isOpen();
}

TDensoLink::SendResult TDensoLink::SendDensitometerCmd(int code)
{
    TCommand cmd;
    switch (code) {
    case 0:
        cmd = dcGetSteps;
        break;
    case 1:
        cmd = dcGetFeatures;
        break;
    case 2:
        cmd = dcLastDens;
        break;
    default:
        return SendResult::NotACommand;
    }
    const QString frame = TDenso().GenerateCmd(cmd);
    if (!d->port->isOpen()) {
        DebugMsg(QStringLiteral("COM port not open, command not sent: ") + frame);
        return SendResult::PortClosed;
    }
    const QByteArray wire = TDenso::ToWire(frame);
    if (d->port->write(wire) != wire.size()) {
        LogError(QStringLiteral("Densitometer command %1 could not be written to %2: %3")
                     .arg(frame.trimmed(), portName(), d->port->errorString()));
        d->port->clearError();
        return SendResult::WriteFailed;
    }
    d->port->flush();
    return SendResult::Sent;
}

void TDensoLink::ReopenComPort()
{
    DebugMsg(QStringLiteral("closing COM port."));
    closePort();
    DebugMsg(QStringLiteral("clearing COM buffers."));
    d->lines.clear();
    DebugMsg(QStringLiteral("opening COM port."));
    openPort();   // reads the device of the port number again
}

void TDensoLink::onReadyRead()
{
    const QByteArray received = d->port->readAll();
    try {
        ComPort1RxChar(received);
    } catch (const QlException &e) {
        if (d->errorHandler)
            d->errorHandler(e);
        else
            LogError(e.message());
    }
}

void TDensoLink::ComPort1RxChar(const QByteArray &received)
{
    DebugMsg(QStringLiteral("COM receive: ") + TDenso::FromWire(received));
    if (d->protocol != 1 && d->protocol != 2)
        return;
    d->clearBufferTimer->start();

    if (d->protocol == 1) {
        QByteArray text = received;
        text.replace('\r', QByteArray()).replace('\n', QByteArray());
        d->buffer += text;
        // Every frame the buffer holds is taken now: a frame that came with
        // another one must not wait for later, unrelated data.
        qsizetype end;
        bool queued = false;
        while ((end = d->buffer.indexOf('>')) >= 0) {
            const QString frame = TDenso::FromWire(d->buffer.left(end + 1));
            DebugMsg(QStringLiteral("Complete command: ") + frame);
            d->lines.append(frame);
            d->buffer.remove(0, end + 1);
            queued = true;
        }
        if (queued)
            startTimer1();
        return;
    }

    QByteArray text = received;
    text.replace('\r', ' ').replace('\n', ' ');
    d->buffer += text;
    if (!text.contains(FormFeed))
        return;
    // Every complete page leaves the buffer as it is parsed, so that the next
    // page is read on its own and not behind the old one. A damaged page is
    // dropped all the same; the first failure is reported after the others
    // were read.
    std::optional<QlException> failure;
    qsizetype end;
    while ((end = d->buffer.indexOf(FormFeed)) >= 0) {
        const QString page = TDenso::FromWire(d->buffer.left(end + 1));
        d->buffer.remove(0, end + 1);
        try {
            ParseReportPage(page);
        } catch (const QlException &e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
}

void TDensoLink::ParseReportPage(const QString &buffer)
{
    const qsizetype formFeed = buffer.indexOf(QLatin1Char(FormFeed));
    const QString page = formFeed >= 0 ? buffer.left(formFeed) : buffer;

    std::array<int, 22> v{};   // v[1..21]
    // Whether the page gave step i a reading: 0,00 is a reading too (a
    // clear film base can read so), only a missing step spoils the page.
    std::array<bool, 22> seen{};
    int state = 0;
    int step = 0;
    const QStringList tokens = page.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        switch (state) {
        case 0:
            if (token == QLatin1String("step"))
                state = 1;
            break;
        case 1: {
            const auto number = parseStepNumber(token);
            if (!number)
                throw QlException(QStringLiteral("'%1' is not a valid step number").arg(token));
            step = *number;
            state = 2;
            break;
        }
        case 2:
            if (token == QLatin1String("="))
                state = 3;
            break;
        case 3: {
            const auto value = parseTruncatedHundredths(token);
            if (!value)
                throw QlException(
                    QStringLiteral("'%1' is not a valid density of step %2").arg(token).arg(step));
            // The page has room for steps 1 to 21; other numbers are ignored.
            if (step >= 1 && step <= 21) {
                v[size_t(step)] = *value;
                seen[size_t(step)] = true;
            }
            state = 0;
            break;
        }
        }
    }
    for (int i = 1; i <= 21; ++i) {
        if (!seen[size_t(i)])
            return;
    }

    QString steps = QStringLiteral("<50D(");
    for (int i = 1; i <= 21; ++i)
        steps += QStringLiteral("#%1:").arg(i, 2, 10, QLatin1Char('0')) + twoDecimals(v[size_t(i)]);
    d->lines.append(withChecksum(steps + QLatin1Char(')')));
    // The base-density frame carries the value of step 1 as feature 3.
    d->lines.append(withChecksum(QStringLiteral("<50K(#03:") + twoDecimals(v[1]) + QLatin1Char(')')));
    startTimer1();
}

void TDensoLink::startTimer1()
{
    // A running timer keeps its rhythm: restarting it at every reception
    // would hold back delivery while data keep coming.
    if (!d->timer1->isActive())
        d->timer1->start();
}

void TDensoLink::Timer1Timer()
{
    if (d->lines.isEmpty()) {
        d->timer1->stop();
        return;
    }
    const QString frame = d->lines.takeFirst();
    QObject *target = d->targetProvider ? d->targetProvider() : nullptr;
    if (target)
        QlPostMessage(target, WM_DENSO, 0, 0, TDenso::ToWire(frame));
}

void TDensoLink::clearReceiveBuffer()
{
    d->buffer.clear();
}

void TDensoLink::ClearBufferTimerTimer()
{
    d->clearBufferTimer->stop();
    if (d->buffer.isEmpty())
        return;
    DebugMsg(QStringLiteral("discarding incomplete data: ") + TDenso::FromWire(d->buffer));
    d->buffer.clear();
}

bool TDensoLink::isClearBufferTimerActive() const
{
    return d->clearBufferTimer->isActive();
}

QStringList TDensoLink::receivedLines() const
{
    return d->lines;
}

QByteArray TDensoLink::receiveBuffer() const
{
    return d->buffer;
}

void TDensoLink::setTimerIntervals(int timer1Ms, int clearBufferMs)
{
    d->timer1->setInterval(timer1Ms);
    d->clearBufferTimer->setInterval(clearBufferMs);
}

int TDensoLink::timer1Interval() const
{
    return d->timer1->interval();
}

int TDensoLink::clearBufferInterval() const
{
    return d->clearBufferTimer->interval();
}

bool TDensoLink::isTimer1Active() const
{
    return d->timer1->isActive();
}

void TDensoLink::setErrorHandler(std::function<void(const QlException &)> handler)
{
    d->errorHandler = std::move(handler);
}

QString TDensoLink::ScrambleTempDir(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        c = QChar(char16_t(c.unicode() ^ 0xFE));
    return result;
}

void TDensoLink::AddPendingTempDir(const QString &path)
{
    QlRegistry registry;
    if (!registry.openKey(TempDirKey, true))
        return;
    // A missing count is no entry yet, so the first path is number 1.
    const int n = registry.readInteger(QStringLiteral("TDC"), 0) + 1;
    registry.writeString(QStringLiteral("TDN%1").arg(n), ScrambleTempDir(path));
    registry.writeInteger(QStringLiteral("TDC"), n);
}

void TDensoLink::RemovePendingTempDirs()
{
    QStringList kept;
    {
        QlRegistry registry;
        if (!registry.openKey(TempDirKey, true))
            return;
        const int count = registry.readInteger(QStringLiteral("TDC"), 0);
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("TDN%1").arg(i);
            if (!registry.valueExists(name))
                continue;
            const QString path = ScrambleTempDir(registry.readString(name));
            // Only an empty directory is removed. An empty path would name the
            // current directory; it is dropped like a directory that is gone.
            if (!path.isEmpty() && QFileInfo(path).isDir() && !QDir().rmdir(path))
                kept.append(path);
            registry.deleteValue(name);
        }
        registry.writeInteger(QStringLiteral("TDC"), 0);
    }
    // Tried again at the next start.
    for (const QString &path : std::as_const(kept))
        AddPendingTempDir(path);
    // Work folders of an import or export whose program was killed were
    // never registered: they go by their name and their lock. This runs
    // before this start has made any of its own.
    QlRemoveStaleExchangeDirs(QDateTime::currentDateTime());
}

QStringList QlSerialDevicesIn(const QString &dir)
{
    QStringList devices;
    const QFileInfoList entries =
        QDir(dir).entryInfoList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                                QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (!entry.isDir())
            devices.append(entry.absoluteFilePath());
    return devices;
}
