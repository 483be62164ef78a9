// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvimport.h"

#include "fvimporttexts.h"
#include "fvdialogsettings.h"
#include "fvimport2x.h"
#include "fvmodule.h"
#include "fvnav.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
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

using namespace FVImportTexts;

// ---------------------------------------------------------------------------
// Rename dialogs

namespace {

QLabel *tagged(QLabel *label, int32_t tag)
{
    label->setProperty("tag", tag);
    return label;
}

template <typename Button> Button *taggedButton(Button *button, const char *name, int32_t tag)
{
    button->setObjectName(QLatin1String(name));
    button->setProperty("tag", tag);
    return button;
}

// OK and Cancel at the right of the last row.
void addButtonRow(QGridLayout *layout, QPushButton *ok, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
}

} // namespace

TFVCombImportRenameDialog::TFVCombImportRenameDialog(QWidget *parent) : TQlNameClashDialog(parent)
{
    setObjectName(QStringLiteral("FVCombImportRenameDialog"));
    setProperty("tag", int(TxtCombDialog));
    setWindowTitle(QStringLiteral("Konfiguration existiert bereits"));
    auto *layout = new QGridLayout(this);
    RadioButton1->setText(QStringLiteral("Daten in existierende Konfiguration einfügen"));
    RadioButton1->setProperty("tag", int(TxtCombInsert));
    RadioButton2->setText(QStringLiteral("Konfiguration umbenennen"));
    RadioButton2->setProperty("tag", int(TxtCombRename));
    auto *ok = taggedButton(new QPushButton(QStringLiteral("OK"), this), "OKButton", TxtOk);
    ok->setDefault(true);
    auto *cancel = taggedButton(new QPushButton(QStringLiteral("Abbruch"), this), "CancelButton", TxtCancel);
    layout->addWidget(RadioButton1, 0, 0, 1, 2);
    layout->addWidget(RadioButton2, 1, 0, 1, 2);
    layout->addWidget(tagged(new QLabel(QStringLiteral("neuer Name:"), this), TxtNewName), 2, 0);
    layout->addWidget(Edit1, 2, 1);
    addButtonRow(layout, ok, cancel);
    connect(ok, &QPushButton::clicked, this, &TFVCombImportRenameDialog::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (LC)
        LC->TranslateControls(this);
    resize(420, sizeHint().height());
}

void TFVCombImportRenameDialog::OKButtonClick()
{
    if (Refused()) {
        MdMessageDlg(FVText(TxtCombExists, QStringLiteral("Eine Konfiguration mit diesem Namen existiert bereits.")),
                     mtError, mbSet(mbOK), 0);
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    accept();
}

TFVNomImportRenameDialog::TFVNomImportRenameDialog(QWidget *parent) : TQlDateClashDialog(parent)
{
    setObjectName(QStringLiteral("FVNomImportRenameDialog"));
    setProperty("tag", int(TxtNomDialog));
    setWindowTitle(QStringLiteral("Bezugswert existiert bereits"));
    auto *layout = new QGridLayout(this);
    RadioButton1->setText(QStringLiteral("Daten in existierenden Bezugswert einfügen"));
    RadioButton1->setProperty("tag", int(TxtNomInsert));
    RadioButton2->setText(QStringLiteral("Bezugswert umbenennen"));
    RadioButton2->setProperty("tag", int(TxtNomRename));
    Edit1->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    auto *ok = taggedButton(new QPushButton(QStringLiteral("OK"), this), "OKButton", TxtOk);
    ok->setDefault(true);
    auto *cancel = taggedButton(new QPushButton(QStringLiteral("Abbruch"), this), "CancelButton", TxtCancel);
    layout->addWidget(RadioButton1, 0, 0, 1, 2);
    layout->addWidget(RadioButton2, 1, 0, 1, 2);
    layout->addWidget(tagged(new QLabel(QStringLiteral("neuer Datum:"), this), TxtNewDate), 2, 0);
    layout->addWidget(Edit1, 2, 1);
    addButtonRow(layout, ok, cancel);
    connect(ok, &QPushButton::clicked, this, &TFVNomImportRenameDialog::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    if (LC)
        LC->TranslateControls(this);
    resize(420, sizeHint().height());
}

void TFVNomImportRenameDialog::OKButtonClick()
{
    if (Refused()) {
        MdMessageDlg(FVText(TxtNomExists, QStringLiteral("Ein Bezugswert mit diesem Datum existiert bereits.")),
                     mtError, mbSet(mbOK), 0);
        Edit1->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------
// The wizard

namespace {

QLabel *captionLabel(QWidget *parent, int32_t tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("tag", tag);
    return label;
}

QLabel *pageTitle(QWidget *parent, int32_t tag, const QString &text)
{
    QLabel *label = captionLabel(parent, tag, text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

void keepInRegistry(QWidget *control)
{
    control->setProperty("SaveToRegistry", true);
    control->setProperty("RegValueName", control->objectName());
}

} // namespace

TFVImportDialog::TFVImportDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    m_combClash = [this](const QString &name, const std::function<bool(const QString &)> &taken) {
        return askComb(name, taken);
    };
    m_nomClash = [this](const QString &combName, double date, const std::function<bool(double)> &taken) {
        return askNom(combName, date, taken);
    };
}

TFVImportDialog::~TFVImportDialog()
{
    CleanUp();
}

void TFVImportDialog::buildForm()
{
    setObjectName(QStringLiteral("FVImportDialog"));
    setProperty("tag", int(TxtTitle));
    setWindowTitle(QStringLiteral("Daten importieren"));
    setModal(true);
    auto *main = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    main->addWidget(Notebook1, 1);

    // Page 0: file.
    auto *filePage = new QWidget(Notebook1);
    filePage->setObjectName(QStringLiteral("Dateiauswahl"));
    auto *fileLayout = new QGridLayout(filePage);
    fileLayout->addWidget(pageTitle(filePage, TxtPageFile, QStringLiteral("Dateiauswahl")), 0, 0, 1, 3);
    Edit1 = new QLineEdit(filePage);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    keepInRegistry(Edit1);
    Button4 = new QPushButton(QStringLiteral("&Durchsuchen"), filePage);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setProperty("tag", int(TxtBrowse));
    DateRangeLabel = new QLabel(QStringLiteral("---"), filePage);
    DateRangeLabel->setObjectName(QStringLiteral("DateRangeLabel"));
    ListBox1 = new QListWidget(filePage);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Button5 = new QPushButton(QStringLiteral("Quillane 2.x Stammdaten importieren"), filePage);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setProperty("tag", int(TxtMasterData));
    fileLayout->addWidget(captionLabel(filePage, TxtFile, QStringLiteral("Datei:")), 1, 0);
    fileLayout->addWidget(Edit1, 1, 1);
    fileLayout->addWidget(Button4, 1, 2);
    fileLayout->addWidget(captionLabel(filePage, TxtDateRange, QStringLiteral("Datumsbereich:")), 2, 0);
    fileLayout->addWidget(DateRangeLabel, 2, 1, 1, 2);
    fileLayout->addWidget(captionLabel(filePage, TxtCombs, QStringLiteral("Enthaltene Konfigurationen:")), 3, 0, 1, 3);
    fileLayout->addWidget(ListBox1, 4, 0, 1, 3);
    fileLayout->addWidget(Button5, 5, 0, 1, 3, Qt::AlignLeft);
    fileLayout->setColumnStretch(1, 1);
    fileLayout->setRowStretch(4, 1);
    Notebook1->addWidget(filePage);

    // Page 1: preparing.
    auto *preparePage = new QWidget(Notebook1);
    preparePage->setObjectName(QStringLiteral("Vorbereitung"));
    auto *prepareLayout = new QVBoxLayout(preparePage);
    prepareLayout->addWidget(pageTitle(preparePage, TxtPagePrepare, QStringLiteral("Vorbereitung")));
    ProgressBar1 = new QProgressBar(preparePage);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    ProgressBar2 = new QProgressBar(preparePage);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, 17);
    ProgressBar2->setValue(0);
    prepareLayout->addWidget(captionLabel(preparePage, TxtUnpacking, QStringLiteral("Daten werden entpackt:")));
    prepareLayout->addWidget(ProgressBar1);
    prepareLayout->addWidget(captionLabel(preparePage, TxtPreparing, QStringLiteral("Daten vorbereiten:")));
    prepareLayout->addWidget(ProgressBar2);
    prepareLayout->addStretch(1);
    Notebook1->addWidget(preparePage);

    // Page 2: options.
    auto *optionsPage = new QWidget(Notebook1);
    optionsPage->setObjectName(QStringLiteral("Importoptionen"));
    auto *optionsLayout = new QGridLayout(optionsPage);
    optionsLayout->addWidget(pageTitle(optionsPage, TxtPageOptions, QStringLiteral("Importoptionen")), 0, 0, 1, 3);
    QLRadioButton1 = new QRadioButton(QStringLiteral("in neue Gruppe importieren:"), optionsPage);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setProperty("tag", int(TxtNewGroup));
    QLRadioButton1->setChecked(true);
    keepInRegistry(QLRadioButton1);
    QLEdit1 = new QLineEdit(optionsPage);
    QLEdit1->setObjectName(QStringLiteral("QLEdit1"));
    keepInRegistry(QLEdit1);
    QLRadioButton2 = new QRadioButton(QStringLiteral("in bestehende Gruppe importieren:"), optionsPage);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    QLRadioButton2->setProperty("tag", int(TxtExistingGroup));
    keepInRegistry(QLRadioButton2);
    GroupListLabel = captionLabel(optionsPage, TxtGroup, QStringLiteral("Gruppe:"));
    GroupList = new QComboBox(optionsPage);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupCaption = captionLabel(optionsPage, TxtGroup, QStringLiteral("Gruppe:"));
    GroupLabel = new QLabel(optionsPage);
    GroupLabel->setObjectName(QStringLiteral("GroupLabel"));
    GroupCaption->hide();
    GroupLabel->hide();
    QLCheckBox1 = new QCheckBox(QStringLiteral("in bestehende Konfigurationen einfügen"), optionsPage);
    QLCheckBox1->setObjectName(QStringLiteral("QLCheckBox1"));
    QLCheckBox1->setProperty("tag", int(TxtMergeCombs));
    keepInRegistry(QLCheckBox1);
    QLCheckBox2 = new QCheckBox(QStringLiteral("bestehende Bezugswerte überschreiben"), optionsPage);
    QLCheckBox2->setObjectName(QStringLiteral("QLCheckBox2"));
    QLCheckBox2->setProperty("tag", int(TxtTakeNoms));
    keepInRegistry(QLCheckBox2);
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
    Notebook1->addWidget(optionsPage);

    // Page 3: import.
    auto *importPage = new QWidget(Notebook1);
    importPage->setObjectName(QStringLiteral("Import"));
    auto *importLayout = new QGridLayout(importPage);
    importLayout->addWidget(pageTitle(importPage, TxtPageImport, QStringLiteral("Import")), 0, 0, 1, 2);
    CombLabel = new QLabel(importPage);
    CombLabel->setObjectName(QStringLiteral("CombLabel"));
    NomLabel = new QLabel(importPage);
    NomLabel->setObjectName(QStringLiteral("NomLabel"));
    ProgressBar3 = new QProgressBar(importPage);
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    ProgressBar3->setValue(0);
    ResultLabel = new QLabel(importPage);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    ResultLabel->setWordWrap(true);
    importLayout->addWidget(captionLabel(importPage, TxtComb, QStringLiteral("Konfiguration:")), 1, 0);
    importLayout->addWidget(CombLabel, 1, 1);
    importLayout->addWidget(captionLabel(importPage, TxtNom, QStringLiteral("Bezugswert:")), 2, 0);
    importLayout->addWidget(NomLabel, 2, 1);
    importLayout->addWidget(ProgressBar3, 3, 0, 1, 2);
    importLayout->addWidget(ResultLabel, 4, 0, 1, 2);
    importLayout->setColumnStretch(1, 1);
    importLayout->setRowStretch(5, 1);
    Notebook1->addWidget(importPage);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    Button3 = new QPushButton(QStringLiteral("<< Zurück"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setProperty("tag", int(TxtBack));
    Button3->hide();
    Button1 = new QPushButton(QStringLiteral("Weiter >>"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setProperty("tag", int(TxtNext));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbruch"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setProperty("tag", int(TxtCancel));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFVImportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, &TFVImportDialog::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFVImportDialog::Button5Click);
    connect(QLRadioButton1, &QRadioButton::toggled, this, &TFVImportDialog::QLRadioButton1Click);
    resize(520, 380);
}

void TFVImportDialog::SetSourceNav(const TFVNav *nav)
{
    if (nav)
        SetSourceGroup(nav->GroupID());
}

void TFVImportDialog::SetClashHandlers(TFVCombClash comb, TFVNomClash nom)
{
    m_combClash = std::move(comb);
    m_nomClash = std::move(nom);
}

int TFVImportDialog::PageIndex() const
{
    return Notebook1->currentIndex();
}

void TFVImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFVImportDialog::FormShow()
{
    if (LC)
        LC->TranslateControls(this);
    ReadDialogSettings(this, DialogSection);
    try {
        GroupList->clear();
        for (const TFVExportItem &group : FVGroupList(QlDatabase::AliasName))
            GroupList->addItem(group.Name, group.ID);
        const int index = GroupList->findData(m_sourceGroup);
        GroupList->setCurrentIndex(index >= 0 ? index : (GroupList->count() > 0 ? 0 : -1));
    } catch (const std::exception &e) {
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
    }
    if (!m_presetFile.isEmpty()) {
        Edit1->setText(QDir::toNativeSeparators(m_presetFile));
        ReadFileHeader();
        Edit1->setEnabled(false);
        Button4->hide();
        Button5->hide();
    } else if (!Edit1->text().isEmpty() && QFileInfo(QDir::fromNativeSeparators(Edit1->text())).isFile()) {
        ReadFileHeader();
    } else {
        FillHeaderInfo();
    }
    QLRadioButton1Click();
    updateNext();
}

void TFVImportDialog::ReadFileHeader()
{
    m_info = FVReadFileHeader(QDir::fromNativeSeparators(Edit1->text()));
    FillHeaderInfo();
    if (!m_info.Message.isEmpty())
        MdMessageDlg(m_info.Message, m_info.MessageIsError ? mtError : mtInformation, mbSet(mbOK), 0);
    updateNext();
}

void TFVImportDialog::FillHeaderInfo()
{
    QlShowContainerInfo(DateRangeLabel, ListBox1, m_info.FileKind != fkNone, m_info.FromDate, m_info.ToDate,
                        m_info.Names);
}

void TFVImportDialog::updateNext()
{
    // Nothing readable, nothing to import: Next waits for a file.
    if (Notebook1->currentIndex() == 0)
        Button1->setEnabled(m_info.FileKind != fkNone);
}

void TFVImportDialog::QLRadioButton1Click()
{
    if (m_masterMode)
        return;
    const bool existing = QLRadioButton2->isChecked();
    GroupList->setEnabled(existing);
    GroupListLabel->setEnabled(existing);
    QLCheckBox1->setEnabled(existing);
    QLCheckBox2->setEnabled(existing);
    QLEdit1->setEnabled(QLRadioButton1->isChecked());
}

void TFVImportDialog::Button4Click()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("ql3"));
    dialog.setNameFilters({QStringLiteral("Quillane 3.0 (*.ql3)"), QStringLiteral("Quillane 2.0 (*.ql2)")});
    if (!Edit1->text().isEmpty())
        dialog.selectFile(QDir::fromNativeSeparators(Edit1->text()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Edit1->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    ReadFileHeader();
}

void TFVImportDialog::Button5Click()
{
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
    Notebook1->setCurrentIndex(2);
    m_info = TFVImportFileInfo();
    m_info.FileKind = fk2x;
    m_info.FormatNumber = 3;
    Button1->setEnabled(true);

    const QString path = FVQuil2AliasPath();
    if (!path.isEmpty()) {
        const QString question =
            sub(631, QStringLiteral("Die Daten von Quillane 2.x wurden gefunden in:{1}Sollen sie von dort importiert werden?"),
                QStringLiteral("\n\n") + QDir::toNativeSeparators(path) + QStringLiteral("\n\n"));
        if (MdMessageDlg(question, mtConfirmation, mbSet(mbYes) | mbSet(mbNo), 0) == mrYes)
            m_quil2Path = path;
        else
            GetQuil2Path();
    } else {
        MdMessageDlg(FVText(627, QStringLiteral("Eine Installation von Quillane 2.x wurde nicht gefunden. Bitte wählen Sie ihr Datenverzeichnis.")),
                     mtInformation, mbSet(mbOK), 0);
        GetQuil2Path();
    }
}

void TFVImportDialog::GetQuil2Path()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, FVText(626, QStringLiteral("Datenverzeichnis von Quillane 2.x wählen")), m_quil2Path);
    m_quil2Path = folder;
}

void TFVImportDialog::processMessages(int times)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFVImportDialog::Button1Click()
{
    WriteDialogSettings(this, DialogSection);
    switch (Notebook1->currentIndex()) {
    case 0:
        Notebook1->setCurrentIndex(1);
        Button1->setEnabled(false);
        processMessages(2);
        if (ExtractExpFile()) {
            Button1->setEnabled(true);
        } else {
            Notebook1->setCurrentIndex(0);
            updateNext();
        }
        break;
    case 1:
        Notebook1->setCurrentIndex(2);
        Button1->setEnabled(true);
        break;
    case 2:
        if (!m_masterMode && QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
            MdMessageDlg(FVText(TxtNoGroupName, QStringLiteral("Bitte geben Sie einen Namen für die neue Gruppe ein.")),
                         mtInformation, mbSet(mbOK), 0);
            QLEdit1->setFocus();
            break;
        }
        if (!m_masterMode && QLRadioButton2->isChecked() && GroupList->currentIndex() < 0) {
            MdMessageDlg(FVText(TxtNoGroup, QStringLiteral("Bitte wählen Sie eine Gruppe.")), mtInformation,
                         mbSet(mbOK), 0);
            break;
        }
        Notebook1->setCurrentIndex(3);
        Button1->setEnabled(false);
        processMessages(2);
        if (ImportTables()) {
            Button1->setText(FVText(TxtFinish, QStringLiteral("Fertig")));
            Button1->setEnabled(true);
            Button2->hide();
            m_imported = true;
            setResult(QDialog::Accepted);
        } else {
            // The import was rolled back: the options can be changed and the
            // import tried again.
            Notebook1->setCurrentIndex(2);
            Button1->setEnabled(true);
        }
        break;
    default:
        accept();
        break;
    }
}

bool TFVImportDialog::ExtractExpFile()
{
    const QString file = QDir::fromNativeSeparators(Edit1->text());
    try {
        m_source.reset();
        CleanUp();
        m_tempDir = FVMakeTempDir();
        auto bar = [this](QProgressBar *progressBar) {
            return [this, progressBar](qint64 position, qint64 maximum) {
                progressBar->setRange(0, 1000);
                progressBar->setValue(maximum > 0 ? int(position * 1000 / maximum) : 0);
                processMessages(1);
            };
        };
        if (m_info.FileKind == fkContainer) {
            FVExtractContainer(file, m_tempDir, bar(ProgressBar1));
            m_source = std::make_unique<TFVImportSource>(
                FVLoadContainerSource(m_tempDir, m_info.FormatNumber, bar(ProgressBar2)));
        } else if (m_info.FileKind == fk2x) {
            TFV2xHeader header;
            const auto ask = [](const QString &text) {
                return MdMessageDlg(text, mtError, mbSet(mbOK) | mbSet(mbCancel), 0) == mrOk;
            };
            if (!FVReadMedia(file, m_tempDir, header, ask, bar(ProgressBar1)))
                return false;
            FVCreateTmpDB(m_tempDir, header, bar(ProgressBar2));
            m_source = std::make_unique<TFVImportSource>(FVLoad2xSource(m_tempDir));
        } else {
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        m_source.reset();
        m_info.FileKind = fkNone;
        m_info.FormatNumber = 0;
        m_info.Names.clear();
        FillHeaderInfo();
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
        return false;
    }
}

bool TFVImportDialog::ImportTables()
{
    TFVImportOptions options;
    try {
        if (m_masterMode) {
            if (m_quil2Path.isEmpty())
                throw QlException(FVText(627, QStringLiteral("Eine Installation von Quillane 2.x wurde nicht gefunden. Bitte wählen Sie ihr Datenverzeichnis.")));
            m_source = std::make_unique<TFVImportSource>(FVLoad2xMasterSource(m_quil2Path));
            options.Mode = TFVImportOptions::GroupsByName;
            options.MergeGroups = QLCheckBox1->isChecked();
            options.MergeCombs = QLCheckBox1->isChecked();
            options.TakeNoms = QLCheckBox2->isChecked();
        } else {
            if (!m_source)
                return false;
            const bool existing = QLRadioButton2->isChecked();
            options.Mode = existing ? TFVImportOptions::ExistingGroup : TFVImportOptions::NewGroup;
            options.NewGroupName = QLEdit1->text().trimmed();
            options.GroupID = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
            options.MergeCombs = existing && QLCheckBox1->isChecked();
            options.TakeNoms = existing && QLCheckBox2->isChecked();
        }
        TFVImportMerger merger(QlDatabase::AliasName);
        merger.OnCombClash = m_combClash;
        merger.OnNomClash = m_nomClash;
        merger.OnProgress = [this](const QString &group, const QString &comb, const QString &nom, qint64 position,
                                   qint64 maximum) {
            // Drawn at once; no events are processed while the database is
            // locked for the import.
            GroupLabel->setText(group);
            CombLabel->setText(comb);
            NomLabel->setText(nom);
            ProgressBar3->setRange(0, int(std::max<qint64>(maximum, 1)));
            ProgressBar3->setValue(int(position));
            Notebook1->currentWidget()->repaint();
        };
        m_stats = merger.Run(*m_source, options);
        ResultLabel->setText(
            FVText(TxtImported, QStringLiteral("Importiert: {1} Konfigurationen, {2} Bezugswerte, {3} Messungen."))
                .replace(QLatin1String("{1}"), QString::number(m_stats.Combs))
                .replace(QLatin1String("{2}"), QString::number(m_stats.Noms))
                .replace(QLatin1String("{3}"), QString::number(m_stats.Acts)));
        return true;
    } catch (const std::exception &e) {
        MdMessageDlg(sub(TxtImportFailed, QStringLiteral("Der Import ist fehlgeschlagen; es wurden keine Daten verändert: {1}"),
                         errorText(e)),
                     mtError, mbSet(mbOK), 0);
        return false;
    }
}

TFVClashAnswer TFVImportDialog::askComb(const QString &name, const std::function<bool(const QString &)> &taken)
{
    TFVCombImportRenameDialog dialog(this);
    dialog.SetName(name);
    dialog.SetTakenCheck(taken);
    dialog.exec();
    return dialog.Answer();
}

TFVClashAnswer TFVImportDialog::askNom(const QString &, double date, const std::function<bool(double)> &taken)
{
    TFVNomImportRenameDialog dialog(this);
    dialog.SetDate(date);
    dialog.SetTakenCheck(taken);
    dialog.exec();
    return dialog.Answer();
}

void TFVImportDialog::CleanUp()
{
    if (m_tempDir.isEmpty())
        return;
    FVRemoveTempDir(m_tempDir);
    m_tempDir.clear();
}

int FVExecImportDialog(QWidget *parent, int32_t groupId)
{
    TFVImportDialog dialog(parent);
    dialog.SetSourceGroup(groupId);
    return dialog.exec();
}

int32_t FVCheckFileVersion(intptr_t formatNumber)
{
    // One answer for the mail import and the module message.
    return CheckFileVersion(formatNumber);
}

int32_t FVImportMailedFile(const TImportFileRec *rec)
{
    if (!rec)
        return -1;
    TFVImportDialog dialog(rec->Owner);
    dialog.SetPresetFile(ImportFileName(*rec));
    dialog.exec();
    return dialog.Imported() ? 0 : -1;
}
