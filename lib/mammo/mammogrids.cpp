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

namespace {

// Draws the month and year overviews as scrolling grids made of a head with the dates, a title
// column and a data window with cells and charts. RecalcBounds() of the daily or weekly grid works
// out the layout, drops the chart bitmaps and asks for a repaint; the next paint of the title
// column or data window rebuilds them through ensureGraphs(). Both windows draw from the same
// bitmaps, one the axis and the other the plot. Painting subtracts the scroll offsets H() and V()
// from grid coordinates, and the mouse methods add them back.
const QColor InsideColor(0xCC, 0xFF, 0xCC);    // $CCFFCC
const QColor OutsideColor(0xFF, 0xCC, 0xCC);   // $CCCCFF (blue-green-red)
const QColor GridLine(Qt::black);

// Used for measuring the title column as well as for painting it, so that the measured widths fit
// the drawn text.
QFont boldOf(const QFont &font)
{
    QFont bold = font;
    bold.setBold(true);
    return bold;
}

// Text with its right edge at right and its bottom at bottom.
void rightBottom(TQlCanvas &canvas, int right, int bottom, const QString &text, const QFont &font, const QColor &color)
{
    // drawText() takes the top left corner of unturned text, so the extent is subtracted from the
    // wanted right and bottom edges.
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
    // Any verdict other than 0 and 1, such as the -1 for "none", leaves the cell in the window
    // colour.
    const QColor fill = check == 1 ? OutsideColor : check == 0 ? InsideColor : window;
    // Callers pass boxes one pixel larger than the column and row pitch. With columns of 40 the
    // first box is 41 wide and its outline runs from x = 0 to x = 40, where the next cell's left
    // line falls on the same pixels.
    canvas.drawRect(QRectF(box.left(), box.top(), box.width() - 1, box.height() - 1), QPen(GridLine), QBrush(fill));
    rightTop(canvas, box.right() - 2, box.top() + 2, text, font, color);
}

} // namespace

// ---------------------------------------------------------------------------

TQlMammoGrid::TQlMammoGrid(int cornerWidth, const QString &widthSample, bool lockScroll, QWidget *parent)
    : TQlOverviewGrid(cornerWidth, parent), m_lockScroll(lockScroll)
{
    // The sizes come from the data window's font: the sample text stands for the widest expected
    // cell value, and the 2 extra pixels leave room for the grid lines.
    const QFontMetrics metrics(DataWin()->font());
    m_colWidth = metrics.horizontalAdvance(widthSample) + 2;
    m_rowHeight = metrics.height() + 2;
}

TQlMammoGrid::~TQlMammoGrid() = default;

// The lower bound of 1 matters because IsTolOver() divides by the column width. The new width also
// changes the chart bitmaps, which RecalcBounds() therefore discards.
void TQlMammoGrid::SetColWidth(int width)
{
    m_colWidth = std::max(1, width);
    RecalcBounds();
}

// Kept at 1 or more for the same reason: the hit test divides by the row height.
void TQlMammoGrid::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    RecalcBounds();
}

// An empty m_graphs is the sign for ensureGraphs() to build anew. Clear the bitmaps along with it,
// since charts and bitmaps belong together by index.
void TQlMammoGrid::ClearGraphs() { m_graphs.clear(); }
void TQlMammoGrid::ClearBMPs() { m_bitmaps.clear(); }

// Makes one blank bitmap and one chart without samples per chart of the data, at the same index in
// both lists. FillGraphs() has to follow before the bitmaps show anything.
void TQlMammoGrid::CreateGraphs()
{
    ClearGraphs();
    ClearBMPs();
    const TQlMammoChartData &data = ChartData();
    const int count = HasData() ? SlotCount() : 0;
    // Room for the axis, all columns and half a column at the end: 10 slots of 40 pixels with an
    // axis of 50 give 400 + 50 + 20 = 470. Without data only the axis and the half column remain.
    const int width = count * m_colWidth + m_axisWidth + m_colWidth / 2;
    const QColor background = DataViewport()->palette().color(QPalette::Base);
    for (int k = 0; k < data.ChartCount(); ++k) {
        QImage bitmap(width, m_graphH, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(background);
        m_bitmaps.push_back(bitmap);
        m_graphs.push_back(data.MakeChart(k, width, m_graphH, m_axisWidth, background));
    }
}

// Puts the bound data into the charts and paints them into their bitmaps. It asks for no repaint
// of the windows; that is left to the caller.
void TQlMammoGrid::FillGraphs()
{
    if (m_graphs.empty())
        CreateGraphs();
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        ChartData().FillChart(int(k), *m_graphs[k], m_colWidth);
        m_graphs[k]->Paint(m_bitmaps[k]);
    }
}

// Called by both paint methods, since either window may be painted first after RecalcBounds().
// Existing charts are kept as they are, so samples that change without a new layout need
// FillGraphs().
void TQlMammoGrid::ensureGraphs()
{
    if (!m_graphs.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CreateGraphs();
    FillGraphs();
    QApplication::restoreOverrideCursor();
}

// The time of day is cut off here and again for each slot when comparing, so a test at any hour
// matches its day.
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
        // The first slot of the day decides where to scroll; further tests on that day are still
        // highlighted in the head. If no slot has the date, the scroll position stays.
        if (QlTDateTime::toDate(SlotDate(i)) == m_currentDate) {
            const int target = QlScrollTarget(i, H(), m_colWidth, DataViewport()->width());
            // A negative target means that no scrolling is needed.
            if (target >= 0) {
                // With m_lockScroll, which the weekly grid sets, painting is held back during the
                // move. Qt then repaints the whole viewport when updates are enabled again. For
                // the daily grid both calls change nothing.
                DataViewport()->setUpdatesEnabled(!m_lockScroll);
                SetH(target);
                DataViewport()->setUpdatesEnabled(true);
            }
            return;
        }
    }
}

// Brackets the inherited scrolling in the same way as ScrollToCurrent() does. Updates are always
// on afterwards, whatever their state was before the call.
void TQlMammoGrid::VScroll(int delta)
{
    DataViewport()->setUpdatesEnabled(!m_lockScroll);
    TQlOverviewGrid::VScroll(delta);
    DataViewport()->setUpdatesEnabled(true);
}

// Each string becomes one upright line in the column's head, from left to right.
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
    // The height of a sample with a tall letter and a descender serves as the pitch between the
    // upright lines, so it doesn't vary with their text.
    const int h = canvas.textExtent(QStringLiteral("Mg"), font).height();
    const int height = HeadWin()->height();
    for (int i = cols.first; i <= cols.last; ++i) {
        const int x = i * m_colWidth - H();
        const QColor fill = QlTDateTime::toDate(SlotDate(i)) == m_currentDate ? today : normal;
        // The pen has the fill's colour, so the head shows no lines between the columns.
        canvas.drawRect(QRectF(x, 0, m_colWidth, height), QPen(fill), QBrush(fill));
        // The lines stand side by side, centred on the column, reading
        // upwards from just above the lower edge.
        const QStringList lines = HeadLines(i);
        // For a column of 40 and two lines of height 14 the first starts at x + (40 - 28) / 2 = x
        // + 6 and the second at x + 20.
        int lineX = x + (m_colWidth - int(lines.size()) * h) / 2;
        for (const QString &line : lines) {
            canvas.drawText(QPointF(lineX, height - 4), line, font, color, 90);
            lineX += h;
        }
    }
}

// ---------------------------------------------------------------------------

TQlMammoDailyGrid::TQlMammoDailyGrid(int gapRows, QWidget *parent)
    : TQlMammoGrid(TitleMinWidth, QStringLiteral(" -0,00"), false, parent), m_gapRows(gapRows)
{
    setObjectName(QStringLiteral("DailyOverview"));
}

TQlMammoDailyGrid::~TQlMammoDailyGrid() = default;

// Must run whenever the data, the unit or a size changes, because the row count, the title width
// and the bitmaps depend on them. The row count is stored so that painting and hit testing use the
// same number until the next run.
void TQlMammoDailyGrid::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    const int rh = RowHeight();
    m_rowCount = GridData().RowCount();
    FitTitleColumn();
    // From top to bottom: value rows, gap, chart 0, the two correction rows, the other charts.
    // With 8 rows, a gap of 1, row height 16 and chart height 100, the first chart starts at 144,
    // m_korrTop is 144 + 100 + 32 = 276 and m_graphsTop is 276 + 48 = 324.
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

// Needs the m_rowCount just set. The captions change with the unit's feature choice, so the width
// is fitted on each layout. Chart captions are left out because they are drawn upright.
void TQlMammoDailyGrid::FitTitleColumn()
{
    const TQlMammoDailyData &data = GridData();
    const QFontMetrics metrics(boldOf(ColWin()->font()));
    int widest = std::max(metrics.horizontalAdvance(data.KorrCaption(true)), metrics.horizontalAdvance(data.KorrCaption(false)));
    for (int row = 0; row < m_rowCount; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(data.RowCaption(row)));
    // The titles stand right-aligned 4 pixels from the column's right edge.
    SetTitleWidth(std::max(TitleMinWidth, widest + 8));
}

// Chart 0 stands alone above the correction rows; the others follow below them, 20 pixels apart.
// With a chart height of 100, chart 3 lies 2 * 120 = 240 below m_graphsTop.
int TQlMammoDailyGrid::ChartTop(int k) const
{
    return k == 0 ? m_firstGraphTop : m_graphsTop + (k - 1) * (DailyGraphH() + 20);
}

// Expects grid coordinates, that is, the window position plus the scroll offsets. True only for a
// value cell whose verdict is "outside".
bool TQlMammoDailyGrid::IsTolOver(int x, int y) const
{
    const int cw = ColWidth();
    // Negative positions are ruled out before dividing, since -5 / 40 is 0 in C++ and would hit
    // the first column. A y exactly at the lower edge passes here but gives row == m_rowCount,
    // which the last test rejects.
    if (!HasData() || y < 0 || y > m_rowCount * RowHeight() || x < 0 || x / cw >= SlotCount())
        return false;
    const int row = y / RowHeight();
    return row < m_rowCount && GridData().CellCheck(row, x / cw) == 1;
}

void TQlMammoDailyGrid::DataWinMouseMove(const QPoint &pos)
{
    DataViewport()->setCursor(IsTolOver(pos.x() + H(), pos.y() + V()) ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TQlMammoDailyGrid::DataWinClick(const QPoint &pos)
{
    // OnHelp is optional; a click without a handler does nothing.
    if (IsTolOver(pos.x() + H(), pos.y() + V()) && OnHelp)
        OnHelp(HelpTopic);
}

// Works without data too: the fixed rows and both correction rows keep their captions, and empty
// captions are skipped.
void TQlMammoDailyGrid::ColWinPaint(TQlCanvas &canvas, const QRect &, const TQlGridBlit &blit)
{
    const TQlMammoDailyData &data = GridData();
    const QFont bold = boldOf(ColWin()->font());
    const QColor color = ColWin()->palette().color(QPalette::WindowText);
    const int width = ColWin()->width();
    const int rh = RowHeight();
    for (int row = 0; row < m_rowCount; ++row)
        if (const QString caption = data.RowCaption(row); !caption.isEmpty())
            rightBottom(canvas, width - 4, (row + 1) * rh - V(), caption, bold, color);
    // The proposal's caption ends at m_korrTop and the step's one row below, matching the cells
    // that DataWinPaint() places on either side of that line.
    rightBottom(canvas, width - 4, m_korrTop - V(), data.KorrCaption(true), bold, color);
    rightBottom(canvas, width - 4, m_korrTop + rh - V(), data.KorrCaption(false), bold, color);

    ensureGraphs();
    const int axis = std::min(ColWidth() / 2 + AxisWidth(), width);
    // A module may draw fewer charts than were made; the smaller number also keeps the index
    // within the bitmaps.
    const int drawn = std::min(data.DrawnCharts(), int(Bitmaps().size()));
    for (int k = 0; k < drawn; ++k) {
        const int top = ChartTop(k) - V();
        DrawChartAxis(blit, Bitmaps()[size_t(k)], top, ColWidth(), AxisWidth());
        const QString caption = data.ChartCaption(k);
        if (caption.isEmpty())
            continue;
        // Turned to read upwards, centred beside the chart, its baseline
        // two pixels left of the axis.
        const QSize extent = canvas.textExtent(caption, bold);
        // Turned text starts at its lower end. With a chart height of 100 and a text 60 long it
        // begins 80 below the chart's top and ends 20 below it, leaving equal space at both ends.
        canvas.drawText(QPointF(width - axis - 2 - extent.height(), top + (DailyGraphH() + extent.width()) / 2),
                        caption, bold, color, 90);
    }
}

void TQlMammoDailyGrid::DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit)
{
    if (!HasData())
        return;
    const TQlMammoDailyData &data = GridData();
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    const QColor color = DataViewport()->palette().color(QPalette::Text);
    const QFont font = DataViewport()->font();
    const int cw = ColWidth();
    const int rh = RowHeight();
    // Only the columns touched by the rectangle being painted are drawn, which keeps scrolling
    // cheap when there are many slots.
    const TQlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), cw, SlotCount());
    auto box = [&](int i, int row, int offset) {
        // The extra pixel in width and height makes neighbouring cells share a grid line, as
        // cell() expects.
        return QRect(i * cw - H(), row * rh - V() + offset, cw + 1, rh + 1);
    };
    for (int i = cols.first; i <= cols.last; ++i) {
        for (int row = 0; row < m_rowCount; ++row)
            cell(canvas, box(i, row, 0), data.CellText(row, i), data.CellCheck(row, i), window, font, color);
        // The proposal row lies above the line KorrTop, the step row below.
        cell(canvas, box(i, -1, m_korrTop), data.KorrText(true, i), -1, window, font, color);
        // Correction rows carry no verdict, hence -1 and the plain window colour.
        cell(canvas, box(i, 0, m_korrTop), data.KorrText(false, i), -1, window, font, color);
    }
    ensureGraphs();
    const int drawn = std::min(data.DrawnCharts(), int(Bitmaps().size()));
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

// Layout() has to come first, as it yields the vertical range and the places that the paint
// methods ask for. It also runs without data, when only the scroll ranges are set to zero.
void TQlMammoWeeklyGrid::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    const int vRange = GridData().Layout(RowHeight(), GraphH());
    if (!HasData())
        SetScrollRanges(0, ColWidth(), 0);
    else
        SetScrollRanges((SlotCount() + 1) * ColWidth(), ColWidth(), vRange);
    RepaintAll();
}

// The week line goes before the inherited date, so it stands to the left of it in the head.
QStringList TQlMammoWeeklyGrid::HeadLines(int index) const
{
    return QStringList{QStringLiteral("KW ") + QString::number(GridData().SlotWeek(index))} + TQlMammoGrid::HeadLines(index);
}

void TQlMammoWeeklyGrid::ColWinPaint(TQlCanvas &canvas, const QRect &, const TQlGridBlit &blit)
{
    if (!HasData())
        return;
    const TQlMammoWeeklyData &data = GridData();
    const QFont bold = boldOf(ColWin()->font());
    const QColor color = ColWin()->palette().color(QPalette::WindowText);
    const int width = ColWin()->width();
    // Row 0 is the heading, so the bottom of row 1 lies two row heights below the section's top.
    // This lines up with the cells, whose tops are at row * RowHeight().
    for (int s = 0; s < data.Sections(); ++s)
        for (int row = 1; row <= data.SectionRows(s); ++row)
            rightBottom(canvas, width - 4, SectionTop(s) + (row + 1) * RowHeight() - V(), data.RowCaption(s, row), bold,
                        color);
    ensureGraphs();
    for (int k = 0; k < int(Bitmaps().size()); ++k)
        DrawChartAxis(blit, Bitmaps()[size_t(k)], ChartTop(k) - V(), ColWidth(), AxisWidth());
}

void TQlMammoWeeklyGrid::DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit)
{
    if (!HasData())
        return;
    const TQlMammoWeeklyData &data = GridData();
    const QFont font = DataViewport()->font();
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    const QColor color = DataViewport()->palette().color(QPalette::Text);
    const int cw = ColWidth();
    const int rh = RowHeight();
    // Headings stay at the left edge while the cells scroll beneath them.
    for (int s = 0; s < data.Sections(); ++s)
        if (const QString heading = data.SectionHeading(s); !heading.isEmpty())
            canvas.drawText(QPointF(2, SectionTop(s) - V()), heading, font, color);
    // The cells are drawn after the section headings; they start one row below the section's top
    // and so leave the heading line free.
    const TQlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), cw, SlotCount());
    for (int i = cols.first; i <= cols.last; ++i)
        for (int s = 0; s < data.Sections(); ++s)
            for (int row = 1; row <= data.SectionRows(s); ++row)
                cell(canvas, QRect(i * cw - H(), SectionTop(s) + row * rh - V(), cw + 1, rh + 1), data.CellText(s, row, i),
                     -1, window, font, color);
    ensureGraphs();
    for (int k = 0; k < int(Bitmaps().size()); ++k) {
        // The heading's x doesn't depend on H(), so it stays in view while the plot beneath it
        // scrolls sideways.
        if (const QString heading = data.ChartHeading(k); !heading.isEmpty())
            canvas.drawText(QPointF(2, ChartCaptionTop(k) - V()), heading, font, color);
        DrawChartPlot(blit, Bitmaps()[size_t(k)], ChartTop(k) - V(), cw, AxisWidth());
    }
}
