// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_WEDGECURVESET_H
#define QL_WEDGECURVESET_H

#include "qllib_export.h"
#include "wedgechart.h"

#include <QColor>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QFont;

// The curves of a wedge-curve frame apart from its windows: the main curve
// and up to five comparison curves, the colours still free for comparison
// curves, the options the frame's menu toggles, the shared scale and the
// plot bounds. The frame (wedgecurve.h) draws what this holds and repaints
// after each change.
class QL_LIB_EXPORT TQlWedgeCurveSet
{
public:
    static constexpr int MaxCompareCurves = 5;

    explicit TQlWedgeCurveSet(std::unique_ptr<TQlWedgeCurve> mainCurve);
    virtual ~TQlWedgeCurveSet();
    TQlWedgeCurveSet(const TQlWedgeCurveSet &) = delete;
    TQlWedgeCurveSet &operator=(const TQlWedgeCurveSet &) = delete;

    TQlWedgeCurve *MainCurveObject() { return m_mainCurve.get(); }
    const TQlWedgeCurve *MainCurveObject() const { return m_mainCurve.get(); }
    int CurveCount() const { return int(m_curves.size()); }
    // The comparison curve index in the order added; null outside 0..count-1.
    TQlWedgeCurve *CurveObject(int index);
    const TQlWedgeCurve *CurveObject(int index) const;
    // The main curve first, then the comparison curves: the drawing order
    // of the legend; the chart draws the main curve last, on top.
    QList<const TQlWedgeCurve *> AllCurves() const;
    QList<QColor> FreeColors() const { return m_freeColors; }

    // Takes the first free colour and the plot bounds, and rescales every
    // curve; false (curve dropped, nothing changed) when none is free.
    bool AddCurveObject(std::unique_ptr<TQlWedgeCurve> curve);
    // False, nothing changed, for an index outside 0..count-1. The colour
    // goes back to the front of the free colours, so the next added curve
    // gets it again; every curve is rescaled.
    bool DeleteCurve(int index);

    // Toggles the option of the main curve and gives every comparison curve
    // the main curve's options.
    void ToggleOption(TQlWedgeCurve::Option option);
    // The shared scale after the steps of a curve changed.
    void Rescale();
    // Every curve's bounds for a chart window of size: (25, 20, W - 20,
    // H - 25).
    void SetChartSize(const QSize &size);

    TQlWedgeChart Chart(const TQlWedgeChartLook &look, const QFont &font) const;

private:
    QList<TQlWedgeCurve *> allCurves() const;

    std::unique_ptr<TQlWedgeCurve> m_mainCurve;
    std::vector<std::unique_ptr<TQlWedgeCurve>> m_curves;
    QList<QColor> m_freeColors;
    TQlChartRect m_bounds;
};

// A curve set over curves of type CurveT, fed by copies of the module's step
// containers.
template <class CurveT>
class TQlStepsCurveSet : public TQlWedgeCurveSet
{
public:
    using StepsT = typename CurveT::Steps_t;

    TQlStepsCurveSet() : TQlWedgeCurveSet(std::make_unique<CurveT>()) {}

    CurveT *MainCurve() { return static_cast<CurveT *>(MainCurveObject()); }
    const CurveT *MainCurve() const { return static_cast<const CurveT *>(MainCurveObject()); }
    // The comparison curves in the order they were added; owned by the set.
    QList<const CurveT *> Curves() const
    {
        QList<const CurveT *> curves;
        for (int i = 0; i < CurveCount(); ++i)
            curves.append(static_cast<const CurveT *>(CurveObject(i)));
        return curves;
    }

    // A comparison curve in the first free colour, with empty options;
    // nothing (null) when five exist.
    CurveT *AddCurve(const StepsT &steps, const QString &title)
    {
        auto curve = std::make_unique<CurveT>();
        CurveT *added = curve.get();
        curve->Steps().Assign(steps);
        curve->SetLegendText(title);
        return AddCurveObject(std::move(curve)) ? added : nullptr;
    }

    // A copy of steps into the main curve; every curve is rescaled.
    void SetMainSteps(const StepsT &steps)
    {
        MainCurve()->Steps().Assign(steps);
        Rescale();
    }
};

#endif
