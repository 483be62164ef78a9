// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTWIDGETS_H
#define QL_QLTESTWIDGETS_H

#include "qltestsupport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QImage;
class QLineEdit;
class QObject;
class QPushButton;
class QTimer;
class QWidget;
class TQlDateEdit;

// Saves a picture of widget as <name>.png into QL_SCREENSHOT_DIR when that
// is set; false only when saving failed (an image: SaveImageScreenshot in
// qltestsupport.h).
bool SaveScreenshot(QWidget *widget, const QString &name);

// Starts timer to look for a visible modal window every 10 ms; when one is
// shown and action is set, action is taken out (cleared) and run on it once.
// The next modal window waits for a new action.
void AnswerNextModal(QTimer &timer, std::function<void(QWidget *)> &action);
// The same for modal windows of type W only.
template <class W>
void AnswerNextModalOf(QTimer &timer, std::function<void(W *)> &action)
{
    AnswerNextModalIf(timer, [&action](QWidget *modal) {
        auto *w = qobject_cast<W *>(modal);
        if (!w || !action)
            return false;
        auto run = std::move(action);
        action = nullptr;
        run(w);
        return true;
    });
}
// Starts timer to look for a visible modal window every 10 ms and hands it
// to answer (which says whether it took it).
void AnswerNextModalIf(QTimer &timer, std::function<bool(QWidget *)> answer);

// Shows a wizard dialog, waits until it is on screen and presses its next
// button ("Button1") presses times; the button, or null when the dialog did
// not appear or has no such button.
QPushButton *ShowAndPressNext(QWidget &dialog, int presses);

// Puts input into a box as the user would: typed key by key over its whole
// text selected (nothing typed: the text deleted), or pasted over it.
void TypeOrPaste(QLineEdit *edit, const QString &input, bool paste);

// Puts a date into a date box of a window as the user does, and leaves the
// box with Tab: the page that holds the box is brought to the front and its
// window made active; `how` "type" types the text key by key over the whole
// text selected with Ctrl+A, "paste" pastes it from the clipboard with Ctrl+V
// over the same, "click" types it key by key after a click into the first
// section (into a blank box: its whole text). What went wrong on the way
// (the box not reached, or not left), or nothing.
QString EnterDateAndLeave(TQlDateEdit *box, const QString &how, const QString &text);

// The program in language `language` ("de", "en") on a machine whose locale
// is `machine` ("C", "de_DE", ...).
void UseLanguageOnMachine(const QString &machine, const QString &language);

// The inputs every number box is tried with ("-5", "12abc", "abc", "",
// "99999999999", "1e308", "0,17", "0.25", "2,00"), typed and pasted, on a
// machine whose locale is C and on one whose locale is de_DE, into a German
// box of hundredths that allows no value (an mAs box) and holds `held`
// (heldValue): adds the columns and the rows. The box shows each input as it
// came; what is no number of it leaves heldValue stored. Columns: machine (QString), paste (bool), input (QString), shown
// (QString), stored (double; -1 for no value).
void AddMeasureBoxRows(const char *held, double heldValue);

// One row of a table of a window's number boxes: the box (its object name),
// the input typed key by key or pasted whole, what the box shows then and
// what the test stores (in the test's own unit; -1 for no value).
struct TQlBoxRow
{
    const char *box;
    bool paste;
    const char *input;
    const char *shown;
    int stored;
};
// Adds the columns machine, box (QString), paste (bool), input, shown
// (QString) and stored (int), and each row for a machine whose locale is C
// and for one whose locale is de_DE.
void AddMachineBoxRows(std::initializer_list<TQlBoxRow> rows);
void AddMachineBoxRows(const QList<TQlBoxRow> &rows);
// For a row of AddMachineBoxRows, once the window stands: puts the row's
// input into its box and checks that the box shows the row's text; the box,
// or null when it is missing or shows something else (a failed check).
QLineEdit *EnterBoxRow(QWidget *window);

// One input of a number box's table: what the box shows once it was typed
// key by key or pasted whole (the same: no key is dropped), and the value it
// keeps, which it shows again once it is left; both written with "," and
// read with the program language's decimal separator.
struct TQlBoxInput
{
    const char *input;
    const char *shown;
    const char *stored;
};

// Adds the columns machine, language (QString), paste (bool), input, shown
// and stored (QString), and a row for every machine locale (C, de_DE),
// program language (de, en), input and way of entering it.
void AddBoxInputRows(std::initializer_list<TQlBoxInput> inputs);

// The current row of a table AddBoxInputRows made: the machine's locale and
// the program language are the row's while it lives, German on de_DE after.
class TQlBoxInputRow
{
public:
    TQlBoxInputRow();
    ~TQlBoxInputRow();
    TQlBoxInputRow(const TQlBoxInputRow &) = delete;
    TQlBoxInputRow &operator=(const TQlBoxInputRow &) = delete;

    bool paste = false;
    QString input;
    QString shown;
    QString stored;
};

// Walks every number box of `window` (a box under the shared number rule
// that the user can type into, on pages not shown now too) with the sweep's
// inputs, each typed key by key and pasted, in the program language now
// set. A box shows what its record keeps as the window filled it. Each box
// shows what came, nothing dropped or cut; a text that is no
// value of the box is refused with the rule's reason where the box shows
// it, and once the box is left, what its record (through the window's
// value binding) or its dialog keeps is what the box shows: the input's
// value, or for a refused input the value kept before. A bound box that
// shows fewer places than its record holds is first given refused input
// (a key typed after its text, a text pasted over it): its record keeps
// the value unchanged, every place of it, and the box shows it again once
// left.
struct TQlBoxSweep
{
    int boxes = 0;        // boxes walked
    int bound = 0;        // of them, bound to a record's field
    QStringList rounded;  // of them, showing fewer places than the record holds
    QStringList faults;   // "<box> <typed|pasted> \"<input>\": what went wrong"
};
// The window's value binding is found under `bindings` (null: the window).
TQlBoxSweep SweepNumberBoxes(QWidget *window, const QObject *bindings = nullptr);
// Shows the window and sweeps it: what went wrong (the first faults), or
// nothing when it found boxes (bound ones where `bound`, and among them the
// boxes `rounded` names showing fewer places than their records hold) and
// every one kept what it showed.
QString SweepFaults(QWidget *window, bool bound, const QObject *bindings = nullptr,
                    const QStringList &rounded = {});
// What `window` shows otherwise than `fresh`, the same window opened anew
// on the same records: each line edit's and label's text, by object name
// (names that are unique in both; not those hidden in their pages), as "<name>: \"<shown>\", not \"<fresh>\"".
QStringList ShownDifferences(QWidget *window, QWidget *fresh);

// The columns window, language and machine (QString) and a row for each
// window named, each program language (de, en) and each machine locale
// (C, de_DE).
void AddWindowLanguageRows(std::initializer_list<const char *> windows);

#endif
