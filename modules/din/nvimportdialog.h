// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVIMPORTDIALOG_H
#define QL_NVIMPORTDIALOG_H

#include "nvimport.h"
#include "mammoimportdialog.h"

namespace Norv {

// The import wizard. Pages: 0 "Dateiauswahl", 1 "Vorbereitung",
// 2 "Importoptionen", 3 "Import"; each but the options in a titled box.
// Its rename dialogs: "Mammoanlage existiert bereits" (the form carries no
// text numbers; a name in use is refused with a fixed German text) and
// "Bezugswert existiert bereits" (texts 609 to 612, 89, 90; a date in use:
// text 628).
class TNorvImportDialog : public TQlMammoImportDialogOf<TNorvImportMerger>
{
    Q_OBJECT

public:
    explicit TNorvImportDialog(QWidget *parent = nullptr);
};

} // namespace Norv

#endif
