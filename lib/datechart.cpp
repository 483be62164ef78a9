// SPDX-License-Identifier: LicenseRef-Proprietary
#include "datechart.h"

#include "qltdatetime.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Device coordinates far beyond any page; a value that maps further out (a
// sample of 1e300, an empty chart's extremes) is pinned here rather than
// overflowing int.
constexpr double CoordLimit = 1.0e9;

// Rounds to the nearest integer, halves to even (the default rounding mode).
int roundEven(double value)
{
    if (std::isnan(value))
        return 0;
    return int(std::nearbyint(std::clamp(value, -CoordLimit, CoordLimit)));
}

QColor opaque(QColor color)
{
    color.setAlpha(255);
    return color;
}

const QColor TextColour(0, 0, 0);

// Fills from (x1, y1) up to but not including (x2, y2); nothing when the
// corners are reversed or the area is empty.
void fillEdges(TQlCanvas &canvas, int x1, int y1, int x2, int y2, const QColor &color)
{
    if (x2 <= x1 || y2 <= y1)
        return;
    canvas.fillRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)), color);
}

void line(TQlCanvas &canvas, int x1, int y1, int x2, int y2, const QPen &pen)
{
    canvas.drawLine(QPointF(x1, y1), QPointF(x2, y2), pen);
}

// Lines on the bitmap are one pixel wide whatever width the pen has.
QPen bitmapPen(const TChartLine &line)
{
    return QPen(line.Color32(), 1);
}

QString dayLabel(double date)
{
    return QlTDateTime::toDate(date).toString(QStringLiteral("dd.MM."));
}

}

// ---- TChartLine -------------------------------------------------------------

TChartLine::TChartLine(const QColor &color, int width)
    : m_width(width), m_color32(opaque(color))
{
}

QColor TChartLine::Color() const
{
    return opaque(m_color32);
}

void TChartLine::SetColor(const QColor &color)
{
    m_color32 = opaque(color);
    m_pen.reset();
}

void TChartLine::SetColor32(const QColor &color)
{
    m_color32 = color;
    m_pen.reset();
}

void TChartLine::SetWidth(int width)
{
    m_width = width;
    m_pen.reset();
}

QPen TChartLine::GetPen() const
{
    if (m_pen)
        return *m_pen;
    return QPen(Color(), m_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// ---- TChartSample -------------------------------------------------------------

TChartSample::TChartSample(double date, double value)
    : m_min(value), m_average(value), m_max(value), m_first(value), m_date(date)
{
}

void TChartSample::AddValue(double value)
{
    m_more.push_back(value);
    Calc();
}

void TChartSample::SetValues(int index, double value)
{
    if (index == 0)
        m_first = value;
    else if (index > 0 && index < Count())
        m_more[size_t(index - 1)] = value;
    Calc();
}

double TChartSample::GetValues(int index) const
{
    if (index == 0)
        return m_first;
    return index > 0 && index < Count() ? m_more[size_t(index - 1)] : 0.0;
}

void TChartSample::Calc()
{
    m_max = QL_CHART_START_MAX_VALUE;
    m_min = QL_CHART_START_MIN_VALUE;
    double sum = 0;
    auto take = [&](double v) {
        if (v > m_max)
            m_max = v;
        if (v < m_min)
            m_min = v;
        sum += v;
    };
    take(m_first);
    for (double v : m_more)
        take(v);
    m_average = sum / double(Count());
}

// ---- TChartGraph ------------------------------------------------------------

TChartSample *TChartGraph::Sample(int index) const
{
    return index >= 0 && index < Count() ? const_cast<TChartSample *>(&m_samples[size_t(index)]) : nullptr;
}

void TChartGraph::Add(std::unique_ptr<TChartSample> sample)
{
    if (sample)
        append(std::move(*sample));
}

void TChartGraph::AddSample(std::unique_ptr<TChartSample> sample)
{
    if (!sample)
        return;
    widen(*sample);
    append(std::move(*sample));
}

void TChartGraph::append(TChartSample &&sample)
{
    if (!m_samples.empty() && !(sample.Date() > m_samples.back().Date()))
        m_ascending = false;
    m_samples.push_back(std::move(sample));
}

TChartSample *TChartGraph::FindSample(double date) const
{
    if (m_ascending) {
        // Dates strictly ascending: at most one sample has the date; a new
        // day after the last one is found at once.
        if (m_samples.empty() || m_samples.back().Date() < date)
            return nullptr;
        const auto it = std::lower_bound(m_samples.begin(), m_samples.end(), date,
                                         [](const TChartSample &sample, double d) { return sample.Date() < d; });
        return it != m_samples.end() && it->Date() == date ? const_cast<TChartSample *>(&*it) : nullptr;
    }
    for (const TChartSample &sample : m_samples)
        if (sample.Date() == date)
            return const_cast<TChartSample *>(&sample);
    return nullptr;
}

void TChartGraph::RecalcLimits()
{
    m_maxValue = QL_CHART_START_MAX_VALUE;
    m_minValue = QL_CHART_START_MIN_VALUE;
    m_lastDate = QL_CHART_START_LAST_DATE;
    m_firstDate = QL_CHART_START_FIRST_DATE;
    for (const TChartSample &sample : m_samples)
        widen(sample);
}

void TChartGraph::widen(const TChartSample &sample)
{
    m_maxValue = std::max(m_maxValue, sample.Average());
    m_minValue = std::min(m_minValue, sample.Average());
    m_lastDate = std::max(m_lastDate, sample.Date());
    m_firstDate = std::min(m_firstDate, sample.Date());
}

// ---- TDateChart: data and scaling -------------------------------------------

TDateChart::TDateChart()
    : m_bgColor(255, 255, 255),
      m_axisPen(QColor(0, 0, 0)),
      m_gridPen(QlColorFromBGR(0xC0C0C0)),
      m_targetPen(QlColorFromBGR(0x008000)),
      m_limitPen(QlColorFromBGR(0x0000FF)),
      m_currentMarkColor(QlColorFromARGB(0x200000FF)),
      m_font(QStringLiteral("Ms Sans Serife"), 8),
      m_graphBGColor(255, 255, 255)
{
    // The face is rare outside Windows; let the substitute be a sans face.
    m_font.setStyleHint(QFont::SansSerif);
    m_graphs.push_back(std::make_unique<TChartGraph>());
}

TDateChart::~TDateChart() = default;

TChartGraph *TDateChart::Graph(int index) const
{
    return index >= 0 && index < GraphCount() ? m_graphs[size_t(index)].get() : nullptr;
}

int TDateChart::AddGraph(const QString &title)
{
    auto graph = std::make_unique<TChartGraph>();
    graph->SetTitle(title);
    m_graphs.push_back(std::move(graph));
    return GraphCount() - 1;
}

void TDateChart::AddSample(int graphIndex, double date, double value)
{
    TChartGraph *graph = Graph(graphIndex);
    if (!graph)
        return;
    if (TChartSample *sample = graph->FindSample(date))
        sample->AddValue(value);
    else
        graph->append(TChartSample(date, value));
}

void TDateChart::Clear()
{
    m_maxValue = QL_CHART_START_MAX_VALUE;
    m_minValue = QL_CHART_START_MIN_VALUE;
    m_lastDate = QL_CHART_START_LAST_DATE;
    m_firstDate = QL_CHART_START_FIRST_DATE;
    m_graphs.clear();
    m_graphs.push_back(std::make_unique<TChartGraph>());
}

bool TDateChart::HasData() const
{
    return std::any_of(m_graphs.begin(), m_graphs.end(),
                       [](const auto &graph) { return graph->Count() > 0; });
}

void TDateChart::RecalcLimits()
{
    m_maxValue = QL_CHART_START_MAX_VALUE;
    m_minValue = QL_CHART_START_MIN_VALUE;
    m_lastDate = QL_CHART_START_LAST_DATE;
    m_firstDate = QL_CHART_START_FIRST_DATE;
    for (const auto &graph : m_graphs) {
        graph->RecalcLimits();
        m_maxValue = std::max(m_maxValue, graph->MaxValue());
        m_minValue = std::min(m_minValue, graph->MinValue());
        m_lastDate = std::max(m_lastDate, graph->LastDate());
        m_firstDate = std::min(m_firstDate, graph->FirstDate());
    }

    double top = m_maxValue;
    double bottom = m_minValue;
    const TDCScaleType scaleType = drawnScaleType();
    switch (scaleType) {
    case dcsMaxValues:
        break;
    case dcsTopLimit:
        top = m_upperLimitValue;
        break;
    case dcsBottomLimit:
        bottom = m_lowerLimitValue;
        break;
    case dcsBothLimits:
        top = m_upperLimitValue;
        bottom = m_lowerLimitValue;
        break;
    }
    const double centre = scaleType == dcsBothLimits ? m_targetValue : (top + bottom) / 2.0;

    double span = top - bottom;
    if (std::fabs(span) < 0.00001)
        span = 1.0;
    const double total = span + span * m_scaleOverhang * 2.0;

    // An overhang of -0.5 makes the range zero high; such a chart draws at
    // one unit per pixel instead of dividing by zero.
    const double plotHeight = double(m_bounds.Bottom - m_border.Bottom - (m_bounds.Top + m_border.Top));
    const double scale = total != 0.0 ? plotHeight / total : 0.0;
    m_yScale = (total != 0.0 && std::isfinite(scale)) ? scale : 1.0;

    m_centerYValue = centre;
    m_yOffset = roundEven((m_centerYValue - total / 2.0) * m_yScale);
}

TQlChartRect TDateChart::PlotRect() const
{
    return TQlChartRect{m_bounds.Left + m_border.Left, m_bounds.Top + m_border.Top,
                      m_bounds.Right - m_border.Right, m_bounds.Bottom - m_border.Bottom};
}

int TDateChart::xPix(double date) const
{
    return roundEven((date - m_xStartValue) * m_custXScale * m_xStep + m_bounds.Left + m_border.Left);
}

double TDateChart::xValueAt(int x, int) const
{
    // With no horizontal scale every date maps to the left edge; the start
    // date is the one answer that maps back.
    const double perDay = m_xStep * m_custXScale;
    if (perDay == 0.0 || !std::isfinite(perDay))
        return m_xStartValue;
    return m_xStartValue + (x - m_bounds.Left - m_border.Left) / m_xStep / m_custXScale;
}

int TDateChart::yPix(double value) const
{
    const double c = m_centerYValue;
    return m_bounds.Bottom - m_border.Bottom + m_yOffset - roundEven((c + (value - c) * m_custYScale) * m_yScale);
}

double TDateChart::yValueAt(int, int y) const
{
    // A plot of no height (or a zoom of 0) maps every value to one row; the
    // centre value stands for all of them.
    if (m_yScale == 0.0 || m_custYScale == 0.0)
        return m_centerYValue;
    const double c = m_centerYValue;
    return c + ((m_bounds.Bottom - m_border.Bottom + m_yOffset - y) / m_yScale - c) / m_custYScale;
}

// The smallest whole number of days n >= 1 whose labels lie at least spacing
// pixels apart at the first label date; 0 when no step can do that (the chart
// has no positive horizontal scale). The spacing is at least 2 pixels, so
// that every step moves at least one pixel and the label loops end at the
// plot's right edge.
double TDateChart::dayStep(int spacing) const
{
    const double perDay = m_xStep * m_custXScale;
    const double first = m_xStartValue + 1;
    if (!(perDay > 0.0) || !std::isfinite(perDay) || !std::isfinite(first))
        return 0;
    spacing = std::max(spacing, 2);
    const int x0 = xPix(first);
    auto enough = [&](double n) { return xPix(first + n) - x0 >= spacing; };

    // The distance grows with n: search upwards by doubling, then halve back.
    double high = 1;
    while (!enough(high)) {
        high *= 2;
        if (high > 1.0e15)
            return 0;
    }
    double low = high / 2;   // fails, unless high is 1
    if (high == 1)
        return 1;
    while (high - low > 1) {
        const double mid = std::floor((low + high) / 2);
        if (enough(mid))
            high = mid;
        else
            low = mid;
    }
    return high;
}

QList<double> TDateChart::labelDates(double step) const
{
    QList<double> dates;
    if (step <= 0)
        return dates;
    const int right = PlotRect().Right;
    const int maxCount = std::max(0, right - PlotRect().Left) + 2;
    for (int k = 0; k < maxCount; ++k) {
        const double d = m_xStartValue + 1 + k * step;
        if (!(xPix(d) < right && d <= m_lastDate))
            break;
        dates << d;
    }
    return dates;
}

QList<int> TDateChart::gridColumns(double step) const
{
    QList<int> columns;
    if (step <= 0)
        return columns;
    const int right = PlotRect().Right;
    const int maxCount = std::max(0, right - PlotRect().Left) + 2;
    for (int k = 0; k < maxCount; ++k) {
        const int x = xPix(m_xStartValue + 1 + k * step);
        if (x >= right)
            break;
        columns << x;
    }
    return columns;
}

// ---- TDateChart: drawing ------------------------------------------------------

int TDateChart::PlotY(double value, int *beyond) const
{
    const TQlChartRect plot = PlotRect();
    const int y = yPix(value);
    int where = 0;
    // A plot turned over (no height, or a negative one) has no edges to pin to.
    if (plot.Top <= plot.Bottom) {
        if (std::isnan(value) || y < plot.Top)
            where = -1;
        else if (y > plot.Bottom)
            where = 1;
    }
    if (beyond)
        *beyond = where;
    return where < 0 ? plot.Top : where > 0 ? plot.Bottom : y;
}

void TDateChart::drawBeyond(TQlCanvas &canvas, int x, int y, int beyond, const QPen &pen, const QColor &fill) const
{
    // As wide as a mark and a little more, twice as high: it stands out of
    // the line it ends and stays inside the plot.
    const int w = std::max(m_dataPointSize, 2) + 1;
    const int base = y - beyond * 2 * w;
    canvas.drawPolygon(QPolygonF{QPointF(x, y), QPointF(x - w, base), QPointF(x + w, base)}, pen, QBrush(fill));
}

void TDateChart::drawLevel(TQlCanvas &canvas, double value, const QPen &pen, bool printer, bool extreme) const
{
    const TQlChartRect plot = PlotRect();
    int beyond = 0;
    const int y = PlotY(value, &beyond);
    // The data's own extremes lie inside the range whenever there is data;
    // a chart without data has nothing to point at.
    if (extreme && beyond != 0)
        return;
    line(canvas, plot.Left, y, plot.Right, y, pen);
    if (beyond != 0) {
        const int w = std::max(m_dataPointSize, 2) + 1;
        drawBeyond(canvas, plot.Left + w + 1, y, beyond, printer ? pen : QPen(pen.color(), 1), pen.color());
    }
}

void TDateChart::drawGraph(TQlCanvas &canvas, const TChartGraph &graph, bool printer) const
{
    const TQlChartRect plot = PlotRect();
    const QPen pen = printer ? graph.GraphPen().GetPen() : bitmapPen(graph.GraphPen());
    const QColor markColour = opaque(graph.GraphPen().Color32());
    // The page's brush: white, as a printer page starts with.
    const QBrush markBrush(QColor(255, 255, 255));
    // A graph of one sample has no line to show it: its mark always shows.
    const bool lone = graph.Count() == 1;
    auto mark = [&](int x, double value) {
        int beyond = 0;
        const int y = PlotY(value, &beyond);
        if (beyond != 0) {
            if (x >= plot.Left && x <= plot.Right)
                drawBeyond(canvas, x, y, beyond, pen, markColour);
            return;
        }
        if (!m_paintPoints && !lone)
            return;
        const int d = m_dataPointSize;
        if (printer)
            canvas.drawEllipse(QRectF(QPointF(x - d, y - d), QPointF(x + d, y + d)), pen, markBrush);
        else
            fillEdges(canvas, x - d, y - d, x + d, y + d, markColour);
    };

    if (lone) {
        const TChartSample &a = *graph.Sample(0);
        const int x = xPix(a.Date());
        if (m_paintAverage) {
            mark(x, a.Average());
        } else {
            line(canvas, x, PlotY(a.Min()), x, PlotY(a.Max()), pen);
            mark(x, a.Max());
            mark(x, a.Min());
        }
        return;
    }
    for (int i = 0; i + 1 < graph.Count(); ++i) {
        const TChartSample &a = *graph.Sample(i);
        const TChartSample &b = *graph.Sample(i + 1);
        const int x1 = xPix(a.Date());
        const int x2 = xPix(b.Date());
        const bool reaches = (x1 >= plot.Left && x1 <= plot.Right) || (x2 >= plot.Left && x2 <= plot.Right)
                             || (x1 <= plot.Left && x2 >= plot.Right);
        const bool lastPair = i + 2 == graph.Count();
        if (m_paintAverage) {
            if (reaches)
                line(canvas, x1, PlotY(a.Average()), x2, PlotY(b.Average()), pen);
            mark(x1, a.Average());
            if (lastPair)
                mark(x2, b.Average());
        } else {
            if (reaches) {
                line(canvas, x1, PlotY(a.Max()), x2, PlotY(b.Max()), pen);
                line(canvas, x1, PlotY(a.Min()), x2, PlotY(b.Min()), pen);
                line(canvas, x1, PlotY(a.Min()), x1, PlotY(a.Max()), pen);
            }
            mark(x1, a.Max());
            mark(x1, a.Min());
            if (lastPair) {
                mark(x2, b.Max());
                mark(x2, b.Min());
            }
        }
    }
}

void TDateChart::drawValueLabels(TQlCanvas &canvas, bool printer) const
{
    QList<double> values;
    const TChartLimits limits = drawnLimits();
    if (drawsTarget())
        values << m_targetValue;
    values << (limits.testFlag(clUpper) ? m_upperLimitValue : m_maxValue);
    values << (limits.testFlag(clLower) ? m_lowerLimitValue : m_minValue);

    const QLocale locale;
    const int left = PlotRect().Left;
    // Target and limits first: a label that would lie (nearly) on one placed
    // before it, less than half its height apart (the data's extreme on the
    // target), is left out.
    QList<int> placed;
    for (double value : values) {
        QString text = locale.toString(value, 'f', 2);
        if (printer)
            text += QLatin1Char(' ');
        const QSize extent = canvas.textExtent(text, m_font);
        // Centred on its line; the label of a line on the plot's edge is kept
        // whole on the chart's surface, which may end at that edge.
        const int centred = PlotY(value) - extent.height() / 2;
        const int y = std::max(m_bounds.Top, std::min(centred, m_bounds.Bottom - extent.height()));
        if (std::any_of(placed.begin(), placed.end(),
                        [&](int other) { return 2 * std::abs(other - y) < extent.height(); }))
            continue;
        placed << y;
        canvas.drawText(QPointF(left - extent.width() - 4, y), text, m_font, TextColour);
    }
}

void TDateChart::clearMargins(TQlCanvas &canvas, bool leftAndRight) const
{
    const TQlChartRect plot = PlotRect();
    const QColor bg = opaque(m_bgColor);
    const TQlChartRect &b = m_bounds;
    if (leftAndRight && m_border.Left > 0)
        fillEdges(canvas, b.Left, b.Top, plot.Left, b.Bottom, bg);
    if (leftAndRight && m_border.Right > 0)
        fillEdges(canvas, plot.Right + 1, b.Top, b.Right, b.Bottom, bg);
    if (m_border.Bottom > 0)
        fillEdges(canvas, b.Left, plot.Bottom + 1, b.Right, b.Bottom, bg);
    if (m_border.Top > 0)
        fillEdges(canvas, b.Left, b.Top, b.Right, plot.Top, bg);
}

// The date labels of the bitmap live in a strip of the bottom margin's height
// across the whole surface, just below the axis row. Each label reads upward
// from two pixels above the strip's lower edge and is centred (by the
// spacing, not its own height) on its day.
void TDateChart::paintDateLabels(TQlCanvas &canvas) const
{
    const TQlChartRect plot = PlotRect();
    const int stripHeight = m_border.Bottom;
    const int h = canvas.textExtent(QStringLiteral("01.01."), m_font).height();
    const int spacing = roundEven(h * 4.0 / 5.0);

    if (stripHeight > 0) {
        const QRectF strip(0, plot.Bottom + 1, canvas.size().width(), stripHeight);
        canvas.fillRect(strip, opaque(m_bgColor));
        const QList<double> dates = labelDates(dayStep(spacing));
        if (!dates.isEmpty()) {
            canvas.setClipRect(strip);
            for (double d : dates)
                canvas.drawText(QPointF(xPix(d) - spacing / 2, plot.Bottom + stripHeight - 1), dayLabel(d), m_font,
                                TextColour, 90);
            canvas.resetClip();
        }
    }

    if (m_currentX >= m_xStartValue + 1)
        fillEdges(canvas, xPix(m_currentX - 0.5), plot.Bottom, xPix(m_currentX + 0.5), m_bounds.Bottom,
                  m_currentMarkColor);
}

void TDateChart::Paint(TQlCanvas &canvas)
{
    const TQlChartRect plot = PlotRect();
    const int L = plot.Left, T = plot.Top, R = plot.Right, B = plot.Bottom;

    fillEdges(canvas, m_bounds.Left, m_bounds.Top, m_bounds.Right, m_bounds.Bottom, opaque(m_bgColor));
    fillEdges(canvas, L, T, R, B, opaque(m_graphBGColor));

    const QPen axis = bitmapPen(m_axisPen);
    line(canvas, L, T, L, B, axis);
    line(canvas, L, B, R, B, axis);

    const bool upper = drawnLimits().testFlag(clUpper);
    drawLevel(canvas, upper ? m_upperLimitValue : m_maxValue, bitmapPen(upper ? m_limitPen : m_gridPen), false, !upper);
    const bool lower = drawnLimits().testFlag(clLower);
    drawLevel(canvas, lower ? m_lowerLimitValue : m_minValue, bitmapPen(lower ? m_limitPen : m_gridPen), false, !lower);

    if (drawsTarget())
        drawLevel(canvas, m_targetValue, bitmapPen(m_targetPen), false, false);

    const bool data = HasData();
    if (data && m_drawXGrid) {
        const int h = canvas.textExtent(QStringLiteral("01.01."), m_font).height();
        for (int x : gridColumns(dayStep(h)))
            line(canvas, x, T, x, B, bitmapPen(m_gridPen));
    }

    for (const auto &graph : m_graphs)
        drawGraph(canvas, *graph, false);

    // Drawn whatever the date; a mark outside the plot goes with the margins.
    fillEdges(canvas, xPix(m_currentX - 0.5), T, xPix(m_currentX + 0.5), B, m_currentMarkColor);

    clearMargins(canvas, true);

    if (data) {
        drawValueLabels(canvas, false);
        clearMargins(canvas, false);
        if (m_drawXDescription)
            paintDateLabels(canvas);
    }

    if (m_drawTitle)
        canvas.drawText(QPointF(2, 2), m_title, m_font, TextColour);
}

// On paper the labels are turned text hanging below the axis: each ends a
// blank's width under the axis and is centred on its day.
void TDateChart::printDateLabels(TQlCanvas &canvas, bool withGrid) const
{
    const TQlChartRect plot = PlotRect();
    QFont upward(m_font.family());
    if (m_font.pixelSize() > 0)
        upward.setPixelSize(std::abs(m_font.pixelSize()));
    else
        upward.setPointSizeF(std::fabs(m_font.pointSizeF()));
    upward.setStyleHint(m_font.styleHint());
    upward.setWeight(QFont::Normal);

    const int h = canvas.textExtent(QStringLiteral("01.01."), upward).height();
    const double step = dayStep(h);
    if (m_drawXDescription) {
        const int blank = canvas.textExtent(QStringLiteral(" "), upward).width();
        for (double d : labelDates(step)) {
            const QString text = dayLabel(d);
            const int width = canvas.textExtent(text, upward).width();
            canvas.drawText(QPointF(xPix(d) - h / 2, plot.Bottom + blank + width), text, upward, TextColour, 90);
        }
    }
    if (withGrid && m_drawXGrid) {
        const QPen grid = m_gridPen.GetPen();
        for (int x : gridColumns(step))
            line(canvas, x, plot.Top, x, plot.Bottom, grid);
    }
}

void TDateChart::Print(TQlCanvas &canvas)
{
    const TQlChartRect plot = PlotRect();
    const int L = plot.Left, T = plot.Top, R = plot.Right, B = plot.Bottom;

    const QPen axis = m_axisPen.GetPen();
    line(canvas, L, T, L, B, axis);
    line(canvas, L, B, R, B, axis);

    const bool upper = drawnLimits().testFlag(clUpper);
    drawLevel(canvas, upper ? m_upperLimitValue : m_maxValue, (upper ? m_limitPen : m_gridPen).GetPen(), true, !upper);
    const bool lower = drawnLimits().testFlag(clLower);
    drawLevel(canvas, lower ? m_lowerLimitValue : m_minValue, (lower ? m_limitPen : m_gridPen).GetPen(), true, !lower);

    if (drawsTarget())
        drawLevel(canvas, m_targetValue, m_targetPen.GetPen(), true, false);

    // A chart with a value on it shows the values of its lines, even when
    // that value stands alone.
    const bool labels = HasData();
    if (labels)
        printDateLabels(canvas, true);

    for (const auto &graph : m_graphs) {
        canvas.setClipRect(QRectF(QPointF(L, T), QPointF(R, B)));
        drawGraph(canvas, *graph, true);
        canvas.resetClip();
    }

    if (labels) {
        drawValueLabels(canvas, true);
        printDateLabels(canvas, false);
    }
}

void TDateChart::Paint(QImage &bitmap)
{
    QPainter painter(&bitmap);
    TQlPainterCanvas canvas(painter);
    Paint(canvas);
}

void TDateChart::Print(QPainter &painter)
{
    TQlPainterCanvas canvas(painter);
    Print(canvas);
}
