// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvimport.h"

#include "normeltglobals.h"
#include "nvdialogsettings.h"
#include "nvexport.h"

namespace Norv {

namespace {

enum : int32_t {
    TxtOk = 89,
    TxtAbbruch = 90,
    TxtCancel = 126,
    TxtNext = 143,
    TxtBack = 145,
    TxtGroup = 202,
    TxtFileBox = 485,
    TxtDateRange = 486,
    TxtUnits = 487,
    TxtBrowse = 488,
    TxtPrepareBox = 489,
    TxtUnpacking = 490,
    TxtPreparing = 491,
    TxtNewGroup = 492,
    TxtExistingGroup = 493,
    TxtMergeUnits = 494,
    TxtTakeNoms = 495,
    TxtImportBox = 496,
    TxtUnit = 497,
    TxtNom = 498,
    TxtTitle = 499,
    TxtNomExistsCaption = 609,
    TxtNomInsert = 610,
    TxtNomRename = 611,
    TxtNewDate = 612,
    TxtNomExists = 628,
    TxtImportFailed = 11763,
    TxtArchiveTooLarge = 11764,
    TxtNoGroupName = 11761,
};

const QString DialogSection = QStringLiteral("Import");

// The pages' texts; the file's verdicts and "Schließen" have no numbers.
TQlMammoImportTexts importTexts()
{
    TQlMammoImportTexts t;
    t.Text = &NVXText;
    t.Next = TxtNext;
    t.Back = TxtBack;
    t.Cancel = TxtCancel;
    t.Title = TxtTitle;
    t.Browse = TxtBrowse;
    t.DateRange = TxtDateRange;
    t.Units = TxtUnits;
    t.Unpacking = TxtUnpacking;
    t.Preparing = TxtPreparing;
    t.NewGroup = TxtNewGroup;
    t.ExistingGroup = TxtExistingGroup;
    t.Group = TxtGroup;
    t.MergeUnits = TxtMergeUnits;
    t.TakeNoms = TxtTakeNoms;
    t.Unit = TxtUnit;
    t.Nom = TxtNom;
    t.ArchiveTooLarge = TxtArchiveTooLarge;
    t.ImportFailed = TxtImportFailed;
    t.NoGroupName = TxtNoGroupName;
    using F = TQlWizardPageFrame;
    t.Frames = {F{F::Box, TxtFileBox, QStringLiteral("Datei auswählen"), "GroupBox3"},
                F{F::Box, TxtPrepareBox, QStringLiteral("Daten vorbereiten"), "GroupBox1"}, F{},
                F{F::Box, TxtImportBox, QStringLiteral("Daten werden importiert"), "GroupBox2"}};
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// Clash dialogs

TNorvMammoImportRenameDialog::TNorvMammoImportRenameDialog(QWidget *parent)
    : TQlMammoRenameDialog("TNorvMammoImportRenameDialog",
                           {QStringLiteral("Mammoanlage existiert bereits"),
                            QStringLiteral("Daten in existierende Mammoanlage einfügen"),
                            QStringLiteral("Mammoanlage umbenennen"), QStringLiteral("neuer Name:"), QStringLiteral("Ok"),
                            QStringLiteral("Abbruch"),
                            QStringLiteral("Es existiert bereits eine Mammoanlage mit diesem Namen.")},
                           parent)
{
}

TNorvNomImportRenameDialog::TNorvNomImportRenameDialog(QWidget *parent)
    : TQlMammoRenameDialog("TNorvNomImportRenameDialog",
                           {NVXText(TxtNomExistsCaption, QStringLiteral("Bezugswert existiert bereits")),
                            NVXText(TxtNomInsert, QStringLiteral("Daten in existierenden Bezugswert einfügen")),
                            NVXText(TxtNomRename, QStringLiteral("Bezugswert umbenennen")),
                            NVXText(TxtNewDate, QStringLiteral("neuer Datum:")), NVXText(TxtOk, QStringLiteral("Ok")),
                            NVXText(TxtAbbruch, QStringLiteral("Abbruch")),
                            NVXText(TxtNomExists, QStringLiteral("Es existiert bereits ein Bezugswert mit diesem Datum."))},
                           parent)
{
}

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
