// SPDX-License-Identifier: LicenseRef-Proprietary
// The print skeleton of the film module and the step-curve printout: zoom
// list, page selector, borders from the settings, page count, header and
// footer, the data page's columns, both pages recorded exactly against the
// references in data/, printing a page range with the progress dialog, a
// cancelled job, and the printout rendered as PDF and PNG.
//
// The references data/curveprint-page1.txt and data/curveprint-page2.txt hold
// every call of the two pages of the fixture below, recorded at 1 dot per
// millimetre with 2 mm per character and 4 mm per line. They change only on
// purpose: run the test with QL_UPDATE_REFERENCES=1 to rewrite them, then
// review the difference before committing it.
#include <QTest>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

#include "fvcurve.h"
#include "qldatetext.h"
#include "fvfeatures.h"
#include "fvprintcurve.h"
#include "fvprintframe.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "testutil_film.h"

using namespace Korv;

namespace {

double day(int y, int m, int d, int h = 0, int min = 0)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// The curve form with a record of the pages it draws and what the progress
// dialog showed meanwhile.
class RecordingCurveForm : public TFVPrintCurveForm
{
public:
    using TFVPrintCurveForm::TFVPrintCurveForm;

    QList<int> pages;
    QStringList progress;
    QList<int> gauge;
    int cancelAfterPage = 0;

    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override
    {
        TFVPrintCurveForm::PrintPage(canvas, pageNo, printing);
        pages.append(pageNo);
        if (FVProgressDialog) {
            progress.append(FVProgressDialog->Label4->text());
            gauge.append(FVProgressDialog->Gauge1->value());
            // As the user does it: a click, which a disabled button ignores.
            if (pageNo == cancelAfterPage)
                FVProgressDialog->Button1->click();
        }
    }
};

} // namespace

class TestFVPrintFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void zoomList_data();
    void zoomList();
    void pageSelector_data();
    void pageSelector();
    void pageEditTakesDigitsOnly_data();
    void pageEditTakesDigitsOnly();
    void bordersFromTheSettings_data();
    void bordersFromTheSettings();
    void pageCount_data();
    void pageCount();
    void headerAndFooter();
    void dataPageColumns_data();
    void dataPageColumns();
    void missingRecordLeavesItsColumnEmpty();
    void pagesMatchTheReferences_data();
    void pagesMatchTheReferences();
    void curveGridSteps_data();
    void curveGridSteps();
    void printingARange();
    void cancellingStopsTheJob();
    void progressDialogCancel();
    void pdfAndBitmapOfThePrintout();

private:
    std::unique_ptr<TKurve> makeCurve(TFVDataLevel level, int id, const QColor &color, int offset);
    void fillCurves(TFVCurvePrintout &printout);

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
    std::vector<std::unique_ptr<TKurve>> m_curves;
};

void TestFVPrintFrame::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);
    InstName = QStringLiteral("Klinik Nord");

    QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("insert into fvfilm (FID, FFilmname) values (2, 'MG')"));
    QlDatabase::execSql(QStringLiteral("Quil3"),
                        QStringLiteral("insert into fvfilmd (FdFkFID, FdFkLangID, FdFilmname) values (2, 1, 'Mammo HD')"));
    QlDatabase::execSql(QStringLiteral("Quil3"),
                        QStringLiteral("insert into fvfilmd (FdFkFID, FdFkLangID, FdFilmname) values (2, 2, 'Mammo HD en')"));

    TFVComb comb;
    comb.SetID(11);
    comb.SetParentID(3);
    comb.SetName(QStringLiteral("Entwickler A"));
    for (int i = 0; i < 22; ++i)
        comb.Compar().SetSteps(i, ReferenceSteps[i]);
    comb.SetTemp(34.5);
    comb.SetFilmKind(2);
    comb.SetFilmType(QStringLiteral("HD-Film"));
    comb.SetManufacturer(QStringLiteral("Nordfilm"));
    comb.SetDeveloper(QStringLiteral("Dev 2"));
    comb.SetFixer(QStringLiteral("Fix 1"));
    comb.SetMachine(QStringLiteral("Maschine 7"));
    comb.Setlocation(QStringLiteral("Haus B Raum 12 Keller links neben dem Aufzug hinten"));
    comb.SetDevTime(QStringLiteral("90 s"));
    comb.SetRegDev(QStringLiteral("40 ml"));
    comb.SetRegFix(QStringLiteral("60 ml"));
    store(comb, QStringLiteral("fvcomb"));

    TFVNom nom;
    nom.SetID(21);
    nom.SetParentID(11);
    nom.SetDate(day(2024, 1, 15));
    TFVFixedSteps fixed;
    CalcFSteps(comb.Compar(), fixed);
    nom.SetFixedSteps(fixed);
    store(nom, QStringLiteral("fvnom"));

    TFVAct act;
    act.SetID(31);
    act.SetParentID(21);
    act.SetParentCombID(11);
    act.SetDate(day(2024, 3, 5, 9, 30));
    act.SetNumber(1);
    act.SetTemp(34.0);
    for (int i = 0; i < 22; ++i)
        act.Steps().SetSteps(i, ReferenceSteps[i] + (i > 10 ? 6 : 1));
    store(act, QStringLiteral("fvact"));

    TFVSingle single;
    single.SetID(41);
    single.SetName(QStringLiteral("Probe Süd"));
    single.SetDate(day(2024, 3, 6, 8, 0));
    single.SetTemp(33.5);
    single.SetFilmKind(2);
    for (int i = 0; i < 22; ++i)
        single.Steps().SetSteps(i, i == 5 ? -1 : ReferenceSteps[i] - 3);
    store(single, QStringLiteral("fvezm"));
}

void TestFVPrintFrame::cleanupTestCase()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

void TestFVPrintFrame::init()
{
    m_curves.clear();
}

std::unique_ptr<TKurve> TestFVPrintFrame::makeCurve(TFVDataLevel level, int id, const QColor &color, int offset)
{
    auto curve = std::make_unique<TKurve>();
    curve->SetDataLevel(level);
    curve->SetID(id);
    curve->SetColor(color);
    for (int i = 0; i < 22; ++i)
        curve->Steps().SetSteps(i, i == 5 && offset < 0 ? -1 : ReferenceSteps[i] + offset);
    curve->SetMaxGraphDensity(4.0);
    return curve;
}

// Measurement (main curve, red), then the reference steps (blue) and the
// single measurement with its gap at step 5 (green).
void TestFVPrintFrame::fillCurves(TFVCurvePrintout &printout)
{
    m_curves.clear();
    m_curves.push_back(makeCurve(dlAct, 31, QColor(255, 0, 0), 6));
    m_curves.push_back(makeCurve(dlComb, 11, QColor(0, 0, 255), 0));
    m_curves.push_back(makeCurve(dlSingle, 41, QColor(0, 128, 0), -3));
    printout.Curves.clear();
    for (const auto &curve : m_curves)
        printout.Curves.append(curve.get());
    printout.Today = QDate(2024, 6, 13);
}

// ---- The frame

void TestFVPrintFrame::zoomList_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("scale");

    QTest::newRow("whole page") << "Ganze Seite" << true << -1.0;
    QTest::newRow("page width changes nothing") << "Seitenbreite" << false << 0.3;
    QTest::newRow("100%") << "100%" << false << 1.0;
    QTest::newRow("75%") << "75%" << false << 0.75;
    QTest::newRow("10%") << "10%" << false << 0.1;
    QTest::newRow("above 200% is limited") << "500 %" << false << 2.0;
    QTest::newRow("no digits") << "viel" << false << 0.01;
}

void TestFVPrintFrame::zoomList()
{
    QFETCH(QString, item);
    QFETCH(bool, fit);
    QFETCH(double, scale);

    TFVPrintCurveForm form;
    TFVPrintFrame *frame = form.FVPrintFrame1;
    QCOMPARE(frame->ComboBox1->count(), 8);
    QCOMPARE(frame->ComboBox1->itemText(2), QStringLiteral("100%"));
    QCOMPARE(frame->ComboBox1->itemText(7), QStringLiteral("10%"));
    int index = frame->ComboBox1->findText(item);
    if (index < 0) {
        frame->ComboBox1->addItem(item);
        index = frame->ComboBox1->count() - 1;
    }
    frame->PrintPreview1->SetScale(0.3);
    frame->ComboBox1Change(index);
    QCOMPARE(frame->PrintPreview1->FitOnWindow(), fit);
    if (scale > 0)
        QCOMPARE(frame->PrintPreview1->Scale(), scale);
}

void TestFVPrintFrame::pageSelector_data()
{
    QTest::addColumn<int>("newValue");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<int>("page");

    QTest::newRow("page 0 refused") << 0 << false << 1;
    QTest::newRow("beyond the last page refused") << 3 << false << 1;
    QTest::newRow("page 2") << 2 << true << 2;
}

void TestFVPrintFrame::pageSelector()
{
    QFETCH(int, newValue);
    QFETCH(bool, allowed);
    QFETCH(int, page);

    TFVPrintCurveForm form;
    form.Printout().LargeCurve = true;
    form.Printout().SmallCurveWithData = true;
    form.FVPrintFrame1->PrintPreview1->CalcPageCount();
    TFVPrintFrame *frame = form.FVPrintFrame1;
    QCOMPARE(frame->UpDown1->Max(), 2);
    QCOMPARE(frame->Label3->text(), QStringLiteral("2"));

    bool allow = false;
    frame->UpDown1ChangingEx(allow, newValue, newValue > 1 ? 1 : -1);
    QCOMPARE(allow, allowed);
    QCOMPARE(frame->PrintPreview1->ActualPage(), page);
    QCOMPARE(frame->Edit1->text(), QString::number(page));

    // The arrows move the position only where the handler allows it.
    frame->UpDown1->SetPosition(page);
    frame->UpDown1->Click(+1);
    QCOMPARE(frame->UpDown1->Position(), 2);
    frame->UpDown1->Click(-1);
    QCOMPARE(frame->UpDown1->Position(), 1);
    frame->UpDown1->Click(-1);
    QCOMPARE(frame->UpDown1->Position(), 1);
    QCOMPARE(frame->PrintPreview1->ActualPage(), 1);

    // A page turned in the preview shows in the selector.
    QTest::keyClick(frame->PrintPreview1, Qt::Key_PageDown);
    QCOMPARE(frame->PrintPreview1->ActualPage(), 2);
    QCOMPARE(frame->Edit1->text(), QStringLiteral("2"));
    QCOMPARE(frame->UpDown1->Position(), 2);
}

void TestFVPrintFrame::pageEditTakesDigitsOnly_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<QChar>("kept");

    QTest::newRow("digit") << QChar(u'7') << QChar(u'7');
    QTest::newRow("zero") << QChar(u'0') << QChar(u'0');
    QTest::newRow("backspace") << QChar(8) << QChar(8);
    QTest::newRow("letter") << QChar(u'x') << QChar(0);
    QTest::newRow("comma") << QChar(u',') << QChar(0);
}

void TestFVPrintFrame::pageEditTakesDigitsOnly()
{
    QFETCH(QChar, key);
    QFETCH(QChar, kept);
    TFVPrintFrame::Edit1KeyPress(key);
    QCOMPARE(key, kept);
}

void TestFVPrintFrame::bordersFromTheSettings_data()
{
    QTest::addColumn<QList<int>>("stored");   // -1: not stored
    QTest::addColumn<QList<int>>("borders");  // left, right, top, bottom

    QTest::newRow("machine defaults") << QList<int>{-1, -1, -1, -1} << QList<int>{20, 10, 15, 15};
    QTest::newRow("the user's values") << QList<int>{25, 12, 18, 20} << QList<int>{25, 12, 18, 20};
    QTest::newRow("one value of the user") << QList<int>{30, -1, -1, -1} << QList<int>{30, 10, 15, 15};
}

void TestFVPrintFrame::bordersFromTheSettings()
{
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, borders);

    QlRegistry registry;
    QVERIFY(registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global"), true));
    const char *names[4] = {"PrnLeft", "PrnRight", "PrnTop", "PrnBottom"};
    for (int i = 0; i < 4; ++i) {
        registry.deleteValue(QString::fromLatin1(names[i]));
        if (stored[i] >= 0)
            registry.writeInteger(QString::fromLatin1(names[i]), stored[i]);
    }
    registry.closeKey();

    TFVPrintCurveForm form;
    form.Printout().LargeCurve = true;
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    QCOMPARE((QList<int>{preview->LeftBorder(), preview->RightBorder(), preview->TopBorder(), preview->BottomBorder()}),
             borders);
    QCOMPARE(preview->GetXSize(), 210 - borders[0] - borders[1]);
    QCOMPARE(preview->PageCount(), 1);
    QVERIFY(preview->FitOnWindow());
    QCOMPARE(form.FVPrintFrame1->ComboBox1->currentIndex(), 0);
}

void TestFVPrintFrame::pageCount_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("small");
    QTest::addColumn<int>("pages");

    QTest::newRow("nothing") << false << false << 0;
    QTest::newRow("large curve only") << true << false << 1;
    QTest::newRow("data page only") << false << true << 1;
    QTest::newRow("both") << true << true << 2;
}

void TestFVPrintFrame::pageCount()
{
    QFETCH(bool, large);
    QFETCH(bool, small);
    QFETCH(int, pages);

    TFVPrintCurveForm form;
    fillCurves(form.Printout());
    form.Printout().LargeCurve = large;
    form.Printout().SmallCurveWithData = small;
    QCOMPARE(form.Printout().PageCount(), pages);
    form.FVPrintFrame1->PrintPreview1->CalcPageCount();
    QCOMPARE(form.FVPrintFrame1->PrintPreview1->PageCount(), pages);
    QCOMPARE(form.FVPrintFrame1->Label3->text(), QString::number(pages));
}

// ---- The curve printout's pages

void TestFVPrintFrame::headerAndFooter()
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

void TestFVPrintFrame::dataPageColumns_data()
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

void TestFVPrintFrame::dataPageColumns()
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

void TestFVPrintFrame::missingRecordLeavesItsColumnEmpty()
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

void TestFVPrintFrame::pagesMatchTheReferences_data()
{
    QTest::addColumn<int>("pageNo");
    QTest::newRow("data page with small curve") << 1;
    QTest::newRow("large curve") << 2;
}

void TestFVPrintFrame::pagesMatchTheReferences()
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

void TestFVPrintFrame::curveGridSteps_data()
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

void TestFVPrintFrame::curveGridSteps()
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

// ---- Printing

void TestFVPrintFrame::printingARange()
{
    RecordingCurveForm form;
    fillCurves(form.Printout());
    form.Printout().LargeCurve = true;
    form.Printout().SmallCurveWithData = true;
    form.FormShow();
    QPrinter &printer = form.FVPrintFrame1->PrintPreview1->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_home.filePath(QStringLiteral("range.pdf"));
    printer.setOutputFileName(pdf);

    form.PrintRange(false, 2, 2);
    QCOMPARE(form.pages, QList<int>{2});
    QCOMPARE(form.progress, QStringList{QStringLiteral("Drucke Seite 2 von 2")});
    QCOMPARE(form.gauge, QList<int>{100});
    QVERIFY(FVProgressDialog == nullptr);
    QVERIFY(form.isEnabled());
    QCOMPARE(QlCountPdfPages(pdf).objects, 1);

    form.pages.clear();
    form.progress.clear();
    form.PrintRange(true, 0, 0);
    QCOMPARE(form.pages, (QList<int>{1, 2}));
    QCOMPARE(form.progress, (QStringList{QStringLiteral("Drucke Seite 1 von 2"), QStringLiteral("Drucke Seite 2 von 2")}));
    QCOMPARE(QlCountPdfPages(pdf).count, 2);
}

void TestFVPrintFrame::cancellingStopsTheJob()
{
    RecordingCurveForm form;
    fillCurves(form.Printout());
    form.Printout().LargeCurve = true;
    form.Printout().SmallCurveWithData = true;
    form.FormShow();
    QPrinter &printer = form.FVPrintFrame1->PrintPreview1->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_home.filePath(QStringLiteral("cancelled.pdf")));
    form.cancelAfterPage = 1;
    form.PrintRange(true, 0, 0);
    QCOMPARE(form.pages, QList<int>{1});
    QVERIFY(FVProgressDialog == nullptr);
    QVERIFY(form.isEnabled());
}

void TestFVPrintFrame::progressDialogCancel()
{
    TFVProgressDialog dialog;
    QVERIFY(!dialog.Cancelled);
    QCOMPARE(dialog.Gauge1->maximum(), 100);
    dialog.Button1Click();
    QVERIFY(dialog.Cancelled);
    TFVProgressDialog *seen = nullptr;
    dialog.OnCancel = [&seen](TFVProgressDialog *sender) { seen = sender; };
    dialog.Button1->click();
    QCOMPARE(seen, &dialog);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Fortschritt"));
    QCOMPARE(dialog.GroupBox2->title(), QStringLiteral(" Meldung "));
}

void TestFVPrintFrame::pdfAndBitmapOfThePrintout()
{
    TFVPrintCurveForm form;
    fillCurves(form.Printout());
    form.Printout().LargeCurve = true;
    form.Printout().SmallCurveWithData = true;
    form.Printout().Points = true;
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;

    // QL_PRINT_SAMPLES names a folder to keep the files in for a look.
    const QString folder = PrintSampleFolder(m_home);
    const QString pdf = folder + QStringLiteral("/curveprint.pdf");
    preview->SaveToPdf(pdf);
    QCOMPARE(QlCountPdfPages(pdf).count, 2);
    QCOMPARE(QlCountPdfPages(pdf).objects, 2);

    for (int pageNo = 1; pageNo <= 2; ++pageNo) {
        const QImage image = preview->PageImage(pageNo, 6.0);
        QVERIFY(image.save(folder + QStringLiteral("/curveprint-page%1.png").arg(pageNo)));
        // The red main curve shows inside its plot: right of the labels, below
        // the header, above the footer.
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qRed(px) > 200 && qGreen(px) < 80 && qBlue(px) < 80)
                    ++red;
            }
        QVERIFY2(red > 200, qPrintable(QString::number(red)));
    }
    // The screen shows the same page in its window.
    form.resize(700, 900);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    preview->SetActualPage(2);
    QVERIFY(form.grab().save(folder + QStringLiteral("/curveprint-window.png")));
}

QTEST_MAIN(TestFVPrintFrame)
#include "tst_fvprintframe.moc"
