// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPRINTNOMDOC_H
#define QL_FVPRINTNOMDOC_H

#include "fvnomdocprintout.h"

#include "fvprintframe.h"

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QVector>

#include <cstdint>
#include <memory>

class TQlMetCanvas;
class QlTable;

namespace Korv {

// "Druckvorschau - Berechnung der Bezugswerte". The caller sets the reference
// record (Printout().NomID) before showing the form. The printer is switched
// to landscape for this printout and back when the form goes.
class TFVPrintNomDocForm : public TFVReportForm<TFVNomDocPrintout>
{
    Q_OBJECT

public:
    explicit TFVPrintNomDocForm(QWidget *owner = nullptr);
    ~TFVPrintNomDocForm() override;

    int CalcPageCount() override;
};

// Shows the printout of reference record nomId modally.
void FVPrintNomDoc(QWidget *owner, int32_t nomId);

} // namespace Korv

#endif
