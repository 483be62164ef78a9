// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOCURVES_H
#define QL_MAMMOCURVES_H

#include "wedgecurve.h"

#include <QList>
#include <QString>

#include <memory>

// The wedge curves and curve frames of the mammography modules, typed by
// each module's own step container. A module's curve derives from
// QlMammoStepsCurve with its container and number of steps; its frame
// derives from QlMammoStepCurveFrame or QlMammoAlCurveFrame and answers
// Look() with what sets it apart. Everything else (scale, colours, legend, cross-hair,
// menu) is the shared frame's.

// The options of a curve, by the names the modules' frames use.
using TKurveOption = QlWedgeCurve::Option;
using TKurveOptionen = QlWedgeCurve::Options;
inline constexpr TKurveOption koPunkte = QlWedgeCurve::koPunkte;
inline constexpr TKurveOption koDick = QlWedgeCurve::koDick;
inline constexpr TKurveOption koSpline = QlWedgeCurve::koSpline;

// One curve over the N values of a StepsT (index 0..N-1). StepsT offers
// GetSteps(int) and Assign(const StepsT-or-base &).
template <class StepsT, int N>
class QlMammoStepsCurve : public QlWedgeCurve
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

// A curve frame over curves of type CurveT: the main curve and up to five
// comparison curves, fed by copies of the module's step containers.
template <class CurveT>
class QlMammoCurveFrame : public QlWedgeCurveFrame
{
public:
    using StepsT = typename CurveT::Steps_t;

    CurveT *MainCurve() { return static_cast<CurveT *>(MainCurveObject()); }
    const CurveT *MainCurve() const { return static_cast<const CurveT *>(MainCurveObject()); }
    // The comparison curves in the order they were added; owned by the frame.
    QList<const CurveT *> Curves() const
    {
        QList<const CurveT *> curves;
        for (int i = 0; i < CurveCount(); ++i)
            curves.append(static_cast<const CurveT *>(CurveObject(i)));
        return curves;
    }

    // A comparison curve in the first free colour, with empty options;
    // nothing when five exist.
    void AddCurve(const StepsT &steps, const QString &title)
    {
        auto curve = std::make_unique<CurveT>();
        curve->Steps().Assign(steps);
        curve->SetLegendText(title);
        AddCurveObject(std::move(curve));
    }

protected:
    QlMammoCurveFrame(QWidget *parent, const Names &names, bool legendMenu)
        : QlWedgeCurveFrame(parent, names, legendMenu, std::make_unique<CurveT>())
    {
    }

    // A copy of steps into the main curve; every curve is rescaled. The
    // second form also sets the main curve's legend.
    void SetMainSteps(const StepsT &steps)
    {
        MainCurve()->Steps().Assign(steps);
        MainStepsChanged();
    }
    void SetMainSteps(const StepsT &steps, const QString &title)
    {
        SetMainSteps(steps);
        MainCurve()->SetLegendText(title);
        MainLegendChanged();
    }
};

// A 21-step wedge frame: fed through SetStepData, its chart Panel2 with
// CurveWin over the legend Panel1 with QLWindow1.
template <class CurveT>
class QlMammoStepCurveFrame : public QlMammoCurveFrame<CurveT>
{
    using Base = QlMammoCurveFrame<CurveT>;

public:
    using typename Base::StepsT;

    void SetStepData(const StepsT &steps) { this->SetMainSteps(steps); }
    void SetStepData(const StepsT &steps, const QString &title) { this->SetMainSteps(steps, title); }

    QWidget *Panel1() const { return this->LegendPanel; }
    QWidget *Panel2() const { return this->ChartPanel; }
    QWidget *CurveWin() const { return this->ChartWindow; }
    QWidget *QLWindow1() const { return this->LegendWindow; }

protected:
    QlMammoStepCurveFrame(QWidget *parent, bool legendMenu)
        : Base(parent,
               {QStringLiteral("Panel2"), QStringLiteral("CurveWin"), QStringLiteral("Panel1"),
                QStringLiteral("QLWindow1")},
               legendMenu)
    {
    }
};

// An aluminium-wedge frame: fed through SetAlStepData, its windows named
// with "Al" before the step-wedge frame's names.
template <class CurveT>
class QlMammoAlCurveFrame : public QlMammoCurveFrame<CurveT>
{
    using Base = QlMammoCurveFrame<CurveT>;

public:
    using typename Base::StepsT;

    void SetAlStepData(const StepsT &steps) { this->SetMainSteps(steps); }
    void SetAlStepData(const StepsT &steps, const QString &title) { this->SetMainSteps(steps, title); }

    QWidget *AlPanel1() const { return this->LegendPanel; }
    QWidget *AlPanel2() const { return this->ChartPanel; }
    QWidget *AlCurveWin() const { return this->ChartWindow; }
    QWidget *AlQLWindow1() const { return this->LegendWindow; }

protected:
    QlMammoAlCurveFrame(QWidget *parent, bool legendMenu)
        : Base(parent,
               {QStringLiteral("AlPanel2"), QStringLiteral("AlCurveWin"), QStringLiteral("AlPanel1"),
                QStringLiteral("AlQLWindow1")},
               legendMenu)
    {
    }
};

#endif
