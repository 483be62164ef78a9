// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvimportdialog.h"

#include "normeltglobals.h"
#include "nvdialogsettings.h"
#include "nvexport.h"

namespace Norv {

namespace {

// Configures the DIN import wizard, whose running is left to the base class. importTexts() fills
// one struct with text numbers, page frames and the wording of the two rename dialogs; the
// constructor hands it over together with the header check, the loader, the exchange tables and
// the file filters, then sets the object name and settings key.
enum : int32_t {
    TxtOk = 89,
    TxtAbbruch = 90,
    TxtNomExistsCaption = 609,
    TxtNomInsert = 610,
    TxtNomRename = 611,
    TxtNewDate = 612,
    TxtNomExists = 628,
};

// Goes into the settings key and is not a caption, so it stays untranslated.
const QString DialogSection = QStringLiteral("Import");

// The pages' texts by number; the file's verdicts and "Schließen" have none.
TQlMammoImportTexts importTexts()
{
    TQlMammoImportTexts t;
    // The numbers below are only stored; this function turns a number into its text, or into the
    // fallback given with it.
    t.Text = &GetLTextOr;
    t.Next = 143;
    t.Back = 145;
    t.Cancel = 126;
    t.Title = 499;
    t.Browse = 488;
    t.DateRange = 486;
    t.Units = 487;
    t.Unpacking = 490;
    t.Preparing = 491;
    t.NewGroup = 492;
    t.ExistingGroup = 493;
    t.Group = 202;
    t.MergeUnits = 494;
    t.TakeNoms = 495;
    t.Unit = 497;
    t.Nom = 498;
    t.ArchiveTooLarge = 11764;
    t.ImportFailed = 11763;
    t.NoGroupName = 11761;
    using F = TQlWizardPageFrame;
    // One frame per page, by page index: the empty F{} holds the place of the options page, and
    // without it the import page's box would move to the wrong page.
    t.Frames = {F{F::Box, 485, QStringLiteral("Datei auswählen"), "GroupBox3"},
                F{F::Box, 489, QStringLiteral("Daten vorbereiten"), "GroupBox1"}, F{},
                F{F::Box, 496, QStringLiteral("Daten werden importiert"), "GroupBox2"}};
    t.UnitRename = {"TNorvMammoImportRenameDialog",
                    QStringLiteral("Mammoanlage existiert bereits"),
                    QStringLiteral("Daten in existierende Mammoanlage einfügen"),
                    QStringLiteral("Mammoanlage umbenennen"),
                    QStringLiteral("neuer Name:"),
                    QStringLiteral("Ok"),
                    QStringLiteral("Abbruch"),
                    QStringLiteral("Es existiert bereits eine Mammoanlage mit diesem Namen.")};
    // Unlike the numbers above, these texts are looked up at once, so a dialog keeps the wording
    // that was current when it was built.
    t.NomRename = {"TNorvNomImportRenameDialog",
                   GetLTextOr(TxtNomExistsCaption, QStringLiteral("Bezugswert existiert bereits")),
                   GetLTextOr(TxtNomInsert, QStringLiteral("Daten in existierenden Bezugswert einfügen")),
                   GetLTextOr(TxtNomRename, QStringLiteral("Bezugswert umbenennen")),
                   GetLTextOr(TxtNewDate, QStringLiteral("neuer Datum:")),
                   GetLTextOr(TxtOk, QStringLiteral("Ok")),
                   GetLTextOr(TxtAbbruch, QStringLiteral("Abbruch")),
                   GetLTextOr(TxtNomExists, QStringLiteral("Es existiert bereits ein Bezugswert mit diesem Datum."))};
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// The wizard

TNorvImportDialog::TNorvImportDialog(QWidget *parent)
    : TQlMammoImportDialogOf(parent, msgQueue, importTexts(),
                             {&NVReadFileHeader, &NVLoadImportSource, &NVExchangeTables(),
                              {QStringLiteral("Quillane 3.0 (*.ql3)"), QStringLiteral("Quillane 2.0 (*.ql2)")}})
{
    setObjectName(QStringLiteral("TNorvImportDialog"));
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
}

} // namespace Norv
