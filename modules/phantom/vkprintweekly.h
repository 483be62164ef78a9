// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPRINTWEEKLY_H
#define QL_VKPRINTWEEKLY_H

#include "vkweeklyprintout.h"
#include "vkprintframe.h"

namespace Varm {

// "Druckvorschau - Wöchentliche Überprüfung", portrait.
class TVKPrintWeeklyForm : public TVKReportForm<TVKWeeklyPrintout>
{
    Q_OBJECT

public:
    explicit TVKPrintWeeklyForm(QWidget *owner = nullptr);

protected:
    int CalcPageCount() override;
};

// The main window's weekly print command: options dialog, then preview.
void VKPrintWeekly(QWidget *owner, TVKNav *nav);

} // namespace Varm

#endif
