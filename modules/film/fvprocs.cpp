// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprocs.h"

#include "korveltglobals.h"
#include "qldataset.h"
#include "qldecimal.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmoduletexts.h"
#include "qlconfigstore.h"
#include "qldensitytext.h"
#include "qlnumbertext.h"


#include <memory>

namespace Korv {

// Tells which film type lastKPoints belongs to. The value -1 means that the cached points must not
// be used.
int LastKPointID = -1;

namespace {

// Starts with 24 times -1, "no value", because zeros would read as real densities.
TFVFixedSteps lastKPoints = [] {
    TFVFixedSteps points;
    points.fill(-1);
    return points;
}();

// Null means closed; textNumberOf opens the table on demand.
std::unique_ptr<QlTable> langTable;

QString missingKey(const QString &key)
{
    return QStringLiteral("## ") + key + QStringLiteral(" ##");
}

// The text number of a key name, or -1 when fvl has no such key.
int textNumberOf(const QString &key)
{
    if (!langTable) {
        // Kept in a local until open has succeeded. If it throws, langTable stays null and the
        // next call tries again.
        auto table = std::make_unique<QlTable>(QStringLiteral("QuilDB"), QStringLiteral("fvl.db"));
        table->open();
        langTable = std::move(table);
    }
    if (!langTable->findKey({key}))
        return -1;
    return langTable->fieldByName(QStringLiteral("NewID")).asInteger();
}

} // namespace

void SetRepairState()
{
    QlSetRepairState();
}

QString TempToStr(double t)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also gives the
    // "no value" text.
    if (!(t >= 0.0))
        return QlNoValueText(2, 1);
    return QlGroupedNumberText(t, 1);
}

QString DensToStr(int d)
{
    return QlDensToStr(d);
}

QString DensToEmptyStr(int d)
{
    return d < 0 ? QString() : DensToStr(d);
}

int StrToDens(const QString &s)
{
    // Asterisks are what DensToStr writes for a missing value, so its text reads back as -1.
    if (s.contains(u'*'))
        return -1;
    // Unlike the shared reader, empty or broken text is an error the caller
    // reports, not "no value".
    const QlDecimal::Hundredths parsed = QlDecimal::parseHundredths(s);
    if (!parsed.ok())
        throw QlException(QStringLiteral("\"%1\" is not a valid floating point value.").arg(s));
    // Already in hundredths: "2,35" in a locale with a decimal comma gives 235.
    return parsed.value;
}

void GetKPoints(int filmId, TFVFixedSteps &kPoints)
{
    // The second test matters for filmId -1, which would otherwise match an empty cache and return
    // stale points without reading the table.
    if (filmId != LastKPointID || LastKPointID == -1) {
        QlTable table(QStringLiteral("QuilDB"), QStringLiteral("fvfilm.db"));
        table.open();
        TFVFixedSteps points;
        if (table.findKey({filmId})) {
            const QlField field = table.fieldByName(QStringLiteral("FFSteps"));
            FVValuesFromBytes(field.isNull() ? QByteArray() : field.asBytes(), points.data(), int(points.size()));
            LastKPointID = filmId;
        } else {
            points.fill(-1);
            // Not cached: a film type created later under this id is read.
            LastKPointID = -1;
        }
        table.close();
        lastKPoints = points;
    }
    // The caller gets a copy and may change it without touching the cache.
    kPoints = lastKPoints;
}

QL_DEFINE_MODULE_TEXTS();

QString GetText(const QString &key)
{
    const int number = textNumberOf(key);
    // A negative number marks an unknown key, which is shown between "##" instead of being looked
    // up.
    return number < 0 ? missingKey(key) : GetLText(number);
}

QString Get1SubText(const QString &key, const QString &s1)
{
    const int number = textNumberOf(key);
    return number < 0 ? missingKey(key) : GetLSubText(number, s1);
}

QString Get2SubText(const QString &key, const QString &s1, const QString &s2)
{
    const int number = textNumberOf(key);
    return number < 0 ? missingKey(key) : GetL2SubText(number, s1, s2);
}

void CloseLangTables()
{
    // Closes the table by destroying it; the next named text opens it again.
    langTable.reset();
}

QString FVLText(int32_t id, const QString &germanDefault)
{
    return QlDialogText(LC, id, germanDefault);
}

} // namespace Korv
