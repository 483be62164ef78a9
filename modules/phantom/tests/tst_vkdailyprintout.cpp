// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "printfixture_vkdaily.h"

using namespace Varm;
using namespace vkdailytest;

// The phantom daily sheet drawn on a recording canvas, without a window.
class TestVKDailyPrintout : public QObject, protected VKPrintDailyFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }
    void pageCount_data();
    void pageCount();
    void monthOfUnit();
    void mainPageTableAndStrip();
    void pagingBackShowsOwnPoints();
    void artefactPages();
    void limitLinesAndColours_data();
    void limitLinesAndColours();
    void loneTestBeyondTheCharts();
};

void TestVKDailyPrintout::pageCount_data()
{
    QTest::addColumn<bool>("artefacts");
    QTest::addColumn<bool>("charts");
    QTest::addColumn<int>("actFeat");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pages");
    QTest::newRow("three units, no extra pages") << false << false << 0 << 10 << 12 << 3;
    QTest::newRow("three units, all pages, feature set 3") << true << true << 3 << 10 << 12 << 15;
    QTest::newRow("chart pages, feature set 1") << false << true << 1 << 10 << 11 << 6;
    QTest::newRow("same unit first and last") << true << false << 0 << 11 << 11 << 2;
    QTest::newRow("reversed range") << false << false << 0 << 12 << 11 << 2;
    QTest::newRow("unknown units") << true << true << 0 << 98 << 99 << 0;
}

void TestVKDailyPrintout::pageCount()
{
    QFETCH(bool, artefacts);
    QFETCH(bool, charts);
    QFETCH(int, actFeat);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pages);
    SetActFeat(actFeat);
    auto p = printout(artefacts, charts, first, last);
    SetActFeat(0);
    QCOMPARE(p->PageCount(), pages);
}

void TestVKDailyPrintout::monthOfUnit()
{
    auto p = printout(false, true, 10, 10);
    QCOMPARE(p->FirstDay(), QlTDateTime::fromDate(QDate(2024, 3, 1)));
    QCOMPARE(p->LastDay(), QlTDateTime::fromDate(QDate(2024, 3, 31)));
    auto rec = page();
    p->PrintPage(rec.canvas, 1);
    const TVKDailyMonth &m = p->MonthData();
    QCOMPARE(m.GetOD(5), 150);             // the later test of the day
    QCOMPARE(m.GetmAs(5), 32.0);
    QCOMPARE(m.GetOD(31), 138);            // 10:00 on the last day counts
    QCOMPARE(m.GetOD(1), -1);              // April's test stays out
    QCOMPARE(m.GetFeat1(12) >= 0, true);   // speed of the flat wedge
    QCOMPARE(m.GetFeat2(12), -1);          // no gradient without base + 2.00
    QCOMPARE(sampleDays(p->Chart(dcFeat2)), (QList<double>{5, 31}));
    QCOMPARE(sampleDays(p->Chart(dcmAs)), (QList<double>{5, 12, 31}));
    QCOMPARE(p->Nom().ID(), 100);
    QCOMPARE(p->Chart(dcOD).TargetValue(), 1.45);
    QCOMPARE(p->Chart(dcmAs).TargetValue(), 30.0);
    // The step the day's test holds, not a proposal from its OD.
    int step = 99;
    QVERIFY(!p->KorrStufe(13, step));   // no test
    QVERIFY(p->KorrStufe(5, step));
    QCOMPARE(step, 2);    // the later test of the day; its OD would propose -1
    QVERIFY(p->KorrStufe(31, step));
    QCOMPARE(step, 0);
    QVERIFY(!p->KorrStufe(12, step));   // the test holds none
    QCOMPARE(p->ArtefactText(12), QStringLiteral("Staub auf der Kassette"));
}

void TestVKDailyPrintout::mainPageTableAndStrip()
{
    auto p = printout(false, false, 10, 10);
    auto rec = page();
    p->PrintPage(rec.canvas, 1);
    // Values right-aligned 1 mm left of their day's right column line.
    auto rightEdge = [&](const QString &text, double y) {
        for (const auto &t : rec.texts())
            if (t.text == text && std::abs(t.at.y() - (Top + y)) < 1e-6)
                return t.at.x() + 2 * t.text.size() - Left;
        return -1.0;
    };
    QCOMPARE(rec.find(QStringLiteral("Formblatt Tägliche Konstanzprüfung (28 kV)")).y(), Top);
    QVERIFY(std::abs(rightEdge(QStringLiteral("1,50"), 49.25) - (25 + 5 * D - 1)) < 1e-6);
    QVERIFY(std::abs(rightEdge(QStringLiteral("1,38"), 49.25) - (25 + 31 * D - 1)) < 1e-6);
    QVERIFY(std::abs(rightEdge(QStringLiteral("32,0"), 54.5) - (25 + 5 * D - 1)) < 1e-6);
    QVERIFY(std::abs(rightEdge(QStringLiteral("34,2"), 59.75) - (25 + 31 * D - 1)) < 1e-6);
    // The correction strip: the step the day's test holds, "-" for a day
    // without one.
    QVERIFY(std::abs(rightEdge(QStringLiteral("2"), 125) - (25 + 5 * D - 1)) < 1e-6);
    QVERIFY(std::abs(rightEdge(QStringLiteral("0"), 125) - (25 + 31 * D - 1)) < 1e-6);
    int dashes = 0;
    for (const auto &t : rec.texts())
        dashes += t.text == QStringLiteral("-") && std::abs(t.at.y() - (Top + 125)) < 1e-6;
    QCOMPARE(dashes, 29);   // 31 days, three with a test, one of them without a step
    QVERIFY(rec.hasText(QStringLiteral("Tag (3.2024)")));
    QVERIFY(rec.hasText(QStringLiteral("Belichtungsautomatik: Nein")));   // MaAEC 1, the second answer
    // The unit's standard processor in the header's third box.
    QCOMPARE(rec.find(QStringLiteral("Firma M 9")), QPointF(Left + 2 * W / 3 + 31, Top + 31));
    QCOMPARE(rec.find(QStringLiteral("Keller")), QPointF(Left + 2 * W / 3 + 31, Top + 21));
}

void TestVKDailyPrintout::pagingBackShowsOwnPoints()
{
    auto p = printout(false, false, 10, 11);
    auto rec = page();
    p->PrintPage(rec.canvas, 2);
    QCOMPARE(sampleDays(p->Chart(dcOD)), (QList<double>{7}));
    p->PrintPage(rec.canvas, 1);
    QCOMPARE(sampleDays(p->Chart(dcOD)), (QList<double>{5, 12, 31}));
    QCOMPARE(p->Chart(dcOD).TargetValue(), 1.45);
}

void TestVKDailyPrintout::artefactPages()
{
    auto p = printout(true, false, 10, 12);
    // Straight to the artefact page of the second unit.
    auto second = page();
    p->PrintPage(second.canvas, 4);
    QVERIFY(second.hasText(QStringLiteral("Kratzer")));
    QVERIFY(second.hasText(QStringLiteral("07.03.2024")));
    QVERIFY(!second.hasText(QStringLiteral("Staub auf der Kassette")));
    // A unit without artefacts says so for the month.
    auto third = page();
    p->PrintPage(third.canvas, 6);
    QVERIFY(third.hasText(QStringLiteral("Vom 01.03.2024 bis 31.03.2024 wurden keine Artefakte beschrieben.")));
}

void TestVKDailyPrintout::limitLinesAndColours_data()
{
    QTest::addColumn<bool>("coloured");
    QTest::addColumn<bool>("redLines");
    QTest::newRow("coloured charts") << true << true;
    QTest::newRow("black and white") << false << false;
}

void TestVKDailyPrintout::limitLinesAndColours()
{
    QFETCH(bool, coloured);
    QFETCH(bool, redLines);
    QVERIFY(ExecSql(QStringLiteral("update mat set MtODRefP=10, MtODRefM=5")));
    auto p = printout(false, false, 10, 10);
    QVERIFY(ExecSql(QStringLiteral("update mat set MtODRefP=0, MtODRefM=0")));
    p->ColouredCharts = coloured;
    auto rec = page();
    p->PrintPage(rec.canvas, 1);
    QCOMPARE(p->Chart(dcOD).UpperLimitValue(), 1.55);
    QCOMPARE(p->Chart(dcOD).LowerLimitValue(), 1.40);
    bool red = false;
    for (const TQlCanvasOp &op : rec.recording.ops())
        red = red || ((op.kind == TQlCanvasOp::Line || op.kind == TQlCanvasOp::Polyline) && op.color == QColor(Qt::red));
    QCOMPARE(red, redLines);
}

// A unit with one test in the month, far above its reference OD, under
// asymmetric tolerances (-0,57/+0,10): the test has its point, the OD value
// beyond the range and the lower limit outside it stand on the chart's
// edges with arrow-heads, the mAs target beyond the mAs chart's range lies
// on its edge, and both charts carry their values at the axis. Nothing is
// drawn outside the charts.
void TestVKDailyPrintout::loneTestBeyondTheCharts()
{
    PutUnit(13, 1, QStringLiteral("D-Anlage"));
    PutNom(130, 13, at(1, 8, 0, 1), 145, 3000);
    PutDaily(1301, 130, at(9), 220, 3600, 34.0, 15);
    QVERIFY(ExecSql(QStringLiteral("update mat set MtODRefP=10, MtODRefM=57")));
    auto p = printout(false, false, 13, 13);
    QVERIFY(ExecSql(QStringLiteral("update mat set MtODRefP=0, MtODRefM=0")));
    p->ColouredCharts = true;
    auto rec = page();
    p->PrintPage(rec.canvas, 1);
    QCOMPARE(p->Chart(dcOD).LowerLimitValue(), 0.88);

    // The OD chart spans 74..114 mm, the mAs chart 139..179 mm of the page;
    // their lines, marks and arrows are drawn in the chart colours.
    const double odTop = Top + 74, odBottom = Top + 114, masTop = Top + 139, masBottom = Top + 179;
    const QList<QColor> chartColours{QColor(0, 128, 0), QColor(Qt::red), QColor(Qt::blue)};
    QList<double> arrowTips;
    int marks = 0;
    for (const TQlCanvasOp &op : rec.recording.ops()) {
        if (op.kind == TQlCanvasOp::Polygon)
            arrowTips << op.points[0].y();
        if (op.kind == TQlCanvasOp::Ellipse)
            ++marks;
        if (!chartColours.contains(op.color))
            continue;
        QRectF box = op.kind == TQlCanvasOp::Ellipse ? op.rect : op.points.boundingRect();
        const bool inOd = box.top() >= odTop - 1e-6 && box.bottom() <= odBottom + 1e-6;
        const bool inMas = box.top() >= masTop - 1e-6 && box.bottom() <= masBottom + 1e-6;
        QVERIFY2(inOd || inMas, qPrintable(op.toString()));
    }
    // 2,20 above the top of the OD chart, the lower limit below its bottom,
    // the mAs target 30,0 below the bottom of the mAs chart.
    std::sort(arrowTips.begin(), arrowTips.end());
    QVERIFY2(arrowTips.contains(odTop), qPrintable(QString::number(arrowTips.size())));
    QVERIFY(arrowTips.contains(odBottom));
    QVERIFY(arrowTips.contains(masBottom));
    // The lone mAs value has its point.
    QVERIFY(marks >= 1);
    // Values at the axes: the limits and target of the OD chart, the target
    // of the mAs chart.
    for (const char *label : {"1,55 ", "0,88 ", "1,45 ", "30,00 "})
        QVERIFY2(rec.hasText(QString::fromLatin1(label)), label);

    // The page as paper shows it, for a look (QL_SCREENSHOT_DIR).
    QImage image(297 * 4, 210 * 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TQlPainterCanvas target(painter);
        TQlMetCanvas canvas(target, 4.0, 4.0, QRectF(Left, Top, W, 190));
        p->PrintPage(canvas, 1);
    }
    SaveSample(image, QStringLiteral("vkprintdaily-lone-test-beyond"));
}

QTEST_MAIN(TestVKDailyPrintout)
#include "tst_vkdailyprintout.moc"
