// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fveditdialogs.h"

#include "fvnav.h"
#include "fvnomcalc.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qldateedit.h"
#include "ui_fvviewoptionsdialog.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Korv {

// ---------------------------------------------------------------------------

void FVTranslate(QWidget *root)
{
    QlTranslateDialog(LC, root);
}

// ---------------------------------------------------------------------------
// Building blocks

QLabel *FVLabel(QWidget *parent, const char *name, int tag, const QString &german)
{
    auto *l = FVTagged(new QLabel(parent), tag, german);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QPushButton *FVButton(QWidget *parent, const char *name, int tag, const QString &german)
{
    auto *b = FVTagged(new QPushButton(parent), tag, german);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// Title and tag are set directly here: the German text is the title at first, and the number is
// kept in the "tag" property.
QGroupBox *FVGroupBox(QWidget *parent, const char *name, int tag, const QString &german)
{
    auto *box = new QGroupBox(german, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setProperty("tag", tag);
    return box;
}

// The buttons belong to the dialog, but the returned layout has no parent yet: the caller must put
// it into the dialog's layout. The help button's object name is a parameter, while the other two
// have fixed names.
TFVButtonRow FVButtonRow(QDialog *dialog, int okTag, const QString &okText, int cancelTag,
                         const QString &cancelText, int helpContext, const char *helpName)
{
    TFVButtonRow row;
    row.ok = FVButton(dialog, "Button1", okTag, okText);
    row.cancel = FVButton(dialog, "Button2", cancelTag, cancelText);
    row.help = FVButton(dialog, helpName, 574, QStringLiteral("Hilfe"));
    row.ok->setDefault(true);
    FVConnectButtonRow(dialog, row.ok, row.cancel, row.help, helpContext);
    row.layout = new QHBoxLayout;
    row.layout->addStretch(1);
    row.layout->addWidget(row.ok);
    row.layout->addWidget(row.cancel);
    row.layout->addWidget(row.help);
    return row;
}

void FVConnectButtonRow(QDialog *dialog, QPushButton *ok, QPushButton *cancel, QPushButton *help, int helpContext)
{
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // The context number is captured by value, so the handler stays valid after this function has
    // returned. The dialog is the context object, which ends the connection with it.
    QObject::connect(help, &QPushButton::clicked, dialog, [helpContext] { FVShowHelp(helpContext); });
}

void FVDialogFrame(QDialog *dialog)
{
    // Call this before the dialog is shown, because Qt hides a visible window when its flags
    // change. The list leaves out the minimize and maximize buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setModal(true);
}

TQlDateEdit *FVDatePicker(QWidget *parent, const char *name)
{
    auto *picker = new TQlDateEdit(parent);
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    FVSetupDatePicker(picker);
    return picker;
}

void FVSetupDatePicker(TQlDateEdit *picker)
{
    picker->setDate(QDate::currentDate());
}

double FVDayAndTime(const QDate &date, const QTime &time)
{
    return QlDayAndTime(date, time);
}

// ---------------------------------------------------------------------------

TFVHourglass::TFVHourglass() : m_gui(qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
{
    // Override cursors are stacked, so each one set needs exactly one restore. The destructor
    // tests the same m_gui, which keeps the two balanced; without a QApplication neither call is
    // made.
    if (m_gui)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

TFVHourglass::~TFVHourglass()
{
    if (m_gui)
        QApplication::restoreOverrideCursor();
}

void FVFillDropDown(TQlLevelList *list, const TFVNav &nav, TFVDataLevel level, int32_t currentId,
                    TFVMissingEntry missing)
{
    // Shows the wait cursor until the function is left, by whichever way.
    TFVHourglass hourglass;
    // Text and ID of the shown entry must be read before clear(), which discards them; the Kept
    // case below puts them back.
    const QString shownText = list->currentText();
    const int32_t shownId = list->CurrentID();
    TFVRecordList records = nav.GetCurRangeList(level);
    // Emptying and refilling would otherwise emit index changes for each intermediate state. The
    // final selection is not signalled either, so the caller has to act on it itself.
    const QSignalBlocker blocker(list);
    list->clear();
    for (const TFVDataRecord *record : std::as_const(records))
        list->addItem(record->DisplayName(), record->ID());
    int current = list->findData(currentId);
    // First falls back to the top record when the wanted ID is not in the list. An empty list
    // stays without a selection.
    if (current < 0 && missing == TFVMissingEntry::First && list->count() > 0)
        current = 0;
    // Kept puts the entry shown before back on top, with its old text and ID, although the
    // navigator did not deliver it for currentId. If nothing was shown, meaning a negative ID and
    // no text, nothing is inserted and the list ends with index -1, no selection.
    if (current < 0 && missing == TFVMissingEntry::Kept && (shownId >= 0 || !shownText.isEmpty())) {
        list->insertItem(0, shownText, shownId);
        current = 0;
    }
    list->setCurrentIndex(current);
}

// Refills around the entry now shown: its ID is read before FVFillDropDown clears the list.
void FVFillRangeList(TQlLevelList *list, const TFVNav &nav, TFVDataLevel level, TFVMissingEntry missing)
{
    FVFillDropDown(list, nav, level, list->CurrentID(), missing);
}

// ---------------------------------------------------------------------------
// Record dialogs: the shared ones with the module's texts and help.

namespace {

// The module's help button ("Button3", 574 "Hilfe") and help file.
TQlDialogTexts withFVHelp(TQlDialogTexts texts, const char *helpName = "Button3")
{
    texts.help = 574;
    texts.helpName = helpName;
    texts.helpFile = "fv";
    return texts;
}

// The parameters are nearly all int, so a swapped pair still compiles. Note that QlNameDialogTexts
// takes them in another order: label, OK, Cancel, the two captions, and the help context after
// these.
TQlDialogTexts dateTexts(int label, int time, int comb, int nom, int ok, int cancel, int helpContext, int captionNew,
                         int captionChange, const char *captionNewDe, const char *captionChangeDe)
{
    TQlDialogTexts t = QlNameDialogTexts(label, ok, cancel, captionNew, captionChange, helpContext, captionNewDe,
                                         captionChangeDe);
    t.time = time;
    t.mammo = comb;
    t.mammoDe = "Konfiguration";
    t.nom = nom;
    return withFVHelp(t);
}

} // namespace

TFVNameDialog::TFVNameDialog(const TQlDialogTexts &texts, QWidget *parent)
    : TQlNameDialog(withFVHelp(texts), false, LC, parent)
{
}

void TFVNameDialog::showEvent(QShowEvent *event)
{
    TQlNameDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored. Skipping them keeps the user's cursor and selection; on a real opening the whole
    // name is selected, so that typing replaces it.
    if (!event->spontaneous()) {
        Edit1()->setFocus();
        Edit1()->selectAll();
    }
}

// The numbers are, in order, the text numbers of label, OK, Cancel, the caption for a new group
// and the caption for renaming, then the help context.
TFVGroupNameDialog::TFVGroupNameDialog(QWidget *parent)
    : TFVNameDialog(QlNameDialogTexts(141, 142, 143, 368, 369, 10031, "Neue Gruppe", "Gruppe umbenennen"), parent)
{
    setObjectName(QStringLiteral("FVGroupNameDialog"));
}

TFVCombNameDialog::TFVCombNameDialog(QWidget *parent)
    : TFVNameDialog(QlNameDialogTexts(131, 132, 133, 351, 352, 10029, "Neue Konfiguration",
                                      "Konfiguration umbenennen"),
                    parent)
{
    setObjectName(QStringLiteral("FVCombNameDialog"));
}

// Passes 0 for the time and nom texts, both of which TFVActDateDialog sets: reference values have
// a date and a configuration here, but no time text.
TFVNomDateDialog::TFVNomDateDialog(QWidget *parent)
    : TQlDateDialog(dateTexts(157, 0, 158, 0, 159, 160, 10034, 370, 371, "Neue Bezugswerte",
                              "Datum der Bezugswerte ändern"),
                    LC, parent)
{
    setObjectName(QStringLiteral("FVNomDateDialog"));
}

TFVActDateDialog::TFVActDateDialog(QWidget *parent)
    : TQlDateDialog(dateTexts(86, 269, 87, 88, 89, 90, 10026, 349, 350, "Neuer Meßwert", "Datum des Meßwerts ändern"),
                    LC, parent)
{
    setObjectName(QStringLiteral("FVActDateDialog"));
}

// Only OK, Cancel and the help context are given; the label and both captions are left at 0 with
// empty texts.
TFVDeleteDialog::TFVDeleteDialog(QWidget *parent)
    : TQlDeleteDialog(withFVHelp(QlNameDialogTexts(0, 134, 135, 0, 0, 10030, "", "")), LC, parent)
{
    setObjectName(QStringLiteral("FVDeleteDialog"));
}

// Appends to what the list already holds, so a second call adds further records. Each item carries
// its record's ID beside the name.
void TFVDeleteDialog::AddRecords(const TFVRecordList &records)
{
    for (const TFVDataRecord *record : records)
        AddItem(record->DisplayName(), record->ID());
}

void TFVDeleteDialog::showEvent(QShowEvent *event)
{
    TQlDeleteDialog::showEvent(event);
    if (!event->spontaneous()) {
        List()->setFocus();
        // Gives the keyboard a starting point. NoUpdate makes the first item current without
        // selecting it, so no record is marked merely by opening the dialog.
        if (List()->count() > 0 && !List()->currentItem())
            List()->setCurrentItem(List()->item(0), QItemSelectionModel::NoUpdate);
    }
}

namespace {

TQlDialogTexts noteTexts()
{
    // The builder's texts are completed field by field. The help button is named "Button4" here,
    // in place of the default "Button3".
    TQlDialogTexts t = QlTextEditorTexts(161, 164, 10035, "Notiz", "Notiz löschen");
    t.ok = 162;
    t.cancel = 163;
    t.cut = 1710;
    t.copy = 1711;
    t.paste = 1712;
    return withFVHelp(t, "Button4");
}

} // namespace

TFVNoteEditDialog::TFVNoteEditDialog(QWidget *parent) : TQlTextEditDialog(noteTexts(), true, LC, parent)
{
    setObjectName(QStringLiteral("FVNoteEditDialog"));
}

void TFVNoteEditDialog::SetText(const QString &text)
{
    // The note is taken literally, so characters that look like markup stay as typed. Qt also
    // resets the undo history here, so undo cannot bring back an earlier note.
    Editor()->setPlainText(text);
}

QString TFVNoteEditDialog::Text() const
{
    return Editor()->toPlainText();
}

// ---------------------------------------------------------------------------
// TFVViewOptionsDialog

TFVViewOptionsDialog::TFVViewOptionsDialog(QWidget *parent) : QDialog(parent)
{
    // The form object holds only pointers and may go at the end of the constructor. The widgets
    // belong to the dialog, so the pointers copied into the members stay valid.
    Ui::TFVViewOptionsDialog form;
    form.setupUi(this);
    FVDialogFrame(this);
    m_lists[0] = form.ComboBox1;
    m_lists[1] = form.ComboBox2;
    m_lists[2] = form.ComboBox3;
    m_averaged = form.QLCheckBox1;

    // The items are the feature names of the calculation options, each
    // carrying its feature index.
    static const char *const featureNames[9] = {
        "D min", "Dichte Stufe 21", "LE", "LK", "relative Empfindlichkeit", "mittlerer Gradient",
        "Fußgradient", "Empfindlichkeitsindex", "Kontrastindex"};
    // All three lists get the same nine items. Feature f has text number 118 + f and f as item
    // data, so "LE" is text 120 with data 2. The settings store the data, not the position.
    for (QComboBox *list : m_lists)
        for (int f = 0; f < 9; ++f)
            list->addItem(FVLText(118 + f, QString::fromUtf8(featureNames[f])), f);

    // Only OK writes the choices to the registry; Cancel closes the dialog without storing them.
    connect(form.Button1, &QPushButton::clicked, this, [this] {
        WriteSettings();
        accept();
    });
    connect(form.Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(form.Button3, &QPushButton::clicked, this, [] { FVShowHelp(10043); });
}

QString TFVViewOptionsDialog::KeyPath()
{
    return QStringLiteral("\\Software\\Tarnvik\\Quillane30\\FV");
}

// A list number outside 0 to 2 answers 0, which is also the index of "D min", so the caller cannot
// tell the two apart.
int TFVViewOptionsDialog::GraphFeature(int list) const
{
    return list >= 0 && list < 3 ? GetComb(m_lists[list]) : 0;
}

bool TFVViewOptionsDialog::Averaged() const
{
    return m_averaged->isChecked();
}

void TFVViewOptionsDialog::SetComb(QComboBox *list, int index)
{
    // The selection is cleared first, so an index that no item carries leaves the list blank. A
    // stored 12, for example, matches nothing; GetComb then answers 0, and that is what
    // WriteSettings would store.
    list->setCurrentIndex(-1);
    for (int i = 0; i < list->count(); ++i)
        if (list->itemData(i).toInt() == index)
            list->setCurrentIndex(i);
}

int TFVViewOptionsDialog::GetComb(const QComboBox *list)
{
    return list->currentIndex() < 0 ? 0 : list->currentData().toInt();
}

void TFVViewOptionsDialog::ReadSettings()
{
    // Without stored values the three graphs show D min, LE and LK.
    static const int defaults[3] = {0, 2, 3};
    QlRegistry registry;
    registry.openKey(KeyPath(), true);
    // When the value is missing, the check box keeps the state it already has.
    if (registry.valueExists(QStringLiteral("AvgGraphs")))
        m_averaged->setChecked(registry.readBool(QStringLiteral("AvgGraphs"), true));
    // Only the difference between 0 and not 0 counts below. A stored -5 is limited to 0 and gives
    // the defaults, while a stored 1 still lets all three graphs be read if their values exist.
    const int numGraphs = std::clamp(registry.readInteger(QStringLiteral("NumGraphs"), 0), 0, 3);
    for (int i = 0; i < 3; ++i) {
        const QString name = QStringLiteral("Graph%1").arg(i);
        // Decided for each graph on its own, so one missing value falls back to its default and
        // the others are still read.
        const bool stored = numGraphs != 0 && registry.valueExists(name);
        SetComb(m_lists[i], stored ? registry.readInteger(name, defaults[i]) : defaults[i]);
    }
}

void TFVViewOptionsDialog::WriteSettings()
{
    QlRegistry registry;
    // If the key cannot be opened nothing is stored, but the OK handler closes the dialog all the
    // same.
    if (!registry.openKey(KeyPath(), true))
        return;
    registry.writeBool(QStringLiteral("AvgGraphs"), m_averaged->isChecked());
    // Has to be different from 0, otherwise ReadSettings would ignore the three graph values
    // written next.
    registry.writeInteger(QStringLiteral("NumGraphs"), 3);
    for (int i = 0; i < 3; ++i)
        registry.writeInteger(QStringLiteral("Graph%1").arg(i), GetComb(m_lists[i]));
}

void TFVViewOptionsDialog::showEvent(QShowEvent *event)
{
    // The settings are read at each real opening, so choices in the lists that were cancelled do
    // not come back. A spontaneous event must not do this, as restoring the minimized window would
    // discard choices not yet stored.
    if (!event->spontaneous()) {
        FVTranslate(this);
        ReadSettings();
        m_lists[0]->setFocus();
    }
    QDialog::showEvent(event);
}

// ---------------------------------------------------------------------------
// TFVFloatForm

TFVFloatForm::TFVFloatForm(QWidget *parent) : TQlFloatForm(LC, parent)
{
    setObjectName(QStringLiteral("FVFloatForm"));
}

} // namespace Korv
