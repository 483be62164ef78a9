// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLFILEDIALOGFORMATS_H
#define QL_QLFILEDIALOGFORMATS_H

#include "qllib_export.h"

class QFileDialog;
class QObject;

// Qt's own file dialog writes the sizes and dates of its files by the
// machine's locale ("9,77 KiB" and "13 Dec 2026" on a German or a C machine),
// whatever the program language. These put them into the program's forms:
// sizes by the program language's decimal separator, dates by
// QlDateTimeText.

// Gives one file dialog the program's forms; a second call changes nothing.
QL_LIB_EXPORT void QlUseProgramFormats(QFileDialog *dialog);

// Gives every file dialog of the application, those Qt opens for its print
// dialog included, the program's forms before it is shown. The filter
// belongs to app.
QL_LIB_EXPORT void QlInstallFileDialogFormats(QObject *app);

#endif
