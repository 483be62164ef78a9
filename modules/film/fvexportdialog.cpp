// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvexportdialog.h"
#include "qllangwidgets.h"

#include "fvdialogsettings.h"
#include "fvnav.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qlentryguard.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qldateedit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Korv {

namespace {


// Text numbers of the module's language table used here.
enum : int32_t {
    // Most of these numbers reach the controls as tags: buildForm pairs each caption with a number
    // and a German text, and FormShow translates the controls where a language table is loaded.
    // The texts of failures are fetched directly with GetLText or GetLSubText in Failed.
    TxtPacking = 615,
    TxtCompiled = 616,
    TxtCompiling = 617,
    TxtFinish = 618,
    TxtTitle = 6100,
    TxtMisfits = 6199,
    TxtBytesMisfits = 6197,
    TxtTooLarge = 6198,
    TxtPageRange = 6101,
    TxtPageCompile = 6102,
    TxtPageTarget = 6103,
    TxtPageEnd = 6104,
    TxtPageMail = 6105,
    TxtGroup = 6106,
    TxtFromComb = 6107,
    TxtToComb = 6108,
    TxtFromDate = 6109,
    TxtToDate = 6110,
    TxtNeedDisk = 6111,
    TxtTargetFile = 6112,
    TxtBrowse = 6113,
    TxtNeedSpace = 6114,
    TxtToFile = 6115,
    TxtByMail = 6116,
    TxtCopying = 6117,
    TxtCopied = 6118,
    TxtMailConnect = 6119,
    TxtMailPrepare = 6120,
    TxtMailSend = 6121,
    TxtMailSent = 6122,
    TxtNext = 6123,
    TxtCancel = 6124,
    TxtBack = 6125,
    TxtNoComb = 6130,
    TxtExportFailed = 6131,
    TxtCopyFailed = 6132,
    TxtMailFailed = 6133,
    TxtNoMail = 6134,
    TxtNoTarget = 6135,
};

// Names the settings section that buildForm turns into the wizard's key path. Another name would
// make the dialog look for its saved settings under a different key.
const QString DialogSection = QStringLiteral("Export");

} // namespace


namespace {

// Hands the same label back, so a label can be created, named and stored or added to a layout in
// one expression.
QLabel *namedLabel(QLabel *label, const char *name)
{
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// The form is built completely here, before SetSource, SetMailExport or exec can be called on the
// dialog.
TFVExportDialog::TFVExportDialog(QWidget *parent) : TQlExportWizard(msgQueue, parent)
{
    buildForm();
}

TFVExportDialog::~TFVExportDialog() = default;

// Adds the five pages to Notebook1 in the order range, compiling, target, end, mailing. A page's
// index is simply its place in that order, and Failed goes back by page constants, so a page added
// or moved here must agree with them. The class declares no controls of its own: those created
// here are stored in inherited members, and the others used here already exist and are only laid
// out.
void TFVExportDialog::buildForm()
{
    setObjectName(QStringLiteral("FVExportDialog"));
    // The window carries its title's text number as a tag, like the captions. The German title set
    // below is what shows if nothing is translated.
    setProperty("tag", int(TxtTitle));
    setWindowTitle(QStringLiteral("Daten exportieren"));
    setModal(true);
    SetButtonTexts({&GetLTextOr, TxtNext, TxtBack, TxtCancel});
    // The texts are filled in by position, so the entries must stay in the order of the fields of
    // TQlExportTexts. Swapping two of them would still compile but would put the wrong text on a
    // control or status line.
    TQlExportTexts texts{{TxtCompiling, "Daten werden zusammengestellt..."},
                         {TxtPacking, "Daten werden gepackt..."},
                         {TxtCompiled, "Zusammenstellung beendet."},
                         {TxtFinish, "Fertig"},
                         {0, "Ok"},
                         {TxtToFile, "in Datei schreiben"},
                         {TxtByMail, "als EMail verschicken"},
                         {TxtBrowse, "&Durchsuchen"},
                         "."};
    // These three get only a text number and no German text here.
    texts.Misfits.Id = TxtMisfits;
    texts.BytesMisfits.Id = TxtBytesMisfits;
    texts.TooLarge.Id = TxtTooLarge;
    SetExportTexts(texts);
    // KeyPath also builds the path that FVFromDateSaved looks under, so both name a section in the
    // same way.
    SetSettingsKey(TDialogSettings::KeyPath(DialogSection));

    // Page 0: range.
    auto *range = new QWidget(Notebook1);
    range->setObjectName(QStringLiteral("Bereich"));
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(PageTitle(range, TxtPageRange, QStringLiteral("Bereich")), 0, 0, 1, 2);
    FirstList = new QComboBox(range);
    FirstList->setObjectName(QStringLiteral("Comb1List"));
    LastList = new QComboBox(range);
    LastList->setObjectName(QStringLiteral("Comb2List"));
    // Both ends of the date range start at the present moment, so neither picker opens on an
    // arbitrary default date.
    for (TQlDateEdit *picker : {fromDatePicker, toDatePicker}) {
        picker->setDateTime(QDateTime::currentDateTime());
    }
    rangeLayout->addWidget(TaggedCaption(range, TxtGroup, QStringLiteral("Gruppe:")), 1, 0);
    // GroupList is not created here as the two configuration lists are. Adding it to the layout
    // makes the page its parent, and the same holds for the date pickers, the progress bar and the
    // other existing controls placed below.
    rangeLayout->addWidget(GroupList, 1, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtFromComb, QStringLiteral("von Konfiguration:")), 2, 0);
    rangeLayout->addWidget(FirstList, 2, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtToComb, QStringLiteral("bis Konfiguration:")), 3, 0);
    rangeLayout->addWidget(LastList, 3, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtFromDate, QStringLiteral("von Datum:")), 4, 0);
    rangeLayout->addWidget(fromDatePicker, 4, 1);
    rangeLayout->addWidget(TaggedCaption(range, TxtToDate, QStringLiteral("bis Datum:")), 5, 0);
    rangeLayout->addWidget(toDatePicker, 5, 1);
    rangeLayout->setColumnStretch(1, 1);
    // Row 6 is empty and lies below the last used row, 5. It takes all the spare height, so the
    // rows above stay together at the top; a row added to this page must move the stretch down.
    // The other grid pages do the same.
    rangeLayout->setRowStretch(6, 1);
    Notebook1->addWidget(range);

    // Page 1: compiling.
    auto *compile = new QWidget(Notebook1);
    compile->setObjectName(QStringLiteral("Zusammenstellung"));
    auto *compileLayout = new QGridLayout(compile);
    compileLayout->addWidget(PageTitle(compile, TxtPageCompile, QStringLiteral("Zusammenstellung")), 0, 0, 1, 2);
    // StatusLabel is created here and kept in a member, so that later steps can change its text
    // while the page is shown.
    StatusLabel = namedLabel(new QLabel(compile), "Label10");
    compileLayout->addWidget(StatusLabel, 1, 0, 1, 2);
    compileLayout->addWidget(ProgressBar1, 2, 0, 1, 2);
    compileLayout->addWidget(
        TaggedCaption(compile, TxtNeedDisk, QStringLiteral("Erforderlicher Platz auf dem Datenträger:")), 3, 0);
    compileLayout->addWidget(SizeLabel, 3, 1);
    compileLayout->setColumnStretch(1, 1);
    compileLayout->setRowStretch(4, 1);
    Notebook1->addWidget(compile);

    // Page 2: target.
    auto *target = new QWidget(Notebook1);
    target->setObjectName(QStringLiteral("Ziel"));
    auto *targetLayout = new QGridLayout(target);
    targetLayout->addWidget(PageTitle(target, TxtPageTarget, QStringLiteral("Ziel wählen")), 0, 0, 1, 3);
    // The path cannot be typed, only put in by the program. The button that shares the row is the
    // user's way to a target file.
    Edit1->setReadOnly(true);
    // Gives the label a readable amount until a real size is known.
    NeedSpaceLabel->setText(QStringLiteral("0 kB"));
    targetLayout->addWidget(QLRadioButton1, 1, 0, 1, 3);
    targetLayout->addWidget(TaggedCaption(target, TxtTargetFile, QStringLiteral("Zieldatei:")), 2, 0);
    targetLayout->addWidget(Edit1, 2, 1);
    targetLayout->addWidget(Button4, 2, 2);
    // The layout makes both radio buttons children of this page. Qt treats radio buttons with the
    // same parent as one exclusive group, so choosing one clears the other without a button group.
    targetLayout->addWidget(QLRadioButton2, 3, 0, 1, 3);
    targetLayout->addWidget(TaggedCaption(target, TxtNeedSpace, QStringLiteral("Benötigter Speicher:")), 4, 0);
    targetLayout->addWidget(NeedSpaceLabel, 4, 1, 1, 2);
    targetLayout->setColumnStretch(1, 1);
    targetLayout->setRowStretch(5, 1);
    Notebook1->addWidget(target);

    // Page 3: end of copying.
    auto *end = new QWidget(Notebook1);
    end->setObjectName(QStringLiteral("Ende"));
    auto *endLayout = new QVBoxLayout(end);
    endLayout->addWidget(PageTitle(end, TxtPageEnd, QStringLiteral("Ende")));
    endLayout->addWidget(namedLabel(TaggedCaption(end, TxtCopying, QStringLiteral("Die Datei wird kopiert...")), "Label7"));
    CopiedLabel = namedLabel(TaggedCaption(end, TxtCopied, QStringLiteral("Kopieren ist beendet.")), "Label9");
    // Hidden at first, so that the page opens with only the caption that the file is being copied.
    CopiedLabel->hide();
    endLayout->addWidget(CopiedLabel);
    endLayout->addStretch(1);
    Notebook1->addWidget(end);

    // Page 4: mailing.
    auto *mailing = new QWidget(Notebook1);
    mailing->setObjectName(QStringLiteral("Mailing"));
    auto *mailLayout = new QGridLayout(mailing);
    mailLayout->addWidget(PageTitle(mailing, TxtPageMail, QStringLiteral("Mailing")), 0, 0, 1, 2);
    // Numbers and texts are parallel arrays: entry i of both describes row i + 1 of the page and
    // the caption and cell stored at index i. A step must be changed in both.
    const int32_t stepTags[4] = {TxtMailConnect, TxtMailPrepare, TxtMailSend, TxtMailSent};
    const char *const stepTexts[4] = {"Verbindung zum Mailserver herstellen:", "Vorbereiten der Mail:",
                                      "Senden der Mail:", "Mail wurde gesendet:"};
    for (int i = 0; i < 4; ++i) {
        MailCaptions[i] = TaggedCaption(mailing, stepTags[i], QString::fromUtf8(stepTexts[i]));
        // Captions are named Label11 to Label14 and their cells Label15 to Label18, so the cell's
        // number is the caption's plus 4. For i = 2 the pair is Label13 and Label17 in row 3.
        MailCaptions[i]->setObjectName(QStringLiteral("Label%1").arg(11 + i));
        MailCells[i] = new QLabel(QStringLiteral("."), mailing);
        MailCells[i]->setObjectName(QStringLiteral("Label%1").arg(15 + i));
        mailLayout->addWidget(MailCaptions[i], i + 1, 0);
        mailLayout->addWidget(MailCells[i], i + 1, 1);
    }
    // The last row reports that the mail was sent, so caption and cell both stay hidden until that
    // is true.
    MailCaptions[3]->hide();
    MailCells[3]->hide();
    mailLayout->setColumnStretch(1, 1);
    mailLayout->setRowStretch(5, 1);
    Notebook1->addWidget(mailing);

    resize(520, 330);
}

// A null navigator leaves the source as it was, so the wizard keeps its own starting point.
void TFVExportDialog::SetSourceNav(const TFVNav *nav)
{
    if (nav)
        SetSource(nav->GroupID(), nav->CombID());
}

void TFVExportDialog::FormShow()
{
    // Without a language table the German texts from buildForm remain. Translation comes before
    // the inherited FormShow, so whatever text that step sets is not overwritten by it.
    if (LC)
        QlTranslateControls(*LC, this);
    TQlExportWizard::FormShow();
}

bool FVFromDateSaved(const QString &section)
{
    // The key is opened for reading only, so the question itself leaves no trace in the settings.
    // A key that cannot be opened counts the same as a missing value: false.
    QlRegistry settings;
    return settings.openKeyReadOnly(TDialogSettings::KeyPath(section))
           && settings.valueExists(QStringLiteral("fromDate"));
}

void FVStartAtOldestTest(QWidget *dialog, int32_t combId)
{
    // Ids of 0 and below stand for no configuration, so the picker keeps its date and the database
    // is not asked.
    if (combId <= 0)
        return;
    // The query takes a list of items, so the one configuration is wrapped in a list with an empty
    // name. A negative result means that no date was found, and the picker is left alone.
    const double oldest = FVOldestTestDate(QlDatabase::AliasName, {{combId, QString()}});
    if (oldest < 0)
        return;
    // The picker is found by its RegValueName property and not by object name, so this works for
    // any dialog that keeps its from-date as "fromDate". The search also covers pickers nested
    // inside pages or group boxes.
    for (TQlDateEdit *picker : dialog->findChildren<TQlDateEdit *>())
        if (picker->property("RegValueName").toString() == QLatin1String("fromDate"))
            picker->setDate(QlTDateTime::toDate(oldest));
}

// This and the following overrides supply the module's data to the inherited wizard, which decides
// when each is called. They keep no state and only add the database name where one is needed.
double TFVExportDialog::OldestTestDate(const QVector<TQlExportItem> &items)
{
    return FVOldestTestDate(QlDatabase::AliasName, items);
}

QVector<TQlExportItem> TFVExportDialog::GroupItems()
{
    return FVGroupList(QlDatabase::AliasName);
}

QVector<TQlExportItem> TFVExportDialog::RangeItems(int32_t groupId)
{
    return FVCombList(QlDatabase::AliasName, groupId);
}

// The progress and misfit callbacks are passed through unchanged, so the module's writer reports
// straight to the wizard.
void TFVExportDialog::WriteTables(const QString &dir, const QVector<TQlExportItem> &items, double fromDate,
                                  double toDate, const TQlProgress &progress, const TQlMisfitCheck &check)
{
    FVWriteExportTables(QlDatabase::AliasName, dir, items, fromDate, toDate, progress, check);
}

// Takes no database name, unlike its neighbours: it is given only the directory, the file names
// and the date range.
qint64 TFVExportDialog::BuildContainer(const QString &dir, const QStringList &names, double fromDate,
                                       double toDate, const TQlProgress &progress)
{
    return FVBuildContainer(dir, names, fromDate, toDate, progress);
}

TQlMailSettings TFVExportDialog::MailSettings()
{
    return FVReadMailSettings(QlDatabase::AliasName);
}

// Each case shows its message first and changes the page afterwards, so the user reads the reason
// while still on the page where the step failed. Lists and NoTarget change no page. The switch has
// no default, so a new failure kind would pass silently until it gets a case here.
void TFVExportDialog::Failed(TQlExportFailure failure, const QString &detail)
{
    switch (failure) {
    case TQlExportFailure::Lists:
        // Here detail is the whole message; the Compile, Copy and Mail cases insert it into a
        // translated sentence instead.
        MdMessageDlg(detail, mtError, QlMbSet(mbOK), 0);
        break;
    case TQlExportFailure::NoTarget:
        MdMessageDlg(GetLText(TxtNoTarget), mtInformation, QlMbSet(mbOK), 0);
        break;
    case TQlExportFailure::NoItems:
        // Nothing was compiled: the range can be chosen again.
        MdMessageDlg(GetLText(TxtNoComb), mtInformation, QlMbSet(mbOK), 0);
        ReturnToPage(PageRange);
        break;
    case TQlExportFailure::Compile:
        MdMessageDlg(GetLSubText(TxtExportFailed, detail), mtError, QlMbSet(mbOK), 0);
        ReturnToPage(PageRange);
        break;
    case TQlExportFailure::TooLarge:
        // Nothing was written: a smaller range can be chosen.
        MdMessageDlg(detail, mtInformation, QlMbSet(mbOK), 0);
        ReturnToPage(PageRange);
        break;
    case TQlExportFailure::Copy:
        // Copy and mail failures go back to the target page and not to the range, so another file
        // or way of delivery can be picked.
        MdMessageDlg(GetLSubText(TxtCopyFailed, detail), mtError, QlMbSet(mbOK), 0);
        ReturnToPage(PageTarget);
        break;
    case TQlExportFailure::MailOff:
        MdMessageDlg(GetLText(TxtNoMail), mtInformation, QlMbSet(mbOK), 0);
        ReturnToPage(PageTarget);
        break;
    case TQlExportFailure::Mail:
        // The export stays: it can be sent again or written to a file.
        MdMessageDlg(GetLSubText(TxtMailFailed, detail), mtError, QlMbSet(mbOK), 0);
        ReturnToPage(PageTarget);
        break;
    }
}

// Source and kind of export must be set before exec, which returns only when the dialog is closed.
// The dialog lives on the stack and is gone on return, so the caller gets nothing but the result
// code.
int FVExecExportDialog(QWidget *parent, bool mail, int32_t groupId, int32_t combId)
{
    TFVExportDialog dialog(parent);
    dialog.SetSource(groupId, combId);
    dialog.SetMailExport(mail);
    return dialog.exec();
}

} // namespace Korv
