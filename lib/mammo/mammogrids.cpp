// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammogrids.h"

#include "datechart.h"
#include "qlcanvas.h"
#include "qltdatetime.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QLocale>

#include <algorithm>

void QlMammoLimitLines(TDateChart &chart, double target, const TQlTol *tol, bool byType)
{
    chart.SetTargetValue(target);
    if (!tol)
        return;
    TChartLimits sides;
    if (tol->Plus > -1.0) {
        sides |= clUpper;
        chart.SetUpperLimitValue(byType ? tol->GetPlusValue(target) : target + tol->Plus);
    }
    if (tol->Minus > -1.0) {
        sides |= clLower;
        chart.SetLowerLimitValue(byType ? tol->GetMinusValue(target) : target - tol->Minus);
    }
    chart.SetLimits(sides);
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
void rightBottom(QlCanvas &canvas, int right, int bottom, const QString &text, const QFont &font, const QColor &color)
{
    const QSize extent = canvas.textExtent(text, font);
    canvas.drawText(QPointF(right - extent.width(), bottom - extent.height()), text, font, color);
}

// Text with its right edge at right and its top at top.
void rightTop(QlCanvas &canvas, int right, int top, const QString &text, const QFont &font, const QColor &color)
{
    canvas.drawText(QPointF(right - canvas.textExtent(text, font).width(), top), text, font, color);
}

// A cell: the rectangle with its one-pixel grid line (shared with the
// neighbours), filled by verdict, the text right-aligned two pixels in.
void cell(QlCanvas &canvas, const QRect &box, const QString &text, int check, const QColor &window, const QFont &font,
          const QColor &color)
{
    const QColor fill = check == 1 ? OutsideColor : check == 0 ? InsideColor : window;
    canvas.drawRect(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1), QPen(GridLine), QBrush(fill));
    rightTop(canvas, box.right() - 2, box.top() + 2, text, font, color);
}

// The head of a column: the column rectangle in the head colour (darker
// for the current day) and its texts turned to read upwards, each line
// standing at its x (the left edge of its line box), starting at y.
void headColumn(QlCanvas &canvas, const QRect &column, const QColor &fill, const std::vector<std::pair<int, QString>> &lines,
                int y, const QFont &font, const QColor &color)
{
    canvas.drawRect(QRectF(column.left(), column.top(), column.width() - 1, column.height() - 1), QPen(fill),
                    QBrush(fill));
    for (const auto &[x, text] : lines)
        canvas.drawText(QPointF(x, y), text, font, color, 90);
}

} // namespace

// ---------------------------------------------------------------------------

TQlMammoDailyGrid::TQlMammoDailyGrid(int gapRows, QWidget *parent) : QlOverviewGrid(120, parent), m_gapRows(gapRows)
{
    setObjectName(QStringLiteral("DailyOverview"));
    const QFontMetrics metrics(DataWin()->font());
    m_colWidth = metrics.horizontalAdvance(QStringLiteral(" -0,00")) + 2;
    m_rowHeight = metrics.height() + 2;
}

TQlMammoDailyGrid::~TQlMammoDailyGrid() = default;

void TQlMammoDailyGrid::SetColWidth(int width)
{
    m_colWidth = std::max(1, width);
    RecalcBounds();
}

void TQlMammoDailyGrid::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    RecalcBounds();
}

void TQlMammoDailyGrid::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    m_rowCount = ComputeRowCount();
    m_firstGraphTop = (m_rowCount + m_gapRows) * m_rowHeight;
    m_korrTop = m_firstGraphTop + m_dailyGraphH + 2 * m_rowHeight;
    m_graphsTop = m_korrTop + 3 * m_rowHeight;
    if (!HasData())
        SetScrollRanges(0, m_colWidth, 0);
    else
        SetScrollRanges((SlotCount() + 1) * m_colWidth, m_colWidth,
                        (m_rowCount - 1) * (m_dailyGraphH + 20) + m_graphsTop);
    RepaintAll();
}

int TQlMammoDailyGrid::ChartTop(int k) const
{
    return k == 0 ? m_firstGraphTop : m_graphsTop + (k - 1) * (m_dailyGraphH + 20);
}

void TQlMammoDailyGrid::ClearGraphs() { m_graphs.clear(); }
void TQlMammoDailyGrid::ClearBMPs() { m_bitmaps.clear(); }

void TQlMammoDailyGrid::CreateGraphs()
{
    ClearGraphs();
    ClearBMPs();
    const int count = HasData() ? SlotCount() : 0;
    const int width = count * m_colWidth + m_axisWidth + m_colWidth / 2;
    const QColor background = DataViewport()->palette().color(QPalette::Base);
    for (int k = 0; k < ChartCount; ++k) {
        QImage bitmap(width, m_dailyGraphH, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(background);
        m_bitmaps.push_back(bitmap);
        auto chart = MakeChart(width, m_dailyGraphH, m_axisWidth, background);
        // The mAs chart scales to its data and has no limit lines.
        if (k == 1) {
            chart->SetScaleType(dcsMaxValues);
            chart->SetLimits({});
        }
        chart->SetTitle(ChartTitle(k));
        m_graphs.push_back(std::move(chart));
    }
}

void TQlMammoDailyGrid::FillGraphs()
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
    const int count = HasData() ? SlotCount() : 0;
    for (int i = 0; i < count; ++i) {
        // Samples by slot, not by date: the columns are slots, not days.
        const double x = i + 1;
        for (size_t k = 0; k < m_graphs.size(); ++k)
            if (const std::optional<double> v = ChartSample(int(k), i))
                m_graphs[k]->AddSample(x, *v);
    }
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        TDateChart &chart = *m_graphs[k];
        chart.SetCurrentX(-1);
        chart.SetXStartValue(0);
        chart.RecalcLimits();
        chart.Paint(m_bitmaps[k]);
    }
}

void TQlMammoDailyGrid::ensureGraphs()
{
    if (!m_graphs.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CreateGraphs();
    FillGraphs();
    QApplication::restoreOverrideCursor();
}

void TQlMammoDailyGrid::SetCurrentDate(double date)
{
    m_currentDate = QlTDateTime::toDate(date);
    ScrollToCurrent();
    HeadWin()->update();
    DataViewport()->update();
}

void TQlMammoDailyGrid::ScrollToCurrent()
{
    if (!HasData())
        return;
    for (int i = 0; i < SlotCount(); ++i) {
        if (QlTDateTime::toDate(SlotDate(i)) == m_currentDate) {
            const int target = QlScrollTarget(i, H(), m_colWidth, DataViewport()->width());
            if (target >= 0)
                SetH(target);
            return;
        }
    }
}

QString TQlMammoDailyGrid::DensToStr(int value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value / 100.0, 'f', 2);
}

QString TQlMammoDailyGrid::mAsToStr(double value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value, 'f', 1);
}

bool TQlMammoDailyGrid::IsTolOver(int x, int y) const
{
    if (!HasData() || y < 0 || y > m_rowCount * m_rowHeight || x < 0 || x / m_colWidth >= SlotCount())
        return false;
    const int row = y / m_rowHeight;
    return row < m_rowCount && CellCheck(row, x / m_colWidth) == 1;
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

void TQlMammoDailyGrid::HeadWinPaint(QlCanvas &canvas, const QRect &rect)
{
    if (!HasData())
        return;
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, SlotCount());
    const QColor normal = HeadWin()->palette().color(QPalette::Window);
    const QColor today = TodayColor();
    const QColor text = HeadWin()->palette().color(QPalette::WindowText);
    const QFont font = HeadWin()->font();
    const int lineHeight = canvas.textExtent(QStringLiteral("00"), font).height();
    const int height = HeadWin()->height();
    for (int i = cols.first; i <= cols.last; ++i) {
        const QDate day = QlTDateTime::toDate(SlotDate(i));
        const int x = i * m_colWidth - H();
        // The date's line box is centred on the column.
        headColumn(canvas, QRect(x, 0, m_colWidth + 1, height + 1), day == m_currentDate ? today : normal,
                   {{x + m_colWidth / 2 - lineHeight / 2, QLocale().toString(day, QLocale::ShortFormat)}}, height - 4,
                   font, text);
    }
}

void TQlMammoDailyGrid::ColWinPaint(QlCanvas &canvas, const QRect &, const QlGridBlit &blit)
{
    const QFont bold = boldOf(ColWin()->font());
    const QColor color = ColWin()->palette().color(QPalette::WindowText);
    const int width = ColWin()->width();
    for (int row = 0; row < m_rowCount; ++row)
        if (const QString caption = RowCaption(row); !caption.isEmpty())
            rightBottom(canvas, width - 4, (row + 1) * m_rowHeight - V(), caption, bold, color);
    rightBottom(canvas, width - 4, m_korrTop - V(), KorrCaption(true), bold, color);
    rightBottom(canvas, width - 4, m_korrTop + m_rowHeight - V(), KorrCaption(false), bold, color);

    ensureGraphs();
    const int axis = std::min(m_colWidth / 2 + m_axisWidth, width);
    const int drawn = std::min(DrawnCharts(), int(m_bitmaps.size()));
    for (int k = 0; k < drawn; ++k) {
        const int top = ChartTop(k) - V();
        DrawChartAxis(blit, m_bitmaps[size_t(k)], top, m_colWidth, m_axisWidth);
        const QString caption = ChartCaption(k);
        if (caption.isEmpty())
            continue;
        // Turned to read upwards, centred beside the chart, its baseline
        // two pixels left of the axis.
        const QSize extent = canvas.textExtent(caption, bold);
        canvas.drawText(QPointF(width - axis - 2 - extent.height(), top + (m_dailyGraphH + extent.width()) / 2),
                        caption, bold, color, 90);
    }
}

void TQlMammoDailyGrid::DataWinPaint(QlCanvas &canvas, const QRect &rect, const QlGridBlit &blit)
{
    if (!HasData())
        return;
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    const QColor color = DataViewport()->palette().color(QPalette::Text);
    const QFont font = DataViewport()->font();
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, SlotCount());
    auto box = [&](int i, int row, int offset) {
        return QRect(i * m_colWidth - H(), row * m_rowHeight - V() + offset, m_colWidth + 1, m_rowHeight + 1);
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
    const int drawn = std::min(DrawnCharts(), int(m_bitmaps.size()));
    for (int k = 0; k < drawn; ++k)
        DrawChartPlot(blit, m_bitmaps[size_t(k)], ChartTop(k) - V(), m_colWidth, m_axisWidth);
}

// ---------------------------------------------------------------------------

TQlMammoWeeklyGrid::TQlMammoWeeklyGrid(int cornerWidth, QWidget *parent) : QlOverviewGrid(cornerWidth, parent)
{
    setObjectName(QStringLiteral("WeeklyOverview"));
    const QFontMetrics metrics(DataWin()->font());
    m_colWidth = metrics.horizontalAdvance(QStringLiteral(" -000,0")) + 2;
    m_rowHeight = metrics.height() + 2;
}

TQlMammoWeeklyGrid::~TQlMammoWeeklyGrid() = default;

void TQlMammoWeeklyGrid::SetColWidth(int width)
{
    m_colWidth = std::max(1, width);
    RecalcBounds();
}

void TQlMammoWeeklyGrid::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    RecalcBounds();
}

void TQlMammoWeeklyGrid::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    const int vRange = Layout();
    if (!HasData())
        SetScrollRanges(0, m_colWidth, 0);
    else
        SetScrollRanges((SlotCount() + 1) * m_colWidth, m_colWidth, vRange);
    RepaintAll();
}

void TQlMammoWeeklyGrid::ClearGraphs() { m_graphs.clear(); }
void TQlMammoWeeklyGrid::ClearBMPs() { m_bitmaps.clear(); }

void TQlMammoWeeklyGrid::CreateGraphs()
{
    ClearGraphs();
    ClearBMPs();
    const int count = HasData() ? SlotCount() : 0;
    const int width = count * m_colWidth + m_axisWidth + m_colWidth / 2;
    const QColor background = DataViewport()->palette().color(QPalette::Base);
    for (int k = 0; k < Charts(); ++k) {
        QImage bitmap(width, m_weeklyGraphH, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(background);
        m_bitmaps.push_back(bitmap);
        auto chart = MakeChart(width, m_weeklyGraphH, m_axisWidth, background);
        chart->SetTitle(ChartTitle(k));
        m_graphs.push_back(std::move(chart));
    }
}

void TQlMammoWeeklyGrid::FillGraphs()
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

void TQlMammoWeeklyGrid::ensureGraphs()
{
    if (!m_graphs.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CreateGraphs();
    FillGraphs();
    QApplication::restoreOverrideCursor();
}

void TQlMammoWeeklyGrid::SetCurrentDate(double date)
{
    m_currentDate = QlTDateTime::toDate(date);
    ScrollToCurrent();
    HeadWin()->update();
    DataViewport()->update();
}

void TQlMammoWeeklyGrid::ScrollToCurrent()
{
    if (!HasData())
        return;
    for (int i = 0; i < SlotCount(); ++i) {
        if (QlTDateTime::toDate(SlotDate(i)) == m_currentDate) {
            const int target = QlScrollTarget(i, H(), m_colWidth, DataViewport()->width());
            if (target >= 0) {
                DataViewport()->setUpdatesEnabled(false);
                SetH(target);
                DataViewport()->setUpdatesEnabled(true);
            }
            return;
        }
    }
}

void TQlMammoWeeklyGrid::VScroll(int delta)
{
    DataViewport()->setUpdatesEnabled(false);
    QlOverviewGrid::VScroll(delta);
    DataViewport()->setUpdatesEnabled(true);
}

void TQlMammoWeeklyGrid::HeadWinPaint(QlCanvas &canvas, const QRect &rect)
{
    if (!HasData())
        return;
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, SlotCount());
    const QColor normal = HeadWin()->palette().color(QPalette::Window);
    const QColor today = TodayColor();
    const QColor text = HeadWin()->palette().color(QPalette::WindowText);
    const QFont font = HeadWin()->font();
    const int h = canvas.textExtent(QStringLiteral("Mg"), font).height();
    const int height = HeadWin()->height();
    for (int i = cols.first; i <= cols.last; ++i) {
        const QDate day = QlTDateTime::toDate(SlotDate(i));
        const int x = i * m_colWidth - H();
        // Two lines side by side: the calendar week, then the date.
        const int x1 = x + (m_colWidth - 2 * h) / 2;
        headColumn(canvas, QRect(x, 0, m_colWidth + 1, height + 1), day == m_currentDate ? today : normal,
                   {{x1, QStringLiteral("KW ") + QString::number(SlotWeek(i))},
                    {x1 + h, QLocale().toString(day, QLocale::ShortFormat)}},
                   height - 4, font, text);
    }
}

void TQlMammoWeeklyGrid::ColWinPaint(QlCanvas &canvas, const QRect &, const QlGridBlit &blit)
{
    if (!HasData())
        return;
    const QFont bold = boldOf(ColWin()->font());
    const QColor color = ColWin()->palette().color(QPalette::WindowText);
    const int width = ColWin()->width();
    for (int s = 0; s < Sections(); ++s)
        for (int row = 1; row <= SectionRows(s); ++row)
            rightBottom(canvas, width - 4, SectionTop(s) + (row + 1) * m_rowHeight - V(), RowCaption(s, row), bold,
                        color);
    ensureGraphs();
    for (int k = 0; k < int(m_bitmaps.size()); ++k)
        DrawChartAxis(blit, m_bitmaps[size_t(k)], ChartTop(k) - V(), m_colWidth, m_axisWidth);
}

void TQlMammoWeeklyGrid::DataWinPaint(QlCanvas &canvas, const QRect &rect, const QlGridBlit &blit)
{
    if (!HasData())
        return;
    const QFont font = DataViewport()->font();
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    const QColor color = DataViewport()->palette().color(QPalette::Text);
    // Headings stay at the left edge while the cells scroll beneath them.
    for (int s = 0; s < Sections(); ++s)
        if (const QString heading = SectionHeading(s); !heading.isEmpty())
            canvas.drawText(QPointF(2, SectionTop(s) - V()), heading, font, color);
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, SlotCount());
    for (int i = cols.first; i <= cols.last; ++i)
        for (int s = 0; s < Sections(); ++s)
            for (int row = 1; row <= SectionRows(s); ++row)
                cell(canvas,
                     QRect(i * m_colWidth - H(), SectionTop(s) + row * m_rowHeight - V(), m_colWidth + 1,
                           m_rowHeight + 1),
                     CellText(s, row, i), -1, window, font, color);
    ensureGraphs();
    for (int k = 0; k < int(m_bitmaps.size()); ++k) {
        if (const QString heading = ChartHeading(k); !heading.isEmpty())
            canvas.drawText(QPointF(2, ChartCaptionTop(k) - V()), heading, font, color);
        DrawChartPlot(blit, m_bitmaps[size_t(k)], ChartTop(k) - V(), m_colWidth, m_axisWidth);
    }
}
