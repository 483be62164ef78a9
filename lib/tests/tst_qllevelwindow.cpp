// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTest>

#include "qldatabase.h"
#include "qldataset.h"
#include "qllevelwindow.h"
#include "qltestsupport.h"

// The shared window layer on a navigator of two levels (groups and their
// units): strips, lazy lists, record menus and the record commands, driven
// by a level table as a module declares it.
namespace {

// Builds a two-level navigator over the tables dig and dianl, puts a TQlLevelWindow on it and
// checks what the window shows, writes and reports. No dialog waits for a user: the run hook
// passes it to m_answer, which reads it, types into it and returns its result. init() reseeds the
// tables before each test run, so the ids, names and counts expected below follow from those rows.
// Error texts, changed levels and finished commands collect in m_errors, m_changed and m_after,
// which the tests compare afterwards.
class Named : public TQlDataRecord
{
public:
    // The column names are parameters so that one class serves both levels; the group passes an
    // empty parent column, the unit passes DaFkdgID.
    Named(const char *id, const char *parent, const char *name, const char *note, const char *deleted)
        : m_idCol(QLatin1String(id)), m_parentCol(QLatin1String(parent)), m_nameCol(QLatin1String(name)),
          m_noteCol(QLatin1String(note)), m_deletedCol(QLatin1String(deleted))
    {
    }
    void ReadFields(QlDataSet &ds) override
    {
        ReadWith(ds, [&] {
            ReadKeys(ds, m_idCol, m_parentCol);
            m_name = ds.fieldByName(m_nameCol).asString();
            ReadNote(ds, m_noteCol);
        });
    }
    void WriteFields(QlDataSet &ds) override
    {
        TQlDataRecord::WriteFields(ds);
        // The base class has already run at this point. Keys, name and note are written here only
        // while the data set is being edited.
        if (!IsEditing(ds))
            return;
        WriteKeys(ds, m_deletedCol, m_idCol, m_parentCol);
        ds.fieldByName(m_nameCol).setAsString(m_name);
        WriteNote(ds, m_noteCol);
    }
    QString DisplayName() const override { return m_name; }
    // The name goes through Store instead of a plain assignment. The tests count on a rename made
    // this way being pending until something saves it.
    void SetName(const QString &name) { Store(m_name, name); }

protected:
    // Drops the record's value but keeps the column names, which are set in the constructor alone
    // and are needed for the next read.
    void ClearFields() override { m_name.clear(); }

private:
    QString m_idCol, m_parentCol, m_nameCol, m_noteCol, m_deletedCol;
    QString m_name;
};

// The position in the returned vector is the level number used throughout: 0 is the group, 1 the
// unit. The group has no parent, hence the empty column and -1; the unit links through DaFkdgID to
// level 0. The last text names the column of dinum for that level.
std::vector<TQlNavLevel> navLevels()
{
    TQlNavLevel group = QlNavLevelOf("dig", "DgID", "", -1, "DgDeleted", "DgName", true, QStringLiteral("ntgid"), [] {
        return std::unique_ptr<TQlDataRecord>(new Named("DgID", "", "DgName", "DgNote", "DgDeleted"));
    });
    TQlNavLevel unit =
        QlNavLevelOf("dianl", "DaID", "DaFkdgID", 0, "DaDeleted", "DaName", true, QStringLiteral("ntmid"), [] {
            return std::unique_ptr<TQlDataRecord>(new Named("DaID", "DaFkdgID", "DaName", "DaNote", "DaDeleted"));
        });
    // With the flag off on both levels, the tests expect the unit level to open on Alpha, the
    // first of its range.
    group.startAtNewest = unit.startAtNewest = false;
    return {group, unit};
}

class Nav : public TQlNavigator
{
public:
    // Opens at once, so a test that wants different starting rows has to change the tables before
    // it calls makeWindow().
    Nav() : TQlNavigator(QStringLiteral("Quil3"), navLevels(), QStringLiteral("dinum")) { Open(); }
    // The unchecked cast holds because the factory of level 1 in navLevels() creates a Named.
    Named *Unit() const { return static_cast<Named *>(Record(1)); }
};

// The level table of the test window: a fixed group, units named by a
// name dialog that refuses blanks-only names (check) and a name in use
// (store).
std::vector<TQlWindowLevel> table(Nav &nav, QStringList &after)
{
    using C = TQlRecordCommand;
    TQlWindowLevel group;
    group.level = 0;
    group.prefix = "Grp";
    group.listName = "GroupList";
    group.labelName = "Label1";
    group.labelDe = "Gruppe";
    // Because of this flag the strip test expects a disabled list and hidden move buttons for the
    // group.
    group.fixed = true;
    // Hides the menu button, while the Note entry below stays declared and the note button is
    // still shown for a record with a note.
    group.noMenu = true;
    group.menu = {{C::Note, 302, "Notiz bearbeiten", 0}};
    group.noteTitle = 319;
    // {1} gives way to the record's name: for the seeded group the heading reads "Notiz zur Gruppe
    // Werk".
    group.noteDe = "Notiz zur Gruppe {1}";
    TQlWindowLevel unit;
    unit.level = 1;
    unit.prefix = "Mammo";
    unit.listName = "MammoList";
    unit.labelName = "Label2";
    unit.labelTag = 3;
    unit.labelDe = "Mammoanlage";
    // The empty entry becomes a separator, so the popup has five actions for four commands. New
    // carries 0 as its last number and the others 1: with a group but no live unit, New alone
    // stays enabled.
    unit.menu = {{C::New, 303, "Neue Mammoanlage", 0},
                 {C::Delete, 304, "Mammoanlagen löschen", 1},
                 {},
                 {C::Edit, 305, "Mammoanlage umbenennen", 1},
                 {C::Note, 306, "Notiz bearbeiten", 1}};
    unit.deleteTitle = 325;
    unit.deleteDe = "Mammoanlagen löschen";
    unit.noteTitle = 320;
    unit.noteDe = "Notiz zur Mammoanlage {1}";
    const TQlDialogTexts texts = QlNameDialogTexts(2, 179, 180, 0, 0, 0, "", "");
    // The texts are captured by value because this local is gone when the dialog is made. The
    // lambdas below hold nav and after by reference, so both must outlive the level window.
    unit.dialog.make = [texts](QWidget *parent, bool) {
        return std::unique_ptr<QDialog>(new TQlNameDialog(texts, false, nullptr, parent));
    };
    // A new record starts with an empty field; a rename starts with the current name. recordDialog
    // checks both through the text it finds in the dialog.
    unit.dialog.fill = [&nav](QDialog &d, bool create) {
        if (!create)
            static_cast<TQlNameDialog &>(d).SetName(nav.Unit()->DisplayName());
    };
    // An empty result lets the command go on; any other text refuses it and reaches the user
    // through the error hook. Two blanks trim to nothing and give "no name".
    unit.dialog.check = [](QDialog &d, bool) {
        return static_cast<TQlNameDialog &>(d).Name().trimmed().isEmpty() ? QStringLiteral("no name") : QString();
    };
    unit.dialog.store = [&nav](QDialog &d, bool create) {
        const QString name = static_cast<TQlNameDialog &>(d).Name();
        // Asked before NewRecord, so a refused name leaves no row behind. "Beta" counts 1 because
        // of unit 10 and is refused; "Delta" counts 0. Deleted units do not block a name.
        if (QlScalar(QStringLiteral("select count(*) from dianl where DaName='%1' and DaDeleted=0").arg(name)).toInt())
            return QStringLiteral("name in use");
        if (create) {
            // A successful NewRecord makes the new unit the current one, which is why the SetName
            // below serves both new and rename.
            if (!nav.NewRecord(1))
                return QStringLiteral("no id");
        }
        nav.Unit()->SetName(name);
        return QString();
    };
    // Runs after a stored record; the tests expect no entry here when the dialog was cancelled or
    // refused.
    unit.dialog.after = [&after](bool create) { after << (create ? QStringLiteral("new") : QStringLiteral("edit")); };
    return {group, unit};
}

// A form with the navigator and the level window built on it. It stays in
// this file's own namespace beside the navigator it holds: the test class,
// seen from every file, cannot nest a type holding a type of this file alone.
struct Window
{
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    std::unique_ptr<Nav> nav = std::make_unique<Nav>();
    // Stays null until makeWindow() has built the window, so a hook made earlier must keep the
    // address of this pointer and read it when called.
    TQlLevelWindow *levels = nullptr;
};

} // namespace

class TestQlLevelWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    QStringList m_errors;
    QStringList m_after;
    QList<int> m_changed;
    // What the user does in the next dialog; it answers the dialog's result.
    std::function<int(QDialog &)> m_answer;

    // The statement itself is the failure text. QVERIFY2 returns from this helper alone, so the
    // calling test continues after a failure.
    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    // adjust: what a test changes in the hooks before the window is made.
    std::unique_ptr<Window> makeWindow(bool queued = false, const std::function<void(TQlLevelHooks &)> &adjust = {})
    {
        // Lives on the heap so that the addresses caught by the hooks and the level table stay
        // valid when the pointer is handed to the test.
        auto w = std::make_unique<Window>();
        TQlLevelHooks hooks;
        // Without an answer a dialog counts as cancelled, so one that a test did not expect stores
        // nothing.
        hooks.run = [this](QDialog &d) { return m_answer ? m_answer(d) : int(QDialog::Rejected); };
        hooks.error = [this](const QString &text) { m_errors << text; };
        // Takes the address of levels, since the window does not exist yet; the pointer is
        // followed when a change is reported, after it has been set.
        hooks.changed = [this, levels = &w->levels](int level) {
            m_changed << level;
            (*levels)->ShowCurrent(level);
        };
        hooks.deleteDialog = [](QWidget *parent) {
            return std::make_unique<TQlDeleteDialog>(QlMammoDialogTexts(TQlMammoDialog::Delete), nullptr, parent);
        };
        hooks.noteDialog = [](QWidget *parent, bool) {
            return std::make_unique<TQlTextEditDialog>(QlMammoDialogTexts(TQlMammoDialog::Note), false, nullptr,
                                                       parent);
        };
        hooks.queuedChoice = queued;
        // Comes after the defaults, so a test can replace any of them, and before the window
        // receives the hooks.
        if (adjust)
            adjust(hooks);
        w->levels = new TQlLevelWindow(w->form.get(), w->nav.get(), table(*w->nav, m_after), hooks);
        // Copies the pointer, so it has to follow the construction of the window. From here on a
        // move of the navigator refreshes the strip of the level concerned.
        w->nav->SetOnDataChange([levels = w->levels](TQlNavigator *, int level) { levels->ShowCurrent(level); });
        auto *grid = new QGridLayout(w->form.get());
        w->levels->BuildStrips(w->form.get(), grid, TQlLevelWindow::slStacked);
        // The navigator opened before its handler was set, so the first display of both strips is
        // requested here.
        for (int level = 0; level < 2; ++level)
            w->levels->ShowCurrent(level);
        return w;
    }

    // Counts live units across all groups. The seed gives 3 (10, 11 and 13), although the range of
    // group 1 holds two.
    static int unitCount()
    {
        return QlScalar(QStringLiteral("select count(*) from dianl where DaDeleted=0")).toInt();
    }

private slots:
    void initTestCase() { QVERIFY(QlUseTemporaryHome(m_home)); }
    // Runs while the temporary directory still exists; m_home is removed later, together with the
    // test object.
    void cleanupTestCase() { QlDatabase::closeAll(); }

    void init()
    {
        m_errors.clear();
        m_after.clear();
        m_changed.clear();
        // An answer holds references to locals of the test that set it, so it must not survive
        // into the next one.
        m_answer = nullptr;
        for (const char *t : {"dig", "dianl", "dinum"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        exec(QStringLiteral("insert into dinum (ntgid, ntmid) values (500, 500)"));
        exec(QStringLiteral("insert into dig (DgID, DgName, DgNote, DgDeleted) values (1, 'Werk', 'Notiz', 0)"));
        // Order by id and by name differ on purpose: the range of group 1 is Alpha (11), then Beta
        // (10). Gamma is marked deleted and Fremd belongs to group 2, so neither may appear in it.
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaDeleted) values (10, 1, 'Beta', 0), "
                            "(11, 1, 'Alpha', 0), (12, 1, 'Gamma', 1), (13, 2, 'Fremd', 0)"));
    }

    void stripsShowTheCurrentRecords()
    {
        auto w = makeWindow();
        QWidget *form = w->form.get();
        // The fixed group strip only shows its record and note mark.
        QVERIFY(!w->levels->List(0)->isEnabled());
        // The form is never shown, so isVisible() would be false for all its children.
        // isVisibleTo(form) tells whether a button would appear with the form.
        for (const char *name : {"GrpBtnFirst", "GrpBtnPrior", "GrpBtnNext", "GrpBtnLast", "GrpBtnMenu"})
            QVERIFY2(!form->findChild<QToolButton *>(QLatin1String(name))->isVisibleTo(form), name);
        QVERIFY(form->findChild<QToolButton *>(QStringLiteral("GrpBtnNote"))->isVisibleTo(form));
        QVERIFY(form->findChild<QToolButton *>(QStringLiteral("MammoBtnMenu"))->isVisibleTo(form));
        QVERIFY(!form->findChild<QToolButton *>(QStringLiteral("MammoBtnNote"))->isVisibleTo(form));
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label2"))->property("tag").toInt(), 3);
        QCOMPARE(form->findChild<TQlLevelList *>(QStringLiteral("GroupList"))->currentText(), QStringLiteral("Werk"));
        auto *units = form->findChild<TQlLevelList *>(QStringLiteral("MammoList"));
        // Until it is dropped down, the list holds just the current record, though the range has
        // two.
        QCOMPARE(units->count(), 1);
        QCOMPARE(units->currentText(), QStringLiteral("Alpha"));
        QCOMPARE(units->CurrentID(), 11);
        // The move buttons walk the level.
        form->findChild<QToolButton *>(QStringLiteral("MammoBtnNext"))->click();
        QCOMPARE(units->currentText(), QStringLiteral("Beta"));
    }

    void listFillsOnDropDownAndChooses_data()
    {
        QTest::addColumn<bool>("queued");
        QTest::newRow("at once") << false;
        QTest::newRow("queued") << true;
    }

    void listFillsOnDropDownAndChooses()
    {
        QFETCH(bool, queued);
        auto w = makeWindow(queued);
        // Written past the navigator after the window was built, so the mark on Beta shows that
        // the list reads the table when it fills.
        exec(QStringLiteral("update dianl set DaNote='x' where DaID=10"));
        // A pending rename is stored before the list reads the range.
        w->nav->Unit()->SetName(QStringLiteral("Aleph"));
        TQlLevelList *units = w->levels->List(1);
        w->levels->FillList(1);
        w->levels->SelectCurrentInList(1);
        QCOMPARE(QlScalar(QStringLiteral("select DaName from dianl where DaID=11")).toString(),
                 QStringLiteral("Aleph"));
        QCOMPARE(units->count(), 2);
        QCOMPARE(units->itemText(0), QStringLiteral("Aleph"));
        QCOMPARE(units->itemText(1), QStringLiteral("Beta"));
        // The icon marks a unit with a note: none for Aleph, one for Beta.
        QVERIFY(units->itemIcon(0).isNull());
        QVERIFY(!units->itemIcon(1).isNull());
        QCOMPARE(units->currentIndex(), 0);
        // Stands for the user choosing the second row. Queued, the navigator still stands on 11
        // right after the signal and reaches 10 once the event loop runs, which QTRY_COMPARE lets
        // it do.
        emit units->activated(1);
        if (queued)
            QCOMPARE(w->nav->Unit()->ID(), 11);
        QTRY_COMPARE(w->nav->Unit()->ID(), 10);
        // After the choice the list shrinks again to the one current record.
        QCOMPARE(units->count(), 1);
        QCOMPARE(units->currentText(), QStringLiteral("Beta"));
    }

    void menuEnablesByLevel_data()
    {
        QTest::addColumn<bool>("withUnit");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::newRow("unit") << true << QList<bool>({true, true, true, true});
        QTest::newRow("no unit") << false << QList<bool>({true, false, false, false});
    }

    void menuEnablesByLevel()
    {
        QFETCH(bool, withUnit);
        QFETCH(QList<bool>, enabled);
        // Must precede makeWindow(), so that the navigator opens without any unit.
        if (!withUnit)
            exec(QStringLiteral("update dianl set DaDeleted=1"));
        auto w = makeWindow();
        w->levels->BuildRecordMenu(1);
        QList<bool> got;
        QStringList texts;
        for (QAction *a : w->levels->Popup()->actions()) {
            if (a->isSeparator())
                continue;
            got << a->isEnabled();
            texts << a->text();
            // Each command carries its level as a tag, here the 1 given to BuildRecordMenu.
            QCOMPARE(a->property("tag").toInt(), 1);
        }
        QCOMPARE(got, enabled);
        QCOMPARE(texts.first(), QStringLiteral("Neue Mammoanlage"));
        QCOMPARE(w->levels->Popup()->actions().size(), 5);
    }

    // New and edit run the level's dialog; its check and its store may
    // refuse, which the user is told and which stores nothing.
    void recordDialog_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("stored");
        // An empty "stored" means that the row count, the current unit and m_after must stay as
        // they were; an empty "error" means that nothing is reported.
        QTest::newRow("new") << true << "Delta" << int(QDialog::Accepted) << "" << "Delta";
        QTest::newRow("new, blank") << true << "  " << int(QDialog::Accepted) << "no name" << "";
        QTest::newRow("new, name in use") << true << "Beta" << int(QDialog::Accepted) << "name in use" << "";
        QTest::newRow("new, cancelled") << true << "Delta" << int(QDialog::Rejected) << "" << "";
        QTest::newRow("rename") << false << "Omega" << int(QDialog::Accepted) << "" << "Omega";
        QTest::newRow("rename, blank") << false << "" << int(QDialog::Accepted) << "no name" << "";
    }

    void recordDialog()
    {
        QFETCH(bool, create);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        auto w = makeWindow();
        // Starts as the opposite of what is expected, so the comparison fails if the dialog never
        // ran.
        bool createMode = !create;
        QString shown;
        m_answer = [&](QDialog &d) {
            auto &dialog = static_cast<TQlNameDialog &>(d);
            createMode = dialog.CreateMode;
            // Read before the typed name replaces it, so this is what the fill step put there.
            shown = dialog.Name();
            dialog.SetName(typed);
            return answer;
        };
        const int before = unitCount();
        if (create)
            w->levels->RecordAnlegen(1);
        else
            w->levels->RecordUmbenennen(1);
        QCOMPARE(createMode, create);
        QCOMPARE(shown, create ? QString() : QStringLiteral("Alpha"));
        QCOMPARE(m_errors, error.isEmpty() ? QStringList() : QStringList{error});
        // Holds for all rows: an accepted command has saved its record by now, and a refused or
        // cancelled one leaves nothing pending.
        QCOMPARE(w->nav->HasChanged(), false);
        if (stored.isEmpty()) {
            QCOMPARE(unitCount(), before);
            QCOMPARE(w->nav->Unit()->ID(), 11);
            QVERIFY(m_after.isEmpty());
            return;
        }
        QCOMPARE(unitCount(), before + (create ? 1 : 0));
        // Ties three things together: the typed name, the parent group 1 and the id of the current
        // unit. A new record must therefore be filed under the current group and become current.
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from dianl where DaName='%1' and DaFkdgID=1 and "
                                         "DaID=%2").arg(stored).arg(w->nav->Unit()->ID())).toInt(), 1);
        QCOMPARE(w->levels->List(1)->currentText(), stored);
        QCOMPARE(m_changed, QList<int>{1});
        QCOMPARE(m_after, QStringList{create ? QStringLiteral("new") : QStringLiteral("edit")});
    }

    void newNeedsTheParent()
    {
        exec(QStringLiteral("delete from dig"));
        auto w = makeWindow();
        bool asked = false;
        // Would accept, so a dialog opened by mistake would show in "asked" and could go on to
        // store.
        m_answer = [&](QDialog &) {
            asked = true;
            return int(QDialog::Accepted);
        };
        w->levels->RecordAnlegen(1);
        QVERIFY(!asked);
        QCOMPARE(unitCount(), 3);
    }

    void deleteListsTheRangeAndMarksTheChosen_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        // "left" counts the live units of group 1: one of two goes on delete, both stay on cancel.
        QTest::newRow("delete") << int(QDialog::Accepted) << 1;
        QTest::newRow("cancel") << int(QDialog::Rejected) << 2;
    }

    void deleteListsTheRangeAndMarksTheChosen()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        auto w = makeWindow();
        QStringList listed;
        QString title;
        m_answer = [&](QDialog &d) {
            auto &dialog = static_cast<TQlDeleteDialog &>(d);
            title = dialog.windowTitle();
            for (int i = 0; i < dialog.List()->count(); ++i)
                listed << dialog.List()->item(i)->text();
            // The first row is Alpha, the current unit, so deleting it also forces the window to
            // move on to Beta.
            dialog.List()->item(0)->setSelected(true);
            return answer;
        };
        w->levels->RecordsLoeschen(1);
        QCOMPARE(title, QStringLiteral("Mammoanlagen löschen"));
        QCOMPARE(listed, QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from dianl where DaFkdgID=1 and DaDeleted=0")).toInt(),
                 left);
        QCOMPARE(w->nav->RangeCount(1), left);
        QCOMPARE(w->levels->List(1)->currentText(), left == 1 ? QStringLiteral("Beta") : QStringLiteral("Alpha"));
    }

    // A module's own deletion runs on the chosen rows; what follows it sees
    // them gone before the level is read again.
    void deleteThroughTheModule()
    {
        QList<int32_t> deleted;
        int rangeAfter = -1;
        // Set after makeWindow() returns. The hooks catch the variable by reference and use it no
        // earlier than the delete command.
        TQlNavigator *nav = nullptr;
        auto w = makeWindow(false, [&](TQlLevelHooks &hooks) {
            hooks.deleteRecords = [&](int level, const QList<int32_t> &ids) {
                deleted = ids;
                for (int32_t id : ids)
                    nav->DeleteRecord(level, id);
            };
            // At this moment the table has 2 live units (11 and 13), while the navigator's range
            // still counts its old 2. It drops to 1 when the level is read again, after this hook.
            hooks.afterDelete = [&](int) {
                rangeAfter = nav->RangeCount(1);
                m_after << QStringLiteral("%1 live").arg(unitCount());
            };
        });
        nav = w->nav.get();
        m_answer = [](QDialog &d) {
            auto &dialog = static_cast<TQlDeleteDialog &>(d);
            // The second row is Beta, id 10, which is not the current unit.
            dialog.List()->item(1)->setSelected(true);
            return int(QDialog::Accepted);
        };
        w->levels->RecordsLoeschen(1);
        QCOMPARE(deleted, QList<int32_t>{10});
        QCOMPARE(m_after, QStringList{QStringLiteral("2 live")});
        QCOMPARE(rangeAfter, 2);
        QCOMPARE(w->nav->RangeCount(1), 1);
    }

    // Artefacts go through the module's own field and wait for the next
    // save; the title can stand in the window's title with the record's
    // name over the text.
    void artefaktsWaitForTheSave()
    {
        // Plays the module's own storage; the load and store hooks below are the way in and out of
        // it.
        QStringList field{QStringLiteral("Kratzer")};
        auto w = makeWindow(false, [&](TQlLevelHooks &hooks) {
            hooks.artefaktLevel = 1;
            hooks.artefaktDe = "Artefakte vom {1}";
            hooks.noteTitlePlace = TQlLevelHooks::ntWindowAndName;
            hooks.loadNote = [&](TQlTextEditDialog &dialog, int level, TQlDataRecord &, bool artefakt) {
                QCOMPARE(level, 1);
                QVERIFY(artefakt);
                dialog.SetLines(field);
            };
            hooks.storeNote = [&](int, TQlDataRecord &rec, const TQlTextEditDialog *dialog, bool) {
                // A null dialog stands for emptying the field.
                field = dialog ? dialog->Lines() : QStringList();
                // Marks the record as changed, since the field lies outside it; HasChanged() is
                // expected to be true afterwards.
                rec.InvalidateRecord();
            };
        });
        QString title, heading;
        QStringList shown;
        m_answer = [&](QDialog &d) {
            auto &dialog = static_cast<TQlTextEditDialog &>(d);
            title = dialog.windowTitle();
            heading = dialog.Heading();
            shown = dialog.Lines();
            dialog.SetLines({QStringLiteral("Staub")});
            return int(QDialog::Accepted);
        };
        w->levels->Artefaktebearbeiten();
        QCOMPARE(title, QStringLiteral("Artefakte vom Alpha"));
        QCOMPARE(heading, QStringLiteral("Alpha"));
        QCOMPARE(shown, QStringList{QStringLiteral("Kratzer")});
        QCOMPARE(field, QStringList{QStringLiteral("Staub")});
        QVERIFY(w->nav->HasChanged());
        QCOMPARE(m_changed, QList<int>{1});
    }

    // The note editor: OK stores and saves at once, "delete" empties the
    // note for the next save, cancel leaves it.
    void noteEditor_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("marked");
        // Each line is stored with a closing CR LF, the last one included.
        QTest::newRow("ok") << int(QDialog::Accepted) << "eins\r\nzwei\r\n" << false << true;
        // The table keeps "Notiz" until the next save, but the note button goes by the record in
        // memory and is hidden already.
        QTest::newRow("delete") << QL_RESULT_NO << "Notiz" << true << false;
        QTest::newRow("cancel") << int(QDialog::Rejected) << "Notiz" << false << true;
    }

    void noteEditor()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        QFETCH(bool, pending);
        QFETCH(bool, marked);
        auto w = makeWindow();
        QString heading;
        QStringList shown;
        m_answer = [&](QDialog &d) {
            auto &dialog = static_cast<TQlTextEditDialog &>(d);
            heading = dialog.Heading();
            shown = dialog.Lines();
            // Typed for each answer, so the delete and cancel rows also show that the edited lines
            // are dropped.
            dialog.SetLines({QStringLiteral("eins"), QStringLiteral("zwei")});
            return answer;
        };
        w->levels->Notizbearbeiten(0);
        QCOMPARE(heading, QStringLiteral("Notiz zur Gruppe Werk"));
        QCOMPARE(shown, QStringList{QStringLiteral("Notiz")});
        QCOMPARE(QlScalar(QStringLiteral("select DgNote from dig where DgID=1")).toString(), stored);
        QCOMPARE(w->nav->HasChanged(), pending);
        QCOMPARE(w->levels->Strip(0)->note->isVisibleTo(w->form.get()), marked);
    }
};

QTEST_MAIN(TestQlLevelWindow)
#include "tst_qllevelwindow.moc"
