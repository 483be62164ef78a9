// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvimportdialog.h"
#include "qllangwidgets.h"
#include "qlfailuretext.h"

#include "fvimporttexts.h"
#include "fvdialogsettings.h"
#include "fvimport2x.h"
#include "fvnav.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qldateedit.h"
#include "ui_fvimportrenamedialog.h"

#include <QCheckBox>
#include <QMap>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Korv {

using namespace FVImportTexts;

// ---------------------------------------------------------------------------
// Rename dialogs

namespace {

// A rename dialog's German texts with their numbers, by which it is
// translated.
struct TRenameTexts
{
    // Both constructors below fill this struct by position with a braced list, so the fields have
    // to stay in this order: a number, then the text that belongs to it. Two swapped numbers would
    // still compile and show the wrong translation.
    int32_t TitleTag;
    const char *Title;
    int32_t InsertTag;
    const char *Insert;
    int32_t RenameTag;
    const char *Rename;
    int32_t EditTag;
    const char *Edit;
};

// Both rename dialogs by their form (fvimportrenamedialog.ui): the two
// choices, the new name or date, and OK and Cancel at the right of the last
// row; translated. Answers the OK button.
template <class Clash> QPushButton *layOutRenameDialog(Clash *dialog, const TRenameTexts &texts)
{
    // The form object is just a set of pointers. setupUi gives the widgets to the dialog as
    // parent, so they outlive this local variable, and what is needed later has to be passed on
    // before the function returns.
    Ui::TFVImportRenameDialog ui;
    ui.setupUi(dialog);
    // The numbers are stored as "tag" properties before the translation below runs. The German
    // texts set beside them are what shows when LC is null.
    dialog->setProperty("tag", int(texts.TitleTag));
    dialog->setWindowTitle(QString::fromUtf8(texts.Title));
    ui.RadioButton1->setText(QString::fromUtf8(texts.Insert));
    ui.RadioButton1->setProperty("tag", int(texts.InsertTag));
    ui.RadioButton2->setText(QString::fromUtf8(texts.Rename));
    ui.RadioButton2->setProperty("tag", int(texts.RenameTag));
    ui.Caption->setText(QString::fromUtf8(texts.Edit));
    ui.Caption->setProperty("tag", int(texts.EditTag));
    // The constructors hand their base class an empty TQlClashForm, so it learns here which
    // widgets hold the two choices and where the input goes.
    dialog->TakeForm(ui.RadioButton1, ui.RadioButton2, ui.EditPlace);
    // Cancel means the same in both dialogs and is connected here. OK is returned instead, because
    // its slot belongs to a different base class in each dialog.
    QObject::connect(ui.CancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    if (LC)
        QlTranslateControls(*LC, dialog);
    // Sized after the translation, since the height hint depends on the final texts. The width is
    // always 420.
    dialog->resize(420, dialog->sizeHint().height());
    return ui.OKButton;
}

} // namespace

// Asks what to do when an imported configuration's name is already taken. The base class works
// with names, so the input is a new name; the layout is shared with the dialog for reference
// values below.
TFVCombImportRenameDialog::TFVCombImportRenameDialog(QWidget *parent) : TQlNameClashDialog(TQlClashForm{}, parent)
{
    setObjectName(QStringLiteral("FVCombImportRenameDialog"));
    QPushButton *ok = layOutRenameDialog(
        this,
        {TxtCombDialog, "Konfiguration existiert bereits", TxtCombInsert, "Daten in existierende Konfiguration einfügen",
         TxtCombRename, "Konfiguration umbenennen", TxtNewName, "neuer Name:"});
    // OK goes to the base class's OKButtonClick rather than straight to accept(), so pressing it
    // does not by itself close the dialog.
    connect(ok, &QPushButton::clicked, this, &TQlNameClashDialog::OKButtonClick);
}

// Supplies the wording for a new name that is taken as well. It just shows the message and leaves
// the dialog's state alone.
void TFVCombImportRenameDialog::ShowRefusal()
{
    MdMessageDlg(GetLTextOr(TxtCombExists, QStringLiteral("Eine Konfiguration mit diesem Namen existiert bereits.")), mtError,
                 QlMbSet(mbOK), 0);
}

// The counterpart for reference values, which are told apart by date. It therefore derives from
// the date dialog and its input is a new date.
TFVNomImportRenameDialog::TFVNomImportRenameDialog(QWidget *parent) : TQlDateClashDialog(TQlClashForm{}, parent)
{
    setObjectName(QStringLiteral("FVNomImportRenameDialog"));
    QPushButton *ok = layOutRenameDialog(
        this,
        {TxtNomDialog, "Bezugswert existiert bereits", TxtNomInsert, "Daten in existierenden Bezugswert einfügen",
         TxtNomRename, "Bezugswert umbenennen", TxtNewDate, "neuer Datum:"});
    connect(ok, &QPushButton::clicked, this, &TQlDateClashDialog::OKButtonClick);
}

void TFVNomImportRenameDialog::ShowRefusal()
{
    MdMessageDlg(GetLTextOr(TxtNomExists, QStringLiteral("Ein Bezugswert mit diesem Datum existiert bereits.")), mtError,
                 QlMbSet(mbOK), 0);
}

// ---------------------------------------------------------------------------
// The wizard

TFVImportDialog::TFVImportDialog(QWidget *parent) : TQlImportWizard(parent, msgQueue)
{
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
    // These two kinds match the branches in Unpack: containers of 3.0 and export sets of 2.x.
    SetFileFilters({QStringLiteral("Quillane 3.0 (*.ql3)"), QStringLiteral("Quillane 2.0 (*.ql2)")});
    // The lookup function is passed along with the text numbers, so the base class can fetch its
    // button texts itself.
    SetButtonTexts({&GetLTextOr, TxtNext, TxtBack, TxtCancel});
    // Next waits for a file that can be read; a file's problems are told
    // in a message box as soon as it is chosen.
    SetNextWaitsForFile(true);
    // Comes last because it places widgets such as Edit1, Button4 and the progress bars, which it
    // does not create itself.
    buildForm();
}

TFVImportDialog::~TFVImportDialog() = default;

// Fills the four wizard pages. German texts are set together with their "tag" numbers, and
// FormShow translates by those numbers later, so a new visible text needs both.
void TFVImportDialog::buildForm()
{
    setObjectName(QStringLiteral("FVImportDialog"));
    setProperty("tag", int(TxtTitle));
    setWindowTitle(QStringLiteral("Daten importieren"));
    setModal(true);

    // Page 0: file.
    QWidget *filePage = Page(PageFile);
    filePage->setObjectName(QStringLiteral("Dateiauswahl"));
    auto *fileLayout = new QGridLayout(filePage);
    fileLayout->addWidget(PageTitle(filePage, TxtPageFile, QStringLiteral("Dateiauswahl")), 0, 0, 1, 3);
    Button4->setText(QStringLiteral("&Durchsuchen"));
    Button4->setProperty("tag", int(TxtBrowse));
    // This button leads into the master data import, which needs no export file. FormShow hides it
    // when the file is given beforehand.
    Button5 = new QPushButton(QStringLiteral("Quillane 2.x Stammdaten importieren"), filePage);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setProperty("tag", int(TxtMasterData));
    fileLayout->addWidget(TaggedCaption(filePage, TxtFile, QStringLiteral("Datei:")), 1, 0);
    fileLayout->addWidget(Edit1, 1, 1);
    fileLayout->addWidget(Button4, 1, 2);
    fileLayout->addWidget(TaggedCaption(filePage, TxtDateRange, QStringLiteral("Datumsbereich:")), 2, 0);
    fileLayout->addWidget(DateRangeLabel, 2, 1, 1, 2);
    fileLayout->addWidget(TaggedCaption(filePage, TxtCombs, QStringLiteral("Enthaltene Konfigurationen:")), 3, 0, 1, 3);
    fileLayout->addWidget(ListBox1, 4, 0, 1, 3);
    fileLayout->addWidget(Button5, 5, 0, 1, 3, Qt::AlignLeft);
    fileLayout->setColumnStretch(1, 1);
    fileLayout->setRowStretch(4, 1);

    // Page 1: preparing.
    QWidget *preparePage = Page(PagePrepare);
    preparePage->setObjectName(QStringLiteral("Vorbereitung"));
    auto *prepareLayout = new QVBoxLayout(preparePage);
    prepareLayout->addWidget(PageTitle(preparePage, TxtPagePrepare, QStringLiteral("Vorbereitung")));
    ProgressBar2->setRange(0, 17);
    prepareLayout->addWidget(TaggedCaption(preparePage, TxtUnpacking, QStringLiteral("Daten werden entpackt:")));
    prepareLayout->addWidget(ProgressBar1);
    prepareLayout->addWidget(TaggedCaption(preparePage, TxtPreparing, QStringLiteral("Daten vorbereiten:")));
    prepareLayout->addWidget(ProgressBar2);
    prepareLayout->addStretch(1);

    // Page 2: options.
    QWidget *optionsPage = Page(PageOptions);
    optionsPage->setObjectName(QStringLiteral("Importoptionen"));
    auto *optionsLayout = new QGridLayout(optionsPage);
    optionsLayout->addWidget(PageTitle(optionsPage, TxtPageOptions, QStringLiteral("Importoptionen")), 0, 0, 1, 3);
    QLRadioButton1->setText(QStringLiteral("in neue Gruppe importieren:"));
    QLRadioButton1->setProperty("tag", int(TxtNewGroup));
    QLRadioButton2->setText(QStringLiteral("in bestehende Gruppe importieren:"));
    QLRadioButton2->setProperty("tag", int(TxtExistingGroup));
    GroupListLabel->setText(QStringLiteral("Gruppe:"));
    GroupListLabel->setProperty("tag", int(TxtGroup));
    // This caption and GroupLabel stand in for the group choice during a master data import, where
    // groups come from the old tables. They stay hidden until Button5Click shows them.
    GroupCaption = TaggedCaption(optionsPage, TxtGroup, QStringLiteral("Gruppe:"));
    GroupLabel = new QLabel(optionsPage);
    GroupLabel->setObjectName(QStringLiteral("GroupLabel"));
    GroupCaption->hide();
    GroupLabel->hide();
    // In a master data import this box also decides whether existing groups are merged, not just
    // configurations; see ImportTables.
    QLCheckBox1->setText(QStringLiteral("in bestehende Konfigurationen einfügen"));
    QLCheckBox1->setProperty("tag", int(TxtMergeCombs));
    QLCheckBox2->setText(QStringLiteral("bestehende Bezugswerte überschreiben"));
    QLCheckBox2->setProperty("tag", int(TxtTakeNoms));
    optionsLayout->addWidget(QLRadioButton1, 1, 0, 1, 3);
    optionsLayout->addWidget(QLEdit1, 2, 1, 1, 2);
    optionsLayout->addWidget(QLRadioButton2, 3, 0, 1, 3);
    optionsLayout->addWidget(GroupListLabel, 4, 0, Qt::AlignRight);
    optionsLayout->addWidget(GroupList, 4, 1, 1, 2);
    optionsLayout->addWidget(GroupCaption, 5, 0, Qt::AlignRight);
    optionsLayout->addWidget(GroupLabel, 5, 1, 1, 2);
    optionsLayout->addWidget(QLCheckBox1, 6, 1, 1, 2);
    optionsLayout->addWidget(QLCheckBox2, 7, 1, 1, 2);
    optionsLayout->setColumnMinimumWidth(0, 24);
    optionsLayout->setColumnStretch(2, 1);
    optionsLayout->setRowStretch(8, 1);

    // Page 3: import.
    QWidget *importPage = Page(PageImport);
    importPage->setObjectName(QStringLiteral("Import"));
    auto *importLayout = new QGridLayout(importPage);
    importLayout->addWidget(PageTitle(importPage, TxtPageImport, QStringLiteral("Import")), 0, 0, 1, 2);
    CombLabel = new QLabel(importPage);
    CombLabel->setObjectName(QStringLiteral("CombLabel"));
    ResultLabel = new QLabel(importPage);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    ResultLabel->setWordWrap(true);
    importLayout->addWidget(TaggedCaption(importPage, TxtComb, QStringLiteral("Konfiguration:")), 1, 0);
    importLayout->addWidget(CombLabel, 1, 1);
    importLayout->addWidget(TaggedCaption(importPage, TxtNom, QStringLiteral("Bezugswert:")), 2, 0);
    importLayout->addWidget(NomLabel, 2, 1);
    importLayout->addWidget(ProgressBar3, 3, 0, 1, 2);
    importLayout->addWidget(ResultLabel, 4, 0, 1, 2);
    importLayout->setColumnStretch(1, 1);
    importLayout->setRowStretch(5, 1);

    connect(Button5, &QPushButton::clicked, this, &TFVImportDialog::Button5Click);
    resize(520, 380);
}

// A null nav is allowed and leaves the source group as it was.
void TFVImportDialog::SetSourceNav(const TFVNav *nav)
{
    if (nav)
        SetSourceGroup(nav->GroupID());
}

void TFVImportDialog::FormShow()
{
    if (LC)
        QlTranslateControls(*LC, this);
    // A failure to read the groups is reported but does not stop the dialog from opening. The list
    // is filled before the base class's FormShow runs.
    try {
        FillGroupList(FVGroupList(QlDatabase::AliasName));
    } catch (const std::exception &e) {
        MdMessageDlg(QlReportedReason(QStringLiteral("Import, group list"), e), mtError, QlMbSet(mbOK), 0);
    }
    TQlImportWizard::FormShow();
    // With a preset file the dialog is meant for that file, so the way to the master data is taken
    // away.
    if (!PresetFile().isEmpty())
        Button5->hide();
}

TQlImportFileInfo TFVImportDialog::ReadFileInfo(const QString &path) const
{
    return FVReadFileHeader(path);
}

// An empty message means there is nothing to tell and no box appears. MessageIsError just picks
// the kind of box.
void TFVImportDialog::ShowFileMessage()
{
    if (!m_info.Message.isEmpty())
        MdMessageDlg(m_info.Message, m_info.MessageIsError ? mtError : mtInformation, QlMbSet(mbOK), 0);
}

// During a master data import the two choices are hidden and both check boxes stay usable, so the
// base class's reaction to a choice is skipped.
void TFVImportDialog::RadioButtonClick()
{
    if (!m_masterMode)
        TQlImportWizard::RadioButtonClick();
}

// Switches the wizard to the master data import and goes straight to the options, past the file
// and preparation pages. Unpack is therefore not part of this path; ImportTables loads the tables
// itself. The flag set here is also read by RadioButtonClick and OptionsAccepted.
void TFVImportDialog::Button5Click()
{
    // Set before QLRadioButton2 is checked below, so RadioButtonClick already sees the master data
    // mode if that change reaches it.
    m_masterMode = true;
    QLRadioButton1->hide();
    QLRadioButton2->hide();
    QLEdit1->hide();
    GroupList->hide();
    GroupListLabel->hide();
    QLCheckBox1->setEnabled(true);
    QLCheckBox2->setEnabled(true);
    QLRadioButton2->setChecked(true);
    GroupCaption->show();
    GroupLabel->show();
    SetPage(PageOptions);
    // Drops whatever an earlier chosen file left behind, including its names and message, and
    // marks the source as 2.x data.
    m_info = TFVImportFileInfo();
    m_info.FileKind = fk2x;
    m_info.FormatNumber = 3;
    Button1->setEnabled(true);

    const QString path = FVQuil2AliasPath();
    if (!path.isEmpty()) {
        // The native separators are for display; m_quil2Path keeps the path as it was read. The
        // line breaks around the argument put the folder in a paragraph of its own within the
        // question.
        const QString question =
            sub(631, QStringLiteral("Die Daten von Quillane 2.x wurden gefunden in:{1}Sollen sie von dort importiert werden?"),
                QStringLiteral("\n\n") + QDir::toNativeSeparators(path) + QStringLiteral("\n\n"));
        if (MdMessageDlg(question, mtConfirmation, QlMbSet(mbYes) | QlMbSet(mbNo), 0) == mrYes)
            m_quil2Path = path;
        else
            GetQuil2Path();
    } else {
        MdMessageDlg(GetLTextOr(627, QStringLiteral("Eine Installation von Quillane 2.x wurde nicht gefunden. Bitte wählen Sie ihr Datenverzeichnis.")),
                     mtInformation, QlMbSet(mbOK), 0);
        GetQuil2Path();
    }
}

void TFVImportDialog::GetQuil2Path()
{
    // The dialog opens at the folder chosen before, if there is one. Cancelling returns an empty
    // string, which replaces the earlier folder, and ImportTables then refuses to run until a
    // folder is chosen.
    const QString folder = QFileDialog::getExistingDirectory(
        this, GetLTextOr(626, QStringLiteral("Datenverzeichnis von Quillane 2.x wählen")), m_quil2Path);
    m_quil2Path = folder;
}

// Turns the chosen file into m_source, using dir for the unpacked tables. False means the user
// cancelled or the kind of file is not handled here; damaged data is signalled by exceptions,
// which are not caught here.
bool TFVImportDialog::Unpack(const QString &file, const QString &dir)
{
    // Released first, so that a cancelled or failed attempt cannot leave the tables of an earlier
    // file to be imported.
    m_source.reset();
    if (m_info.FileKind == fkContainer) {
        FVExtractContainer(file, dir, ProgressTo(ProgressBar1));
        m_source = std::make_unique<TFVImportSource>(FVLoadContainerSource(dir, m_info.FormatNumber, ProgressTo(ProgressBar2)));
        return true;
    }
    if (m_info.FileKind == fk2x) {
        TFV2xHeader header;
        // Anything but OK, including closing the box, counts as cancelling the disk change.
        const auto ask = [](const QString &text) {
            return MdMessageDlg(text, mtError, QlMbSet(mbOK) | QlMbSet(mbCancel), 0) == mrOk;
        };
        if (!FVReadMedia(file, dir, header, ask, ProgressTo(ProgressBar1)))
            return false;
        // The order matters: FVReadMedia joins the disks in dir and fills header from the first
        // one, this call cuts the joined stream by that header's offsets and sizes, and
        // FVLoad2xSource reads the resulting tables.
        FVCreateTmpDB(dir, header, ProgressTo(ProgressBar2));
        m_source = std::make_unique<TFVImportSource>(FVLoad2xSource(dir));
        return true;
    }
    return false;
}

void TFVImportDialog::UnpackFailed(const QString &text)
{
    // What the file seemed to hold is forgotten: Next waits for another one.
    m_source.reset();
    m_info.FileKind = fkNone;
    m_info.FormatNumber = 0;
    m_info.Names.clear();
    // Called after the fields are cleared, so the page shows the empty state before the message
    // box blocks.
    FillHeaderInfo();
    MdMessageDlg(text, mtError, QlMbSet(mbOK), 0);
}

// Checks the choice of group before the import. A master data import has no such choice and passes
// at once. A name of blanks counts as empty, and an index below 0 means that no group is selected.
bool TFVImportDialog::OptionsAccepted()
{
    if (m_masterMode)
        return true;
    if (QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
        MdMessageDlg(GetLTextOr(TxtNoGroupName, QStringLiteral("Bitte geben Sie einen Namen für die neue Gruppe ein.")),
                     mtInformation, QlMbSet(mbOK), 0);
        QLEdit1->setFocus();
        return false;
    }
    if (QLRadioButton2->isChecked() && GroupList->currentIndex() < 0) {
        MdMessageDlg(GetLTextOr(TxtNoGroup, QStringLiteral("Bitte wählen Sie eine Gruppe.")), mtInformation, QlMbSet(mbOK), 0);
        return false;
    }
    return true;
}

// Collects the options, runs the merger and shows the counts. Exceptions from loading or merging
// end in the message at the bottom and the answer false, so the caller does not have to catch
// them.
bool TFVImportDialog::ImportTables()
{
    TFVImportOptions options;
    try {
        if (m_masterMode) {
            if (m_quil2Path.isEmpty())
                throw QlException(GetLTextOr(627, QStringLiteral("Eine Installation von Quillane 2.x wurde nicht gefunden. Bitte wählen Sie ihr Datenverzeichnis.")));
            // The tables are read anew on each attempt, so a retry after a failure picks up the
            // current folder.
            m_source = std::make_unique<TFVImportSource>(FVLoad2xMasterSource(m_quil2Path));
            options.Mode = TFVImportOptions::GroupsByName;
            options.MergeGroups = QLCheckBox1->isChecked();
            options.MergeCombs = QLCheckBox1->isChecked();
            options.TakeNoms = QLCheckBox2->isChecked();
        } else {
            // Without unpacked tables there is nothing to import; this answers false without a
            // message.
            if (!m_source)
                return false;
            const bool existing = QLRadioButton2->isChecked();
            options.Mode = existing ? TFVImportOptions::ExistingGroup : TFVImportOptions::NewGroup;
            options.NewGroupName = QLEdit1->text().trimmed();
            // Stays -1 when the list has no selection, which is normal for a new group.
            options.GroupID = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
            // A new group has nothing to merge into, so check marks left from an earlier choice
            // are ignored. With QLCheckBox1 checked and QLRadioButton1 selected, MergeCombs is
            // false.
            options.MergeCombs = existing && QLCheckBox1->isChecked();
            options.TakeNoms = existing && QLCheckBox2->isChecked();
        }
        TFVImportMerger merger(QlDatabase::AliasName);
        merger.OnCombClash = NameClashHandler();
        merger.OnNomClash = DateClashHandler();
        // Capturing this is sound because the merger is local to this call and is gone before the
        // dialog.
        merger.OnProgress = [this](const QString &group, const QString &comb, const QString &nom, qint64 position,
                                   qint64 maximum) {
            GroupLabel->setText(group);
            CombLabel->setText(comb);
            NomLabel->setText(nom);
            ShowMergeProgress(position, maximum);
        };
        // Assigned after Run has returned, so an import that throws leaves the earlier statistics
        // unchanged.
        m_stats = merger.Run(*m_source, options);
        // With 2 configurations, 3 reference values and 120 measurements the German text reads
        // "Importiert: 2 Konfigurationen, 3 Bezugswerte, 120 Messungen." The inserted values are
        // plain numbers, so a later replacement cannot hit an earlier one.
        QString result =
            GetLTextOr(TxtImported, QStringLiteral("Importiert: {1} Konfigurationen, {2} Bezugswerte, {3} Messungen."))
                .replace(QLatin1String("{1}"), QString::number(m_stats.Combs))
                .replace(QLatin1String("{2}"), QString::number(m_stats.Noms))
                .replace(QLatin1String("{3}"), QString::number(m_stats.Acts));
        // Missing film types are added as a note below the counts; the import still counts as
        // successful.
        const QString missing = FVMissingFilmTypesText(m_stats);
        if (!missing.isEmpty())
            result += QStringLiteral("\n\n") + missing;
        ResultLabel->setWordWrap(true);
        ResultLabel->setText(result);
        return true;
    } catch (const std::exception &e) {
        MdMessageDlg(sub(TxtImportFailed, QStringLiteral("Der Import ist fehlgeschlagen; es wurden keine Daten verändert: {1}"),
                         QlReportedReason(QStringLiteral("Import"), e)),
                     mtError, QlMbSet(mbOK), 0);
        return false;
    }
}

QString TFVImportDialog::FinishText() const
{
    return GetLTextOr(TxtFinish, QStringLiteral("Fertig"));
}

// ImportTables keeps m_source when it fails, so tables from a file are still there for the next
// attempt.
void TFVImportDialog::ImportFailed()
{
    // The import was rolled back: the options can be changed and the import
    // tried again.
    ReturnToPage(PageOptions);
}

// A name clash concerns configurations. The caller owns the returned dialog; the wizard is its
// parent as well, and deleting the dialog first detaches it from the wizard.
std::unique_ptr<TQlNameClashDialog> TFVImportDialog::NewNameClashDialog()
{
    return std::make_unique<TFVCombImportRenameDialog>(this);
}

std::unique_ptr<TQlDateClashDialog> TFVImportDialog::NewDateClashDialog()
{
    return std::make_unique<TFVNomImportRenameDialog>(this);
}

// Runs the wizard modally and answers the dialog's result. importedGroup may be null; otherwise it
// is always written, with -1 when no group was imported. If several groups were imported, it gets
// the first.
int FVExecImportDialog(QWidget *parent, int32_t groupId, int32_t *importedGroup)
{
    TFVImportDialog dialog(parent);
    dialog.SetSourceGroup(groupId);
    const int result = dialog.exec();
    if (importedGroup)
        *importedGroup = dialog.Stats().GroupIDs.isEmpty() ? -1 : dialog.Stats().GroupIDs.first();
    return result;
}

// Answers 0 when data was imported and -1 otherwise, also for a null rec. The result of exec() is
// not used; Imported() decides.
int32_t FVImportMailedFile(const TImportFileRec *rec)
{
    if (!rec)
        return -1;
    TFVImportDialog dialog(rec->Owner);
    // Has to come before exec(), because FormShow looks at the preset file to decide whether the
    // master data button is shown.
    dialog.SetPresetFile(QlImportFileName(*rec));
    dialog.exec();
    return dialog.Imported() ? 0 : -1;
}

} // namespace Korv
