// SPDX-License-Identifier: LicenseRef-Proprietary
#include "flowgraph.h"

#include "qlcanvas.h"
#include "qlexception.h"
#include "qltdatetime.h"

#include <QLocale>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// Screen positions are rounded half to even, as everywhere in the program.
int roundToInt(double value)
{
    // A value beyond the int range (a scale gone wild) must not overflow the
    // conversion; such a point is far outside any device anyway.
    const double rounded = std::nearbyint(value);
    // std::clamp would hand NaN through, and converting that to int is undefined, so it becomes 0.
    // The bound of 1e9 also leaves callers room to add pixel offsets to the result without passing
    // the int limit of about 2.1e9.
    if (std::isnan(rounded))
        return 0;
    return int(std::clamp(rounded, -1.0e9, 1.0e9));
}

double wholeDay(double date)
{
    // Day numbers before 1899 count back while their fraction counts
    // forward, so the day of -1.25 is -1: truncate, don't floor.
    return std::trunc(date);
}

QPen linePen(const QColor &color)
{
    QPen pen(color);
    pen.setWidth(1);
    // A square cap reaches half a pixel beyond each end. With ends on pixel centres, a line from 2
    // to 5 therefore covers pixels 2, 3, 4 and 5 completely; a flat cap would leave both end
    // pixels half painted.
    pen.setCapStyle(Qt::SquareCap);
    return pen;
}

// Puts the graph's whole-pixel drawing onto an anti-aliasing QPainter. Lines
// go through pixel centres, so that one between whole coordinates covers
// exactly one row or column of pixels, while slanted ones stay smooth. A
// one-pixel frame is painted as its four edges: a stroked rectangle would
// leave its anti-aliased corners half painted.
class PixelCanvas final : public TQlCanvas
{
public:
    explicit PixelCanvas(QPainter &painter) : m_canvas(painter) {}

    QSize size() const override { return m_canvas.size(); }
    QSize textExtent(const QString &text, const QFont &font) const override
    {
        return m_canvas.textExtent(text, font);
    }
    void drawLine(const QPointF &from, const QPointF &to, const QPen &pen) override
    {
        m_canvas.drawLine(from + Centre, to + Centre, pen);
    }
    void drawPolyline(const QPolygonF &points, const QPen &pen) override
    {
        m_canvas.drawPolyline(points.translated(Centre), pen);
    }
    void drawRect(const QRectF &rect, const QPen &pen, const QBrush &brush) override
    {
        // Only a one-pixel frame is taken apart into edges; borderless and thicker rectangles go
        // to the painter canvas unshifted.
        if (pen.style() == Qt::NoPen || pen.width() > 1) {
            m_canvas.drawRect(rect, pen, brush);
            return;
        }
        // The interior comes first so that the edges are painted over it. Only the brush's colour
        // is used, so a pattern would come out solid.
        if (brush.style() != Qt::NoBrush)
            m_canvas.fillRect(rect, brush.color());
        const QColor color = pen.color();
        // The edges lie on left and left + width, both included, so a rectangle 4 wide covers 5
        // pixels.
        const qreal w = rect.width() + 1;
        const qreal h = rect.height() + 1;
        m_canvas.fillRect(QRectF(rect.left(), rect.top(), w, 1), color);
        m_canvas.fillRect(QRectF(rect.left(), rect.bottom(), w, 1), color);
        // The side edges leave out the corner pixels, which the top and bottom edges have already
        // covered; a translucent colour would otherwise be darker there. For a 5-pixel frame they
        // are 3 pixels high.
        m_canvas.fillRect(QRectF(rect.left(), rect.top() + 1, 1, h - 2), color);
        m_canvas.fillRect(QRectF(rect.right(), rect.top() + 1, 1, h - 2), color);
    }
    void drawEllipse(const QRectF &box, const QPen &pen, const QBrush &brush) override
    {
        m_canvas.drawEllipse(box.translated(Centre), pen, brush);
    }
    // Fills are not moved to pixel centres like lines: they run from pixel edge to pixel edge, and
    // a shift by half a pixel would blur their borders.
    void fillRect(const QRectF &rect, const QColor &color) override { m_canvas.fillRect(rect, color); }
    void drawText(const QPointF &origin, const QString &text, const QFont &font,
                  const QColor &color, qreal angle) override
    {
        m_canvas.drawText(origin, text, font, color, angle);
    }
    void setClipRect(const QRectF &rect) override { m_canvas.setClipRect(rect); }
    void resetClip() override { m_canvas.resetClip(); }

private:
    static constexpr QPointF Centre{0.5, 0.5};
    TQlPainterCanvas m_canvas;
};

} // namespace

// ---------------------------------------------------------------------------
// TFlowGraphSample

TFlowGraphSample::TFlowGraphSample(double date, double value, bool interpolated)
    : m_date(wholeDay(date)),
      m_values{value},
      m_average(value),
      m_max(value),
      m_min(value),
      m_interpolated(interpolated)
{
}

// Makes an invisible sample for a day. It still holds one value, 0, so Count is 1 and the
// statistics are defined, but RePaint passes over it.
TFlowGraphSample::TFlowGraphSample(double date)
    : TFlowGraphSample(date, 0, false)
{
    m_visible = false;
}

void TFlowGraphSample::Add(double value)
{
    // The constructors store a first value, so the list is never empty here: front() exists and
    // the division below has a divisor. Adding 4 to a sample holding 2 gives average 3, minimum 2
    // and maximum 4.
    m_values.push_back(value);
    double sum = 0;
    m_min = m_values.front();
    m_max = m_values.front();
    for (double v : m_values) {
        sum += v;
        m_min = std::min(m_min, v);
        m_max = std::max(m_max, v);
    }
    m_average = sum / double(m_values.size());
}

double TFlowGraphSample::GetValues(int index) const
{
    if (index < 0 || index >= Count())
        throw QlException(QStringLiteral("Flow graph sample: value index %1 out of range 0..%2")
                              .arg(index)
                              .arg(Count() - 1));
    return m_values[size_t(index)];
}

// ---------------------------------------------------------------------------
// TFlowGraphSampleList

TFlowGraphSampleList::TFlowGraphSampleList() = default;
TFlowGraphSampleList::~TFlowGraphSampleList() = default;

void TFlowGraphSampleList::Add(bool visible, double value, double date)
{
    // Times within a day are dropped, so values at 45000.25 and 45000.75 end up in the same
    // sample, 45000.
    const double day = wholeDay(date);
    auto it = std::find_if(m_items.begin(), m_items.end(),
                           [day](const auto &sample) { return sample->Date() == day; });
    // For a day already present only the value is added; the visible argument counts just for the
    // value that creates the sample. The search is linear, so values may arrive in any order of
    // dates.
    if (it != m_items.end()) {
        (*it)->Add(value);
    } else {
        auto sample = std::make_unique<TFlowGraphSample>(day, value, false);
        sample->SetVisible(visible);
        m_items.push_back(std::move(sample));
        m_firstDate = std::min(m_firstDate, day);
        m_lastDate = std::max(m_lastDate, day);
    }
    // The value range takes in every value, whether its sample is visible or not.
    m_minValue = std::min(m_minValue, value);
    m_maxValue = std::max(m_maxValue, value);
}

TFlowGraphSample *TFlowGraphSampleList::GetItems(double date) const
{
    const double day = wholeDay(date);
    if (m_items.empty() || day < wholeDay(m_firstDate) || day > wholeDay(m_lastDate))
        return nullptr;
    // The position is right once the list is normalized. An unsorted list or
    // one with gaps would answer a sample of another day, or read past the
    // end, so the position is only trusted when its date agrees.
    const double position = day - wholeDay(m_firstDate);
    if (position < double(m_items.size())) {
        TFlowGraphSample *sample = m_items[size_t(position)].get();
        if (sample->Date() == day)
            return sample;
    }
    // The slow way, for a list that has not been normalized since its last new day. A day inside
    // the range but without a sample ends in nullptr.
    for (const auto &sample : m_items) {
        if (sample->Date() == day)
            return sample.get();
    }
    return nullptr;
}

void TFlowGraphSampleList::Normalize()
{
    // Gaps are measured between neighbours, so the samples must be in date order first.
    Sort();
    // New samples are collected apart, because appending to m_items inside the loop could
    // reallocate it and would mix them into the pairs still to be compared.
    std::vector<std::unique_ptr<TFlowGraphSample>> filled;
    // Written as i + 1 < size, since size() - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < m_items.size(); ++i) {
        const TFlowGraphSample &earlier = *m_items[i];
        const TFlowGraphSample &later = *m_items[i + 1];
        const double gap = later.Date() - earlier.Date();
        if (gap <= 1)
            continue;
        // Straight line between the two daily averages: 10 on day 100 and 16 on day 103 give a
        // step of 2, so days 101 and 102 get 12 and 14. They are marked as interpolated, which
        // makes RePaint leave out their frames.
        const double step = (later.Average() - earlier.Average()) / gap;
        for (int j = 1; j < int(gap); ++j)
            filled.push_back(std::make_unique<TFlowGraphSample>(
                earlier.Date() + j, earlier.Average() + step * j, true));
    }
    for (auto &sample : filled)
        m_items.push_back(std::move(sample));
    // The filled days were appended at the end. Only after this sort does a sample's position
    // equal its distance in days from the first, which GetItems relies on for its quick path.
    // First and last date need no update, as filled days lie between existing ones.
    Sort();
}

void TFlowGraphSampleList::Sort()
{
    std::stable_sort(m_items.begin(), m_items.end(),
                     [](const auto &a, const auto &b) { return a->Date() < b->Date(); });
}

void TFlowGraphSampleList::Clear()
{
    m_items.clear();
    m_firstDate = NoFirstDate;
    m_lastDate = NoLastDate;
}

TFlowGraphSample *TFlowGraphSampleList::At(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    // The list keeps ownership. Adding, sorting and normalizing move only the owning pointers, so
    // a returned sample stays valid until the list is cleared or destroyed.
    return m_items[size_t(index)].get();
}

// ---------------------------------------------------------------------------
// TGraph

TGraph::TGraph() = default;
TGraph::~TGraph() = default;

// ---------------------------------------------------------------------------
// TFlowGraph

TFlowGraph::TFlowGraph(QPaintDevice *bitmap, const QRect &rect)
    : m_destBmp(bitmap), m_destRect(rect)
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(12);
    m_font.setWeight(QFont::Normal);
    // The rectangle comes first: the vertical scale needs its plot height, the column count its
    // left and right edges.
    ReCalcRect();
    ReCalcYScale();
    ReCalcXScale();
}

TFlowGraph::~TFlowGraph() = default;

int TFlowGraph::AddGraph()
{
    m_graphs.push_back(std::make_unique<TGraph>());
    return int(m_graphs.size()) - 1;
}

TGraph *TFlowGraph::GetGraph(int index) const
{
    if (index < 0 || index >= GraphCount())
        throw QlException(QStringLiteral("Flow graph: no graph with index %1").arg(index));
    return m_graphs[size_t(index)].get();
}

void TFlowGraph::Tidy()
{
    // Starting from the "none" values lets the first real sample set each bound. The graph's range
    // is gathered only here, so Tidy must run after samples were added and before painting, or the
    // scale still follows the old data.
    m_firstDate = TFlowGraphSampleList::NoFirstDate;
    m_lastDate = TFlowGraphSampleList::NoLastDate;
    m_minValue = TFlowGraphSampleList::NoMinValue;
    m_maxValue = TFlowGraphSampleList::NoMaxValue;
    for (const auto &graph : m_graphs) {
        TFlowGraphSampleList &samples = graph->Samples();
        samples.Normalize();
        m_firstDate = std::min(m_firstDate, samples.FirstDate());
        m_lastDate = std::max(m_lastDate, samples.LastDate());
        m_minValue = std::min(m_minValue, samples.MinValue());
        m_maxValue = std::max(m_maxValue, samples.MaxValue());
    }
    // The view jumps back to the first day, so a start date set with SetXPos has to be set again
    // after this call.
    m_xPos = m_firstDate;
    ReCalcYScale();
    ReCalcXScale();
}

QRect TFlowGraph::InnerRect() const
{
    return QRect(m_innerLeft, m_innerTop, m_innerRight - m_innerLeft, m_innerBottom - m_innerTop);
}

void TFlowGraph::ReCalcRect()
{
    const int left = m_destRect.x();
    const int top = m_destRect.y();
    // Taken as x + width because QRect::right() is one less for historical reasons.
    const int right = m_destRect.x() + m_destRect.width();
    const int bottom = m_destRect.y() + m_destRect.height();
    m_innerLeft = left + m_yAxisPos;
    m_innerTop = top + 5;
    m_innerRight = right - 5;
    // The rotated date labels need room below the plot.
    m_innerBottom = bottom - (m_xAxisDescriptionVisible ? 50 : 5);
    // For a destination at y 0 and 200 high with date labels, the plot runs from 5 to 150 and the
    // height for values is 140.
    m_plotHeight = m_innerBottom - m_innerTop - 5;
}

void TFlowGraph::ReCalcYScale()
{
    const double top = m_visibleLimits.testFlag(fgUpper) ? m_upperLimit : m_maxValue;
    const double bottom = m_visibleLimits.testFlag(fgLower) ? m_lowerLimit : m_minValue;
    // A tenth of the range stays free above the top value.
    const double c = (top - bottom) * 1.1;
    // Both ends equal, as with a single value, give no range to divide by; the former scale stays
    // in force.
    if (c == 0)
        return;
    // With a plot height of 140 and a range from 0 to 10, c is 11, the scale about 12.73 pixels
    // per unit and the offset 140. Y2Screen then puts 0 at 140 and 10 at 13, below the free tenth.
    m_yScale = m_plotHeight / c;
    m_yOffset = (c + bottom) * m_yScale;
}

void TFlowGraph::ReCalcXScale()
{
    // The extra one counts the column on the axis itself: 300 pixels at 20 per day make 16
    // columns, the last on the right edge.
    m_dayColumns = roundToInt((m_innerRight - m_innerLeft) / m_xStep) + 1;
}

void TFlowGraph::SetDestRect(const QRect &rect)
{
    m_destRect = rect;
    ReCalcRect();
    ReCalcYScale();
    ReCalcXScale();
}

void TFlowGraph::SetUpperLimit(double value)
{
    m_upperLimit = value;
    ReCalcYScale();
}

void TFlowGraph::SetLowerLimit(double value)
{
    m_lowerLimit = value;
    ReCalcYScale();
}

void TFlowGraph::SetTarget(double value)
{
    m_target = value;
    ReCalcYScale();
}

void TFlowGraph::SetLowerTarget(double value)
{
    m_lowerTarget = value;
    ReCalcYScale();
}

void TFlowGraph::SetVisibleLimits(TFlowGraphLimitSet limits)
{
    m_visibleLimits = limits;
    ReCalcRect();
    // Showing or hiding the upper or lower limit moves the ends of the value
    // range, so the vertical scale must follow.
    ReCalcYScale();
}

void TFlowGraph::SetXStep(double step)
{
    // Written as a negation so that NaN is refused too, for which step <= 0 would be false.
    // ReCalcXScale divides by this width, so zero must never get through.
    if (!(step > 0) || !std::isfinite(step))
        throw QlException(QStringLiteral("Flow graph: the day width must be a positive number, not %1")
                              .arg(step));
    m_xStep = step;
    ReCalcXScale();
}

void TFlowGraph::SetXPos(double date)
{
    m_xPos = date;
    ReCalcXScale();
}

void TFlowGraph::SetYAxisPos(int width)
{
    m_yAxisPos = width;
    ReCalcRect();
    // Only the left edge of the plot moves, which changes the number of columns; the plot height
    // and with it the vertical scale stay the same.
    ReCalcXScale();
}

void TFlowGraph::SetXAxisDecriptionVisible(bool visible)
{
    m_xAxisDescriptionVisible = visible;
    ReCalcRect();
    // The bottom margin switches between 5 and 50 pixels, so the vertical scale has to be worked
    // out again, while the columns are unaffected.
    ReCalcYScale();
}

int TFlowGraph::Y2Screen(double value) const
{
    // Screen rows grow downwards, so the scaled value is subtracted from the offset. Limits, bars,
    // frames and curves all pass through here and therefore line up.
    return roundToInt(m_yOffset - value * m_yScale) + m_innerTop - 5;
}

QFont TFlowGraph::textFont() const
{
    QFont font = m_font;
    font.setStyleStrategy(m_aaLevel > 0 ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

void TFlowGraph::RRenderText(TQlCanvas &canvas, int x, int y, const QColor &color,
                             const QString &text) const
{
    const QFont font = textFont();
    // x is the right end of the text. It must be measured in the very font it is drawn with, or
    // the labels would not align.
    const int width = canvas.textExtent(text, font).width();
    canvas.drawText(QPointF(x - width, y), text, font, color);
}

void TFlowGraph::drawLimit(TQlCanvas &canvas, double value, const QColor &lineColor) const
{
    const int y = Y2Screen(value);
    // Starting 2 pixels left of the axis gives the line a small tick beside its label.
    canvas.drawLine(QPointF(m_innerLeft - 2, y), QPointF(m_innerRight, y), linePen(lineColor));
    RRenderText(canvas, m_destRect.x() + m_yAxisPos - 1, y - 5, m_textColor,
                QLocale().toString(value, 'f', 2));
}

void TFlowGraph::RePaint()
{
    // A graph made without a bitmap can still be painted through the overloads that take a painter
    // or a canvas.
    if (!m_destBmp)
        throw QlException(QStringLiteral("Flow graph: no bitmap to draw on"));
    QPainter painter(m_destBmp);
    RePaint(painter);
}

void TFlowGraph::RePaint(QPainter &painter)
{
    // Saved and restored so that the antialiasing hint does not stay set on the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    PixelCanvas canvas(painter);
    RePaint(canvas);
    painter.restore();
}

void TFlowGraph::RePaint(TQlCanvas &canvas)
{
    const int destLeft = m_destRect.x();
    const int destBottom = m_destRect.y() + m_destRect.height();
    // The product is rounded, not the step, so errors do not add up: at 2.4 pixels per day the
    // columns stand at 0, 2, 5, 7 and 10.
    auto columnX = [&](int k) { return roundToInt(k * m_xStep) + destLeft + m_yAxisPos; };
    auto line = [&canvas](int x1, int y1, int x2, int y2, const QColor &color) {
        canvas.drawLine(QPointF(x1, y1), QPointF(x2, y2), linePen(color));
    };
    // The 5 x 5 pixel frame centred on (x, y).
    auto frame = [&canvas](int x, int y, const QColor &color) {
        canvas.drawRect(QRectF(x - 2, y - 2, 4, 4), linePen(color), Qt::NoBrush);
    };
    const QFont font = textFont();

    // Limits outside the value range and the caption must not spill over
    // whatever else shares the device.
    canvas.setClipRect(QRectF(m_destRect));
    canvas.fillRect(QRectF(m_destRect), m_backgroundColor);

    if (m_showGrid) {
        // Column 0 is left out because it falls on the value axis, drawn below.
        for (int i = 1; i < m_dayColumns; ++i) {
            const int x = columnX(i);
            line(x, m_innerTop - 5, x, m_innerBottom + 5, m_gridColor);
        }
    }

    line(m_innerLeft, m_innerTop - 5, m_innerLeft, m_innerBottom + 5, m_axisColor);
    if (!m_yAxisCaption.isEmpty()) {
        // Reads upwards, centred on the middle of the plot.
        const int width = canvas.textExtent(m_yAxisCaption, font).width();
        canvas.drawText(QPointF(destLeft + 2, (m_innerTop + m_innerBottom) / 2 + width / 2),
                        m_yAxisCaption, font, m_textColor, 90);
    }
    if (m_visibleLimits.testFlag(fgUpper))
        drawLimit(canvas, m_upperLimit, m_limitColor);
    if (m_visibleLimits.testFlag(fgLower))
        drawLimit(canvas, m_lowerLimit, m_limitColor);
    drawLimit(canvas, m_target, m_targetColor);
    if (m_visibleLimits.testFlag(fgUpperTarget))
        drawLimit(canvas, m_upperTarget, m_targetColor);
    if (m_visibleLimits.testFlag(fgLowerTarget))
        drawLimit(canvas, m_lowerTarget, m_targetColor);

    // Sample dates are whole days, so a start date with a time of day must be cut to its day
    // before columns are matched with samples.
    const double firstColumnDay = wholeDay(m_xPos);
    for (const auto &graph : m_graphs) {
        const TFlowGraphSampleList &samples = graph->Samples();
        // Reset for each graph, or the first point of one curve would be joined to the last of the
        // curve before.
        bool havePrevious = false;
        int previousX = 0;
        int previousY = 0;
        for (int k = 0; k < m_dayColumns; ++k) {
            // A day without a visible sample is skipped but does not break the curve: with points
            // in columns 2 and 5 only, one line joins the two.
            const TFlowGraphSample *sample = samples.GetItems(firstColumnDay + k);
            if (!sample || !sample->Visible())
                continue;
            const int x = columnX(k);
            const int y = Y2Screen(sample->Average());
            // A day with several values is drawn as a bar from minimum to maximum with a frame at
            // each value, unless m_show1Value reduces it to its average. The curve runs through
            // the average either way.
            const bool oneValue = sample->Count() <= 1 || m_show1Value;
            if (!oneValue) {
                line(x, Y2Screen(sample->Min()), x, Y2Screen(sample->Max()), graph->GroupColor());
                for (int i = 0; i < sample->Count(); ++i)
                    frame(x, Y2Screen(sample->GetValues(i)), graph->Color());
            }
            if (havePrevious && sample->Date() != samples.FirstDate())
                line(previousX, previousY, x, y, graph->Color());
            // Interpolated days carry the curve on but get no frame, so that only days with real
            // values are marked.
            if (oneValue && !sample->Interpolated())
                frame(x, y, graph->Color());
            havePrevious = true;
            previousX = x;
            previousY = y;
        }
    }

    if (m_xAxisDescriptionVisible) {
        const int right = m_destRect.x() + m_destRect.width();
        // Painted after the curves, so that anything reaching below the plot is covered before the
        // dates are written. It begins one pixel under the axis and grid lines, which end at
        // m_innerBottom + 5.
        canvas.fillRect(QRectF(destLeft, m_innerBottom + 6, right - destLeft,
                               destBottom - (m_innerBottom + 6)),
                        m_backgroundColor);
        for (int k = 0; k <= m_dayColumns; ++k) {
            // Far-off start values (no data yet) are no calendar dates.
            const QDate date = QlTDateTime::toDate(firstColumnDay + k);
            if (!date.isValid())
                continue;
            canvas.drawText(QPointF(columnX(k) - 4, destBottom - 7),
                            date.toString(QStringLiteral("dd.MM.yy")), font, m_textColor, 90);
        }
    }
    // The canvas belongs to the caller, whose later drawing must not be cut to this graph's
    // rectangle.
    canvas.resetClip();
}
