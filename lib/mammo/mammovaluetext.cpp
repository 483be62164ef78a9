// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammovaluetext.h"

#include "qldatarecord.h"
#include "qldensitytext.h"
#include "qlnumbertext.h"

#include <QLocale>

namespace {

// Turns stored numbers into display text by the default locale, filters typed keys by the kind of
// input, and holds a record's no-update flag for the length of a scope.
QString separator()
{
    return QLocale().decimalPoint();
}

} // namespace

QString QlCountText(int value)
{
    return value >= 0 ? QString::number(value) : QStringLiteral("*");
}

QString QlMeasureText(double value, int decimals)
{
    if (value >= 0)
        return QLocale().toString(value, 'f', decimals);
    return QlNoValueText(1, decimals);
}

QString QlUnitNumberText(double value)
{
    // The limit is half of -2147483647, so that unset marker gives an empty text without an exact
    // floating-point comparison.
    return value < -1073741823.5 ? QString() : QLocale().toString(value, 'f', 2);
}

QString QlSignedDensText(int value)
{
    if (value < -30000)
        return {};
    // The sign is put on separately: -15 becomes "-" followed by the text for 15.
    return value < 0 ? QStringLiteral("-") + QlDensToStr(-value) : QlDensToStr(value);
}

bool QlKeyAccepted(TQlKeyKind kind, const QString &text, QChar key)
{
    // Backspace (8) and digits pass for all kinds.
    if (key == QChar(8) || (key >= u'0' && key <= u'9'))
        return true;
    const QString sep = separator();
    const bool firstSeparator = QString(key) == sep && !text.contains(sep);
    switch (kind) {
    case TQlKeyKind::Digits:
        return false;
    case TQlKeyKind::DigitsOrStar:
        return key == u'*';
    case TQlKeyKind::Float:
        return key == u'*' || firstSeparator;
    case TQlKeyKind::Signed:
        return key == u'-';
    case TQlKeyKind::SignedFloat:
        return (key == u'-' && !text.contains(u'-')) || firstSeparator;
    }
    return false;
}

TQlFillLock::TQlFillLock(TQlDataRecord *record) : m_record(record)
{
    m_record->SetNoUpdate(true);
}

// The record must outlive the lock, which uses it here.
TQlFillLock::~TQlFillLock()
{
    m_record->SetNoUpdate(false);
}
