// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <functional>

#include "denso.h"
#include "fvconfig.h"
#include "fvcurve.h"
#include "fveditdialogs.h"
#include "fvprintcurve.h"
#include "fvprintframe.h"
#include "fvmainform.h"
#include "fvmodule.h"
#include "fvnav.h"
#include "fvvaluepages.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qldatabase.h"
#include "qldockpanel.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qltestmodule.h"
#include "qltestwidgets.h"
#include "formfixture_film.h"
#include "testutil_film.h"

using namespace Korv;

// The film module's main window inside a host-like MDI main window: opened
// through the dispatcher, navigated, records made through its commands,
// its menus as the host merges them, and the host's exchange messages.

namespace {

// Opens the film module's window through its dispatcher inside a fake host and works it with
// button clicks, menu actions and host messages, then checks the navigator, the widgets and the
// tables. Every test starts on a fresh database whose rows are written directly, before the window
// opens, and read back through scalar. Modal dialogs are answered by the function in m_onModal,
// which has to be set before the action that opens them. The window is reached through the global
// KorveltForm; cleanup destroys the host and waits until that pointer is empty, so the next test
// begins without a window.
void exec(const QString &sql)
{
    QSqlQuery q(QlDatabase::connection());
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// Returns the first field of the first row as text, so callers turn counts into numbers with
// toInt. Without a row the result is an invalid QVariant, whose toInt gives 0 and whose toString
// gives an empty string.
QVariant scalar(const QString &sql)
{
    QlQuery q(QStringLiteral("Quil3"));
    q.setSql(sql);
    q.open();
    const QVariant v = q.isEmpty() ? QVariant() : QVariant(q.field(0).asString());
    q.close();
    return v;
}

// A densitometer frame as the host hands it on: payload with checksum.
TQlMessageEvent densoEvent(const QString &head)
{
    QString frame = head;
    TDenso::CalcCheckSum(frame);
    frame.chop(2);
    return TQlMessageEvent(WM_DENSO, 0, 0, TDenso::ToWire(frame));
}

} // namespace

// The tests share the host, the MDI area and the modal answer, all of which init sets up anew. The
// export and import runners are static and outlive the window, so they are taken back in cleanup.
class TestFVMainForm : public QObject, protected TFilmFormFixture
{
    Q_OBJECT

private:
    // Points into the present host window and is set again whenever m_host is made anew: in init,
    // and in the test that opens the window a second time.
    QMdiArea *m_area = nullptr;

    // Group "Werk" (1) with configurations "Alpha" (10), "Beta" (11) and
    // "Gamma" (12); "Alpha" has no reference values.
    void seed()
    {
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Werk', 0)"));
        const char *names[] = {"Alpha", "Beta", "Gamma"};
        // Names and ids rise together, 10 "Alpha", 11 "Beta", 12 "Gamma", so first, next and last
        // lead to the same record whether the order goes by name or by id.
        for (int i = 0; i < 3; ++i)
            exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                                "values (%1, 1, '%2', 0, 1, -1, 0)")
                     .arg(10 + i)
                     .arg(QLatin1String(names[i])));
        // Lifts the counter well above the ids written by hand, the highest of which is 60, so an
        // id drawn from it cannot meet a seeded row.
        exec(QStringLiteral("update fvnum set ntaid=500"));
    }

    // Reference values 40 of "Beta" (11) with two measurements of today
    // (50, 51), a documentation row of their determination, and the single
    // measurement 60 "Probe".
    void seedMeasurements()
    {
        // Dates are numbers of days with the time of day as the fraction: today - 30 lies thirty
        // days back, and today + 8 / 24.0 is eight o'clock this morning.
        const double today = QlTDateTime::fromDate(QDate::currentDate());
        TFVNom nom;
        nom.SetID(40);
        nom.SetParentID(11);
        nom.SetDate(today - 30);
        nom.SetEmulsion(QStringLiteral("E-40"));
        SetReferenceTargets(nom, 10, 10);
        store(nom, QStringLiteral("fvnom"));
        for (int i = 0; i < 2; ++i) {
            TFVAct act;
            act.SetID(50 + i);
            act.SetParentID(40);
            act.SetParentCombID(11);
            // Measurement 50 is made at 8:00 and 51 at 9:00, which makes 51 the later one. The
            // print test expects the navigator to stand on it.
            act.SetDate(today + (8 + i) / 24.0);
            act.SetNumber(i + 1);
            act.SetTemp(34.0);
            // The first measurement equals the reference steps. The second lies 2 above them in
            // every step but step 0, so the two give different curves.
            for (int k = 0; k < 22; ++k)
                act.Steps().SetSteps(k, ReferenceSteps[k] + (k > 0 ? 2 * i : 0));
            store(act, QStringLiteral("fvact"));
        }
        // Ties reference values 40 to measurement 50 and repeats the dates stored in those two
        // records; a change of either date above has to be made here too.
        exec(QStringLiteral("insert into fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, NdActDate) "
                            "values (40, 0, 50, 40, %1, %2)")
                 .arg(today - 30)
                 .arg(today + 8 / 24.0));
        TFVSingle single;
        single.SetID(60);
        single.SetName(QStringLiteral("Probe"));
        single.SetDate(today + 0.5);
        single.SetFilmKind(1);
        for (int k = 0; k < 22; ++k)
            single.Steps().SetSteps(k, ReferenceSteps[k]);
        store(single, QStringLiteral("fvezm"));
    }

    // Takes the host's way in, through the dispatcher, and not the constructor. The cast gives
    // nullptr if there is no window or one of another class, which is why the tests verify the
    // result before using it. It may be called again while the window is open.
    TKorveltForm *open()
    {
        FVFunctionDispatcher(MF_OPEN_MAIN_WINDOW);
        return dynamic_cast<TKorveltForm *>(KorveltForm);
    }

    // Looks the button up by its object name, so a button renamed in the form has to be renamed in
    // the tests. An unknown name gives nullptr, and the callers click the result directly.
    QToolButton *button(TKorveltForm *form, const char *name)
    {
        return form->findChild<QToolButton *>(QString::fromLatin1(name));
    }

private slots:
    void initTestCase() { QVERIFY(StartOnFakeHost()); }

    // The order counts: the database exists and is filled before the host is shown, and the window
    // itself is opened only by the test, which may add more rows first.
    void init()
    {
        NextDatabase();
        // The test left out here needs fvgroup without rows, because it watches the first group
        // being made. The name is compared as text and has to follow the function's name.
        if (QByteArray(QTest::currentTestFunction()) != "emptyDatabaseGetsOneGroup")
            seed();
        LoadModuleTexts();
        ResetFakeHost();
        m_area = ShowFakeHostWindow(m_host, QSize(1000, 700));
        m_onModal = nullptr;
    }

    // The runners capture local variables of the test by reference, so they are removed before
    // anything else can call them. Destroying the host may clear KorveltForm only once events have
    // run, hence the wait. A modal widget still active at the end would mean that a test left a
    // dialog unanswered.
    void cleanup()
    {
        TKorveltForm::SetExportRunner({});
        TKorveltForm::SetImportRunner({});
        m_host.reset();
        QTRY_VERIFY(!KorveltForm);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void cleanupTestCase() { QlStopModuleOnFakeHost(KorveltContext); }

    // The checks common to module windows are made by helpers. The second one receives the opening
    // as a function, because it has to open the window again at a moment of its own choosing.
    void opensAsMdiChildFromDispatcher()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        QlCheckOpenedAsMdiChild(m_area, form, form->Window(), QStringLiteral("Filmverarbeitung"));
        QVERIFY(!sent(HM_SET_EXCHANGE_MENUS, 1));
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
        QCOMPARE(form->findChild<TQlLevelList *>(QStringLiteral("GroupList"))->currentText(),
                 QStringLiteral("Werk"));

        QlCheckReopenedAndDeactivated(m_area, form, [this] { return open(); });
    }

    // Runs on the database without rows, which init grants to this function by name. The second
    // function passed in reads KorveltForm at each call, so the helper sees the pointer's present
    // value and not the one from before the opening.
    void emptyDatabaseGetsOneGroup()
    {
        QlCheckFirstOpenMakesOneGroup(
            QStringLiteral("fvgroup"), QStringLiteral("GrpName"), QStringLiteral("GrpDeleted"),
            [this] { return open(); }, [] { return KorveltForm; });
    }

    void navigationButtonsMoveNavigator()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        auto *combList = form->findChild<TQlLevelList *>(QStringLiteral("CombList"));
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Alpha"));
        // Starting at 10, next leads to 11, last to 12, prior back to 11 and first to 10 again.
        // The list is compared after the first and the last move, since it has to follow the
        // buttons.
        button(form, "CombBtnNext")->click();
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Beta"));
        QCOMPARE(combList->currentText(), QStringLiteral("Beta"));
        button(form, "CombBtnLast")->click();
        QCOMPARE(form->Nav()->CombID(), 12);
        button(form, "CombBtnPrior")->click();
        QCOMPARE(form->Nav()->CombID(), 11);
        button(form, "CombBtnFirst")->click();
        QCOMPARE(form->Nav()->CombID(), 10);
        QCOMPARE(combList->CurrentID(), 10);
        // Choosing in the list goes to that record.
        form->ListChosen(dlComb, 12);
        QCOMPARE(combList->currentText(), QStringLiteral("Gamma"));
        // The group row moves between the groups (it has no record menu);
        // single measurements have their row.
        QVERIFY(button(form, "GrpBtnNext")->isVisibleTo(form));
        QVERIFY(form->findChild<TQlLevelList *>(QStringLiteral("GroupList"))->isEnabled());
        QVERIFY(form->findChild<TQlLevelList *>(QStringLiteral("SingleList"))->isVisibleTo(form));
    }

    // Follows the dependency between the levels: a measurement needs reference values, and these
    // need a configuration. The menu item for a new measurement is therefore disabled on "Alpha"
    // and enabled only after "Delta" has been given reference values.
    void newRecordsThroughRecordMenu()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        // "Alpha" has no reference values: a new measurement cannot be made.
        form->BuildRecordMenu(dlAct);
        // The same popup is built anew for each level, so its actions are fetched again after
        // every call of BuildRecordMenu.
        QList<QAction *> items = form->NavPopup()->actions();
        QCOMPARE(items.size(), 6);
        QVERIFY(items[3]->isSeparator() || items[2]->isSeparator());
        QVERIFY(!items[0]->isEnabled());
        QCOMPARE(items[0]->property("tag").toInt(), int(dlAct));

        // A new configuration through the dialog.
        form->BuildRecordMenu(dlComb);
        items = form->NavPopup()->actions();
        QVERIFY(items[0]->isEnabled());
        // The dialog runs inside trigger(), so its answer has to be in place beforehand. When
        // trigger() returns, the record is made and can be checked at once.
        m_onModal = [](QWidget *modal) {
            auto *dlg = qobject_cast<TFVCombNameDialog *>(modal);
            QVERIFY(dlg);
            dlg->SetName(QStringLiteral("Delta"));
            dlg->accept();
        };
        items[0]->trigger();
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Delta"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb where CName='Delta' and CFkGroup=1")).toInt(), 1);
        QCOMPARE(form->findChild<TQlLevelList *>(QStringLiteral("CombList"))->currentText(),
                 QStringLiteral("Delta"));
        QCOMPARE(form->PageControl1()->currentWidget(), form->ValuePages()->CombPage());

        // Then reference values for it; now a measurement may be made.
        m_onModal = [](QWidget *modal) {
            QVERIFY(qobject_cast<TFVNomDateDialog *>(modal));
            static_cast<QDialog *>(modal)->accept();
        };
        // The new reference values belong to "Delta", on which the navigator still stands; the
        // count below therefore asks for the present configuration's id and not for a fixed one.
        form->RecordAnlegen(dlNom);
        QVERIFY(form->Nav()->NomRec()->IsValid());
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvnom where NFkCID=%1").arg(form->Nav()->CombID())).toInt(),
                 1);
        form->BuildRecordMenu(dlAct);
        QVERIFY(form->NavPopup()->actions()[0]->isEnabled());

        // Cancel changes nothing; the group level makes no group.
        m_onModal = [](QWidget *modal) { static_cast<QDialog *>(modal)->reject(); };
        form->RecordAnlegen(dlComb);
        // Three seeded configurations and "Delta" make 4; a record made in spite of the cancelled
        // dialog would be the fifth.
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb")).toInt(), 4);
        form->RecordAnlegen(dlGroup);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvgroup")).toInt(), 1);
    }

    void deleteMarksSelectedRecords()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        // The dialog lists the three configurations in their order, so item 1 is "Beta" with id
        // 11. The tables are checked for exactly that id.
        m_onModal = [](QWidget *modal) {
            auto *list = modal->findChild<QListWidget *>();
            QVERIFY(list);
            QCOMPARE(list->count(), 3);
            list->item(1)->setSelected(true);
            static_cast<QDialog *>(modal)->accept();
        };
        form->RecordsLoeschen(dlComb);
        // Deleting only sets CDeleted; the row stays in the table, and two others are left with 0.
        QCOMPARE(scalar(QStringLiteral("select CDeleted from fvcomb where CID=11")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb where CDeleted=0")).toInt(), 2);
        // The navigator has to pass over the marked record: from 10, next leads straight to 12.
        button(form, "CombBtnNext")->click();
        QCOMPARE(form->Nav()->CombID(), 12);
    }

    void menusExposedWithGroupIndexes()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        // The menus are handed out through a property as a list of plain objects, each with a
        // groupIndex of its own. The order of the list counts here as well: print comes first with
        // 5, film second with 15.
        const QVariantList menus = form->property("moduleMenus").toList();
        QCOMPARE(menus.size(), 2);
        auto *print = qobject_cast<QMenu *>(menus[0].value<QObject *>());
        auto *film = qobject_cast<QMenu *>(menus[1].value<QObject *>());
        QVERIFY(print && film);
        QCOMPARE(print->property("groupIndex").toInt(), 5);
        QCOMPARE(film->property("groupIndex").toInt(), 15);
        QCOMPARE(print->title(), QStringLiteral("&Drucken"));
        QCOMPARE(film->title(), QStringLiteral("&Filmverarbeitung"));
        auto *read = film->findChild<QAction *>(QStringLiteral("Stufenwerteeinlesen1"));
        QVERIFY(read);
        QCOMPARE(read->shortcut(), QKeySequence(Qt::Key_F4));
        QCOMPARE(read->text(), QStringLiteral("&Stufenwerte einlesen"));
        QVERIFY(film->findChild<QAction *>(QStringLiteral("Berechnungsoptionen1"))->isEnabled());
    }

    void exportMessageReachesExport_data()
    {
        // The first parameter of the message chooses the way out: 0 exports to a file, 1 to a
        // mail. The runner receives this as a bool.
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("mail");
        QTest::newRow("file") << 0 << false;
        QTest::newRow("mail") << 1 << true;
    }

    void exportMessageReachesExport()
    {
        QFETCH(int, target);
        QFETCH(bool, mail);
        TKorveltForm *form = open();
        QVERIFY(form);
        button(form, "CombBtnLast")->click();
        // A pending edit is written before the export reads the tables.
        form->Nav()->CombRec()->SetName(QStringLiteral("Omega"));
        QList<QVariantList> calls;
        // Stands in for the export dialog and notes what it was called with. The name is read from
        // the table during the call, so "Omega" in the last field proves the write came before the
        // export and not just at some time in the test.
        TKorveltForm::SetExportRunner([&](QWidget *owner, bool m, int32_t group, int32_t comb) {
            calls << QVariantList{QVariant::fromValue<void *>(owner), m, group, comb,
                                  scalar(QStringLiteral("select CName from fvcomb where CID=12"))};
            return int(QDialog::Accepted);
        });
        // The message is handled before this call returns, so the calls can be counted at once.
        // The import tests post theirs instead and have to wait for it.
        QlSendMessage(form, WM_EXPORTDATA, target, 0);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0][0].value<void *>(), static_cast<void *>(form));
        QCOMPARE(calls[0][1].toBool(), mail);
        QCOMPARE(calls[0][2].toInt(), 1);
        QCOMPARE(calls[0][3].toInt(), 12);
        QCOMPARE(calls[0][4].toString(), QStringLiteral("Omega"));
    }

    void importRefreshesAfterOk()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        int32_t groupSeen = -1;
        // The runner reports the imported group through the pointer. Here it gives back the group
        // it was called with, so the window has no reason to move and only has to read its records
        // again.
        TKorveltForm::SetImportRunner([&](QWidget *, int32_t group, int32_t *imported) {
            groupSeen = group;
            *imported = group;
            // "Zeta" sorts after "Gamma", and its id 20 is the highest too. The last button can
            // reach it only if the window has taken notice of the new row.
            exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                                "values (20, 1, 'Zeta', 0, 1, -1, 0)"));
            return int(QDialog::Accepted);
        });
        QlPostMessage(form, WM_IMPORTDATA);
        QTRY_COMPARE(groupSeen, 1);
        button(form, "CombBtnLast")->click();
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Zeta"));
    }

    // An import into a new group: the window goes to the imported group,
    // and it and the existing one can both be reached from the group strip
    // at once, and again after the window is opened anew (which starts at
    // the first group by name).
    void importedGroupAndExistingReachable()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
        // "Aussenstelle" comes before "Werk" by name, although its id 2 is the higher one. This
        // lets the test tell an order by name from an order by id, both in the strip and after the
        // reopening.
        TKorveltForm::SetImportRunner([this](QWidget *, int32_t, int32_t *imported) {
            exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (2, 'Aussenstelle', 0)"));
            exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                                "values (30, 2, 'Importiert', 0, 1, -1, 0)"));
            *imported = 2;
            return int(QDialog::Accepted);
        });
        QlPostMessage(form, WM_IMPORTDATA);
        auto *groups = form->findChild<TQlLevelList *>(QStringLiteral("GroupList"));
        // The posted message is handled in the event loop, so the test waits for the navigator to
        // arrive at the new group before it looks at the lists.
        QTRY_COMPARE(form->Nav()->GroupID(), 2);
        QVERIFY(groups->isEnabled());
        QCOMPARE(form->Nav()->RangeCount(dlGroup), 2);
        QCOMPARE(groups->currentText(), QStringLiteral("Aussenstelle"));
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Importiert"));
        // A cancelled import leaves the window where it is.
        button(form, "GrpBtnNext")->click();
        // A cancelled import changes nothing that could be waited for, so this flag tells when the
        // runner has been called.
        bool cancelled = false;
        // The id 2 is filled in here as well, but the result is Rejected: the window must go by
        // the result. It stands on "Werk" at this point, so a jump to group 2 would show.
        TKorveltForm::SetImportRunner([&](QWidget *, int32_t, int32_t *imported) {
            cancelled = true;
            *imported = 2;
            return int(QDialog::Rejected);
        });
        QlPostMessage(form, WM_IMPORTDATA);
        QTRY_VERIFY(cancelled);
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
        button(form, "GrpBtnFirst")->click();
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Aussenstelle"));
        QCOMPARE(form->Nav()->CombRec()->Name(), QStringLiteral("Importiert"));
        QCOMPARE(groups->currentText(), QStringLiteral("Aussenstelle"));
        button(form, "GrpBtnNext")->click();
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
        form->ListChosen(dlGroup, 2);
        QCOMPARE(form->Nav()->GroupID(), 2);

        // The database stays, only the host and its window are made anew. The wait makes sure that
        // open() builds a new window and does not meet the old one.
        m_host.reset();
        QTRY_VERIFY(!KorveltForm);
        m_area = ShowFakeHostWindow(m_host, QSize(1000, 700));
        form = open();
        QVERIFY(form);
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Aussenstelle"));
        button(form, "GrpBtnLast")->click();
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
    }

    // A new name exists only in the record in memory until it is saved. The test looks at the two
    // ways it gets into the table without a question to the user: the timer, and the closing of
    // the window.
    void autosaveWritesWithoutAsking()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        auto *timer = form->findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        QCOMPARE(timer->interval(), 5000);
        QVERIFY(timer->isActive());
        form->Nav()->CombRec()->SetName(QStringLiteral("Neuname"));
        // Shortened from 5,000 to 20 ms so that the test need not wait for the real interval, and
        // restarted so that a new period begins at once.
        timer->setInterval(20);
        timer->start();
        QTRY_COMPARE(scalar(QStringLiteral("select CName from fvcomb where CID=10")).toString(),
                     QStringLiteral("Neuname"));
        QVERIFY(timer->isActive());

        // Closing writes what is pending and stops the timer for good.
        timer->setInterval(5000);
        // Back at five seconds, so the timer cannot write the next name before the closing does.
        timer->start();
        form->Nav()->CombRec()->SetName(QStringLiteral("Zuletzt"));
        // Emptied here so that the two messages found below are known to come from the closing.
        sentMessages.clear();
        form->Window()->close();
        // Read without waiting: the write must be finished when close() returns, while the window
        // itself may go a little later.
        QCOMPARE(scalar(QStringLiteral("select CName from fvcomb where CID=10")).toString(),
                 QStringLiteral("Zuletzt"));
        QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
        QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 0));
        QTRY_VERIFY(!KorveltForm);
        QVERIFY(m_area->subWindowList().isEmpty());
    }

    // Moves to "Beta" first, so that falling back to the first configuration would be noticed. The
    // unknown id 999 leaves the navigator at 11; id 12 is found and gone to, although -1 names no
    // measurement there.
    void gotoActRecOfUnknownConfigurationStays()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        button(form, "CombBtnNext")->click();
        form->GotoActRec(999, 1);
        QCOMPARE(form->Nav()->CombID(), 11);
        form->GotoActRec(12, -1);
        QCOMPARE(form->Nav()->CombID(), 12);
    }

    // Every printout of the print menu: its options dialog, then its preview
    // with pages drawn, printable and written as PDF.
    void printCommandsReachTheirPreview_data()
    {
        // The action is the object name of the menu item. The other two columns are class names as
        // the meta-object reports them, with the namespace, so moving a class to another namespace
        // has to be followed here.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("preview");
        QTest::newRow("curves") << "Kurvenvergleich1" << "Korv::TOptPrnCurveDialog" << "Korv::TFVPrintCurveForm";
        QTest::newRow("single") << "Einzelmessung1" << "Korv::TFVOptPrnSingleDialog" << "Korv::TFVPrintSingleForm";
        QTest::newRow("table") << "Tabelle1" << "Korv::TFVOptPrnTableDialog" << "Korv::TFVPrintTabForm";
        QTest::newRow("trend") << "Verlaufsgrafik1" << "Korv::TFVOptPrnChartDialog" << "Korv::TFVPrintChartForm";
        QTest::newRow("complete") << "VollstndigeDaten1" << "Korv::TFVOptPrnDataDialog" << "Korv::TFVPrintFullForm";
        QTest::newRow("month") << "Monatsausdruck1" << "Korv::TFVOptPrnMonthDialog" << "Korv::TFVPrintMonthForm";
        QTest::newRow("reference document") << "BerrechnungderBezugswerte1" << "Korv::TFVOptPrnNomDialog"
                                            << "Korv::TFVPrintNomDocForm";
    }

    void printCommandsReachTheirPreview()
    {
        QFETCH(QString, action);
        QFETCH(QString, options);
        QFETCH(QString, preview);
        seedMeasurements();
        TKorveltForm *form = open();
        QVERIFY(form);
        // Configuration 11 is the one seedMeasurements fills. The navigator must arrive at its
        // later measurement, 51, so the printouts have both a measurement and its reference
        // values.
        form->Nav()->GotoID(dlComb, 11);
        QCOMPARE(form->Nav()->ActID(), 51);
        // Brings the enabled state of the menu items in line with the record now shown; the check
        // of isEnabled below relies on it.
        form->UpdateCommands();
        QAction *item = form->PrintMenu()->findChild<QAction *>(action);
        QVERIFY(item);
        QVERIFY(item->isEnabled());

        QString seenOptions;
        QString seenPreview;
        int pages = 0;
        int dark = 0;
        bool pdf = false;
        const QString pdfFile = m_home.filePath(action + QStringLiteral(".pdf"));
        // Two modal dialogs follow one another. The answer to the first puts the answer to the
        // second in its place before it accepts, because accepting is what leads on to the
        // preview.
        m_onModal = [&](QWidget *dialog) {
            seenOptions = QString::fromLatin1(dialog->metaObject()->className());
            m_onModal = [&](QWidget *shown) {
                seenPreview = QString::fromLatin1(shown->metaObject()->className());
                if (auto *printForm = qobject_cast<TFVPrintForm *>(shown)) {
                    TPrintPreview *pp = printForm->FVPrintFrame1->PrintPreview1;
                    // The number of pages alone would let an empty printout pass, so page 1 is
                    // also drawn and its dark pixels counted. Pages are numbered from 1, and
                    // without a page nothing is drawn and dark stays 0.
                    pages = pp->PageCount();
                    if (pages > 0)
                        dark = DarkPixels(pp->PageImage(1, 2.0));
                    pdf = printForm->SaveToPdf(pdfFile);
                }
                shown->close();
            };
            qobject_cast<QDialog *>(dialog)->accept();
        };
        // Returns only when both dialogs have been closed, so everything the answers noted down is
        // complete in the lines that follow.
        item->trigger();
        QCOMPARE(seenOptions, options);
        QCOMPARE(seenPreview, preview);
        QVERIFY(pages >= 1);
        QVERIFY(dark > 0);
        QVERIFY(pdf);
        QFile file(pdfFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file begins with these five characters, so this tells a real document from a
        // file that was merely created.
        QVERIFY(file.read(5) == "%PDF-");
    }

    // The curve comparison offers the curves of the measurement, of the
    // configuration's reference measurement and of the single measurement.
    void curveComparisonOffersThreeFrames_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("measurement") << 1;
        QTest::newRow("reference measurement") << 2;
        QTest::newRow("single measurement") << 3;
    }

    void curveComparisonOffersThreeFrames()
    {
        QFETCH(int, choice);
        seedMeasurements();
        TKorveltForm *form = open();
        QVERIFY(form);
        form->Nav()->GotoID(dlComb, 11);
        // Frames, names and radio buttons stand in the same order, so choice - 1 is the index into
        // all three. Choice 2, for example, is the reference measurement: index 1, CombCurve, with
        // "Beta" in the tool tip.
        TStufenKurveFrame *frames[3] = {form->ActCurve(), form->CombCurve(), form->SingleCurve()};
        const QString names[3] = {form->Nav()->ActRec()->DisplayName(), QStringLiteral("Beta"),
                                  QStringLiteral("Probe")};
        QStringList hints;
        const TKurve *printed = nullptr;
        m_onModal = [&](QWidget *dialog) {
            auto *options = qobject_cast<TOptPrnCurveDialog *>(dialog);
            QRadioButton *radios[3] = {options->RadioButton1, options->RadioButton2, options->RadioButton3};
            for (QRadioButton *radio : radios)
                hints << radio->toolTip();
            radios[choice - 1]->setChecked(true);
            m_onModal = [&](QWidget *shown) {
                // Notes the first curve of the printout as a pointer; an empty list gives nullptr,
                // which the check of printed catches. It is only compared later and never
                // followed, since the preview is closed by then.
                if (auto *curveForm = qobject_cast<TFVPrintCurveForm *>(shown))
                    printed = curveForm->Printout().Curves.value(0);
                shown->close();
            };
            options->accept();
        };
        form->PrintMenu()->findChild<QAction *>(QStringLiteral("Kurvenvergleich1"))->trigger();
        QCOMPARE(hints.size(), 3);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(hints[i].contains(names[i]), qPrintable(hints[i]));
        QVERIFY(printed);
        // Compares addresses, not values: the printout has to use the very curve shown in the
        // window's frame. A copy with the same steps would not do.
        QCOMPARE(printed, frames[choice - 1]->MainCurve());
    }

    // Without measurements and single measurements only the configuration's
    // reference curve can be chosen.
    void curveComparisonOffersOnlyCurvesWithData()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        QList<bool> enabled;
        bool referenceChecked = false;
        // Rejecting the options ends the command without a preview, so one answer is enough. The
        // states have to be noted here, while the dialog exists.
        m_onModal = [&](QWidget *dialog) {
            auto *options = qobject_cast<TOptPrnCurveDialog *>(dialog);
            for (QRadioButton *radio : {options->RadioButton1, options->RadioButton2, options->RadioButton3})
                enabled << radio->isEnabled();
            referenceChecked = options->RadioButton2->isChecked();
            options->reject();
        };
        form->PrintMenu()->findChild<QAction *>(QStringLiteral("Kurvenvergleich1"))->trigger();
        // seed() writes configurations but no measurements of either sort, which leaves the middle
        // button as the only choice. It must be checked already, so that the user can accept at
        // once.
        QCOMPARE(enabled, (QList<bool>{false, true, false}));
        QVERIFY(referenceChecked);
    }

    void commandsNeedTheirData()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        form->UpdateCommands();
        // Configurations exist, reference values, measurements and single
        // measurements do not.
        for (const char *name : {"Tabelle1", "Verlaufsgrafik1", "VollstndigeDaten1", "Monatsausdruck1"})
            QVERIFY2(form->PrintMenu()->findChild<QAction *>(QLatin1String(name))->isEnabled(), name);
        // One prints a single measurement, the other the determination of reference values. Both
        // need rows that only seedMeasurements would write.
        for (const char *name : {"Einzelmessung1", "BerrechnungderBezugswerte1"})
            QVERIFY2(!form->PrintMenu()->findChild<QAction *>(QLatin1String(name))->isEnabled(), name);
        QVERIFY(form->FilmMenu()->findChild<QAction *>(QStringLiteral("AllgemeineTabelle1"))->isEnabled());
    }

    // Language 1 is German and 2 is English. The window is already open when the language changes,
    // so Translate has to renew the texts of existing menus. LC outlives the window, so the test
    // goes back to 1 for those that follow, and checks one title on the way back.
    void menusFollowTheLanguage()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        LC->SetLanguage(2);
        form->Translate();
        QCOMPARE(form->PrintMenu()->title(), QStringLiteral("&Print"));
        QCOMPARE(form->FilmMenu()->title(), QStringLiteral("&Film processing"));
        QCOMPARE(form->PrintMenu()->findChild<QAction *>(QStringLiteral("Kurvenvergleich1"))->text(),
                 QStringLiteral("&Curve comparison"));
        QCOMPARE(form->FilmMenu()->findChild<QAction *>(QStringLiteral("Stufenwerteeinlesen1"))->text(),
                 QStringLiteral("&Read step values"));
        LC->SetLanguage(1);
        form->Translate();
        QCOMPARE(form->PrintMenu()->title(), QStringLiteral("&Drucken"));
    }

    // A single density goes into the focused density box and the focus moves
    // on; the host's status bar says what came in.
    void lastDensityFillsFocusedBox()
    {
        seedMeasurements();
        TKorveltForm *form = open();
        QVERIFY(form);
        form->Nav()->GotoID(dlComb, 11);
        form->PageControl1()->setCurrentWidget(form->ValuePages()->ActPage());
        // Only a widget in an active window can have the focus. The host is therefore activated
        // and waited for before the box is given the focus.
        QApplication::setActiveWindow(m_host.get());
        QTRY_VERIFY(m_host->isActiveWindow());
        TDensityEdit *box = nullptr;
        // findChildren also returns boxes that are hidden, disabled or read-only. The first one
        // that accepts input is taken, because the density must go where a user could type.
        for (TDensityEdit *edit : form->ValuePages()->ActPage()->findChildren<TDensityEdit *>())
            if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly()) {
                box = edit;
                break;
            }
        QVERIFY(box);
        box->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), box);

        QlSendMessage(form, WM_DENSO, 0, 0, densoEvent(QStringLiteral("<10M(1.23)")).data());
        // The box holds hundredths, so 1.23 arrives as 123. An empty box would give -2 here and
        // could not be mistaken for a density.
        QCOMPARE(box->Value().value_or(-2), 123);
        // The focus must have left the box, so that the next density would not overwrite this one.
        QVERIFY(QApplication::focusWidget() != box);
        QCOMPARE(m_host->statusBar()->currentMessage(), QStringLiteral("Densitometer: Daten empfangen"));

        // A frame with a wrong checksum is refused, and said so.
        QlSendMessage(form, WM_DENSO, 0, 0, TDenso::ToWire(QStringLiteral("<10M(1.23)00")));
        QCOMPARE(m_host->statusBar()->currentMessage(), QStringLiteral("Densitometer: Daten verworfen"));
    }

    // A strip can go to a new single measurement too: the dialog offers all
    // five destinations and the window shows the new single measurement.
    void stripToNewSingleMeasurement()
    {
        TKorveltForm *form = open();
        QVERIFY(form);
        QStringList offered;
        // The radio buttons are looked up by number and a missing one is skipped, so the count of
        // 5 checked below shows that all of them were there.
        m_onModal = [&](QWidget *dialog) {
            for (int i = 1; i <= 5; ++i)
                if (auto *radio = dialog->findChild<QRadioButton *>(QStringLiteral("RadioButton%1").arg(i)))
                    offered << radio->text();
            auto *single = dialog->findChild<QRadioButton *>(QStringLiteral("RadioButton4"));
            QVERIFY(single && single->isEnabled());
            single->setChecked(true);
            qobject_cast<QDialog *>(dialog)->accept();
        };
        QString payload;
        // Builds steps 1 to 21, each as "S", the number in two digits, a space and the density
        // with two decimals. A reference step of 25 at index 1 would become "S01 0.25". Index 0 is
        // not sent.
        for (int i = 1; i <= 21; ++i)
            payload += QStringLiteral("S%1 %2").arg(i, 2, 10, QChar(u'0')).arg(ReferenceSteps[i] / 100.0, 4, 'f', 2);
        QlSendMessage(form, WM_DENSO, 0, 0, densoEvent(QStringLiteral("<10D(") + payload + QStringLiteral(")")).data());
        QCOMPARE(offered.size(), 5);
        // seed() writes no single measurement, so the one row found must come from the strip.
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvezm")).toInt(), 1);
        QCOMPARE(form->PageControl1()->currentWidget(), form->ValuePages()->SinglePage());
        QVERIFY(form->PageControl1()->isTabVisible(form->PageControl1()->indexOf(form->ValuePages()->SinglePage())));
        QCOMPARE(m_host->statusBar()->currentMessage(), QStringLiteral("Densitometer: Stufenwerte gespeichert"));
    }

    // Each panel floats in a window of its own and comes back when that
    // window closes, by command or by a double click on its handle.
    void panelsFloatAndDockBack_data()
    {
        // The panel is given by its object name, the bool says how it is set floating. "Panel1"
        // appears with both ways, so command and double click are compared on the same panel.
        QTest::addColumn<QString>("panel");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("navigator") << "Panel1" << false;
        QTest::newRow("navigator by double click") << "Panel1" << true;
        QTest::newRow("measurement curve") << "ActCurvePanel" << true;
        QTest::newRow("reference curve") << "CombCurvePanel" << false;
        QTest::newRow("single curve") << "SingleCurvePanel" << false;
    }

    void panelsFloatAndDockBack()
    {
        QFETCH(QString, panel);
        QFETCH(bool, doubleClick);
        TKorveltForm *form = open();
        QVERIFY(form);
        TQlDockPanel *dock = nullptr;
        for (TQlDockPanel *p : form->DockPanels())
            if (p->objectName() == panel)
                dock = p;
        QVERIFY(dock);
        // Remembered before the panel leaves, because its parent changes when it floats. The site
        // is hidden meanwhile, and the panel has to return to this same widget.
        QWidget *site = dock->parentWidget();
        if (doubleClick)
            QTest::mouseDClick(dock->HandleBar(), Qt::LeftButton);
        else
            form->EndDock(dock);
        QCOMPARE(form->FloatForms().size(), 1);
        QWidget *floating = form->FloatForms().first();
        QCOMPARE(dock->window(), floating);
        QVERIFY(floating->isVisible());
        QVERIFY(!dock->ShowHandle());
        QVERIFY(site->isHidden());
        // A floating panel does not float twice.
        QCOMPARE(form->EndDock(dock), nullptr);

        floating->close();
        // The list of floating windows empties only after events have run, so the test waits for
        // that before it looks at the panel's parent.
        QTRY_VERIFY(form->FloatForms().isEmpty());
        QCOMPARE(dock->parentWidget(), site);
        QVERIFY(form->isAncestorOf(dock));
        QVERIFY(dock->ShowHandle());
        QVERIFY(!site->isHidden());
    }

    // A stored value that is no number must not keep the institution from
    // being read.
    void corruptFixStepsStillReadsInstitution()
    {
        {
            // The config object lives only in this block, so it is gone before the window is
            // opened and the module reads the stored values.
            TConfig config(QStringLiteral("QuilDB"));
            config.SetStrValue(QStringLiteral("KontFixSteps"), QStringLiteral("x7"));
            config.SetCr2StrValue(QStringLiteral("InstName"), QStringLiteral("Klinik Süd"));
            config.SetCr2StrValue(QStringLiteral("InstAddr1"), QStringLiteral("Hauptstraße 1"));
        }
        // The three globals are given values other than those expected, so a match below shows
        // that they were read and not left over from an earlier test.
        InstName.clear();
        InstAddr1.clear();
        KontFixSteps = 5;
        QVERIFY(open());
        QCOMPARE(InstName, QStringLiteral("Klinik Süd"));
        QCOMPARE(InstAddr1, QStringLiteral("Hauptstraße 1"));
        // "x7" is no number and ends up as 0, not as the 5 set above. The value was therefore
        // dealt with, and reading went on to the institution.
        QCOMPARE(KontFixSteps, 0);
    }
};

QTEST_MAIN(TestFVMainForm)
#include "tst_fvmainform.moc"
