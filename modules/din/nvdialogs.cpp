// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdialogs.h"

#include "normeltglobals.h"

namespace Norv {

namespace {

TQlDialogTexts nameTexts(int label, int ok, int cancel, int captionNew, int captionChange, int help,
                         const char *newDe, const char *changeDe)
{
    TQlDialogTexts t;
    t.label = label;
    t.ok = ok;
    t.cancel = cancel;
    t.captionNew = captionNew;
    t.captionChange = captionChange;
    t.helpContext = help;
    t.captionNewDe = newDe;
    t.captionChangeDe = changeDe;
    return t;
}

TQlDialogTexts testDateTexts(bool daily)
{
    TQlDialogTexts t;
    if (daily) {
        t = {20018, 120, 359, 360, 121, 122, 123, 124, 511, 125, 126};
        t.formDe = "Tagesprüfung";
        t.captionNewDe = "Neue Tagesprüfung";
        t.captionChangeDe = "Tagesprüfung ändern";
    } else {
        t = {20031, 217, 410, 411, 218, 219, 220, 0, 511, 221, 222};
        t.formDe = "Wochenprüfung";
        t.captionNewDe = "Neue Wochenprüfung";
        t.captionChangeDe = "Wochenprüfung ändern";
    }
    return t;
}

TQlDialogTexts editorTexts(int form, int deleteButton, int help, const char *formDe, const char *deleteDe)
{
    TQlDialogTexts t;
    t.form = form;
    t.ok = 179;
    t.cancel = 180;
    t.deleteButton = deleteButton;
    t.helpContext = help;
    t.formDe = formDe;
    t.deleteDe = deleteDe;
    return t;
}

} // namespace

TNorvGroupNameDialog::TNorvGroupNameDialog(QWidget *parent)
    : TQlNameDialog(nameTexts(150, 151, 152, 361, 362, 20022, "Neue Gruppe", "Gruppe umbenennen"), false, LC,
                    parent)
{
    setObjectName(QStringLiteral("NorvGroupNameDialog"));
}

TNorvMammoNameDialog::TNorvMammoNameDialog(QWidget *parent)
    : TQlNameDialog(nameTexts(153, 154, 155, 363, 364, 20023, "Neue Mammoanlage", "Mammoanlage umbenennen"), false,
                    LC, parent)
{
    setObjectName(QStringLiteral("NorvMammoNameDialog"));
}

TNorvEntwNameDialog::TNorvEntwNameDialog(QWidget *parent)
    : TQlNameDialog(nameTexts(153, 154, 155, 418, 418, 20021, "Entwicklungsmaschine", "Entwicklungsmaschine"), true,
                    LC, parent)
{
    setObjectName(QStringLiteral("NorvEntwNameDialog"));
}

TNorvNomDateDialog::TNorvNomDateDialog(QWidget *parent)
    : TQlDateDialog(
          [] {
              TQlDialogTexts t;
              t.helpContext = 20026;
              t.label = 173;
              t.mammo = 174;
              t.ok = 176;
              t.cancel = 177;
              t.captionNew = 365;
              t.captionChange = 366;
              t.captionNewDe = "Neue Bezugswerte";
              t.captionChangeDe = "Datum der Bezugswerte ändern";
              return t;
          }(),
          LC, parent)
{
    setObjectName(QStringLiteral("NorvNomDateDialog"));
}

TNorvDailyDateDialog::TNorvDailyDateDialog(QWidget *parent) : TQlDateDialog(testDateTexts(true), LC, parent)
{
    setObjectName(QStringLiteral("NorvDailyDateDialog"));
}

TNorvWeeklyDateDialog::TNorvWeeklyDateDialog(QWidget *parent) : TQlDateDialog(testDateTexts(false), LC, parent)
{
    setObjectName(QStringLiteral("NorvWeeklyDateDialog"));
}

TNorvMonthlyDateDialog::TNorvMonthlyDateDialog(QWidget *parent) : TQlDateDialog(testDateTexts(false), LC, parent)
{
    setObjectName(QStringLiteral("NorvMonthlyDateDialog"));
}

TNorvNoteEditDialog::TNorvNoteEditDialog(QWidget *parent)
    : TQlTextEditDialog(editorTexts(178, 181, 20027, "Notiz", "Notiz löschen"), true, LC, parent)
{
    setObjectName(QStringLiteral("NorvNoteEditDialog"));
}

TNorvArtefaktEditDialog::TNorvArtefaktEditDialog(QWidget *parent)
    : TQlTextEditDialog(editorTexts(430, 431, 10035, "Beschreibung der Artefakte", "Beschreibung löschen"), false,
                        LC, parent)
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
