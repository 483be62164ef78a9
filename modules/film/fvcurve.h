// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVCURVE_H
#define QL_FVCURVE_H

#include "datechart.h"
#include "fvrecords.h"
#include "fvselectdialogs.h"
#include "fvvalues.h"

#include <QColor>
#include <QFlags>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPainter;
class QRadioButton;
class QlCanvas;
class QlMetCanvas;
class TFVNav;
class TKurvePaintWindow;

// ---------------------------------------------------------------------------
// One characteristic curve: the 22 step densities of a 21-step strip (index
// 0 base plus fog) plotted against the step number, with its colour, options,
// legend and scale. It draws itself on a screen bitmap (Paint), with plain
// pens (PaintDC) and on a printout page in millimetres (Print).

enum TKurveOption {
    koPunkte = 0x1,   // mark each measured point
    koDick = 0x2,     // thick lines
    koSpline = 0x4,   // kept with the options; no drawing reads it
};
Q_DECLARE_FLAGS(TKurveOptionen, TKurveOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKurveOptionen)

class TKurve
{
public:
    // No options, bounds (0, 0, 10, 10), all steps without value, red,
    // MaxGraphDensity 4.0.
    TKurve();

    TKurveOptionen Options() const { return m_options; }
    void SetOptions(TKurveOptionen options) { m_options = options; }
    // The plot rectangle on the screen in pixels (edges: right and bottom are
    // the last coordinates of the plot, as the frame sets them).
    const TChartRect &Bounds() const { return m_bounds; }
    void SetBounds(const TChartRect &bounds) { m_bounds = bounds; }
    // Hundredths of density; a negative value is a step without reading.
    TFVSteps &Steps() { return m_steps; }
    const TFVSteps &Steps() const { return m_steps; }
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color) { m_color = color; }
    // The density at the top edge of the plot.
    double MaxGraphDensity() const { return m_maxGraphDensity; }
    void SetMaxGraphDensity(double density) { m_maxGraphDensity = density; }
    const QString &LegendText() const { return m_legendText; }
    void SetLegendText(const QString &text) { m_legendText = text; }
    // The record whose steps the curve shows.
    int32_t ID() const { return m_id; }
    void SetID(int32_t id) { m_id = id; }
    TFVDataLevel DataLevel() const { return m_dataLevel; }
    void SetDataLevel(TFVDataLevel level) { m_dataLevel = level; }
    // The plot rectangle on a printout page, in millimetres of the printable
    // area.
    const TChartRect &PrintBounds() const { return m_printBounds; }
    void SetPrintBounds(const TChartRect &bounds) { m_printBounds = bounds; }

    // The largest stored step value, but at least 299.
    int GetMaxDensity() const;
    // The stored value; 0 for an index outside 0..21.
    int GetSteps(int index) const { return m_steps.GetSteps(index); }
    // The density at the top edge that drawing uses: MaxGraphDensity, or 5
    // when that is 0 (a scale of nothing would divide by zero).
    double EffectiveMaxDensity() const;

    // Anti-aliased lines in Bounds (the caller's painter decides the
    // anti-aliasing). A step without value is skipped, so the line bridges
    // it. With koDick four more lines shifted by one pixel diagonally; with
    // koPunkte a square on every measured point after the first (7 x 7
    // pixels with koDick, else 5 x 5).
    void Paint(QlCanvas &bitmap) const;
    // Plain pens of width 1 (3 with koDick) at whole pixels; no marks.
    void PaintDC(QlCanvas &dc) const;
    // In PrintBounds on a printout page: lines with a 0.5 mm pen in the
    // curve's colour; with points a circle of radius width / 210 (white
    // inside) on every measured point, the first one included. colour is
    // accepted for the printouts' sake and not read: curves print in their
    // colour.
    void Print(QlMetCanvas &canvas, bool points, bool colour) const;

private:
    TKurveOptionen m_options;
    TChartRect m_bounds{0, 0, 10, 10};
    TFVSteps m_steps;
    QColor m_color;
    double m_maxGraphDensity = 4.0;
    QString m_legendText;
    int32_t m_id = -1;
    TFVDataLevel m_dataLevel = dlGroup;
    TChartRect m_printBounds;
};

// The scale shared by a main curve and its comparison curves: the largest
// GetMaxDensity of all, div 100, + 1, into every curve's MaxGraphDensity.
// Densities below 3.00 give 3.0, 3.00 to 3.99 give 4.0.
void FVApplyScaleRule(TKurve &mainCurve, const QList<TKurve *> &compareCurves);

// ---------------------------------------------------------------------------
// The selection navigator with which the user picks a comparison curve: one
// drop-down list with First, Prior, Next and Last per data level, and radio
// buttons (kept under "NavDiag") for what to take: the configuration's
// reference steps, the measurement, or the single measurement.
class TFVAuswahlNavDialog : public TFVSelectDialogBase
{
    Q_OBJECT

public:
    explicit TFVAuswahlNavDialog(QWidget *owner = nullptr);

    TFVDropDownList *GroupList = nullptr;
    TFVDropDownList *CombList = nullptr;
    TFVDropDownList *NomList = nullptr;
    TFVDropDownList *ActList = nullptr;
    TFVDropDownList *SingleList = nullptr;
    QRadioButton *CombRadio = nullptr;
    QRadioButton *ActRadio = nullptr;
    QRadioButton *SingleRadio = nullptr;

    // OK: the radio buttons are stored under "NavDiag" first.
    void accept() override;

protected:
    void DataChange(TFVDataLevel level) override;
    void Prepare() override;

private:
    TFVDropDownList *ListOf(TFVDataLevel level) const;
};

// ---------------------------------------------------------------------------
// The step-curve frame of the main window: the curve of the current record
// and up to five comparison curves with grid, axis labels, a legend below
// the plot and a cross-hair read-out while the left mouse button is held.
//
// Layout: DockPanel1 holds Panel2 (CurveWin, the plot) over Panel1
// (QLWindow1, the legend). The right mouse button opens PopupMenu1.
class TStufenKurveFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxCompareCurves = 5;

    explicit TStufenKurveFrame(QWidget *owner = nullptr);
    ~TStufenKurveFrame() override;

    // The main curve shows steps of record id on level; the scale rule is
    // applied and the plot repainted. The second form also sets the legend.
    void SetStepData(const TFVSteps &steps, TFVDataLevel level, int32_t id);
    void SetStepData(const TFVSteps &steps, const QString &legendText, TFVDataLevel level, int32_t id);
    // A comparison curve in the first free colour; nothing when five exist.
    void AddCurve(const TFVSteps &steps, const QString &legendText, TFVDataLevel level, int32_t id);
    // Nothing for an index outside 0..count-1. The colour goes back to the
    // front of the free colours.
    void DeleteCurve(int index);
    // The main legend, then "\n\r" and the legend of each comparison curve.
    QString GetLegendsText() const;

    TKurve *MainCurve() { return m_mainCurve.get(); }
    const TKurve *MainCurve() const { return m_mainCurve.get(); }
    // In the order they were added; owned by the frame.
    QList<TKurve *> CompareCurves() const;
    QList<QColor> FreeColors() const { return m_freeColors; }
    bool CrossActive() const { return m_crossActive; }

    // The navigator the selection dialog starts from (not owned; null: the
    // dialog opens a navigator of its own on "QuilDB").
    void SetSourceNav(const TFVNav *nav) { m_sourceNav = nav; }

    // ---- Menu handlers.
    // Shows TFVAuswahlNavDialog and adds the chosen curve (AddPickedCurve).
    void GraphEinfuegenClick();
    // After OK of the dialog: the checked radio button decides which record
    // of the dialog's navigator becomes a comparison curve; then every
    // comparison curve takes the main curve's options. False when nothing
    // was added.
    bool AddPickedCurve(const TFVAuswahlNavDialog &dialog);
    // index >= 0: that curve; -1: all, from the last to the first.
    void GraphLoeschenClick(int index);
    void PunkteMenuClick();
    void DickeMenuClick();
    // Check marks, enabling and the sub-items of GraphLoeschen, as the menu
    // is about to open.
    void PreparePopupMenu();
    // The curves' Bounds from the plot's size.
    void DockPanel1Resize();

    // ---- Drawing, in pixels of a plot of the given size. painter, when the
    // canvas draws through one, gets anti-aliasing for the curves only.
    void PaintCurveBmp(QlCanvas &canvas, const QSize &size, QPainter *painter = nullptr) const;
    // Both fills and PaintCurveBmp: the plot as CurveWin shows it.
    QImage RenderPlot(const QSize &size) const;
    void PaintLegend(QlCanvas &canvas) const;

    // What the cross-hair shows for a cursor at `cursor` on a plot of `size`
    // with text lines `textHeight` high.
    struct CrossReadout
    {
        QPoint pos;          // the cursor, limited to the plot
        TChartRect box;      // the read-out box
        double density = 0;  // at pos.y
        double exposure = 0; // relative log exposure at pos.x (3 left, 0 right)
    };
    CrossReadout ReadCross(const QPoint &cursor, const QSize &size, int textHeight) const;
    // The cross-hair over the plot: lines, box with shadow, texts.
    void PaintCross(QlCanvas &canvas, const QSize &size, const QPoint &cursor) const;

    // Mouse handling of the plot (CurveWin) and the legend (QLWindow1).
    void CurveWinMouseDown(Qt::MouseButton button, const QPoint &pos);
    void CurveWinMouseMove(const QPoint &pos);
    void CurveWinMouseUp(Qt::MouseButton button, const QPoint &pos);
    void QLWindow1MouseUp(Qt::MouseButton button, const QPoint &pos);

    QWidget *DockPanel1 = nullptr;
    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *CurveWin = nullptr;
    QWidget *QLWindow1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *GraphEinfuegen = nullptr;
    QMenu *GraphLoeschen = nullptr;   // its menuAction() is the item
    QAction *N1 = nullptr;
    QAction *PunkteMenu = nullptr;
    QAction *DickeMenu = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TKurvePaintWindow;

    void Rescale();
    void UpdateLegendHeight();
    void CurveWinPaint(QPainter &painter);
    void QLWindow1Paint(QPainter &painter);
    void ShowPopup(QWidget *window, const QPoint &pos);
    QFont PlotFont() const;

    bool m_crossActive = false;
    QImage m_baseBitmap;
    QPoint m_cursor;
    std::unique_ptr<TKurve> m_mainCurve;
    std::vector<std::unique_ptr<TKurve>> m_compareCurves;
    QList<QColor> m_freeColors;
    const TFVNav *m_sourceNav = nullptr;
};

#endif
