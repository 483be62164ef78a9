// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprintweekly.h"

#include "printpreview.h"

#include <QCheckBox>
#include "qldateedit.h"

namespace Varm {

// ---------------------------------------------------------------------------
// TVKPrintWeeklyForm

TVKPrintWeeklyForm::TVKPrintWeeklyForm(QWidget *owner) : TVKReportForm(QPageLayout::Portrait, owner)
{
    setObjectName(QStringLiteral("VKPrintWeeklyForm"));
    setProperty("tag", 212);
    setWindowTitle(QStringLiteral("Druckvorschau - Wöchentliche Überprüfung"));
    // Lays out once more, because the count below is reachable only after the base constructors
    // are done.
    Preview()->PrinterChanged(false);
}

int TVKPrintWeeklyForm::CalcPageCount()
{
    // The printout counts its own pages and needs no canvas for it, unlike the notes sheet.
    return m_printout->CalcPageCount();
}

void VKPrintWeekly(QWidget *owner, TVKNav *nav)
{
    const auto fill = [](const TVKOptPrnWeeklyDialog &dialog, TVKWeeklyPrintout &p) {
        p.GroupID = dialog.GroupList->ID();
        p.Mammo1ID = dialog.Mammo1List->ID();
        p.Mammo2ID = dialog.Mammo2List->ID();
        p.FromDate = dialog.fromDatePicker->date();
        p.ToDate = dialog.toDatePicker->date();
        // The check box exists only in a dialog built with options; the null test comes first, so
        // a dialog without it gives black charts.
        p.ColouredCharts = dialog.QLCheckBox2 && dialog.QLCheckBox2->isChecked();
    };
    VKRunPrint<TVKOptPrnWeeklyDialog, TVKPrintWeeklyForm>(owner, nav, fill);
}

} // namespace Varm
