// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOVALUETEXT_H
#define QL_MAMMOVALUETEXT_H

#include "qlmammo_export.h"

#include <QChar>
#include <QString>

class TQlDataRecord;

// How the mammography modules' value pages show numbers, and which keys
// their edits take; all in the current locale.

// A count: decimal digits, "*" below 0.
QL_MAMMO_EXPORT QString QlCountText(int value);
// A measure with `decimals` decimals and group separators; below 0 "*",
// the decimal separator and `decimals` times "*" ("*" alone for none).
QL_MAMMO_EXPORT QString QlMeasureText(double value, int decimals);
// A unit's correction range with two decimals; empty for the "no value"
// mark (below -1073741823.5).
QL_MAMMO_EXPORT QString QlUnitNumberText(double value);
// A correction offset in hundredths with its sign; empty below -30000.
QL_MAMMO_EXPORT QString QlSignedDensText(int value);

// The keys an edit takes; backspace (QChar(8)) and digits always.
enum class TQlKeyKind {
    Digits,        // nothing more
    DigitsOrStar,  // "*" (no value)
    Float,         // "*" and one decimal separator
    Signed,        // "-"
    SignedFloat,   // one "-" and one decimal separator
};
QL_MAMMO_EXPORT bool QlKeyAccepted(TQlKeyKind kind, const QString &text, QChar key);

// Keeps a record's setters quiet while its page is filled (the record's
// no-update mode), also when a fill step throws.
class QL_MAMMO_EXPORT TQlFillLock
{
public:
    explicit TQlFillLock(TQlDataRecord *record);
    ~TQlFillLock();
    TQlFillLock(const TQlFillLock &) = delete;
    TQlFillLock &operator=(const TQlFillLock &) = delete;

private:
    TQlDataRecord *m_record;
};

#endif
