// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVSTEPCURVE_H
#define QL_FVSTEPCURVE_H

#include "fvnav.h"
#include "fvrecords.h"
#include "fvvalues.h"
#include "wedgechart.h"

#include <QList>

#include <cstdint>

class TQlCanvas;
class TQlMetCanvas;

namespace Korv {


// ---------------------------------------------------------------------------
// One characteristic curve: the 22 step densities of a 21-step strip (index
// 0 base plus fog) plotted against the step number, with its colour, options
// (koPunkte, koDick, koSpline), legend and scale. It draws itself on a screen
// bitmap (Paint, the shared wedge curve's), with plain pens (PaintDC) and on
// a printout page in millimetres (Print).
class TKurve : public TQlStepsCurve<TFVSteps, TFVSteps::Count>
{
public:
    // No options, bounds (0, 0, 10, 10), all steps without value, red,
    // MaxGraphDensity 4.0. A point with a negative coordinate starts no line.
    TKurve();

    TKurveOptionen Options() const { return GetOptions(); }
    // The stored value; 0 for an index outside 0..21, as the step container
    // answers.
    int GetSteps(int index) const override { return Steps().GetSteps(index); }
    // The record whose steps the curve shows.
    int32_t ID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }
    TFVDataLevel DataLevel() const { return m_dataLevel; }
    void SetDataLevel(TFVDataLevel level) { m_dataLevel = level; }
    // The plot rectangle on a printout page, in millimetres of the printable
    // area.
    const TQlChartRect &PrintBounds() const { return m_printBounds; }
    void SetPrintBounds(const TQlChartRect &bounds) { m_printBounds = bounds; }

    // Plain pens of width 1 (3 with koDick) at whole pixels; no marks.
    void PaintDC(TQlCanvas &dc) const;
    // In PrintBounds on a printout page: lines with a 0.5 mm pen in the
    // curve's colour; with points a circle of radius width / 210 (white
    // inside) on every measured point, the first one included. colour is
    // accepted for the printouts' sake and not read: curves print in their
    // colour.
    void Print(TQlMetCanvas &canvas, bool points, bool colour) const;

private:
    int32_t m_id = -1;
    TFVDataLevel m_dataLevel = dlGroup;
    TQlChartRect m_printBounds;
};

// The scale shared by a main curve and its comparison curves: the largest
// GetMaxDensity of all, div 100, + 1, into every curve's MaxGraphDensity.
// Densities below 3.00 give 3.0, 3.00 to 3.99 give 4.0.
void FVApplyScaleRule(TKurve &mainCurve, const QList<TKurve *> &compareCurves);

} // namespace Korv

#endif
