// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVEDITDIALOGS_H
#define QL_FVEDITDIALOGS_H

#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecordcommands.h"
#include "fvrecords.h"
#include "qlrecorddialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;

class TQlLevelList;

namespace Korv {

// The small modal dialogs through which the film module names, dates,
// annotates and deletes its records, the view options of the trend charts
// and the floating window of an undocked panel; below them the record
// commands that store what the dialogs return.
//
// The dialogs hold no data of their own: the caller fills them, sets the
// new-record flag where there is one, runs them modally and reads them back
// after OK. Captions come from the module's language texts by the number in
// each control's "tag" (translated when the dialog is shown); the German
// texts set here are what a user sees while the module's texts are not
// loaded. Dates cross the dialogs' interfaces as day numbers (TDateTime).

// ---------------------------------------------------------------------------
// Pieces the module's dialogs share.

// Translates the controls of a window by their text numbers (nothing while
// the module's texts are not loaded).
void FVTranslate(QWidget *root);
// Building blocks of the module's dialogs. A caption is set to its German
// text and carries its text number in the property "tag".
template <typename W>
W *FVTagged(W *widget, int tag, const QString &german)
{
    widget->setProperty("tag", tag);
    widget->setText(german);
    return widget;
}
QLabel *FVLabel(QWidget *parent, const char *name, int tag, const QString &german);
QPushButton *FVButton(QWidget *parent, const char *name, int tag, const QString &german);
// A group box carries its caption as a title, not a text.
QGroupBox *FVGroupBox(QWidget *parent, const char *name, int tag, const QString &german);
// A check box or radio button whose state the dialog settings
// (fvdialogsettings.h) keep under the control's own name.
template <typename Button>
Button *FVSavedButton(QWidget *parent, const char *name, int tag, const QString &german, bool checked)
{
    auto *button = new Button(german, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", tag);
    button->setProperty("SaveToRegistry", true);
    button->setProperty("RegValueName", QString::fromLatin1(name));
    button->setChecked(checked);
    return button;
}
// The row OK ("Button1", default: Return confirms), cancel ("Button2",
// also Escape) and help (574 "Hilfe", FVShowHelp of fvnomcalc.h at the
// dialog's help context) that closes a dialog.
struct TFVButtonRow
{
    QPushButton *ok;
    QPushButton *cancel;
    QPushButton *help;
    QHBoxLayout *layout;   // to be added to the dialog's layout
};
TFVButtonRow FVButtonRow(QDialog *dialog, int okTag, const QString &okText, int cancelTag,
                         const QString &cancelText, int helpContext, const char *helpName = "Button3");
// The same buttons where a form already holds them: OK accepts, cancel
// rejects, help shows the help at helpContext.
void FVConnectButtonRow(QDialog *dialog, QPushButton *ok, QPushButton *cancel, QPushButton *help, int helpContext);
// A modal dialog with a fixed border and only the close button.
void FVDialogFrame(QDialog *dialog);
// Date picker (today); FVSetupDatePicker readies one that a form holds.
TQlDateEdit *FVDatePicker(QWidget *parent, const char *name);
void FVSetupDatePicker(TQlDateEdit *picker);
// The whole day of date plus the time of day, as a day number.
double FVDayAndTime(const QDate &date, const QTime &time);

// The hourglass cursor for the guard's life; nothing without a widget
// application (a console test has no cursor).
class TFVHourglass
{
public:
    TFVHourglass();
    ~TFVHourglass();
    TFVHourglass(const TFVHourglass &) = delete;
    TFVHourglass &operator=(const TFVHourglass &) = delete;

private:
    bool m_gui;
};

// What a list filled by FVFillDropDown shows when the range lacks the record
// to select: nothing, its first entry, or the entry it showed before (kept
// in front of the range until the user picks another).
enum class TFVMissingEntry { None, First, Kept };
// Fills a drop-down list (fvselectdialogs.h) with the records of the
// navigator's current range of the level, under the hourglass cursor: caption
// the display name, data the ID; the entry of currentId is selected.
void FVFillDropDown(TQlLevelList *list, const TFVNav &nav, TFVDataLevel level, int32_t currentId,
                    TFVMissingEntry missing = TFVMissingEntry::None);
// The same in a print option dialog: the entry the list shows stays selected.
void FVFillRangeList(TQlLevelList *list, const TFVNav &nav, TFVDataLevel level, TFVMissingEntry missing);

// ---------------------------------------------------------------------------
// Name and date dialogs. Each has an OK button (default, Return), a cancel
// button (Escape) and a help button, and shows its caption by the new-record
// flag when shown.

// Groups and configurations: one name.
class TFVNameDialog : public TQlNameDialog
{
    Q_OBJECT
public:
    void SetIsNew(bool value) { CreateMode = value; }
    bool IsNew() const { return CreateMode; }

protected:
    TFVNameDialog(const TQlDialogTexts &texts, QWidget *parent);
    // The name is selected, so that typing replaces it.
    void showEvent(QShowEvent *event) override;
};

class TFVGroupNameDialog : public TFVNameDialog
{
    Q_OBJECT
public:
    explicit TFVGroupNameDialog(QWidget *parent = nullptr);
};

class TFVCombNameDialog : public TFVNameDialog
{
    Q_OBJECT
public:
    explicit TFVCombNameDialog(QWidget *parent = nullptr);
};

// The date of a set of reference values; shows the configuration's name.
// New: the date becomes today when shown.
class TFVNomDateDialog : public TQlDateDialog
{
    Q_OBJECT
public:
    explicit TFVNomDateDialog(QWidget *parent = nullptr);
    void SetIsNew(bool value) { CreateMode = value; }
    bool IsNew() const { return CreateMode; }
    void SetCombName(const QString &name) { SetMammoName(name); }
    void SetDate(double date) { SetDateTime(date); }
};

// The date and time of a measurement; shows the configuration's and the
// reference values' names. New: today and now when shown.
class TFVActDateDialog : public TQlDateDialog
{
    Q_OBJECT
public:
    explicit TFVActDateDialog(QWidget *parent = nullptr);
    void SetIsNew(bool value) { CreateMode = value; }
    bool IsNew() const { return CreateMode; }
    void SetCombName(const QString &name) { SetMammoName(name); }
};

// Lists records the user may delete; OK ("Löschen") returns the selection.
// The caption is set by the caller.
class TFVDeleteDialog : public TQlDeleteDialog
{
    Q_OBJECT
public:
    explicit TFVDeleteDialog(QWidget *parent = nullptr);
    // One entry per record (display name, ID), in list order.
    void AddRecords(const TFVRecordList &records);

protected:
    // The list has the focus, on its first entry (none selected).
    void showEvent(QShowEvent *event) override;
};

// Edits the note of a record. The result of exec(): Accepted (store the
// text), Rejected (leave the note) or NoteDelete (remove the note).
class TFVNoteEditDialog : public TQlTextEditDialog
{
    Q_OBJECT
public:
    enum { NoteDelete = QL_RESULT_NO };

    explicit TFVNoteEditDialog(QWidget *parent = nullptr);
    // The caption; without one the dialog is called "Notiz".
    void SetTitle(const QString &title) { setWindowTitle(title); }
    // The text above the editor.
    void SetLabelText(const QString &text) { SetHeading(text); }
    void SetText(const QString &text);
    // The note as plain text (lines separated by line feeds).
    QString Text() const;
};

// The trend charts' feature selection, kept under
// "\Software\Tarnvik\Quillane30\FV": "AvgGraphs" (averaged values),
// "NumGraphs" (0..3; 0 = use the defaults) and "Graph0" to "Graph2" (feature
// index 0..8 of chart 1 to 3; defaults 0, 2, 3). OK writes them.
class TFVViewOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TFVViewOptionsDialog(QWidget *parent = nullptr);
    // The feature index (0..8) selected in list 0..2, 0 when none.
    int GraphFeature(int list) const;
    bool Averaged() const;

    static QString KeyPath();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ReadSettings();
    void WriteSettings();
    static void SetComb(QComboBox *list, int index);
    static int GetComb(const QComboBox *list);

    QComboBox *m_lists[3];
    QCheckBox *m_averaged;
};

// A stay-on-top window holding a panel undocked from the main window. When
// it closes, the panel goes back to its former place (its parent, geometry
// and, in a box layout, its position), the owner window is sent
// WM_FREEFLOATFORM with this window as lParam, and the window deletes itself.
class TFVFloatForm : public TQlFloatForm
{
    Q_OBJECT
public:
    explicit TFVFloatForm(QWidget *parent = nullptr);
    // Takes the panel out of its dock site (its parent) into this window.
    void SetPanel(QWidget *panel, QWidget *owner) { Undock(panel, owner); }
    QWidget *Panel() const { return DockedWidget; }
};

} // namespace Korv

#endif
