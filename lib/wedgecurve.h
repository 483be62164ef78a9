// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_WEDGECURVE_H
#define QL_WEDGECURVE_H

#include "qllib_export.h"
#include "wedgechart.h"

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
// legend window, the pop-up menu with PunkteMenu and DickeMenu, the free
// colours of the comparison curves and the cross-hair tracking. A module's
// frame derives from it, owns typed curves through SetMainCurveObject and
// AddCurveObject, and answers Look().
class QL_LIB_EXPORT TQlWedgeCurveFrame : public QWidget
{

public:
    static constexpr int MaxCompareCurves = 5;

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

    const TQlWedgeCurve *MainCurveObject() const { return m_mainCurve.get(); }
    int CurveCount() const { return int(m_curves.size()); }
    const TQlWedgeCurve *CurveObject(int index) const;
    QList<QColor> FreeColors() const { return m_freeColors; }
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
    TQlWedgeCurveFrame(QWidget *parent, const Names &names, bool legendMenu,
                      std::unique_ptr<TQlWedgeCurve> mainCurve);

    // Captions are read when drawn, so that a language change shows at once.
    virtual TQlWedgeChartLook Look() const = 0;

    TQlWedgeCurve *MainCurveObject() { return m_mainCurve.get(); }
    TQlWedgeCurve *CurveObject(int index);
    // The main curve's steps changed: rescale and repaint.
    void MainStepsChanged();
    void MainLegendChanged();
    // Takes the first free colour; false (curve dropped) when none is free.
    bool AddCurveObject(std::unique_ptr<TQlWedgeCurve> curve);

    void resizeEvent(QResizeEvent *event) override;

private:
    QList<TQlWedgeCurve *> allCurves() const;
    void rescale();
    void relayout();
    void paintChart(QPainter &painter);
    void paintLegend(QPainter &painter);
    void showPopup(QWidget *window, const QPoint &pos);

    bool m_legendMenu;
    bool m_tracking = false;
    QImage m_crossBack;   // the chart drawn once when tracking starts
    QPoint m_cursor;
    std::unique_ptr<TQlWedgeCurve> m_mainCurve;
    std::vector<std::unique_ptr<TQlWedgeCurve>> m_curves;
    QList<QColor> m_freeColors;
};

// A curve frame over curves of type CurveT: the main curve and up to five
// comparison curves, fed by copies of the module's step containers.
template <class CurveT>
class TQlStepsCurveFrame : public TQlWedgeCurveFrame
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
    // nothing (null) when five exist.
    CurveT *AddCurve(const StepsT &steps, const QString &title)
    {
        auto curve = std::make_unique<CurveT>();
        CurveT *added = curve.get();
        curve->Steps().Assign(steps);
        curve->SetLegendText(title);
        return AddCurveObject(std::move(curve)) ? added : nullptr;
    }

protected:
    TQlStepsCurveFrame(QWidget *parent, const Names &names, bool legendMenu)
        : TQlWedgeCurveFrame(parent, names, legendMenu, std::make_unique<CurveT>())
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


#endif
