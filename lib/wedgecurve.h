// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_WEDGECURVE_H
#define QL_WEDGECURVE_H

#include "qllib_export.h"
#include "wedgechart.h"
#include "wedgecurveset.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QAction;
class QMenu;
class TQlCanvas;
class TQlDockPanel;

// The widget of a curve frame: DockPanel1 holding the chart window over the
// legend window, the pop-up menu with PunkteMenu and DickeMenu and the
// cross-hair tracking. Its curves, their colours, options, scale and bounds
// are a TQlWedgeCurveSet (wedgecurveset.h), which the frame draws and
// repaints after each change. A module's frame derives from it, adds typed
// curves through its set, and answers Look().
class QL_LIB_EXPORT TQlWedgeCurveFrame : public QWidget
{

public:
    static constexpr int MaxCompareCurves = TQlWedgeCurveSet::MaxCompareCurves;

    // Object names of the panels and windows (they differ between frames).
    struct Names
    {
        QString chartPanel;    // Panel2
        QString chartWindow;   // CurveWin
        QString legendPanel;   // Panel1
        QString legendWindow;  // QLWindow1
    };

    ~TQlWedgeCurveFrame() override;

    // Nothing for an index outside 0..count-1. The colour goes back to the
    // front of the free colours, so the next added curve gets it again.
    void DeleteCurve(int index);

    const TQlWedgeCurveSet &CurveSet() const { return *m_set; }
    const TQlWedgeCurve *MainCurveObject() const { return m_set->MainCurveObject(); }
    int CurveCount() const { return m_set->CurveCount(); }
    const TQlWedgeCurve *CurveObject(int index) const { return m_set->CurveObject(index); }
    QList<QColor> FreeColors() const { return m_set->FreeColors(); }
    bool Tracking() const { return m_tracking; }

    // Toggle the option of the main curve and give every comparison curve
    // the main curve's options.
    void PunkteMenuClick();
    void DickeMenuClick();
    // The check marks from the main curve's options, as the menu opens.
    virtual void PreparePopupMenu();
    // Every curve's bounds: (25, 20, W - 20, H - 25) of the chart window.
    void DockPanel1Resize();

    TQlWedgeChart Chart() const;
    // The chart window as it shows without cross-hair.
    QImage RenderPlot(const QSize &size) const;
    // The legend rows in the legend window's font and text colour.
    void PaintLegend(TQlCanvas &canvas) const;

    void CurveWinMouseDown(Qt::MouseButton button, const QPoint &pos);
    void CurveWinMouseMove(const QPoint &pos);
    void CurveWinMouseUp(Qt::MouseButton button, const QPoint &pos);
    void QLWindow1MouseUp(Qt::MouseButton button, const QPoint &pos);

    TQlDockPanel *DockPanel1 = nullptr;
    QWidget *ChartPanel = nullptr;    // Panel2 / AlPanel2
    QWidget *ChartWindow = nullptr;   // CurveWin / AlCurveWin
    QWidget *LegendPanel = nullptr;   // Panel1 / AlPanel1
    QWidget *LegendWindow = nullptr;  // QLWindow1 / AlQLWindow1
    QMenu *PopupMenu1 = nullptr;
    QAction *PunkteMenu = nullptr;
    QAction *DickeMenu = nullptr;

protected:
    // legendMenu: a right click on the legend opens the menu too.
    TQlWedgeCurveFrame(QWidget *parent, const Names &names, bool legendMenu, std::unique_ptr<TQlWedgeCurveSet> set);

    // Captions are read when drawn, so that a language change shows at once.
    virtual TQlWedgeChartLook Look() const = 0;

    TQlWedgeCurveSet &EditCurveSet() { return *m_set; }
    TQlWedgeCurve *MainCurveObject() { return m_set->MainCurveObject(); }
    TQlWedgeCurve *CurveObject(int index) { return m_set->CurveObject(index); }
    // The main curve's steps changed (the set rescaled): repaint.
    void MainStepsChanged();
    void MainLegendChanged();
    // A curve was added to the set: the legend grows, the curves take the
    // chart's bounds, both windows repaint.
    void CurvesChanged();

    void resizeEvent(QResizeEvent *event) override;

private:
    void relayout();
    void paintChart(QPainter &painter);
    void paintLegend(QPainter &painter);
    void showPopup(QWidget *window, const QPoint &pos);

    bool m_legendMenu;
    bool m_tracking = false;
    QImage m_crossBack;   // the chart drawn once when tracking starts
    QPoint m_cursor;
    std::unique_ptr<TQlWedgeCurveSet> m_set;
};

// A curve frame over curves of type CurveT: the main curve and up to five
// comparison curves (a TQlStepsCurveSet), fed by copies of the module's step
// containers.
template <class CurveT>
class TQlStepsCurveFrame : public TQlWedgeCurveFrame
{
public:
    using Set = TQlStepsCurveSet<CurveT>;
    using StepsT = typename Set::StepsT;

    const Set &StepsSet() const { return static_cast<const Set &>(CurveSet()); }
    CurveT *MainCurve() { return EditStepsSet().MainCurve(); }
    const CurveT *MainCurve() const { return StepsSet().MainCurve(); }
    // The comparison curves in the order they were added; owned by the frame.
    QList<const CurveT *> Curves() const { return StepsSet().Curves(); }

    // A comparison curve in the first free colour, with empty options;
    // nothing (null) when five exist.
    CurveT *AddCurve(const StepsT &steps, const QString &title)
    {
        CurveT *added = EditStepsSet().AddCurve(steps, title);
        if (added)
            CurvesChanged();
        return added;
    }

protected:
    TQlStepsCurveFrame(QWidget *parent, const Names &names, bool legendMenu)
        : TQlWedgeCurveFrame(parent, names, legendMenu, std::make_unique<Set>())
    {
    }

    Set &EditStepsSet() { return static_cast<Set &>(EditCurveSet()); }

    // A copy of steps into the main curve; every curve is rescaled. The
    // second form also sets the main curve's legend.
    void SetMainSteps(const StepsT &steps)
    {
        EditStepsSet().SetMainSteps(steps);
        MainStepsChanged();
    }
    void SetMainSteps(const StepsT &steps, const QString &title)
    {
        SetMainSteps(steps);
        MainCurve()->SetLegendText(title);
        MainLegendChanged();
    }
};

#endif
