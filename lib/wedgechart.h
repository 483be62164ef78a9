// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_WEDGECHART_H
#define QL_WEDGECHART_H

#include "qllib_export.h"

#include "datechart.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <optional>

class QPainter;
class TQlCanvas;

// Curve frames of the modules: the densities of a wedge (the 21-step
// sensitometric wedge, an aluminium wedge) drawn over the wedge steps, a main
// curve and up to five comparison curves, with grid, legend and a cross-hair
// read-out. What the frames share lives here; where they differ (number of
// steps, labels, what the cross-hair reads, small matters of drawing) a
// TQlWedgeChartLook says so, and each module's frame fills one in.

// Margins of the plot inside the chart window, in pixels.
inline constexpr int QL_WEDGE_PLOT_LEFT = 25;
inline constexpr int QL_WEDGE_PLOT_TOP = 20;
inline constexpr int QL_WEDGE_PLOT_RIGHT = 20;    // from the right edge
inline constexpr int QL_WEDGE_PLOT_BOTTOM = 25;   // from the bottom edge

// One curve: step densities in hundredths (negative: no value) with colour,
// options, legend and scale. A module's curve class owns its own step
// container and answers StepCount and GetSteps.
class QL_LIB_EXPORT TQlWedgeCurve
{
public:
    enum Option {
        koPunkte = 0x1,   // square markers on the measured points
        koDick = 0x2,     // thick lines
        koSpline = 0x4,   // kept with the options; no drawing reads it
    };
    Q_DECLARE_FLAGS(Options, Option)

    // No options, bounds (0, 0, 10, 10), red, MaxGraphDensity 4.0.
    TQlWedgeCurve();
    virtual ~TQlWedgeCurve();

    virtual int StepCount() const = 0;
    // Hundredths; negative for a step without value. The drawing asks only
    // for 0..StepCount-1.
    virtual int GetSteps(int index) const = 0;

    Options GetOptions() const { return m_options; }
    void SetOptions(Options options) { m_options = options; }
    // The plot rectangle in pixels of the chart window.
    const TQlChartRect &Bounds() const { return m_bounds; }
    void SetBounds(const TQlChartRect &bounds) { m_bounds = bounds; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color) { m_color = color; }
    // The density at the top edge of the plot.
    double MaxGraphDensity() const { return m_maxGraphDensity; }
    void SetMaxGraphDensity(double density) { m_maxGraphDensity = density; }
    const QString &LegendText() const { return m_legendText; }
    void SetLegendText(const QString &text) { m_legendText = text; }

    // No step with a value of 0 or more.
    bool GetIsEmpty() const;
    // The largest step value, but at least 299, so that a scale always
    // reaches 3.0.
    int GetMaxDensity() const;
    // MaxGraphDensity, or 5 when it is 0: a scale of nothing would divide
    // by zero.
    double EffectiveMaxDensity() const;
    // Where step index lies in Bounds: x from left (first step) to right
    // (last step), y from bottom (0.0) to top (MaxGraphDensity).
    QPointF PointOf(int index) const;

    // Anti-aliased when the caller's painter is. A step without value is
    // skipped, so the line bridges it. With koDick four more lines shifted by
    // one pixel diagonally; with koPunkte a square on every plotted point
    // after the first (7 x 7 pixels with koDick, else 5 x 5).
    void Paint(TQlCanvas &canvas) const;

protected:
    // On: a point with a negative coordinate starts no line (and gets no
    // square at the next point), as if it had no value. Off (default): every
    // plotted point after the first continues the line.
    void SetNoLineFromNegative(bool on) { m_noLineFromNegative = on; }

private:
    bool m_noLineFromNegative = false;
    Options m_options;
    TQlChartRect m_bounds{0, 0, 10, 10};
    QColor m_color;
    double m_maxGraphDensity = 4.0;
    QString m_legendText;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TQlWedgeCurve::Options)

// The options of a curve, by the names the modules' frames use.
using TKurveOption = TQlWedgeCurve::Option;
using TKurveOptionen = TQlWedgeCurve::Options;
inline constexpr TKurveOption koPunkte = TQlWedgeCurve::koPunkte;
inline constexpr TKurveOption koDick = TQlWedgeCurve::koDick;
inline constexpr TKurveOption koSpline = TQlWedgeCurve::koSpline;

// The top of the shared scale: the largest GetMaxDensity of all curves,
// div 100, + 1 (3.0 up to 3.99, 4.0 up to 4.99 ...), set into every curve.
QL_LIB_EXPORT double QlWedgeScaleTop(int maxDensity);
QL_LIB_EXPORT void QlWedgeApplyScale(const QList<TQlWedgeCurve *> &curves);

// A value the cross-hair reads from its horizontal position: linear from
// atFirst at the first step's line to atLast at the last step's.
struct TQlWedgeAxisReadout
{
    QString caption;
    double atFirst = 0;
    double atLast = 0;
};

// What sets one curve frame apart from another.
struct TQlWedgeChartLook
{
    int stepCount = 22;           // points per curve (lines of the step grid)
    int firstLabel = 0;           // the number under the first step's line
    // The light plot area ends this far from the right and from the bottom
    // edge of the window (both edges outside it).
    int plotFillRight = 21;
    int plotFillBottom = 26;
    // Width of the cross-hair's read-out box; the box ends 10 pixels left of
    // the cursor.
    int crossBoxWidth = 100;
    // Cross-hair lines across the plot only, or across the whole window.
    bool crossLinesInPlot = true;
    int crossBoxAlpha = 255;      // of the tool-tip colour inside the box
    QString densityCaption;       // first row: caption ": " density
    // Where the values stand: 0 right after their captions, else this many
    // pixels from the box's left edge, a column of their own.
    int valueColumn = 0;
    std::optional<TQlWedgeAxisReadout> xReadout;   // second row, when given
    // With a value column: both captions first, then both values.
    bool captionsFirst = false;
    // The box's frame drawn first, then the shadow and the inside within the
    // frame; else shadow, the whole box filled, the frame last.
    bool crossFrameFirst = false;
    // The fine density lines end this many pixels short of the plot's right
    // edge.
    int fineRowInset = 0;
    // On a lower window only the fills are drawn: there is no room for a
    // plot between the margins.
    int minPlotHeight = 30;
    // Legend rows of curves without any value stay blank.
    bool legendSkipsEmpty = true;
};

// What the cross-hair shows for a cursor on a chart window of a size.
struct QL_LIB_EXPORT TQlWedgeCrossReadout
{
    QPoint pos;          // the cursor, limited to the plot
    TQlChartRect box;      // the read-out box
    double density = 0;  // at pos.y
    double xValue = 0;   // of the look's xReadout at pos.x (0 without one)
};

// Drawing of a curve frame, apart from any widget, so that tests can record
// it. curves holds the main curve first, then the comparison curves.
class QL_LIB_EXPORT TQlWedgeChart
{
public:
    TQlWedgeChart(const TQlWedgeChartLook &look, QList<const TQlWedgeCurve *> curves, const QFont &font);

    // The whole chart window: button face, the light grey plot area, grid,
    // scales, axes and curves. painter, when the canvas draws through one,
    // gets anti-aliasing for the curves only.
    void PaintWindow(TQlCanvas &canvas, const QColor &buttonFace, QPainter *painter = nullptr) const;
    // Grid, labels, axes and curves (comparison curves first, the main
    // curve on top). Nothing on a window lower than 30 pixels.
    void PaintCurveBmp(TQlCanvas &canvas, QPainter *painter = nullptr) const;
    // One row per curve that is not empty: a 3-pixel line in its colour and
    // its legend text; rows of empty curves stay blank.
    void PaintLegend(TQlCanvas &canvas, const QColor &textColor) const;

    TQlWedgeCrossReadout ReadCross(const QPoint &cursor, const QSize &size, int textHeight) const;
    // Cross-hair lines, the box with its shadow, the read-out texts.
    void PaintCross(TQlCanvas &canvas, const QPoint &cursor, const QColor &toolTipBase) const;

private:
    double mainDensity() const;

    TQlWedgeChartLook m_look;
    QList<const TQlWedgeCurve *> m_curves;
    QFont m_font;
};

// One curve over the N values of a StepsT (index 0..N-1). StepsT offers
// GetSteps(int) and Assign(const StepsT-or-base &).
template <class StepsT, int N>
class TQlStepsCurve : public TQlWedgeCurve
{
public:
    using Steps_t = StepsT;
    static constexpr int Count = N;

    StepsT &Steps() { return m_steps; }
    const StepsT &Steps() const { return m_steps; }

    int StepCount() const override { return N; }
    // The value of step 0..N-1; -1 (no value) for any other index, so that a
    // stray index never reads as a density.
    int GetSteps(int index) const override { return index >= 0 && index < N ? m_steps.GetSteps(index) : -1; }

private:
    StepsT m_steps;
};

#endif
