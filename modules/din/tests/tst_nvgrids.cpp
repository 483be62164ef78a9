// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QFontMetrics>
#include <QAbstractScrollArea>
#include <QSet>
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
#include "gridfixture_din.h"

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

// The month and year grids of one reference (fixture: gridfixture_din.h);
// what their cells and charts hold is tested in tst_nvgriddata.
class TestNvGrids : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    struct Month : GridMonth
    {
        TNorvDailyOverviewFrame frame;

        explicit Month(int actFeat = 0, bool holes = false) : GridMonth(actFeat, holes)
        {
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
        const QString failed = StartGrids(m_home);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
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

    // Every cell as drawn: the data's text on the tint of its verdict, the
    // correction rows untinted.
    void cells_data()
    {
        QTest::addColumn<bool>("holes");
        QTest::newRow("tests") << false;
        QTest::newRow("empty days filled") << true;
    }

    void cells()
    {
        QFETCH(bool, holes);
        Month m(0, holes);
        m.frame.resize(800, 700);
        const Drawing data = draw(m.frame, TQlOverviewGrid::DataWindow, QSize(600, 700));
        const QColor window = QPalette().color(QPalette::Base);
        const TNorvDailyOverview &model = m.frame.Model();
        QCOMPARE(model.SlotCount(), holes ? 4 : 2);
        QSet<int> verdicts;
        for (int slot = 0; slot < model.SlotCount(); ++slot) {
            const int x = slot * 40 + 20;
            for (int row = 0; row < m.frame.RowCount(); ++row) {
                const int check = model.CellCheck(row, slot);
                verdicts << check;
                const QColor fill = check == 1 ? Outside : check == 0 ? Inside : window;
                QCOMPARE(data.cellAt(m.at(x, row * 16 + 8)), qMakePair(fill, model.CellText(row, slot)));
            }
            QCOMPARE(data.cellAt(m.at(x, m.frame.KorrTop() - 8)), qMakePair(window, model.KorrText(true, slot)));
            QCOMPARE(data.cellAt(m.at(x, m.frame.KorrTop() + 8)), qMakePair(window, model.KorrText(false, slot)));
        }
        QCOMPARE(verdicts, (QSet<int>{-1, 0, 1}));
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

    // The grid makes its seven charts when first filled (what they hold:
    // tst_nvgriddata), each on a bitmap as wide as the columns; the plots are
    // copied under their columns; a change of layout throws them away.
    void charts()
    {
        Month m(0, true);
        QVERIFY(m.frame.Graphs().empty());
        m.frame.FillGraphs();
        QCOMPARE(int(m.frame.Graphs().size()), 7);
        QCOMPARE(m.frame.Graphs()[0]->Graph(0)->Count(), 2);
        QCOMPARE(m.frame.Bitmaps()[0].width(), 4 * 40 + 40 + 20);

        m.frame.resize(600, 2000);
        m.frame.SetH(40);
        const Drawing data = draw(m.frame, TQlOverviewGrid::DataWindow, QSize(600, 2000));
        QVERIFY(!data.blits.isEmpty());
        QCOMPARE(data.blits[0].first, QPoint(-m.frame.H(), m.frame.ChartTop(0) - m.frame.V()));
        QCOMPARE(data.blits[0].second.left(), 40 + 20);
        m.frame.RecalcBounds();
        QVERIFY(m.frame.Graphs().empty());
    }

    // The Dmin chart of a tolerance with only its plus side set (relative,
    // +0,03): the upper limit line in its own place above the target, no
    // lower limit line, and no two value labels on top of each other.
    void dminChartWithOneSide()
    {
        Month m(0, true);
        m.frame.FillGraphs();
        TDateChart &dmin = *m.frame.Graphs()[2];
        const QImage &bitmap = m.frame.Bitmaps()[2];
        TQlRecordingCanvas canvas(bitmap.size());
        dmin.Paint(canvas);
        const QColor limit = dmin.LimitPen().GetPen().color();
        const QColor target = dmin.TargetPen().GetPen().color();
        const int plotLeft = dmin.PlotRect().Left, plotRight = dmin.PlotRect().Right;
        QList<qreal> limits, targets;
        QList<QRectF> labels;
        for (const TQlCanvasOp &op : canvas.ops()) {
            const bool across = op.kind == TQlCanvasOp::Line && op.points[0].y() == op.points[1].y() &&
                                op.points[0].x() == plotLeft && op.points[1].x() == plotRight;
            if (across && op.color == limit)
                limits << op.points[0].y();
            if (across && op.color == target)
                targets << op.points[0].y();
            if (op.kind == TQlCanvasOp::Text && op.points[0].x() < plotLeft)
                labels << QRectF(op.points[0], QSizeF(op.text.size() * 6, 13));
        }
        QCOMPARE(targets.size(), 1);
        QCOMPARE(limits.size(), 1);
        QCOMPARE(limits[0], qreal(dmin.PlotY(0.23)));
        QCOMPARE(targets[0], qreal(dmin.PlotY(0.20)));
        // Above the target, by more than a label's height.
        QVERIFY2(targets[0] - limits[0] > 13, qPrintable(QStringLiteral("%1 %2").arg(limits[0]).arg(targets[0])));
        QVERIFY(limits[0] > dmin.PlotRect().Top && targets[0] < dmin.PlotRect().Bottom);
        for (int i = 0; i < labels.size(); ++i)
            for (int j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels[i].intersects(labels[j]), qPrintable(QStringLiteral("labels %1 and %2").arg(i).arg(j)));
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

    // Every cell of the year grid as drawn: the data's text, untinted.
    void weeklyCells()
    {
        GridYear y;
        TNorvWeeklyOverviewFrame frame;
        frame.SetColWidth(50);
        frame.SetRowHeight(16);
        frame.SetData(&y.year);
        frame.resize(600, 800);
        const Drawing data = draw(frame, TQlOverviewGrid::DataWindow, QSize(500, 800));
        const TNorvWeeklyOverview &model = frame.Model();
        QCOMPARE(model.SlotCount(), 2);
        for (int section = 0; section < model.Sections(); ++section)
            for (int row = 1; row <= model.SectionRows(section); ++row)
                for (int slot = 0; slot < model.SlotCount(); ++slot) {
                    const int y = frame.SectionTop(section) + row * 16 + 8;
                    QCOMPARE(data.cellAt(QPoint(slot * 50 + 25, y)),
                             qMakePair(QPalette().color(QPalette::Base), model.CellText(section, row, slot)));
                }
    }

    // Section and chart headings stay at the left edge when the grid is
    // scrolled; the heads read "KW" and the week of the date's year of
    // weeks.
    void weeklyLayout()
    {
        GridYear y;
        TNorvWeeklyOverviewFrame frame;
        frame.SetColWidth(50);
        frame.SetRowHeight(16);
        frame.SetData(&y.year);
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

    // The year grid makes one chart per density (what they hold:
    // tst_nvgriddata).
    void weeklyCharts()
    {
        GridYear y;
        TNorvWeeklyOverviewFrame frame;
        frame.SetData(&y.year);
        frame.FillGraphs();
        QCOMPARE(int(frame.Graphs().size()), 5);
        for (const auto &chart : frame.Graphs())
            QCOMPARE(chart->Graph(0)->Count(), 1);
    }
};

QTEST_MAIN(TestNvGrids)
#include "tst_nvgrids.moc"
