// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprintdaily.h"

#include "printpreview.h"

namespace Norv {

// ---------------------------------------------------------------------------
// TNorvPrintDailyForm

TNorvPrintDailyForm::TNorvPrintDailyForm(QWidget *owner)
    : TNorvPrintForm(owner), m_printout(std::make_unique<TNorvDailyPrintout>())
{
    setObjectName(QStringLiteral("NorvPrintDailyForm"));
    setProperty("tag", 211);
    setWindowTitle(QStringLiteral("Druckvorschau - Tägliche Überprüfung"));
}

TNorvPrintDailyForm::~TNorvPrintDailyForm() = default;

// Preview and printer share the same drawing call, so both show the same page. Only a real print
// run reports progress, before the page is drawn and against the page count held by the preview.
void TNorvPrintDailyForm::PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing)
{
    if (printing)
        PageProgress(pageNo, Preview()->PageCount());
    m_printout->PrintPage(canvas, pageNo);
}

} // namespace Norv
