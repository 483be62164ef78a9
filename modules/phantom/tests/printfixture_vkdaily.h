// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PRINTFIXTURE_VKDAILY_H
#define QL_PRINTFIXTURE_VKDAILY_H

#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

#include "datechart.h"
#include "qldatabase.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_phantom.h"
#include "testutil_phantomprint.h"
#include "varmeltglobals.h"
#include "vkdailyprintout.h"

// The data of the tests of the phantom daily sheet: the sheet drawn on a
// recording canvas, and its preview and dialogs.
namespace vkdailytest {

using namespace Varm;

inline QDateTime at(int d, int h = 9, int m = 0, int month = 3)
{
    return QDateTime(QDate(2024, month, d), QTime(h, m));
}

// Landscape A4 with borders of 10 mm: 277 x 190 mm to draw on.
inline constexpr double Left = 10;
inline constexpr double Top = 10;
inline constexpr double W = 277;
inline const double D = (W - 50) / 31;

inline QList<double> sampleDays(TDateChart &chart)
{
    QList<double> days;
    if (TChartGraph *graph = chart.Graph(0))
        for (int i = 0; i < graph->Count(); ++i)
            days.append(graph->Sample(i)->Date());
    return days;
}

class VKPrintDailyFixture
{
protected:
    void InitFixture();
    void CleanupFixture();
    std::unique_ptr<TVKDailyPrintout> printout(bool artefacts, bool charts, int first = 10, int last = 12);
    PhantomRecordedPage page()
    {
        return PhantomRecordedPage(QSize(297, 210), QRectF(Left, Top, W, 190));
    }

    QTemporaryDir m_home;
};

inline void VKPrintDailyFixture::InitFixture()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LC = new TLangCache(3, QStringLiteral("QuilDB"));
    LC->SetLanguage(1);
    PutFeatureConf();
    PutGroup(1, QStringLiteral("Röntgen"));
    PutUnit(10, 1, QStringLiteral("A-Anlage"));
    PutUnit(11, 1, QStringLiteral("B-Anlage"), QStringLiteral("30"));
    PutUnit(12, 1, QStringLiteral("C-Anlage"));
    QVERIFY(ExecSql(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeLocation, MeManufacturer, MeMachine, "
                                   "MeDeleted) values (500, 10, 'EM', 'Keller', 'Firma', 'M 9', 0)")));
    QVERIFY(ExecSql(QStringLiteral("update maanl set MaStdEntw=500 where MaID=10")));
    // Unit A corrects by up to two steps, one step per 0,10 of OD.
    QVERIFY(ExecSql(QStringLiteral("update maanl set MaKorrVon=-2, MaKorrBis=2, MaKorrODVon=10, MaKorrODBis=10 "
                                   "where MaID=10")));
    PutNom(100, 10, at(1, 8, 0, 1), 145, 3000);
    PutNom(110, 11, at(1, 8, 0, 1), 160, 4000);
    // Unit A in March: two tests on the 5th (the later row wins), one on
    // the 12th with a flat wedge (no gradient), one at 10:00 on the 31st.
    PutDaily(1001, 100, at(5, 8), 140, 3000, 34.5, 15, QStringLiteral("1"));
    PutDaily(1002, 100, at(5, 14), 150, 3200, 35.0, 15, QStringLiteral("2"));
    PutDaily(1003, 100, at(12), 146, 3100, 34.0, 6, QStringLiteral("NULL"), QStringLiteral("Staub auf der Kassette"));
    PutDaily(1004, 100, at(31, 10), 138, 2900, 34.2, 15, QStringLiteral("0"));
    PutDaily(1005, 100, at(1, 9, 0, 4), 199, 2900, 34.2, 15);
    // Unit B: one test on the 7th.
    PutDaily(1101, 110, at(7), 160, 4000, 33.0, 15, QStringLiteral("-1"), QStringLiteral("Kratzer"));
}

inline void VKPrintDailyFixture::CleanupFixture()
{
    delete LC;
    LC = nullptr;
    QlDatabase::closeAll();
}

inline std::unique_ptr<TVKDailyPrintout> VKPrintDailyFixture::printout(bool artefacts, bool charts, int first, int last)
{
    auto p = std::make_unique<TVKDailyPrintout>();
    p->GroupID = 1;
    p->Mammo1ID = first;
    p->Mammo2ID = last;
    p->Month = QDate(2024, 3, 17);
    p->ArtefactPage = artefacts;
    p->ChartPages = charts;
    p->GenerateMList();
    return p;
}

} // namespace vkdailytest

#endif
