// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FLOWGRAPH_H
#define QL_FLOWGRAPH_H

#include "qllib_export.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class TQlCanvas;
class QPainter;
class QPaintDevice;

// A time-series graph with one column per day: any number of graphs of daily
// samples, optional limit and target lines, missing days filled in by linear
// interpolation. It draws onto a paint device (usually a 32-bit QImage), any
// QPainter or any TQlCanvas, inside a destination rectangle.
//
// Dates are day numbers (days since 30 December 1899); only their whole part
// counts, so a sample is one day. Rectangles follow the edge convention of the
// layout below: right = x() + width(), bottom = y() + height(), i.e. the right
// and bottom edges lie just outside the painted area.

enum TFlowGraphLimit {
    fgUpper = 1,
    fgUpperTarget = 2,
    fgLowerTarget = 4,
    fgLower = 8,
};
Q_DECLARE_FLAGS(TFlowGraphLimitSet, TFlowGraphLimit)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFlowGraphLimitSet)

// The values measured on one day. A sample always holds at least one value.
class QL_LIB_EXPORT TFlowGraphSample
{
public:
    // One value; Min = Max = Average = value; visible.
    TFlowGraphSample(double date, double value, bool interpolated);
    // A placeholder for a day: the single value 0, not visible.
    explicit TFlowGraphSample(double date);

    // Appends value and recomputes Min, Max and Average over all values.
    void Add(double value);

    // Throws QlException for an index outside 0..Count()-1.
    double GetValues(int index) const;
    void SetVisible(bool flag) { m_visible = flag; }

    double Date() const { return m_date; }
    int Count() const { return int(m_values.size()); }
    double Average() const { return m_average; }
    double Max() const { return m_max; }
    double Min() const { return m_min; }
    bool Interpolated() const { return m_interpolated; }
    bool Visible() const { return m_visible; }

private:
    double m_date;
    std::vector<double> m_values;
    double m_average;
    double m_max;
    double m_min;
    bool m_interpolated;
    bool m_visible = true;
};

// The samples of one graph, owned by the list.
class QL_LIB_EXPORT TFlowGraphSampleList
{
public:
    // Starting extremes: any real date or value widens them at once.
    static constexpr double NoFirstDate = 2147483647;
    static constexpr double NoLastDate = 0;
    static constexpr double NoMinValue = 2147483647;
    static constexpr double NoMaxValue = 0;

    TFlowGraphSampleList();
    ~TFlowGraphSampleList();
    TFlowGraphSampleList(const TFlowGraphSampleList &) = delete;
    TFlowGraphSampleList &operator=(const TFlowGraphSampleList &) = delete;

    // Adds value to the sample of that day, or appends a new sample (not
    // interpolated, with the given visibility) and widens FirstDate/LastDate.
    // MinValue/MaxValue are widened in both cases.
    void Add(bool visible, double value, double date);

    // The sample of the day of date, or nullptr when there is none. After
    // Normalize the list holds one sample per day and the sample is found by
    // its position; before that it is searched for.
    TFlowGraphSample *GetItems(double date) const;

    // Sorts by date and fills each gap of n > 1 days with n - 1 interpolated,
    // visible samples whose averages step linearly between the neighbours.
    void Normalize();
    // By date, ascending; samples of equal date keep their order.
    void Sort();
    // Removes every sample and resets FirstDate and LastDate. MinValue and
    // MaxValue are kept.
    void Clear();
    int GetCount() const { return int(m_items.size()); }
    // The sample at position index (0..GetCount()-1), nullptr outside.
    TFlowGraphSample *At(int index) const;

    double FirstDate() const { return m_firstDate; }
    double LastDate() const { return m_lastDate; }
    double MinValue() const { return m_minValue; }
    double MaxValue() const { return m_maxValue; }

private:
    double m_firstDate = NoFirstDate;
    double m_lastDate = NoLastDate;
    double m_minValue = NoMinValue;
    double m_maxValue = NoMaxValue;
    std::vector<std::unique_ptr<TFlowGraphSample>> m_items;
};

// One graph: its samples and its colours.
class QL_LIB_EXPORT TGraph
{
public:
    TGraph();
    ~TGraph();

    QColor Color() const { return m_color; }
    QColor InterpolatedColor() const { return m_interpolatedColor; }
    QColor GroupColor() const { return m_groupColor; }
    void SetColor(const QColor &color) { m_color = color; }
    void SetGroupColor(const QColor &color) { m_groupColor = color; }
    void SetInterpolatedColor(const QColor &color) { m_interpolatedColor = color; }

    TFlowGraphSampleList &Samples() { return m_samples; }
    const TFlowGraphSampleList &Samples() const { return m_samples; }

private:
    QColor m_color = QColor(0, 0, 255);
    QColor m_interpolatedColor = QColor(128, 128, 128);
    QColor m_groupColor = QColor(160, 160, 160);
    TFlowGraphSampleList m_samples;
};

class QL_LIB_EXPORT TFlowGraph
{
public:
    // bitmap may be nullptr when the graph is only drawn through
    // RePaint(QPainter &); it is not owned.
    TFlowGraph(QPaintDevice *bitmap, const QRect &rect);
    ~TFlowGraph();
    TFlowGraph(const TFlowGraph &) = delete;
    TFlowGraph &operator=(const TFlowGraph &) = delete;

    // Index of a new, empty graph.
    int AddGraph();
    // Throws QlException for an index that names no graph.
    TGraph *GetGraph(int index) const;
    int GraphCount() const { return int(m_graphs.size()); }

    // Normalizes every graph, takes the date and value range over all graphs,
    // shows from the first date on and recalculates both scales.
    void Tidy();

    // Draws onto the destination bitmap; throws QlException without one.
    // Nothing is drawn outside the destination rectangle, not even a limit
    // line that lies outside the value range.
    void RePaint();
    // Draws through painter, whose device holds the destination rectangle.
    // Lines are anti-aliased and run through pixel centres, so that a line
    // between whole coordinates paints exactly those pixels.
    void RePaint(QPainter &painter);
    // Draws onto canvas in whole pixel coordinates: a line joins the pixels at
    // its ends, a frame is a rectangle from x - 2 to x + 2 (5 x 5 pixels).
    void RePaint(TQlCanvas &canvas);

    // The screen row of value.
    int Y2Screen(double value) const;
    // Draws text so that it ends at x, its top at y, in the horizontal font.
    void RRenderText(TQlCanvas &canvas, int x, int y, const QColor &color,
                     const QString &text) const;

    void SetDestRect(const QRect &rect);
    void SetUpperLimit(double value);
    void SetLowerLimit(double value);
    void SetTarget(double value);
    void SetLowerTarget(double value);
    void SetUpperTarget(double value) { m_upperTarget = value; }
    void SetVisibleLimits(TFlowGraphLimitSet limits);
    // Throws QlException for a step that is not a positive number: the day
    // columns are the width divided by it.
    void SetXStep(double step);
    void SetXPos(double date);
    void SetYAxisPos(int width);
    void SetXAxisDecriptionVisible(bool visible);
    void SetYScale(double scale) { m_yScale = scale; }
    // 0 draws texts without anti-aliasing, any higher level with it.
    void SetAALevel(int level) { m_aaLevel = level; }
    void SetBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    void SetDestBmp(QPaintDevice *bitmap) { m_destBmp = bitmap; }
    void SetGridColor(const QColor &color) { m_gridColor = color; }
    void SetTextColor(const QColor &color) { m_textColor = color; }
    void SetLimitColor(const QColor &color) { m_limitColor = color; }
    void SetAxisColor(const QColor &color) { m_axisColor = color; }
    void SetTargetColor(const QColor &color) { m_targetColor = color; }
    void SetShow1Value(bool flag) { m_show1Value = flag; }
    void SetShowGrid(bool flag) { m_showGrid = flag; }
    void SetYAxisCaption(const QString &caption) { m_yAxisCaption = caption; }

    QPaintDevice *DestBmp() const { return m_destBmp; }
    QRect DestRect() const { return m_destRect; }
    QRect InnerRect() const;
    int PlotHeight() const { return m_plotHeight; }
    double YScale() const { return m_yScale; }
    double YOffset() const { return m_yOffset; }
    double FirstDate() const { return m_firstDate; }
    double LastDate() const { return m_lastDate; }
    double MinValue() const { return m_minValue; }
    double MaxValue() const { return m_maxValue; }
    double UpperLimit() const { return m_upperLimit; }
    double LowerLimit() const { return m_lowerLimit; }
    double Target() const { return m_target; }
    double UpperTarget() const { return m_upperTarget; }
    double LowerTarget() const { return m_lowerTarget; }
    TFlowGraphLimitSet VisibleLimits() const { return m_visibleLimits; }
    int AALevel() const { return m_aaLevel; }
    double XStep() const { return m_xStep; }
    double XPos() const { return m_xPos; }
    int DayColumns() const { return m_dayColumns; }
    int YAxisPos() const { return m_yAxisPos; }
    bool XAxisDecriptionVisible() const { return m_xAxisDescriptionVisible; }
    bool ShowGrid() const { return m_showGrid; }
    bool Show1Value() const { return m_show1Value; }
    QString YAxisCaption() const { return m_yAxisCaption; }
    QColor BackgroundColor() const { return m_backgroundColor; }
    QColor GridColor() const { return m_gridColor; }
    QColor TextColor() const { return m_textColor; }
    QColor LimitColor() const { return m_limitColor; }
    QColor AxisColor() const { return m_axisColor; }
    QColor TargetColor() const { return m_targetColor; }
    // The font of the date labels and the caption; drawn turned by 90 degrees
    // so that the text reads upwards.
    QFont RotatedFont() const { return m_font; }

private:
    void ReCalcRect();
    void ReCalcYScale();
    void ReCalcXScale();
    QFont textFont() const;
    void drawLimit(TQlCanvas &canvas, double value, const QColor &lineColor) const;

    QPaintDevice *m_destBmp;
    QRect m_destRect;
    int m_innerLeft = 0;
    int m_innerTop = 0;
    int m_innerRight = 0;
    int m_innerBottom = 0;
    int m_plotHeight = 0;
    double m_yScale = 0;
    double m_yOffset = 0;
    double m_firstDate = TFlowGraphSampleList::NoFirstDate;
    double m_lastDate = TFlowGraphSampleList::NoLastDate;
    double m_minValue = TFlowGraphSampleList::NoMinValue;
    double m_maxValue = TFlowGraphSampleList::NoMaxValue;
    double m_upperLimit = 0;
    double m_lowerLimit = 0;
    double m_target = 0;
    double m_upperTarget = 0;
    double m_lowerTarget = 0;
    TFlowGraphLimitSet m_visibleLimits;
    QColor m_backgroundColor = QColor(255, 255, 255);
    QColor m_gridColor = QColor(210, 210, 210);
    QColor m_textColor = QColor(0, 0, 0);
    QColor m_limitColor = QColor(255, 0, 0);
    QColor m_axisColor = QColor(0, 0, 0);
    QColor m_targetColor = QColor(0, 160, 0);
    int m_aaLevel = 0;
    QFont m_font;
    double m_xStep = 12;
    double m_xPos = 0;
    int m_dayColumns = 0;
    int m_yAxisPos = 0;
    bool m_xAxisDescriptionVisible = false;
    std::vector<std::unique_ptr<TGraph>> m_graphs;
    bool m_showGrid = false;
    bool m_show1Value = false;
    QString m_yAxisCaption;
};

#endif
