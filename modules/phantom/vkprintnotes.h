// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPRINTNOTES_H
#define QL_VKPRINTNOTES_H

#include "vknotesprintout.h"
#include "vkprintframe.h"

namespace Varm {

// "Druckvorschau - Notizen".
class TVKPrintNotesForm : public TVKReportForm<TVKNotesPrintout>
{
    Q_OBJECT

public:
    explicit TVKPrintNotesForm(QWidget *owner = nullptr);

protected:
    // The notes' own list, under the hourglass.
    void Prepare() override;
    int CalcPageCount() override;
};

// The main window's notes command: options dialog, then preview.
void VKPrintNotes(QWidget *owner, TVKNav *nav);

} // namespace Varm

#endif
