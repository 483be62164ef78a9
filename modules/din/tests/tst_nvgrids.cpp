// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QFontMetrics>
#include <QAbstractScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "datechart.h"
#include "qldatetext.h"
#include "normeltglobals.h"
#include "nvcollections.h"
#include "nvgrids.h"
#include "nvmainform.h"
#include "nvprocs.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "testutil_din.h"

using namespace Norv;
using namespace dintest;

namespace {

const QColor Inside(0xCC, 0xFF, 0xCC);
const QColor Outside(0xFF, 0xCC, 0xCC);

// What one window of a grid draws: the recorded canvas calls and the chart
// parts copied in (chart bitmap's height, target point, source rectangle).
struct Drawing
{
    QList<TQlCanvasOp> ops;
    QList<QPair<QPoint, QRect>> blits;

    // The cell (a rectangle with a text inside) that holds point p: its
    // fill and its text; an invalid colour when there is none.
    QPair<QColor, QString> cellAt(const QPoint &p) const
    {
        for (int i = 0; i < ops.size(); ++i) {
            const TQlCanvasOp &op = ops[i];
            if (op.kind != TQlCanvasOp::Rect || !op.rect.contains(p) || op.rect.right() == p.x()
                || op.rect.bottom() == p.y())
                continue;
            for (int j = i + 1; j < ops.size() && ops[j].kind == TQlCanvasOp::Text; ++j)
                if (op.rect.contains(ops[j].points.value(0)))
                    return {op.brush, ops[j].text};
            return {op.brush, QString()};
        }
        return {};
    }

    const TQlCanvasOp *text(const QString &t) const
    {
        for (const TQlCanvasOp &op : ops)
            if (op.kind == TQlCanvasOp::Text && op.text == t)
                return &op;
        return nullptr;
    }
};

Drawing draw(TQlOverviewGrid &grid, TQlOverviewGrid::Window window, const QSize &size)
{
    TQlRecordingCanvas canvas(size);
    Drawing d;
    grid.PaintWindow(window, canvas, QRect(QPoint(0, 0), size),
                     [&d](const QImage &, const QPoint &to, const QRect &source) { d.blits.append({to, source}); });
    d.ops = canvas.ops();
    return d;
}

} // namespace

// The month and year grids of one reference: unit 1, reference 10 (OD 1,40,
// mAs 30,0, target Dmin 0,20, Dmax 3,35, feature 3 2,15), daily tests on
// 3 March (in tolerance, contrast steps 0,50 / 0,80 / 1,20, step 1) and
// 6 March (OD 1,62, Dmin 0,26, Dmax 3,10, no mAs, no contrast steps),
// weekly tests on 30 December 2008 (all measured) and 6 January 2009
// (nothing measured).
class TestNvGrids : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    struct Month
    {
        TNorvNav nav{QStringLiteral("Quil3")};
        TNorvNewDailyMonth month;
        TNorvDailyOverviewFrame frame;

        explicit Month(int actFeat = 0, bool holes = false)
        {
            nav.MammoRec()->SetActFeat(actFeat);
            month.SetFillHoles(holes);
            month.RefreshData(&nav);
            frame.SetColWidth(40);
            frame.SetRowHeight(16);
            frame.SetData(&month);
        }
        // The window point of grid point (x, y).
        QPoint at(int x, int y) const { return {x - frame.H(), y - frame.V()}; }
    };

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(QlUseTemporaryHome(m_home));
        const QString failed = FillUnitAndReference(QStringLiteral("3000"));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdmAs, DdKorrStufe, DdFVSteps, "
                            "DdAlSteps, DdDeleted) values "
                            "(100, 10, %1, 140, 3000, 1, %2, %3, 0), (101, 10, %4, 162, -100, 0, %5, null, 0)")
                 .arg(day(2026, 3, 3) + 0.3)
                 .arg(wedge(20, 335))
                 .arg(hexBytes(QlInt16Bytes({50, 80, 120, -1})))
                 .arg(day(2026, 3, 6) + 0.3)
                 .arg(wedge(26, 310)));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwOD, DwmAs, DwAlSteps, DwOrtsAuflSenk, "
                            "DwOrtsAuflPar, DwKontrAufl, DwKomp20OD, DwKomp40OD, DwKomp60OD, DwKomp260OD, "
                            "DwDeleted) values "
                            "(200, 10, %1, 150, 4250, %2, 12, -1, 5, 130, 145, 152, 160, 0), "
                            "(201, 10, %3, -1, -100, null, -1, -1, -1, -1, -1, -1, -1, 0)")
                 .arg(day(2008, 12, 30))
                 .arg(hexBytes(QlInt16Bytes({50, 80, 120, -1})))
                 .arg(day(2009, 1, 6)));
        // A second unit with one reference and one daily test.
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaDeleted) values (2, 1, 'V', 0)"));
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnDeleted) values (20, 2, %1, 150, 0)")
                 .arg(day(2026, 1, 1)));
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values (110, 20, %1, 150, 0)")
                 .arg(day(2026, 5, 5) + 0.5));
        // Relative tolerances: OD 0,20; Dmin +0,03 and no lower limit; Dmax
        // 0,15; LE 0,15; OD at 20 mm 0,05. A percent tolerance of 10 on the
        // reference point's OD is only read by the weekly chart.
        exec(QStringLiteral("update dit set DtODRefT=2, DtODRefM=20, DtODRefP=20, DtDminT=2, DtDminM=-100, "
                            "DtDminP=3, DtD21T=2, DtD21M=15, DtD21P=15, DtLET=0, DtLEM=15, DtLEP=15, "
                            "DtOD20T=0, DtOD20M=5, DtOD20P=5"));
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Rows, layout and the charts drawn follow the unit's feature choice;
    // without a unit there are the six fixed rows.
    void layout_data()
    {
        QTest::addColumn<bool>("withUnit");
        QTest::addColumn<int>("actFeat");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("charts");
        QTest::addColumn<QString>("lastCaption");
        QTest::newRow("no unit") << false << 0 << 6 << 6 << GetLText(263);
        QTest::newRow("choice 0") << true << 0 << 8 << 6 << GetLText(265);
        QTest::newRow("choice 3") << true << 3 << 9 << 7 << GetLText(502);
    }

    void layout()
    {
        QFETCH(bool, withUnit);
        QFETCH(int, actFeat);
        QFETCH(int, rows);
        QFETCH(int, charts);
        QFETCH(QString, lastCaption);
        TNorvNav nav(QStringLiteral("Quil3"));
        nav.MammoRec()->SetActFeat(actFeat);
        TNorvNewDailyMonth month;
        if (withUnit)
            month.RefreshData(&nav);
        TNorvDailyOverviewFrame frame;
        frame.SetColWidth(40);
        frame.SetRowHeight(16);
        frame.SetData(&month);
        QCOMPARE(frame.RowCount(), rows);
        QCOMPARE(frame.FirstGraphTop(), (rows + 3) * 16);
        QCOMPARE(frame.KorrTop(), frame.FirstGraphTop() + 100 + 32);
        QCOMPARE(frame.GraphsTop(), frame.KorrTop() + 48);
        QCOMPARE(frame.HRange(), (month.Count() + 1) * 40);
        QCOMPARE(frame.VRange(), (rows - 1) * 120 + frame.GraphsTop());

        frame.resize(600, 2000);
        const Drawing col = draw(frame, TQlOverviewGrid::ColWindow, frame.ColWin()->size());
        QCOMPARE(col.blits.size(), charts);
        QCOMPARE(col.blits.last().first.y(), frame.ChartTop(charts - 1));
        // The last value row's caption stands right-aligned above its lower
        // edge; the correction captions stand at the correction line.
        const TQlCanvasOp *caption = col.text(rows == 6 ? GetLText(263) : lastCaption);
        QVERIFY(caption);
        QCOMPARE(int(caption->points[0].y()) + 13, rows * 16);
        QCOMPARE(int(caption->points[0].x()) + 6 * caption->text.size(), frame.ColWin()->width() - 4);
        QVERIFY(col.text(GetLText(509)));
        QCOMPARE(int(col.text(GetLText(509))->points[0].y()) + 13, frame.KorrTop());
    }

    // Cells as drawn: density and mAs texts, "-" for a missing value, the
    // tint by tolerance where a row is checked.
    void cells_data()
    {
        QTest::addColumn<bool>("holes");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("row");   // -1 proposal, -2 step
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("fill");
        const QColor window = QPalette().color(QPalette::Base);
        QTest::newRow("OD inside") << false << 0 << 0 << "1,40" << Inside;
        QTest::newRow("OD outside") << false << 1 << 0 << "1,62" << Outside;
        QTest::newRow("mAs") << false << 0 << 1 << "30,0" << window;
        QTest::newRow("mAs missing") << false << 1 << 1 << "-" << window;
        QTest::newRow("D6-D4") << false << 0 << 2 << "0,30" << window;
        QTest::newRow("D7-D4") << false << 0 << 3 << "0,70" << window;
        // Without the contrast wedge there is no difference to show.
        QTest::newRow("D6-D4 without wedge") << false << 1 << 2 << "-" << window;
        QTest::newRow("D7-D4 without wedge") << false << 1 << 3 << "-" << window;
        QTest::newRow("Dmin outside") << false << 1 << 4 << "0,26" << Outside;
        QTest::newRow("Dmax inside") << false << 0 << 5 << "3,35" << Inside;
        QTest::newRow("Dmax outside") << false << 1 << 5 << "3,10" << Outside;
        QTest::newRow("step") << false << 0 << -2 << "1" << window;
        QTest::newRow("proposal") << false << 1 << -1 << "-2" << window;
        QTest::newRow("empty day OD") << true << 1 << 0 << "-" << window;
        QTest::newRow("empty day mAs") << true << 1 << 1 << "-" << window;
        QTest::newRow("empty day Dmin") << true << 2 << 4 << "-" << window;
        QTest::newRow("empty day Dmax") << true << 2 << 5 << "-" << window;
        QTest::newRow("empty day proposal") << true << 1 << -1 << "-" << window;
        QTest::newRow("empty day step") << true << 1 << -2 << "0" << window;
    }

    void cells()
    {
        QFETCH(bool, holes);
        QFETCH(int, slot);
        QFETCH(int, row);
        QFETCH(QString, text);
        QFETCH(QColor, fill);
        Month m(0, holes);
        m.frame.resize(800, 700);
        const Drawing data = draw(m.frame, TQlOverviewGrid::DataWindow, QSize(600, 700));
        const int y = row >= 0 ? row * 16 : m.frame.KorrTop() + (row == -1 ? -16 : 0);
        const QPair<QColor, QString> cell = data.cellAt(m.at(slot * 40 + 20, y + 8));
        QCOMPARE(cell.second, text);
        QCOMPARE(cell.first, fill);
    }

    // The day given as current gets the darker head; a day off screen is
    // scrolled to the middle, one in view stays.
    void currentDay()
    {
        for (int i = 0; i < 20; ++i)
            exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values (%1, 10, %2, 140, 0)")
                     .arg(300 + i)
                     .arg(day(2026, 4, 1 + i)));
        Month m;
        m.frame.resize(120 + 400 + 20, 500);
        m.frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m.frame));
        const int width = m.frame.DataViewport()->width();
        m.frame.SetCurrentDate(day(2026, 3, 6) + 0.7);
        QCOMPARE(m.frame.H(), 0);
        const Drawing head = draw(m.frame, TQlOverviewGrid::HeadWindow, m.frame.HeadWin()->size());
        const QColor normal = m.frame.HeadWin()->palette().color(QPalette::Window);
        QCOMPARE(head.cellAt(QPoint(40 + 20, 10)).first, QlDarkerByLightness(normal));
        QCOMPARE(head.cellAt(QPoint(20, 10)).first, normal);
        const TQlCanvasOp *date = head.text(QlDateText(QDate(2026, 3, 6)));
        QVERIFY(date);
        QCOMPARE(date->angle, 90.0);
        m.frame.SetCurrentDate(day(2026, 4, 15));   // slot 16: off screen
        QCOMPARE(m.frame.H(), 16 * 40 - width / 2);
        m.frame.SetCurrentDate(day(2026, 4, 12));   // slot 13: in view
        QCOMPARE(m.frame.H(), 16 * 40 - width / 2);
        exec(QStringLiteral("delete from did where DdID >= 300"));
    }

    // The pointer over an exceeded cell turns into the help cursor and a
    // click asks for help, wherever the grid is scrolled to.
    void cellHelp_data()
    {
        QTest::addColumn<int>("h");
        QTest::addColumn<int>("v");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("help");
        QTest::newRow("across, OD out") << 100 << 0 << 3 << 0 << true;
        QTest::newRow("scrolled, Dmax out") << 80 << 16 << 3 << 5 << true;
        QTest::newRow("scrolled, OD in") << 80 << 16 << 0 << 5 << false;
        QTest::newRow("scrolled, D6-D4") << 40 << 16 << 3 << 2 << false;
        QTest::newRow("scrolled, empty day") << 40 << 16 << 2 << 5 << false;
    }

    void cellHelp()
    {
        QFETCH(int, h);
        QFETCH(int, v);
        QFETCH(int, slot);
        QFETCH(int, row);
        QFETCH(bool, help);
        Month m(0, true);
        m.frame.resize(120 + 100, 300);
        m.frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m.frame));
        m.frame.SetH(h);
        m.frame.SetV(v);
        QCOMPARE(m.frame.H(), h);
        QCOMPARE(m.frame.V(), v);
        QList<int> topics;
        m.frame.OnHelp = [&](int topic) { topics << topic; };
        QWidget *data = m.frame.DataViewport();
        const QPoint p = m.at(slot * 40 + 20, row * 16 + 8);
        QTest::mouseMove(data, p);
        QCOMPARE(data->cursor().shape(), help ? Qt::WhatsThisCursor : Qt::ArrowCursor);
        QTest::mouseClick(data, Qt::LeftButton, {}, p);
        QCOMPARE(topics, help ? QList<int>{20033} : QList<int>{});
    }

    // One chart per quantity, its points at slot + 1, missing values left
    // out; the limit lines of the tolerances; the plots copied under their
    // columns.
    void charts_data()
    {
        QTest::addColumn<int>("actFeat");
        QTest::addColumn<QList<int>>("points");
        QTest::addColumn<QString>("chart6");
        QTest::newRow("choice 0") << 0 << QList<int>{2, 1, 2, 2, 2, 2, 0} << GetLText(474);
        QTest::newRow("choice 3") << 3 << QList<int>{2, 1, 2, 2, 2, 2, 2} << GetLText(474);
    }

    void charts()
    {
        QFETCH(int, actFeat);
        QFETCH(QList<int>, points);
        QFETCH(QString, chart6);
        Month m(actFeat, true);
        QVERIFY(m.frame.Graphs().empty());
        m.frame.FillGraphs();
        QList<int> got;
        for (const auto &chart : m.frame.Graphs())
            got << (chart->HasData() ? chart->Graph(0)->Count() : 0);
        QCOMPARE(got, points);
        const TDateChart &od = *m.frame.Graphs()[0];
        QCOMPARE(od.Graph(0)->Sample(0)->Date(), 1.0);
        QCOMPARE(od.Graph(0)->Sample(1)->Date(), 4.0);   // 6 March, after two empty days
        QCOMPARE(od.TargetValue(), 1.40);
        QCOMPARE(od.UpperLimitValue(), 1.60);
        QCOMPARE(od.LowerLimitValue(), 1.20);
        // Dmin has no lower limit in use: only the upper line.
        QCOMPARE(m.frame.Graphs()[2]->Limits(), TChartLimits(clUpper));
        QCOMPARE(m.frame.Graphs()[1]->ScaleType(), dcsMaxValues);
        QCOMPARE(m.frame.Graphs()[6]->Title(), chart6);
        QCOMPARE(m.frame.Bitmaps()[0].width(), 4 * 40 + 40 + 20);

        m.frame.resize(600, 2000);
        m.frame.SetH(40);
        const Drawing data = draw(m.frame, TQlOverviewGrid::DataWindow, QSize(600, 2000));
        QVERIFY(!data.blits.isEmpty());
        QCOMPARE(data.blits[0].first, QPoint(-m.frame.H(), m.frame.ChartTop(0) - m.frame.V()));
        QCOMPARE(data.blits[0].second.left(), 40 + 20);
        // A change of layout throws the charts away.
        m.frame.RecalcBounds();
        QVERIFY(m.frame.Graphs().empty());
    }

    // Every caption beside the rows and charts and every chart title has its
    // text in the module's language files, under each feature choice.
    void captionTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("actFeat");
        for (int language : {1, 2})
            for (int actFeat = 0; actFeat <= 3; ++actFeat)
                QTest::addRow("language %d, choice %d", language, actFeat) << language << actFeat;
    }

    void captionTexts()
    {
        QFETCH(int, language);
        QFETCH(int, actFeat);
        TLangCache cache(4, QStringLiteral("QuilDB"));
        cache.SetLanguage(language);
        LC = &cache;
        QStringList texts;
        {
            Month m(actFeat);
            m.frame.resize(600, 2000);
            QFont bold = m.frame.ColWin()->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            for (const TQlCanvasOp &op : draw(m.frame, TQlOverviewGrid::ColWindow, m.frame.ColWin()->size()).ops) {
                if (op.kind != TQlCanvasOp::Text)
                    continue;
                texts << op.text;
                // A row title fits its column, the longest feature name too.
                if (op.angle == 0)
                    QVERIFY2(metrics.horizontalAdvance(op.text) + 4 <= m.frame.ColWin()->width(), qPrintable(op.text));
            }
            m.frame.FillGraphs();
            for (const auto &chart : m.frame.Graphs())
                texts << chart->Title();
        }
        LC = nullptr;
        QCOMPARE(texts.filter(QStringLiteral("##")), QStringList());
        QVERIFY(texts.contains(cache.GetText(260)));
        QVERIFY(texts.contains(cache.GetText(510)));
    }

    // The wheel over the grid scrolls it by four times a tenth of the turn.
    void wheel()
    {
        Month m;
        m.frame.resize(600, 300);
        RouteWheel(&m.frame, {m.frame.ColWin(), m.frame.DataViewport()}, [&m](QWidget *, int delta) {
            m.frame.VScroll(-(delta / 10) * 4);
            return true;
        });
        m.frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m.frame));
        QWheelEvent down(QPointF(10, 10), m.frame.DataViewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m.frame.DataViewport(), &down);
        QCOMPARE(m.frame.V(), 48);
    }

    // In the window the grids read the tests of the current reference
    // through the second navigator, follow the current test and scroll by
    // the wheel.
    void window()
    {
        TNorvMainForm form;
        form.AutosaveTimer()->stop();
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        TNorvDailyOverviewFrame *daily = form.DailyOverview();
        TNorvWeeklyOverviewFrame *weekly = form.WeeklyOverview();
        QVERIFY(daily && weekly);
        QCOMPARE(form.Nav()->MammoRec()->ID(), 1);
        QCOMPARE(daily->Data()->Count(), 2);
        QCOMPARE(weekly->Data()->Count(), 2);
        QCOMPARE(daily->Data()->Nav(), form.ViewNav());
        form.NavigateClick(dlDaily, TNorvMainForm::nbFirst);
        QCOMPARE(daily->CurrentDate(), QDate(2026, 3, 3));
        form.NavigateClick(dlDaily, TNorvMainForm::nbLast);
        QCOMPARE(daily->CurrentDate(), QDate(2026, 3, 6));
        form.NavigateClick(dlWeekly, TNorvMainForm::nbFirst);
        QCOMPARE(weekly->CurrentDate(), QDate(2008, 12, 30));

        form.NavigateClick(dlMammo, TNorvMainForm::nbNext);
        QCOMPARE(form.Nav()->MammoRec()->ID(), 2);
        QCOMPARE(daily->Data()->Count(), 1);
        QCOMPARE(daily->Data()->DailyRec(0)->ID(), 110);
        QCOMPARE(weekly->Data()->Count(), 0);

        daily->resize(600, 300);
        QVERIFY(form.FormMouseWheel(daily->ColWin(), -120));
        QCOMPARE(daily->V(), 48);
        QVERIFY(form.FormMouseWheel(daily->DataViewport(), 120));
        QCOMPARE(daily->V(), 0);
        QVERIFY(!form.FormMouseWheel(daily->HeadWin(), -120));
    }

    // The year grid: the four sections with their values, "-" where a
    // density is missing, whole numbers as stored.
    void weeklyCells_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("ODRef") << 0 << 1 << 0 << "1,50";
        QTest::newRow("mAs") << 0 << 2 << 0 << "42,5";
        QTest::newRow("D6-D4") << 0 << 3 << 0 << "0,30";
        QTest::newRow("D7-D4") << 0 << 4 << 0 << "0,70";
        QTest::newRow("senkrecht") << 1 << 1 << 0 << "12";
        // A value not entered shows "-", never the stored marker.
        QTest::newRow("parallel missing") << 1 << 2 << 0 << "-";
        QTest::newRow("senkrecht missing") << 1 << 1 << 1 << "-";
        QTest::newRow("Anzahl missing") << 2 << 1 << 1 << "-";
        QTest::newRow("D6-D4 missing") << 0 << 3 << 1 << "-";
        QTest::newRow("Anzahl") << 2 << 1 << 0 << "5";
        QTest::newRow("OD 60 AT2") << 3 << 4 << 0 << "1,60";
        QTest::newRow("OD 20 missing") << 3 << 1 << 1 << "-";
        QTest::newRow("mAs missing") << 0 << 2 << 1 << "-";
    }

    void weeklyCells()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        QFETCH(int, slot);
        QFETCH(QString, text);
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewWeeklyYear year;
        year.RefreshData(&nav);
        TNorvWeeklyOverviewFrame frame;
        frame.SetColWidth(50);
        frame.SetRowHeight(16);
        frame.SetData(&year);
        frame.resize(600, 800);
        const Drawing data = draw(frame, TQlOverviewGrid::DataWindow, QSize(500, 800));
        const int y = frame.SectionTop(section) + row * 16 + 8;
        QCOMPARE(data.cellAt(QPoint(slot * 50 + 25, y)), qMakePair(QPalette().color(QPalette::Base), text));
    }

    // Section and chart headings stay at the left edge when the grid is
    // scrolled; the heads read "KW" and the week of the date's year of
    // weeks.
    void weeklyLayout()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewWeeklyYear year;
        year.RefreshData(&nav);
        TNorvWeeklyOverviewFrame frame;
        frame.SetColWidth(50);
        frame.SetRowHeight(16);
        frame.SetData(&year);
        QCOMPARE(frame.SectionTop(1), 6 * 16);
        QCOMPARE(frame.SectionTop(3), 13 * 16);
        QCOMPARE(frame.ChartCaptionTop(2), 19 * 16 + 2 * 120);
        QCOMPARE(frame.VRange(), 3 * (100 + 16) + 19 * 16 + 100 + 2 * 16 + 11 * 16 + 3 * 16);
        frame.resize(170, 800);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.SetH(50);
        const Drawing data = draw(frame, TQlOverviewGrid::DataWindow, frame.DataViewport()->size());
        const TQlCanvasOp *heading = data.text(QStringLiteral("Kontrastauflösung"));
        QVERIFY(heading);
        QCOMPARE(heading->points[0], QPointF(2, frame.SectionTop(2)));
        const TQlCanvasOp *chart = data.text(QStringLiteral("Optische Dichte (60 mm) Aufnahmetisch 2"));
        QVERIFY(chart);
        QCOMPARE(chart->points[0], QPointF(2, frame.ChartCaptionTop(4)));
        QCOMPARE(data.blits.size(), 5);
        QCOMPARE(data.blits[4].first, QPoint(-50, frame.ChartTop(4)));
        // The cells moved with the scroll: test 1 now stands in column 0.
        QCOMPARE(data.cellAt(QPoint(25, frame.SectionTop(0) + 16 + 8)).second, QStringLiteral("-"));

        const Drawing head = draw(frame, TQlOverviewGrid::HeadWindow, frame.HeadWin()->size());
        frame.SetH(0);
        const Drawing head0 = draw(frame, TQlOverviewGrid::HeadWindow, frame.HeadWin()->size());
        QVERIFY(head0.text(QStringLiteral("KW 1")));
        QCOMPARE(head0.text(QStringLiteral("KW 1"))->angle, 90.0);
        QVERIFY(head0.text(QStringLiteral("KW 2")));
        QCOMPARE(int(head.text(QStringLiteral("KW 2"))->points[0].x()),
                 int(head0.text(QStringLiteral("KW 2"))->points[0].x()) - 50);
    }

    // Chart 0 reads its tolerance by type, the compensation charts add and
    // subtract the stored values; missing values add no points.
    void weeklyCharts()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewWeeklyYear year;
        year.RefreshData(&nav);
        TNorvWeeklyOverviewFrame frame;
        frame.SetData(&year);
        nav.MammoRec()->Tols().ODRef = TNorvTol{10, 10, ttPercent};
        frame.FillGraphs();
        QCOMPARE(int(frame.Graphs().size()), 5);
        const TDateChart &ref = *frame.Graphs()[0];
        QCOMPARE(ref.TargetValue(), 1.40);
        QCOMPARE(ref.UpperLimitValue(), nav.MammoRec()->Tols().ODRef.GetPlusValue(1.40));
        QVERIFY(ref.UpperLimitValue() != 1.40 + 10);
        const TDateChart &od20 = *frame.Graphs()[1];
        QCOMPARE(od20.UpperLimitValue(), 1.45);
        QCOMPARE(od20.LowerLimitValue(), 1.35);
        QCOMPARE(od20.Title(), QStringLiteral("OD (20 mm, AT1)"));
        for (const auto &chart : frame.Graphs()) {
            QVERIFY(chart->HasData());
            QCOMPARE(chart->Graph(0)->Count(), 1);
        }
    }
};

QTEST_MAIN(TestNvGrids)
#include "tst_nvgrids.moc"
