// SPDX-License-Identifier: LicenseRef-Proprietary
// FormatVarRec: the format routine behind ShowMessageFmt, kept apart from the
// message boxes because it is pure text work with no widget in it.
#include "mdformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <QLocale>

#include "qlexception.h"

namespace {

[[noreturn]] void invalidFormat(const QString &fmt)
{
    throw QlException(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

[[noreturn]] void missingArgument(const QString &fmt)
{
    throw QlException(QStringLiteral("No argument for format '%1'").arg(fmt));
}

// A width or precision beyond this is taken for a broken format rather than
// padding megabytes of blanks.
constexpr int MaxFieldSize = 9999;

// A finite number as decimal digits: value = 0.d1d2d3... x 10^exponent.
// No digits means zero.
struct TDecimal
{
    bool negative = false;
    std::string digits;
    // 12.5 is held as digits "125" with exponent 2.
    int exponent = 0;
};

// Brings a number to the one form the text routines rely on: no trailing zeros, and zero as no
// digits, exponent 0 and no sign. A value that rounds to zero therefore prints without a minus.
void stripTrailingZeros(TDecimal &d)
{
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) {
        d.exponent = 0;
        d.negative = false;
    }
}

TDecimal toDecimal(double value)
{
    // 18 significant digits are more than a double holds; rounding from them
    // half away from zero gives the decimal result a reader expects.
    char buffer[64];
    // 125 prints as 1.25000000000000000e+02. The digits become "125" and the exponent 2 + 1 = 3,
    // because the value is read as 0.125 x 10^3.
    std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
    TDecimal d;
    d.negative = std::signbit(value);
    d.digits.push_back(buffer[0]);
    // Skips the first digit, already taken, and the decimal separator.
    const char *p = buffer + 2;
    while (*p >= '0' && *p <= '9')
        d.digits.push_back(*p++);
    if (*p == 'e')
        d.exponent = std::atoi(p + 1) + 1;
    stripTrailingZeros(d);
    return d;
}

// Keeps the first `count` digits, rounding half away from zero.
void roundDigits(TDecimal &d, int count)
{
    if (int(d.digits.size()) <= count)
        return;
    // The first digit lies at least two places behind the last one kept, so even a 9 rounds to
    // zero.
    if (count < 0) {
        d.digits.clear();
        stripTrailingZeros(d);
        return;
    }
    // The first dropped digit alone decides. With count 0 this can still leave a digit: 0.006 at
    // two decimals has exponent -2, drops the 6 and becomes 0.01 through the carry below.
    const bool up = d.digits[size_t(count)] >= '5';
    d.digits.resize(size_t(count));
    if (up) {
        // The carry runs left over nines. 9.96875 at one decimal keeps "99", which turns to "00";
        // a 1 goes in front and the exponent rises from 1 to 2, giving 10.0.
        int k = count - 1;
        while (k >= 0 && d.digits[size_t(k)] == '9')
            d.digits[size_t(k--)] = '0';
        if (k < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[size_t(k)];
        }
    }
    stripTrailingZeros(d);
}

// Positions outside the stored digits read as 0: negative ones are the zeros between the decimal
// point and the first digit, those past the end are the stripped trailing zeros.
QString digitAt(const TDecimal &d, int index)
{
    return QString(QLatin1Char(index >= 0 && index < int(d.digits.size()) ? d.digits[size_t(index)] : '0'));
}

QString groupThousands(const QString &integer)
{
    const QString separator = QLocale().groupSeparator();
    QString result;
    const int n = int(integer.size());
    for (int i = 0; i < n; ++i) {
        // A separator goes before a digit when the digits left are a multiple of three: 1234567
        // gets one at i = 1 (six left) and at i = 4 (three left).
        if (i > 0 && (n - i) % 3 == 0)
            result += separator;
        result += integer.at(i);
    }
    return result;
}

QString fixedText(TDecimal d, int decimals, bool grouped)
{
    // The digits to keep are those before the point plus the decimals; for a value below 0.1 the
    // negative exponent lowers the count.
    roundDigits(d, d.exponent + decimals);
    QString integer;
    for (int i = 0; i < d.exponent; ++i)
        integer += digitAt(d, i);
    if (integer.isEmpty())
        integer = QStringLiteral("0");
    if (grouped)
        integer = groupThousands(integer);
    // The sign is read after rounding, so -0.001 at two decimals gives 0.00, and it is added after
    // grouping so that it does not count as a digit.
    QString text = (d.negative ? QStringLiteral("-") : QString()) + integer;
    if (decimals > 0) {
        text += QLocale().decimalPoint();
        // 0.0625 has digits "625" and exponent -1, so four decimals read positions -1 to 2: 0, 6,
        // 2, 5.
        for (int i = 0; i < decimals; ++i)
            text += digitAt(d, d.exponent + i);
    }
    return text;
}

QString exponentPart(const TDecimal &d)
{
    // One digit stands before the point here, not after it as in TDecimal, hence the minus 1. Zero
    // is set apart or it would show E-001.
    const int exponent = d.digits.empty() ? 0 : d.exponent - 1;
    return QStringLiteral("E") + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
           + QString::number(std::abs(exponent)).rightJustified(3, QLatin1Char('0'));
}

// "-d.ddd...E+ddd" with `precision` digits in all.
QString exponentText(TDecimal d, int precision)
{
    // Rounding strips trailing zeros and digitAt puts them back: 125 with precision 5 gives
    // 1.2500E+002.
    roundDigits(d, precision);
    QString text = d.negative ? QStringLiteral("-") : QString();
    text += digitAt(d, 0);
    if (precision > 1) {
        text += QLocale().decimalPoint();
        for (int i = 1; i < precision; ++i)
            text += digitAt(d, i);
    }
    return text + exponentPart(d);
}

// The shorter of fixed and scientific notation with at most `precision`
// significant digits and no trailing zeros.
QString generalText(TDecimal d, int precision)
{
    roundDigits(d, precision);
    if (d.digits.empty())
        return QStringLiteral("0");
    const int n = int(d.digits.size());
    QString text = d.negative ? QStringLiteral("-") : QString();
    // Tested after rounding, which can raise the exponent. 123456 with precision 3 has exponent 6
    // and becomes 1.23E+005; 0.00001 has exponent -4 and stays fixed.
    if (d.exponent > precision || d.exponent < -4) {
        text += digitAt(d, 0);
        if (n > 1)
            text += QLocale().decimalPoint() + QString::fromLatin1(d.digits.c_str() + 1);
        return text + exponentPart(d);
    }
    if (d.exponent <= 0) {
        // 0.00625 has digits "625" and exponent -2: "0", the point, two zeros, then the digits.
        text += QStringLiteral("0") + QLocale().decimalPoint()
                + QString(-d.exponent, QLatin1Char('0')) + QString::fromLatin1(d.digits.c_str());
        return text;
    }
    // Stripped zeros of a whole number come back here: 1200 is held as "12" with exponent 4.
    for (int i = 0; i < d.exponent; ++i)
        text += digitAt(d, i);
    if (n > d.exponent)
        text += QLocale().decimalPoint() + QString::fromLatin1(d.digits.c_str() + d.exponent);
    return text;
}

QString floatText(double value, QChar type, std::optional<int> precision)
{
    // NaN and infinity print no digits for toDecimal to read, so they must be dealt with before
    // it.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const TDecimal d = toDecimal(value);
    switch (type.unicode()) {
    case 'e':
        // toDecimal holds 18 digits at most, and at least one must be shown even for precision 0.
        return exponentText(d, std::clamp(precision.value_or(15), 1, 18));
    case 'g':
        return generalText(d, std::clamp(precision.value_or(15), 1, 18));
    case 'f':
        return fixedText(d, std::min(precision.value_or(2), 18), false);
    default:   // 'n'
        return fixedText(d, std::min(precision.value_or(2), 18), true);
    }
}

} // namespace

// Copies plain text and handles each specifier in the order of its grammar: index, alignment,
// width, precision, type. Every "*" takes its argument before the value does. The text is
// converted first and padded last; an error throws and the output built so far is lost.
QString FormatVarRec(const QString &fmt, std::span<const TVarRec> args)
{
    QString out;
    size_t argIndex = 0;
    const int n = int(fmt.size());
    int i = 0;

    // An index moves argIndex for good, so later specifiers go on from there: "%1:s %s" takes
    // arguments 1 and 2, counted from 0.
    auto nextArg = [&]() -> const TVarRec & {
        if (argIndex >= args.size())
            missingArgument(fmt);
        return args[argIndex++];
    };
    // Digits or "*" (an integer argument); nullopt when neither is there.
    auto readNumber = [&]() -> std::optional<int> {
        if (i < n && fmt.at(i) == QLatin1Char('*')) {
            ++i;
            const TVarRec &arg = nextArg();
            if (arg.vType != TVarRec::vtInteger)
                invalidFormat(fmt);
            const int value = int(int32_t(arg.value));
            if (value > MaxFieldSize)
                invalidFormat(fmt);
            // A negative "*" argument counts as no number given.
            return value < 0 ? std::nullopt : std::optional<int>(value);
        }
        if (i >= n || fmt.at(i) < QLatin1Char('0') || fmt.at(i) > QLatin1Char('9'))
            return std::nullopt;
        int value = 0;
        while (i < n && fmt.at(i) >= QLatin1Char('0') && fmt.at(i) <= QLatin1Char('9')) {
            value = value * 10 + (fmt.at(i).unicode() - '0');
            // Checked after each digit, so value never exceeds 99999 and cannot overflow.
            if (value > MaxFieldSize)
                invalidFormat(fmt);
            ++i;
        }
        return value;
    };

    while (i < n) {
        const QChar c = fmt.at(i++);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        if (i >= n)
            invalidFormat(fmt);
        if (fmt.at(i) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }

        // "%" [index ":"] ["-"] [width] ["." precision] type
        int scan = i;
        // Digits or "*" may be an index or a width, and only a following colon tells which. The
        // scan leaves i alone, so in "%10d" the 10 is still there to be read as the width.
        if (scan < n && fmt.at(scan) == QLatin1Char('*'))
            ++scan;
        else
            while (scan < n && fmt.at(scan) >= QLatin1Char('0') && fmt.at(scan) <= QLatin1Char('9'))
                ++scan;
        if (scan > i && scan < n && fmt.at(scan) == QLatin1Char(':')) {
            const std::optional<int> index = readNumber();
            if (!index)
                invalidFormat(fmt);
            // Not checked here: an index past the end makes the next nextArg throw.
            argIndex = size_t(*index);
            ++i;   // ':'
        }
        bool leftAlign = false;
        if (i < n && fmt.at(i) == QLatin1Char('-')) {
            leftAlign = true;
            ++i;
        }
        const std::optional<int> width = readNumber();
        std::optional<int> precision;
        if (i < n && fmt.at(i) == QLatin1Char('.')) {
            ++i;
            precision = readNumber();
            // A point without digits means precision 0, not the default of the type.
            if (!precision)
                precision = 0;
        }
        if (i >= n)
            invalidFormat(fmt);
        const QChar type = fmt.at(i++).toLower();

        QString text;
        switch (type.unicode()) {
        case 'd':
        case 'u':
        case 'x': {
            const TVarRec &arg = nextArg();
            int64_t value = 0;
            if (arg.vType == TVarRec::vtInteger) {
                value = int32_t(arg.value);
                // Unsigned conversions of a 32-bit argument see its 32 bits.
                if (type != QLatin1Char('d'))
                    value = int64_t(uint32_t(arg.value));
            } else if (arg.vType == TVarRec::vtInt64 && arg.value != 0) {
                // A 64-bit integer is passed by address, unlike the 32-bit one.
                value = *reinterpret_cast<const int64_t *>(arg.value);
            } else {
                invalidFormat(fmt);
            }
            const bool negative = type == QLatin1Char('d') && value < 0;
            // Subtracting as unsigned also works for the smallest int64_t, whose positive
            // counterpart does not fit the signed type.
            const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);
            QString digits = type == QLatin1Char('x') ? QString::number(magnitude, 16).toUpper()
                                                      : QString::number(magnitude);
            // The zeros are added before the sign, so -5 with "%.3d" gives -005.
            if (precision && digits.size() < *precision)
                digits = digits.rightJustified(*precision, QLatin1Char('0'));
            text = negative ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'e':
        case 'f':
        case 'g':
        case 'n': {
            const TVarRec &arg = nextArg();
            // Floating point values are passed by address as well; an integer argument is refused,
            // not converted.
            if (arg.vType != TVarRec::vtExtended || arg.value == 0)
                invalidFormat(fmt);
            text = floatText(*reinterpret_cast<const double *>(arg.value), type, precision);
            break;
        }
        case 's': {
            const TVarRec &arg = nextArg();
            if (arg.vType == TVarRec::vtPChar) {
                const char *chars = reinterpret_cast<const char *>(arg.value);
                text = chars ? QString::fromUtf8(chars) : QString();
            } else if (arg.vType == TVarRec::vtChar) {
                const char32_t code = char32_t(arg.value);
                text = QString::fromUcs4(&code, 1);
            } else {
                invalidFormat(fmt);
            }
            // Cut before padding, so "%5.2s" of "abc" gives three blanks and "ab".
            if (precision && text.size() > *precision)
                text.truncate(*precision);
            break;
        }
        case 'p': {
            const TVarRec &arg = nextArg();
            if (arg.vType != TVarRec::vtPointer)
                invalidFormat(fmt);
            // Two hex digits for each byte of an address: 16 in a 64-bit program.
            text = QString::number(quintptr(arg.value), 16)
                       .toUpper()
                       .rightJustified(int(sizeof(void *) * 2), QLatin1Char('0'));
            break;
        }
        default:
            invalidFormat(fmt);
        }
        // Width is a minimum: longer text stays whole.
        if (width && text.size() < *width)
            text = leftAlign ? text.leftJustified(*width) : text.rightJustified(*width);
        out += text;
    }
    return out;
}
