// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkimport.h"
#include "vkimporttexts.h"

#include "qldataset.h"
#include "qlexception.h"
#include "varmeltglobals.h"
#include "vkdialogsettings.h"
#include "vknav.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace Varm {

using namespace VKImportTexts;

// ---------------------------------------------------------------------------
// Clash dialogs

namespace {

// Both rename dialogs, top to bottom: the two choices, the new name or date,
// the line telling a refused one (hidden at first), and OK and Cancel.
// Answers the OK button; errorLabel gets the line.
QPushButton *layOutRenameDialog(QDialog *dialog, QRadioButton *radio1, QRadioButton *radio2, QWidget *edit,
                                const QString &editCaption, QLabel *&errorLabel)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(radio1);
    layout->addWidget(radio2);
    layout->addWidget(new QLabel(editCaption, dialog));
    layout->addWidget(edit);
    errorLabel = new QLabel(dialog);
    errorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    errorLabel->setStyleSheet(QStringLiteral("color: red"));
    errorLabel->hide();
    layout->addWidget(errorLabel);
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

} // namespace

TVKMammoImportRenameDialog::TVKMammoImportRenameDialog(QWidget *parent) : TQlNameClashDialog(parent)
{
    setObjectName(QStringLiteral("TVKMammoImportRenameDialog"));
    setWindowTitle(VKXText(TxtUnitExistsCaption, QStringLiteral("Mammoanlage existiert bereits")));
    RadioButton1->setText(VKXText(TxtUnitInsert, QStringLiteral("Daten in existierende Mammoanlage einfügen")));
    RadioButton2->setText(VKXText(TxtUnitRename, QStringLiteral("Mammoanlage umbenennen")));
    QPushButton *ok = layOutRenameDialog(this, RadioButton1, RadioButton2, Edit1,
                                         VKXText(TxtNewName, QStringLiteral("neuer Name:")), ErrorLabel);
    connect(ok, &QPushButton::clicked, this, &TQlNameClashDialog::OKButtonClick);
}

void TVKMammoImportRenameDialog::ShowRefusal()
{
    ErrorLabel->setText(VKXText(TxtUnitExists, QStringLiteral("Es existiert bereits eine Mammoanlage mit diesem Namen.")));
    ErrorLabel->show();
}

TVKNomImportRenameDialog::TVKNomImportRenameDialog(QWidget *parent) : TQlDateClashDialog(parent)
{
    setObjectName(QStringLiteral("TVKNomImportRenameDialog"));
    setWindowTitle(VKXText(TxtNomExistsCaption, QStringLiteral("Bezugswert existiert bereits")));
    RadioButton1->setText(VKXText(TxtNomInsert, QStringLiteral("Daten in existierenden Bezugswert einfügen")));
    RadioButton2->setText(VKXText(TxtNomRename, QStringLiteral("Bezugswert umbenennen")));
    QPushButton *ok = layOutRenameDialog(this, RadioButton1, RadioButton2, Edit1,
                                         VKXText(TxtNewDate, QStringLiteral("neuer Datum:")), ErrorLabel);
    connect(ok, &QPushButton::clicked, this, &TQlDateClashDialog::OKButtonClick);
}

void TVKNomImportRenameDialog::ShowRefusal()
{
    ErrorLabel->setText(VKXText(TxtNomExists, QStringLiteral("Es existiert bereits ein Bezugswert mit diesem Datum.")));
    ErrorLabel->show();
}

// ---------------------------------------------------------------------------
// The wizard

TVKImportDialog::TVKImportDialog(QWidget *parent) : TQlImportWizard(parent, msgQueue)
{
    setObjectName(QStringLiteral("TVKImportDialog"));
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
    SetFileFilters({QStringLiteral("Quillane 3.0 (*.ql3)")});
    SetButtonTexts({&VKXText, TxtNext, TxtBack, TxtCancel});
    buildForm();
}

TVKImportDialog::~TVKImportDialog() = default;

void TVKImportDialog::buildForm()
{
    setWindowTitle(VKXText(TxtTitle, QStringLiteral("Datenimport")));
    setMinimumWidth(520);
    auto label = [](QWidget *parent, int32_t id, const QString &german) { return new QLabel(VKXText(id, german), parent); };

    QWidget *page0 = Page(PageFile);
    auto *g0 = new QGridLayout(page0);
    g0->addWidget(label(page0, TxtPageFile, QStringLiteral("Dateiauswahl")), 0, 0, 1, 2);
    Button4->setText(VKXText(TxtBrowse, QStringLiteral("&Durchsuchen")));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit1, 1);
    fileRow->addWidget(Button4);
    g0->addLayout(fileRow, 1, 0, 1, 2);
    g0->addWidget(label(page0, TxtDateRange, QStringLiteral("Datumsbereich:")), 2, 0);
    g0->addWidget(DateRangeLabel, 2, 1);
    g0->addWidget(label(page0, TxtUnits, QStringLiteral("Enthaltene Mammoanlagen:")), 3, 0, 1, 2);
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

    QWidget *page1 = Page(PagePrepare);
    auto *v1 = new QVBoxLayout(page1);
    v1->addWidget(label(page1, TxtPagePrepare, QStringLiteral("Vorbereitung")));
    v1->addWidget(label(page1, TxtUnpacking, QStringLiteral("Daten werden entpackt:")));
    v1->addWidget(ProgressBar1);
    v1->addWidget(label(page1, TxtPreparing, QStringLiteral("Daten vorbereiten:")));
    v1->addWidget(ProgressBar2);
    v1->addStretch();

    QWidget *page2 = Page(PageOptions);
    auto *g2 = new QGridLayout(page2);
    g2->addWidget(label(page2, TxtPageOptions, QStringLiteral("Importoptionen")), 0, 0, 1, 2);
    QLRadioButton1->setText(VKXText(TxtNewGroup, QStringLiteral("in neue Gruppe importieren:")));
    QLRadioButton2->setText(VKXText(TxtExistingGroup, QStringLiteral("in bestehende Gruppe importieren:")));
    GroupListLabel->setText(VKXText(TxtGroup, QStringLiteral("Gruppe")));
    QLCheckBox1->setText(VKXText(TxtMergeUnits, QStringLiteral("in bestehende Mammoanlagen einfügen")));
    QLCheckBox2->setText(VKXText(TxtTakeNoms, QStringLiteral("bestehende Bezugswerte überschreiben")));
    g2->addWidget(QLRadioButton1, 1, 0);
    g2->addWidget(QLEdit1, 1, 1);
    g2->addWidget(QLRadioButton2, 2, 0, 1, 2);
    g2->addWidget(GroupListLabel, 3, 0);
    g2->addWidget(GroupList, 3, 1);
    g2->addWidget(QLCheckBox1, 4, 0, 1, 2);
    g2->addWidget(QLCheckBox2, 5, 0, 1, 2);
    g2->setRowStretch(6, 1);

    QWidget *page3 = Page(PageImport);
    auto *g3 = new QGridLayout(page3);
    g3->addWidget(label(page3, TxtPageImport, QStringLiteral("Import")), 0, 0, 1, 2);
    g3->addWidget(label(page3, TxtUnit, QStringLiteral("Mammoanlage:")), 1, 0);
    MammoLabel = new QLabel(page3);
    MammoLabel->setObjectName(QStringLiteral("MammoLabel"));
    g3->addWidget(MammoLabel, 1, 1);
    g3->addWidget(label(page3, TxtNom, QStringLiteral("Bezugswert:")), 2, 0);
    g3->addWidget(NomLabel, 2, 1);
    g3->addWidget(ProgressBar3, 3, 0, 1, 2);
    g3->setRowStretch(4, 1);
}

void TVKImportDialog::SetSourceNav(const TVKNav *nav)
{
    SetSourceGroup(nav ? nav->GroupRec()->ID() : -1);
}

QString TVKImportDialog::ErrorText() const
{
    return MessageLabel->text();
}

TQlImportFileInfo TVKImportDialog::ReadFileInfo(const QString &path) const
{
    return VKReadFileHeader(path);
}

void TVKImportDialog::ShowFileMessage()
{
    // A file that cannot be imported always says why.
    MessageLabel->setText(m_info.FileKind == fkNone && m_info.Message.isEmpty()
                              ? VKXText(TxtNoQuillane, QStringLiteral("Die Datei ist keine Quillane Datei."))
                              : m_info.Message);
}

void TVKImportDialog::PageEntered(int page, int from)
{
    TQlImportWizard::PageEntered(page, from);
    if (page != PageOptions)
        return;
    QVector<TQlExportItem> groups;
    QlQuery q(QStringLiteral("QuilDB"));
    q.setSql(QStringLiteral("select MgID, MgName from mag where MgDeleted=0 order by MgName"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        groups.append({q.field(0).asInteger(), q.field(1).asString()});
    FillGroupList(groups);
    RadioButtonClick();
}

bool TVKImportDialog::Unpack(const QString &file, const QString &dir)
{
    m_source.reset();
    try {
        QlExtractContainer(file, dir, ProgressTo(ProgressBar1));
    } catch (const TQlArchiveTooLarge &) {
        throw QlException(QlWithArchiveLimits(VKXText(
            TxtArchiveTooLarge, QStringLiteral("Die Datei wird nicht eingelesen: ihr Archiv würde mehr als {1} MB "
                                               "oder mehr als {2} Dateien ergeben, oder seine Größenangaben "
                                               "passen nicht zu seinen Daten. Kein Import möglich."))));
    } catch (const TQlDamagedExport &e) {
        throw QlException(damagedText() + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
    }
    m_source = std::make_unique<TVKImportSource>(VKLoadImportSource(dir, m_info.FormatNumber, ProgressTo(ProgressBar2)));
    return true;
}

void TVKImportDialog::UnpackFailed(const QString &text)
{
    // Nothing was stored.
    m_source.reset();
    MessageLabel->setText(text);
}

bool TVKImportDialog::OptionsAccepted()
{
    if (QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), VKXText(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben.")));
        return false;
    }
    return true;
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
    merger.OnUnitClash = NameClashHandler();
    merger.OnNomClash = DateClashHandler();
    merger.OnProgress = [this](const QString &unit, const QString &nom, qint64 pos, qint64 max) {
        MammoLabel->setText(unit);
        NomLabel->setText(nom);
        ShowMergeProgress(pos, max);
    };
    try {
        m_stats = merger.Run(*m_source, options);
        ProgressBar3->setValue(ProgressBar3->maximum());
        return true;
    } catch (const std::exception &e) {
        NomLabel->setText(withSub(TxtImportFailed, QStringLiteral("Der Import ist fehlgeschlagen: {1}"), QlDescribeException(e)));
        MessageLabel->setText(NomLabel->text());
        return false;
    }
}

QString TVKImportDialog::FinishText() const
{
    return VKXText(TxtClose, QStringLiteral("Schließen"));
}

std::unique_ptr<TQlNameClashDialog> TVKImportDialog::NewNameClashDialog()
{
    return std::make_unique<TVKMammoImportRenameDialog>(this);
}

std::unique_ptr<TQlDateClashDialog> TVKImportDialog::NewDateClashDialog()
{
    return std::make_unique<TVKNomImportRenameDialog>(this);
}

bool VKRunImportDialog(QWidget *owner, const QString &path)
{
    TVKImportDialog dialog(owner);
    dialog.SetSourceNav(nullptr);
    dialog.SetPresetFile(path);
    dialog.exec();
    return dialog.Imported();
}

} // namespace Varm
