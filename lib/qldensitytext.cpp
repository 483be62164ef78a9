// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldensitytext.h"

#include "qldecimal.h"
#include "qlnumbertext.h"

#include <QLocale>

#include <cstdlib>

namespace {

// Converts densities between integer hundredths and text in the default locale, and fills the
// placeholders of message texts. Output is put together from quotient and remainder, input is
// trimmed, cut if asked and handed to QlDecimal. Both directions take the decimal separator from
// here, where the fallback guarantees at least one character for QlStrToDens to pick.
QString separator()
{
    const QString s = QLocale().decimalPoint();
    return s.isEmpty() ? QStringLiteral(".") : s;
}

QString hundredthsText(int value)
{
    const QString sign = value < 0 ? QString(QLocale().negativeSign()) : QString();
    // Widened before taking the magnitude, because that of the smallest int does not fit an int.
    const long long magnitude = std::llabs((long long)value);
    // The remainder is padded to two digits: 5 becomes 0 and "05", 129 becomes 1 and "29".
    return sign + QLocale().toString(magnitude / 100) + separator()
           + QStringLiteral("%1").arg(int(magnitude % 100), 2, 10, QLatin1Char('0'));
}

QString replaceFirst(QString text, const QString &placeholder, const QString &by)
{
    const qsizetype at = text.indexOf(placeholder);
    if (at >= 0)
        text.replace(at, placeholder.size(), by);
    return text;
}

} // namespace

QString QlDensToStr(int density)
{
    if (density < 0)
        return QlNoValueText(1, 2);
    return hundredthsText(density);
}

QString QlRelDensToStr(int density)
{
    return hundredthsText(density);
}

int QlStrToDens(const QString &text, TQlDensDigits digits)
{
    const QChar sep = separator().at(0);
    QString input = text.trimmed();
    if (digits == TQlDensDigits::Truncate) {
        // Cut the decimals after the second, so the reader sees nothing to
        // round; whether they are digits at all it still decides.
        const qsizetype at = input.indexOf(sep);
        // For "1.239" the separator is at 1 and the length 5 exceeds 4, so the rest "9" is cut and
        // "1.23" remains. "1.23x" is left whole for the parser to judge.
        if (at >= 0 && input.size() > at + 3) {
            const QString rest = input.mid(at + 3);
            bool allDigits = true;
            for (QChar c : rest)
                allDigits = allDigits && c.isDigit();
            if (allDigits)
                input.truncate(at + 3);
        }
    }
    const QlDecimal::Hundredths parsed = QlDecimal::parseHundredths(input, sep);
    // -1 cannot be mistaken for a density, and QlDensToStr shows it as no value.
    return parsed.ok() ? parsed.value : -1;
}

QString QlSubText(const QString &text, const QString &s1)
{
    return replaceFirst(text, QStringLiteral("{1}"), s1);
}

QString QlSub2Text(const QString &text, const QString &s1, const QString &s2)
{
    return replaceFirst(replaceFirst(text, QStringLiteral("{1}"), s1), QStringLiteral("{2}"), s2);
}
