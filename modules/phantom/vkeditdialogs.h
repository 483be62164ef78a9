// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKEDITDIALOGS_H
#define QL_VKEDITDIALOGS_H

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QDate;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QTime;
class QTimeEdit;
class QToolButton;

// The small modal dialogs with which the phantom module's main window names,
// dates, annotates and deletes records, and the progress window of the
// printouts. They hold no data logic: the caller fills them, runs exec() and
// acts on the result (QDialog::Accepted, Rejected, or VKResultNo for the
// "delete the text" buttons). Captions come from the module's texts by the
// number in each control's "tag" property, translated when a dialog is
// shown; the German texts set here are what shows while no texts are
// loaded. Dates cross the interfaces as day numbers (TDateTime).

// The modal result of "Notiz löschen" and "Beschreibung löschen".
constexpr int VKResultNo = 7;

// The module's text of that number; germanDefault while the module's texts
// are not loaded.
QString VKLText(int32_t id, const QString &germanDefault);
// Translates a window's controls by their text numbers (nothing while the
// texts are not loaded).
void VKTranslate(QWidget *root);
// Opens the program's help file for the language; a clear message when it is
// missing. The help has no topic index, so the context only names the form.
void VKShowHelp(int helpContext);
// The whole day of date plus the time of day, as a day number.
double VKDayAndTime(const QDate &date, const QTime &time);

// ---------------------------------------------------------------------------
// Name dialogs: one edit "Edit1" holding the name.
class TVKNameDialog : public QDialog
{
    Q_OBJECT
public:
    // True while a new record is made; selects the window caption.
    bool CreateMode = false;
    QString Name() const;
    void SetName(const QString &name);
    QLineEdit *Edit1() const { return m_edit; }
    QPushButton *OkButton() const { return m_ok; }

protected:
    struct Texts
    {
        int label, ok, cancel, captionNew, captionChange, helpContext;
        const char *captionNewDe, *captionChangeDe;
    };
    TVKNameDialog(const Texts &texts, QWidget *parent);
    void showEvent(QShowEvent *event) override;

    QLineEdit *m_edit;
    QPushButton *m_ok;

private:
    Texts m_texts;
};

class TVKGroupNameDialog : public TVKNameDialog
{
    Q_OBJECT
public:
    explicit TVKGroupNameDialog(QWidget *parent = nullptr);
};

class TVKMammoNameDialog : public TVKNameDialog
{
    Q_OBJECT
public:
    explicit TVKMammoNameDialog(QWidget *parent = nullptr);
};

// A processor name: once typed, a name of blanks only cannot be confirmed.
class TVKEntwNameDialog : public TVKNameDialog
{
    Q_OBJECT
public:
    explicit TVKEntwNameDialog(QWidget *parent = nullptr);
};

// ---------------------------------------------------------------------------
// Date dialogs. With CreateMode set, showing sets today (and the current
// time); otherwise the pickers keep what the caller set.

// The date of a set of reference values; Label3 shows the unit.
class TVKNomDateDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TVKNomDateDialog(QWidget *parent = nullptr);
    bool CreateMode = false;
    void SetMammoName(const QString &name);
    // The whole day of the picker.
    double Date() const;
    void SetDate(double date);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDateEdit *m_date;
    QLabel *m_mammo;
};

// Date and time of a daily or weekly test; Label3 the unit, Label5 the
// reference values; the daily dialog also chooses the processor (EMCombo).
class TVKTestDateDialog : public QDialog
{
    Q_OBJECT
public:
    bool CreateMode = false;
    void SetMammoName(const QString &name);
    void SetNomName(const QString &name);
    // Date part of the date picker plus time part of the time picker.
    double DateTime() const;
    void SetDateTime(double dateTime);
    QDateEdit *DatePicker() const { return m_date; }
    QTimeEdit *TimePicker() const { return m_time; }

protected:
    struct Texts
    {
        int form, date, mammo, nom, ok, cancel, captionNew, captionChange, helpContext;
        const char *formDe, *captionNewDe, *captionChangeDe;
    };
    TVKTestDateDialog(const Texts &texts, bool withProcessor, QWidget *parent);
    void showEvent(QShowEvent *event) override;

    QComboBox *m_emCombo = nullptr;

private:
    Texts m_texts;
    QDateEdit *m_date;
    QTimeEdit *m_time;
    QLabel *m_mammo;
    QLabel *m_nom;
};

class TVKDailyDateDialog : public TVKTestDateDialog
{
    Q_OBJECT
public:
    explicit TVKDailyDateDialog(QWidget *parent = nullptr);
    void AddProcessor(const QString &name, int32_t id);
    // Selects the processor with that id; the first when there is none.
    void SelectProcessor(int32_t id);
    // The chosen processor's id; -1 when the list is empty.
    int32_t ProcessorID() const;
    QComboBox *EMCombo() const { return m_emCombo; }
};

class TVKWeeklyDateDialog : public TVKTestDateDialog
{
    Q_OBJECT
public:
    explicit TVKWeeklyDateDialog(QWidget *parent = nullptr);
};

// ---------------------------------------------------------------------------
// Lists the records of a level; OK ("Löschen") returns the selection. The
// caller sets the caption.
class TVKDeleteDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TVKDeleteDialog(QWidget *parent = nullptr);
    void AddItem(const QString &caption, int32_t id);
    // Ids of the selected rows, in list order.
    QList<int32_t> SelectedIDs() const;
    QListWidget *List() const { return m_list; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *m_list;
};

// ---------------------------------------------------------------------------
// The note editor and the artefact editor: a heading (Label1) over a plain
// text editor ("Editor") with cut, copy and paste. exec() answers Accepted
// (store the text), Rejected (leave it) or VKResultNo (empty it).
class TVKTextEditDialog : public QDialog
{
    Q_OBJECT
public:
    void SetHeading(const QString &text);
    void SetText(const QString &text);
    // Lines separated by line feeds.
    QString Text() const;
    QTextEdit *Editor() const { return m_editor; }

protected:
    struct Texts
    {
        int form, deleteButton, helpContext;
        const char *formDe, *deleteDe;
    };
    TVKTextEditDialog(const Texts &texts, bool styleButtons, QWidget *parent);
    void showEvent(QShowEvent *event) override;

private:
    // The attributes a style button changes: the selection's when one is
    // made, else the editor's typing attributes.
    QTextCharFormat CurrText() const;
    void ApplyStyle(QToolButton *button);
    void SelectionChange();

    Texts m_texts;
    QLabel *m_label;
    QTextEdit *m_editor;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    // Set while SelectionChange moves the style buttons, so that their
    // toggling does not write the style back.
    bool m_updating = false;
};

class TVKNoteEditDialog : public TVKTextEditDialog
{
    Q_OBJECT
public:
    explicit TVKNoteEditDialog(QWidget *parent = nullptr);
};

class TVKArtefaktEditDialog : public TVKTextEditDialog
{
    Q_OBJECT
public:
    explicit TVKArtefaktEditDialog(QWidget *parent = nullptr);
};

// ---------------------------------------------------------------------------
// The progress window of the printouts; not modal. "Abbruch" sets Cancelled
// and then calls OnCancel when one is set; the printing code polls the flag.
class TVKProgressDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TVKProgressDialog(QWidget *parent = nullptr);
    bool Cancelled = false;
    std::function<void()> OnCancel;
    void SetProgress(int percent);
    // One of the five message lines (0..4); others are ignored.
    void SetMessage(int line, const QString &text);
    QProgressBar *ProgressBar() const { return m_bar; }
    QPushButton *CancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QProgressBar *m_bar;
    QLabel *m_lines[5];
    QPushButton *m_cancel;
};

#endif
