// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qllevelwindow.h"

#include "qldensitytext.h"
#include "qlmodulemainform.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

namespace {

// The columns of a stacked strip's button row: four move buttons, the menu
// and the note mark.
constexpr int StackedColumns = 6;

// A wait cursor for as long as it lives, also when work throws.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so nested instances work as long as each constructor
    // call is matched by one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and pop an entry that belongs to somebody
    // else.
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

QString german(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// m_strips takes its size from m_levels, not from the moved-from parameter, so m_levels must stay
// declared before m_strips in the class. The strips hold null widgets until BuildStrips runs. The
// form owns both this object and the popup menu.
TQlLevelWindow::TQlLevelWindow(QWidget *form, TQlNavigator *nav, std::vector<TQlWindowLevel> levels,
                               TQlLevelHooks hooks)
    : QObject(form), m_form(form), m_nav(nav), m_levels(std::move(levels)), m_hooks(std::move(hooks)),
      m_strips(m_levels.size()), m_popup(new QMenu(form))
{
    m_popup->setObjectName(QStringLiteral("NavPopup"));
}

TQlLevelWindow::~TQlLevelWindow() = default;

// A level number is the position in the vector; the entry's own level field is not consulted, so
// the declarations must be in level order. A number out of range gives nullptr.
const TQlWindowLevel *TQlLevelWindow::Level(int level) const
{
    return level >= 0 && size_t(level) < m_levels.size() ? &m_levels[size_t(level)] : nullptr;
}

const TQlLevelStrip *TQlLevelWindow::Strip(int level) const
{
    return level >= 0 && size_t(level) < m_strips.size() ? &m_strips[size_t(level)] : nullptr;
}

// Null for an unknown level and also before BuildStrips has made the widgets, so callers have to
// test the result.
TQlLevelList *TQlLevelWindow::List(int level) const
{
    const TQlLevelStrip *strip = Strip(level);
    return strip ? strip->list : nullptr;
}

QString TQlLevelWindow::Text(int id, const char *germanText) const
{
    return m_hooks.text ? m_hooks.text(id, german(germanText)) : german(germanText);
}

// Builds the widgets level by level and wires each to the method that serves it, with the level
// number captured by value. In the stacked layouts a level takes three rows: from firstRow 0, the
// first has its caption in row 0, list in row 1 and buttons in row 2, the second starts at row 3,
// and two levels return 6. In slRows each level takes one row.
int TQlLevelWindow::BuildStrips(QWidget *panel, QGridLayout *grid, TStripLayout layout, int firstRow)
{
    int row = firstRow;
    for (size_t i = 0; i < m_levels.size(); ++i) {
        const TQlWindowLevel &def = m_levels[i];
        const int level = int(i);
        TQlLevelStrip &strip = m_strips[i];
        strip.label = new QLabel(german(def.labelDe), panel);
        strip.label->setObjectName(QString::fromLatin1(def.labelName));
        if (def.labelTag)
            strip.label->setProperty("tag", def.labelTag);
        strip.list = new TQlLevelList(panel);
        strip.list->setObjectName(QString::fromLatin1(def.listName));
        connect(strip.list, &TQlLevelList::BeforeDropDown, this,
                [this, level] { Guard("ListBeforeDropDown", [&] { FillList(level); }); });
        connect(strip.list, &TQlLevelList::AfterDropDown, this, [this, level] { SelectCurrentInList(level); });
        connect(strip.list, &TQlLevelList::Chosen, this, [this, level](int32_t id) {
            if (!m_hooks.queuedChoice) {
                ListChosen(level, id);
                return;
            }
            // Moving refills this very list: not while it still hands out
            // the choice.
            QMetaObject::invokeMethod(this, [this, level, id] { ListChosen(level, id); }, Qt::QueuedConnection);
        });
        QlMakeNavButtons(
            panel, QString::fromLatin1(def.prefix), strip.move, strip.menu, strip.note,
            [this, level](int button) { NavigateClick(level, button); },
            [this, level] {
                // The menu is rebuilt on each click, because which items are enabled depends on
                // the records that are current at that moment.
                Guard("BtnMenuClick", [&] {
                    BuildRecordMenu(level);
                    m_popup->popup(m_strips[size_t(level)].menu->mapToGlobal(QPoint(16, 8)));
                });
            },
            [this, level] { Notizbearbeiten(level); });
        if (layout != slRows) {
            // The wide layout spans seven columns, 0 to 6; column 6 holds no button and is the one
            // that stretches further down.
            const int span = layout == slStackedWide ? StackedColumns + 1 : StackedColumns;
            grid->addWidget(strip.label, row, 0, 1, span);
            grid->addWidget(strip.list, row + 1, 0, 1, span);
            row += 2;
            strip.buttonRow = row;
            for (int b = 0; b < 4; ++b)
                grid->addWidget(strip.move[size_t(b)], row, b);
            grid->addWidget(strip.menu, row, 4);
            grid->addWidget(strip.note, row, 5);
            ++row;
        } else {
            // Columns in a row: caption 0, list 1, move buttons 2 to 5, menu 6, note mark 7. The
            // list's column takes the spare width.
            grid->addWidget(strip.label, row, 0);
            grid->addWidget(strip.list, row, 1);
            strip.buttonRow = row;
            for (int b = 0; b < 4; ++b)
                grid->addWidget(strip.move[size_t(b)], row, 2 + b);
            grid->addWidget(strip.menu, row, 6);
            grid->addWidget(strip.note, row, 7);
            ++row;
        }
        // The widgets are made even for a fixed level and then disabled or hidden, so the strip's
        // pointers are set for every level.
        if (def.fixed) {
            strip.list->setEnabled(false);
            for (QToolButton *b : strip.move)
                b->setVisible(false);
        }
        if (def.noMenu)
            strip.menu->setVisible(false);
    }
    if (layout == slRows)
        grid->setColumnStretch(1, 1);
    else if (layout == slStackedWide)
        grid->setColumnStretch(StackedColumns, 1);
    return row;
}

// ---------------------------------------------------------------------------
// The strips

void TQlLevelWindow::ShowCurrent(int level)
{
    TQlDataRecord *rec = m_nav->Record(level);
    const TQlLevelStrip *strip = Strip(level);
    if (!rec || !strip || !strip->list)
        return;
    // Reading the name must not count as a change of the record.
    rec->SetNoUpdate(true);
    // An invalid record is passed on as an empty text with id -1, which empties the list, and its
    // note mark is hidden.
    const bool valid = rec->IsValid();
    strip->list->SetCurrent(valid ? rec->DisplayName() : QString(), valid ? rec->ID() : -1);
    strip->note->setVisible(valid && rec->HasNote());
    rec->SetNoUpdate(false);
}

void TQlLevelWindow::NavigateClick(int level, int button)
{
    Guard("NavigateClick", [&] { m_nav->Move(level, button); });
}

void TQlLevelWindow::FillList(int level)
{
    TQlLevelList *list = List(level);
    if (!list)
        return;
    // The list shows what is stored: a pending change is written first.
    m_nav->SaveData(false);
    const WaitCursor wait;
    // The delete dialog reads its rows in the same way, so both show the same range of records.
    const TQlRecordList range =
        m_hooks.rangeList ? m_hooks.rangeList(level) : m_nav->GetCurRangeList(level);
    list->SetRecords(range, m_form->style()->standardIcon(QStyle::SP_FileDialogInfoView));
}

// Has to run after FillList, since the id can be found only among entries already listed;
// showPopup emits the two signals in that order.
void TQlLevelWindow::SelectCurrentInList(int level)
{
    if (TQlLevelList *list = List(level)) {
        list->SelectID(m_nav->Record(level)->ID());
        list->setFocus();
    }
}

void TQlLevelWindow::ListChosen(int level, int32_t id)
{
    Guard("ListClick", [&] { m_nav->GotoID(level, id); });
}

// ---------------------------------------------------------------------------
// Record menu

bool TQlLevelWindow::Valid(int level) const
{
    // A negative level stands for "no condition", as in a menu entry whose needs is -1.
    if (level < 0)
        return true;
    const TQlDataRecord *rec = m_nav->Record(level);
    return rec && rec->IsValid();
}

// Finds the level whose record a command depends on, from the first menu entry with that command.
// If New in the menu of level 2 has needs 1, the answer is 1, so a record can be made while level
// 2 itself is still empty. A command that is not in the menu depends on its own level.
int TQlLevelWindow::NeedsOf(int level, TQlRecordCommand command) const
{
    if (const TQlWindowLevel *def = Level(level))
        for (const TQlMenuEntry &entry : def->menu)
            if (entry.command == command)
                return entry.needs;
    return level;
}

void TQlLevelWindow::BuildRecordMenu(int level)
{
    // Clearing deletes the actions the menu owns, and their connections with them, so one popup
    // can serve all levels in turn.
    m_popup->clear();
    const TQlWindowLevel *def = Level(level);
    if (!def)
        return;
    for (const TQlMenuEntry &entry : def->menu) {
        if (entry.command == TQlRecordCommand::Separator) {
            m_popup->addSeparator();
            continue;
        }
        QAction *action = m_popup->addAction(Text(entry.text, entry.german));
        action->setData(level);
        action->setProperty("tag", level);
        action->setProperty("textTag", entry.text);
        // Checked once, while the menu is built; the commands that open a dialog test their record
        // again when they run.
        action->setEnabled(Valid(entry.needs));
        const TQlRecordCommand command = entry.command;
        connect(action, &QAction::triggered, this, [this, level, command] { RunCommand(level, command); });
    }
}

void TQlLevelWindow::RunCommand(int level, TQlRecordCommand command)
{
    switch (command) {
    case TQlRecordCommand::New:
        RecordAnlegen(level);
        break;
    case TQlRecordCommand::Delete:
        RecordsLoeschen(level);
        break;
    case TQlRecordCommand::Edit:
        RecordUmbenennen(level);
        break;
    case TQlRecordCommand::Note:
        Notizbearbeiten(level);
        break;
    case TQlRecordCommand::Artefakt:
        // The menu's level is not passed on: artefacts belong to the one level named in the hooks.
        Artefaktebearbeiten();
        break;
    case TQlRecordCommand::Separator:
        break;
    }
}

// Every dialog of the commands goes through here, so a run hook can answer in place of the user.
int TQlLevelWindow::Run(QDialog &dialog) const
{
    return m_hooks.run ? m_hooks.run(dialog) : dialog.exec();
}

void TQlLevelWindow::Error(const QString &text) const
{
    // Without an error hook the text is dropped; the command ends at its caller either way.
    if (m_hooks.error)
        m_hooks.error(text);
}

// The work is passed by reference and captures its caller's locals by reference, so a guard hook
// must run it before returning and must not keep it for later. Without a hook, exceptions reach
// the caller.
void TQlLevelWindow::Guard(const char *where, const std::function<void()> &work) const
{
    if (m_hooks.guard)
        m_hooks.guard(QString::fromLatin1(where), work);
    else
        work();
}

// ---------------------------------------------------------------------------
// Record commands

void TQlLevelWindow::RecordAnlegen(int level)
{
    Guard("RecordAnlegen", [&] { RecordDialog(level, true); });
}

void TQlLevelWindow::RecordUmbenennen(int level)
{
    Guard("RecordUmbenennen", [&] { RecordDialog(level, false); });
}

// Carries New and Edit through the same steps: make, fill, run, check, store, save, then the
// notifications. Each step can end the command, and nothing is saved unless store answers an empty
// text. A level without make or store has no such dialog, and the call does nothing.
void TQlLevelWindow::RecordDialog(int level, bool create)
{
    const TQlWindowLevel *def = Level(level);
    if (!def || !def->dialog.make || !def->dialog.store)
        return;
    // A new record needs its parent, a changed one itself.
    if (!Valid(create ? NeedsOf(level, TQlRecordCommand::New) : level))
        return;
    const TQlLevelDialog &steps = def->dialog;
    std::unique_ptr<QDialog> dialog = steps.make(m_form, create);
    if (!dialog)
        return;
    // Set before fill runs, so that fill and the open dialog can already rely on it. Dialogs of
    // another type are left as they are.
    if (auto *record = qobject_cast<TQlRecordDialog *>(dialog.get()))
        record->CreateMode = create;
    if (steps.fill)
        steps.fill(*dialog, create);
    if (Run(*dialog) != QDialog::Accepted)
        return;
    if (steps.check) {
        // The dialog has already closed here: a refusal reports the text and ends the command, and
        // the user has to start it again.
        const QString refused = steps.check(*dialog, create);
        if (!refused.isEmpty()) {
            Error(refused);
            return;
        }
    }
    const QString refused = steps.store(*dialog, create);
    if (!refused.isEmpty()) {
        Error(refused);
        return;
    }
    // Saved before the hooks are told, so that views reading the level again find the stored
    // record.
    m_nav->SaveData(false);
    if (m_hooks.changed)
        m_hooks.changed(level);
    if (steps.after)
        steps.after(create);
}

void TQlLevelWindow::RecordsLoeschen(int level)
{
    Guard("RecordsLoeschen", [&] {
        const TQlWindowLevel *def = Level(level);
        if (!def || !m_hooks.deleteDialog)
            return;
        std::unique_ptr<TQlDeleteDialog> dialog = m_hooks.deleteDialog(m_form);
        dialog->setWindowTitle(Text(def->deleteTitle, def->deleteDe));
        {
            // The inner block ends the wait cursor before the dialog opens; otherwise the user
            // would choose rows under an hourglass.
            const WaitCursor wait;
            const TQlRecordList range =
                m_hooks.rangeList ? m_hooks.rangeList(level) : m_nav->GetCurRangeList(level);
            for (const auto &rec : range)
                dialog->AddItem(rec->DisplayName(), rec->ID());
        }
        if (Run(*dialog) == QDialog::Accepted) {
            const QList<int32_t> ids = dialog->SelectedIDs();
            const WaitCursor wait;
            // The hook gets the whole selection in one call and replaces the loop, which hands the
            // navigator one id at a time.
            if (m_hooks.deleteRecords)
                m_hooks.deleteRecords(level, ids);
            else
                for (int32_t id : ids)
                    m_nav->DeleteRecord(level, id);
        }
        // Called whichever way the dialog ended, and ahead of the Refresh below.
        if (m_hooks.afterDelete)
            m_hooks.afterDelete(level);
        // Also after Cancel: another window may have changed the level.
        m_nav->Refresh(level);
    });
}

void TQlLevelWindow::Notizbearbeiten(int level)
{
    Guard("Notizbearbeiten", [&] { EditText(level, false); });
}

void TQlLevelWindow::Artefaktebearbeiten()
{
    Guard("Artefaktebearbeiten", [&] {
        if (m_hooks.artefaktLevel >= 0)
            EditText(m_hooks.artefaktLevel, true);
    });
}

// Serves both the note and the artefacts of a record; the flag selects the title and is handed to
// the hooks, which tell the two apart. Without a valid record or a noteDialog hook nothing opens.
void TQlLevelWindow::EditText(int level, bool artefakt)
{
    const TQlWindowLevel *def = Level(level);
    TQlDataRecord *rec = m_nav->Record(level);
    if (!def || !rec || !rec->IsValid() || !m_hooks.noteDialog)
        return;
    std::unique_ptr<TQlTextEditDialog> dialog = m_hooks.noteDialog(m_form, artefakt);
    const QString name = rec->DisplayName();
    QString title = artefakt ? Text(m_hooks.artefaktTitle, m_hooks.artefaktDe) : Text(def->noteTitle, def->noteDe);
    // With appending on, a title "Note" and a record "A" give "Note A". A title that contains {1},
    // or any title with appending off, goes through QlSubText with the name instead.
    if (m_hooks.noteTitleAppendsName && !title.contains(QStringLiteral("{1}")))
        title += QLatin1Char(' ') + name;
    else
        title = QlSubText(title, name);
    if (m_hooks.noteTitlePlace == TQlLevelHooks::ntHeading) {
        dialog->SetHeading(title);
    } else {
        dialog->setWindowTitle(title);
        // With ntWindow the heading is left as the dialog made it.
        if (m_hooks.noteTitlePlace == TQlLevelHooks::ntWindowAndName)
            dialog->SetHeading(name);
    }
    if (m_hooks.loadNote)
        m_hooks.loadNote(*dialog, level, *rec, artefakt);
    else
        dialog->SetLines(rec->Note());
    // A null argument means "empty the text": the default path then assigns an empty list, and a
    // storeNote hook receives the null and must handle it.
    const auto store = [&](const TQlTextEditDialog *from) {
        if (m_hooks.storeNote) {
            m_hooks.storeNote(level, *rec, from, artefakt);
            return;
        }
        rec->Note() = from ? from->Lines() : QStringList();
        rec->InvalidateRecord();
    };
    const int result = Run(*dialog);
    if (result == QDialog::Accepted) {
        store(dialog.get());
        // Artefacts skip this save even when accepted and stay pending like an emptied note.
        if (!artefakt && m_hooks.saveAcceptedNote)
            m_nav->SaveData(false);
    } else if (result == QL_RESULT_NO) {
        // Written with the next save, as every other edit.
        store(nullptr);
    } else {
        // Any other answer counts as cancelled: the record is untouched and the changed hook stays
        // silent.
        return;
    }
    if (m_hooks.changed)
        m_hooks.changed(level);
}
