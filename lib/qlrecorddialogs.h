// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLRECORDDIALOGS_H
#define QL_QLRECORDDIALOGS_H

#include "qllib_export.h"

#include "qldockpanel.h"
#include "qlmoduletexts.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <type_traits>

class QComboBox;
class QDate;
class TQlDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QTime;
class QToolButton;
class TLangCache;

// The small modal dialogs with which a module's main window names, dates,
// annotates and deletes records, and the floating window of a dock panel.
// They hold no data logic: the caller fills them, runs exec() and acts on
// the result (Accepted, Rejected, or QL_RESULT_NO for the "delete the text"
// buttons). What differs between the modules - text numbers, the German
// captions shown while no texts are loaded, help contexts - comes in a
// TQlDialogTexts; captions are translated from the module's language cache
// by each control's "tag" when the dialog is shown. Dates cross the
// interfaces as day numbers (TDateTime).

// The modal result of "Notiz löschen" and "Beschreibung löschen".
constexpr int QL_RESULT_NO = 7;

struct TQlDialogTexts
{
    int helpContext = 0;
    int form = 0;            // window text; 0 when the window has none
    int captionNew = 0;      // caption while a new record is made
    int captionChange = 0;   // caption for an existing one
    int label = 0;           // name dialogs: "Name"; date dialogs: "Datum"
    int mammo = 0;           // date dialogs: "Mammoanlage"
    int nom = 0;             // test date dialogs: "Bezugswert"
    int processor = 0;       // daily date dialog: "Entwicklungsmaschine"; 0 = no processor
    int time = 0;            // test date dialogs: "Uhrzeit"; 0 = no time picker
    int ok = 0;
    int cancel = 0;
    int deleteButton = 0;    // text editors: the button that empties the text
    int help = 426;
    const char *formDe = "";
    const char *captionNewDe = "";
    const char *captionChangeDe = "";
    const char *deleteDe = "";
    const char *okDe = "Ok";
    // The buttons' object names: OK, cancel and the text editors' delete
    // button.
    const char *okName = "Button1";
    const char *cancelName = "Button2";
    const char *deleteName = "Button3";
    // The help button's object name, and the help file's name before its
    // "_<language>.chm".
    const char *helpName = "HelpBtn";
    const char *helpFile = "app";
    // Date dialogs: the German captions of the parent rows.
    const char *mammoDe = "Mammoanlage";
    const char *nomDe = "Bezugswert";
    // Text editors: the text numbers of cut, copy and paste.
    int cut = 1901;
    int copy = 1902;
    int paste = 1903;
};

// The texts of the usual dialogs: a name dialog, the date dialog of the
// mammography modules' daily (with processor) or weekly test, and a text
// editor (OK 179, cancel 180).
QL_LIB_EXPORT TQlDialogTexts QlNameDialogTexts(int label, int ok, int cancel, int captionNew, int captionChange,
                                               int helpContext, const char *captionNewDe,
                                               const char *captionChangeDe);
QL_LIB_EXPORT TQlDialogTexts QlTestDateDialogTexts(bool daily);
// The date dialog of the mammography modules' reference values.
QL_LIB_EXPORT TQlDialogTexts QlNomDateDialogTexts();
QL_LIB_EXPORT TQlDialogTexts QlTextEditorTexts(int form, int deleteButton, int helpContext, const char *formDe,
                                               const char *deleteDe);

// The mammography modules' dialogs whose texts are the same in both: the
// name dialogs of group, unit and processor, the date dialogs of reference
// values and of daily, weekly and monthly tests (the monthly one has the
// weekly one's controls with its own captions), the note and artefact
// editors and the delete dialog
// (OK "Löschen"). In this order: name, date, text and delete dialogs.
enum class TQlMammoDialog {
    GroupName,
    MammoName,
    EntwName,
    NomDate,
    DailyDate,
    WeeklyDate,
    MonthlyDate,
    Note,
    Artefact,
    Delete
};
QL_LIB_EXPORT TQlDialogTexts QlMammoDialogTexts(TQlMammoDialog kind);
// A dialog's object name after the module's prefix: "GroupNameDialog",
// "NomDateDialog", "NoteEditDialog", "ArtefaktEditDialog", "DeleteDialog"...
QL_LIB_EXPORT const char *QlMammoDialogName(TQlMammoDialog kind);

// Translates a window's controls by their text numbers (nothing while no
// texts are loaded).
QL_LIB_EXPORT void QlTranslateDialog(TLangCache *lang, QWidget *root);
// Opens the program's help file for the language, or says clearly that it
// cannot. The help file has no topic index, so the context only names the
// form. A test or a host may put its own handler in place.
QL_LIB_EXPORT void QlShowDialogHelp(TLangCache *lang, int helpContext);
// The same with the help file of that name ("app": app_1.chm, app_2.chm).
QL_LIB_EXPORT void QlShowDialogHelp(TLangCache *lang, int helpContext, const QString &helpFile);
QL_LIB_EXPORT void QlSetDialogHelpHandler(std::function<void(int helpContext)> handler);
// The whole day of date plus the time of day, as a day number.
QL_LIB_EXPORT double QlDayAndTime(const QDate &date, const QTime &time);

// Common ground: the texts, the language cache and the help button.
class QL_LIB_EXPORT TQlRecordDialog : public QDialog
{
    Q_OBJECT

public:
    // True while a new record is made; selects the window caption.
    bool CreateMode = false;
    const TQlDialogTexts &Texts() const { return m_texts; }
    QPushButton *OkButton() const { return m_ok; }

protected:
    TQlRecordDialog(const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent);
    // Names, text numbers and German texts of the form's OK (its default
    // button), cancel and help buttons, and what they do.
    void SetUpButtons(QPushButton *ok, QPushButton *cancel, QPushButton *help, const char *okDe);
    QString Text(int32_t id, const char *germanDefault) const;
    // Translates the controls and sets the caption from CreateMode (when the
    // texts give captions).
    void TranslateAndCaption();

    TQlDialogTexts m_texts;
    TLangCache *m_lang;
    QPushButton *m_ok = nullptr;
};

// Name dialogs: one edit "Edit1" holding the name. With requireName, OK is
// enabled only while the name holds more than blanks (checked on every
// change; a dialog opens with OK enabled).
class QL_LIB_EXPORT TQlNameDialog : public TQlRecordDialog
{
    Q_OBJECT

public:
    TQlNameDialog(const TQlDialogTexts &texts, bool requireName, TLangCache *lang, QWidget *parent = nullptr);
    QString Name() const;
    void SetName(const QString &name);
    QLineEdit *Edit1() const { return m_edit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit;
};

// Date dialogs: a date ("DateTimePicker1"), Label3 for the unit, with
// texts.nom also Label5 for the reference values, with texts.time a time
// picker ("DateTimePicker2"), with texts.processor the processor list
// ("EMCombo"). With CreateMode set, showing sets today (and the current
// time); otherwise the pickers keep what the caller set.
class QL_LIB_EXPORT TQlDateDialog : public TQlRecordDialog
{
    Q_OBJECT

public:
    TQlDateDialog(const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent = nullptr);
    void SetMammoName(const QString &name);
    void SetNomName(const QString &name);
    // The whole day of the date picker.
    double Date() const;
    // Date part of the date picker plus time part of the time picker (the
    // whole day without one).
    double DateTime() const;
    void SetDateTime(double dateTime);
    TQlDateEdit *DatePicker() const { return m_date; }
    TQlDateEdit *TimePicker() const { return m_time; }

    void AddProcessor(const QString &name, int32_t id);
    // Selects the last processor with that id; none when no processor has
    // it.
    void SelectProcessor(int32_t id);
    // The chosen processor's id; -1 when none is chosen.
    int32_t ProcessorID() const;
    QComboBox *EMCombo() const { return m_emCombo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    TQlDateEdit *m_date;
    TQlDateEdit *m_time = nullptr;
    QLabel *m_mammo;
    QLabel *m_nom = nullptr;
    QComboBox *m_emCombo = nullptr;
};

// Lists the records of a level ("ListView1", several rows selectable); OK
// ("Löschen") returns the selection. The caller sets the caption.
class QL_LIB_EXPORT TQlDeleteDialog : public TQlRecordDialog
{
    Q_OBJECT

public:
    TQlDeleteDialog(const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent = nullptr);
    void AddItem(const QString &caption, int32_t id);
    // Ids of the selected rows, in list order.
    QList<int32_t> SelectedIDs() const;
    QListWidget *List() const { return m_list; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *m_list;
};

// The note and artefact editors: a heading (Label1) over a plain text
// editor ("Editor") with cut, copy and paste. exec() answers Accepted (store
// the text), Rejected (leave it) or QL_RESULT_NO (empty it; the button does
// not empty the editor itself). With styleButtons the editor has hidden
// bold, italic and underline buttons that follow the selection.
class QL_LIB_EXPORT TQlTextEditDialog : public TQlRecordDialog
{
    Q_OBJECT

public:
    TQlTextEditDialog(const TQlDialogTexts &texts, bool styleButtons, TLangCache *lang, QWidget *parent = nullptr);
    void SetHeading(const QString &text);
    QString Heading() const;
    void SetLines(const QStringList &lines);
    QStringList Lines() const;
    QTextEdit *Editor() const { return m_editor; }
    QPushButton *DeleteButton() const { return m_delete; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ApplyStyle(QToolButton *button);
    void SelectionChange();

    QLabel *m_label;
    QTextEdit *m_editor;
    QPushButton *m_delete;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    bool m_updating = false;
};

// The shared dialog a mammography dialog of that kind is.
template <TQlMammoDialog Kind>
using TQlMammoDialogBase = std::conditional_t<
    Kind <= TQlMammoDialog::EntwName, TQlNameDialog,
    std::conditional_t<Kind <= TQlMammoDialog::MonthlyDate, TQlDateDialog,
                       std::conditional_t<Kind <= TQlMammoDialog::Artefact, TQlTextEditDialog, TQlDeleteDialog>>>;

// A mammography module's dialog of one kind: the shared dialog with the
// module's texts and language cache, named prefix + QlMammoDialogName(Kind).
// A processor needs a name (blanks alone do not do); the note editor has the
// style buttons, the artefact editor not.
template <TQlMammoDialog Kind>
class TQlMammoRecordDialog : public TQlMammoDialogBase<Kind>
{
    using Base = TQlMammoDialogBase<Kind>;
    static constexpr bool HasSwitch = std::is_same_v<Base, TQlNameDialog> || std::is_same_v<Base, TQlTextEditDialog>;

public:
    TQlMammoRecordDialog(const char *prefix, const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent)
        requires HasSwitch
        : Base(texts, Kind == TQlMammoDialog::EntwName || Kind == TQlMammoDialog::Note, lang, parent)
    {
        SetName(prefix);
    }
    TQlMammoRecordDialog(const char *prefix, const TQlDialogTexts &texts, TLangCache *lang, QWidget *parent)
        requires(!HasSwitch)
        : Base(texts, lang, parent)
    {
        SetName(prefix);
    }

private:
    void SetName(const char *prefix)
    {
        this->setObjectName(QLatin1String(prefix) + QLatin1String(QlMammoDialogName(Kind)));
    }
};

// The stay-on-top window that holds a dock panel after the user took it
// out of its window. Undock notes where the panel came from; closing docks
// it back there, tells the owner (WM_FREEFLOATFORM with this window as
// lParam, sent) and frees the window.
// Where a window of the given geometry goes so that it and its frame lie on
// the available area: moved in from the edges it passes, kept at the top
// left when it is larger.
QL_LIB_EXPORT QPoint QlPlaceOnScreen(const QRect &window, const QRect &available);

class QL_LIB_EXPORT TQlFloatForm : public QWidget
{
    Q_OBJECT

public:
    explicit TQlFloatForm(TLangCache *lang, QWidget *parent = nullptr);

    QPointer<TQlDockPanel> DockedPanel;
    // The widget that floats: the dock panel, or any other widget a module
    // takes out (it keeps no alignment and no handle bar).
    QPointer<QWidget> DockedWidget;
    QPointer<QWidget> HomeParent;
    QRect HomeRect;
    TQlDockPanel::TAlign HomeAlign = TQlDockPanel::alClient;
    // Its slot in HomeParent's box layout; -1 when HomeParent lays out
    // nothing and HomeRect alone places it.
    int HomeIndex = -1;
    QPointer<QObject> OwnerWnd;

    void Undock(TQlDockPanel *panel, QObject *owner);
    void Undock(QWidget *panel, QObject *owner);
    void Translate();
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TLangCache *m_lang;
};


#endif
