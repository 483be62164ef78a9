// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlimportwizard.h"

#include "qlfailuretext.h"

#include "qlentryguard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <algorithm>
#include <climits>

namespace {

// A control whose value the dialog settings keep under its own name.
template <class Control> Control *kept(Control *control, const char *name)
{
    // The object name doubles as the key of the stored value, so renaming a control here loses
    // what was saved under the old name.
    control->setObjectName(QLatin1String(name));
    control->setProperty("SaveToRegistry", true);
    control->setProperty("RegValueName", control->objectName());
    return control;
}

template <class Control> Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

TQlImportWizard::TQlImportWizard(QWidget *parent, int32_t senderToken)
    : TQlExchangeWizard(parent), m_senderToken(senderToken)
{
    // Adds four empty pages in enum order, so that a page's index in Notebook1 equals its
    // constant. Page() relies on this, and the pages must exist before the first control below is
    // given its parent.
    for (int page = PageFile; page <= PageImport; ++page)
        Notebook1->addWidget(new QWidget(Notebook1));

    QWidget *file = Page(PageFile);
    Edit1 = kept(new QLineEdit(file), "Edit1");
    Edit1->setReadOnly(true);
    Button4 = named(new QPushButton(file), "Button4");
    DateRangeLabel = named(new QLabel(QStringLiteral("---"), file), "DateRangeLabel");
    ListBox1 = named(new QListWidget(file), "ListBox1");

    QWidget *prepare = Page(PagePrepare);
    ProgressBar1 = named(new QProgressBar(prepare), "ProgressBar1");
    ProgressBar1->setValue(0);
    ProgressBar2 = named(new QProgressBar(prepare), "ProgressBar2");
    ProgressBar2->setValue(0);

    QWidget *options = Page(PageOptions);
    QLRadioButton1 = kept(new QRadioButton(options), "QLRadioButton1");
    QLRadioButton1->setChecked(true);
    QLEdit1 = kept(new QLineEdit(options), "QLEdit1");
    QLRadioButton2 = kept(new QRadioButton(options), "QLRadioButton2");
    GroupListLabel = new QLabel(options);
    GroupList = named(new QComboBox(options), "GroupList");
    QLCheckBox1 = kept(new QCheckBox(options), "QLCheckBox1");
    QLCheckBox2 = kept(new QCheckBox(options), "QLCheckBox2");

    QWidget *import = Page(PageImport);
    NomLabel = named(new QLabel(import), "NomLabel");
    // It also tells why an import failed: the whole text, on several lines.
    NomLabel->setWordWrap(true);
    ProgressBar3 = named(new QProgressBar(import), "ProgressBar3");
    ProgressBar3->setValue(0);

    connect(Button4, &QPushButton::clicked, this, &TQlImportWizard::Button4Click);
    // Both buttons are watched, so one switch can call the handler twice. That does no harm,
    // because it derives every state from QLRadioButton2 alone. The lambdas call the virtual
    // method, so a module's override is reached.
    connect(QLRadioButton1, &QRadioButton::toggled, this, [this] { RadioButtonClick(); });
    connect(QLRadioButton2, &QRadioButton::toggled, this, [this] { RadioButtonClick(); });
}

TQlImportWizard::~TQlImportWizard()
{
    CleanUp();
}

QWidget *TQlImportWizard::Page(int page) const
{
    return Notebook1->widget(page);
}

void TQlImportWizard::SetClashHandlers(TQlNameClash name, TQlDateClash date)
{
    m_nameClash = std::move(name);
    m_dateClash = std::move(date);
}

QString TQlImportWizard::FilePath() const
{
    // Edit1 shows the path with the platform's separators, and code that opens the file takes it
    // from here with forward slashes: on Windows, C:\data\a.ql3 becomes C:/data/a.ql3.
    return QDir::fromNativeSeparators(Edit1->text());
}

void TQlImportWizard::FormShow()
{
    // The settings come first, so that a preset file replaces the remembered path and not the
    // other way round.
    ReadSettings();
    if (!m_presetFile.isEmpty()) {
        Edit1->setText(QDir::toNativeSeparators(m_presetFile));
        ReadFileHeader();
        Edit1->setEnabled(false);
        Button4->hide();
    } else if (!Edit1->text().isEmpty() && QFileInfo(FilePath()).isFile()) {
        ReadFileHeader();
    } else {
        FillHeaderInfo();
    }
    // Called directly because restoring a choice that was already set emits no toggled signal, and
    // the dependent controls would then keep their initial state.
    RadioButtonClick();
    UpdateNext();
}

void TQlImportWizard::Button4Click()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("ql3"));
    dialog.setNameFilters(m_fileFilters);
    if (!Edit1->text().isEmpty())
        dialog.selectFile(FilePath());
    // Cancelling leaves both the path and m_info as they were, so the two still belong together.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Edit1->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    ReadFileHeader();
}

void TQlImportWizard::ReadFileHeader()
{
    // m_info is replaced before anything is shown, since the display, the message and the state of
    // Next all read it.
    m_info = ReadFileInfo(FilePath());
    FillHeaderInfo();
    ShowFileMessage();
    UpdateNext();
}

void TQlImportWizard::FillHeaderInfo()
{
    QlShowContainerInfo(DateRangeLabel, ListBox1, m_info.FileKind != 0, m_info.FromDate, m_info.ToDate, m_info.Names);
}

void TQlImportWizard::UpdateNext()
{
    // Without the waiting option, or on another page, Button1 is left exactly as it is.
    if (m_nextWaitsForFile && PageIndex() == PageFile)
        Button1->setEnabled(m_info.FileKind != 0);
}

void TQlImportWizard::RadioButtonClick()
{
    const bool existing = QLRadioButton2->isChecked();
    GroupList->setEnabled(existing);
    GroupListLabel->setEnabled(existing);
    QLCheckBox1->setEnabled(existing);
    QLCheckBox2->setEnabled(existing);
    QLEdit1->setEnabled(!existing);
}

void TQlImportWizard::FillGroupList(const QVector<TQlExportItem> &groups)
{
    GroupList->clear();
    for (const TQlExportItem &group : groups)
        GroupList->addItem(group.Name, group.ID);
    // Each entry carries its group ID as data. With IDs 4 and 7 and source group 7 the index is 1;
    // with source group 9, or the default -1 that matches neither, the first entry is taken. An
    // empty list gives index -1, which is no selection.
    const int index = GroupList->findData(m_sourceGroup);
    GroupList->setCurrentIndex(index >= 0 ? index : (GroupList->count() > 0 ? 0 : -1));
}

int TQlImportWizard::PreviousPage(int) const
{
    return -1;
}

bool TQlImportWizard::CanLeavePage(int page)
{
    switch (page) {
    case PageFile:
        if (m_info.FileKind != 0)
            return true;
        // Nothing that can be imported goes further.
        ShowFileMessage();
        return false;
    case PageOptions:
        return OptionsAccepted();
    case PageImport:
        return m_imported;
    default:
        return true;
    }
}

void TQlImportWizard::PageEntered(int page, int)
{
    switch (page) {
    case PagePrepare: {
        // Noted before the work starts: a wizard that was never shown is also invisible
        // afterwards, and must not be mistaken for one that closed during the work.
        const bool shown = isVisible();
        if (!RunWork([this] { return extractExpFile(); })) {
            // Cancelled: the wizard has closed.
            if (shown && !isVisible())
                return;
            // Must come before UpdateNext, which acts only while the file page is the current one.
            ReturnToPage(PageFile);
            UpdateNext();
        }
        break;
    }
    case PageImport: {
        // The import writes in one transaction: it cannot stop halfway, so
        // Cancel is gone while it runs.
        Button2->hide();
        if (RunWork([this] { return ImportTables(); })) {
            // Set before the finish is offered, because CanLeavePage lets Next leave this page
            // only once this is true.
            m_imported = true;
            BeginFinish(FinishText());
            Button1->setEnabled(true);
            setResult(QDialog::Accepted);
        } else {
            Button2->show();
            ImportFailed();
        }
        break;
    }
    default:
        break;
    }
}

void TQlImportWizard::ImportFailed()
{
    Button1->setEnabled(true);
}

bool TQlImportWizard::extractExpFile()
{
    const QString file = FilePath();
    try {
        // A second attempt first drops the folder of the one before, as m_tempDir can hold only
        // one path. After a failure the folder stays until the next attempt or the destructor.
        CleanUp();
        m_tempDir = QlMakeExchangeDir();
        return Unpack(file, m_tempDir);
    } catch (const TQlWizardCancelled &) {
        throw;
    } catch (const std::exception &e) {
        UnpackFailed(QlReportedReason(QStringLiteral("Import, unpacking"), e));
        return false;
    }
}

TQlNameClash TQlImportWizard::NameClashHandler()
{
    if (m_nameClash)
        return m_nameClash;
    // The handler captures the wizard, so it must not be called after the wizard is gone. Every
    // clash gets a new dialog, and its Answer is read however the dialog was closed.
    return [this](const QString &name, const std::function<bool(const QString &)> &taken) {
        const std::unique_ptr<TQlNameClashDialog> dialog = NewNameClashDialog();
        dialog->SetName(name);
        dialog->SetTakenCheck(taken);
        dialog->exec();
        return dialog->Answer();
    };
}

TQlDateClash TQlImportWizard::DateClashHandler()
{
    if (m_dateClash)
        return m_dateClash;
    // Works like the name handler, but the text passed first is not used: the dialog gets only the
    // date and the check for taken dates.
    return [this](const QString &, double date, const std::function<bool(double)> &taken) {
        const std::unique_ptr<TQlDateClashDialog> dialog = NewDateClashDialog();
        dialog->SetDate(date);
        dialog->SetTakenCheck(taken);
        dialog->exec();
        return dialog->Answer();
    };
}

void TQlImportWizard::ShowMergeProgress(qint64 position, qint64 maximum)
{
    // QProgressBar counts in int, so both values are clamped before the cast. The maximum is at
    // least 1, because a range of 0 to 0 would turn the bar into a busy indicator: a maximum of 0
    // gives the range 0 to 1.
    ProgressBar3->setRange(0, int(std::clamp<qint64>(maximum, 1, INT_MAX)));
    ProgressBar3->setValue(int(std::clamp<qint64>(position, 0, INT_MAX)));
    Notebook1->currentWidget()->repaint();
}

void TQlImportWizard::CleanUp()
{
    if (m_tempDir.isEmpty())
        return;
    QlRemoveExchangeDir(m_tempDir, m_senderToken);
    // Forgetting the path makes a repeated call do nothing, as when the destructor follows an
    // earlier clean-up.
    m_tempDir.clear();
}
