// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkimport.h"
#include "vkimporttexts.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlnewid.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkdialogsettings.h"
#include "vkexport.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

using namespace VKImportTexts;

// ---------------------------------------------------------------------------
// Clash dialogs

namespace {

QPushButton *addOkCancel(QDialog *dialog, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Ok"), dialog);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(VKXText(TxtCancel, QStringLiteral("Abbruch")), dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

QLabel *errorLabel(QDialog *dialog)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("ErrorLabel"));
    label->setStyleSheet(QStringLiteral("color: red"));
    label->hide();
    return label;
}

} // namespace

TVKMammoImportRenameDialog::TVKMammoImportRenameDialog(QWidget *parent) : TQlNameClashDialog(parent)
{
    setObjectName(QStringLiteral("TVKMammoImportRenameDialog"));
    setWindowTitle(VKXText(TxtUnitExistsCaption, QStringLiteral("Mammoanlage existiert bereits")));
    auto *layout = new QVBoxLayout(this);
    RadioButton1->setText(VKXText(TxtUnitInsert, QStringLiteral("Daten in existierende Mammoanlage einfügen")));
    RadioButton2->setText(VKXText(TxtUnitRename, QStringLiteral("Mammoanlage umbenennen")));
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(new QLabel(VKXText(TxtNewName, QStringLiteral("neuer Name:")), this));
    layout->addWidget(Edit1);
    ErrorLabel = errorLabel(this);
    layout->addWidget(ErrorLabel);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TVKMammoImportRenameDialog::OKButtonClick);
}

void TVKMammoImportRenameDialog::OKButtonClick()
{
    if (Refused()) {
        ErrorLabel->setText(VKXText(TxtUnitExists, QStringLiteral("Es existiert bereits eine Mammoanlage mit diesem Namen.")));
        ErrorLabel->show();
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    accept();
}

TVKNomImportRenameDialog::TVKNomImportRenameDialog(QWidget *parent) : TQlDateClashDialog(parent)
{
    setObjectName(QStringLiteral("TVKNomImportRenameDialog"));
    setWindowTitle(VKXText(TxtNomExistsCaption, QStringLiteral("Bezugswert existiert bereits")));
    auto *layout = new QVBoxLayout(this);
    RadioButton1->setText(VKXText(TxtNomInsert, QStringLiteral("Daten in existierenden Bezugswert einfügen")));
    RadioButton2->setText(VKXText(TxtNomRename, QStringLiteral("Bezugswert umbenennen")));
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(new QLabel(VKXText(TxtNewDate, QStringLiteral("neuer Datum:")), this));
    layout->addWidget(Edit1);
    ErrorLabel = errorLabel(this);
    layout->addWidget(ErrorLabel);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TVKNomImportRenameDialog::OKButtonClick);
}

void TVKNomImportRenameDialog::OKButtonClick()
{
    if (Refused()) {
        ErrorLabel->setText(VKXText(TxtNomExists, QStringLiteral("Es existiert bereits ein Bezugswert mit diesem Datum.")));
        ErrorLabel->show();
        Edit1->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------
// The wizard

TVKImportDialog::TVKImportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVKImportDialog"));
    buildForm();
}

TVKImportDialog::~TVKImportDialog()
{
    CleanUp();
}

void TVKImportDialog::buildForm()
{
    setWindowTitle(VKXText(TxtTitle, QStringLiteral("Datenimport")));
    setMinimumWidth(520);
    auto *layout = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    layout->addWidget(Notebook1);
    auto label = [](QWidget *parent, int32_t id, const QString &german) { return new QLabel(VKXText(id, german), parent); };

    auto *page0 = new QWidget;
    auto *g0 = new QGridLayout(page0);
    g0->addWidget(label(page0, TxtPageFile, QStringLiteral("Dateiauswahl")), 0, 0, 1, 2);
    Edit1 = new QLineEdit(page0);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setProperty("SaveToRegistry", true);
    Edit1->setProperty("RegValueName", QStringLiteral("Edit1"));
    Button4 = new QPushButton(VKXText(TxtBrowse, QStringLiteral("&Durchsuchen")), page0);
    Button4->setObjectName(QStringLiteral("Button4"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit1, 1);
    fileRow->addWidget(Button4);
    g0->addLayout(fileRow, 1, 0, 1, 2);
    g0->addWidget(label(page0, TxtDateRange, QStringLiteral("Datumsbereich:")), 2, 0);
    DateRangeLabel = new QLabel(QStringLiteral("---"), page0);
    DateRangeLabel->setObjectName(QStringLiteral("DateRangeLabel"));
    g0->addWidget(DateRangeLabel, 2, 1);
    g0->addWidget(label(page0, TxtUnits, QStringLiteral("Enthaltene Mammoanlagen:")), 3, 0, 1, 2);
    ListBox1 = new QListWidget(page0);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMaximumHeight(140);
    g0->addWidget(ListBox1, 4, 0, 1, 2);
    g0->setColumnStretch(0, 1);
    MessageLabel = new QLabel(page0);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setStyleSheet(QStringLiteral("color: red"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setMinimumHeight(40);
    g0->addWidget(MessageLabel, 5, 0, 1, 2);
    g0->setRowStretch(6, 1);
    Notebook1->addWidget(page0);

    auto *page1 = new QWidget;
    auto *v1 = new QVBoxLayout(page1);
    v1->addWidget(label(page1, TxtPagePrepare, QStringLiteral("Vorbereitung")));
    v1->addWidget(label(page1, TxtUnpacking, QStringLiteral("Daten werden entpackt:")));
    ProgressBar1 = new QProgressBar(page1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    v1->addWidget(ProgressBar1);
    v1->addWidget(label(page1, TxtPreparing, QStringLiteral("Daten vorbereiten:")));
    ProgressBar2 = new QProgressBar(page1);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    v1->addWidget(ProgressBar2);
    v1->addStretch();
    Notebook1->addWidget(page1);

    auto *page2 = new QWidget;
    auto *g2 = new QGridLayout(page2);
    g2->addWidget(label(page2, TxtPageOptions, QStringLiteral("Importoptionen")), 0, 0, 1, 2);
    QLRadioButton1 = new QRadioButton(VKXText(TxtNewGroup, QStringLiteral("in neue Gruppe importieren:")), page2);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setChecked(true);
    QLEdit1 = new QLineEdit(page2);
    QLEdit1->setObjectName(QStringLiteral("QLEdit1"));
    QLRadioButton2 = new QRadioButton(VKXText(TxtExistingGroup, QStringLiteral("in bestehende Gruppe importieren:")), page2);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    GroupListLabel = label(page2, TxtGroup, QStringLiteral("Gruppe"));
    GroupList = new QComboBox(page2);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    QLCheckBox1 = new QCheckBox(VKXText(TxtMergeUnits, QStringLiteral("in bestehende Mammoanlagen einfügen")), page2);
    QLCheckBox1->setObjectName(QStringLiteral("QLCheckBox1"));
    QLCheckBox2 = new QCheckBox(VKXText(TxtTakeNoms, QStringLiteral("bestehende Bezugswerte überschreiben")), page2);
    QLCheckBox2->setObjectName(QStringLiteral("QLCheckBox2"));
    for (QWidget *w : std::initializer_list<QWidget *>{QLRadioButton1, QLRadioButton2, QLEdit1, QLCheckBox1, QLCheckBox2}) {
        w->setProperty("SaveToRegistry", true);
        w->setProperty("RegValueName", w->objectName());
    }
    g2->addWidget(QLRadioButton1, 1, 0);
    g2->addWidget(QLEdit1, 1, 1);
    g2->addWidget(QLRadioButton2, 2, 0, 1, 2);
    g2->addWidget(GroupListLabel, 3, 0);
    g2->addWidget(GroupList, 3, 1);
    g2->addWidget(QLCheckBox1, 4, 0, 1, 2);
    g2->addWidget(QLCheckBox2, 5, 0, 1, 2);
    g2->setRowStretch(6, 1);
    Notebook1->addWidget(page2);

    auto *page3 = new QWidget;
    auto *g3 = new QGridLayout(page3);
    g3->addWidget(label(page3, TxtPageImport, QStringLiteral("Import")), 0, 0, 1, 2);
    g3->addWidget(label(page3, TxtUnit, QStringLiteral("Mammoanlage:")), 1, 0);
    MammoLabel = new QLabel(page3);
    MammoLabel->setObjectName(QStringLiteral("MammoLabel"));
    g3->addWidget(MammoLabel, 1, 1);
    g3->addWidget(label(page3, TxtNom, QStringLiteral("Bezugswert:")), 2, 0);
    NomLabel = new QLabel(page3);
    NomLabel->setObjectName(QStringLiteral("NomLabel"));
    g3->addWidget(NomLabel, 2, 1);
    ProgressBar3 = new QProgressBar(page3);
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    g3->addWidget(ProgressBar3, 3, 0, 1, 2);
    g3->setRowStretch(4, 1);
    Notebook1->addWidget(page3);

    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(VKXText(TxtBack, QStringLiteral("<< Zurück")), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    Button1 = new QPushButton(VKXText(TxtNext, QStringLiteral("Weiter >>")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(VKXText(TxtCancel, QStringLiteral("Abbruch")), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TVKImportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, &TVKImportDialog::Button4Click);
    connect(QLRadioButton1, &QRadioButton::toggled, this, &TVKImportDialog::RadioButtonClick);
    connect(QLRadioButton2, &QRadioButton::toggled, this, &TVKImportDialog::RadioButtonClick);
}

void TVKImportDialog::SetSourceNav(const TVKNav *nav)
{
    m_sourceGroup = nav ? nav->GroupRec()->ID() : -1;
}

void TVKImportDialog::SetClashHandlers(TVKUnitClash unit, TVKNomClash nom)
{
    m_unitClash = std::move(unit);
    m_nomClash = std::move(nom);
}

int TVKImportDialog::PageIndex() const
{
    return Notebook1->currentIndex();
}

QString TVKImportDialog::ErrorText() const
{
    return MessageLabel->text();
}

void TVKImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TVKImportDialog::FormShow()
{
    m_shown = true;
    ReadDialogSettings(this, DialogSection);
    if (!m_presetFile.isEmpty()) {
        Edit1->setText(m_presetFile);
        ReadFileHeader();
        Edit1->setEnabled(false);
        Button4->hide();
    } else if (!Edit1->text().isEmpty() && QFileInfo::exists(Edit1->text())) {
        ReadFileHeader();
    } else {
        FillHeaderInfo();
    }
    RadioButtonClick();
}

void TVKImportDialog::Button4Click()
{
    const QString name = QFileDialog::getOpenFileName(this, QString(), Edit1->text(),
                                                      QStringLiteral("Quillane 3.0 (*.ql3)"));
    if (name.isEmpty())
        return;
    Edit1->setText(name);
    ReadFileHeader();
}

void TVKImportDialog::ReadFileHeader()
{
    m_info = VKReadFileHeader(Edit1->text());
    MessageLabel->setText(m_info.Message);
    FillHeaderInfo();
}

void TVKImportDialog::FillHeaderInfo()
{
    QlShowContainerInfo(DateRangeLabel, ListBox1, m_info.FileKind != fkNone, m_info.FromDate, m_info.ToDate,
                        m_info.Names);
}

void TVKImportDialog::RadioButtonClick()
{
    const bool existing = QLRadioButton2->isChecked();
    GroupList->setEnabled(existing);
    GroupListLabel->setEnabled(existing);
    QLCheckBox1->setEnabled(existing);
    QLCheckBox2->setEnabled(existing);
    QLEdit1->setEnabled(!existing);
}

void TVKImportDialog::processMessages(int times)
{
    // Long steps run on this thread: let the new page paint first.
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

void TVKImportDialog::Button1Click()
{
    if (m_closing) {
        accept();
        return;
    }
    WriteDialogSettings(this, DialogSection);
    switch (PageIndex()) {
    case 0:
        // A file that cannot be imported goes no further.
        if (m_info.FileKind != fkContainer) {
            if (m_info.Message.isEmpty())
                MessageLabel->setText(VKXText(TxtNoQuillane, QStringLiteral("Die Datei ist keine Quillane Datei.")));
            return;
        }
        Notebook1->setCurrentIndex(1);
        Button1->setEnabled(false);
        processMessages(100);
        Button1->setEnabled(ExtractExpFile());
        break;
    case 1: {
        Notebook1->setCurrentIndex(2);
        GroupList->clear();
        QlQuery q(QStringLiteral("QuilDB"));
        q.setSql(QStringLiteral("select MgID, MgName from mag where MgDeleted=0 order by MgName"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            GroupList->addItem(q.field(1).asString(), q.field(0).asInteger());
        const int index = GroupList->findData(m_sourceGroup);
        GroupList->setCurrentIndex(index >= 0 ? index : (GroupList->count() > 0 ? 0 : -1));
        RadioButtonClick();
        break;
    }
    case 2:
        if (QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
            QMessageBox::warning(this, windowTitle(), VKXText(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben.")));
            return;
        }
        Notebook1->setCurrentIndex(3);
        Button1->setEnabled(false);
        processMessages(100);
        if (ImportTables()) {
            Button1->setText(VKXText(TxtClose, QStringLiteral("Schließen")));
            m_closing = true;
            Button2->hide();
        }
        Button1->setEnabled(true);
        break;
    default:
        break;
    }
}

bool TVKImportDialog::ExtractExpFile()
{
    try {
        CleanUp();
        m_tempDir = QlMakeExchangeDir();
        try {
            QlExtractContainer(Edit1->text(), m_tempDir, [this](qint64 pos, qint64 max) {
                ProgressBar1->setMaximum(int(std::min<qint64>(max, INT_MAX)));
                ProgressBar1->setValue(int(std::min<qint64>(pos, INT_MAX)));
            });
        } catch (const TQlArchiveTooLarge &) {
            throw QlException(QlWithArchiveLimits(VKXText(
                TxtArchiveTooLarge, QStringLiteral("Die Datei wird nicht eingelesen: ihr Archiv würde mehr als {1} MB "
                                                   "oder mehr als {2} Dateien ergeben, oder seine Größenangaben "
                                                   "passen nicht zu seinen Daten. Kein Import möglich."))));
        } catch (const TQlDamagedExport &e) {
            throw QlException(damagedText() + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
        }
        ProgressBar2->setMaximum(5);
        m_source = std::make_unique<TVKImportSource>(
            VKLoadImportSource(m_tempDir, m_info.FormatNumber, [this](qint64 pos, qint64) { ProgressBar2->setValue(int(pos)); }));
        return true;
    } catch (const std::exception &e) {
        // Nothing was stored; only "Abbruch" is left.
        m_source.reset();
        Notebook1->setCurrentIndex(0);
        MessageLabel->setText(errorText(e));
        return false;
    }
}

bool TVKImportDialog::ImportTables()
{
    if (!m_source)
        return false;
    TVKImportOptions options;
    options.NewGroup = QLRadioButton1->isChecked();
    options.NewGroupName = QLEdit1->text();
    options.GroupID = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
    options.MergeUnits = QLCheckBox1->isChecked();
    options.TakeNoms = QLCheckBox2->isChecked();
    TVKImportMerger merger(QStringLiteral("QuilDB"));
    merger.OnUnitClash = m_unitClash ? m_unitClash : [this](const QString &name, const std::function<bool(const QString &)> &taken) {
        TVKMammoImportRenameDialog dialog(this);
        dialog.SetName(name);
        dialog.SetTakenCheck(taken);
        dialog.exec();
        return dialog.Answer();
    };
    merger.OnNomClash = m_nomClash ? m_nomClash : [this](const QString &, double date, const std::function<bool(double)> &taken) {
        TVKNomImportRenameDialog dialog(this);
        dialog.SetDate(date);
        dialog.SetTakenCheck(taken);
        dialog.exec();
        return dialog.Answer();
    };
    merger.OnProgress = [this](const QString &unit, const QString &nom, qint64 pos, qint64 max) {
        MammoLabel->setText(unit);
        NomLabel->setText(nom);
        ProgressBar3->setMaximum(int(std::min<qint64>(max, INT_MAX)));
        ProgressBar3->setValue(int(std::min<qint64>(pos, INT_MAX)));
        processMessages(1);
    };
    try {
        m_stats = merger.Run(*m_source, options);
        ProgressBar3->setValue(ProgressBar3->maximum());
        return true;
    } catch (const std::exception &e) {
        NomLabel->setText(withSub(TxtImportFailed, QStringLiteral("Der Import ist fehlgeschlagen: {1}"), errorText(e)));
        MessageLabel->setText(NomLabel->text());
        return false;
    }
}

void TVKImportDialog::CleanUp()
{
    m_source.reset();
    if (m_tempDir.isEmpty())
        return;
    QlRemoveExchangeDir(m_tempDir, msgQueue);
    m_tempDir.clear();
}

bool VKRunImportDialog(QWidget *owner, const QString &path)
{
    TVKImportDialog dialog(owner);
    dialog.SetSourceNav(nullptr);
    dialog.SetPresetFile(path);
    dialog.exec();
    return dialog.Imported();
}
