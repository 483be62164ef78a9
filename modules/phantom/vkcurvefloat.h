// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVEFLOAT_H
#define QL_VKCURVEFLOAT_H

#include "qldockpanel.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

// The stay-on-top window that holds a dock panel of the main window after
// the user has dragged it out. The main window fills the fields when it
// creates the window; closing it docks the panel back, tells the main window
// (WM_FREEFLOATFORM with this window as lParam) and frees the window.
class TVKFloatForm : public QWidget
{
    Q_OBJECT

public:
    explicit TVKFloatForm(QWidget *parent = nullptr);

    QPointer<QlDockPanel> DockedPanel;   // the panel that floats here
    QPointer<QWidget> HomeParent;        // where it was docked
    QRect HomeRect;                      // where it sat in HomeParent
    QlDockPanel::TAlign HomeAlign = QlDockPanel::alClient;
    // Its slot in HomeParent's box layout; -1 when HomeParent lays out
    // nothing, and HomeRect alone places it.
    int HomeIndex = -1;
    QPointer<QObject> OwnerWnd;          // the main window to notify

    // Takes panel out of its home control into this window, noting where it
    // came from, with the panel's alignment set to fill the window and its
    // handle bar hidden.
    void Undock(QlDockPanel *panel, QObject *owner);
    void Translate();
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};

#endif
