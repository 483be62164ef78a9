// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoweeklywizard.h"

#include "denso.h"
#include "qldataset.h"
#include "qltdatetime.h"

#include <QDate>
#include <QPushButton>

// Fills the boxes of a weekly test from two sources: today's daily test, read by Button1Click, and
// single densitometer readings, passed on by HandleDenso. The query's table and column names come
// from m_daily, its values go in as parameters. FinishPages has to run first, since it sets
// m_takeDaily, which turns the fetched row into box values.
TQlMammoWeeklyWizard::TQlMammoWeeklyWizard(QWidget *owner, const TQlModuleContext &context,
                                           const TQlDailyTable &daily)
    : TQlMammoWizard(owner, context)
    , m_daily(daily)
{
}

QPushButton *TQlMammoWeeklyWizard::takeDailyButton(const QString &german, QWidget *page)
{
    Button1 = button("Button1", 241, german, page);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    return Button1;
}

void TQlMammoWeeklyWizard::Button1Click()
{
    const double today = QlTDateTime::fromDate(QDate::currentDate());
    const QString prefix = QString::fromLatin1(m_daily.prefix);
    QlQuery query(DBName);
    query.setSql(QStringLiteral("select * from %1 where %2deleted=0 and %3=:nid: and %2date>=:d: "
                                "and %2date<:d2: order by %2date")
                     .arg(QString::fromLatin1(m_daily.table), prefix, QString::fromLatin1(m_daily.parentColumn)));
    query.setParam(0, NomID);
    query.setParam(1, today);
    // The range is half open: with today at 45000.0, a test stamped 45000.75 is found and one at
    // 45001.0 is not.
    query.setParam(2, today + 1.0);
    query.open();
    if (!query.eof() && m_takeDaily)
        m_takeDaily(query);   // else the boxes keep what they hold
    query.close();
}

void TQlMammoWeeklyWizard::HandleDenso(const TResponse &response)
{
    if (response.Kind == dcLastDens)
        FillFocusedDensity(response.Value, {Button3, Button1}, Button2);
}
