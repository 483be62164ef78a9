// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include <algorithm>

#include "printfixture_din.h"
#include "qldatetext.h"

using namespace Norv;
using namespace dintest;
using namespace dinprint;

// The DIN sheets drawn on a recording canvas, without a window.
class TestNvPrintout : public QObject, private PrintFixture
{
    Q_OBJECT

    // Draws the first page of unit 1's daily sheet (March 2026) or monthly
    // sheet (2026) and answers the sheet's page count.
    static int printSheetPage(TQlMetCanvas &canvas, bool dailySheet)
    {
        if (dailySheet) {
            auto p = daily(1, 1, QDate(2026, 3, 1));
            const int pages = p->CalcPageCount();
            p->PrintPage(canvas, 1);
            return pages;
        }
        auto p = monthly(1, 1, 2026);
        const int pages = p->CalcPageCount();
        p->PrintPage(canvas, 1);
        return pages;
    }

private slots:
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }

    // Which sheets a month and a range give: items as "unit/reference".
    void pageItems_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QDate>("month");
        QTest::addColumn<bool>("artefacts");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("pages");
        const QStringList all{"1/10", "3/30", "3/31", "2/20"};
        QTest::newRow("full month, whole group") << 1 << 4 << QDate(2026, 3, 17) << false << all << 4;
        QTest::newRow("range named backwards") << 3 << 1 << QDate(2026, 3, 1) << false << all << 4;
        QTest::newRow("with artefact pages") << 1 << 4 << QDate(2026, 3, 1) << true << all << 8;
        QTest::newRow("one unit") << 1 << 1 << QDate(2026, 3, 1) << false << QStringList{"1/10"} << 1;
        QTest::newRow("weekly tests only") << 2 << 2 << QDate(2026, 3, 1) << false << QStringList{"2/20"} << 1;
        QTest::newRow("unit without tests") << 4 << 4 << QDate(2026, 3, 1) << true << QStringList{} << 0;
        QTest::newRow("empty month") << 1 << 4 << QDate(2026, 2, 1) << true << QStringList{} << 0;
        QTest::newRow("unit of another group") << 1 << 99 << QDate(2026, 3, 1) << false << QStringList{"1/10"}
                                                << 1;
        QTest::newRow("first of the next month only") << 1 << 1 << QDate(2026, 4, 1) << false
                                                       << QStringList{"1/10"} << 1;
    }

    void pageItems()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QDate, month);
        QFETCH(bool, artefacts);
        QFETCH(QStringList, items);
        QFETCH(int, pages);
        auto p = daily(first, last, month, artefacts);
        QCOMPARE(p->CalcPageCount(), pages);
        QStringList got;
        for (const auto &item : p->PageItems())
            got << QStringLiteral("%1/%2").arg(item->Mammo.ID()).arg(item->Nom.ID());
        QCOMPARE(got, items);
    }

    // The month's tests of a sheet: every day from the 1st to the evening of
    // the 31st, nothing deleted, the weekly tests beside them.
    void monthOfItem()
    {
        auto p = daily(1, 1, QDate(2026, 3, 5));
        QCOMPARE(p->FromDate(), day(2026, 3, 1));
        QCOMPARE(p->ToDate(), day(2026, 3, 31));
        QCOMPARE(p->CalcPageCount(), 1);
        const TPageItem &item = *p->PageItems()[0];
        QCOMPARE(item.DailyCount(), 31);
        QCOMPARE(item.GetDaily(30).ID(), 131);
        for (int i = 0; i < 31; ++i)
            QVERIFY(item.GetDaily(i).OD() < 900);
        QCOMPARE(item.WeeklyCount(), 2);
        QCOMPARE(item.Mammo.Hersteller(), QStringLiteral("Hx"));
    }

    // The frame lines on the page's edges show whole: no line or frame is
    // cut by the page's clip.
    void frameLinesShowWhole_data()
    {
        QTest::addColumn<bool>("monthlySheet");
        QTest::newRow("daily sheet") << false;
        QTest::newRow("monthly sheet") << true;
    }

    void frameLinesShowWhole()
    {
        QFETCH(bool, monthlySheet);
        Page page;
        if (monthlySheet) {
            auto p = monthly(1, 1, 2026);
            p->CalcPageCount();
            p->PrintPage(page.canvas, 1);
        } else {
            auto p = daily(1, 1, QDate(2026, 3, 1));
            p->CalcPageCount();
            p->PrintPage(page.canvas, 1);
        }
        QVERIFY(!page.recording.ops().isEmpty());
        const QString cut = page.cutByClip();
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
    }

    // The head block and the tables of the 31-day sheet as drawn.
    void mainPage()
    {
        auto p = daily(1, 1, QDate(2026, 3, 1));
        QCOMPARE(p->CalcPageCount(), 1);
        Page page;
        p->PrintPage(page.canvas, 1);
        const QStringList t = page.texts();
        QCOMPARE(page.at(GetLText(11900)), QPointF(2.0, 1.0));
        QCOMPARE(page.at(QStringLiteral("Tägliche und wöchentliche Prüfungen")), QPointF(2.0, 5.5));
        QCOMPARE(page.at(QStringLiteral("Monat/Jahr: 3.2026")), QPointF(2.0, 11.0));
        QCOMPARE(page.at(QStringLiteral("Röntgengerät, Hersteller, Typ: Hx, Mx")), QPointF(2.0, 11.0 + LH));
        QCOMPARE(page.at(QStringLiteral("Prüfkörper: PK   Densitometer: DM")), QPointF(2.0, 11.0 + 6 * LH));
        // The operator's three non-blank lines, one after the other, beside
        // "Betreiber: " (11 characters of the model).
        QCOMPARE(page.at(QStringLiteral("Betreiber: ")), QPointF(90.0, 11.0));
        QCOMPARE(page.at(QStringLiteral("Praxis A")), QPointF(101.0, 11.0));
        QCOMPARE(page.at(QStringLiteral("Straße 1")), QPointF(101.0, 11.0 + LH));
        QCOMPARE(page.at(QStringLiteral("Ort")), QPointF(101.0, 11.0 + 2 * LH));
        QCOMPARE(page.at(QStringLiteral("Belichtungsautomatik")), QPointF(90.0, 11.0 + 4 * LH));
        QCOMPARE(page.at(QStringLiteral("Folientyp: FO   Filmtyp: FI")), QPointF(90.0, 11.0 + 8 * LH));
        // Three operator lines: the frame takes 9 rows, the tables follow.
        const double top = 11.0 + 9 * LH + 2.0;
        QVERIFY(page.hasRect(QRectF(QPointF(0, 0), QPointF(W, top))));
        QCOMPARE(page.at(QStringLiteral("Tägliche Prüfungen")), QPointF(2.0, top + 0.5));

        // Reference and limit rows: the fixed limits, no unit tolerance.
        const double ref = top + 1.5 * LH + 25.0;
        QCOMPARE(page.at(QStringLiteral("Bezugsw.")), QPointF(1.0, ref + 0.5));
        QCOMPARE(page.at(QStringLiteral("Grenzw.")), QPointF(1.0, ref + LH + 0.5));
        for (const char *limit : {"± 0,2", "10 Lp/mm", "± 0,15", "± 0,20", "Ziel"})
            QVERIFY2(t.contains(QString::fromUtf8(limit)), limit);
        QCOMPARE(t.count(QStringLiteral("± 0,15")), 4);
        // Reference: OD, mAs, resolution 12 with one decimal; what the
        // reference lacks is "-" or "*,**", never a number.
        QVERIFY(t.contains(QStringLiteral("30,0")));
        QVERIFY(t.contains(QStringLiteral("12,0")));
        // Dates of the 31 rows, the first under the rule.
        const double rows = ref + 2 * LH;
        QCOMPARE(page.at(QlDateText(QDate(2026, 3, 1))).y(), rows + 0.5);
        QCOMPARE(page.at(QlDateText(QDate(2026, 3, 31))).y(), rows + 30 * LH + 0.5);

        // Day 3 is 0,21 off: OD and deviation stand out; day 4 (0,20) not.
        const TQlCanvasOp *od3 = page.text(QStringLiteral("1,61"));
        const TQlCanvasOp *dev3 = page.text(QStringLiteral("-0,21"));
        QVERIFY(od3 && dev3);
        QCOMPARE(od3->font.weight(), QFont::Bold);
        QCOMPARE(dev3->font.weight(), QFont::Bold);
        QCOMPARE(page.text(QStringLiteral("1,60"))->font.weight(), QFont::Normal);
        QCOMPARE(page.text(QStringLiteral("-0,20"))->font.weight(), QFont::Normal);
        // Artefacts: "J" on days 2 and 31.
        QCOMPARE(t.count(QStringLiteral("J")), 2);
        QCOMPARE(t.count(QStringLiteral("N")), 29);
        // No value is never printed as a number.
        for (const QString &s : t)
            QVERIFY2(!s.startsWith(QStringLiteral("-1")) && s != QStringLiteral("-0,01"), qPrintable(s));
        // The day without mAs, the weekly test without anything, the
        // reference's missing resolution and D7-D4.
        QVERIFY(t.count(QStringLiteral("-")) >= 1 + 3 + 1);
        QVERIFY(t.count(dens(-1)) >= 6);
        // The weekly table: contrast differences of the first test.
        QVERIFY(t.contains(QStringLiteral("0,30")));
        QVERIFY(t.contains(QStringLiteral("0,70")));
        QCOMPARE(page.outside(), QString());
    }

    // Rotated column heads: the lines of a head side by side, reading upward.
    void columnHeads()
    {
        auto p = daily(1, 1, QDate(2026, 3, 1));
        p->CalcPageCount();
        Page page;
        p->PrintPage(page.canvas, 1);
        const TQlCanvasOp *a = page.text(QStringLiteral("Stellung des"));
        const TQlCanvasOp *b = page.text(QStringLiteral("Korrekturschalters"));
        QVERIFY(a && b);
        QCOMPARE(a->angle, 90.0);
        QCOMPARE(b->angle, 90.0);
        QCOMPARE(a->points[0].y(), b->points[0].y());
        QVERIFY(b->points[0].x() > a->points[0].x());
    }

    // An operator text of nine lines and 31 days still fit the page: the
    // rows close up, nothing is drawn below the printable area.
    void longOperatorFits()
    {
        setOperator(QStringLiteral("1\n2\n3\n4\n5\n6\n7\n8\n9"));
        auto p = daily(1, 1, QDate(2026, 3, 1));
        p->CalcPageCount();
        Page page;
        p->PrintPage(page.canvas, 1);
        setOperator(QStringLiteral("Praxis A\n\nStraße 1\n   \nOrt"));
        QVERIFY(page.hasRect(QRectF(QPointF(0, 0), QPointF(W, 11.0 + 15 * LH + 2.0))));
        QCOMPARE(page.outside(), QString());
        QVERIFY(page.text(QlDateText(QDate(2026, 3, 31))));
    }

    // The artefact pages: the notes of the month, or the text that there
    // are none.
    void artefactPages()
    {
        auto p = daily(1, 3, QDate(2026, 3, 1), true);
        QCOMPARE(p->CalcPageCount(), 8);
        Page notes;
        p->PrintPage(notes.canvas, 2);
        const QStringList t = notes.texts();
        QVERIFY(t.contains(QStringLiteral("Beschreibung der Artefakte")));
        QVERIFY(t.contains(QStringLiteral("Streifen links")));
        QVERIFY(t.contains(QStringLiteral("Staub")));
        QVERIFY(!t.contains(QStringLiteral("Tägliche Prüfungen")));
        Page none;
        p->PrintPage(none.canvas, 4);
        QVERIFY(none.texts().contains(GetL2SubText(374, QlDateText(QDate(2026, 3, 1)),
                                                   QlDateText(QDate(2026, 3, 31)))));
        Page main;
        p->PrintPage(main.canvas, 3);
        QVERIFY(main.texts().contains(QStringLiteral("Tägliche Prüfungen")));
        // Outside the pages nothing is drawn.
        Page beyond;
        p->PrintPage(beyond.canvas, 9);
        QVERIFY(beyond.recording.ops().isEmpty());
    }

    // Artefacts answered "yes" without a description: the daily row marks
    // them and the artefact page lists the test (with an empty note) rather
    // than saying that the month had none; the next test's note starts
    // below it.
    void artefactsWithoutDescriptionListed()
    {
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdArtefakte, DdDeleted) values "
                            "(600, 20, %1, 150, char(13) || char(10), 0), (601, 20, %2, 150, 'Staub', 0)")
                 .arg(day(2026, 6, 10) + 0.4, 0, 'f', 6)
                 .arg(day(2026, 6, 11) + 0.4, 0, 'f', 6));
        auto p = daily(2, 2, QDate(2026, 6, 1), true);
        QCOMPARE(p->CalcPageCount(), 2);
        Page main;
        p->PrintPage(main.canvas, 1);
        Page notes;
        p->PrintPage(notes.canvas, 2);
        exec(QStringLiteral("delete from did where DdID in (600, 601)"));
        QCOMPARE(main.texts().count(GetLText(11943)), 2);
        QVERIFY(!notes.texts().contains(GetL2SubText(374, QlDateText(QDate(2026, 6, 1)),
                                                     QlDateText(QDate(2026, 6, 30)))));
        const QPointF first = notes.at(QlDateText(QDate(2026, 6, 10)));
        const QPointF second = notes.at(QlDateText(QDate(2026, 6, 11)));
        QVERIFY(first.y() >= 0);
        QVERIFY2(second.y() > first.y() + 1.0, qPrintable(QStringLiteral("%1 %2").arg(first.y()).arg(second.y())));
        QVERIFY(notes.texts().contains(QStringLiteral("Staub")));
    }

    // Drawn with real fonts, every value of the tables stands inside its
    // cell: a limit ("± 0,2") or a deviation in the heading font ("-0,21")
    // never runs into the cell's left line.
    void valuesStayInTheirCells()
    {
        auto p = daily(1, 3, QDate(2026, 3, 1));
        QVERIFY(p->CalcPageCount() > 0);
        FontRecording recording;
        TQlMetCanvas canvas(recording, 10.0, 10.0, QRectF(Left, Top, W, H));
        p->PrintPage(canvas, 1);
        QList<QRectF> cells;
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Rect && op.rect.width() < 400)
                cells << op.rect;
        int checked = 0;
        QStringList outside;
        for (const TQlCanvasOp &op : recording.ops()) {
            if (op.kind != TQlCanvasOp::Text || op.angle != 0 || op.text.isEmpty())
                continue;
            const QPointF at = op.points[0] + QPointF(0, 2);
            const double width = recording.textExtent(op.text, op.font).width();
            // The last cell drawn under the text is its cell (two cells
            // joined are drawn over the single ones).
            for (auto it = cells.crbegin(); it != cells.crend(); ++it) {
                const QRectF &cell = *it;
                if (!cell.contains(at) && !cell.contains(at + QPointF(width, 0)))
                    continue;
                if (at.y() > cell.bottom() || at.y() < cell.top())
                    continue;
                ++checked;
                if (at.x() < cell.left() + 1 || at.x() + width > cell.right() - 1)
                    outside << QStringLiteral("%1 %2..%3 in %4..%5").arg(op.text).arg(at.x()).arg(at.x() + width).arg(cell.left()).arg(cell.right());
                break;
            }
        }
        QVERIFY(checked > 50);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(u'|')));
    }

    // A month with a long artefact note on every day: every note is on the
    // item's artefact page, inside the printable area.
    void manyArtefacts()
    {
        const QString note = QStringLiteral("Streifen quer über das ganze Bild, ").repeated(8);
        for (int d = 1; d <= 31; ++d)
            exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdArtefakte, DdDeleted) values "
                                "(%1, 20, %2, 150, '%3', 0)")
                     .arg(500 + d)
                     .arg(day(2026, 5, d) + 0.4, 0, 'f', 6)
                     .arg(note));
        auto p = daily(2, 2, QDate(2026, 5, 1), true);
        QCOMPARE(p->CalcPageCount(), 2);
        FontRecording recording;
        TQlMetCanvas canvas(recording, 10.0, 10.0, QRectF(Left, Top, W, H));
        p->PrintPage(canvas, 2);
        exec(QStringLiteral("delete from did where DdID>500"));
        QStringList dates;
        double lowest = 0;
        for (const TQlCanvasOp &op : recording.ops()) {
            if (op.kind != TQlCanvasOp::Text)
                continue;
            if (op.text.contains(QStringLiteral(".05.")))
                dates << op.text;
            lowest = std::max(lowest, op.points[0].y() + recording.textExtent(op.text, op.font).height());
        }
        QCOMPARE(dates.size(), 31);
        QVERIFY2(lowest <= (Top + H) * 10 + 0.5, qPrintable(QString::number(lowest)));
    }

    // Measured with the real fonts, no text of a sheet runs past its column
    // or the page: the left column of the head ends before the operator's
    // block, and a value too long for its place ends with "…" (a long
    // remark at the page's bottom).
    void nothingCutUnmarked_data()
    {
        QTest::addColumn<bool>("dailySheet");
        QTest::addColumn<int>("language");
        QTest::newRow("daily, German") << true << 1;
        QTest::newRow("daily, English") << true << 2;
        QTest::newRow("monthly, German") << false << 1;
        QTest::newRow("monthly, English") << false << 2;
    }

    void nothingCutUnmarked()
    {
        QFETCH(bool, dailySheet);
        QFETCH(int, language);
        setLongTexts();
        m_lc->SetLanguage(language);
        FontRecording recording;
        TQlMetCanvas canvas(recording, 10.0, 10.0, QRectF(Left, Top, W, H));
        QCOMPARE(printSheetPage(canvas, dailySheet), 1);
        const QString maker = GetLText(11905);
        const QString cassette = GetLText(11917);
        m_lc->SetLanguage(1);
        restoreShortTexts();

        const double c = W / 2;
        QStringList marked;
        double headBottom = 0;
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Rect && op.rect.top() == Top * 10 && op.rect.left() == Left * 10)
                headBottom = op.rect.bottom() / 10 - Top;
        QVERIFY(headBottom > 11);
        for (const TQlCanvasOp &op : recording.ops()) {
            if (op.kind != TQlCanvasOp::Text || op.text.isEmpty())
                continue;
            const QSize extent = recording.textExtent(op.text, op.font);
            // In millimetres of the printable area.
            const QRectF box = op.angle == 0
                                   ? QRectF(op.points[0] / 10 - QPointF(Left, Top), QSizeF(extent) / 10)
                                   : QRectF(op.points[0] / 10 - QPointF(Left, Top) - QPointF(0, extent.width() / 10.0),
                                            QSizeF(extent.height(), extent.width()) / 10);
            const QString what = QStringLiteral("\"%1\" at %2,%3 to %4,%5")
                                     .arg(op.text)
                                     .arg(box.left())
                                     .arg(box.top())
                                     .arg(box.right())
                                     .arg(box.bottom());
            QVERIFY2(QRectF(-0.05, -0.05, W + 0.1, H + 0.1).contains(box), qPrintable(what));
            // The head's left column stops 1 mm before the middle, its
            // right column 1 mm inside the frame.
            if (box.top() >= 11.0 && box.bottom() <= headBottom) {
                const double end = box.left() < c ? c - 1.0 : W - 1.0;
                QVERIFY2(box.right() <= end + 0.1, qPrintable(what));
            }
            if (op.text.endsWith(QChar(0x2026)))
                marked << op.text;
        }
        // Each long text shows as a start of itself (a remark: of one of its
        // lines) with "…".
        const auto markedFrom = [&marked](const QString &whole) {
            return std::any_of(marked.begin(), marked.end(), [&whole](const QString &t) {
                return t.size() > 1 && whole.contains(t.chopped(1).trimmed());
            });
        };
        QVERIFY2(markedFrom(maker + QStringLiteral("Röntgenwerke Nordstadt Medizintechnik und Gerätebau GmbH & "
                                                   "Co. KG, Zweigwerk Süd, Abteilung Mammographie, MX-3000 S")),
                 qPrintable(marked.join(u'|')));
        QVERIFY2(markedFrom(QStringLiteral("Gemeinschaftspraxis für Radiologie und Nuklearmedizin am Stadtpark")),
                 qPrintable(marked.join(u'|')));
        QVERIFY2(markedFrom(cassette + QStringLiteral("Kassette 18 x 24 aus dem Untersuchungsraum 2 im "
                                                             "Erdgeschoss")),
                 qPrintable(marked.join(u'|')));
        if (dailySheet)
            QVERIFY2(markedFrom(QStringLiteral("Kassette 0042-A links")), qPrintable(marked.join(u'|')));
        else
            QVERIFY2(markedFrom(QStringLiteral("Lange Bemerkung zum Gitter und zur Kompression. ").repeated(3)),
                     qPrintable(marked.join(u'|')));
    }

    // Measured with the real fonts, ordinary values of the head print
    // whole: a line wider than the head's left column goes on in the empty
    // row below it (the unit below its row on both sheets, the phantom and
    // densitometer below theirs on the daily sheet, whose frame reaches that
    // row with three operator lines), never into the right column, and the
    // frame stays as high as with short values.
    void headValuesGoOnBelow_data() { nothingCutUnmarked_data(); }

    void headValuesGoOnBelow()
    {
        QFETCH(bool, dailySheet);
        QFETCH(int, language);
        m_lc->SetLanguage(language);
        const auto restore = qScopeGuard([this] {
            m_lc->SetLanguage(1);
            restoreShortTexts();
        });
        const auto draw = [&](FontRecording &recording) {
            TQlMetCanvas canvas(recording, 10.0, 10.0, QRectF(Left, Top, W, H));
            QCOMPARE(printSheetPage(canvas, dailySheet), 1);
        };
        const auto frameBottom = [](const FontRecording &recording) {
            for (const TQlCanvasOp &op : recording.ops())
                if (op.kind == TQlCanvasOp::Rect && op.rect.top() == Top * 10 && op.rect.left() == Left * 10)
                    return op.rect.bottom() / 10 - Top;
            return 0.0;
        };
        FontRecording shortValues;
        draw(shortValues);
        exec(QStringLiteral("update dianl set DaHersteller='Röntgenwerk Nord GmbH', DaModell='MX-3000 S', "
                            "DaPruefkoerper='PMMA-Prüfkörper 45 mm mit Stufenkeil', DaDensitometer='DM-12 Nr. 3301' "
                            "where DaID=1"));
        FontRecording recording;
        draw(recording);
        QStringList whole = {GetLText(11905) + QStringLiteral("Röntgenwerk Nord GmbH, MX-3000 S")};
        if (dailySheet)
            whole << GetLText(11910) + QStringLiteral("PMMA-Prüfkörper 45 mm mit Stufenkeil") + GetLText(11911)
                         + QStringLiteral("DM-12 Nr. 3301");

        const double headBottom = frameBottom(recording);
        QVERIFY(headBottom > 11);
        QCOMPARE(headBottom, frameBottom(shortValues));
        const double c = W / 2;
        QStringList left;
        for (const TQlCanvasOp &op : recording.ops()) {
            if (op.kind != TQlCanvasOp::Text || op.text.isEmpty())
                continue;
            const QRectF box(op.points[0] / 10 - QPointF(Left, Top),
                             QSizeF(recording.textExtent(op.text, op.font)) / 10);
            if (box.top() < 11.0 || box.bottom() > headBottom || box.left() >= c)
                continue;
            left << op.text;
            QVERIFY2(box.right() <= c - 1.0 + 0.1, qPrintable(QStringLiteral("\"%1\" ends at %2")
                                                                   .arg(op.text)
                                                                   .arg(box.right())));
            QVERIFY2(!op.text.endsWith(QChar(0x2026)), qPrintable(op.text));
        }
        const QString shown = left.join(u' ').simplified();
        for (const QString &line : whole) {
            // Too wide for one line: it is shown in two.
            QVERIFY2(!left.contains(line), qPrintable(line));
            QVERIFY2(shown.contains(line.simplified()), qPrintable(left.join(u'|')));
        }
    }

    // The monthly sheet's pages: one per reference with monthly tests in
    // the year, none for a unit without them.
    void monthlyPages_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("stretch of units") << 4 << 1 << 2026 << QStringList{"1/10:2", "3/30:1", "3/31:1"};
        QTest::newRow("earlier year") << 1 << 4 << 2025 << QStringList{"1/10:1"};
        QTest::newRow("unit without monthly tests") << 2 << 2 << 2026 << QStringList{};
        QTest::newRow("year without tests") << 1 << 4 << 2023 << QStringList{};
    }

    void monthlyPages()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, year);
        QFETCH(QStringList, items);
        auto p = monthly(first, last, year);
        QCOMPARE(p->CalcPageCount(), items.size());
        QStringList got;
        for (const auto &item : p->PageItems())
            got << QStringLiteral("%1/%2:%3").arg(item->Mammo.ID()).arg(item->Nom.ID()).arg(item->MonthlyCount());
        QCOMPARE(got, items);
    }

    void monthlyPage()
    {
        auto p = monthly(1, 1, 2026);
        QCOMPARE(p->CalcPageCount(), 1);
        Page page;
        p->PrintPage(page.canvas, 1);
        const QStringList t = page.texts();
        QCOMPARE(page.at(QStringLiteral("Monatliche Prüfungen")), QPointF(2.0, 5.5));
        QCOMPARE(page.at(QStringLiteral("Jahr: 2026")), QPointF(2.0, 11.0));
        QCOMPARE(page.at(QStringLiteral("Dosimeter: DO")), QPointF(2.0, 11.0 + 8 * LH));
        const double top = 11.0 + 9 * LH + 2.0;
        QVERIFY(page.hasRect(QRectF(QPointF(0, 0), QPointF(W, top))));
        for (const char *s : {"Bezugsw.", "Grenzw.", "± 0,35", "± 10 %", "OK", "nicht OK", "1,50", "5,2", "1,51",
                              "25,0", "5,1", "5,3"})
            QVERIFY2(t.contains(QString::fromUtf8(s)), s);
        // The reference's and the second test's missing values.
        QCOMPARE(t.count(QStringLiteral("-")), 2);
        QCOMPARE(t.count(dens(-1)), 1);
        // The remark of three lines lies under "nicht OK"; the row grows by
        // its height + 1 mm.
        const QPointF notOk = page.at(QStringLiteral("nicht OK"));
        QCOMPARE(page.at(QStringLiteral("Zeile eins")), notOk + QPointF(0, LH - 0.5));
        QCOMPARE(page.at(QStringLiteral("Zeile drei")), notOk + QPointF(0, LH - 0.5 + 6));
        const double rowTop = notOk.y() - 0.5;
        QVERIFY(page.hasRect(QRectF(QPointF(0, rowTop), QPointF(page.at(QStringLiteral("nicht OK")).x() - 1.0,
                                                                   rowTop + LH + 9 + 1.0))));
        QCOMPARE(page.outside(), QString());
    }
};

QTEST_MAIN(TestNvPrintout)
#include "tst_nvprintout.moc"
