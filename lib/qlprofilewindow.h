// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPROFILEWINDOW_H
#define QL_QLPROFILEWINDOW_H

#include "qllib_export.h"
#include "qlprofile.h"

#include <QString>

class QWidget;

// Opens a window (600 x 400, not modal) with the detail list and the summary
// of id, captioned caption or "Profiling results". The window deletes itself
// when closed. Needs a QApplication.
QL_LIB_EXPORT QWidget *QLProfShowResult(int id, const QString &caption = QString());

#endif
