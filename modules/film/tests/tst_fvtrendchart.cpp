// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "datechart.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "fvtrendchart.h"
#include "fvvaluepages.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "testutil_film.h"

using namespace Korv;

// The trend chart on a fixture: reference value 100 of configuration 11 with
// three measurements of strip A (base plus fog 0.20) shifted by 0.00 and
// 0.04 on 2 January (one day) and by 0.02 on 5 January, plus a deleted one.

namespace {

using Values = QVector<int>;

const Values StripA = {20,  22,  25,  35,  60,  110, 140, 175, 210, 245, 275,
                       300, 320, 335, 345, 350, 355, 358, 360, 361, 362, 363};

const QString Key = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\FV");

void exec(const QString &sql)
{
    QlDatabase::execSql(QStringLiteral("Quil3"), sql);
}

QString stepsHex(int shift)
{
    TFVSteps steps;
    for (int i = 0; i < StripA.size(); ++i)
        steps.SetSteps(i, StripA.at(i) + shift);
    return hexOf(steps.ToBytes());
}

double day(int y, int m, int d)
{
    return QlTDateTime::fromDate(QDate(y, m, d));
}

void writeGraphs(int num, const QList<int> &graphs)
{
    QlRegistry registry;
    registry.openKey(Key, true);
    for (int i = 0; i < 3; ++i)
        registry.deleteValue(QStringLiteral("Graph%1").arg(i));
    registry.deleteValue(QStringLiteral("NumGraphs"));
    if (num >= 0)
        registry.writeInteger(QStringLiteral("NumGraphs"), num);
    for (int i = 0; i < graphs.size(); ++i)
        registry.writeInteger(QStringLiteral("Graph%1").arg(i), graphs.at(i));
}

} // namespace

class TestFVTrendChart : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Features of the charts: 1 (D min) 0.20 +0.05 -0.05; 2 (D 21) 3.50
    // +0.20 -0.10; 8 (speed index) 1.20, no plus tolerance, -0.15.
    static void setUpData(bool withActs)
    {
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Gruppe', 0)"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CDeleted) "
                            "values (11, 1, 'A-Maschine', 1, 0)"));
        TFVFixedSteps fs;
        FVClearFixedSteps(fs);
        fs[FVSpeedStepIndex] = 5;
        fs[FVContrastStepIndex] = 9;
        fs[FVSpeedStepCopyIndex] = 5;
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NTarget, NPlus, NMinus, NFSteps, NDeleted) "
                            "values (100, 11, %1, %2, %3, %4, %5, 0)")
                 .arg(day(2024, 1, 1))
                 .arg(featuresHex({20, 350, 235, -1, 85, 250, 120, 120, 135, -1, -1, -1}),
                      featuresHex({5, 20, -1, 5, 5, 5, 5, -1, 0, -1, -1, -1}),
                      featuresHex({5, 10, -1, 5, 5, -1, 5, 15, 0, -1, -1, -1}),
                      hexOf(FVValuesToBytes(fs.data(), 24))));
        if (!withActs)
            return;
        const auto act = [](int id, double date, int number, int shift, int deleted) {
            exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) "
                                "values (%1, 100, 11, %2, %3, %4, %5)")
                     .arg(id)
                     .arg(QString::number(date, 'g', 17))
                     .arg(number)
                     .arg(stepsHex(shift))
                     .arg(deleted));
        };
        act(1001, day(2024, 1, 2) + 0.25, 1, 0, 0);
        act(1002, day(2024, 1, 2) + 0.75, 2, 4, 0);
        act(1003, day(2024, 1, 5) + 0.5, 1, 2, 0);
        act(1004, day(2024, 1, 7) + 0.5, 1, 90, 1);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        StoreStandardFilm();
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void graphSettings_data()
    {
        QTest::addColumn<int>("num");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("numAfter");
        QTest::newRow("absent") << -1 << QList<int>{} << QList<int>{0, 1, 2} << 3;
        QTest::newRow("zero") << 0 << QList<int>{4, 5, 6} << QList<int>{0, 1, 2} << 3;
        QTest::newRow("five is three") << 5 << QList<int>{4, 5, 6} << QList<int>{4, 5, 6} << 5;
        QTest::newRow("two of two") << 2 << QList<int>{3, 7} << QList<int>{3, 7} << 2;
        QTest::newRow("two, one missing") << 2 << QList<int>{3} << QList<int>{0, 1, 2} << 3;
    }

    void graphSettings()
    {
        QFETCH(int, num);
        QFETCH(QList<int>, stored);
        QFETCH(QList<int>, expected);
        QFETCH(int, numAfter);
        writeGraphs(num, stored);
        TFVTrendChart chart;
        QCOMPARE(QList<int>(chart.GraphFeatures().begin(), chart.GraphFeatures().end()), expected);
        QlRegistry registry;
        QVERIFY(registry.openKey(Key, false));
        QCOMPARE(registry.readInteger(QStringLiteral("NumGraphs"), -1), numAfter);
        if (numAfter == 3 && num != 5)
            QCOMPARE(registry.readInteger(QStringLiteral("Graph2"), -1), 2);
    }

    // Samples by whole day (two measurements of one day are one sample), the
    // deleted measurement left out, limits and scale types from the
    // tolerances, the scroll range over the measurements' days.
    void fillFromMeasurements()
    {
        writeGraphs(3, {0, 1, 7});
        setUpData(true);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        QCOMPARE(nav.NomID(), 100);
        TFVTrendChart trend;
        trend.resize(700, 500);
        trend.FillChartGraphs(nav);

        TDateChart *dmin = trend.Chart(0);
        QCOMPARE(dmin->Title(), GetLText(118).startsWith(QLatin1String("##")) ? QStringLiteral("Merkmal 1") : GetLText(118));
        QCOMPARE(dmin->TargetValue(), 0.20);
        QCOMPARE(dmin->UpperLimitValue(), 0.25);
        QCOMPARE(dmin->LowerLimitValue(), 0.15);
        QCOMPARE(dmin->Limits(), TChartLimits(clUpper) | clLower);
        QCOMPARE(dmin->ScaleType(), dcsBothLimits);
        const TChartGraph *g = dmin->Graph(0);
        QCOMPARE(g->Count(), 2);
        QCOMPARE(g->Sample(0)->Date(), day(2024, 1, 2));
        QCOMPARE(g->Sample(0)->Count(), 2);
        QCOMPARE(g->Sample(0)->Min(), 0.20);
        QCOMPARE(g->Sample(0)->Max(), 0.24);
        QCOMPARE(g->Sample(1)->Date(), day(2024, 1, 5));
        QCOMPARE(g->Sample(1)->Average(), 0.22);
        QCOMPARE(dmin->XStartValue(), day(2024, 1, 1));
        QCOMPARE(dmin->CurrentX(), day(2024, 1, 5));
        QVERIFY(dmin->PaintAverage());

        TDateChart *speed = trend.Chart(2);
        QCOMPARE(speed->Limits(), TChartLimits(clLower));
        QCOMPARE(speed->LowerLimitValue(), 1.05);
        QCOMPARE(speed->ScaleType(), dcsBottomLimit);
        QCOMPARE(speed->Graph(0)->Sample(1)->Average(), 1.12);

        QCOMPARE(trend.GraphPosBar()->minimum(), int(day(2024, 1, 1)));
        QCOMPARE(trend.GraphPosBar()->maximum(), int(day(2024, 1, 5)));

        // What chart 0 draws: the limit and target labels at their heights,
        // the title.
        dmin->SetBounds({0, 0, 600, 200});
        dmin->RecalcLimits();
        TQlRecordingCanvas canvas(QSize(600, 200));
        dmin->Paint(canvas);
        const QStringList lines = canvas.lines();
        for (const char *label : {"0,25", "0,20", "0,15"})
            QVERIFY2(lines.filter(QStringLiteral("\"%1\"").arg(QLatin1String(label))).size() == 1, label);
        QVERIFY(!lines.filter(QStringLiteral("\"%1\"").arg(dmin->Title())).isEmpty());
        const TQlChartRect plot = dmin->PlotRect();
        const int yUpper = dmin->yPix(0.25);
        QVERIFY(!lines.filter(QStringLiteral("line %1,%2 %3,%2 ").arg(plot.Left).arg(yUpper).arg(plot.Right)).isEmpty());

        // Moving to another measurement moves the mark to its day.
        trend.SetCurrentDate(day(2024, 1, 2) + 0.75);
        QCOMPARE(dmin->CurrentX(), day(2024, 1, 2));

        trend.show();
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(trend.grab().save(dir + QStringLiteral("/fvtrendchart.png")));
    }

    // All measurements on one day make one sample; the chart still shows
    // its point.
    void oneDayShowsItsPoint()
    {
        writeGraphs(3, {0, 1, 7});
        setUpData(false);
        for (int i = 0; i < 2; ++i)
            exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) "
                                "values (%1, 100, 11, %2, %3, %4, 0)")
                     .arg(1010 + i)
                     .arg(QString::number(day(2024, 1, 3) + 0.25 + 0.5 * i, 'g', 17))
                     .arg(i + 1)
                     .arg(stepsHex(4 * i)));
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVTrendChart trend;
        trend.resize(700, 500);
        trend.show();
        QVERIFY(QTest::qWaitForWindowExposed(&trend));
        trend.FillChartGraphs(nav);
        trend.LayoutCharts();
        TDateChart *dmin = trend.Chart(0);
        QCOMPARE(dmin->Graph(0)->Count(), 1);
        dmin->RecalcLimits();
        const int x = dmin->xPix(day(2024, 1, 3));
        const int y = dmin->yPix(0.22);
        QVERIFY(x > dmin->PlotRect().Left && x < dmin->PlotRect().Right);
        const QImage image = trend.ChartWindow()->grab().toImage();
        QVERIFY2(image.pixelColor(x, y).lightness() < 100,
                 qPrintable(image.pixelColor(x, y).name()));
    }

    void withoutMeasurements()
    {
        writeGraphs(3, {0, 1, 7});
        setUpData(false);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVTrendChart trend;
        trend.FillChartGraphs(nav);
        for (int i = 0; i < TFVTrendChart::ChartCount; ++i)
            QVERIFY(!trend.Chart(i)->HasData());
        QCOMPARE(trend.GraphPosBar()->minimum(), 0);
        QCOMPARE(trend.GraphPosBar()->maximum(), 0);
        QCOMPARE(trend.GraphPosBar()->value(), 0);
    }

    // Two graphs configured: the third chart keeps its initial settings.
    void twoGraphs()
    {
        writeGraphs(2, {1, 0});
        setUpData(true);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        TFVTrendChart trend;
        trend.FillChartGraphs(nav);
        QCOMPARE(trend.Chart(0)->TargetValue(), 3.50);
        QCOMPARE(trend.Chart(0)->UpperLimitValue(), 3.70);
        QVERIFY(trend.Chart(1)->HasData());
        QVERIFY(!trend.Chart(2)->HasData());
        QCOMPARE(trend.Chart(2)->TargetValue(), 3.25);
        QCOMPARE(trend.Chart(2)->ScaleType(), dcsBothLimits);
    }

    void verticalZoom_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<double>("factor");
        QTest::newRow("form default") << 90 << 1.0;
        QTest::newRow("top") << 10 << 1.8;
        QTest::newRow("bottom") << 180 << 0.1;
    }

    void verticalZoom()
    {
        QFETCH(int, position);
        QFETCH(double, factor);
        TFVTrendChart trend;
        trend.VScaleBar()->setValue(position == 90 ? 100 : 90);
        trend.VScaleBar()->setValue(position);
        for (int i = 0; i < TFVTrendChart::ChartCount; ++i)
            QCOMPARE(trend.Chart(i)->CustYScale(), factor);
    }
};

QTEST_MAIN(TestFVTrendChart)
#include "tst_fvtrendchart.moc"
