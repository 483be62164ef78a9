// SPDX-License-Identifier: LicenseRef-Proprietary
// The step-curve printout on the recording canvas, without a window: header
// and footer, the data page's columns, both pages recorded exactly against the
// references in data/, and the curve grid.
//
// The references data/curveprint-page1.txt and data/curveprint-page2.txt hold
// every call of the two pages of the fixture, recorded at 1 dot per
// millimetre with 2 mm per character and 4 mm per line. They change only on
// purpose: run the test with QL_UPDATE_REFERENCES=1 to rewrite them, then
// review the difference before committing it.
#include "curvefixture_film.h"

#include "fvcurveprintout.h"
#include "fvprintout.h"
#include "fvstepcurve.h"
#include "qlcanvas.h"
#include "qldatetext.h"
#include "qlmetcanvas.h"

#include <QTest>

using namespace curvefixture;

class TestFVCurvePrintout : public QObject, protected curvefixture::TCurveFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { StartFixture(); }
    void cleanupTestCase() { StopFixture(); }
    void init() { m_curves.clear(); }
    void headerAndFooter();
    void dataPageColumns_data();
    void dataPageColumns();
    void missingRecordLeavesItsColumnEmpty();
    void pagesMatchTheReferences_data();
    void pagesMatchTheReferences();
    void curveGridSteps_data();
    void curveGridSteps();
};

void TestFVCurvePrintout::headerAndFooter()
{
    TFVCurvePrintout printout;
    printout.Today = QDate(2024, 6, 13);
    RecordedPage page;
    printout.PrintHeader(page.canvas, 2, 2);
    FVPrintFooter(page.canvas);
    const QString date = QlDateText(QDate(2024, 6, 13));
    QCOMPARE(page.recording.lines(), (QStringList{
                                         "text 20,15 \"Klinik Nord\" #000000",
                                         "text 182,15 \"Seite 2/2\" #000000",
                                         "line 20,19 200,19 #000000 w0",
                                         "text 20,25 \"Institut:\" #000000",
                                         "text 52,25 \"Klinik Nord\" #000000",
                                         "text 20,30 \"Datum:\" #000000",
                                         "text 52,30 \"" + date + "\" #000000",
                                         "text 20,278 \"Quillane 3 Filmverarbeitung\" #000000",
                                         "text 182,278 \"© Tarnvik\" #000000",
                                         "line 20,278 200,278 #000000 w0",
                                     }));
    const QList<TQlCanvasOp> &ops = page.recording.ops();
    QVERIFY(!ops[0].font.bold());
    QVERIFY(ops[3].font.bold());
    QVERIFY(ops[6].font.bold());
    QVERIFY(!ops[7].font.bold());
    QCOMPARE(ops[0].font.family(), QStringLiteral("Arial"));
    QCOMPARE(ops[0].font.pointSizeF(), 3.0 * 72 / 25.4);
    QCOMPARE(ops[3].font.pointSizeF(), 3.5 * 72 / 25.4);
}

void TestFVCurvePrintout::dataPageColumns_data()
{
    QTest::addColumn<int>("curves");
    QTest::addColumn<QStringList>("expected");   // in this order among the page's calls

    // Columns start 30 mm into the printable area (paper x 50); values sit
    // 2 mm into their column.
    QTest::newRow("one curve takes the whole width")
        << 1
        << QStringList{"clip 50,15,199.75,282", "text 52,45 \"Entwickler A\" #000000", "text 52,49 \"Mammo HD\" #000000",
                       "text 52,53 \"HD-Film\" #000000", "clip 52,73,199,84.5", "clip 50,15,199.75,282",
                       "text 52,101 \"" + QlDateText(QDate(2024, 3, 5)) + "\" #000000",
                       "text 52,105 \"34,0 °C\" #000000", "text 52,117 \"0,19\" #000000",
                       "text 52,121 \"3,68\" #000000", "line 55,115 77,115 #ff0000 w0.25", "noclip"};
    // (180 - 30) div 3 = 50 mm a column; the stroke runs from 5 mm into its
    // column to a quarter of all columns' width (150 div 4) less 10 mm.
    QTest::newRow("three curves")
        << 3
        << QStringList{"clip 50,15,99.75,282",
                       "clip 52,73,99,84.5",
                       "clip 50,15,99.75,282",
                       "line 55,115 77,115 #ff0000 w0.25",
                       "clip 100,15,149.75,282",
                       "text 102,45 \"Entwickler A\" #000000",
                       "text 102,101 \"Referenzmessung\" #000000",
                       "text 102,105 \"34,5 °C\" #000000",
                       "text 102,117 \"0,18\" #000000",
                       "line 105,115 127,115 #0000ff w0.25",
                       "clip 150,15,199.75,282",
                       "text 152,45 \"Probe Süd\" #000000",
                       "text 152,49 \"Mammo HD\" #000000",
                       "text 152,101 \"" + QlDateText(QDate(2024, 3, 6))
                           + " (Einzelmessung)\" #000000",
                       "text 152,105 \"33,5 °C\" #000000",
                       "text 152,117 \"0,15\" #000000",
                       "text 152,121 \"3,59\" #000000",
                       "line 155,115 177,115 #008000 w0.25",
                       "noclip"};
}

void TestFVCurvePrintout::dataPageColumns()
{
    QFETCH(int, curves);
    QFETCH(QStringList, expected);

    TFVCurvePrintout printout;
    printout.LoadFilmNames(1);
    fillCurves(printout);
    printout.Curves = printout.Curves.mid(0, curves);
    printout.SmallCurveWithData = true;
    RecordedPage page;
    printout.PrintDataPage(page.canvas);
    const QStringList lines = page.recording.lines();
    int from = 0;
    for (const QString &line : expected) {
        const int at = int(lines.indexOf(line, from));
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing or out of order: ") + line));
        from = at + 1;
    }
    // The labels stand in the first column, the rules run across the page.
    QVERIFY(lines.contains(QStringLiteral("text 20,45 \"Konfiguration:\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("line 20,49 200,49 #000000 w0")));
    QVERIFY(lines.contains(QStringLiteral("text 20,149 \"Kontrastindex\" #000000")));
}

void TestFVCurvePrintout::missingRecordLeavesItsColumnEmpty()
{
    TFVCurvePrintout printout;
    fillCurves(printout);
    m_curves[0]->SetID(999);
    printout.Curves = printout.Curves.mid(0, 1);
    RecordedPage page;
    printout.PrintDataPage(page.canvas);
    const QStringList lines = page.recording.lines();
    const int clip = int(lines.indexOf(QStringLiteral("clip 50,15,199.75,282")));
    QVERIFY(clip > 0);
    // Nine empty feature texts, then the legend stroke: nothing of another row.
    for (int k = 1; k <= 9; ++k)
        QCOMPARE(lines.value(clip + k), QStringLiteral("text 52,%1 \"\" #000000").arg(117 + 4 * (k - 1)));
    QCOMPARE(lines.value(clip + 10), QStringLiteral("line 55,115 77,115 #ff0000 w0.25"));
}

void TestFVCurvePrintout::pagesMatchTheReferences_data()
{
    QTest::addColumn<int>("pageNo");
    QTest::newRow("data page with small curve") << 1;
    QTest::newRow("large curve") << 2;
}

void TestFVCurvePrintout::pagesMatchTheReferences()
{
    QFETCH(int, pageNo);

    TFVCurvePrintout printout;
    printout.LoadFilmNames(1);
    fillCurves(printout);
    printout.LargeCurve = true;
    printout.SmallCurveWithData = true;
    printout.Points = true;
    RecordedPage page;
    printout.PrintPage(page.canvas, pageNo, 2);
    const QStringList lines = page.recording.lines();

    const QString path = QStringLiteral(QL_TEST_SOURCE_DIR "/data/curveprint-page%1.txt").arg(pageNo);
    CompareWithReference(lines, path);
    if (QTest::currentTestFailed())
        return;

    // Independently of the reference: the main curve is drawn last, on top,
    // in its plot (large page: 0..180 mm wide below 30 mm; the grid's labels
    // take 3 x 2 + 5 mm at the left), with a circle on each of its 22 points.
    int redLines = 0, redCircles = 0;
    for (const TQlCanvasOp &op : page.recording.ops()) {
        if (op.color == QColor(255, 0, 0) && op.kind == TQlCanvasOp::Line && op.points[0].y() != 115)
            ++redLines;
        if (op.color == QColor(255, 0, 0) && op.kind == TQlCanvasOp::Ellipse)
            ++redCircles;
    }
    QCOMPARE(redLines, 21);
    QCOMPARE(redCircles, 22);
    if (pageNo == 2) {
        const TQlChartRect bounds = m_curves[0]->PrintBounds();
        QCOMPARE(bounds, (TQlChartRect{11, 30, 180, 247}));
        // Step 0 of the main curve: 0.24 at a scale of 4 over 217 mm.
        const double y0 = 15 + 247 - 0.24 * 217 / 4.0;
        QVERIFY(lines.contains(QStringLiteral("ellipse %1,%2,%3,%4 #ff0000 w0.5 brush #ffffff")
                                   .arg(31 - 169 / 210.0, 0, 'g', 12)
                                   .arg(y0 - 169 / 210.0, 0, 'g', 12)
                                   .arg(31 + 169 / 210.0, 0, 'g', 12)
                                   .arg(y0 + 169 / 210.0, 0, 'g', 12)));
    }
}

void TestFVCurvePrintout::curveGridSteps_data()
{
    QTest::addColumn<bool>("halfSteps");
    QTest::addColumn<double>("density");
    QTest::addColumn<int>("verticals");
    QTest::addColumn<int>("horizontals");
    QTest::addColumn<QString>("topLabel");

    QTest::newRow("full steps, scale 4") << false << 4.0 << 22 << 21 << "4,0";
    QTest::newRow("half steps, scale 4") << true << 4.0 << 43 << 41 << "4,0";
    QTest::newRow("half steps, scale 3") << true << 3.0 << 43 << 31 << "3,0";
    QTest::newRow("scale 0 falls back to 5") << false << 0.0 << 22 << 26 << "5,0";
}

void TestFVCurvePrintout::curveGridSteps()
{
    QFETCH(bool, halfSteps);
    QFETCH(double, density);
    QFETCH(int, verticals);
    QFETCH(int, horizontals);
    QFETCH(QString, topLabel);

    RecordedPage page;
    page.canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignBottom);
    TQlChartRect r{0, 30, 180, 257};
    FVPrintCurveGrid(page.canvas, r, halfSteps, density);
    // Label "x,y" is 6 mm wide: the plot starts 11 mm in; 2.5 lines of 4 mm
    // for the step numbers below.
    QCOMPARE(r, (TQlChartRect{11, 30, 180, 247}));
    int v = 0, h = 0;
    for (const TQlCanvasOp &op : page.recording.ops()) {
        if (op.kind != TQlCanvasOp::Line)
            continue;
        QCOMPARE(op.width, 0.15);
        ++(op.points[0].x() == op.points[1].x() ? v : h);
    }
    QCOMPARE(v, verticals);
    QCOMPARE(h, horizontals);
    const QStringList lines = page.recording.lines();
    QVERIFY(lines.contains(QStringLiteral("text 27,263 \"Dmin\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 24,43 \"%1\" #000000").arg(topLabel)));
    QVERIFY(lines.contains(QStringLiteral("text 24,%1 \"0,0\" #000000").arg(15 + 247 - 2)));
    QCOMPARE(page.canvas.TextAlign(), Qt::AlignLeft | Qt::AlignBottom);
}

QTEST_MAIN(TestFVCurvePrintout)
#include "tst_fvcurveprintout.moc"
