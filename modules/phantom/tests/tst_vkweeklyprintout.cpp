// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "printfixture_vkweekly.h"

using namespace Varm;
using namespace vkweeklytest;

// The phantom weekly sheet drawn on a recording canvas, without a window.
class TestVKWeeklyPrintout : public QObject, protected VKPrintWeeklyFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }
    void pageList();
    void slotsOfPages_data();
    void slotsOfPages();
    void negativeODHasNoPoint();
    void pageLayout();
    void headBoxHoldsItsLines();
    void chartCaptionsStandClear();
};

void TestVKWeeklyPrintout::pageList()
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

void TestVKWeeklyPrintout::slotsOfPages_data()
{
    QTest::addColumn<int>("pageNo");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("firstLKHorz");
    QTest::newRow("first page of 20") << 1 << 20 << 0;
    QTest::newRow("second page starts again at x 1") << 2 << 20 << 20;
    QTest::newRow("third page with the last 5") << 3 << 5 << 40;
    QTest::newRow("other reference record, last day counts") << 4 << 2 << 5;
}

void TestVKWeeklyPrintout::slotsOfPages()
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

void TestVKWeeklyPrintout::negativeODHasNoPoint()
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

void TestVKWeeklyPrintout::pageLayout()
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

// The unit's four lines in the head box stand inside it, the last one clear
// of the box's bottom line.
void TestVKWeeklyPrintout::headBoxHoldsItsLines()
{
    auto p = printout(QDate(2023, 1, 1), QDate(2023, 12, 31));
    p->GenerateMList();
    p->CalcPageCount();
    auto rec = page();
    p->PrintPage(rec.canvas, 1);
    QRectF box;
    for (const TQlCanvasOp &op : rec.recording.ops())
        if (op.kind == TQlCanvasOp::Rect && box.isNull())
            box = op.rect;
    QCOMPARE(box.top(), Top + 5);
    const double h = 3;   // a recorded line
    for (const char *line : {"A-Anlage", "Hersteller", "Modell", "SN-10"}) {
        const QPointF at = rec.find(QString::fromLatin1(line));
        QVERIFY2(at.y() >= box.top(), line);
        QVERIFY2(at.y() + h + 0.5 <= box.bottom(),
                 qPrintable(QStringLiteral("%1 ends at %2, the box at %3").arg(line).arg(at.y() + h).arg(box.bottom())));
    }
}

// Whether the segment from a to b runs through the inside of box.
static bool crosses(const QPointF &a, const QPointF &b, const QRectF &box)
{
    const QRectF inside = box.adjusted(0.01, 0.01, -0.01, -0.01);
    for (int i = 0; i <= 100; ++i)
        if (inside.contains(a + (b - a) * (i / 100.0)))
            return true;
    return false;
}

// No line of a chart runs through a chart's caption (the contrast chart's
// axis struck its caption through).
void TestVKWeeklyPrintout::chartCaptionsStandClear()
{
    auto p = printout(QDate(2023, 1, 1), QDate(2023, 12, 31));
    p->GenerateMList();
    p->CalcPageCount();
    auto rec = page();
    p->PrintPage(rec.canvas, 1);
    for (const char *caption : {"Bildkontrast", "Optische Dichte 20 mm", "Optische Dichte 45 mm",
                                "Optische Dichte 65 mm"}) {
        const QString text = QString::fromUtf8(caption);
        const QPointF at = rec.find(text);
        QVERIFY2(at.x() > -1000, caption);
        const QRectF box(at, QSizeF(2 * text.size(), 3));   // recorder: 2 mm a character, 3 mm a line
        for (const TQlCanvasOp &op : rec.recording.ops()) {
            if (op.kind != TQlCanvasOp::Line && op.kind != TQlCanvasOp::Polyline)
                continue;
            for (qsizetype i = 1; i < op.points.size(); ++i)
                QVERIFY2(!crosses(op.points[i - 1], op.points[i], box),
                         qPrintable(text + QStringLiteral(" crossed by ") + op.toString()));
        }
    }
}

QTEST_MAIN(TestVKWeeklyPrintout)
#include "tst_vkweeklyprintout.moc"
