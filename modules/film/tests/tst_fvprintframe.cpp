// SPDX-License-Identifier: LicenseRef-Proprietary
// The print skeleton of the film module with the step-curve form: zoom list,
// page selector, borders from the settings, page count, printing a page range
// with the progress dialog, a cancelled job, and the printout rendered as PDF
// and PNG. The printout's pages themselves are checked without a window in
// tst_fvcurveprintout.
#include "curvefixture_film.h"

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

using namespace curvefixture;

namespace {

// The curve form with a record of the pages it draws and what the progress
// dialog showed meanwhile.
class RecordingCurveForm : public TFVPrintCurveForm
{
public:
    using TFVPrintCurveForm::TFVPrintCurveForm;

    QList<int> pages;
    QStringList progress;
    QList<int> gauge;
    // Pages are numbered from 1, so the initial 0 matches no page and the job runs through.
    int cancelAfterPage = 0;

    // The base class draws first, so a page is recorded only once it is complete, and a cancel
    // click comes after that page and before the next one.
    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override
    {
        TFVPrintCurveForm::PrintPage(canvas, pageNo, printing);
        pages.append(pageNo);
        // The global dialog pointer is null when no job is running. A page drawn outside a job is
        // therefore recorded without progress text or gauge value.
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

// Most tests build a form, choose its pages through the LargeCurve and SmallCurveWithData flags,
// and then drive the frame's handlers or the preview directly. The printing tests use
// RecordingCurveForm to look into the job while it runs, because the progress dialog is gone once
// PrintRange returns.
class TestFVPrintFrame : public QObject, protected curvefixture::TCurveFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { StartFixture(); }
    void cleanupTestCase() { StopFixture(); }
    void init() { m_curves.clear(); }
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
    void printingARange();
    void cancellingStopsTheJob();
    void progressDialogCancel();
    void pdfAndBitmapOfThePrintout();
};

void TestFVPrintFrame::zoomList_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("scale");

    // A negative scale means that the scale is not compared, since fitting to the window leaves no
    // fixed value to expect.
    QTest::newRow("whole page") << "Ganze Seite" << true << -1.0;
    // 0.3 is the scale the test sets beforehand, so finding it again proves that the item left it
    // alone.
    QTest::newRow("page width changes nothing") << "Seitenbreite" << false << 0.3;
    QTest::newRow("100%") << "100%" << false << 1.0;
    QTest::newRow("75%") << "75%" << false << 0.75;
    QTest::newRow("10%") << "10%" << false << 0.1;
    QTest::newRow("above 200% is limited") << "500 %" << false << 2.0;
    // Text without a number ends at the small scale 0.01 and not at 0.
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
    // An item the list lacks is appended, because the handler takes an index and not a text.
    if (index < 0) {
        frame->ComboBox1->addItem(item);
        index = frame->ComboBox1->count() - 1;
    }
    // 0.3 differs from the scale of every row that is meant to change it, so a handler that did
    // nothing would be noticed.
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
    // The page count is taken after both flags are set. It also passes the result on to the
    // selector's maximum and to the label, which are checked next.
    form.FVPrintFrame1->PrintPreview1->CalcPageCount();
    TFVPrintFrame *frame = form.FVPrintFrame1;
    QCOMPARE(frame->UpDown1->Max(), 2);
    QCOMPARE(frame->Label3->text(), QStringLiteral("2"));

    // Starting with false means that the row for page 2 passes only if the handler itself grants
    // the change.
    bool allow = false;
    frame->UpDown1ChangingEx(allow, newValue, newValue > 1 ? 1 : -1);
    QCOMPARE(allow, allowed);
    QCOMPARE(frame->PrintPreview1->ActualPage(), page);
    QCOMPARE(frame->Edit1->text(), QString::number(page));

    // The arrows move the position only where the handler allows it.
    frame->UpDown1->SetPosition(page);
    // From page 1 this moves to 2. From page 2 it asks for page 3, which is refused, so every row
    // stands at 2 afterwards.
    frame->UpDown1->Click(+1);
    QCOMPARE(frame->UpDown1->Position(), 2);
    frame->UpDown1->Click(-1);
    QCOMPARE(frame->UpDown1->Position(), 1);
    // Already at page 1, this asks for page 0. Neither the position nor the shown page may move.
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
    // Backspace arrives as a character as well and must pass, or typed digits could not be
    // removed.
    QTest::newRow("backspace") << QChar(8) << QChar(8);
    // A refused key is replaced by the null character.
    QTest::newRow("letter") << QChar(u'x') << QChar(0);
    QTest::newRow("comma") << QChar(u',') << QChar(0);
}

void TestFVPrintFrame::pageEditTakesDigitsOnly()
{
    QFETCH(QChar, key);
    QFETCH(QChar, kept);
    // The handler changes the key it is given, so the same variable carries the result.
    TFVPrintFrame::Edit1KeyPress(key);
    QCOMPARE(key, kept);
}

void TestFVPrintFrame::bordersFromTheSettings_data()
{
    QTest::addColumn<QList<int>>("stored");   // -1: not stored
    QTest::addColumn<QList<int>>("borders");  // left, right, top, bottom

    QTest::newRow("machine defaults") << QList<int>{-1, -1, -1, -1} << QList<int>{20, 10, 15, 15};
    QTest::newRow("the user's values") << QList<int>{25, 12, 18, 20} << QList<int>{25, 12, 18, 20};
    // Each border falls back to its default on its own: a stored left border of 30 leaves 10, 15
    // and 15 for the others.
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
        // The value is removed even if the row stores none. Otherwise the third row would still
        // find 12, 18 and 20 from the second.
        registry.deleteValue(QString::fromLatin1(names[i]));
        if (stored[i] >= 0)
            registry.writeInteger(QString::fromLatin1(names[i]), stored[i]);
    }
    registry.closeKey();

    // The form is created only after the settings are written and the key is closed, so it cannot
    // have picked up the values of the row before.
    TFVPrintCurveForm form;
    form.Printout().LargeCurve = true;
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    QCOMPARE((QList<int>{preview->LeftBorder(), preview->RightBorder(), preview->TopBorder(), preview->BottomBorder()}),
             borders);
    // The usable width is the 210 mm of an A4 page less the left and right borders, for example
    // 210 - 20 - 10 = 180.
    QCOMPARE(preview->GetXSize(), 210 - borders[0] - borders[1]);
    QCOMPARE(preview->PageCount(), 1);
    QVERIFY(preview->FitOnWindow());
    // Entry 0 of the zoom list has to agree with the fitted preview, so that the list shows the
    // zoom in effect.
    QCOMPARE(form.FVPrintFrame1->ComboBox1->currentIndex(), 0);
}

void TestFVPrintFrame::pageCount_data()
{
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("small");
    QTest::addColumn<int>("pages");

    // With neither page chosen the count is 0, not a single empty page.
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
    // The count must agree in three places: the printout, the preview and the label beside the
    // page selector.
    QCOMPARE(form.FVPrintFrame1->PrintPreview1->PageCount(), pages);
    QCOMPARE(form.FVPrintFrame1->Label3->text(), QString::number(pages));
}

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

    // With false as the first argument the two page numbers limit the job. With true, as further
    // down, they are ignored and both pages print although 0 and 0 are passed.
    form.PrintRange(false, 2, 2);
    QCOMPARE(form.pages, QList<int>{2});
    // The text names the page number within the whole printout, so a job of one page still says 2
    // of 2.
    QCOMPARE(form.progress, QStringList{QStringLiteral("Drucke Seite 2 von 2")});
    QCOMPARE(form.gauge, QList<int>{100});
    // When the job is over the dialog pointer is null again and the form accepts input. The
    // cancelled job below has to end in the same state.
    QVERIFY(FVProgressDialog == nullptr);
    QVERIFY(form.isEnabled());
    QCOMPARE(QlCountPdfPages(pdf).objects, 1);

    // The lists only grow, so the first job's entries are removed before the second job. The gauge
    // values are not compared again.
    form.pages.clear();
    form.progress.clear();
    form.PrintRange(true, 0, 0);
    QCOMPARE(form.pages, (QList<int>{1, 2}));
    QCOMPARE(form.progress, (QStringList{QStringLiteral("Drucke Seite 1 von 2"), QStringLiteral("Drucke Seite 2 von 2")}));
    // The second job writes to the same file name. Two pages, not three, show that it replaced the
    // first file.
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
    // The click falls while page 1 is being recorded, so page 2 must never reach PrintPage.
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
    // No OnCancel handler is set yet. The click must still set Cancelled and must not depend on a
    // handler.
    dialog.Button1Click();
    QVERIFY(dialog.Cancelled);
    TFVProgressDialog *seen = nullptr;
    dialog.OnCancel = [&seen](TFVProgressDialog *sender) { seen = sender; };
    dialog.Button1->click();
    // The handler receives the dialog that was cancelled, here the local one.
    QCOMPARE(seen, &dialog);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Fortschritt"));
    // The blanks around the word belong to the expected title.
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
        // The count runs over the whole image. White paper and black or grey text fail the test
        // because their green and blue are not low while red is high.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                if (qRed(px) > 200 && qGreen(px) < 80 && qBlue(px) < 80)
                    ++red;
            }
        // A limit of 200 pixels asks for a real line, so a few stray red pixels do not pass. Both
        // pages have to meet it.
        QVERIFY2(red > 200, qPrintable(QString::number(red)));
    }
    // The screen shows the same page in its window.
    form.resize(700, 900);
    // The form has to be exposed before it is grabbed, and page 2 is selected in between so that
    // the picture shows the data page.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    preview->SetActualPage(2);
    QVERIFY(form.grab().save(folder + QStringLiteral("/curveprint-window.png")));
}

// The tests create widgets and show a window, so they need the application object this macro sets
// up. QTEST_GUILESS_MAIN would not provide one for widgets.
QTEST_MAIN(TestFVPrintFrame)
#include "tst_fvprintframe.moc"
