// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkimportdialog.h"
#include "vkimporttexts.h"

#include "varmeltglobals.h"
#include "vkdialogsettings.h"

namespace Varm {

using namespace VKImportTexts;

namespace {

// OK and Cancel of both rename dialogs.
TQlMammoRenameTexts renameTexts()
{
    // Both rename sets start as a copy of this one and add their own title, choices and refusal,
    // so a change to a button here reaches both dialogs. The OK caption is fixed, while Cancel is
    // looked up by number.
    TQlMammoRenameTexts t;
    t.Ok = QStringLiteral("Ok");
    t.Cancel = GetLTextOr(TxtCancel, QStringLiteral("Abbruch"));
    t.OkName = "OKButton";
    t.CancelName = "CancelButton";
    return t;
}

// For a unit whose name is already taken: the data goes into the existing unit or the unit gets
// another name, and Refusal answers a new name that is taken as well.
TQlMammoRenameTexts unitRenameTexts()
{
    TQlMammoRenameTexts t = renameTexts();
    t.ObjectName = "TVKMammoImportRenameDialog";
    t.Title = GetLTextOr(TxtUnitExistsCaption, QStringLiteral("Mammoanlage existiert bereits"));
    t.Insert = GetLTextOr(TxtUnitInsert, QStringLiteral("Daten in existierende Mammoanlage einfügen"));
    t.Rename = GetLTextOr(TxtUnitRename, QStringLiteral("Mammoanlage umbenennen"));
    t.EditCaption = GetLTextOr(TxtNewName, QStringLiteral("neuer Name:"));
    t.Refusal = GetLTextOr(TxtUnitExists, QStringLiteral("Es existiert bereits eine Mammoanlage mit diesem Namen."));
    return t;
}

// The counterpart for reference values, where the clash is over a date, so the edit field asks for
// a new date instead of a name.
TQlMammoRenameTexts nomRenameTexts()
{
    TQlMammoRenameTexts t = renameTexts();
    t.ObjectName = "TVKNomImportRenameDialog";
    t.Title = GetLTextOr(TxtNomExistsCaption, QStringLiteral("Bezugswert existiert bereits"));
    t.Insert = GetLTextOr(TxtNomInsert, QStringLiteral("Daten in existierenden Bezugswert einfügen"));
    t.Rename = GetLTextOr(TxtNomRename, QStringLiteral("Bezugswert umbenennen"));
    t.EditCaption = GetLTextOr(TxtNewDate, QStringLiteral("neuer Datum:"));
    t.Refusal = GetLTextOr(TxtNomExists, QStringLiteral("Es existiert bereits ein Bezugswert mit diesem Datum."));
    return t;
}

TQlMammoImportTexts importTexts()
{
    TQlMammoImportTexts t;
    // The plain entries below are only text numbers, handed over together with this lookup
    // function. The two rename sets at the end are finished strings, looked up when the wizard is
    // constructed.
    t.Text = &GetLTextOr;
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
    t.Close = TxtClose;
    t.NoQuillane = TxtNoQuillane;
    t.Damaged = TxtDamaged;
    t.ArchiveTooLarge = TxtArchiveTooLarge;
    t.ImportFailed = TxtImportFailed;
    t.NoGroupName = TxtNoGroupName;
    using F = TQlWizardPageFrame;
    // The position in this list is the page number, from 0 for the file choice to 3 for the
    // import, so the order must match the wizard's pages.
    t.Frames = {F{F::Heading, TxtPageFile, QStringLiteral("Dateiauswahl")},
                F{F::Heading, TxtPagePrepare, QStringLiteral("Vorbereitung")},
                F{F::Heading, TxtPageOptions, QStringLiteral("Importoptionen")},
                F{F::Heading, TxtPageImport, QStringLiteral("Import")}};
    t.UnitRename = unitRenameTexts();
    t.NomRename = nomRenameTexts();
    return t;
}

} // namespace

// ---------------------------------------------------------------------------
// The wizard

TVKImportDialog::TVKImportDialog(QWidget *parent)
    : TQlMammoImportDialogOf(parent, msgQueue, importTexts(),
                             {&VKReadFileHeader, &VKLoadImportSource, &VKExchangeTables(),
                              {QStringLiteral("Quillane 3.0 (*.ql3)")}})
{
    setObjectName(QStringLiteral("TVKImportDialog"));
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
}

void TVKImportDialog::Merged()
{
    // The base class must be named here: a plain Stats() would find this class's own accessor and
    // copy m_stats onto itself. The conversion also fills Dailies and Weeklies, and the main form
    // reads GroupID from the result.
    m_stats = TVKImportStats(TQlMammoImportDialog::Stats());
}

bool VKRunImportDialog(QWidget *owner, const QString &path)
{
    TVKImportDialog dialog(owner);
    dialog.SetPresetFile(path);
    dialog.exec();
    // Asks the dialog itself, not the result of exec(), so the answer does not depend on how the
    // wizard was closed.
    return dialog.Imported();
}

} // namespace Varm
