// SPDX-License-Identifier: LicenseRef-Proprietary
#include "printpreview.h"
#include "qlcanvas.h"
#include "qlerrorsink.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlprintframe.h"
#include "qlrangelist.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QList>
#include <QTest>

#include <stdexcept>

namespace {

// Gives trimRange list elements that carry nothing but an id, so the ids left in the list show
// exactly which elements survived.
struct Rec
{
    explicit Rec(int id) : m_id(id) {}
    int ID() const { return m_id; }
    int m_id;
};

// A print form whose hooks are driven by public switches and leave their traces in public
// counters. A test sets the switches before it calls FormShow or PrintRange, because the base
// class calls the overrides from there.
class CountingForm : public TQlPrintForm
{
public:
    explicit CountingForm(const TQlPrintTexts &texts = {}, TLangCache *lc = nullptr) : TQlPrintForm(texts, lc) {}
    // Read anew at each count, so a test that changes it sees the new value only after the form
    // has counted again.
    int Pages = 3;
    bool FailPrepare = false;
    // 0 matches no page, since the pages asked for start at 1; the default run is therefore never
    // cancelled.
    int CancelAt = 0;   // the user presses "Abbruch" while this page prints
    bool TurnInPrepare = false;   // Prepare turns the printer, as the table printout does
    QList<int> Printed;
    int Counts = 0;               // calls of CalcPageCount
    // Starts true and is only ever ANDed, so a single count before Prepare turns it false for
    // good.
    bool PreparedBeforeCount = true;
    bool CancelWasDefault = false;   // the progress window's cancel button, while printing

protected:
    void Prepare() override
    {
        // Set ahead of the throw, so a count that follows a failed Prepare still passes as one
        // made after it.
        m_prepared = true;
        if (FailPrepare)
            throw std::runtime_error("database locked");
        // The same PrinterChanged call made outside Prepare causes a count. From in here it must
        // not add one, or showCountsPagesOnce would find 2 counts after a show instead of 1.
        if (TurnInPrepare) {
            SetReportOrientation(QPageLayout::Landscape);
            Preview()->PrinterChanged(false);
        }
    }
    int CalcPageCount() override
    {
        ++Counts;
        PreparedBeforeCount = PreparedBeforeCount && m_prepared;
        return Pages;
    }
    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override
    {
        // Pages are also drawn without being printed. Those calls must leave Printed and the
        // progress window alone, or the list would hold more than the printed pages.
        if (printing) {
            if (Progress())
                CancelWasDefault = Progress()->Button1->isDefault();
            // click() runs the button's handlers before it returns, so the cancel has already
            // happened when PageProgress is called just below.
            if (pageNo == CancelAt && Progress())
                Progress()->Button1->click();
            PageProgress(pageNo, Pages);
            // Reached only when PageProgress returns normally. With a cancel on page 2 the
            // expected list is {1}, so control has to leave this method before the append.
            Printed.append(pageNo);
        }
        canvas.MetText(0, 0, QString::number(pageNo));
    }

private:
    bool m_prepared = false;
};

} // namespace

// Most tests build their own frame or form and call its handlers directly, so no window has to be
// shown and no event loop has to run. A slot ending in _data fills the table for the test of the
// same name, which then runs once per row.
class TestQlPrintFrame : public QObject
{
    Q_OBJECT

private slots:
    void zoom_data();
    void zoom();
    void textsWithoutLoadedLanguage();
    void keyFilter_data();
    void keyFilter();
    void pageStepping();
    void printing_data();
    void printing();
    void showCountsPagesOnce_data();
    void showCountsPagesOnce();
    void failedPreparationIsReported();
    void failedPreparationReachesErrorSink();
    void trimRange_data();
    void trimRange();
    void wrappedHeightMatchesDrawnLines_data();
    void wrappedHeightMatchesDrawnLines();
};

void TestQlPrintFrame::zoom_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("fit");
    QTest::addColumn<double>("scale");
    // The scale before the choice is 0.5 with fitting off.
    QTest::newRow("whole page fits") << 0 << true << 0.5;
    // Keeping 0.5 here differs from both 1.0 and 0.1, so an unwanted change of scale would be
    // noticed.
    QTest::newRow("page width leaves the zoom") << 1 << false << 0.5;
    QTest::newRow("100%") << 2 << false << 1.0;
    QTest::newRow("10%") << 7 << false << 0.1;
}

void TestQlPrintFrame::zoom()
{
    QFETCH(int, index);
    QFETCH(bool, fit);
    QFETCH(double, scale);
    TQlPrintFrame frame(TQlPrintTexts{});
    frame.PrintPreview1->SetScale(0.5);
    frame.ComboBox1->setCurrentIndex(index);
    // setCurrentIndex signals only a real change of index. The direct call makes the handler run
    // for every row, even when the box already stands at that index.
    frame.ComboBox1Change(index);
    QCOMPARE(frame.PrintPreview1->FitOnWindow(), fit);
    QCOMPARE(frame.PrintPreview1->Scale(), scale);
}

// A module whose texts are not loaded yet keeps the German words rather
// than showing placeholders.
void TestQlPrintFrame::textsWithoutLoadedLanguage()
{
    // Declared before the form, which gets its address, and so destroyed after it.
    TLangCache empty(3, QStringLiteral("QuilDB"));
    TQlPrintTexts texts;
    texts.PageTag = 295;
    texts.WholePageTag = 562;
    texts.PageWidthTag = 563;
    CountingForm form(texts, &empty);
    form.FormShow();
    QCOMPARE(form.PrintFrame()->ComboBox1->itemText(0), QStringLiteral("Ganze Seite"));
    QCOMPARE(form.PrintFrame()->ComboBox1->itemText(1), QStringLiteral("Seitenbreite"));
    QCOMPARE(form.PrintFrame()->Label1->text(), QStringLiteral("Seite"));
}

void TestQlPrintFrame::keyFilter_data()
{
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("passes");
    QTest::newRow("digit") << QChar(u'7') << true;
    QTest::newRow("backspace") << QChar(8) << true;
    QTest::newRow("letter") << QChar(u'a') << false;
    QTest::newRow("minus") << QChar(u'-') << false;
}

void TestQlPrintFrame::keyFilter()
{
    QFETCH(QChar, key);
    QFETCH(bool, passes);
    // The filter takes its argument by reference and sets it to the null character to reject a
    // key, so it works on a copy of the fetched one.
    QChar k = key;
    TQlPrintFrame::Edit1KeyPress(k);
    QCOMPARE(!k.isNull(), passes);

    // Typed into the edit, letters never arrive.
    TQlPrintFrame frame(TQlPrintTexts{});
    // A read-only QLineEdit ignores typed keys; without this line the text would stay empty
    // whatever the filter did.
    frame.Edit1->setReadOnly(false);
    frame.Edit1->clear();
    QTest::keyClicks(frame.Edit1, QStringLiteral("a1b"));
    QCOMPARE(frame.Edit1->text(), QStringLiteral("1"));
}

void TestQlPrintFrame::pageStepping()
{
    CountingForm form;
    // The preview's count ends in CountingForm::CalcPageCount, and the result 3 has to reach both
    // the label and the upper limit of the up-down control.
    form.Preview()->CalcPageCount();
    QCOMPARE(form.PrintFrame()->Label3->text(), QStringLiteral("3"));
    QCOMPARE(form.PrintFrame()->UpDown1->Max(), 3);
    TQlUpDown *upDown = form.PrintFrame()->UpDown1;
    // Two steps lead to page 3, so the stepping starts from page 1.
    upDown->Click(+1);
    upDown->Click(+1);
    QCOMPARE(form.Preview()->ActualPage(), 3);
    QCOMPARE(form.PrintFrame()->Edit1->text(), QStringLiteral("3"));
    // Beyond the last page nothing moves.
    upDown->Click(+1);
    QCOMPARE(upDown->Position(), 3);
    QCOMPARE(form.Preview()->ActualPage(), 3);
    QCOMPARE(form.PrintFrame()->Edit1->text(), QStringLiteral("3"));
}

void TestQlPrintFrame::printing_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<QList<int>>("printed");
    QTest::addColumn<bool>("result");
    QTest::newRow("all pages") << 0 << QList<int>{1, 2, 3} << true;
    // Page 2 is where the cancel arrives, so only page 1 counts as printed and PrintRange returns
    // false.
    QTest::newRow("cancelled on page 2") << 2 << QList<int>{1} << false;
}

void TestQlPrintFrame::printing()
{
    QFETCH(int, cancelAt);
    QFETCH(QList<int>, printed);
    QFETCH(bool, result);
    QTemporaryDir dir;
    CountingForm form;
    form.CancelAt = cancelAt;
    // The count comes first, so that the page total is known when the range 0, 0 is printed; that
    // range is expected to cover pages 1 to 3.
    form.Preview()->CalcPageCount();
    // Printing into a PDF file in the temporary directory needs no printer device.
    form.Preview()->Printer().setOutputFormat(QPrinter::PdfFormat);
    form.Preview()->Printer().setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    QCOMPARE(form.PrintRange(true, 0, 0), result);
    QCOMPARE(form.Printed, printed);
    QVERIFY(form.CancelWasDefault);
    // Holds after a cancel as well: the progress window is gone and the form takes input again on
    // both ways out.
    QVERIFY(form.Progress() == nullptr);
    QVERIFY(form.isEnabled());
}

void TestQlPrintFrame::showCountsPagesOnce_data()
{
    QTest::addColumn<bool>("turn");
    QTest::newRow("plain report") << false;
    QTest::newRow("Prepare turns the printer") << true;
}

void TestQlPrintFrame::showCountsPagesOnce()
{
    // Counting may read and lay out every row of a report: a show counts
    // once, after Prepare, and a later change of the printer counts again.
    QFETCH(bool, turn);
    CountingForm form;
    form.Pages = 4;
    // Must be set before FormShow, since Prepare runs inside it.
    form.TurnInPrepare = turn;
    form.FormShow();
    QCOMPARE(form.Counts, 1);
    QVERIFY(form.PreparedBeforeCount);
    QCOMPARE(form.Preview()->PageCount(), 4);
    form.Pages = 5;
    // Pages is now 5, but the preview keeps 4 until this call makes the form count again.
    form.Preview()->PrinterChanged(false);
    QCOMPARE(form.Counts, 2);
    QCOMPARE(form.Preview()->PageCount(), 5);
}

void TestQlPrintFrame::failedPreparationIsReported()
{
    QStringList reported;
    // The handler is static and shared by all forms, so the old one is kept to be put back.
    const auto saved = TQlPrintForm::ShowPrintError;
    TQlPrintForm::ShowPrintError = [&](const QString &text) { reported.append(text); };
    CountingForm form;
    form.FailPrepare = true;
    form.FormShow();
    // Restored before the first check: a failing QCOMPARE returns at once and would leave a
    // handler installed that refers to the local list.
    TQlPrintForm::ShowPrintError = saved;
    QCOMPARE(reported, QStringList{QStringLiteral("database locked")});
    // The exception does not leave FormShow, and the form stays usable with a page count of 0.
    QCOMPARE(form.Preview()->PageCount(), 0);
    QCOMPARE(form.PrintFrame()->Label3->text(), QStringLiteral("0"));
}

// Left to itself the form opens no window: the failure goes to the sink the
// program installs.
void TestQlPrintFrame::failedPreparationReachesErrorSink()
{
    QStringList reported;
    const TQlErrorSink previous =
        QlSetErrorSink([&](const QString &text) { reported.append(text); });
    {
        CountingForm form;
        form.FailPrepare = true;
        form.FormShow();
    }
    // Putting the old sink back returns the one in force until now; a non-empty result shows that
    // the form did not remove ours. It comes before the checks for the reason given in
    // failedPreparationIsReported.
    const TQlErrorSink ours = QlSetErrorSink(previous);
    QVERIFY(ours);
    QCOMPARE(reported, QStringList{QStringLiteral("database locked")});
}

void TestQlPrintFrame::trimRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("in order") << 2 << 4 << QList<int>{2, 3, 4};
    QTest::newRow("reversed") << 4 << 2 << QList<int>{2, 3, 4};
    QTest::newRow("same unit") << 3 << 3 << QList<int>{3};
    // An id that is not in the list drops out as a bound and the known one serves for both ends,
    // so 99 and 3 leave just 3.
    QTest::newRow("one unknown") << 99 << 3 << QList<int>{3};
    // With neither bound known, nothing is left rather than everything.
    QTest::newRow("none known") << 98 << 99 << QList<int>{};
}

void TestQlPrintFrame::trimRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, expected);
    TQlOwnedList<Rec> list;
    // The list holds the ids 1 to 5 and owns the elements, so whatever the trim removes needs no
    // delete here.
    for (int id = 1; id <= 5; ++id)
        list.append(std::make_unique<Rec>(id));
    QlTrimRange(list, first, last);
    QList<int> ids;
    for (Rec *r : list)
        ids.append(r->ID());
    QCOMPARE(ids, expected);
}

void TestQlPrintFrame::wrappedHeightMatchesDrawnLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    // Characters are 2 mm wide, lines 4 mm high; the rectangle is 20 mm wide.
    QTest::newRow("one short line") << QStringLiteral("abc def") << 1;
    // Ten characters fit into 20 mm. "abcd efgh" has 9 and takes 18 mm; with " ijkl" it would take
    // 28 mm, so the third word starts line two.
    QTest::newRow("wraps at blanks") << QStringLiteral("abcd efgh ijkl") << 2;
    // The pair \r\n counts as one break; counted singly, it would give four lines.
    QTest::newRow("line breaks kept") << QStringLiteral("a\r\nb\nc") << 3;
    // The 23 letters take 46 mm and are not split. The word overflows on a line of its own, with x
    // before it and y after it.
    QTest::newRow("long word alone") << QStringLiteral("x abcdefghijklmnopqrstuvw y") << 3;
}

void TestQlPrintFrame::wrappedHeightMatchesDrawnLines()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    TQlRecordingCanvas recording(QSize(210, 297), 2, 4);
    // Both scales are 1.0, so a millimetre is one canvas unit and the character sizes above hold
    // unchanged.
    TQlMetCanvas canvas(recording, 1.0, 1.0, QRectF(0, 0, 210, 297));
    const double height = QlMetTextRectHeight(canvas, 20, text);
    QCOMPARE(height, lines * 4.0);
    // A height of 100 mm leaves ample room for three lines of 4 mm, so none is lost for lack of
    // space.
    canvas.MetTextRect(0, 0, 20, 100, text);
    int drawn = 0;
    // Each drawn line is expected to be one text operation; operations of other kinds are not
    // counted.
    for (const TQlCanvasOp &op : recording.ops())
        drawn += op.kind == TQlCanvasOp::Text ? 1 : 0;
    QCOMPARE(drawn, lines);
}

// Creates a QApplication, which the widgets in these tests need.
QTEST_MAIN(TestQlPrintFrame)
#include "tst_qlprintframe.moc"
