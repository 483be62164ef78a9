// SPDX-License-Identifier: LicenseRef-Proprietary
#include "gridfixture_phantom.h"
#include "vkcollections.h"
#include "vkgriddata.h"

#include "datechart.h"

#include <QTest>

using namespace Varm;

using namespace gridfixture;

// What the month and the year overview show, without their windows: cell
// texts and verdicts, the sections' layout, and the charts' lines and
// points.
class TestVKGridData : public QObject
{
    Q_OBJECT

private:
    // Chart k of data as the grid makes and fills it, columns 25 apart.
    static std::unique_ptr<TDateChart> chart(const TQlMammoChartData &data, int k)
    {
        auto made = data.MakeChart(k, 200, 100, 40, Qt::white);
        // FillChart needs the chart MakeChart has just returned for the same k, so the two calls
        // cannot change places. The 25 is the column spacing and does not change the samples'
        // dates, which the tests read as column numbers.
        data.FillChart(k, *made, 25);
        return made;
    }

    // Asks HasData first, so Graph(0) is not touched on a chart without data; such a chart counts
    // as 0 samples.
    static int samples(const TDateChart &chart) { return chart.HasData() ? chart.Graph(0)->Count() : 0; }

private slots:
    // When a check fails in initTestCase, Qt Test runs none of the test functions, so a failed
    // Start stops the whole class here.
    void initTestCase() { QVERIFY(Start()); }

    void cleanupTestCase() { End(); }

    // Runs before each test function and before each data row, so a row never sees what an earlier
    // one left in the tables.
    void init() { QVERIFY(Fill()); }

    void cellsAndVerdicts()
    {
        GridMonth m;
        m.nav.MammoRec()->Tols().Tol(1)->SetMinus(0.10);   // OD
        m.nav.MammoRec()->Tols().Tol(1)->SetPlus(0.10);
        TVKDailyOverview data;
        data.SetData(&m.month);
        QCOMPARE(data.CellText(0, 0), QStringLiteral("1,20"));
        QCOMPARE(data.CellText(1, 0), QStringLiteral("31,5"));
        QCOMPARE(data.CellText(2, 0), QStringLiteral("0,20"));
        QCOMPARE(data.CellText(3, 0), QStringLiteral("3,86"));
        QCOMPARE(data.CellText(4, 0), QStringLiteral("28,5"));
        QCOMPARE(data.CellText(5, 0), data.DensToStr(m.month.GetFeat(0, 3)));
        // The empty test: "-" everywhere a value is missing.
        for (int row : {0, 1, 2, 3, 4, 5, 6})
            QCOMPARE(data.CellText(row, 1), QStringLiteral("-"));
        QCOMPARE(data.CellCheck(0, 0), 0);
        // 1.45 lies above the upper limit 1.20 + 0.10 = 1.30, which gives the verdict 1. Column 1
        // has no value to judge and gives -1.
        QCOMPARE(data.CellCheck(0, 2), 1);    // OD 1.45 against 1.20 +- 0.10
        QCOMPARE(data.CellCheck(0, 1), -1);
        QCOMPARE(data.CellCheck(1, 2), -1);   // mAs is never checked
        QCOMPARE(data.RowTitle(5), 264);
        // The feature set is changed after SetData and without a second call, so RowFeature must
        // follow the record's current set. A row beyond the last feature answers 0.
        m.nav.MammoRec()->SetActFeat(1);
        QCOMPARE(data.RowFeature(5), 8);
        QCOMPARE(data.RowFeature(6), 9);
        QCOMPARE(data.RowFeature(7), 0);
    }

    // Samples are placed by index; empty values add none; chart 6 only
    // with the third feature.
    void charts_data()
    {
        QTest::addColumn<int>("actFeat");
        QTest::addColumn<QList<int>>("counts");
        // One count for each of the charts 0 to 6. The month has three tests and the middle one is
        // empty, so a filled chart holds 2 samples.
        QTest::newRow("set 0") << 0 << QList<int>{2, 2, 2, 2, 2, 2, 0};
        QTest::newRow("set 3") << 3 << QList<int>{2, 2, 2, 2, 2, 2, 2};
    }

    void charts()
    {
        QFETCH(int, actFeat);
        QFETCH(QList<int>, counts);
        GridMonth m;
        m.nav.MammoRec()->SetActFeat(actFeat);
        m.nav.MammoRec()->Tols().Tol(1)->SetMinus(0.10);
        m.nav.MammoRec()->Tols().Tol(1)->SetPlus(0.15);
        TVKDailyOverview data;
        data.SetData(&m.month);
        QCOMPARE(data.ChartCount(), 7);
        QList<int> got;
        for (int k = 0; k < data.ChartCount(); ++k)
            got << samples(*chart(data, k));
        QCOMPARE(got, counts);
        const auto od = chart(data, 0);
        QCOMPARE(od->Graph(0)->Sample(1)->Date(), 3.0);   // third test, x = index + 1
        QCOMPARE(od->TargetValue(), 1.20);
        // Target plus and minus the tolerance: 1.20 + 0.15 = 1.35 above and 1.20 - 0.10 = 1.10
        // below.
        QCOMPARE(od->UpperLimitValue(), 1.35);
        QCOMPARE(od->LowerLimitValue(), 1.10);
        QCOMPARE(chart(data, 1)->ScaleType(), dcsMaxValues);
    }

    // An empty day gets a column of "-" and no samples; the tests after it
    // keep their place under their columns.
    void holeFilledDay()
    {
        GridMonth m(true);
        TVKDailyOverview data;
        data.SetData(&m.month);
        QCOMPARE(data.CellText(0, 2), QStringLiteral("-"));
        QCOMPARE(data.CellText(3, 2), QStringLiteral("-"));
        const auto chart0 = chart(data, 0);
        const TChartGraph &od = *chart0->Graph(0);
        QCOMPARE(od.Count(), 2);
        // The dates are column index + 1, so 1 and 4 are columns 0 and 3; the empty test in column
        // 1 and the empty day in column 2 leave a gap.
        QCOMPARE(od.Sample(0)->Date(), 1.0);
        QCOMPARE(od.Sample(1)->Date(), 4.0);
    }

    void weeklyLayout()
    {
        TVKWeeklyOverview data;
        // The whole height comes to 740: the last section starts at 380, three steps of 110
        // follow, then 30 more.
        QCOMPARE(data.Layout(10, 100), 380 + 3 * 110 + 30);
        const QList<int> tops = {0, 50, 90, 120, 150, 270, 380};
        for (int s = 0; s < 7; ++s)
            QCOMPARE(data.SectionTop(s), tops[s]);
        QCOMPARE(data.ChartTop(0), 160);
        QCOMPARE(data.ChartCaptionTop(2), 380 + 130);
    }

    void weeklyCells_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("empty");
        QTest::newRow("line pairs horizontal") << 0 << 1 << "7" << "";
        QTest::newRow("points") << 0 << 3 << "12" << "";
        QTest::newRow("high-contrast vertical") << 1 << 2 << "9" << "";
        QTest::newRow("useful field / 10") << 3 << 1 << "2,5" << "";
        QTest::newRow("mAs 20") << 5 << 1 << "20,5" << "";
        QTest::newRow("OD 20") << 5 << 4 << "1,42" << "-";
        QTest::newRow("OD 65 missing") << 5 << 8 << "-" << "-";
        QTest::newRow("deviation without daily test") << 5 << 5 << "-" << "-";
    }

    void weeklyCells()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        GridYear m;
        TVKWeeklyOverview data;
        data.SetData(&m.year);
        // Column 0 is the week with readings, column 1 the empty week. An empty week shows either
        // no text or "-", depending on the row, so each row states both.
        QTEST(data.CellText(section, row, 0), "full");
        QTEST(data.CellText(section, row, 1), "empty");
    }

    void deviationFormat()
    {
        QCOMPARE(TVKWeeklyOverview::VarToStr(-7), QStringLiteral("-7%"));
        // This number means that there is no deviation to show, so it must not appear as a
        // percentage.
        QCOMPARE(TVKWeeklyOverview::VarToStr(-1073741823), QStringLiteral("-"));
    }

    void weeklyCharts()
    {
        GridYear m;
        m.nav.MammoRec()->Tols().Tol(4)->SetMinus(0.10);   // OD 20
        m.nav.MammoRec()->Tols().Tol(4)->SetPlus(0.20);
        TVKWeeklyOverview data;
        data.SetData(&m.year);
        QCOMPARE(data.ChartCount(), 4);
        const auto od20 = chart(data, 1);
        QCOMPARE(od20->TargetValue(), 1.40);
        // 1.40 + 0.20 = 1.60 and 1.40 - 0.10 = 1.30; tolerance 4 reaches chart 1 here.
        QCOMPARE(od20->UpperLimitValue(), 1.60);
        QCOMPARE(od20->LowerLimitValue(), 1.30);
        QCOMPARE(od20->Graph(0)->Count(), 1);   // the empty week adds nothing
        QCOMPARE(od20->Graph(0)->Sample(0)->Date(), 1.0);
        QVERIFY(!chart(data, 3)->HasData());   // OD 65 never measured
        QVERIFY(!chart(data, 0)->HasData());   // no daily test for the contrast
    }
};

// Runs with a QCoreApplication, so no test in this class may create a widget.
QTEST_GUILESS_MAIN(TestVKGridData)
#include "tst_vkgriddata.moc"
