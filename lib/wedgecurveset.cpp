// SPDX-License-Identifier: LicenseRef-Proprietary
#include "wedgecurveset.h"

#include "qlcanvas.h"

#include <QFont>

// The bounds are read through m_mainCurve because the parameter has already been moved from. This
// relies on m_mainCurve being declared before m_bounds, and on a main curve that is not null.
TQlWedgeCurveSet::TQlWedgeCurveSet(std::unique_ptr<TQlWedgeCurve> mainCurve)
    : m_mainCurve(std::move(mainCurve)), m_bounds(m_mainCurve->Bounds())
{
    // Blue, green, yellow, navy, teal: the order in which comparison curves
    // take them.
    for (quint32 bgr : {0xFF0000u, 0x008000u, 0x00FFFFu, 0x800000u, 0x808000u})
        m_freeColors.append(QlColorFromBGR(bgr));
    Rescale();
}

TQlWedgeCurveSet::~TQlWedgeCurveSet() = default;

TQlWedgeCurve *TQlWedgeCurveSet::CurveObject(int index)
{
    return index >= 0 && index < CurveCount() ? m_curves[size_t(index)].get() : nullptr;
}

const TQlWedgeCurve *TQlWedgeCurveSet::CurveObject(int index) const
{
    return index >= 0 && index < CurveCount() ? m_curves[size_t(index)].get() : nullptr;
}

// The pointers are borrowed from the set, so a list must not be kept across DeleteCurve.
QList<TQlWedgeCurve *> TQlWedgeCurveSet::allCurves() const
{
    QList<TQlWedgeCurve *> curves{m_mainCurve.get()};
    for (const auto &curve : m_curves)
        curves.append(curve.get());
    return curves;
}

QList<const TQlWedgeCurve *> TQlWedgeCurveSet::AllCurves() const
{
    QList<const TQlWedgeCurve *> curves;
    for (const TQlWedgeCurve *curve : allCurves())
        curves.append(curve);
    return curves;
}

bool TQlWedgeCurveSet::AddCurveObject(std::unique_ptr<TQlWedgeCurve> curve)
{
    // The colours also enforce the limit of comparison curves: an added curve takes one and a
    // deleted curve returns one, so curves and free colours add up to five.
    if (m_freeColors.isEmpty())
        return false;
    curve->SetColor(m_freeColors.takeFirst());
    curve->SetBounds(m_bounds);
    m_curves.push_back(std::move(curve));
    Rescale();
    return true;
}

bool TQlWedgeCurveSet::DeleteCurve(int index)
{
    if (index < 0 || index >= CurveCount())
        return false;
    // The colour must be read before erase destroys the curve. Later curves then move down one
    // index.
    m_freeColors.prepend(m_curves[size_t(index)]->Color());
    m_curves.erase(m_curves.begin() + index);
    Rescale();
    return true;
}

void TQlWedgeCurveSet::ToggleOption(TQlWedgeCurve::Option option)
{
    // The flag is flipped on the main curve alone and the whole set is copied. A comparison curve
    // with empty options thus also gains koPunkte when koDick is toggled while the main curve has
    // koPunkte.
    m_mainCurve->SetOptions(m_mainCurve->GetOptions() ^ option);
    for (auto &curve : m_curves)
        curve->SetOptions(m_mainCurve->GetOptions());
}

void TQlWedgeCurveSet::Rescale()
{
    QlWedgeApplyScale(allCurves());
}

void TQlWedgeCurveSet::SetChartSize(const QSize &size)
{
    // A 400 x 300 window gives (25, 20, 380, 275). The value is kept for curves added later.
    m_bounds = TQlChartRect{QL_WEDGE_PLOT_LEFT, QL_WEDGE_PLOT_TOP, size.width() - QL_WEDGE_PLOT_RIGHT,
                            size.height() - QL_WEDGE_PLOT_BOTTOM};
    for (TQlWedgeCurve *curve : allCurves())
        curve->SetBounds(m_bounds);
}

TQlWedgeChart TQlWedgeCurveSet::Chart(const TQlWedgeChartLook &look, const QFont &font) const
{
    return TQlWedgeChart(look, AllCurves(), font);
}
