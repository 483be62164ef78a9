// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLSCREENFIT_H
#define QL_QLSCREENFIT_H

#include "qlfitrect.h"
#include "qllib_export.h"

class QObject;
class QWidget;

// Windows and dialogs open inside the screen they open on: one that asks
// for more room than the screen has (a preview of 800 x 900 on a screen of
// 768 lines) is made smaller, and one that would stand partly off the
// screen is moved onto it, so that its title bar and its buttons can be
// reached.

// Fits a top-level window to its screen's available geometry (nothing for
// a child widget or without a screen).
QL_LIB_EXPORT void QlFitToScreen(QWidget *window);

// Fits every top-level window and dialog of the application whenever it is
// shown. The filter belongs to app.
QL_LIB_EXPORT void QlInstallScreenFit(QObject *app);

#endif
