// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PRINTFIXTURE_VKWEEKLY_H
#define QL_PRINTFIXTURE_VKWEEKLY_H

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "datechart.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "testutil_phantom.h"
#include "testutil_phantomprint.h"
#include "varmeltglobals.h"
#include "vkweeklyprintout.h"

// The data of the tests of the phantom weekly sheet: the sheet drawn on a
// recording canvas, and its preview and dialogs.
namespace vkweeklytest {

using namespace Varm;

inline QList<double> sampleXs(TDateChart &chart)
{
    QList<double> xs;
    if (TChartGraph *graph = chart.Graph(0))
        for (int i = 0; i < graph->Count(); ++i)
            xs.append(graph->Sample(i)->Date());
    return xs;
}

inline QList<double> oneTo(int n)
{
    QList<double> xs;
    for (int i = 1; i <= n; ++i)
        xs.append(i);
    return xs;
}

// Portrait A4, borders 10 mm: 190 x 277 mm to draw on.
inline constexpr double Left = 10;
inline constexpr double Top = 10;

class VKPrintWeeklyFixture
{
protected:
    void InitFixture();
    void CleanupFixture();
    std::unique_ptr<TVKWeeklyPrintout> printout(const QDate &from, const QDate &to);
    PhantomRecordedPage page() { return PhantomRecordedPage(QSize(210, 297), QRectF(Left, Top, 190, 277)); }

    QTemporaryDir m_home;
};

inline void VKPrintWeeklyFixture::InitFixture()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LC = new TLangCache(3, QStringLiteral("QuilDB"));
    LC->SetLanguage(1);
    PutGroup(1, QStringLiteral("Röntgen"));
    PutUnit(10, 1, QStringLiteral("A-Anlage"));
    PutUnit(11, 1, QStringLiteral("B-Anlage"));
    PutNom(100, 10, QDateTime(QDate(2022, 12, 1), QTime(8, 0)), 145, 3000);
    PutNom(101, 10, QDateTime(QDate(2023, 11, 13), QTime(8, 0)), 150, 3000);
    // 45 weekly tests of the first reference record, the fourth without OD 45.
    for (int i = 0; i < 45; ++i)
        PutWeekly(2000 + i, 100, QDateTime(QDate(2023, 1, 2).addDays(7 * i), QTime(10, 0)), 140 + i, i == 3 ? -1 : 150,
                  160, i);
    // Two of the second, the last one at 10:00 on the last day of the range.
    PutWeekly(2100, 101, QDateTime(QDate(2023, 11, 20), QTime(10, 0)), 141, 151, 161, 5);
    PutWeekly(2101, 101, QDateTime(QDate(2023, 12, 31), QTime(10, 0)), 142, 152, 162, 6);
}

inline void VKPrintWeeklyFixture::CleanupFixture()
{
    delete LC;
    LC = nullptr;
    QlDatabase::closeAll();
}

inline std::unique_ptr<TVKWeeklyPrintout> VKPrintWeeklyFixture::printout(const QDate &from, const QDate &to)
{
    auto p = std::make_unique<TVKWeeklyPrintout>();
    p->GroupID = 1;
    p->Mammo1ID = 11;
    p->Mammo2ID = 10;
    p->FromDate = from;
    p->ToDate = to;
    return p;
}

} // namespace vkweeklytest

#endif
