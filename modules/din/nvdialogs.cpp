// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdialogs.h"

#include "normeltglobals.h"

namespace Norv {

TNorvGroupNameDialog::TNorvGroupNameDialog(QWidget *parent)
    : TQlNameDialog(QlMammoDialogTexts(TQlMammoDialog::GroupName), false, LC, parent)
{
    setObjectName(QStringLiteral("NorvGroupNameDialog"));
}

TNorvMammoNameDialog::TNorvMammoNameDialog(QWidget *parent)
    : TQlNameDialog(QlMammoDialogTexts(TQlMammoDialog::MammoName), false, LC, parent)
{
    setObjectName(QStringLiteral("NorvMammoNameDialog"));
}

TNorvEntwNameDialog::TNorvEntwNameDialog(QWidget *parent)
    : TQlNameDialog(QlMammoDialogTexts(TQlMammoDialog::EntwName), true, LC, parent)
{
    setObjectName(QStringLiteral("NorvEntwNameDialog"));
}

TNorvNomDateDialog::TNorvNomDateDialog(QWidget *parent)
    : TQlDateDialog(QlNomDateDialogTexts(), LC, parent)
{
    setObjectName(QStringLiteral("NorvNomDateDialog"));
}

TNorvDailyDateDialog::TNorvDailyDateDialog(QWidget *parent)
    : TQlDateDialog(QlTestDateDialogTexts(true), LC, parent)
{
    setObjectName(QStringLiteral("NorvDailyDateDialog"));
}

TNorvWeeklyDateDialog::TNorvWeeklyDateDialog(QWidget *parent)
    : TQlDateDialog(QlTestDateDialogTexts(false), LC, parent)
{
    setObjectName(QStringLiteral("NorvWeeklyDateDialog"));
}

TNorvMonthlyDateDialog::TNorvMonthlyDateDialog(QWidget *parent)
    : TQlDateDialog(QlTestDateDialogTexts(false), LC, parent)
{
    setObjectName(QStringLiteral("NorvMonthlyDateDialog"));
}

TNorvNoteEditDialog::TNorvNoteEditDialog(QWidget *parent)
    : TQlTextEditDialog(QlMammoDialogTexts(TQlMammoDialog::Note), true, LC, parent)
{
    setObjectName(QStringLiteral("NorvNoteEditDialog"));
}

TNorvArtefaktEditDialog::TNorvArtefaktEditDialog(QWidget *parent)
    : TQlTextEditDialog(QlMammoDialogTexts(TQlMammoDialog::Artefact), false, LC, parent)
{
    setObjectName(QStringLiteral("NorvArtefaktEditDialog"));
}

TNorvDeleteDialog::TNorvDeleteDialog(QWidget *parent)
    : TQlDeleteDialog(
          [] {
              TQlDialogTexts t = QlMammoDialogTexts(TQlMammoDialog::Delete);
              // Until the module's texts are loaded the button reads "Ok".
              t.okDe = "Ok";
              return t;
          }(),
          LC, parent)
{
    setObjectName(QStringLiteral("NorvDeleteDialog"));
}

} // namespace Norv
