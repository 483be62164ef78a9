// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DATECHART_H
#define QL_DATECHART_H

#include "qllib_export.h"

#include "qlcanvas.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QPen>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class QImage;
class QPainter;

// The time chart of the whole system: measured values over the calendar, one
// horizontal step per day, with a target line, an upper and a lower limit line
// and a mark for the current day. Trend charts on screen and on paper, and the
// daily and weekly overviews, all use it.
//
// A caller creates a chart, sets bounds, border, limits, target and scale
// type, adds samples, calls RecalcLimits, then Paint (bitmap for the screen)
// or Print (printer page). Dates are day numbers (QlTDateTime); any number may
// serve as an x value, the overview grids pass day numbers 1, 2, ... with an x
// start of 0. Coordinates are device units: bitmap pixels or printer dots.

enum TChartLineStyle { lsSolid };

enum TChartLimit { clUpper = 0x1, clLower = 0x2 };
Q_DECLARE_FLAGS(TChartLimits, TChartLimit)
Q_DECLARE_OPERATORS_FOR_FLAGS(TChartLimits)

// How RecalcLimits chooses the vertical range.
enum TDCScaleType {
    dcsMaxValues,    // data minimum to data maximum
    dcsTopLimit,     // data minimum to the upper limit
    dcsBottomLimit,  // lower limit to data maximum
    dcsBothLimits    // the span of the two limits, centred on the target
};

// A rectangle given by its edges. Right and Bottom are edges, not the last
// pixel inside (unlike QRect::right()): Bounds {0, 0, 200, 140} is 200 pixels
// wide. For Border the four numbers are the margins on each side.
struct TQlChartRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TQlChartRect &, const TQlChartRect &) = default;
};

// Day number of 1 January 1900 and of 1 January 3000: the start values of the
// latest and the earliest date, so that the first sample replaces both.
inline constexpr double QL_CHART_START_LAST_DATE = 2.0;
inline constexpr double QL_CHART_START_FIRST_DATE = 401769.0;
// Start values of the value extremes.
inline constexpr double QL_CHART_START_MAX_VALUE = -2147483647.0;
inline constexpr double QL_CHART_START_MIN_VALUE = 2147483647.0;

// A pen description: width in device units and one colour, kept with alpha
// (the bitmap colour) and read without it for paper.
class QL_LIB_EXPORT TChartLine
{
public:
    TChartLine() = default;
    explicit TChartLine(const QColor &color, int width = 1);

    int Width() const { return m_width; }
    TChartLineStyle Style() const { return m_style; }
    // The colour without alpha, as paper and Windows colour values know it.
    QColor Color() const;
    // The colour with its alpha, as the bitmap draws it.
    QColor Color32() const { return m_color32; }

    // A colour without alpha: stored opaque.
    void SetColor(const QColor &color);
    void SetColor32(const QColor &color);
    void SetWidth(int width);
    void SetStyle(TChartLineStyle style) { m_style = style; }

    // The pen Print draws with: solid, Width wide, in Color, unless SetPen
    // gave another one since the last change of colour or width.
    QPen GetPen() const;
    void SetPen(const QPen &pen) { m_pen = pen; }

private:
    int m_width = 1;
    TChartLineStyle m_style = lsSolid;
    QColor m_color32 = QColor(0, 0, 0);
    std::optional<QPen> m_pen;
};

// The values of one graph at one date. Min, Average and Max follow the values;
// the date is fixed, so that a graph can find a sample by it. Most samples
// hold one value (one measurement a day): it is kept in the sample itself,
// further values of the day beside it.
class QL_LIB_EXPORT TChartSample
{
public:
    TChartSample(double date, double value);

    double Min() const { return m_min; }
    double Average() const { return m_average; }
    double Max() const { return m_max; }
    double Date() const { return m_date; }
    int Count() const { return 1 + int(m_more.size()); }

    void AddValue(double value);
    // Replaces the value at index when it exists (nothing otherwise); the
    // extremes and the average are recalculated in either case.
    void SetValues(int index, double value);
    // The value at index, 0 for an index out of range.
    double GetValues(int index) const;

private:
    void Calc();

    double m_min = 0;
    double m_average = 0;
    double m_max = 0;
    double m_first = 0;
    std::vector<double> m_more;   // the values after the first
    double m_date = 0;
};

// One graph: its samples in the order they were added, its extremes, its
// title and its pen (black). Holds its samples in one array: a pointer to a
// sample is good until the next one is added.
class QL_LIB_EXPORT TChartGraph
{
public:
    TChartGraph() = default;
    TChartGraph(const TChartGraph &) = delete;
    TChartGraph &operator=(const TChartGraph &) = delete;

    int Count() const { return int(m_samples.size()); }
    // nullptr for an index out of range.
    TChartSample *Sample(int index) const;

    // Appends without touching the extremes.
    void Add(std::unique_ptr<TChartSample> sample);
    // Appends and widens the extremes with the sample's Average and Date.
    void AddSample(std::unique_ptr<TChartSample> sample);
    // The first sample whose date equals date exactly, or nullptr.
    TChartSample *FindSample(double date) const;
    // Extremes over all samples, from their start values.
    void RecalcLimits();

    double MaxValue() const { return m_maxValue; }
    double MinValue() const { return m_minValue; }
    double LastDate() const { return m_lastDate; }
    double FirstDate() const { return m_firstDate; }
    const QString &Title() const { return m_title; }
    TChartLine &GraphPen() { return m_graphPen; }
    const TChartLine &GraphPen() const { return m_graphPen; }

    void SetGraphPen(const TChartLine &line) { m_graphPen = line; }
    void SetTitle(const QString &text) { m_title = text; }

private:
    void widen(const TChartSample &sample);
    void append(TChartSample &&sample);
    friend class TDateChart;

    double m_maxValue = QL_CHART_START_MAX_VALUE;
    double m_minValue = QL_CHART_START_MIN_VALUE;
    double m_lastDate = QL_CHART_START_LAST_DATE;
    double m_firstDate = QL_CHART_START_FIRST_DATE;
    QString m_title;
    TChartLine m_graphPen;
    std::vector<TChartSample> m_samples;
    // Every sample dated later than the one before it (as measurements come,
    // day by day): FindSample then searches by halves.
    bool m_ascending = true;
};

class QL_LIB_EXPORT TDateChart
{
public:
    TDateChart();
    virtual ~TDateChart();
    TDateChart(const TDateChart &) = delete;
    TDateChart &operator=(const TDateChart &) = delete;

    // ---- data
    int GraphCount() const { return int(m_graphs.size()); }
    // nullptr for an index out of range.
    TChartGraph *Graph(int index) const;
    // Index of a new, empty graph with that title.
    int AddGraph(const QString &title);
    // Adds value to the sample of graph graphIndex at exactly that date, or
    // appends a new sample; ignored for an invalid graph index. Extremes
    // change only with RecalcLimits.
    void AddSample(int graphIndex, double date, double value);
    void AddSample(double date, double value) { AddSample(0, date, value); }
    // Resets the extremes and leaves one empty graph; settings stay.
    void Clear();
    // True when the graphs together hold at least one sample.
    bool HasData() const;

    // Extremes over all graphs, then YScale, CenterYValue and YOffset for the
    // scale type. Call after adding samples and after changing limits,
    // target, scale type, bounds or border, and before drawing.
    void RecalcLimits();

    // ---- scaling (rounding to the nearest integer, halves to even)
    int xPix(double date) const;
    double xValueAt(int x, int y) const;
    int yPix(double value) const;
    double yValueAt(int x, int y) const;
    // Bounds shrunk by Border.
    TQlChartRect PlotRect() const;

    // ---- drawing
    // A value outside the vertical range is never cut away: a sample there
    // is drawn on the nearer edge of the plot with an arrow-head pointing
    // beyond it (whether or not PaintPoints is set), its lines end there,
    // and a target or limit line there lies on that edge with an arrow-head
    // at its left end, labelled with its own value. A graph of one sample
    // shows that sample's mark, as it has no line.
    //
    // The screen picture, as on a 32-bit bitmap: filled backgrounds, lines one
    // pixel wide in the pens' colours, square marks, value labels, date labels
    // turned to read upward in the bottom margin, the translucent current-day
    // mark and the title. Whatever lies outside the plot area is cleared with
    // BGColor afterwards.
    virtual void Paint(TQlCanvas &canvas);
    // The printed picture: nothing filled, lines with the pens' widths, round
    // marks, graphs clipped to the plot area; labels whenever a graph holds a
    // sample; no current-day mark and no title.
    virtual void Print(TQlCanvas &canvas);
    // The y of value on the plot, pinned to the nearer edge when it lies
    // beyond the range; beyond tells where it lies: -1 above the top, 1
    // below the bottom, 0 inside.
    int PlotY(double value, int *beyond = nullptr) const;
    // Paint onto a bitmap; Print through a painter on a printer or PDF page.
    void Paint(QImage &bitmap);
    void Print(QPainter &painter);

    // ---- properties
    double CustYScale() const { return m_custYScale; }
    double CustXScale() const { return m_custXScale; }
    const TQlChartRect &Bounds() const { return m_bounds; }
    const QString &Title() const { return m_title; }
    TDCScaleType ScaleType() const { return m_scaleType; }
    double MaxValue() const { return m_maxValue; }
    double MinValue() const { return m_minValue; }
    double FirstDate() const { return m_firstDate; }
    double LastDate() const { return m_lastDate; }
    QColor BGColor() const { return m_bgColor; }
    TChartLine &AxisPen() { return m_axisPen; }
    const TChartLine &AxisPen() const { return m_axisPen; }
    TChartLine &GridPen() { return m_gridPen; }
    const TChartLine &GridPen() const { return m_gridPen; }
    TChartLine &TargetPen() { return m_targetPen; }
    const TChartLine &TargetPen() const { return m_targetPen; }
    TChartLine &LimitPen() { return m_limitPen; }
    const TChartLine &LimitPen() const { return m_limitPen; }
    const TQlChartRect &Border() const { return m_border; }
    double TargetValue() const { return m_targetValue; }
    // A negative target is the no-value marker of what the charts show
    // (densities, mAs, indices are never below 0): a reference without that
    // value. Such a chart draws no target and no limit lines, which would
    // lie around the marker, and its range follows its samples.
    bool HasTarget() const { return m_targetValue >= 0; }
    bool PaintTarget() const { return m_paintTarget; }
    TChartLimits Limits() const { return m_limits; }
    double UpperLimitValue() const { return m_upperLimitValue; }
    double LowerLimitValue() const { return m_lowerLimitValue; }
    double XStartValue() const { return m_xStartValue; }
    QColor CurrentMarkColor() const { return m_currentMarkColor; }
    double CurrentX() const { return m_currentX; }
    double XStep() const { return m_xStep; }
    double CenterYValue() const { return m_centerYValue; }
    bool PaintPoints() const { return m_paintPoints; }
    QFont &Font() { return m_font; }
    const QFont &Font() const { return m_font; }
    int AALevel() const { return m_aaLevel; }
    bool DrawXDescription() const { return m_drawXDescription; }
    bool DrawTitle() const { return m_drawTitle; }
    bool DrawXGrid() const { return m_drawXGrid; }
    QColor GraphBGColor() const { return m_graphBGColor; }
    double ScaleOverhang() const { return m_scaleOverhang; }
    int DataPointSize() const { return m_dataPointSize; }
    bool PaintAverage() const { return m_paintAverage; }
    double YScale() const { return m_yScale; }
    int YOffset() const { return m_yOffset; }

    // Each setter stores its value for the next RecalcLimits and drawing.
    // AALevel is kept for callers that set it; no drawing reads it.
    void SetAALevel(int level) { m_aaLevel = level; }
    void SetAxisPen(const TChartLine &line) { m_axisPen = line; }
    void SetBGColor(const QColor &color) { m_bgColor = color; }
    void SetBorder(const TQlChartRect &border) { m_border = border; }
    void SetBounds(const TQlChartRect &bounds) { m_bounds = bounds; }
    void SetCenterYValue(double value) { m_centerYValue = value; }
    // A colour with alpha: the mark is blended over the plot.
    void SetCurrentMarkColor(const QColor &color) { m_currentMarkColor = color; }
    void SetCurrentX(double date) { m_currentX = date; }
    void SetCustXScale(double factor) { m_custXScale = factor; }
    void SetCustYScale(double factor) { m_custYScale = factor; }
    // Half the side of a sample mark, device units.
    void SetDataPointSize(int size) { m_dataPointSize = size; }
    void SetDrawTitle(bool on) { m_drawTitle = on; }
    void SetDrawXDescription(bool on) { m_drawXDescription = on; }
    void SetDrawXGrid(bool on) { m_drawXGrid = on; }
    void SetFont(const QFont &font) { m_font = font; }
    void SetGraphBGColor(const QColor &color) { m_graphBGColor = color; }
    void SetGridPen(const TChartLine &line) { m_gridPen = line; }
    void SetLimitPen(const TChartLine &line) { m_limitPen = line; }
    void SetLimits(TChartLimits limits) { m_limits = limits; }
    void SetLowerLimitValue(double value) { m_lowerLimitValue = value; }
    void SetPaintAverage(bool on) { m_paintAverage = on; }
    void SetPaintPoints(bool on) { m_paintPoints = on; }
    void SetPaintTarget(bool on) { m_paintTarget = on; }
    void SetScaleOverhang(double fraction) { m_scaleOverhang = fraction; }
    void SetScaleType(TDCScaleType type) { m_scaleType = type; }
    void SetTargetPen(const TChartLine &line) { m_targetPen = line; }
    void SetTargetValue(double value) { m_targetValue = value; }
    void SetTitle(const QString &title) { m_title = title; }
    void SetUpperLimitValue(double value) { m_upperLimitValue = value; }
    void SetXStartValue(double date) { m_xStartValue = date; }
    // Device units per day.
    void SetXStep(double step) { m_xStep = step; }

private:
    void drawGraph(TQlCanvas &canvas, const TChartGraph &graph, bool printer) const;
    // A horizontal line across the plot at value (pinned, with its arrow
    // when beyond the range); extreme: a line of the data's extremes, left
    // out when beyond.
    void drawLevel(TQlCanvas &canvas, double value, const QPen &pen, bool printer, bool extreme) const;
    // The arrow-head of a value beyond the range at x on the edge y, pointing
    // up (beyond -1) or down (beyond 1).
    void drawBeyond(TQlCanvas &canvas, int x, int y, int beyond, const QPen &pen, const QColor &fill) const;
    void drawValueLabels(TQlCanvas &canvas, bool printer) const;
    void paintDateLabels(TQlCanvas &canvas) const;
    void printDateLabels(TQlCanvas &canvas, bool withGrid) const;
    void clearMargins(TQlCanvas &canvas, bool leftAndRight) const;
    // The limits and the scale type drawn: none and the samples' range
    // without a target.
    TChartLimits drawnLimits() const { return HasTarget() ? m_limits : TChartLimits(); }
    TDCScaleType drawnScaleType() const { return HasTarget() ? m_scaleType : dcsMaxValues; }
    bool drawsTarget() const { return m_paintTarget && HasTarget(); }
    double dayStep(int spacing) const;
    QList<double> labelDates(double step) const;
    QList<int> gridColumns(double step) const;

    double m_custYScale = 1.0;
    double m_custXScale = 1.0;
    TQlChartRect m_bounds;
    QString m_title;
    TDCScaleType m_scaleType = dcsMaxValues;
    double m_maxValue = QL_CHART_START_MAX_VALUE;
    double m_minValue = QL_CHART_START_MIN_VALUE;
    double m_firstDate = QL_CHART_START_FIRST_DATE;
    double m_lastDate = QL_CHART_START_LAST_DATE;
    QColor m_bgColor;
    TChartLine m_axisPen;
    TChartLine m_gridPen;
    TChartLine m_targetPen;
    TChartLine m_limitPen;
    TQlChartRect m_border{50, 0, 0, 20};
    double m_targetValue = 0;
    bool m_paintTarget = true;
    TChartLimits m_limits = TChartLimits(clUpper) | clLower;
    double m_upperLimitValue = 0;
    double m_lowerLimitValue = 0;
    double m_xStartValue = 0;
    QColor m_currentMarkColor;
    double m_currentX = 0;
    double m_xStep = 13.0;
    double m_centerYValue = 0;
    bool m_paintPoints = false;
    QFont m_font;
    int m_aaLevel = 0;
    bool m_drawXDescription = true;
    bool m_drawTitle = false;
    bool m_drawXGrid = false;
    QColor m_graphBGColor;
    double m_scaleOverhang = 0.1;
    int m_dataPointSize = 2;
    bool m_paintAverage = true;
    double m_yScale = 1.0;
    int m_yOffset = 0;
    std::vector<std::unique_ptr<TChartGraph>> m_graphs;
};

#endif
