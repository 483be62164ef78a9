// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOCURVES_H
#define QL_MAMMOCURVES_H

#include "mammocurvelook.h"
#include "wedgecurve.h"

#include <QString>

// The wedge curves and curve frames of the mammography modules, typed by
// each module's own step container. A module's curve derives from
// TQlMammoStepsCurve with its container and number of steps; its frame
// derives from TQlMammoStepCurveFrame or TQlMammoAlCurveFrame and gives the
// function of its look (mammocurvelook.h), which the frame asks when it
// draws. Everything else (scale, colours, legend, cross-hair, menu) is the
// shared frame's.

using TQlMammoLookFn = TQlWedgeChartLook (*)();

template <class StepsT, int N>
using TQlMammoStepsCurve = TQlStepsCurve<StepsT, N>;

template <class CurveT>
using TQlMammoCurveFrame = TQlStepsCurveFrame<CurveT>;

// A 21-step wedge frame: fed through SetStepData, its chart Panel2 with
// CurveWin over the legend Panel1 with QLWindow1.
template <class CurveT>
class TQlMammoStepCurveFrame : public TQlMammoCurveFrame<CurveT>
{
    using Base = TQlMammoCurveFrame<CurveT>;

public:
    using typename Base::StepsT;

    void SetStepData(const StepsT &steps) { this->SetMainSteps(steps); }
    void SetStepData(const StepsT &steps, const QString &title) { this->SetMainSteps(steps, title); }

    QWidget *Panel1() const { return this->LegendPanel; }
    QWidget *Panel2() const { return this->ChartPanel; }
    QWidget *CurveWin() const { return this->ChartWindow; }
    QWidget *QLWindow1() const { return this->LegendWindow; }

protected:
    TQlMammoStepCurveFrame(QWidget *parent, bool legendMenu, TQlMammoLookFn look)
        : Base(parent,
               {QStringLiteral("Panel2"), QStringLiteral("CurveWin"), QStringLiteral("Panel1"),
                QStringLiteral("QLWindow1")},
               legendMenu),
          m_look(look)
    {
    }

    TQlWedgeChartLook Look() const override { return m_look(); }

private:
    TQlMammoLookFn m_look;
};

// An aluminium-wedge frame: fed through SetAlStepData, its windows named
// with "Al" before the step-wedge frame's names.
template <class CurveT>
class TQlMammoAlCurveFrame : public TQlMammoCurveFrame<CurveT>
{
    using Base = TQlMammoCurveFrame<CurveT>;

public:
    using typename Base::StepsT;

    void SetAlStepData(const StepsT &steps) { this->SetMainSteps(steps); }
    void SetAlStepData(const StepsT &steps, const QString &title) { this->SetMainSteps(steps, title); }

    QWidget *AlPanel1() const { return this->LegendPanel; }
    QWidget *AlPanel2() const { return this->ChartPanel; }
    QWidget *AlCurveWin() const { return this->ChartWindow; }
    QWidget *AlQLWindow1() const { return this->LegendWindow; }

protected:
    TQlMammoAlCurveFrame(QWidget *parent, bool legendMenu, TQlMammoLookFn look)
        : Base(parent,
               {QStringLiteral("AlPanel2"), QStringLiteral("AlCurveWin"), QStringLiteral("AlPanel1"),
                QStringLiteral("AlQLWindow1")},
               legendMenu),
          m_look(look)
    {
    }

    TQlWedgeChartLook Look() const override { return m_look(); }

private:
    TQlMammoLookFn m_look;
};

#endif
