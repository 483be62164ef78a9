// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldecimal.h"

#include <QLocale>

#include <climits>

namespace {

using QlDecimal::Hundredths;

// Both arguments go in with a single arg() call, so a "%2" typed by the user stays as typed and is
// not replaced by the reason.
Hundredths error(const QString &text, const QString &reason)
{
    Hundredths result;
    result.status = Hundredths::Status::Error;
    result.value = -1;
    result.error = QStringLiteral("\"%1\" is not a valid number: %2.").arg(text, reason);
    return result;
}

Hundredths noValue()
{
    Hundredths result;
    result.status = Hundredths::Status::NoValue;
    // -1 is also the proper result of "-0.01", so only the status tells a missing value from a
    // real one.
    result.value = -1;
    return result;
}

// QChar::isDigit would also take the digits of other scripts, for which subtracting '0' later
// gives no digit value.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The placeholders a field shows when it has no value; either separator is
// taken, since the text may come from a display of the other locale.
bool isNoValueText(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("*") || text == QLatin1String("-.--")
           || text == QLatin1String("-,--") || text == QLatin1String("*.**")
           || text == QLatin1String("*,**");
}

} // namespace

namespace QlDecimal {

Hundredths parseHundredths(const QString &input, QChar decimalSeparator)
{
    const QString text = input.trimmed();
    // This has to come before the sign test: it takes out the empty text, for which at(0) would be
    // out of range, and "-.--", whose '-' would be read as a sign.
    if (isNoValueText(text))
        return noValue();

    qsizetype pos = 0;
    bool negative = false;
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+')) {
        negative = text.at(0) == QLatin1Char('-');
        ++pos;
    }

    // First the form: digits, at most one separator, digits; nothing else.
    QString intDigits;
    QString fracDigits;
    bool seenSeparator = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text.at(pos);
        if (isAsciiDigit(c)) {
            (seenSeparator ? fracDigits : intDigits).append(c);
        } else if (c == decimalSeparator) {
            if (seenSeparator)
                return error(input, QStringLiteral("more than one decimal separator"));
            seenSeparator = true;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            // Reached only for the separator not in use, so a grouped "1,234.5" is refused instead
            // of being read as another number.
            return error(input, QStringLiteral("'%1' is not the decimal separator here, use '%2'")
                                    .arg(c).arg(decimalSeparator));
        } else if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            return error(input, QStringLiteral("a sign is only allowed at the start"));
        } else if (c.isSpace()) {
            return error(input, QStringLiteral("blanks inside the number"));
        } else {
            return error(input, QStringLiteral("unexpected character '%1'").arg(c));
        }
    }
    // Catches a lone sign or separator. One empty side is fine: ".5" gives 50 and "5." gives 500.
    if (intDigits.isEmpty() && fracDigits.isEmpty())
        return error(input, QStringLiteral("there are no digits"));

    // Then the value, in integers only. The limit is the magnitude of INT_MIN,
    // so that the most negative int is still accepted.
    constexpr qint64 limit = qint64(INT_MAX) + 1;
    qint64 magnitude = 0;
    for (const QChar c : std::as_const(intDigits)) {
        magnitude = magnitude * 10 + (c.unicode() - '0');
        // Tested after each digit, so the next multiplication by ten cannot overflow 64 bits
        // however long the input is.
        if (magnitude > limit)
            return error(input, QStringLiteral("the number is too large"));
    }
    // Missing decimals count as zeros: "1.5" goes from 1 to 15 to 150.
    for (int i = 0; i < 2; ++i) {
        const int digit = i < fracDigits.size() ? fracDigits.at(i).unicode() - '0' : 0;
        magnitude = magnitude * 10 + digit;
    }
    if (fracDigits.size() > 2) {
        // Half to even on the digits past the second decimal.
        const int next = fracDigits.at(2).unicode() - '0';
        bool restNonZero = false;
        for (qsizetype i = 3; i < fracDigits.size(); ++i) {
            if (fracDigits.at(i) != QLatin1Char('0')) {
                restNonZero = true;
                break;
            }
        }
        // "0.125" stays at 12 (even), "0.135" goes from 13 to 14, and "0.1251" is past the half
        // and gives 13.
        if (next > 5 || (next == 5 && (restNonZero || magnitude % 2 == 1)))
            ++magnitude;
    }
    // Tested after rounding, which can itself cross the limit: "21474836.475" rounds up to
    // 2147483648 and is refused, while the same text with a '-' gives INT_MIN.
    if (magnitude > (negative ? limit : qint64(INT_MAX)))
        return error(input, QStringLiteral("the number is too large"));

    Hundredths result;
    result.status = Hundredths::Status::Value;
    // Negated while still 64 bits wide, since the magnitude of INT_MIN does not fit an int.
    result.value = int(negative ? -magnitude : magnitude);
    return result;
}

Hundredths parseHundredths(const QString &text)
{
    const QString point = QLocale().decimalPoint();
    return parseHundredths(text, point.isEmpty() ? QLatin1Char('.') : point.at(0));
}

} // namespace QlDecimal
