// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVCURVE_H
#define QL_FVCURVE_H

#include "datechart.h"
#include "fvstepcurve.h"
#include "fvrecords.h"
#include "fvselectdialogs.h"
#include "fvvalues.h"
#include "wedgecurve.h"

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>

class QAction;
class QMenu;
class QPainter;
class QRadioButton;
class TQlCanvas;
class TQlMetCanvas;

namespace Korv {

class TFVNav;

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

    TQlLevelList *GroupList = nullptr;
    TQlLevelList *CombList = nullptr;
    TQlLevelList *NomList = nullptr;
    TQlLevelList *ActList = nullptr;
    TQlLevelList *SingleList = nullptr;
    QRadioButton *CombRadio = nullptr;
    QRadioButton *ActRadio = nullptr;
    QRadioButton *SingleRadio = nullptr;

    // OK: the radio buttons are stored under "NavDiag" first.
    void accept() override;

protected:
    void DataChange(TFVDataLevel level) override;
    void Prepare() override;

private:
    TQlLevelList *ListOf(TFVDataLevel level) const;
};

// ---------------------------------------------------------------------------
// The step-curve frame of the main window: the curve of the current record
// and up to five comparison curves with grid, axis labels, a legend below
// the plot and a cross-hair read-out while the left mouse button is held.
// The shared wedge-curve frame draws it; this frame adds the record level and
// ID of each curve, the menu items that add and remove comparison curves,
// and its look: the read-out box 90 pixels wide and translucent, framed
// before it is filled, with captions first and the values in a column of
// their own, the cross-hair lines across the whole window, fine density
// lines one pixel short of the plot's right edge, a legend row for every
// curve, and a plot drawn on a window of any height.
//
// Layout: DockPanel1 holds Panel2 (CurveWin, the plot) over Panel1
// (QLWindow1, the legend). The right mouse button opens PopupMenu1.
class TStufenKurveFrame : public TQlStepsCurveFrame<TKurve>
{
    Q_OBJECT

public:
    explicit TStufenKurveFrame(QWidget *owner = nullptr);
    ~TStufenKurveFrame() override;

    // The main curve shows steps of record id on level; the scale rule is
    // applied and the plot repainted. The second form also sets the legend.
    void SetStepData(const TFVSteps &steps, TFVDataLevel level, int32_t id);
    void SetStepData(const TFVSteps &steps, const QString &legendText, TFVDataLevel level, int32_t id);
    // A comparison curve in the first free colour; nothing when five exist.
    void AddCurve(const TFVSteps &steps, const QString &legendText, TFVDataLevel level, int32_t id);
    // The main legend, then "\n\r" and the legend of each comparison curve.
    QString GetLegendsText() const;

    // In the order they were added; owned by the frame.
    QList<TKurve *> CompareCurves() const;
    bool CrossActive() const { return Tracking(); }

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
    // Check marks, enabling and the sub-items of GraphLoeschen, as the menu
    // is about to open.
    void PreparePopupMenu() override;

    // ---- Drawing on a canvas of the given size (the plot window's).
    // painter, when the canvas draws through one, gets anti-aliasing for the
    // curves only.
    void PaintCurveBmp(TQlCanvas &canvas, const QSize &size, QPainter *painter = nullptr) const;

    // What the cross-hair shows for a cursor at `cursor` on a plot of `size`
    // with text lines `textHeight` high.
    struct CrossReadout
    {
        QPoint pos;          // the cursor, limited to the plot
        TQlChartRect box;      // the read-out box
        double density = 0;  // at pos.y
        double exposure = 0; // relative log exposure at pos.x (3 left, 0 right)
    };
    CrossReadout ReadCross(const QPoint &cursor, const QSize &size, int textHeight) const;
    // The cross-hair over the plot: lines, box with shadow, texts.
    void PaintCross(TQlCanvas &canvas, const QSize &size, const QPoint &cursor) const;

    QWidget *Panel1 = nullptr;
    QWidget *Panel2 = nullptr;
    QWidget *CurveWin = nullptr;
    QWidget *QLWindow1 = nullptr;
    QAction *GraphEinfuegen = nullptr;
    QMenu *GraphLoeschen = nullptr;   // its menuAction() is the item
    QAction *N1 = nullptr;

protected:
    TQlWedgeChartLook Look() const override;

private:
    const TFVNav *m_sourceNav = nullptr;
};

} // namespace Korv

#endif
