// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPRINTDAILY_H
#define QL_VKPRINTDAILY_H

#include "vkdailyprintout.h"
#include "vkprintframe.h"

namespace Varm {

// "Druckvorschau - Tägliche Überprüfung", landscape.
class TVKPrintDailyForm : public TVKReportForm<TVKDailyPrintout>
{
    Q_OBJECT

public:
    explicit TVKPrintDailyForm(QWidget *owner = nullptr);

protected:
    int CalcPageCount() override;
};

// The main window's print command: the options dialog on nav, then the
// sheet's preview. Both are modal; nothing happens on "Abbruch".
void VKPrintDaily(QWidget *owner, TVKNav *nav);

} // namespace Varm

#endif
