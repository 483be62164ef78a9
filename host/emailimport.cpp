// SPDX-License-Identifier: LicenseRef-Proprietary
#include "emailimport.h"

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMutex>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config.h"
#include "globals.h"
#include "hostdialogs.h"
#include "langcache.h"
#include "langcachewidgets.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "modulemanage.h"
#include "qlexception.h"
#include "qlfailuretext.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qldatetext.h"

namespace {

// Progress bars count in whole percent.
int percent(qint64 part, qint64 whole)
{
    // A mail listed with size 0 has no percentage to compute. The bar stays at 0 until something
    // has arrived and then jumps to 100, and the division below is not reached with a zero
    // divisor.
    if (whole <= 0)
        return part > 0 ? 100 : 0;
    // Adding half of the whole before the integer division rounds to the nearest percent: 2 of 3
    // gives (200 + 1) / 3 = 67, where plain division would give 66. The bound is needed because
    // more bytes can arrive than the server listed: 210 of 200 gives 105, shown as 100.
    return int(qBound(qint64(0), (part * 100 + whole / 2) / whole, qint64(100)));
}

// An empty detail adds no blank lines, so callers can pass a text that may be missing without
// testing it first.
QString withDetail(const QString &text, const QString &detail)
{
    return detail.isEmpty() ? text : text + QStringLiteral("\n\n") + detail;
}

// The caption's text number; the German caption the widget is made with is
// the default when the number has no text.
template <typename W> W *setTag(W *widget, int tag)
{
    widget->setProperty("tag", tag);
    return widget;
}

// The button has no parent yet. It gets one when the row that holds it is added to the layout of
// its page, and that page then deletes it.
QPushButton *makeButton(const QString &name, const QString &german)
{
    auto *button = new QPushButton(german);
    button->setObjectName(name);
    return button;
}

QLabel *makeLabel(const QString &name, const QString &german = QString())
{
    auto *label = new QLabel(german);
    label->setObjectName(name);
    return label;
}

// The stretch comes first, so both buttons sit at the right edge. The row itself has no parent:
// the caller must add it to a page's layout, which then owns it and gives the buttons their parent
// widget.
QHBoxLayout *buttonRow(QPushButton *next, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(next);
    row->addWidget(cancel);
    return row;
}

QString groupedNumber(qint64 value)
{
    // Thousands separators, no decimals.
    QLocale locale;
    // A locale can carry the option to omit the separators, as Qt's C locale does, so it is
    // cleared here. With a German locale 1234567 becomes 1.234.567.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value);
}

// One role serves several values, told apart by list and column. In ListView1 column 0 holds the
// size in bytes and column 1 the Uid; in ListView2 column 0 holds the index into m_files.
enum : int { RowIndexRole = Qt::UserRole + 1 };

}

// The order matters: readSettings writes into m_pop3, so the client must exist before it, and
// TranslateForm comes after buildForm because it needs the finished widgets with their tags. The
// client is a child of the dialog and is deleted with it.
TEmailImportDialog::TEmailImportDialog(QWidget *parent) : QDialog(parent)
{
    m_pop3 = new TPop3Client(this);
    m_pop3->setWarningLog([](const QString &text) { LogMessageS(LOG_WARN, text); });
    buildForm();
    readSettings();
    connect(m_pop3, &TPop3Client::listDone, this, &TEmailImportDialog::onListDone);
    connect(m_pop3, &TPop3Client::messageProgress, this, &TEmailImportDialog::onMessageProgress);
    connect(m_pop3, &TPop3Client::messageDone, this, &TEmailImportDialog::onMessageDone);
    connect(m_pop3, &TPop3Client::deleteDone, this, &TEmailImportDialog::onDeleteDone);
    TranslateForm(this);
}

TEmailImportDialog::~TEmailImportDialog() = default;

// Builds one notebook page for each stage, in the order the user passes through them. The forward
// buttons of the later pages start disabled and are released by the handler that completes the
// stage; every Cancel button goes straight to reject.
void TEmailImportDialog::buildForm()
{
    setObjectName(QStringLiteral("EmailImportDialog"));
    setProperty("tag", 94);
    setWindowTitle(QStringLiteral("EMail Datenimport"));
    setWindowFlags((windowFlags() | Qt::Dialog | Qt::WindowSystemMenuHint)
                   & ~Qt::WindowContextHelpButtonHint);
    resize(492, 292);

    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(Notebook1);

    // "Start"
    m_pageStart = new QWidget;
    m_pageStart->setObjectName(QStringLiteral("Start"));
    {
        auto *intro = setTag(makeLabel(QStringLiteral("IntroLabel"),
                                       QStringLiteral("Es wird nach neuen Mails zum importieren "
                                                      "von Daten gesucht, sobald Sie auf den "
                                                      "Start Knopf drücken.")),
                             82);
        intro->setWordWrap(true);
        Button1 = setTag(makeButton(QStringLiteral("Button1"), QStringLiteral("Start >>")), 81);
        auto *cancel = setTag(makeButton(QStringLiteral("Button2"), QStringLiteral("Abbruch")), 30);
        connect(Button1, &QPushButton::clicked, this, &TEmailImportDialog::Button1Click);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(m_pageStart);
        layout->addWidget(intro);
        layout->addStretch(1);
        layout->addLayout(buttonRow(Button1, cancel));
        // Enter on the first page starts the search.
        Button1->setDefault(true);
    }

    // "Pop3Poll"
    m_pagePoll = new QWidget;
    m_pagePoll->setObjectName(QStringLiteral("Pop3Poll"));
    {
        auto *label = setTag(
            makeLabel(QStringLiteral("AvailableLabel"), QStringLiteral("Verfügbare Mails:")), 83);
        ListView1 = new QTreeWidget;
        ListView1->setObjectName(QStringLiteral("ListView1"));
        ListView1->setColumnCount(3);
        ListView1->setHeaderLabels({QStringLiteral("Abholen"), QStringLiteral("Nr."),
                                    QStringLiteral("Grösse in Bytes")});
        // A tag holds a single text number, but the header has three captions, so their numbers go
        // into a list in column order: 84 belongs to column 0.
        ListView1->setProperty("columnTags",
                               QVariantList{84, 85, 86});
        ListView1->setRootIsDecorated(false);
        ListView1->setColumnWidth(0, 60);
        ListView1->setColumnWidth(2, 150);
        ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        m_pollStatus = makeLabel(QStringLiteral("PollStatusLabel"));
        Button3 = setTag(makeButton(QStringLiteral("Button3"), QStringLiteral("Weiter >>")), 87);
        // Released by onListDone once the server has listed at least one mail. After a failed
        // listing it stays disabled, which leaves Cancel as the way out.
        Button3->setEnabled(false);
        auto *cancel = setTag(makeButton(QStringLiteral("Button4"), QStringLiteral("Abbruch")), 30);
        connect(Button3, &QPushButton::clicked, this, &TEmailImportDialog::Button3Click);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(m_pagePoll);
        layout->addWidget(label);
        layout->addWidget(ListView1, 1);
        layout->addWidget(m_pollStatus);
        layout->addLayout(buttonRow(Button3, cancel));
    }

    // "Download"
    m_pageDownload = new QWidget;
    m_pageDownload->setObjectName(QStringLiteral("Download"));
    {
        m_mailCount = makeLabel(QStringLiteral("MailCountValue"), QStringLiteral("0"));
        m_byteCount = makeLabel(QStringLiteral("ByteCountValue"), QStringLiteral("0"));
        ProgressBar1 = new QProgressBar;
        ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
        ProgressBar2 = new QProgressBar;
        ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
        // The range must stay 0 to 100, because percent() delivers values on that scale.
        for (QProgressBar *bar : {ProgressBar1, ProgressBar2}) {
            bar->setRange(0, 100);
            bar->setValue(0);
        }
        m_downloadStatus = makeLabel(QStringLiteral("DownloadStatusLabel"));
        m_downloadStatus->setWordWrap(true);
        auto *grid = new QGridLayout;
        grid->addWidget(setTag(makeLabel(QStringLiteral("MailCountLabel"),
                                         QStringLiteral("Mails insgesamt:")),
                               88),
                        0, 0);
        grid->addWidget(m_mailCount, 0, 1);
        grid->addWidget(setTag(makeLabel(QStringLiteral("ByteCountLabel"),
                                         QStringLiteral("bytes insgesamt:")),
                               89),
                        1, 0);
        grid->addWidget(m_byteCount, 1, 1);
        grid->addWidget(setTag(makeLabel(QStringLiteral("CurrentMailLabel"),
                                         QStringLiteral("Aktuelle Mail:")),
                               79),
                        2, 0);
        grid->addWidget(ProgressBar1, 2, 1);
        grid->addWidget(setTag(makeLabel(QStringLiteral("TotalLabel"),
                                         QStringLiteral("Insgesamt:")),
                               80),
                        3, 0);
        grid->addWidget(ProgressBar2, 3, 1);
        grid->setColumnStretch(1, 1);
        Button5 = setTag(makeButton(QStringLiteral("Button5"), QStringLiteral("Weiter >>")), 87);
        // Released by onDeleteDone, after the attachments were stored and the server has confirmed
        // the deletion.
        Button5->setEnabled(false);
        auto *cancel = setTag(makeButton(QStringLiteral("Button6"), QStringLiteral("Abbruch")), 30);
        connect(Button5, &QPushButton::clicked, this, &TEmailImportDialog::Button5Click);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto *layout = new QVBoxLayout(m_pageDownload);
        layout->addLayout(grid);
        layout->addWidget(m_downloadStatus);
        layout->addStretch(1);
        layout->addLayout(buttonRow(Button5, cancel));
    }

    // "ImportMailData"
    m_pageImport = new QWidget;
    m_pageImport->setObjectName(QStringLiteral("ImportMailData"));
    {
        auto *label = setTag(makeLabel(QStringLiteral("ImportableLabel"),
                                       QStringLiteral("Importierbare Daten:")),
                             90);
        ListView2 = new QTreeWidget;
        ListView2->setObjectName(QStringLiteral("ListView2"));
        ListView2->setColumnCount(3);
        ListView2->setHeaderLabels(
            {QStringLiteral("Typ"), QStringLiteral("Zeitraum"), QStringLiteral("Inhalt")});
        ListView2->setProperty("columnTags",
                               QVariantList{91, 92, 93});
        ListView2->setRootIsDecorated(false);
        ListView2->setColumnWidth(0, 150);
        ListView2->setColumnWidth(1, 140);
        Button7 = setTag(makeButton(QStringLiteral("Button7"), QStringLiteral("Weiter >>")), 87);
        Button7->setEnabled(false);
        auto *cancel = setTag(makeButton(QStringLiteral("Button8"), QStringLiteral("Abbruch")), 30);
        connect(Button7, &QPushButton::clicked, this, &TEmailImportDialog::Button7Click);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // itemChanged reports changed texts as well as changed check marks, so filling the list
        // would trigger it too. listIncomingFiles blocks the signal for that reason.
        connect(ListView2, &QTreeWidget::itemChanged, this, &TEmailImportDialog::ListView2Change);
        auto *layout = new QVBoxLayout(m_pageImport);
        layout->addWidget(label);
        layout->addWidget(ListView2, 1);
        layout->addLayout(buttonRow(Button7, cancel));
    }

    for (QWidget *page : {m_pageStart, m_pagePoll, m_pageDownload, m_pageImport})
        Notebook1->addWidget(page);
    Notebook1->setCurrentWidget(m_pageStart);
}

// A failure while reading is logged and does not stop the dialog. Values not reached by then stay
// empty: if the second key fails, the host is set while account and password are empty.
void TEmailImportDialog::readSettings()
{
    QString values[3];
    const QString keys[3] = {QStringLiteral("POP3Host"), QStringLiteral("POP3Account"),
                             QStringLiteral("POP3Password")};
    try {
        TConfig config(QStringLiteral("Quil3"));
        // Databases from before the library cipher keep these in the older
        // "42" form.
        for (int i = 0; i < 3; ++i)
            values[i] = config.GetMailValue(keys[i]);
    } catch (const std::exception &e) {
        // A QlException carries its text as a QString. The what() text of other exceptions is
        // plain bytes and is read in the local 8-bit encoding.
        const auto *ql = dynamic_cast<const QlException *>(&e);
        LogError(QStringLiteral("Mail import settings: ")
                 + (ql ? ql->message() : QString::fromLocal8Bit(e.what())));
    }
    m_pop3->setServer(values[0]);
    m_pop3->setUserName(values[1]);
    m_pop3->setPassword(values[2]);
    // Kept beside the client's own copy so that Button1Click can tell a missing server before it
    // tries to connect.
    m_server = values[0];
}

// The page changes first, so the message about a missing server and the status text both appear
// over the mail list. The result of List comes back through onListDone.
void TEmailImportDialog::Button1Click()
{
    Notebook1->setCurrentWidget(m_pagePoll);
    // A server name made up of blanks counts as missing.
    if (m_server.trimmed().isEmpty()) {
        MessageDlg(GetText(1300), mtError, QlMbSet(mbOK), 0);
        return;
    }
    m_pollStatus->setText(GetText(1301));
    m_pop3->List();
}

// Fills the mail list from the server's answer and opens the way to Button3Click. Each row carries
// what the later steps need, so the entries themselves are not kept.
void TEmailImportDialog::onListDone(const TPop3Result &result,
                                    const QList<TPop3ListEntry> &entries)
{
    m_pollStatus->clear();
    if (!result.ok()) {
        // An aborted request ends without a message; the same holds for the retrieve and delete
        // results further down.
        if (result.error == TPop3Result::Aborted)
            return;
        // Without TLS the password was not sent: the import stops and says
        // why, since a retry cannot help until the server is changed.
        const QString text = result.error == TPop3Result::Login   ? GetText(75)
                             : result.error == TPop3Result::NoTls ? GetText(1403)
                                                                  : GetText(74);
        if (result.error == TPop3Result::NoTls)
            LogError(QStringLiteral("Mail import stopped: the POP3 server offers no TLS; no password was sent."));
        MessageDlg(QlLibraryFailure(QStringLiteral("Mail import, list"), result.text, text), mtError, QlMbSet(mbOK), 0);
        return;
    }
    ListView1->clear();
    for (const TPop3ListEntry &entry : entries) {
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(0, QStringLiteral(" "));
        item->setCheckState(0, Qt::Checked);
        item->setText(1, QString::number(entry.Number));
        item->setText(2, groupedNumber(entry.Size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // The visible size contains group separators and cannot be read back reliably as a number,
        // so the raw value is stored beside it. Button3Click takes the size from here.
        item->setData(0, RowIndexRole, QVariant::fromValue(entry.Size));
        // The Uid travels with the row into m_downloadList and from there into m_deletable, so
        // that DeleteAndQuit receives it together with the mail's number.
        item->setData(1, RowIndexRole, entry.Uid);
    }
    // With no mail to fetch, the dialog closes after the message; the import page is not reached.
    if (entries.isEmpty()) {
        MessageDlg(GetText(77), mtInformation, QlMbSet(mbOK), 0);
        reject();
        return;
    }
    Button3->setEnabled(true);
}

void TEmailImportDialog::Button3Click()
{
    // List and total are built anew at each click. Without the reset, a click after the "nothing
    // selected" warning would add to what an earlier click had left.
    m_downloadList.clear();
    m_totalSize = 0;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView1->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        TPop3Mail mail;
        // The number was written without separators, so its visible text converts back exactly.
        mail.Number = item->text(1).toInt();
        mail.Size = item->data(0, RowIndexRole).toLongLong();
        mail.Uid = item->data(1, RowIndexRole).toByteArray();
        m_downloadList.append(mail);
        m_totalSize += mail.Size;
    }
    // The page and its button stay as they are, so the user can check a mail and click again.
    if (m_downloadList.isEmpty()) {
        MessageDlg(GetText(78), mtWarning, QlMbSet(mbOK), 0);
        return;
    }
    // From here on the download drives itself from one signal to the next, and a second click
    // would reset its counters in the middle.
    Button3->setEnabled(false);
    m_mailCount->setText(groupedNumber(m_downloadList.size()));
    m_byteCount->setText(groupedNumber(m_totalSize));
    Notebook1->setCurrentWidget(m_pageDownload);
    m_downloadStatus->setText(GetText(1302));
    m_current = 0;
    m_totalReceived = 0;
    retrieveCurrent();
}

// m_current must be a valid index into m_downloadList. Button3Click ensures this by refusing an
// empty list, onMessageDone by comparing with the size before it calls again.
void TEmailImportDialog::retrieveCurrent()
{
    ProgressBar1->setValue(0);
    m_pop3->Retrieve(m_downloadList.at(m_current).Number);
}

// `received` is the running total of the current mail, not the size of the latest piece.
void TEmailImportDialog::onMessageProgress(int number, qint64 received)
{
    // Once the last mail is done, m_current equals the list size and there is no entry to update.
    if (m_current >= m_downloadList.size())
        return;
    TPop3Mail &mail = m_downloadList[m_current];
    // Progress for a mail other than the current one would be booked to the wrong entry.
    if (mail.Number != number)
        return;
    // Only the growth since the last report is added. Reports of 1000 and then 2500 bytes add 1000
    // and 1500, so the total stands at 2500 and not at 3500.
    m_totalReceived += received - mail.Received;
    mail.Received = received;
    ProgressBar1->setValue(percent(mail.Received, mail.Size));
    ProgressBar2->setValue(percent(m_totalReceived, m_totalSize));
}

// Keeps the mail in memory and asks for the next one; after the last it stores them all and then
// has the server delete. Because storing waits for the last mail, one failed retrieval ends the
// whole run, including the mails already received.
void TEmailImportDialog::onMessageDone(int number, const TPop3Result &result,
                                       const QByteArray &data)
{
    if (!result.ok()) {
        if (result.error == TPop3Result::Aborted)
            return;
        // Nothing was stored and nothing is deleted: the mails stay on the server.
        m_downloadStatus->clear();
        MessageDlg(QlLibraryFailure(QStringLiteral("Mail import, retrieve"), result.text, GetText(1303)), mtError, QlMbSet(mbOK), 0);
        return;
    }
    // Brings the counters to the true size of the mail. If the last report said 900 and the data
    // has 1000 bytes, the missing 100 are added here.
    onMessageProgress(number, data.size());
    m_downloadList[m_current].Data = data;
    // With two mails, the first result raises m_current to 1 and fetches the second; the next
    // raises it to 2, which is the list size, and the code below runs.
    if (++m_current < m_downloadList.size()) {
        retrieveCurrent();
        return;
    }
    // The listed sizes can differ from what arrived: 980 of 1000 bytes would leave a bar at 98.
    ProgressBar1->setValue(100);
    ProgressBar2->setValue(100);
    saveAttachments();
    m_downloadStatus->setText(GetText(1304));
    // Must follow saveAttachments, which decides what m_deletable contains. The call is also made
    // with an empty list, because its answer in onDeleteDone is what releases Button5.
    m_pop3->DeleteAndQuit(m_deletable);
}

// Writes the containers of each mail into the incoming folder and collects in m_deletable the
// mails the server may drop. Problems go into m_notes and are shown together after the delete
// step, so no message interrupts the loop.
void TEmailImportDialog::saveAttachments()
{
    m_downloadStatus->setText(GetText(1305));
    m_deletable.clear();
    m_notes.clear();
    m_incomingDir = IncomingDirectory();
    // Without the folder nothing can be stored. m_deletable stays empty, so all the mails remain
    // on the server, and the downloaded data is released.
    if (!QDir().mkpath(m_incomingDir)) {
        m_notes.append(withDetail(GetText(1306), QDir::toNativeSeparators(m_incomingDir)));
        for (TPop3Mail &mail : m_downloadList)
            mail.Data.clear();
        return;
    }
    // User input is held back while events are processed, so no click can change the dialog's
    // state during the loop.
    for (TPop3Mail &mail : m_downloadList) {
        // Keep the window painted between mails.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const TMailExport content = ExtractMailExport(mail.Data);
        bool stored = true;
        for (const QByteArray &container : content.Containers) {
            try {
                StoreMailExport(m_incomingDir, mail.Number, container);
            } catch (const QlException &e) {
                stored = false;
                LogError(QStringLiteral("Mail import: ") + e.message());
                m_notes.append(withDetail(GetText(1307).arg(mail.Number), e.message()));
                // The first container that cannot be stored ends the work on this mail. Containers
                // written before it stay in the folder, and the mail stays on the server because
                // `stored` is now false.
                break;
            }
        }
        // Releases the raw mail as soon as it has been handled, so a large download does not stay
        // in memory until the dialog closes.
        mail.Data.clear();
        // The kind decides the note and the deletion, not the storing: the loop above has already
        // written whatever containers were found, even for a damaged mail. Mails without an export
        // or with a damaged one stay on the server.
        switch (content.kind) {
        case TMailExport::NoExport:
            m_notes.append(GetText(1308).arg(mail.Number));
            break;
        case TMailExport::Damaged:
            m_notes.append(GetText(1309).arg(mail.Number));
            break;
        case TMailExport::Export:
            // Only now, with every attachment on disk, may the mail go.
            if (stored)
                m_deletable.append({mail.Number, mail.Size, mail.Uid});
            break;
        }
    }
}

void TEmailImportDialog::onDeleteDone(const TPop3Result &result, const QList<int> &)
{
    if (result.error == TPop3Result::Aborted)
        return;
    // The attachments are on disk by now, so a failed deletion loses no data. The notes are shown
    // on this path as well, or the problems found while storing would go unreported.
    if (!result.ok()) {
        m_downloadStatus->clear();
        MessageDlg(QlLibraryFailure(QStringLiteral("Mail import, delete"), result.text, GetText(1310)), mtError, QlMbSet(mbOK), 0);
        showNotes();
        return;
    }
    m_downloadStatus->setText(GetText(1311));
    Button5->setEnabled(true);
    showNotes();
}

void TEmailImportDialog::showNotes()
{
    if (m_notes.isEmpty())
        return;
    const QString text = m_notes.join(QStringLiteral("\n\n"));
    // Emptied before the message opens, so that another call cannot show the same notes again.
    m_notes.clear();
    MessageDlg(text, mtWarning, QlMbSet(mbOK), 0);
}

void TEmailImportDialog::Button5Click()
{
    Notebook1->setCurrentWidget(m_pageImport);
    listIncomingFiles();
}

// Reads the whole folder and not just what this run fetched, so files left over from an earlier
// import are offered again. Rows and m_files are filled in step; a file that is skipped enters
// neither.
void TEmailImportDialog::listIncomingFiles()
{
    m_incomingDir = IncomingDirectory();
    ListView2->clear();
    m_files.clear();
    QStringList invalid;
    const QDir dir(m_incomingDir);
    const QStringList names = dir.entryList({QStringLiteral("*.ql3")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    // Setting texts and check marks would call ListView2Change for each change. The signal stays
    // blocked until the method returns, so the button state is set by one direct call after the
    // loop.
    const QSignalBlocker block(ListView2);
    for (const QString &name : names) {
        const TMailFileInfo info = ReadMailFile(dir.filePath(name));
        if (info.status == TMailFileInfo::NotExport) {
            invalid.append(name);
            continue;
        }
        const int moduleId = info.File.ModuleID;
        // Files of other modules (the DIN mammography module's among them)
        // are not offered; they stay in the folder.
        if (moduleId != QlExport::ModuleFilm && moduleId != QlExport::ModulePhantom)
            continue;
        // Tested after the module filter, so a damaged file is reported only if it belongs to one
        // of the two modules offered here.
        if (info.status == TMailFileInfo::BadChunk) {
            invalid.append(name);
            continue;
        }
        intptr_t answer = 0;
        // Sending to a module that is not loaded fails: such a file gets no row.
        if (ModManSendMessage(0, moduleId, MM_CHECK_FILE_VERSION, info.File.FormatNumber, &answer)
            != MOD_SEND_DELIVERED)
            continue;
        auto *item = new QTreeWidgetItem(ListView2);
        item->setText(0, moduleId == QlExport::ModuleFilm ? GetText(2) : GetText(3));
        // An answer of 0 to the version check selects the file in advance. With another answer the
        // file is still listed but unchecked, which leaves the decision to the user.
        item->setCheckState(0, answer == 0 ? Qt::Checked : Qt::Unchecked);
        if (info.HasInfo) {
            item->setText(1, QlDayText(info.Info.FromDate) + QStringLiteral(" - ") + QlDayText(info.Info.ToDate));
            item->setText(2, info.Info.Names.join(QLatin1Char(',')));
            // A long list does not fit the column.
            item->setToolTip(2, info.Info.Names.join(QLatin1Char('\n')));
        }
        // The index is taken before the append, so it is the position the file is about to get: 0
        // for the first row, 1 for the second. Button7Click finds the file through it.
        item->setData(0, RowIndexRole, int(m_files.size()));
        m_files.append(info.File);
    }
    ListView2Change();
    if (!invalid.isEmpty())
        MessageDlg(withDetail(GetText(624), invalid.join(QLatin1Char('\n'))),
                   mtInformation, QlMbSet(mbOK), 0);
}

// Stops at the first checked row, since one is enough to import. An empty list leaves the button
// disabled.
void TEmailImportDialog::ListView2Change()
{
    bool any = false;
    for (int i = 0; i < ListView2->topLevelItemCount() && !any; ++i)
        any = ListView2->topLevelItem(i)->checkState(0) == Qt::Checked;
    Button7->setEnabled(any);
}

// Hands each checked file to its module and deletes it after a successful import. A failure does
// not stop the loop; the remaining files still get their turn, and the failures are reported
// together at the end.
void TEmailImportDialog::Button7Click()
{
    Button7->setEnabled(false);
    QStringList kept;         // not handed over: no module took the file
    QStringList notImported;  // handed over, but the import was cancelled or failed
    for (int i = 0; i < ListView2->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = ListView2->topLevelItem(i);
        if (item->checkState(0) != Qt::Checked)
            continue;
        const TMailFile &file = m_files.at(item->data(0, RowIndexRole).toInt());
        // The braces set all fields to zero, so those not filled in here hold no stray values.
        TImportFileRec rec{};
        rec.Owner = this;
        // A path the record cannot carry whole would send the module to
        // another file.
        if (!QlSetImportFileName(rec, file.Path)) {
            kept.append(QDir::toNativeSeparators(file.Path));
            continue;
        }
        intptr_t answer = 0;
        // The message parameter is an integer, so the record travels as its address. It lives on
        // the stack for this one pass of the loop, so the pointer is valid only during the call.
        if (ModManSendMessage(0, file.ModuleID, MM_IMPORT_FILE, reinterpret_cast<intptr_t>(&rec),
                              &answer)
            != MOD_SEND_DELIVERED) {
            kept.append(QDir::toNativeSeparators(file.Path));
            continue;
        }
        // The module ran its import on the file before the send returned;
        // only a carried-out import (0) makes the file superfluous. The mail
        // is gone from the server already, so this file is the only copy.
        if (answer != 0) {
            notImported.append(QDir::toNativeSeparators(file.Path));
            continue;
        }
        // A file that cannot be deleted goes to the log and not into the message, because its
        // import succeeded. It will be listed again the next time.
        if (!QFile::remove(file.Path))
            LogError(QStringLiteral("Mail import: %1 could not be deleted").arg(file.Path));
    }
    QStringList notes;
    if (!notImported.isEmpty())
        notes.append(withDetail(GetText(10900), notImported.join(QLatin1Char('\n'))));
    if (!kept.isEmpty())
        notes.append(withDetail(GetText(1312), kept.join(QLatin1Char('\n'))));
    if (!notes.isEmpty())
        MessageDlg(notes.join(QStringLiteral("\n\n")), mtWarning, QlMbSet(mbOK), 0);
    // The dialog closes with OK even if files were left over. They remain in the folder, where
    // listIncomingFiles finds them on the next run.
    accept();
}

// Blocks until the dialog is closed. The result is not passed on, and the dialog and its mail
// client are destroyed on return.
void ExecEmailImportDialog(QWidget *parent)
{
    TEmailImportDialog dialog(parent);
    dialog.exec();
}
