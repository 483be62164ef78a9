// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLLEVELWINDOW_H
#define QL_QLLEVELWINDOW_H

#include "qllib_export.h"

#include "qllevellist.h"
#include "qlnavigator.h"
#include "qlrecorddialogs.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;
class QWidget;

// The window layer the three module windows share: the navigation strips
// (a caption, a lazy list and the move, menu and note buttons per level),
// the record menu of each level and the record commands behind it (new,
// delete, edit, note, artefacts). A module declares its levels once as data
// (TQlWindowLevel: names, texts, menu, dialogs and the checks its dialogs'
// answers must pass) and its few ways of reaching its data (TQlLevelHooks);
// TQlLevelWindow carries the commands out on the module's navigator.

enum class TQlRecordCommand { Separator, New, Delete, Edit, Note, Artefakt };

// One item of a level's record menu: the command, its text number and
// German default, and the level whose current record must be valid for it
// (-1: always).
struct TQlMenuEntry
{
    TQlRecordCommand command = TQlRecordCommand::Separator;
    int text = 0;
    const char *german = "";
    int needs = -1;
};

// The dialog that names or dates a level's record, for New (create true)
// and Edit. Every function gets the dialog `make` made; a record dialog
// (TQlRecordDialog) is told whether it makes a new record (CreateMode).
struct TQlLevelDialog
{
    std::function<std::unique_ptr<QDialog>(QWidget *parent, bool create)> make;
    // Fills the dialog: the parents' names, the record's values to edit.
    std::function<void(QDialog &dialog, bool create)> fill;
    // What an accepted answer must meet before anything is changed: the
    // text that refuses it, empty when it passes.
    std::function<QString(QDialog &dialog, bool create)> check;
    // Makes the record or changes it: the text that says why nothing was
    // stored, empty once it is stored.
    std::function<QString(QDialog &dialog, bool create)> store;
    // What follows a stored record (the pages to show, the views to read).
    std::function<void(bool create)> after;
};

// One level of a module window, as data.
struct TQlWindowLevel
{
    int level = 0;
    const char *prefix = "";      // buttons prefix + "BtnFirst", ... "BtnNote"
    const char *listName = "";    // the lazy list
    const char *labelName = "";   // the strip's caption
    int labelTag = 0;             // its text number; 0: fixed German text
    const char *labelDe = "";
    // The strip only shows its record: the list is disabled, the move
    // buttons are hidden.
    bool fixed = false;
    // The strip has no record menu button.
    bool noMenu = false;
    std::vector<TQlMenuEntry> menu;
    int deleteTitle = 0;
    const char *deleteDe = "";
    int noteTitle = 0;            // "... {1}": the record's name
    const char *noteDe = "";
    TQlLevelDialog dialog;
};

// How the layer reaches what a module keeps its own way.
struct TQlLevelHooks
{
    // The module's text of a number (German default while none is loaded).
    std::function<QString(int id, const QString &german)> text;
    // Runs work; a failure is reported with where and does not pass on.
    std::function<void(const QString &where, const std::function<void()> &work)> guard;
    // A modal dialog's answer (a test answers for the user here).
    std::function<int(QDialog &dialog)> run;
    // A refusal the user is told about.
    std::function<void(const QString &text)> error;
    // The records of a level's range, as the lists and the delete dialog
    // show them.
    std::function<TQlRecordList(int level)> rangeList;
    // The level's record changed (read anew, stored, renamed, noted): the
    // strip and the pages follow.
    std::function<void(int level)> changed;
    // Deletes the rows chosen in the delete dialog; unset: each row is
    // marked deleted and the level read again.
    std::function<void(int level, const QList<int32_t> &ids)> deleteRecords;
    // After the delete dialog closed (the level has been read again).
    std::function<void(int level)> afterDelete;
    // The dialogs of delete and note commands.
    std::function<std::unique_ptr<TQlDeleteDialog>(QWidget *parent)> deleteDialog;
    std::function<std::unique_ptr<TQlTextEditDialog>(QWidget *parent, bool artefakt)> noteDialog;
    // Where the note editor's title goes: over the text, or into the
    // window's title (with the record's name over the text, or nothing).
    enum TNoteTitle { ntHeading, ntWindowAndName, ntWindow };
    TNoteTitle noteTitlePlace = ntHeading;
    // A title text without "{1}" gets the record's name appended.
    bool noteTitleAppendsName = false;
    // Puts a record's note (or its artefacts) into the editor and back;
    // store gets null to empty it. Unset: the record's note lines.
    std::function<void(TQlTextEditDialog &dialog, int level, TQlDataRecord &record, bool artefakt)> loadNote;
    std::function<void(int level, TQlDataRecord &record, const TQlTextEditDialog *dialog, bool artefakt)>
        storeNote;
    // An accepted note is saved at once (artefacts, and an emptied note,
    // wait for the next save).
    bool saveAcceptedNote = true;
    // The level of the artefacts (daily tests); -1: none.
    int artefaktLevel = -1;
    int artefaktTitle = 322;
    const char *artefaktDe = "";
    // Choosing in a list moves the navigator once the list has handed out
    // the choice (queued), rather than at once.
    bool queuedChoice = false;
};

// The strip of one level.
struct TQlLevelStrip
{
    QLabel *label = nullptr;
    TQlLevelList *list = nullptr;
    std::array<QToolButton *, 4> move{};
    QToolButton *menu = nullptr;
    QToolButton *note = nullptr;
    int buttonRow = 0;   // the grid row of its buttons
};

class QL_LIB_EXPORT TQlLevelWindow : public QObject
{
    Q_OBJECT

public:
    // form: the module window (the dialogs' parent); nav: the navigator
    // the strips drive. Builds nothing yet.
    TQlLevelWindow(QWidget *form, TQlNavigator *nav, std::vector<TQlWindowLevel> levels, TQlLevelHooks hooks);
    ~TQlLevelWindow() override;

    // How the strips are laid out in the panel: stacked (caption, list and
    // buttons one under the other) or in rows (caption, list and buttons
    // side by side). Stacked wide: stacked, and the room right of the
    // buttons is one more column that caption and list take too, so that
    // a note mark coming and going with the record shown does not change
    // the lists' width (for a panel whose grid has no stretching column of
    // its own).
    enum TStripLayout { slStacked, slRows, slStackedWide };
    // Makes every level's strip in panel, placed in grid from row firstRow
    // on; answers the next free row.
    int BuildStrips(QWidget *panel, QGridLayout *grid, TStripLayout layout, int firstRow = 0);

    const TQlWindowLevel *Level(int level) const;
    const TQlLevelStrip *Strip(int level) const;
    TQlLevelList *List(int level) const;
    QMenu *Popup() const { return m_popup; }
    TQlNavigator *Nav() const { return m_nav; }
    const TQlLevelHooks &Hooks() const { return m_hooks; }
    // The module text of id (German default while no texts are loaded).
    QString Text(int id, const char *german) const;

    // ---- The strips
    // The strip shows the level's current record and its note mark.
    void ShowCurrent(int level);
    void NavigateClick(int level, int button);
    // Before a list drops down: pending changes saved, the range listed.
    void FillList(int level);
    void SelectCurrentInList(int level);
    void ListChosen(int level, int32_t id);

    // ---- Record menu and commands
    void BuildRecordMenu(int level);
    void RunCommand(int level, TQlRecordCommand command);
    void RecordAnlegen(int level);
    void RecordsLoeschen(int level);
    void RecordUmbenennen(int level);
    void Notizbearbeiten(int level);
    void Artefaktebearbeiten();

private:
    bool Valid(int level) const;
    int NeedsOf(int level, TQlRecordCommand command) const;
    int Run(QDialog &dialog) const;
    void Error(const QString &text) const;
    void Guard(const char *where, const std::function<void()> &work) const;
    void EditText(int level, bool artefakt);
    void RecordDialog(int level, bool create);

    QWidget *m_form;
    TQlNavigator *m_nav;
    std::vector<TQlWindowLevel> m_levels;
    TQlLevelHooks m_hooks;
    std::vector<TQlLevelStrip> m_strips;
    QMenu *m_popup;
};

#endif
