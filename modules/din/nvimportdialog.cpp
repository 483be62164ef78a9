// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvimport.h"

#include "normeltglobals.h"
#include "nvexport.h"
#include "nvnav.h"
#include "nvdialogsettings.h"
#include "nvprocs.h"
#include "qldataset.h"
#include "qlentryguard.h"
#include "qlexception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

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
const char *const TextDamaged = "Die Datei ist beschädigt. Kein Import möglich.";

// Both rename dialogs, top to bottom: the two choices, the new name or date,
// the line telling a refused one (hidden at first), and OK and Cancel.
// Answers the OK button; errorLabel gets the line.
QPushButton *layOutRenameDialog(QDialog *dialog, QRadioButton *radio1, QRadioButton *radio2, QLabel *editCaption,
                                QWidget *edit, const QString &okText, const QString &cancelText, QLabel *&errorLabel)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(radio1);
    layout->addWidget(radio2);
    editCaption->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(editCaption);
    layout->addWidget(edit);
    errorLabel = new QLabel(dialog);
    errorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    errorLabel->setStyleSheet(QStringLiteral("color: red"));
    errorLabel->setWordWrap(true);
    errorLabel->hide();
    layout->addWidget(errorLabel);
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(okText, dialog);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(cancelText, dialog);
    cancel->setObjectName(QStringLiteral("Button2"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------
// Clash dialogs

// The unit dialog's form carries no text numbers: its captions stay German.
TNorvMammoImportRenameDialog::TNorvMammoImportRenameDialog(QWidget *parent) : TQlNameClashDialog(parent)
{
    setObjectName(QStringLiteral("TNorvMammoImportRenameDialog"));
    setWindowTitle(QStringLiteral("Mammoanlage existiert bereits"));
    RadioButton1->setText(QStringLiteral("Daten in existierende Mammoanlage einfügen"));
    RadioButton2->setText(QStringLiteral("Mammoanlage umbenennen"));
    QPushButton *ok = layOutRenameDialog(this, RadioButton1, RadioButton2, new QLabel(QStringLiteral("neuer Name:"), this),
                                         Edit1, QStringLiteral("Ok"), QStringLiteral("Abbruch"), ErrorLabel);
    connect(ok, &QPushButton::clicked, this, &TQlNameClashDialog::OKButtonClick);
}

void TNorvMammoImportRenameDialog::ShowRefusal()
{
    ErrorLabel->setText(QStringLiteral("Es existiert bereits eine Mammoanlage mit diesem Namen."));
    ErrorLabel->show();
}

TNorvNomImportRenameDialog::TNorvNomImportRenameDialog(QWidget *parent) : TQlDateClashDialog(parent)
{
    setObjectName(QStringLiteral("TNorvNomImportRenameDialog"));
    setWindowTitle(NVXText(TxtNomExistsCaption, QStringLiteral("Bezugswert existiert bereits")));
    RadioButton1->setText(NVXText(TxtNomInsert, QStringLiteral("Daten in existierenden Bezugswert einfügen")));
    RadioButton2->setText(NVXText(TxtNomRename, QStringLiteral("Bezugswert umbenennen")));
    QPushButton *ok = layOutRenameDialog(this, RadioButton1, RadioButton2,
                                         new QLabel(NVXText(TxtNewDate, QStringLiteral("neuer Datum:")), this), Edit1,
                                         NVXText(TxtOk, QStringLiteral("Ok")), NVXText(TxtAbbruch, QStringLiteral("Abbruch")),
                                         ErrorLabel);
    connect(ok, &QPushButton::clicked, this, &TQlDateClashDialog::OKButtonClick);
}

void TNorvNomImportRenameDialog::ShowRefusal()
{
    ErrorLabel->setText(NVXText(TxtNomExists, QStringLiteral("Es existiert bereits ein Bezugswert mit diesem Datum.")));
    ErrorLabel->show();
}

// ---------------------------------------------------------------------------
// The wizard

TNorvImportDialog::TNorvImportDialog(QWidget *parent) : TQlImportWizard(parent, msgQueue)
{
    setObjectName(QStringLiteral("TNorvImportDialog"));
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));
    SetFileFilters({QStringLiteral("Quillane 3.0 (*.ql3)"), QStringLiteral("Quillane 2.0 (*.ql2)")});
    SetButtonTexts({&NVXText, TxtNext, TxtBack, TxtCancel});
    buildForm();
}

TNorvImportDialog::~TNorvImportDialog() = default;

void TNorvImportDialog::buildForm()
{
    setWindowTitle(NVXText(TxtTitle, QStringLiteral("Datenimport")));
    setProperty("tag", int(TxtTitle));
    setMinimumWidth(520);
    auto label = [](QWidget *parent, int32_t id, const QString &german, const char *name) {
        QLabel *l = TaggedCaption(parent, id, NVXText(id, german));
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto box = [](QWidget *page, int32_t id, const QString &german, const char *name) {
        auto *b = new QGroupBox(NVXText(id, german), page);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("tag", int(id));
        auto *v = new QVBoxLayout(page);
        v->addWidget(b);
        return b;
    };

    QWidget *page0 = Page(PageFile);
    auto *g0 = new QGridLayout(box(page0, TxtFileBox, QStringLiteral("Datei auswählen"), "GroupBox3"));
    Button4->setText(NVXText(TxtBrowse, QStringLiteral("&Durchsuchen")));
    Button4->setProperty("tag", int(TxtBrowse));
    Edit1->setReadOnly(true);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit1, 1);
    fileRow->addWidget(Button4);
    g0->addLayout(fileRow, 0, 0, 1, 2);
    g0->addWidget(label(page0, TxtDateRange, QStringLiteral("Datumsbereich:"), "Label1"), 1, 0);
    g0->addWidget(DateRangeLabel, 1, 1);
    g0->addWidget(label(page0, TxtUnits, QStringLiteral("Enthaltene Mammoanlagen:"), "Label2"), 2, 0, 1, 2);
    ListBox1->setMaximumHeight(140);
    g0->addWidget(ListBox1, 3, 0, 1, 2);
    g0->setColumnStretch(1, 1);
    MessageLabel = new QLabel(page0);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setStyleSheet(QStringLiteral("color: red"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setMinimumHeight(40);
    g0->addWidget(MessageLabel, 4, 0, 1, 2);
    g0->setRowStretch(5, 1);

    QWidget *page1 = Page(PagePrepare);
    auto *v1 = new QVBoxLayout(box(page1, TxtPrepareBox, QStringLiteral("Daten vorbereiten"), "GroupBox1"));
    v1->addWidget(label(page1, TxtUnpacking, QStringLiteral("Daten werden entpackt:"), "Label3"));
    v1->addWidget(ProgressBar1);
    v1->addWidget(label(page1, TxtPreparing, QStringLiteral("Daten vorbereiten:"), "Label5"));
    v1->addWidget(ProgressBar2);
    v1->addStretch();

    QWidget *page2 = Page(PageOptions);
    auto *g2 = new QGridLayout(page2);
    QLRadioButton1->setText(NVXText(TxtNewGroup, QStringLiteral("in neue Gruppe importieren:")));
    QLRadioButton1->setProperty("tag", int(TxtNewGroup));
    QLRadioButton2->setText(NVXText(TxtExistingGroup, QStringLiteral("in bestehende Gruppe importieren:")));
    QLRadioButton2->setProperty("tag", int(TxtExistingGroup));
    GroupListLabel->setText(NVXText(TxtGroup, QStringLiteral("Gruppe")));
    GroupListLabel->setProperty("tag", int(TxtGroup));
    QLCheckBox1->setText(NVXText(TxtMergeUnits, QStringLiteral("in bestehende Mammoanlagen einfügen")));
    QLCheckBox1->setProperty("tag", int(TxtMergeUnits));
    QLCheckBox2->setText(NVXText(TxtTakeNoms, QStringLiteral("bestehende Bezugswerte überschreiben")));
    QLCheckBox2->setProperty("tag", int(TxtTakeNoms));
    g2->addWidget(QLRadioButton1, 0, 0);
    g2->addWidget(QLEdit1, 0, 1);
    g2->addWidget(QLRadioButton2, 1, 0, 1, 2);
    g2->addWidget(GroupListLabel, 2, 0);
    g2->addWidget(GroupList, 2, 1);
    g2->addWidget(QLCheckBox1, 3, 0, 1, 2);
    g2->addWidget(QLCheckBox2, 4, 0, 1, 2);
    g2->setRowStretch(5, 1);

    QWidget *page3 = Page(PageImport);
    auto *g3 = new QGridLayout(box(page3, TxtImportBox, QStringLiteral("Daten werden importiert"), "GroupBox2"));
    g3->addWidget(label(page3, TxtUnit, QStringLiteral("Mammoanlage:"), "Label6"), 0, 0);
    MammoLabel = new QLabel(page3);
    MammoLabel->setObjectName(QStringLiteral("MammoLabel"));
    g3->addWidget(MammoLabel, 0, 1);
    g3->addWidget(label(page3, TxtNom, QStringLiteral("Bezugswert:"), "Label7"), 1, 0);
    g3->addWidget(NomLabel, 1, 1);
    g3->addWidget(ProgressBar3, 2, 0, 1, 2);
    g3->setRowStretch(3, 1);
}

void TNorvImportDialog::SetNav(const TNorvNav *nav)
{
    SetSourceGroup(nav ? nav->GroupRec()->ID() : -1);
}

QString TNorvImportDialog::ErrorText() const
{
    return MessageLabel->text();
}

TQlImportFileInfo TNorvImportDialog::ReadFileInfo(const QString &path) const
{
    return NVReadFileHeader(path);
}

void TNorvImportDialog::ShowFileMessage()
{
    // A file that cannot be imported always says why.
    MessageLabel->setText(m_info.FileKind == fkNone && m_info.Message.isEmpty()
                              ? QStringLiteral("Die Datei ist keine Quillane Datei.")
                              : m_info.Message);
}

void TNorvImportDialog::PageEntered(int page, int from)
{
    TQlImportWizard::PageEntered(page, from);
    if (page != PageOptions)
        return;
    QVector<TQlExportItem> groups;
    try {
        groups = QlExportRangeList(QStringLiteral("QuilDB"), QStringLiteral("dig"), {0}, QStringLiteral("DgID"),
                                   QStringLiteral("DgName"));
    } catch (const std::exception &e) {
        MessageLabel->setText(QlDescribeException(e));
    }
    FillGroupList(groups);
    RadioButtonClick();
}

bool TNorvImportDialog::Unpack(const QString &file, const QString &dir)
{
    m_source.reset();
    try {
        QlExtractContainer(file, dir, ProgressTo(ProgressBar1));
    } catch (const TQlArchiveTooLarge &) {
        throw QlException(QlWithArchiveLimits(NVXText(
            TxtArchiveTooLarge, QStringLiteral("Die Datei wird nicht eingelesen: ihr Archiv würde mehr als {1} MB "
                                               "oder mehr als {2} Dateien ergeben, oder seine Größenangaben "
                                               "passen nicht zu seinen Daten. Kein Import möglich."))));
    } catch (const TQlDamagedExport &e) {
        throw QlException(QString::fromUtf8(TextDamaged) + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
    }
    m_source = std::make_unique<TNorvImportSource>(NVLoadImportSource(dir, m_info.FormatNumber, ProgressTo(ProgressBar2)));
    return true;
}

void TNorvImportDialog::UnpackFailed(const QString &text)
{
    // Nothing was stored.
    m_source.reset();
    MessageLabel->setText(text);
}

bool TNorvImportDialog::OptionsAccepted()
{
    if (QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(), NVXText(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben.")));
        return false;
    }
    return true;
}

bool TNorvImportDialog::ImportTables()
{
    if (!m_source)
        return false;
    TNorvImportOptions options;
    options.NewGroup = QLRadioButton1->isChecked();
    options.NewGroupName = QLEdit1->text();
    options.GroupID = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
    options.MergeUnits = QLCheckBox1->isChecked();
    options.TakeNoms = QLCheckBox2->isChecked();
    TNorvImportMerger merger(QStringLiteral("QuilDB"));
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
        const QString text = QlSubstitute(NVXText(TxtImportFailed, QStringLiteral("Der Import ist fehlgeschlagen: {1}")),
                                          QlDescribeException(e));
        NomLabel->setText(text);
        MessageLabel->setText(text);
        return false;
    }
}

QString TNorvImportDialog::FinishText() const
{
    return QStringLiteral("Schließen");
}

std::unique_ptr<TQlNameClashDialog> TNorvImportDialog::NewNameClashDialog()
{
    return std::make_unique<TNorvMammoImportRenameDialog>(this);
}

std::unique_ptr<TQlDateClashDialog> TNorvImportDialog::NewDateClashDialog()
{
    return std::make_unique<TNorvNomImportRenameDialog>(this);
}

} // namespace Norv
