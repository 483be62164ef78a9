// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkexportdialog.h"

#include "varmeltglobals.h"
#include "vkdialogsettings.h"

namespace Varm {

namespace {

// Supplies the shared mammography export wizard with what is particular to this module: text
// numbers, German default texts, control names and the place of its settings. exportForm gathers
// them into one form description, and the constructor of TVKExportDialog hands that to the base
// class together with the exchange tables, the module and the container format. The sequence of
// pages and the export itself are left to the base class.
enum : int32_t {
    TxtPacking = 442,
    TxtCompiled = 443,
    TxtCompiling = 444,
    TxtFinish = 445,
    TxtTitle = 11400,
    TxtMisfits = 11495,
    TxtBytesMisfits = 11497,
    TxtTooLarge = 11496,
    TxtPageRange = 11401,
    TxtPageCompile = 11402,
    TxtPageTarget = 11403,
    TxtPageEnd = 11404,
    TxtPageMail = 11405,
    TxtGroup = 11406,
    TxtFirstUnit = 11407,
    TxtLastUnit = 11408,
    TxtFromDate = 11409,
    TxtToDate = 11410,
    TxtFileName = 11411,
    TxtBrowse = 11412,
    TxtNeedSpace = 11413,
    TxtToFile = 11414,
    TxtByMail = 11415,
    TxtCopying = 11416,
    TxtCopied = 11417,
    TxtMailConnect = 11418,
    TxtMailPrepare = 11419,
    TxtMailSend = 11420,
    TxtMailSent = 11421,
    TxtNext = 11422,
    TxtBack = 11423,
    TxtCancel = 11424,
    TxtOk = 11425,
    TxtNoUnits = 11426,
    TxtExportFailed = 11427,
    TxtCopyFailed = 11428,
    TxtMailFailed = 11429,
    TxtNoTarget = 11431,
    TxtSize = 11432,
    TxtMailOff = 11439,
};

// Goes through TDialogSettings::KeyPath to become the wizard's settings key, so another string
// here would point the wizard at a different key.
const QString DialogSection = QStringLiteral("Export");

TQlMammoExportForm exportForm()
{
    TQlMammoExportForm f;
    // The form carries the lookup function along with the numbers, so the base class can fetch a
    // text by number and fall back to the German default given beside it.
    f.Text = &GetLTextOr;
    f.Next = TxtNext;
    f.Back = TxtBack;
    f.Cancel = TxtCancel;
    f.Title = TxtTitle;
    // Filled by position, so the order must follow the fields of the struct and not the numbers:
    // compiling (444) comes before packing (442) and compiled (443).
    f.ExportTexts = {{TxtCompiling, "Daten werden zusammengestellt..."},
                     {TxtPacking, "Daten werden gepackt..."},
                     {TxtCompiled, "Daten wurden zusammengestellt."},
                     {TxtFinish, "Fertig"},
                     {TxtOk, "Ok"},
                     {TxtToFile, "in Datei schreiben"},
                     {TxtByMail, "als EMail verschicken"},
                     {TxtBrowse, "Durchsuchen"},
                     ""};
    // Only the numbers of these three texts are set; their other parts stay as the initialisation
    // above left them.
    f.ExportTexts.Misfits.Id = TxtMisfits;
    f.ExportTexts.BytesMisfits.Id = TxtBytesMisfits;
    f.ExportTexts.TooLarge.Id = TxtTooLarge;
    using F = TQlWizardPageFrame;
    // The position in this list is the page number: 0 range, 1 compiling, 2 target, 3 copying, 4
    // mailing. The copying page thus bears the heading "Ende". Moving an entry would put a heading
    // on the wrong page.
    f.Frames = {F{F::Heading, TxtPageRange, QStringLiteral("Bereich"), "RangeTitle"},
                F{F::Heading, TxtPageCompile, QStringLiteral("Zusammenstellung"), "CompileTitle"},
                F{F::Heading, TxtPageTarget, QStringLiteral("Ziel wählen"), "TargetTitle"},
                F{F::Heading, TxtPageEnd, QStringLiteral("Ende"), "EndTitle"},
                F{F::Heading, TxtPageMail, QStringLiteral("Mailing"), "MailTitle"}};
    f.FirstListName = "Mammo1List";
    f.LastListName = "Mammo2List";
    f.Group = {TxtGroup, QStringLiteral("Gruppe"), "GroupLabel"};
    f.FirstUnit = {TxtFirstUnit, QStringLiteral("erste Mammoanlage"), "Mammo1Label"};
    f.LastUnit = {TxtLastUnit, QStringLiteral("letzte Mammoanlage"), "Mammo2Label"};
    f.FromDate = {TxtFromDate, QStringLiteral("von Datum"), "FromLabel"};
    f.ToDate = {TxtToDate, QStringLiteral("bis Datum"), "ToLabel"};
    f.Size = {TxtSize, QStringLiteral("Größe:"), "SizeCaption"};
    f.StatusName = "StatusLabel";
    f.NeedSpace = {TxtNeedSpace, QStringLiteral("benötigter Platz:"), "NeedSpaceCaption"};
    f.FileName = {TxtFileName, QStringLiteral("Dateiname"), "FileLabel"};
    f.Copying = {TxtCopying, QStringLiteral("Die Datei wird kopiert..."), "CopyingLabel"};
    f.Copied = {TxtCopied, QStringLiteral("Kopieren ist beendet."), "CopiedLabel"};
    // The mail steps are listed in the order they are gone through: connect, prepare, send, sent.
    // Like the failure messages below, they give a number only, without a German text beside it.
    f.MailSteps = {TxtMailConnect, TxtMailPrepare, TxtMailSend, TxtMailSent};
    f.MailCaptionPrefix = "StepLabel";
    f.MailCellPrefix = "StepState";
    f.NoUnits = TxtNoUnits;
    f.ExportFailed = TxtExportFailed;
    f.CopyFailed = TxtCopyFailed;
    f.MailFailed = TxtMailFailed;
    f.NoTarget = TxtNoTarget;
    f.MailOff = TxtMailOff;
    return f;
}

} // namespace

// ---------------------------------------------------------------------------
// The wizard

TVKExportDialog::TVKExportDialog(QWidget *parent)
    : TQlMammoExportDialog(parent, msgQueue, exportForm(), VKExchangeTables(), QlExport::ModulePhantom, VKExportFormat)
{
    // The base class is complete before this body runs, with the form passed as an argument.
    // exportForm must therefore remain a free function that needs nothing from the dialog.
    setObjectName(QStringLiteral("TVKExportDialog"));
    // Set only after the base constructor has finished, so nothing in that constructor can rely on
    // this key.
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
}

} // namespace Varm
