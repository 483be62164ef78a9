// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprocs.h"

#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qlmoduletexts.h"
#include "qlconfigstore.h"
#include "qldensitytext.h"
#include "varmeltglobals.h"
#include "vktestrecords.h"

#include <QLocale>

#include <cmath>
#include <exception>

namespace Varm {

// Small helpers for the phantom module: thin forwards to shared text and density functions, and
// three lookups that each open their own table or query. The lookups differ on failure: the text
// lookup swallows a database error and returns its key, while the configuration name and daily
// test lookups let the exception reach the caller.
void SetRepairState()
{
    QlSetRepairState();
}

QL_DEFINE_MODULE_TEXTS();

QString GetText(const QString &key)
{
    try {
        QlTable table(QStringLiteral("QuilDB"), QStringLiteral("fvl.db"));
        table.open();
        if (table.findKey({key}))
            return table.fieldByName(QStringLiteral("Value")).asString();
    } catch (const std::exception &) {
        // A missing text table shows the key, as a missing row does.
    }
    return key;
}

QString Get2SubText(const QString &s, const QString &before, const QString &after)
{
    return before + s + after;
}

QString DensToStr(int d)
{
    return QlDensToStr(d);
}

int StrToDens(const QString &s)
{
    return QlStrToDens(s);
}

void LineBreak(const QString &s, QStringList &list)
{
    // Splitting an empty string would give one empty entry, so it has to be caught here.
    if (s.isEmpty())
        return;
    list.append(s.split(QStringLiteral("\r\n")));
}

QString GetFVConfName(int32_t confId)
{
    QlQuery query(QStringLiteral("Quil3"));
    query.setSql(QStringLiteral("select * from fvcomb, fvgroup where cfkgroup=grpid and cid=:cid:"));
    query.setParam(0, confId);
    query.open();
    if (query.isEmpty())
        return {};
    query.first();
    return query.fieldByName(QStringLiteral("grpName")).asString() + QStringLiteral(": ")
           + query.fieldByName(QStringLiteral("cName")).asString();
}

bool FindDailyOfDay(int32_t referenceId, TVKDaily &daily, double date)
{
    // Drops the time of day: 45000.75 becomes 45000, the start of that day.
    const double day = std::trunc(date);
    // The live tests of the reference value from the start of that day on,
    // in the order of mad's NavIdx (deleted flag, reference, date).
    QlQuery query(QStringLiteral("Quil3"));
    query.setSql(QStringLiteral("select * from mad where MdDeleted=0 and MdFkMnID=:ref: and MdDate>=:day: "
                                "order by MdDate"));
    query.setParam(0, referenceId);
    query.setParam(1, day);
    query.open();
    query.first();
    daily.ReadFields(query);
    // The query has no upper date limit, so its first row may belong to a later day. For day 45000
    // and a first test at 45002.4 the days differ: the answer is false, although daily now holds
    // that test.
    return !query.isEmpty() && daily.ParentID() == referenceId && std::trunc(daily.Date()) == day;
}

} // namespace Varm
