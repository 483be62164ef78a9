// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVIMPORTDIALOG_H
#define QL_NVIMPORTDIALOG_H

#include "nvimport.h"
#include "mammoimportdialog.h"

namespace Norv {

// "Mammoanlage existiert bereits": the name in Edit1 is checked against the
// live units of the target group; a name in use is refused with the fixed
// German text in ErrorLabel. The form carries no text numbers.
class TNorvMammoImportRenameDialog : public TQlMammoRenameDialog<TQlNameClashDialog>
{
    Q_OBJECT

public:
    explicit TNorvMammoImportRenameDialog(QWidget *parent = nullptr);
};

// "Bezugswert existiert bereits" (texts 609 to 612, 89, 90; a date in use:
// text 628).
class TNorvNomImportRenameDialog : public TQlMammoRenameDialog<TQlDateClashDialog>
{
    Q_OBJECT

public:
    explicit TNorvNomImportRenameDialog(QWidget *parent = nullptr);
};

// The import wizard. Pages: 0 "Dateiauswahl", 1 "Vorbereitung",
// 2 "Importoptionen", 3 "Import"; each but the options in a titled box.
class TNorvImportDialog
    : public TQlMammoImportDialogOf<TNorvImportMerger, TNorvMammoImportRenameDialog, TNorvNomImportRenameDialog>
{
    Q_OBJECT

public:
    explicit TNorvImportDialog(QWidget *parent = nullptr);
};

} // namespace Norv

#endif
