// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkprintdaily.h"

#include "printpreview.h"

#include <QCheckBox>
#include "qldateedit.h"

namespace Varm {

// ---------------------------------------------------------------------------
// TVKPrintDailyForm

TVKPrintDailyForm::TVKPrintDailyForm(QWidget *owner) : TVKReportForm(QPageLayout::Landscape, owner)
{
    setObjectName(QStringLiteral("VKPrintDailyForm"));
    setProperty("tag", 211);
    setWindowTitle(QStringLiteral("Druckvorschau - Tägliche Überprüfung"));
    // Lays the preview out again now that this class's CalcPageCount is in place; a virtual call
    // made during the base constructors would not reach it.
    Preview()->PrinterChanged(false);
}

int TVKPrintDailyForm::CalcPageCount()
{
    // Takes the printout's count as it is, without the measuring canvas the notes form needs.
    return m_printout->PageCount();
}

void VKPrintDaily(QWidget *owner, TVKNav *nav)
{
    // VKRunPrint calls this once the dialog is accepted and before the preview runs, so the
    // printout has its range and options by then.
    const auto fill = [](const TVKOptPrnDailyDialog &dialog, TVKDailyPrintout &p) {
        p.GroupID = dialog.GroupList->ID();
        p.Mammo1ID = dialog.Mammo1List->ID();
        p.Mammo2ID = dialog.Mammo2List->ID();
        p.Month = dialog.Month->date();
        p.ArtefactPage = dialog.QLCheckBox1->isChecked();
        p.ChartPages = dialog.QLCheckBox3->isChecked();
        p.ColouredCharts = dialog.QLCheckBox2->isChecked();
    };
    VKRunPrint<TVKOptPrnDailyDialog, TVKPrintDailyForm>(owner, nav, fill);
}

} // namespace Varm
