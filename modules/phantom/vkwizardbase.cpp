// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkwizardbase.h"

#include "calendarweek.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"

#include <QDate>

namespace Varm {

int VKDailyTestsToday(const QString &dbName, int32_t nid)
{
    const double today = QlTDateTime::fromDate(QDate::currentDate());
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select count(*) as cnt from mad where mddeleted=0 and mdfkmnid=:nid: "
                                "and mddate>=:d: and mddate<:d2:"));
    query.setParam(0, nid);
    query.setParam(1, today);
    query.setParam(2, today + 1.0);
    query.open();
    const int count = query.fieldByName(QStringLiteral("cnt")).asInteger();
    query.close();
    return count;
}

int VKWeeklyTestsThisWeek(const QString &dbName, int32_t nid)
{
    const QDate today = QDate::currentDate();
    const TQlCalendarWeek week = DateToWeek(today);
    const double monday = QlTDateTime::fromDate(WeekToDate(week.week, week.year));
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select count(*) as cnt from maw where mwdeleted=0 and mwdate>=:mwdate: and "
                                "mwdate<:tdate: and mwfkmnid=:mnid:"));
    query.setParam(0, monday);
    query.setParam(1, monday + 7.0);
    query.setParam(2, nid);
    query.open();
    const int count = query.fieldByName(QStringLiteral("cnt")).asInteger();
    query.close();
    return count;
}

TVKWizardBase::TVKWizardBase(QWidget *owner)
    : TQlMammoWizard(owner, VarmeltContext)
{
}

} // namespace Varm
