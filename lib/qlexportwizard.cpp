// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexportwizard.h"

#include "qlentryguard.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStackedWidget>

namespace {

// Lets the user choose a group, a run of its items and a date range, builds one container file
// from them in a work folder, and then copies it to a file or sends it by mail. The pages run
// range, compile, target, then copy or mail, and PageEntered starts the work of each. The
// container in m_tempDir links the steps: generateExportData makes it, and copyExpFile and
// mailExpFile can only follow a compile that succeeded. The folder goes after a successful copy or
// mail, after a failed or declined compile, and in the destructor; a failed copy or mail leaves it
// for another attempt.
constexpr qint64 CopyBlock = 65536;

// The value name travels with the control as a property: FormShow reads it back from
// fromDatePicker to see whether a date was saved.
void keepInRegistry(QWidget *control, const QString &name)
{
    control->setProperty("SaveToRegistry", true);
    control->setProperty("RegValueName", name);
}

// An id that is not in the box falls back to the first entry, and an empty box to no selection.
// With the ids 4, 7 and 9, id 7 selects index 1 and id 5 index 0.
void selectData(QComboBox *box, int32_t id)
{
    const int index = box->findData(id);
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

int32_t currentId(const QComboBox *box)
{
    return box->currentIndex() >= 0 ? box->currentData().toInt() : -1;
}

// Copies source to target. Written beside the target and then put in its
// place: a failed copy leaves an older file of that name as it was. Answers
// the problem, empty when the copy succeeded.
QString copyFile(const QString &source, const QString &target)
{
    QString problem;
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        problem = in.errorString();
    } else if (!out.open(QIODevice::WriteOnly)) {
        problem = out.errorString();
    } else {
        // With full reads, a file of 150000 bytes passes as blocks of 65536, 65536 and 18928
        // bytes; the empty read after them ends the loop.
        while (problem.isEmpty()) {
            const QByteArray block = in.read(CopyBlock);
            if (block.isEmpty()) {
                // An empty block means either the end of the file or a failed read; only atEnd
                // tells them apart.
                if (!in.atEnd())
                    problem = in.errorString();
                break;
            }
            if (out.write(block) != block.size())
                problem = out.errorString();
        }
        // The target is replaced only here, so a failure of the commit itself has to be reported
        // like one of the writes.
        if (problem.isEmpty() && !out.commit())
            problem = out.errorString();
    }
    if (!problem.isEmpty())
        out.cancelWriting();
    return problem;
}

} // namespace

TQlExportWizard::TQlExportWizard(int32_t senderToken, QWidget *parent)
    : TQlExchangeWizard(parent), m_senderToken(senderToken)
{
    GroupList = new QComboBox(this);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    fromDatePicker = new TQlDateEdit(this);
    fromDatePicker->setObjectName(QStringLiteral("fromDatePicker"));
    toDatePicker = new TQlDateEdit(this);
    toDatePicker->setObjectName(QStringLiteral("toDatePicker"));
    for (TQlDateEdit *picker : {fromDatePicker, toDatePicker}) {
        picker->setCalendarPopup(true);
    }
    keepInRegistry(fromDatePicker, QStringLiteral("fromDate"));
    keepInRegistry(toDatePicker, QStringLiteral("toDate"));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    SizeLabel = new QLabel(this);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));

    QLRadioButton1 = new QRadioButton(this);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setChecked(true);
    QLRadioButton2 = new QRadioButton(this);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    keepInRegistry(Edit1, QStringLiteral("Edit1"));
    Button4 = new QPushButton(this);
    Button4->setObjectName(QStringLiteral("Button4"));
    NeedSpaceLabel = new QLabel(this);
    NeedSpaceLabel->setObjectName(QStringLiteral("NeedSpaceLabel"));

    Smtp = new TQlSmtpMailer(this);
    Smtp->setObjectName(QStringLiteral("Smtp"));
    connect(Smtp, &TQlSmtpMailer::stepDone, this, &TQlExportWizard::onMailStep);
    connect(Smtp, &TQlSmtpMailer::finished, this, &TQlExportWizard::onMailFinished);
    connect(Button4, &QPushButton::clicked, this, &TQlExportWizard::Button4Click);
    // activated comes only from a choice of the user, not from setCurrentIndex. With
    // currentIndexChanged, fillLists would set off groupListChange while it fills the box, and
    // that would reset m_sourceItem before the item lists have used it.
    connect(GroupList, &QComboBox::activated, this, &TQlExportWizard::groupListChange);
}

// Left to its parent, the mailer would be deleted only after this body, and so after Cleanup.
// Deleting it here also takes it off the parent's list of children, so that it is not deleted
// twice.
TQlExportWizard::~TQlExportWizard()
{
    // The mailer may still hold the mailed file open.
    delete Smtp;
    Smtp = nullptr;
    Cleanup();
}

void TQlExportWizard::SetExportTexts(const TQlExportTexts &texts)
{
    m_exportTexts = texts;
    // The entries refer to the texts of the caller without copying them, which holds because the
    // table does not outlive this call.
    const struct
    {
        QAbstractButton *button;
        const TQlText &text;
    } buttons[] = {{QLRadioButton1, texts.ToFile}, {QLRadioButton2, texts.ByMail}, {Button4, texts.Browse}};
    for (const auto &b : buttons) {
        if (b.text.Id != 0)
            b.button->setProperty("tag", int(b.text.Id));
        b.button->setText(ExportText(b.text));
    }
}

QString TQlExportWizard::ExportText(const TQlText &text) const
{
    return WizardText(text.Id, QString::fromUtf8(text.German));
}

void TQlExportWizard::SetSource(int32_t groupId, int32_t itemId)
{
    m_sourceGroup = groupId;
    m_sourceItem = itemId;
}

// Only the chosen button is set; the other goes off because radio buttons with the same parent
// exclude each other.
void TQlExportWizard::SetMailExport(bool mail)
{
    (mail ? QLRadioButton2 : QLRadioButton1)->setChecked(true);
}

// A negative value stands for no date: startAtOldestTest then leaves the picker as it is.
double TQlExportWizard::OldestTestDate(const QVector<TQlExportItem> &)
{
    return -1.0;
}

// The order counts: the target is read before ReadSettings and put back after it, and the lists
// are filled before startAtOldestTest, which takes its range from their selection.
void TQlExportWizard::FormShow()
{
    // The target is the caller's choice, not a saved one.
    const bool mail = QLRadioButton2->isChecked();
    bool fromDateSaved = false;
    if (!SettingsKey().isEmpty()) {
        QlRegistry settings;
        fromDateSaved = settings.openKeyReadOnly(SettingsKey())
                        && settings.valueExists(fromDatePicker->property("RegValueName").toString());
    }
    ReadSettings();
    SetMailExport(mail);
    fillLists();
    if (!fromDateSaved)
        startAtOldestTest();
}

void TQlExportWizard::startAtOldestTest()
{
    // The first export starts at the first test of the selection shown;
    // today would export nothing of what was recorded before.
    try {
        if (GroupList->currentIndex() < 0)
            return;
        // The same cut as in generateExportData, so that the date is looked up over just the items
        // an export would take.
        const QVector<TQlExportItem> items =
            QlCutExportRange(RangeItems(currentId(GroupList)), currentId(FirstList), currentId(LastList));
        if (items.isEmpty())
            return;
        const double oldest = OldestTestDate(items);
        if (oldest < 0)
            return;
        const QDate day = QlTDateTime::toDate(oldest);
        // The start of the day, not the time of the test: an oldest test at 14:30 sets the picker
        // to 00:00 of that day.
        if (day.isValid())
            fromDatePicker->setDateTime(day.startOfDay());
    } catch (const std::exception &e) {
        Failed(TQlExportFailure::Lists, QlDescribeException(e));
    }
}

void TQlExportWizard::fillLists()
{
    try {
        GroupList->clear();
        for (const TQlExportItem &group : GroupItems())
            GroupList->addItem(group.Name, group.ID);
        // The group has to be selected before FillItemLists, which reads its items by the current
        // entry.
        selectData(GroupList, m_sourceGroup);
        FillItemLists();
    } catch (const std::exception &e) {
        Failed(TQlExportFailure::Lists, QlDescribeException(e));
    }
}

// Both lists get the same items and the same selection, so a fresh choice is a range of one item.
// Without a group both stay empty, and currentId answers -1 for them. Exceptions from RangeItems
// pass through to the callers, which report them.
void TQlExportWizard::FillItemLists()
{
    FirstList->clear();
    LastList->clear();
    if (GroupList->currentIndex() < 0)
        return;
    for (const TQlExportItem &item : RangeItems(GroupList->currentData().toInt())) {
        FirstList->addItem(item.Name, item.ID);
        LastList->addItem(item.Name, item.ID);
    }
    selectData(FirstList, m_sourceItem);
    selectData(LastList, m_sourceItem);
}

void TQlExportWizard::groupListChange()
{
    // A new group starts with its first item in both lists.
    m_sourceItem = -1;
    // Caught here because this runs as a slot, and Qt does not support exceptions that leave one.
    try {
        FillItemLists();
    } catch (const std::exception &e) {
        Failed(TQlExportFailure::Lists, QlDescribeException(e));
    }
}

int TQlExportWizard::NextPage(int page) const
{
    switch (page) {
    case PageRange:
        return PageCompile;
    case PageCompile:
        return PageTarget;
    case PageTarget:
        // The button is read at the time of the call, so the branch follows the latest choice on
        // the target page.
        return QLRadioButton1->isChecked() ? PageCopy : PageMail;
    default:
        return -1;
    }
}

// Subtracting one relies on PageRange, PageCompile and PageTarget being consecutive. There is no
// way back from the copy and mail pages; going back from the target page leads to PageCompile,
// which builds the export anew when entered.
int TQlExportWizard::PreviousPage(int page) const
{
    return page == PageCompile || page == PageTarget ? page - 1 : -1;
}

// A path of blanks counts as none, since copyExpFile trims it in the same way. When mailing, the
// path is not looked at.
bool TQlExportWizard::CanLeavePage(int page)
{
    if (page == PageTarget && QLRadioButton1->isChecked() && Edit1->text().trimmed().isEmpty()) {
        Failed(TQlExportFailure::NoTarget, QString());
        return false;
    }
    return true;
}

void TQlExportWizard::PageEntered(int page, int)
{
    switch (page) {
    case PageCompile:
        SizeLabel->clear();
        StatusLabel->setText(ExportText(m_exportTexts.Compiling));
        RunWork([this] { return generateExportData(); });
        break;
    case PageCopy:
        CopiedLabel->hide();
        BeginFinish(ExportText(m_exportTexts.Finish));
        if (RunWork([this] { return copyExpFile(); }))
            CopiedLabel->show();
        break;
    case PageMail:
        CopiedLabel->hide();
        BeginFinish(ExportText(m_exportTexts.Finish));
        // This only starts the mail: its progress and result arrive through onMailStep and
        // onMailFinished.
        RunWork([this] {
            mailExpFile();
            return false;   // Next waits for the mail to be sent
        });
        break;
    default:
        break;
    }
}

void TQlExportWizard::Button4Click()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Applies to names entered in the dialog, where "report" becomes "report.ql3". A name typed
    // straight into Edit1 is used as it stands, apart from trimming.
    dialog.setDefaultSuffix(QStringLiteral("ql3"));
    dialog.setNameFilter(QStringLiteral("Quillane 3.0 (*.ql3)"));
    if (!Edit1->text().isEmpty())
        dialog.selectFile(Edit1->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edit1->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

bool TQlExportWizard::generateExportData()
{
    try {
        // Goes first because m_tempDir is given a new folder below: the folder of an earlier
        // compile would otherwise be left behind with nothing pointing to it.
        Cleanup();
        const QVector<TQlExportItem> items =
            QlCutExportRange(RangeItems(currentId(GroupList)), currentId(FirstList), currentId(LastList));
        if (items.isEmpty()) {
            Failed(TQlExportFailure::NoItems, QString());
            return false;
        }
        m_tempDir = QlMakeExchangeDir();
        const double from = QlTDateTime::fromDateTime(fromDatePicker->dateTime());
        const double to = QlTDateTime::fromDateTime(toDatePicker->dateTime());
        const TQlProgress progress = ProgressTo(ProgressBar1);
        // The answer decides whether the export goes on: QlCheckExportMisfits turns false into
        // TQlExportDeclined, which has its own handler below. AskMisfits, where set, takes the
        // place of the message box.
        WriteTables(m_tempDir, items, from, to, progress, [this](const TQlExportMisfits &misfits) {
            return AskMisfits ? AskMisfits(misfits) : askMisfits(misfits);
        });
        StatusLabel->setText(ExportText(m_exportTexts.Packing));
        ProcessMessages(2);
        QStringList names;
        for (const TQlExportItem &item : items)
            names.append(item.Name);
        m_exportSize = BuildContainer(m_tempDir, names, from, to, progress);
        SizeLabel->setText(QlFormatExportSize(m_exportSize));
        NeedSpaceLabel->setText(SizeLabel->text());
        ProgressBar1->setValue(ProgressBar1->maximum());
        StatusLabel->setText(ExportText(m_exportTexts.Compiled));
        return true;
    } catch (const TQlExportDeclined &) {
        // The user would rather mend the values first.
        Cleanup();
        ReturnToPage(PageRange);
        return false;
    } catch (const TQlExportTooLarge &e) {
        Cleanup();
        // {3} takes the size the export would have had, as carried by the exception.
        Failed(TQlExportFailure::TooLarge, QlWithArchiveLimits(ExportText(m_exportTexts.TooLarge))
                                               .replace(QLatin1String("{3}"), QlFormatExportSize(e.Bytes())));
        return false;
    } catch (const std::exception &e) {
        Cleanup();
        // A cancelled export closes the wizard: nothing to tell.
        if (!CancelRequested())
            Failed(TQlExportFailure::Compile, QlDescribeException(e));
        return false;
    }
}

bool TQlExportWizard::askMisfits(const TQlExportMisfits &misfits)
{
    // Text and bytes need different questions, since only text can have characters replaced by
    // "?". One text value among the misfits is enough for the text wording.
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    ExportText(misfits.HasText ? m_exportTexts.Misfits : m_exportTexts.BytesMisfits),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("MisfitsBox"));
    // At most 20 misfits are listed: 25 different ones give 20 lines and a last one ending in
    // "(+5)".
    box.setInformativeText(misfits.Describe());
    // Enter alone declines, and so does closing the box, as only Yes lets the export go on.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool TQlExportWizard::copyExpFile()
{
    const QString source = QDir(m_tempDir).filePath(QLatin1String(QlExport::ContainerFileName));
    const QString target = QDir::fromNativeSeparators(Edit1->text().trimmed());
    const QString problem = copyFile(source, target);
    if (!problem.isEmpty()) {
        Failed(TQlExportFailure::Copy, QDir::toNativeSeparators(target) + QStringLiteral(": ") + problem);
        return false;
    }
    // Only after a successful copy: until then the container is the only result of the compile,
    // and a second attempt needs it.
    Cleanup();
    return true;
}

void TQlExportWizard::mailExpFile()
{
    const QDir folder(m_tempDir);
    const QString container = folder.filePath(QLatin1String(QlExport::ContainerFileName));
    const QString mailed = folder.filePath(QLatin1String(QlExport::MailFileName));
    // Clears the marks of an earlier attempt, whose green cells would otherwise look like progress
    // of this one.
    for (QLabel *cell : MailCells) {
        cell->setText(QString::fromUtf8(m_exportTexts.MailPending));
        cell->setStyleSheet(QString());
    }
    try {
        // Written to a second file, so the container stays as it was and can be used again after a
        // failure.
        QlCryptExportFile(container, mailed);
        const TQlMailSettings settings = MailSettings();
        if (!settings.Enabled) {
            Failed(TQlExportFailure::MailOff, QString());
            return;
        }
        Smtp->Send(settings, mailed);
    } catch (const std::exception &e) {
        Failed(TQlExportFailure::Mail, QlDescribeException(e));
    }
}

// The first three cells follow the steps of the mailer, and other steps change nothing. The fourth
// is left to MailSent, once the whole mail has gone through.
void TQlExportWizard::onMailStep(int step)
{
    switch (step) {
    case TQlSmtpMailer::StepConnect:
        setLabelOk(MailCells[0]);
        break;
    case TQlSmtpMailer::StepRcptTo:
        setLabelOk(MailCells[1]);
        break;
    case TQlSmtpMailer::StepData:
        setLabelOk(MailCells[2]);
        break;
    default:
        break;
    }
}

void TQlExportWizard::onMailFinished(bool ok, const QString &error)
{
    if (!ok) {
        // The export stays in the work folder: it can be sent again or
        // written to a file.
        Failed(TQlExportFailure::Mail, error);
        return;
    }
    Cleanup();
    MailSent();
}

// The work of the mail page answered false on purpose, so Button1 is enabled here, when the mail
// is out.
void TQlExportWizard::MailSent()
{
    MailCaptions[3]->show();
    MailCells[3]->show();
    setLabelOk(MailCells[3]);
    Button1->setEnabled(true);
}

void TQlExportWizard::setLabelOk(QLabel *label)
{
    label->setText(ExportText(m_exportTexts.Ok));
    label->setStyleSheet(QStringLiteral("color: green;"));
}

// An empty m_tempDir means there is no folder. Clearing it after the removal lets this be called
// repeatedly, as by the destructor after a finished export.
void TQlExportWizard::Cleanup()
{
    if (m_tempDir.isEmpty())
        return;
    QlRemoveExchangeDir(m_tempDir, m_senderToken);
    m_tempDir.clear();
}
