// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdialogs.h"

#include "normeltglobals.h"

namespace Norv {

TNorvGroupNameDialog::TNorvGroupNameDialog(QWidget *parent)
    : TQlNameDialog(QlNameDialogTexts(150, 151, 152, 361, 362, 20022, "Neue Gruppe", "Gruppe umbenennen"), false, LC,
                    parent)
{
    setObjectName(QStringLiteral("NorvGroupNameDialog"));
}

TNorvMammoNameDialog::TNorvMammoNameDialog(QWidget *parent)
    : TQlNameDialog(
          QlNameDialogTexts(153, 154, 155, 363, 364, 20023, "Neue Mammoanlage", "Mammoanlage umbenennen"), false, LC,
          parent)
{
    setObjectName(QStringLiteral("NorvMammoNameDialog"));
}

TNorvEntwNameDialog::TNorvEntwNameDialog(QWidget *parent)
    : TQlNameDialog(
          QlNameDialogTexts(153, 154, 155, 418, 418, 20021, "Entwicklungsmaschine", "Entwicklungsmaschine"), true, LC,
          parent)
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
    : TQlTextEditDialog(QlTextEditorTexts(178, 181, 20027, "Notiz", "Notiz löschen"), true, LC, parent)
{
    setObjectName(QStringLiteral("NorvNoteEditDialog"));
}

TNorvArtefaktEditDialog::TNorvArtefaktEditDialog(QWidget *parent)
    : TQlTextEditDialog(
          QlTextEditorTexts(430, 431, 10035, "Beschreibung der Artefakte", "Beschreibung löschen"), false, LC, parent)
{
    setObjectName(QStringLiteral("NorvArtefaktEditDialog"));
}

TNorvDeleteDialog::TNorvDeleteDialog(QWidget *parent)
    : TQlDeleteDialog(
          [] {
              TQlDialogTexts t;
              t.helpContext = 20020;
              t.ok = 148;
              t.cancel = 149;
              return t;
          }(),
          LC, parent)
{
    setObjectName(QStringLiteral("NorvDeleteDialog"));
}

} // namespace Norv
