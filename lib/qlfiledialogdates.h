// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLFILEDIALOGDATES_H
#define QL_QLFILEDIALOGDATES_H

#include "qllib_export.h"

class QFileDialog;
class QObject;

// Qt's own file dialog writes the dates of its "modified" column by the
// machine's locale ("13 Dec 2026" on a C machine), whatever the program
// language. These put them into the program's date form (QlDateTimeText).

// Gives one file dialog the program's dates; a second call changes nothing.
QL_LIB_EXPORT void QlUseProgramDates(QFileDialog *dialog);

// Gives every file dialog of the application, those Qt opens for its print
// dialog included, the program's dates before it is shown. The filter
// belongs to app.
QL_LIB_EXPORT void QlInstallFileDialogDates(QObject *app);

#endif
