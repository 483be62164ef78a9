// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvexportdialog.h"

#include "normeltglobals.h"
#include "nvdialogsettings.h"

#include <QLabel>
#include <QPushButton>

namespace Norv {

namespace {

// Sets up the shared export wizard for the DIN module. exportForm collects text numbers, German
// captions and control names, and the constructor hands them to the base class together with the
// exchange tables, module number and container format. The base class runs the export itself;
// MailSent and Failed only adjust the buttons and the mail display once mailing has ended.
const QString DialogSection = QStringLiteral("Export");

// The wizard's texts by number and its controls' names.
TQlMammoExportForm exportForm()
{
    TQlMammoExportForm f;
    f.Text = &GetLTextOr;
    f.Next = 143;
    f.Back = 145;
    f.Cancel = 126;
    f.Title = 432;
    // Filled by position, so the order must match the members of the struct; the last entry is a
    // plain text without a number.
    f.ExportTexts = {{444, "Daten werden zusammengestellt..."},
                     {442, "Daten werden gepackt..."},
                     {443, "Die Daten wurden zusammengestellt."},
                     {445, "Fertig"},
                     {11750, "Ok"},
                     {462, "in Datei schreiben"},
                     {463, "als EMail verschicken"},
                     {438, "&Durchsuchen"},
                     "."};
    // Only the numbers are set for these three; their other members keep the defaults of the
    // shared form.
    f.ExportTexts.Misfits.Id = 11782;
    f.ExportTexts.BytesMisfits.Id = 11784;
    f.ExportTexts.TooLarge.Id = 11783;
    using F = TQlWizardPageFrame;
    // The control names do not follow the list order: GroupBox2 is the export range and comes
    // before GroupBox1, the preparation.
    f.Frames = {F{F::Box, 433, QStringLiteral("Exportbereich"), "GroupBox2"},
                F{F::Box, 434, QStringLiteral("Daten vorbereiten"), "GroupBox1"},
                F{F::Box, 436, QStringLiteral("Ziel wählen"), "GroupBox3"},
                F{F::Box, 439, QStringLiteral("Kopieren"), "GroupBox4"},
                F{F::Box, 470, QStringLiteral("Mail senden"), "GroupBox5"}};
    f.FirstListName = "Comb1List";
    f.LastListName = "Comb2List";
    f.Group = {191, QStringLiteral("Gruppe"), "Label1"};
    f.FirstUnit = {192, QStringLiteral("von Anlage"), "Label2"};
    f.LastUnit = {193, QStringLiteral("bis Anlage"), "Label3"};
    f.FromDate = {456, QStringLiteral("von Datum"), "Label4"};
    f.ToDate = {457, QStringLiteral("bis Datum"), "Label5"};
    f.Size = {435, QStringLiteral("Erforderlicher Platz auf dem Datenträger:"), "Label6"};
    f.StatusName = "Label10";
    f.NeedSpace = {437, QStringLiteral("Benötigter Speicher:"), "Label8"};
    f.TargetReadOnly = true;
    f.Copying = {440, QStringLiteral("Die Datei wird kopiert..."), "Label7"};
    f.Copied = {441, QStringLiteral("Kopieren ist beendet."), "Label9"};
    // Four mail steps need four captions and four cells. Counting from 11, the captions take
    // Label11 to Label14, so the cells can start at Label15 and end at Label18. Another step would
    // make the two ranges collide.
    f.MailSteps = {466, 467, 468, 469};
    f.MailCaptionPrefix = "Label";
    f.MailCaptionFirst = 11;
    f.MailCellPrefix = "Label";
    f.MailCellFirst = 15;
    f.NoUnits = 11751;
    f.ExportFailed = 11752;
    f.CopyFailed = 11753;
    f.MailFailed = 11754;
    f.NoTarget = 11755;
    f.MailOff = 11756;
    return f;
}

} // namespace

// ---------------------------------------------------------------------------
// The wizard

TNorvExportDialog::TNorvExportDialog(QWidget *parent)
    : TQlMammoExportDialog(parent, msgQueue, exportForm(), NVExchangeTables(), QlExport::ModuleDin,
                           uint32_t(ExportFormat))
{
    setObjectName(QStringLiteral("TNorvExportDialog"));
    // Gives the wizard its own section, so its remembered control states stay apart from those of
    // other dialogs.
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
}

void TNorvExportDialog::MailSent()
{
    // Index 3 is the last of the four mail steps, shown only once the mail has gone out.
    MailCaptions[3]->show();
    MailCells[3]->show();
    Button1->setEnabled(true);
}

void TNorvExportDialog::Failed(TQlExportFailure failure, const QString &detail)
{
    // The base class handles each failure first. Only a mail failure goes on to the cleanup and
    // the button changes below; the others end with the base handling.
    TQlMammoExportDialog::Failed(failure, detail);
    if (failure != TQlExportFailure::Mail)
        return;
    Cleanup();
    Button2->hide();
    // Enabled as in MailSent, so Button1 can be used after either end of the mailing.
    Button1->setEnabled(true);
}

} // namespace Norv
