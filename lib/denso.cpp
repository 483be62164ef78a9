// SPDX-License-Identifier: LicenseRef-Proprietary
#include "denso.h"

#include "qlcp1252.h"
#include "qltdatetime.h"

#include <QDate>

#include <climits>
#include <optional>

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A decimal number read exactly from its text and scaled by 10^decimals,
// rounded half to even. The densitometer writes a point; a comma is taken as
// well, so that nothing depends on the locale the program runs in. No value
// for anything that is not a plain number or does not fit 32 bits.
std::optional<int32_t> parseScaled(const QString &input, int decimals)
{
    const QString text = input.trimmed();
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text.at(pos) == QLatin1Char('-') || text.at(pos) == QLatin1Char('+'))) {
        negative = text.at(pos) == QLatin1Char('-');
        ++pos;
    }
    constexpr qint64 limit = qint64(INT_MAX) + 1;
    qint64 magnitude = 0;
    int digits = 0;
    int fracTaken = 0;
    bool separator = false;
    int roundDigit = -1;      // the first digit past the kept ones
    bool restNonZero = false; // any non-zero digit after that one
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (separator)
                return std::nullopt;
            separator = true;
            continue;
        }
        if (!isDigit(c))
            return std::nullopt;
        ++digits;
        const int d = c.unicode() - '0';
        if (!separator || fracTaken < decimals) {
            magnitude = magnitude * 10 + d;
            if (magnitude > limit * 10)   // far past any result; stop before overflow
                return std::nullopt;
            if (separator)
                ++fracTaken;
        } else if (roundDigit < 0) {
            roundDigit = d;
        } else if (d != 0) {
            restNonZero = true;
        }
    }
    if (digits == 0)
        return std::nullopt;
    for (; fracTaken < decimals; ++fracTaken) {
        magnitude *= 10;
        if (magnitude > limit * 10)
            return std::nullopt;
    }
    if (roundDigit > 5 || (roundDigit == 5 && (restNonZero || magnitude % 2 == 1)))
        ++magnitude;
    if (magnitude > (negative ? limit : qint64(INT_MAX)))
        return std::nullopt;
    return int32_t(negative ? -magnitude : magnitude);
}

// A whole decimal number, optional sign, blanks around it allowed.
std::optional<int32_t> parseInteger(const QString &input)
{
    const QString text = input.trimmed();
    if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char(',')))
        return std::nullopt;
    return parseScaled(text, 0);
}

int32_t densityOrNoValue(const QString &text, int decimals)
{
    return parseScaled(text, decimals).value_or(-1);
}

struct CommandText
{
    TCommand cmd;
    const char *text;
};

constexpr CommandText commandTexts[] = {
    {dcGetSteps, "D()"}, {dcGetFeatures, "K()"}, {dcSoftRev, "V()"}, {dcBattery, "B()"},
    {dcLock, "S()"},     {dcUnlock, "L()"},      {dcLastDens, "M()"},
};

} // namespace

TDenso::TDenso() = default;

TDenso::~TDenso()
{
    if (FConnected)
        DisConnect();
}

QString TDenso::GenerateCmd(TCommand cmd) const
{
    for (const CommandText &entry : commandTexts) {
        if (entry.cmd == cmd) {
            QString frame = QLatin1Char('<') + FScanType + QLatin1String(entry.text);
            CalcCheckSum(frame);
            return frame;
        }
    }
    return QString();
}

void TDenso::CalcCheckSum(QString &frame)
{
    uint8_t sum = 0;
    for (const char byte : ToWire(frame))
        sum = uint8_t(sum + uint8_t(byte));
    frame += IntToDensnum(sum) + QLatin1String(">\r\n");
}

QString TDenso::IntToDensnum(int n)
{
    QString text = QString::number(n);
    if (text.size() == 1)
        text.prepend(QLatin1String("00"));
    else if (text.size() == 2)
        text.prepend(QLatin1Char('0'));
    return text;
}

bool TDenso::CheckResponse(const QString &frame)
{
    QByteArray bytes = ToWire(frame);
    const qsizetype start = bytes.indexOf('<');
    if (start < 0)
        return false;
    bytes.remove(0, start);
    if (!bytes.contains('>'))
        return false;

    // The sum stops before the first ")" and adds the ")" itself; without a
    // ")" it stops before the last character and still adds 41.
    qsizetype stop = bytes.indexOf(')');
    if (stop < 0)
        stop = bytes.size() - 1;
    uint8_t sum = 0;
    for (qsizetype i = 0; i < stop; ++i)
        sum = uint8_t(sum + uint8_t(bytes.at(i)));
    sum = uint8_t(sum + uint8_t(')'));

    // The leading digits after the stop character, modulo 256 (taken digit by
    // digit, so that a long run of digits cannot overflow).
    int received = 0;
    int digits = 0;
    for (qsizetype i = stop + 1; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c < '0' || c > '9')
            break;
        received = (received * 10 + (c - '0')) % 256;
        ++digits;
    }
    return digits > 0 && received == sum;
}

void TDenso::SplitResponse(const QString &frame, QString &devType, QString &data, QString &letter)
{
    QString text = frame;
    const qsizetype start = text.indexOf(QLatin1Char('<'));
    if (start > 0)
        text.remove(0, start);
    devType = text.mid(1, 2);
    letter = text.mid(3, 1);
    const qsizetype length = text.size() - 10;
    data = length > 0 ? text.mid(5, length) : QString();
}

void TDenso::ExtractSteps(const QString &data, int16_t steps[22])
{
    QString rest = data;
    for (int i = 1; i <= 21; ++i) {
        const int32_t value = densityOrNoValue(rest.mid(4, 4), 2);
        steps[i] = (value >= INT16_MIN && value <= INT16_MAX) ? int16_t(value) : int16_t(-1);
        rest.remove(0, 8);
    }
}

bool TDenso::CommEvent(TResponse &response, const QString &frame) const
{
    response.Kind = dcError;
    if (!CheckResponse(frame))
        return false;

    QString devType;
    QString data;
    QString letter;
    SplitResponse(frame, devType, data, letter);

    if (letter == QLatin1String("M")) {
        response.Kind = dcLastDens;
        response.Value = densityOrNoValue(data, 4);
    }
    if (letter == QLatin1String("K")) {
        response.Kind = dcDmin;
        const qsizetype marker = data.indexOf(QLatin1String("#03:"));
        response.Value = marker < 0 ? -1 : densityOrNoValue(data.mid(marker + 4, 4), 2);
    }
    if (letter == QLatin1String("D")) {
        response.Kind = dcGetSteps;
        ExtractSteps(data, response.Steps);
    }
    if (letter == QLatin1String("V")) {
        if (const auto revision = parseInteger(data)) {
            response.Kind = dcSoftRev;
            response.Value = *revision;
        }
    }
    if (letter == QLatin1String("U")) {
        const auto day = parseInteger(data.mid(0, 2));
        const auto month = parseInteger(data.mid(3, 2));
        const auto year = parseInteger(data.mid(6, 4));
        if (day && month && year && *year >= 1) {
            const QDate date(*year, *month, *day);
            if (date.isValid()) {
                response.Kind = dcRevDate;
                response.Date = QlTDateTime::fromDate(date);
            }
        }
    }
    return true;
}

QString TDenso::FromWire(const QByteArray &bytes)
{
    return QlCp1252::toUnicode(bytes);
}

QByteArray TDenso::ToWire(const QString &frame)
{
    return QlCp1252::fromUnicode(frame);
}

bool TDenso::Connect()
{
    // Only the name is formed: the port belongs to the host, and this object
    // never becomes connected.
    FPortName = QStringLiteral("COM") + QString::number(FComPort);
    return FConnected;
}

void TDenso::DisConnect()
{
    FConnected = false;
}

void TDenso::SendCommand(TCommand cmd, TResponse &response)
{
    Q_UNUSED(cmd);
    Q_UNUSED(response);
    if (FConnected)
        DisConnect();
    else
        Connect();
    // Still not connected: nothing is sent and the response stays as it was.
}

void TDenso::RecvString(QString &line)
{
    line.clear();
}

void TDenso::SearchScanner(int32_t &port)
{
    Q_UNUSED(port);
}
