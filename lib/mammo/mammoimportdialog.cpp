// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoimportdialog.h"

#include "qlfailuretext.h"

#include "qlentryguard.h"
#include "qlexception.h"
#include "qlnavigator.h"
#include "ui_mammorenamedialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the windows of the mammography import wizard and runs the import behind them. The
// constructor copies the module's texts and file functions and lays out the four pages; the free
// functions serve this layout and that of the rename dialogs. From then on the pages drive it:
// Unpack turns the chosen file into m_source, PageEntered offers the groups, and ImportTables
// merges m_source with the chosen options. So ImportTables needs an Unpack that succeeded before
// it. Failures end as text in MessageLabel, which ErrorText reads back.
TQlMammoRenameForm QlLayOutRenameDialog(QDialog *dialog, const TQlMammoRenameTexts &texts)
{
    Ui::TQlMammoRenameDialog ui;
    ui.setupUi(dialog);
    dialog->setWindowTitle(texts.Title);
    ui.RadioButton1->setText(texts.Insert);
    ui.RadioButton2->setText(texts.Rename);
    ui.Label1->setText(texts.EditCaption);
    ui.Button1->setText(texts.Ok);
    ui.Button1->setObjectName(QLatin1String(texts.OkName));
    ui.Button2->setText(texts.Cancel);
    ui.Button2->setObjectName(QLatin1String(texts.CancelName));
    // Only Cancel is wired here. OK goes back to the caller unconnected, because it may refuse the
    // answer and must then leave the dialog open.
    QObject::connect(ui.Button2, &QPushButton::clicked, dialog, &QDialog::reject);
    // The returned pointers outlive the local ui: setupUi made the widgets as children of the
    // dialog, which owns them.
    return {ui.RadioButton1, ui.RadioButton2, ui.EditPlace, ui.ErrorLabel, ui.Button1};
}

QString QlMammoText(TQlMammoTextFn text, int32_t id, const QString &german)
{
    // Both conditions matter: the function pointer is null by default in TQlMammoImportTexts, so a
    // number alone is not enough to call it.
    return id && text ? text(id, german) : german;
}

// Callers must set their layout on the returned widget and not on page: page already carries the
// outer layout, and Qt refuses a second one. A box is itself the answer, while a heading falls
// through to the plain widget below it, which is also what an unframed page gets.
QWidget *QlFrameWizardPage(QWidget *page, const TQlWizardPageFrame &frame, TQlMammoTextFn text)
{
    auto *outer = new QVBoxLayout(page);
    if (frame.Frame == TQlWizardPageFrame::Box) {
        auto *box = new QGroupBox(QlMammoText(text, frame.Text, frame.German), page);
        if (frame.Name)
            box->setObjectName(QLatin1String(frame.Name));
        if (frame.Text)
            box->setProperty("tag", int(frame.Text));
        outer->addWidget(box);
        return box;
    }
    if (frame.Frame == TQlWizardPageFrame::Heading) {
        QLabel *heading = frame.Text ? TQlExchangeWizard::TaggedCaption(page, frame.Text,
                                                                       QlMammoText(text, frame.Text, frame.German))
                                     : new QLabel(frame.German, page);
        if (frame.Name)
            heading->setObjectName(QLatin1String(frame.Name));
        outer->addWidget(heading);
    }
    // The controls go below the heading, on the page itself.
    auto *content = new QWidget(page);
    // The stretch of 1 gives the spare height to the controls, so a heading keeps its own height.
    outer->addWidget(content, 1);
    return content;
}

// The two structs are copied, but files.Tables stays a pointer: the tables must live as long as
// the dialog. m_texts has to be set before buildForm, which reads every caption from it.
TQlMammoImportDialog::TQlMammoImportDialog(QWidget *parent, int32_t senderToken, const TQlMammoImportTexts &texts,
                                           const TQlMammoImportFiles &files)
    : TQlImportWizard(parent, senderToken), m_texts(texts), m_files(files)
{
    SetFileFilters(files.FileFilters);
    SetButtonTexts({texts.Text, texts.Next, texts.Back, texts.Cancel});
    buildForm();
}

TQlMammoImportDialog::~TQlMammoImportDialog() = default;

// The caller owns the dialog through the unique_ptr; the wizard is also its Qt parent, so it must
// be destroyed before the wizard is, or it would be deleted twice.
std::unique_ptr<TQlNameClashDialog> TQlMammoImportDialog::NewNameClashDialog()
{
    return std::make_unique<TQlMammoUnitRenameDialog>(m_texts.UnitRename, this);
}

std::unique_ptr<TQlDateClashDialog> TQlMammoImportDialog::NewDateClashDialog()
{
    return std::make_unique<TQlMammoNomRenameDialog>(m_texts.NomRename, this);
}

QString TQlMammoImportDialog::ModuleText(int32_t id, const QString &german) const
{
    return QlMammoText(m_texts.Text, id, german);
}

// Runs once, from the constructor. The input controls, such as Edit1, ListBox1 and the progress
// bars, are inherited and only placed here; the captions, MessageLabel and MammoLabel are made
// here.
void TQlMammoImportDialog::buildForm()
{
    setWindowTitle(ModuleText(m_texts.Title, QStringLiteral("Datenimport")));
    if (m_texts.Title)
        setProperty("tag", int(m_texts.Title));
    setMinimumWidth(520);
    auto label = [this](QWidget *parent, int32_t id, const QString &german, const char *name) {
        QLabel *l = id ? TaggedCaption(parent, id, ModuleText(id, german)) : new QLabel(german, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // For inherited buttons, which exist already and only get their text, and a tag when the text
    // has a number.
    auto tagged = [this](QAbstractButton *button, int32_t id, const QString &german) {
        button->setText(ModuleText(id, german));
        if (id)
            button->setProperty("tag", int(id));
    };

    // The page constants index both Page() and m_texts.Frames, which has four entries, so a
    // further page needs a further frame.
    QWidget *file = QlFrameWizardPage(Page(PageFile), m_texts.Frames[PageFile], m_texts.Text);
    auto *g0 = new QGridLayout(file);
    tagged(Button4, m_texts.Browse, QStringLiteral("&Durchsuchen"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit1, 1);
    fileRow->addWidget(Button4);
    g0->addLayout(fileRow, 0, 0, 1, 2);
    g0->addWidget(label(file, m_texts.DateRange, QStringLiteral("Datumsbereich:"), "Label1"), 1, 0);
    g0->addWidget(DateRangeLabel, 1, 1);
    g0->addWidget(label(file, m_texts.Units, QStringLiteral("Enthaltene Mammoanlagen:"), "Label2"), 2, 0, 1, 2);
    ListBox1->setMaximumHeight(140);
    g0->addWidget(ListBox1, 3, 0, 1, 2);
    g0->setColumnStretch(1, 1);
    MessageLabel = new QLabel(file);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setStyleSheet(QStringLiteral("color: red"));
    MessageLabel->setWordWrap(true);
    // Keeps room for a message while the label is empty.
    MessageLabel->setMinimumHeight(40);
    g0->addWidget(MessageLabel, 4, 0, 1, 2);
    // Row 5 holds nothing and takes the spare height, so that rows 0 to 4 stay together at the
    // top.
    g0->setRowStretch(5, 1);

    QWidget *prepare = QlFrameWizardPage(Page(PagePrepare), m_texts.Frames[PagePrepare], m_texts.Text);
    auto *v1 = new QVBoxLayout(prepare);
    v1->addWidget(label(prepare, m_texts.Unpacking, QStringLiteral("Daten werden entpackt:"), "Label3"));
    v1->addWidget(ProgressBar1);
    v1->addWidget(label(prepare, m_texts.Preparing, QStringLiteral("Daten vorbereiten:"), "Label5"));
    v1->addWidget(ProgressBar2);
    v1->addStretch();

    QWidget *options = QlFrameWizardPage(Page(PageOptions), m_texts.Frames[PageOptions], m_texts.Text);
    auto *g2 = new QGridLayout(options);
    tagged(QLRadioButton1, m_texts.NewGroup, QStringLiteral("in neue Gruppe importieren:"));
    tagged(QLRadioButton2, m_texts.ExistingGroup, QStringLiteral("in bestehende Gruppe importieren:"));
    // Neither helper fits here: label would make a second widget, and tagged takes buttons only.
    GroupListLabel->setText(ModuleText(m_texts.Group, QStringLiteral("Gruppe")));
    if (m_texts.Group)
        GroupListLabel->setProperty("tag", int(m_texts.Group));
    tagged(QLCheckBox1, m_texts.MergeUnits, QStringLiteral("in bestehende Mammoanlagen einfügen"));
    tagged(QLCheckBox2, m_texts.TakeNoms, QStringLiteral("bestehende Bezugswerte überschreiben"));
    g2->addWidget(QLRadioButton1, 0, 0);
    g2->addWidget(QLEdit1, 0, 1);
    g2->addWidget(QLRadioButton2, 1, 0, 1, 2);
    g2->addWidget(GroupListLabel, 2, 0);
    g2->addWidget(GroupList, 2, 1);
    g2->addWidget(QLCheckBox1, 3, 0, 1, 2);
    g2->addWidget(QLCheckBox2, 4, 0, 1, 2);
    g2->setRowStretch(5, 1);

    QWidget *import = QlFrameWizardPage(Page(PageImport), m_texts.Frames[PageImport], m_texts.Text);
    auto *g3 = new QGridLayout(import);
    g3->addWidget(label(import, m_texts.Unit, QStringLiteral("Mammoanlage:"), "Label6"), 0, 0);
    MammoLabel = new QLabel(import);
    MammoLabel->setObjectName(QStringLiteral("MammoLabel"));
    g3->addWidget(MammoLabel, 0, 1);
    g3->addWidget(label(import, m_texts.Nom, QStringLiteral("Bezugswert:"), "Label7"), 1, 0);
    g3->addWidget(NomLabel, 1, 1);
    g3->addWidget(ProgressBar3, 2, 0, 1, 2);
    g3->setRowStretch(3, 1);
}

void TQlMammoImportDialog::SetSourceNav(const TQlNavigator *nav)
{
    // Without a navigator, or without a record at level 0, the group is -1, the same value
    // ImportTables uses for no selection.
    SetSourceGroup(nav && nav->Record(0) ? nav->Record(0)->ID() : -1);
}

QString TQlMammoImportDialog::ErrorText() const
{
    return MessageLabel->text();
}

TQlImportFileInfo TQlMammoImportDialog::ReadFileInfo(const QString &path) const
{
    return m_files.ReadHeader(path);
}

// The fallback is for FileKind 0 with an empty Message only. Otherwise Message is shown as it is,
// and an empty one clears what an earlier file left in the label.
void TQlMammoImportDialog::ShowFileMessage()
{
    // A file that cannot be imported always says why.
    MessageLabel->setText(m_info.FileKind == 0 && m_info.Message.isEmpty()
                              ? ModuleText(m_texts.NoQuillane, QStringLiteral("Die Datei ist keine Quillane Datei."))
                              : m_info.Message);
}

void TQlMammoImportDialog::PageEntered(int page, int from)
{
    TQlImportWizard::PageEntered(page, from);
    // The origin page is not looked at, so the groups are read anew on each entry, also when
    // coming back from a later page.
    if (page != PageOptions)
        return;
    // The live groups in the navigator's order; a failure leaves the list
    // empty and says why.
    QVector<TQlExportItem> groups;
    try {
        groups = QlMammoGroupList(*m_files.Tables, QStringLiteral("QuilDB"));
    } catch (const std::exception &e) {
        MessageLabel->setText(QlReportedReason(QStringLiteral("Import, group list"), e));
    }
    FillGroupList(groups);
    RadioButtonClick();
}

// Answers true or throws, never false. An exception from LoadSource passes through unchanged,
// since it already carries a text for the user.
bool TQlMammoImportDialog::Unpack(const QString &file, const QString &dir)
{
    // Dropped first, so that a failure below cannot leave the tables of an earlier file to be
    // imported.
    m_source.reset();
    try {
        QlExtractContainer(file, dir, ProgressTo(ProgressBar1));
    } catch (const TQlArchiveTooLarge &) {
        throw QlException(QlWithArchiveLimits(ModuleText(
            m_texts.ArchiveTooLarge, QStringLiteral("Die Datei wird nicht eingelesen: ihr Archiv würde mehr als {1} MB "
                                                    "oder mehr als {2} Dateien ergeben, oder seine Größenangaben "
                                                    "passen nicht zu seinen Daten. Kein Import möglich."))));
    } catch (const TQlDamagedExport &e) {
        // What the archive library found is for the log.
        throw QlException(ModuleText(m_texts.Damaged, QStringLiteral("Die Datei ist beschädigt. Kein Import möglich.")),
                          e.message());
    }
    // Assigned only once LoadSource has returned. The format number comes from m_info, so the
    // file's header must have been read before.
    m_source = std::make_unique<TQlMammoImportSource>(
        m_files.LoadSource(dir, m_info.FormatNumber, ProgressTo(ProgressBar2)));
    return true;
}

void TQlMammoImportDialog::UnpackFailed(const QString &text)
{
    // Nothing was stored.
    m_source.reset();
    MessageLabel->setText(text);
}

bool TQlMammoImportDialog::OptionsAccepted()
{
    // A name of blanks only, such as "  ", trims to nothing and is refused. With an existing group
    // chosen, the name field is not checked.
    if (QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
        QMessageBox::warning(this, windowTitle(),
                             ModuleText(m_texts.NoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben.")));
        return false;
    }
    return true;
}

bool TQlMammoImportDialog::ImportTables()
{
    if (!m_source)
        return false;
    TQlMammoImportOptions options;
    options.NewGroup = QLRadioButton1->isChecked();
    options.NewGroupName = QLEdit1->text();
    // An empty or unselected list has index -1 and gives group -1.
    options.GroupID = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
    options.MergeUnits = QLCheckBox1->isChecked();
    options.TakeNoms = QLCheckBox2->isChecked();
    const std::unique_ptr<TQlMammoImportMerger> merger = NewMerger();
    merger->OnUnitClash = NameClashHandler();
    merger->OnNomClash = DateClashHandler();
    // The handlers capture this wizard; the merger is local and ends with this call, so they
    // cannot outlive it.
    merger->OnProgress = [this](const QString &unit, const QString &nom, qint64 pos, qint64 max) {
        MammoLabel->setText(unit);
        NomLabel->setText(nom);
        ShowMergeProgress(pos, max);
    };
    // Merged runs inside the try as well: an exception from an override is told as a failed import
    // and answers false, although m_stats is already set.
    try {
        m_stats = merger->Run(*m_source, options);
        // Shows the bar full whatever position the merger reported last.
        ProgressBar3->setValue(ProgressBar3->maximum());
        Merged();
        return true;
    } catch (const std::exception &e) {
        const QString text =
            QlSubstitute(ModuleText(m_texts.ImportFailed, QStringLiteral("Der Import ist fehlgeschlagen: {1}")),
                         QlReportedReason(QStringLiteral("Import"), e));
        // Told twice: NomLabel is on the import page the user is looking at, MessageLabel is what
        // ErrorText answers from.
        NomLabel->setText(text);
        MessageLabel->setText(text);
        return false;
    }
}

QString TQlMammoImportDialog::FinishText() const
{
    return ModuleText(m_texts.Close, QStringLiteral("Schließen"));
}
