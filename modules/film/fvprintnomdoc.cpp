// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvprintnomdoc.h"

#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvnomcalc.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"

#include "../../lib/printpreview.h"
#include "../../lib/qlmetcanvas.h"
#include "../../platform/qldatabase.h"
#include "../../platform/qldataset.h"
#include "../../platform/qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>
#include <QPrinter>
#include <QRegularExpression>

#include <cmath>

namespace Korv {


// ---------------------------------------------------------------------------

TFVPrintNomDocForm::TFVPrintNomDocForm(QWidget *owner)
    : TFVReportForm(owner)
{
    setObjectName(QStringLiteral("FVPrintNomDocForm"));
    setWindowTitle(FVLText(1860, QStringLiteral("Druckvorschau - Berechnung der Bezugswerte")));
    setProperty("tag", 1860);
    SetReportOrientation(QPageLayout::Landscape);
    // Comes after the change of orientation, so that the preview is notified when the landscape
    // layout is already in place.
    FVPrintFrame1->PrintPreview1->PrinterChanged(false);
}

TFVPrintNomDocForm::~TFVPrintNomDocForm() = default;

// The form keeps no count of its own and asks the printout at each call, so NomID has to be set
// before the first count.
int TFVPrintNomDocForm::CalcPageCount()
{
    return m_printout->CalcPageCount();
}

void FVPrintNomDoc(QWidget *owner, int32_t nomId)
{
    TFVPrintNomDocForm form(owner);
    // Set before exec, which shows the form and needs the record for its pages. The form is local
    // and is destroyed on return.
    form.Printout().NomID = nomId;
    form.exec();
}

} // namespace Korv
