// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammogrids.h"

#include "datechart.h"
#include "qlcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>

void QlMammoLimitLines(TDateChart &chart, double target, const TQlTol *tol, bool byType)
{
    chart.SetTargetValue(target);
    TChartLimits sides;
    double upper = target;
    double lower = target;
    if (tol && QlTolSideInUse(tol->Plus, TQlTolSides::NotNegative)) {
        sides |= clUpper;
        upper = byType ? tol->GetPlusValue(target) : target + tol->Plus;
    }
    if (tol && QlTolSideInUse(tol->Minus, TQlTolSides::NotNegative)) {
        sides |= clLower;
        lower = byType ? tol->GetMinusValue(target) : target - tol->Minus;
    }
    // A side that is not set is no limit: it draws no line, and the chart
    // reaches as far below (above) the target as the set side above
    // (below), never by a value another chart left there. Without any
    // limit the chart scales to its values.
    if (!sides.testFlag(clUpper))
        upper = 2 * target - lower;
    if (!sides.testFlag(clLower))
        lower = 2 * target - upper;
    chart.SetUpperLimitValue(upper);
    chart.SetLowerLimitValue(lower);
    chart.SetLimits(sides);
    chart.SetScaleType(!sides ? dcsMaxValues : dcsBothLimits);
}

const TQlMammoFeatureSet *QlMammoFeatureSet(int actFeat)
{
    static const std::array<TQlMammoFeatureSet, 4> sets = {{
        {{3, 4, 0}, {264, 265, 0}, {271, 274, 474}},
        {{8, 9, 0}, {266, 267, 0}, {272, 275, 474}},
        {{5, 6, 0}, {268, 269, 0}, {273, 276, 474}},
        {{10, 11, 12}, {472, 473, 502}, {472, 473, 474}},
    }};
    return actFeat >= 0 && actFeat <= 3 ? &sets[size_t(actFeat)] : nullptr;
}

int QlMammoDailyChartTitle(int k)
{
    static const std::array<int, 7> titles = {284, 285, 286, 287, 288, 289, 474};
    return k >= 0 && k < 7 ? titles[size_t(k)] : 0;
}

namespace {

const QColor InsideColor(0xCC, 0xFF, 0xCC);    // $CCFFCC
const QColor OutsideColor(0xFF, 0xCC, 0xCC);   // $CCCCFF (blue-green-red)
const QColor GridLine(Qt::black);

QFont boldOf(const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

// Text with its right edge at right and its bottom at bottom.
void rightBottom(TQlCanvas &canvas, int right, int bottom, const QString &text, const QFont &font, const QColor &color)
{
    const QSize extent = canvas.textExtent(text, font);
    canvas.drawText(QPointF(right - extent.width(), bottom - extent.height()), text, font, color);
}

// Text with its right edge at right and its top at top.
void rightTop(TQlCanvas &canvas, int right, int top, const QString &text, const QFont &font, const QColor &color)
{
    canvas.drawText(QPointF(right - canvas.textExtent(text, font).width(), top), text, font, color);
}

// A cell: the rectangle with its one-pixel grid line (shared with the
// neighbours), filled by verdict, the text right-aligned two pixels in.
void cell(TQlCanvas &canvas, const QRect &box, const QString &text, int check, const QColor &window, const QFont &font,
          const QColor &color)
{
    const QColor fill = check == 1 ? OutsideColor : check == 0 ? InsideColor : window;
    canvas.drawRect(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1), QPen(GridLine), QBrush(fill));
    rightTop(canvas, box.right() - 2, box.top() + 2, text, font, color);
}

} // namespace

// ---------------------------------------------------------------------------

TQlMammoGrid::TQlMammoGrid(int cornerWidth, const QString &widthSample, bool lockScroll, QWidget *parent)
    : TQlOverviewGrid(cornerWidth, parent), m_lockScroll(lockScroll)
{
    const QFontMetrics metrics(DataWin()->font());
    m_colWidth = metrics.horizontalAdvance(widthSample) + 2;
    m_rowHeight = metrics.height() + 2;
}

TQlMammoGrid::~TQlMammoGrid() = default;

void TQlMammoGrid::SetColWidth(int width)
{
    m_colWidth = std::max(1, width);
    RecalcBounds();
}

void TQlMammoGrid::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    RecalcBounds();
}

void TQlMammoGrid::ClearGraphs() { m_graphs.clear(); }
void TQlMammoGrid::ClearBMPs() { m_bitmaps.clear(); }

void TQlMammoGrid::CreateGraphs()
{
    ClearGraphs();
    ClearBMPs();
    const int count = HasData() ? SlotCount() : 0;
    const int width = count * m_colWidth + m_axisWidth + m_colWidth / 2;
    const QColor background = DataViewport()->palette().color(QPalette::Base);
    for (int k = 0; k < GraphCount(); ++k) {
        QImage bitmap(width, m_graphH, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(background);
        m_bitmaps.push_back(bitmap);
        auto chart = MakeChart(width, m_graphH, m_axisWidth, background);
        ShapeChart(k, *chart);
        chart->SetTitle(ChartTitle(k));
        m_graphs.push_back(std::move(chart));
    }
}

void TQlMammoGrid::FillGraphs()
{
    if (m_graphs.empty())
        CreateGraphs();
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        TDateChart &chart = *m_graphs[k];
        chart.SetXStep(m_colWidth);
        chart.Clear();
        if (HasData())
            SetupChart(int(k), chart);
    }
    // Samples by slot, not by date: the columns are slots, not days.
    const int count = HasData() ? SlotCount() : 0;
    for (int i = 0; i < count; ++i)
        for (size_t k = 0; k < m_graphs.size(); ++k)
            if (const std::optional<double> v = ChartSample(int(k), i))
                m_graphs[k]->AddSample(i + 1, *v);
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        TDateChart &chart = *m_graphs[k];
        chart.SetCurrentX(-1);
        chart.SetXStartValue(0);
        chart.RecalcLimits();
        chart.Paint(m_bitmaps[k]);
    }
}

void TQlMammoGrid::ensureGraphs()
{
    if (!m_graphs.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CreateGraphs();
    FillGraphs();
    QApplication::restoreOverrideCursor();
}

void TQlMammoGrid::SetCurrentDate(double date)
{
    m_currentDate = QlTDateTime::toDate(date);
    ScrollToCurrent();
    HeadWin()->update();
    DataViewport()->update();
}

void TQlMammoGrid::ScrollToCurrent()
{
    if (!HasData())
        return;
    for (int i = 0; i < SlotCount(); ++i) {
        if (QlTDateTime::toDate(SlotDate(i)) == m_currentDate) {
            const int target = QlScrollTarget(i, H(), m_colWidth, DataViewport()->width());
            if (target >= 0) {
                DataViewport()->setUpdatesEnabled(!m_lockScroll);
                SetH(target);
                DataViewport()->setUpdatesEnabled(true);
            }
            return;
        }
    }
}

void TQlMammoGrid::VScroll(int delta)
{
    DataViewport()->setUpdatesEnabled(!m_lockScroll);
    TQlOverviewGrid::VScroll(delta);
    DataViewport()->setUpdatesEnabled(true);
}

QString TQlMammoGrid::DensToStr(int value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value / 100.0, 'f', 2);
}

QString TQlMammoGrid::mAsToStr(double value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value, 'f', 1);
}

QStringList TQlMammoGrid::HeadLines(int index) const
{
    return {QlDayText(SlotDate(index))};
}

void TQlMammoGrid::HeadWinPaint(TQlCanvas &canvas, const QRect &rect)
{
    if (!HasData())
        return;
    const TQlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, SlotCount());
    const QColor normal = HeadWin()->palette().color(QPalette::Window);
    const QColor today = TodayColor();
    const QColor color = HeadWin()->palette().color(QPalette::WindowText);
    const QFont font = HeadWin()->font();
    const int h = canvas.textExtent(QStringLiteral("Mg"), font).height();
    const int height = HeadWin()->height();
    for (int i = cols.first; i <= cols.last; ++i) {
        const int x = i * m_colWidth - H();
        const QColor fill = QlTDateTime::toDate(SlotDate(i)) == m_currentDate ? today : normal;
        canvas.drawRect(QRectF(x, 0, m_colWidth, height), QPen(fill), QBrush(fill));
        // The lines stand side by side, centred on the column, reading
        // upwards from just above the lower edge.
        const QStringList lines = HeadLines(i);
        int lineX = x + (m_colWidth - int(lines.size()) * h) / 2;
        for (const QString &line : lines) {
            canvas.drawText(QPointF(lineX, height - 4), line, font, color, 90);
            lineX += h;
        }
    }
}

// ---------------------------------------------------------------------------

TQlMammoDailyGrid::TQlMammoDailyGrid(int gapRows, TTextFn text, QWidget *parent)
    : TQlMammoGrid(TitleMinWidth, QStringLiteral(" -0,00"), false, parent), m_text(text), m_gapRows(gapRows)
{
    setObjectName(QStringLiteral("DailyOverview"));
}

TQlMammoDailyGrid::~TQlMammoDailyGrid() = default;

QString TQlMammoDailyGrid::KorrCaption(bool proposal) const
{
    return m_text(proposal ? 509 : 510);
}

QString TQlMammoDailyGrid::ChartTitle(int k) const
{
    return m_text(QlMammoDailyChartTitle(k));
}

void TQlMammoDailyGrid::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    const int rh = RowHeight();
    m_rowCount = ComputeRowCount();
    FitTitleColumn();
    m_firstGraphTop = (m_rowCount + m_gapRows) * rh;
    m_korrTop = m_firstGraphTop + DailyGraphH() + 2 * rh;
    m_graphsTop = m_korrTop + 3 * rh;
    if (!HasData())
        SetScrollRanges(0, ColWidth(), 0);
    else
        SetScrollRanges((SlotCount() + 1) * ColWidth(), ColWidth(),
                        (m_rowCount - 1) * (DailyGraphH() + 20) + m_graphsTop);
    RepaintAll();
}

void TQlMammoDailyGrid::FitTitleColumn()
{
    const QFontMetrics metrics(boldOf(ColWin()->font()));
    int widest = std::max(metrics.horizontalAdvance(KorrCaption(true)), metrics.horizontalAdvance(KorrCaption(false)));
    for (int row = 0; row < m_rowCount; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(RowCaption(row)));
    // The titles stand right-aligned 4 pixels from the column's right edge.
    SetTitleWidth(std::max(TitleMinWidth, widest + 8));
}

int TQlMammoDailyGrid::ChartTop(int k) const
{
    return k == 0 ? m_firstGraphTop : m_graphsTop + (k - 1) * (DailyGraphH() + 20);
}

void TQlMammoDailyGrid::ShapeChart(int k, TDateChart &chart) const
{
    // The mAs chart scales to its data and has no limit lines.
    if (k == 1) {
        chart.SetScaleType(dcsMaxValues);
        chart.SetLimits({});
    }
}

bool TQlMammoDailyGrid::IsTolOver(int x, int y) const
{
    const int cw = ColWidth();
    if (!HasData() || y < 0 || y > m_rowCount * RowHeight() || x < 0 || x / cw >= SlotCount())
        return false;
    const int row = y / RowHeight();
    return row < m_rowCount && CellCheck(row, x / cw) == 1;
}

void TQlMammoDailyGrid::DataWinMouseMove(const QPoint &pos)
{
    DataViewport()->setCursor(IsTolOver(pos.x() + H(), pos.y() + V()) ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TQlMammoDailyGrid::DataWinClick(const QPoint &pos)
{
    if (IsTolOver(pos.x() + H(), pos.y() + V()) && OnHelp)
        OnHelp(HelpTopic);
}

void TQlMammoDailyGrid::ColWinPaint(TQlCanvas &canvas, const QRect &, const TQlGridBlit &blit)
{
    const QFont bold = boldOf(ColWin()->font());
    const QColor color = ColWin()->palette().color(QPalette::WindowText);
    const int width = ColWin()->width();
    const int rh = RowHeight();
    for (int row = 0; row < m_rowCount; ++row)
        if (const QString caption = RowCaption(row); !caption.isEmpty())
            rightBottom(canvas, width - 4, (row + 1) * rh - V(), caption, bold, color);
    rightBottom(canvas, width - 4, m_korrTop - V(), KorrCaption(true), bold, color);
    rightBottom(canvas, width - 4, m_korrTop + rh - V(), KorrCaption(false), bold, color);

    ensureGraphs();
    const int axis = std::min(ColWidth() / 2 + AxisWidth(), width);
    const int drawn = std::min(DrawnCharts(), int(Bitmaps().size()));
    for (int k = 0; k < drawn; ++k) {
        const int top = ChartTop(k) - V();
        DrawChartAxis(blit, Bitmaps()[size_t(k)], top, ColWidth(), AxisWidth());
        const QString caption = ChartCaption(k);
        if (caption.isEmpty())
            continue;
        // Turned to read upwards, centred beside the chart, its baseline
        // two pixels left of the axis.
        const QSize extent = canvas.textExtent(caption, bold);
        canvas.drawText(QPointF(width - axis - 2 - extent.height(), top + (DailyGraphH() + extent.width()) / 2),
                        caption, bold, color, 90);
    }
}

void TQlMammoDailyGrid::DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit)
{
    if (!HasData())
        return;
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    const QColor color = DataViewport()->palette().color(QPalette::Text);
    const QFont font = DataViewport()->font();
    const int cw = ColWidth();
    const int rh = RowHeight();
    const TQlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), cw, SlotCount());
    auto box = [&](int i, int row, int offset) {
        return QRect(i * cw - H(), row * rh - V() + offset, cw + 1, rh + 1);
    };
    for (int i = cols.first; i <= cols.last; ++i) {
        for (int row = 0; row < m_rowCount; ++row)
            cell(canvas, box(i, row, 0), CellText(row, i), CellCheck(row, i), window, font, color);
        // The proposal row lies above the line KorrTop, the step row below.
        const int proposal = KorrVorschlag(i);
        cell(canvas, box(i, -1, m_korrTop), proposal <= -30000 ? QStringLiteral("-") : QString::number(proposal), -1,
             window, font, color);
        cell(canvas, box(i, 0, m_korrTop), QString::number(KorrStufe(i)), -1, window, font, color);
    }
    ensureGraphs();
    const int drawn = std::min(DrawnCharts(), int(Bitmaps().size()));
    for (int k = 0; k < drawn; ++k)
        DrawChartPlot(blit, Bitmaps()[size_t(k)], ChartTop(k) - V(), cw, AxisWidth());
}

// ---------------------------------------------------------------------------

TQlMammoWeeklyGrid::TQlMammoWeeklyGrid(int cornerWidth, QWidget *parent)
    : TQlMammoGrid(cornerWidth, QStringLiteral(" -000,0"), true, parent)
{
    setObjectName(QStringLiteral("WeeklyOverview"));
}

TQlMammoWeeklyGrid::~TQlMammoWeeklyGrid() = default;

void TQlMammoWeeklyGrid::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    const int vRange = Layout();
    if (!HasData())
        SetScrollRanges(0, ColWidth(), 0);
    else
        SetScrollRanges((SlotCount() + 1) * ColWidth(), ColWidth(), vRange);
    RepaintAll();
}

QStringList TQlMammoWeeklyGrid::Captions() const
{
    QStringList captions;
    for (int section = 0; section < Sections(); ++section) {
        captions << SectionHeading(section);
        for (int row = 1; row <= SectionRows(section); ++row)
            captions << RowCaption(section, row);
    }
    for (int k = 0; k < Charts(); ++k)
        captions << ChartTitle(k) << ChartHeading(k);
    return captions;
}

QStringList TQlMammoWeeklyGrid::HeadLines(int index) const
{
    return QStringList{QStringLiteral("KW ") + QString::number(SlotWeek(index))} + TQlMammoGrid::HeadLines(index);
}

void TQlMammoWeeklyGrid::ColWinPaint(TQlCanvas &canvas, const QRect &, const TQlGridBlit &blit)
{
    if (!HasData())
        return;
    const QFont bold = boldOf(ColWin()->font());
    const QColor color = ColWin()->palette().color(QPalette::WindowText);
    const int width = ColWin()->width();
    for (int s = 0; s < Sections(); ++s)
        for (int row = 1; row <= SectionRows(s); ++row)
            rightBottom(canvas, width - 4, SectionTop(s) + (row + 1) * RowHeight() - V(), RowCaption(s, row), bold,
                        color);
    ensureGraphs();
    for (int k = 0; k < int(Bitmaps().size()); ++k)
        DrawChartAxis(blit, Bitmaps()[size_t(k)], ChartTop(k) - V(), ColWidth(), AxisWidth());
}

void TQlMammoWeeklyGrid::DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit)
{
    if (!HasData())
        return;
    const QFont font = DataViewport()->font();
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    const QColor color = DataViewport()->palette().color(QPalette::Text);
    const int cw = ColWidth();
    const int rh = RowHeight();
    // Headings stay at the left edge while the cells scroll beneath them.
    for (int s = 0; s < Sections(); ++s)
        if (const QString heading = SectionHeading(s); !heading.isEmpty())
            canvas.drawText(QPointF(2, SectionTop(s) - V()), heading, font, color);
    const TQlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), cw, SlotCount());
    for (int i = cols.first; i <= cols.last; ++i)
        for (int s = 0; s < Sections(); ++s)
            for (int row = 1; row <= SectionRows(s); ++row)
                cell(canvas, QRect(i * cw - H(), SectionTop(s) + row * rh - V(), cw + 1, rh + 1), CellText(s, row, i),
                     -1, window, font, color);
    ensureGraphs();
    for (int k = 0; k < int(Bitmaps().size()); ++k) {
        if (const QString heading = ChartHeading(k); !heading.isEmpty())
            canvas.drawText(QPointF(2, ChartCaptionTop(k) - V()), heading, font, color);
        DrawChartPlot(blit, Bitmaps()[size_t(k)], ChartTop(k) - V(), cw, AxisWidth());
    }
}
