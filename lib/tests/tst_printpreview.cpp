// SPDX-License-Identifier: LicenseRef-Proprietary
// The print preview: millimetre geometry inside the borders (recorded and on a
// bitmap), text alignment and word wrap of the millimetre canvas, page count
// and page events, zoom, and PDF output with the right number of pages.
#include <QTest>
#include <QSignalSpy>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "printpreview.h"
#include "qlcanvas.h"
#include "qlexception.h"
#include "qlmetcanvas.h"
#include "qltestsupport.h"

namespace {

// Smallest rectangle around the dark pixels, grown pixel by pixel from a null rectangle, which is
// also the result when there is no ink. Grey values of 160 and above do not count, so faint
// smoothed edges do not widen the box.
QRect inkBounds(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

}

class TestPrintPreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void paperAndPrintableSize();
    void lineLandsInsideTheBorders_data();
    void lineLandsInsideTheBorders();
    void lineOnABitmapPage();
    void textAlignment_data();
    void textAlignment();
    void wordWrapInARectangle();
    void wordWrapKeepsThePageClip();
    void pageCountAndActualPage();
    void pageEventsPerOutput();
    void zoom();
    void pdfHasEveryPage_data();
    void pdfHasEveryPage();
    void pdfFailuresAreReported();
    void aFailingPageDoesNotBreakTheWindow();
    void followsThePrinterSetup();

private:
    // A page event as the preview reported it: the page and whether it was
    // drawn for the printer. Nested here, not in the file's own namespace:
    // the test class, seen from every file, holds a list of them.
    struct PageCall
    {
        int page;
        bool printing;
        // QCOMPARE needs this to compare whole lists of calls, so the order of the pages is
        // checked as well.
        bool operator==(const PageCall &o) const { return page == o.page && printing == o.printing; }
    };

    std::unique_ptr<TPrintPreview> m_preview;
    // Filled by the page handler in the order of the calls. Tests that render in several stages
    // empty it in between.
    QList<PageCall> m_calls;
    // What the page handler draws. It is looked up at each call, so a test can replace it after
    // init() has installed the handler.
    std::function<void(TQlMetCanvas &, int)> m_draw;
    // Lives as long as the test object, not just for one test. Files from different tests and
    // table rows share the folder and need names of their own.
    QTemporaryDir m_dir;
};

// Qt Test runs this before each test and each table row, so every one starts with a new preview.
// On A4 the borders leave 180 x 267 mm with the origin at (20, 15), and the numbers expected in
// many tests rest on that.
void TestPrintPreview::init()
{
    m_preview = std::make_unique<TPrintPreview>();
    m_preview->resize(500, 700);
    m_preview->SetLeftBorder(20);
    m_preview->SetRightBorder(10);
    m_preview->SetTopBorder(15);
    m_preview->SetBottomBorder(15);
    m_calls.clear();
    m_draw = [](TQlMetCanvas &canvas, int) { canvas.MetLine(0, 0, 10, 0); };
    m_preview->OnPrintPage = [this](TPrintPreview &, TQlMetCanvas &canvas, int page, bool printing) {
        // Noted before drawing, so a page whose drawing throws is still counted.
        m_calls.append({page, printing});
        m_draw(canvas, page);
    };
}

// Runs after each test, also after a failed one. The preview goes while the members its handler
// uses still exist.
void TestPrintPreview::cleanup()
{
    m_preview.reset();
}

void TestPrintPreview::paperAndPrintableSize()
{
    QCOMPARE(m_preview->PaperSize(), QSizeF(210, 297));
    // 210 - 20 - 10 = 180 wide, and 297 - 15 - 15 = 267 high in the next check.
    QCOMPARE(m_preview->GetXSize(), 180);
    QCOMPARE(m_preview->GetYSize(), 267);
    // A negative border is taken as 0, which leaves 210 - 0 - 10 = 200.
    m_preview->SetLeftBorder(-5);
    QCOMPARE(m_preview->LeftBorder(), 0);
    QCOMPARE(m_preview->GetXSize(), 200);

    m_preview->Printer().setPageOrientation(QPageLayout::Landscape);
    // The orientation was changed directly on the printer, so the preview is told before its sizes
    // are read again.
    m_preview->PrinterChanged(false);
    QCOMPARE(m_preview->PaperSize(), QSizeF(297, 210));
    // Turned, the paper is 210 high: 210 - 15 - 15 = 180.
    QCOMPARE(m_preview->GetYSize(), 180);
}

void TestPrintPreview::lineLandsInsideTheBorders_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<QRectF>("line");   // x1, y1 as topLeft, x2, y2 as bottomRight
    QTest::addColumn<QString>("recorded");

    // The left and top borders are added to the line's coordinates: (0, 0) becomes (20, 15).
    QTest::newRow("origin of the printable area") << 20 << 15 << QRectF(QPointF(0, 0), QPointF(10, 0))
                                                  << "line 20,15 30,15 #000000 w0.4";
    QTest::newRow("no borders") << 0 << 0 << QRectF(QPointF(0, 0), QPointF(10, 0))
                                << "line 0,0 10,0 #000000 w0.4";
    // 25 + 2.5 = 27.5 and 10 + 4.25 = 14.25, so nothing is rounded to whole millimetres on the
    // way.
    QTest::newRow("fractions stay") << 25 << 10 << QRectF(QPointF(2.5, 4.25), QPointF(100, 50.5))
                                    << "line 27.5,14.25 125,60.5 #000000 w0.4";
}

void TestPrintPreview::lineLandsInsideTheBorders()
{
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(QRectF, line);
    QFETCH(QString, recorded);

    m_preview->SetLeftBorder(left);
    m_preview->SetTopBorder(top);
    m_preview->OnCalcPageCount = [](TPrintPreview &p) { p.SetPageCount(1); };
    // Must come before rendering, because RenderPage draws nothing for a page outside the page
    // count.
    m_preview->CalcPageCount();
    // The line is captured by value, since the function is kept in a member beyond this method.
    m_draw = [line](TQlMetCanvas &canvas, int) {
        canvas.SetPenWidth(0.4);
        canvas.MetLine(line.left(), line.top(), line.right(), line.bottom());
    };
    // A surface of 210 x 297 at a scale of 1.0 makes one recorded unit one millimetre, so the
    // expected text can be read as paper coordinates.
    TQlRecordingCanvas recording(QSize(210, 297));
    m_preview->RenderPage(1, recording, 1.0, 1.0);
    QCOMPARE(recording.lines(), QStringList{recorded});
}

void TestPrintPreview::lineOnABitmapPage()
{
    m_preview->OnCalcPageCount = [](TPrintPreview &p) { p.SetPageCount(1); };
    m_preview->CalcPageCount();
    m_draw = [](TQlMetCanvas &canvas, int) {
        canvas.SetPenWidth(0.4);
        canvas.MetLine(0, 0, 10, 0);
    };
    // 10 dots per millimetre: the line runs from x = 200 to 300 on y = 150,
    // 4 dots thick, with flat ends.
    const QImage image = m_preview->PageImage(1, 10.0);
    QCOMPARE(image.size(), QSize(2100, 2970));
    // 10 dots per millimetre are 10000 per metre. The image carries its resolution along with its
    // size.
    QCOMPARE(image.dotsPerMeterX(), 10000);
    // The pen of 0.4 mm is 4 dots thick and centred on y = 150, which gives rows 148 to 151.
    QCOMPARE(inkBounds(image), QRect(200, 148, 100, 4));
}

void TestPrintPreview::textAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("recorded");

    // The recorder measures 2 mm per character and 4 mm per line: "Seite"
    // is 10 mm wide. The point is (50, 30) of the printable area, i.e.
    // (70, 45) of the paper.
    QTest::newRow("left/top") << int(Qt::AlignLeft | Qt::AlignTop) << "text 70,45 \"Seite\" #000000";
    // The point is the right end of the text: 70 - 10 = 60. Centred, half the width goes off: 70 -
    // 5 = 65.
    QTest::newRow("right/top") << int(Qt::AlignRight | Qt::AlignTop) << "text 60,45 \"Seite\" #000000";
    QTest::newRow("centre/top") << int(Qt::AlignHCenter | Qt::AlignTop) << "text 65,45 \"Seite\" #000000";
    // The point is the lower edge of the line: 45 - 4 = 41.
    QTest::newRow("left/bottom") << int(Qt::AlignLeft | Qt::AlignBottom) << "text 70,41 \"Seite\" #000000";
    QTest::newRow("right/bottom") << int(Qt::AlignRight | Qt::AlignBottom) << "text 60,41 \"Seite\" #000000";
}

void TestPrintPreview::textAlignment()
{
    // The table carries the flags as a plain int, and they are turned back into an alignment
    // below.
    QFETCH(int, alignment);
    QFETCH(QString, recorded);

    TQlRecordingCanvas recording(QSize(210, 297), 2, 4);
    // The rectangle is the printable area. Its corner (20, 15) is added to the coordinates passed
    // to the canvas.
    TQlMetCanvas canvas(recording, 1.0, 1.0, QRectF(20, 15, 180, 267));
    canvas.SetTextAlign(Qt::Alignment(alignment));
    canvas.MetText(50, 30, QStringLiteral("Seite"));
    QCOMPARE(recording.lines(), QStringList{recorded});
    QCOMPARE(canvas.MetTextWidth(QStringLiteral("Seite")), 10.0);
    QCOMPARE(canvas.MetTextHeight(QStringLiteral("Mg")), 4.0);
}

void TestPrintPreview::wordWrapInARectangle()
{
    // 2 mm per character: 24 mm hold 12 characters a line; 10 mm of height
    // hold two whole lines of 4 mm: the rest is left out, and the second
    // line ends with "…" to say so.
    TQlRecordingCanvas recording(QSize(210, 297), 2, 4);
    TQlMetCanvas canvas(recording, 1.0, 1.0, QRectF(20, 15, 180, 267));
    // Set on purpose to something other than left and top: the wrapped text must ignore it, and
    // the last check finds it unchanged.
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignBottom);
    // "Raum 12 Keller" would be 14 characters, so the line breaks after "Raum 12". "Keller links"
    // has exactly 12, but its last letter gives way to the mark for the text left out.
    canvas.MetTextRect(10, 50, 34, 60, QStringLiteral("Raum 12 Keller links\nhinten Ost und noch mehr"));
    QCOMPARE(recording.lines(), (QStringList{
                                    "clip 30,65,54,75",
                                    "text 30,65 \"Raum 12\" #000000",
                                    "text 30,69 \"Keller link…\" #000000",
                                    "noclip",
                                }));
    QCOMPARE(canvas.TextAlign(), Qt::AlignRight | Qt::AlignBottom);
}

void TestPrintPreview::wordWrapKeepsThePageClip()
{
    // A column clipped by the page: the text's rectangle is clipped within
    // it, and the column's clip holds again for what follows.
    TQlRecordingCanvas recording(QSize(210, 297), 2, 4);
    TQlMetCanvas canvas(recording, 1.0, 1.0, QRectF(20, 15, 180, 267));
    // On paper the column runs from 20 to 50 across and from 15 to 115 down.
    canvas.MetClip(0, 0, 30, 100);
    // The rectangle would reach 60 + 20 = 80 on paper, but the column ends at 50. The clip
    // recorded for the text is therefore the part common to both.
    canvas.MetTextRect(10, 50, 60, 70, QStringLiteral("Haus B"));
    canvas.MetText(10, 80, QStringLiteral("x"));
    canvas.CancelClip();
    QCOMPARE(recording.lines(), (QStringList{
                                    "clip 20,15,50,115",
                                    "clip 30,65,50,85",
                                    "text 30,65 \"Haus B\" #000000",
                                    "clip 20,15,50,115",
                                    "text 30,95 \"x\" #000000",
                                    "noclip",
                                }));
}

void TestPrintPreview::pageCountAndActualPage()
{
    // Set up before the first count, so that its signal is caught.
    QSignalSpy counts(m_preview.get(), &TPrintPreview::pageCountChanged);
    int asked = 0;
    m_preview->OnCalcPageCount = [&asked](TPrintPreview &p) {
        ++asked;
        p.SetPageCount(3);
    };
    // A change of printer asks for the page count again, exactly once.
    m_preview->PrinterChanged(false);
    QCOMPARE(asked, 1);
    QCOMPARE(m_preview->PageCount(), 3);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(m_preview->ActualPage(), 1);

    m_preview->SetActualPage(3);
    QCOMPARE(m_preview->ActualPage(), 3);
    // Page numbers are held between 1 and the page count: 7 leaves page 3, and 0 gives page 1.
    m_preview->SetActualPage(7);
    QCOMPARE(m_preview->ActualPage(), 3);
    m_preview->SetActualPage(0);
    QCOMPARE(m_preview->ActualPage(), 1);

    // Fewer pages pull the page shown back into range.
    m_preview->SetActualPage(3);
    m_preview->SetPageCount(2);
    QCOMPARE(m_preview->ActualPage(), 2);
    // A negative count is stored as 0.
    m_preview->SetPageCount(-4);
    QCOMPARE(m_preview->PageCount(), 0);
}

void TestPrintPreview::pageEventsPerOutput()
{
    m_preview->OnCalcPageCount = [](TPrintPreview &p) { p.SetPageCount(3); };
    m_preview->CalcPageCount();
    TQlRecordingCanvas recording(QSize(210, 297));

    // Pages 0 and 4 lie outside the three counted pages, so the page handler must not be called.
    m_preview->RenderPage(0, recording, 1, 1);
    m_preview->RenderPage(4, recording, 1, 1);
    QVERIFY(m_calls.isEmpty());

    m_preview->RenderPage(2, recording, 1, 1);
    (void)m_preview->PageImage(3, 2.0);
    // Rendering onto a canvas and making an image both report that they are not printing.
    QCOMPARE(m_calls, (QList<PageCall>{{2, false}, {3, false}}));

    m_calls.clear();
    bool printingSeen = false;
    // Captures a local variable by reference, which works because the pages are drawn while this
    // method is still running.
    m_draw = [&](TQlMetCanvas &, int) { printingSeen = m_preview->Printing(); };
    m_preview->SaveToPdf(m_dir.filePath(QStringLiteral("all.pdf")));
    QCOMPARE(m_calls, (QList<PageCall>{{1, true}, {2, true}, {3, true}}));
    QVERIFY(printingSeen);
    // The flag holds only during the output and is off again once SaveToPdf has returned.
    QVERIFY(!m_preview->Printing());

    m_calls.clear();
    QPrinter &printer = m_preview->Printer();
    // The printer writes to a PDF file, so the test needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("range.pdf")));
    m_preview->PrintPages(2, 2);
    QCOMPARE(m_calls, (QList<PageCall>{{2, true}}));
    QCOMPARE(QlCountPdfPages(m_dir.filePath(QStringLiteral("range.pdf"))).objects, 1);

    m_calls.clear();
    m_preview->Print();
    // Printing without a range reports every page, even after a print of page 2 alone.
    QCOMPARE(m_calls, (QList<PageCall>{{1, true}, {2, true}, {3, true}}));
}

void TestPrintPreview::zoom()
{
    m_preview->show();
    // The fitted scale depends on the size of the viewport, so the window has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
    QSignalSpy scales(m_preview.get(), &TPrintPreview::scaleChanged);
    m_preview->SetScale(0.5);
    QCOMPARE(m_preview->Scale(), 0.5);
    // Choosing a scale ends the fitting to the window.
    QVERIFY(!m_preview->FitOnWindow());
    // At scale 1 a millimetre takes dpi / 25.4 pixels. With 96 dpi and a scale of 0.5 that is
    // about 1.89.
    QCOMPARE(m_preview->PixelsPerMm(), 0.5 * m_preview->logicalDpiX() / 25.4);
    // The scale is held between 0.01 and 10: 50 becomes 10, and 0 becomes 0.01.
    m_preview->SetScale(50);
    QCOMPARE(m_preview->Scale(), 10.0);
    m_preview->SetScale(0);
    QCOMPARE(m_preview->Scale(), 0.01);
    // One signal for each of the three changes, carried by 0.5, 10 and 0.01.
    QCOMPARE(scales.size(), 3);

    m_preview->SetFitOnWindow(true);
    QVERIFY(m_preview->FitOnWindow());
    const QSize room = m_preview->viewport()->size();
    const double ppm = m_preview->PixelsPerMm();
    QVERIFY2(297 * ppm <= room.height() && 210 * ppm <= room.width(),
             qPrintable(QStringLiteral("%1 px/mm in %2x%3").arg(ppm).arg(room.width()).arg(room.height())));
    // The height is the tighter side here: 700 / 297 is about 2.36 and 500 / 210 about 2.38.
    QVERIFY(297 * ppm > room.height() - 40);   // it fills the window, not a corner of it

    // While fitting is on, a larger window enlarges the page without a further call.
    m_preview->resize(1000, 1400);
    QVERIFY(m_preview->PixelsPerMm() > ppm);
}

void TestPrintPreview::pdfHasEveryPage_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("expected");

    // An end of 0 means up to the last page.
    QTest::newRow("one page") << 1 << 1 << 0 << 1;
    QTest::newRow("three pages") << 3 << 1 << 0 << 3;
    QTest::newRow("pages 2 to 3 of 4") << 4 << 2 << 3 << 2;
    // The end is cut to the page count: from page 2 of 2 to 9 leaves one page.
    QTest::newRow("range beyond the end") << 2 << 2 << 9 << 1;
}

void TestPrintPreview::pdfHasEveryPage()
{
    QFETCH(int, pages);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, expected);

    // The number is captured by value, since the preview keeps the handler beyond this method.
    m_preview->OnCalcPageCount = [pages](TPrintPreview &p) { p.SetPageCount(pages); };
    m_preview->CalcPageCount();
    m_draw = [](TQlMetCanvas &canvas, int page) {
        canvas.MetText(0, 0, QStringLiteral("Seite %1").arg(page));
        canvas.MetRect(0, 10, 50, 30);
    };
    // The row's numbers go into the name, so no row can read the file of another.
    const QString path = m_dir.filePath(QStringLiteral("pages-%1-%2-%3.pdf").arg(pages).arg(from).arg(to));
    m_preview->SaveToPdf(path, from, to);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.size() > 500);
    QVERIFY(file.read(5) == "%PDF-");
    const QlPdfPages counted = QlCountPdfPages(path);
    // Both figures from the counter must agree with the expected number of pages.
    QCOMPARE(counted.count, expected);
    QCOMPARE(counted.objects, expected);
}

void TestPrintPreview::pdfFailuresAreReported()
{
    // With no pages, saving throws and must not leave a file behind.
    m_preview->OnCalcPageCount = [](TPrintPreview &p) { p.SetPageCount(0); };
    m_preview->CalcPageCount();
    QVERIFY_THROWS_EXCEPTION(QlException, m_preview->SaveToPdf(m_dir.filePath(QStringLiteral("none.pdf"))));
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("none.pdf"))));

    // With one page to print, the next failure can only come from the missing folder.
    m_preview->SetPageCount(1);
    QVERIFY_THROWS_EXCEPTION(QlException,
                             m_preview->SaveToPdf(m_dir.filePath(QStringLiteral("missing/folder/x.pdf"))));
    // The printing flag must be cleared on the way out of a failed output too.
    QVERIFY(!m_preview->Printing());
}

void TestPrintPreview::aFailingPageDoesNotBreakTheWindow()
{
    m_preview->OnCalcPageCount = [](TPrintPreview &p) { p.SetPageCount(1); };
    m_preview->CalcPageCount();
    m_draw = [](TQlMetCanvas &, int) { throw QlException(QStringLiteral("no data")); };
    TQlRecordingCanvas recording(QSize(210, 297));
    // A direct caller gets the page's exception.
    QVERIFY_THROWS_EXCEPTION(QlException, m_preview->RenderPage(1, recording, 1, 1));
    // grab() makes the window paint itself. Here the exception must stop inside the preview, since
    // Qt does not support exceptions leaving an event handler.
    const QImage shot = m_preview->grab().toImage();
    QVERIFY(!shot.isNull());
    // One call from RenderPage and one from the window's painting, both noted before the drawing
    // threw.
    QCOMPARE(m_calls.size(), 2);
}

void TestPrintPreview::followsThePrinterSetup()
{
    TQlSharedPrinter &shared = TQlSharedPrinter::Instance();
    const QPageLayout before = shared.Printer().pageLayout();
    // Other previews use the same printer, so its layout is put back however the method ends, also
    // when a failed check returns early.
    const auto restore = qScopeGuard([&shared, before] {
        shared.Printer().setPageLayout(before);
        shared.NotifyChanged();
    });
    int counted = 0;
    m_preview->OnCalcPageCount = [&counted](TPrintPreview &preview) {
        ++counted;
        preview.SetPageCount(2);
    };

    // The printer set-up chooses A5 landscape.
    shared.Printer().setPageSize(QPageSize(QPageSize::A5));
    shared.Printer().setPageOrientation(QPageLayout::Landscape);
    // Size and orientation are both set before the notice goes out, so the preview counts its
    // pages once, not twice.
    shared.NotifyChanged();
    // An open preview follows at once and counts its pages again ...
    QCOMPARE(m_preview->PaperSize(), QSizeF(210, 148));
    // A5 lying on its side is 210 wide, like A4 upright: 210 - 20 - 10 = 180.
    QCOMPARE(m_preview->GetXSize(), 180);
    QCOMPARE(counted, 1);
    QCOMPARE(m_preview->PageCount(), 2);
    // ... and one made later starts from it, measuring from the paper's edge.
    TPrintPreview later;
    QCOMPARE(later.PaperSize(), QSizeF(210, 148));
    QCOMPARE(later.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    QVERIFY(later.Printer().fullPage());

    // A printout that turns its own page leaves the set-up and the other
    // previews as they are.
    later.Printer().setPageOrientation(QPageLayout::Portrait);
    later.PrinterChanged(false);
    // Upright A5 swaps the sides of the landscape paper it started from.
    QCOMPARE(later.PaperSize(), QSizeF(148, 210));
    QCOMPARE(shared.Printer().pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(m_preview->PaperSize(), QSizeF(210, 148));
}

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
