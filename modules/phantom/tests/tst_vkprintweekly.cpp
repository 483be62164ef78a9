// SPDX-License-Identifier: LicenseRef-Proprietary
#include "datechart.h"
#include "printpreview.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "testutil_phantom.h"
#include "testutil_phantomprint.h"
#include "varmeltglobals.h"
#include "vkprintweekly.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace Varm;

namespace {

QList<double> sampleXs(TDateChart &chart)
{
    QList<double> xs;
    if (TChartGraph *graph = chart.Graph(0))
        for (int i = 0; i < graph->Count(); ++i)
            xs.append(graph->Sample(i)->Date());
    return xs;
}

QList<double> oneTo(int n)
{
    QList<double> xs;
    for (int i = 1; i <= n; ++i)
        xs.append(i);
    return xs;
}

// Portrait A4, borders 10 mm: 190 x 277 mm to draw on.
constexpr double Left = 10;
constexpr double Top = 10;

} // namespace

class TestVKPrintWeekly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pageList();
    void slotsOfPages_data();
    void slotsOfPages();
    void negativeODHasNoPoint();
    void pageLayout();
    void renderedPage();
    void stripSpeaksTheLanguage();
    void dialogsKeepTheirOwnDates();

private:
    std::unique_ptr<TVKWeeklyPrintout> printout(const QDate &from, const QDate &to);
    PhantomRecordedPage page() { return PhantomRecordedPage(QSize(210, 297), QRectF(Left, Top, 190, 277)); }

    QTemporaryDir m_home;
};

void TestVKPrintWeekly::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LC = new TLangCache(3, QStringLiteral("QuilDB"));
    LC->SetLanguage(1);
    PutGroup(1, QStringLiteral("Röntgen"));
    PutUnit(10, 1, QStringLiteral("A-Anlage"));
    PutUnit(11, 1, QStringLiteral("B-Anlage"));
    PutNom(100, 10, QDateTime(QDate(2022, 12, 1), QTime(8, 0)), 145, 3000);
    PutNom(101, 10, QDateTime(QDate(2023, 11, 13), QTime(8, 0)), 150, 3000);
    // 45 weekly tests of the first reference record, the fourth without OD 45.
    for (int i = 0; i < 45; ++i)
        PutWeekly(2000 + i, 100, QDateTime(QDate(2023, 1, 2).addDays(7 * i), QTime(10, 0)), 140 + i, i == 3 ? -1 : 150,
                  160, i);
    // Two of the second, the last one at 10:00 on the last day of the range.
    PutWeekly(2100, 101, QDateTime(QDate(2023, 11, 20), QTime(10, 0)), 141, 151, 161, 5);
    PutWeekly(2101, 101, QDateTime(QDate(2023, 12, 31), QTime(10, 0)), 142, 152, 162, 6);
}

void TestVKPrintWeekly::cleanupTestCase()
{
    delete LC;
    LC = nullptr;
    QlDatabase::closeAll();
}

std::unique_ptr<TVKWeeklyPrintout> TestVKPrintWeekly::printout(const QDate &from, const QDate &to)
{
    auto p = std::make_unique<TVKWeeklyPrintout>();
    p->GroupID = 1;
    p->Mammo1ID = 11;
    p->Mammo2ID = 10;
    p->FromDate = from;
    p->ToDate = to;
    return p;
}

void TestVKPrintWeekly::pageList()
{
    auto p = printout(QDate(2023, 1, 1), QDate(2023, 12, 31));
    QCOMPARE(p->CalcPageCount(), 1);   // before the unit list
    p->GenerateMList();
    QCOMPARE(p->UnitIDs(), (QList<int32_t>{10, 11}));
    QCOMPARE(p->CalcPageCount(), 4);
    QList<QList<int>> pages;
    for (const auto &entry : p->Pages())
        pages.append({entry->PageNo, entry->ID, entry->LfdNr, entry->ParentMammo->ID()});
    QCOMPARE(pages, (QList<QList<int>>{{1, 100, 0, 10}, {2, 100, 1, 10}, {3, 100, 2, 10}, {4, 101, 0, 10}}));

    auto empty = printout(QDate(2024, 1, 1), QDate(2024, 12, 31));
    empty->GenerateMList();
    QCOMPARE(empty->CalcPageCount(), 0);
}

void TestVKPrintWeekly::slotsOfPages_data()
{
    QTest::addColumn<int>("pageNo");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("firstLKHorz");
    QTest::newRow("first page of 20") << 1 << 20 << 0;
    QTest::newRow("second page starts again at x 1") << 2 << 20 << 20;
    QTest::newRow("third page with the last 5") << 3 << 5 << 40;
    QTest::newRow("other reference record, last day counts") << 4 << 2 << 5;
}

void TestVKPrintWeekly::slotsOfPages()
{
    QFETCH(int, pageNo);
    QFETCH(int, columns);
    QFETCH(int, firstLKHorz);
    auto p = printout(QDate(2023, 1, 1), QDate(2023, 12, 31));
    p->GenerateMList();
    p->CalcPageCount();
    p->FillWeeklyYear(pageNo - 1);
    QCOMPARE(p->Year().GetHorz(0), firstLKHorz);
    QVERIFY(p->Year().GetKW(columns - 1) > 0);
    QCOMPARE(p->Year().GetKW(columns), -1);
    QCOMPARE(sampleXs(p->Chart(wcOD20)), oneTo(columns));
    QCOMPARE(p->Nom().ID(), pageNo == 4 ? 101 : 100);
}

void TestVKPrintWeekly::negativeODHasNoPoint()
{
    auto p = printout(QDate(2023, 1, 1), QDate(2023, 12, 31));
    p->GenerateMList();
    p->CalcPageCount();
    auto rec = page();
    p->PrintPage(rec.canvas, 1);
    QList<double> expected = oneTo(20);
    expected.removeAll(4.0);
    QCOMPARE(sampleXs(p->Chart(wcOD45)), expected);
    QCOMPARE(sampleXs(p->Chart(wcOD20)), oneTo(20));
    QCOMPARE(p->Year().GetOD20(3), 143);   // its other values are there
    QCOMPARE(p->Chart(wcOD20).TargetValue(), 1.40);
}

void TestVKPrintWeekly::pageLayout()
{
    auto p = printout(QDate(2023, 1, 1), QDate(2023, 12, 31));
    p->GenerateMList();
    p->CalcPageCount();
    auto rec = page();
    p->PrintPage(rec.canvas, 3);
    // Recorder text: 2 mm a character, 3 mm a line.
    const double h = 3;
    const double k = 2 * QStringLiteral("Woche (KW)  ").size();
    const double c = (190 - k) / 20;
    QCOMPARE(rec.find(QStringLiteral("Formblatt Wöchentliche Konstanzprüfung (28 kV)")).y(), Top);
    // Column 0 holds the 41st test, dated 9 October 2023: calendar week 41,
    // centred in its column on the week line.
    const QPointF kw = rec.find(QStringLiteral("41"));
    QCOMPARE(kw.y(), Top + 20 + 2 * h);
    QVERIFY(std::abs(kw.x() + 2 - (Left + k + 0.5 * c)) < 1e-6);
    // mAs 20 mm right-aligned 0.5 mm inside its column's right line.
    const QPointF mAs = rec.find(QStringLiteral("20,5"));
    const double e = 20 + 7 * h + 3 * h + 3 * h + 3 * h + 45;
    QCOMPARE(mAs.y(), Top + e + 2 * h);
    QVERIFY(std::abs(mAs.x() + 8 - (Left + k + c - 0.5)) < 1e-6);
    QVERIFY(rec.hasText(QStringLiteral("1,84")));      // OD 20 of the 45th test
    // Five tests, five weeks: 41 to 45 on the week line.
    QStringList weeks;
    for (const auto &t : rec.texts())
        if (std::abs(t.at.y() - kw.y()) < 1e-6 && t.at.x() > Left + k)
            weeks.append(t.text);
    QCOMPARE(weeks, (QStringList{"41", "42", "43", "44", "45"}));
    QVERIFY(rec.hasText(QStringLiteral("12,5")));      // the useful field / 10
    // Captions inside the tables start clear of the tables' left line; the
    // block titles above them stand at the margin.
    for (const char *caption : {"Woche (KW)", "horizontal", "Auflösung", "Kugeln", "mAs 20 mm"})
        QVERIFY2(rec.find(QString::fromUtf8(caption)).x() > Left, caption);
    QCOMPARE(rec.find(QStringLiteral("Belichtung")).x(), Left);
    // A density chart's title is not struck through by the frame of the
    // chart above it.
    QVERIFY(rec.find(QStringLiteral("Optische Dichte 45 mm")).y() > p->Chart(wcOD20).Bounds().Bottom);
    QVERIFY(rec.find(QStringLiteral("Optische Dichte 65 mm")).y() > p->Chart(wcOD45).Bounds().Bottom);
}

void TestVKPrintWeekly::renderedPage()
{
    TVKPrintWeeklyForm form;
    TVKWeeklyPrintout &p = form.Printout();
    p.GroupID = 1;
    p.Mammo1ID = 10;
    p.Mammo2ID = 10;
    p.FromDate = QDate(2023, 1, 1);
    p.ToDate = QDate(2023, 12, 31);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Preview()->PageCount(), 4);
    QVERIFY(form.Preview()->PaperSize().height() > form.Preview()->PaperSize().width());   // portrait
    const QImage image = form.Preview()->PageImage(1, 4.0);
    QVERIFY(!image.isNull());
    SaveSample(image, QStringLiteral("vkprintweekly-page1"));
}

void TestVKPrintWeekly::stripSpeaksTheLanguage()
{
    LC->SetLanguage(2);
    TVKPrintWeeklyForm form;
    form.FormShow();
    LC->SetLanguage(1);
    TVKPrintFrame *frame = form.VKPrintFrame1();
    QCOMPARE(frame->objectName(), QStringLiteral("VKPrintFrame1"));
    QCOMPARE(frame->Label1->text(), QStringLiteral("Page"));
    QCOMPARE(frame->Label2->text(), QStringLiteral("of"));
    QCOMPARE(frame->SpeedButton2->text(), QStringLiteral("Close"));
    QCOMPARE(frame->ComboBox1->itemText(0), QStringLiteral("Whole page"));
    QCOMPARE(frame->ComboBox1->itemText(2), QStringLiteral("100%"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Print preview - Weekly test"));
}

void TestVKPrintWeekly::dialogsKeepTheirOwnDates()
{
    {
        TVKOptPrnWeeklyDialog weekly;
        weekly.FormShow();
        weekly.fromDatePicker->setDate(QDate(2023, 1, 1));
        weekly.toDatePicker->setDate(QDate(2023, 12, 31));
        weekly.accept();
        TVKOptPrnNotesDialog notes;
        notes.FormShow();
        QVERIFY(notes.GroupBox2 == nullptr);   // no options on the notes dialog
        notes.fromDatePicker->setDate(QDate(2020, 5, 5));
        notes.accept();
    }
    TVKOptPrnWeeklyDialog weekly;
    weekly.FormShow();
    QCOMPARE(weekly.fromDatePicker->date(), QDate(2023, 1, 1));
    QCOMPARE(weekly.toDatePicker->date(), QDate(2023, 12, 31));
    TVKOptPrnNotesDialog notes;
    notes.FormShow();
    QCOMPARE(notes.fromDatePicker->date(), QDate(2020, 5, 5));
}

QTEST_MAIN(TestVKPrintWeekly)
#include "tst_vkprintweekly.moc"
