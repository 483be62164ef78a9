// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "normeltglobals.h"
#include "qldatetext.h"
#include "nvmainform.h"
#include "nvprintdaily.h"
#include "nvprintmonthly.h"
#include "nvprocs.h"
#include "printpreview.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "testutil_din.h"

using namespace Norv;
using namespace dintest;

namespace {

// Portrait A4 with the default borders (left 20, right 10, top 15, bottom
// 15): 180 x 267 mm to draw on, recorded at 1 dot per millimetre, so that
// recorded coordinates are paper millimetres. Text is measured as 1 mm per
// character and 3 mm per line.
constexpr double Left = 20;
constexpr double Top = 15;
constexpr double W = 180;
constexpr double H = 267;
constexpr double LH = 3 + 1.5;   // line height of the page: text height + 1.5

struct Page
{
    TQlRecordingCanvas recording{QSize(210, 297), 1, 3};
    TQlMetCanvas canvas{recording, 1.0, 1.0, QRectF(Left, Top, W, H)};

    // The texts drawn, in order.
    QStringList texts() const
    {
        QStringList t;
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Text)
                t << op.text;
        return t;
    }
    const TQlCanvasOp *text(const QString &t, int nth = 0) const
    {
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Text && op.text == t && nth-- == 0)
                return &op;
        return nullptr;
    }
    // Where a text was drawn, in millimetres of the printable area.
    QPointF at(const QString &t, int nth = 0) const
    {
        const TQlCanvasOp *op = text(t, nth);
        return op ? op->points.value(0) - QPointF(Left, Top) : QPointF(-1, -1);
    }
    bool hasRect(const QRectF &mm) const
    {
        const QRectF dev = mm.translated(Left, Top);
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Rect && std::abs(op.rect.left() - dev.left()) < 0.01
                && std::abs(op.rect.top() - dev.top()) < 0.01 && std::abs(op.rect.right() - dev.right()) < 0.01
                && std::abs(op.rect.bottom() - dev.bottom()) < 0.01)
                return true;
        return false;
    }
    // Every line and rectangle lies in the clip in force with its whole pen
    // width; the first one that does not, or empty.
    QString cutByClip() const
    {
        QRectF clip(-1e9, -1e9, 2e9, 2e9);
        for (const TQlCanvasOp &op : recording.ops()) {
            const double half = op.width / 2;
            QRectF box;
            switch (op.kind) {
            case TQlCanvasOp::Clip: clip = op.rect; continue;
            case TQlCanvasOp::ResetClip: clip = QRectF(-1e9, -1e9, 2e9, 2e9); continue;
            case TQlCanvasOp::Line: box = QRectF(op.points[0], op.points[1]).normalized(); break;
            case TQlCanvasOp::Rect: box = op.rect.normalized(); break;
            default: continue;
            }
            if (!op.color.isValid())
                continue;
            if (!clip.contains(box.adjusted(-half, -half, half, half)))
                return op.toString() + QStringLiteral(" outside clip %1,%2,%3,%4")
                                           .arg(clip.left()).arg(clip.top()).arg(clip.right()).arg(clip.bottom());
        }
        return {};
    }
    // Every line, rectangle and text (with its recorded extent) lies in
    // the printable area; the first one that does not, or empty.
    QString outside() const
    {
        const QRectF area(Left - 0.01, Top - 0.01, W + 0.02, H + 0.02);
        for (const TQlCanvasOp &op : recording.ops()) {
            QRectF box;
            switch (op.kind) {
            case TQlCanvasOp::Line:
                if (!area.contains(op.points[0]) || !area.contains(op.points[1]))
                    return op.toString();
                continue;
            case TQlCanvasOp::Rect: box = op.rect; break;
            case TQlCanvasOp::Text:
                if (op.text.isEmpty())
                    continue;
                box = op.angle == 0 ? QRectF(op.points[0], QSizeF(op.text.size(), 3))
                                    : QRectF(op.points[0] - QPointF(0, op.text.size()), QSizeF(3, op.text.size()));
                break;
            default: continue;
            }
            if (!area.contains(box))
                return op.toString();
        }
        return {};
    }
};

// A recorder that measures text with the real fonts, at 10 dots per
// millimetre.
struct FontRecording : TQlRecordingCanvas
{
    FontRecording() : TQlRecordingCanvas(QSize(2100, 2970)) { m_device.setDotsPerMeterX(10000), m_device.setDotsPerMeterY(10000); }
    QSize textExtent(const QString &text, const QFont &font) const override
    {
        const QFontMetricsF fm(font, &m_device);
        return QSize(int(std::ceil(fm.horizontalAdvance(text))), int(std::ceil(fm.height())));
    }
    QImage m_device{1, 1, QImage::Format_RGB32};
};

QString dens(int v)
{
    return DensToStr(v);
}

} // namespace

// Group 1 with the units, in the navigator's order:
// - "U" (1): reference 10 (OD 1,40, mAs 30,0) with a daily test on every
//   day of March 2026, two weekly tests and monthly tests in 2025 and 2026;
//   a deleted reference 12 and a deleted daily test.
// - "V" (2): reference 20 with a weekly test in March only.
// - "W" (3): references 30 (1 January) and 31 (15 March), each with daily
//   and monthly tests.
// - "X" (4): nothing below it.
class TestNvPrint : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    static std::unique_ptr<TNorvDailyPrintout> daily(int first, int last, const QDate &month, bool artefacts = false)
    {
        auto p = std::make_unique<TNorvDailyPrintout>();
        p->GroupID = 1;
        p->Mammo1ID = first;
        p->Mammo2ID = last;
        p->MonthDate = month;
        p->WithArtefacts = artefacts;
        p->GenerateMList();
        return p;
    }
    static std::unique_ptr<TNorvMonthlyPrintout> monthly(int first, int last, int year)
    {
        auto p = std::make_unique<TNorvMonthlyPrintout>();
        p->GroupID = 1;
        p->Mammo1ID = first;
        p->Mammo2ID = last;
        p->SetYear(year);
        p->GenerateMList();
        return p;
    }
    static void setOperator(const QString &text)
    {
        QlQuery q(QStringLiteral("QuilDB"));
        q.setSql(QStringLiteral("update dianl set DaBetreiber=:b: where DaID=1"));
        q.setParam(0, text);
        q.execSql();
    }

    // Long free texts on unit 1: maker and model, the measuring devices,
    // an operator line, a cassette, the March 1 test's cassette number and
    // the February monthly test's remark; restoreShortTexts undoes them.
    static void setLongTexts()
    {
        exec(QStringLiteral("update dianl set DaHersteller='Röntgenwerke Nordstadt Medizintechnik GmbH', "
                            "DaModell='MX-3000 S', DaDensitometer='DM-12 Nr. 3301 mit Messkopf 3 mm und Drucker', "
                            "DaASysKassette='Kassette 18 x 24 aus dem Untersuchungsraum 2 im Erdgeschoss' "
                            "where DaID=1"));
        setOperator(QStringLiteral("Gemeinschaftspraxis für Radiologie und Nuklearmedizin am Stadtpark\nOrt"));
        exec(QStringLiteral("update did set DdKassettenNr='Kassette 0042-A links' where DdID=101"));
        exec(QStringLiteral("update dimo set DmoBemerkung='%1' where DmoID=401")
                 .arg(QStringLiteral("Lange Bemerkung zum Gitter und zur Kompression. ").repeated(120)));
    }
    static void restoreShortTexts()
    {
        exec(QStringLiteral("update dianl set DaHersteller='Hx', DaModell='Mx', DaDensitometer='DM', "
                            "DaASysKassette='K7' where DaID=1"));
        setOperator(QStringLiteral("Praxis A\n\nStraße 1\n   \nOrt"));
        exec(QStringLiteral("update did set DdKassettenNr='C1' where DdID=101"));
        exec(QStringLiteral("update dimo set DmoBemerkung='Zeile eins\nZeile zwei\nZeile drei' where DmoID=401"));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(QlUseTemporaryHome(m_home));
        const QString failed = FillUnitAndReference(QStringLiteral("3000"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        m_lc = std::make_unique<TLangCache>(4, QStringLiteral("QuilDB"));
        m_lc->SetLanguage(1);
        LC = m_lc.get();
        exec(QStringLiteral("update dianl set DaHersteller='Hx', DaModell='Mx', DaKV='28', DaAnodentarget='Mo', "
                            "DaFilter='Rh', DaPruefkoerper='PK', DaDensitometer='DM', DaDosimeter='DO', "
                            "DaMessfeldpos='mitte', DaASysKassette='K7', DaASysFolie='FO', DaASysFilm='FI' "
                            "where DaID=1"));
        setOperator(QStringLiteral("Praxis A\n\nStraße 1\n   \nOrt"));
        exec(QStringLiteral("update din set DnOrtsAuflSenk=12, DnOrtsAuflPar=-1, DnKontrAufl=4, DnDiffD6D4=30, "
                            "DnDiffD7D4=-1, DnAbkV20=26, DnAbAnode20='Mo', DnAbFilter20='Mo', DnMoOD=150, "
                            "DnMoDosis=520, DnMomAs=-100 where DnID=10"));
        // A daily test on every day of March; day 3 is 0,21 off the
        // reference, day 4 0,20; day 5 has no mAs; days 2 and 31 have
        // artefact notes; the test of day 31 is late in the evening.
        for (int d = 1; d <= 31; ++d) {
            const int od = d == 3 ? 161 : d == 4 ? 160 : 140;
            const double when = day(2026, 3, d) + (d == 31 ? 0.999 : 0.4);
            const QString art = d == 2 ? QStringLiteral("'Streifen links'")
                              : d == 31 ? QStringLiteral("'Staub'") : QStringLiteral("null");
            exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdmAs, DdKorrStufe, DdFVSteps, "
                                "DdArtefakte, DdKassettenNr, DdDeleted) values (%1, 10, %2, %3, %4, 1, %5, %6, "
                                "'C1', 0)")
                     .arg(100 + d)
                     .arg(when, 0, 'f', 6)
                     .arg(od)
                     .arg(d == 5 ? QStringLiteral("-100") : QStringLiteral("3000"))
                     .arg(wedge(20, 335))
                     .arg(art));
        }
        // Not on the sheet: the first of April, a deleted test, a test of a
        // deleted reference.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values "
                            "(140, 10, %1, 999, 0), (141, 10, %2, 998, 1), (142, 12, %2, 997, 0)")
                 .arg(day(2026, 4, 1))
                 .arg(day(2026, 3, 10) + 0.5));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnDeleted) values (12, 1, %1, 140, 1)")
                 .arg(day(2026, 2, 1)));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwAlSteps, DwOrtsAuflSenk, DwOrtsAuflPar, "
                            "DwKontrAufl, DwKomp20OD, DwKomp40OD, DwKomp60OD, DwKomp260OD, DwDeleted) values "
                            "(200, 10, %1, %2, 11, -1, 5, 130, 145, -1, 160, 0), "
                            "(201, 10, %3, null, -1, -1, -1, -1, -1, -1, -1, 0)")
                 .arg(day(2026, 3, 2))
                 .arg(hexBytes(QlInt16Bytes({50, 80, 120, -1})))
                 .arg(day(2026, 3, 9)));
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaDeleted) values "
                            "(2, 1, 'V', 0), (3, 1, 'W', 0), (4, 1, 'X', 0)"));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnDeleted) values "
                            "(20, 2, %1, 150, 0), (30, 3, %1, 150, 0), (31, 3, %2, 150, 0)")
                 .arg(day(2026, 1, 1))
                 .arg(day(2026, 3, 15)));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwDeleted) values (210, 20, %1, 0)")
                 .arg(day(2026, 3, 16)));
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values "
                            "(300, 30, %1, 150, 0), (310, 31, %2, 150, 0)")
                 .arg(day(2026, 3, 2))
                 .arg(day(2026, 3, 16)));
        exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmomAs, DmoDosis, DmoSichtFunktion, "
                            "DmoOD, DmoBemerkung, DmoDeleted) values "
                            "(400, 10, %1, 2500, 510, 0, 151, null, 0), "
                            "(401, 10, %2, -100, 530, 1, -1, 'Zeile eins\nZeile zwei\nZeile drei', 0), "
                            "(402, 10, %3, 2500, 500, 0, 150, null, 0), "
                            "(403, 30, %4, 2500, 500, 0, 150, null, 0), "
                            "(404, 31, %5, 2500, 500, 0, 150, null, 0), "
                            "(405, 30, %6, 2500, 500, 0, 150, null, 1)")
                 .arg(day(2026, 1, 15))
                 .arg(day(2026, 2, 15))
                 .arg(day(2025, 12, 10))
                 .arg(day(2026, 1, 20))
                 .arg(day(2026, 4, 1))
                 .arg(day(2024, 6, 1)));
    }

    void cleanupTestCase()
    {
        LC = nullptr;
        m_lc.reset();
    }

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
        if (dailySheet) {
            auto p = daily(1, 1, QDate(2026, 3, 1));
            QCOMPARE(p->CalcPageCount(), 1);
            p->PrintPage(canvas, 1);
        } else {
            auto p = monthly(1, 1, 2026);
            QCOMPARE(p->CalcPageCount(), 1);
            p->PrintPage(canvas, 1);
        }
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
        QVERIFY2(markedFrom(maker + QStringLiteral("Röntgenwerke Nordstadt Medizintechnik GmbH, MX-3000 S")),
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

    // The year list runs from the first to the last monthly test; without
    // any "Drucken" cannot be chosen and no year is made up.
    void monthlyDialogYears()
    {
        {
            TNorvOptPrnMonthlyDialog dialog;
            dialog.FormShow();
            QStringList years;
            for (int i = 0; i < dialog.Jahr->count(); ++i)
                years << dialog.Jahr->itemText(i);
            QCOMPARE(years, (QStringList{"2025", "2026"}));
            QVERIFY(dialog.Button1->isEnabled());
            QVERIFY(!dialog.GroupList->isEnabled());
            QCOMPARE(dialog.Mammo1List->ID(), dialog.Mammo2List->ID());
        }
        exec(QStringLiteral("update dimo set DmoDeleted=DmoDeleted+10"));
        TNorvOptPrnMonthlyDialog dialog;
        dialog.FormShow();
        exec(QStringLiteral("update dimo set DmoDeleted=DmoDeleted-10"));
        QCOMPARE(dialog.Jahr->count(), 0);
        QVERIFY(!dialog.Button1->isEnabled());
        QCOMPARE(dialog.Year(), 0);
    }

    // The daily options: the month is its first day and kept; the chart
    // switches are there but hidden.
    void dailyDialog()
    {
        {
            TNorvOptPrnDailyDialog dialog;
            dialog.show();
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Ausdruck - Formblatt Tägliche/Wöchentliche Überprüfung"));
            QVERIFY(dialog.QLCheckBox1->isVisible());
            QVERIFY(!dialog.QLCheckBox2->isVisible());
            QVERIFY(!dialog.QLCheckBox3->isVisible());
            dialog.Month->setDate(QDate(2026, 3, 17));
            QCOMPARE(dialog.Month->date(), QDate(2026, 3, 1));
            dialog.QLCheckBox1->setChecked(true);
            dialog.Button1->click();
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        TNorvOptPrnDailyDialog again;
        again.show();
        QCOMPARE(again.Month->date(), QDate(2026, 3, 1));
        QVERIFY(again.QLCheckBox1->isChecked());
    }

    // The preview writes every page through its printer, here a PDF file.
    void printToPdf()
    {
        const QString path = m_home.filePath(QStringLiteral("daily.pdf"));
        TNorvPrintDailyForm form;
        TNorvDailyPrintout &p = form.Printout();
        p.GroupID = 1;
        p.Mammo1ID = 1;
        p.Mammo2ID = 4;
        p.MonthDate = QDate(2026, 3, 1);
        p.WithArtefacts = true;
        form.show();
        QCOMPARE(form.Preview()->PageCount(), 8);
        QCOMPARE(form.NorvPrintFrame1()->Label3->text(), QStringLiteral("8"));
        // Portrait A4 inside the host's borders.
        QCOMPARE(form.Preview()->GetXSize(), 180);
        QPrinter &printer = form.Preview()->Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        QVERIFY(form.PrintRange(true, 1, 8));
        QCOMPARE(QlCountPdfPages(path).objects, 8);
        QVERIFY(!form.isVisible());
    }

    // Both sheets in both languages as PDF files, with long free texts:
    // every page is written, and with QL_SCREENSHOT_DIR set the files are
    // kept there to be looked at.
    void sheetsInBothLanguages()
    {
        setLongTexts();
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR", m_home.path());
        for (int lang : {1, 2}) {
            m_lc->SetLanguage(lang);
            QLocale::setDefault(lang == 1 ? QLocale(QLocale::German, QLocale::Germany)
                                          : QLocale(QLocale::English, QLocale::UnitedKingdom));
            const QString suffix = lang == 1 ? QStringLiteral("de") : QStringLiteral("en");
            TNorvPrintDailyForm dailyForm;
            TNorvDailyPrintout &d = dailyForm.Printout();
            d.GroupID = 1;
            d.Mammo1ID = 1;
            d.Mammo2ID = 3;
            d.MonthDate = QDate(2026, 3, 1);
            d.WithArtefacts = true;
            dailyForm.show();
            const QString dailyPdf = dir + QStringLiteral("/din-daily-%1.pdf").arg(suffix);
            dailyForm.Preview()->SaveToPdf(dailyPdf);
            QCOMPARE(QlCountPdfPages(dailyPdf).objects, 8);
            TNorvPrintMonthlyForm monthlyForm;
            TNorvMonthlyPrintout &m = monthlyForm.Printout();
            m.GroupID = 1;
            m.Mammo1ID = 1;
            m.Mammo2ID = 4;
            m.SetYear(2026);
            monthlyForm.show();
            const QString monthlyPdf = dir + QStringLiteral("/din-monthly-%1.pdf").arg(suffix);
            monthlyForm.Preview()->SaveToPdf(monthlyPdf);
            QCOMPARE(QlCountPdfPages(monthlyPdf).objects, 3);
        }
        m_lc->SetLanguage(1);
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        restoreShortTexts();
    }

    // Both sheets are reached from the window's menu, always enabled; a
    // sheet without tests says so instead of an empty preview.
    void menuCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("form");
        QTest::newRow("daily") << "FormblattTglicheberprfung1" << "Norv::TNorvOptPrnDailyDialog"
                               << "Norv::TNorvPrintDailyForm";
        QTest::newRow("monthly") << "FormblattWchentlicheberprfung1" << "Norv::TNorvOptPrnMonthlyDialog"
                                 << "Norv::TNorvPrintMonthlyForm";
    }
    void menuCommands()
    {
        QFETCH(QString, action);
        QFETCH(QString, dialog);
        QFETCH(QString, form);
        TNorvMainForm window;
        window.AutosaveTimer()->stop();
        QStringList shown, said;
        window.ShowError = [&said](const QString &text) { said << text; };
        window.RunDialog = [&shown](QDialog &d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            d.show();
            if (auto *daily = qobject_cast<TNorvOptPrnDailyDialog *>(&d))
                daily->Month->setDate(QDate(2026, 3, 1));
            if (auto *m = qobject_cast<TNorvOptPrnMonthlyDialog *>(&d))
                m->Jahr->setCurrentIndex(m->Jahr->findText(QStringLiteral("2026")));
            return int(QDialog::Accepted);
        };
        window.show();
        auto *a = window.findChild<QAction *>(action);
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(shown, (QStringList{dialog, form}));
        QCOMPARE(said, QStringList());

        // The unit without tests: the command says so.
        shown.clear();
        window.ListChosen(dlMammo, 4);
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(shown, QStringList{dialog});
        QCOMPARE(said.size(), 1);
        QVERIFY(said[0].contains(action == QLatin1String("FormblattTglicheberprfung1")
                                     ? QStringLiteral("keine täglichen oder wöchentlichen Prüfungen")
                                     : QStringLiteral("keine monatlichen Prüfungen")));
    }

    // The monthly sheet's year list is empty when the units have no monthly
    // test at all: OK says so instead of doing nothing.
    void monthlyWithoutAnyYearSaysSo()
    {
        TNorvMainForm window;
        window.AutosaveTimer()->stop();
        QStringList shown, said;
        window.ShowError = [&said](const QString &text) { said << text; };
        window.RunDialog = [&shown](QDialog &d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (auto *m = qobject_cast<TNorvOptPrnMonthlyDialog *>(&d)) {
                m->show();
                m->Jahr->clear();
            }
            return int(QDialog::Accepted);
        };
        window.show();
        auto *a = window.findChild<QAction *>(QStringLiteral("FormblattWchentlicheberprfung1"));
        QVERIFY(a);
        a->trigger();
        QCOMPARE(shown, QStringList{QStringLiteral("Norv::TNorvOptPrnMonthlyDialog")});
        QCOMPARE(said, QStringList{QStringLiteral("Für die gewählten Anlagen gibt es keine monatlichen Prüfungen.")});
    }
};

QTEST_MAIN(TestNvPrint)
#include "tst_nvprint.moc"
