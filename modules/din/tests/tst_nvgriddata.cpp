// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "datechart.h"
#include "gridfixture_din.h"
#include "normeltglobals.h"
#include "nvcollections.h"
#include "nvgriddata.h"
#include "nvprocs.h"
#include "qldatabase.h"

using namespace Norv;
using namespace dintest;

// What the month and year overviews show, without their windows: cell
// texts and verdicts, the correction rows, the charts' lines and points
// (fixture: gridfixture_din.h).
class TestNvGridData : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    struct Month : GridMonth
    {
        TNorvDailyOverview data;

        explicit Month(int actFeat = 0, bool holes = false) : GridMonth(actFeat, holes) { data.SetData(&month); }
    };

    struct Year : GridYear
    {
        TNorvWeeklyOverview data;

        Year() { data.SetData(&year); }
    };

    // Chart k of data as the grid makes and fills it, columns 40 apart.
    static std::unique_ptr<TDateChart> chart(const TQlMammoChartData &data, int k)
    {
        auto made = data.MakeChart(k, 300, 100, 40, Qt::white);
        data.FillChart(k, *made, 40);
        return made;
    }

private slots:
    void initTestCase()
    {
        const QString failed = StartGrids(m_home);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Cells: density and mAs texts, "-" for a missing value, the verdict by
    // tolerance where a row is checked (-1: none, 0 inside, 1 outside).
    void cells_data()
    {
        QTest::addColumn<bool>("holes");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("row");   // -1 proposal, -2 step
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("verdict");
        QTest::newRow("OD inside") << false << 0 << 0 << "1,40" << 0;
        QTest::newRow("OD outside") << false << 1 << 0 << "1,62" << 1;
        QTest::newRow("mAs") << false << 0 << 1 << "30,0" << -1;
        QTest::newRow("mAs missing") << false << 1 << 1 << "-" << -1;
        QTest::newRow("D6-D4") << false << 0 << 2 << "0,30" << -1;
        QTest::newRow("D7-D4") << false << 0 << 3 << "0,70" << -1;
        // Without the contrast wedge there is no difference to show.
        QTest::newRow("D6-D4 without wedge") << false << 1 << 2 << "-" << -1;
        QTest::newRow("D7-D4 without wedge") << false << 1 << 3 << "-" << -1;
        QTest::newRow("Dmin outside") << false << 1 << 4 << "0,26" << 1;
        QTest::newRow("Dmax inside") << false << 0 << 5 << "3,35" << 0;
        QTest::newRow("Dmax outside") << false << 1 << 5 << "3,10" << 1;
        QTest::newRow("step") << false << 0 << -2 << "1" << -1;
        QTest::newRow("proposal") << false << 1 << -1 << "-2" << -1;
        QTest::newRow("empty day OD") << true << 1 << 0 << "-" << -1;
        QTest::newRow("empty day mAs") << true << 1 << 1 << "-" << -1;
        QTest::newRow("empty day Dmin") << true << 2 << 4 << "-" << -1;
        QTest::newRow("empty day Dmax") << true << 2 << 5 << "-" << -1;
        QTest::newRow("empty day proposal") << true << 1 << -1 << "-" << -1;
        QTest::newRow("empty day step") << true << 1 << -2 << "0" << -1;
    }

    void cells()
    {
        QFETCH(bool, holes);
        QFETCH(int, slot);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(int, verdict);
        Month m(0, holes);
        if (row >= 0) {
            QCOMPARE(m.data.CellText(row, slot), text);
            QCOMPARE(m.data.CellCheck(row, slot), verdict);
        } else {
            QCOMPARE(m.data.KorrText(row == -1, slot), text);
        }
    }

    // One chart per quantity, its points at slot + 1, missing values left
    // out; the limit lines of the tolerances.
    void charts_data()
    {
        QTest::addColumn<int>("actFeat");
        QTest::addColumn<QList<int>>("points");
        QTest::addColumn<QString>("chart6");
        QTest::newRow("choice 0") << 0 << QList<int>{2, 1, 2, 2, 2, 2, 0} << GetLText(474);
        QTest::newRow("choice 3") << 3 << QList<int>{2, 1, 2, 2, 2, 2, 2} << GetLText(474);
    }

    void charts()
    {
        QFETCH(int, actFeat);
        QFETCH(QList<int>, points);
        QFETCH(QString, chart6);
        Month m(actFeat, true);
        QList<int> got;
        for (int k = 0; k < m.data.ChartCount(); ++k) {
            const auto c = chart(m.data, k);
            got << (c->HasData() ? c->Graph(0)->Count() : 0);
        }
        QCOMPARE(got, points);
        const auto od = chart(m.data, 0);
        QCOMPARE(od->Graph(0)->Sample(0)->Date(), 1.0);
        QCOMPARE(od->Graph(0)->Sample(1)->Date(), 4.0);   // 6 March, after two empty days
        QCOMPARE(od->TargetValue(), 1.40);
        QCOMPARE(od->UpperLimitValue(), 1.60);
        QCOMPARE(od->LowerLimitValue(), 1.20);
        // Dmin has no lower limit in use: only the upper line.
        QCOMPARE(chart(m.data, 2)->Limits(), TChartLimits(clUpper));
        QCOMPARE(chart(m.data, 1)->ScaleType(), dcsMaxValues);
        QCOMPARE(chart(m.data, 6)->Title(), chart6);
    }

    // The year grid: the four sections with their values, "-" where a
    // density is missing, whole numbers as stored.
    void weeklyCells_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("ODRef") << 0 << 1 << 0 << "1,50";
        QTest::newRow("mAs") << 0 << 2 << 0 << "42,5";
        QTest::newRow("D6-D4") << 0 << 3 << 0 << "0,30";
        QTest::newRow("D7-D4") << 0 << 4 << 0 << "0,70";
        QTest::newRow("senkrecht") << 1 << 1 << 0 << "12";
        // A value not entered shows "-", never the stored marker.
        QTest::newRow("parallel missing") << 1 << 2 << 0 << "-";
        QTest::newRow("senkrecht missing") << 1 << 1 << 1 << "-";
        QTest::newRow("Anzahl missing") << 2 << 1 << 1 << "-";
        QTest::newRow("D6-D4 missing") << 0 << 3 << 1 << "-";
        QTest::newRow("Anzahl") << 2 << 1 << 0 << "5";
        QTest::newRow("OD 60 AT2") << 3 << 4 << 0 << "1,60";
        QTest::newRow("OD 20 missing") << 3 << 1 << 1 << "-";
        QTest::newRow("mAs missing") << 0 << 2 << 1 << "-";
    }

    void weeklyCells()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(int, slot);
        QFETCH(QString, text);
        const Year y;
        QCOMPARE(y.data.CellText(section, row, slot), text);
    }

    // The sections and charts stand where the year grid draws them.
    void weeklyLayout()
    {
        TNorvWeeklyOverview data;
        QCOMPARE(data.Layout(16, 100), 3 * (100 + 16) + 19 * 16 + 100 + 2 * 16 + 11 * 16 + 3 * 16);
        QCOMPARE(data.SectionTop(1), 6 * 16);
        QCOMPARE(data.SectionTop(3), 13 * 16);
        QCOMPARE(data.ChartCaptionTop(2), 19 * 16 + 2 * 120);
        QCOMPARE(data.ChartTop(2), data.ChartCaptionTop(2) + 16);
    }

    // Chart 0 reads its tolerance by type, the compensation charts add and
    // subtract the stored values; missing values add no points.
    void weeklyCharts()
    {
        Year y;
        const TNorvWeeklyOverview &data = y.data;
        TNorvNav &nav = y.nav;
        nav.MammoRec()->Tols().ODRef = TNorvTol{10, 10, ttPercent};
        QCOMPARE(data.ChartCount(), 5);
        const auto ref = chart(data, 0);
        QCOMPARE(ref->TargetValue(), 1.40);
        QCOMPARE(ref->UpperLimitValue(), nav.MammoRec()->Tols().ODRef.GetPlusValue(1.40));
        QVERIFY(ref->UpperLimitValue() != 1.40 + 10);
        const auto od20 = chart(data, 1);
        QCOMPARE(od20->UpperLimitValue(), 1.45);
        QCOMPARE(od20->LowerLimitValue(), 1.35);
        QCOMPARE(od20->Title(), QStringLiteral("OD (20 mm, AT1)"));
        for (int k = 0; k < data.ChartCount(); ++k) {
            const auto c = chart(data, k);
            QVERIFY(c->HasData());
            QCOMPARE(c->Graph(0)->Count(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestNvGridData)
#include "tst_nvgriddata.moc"
