// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCURVEFLOAT_H
#define QL_VKCURVEFLOAT_H

#include "qlrecorddialogs.h"

namespace Varm {

// The stay-on-top window that holds a dock panel of the main window after
// the user has dragged it out: the shared floating window, translated
// through this module's texts. The main window fills the fields when it
// creates the window; closing it docks the panel back, tells the main window
// (WM_FREEFLOATFORM with this window as lParam) and frees the window.
class TVKFloatForm : public TQlFloatForm
{
    Q_OBJECT

public:
    explicit TVKFloatForm(QWidget *parent = nullptr);
};

} // namespace Varm

#endif
