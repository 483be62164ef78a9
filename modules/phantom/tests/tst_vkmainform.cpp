// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QComboBox>
#include "qldateedit.h"
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStatusBar>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QTest>

#include <functional>
#include <memory>

#include "mammotestgrid.h"
#include "mammotestprocdate.h"
#include "mammotestseed.h"
#include "qldatabase.h"
#include "qldockpanel.h"
#include "qlhostapp.h"
#include "qlmoduleentry.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlnumberinput.h"
#include "qlnumbertext.h"
#include "qltdatetime.h"
#include "qltestmodule.h"
#include "qltestwidgets.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkcurve.h"
#include "vkcurvefloat.h"
#include "vkcollections.h"
#include "vkgrids.h"
#include "vkdailywizard.h"
#include "vkeditdialogs.h"
#include "vkexport.h"
#include "vkexportdialog.h"
#include "vkprintframe.h"
#include "vkmainform.h"
#include "vkmodule.h"
#include "vkprocs.h"
#include "vkvaluepages.h"

using namespace Varm;

// The phantom module's main window inside a host-like MDI main window: opened
// through the dispatcher, its layout, navigation, the record commands of the
// level menus, saving without asking, the host messages it sends and answers,
// and floating panels.

namespace {

double day(int y, int m, int d, int h = 0)
{
    // The hour becomes a fraction of the day, so 8 o'clock adds 8 / 24 = 0.333 to the day's
    // number.
    return QlTDateTime::fromDate(QDate(y, m, d)) + h / 24.0;
}

QString sqlDay(int y, int m, int d, int h = 0)
{
    // Fixed notation keeps exponents out of the SQL, and QString::number writes a decimal point
    // whatever the locale. Ten decimals of a day are about 9 microseconds, far finer than the
    // minutes the tests compare.
    return QString::number(day(y, m, d, h), 'f', 10);
}

} // namespace

// The tests share one database, the global VKMainForm and the fake host's message lists. init
// empties and refills the tables and builds a new host window for every test and data row, and
// cleanup destroys that window and waits until the form is gone. A test may therefore change
// records freely, but whatever it changes outside those tables, such as the language, it must
// restore itself.
class TestVKMainForm : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Owns the host window and with it the MDI area and the module's window. m_area points into it
    // and is valid until cleanup resets this pointer.
    std::unique_ptr<QMainWindow> m_host;
    QMdiArea *m_area = nullptr;
    QTimer m_modalTimer;
    // Handed to AnswerNextModal once in initTestCase, while still empty. Tests set it through
    // onModal before they open a dialog, and init clears it again.
    std::function<void(QWidget *)> m_onModal;

    // A failing QVERIFY2 returns from this helper and not from the test that called it: the test
    // counts as failed but goes on with its next line.
    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

    // Group "Werk" (1) with units "Anlage A" (10, processor "EM 1") and
    // "Anlage B" (11, no reference values). Unit 10 has reference values of
    // 1 March 2024 (100) with daily tests on 2 and 3 March (1001 with a
    // note) and a weekly test on 4 March.
    void seed()
    {
        const TQlMammoExchangeTables &tables = VKExchangeTables();
        QlMammoSeedGroup(tables, 1, QStringLiteral("Werk"));
        // 50 is both the unit's standard processor and the id of "EM 1"; the new-test dialog is
        // expected to offer it. Unit 11 gets -1, no standard processor, and no reference values,
        // so commands that need them can be tested as disabled.
        QlMammoSeedUnit(tables, 1, 10, QStringLiteral("Anlage A"), 50, {{50, QStringLiteral("EM 1")}});
        QlMammoSeedUnit(tables, 1, 11, QStringLiteral("Anlage B"), -1);
        QlMammoSeedReference(tables, 10, 100, QDateTime(QDate(2024, 3, 1), QTime()));
        // The two tests differ in what later checks rely on: 1001 is the later one, shown when the
        // window opens, it carries the note, and its time of 9:00 is what the date dialog must
        // show.
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdFkMeID, MdDate, MdNote, MdDeleted) values "
                            "(1000, 100, 50, %1, NULL, 0), (1001, 100, 50, %2, 'Schleier zu hoch', 0)")
                 .arg(sqlDay(2024, 3, 2, 8), sqlDay(2024, 3, 3, 9)));
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwDeleted) values (2000, 100, %1, 0)")
                 .arg(sqlDay(2024, 3, 4)));
    }

    // The program language and the module's texts switched together, as
    // the host's language notice does.
    static void setLanguage(const QString &iso)
    {
        QlSetProgramLanguage(iso);
        // The language cache takes a number: 2 for "en" and 1 for anything else. The tests'
        // expected German texts need both settings back at "de", so a test that calls this
        // restores it with a scope guard.
        LC->SetLanguage(iso == QLatin1String("en") ? 2 : 1);
    }

    TVKMainForm *open()
    {
        // The result is null when no window came up or the global holds another kind of window, so
        // each test checks it before going on.
        VKFunctionDispatcher(MF_OPEN_MAIN_WINDOW);
        return dynamic_cast<TVKMainForm *>(VKMainForm);
    }

    // Answers the next modal dialog with action.
    void onModal(std::function<void(QWidget *)> action) { m_onModal = std::move(action); }

    // Starts the daily test and goes through the wizard's pages to the end,
    // leaving every value empty.
    void runDailyWizard(TVKMainForm *form)
    {
        // The handler has to be in place before the click below, because the click does not return
        // until the modal wizard has closed.
        onModal([](QWidget *modal) {
            auto *wizard = qobject_cast<TVKDailyWizard *>(modal);
            QVERIFY(wizard);
            // Steps forward until Button5 appears. The limit of 10 keeps a wizard that does not
            // advance from looping here for ever.
            for (int i = 0; i < 10 && wizard->Button5->isHidden(); ++i)
                wizard->Button2Click();
            wizard->Button5->click();
        });
        form->findChild<QPushButton *>(QStringLiteral("DailyStartBtn"))->click();
    }

    static QToolButton *button(TVKMainForm *form, const char *name)
    {
        return form->findChild<QToolButton *>(QString::fromLatin1(name));
    }

    static QAction *menuItem(TVKMainForm *form, TVKDataLevel level, int textTag)
    {
        // The menus of all levels share one popup, so it is built for this level right before the
        // search. The result is null when no entry carries the text number.
        form->BuildRecordMenu(level);
        for (QAction *a : form->NavPopup()->actions())
            if (a->property("textTag").toInt() == textTag)
                return a;
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        msgQueue = SenderToken(VKModuleID);
        SetMainWindowFactory(&VKOpenMainForm);
        // The host's send and message box functions are replaced by fakes, so no real host is
        // needed and the tests can read from sentMessages and shownMessages what the module sent
        // or showed.
        QlHostApp::ModManSendMessage = &FakeHostSendMessage;
        QlHostApp::MdMessageDlgEx = &FakeHostMessageDlg;
        LC = new TLangCache(VKModuleID, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
        // Armed once for the whole run. It gets the timer and the still empty handler here, and
        // the single tests exchange just the handler.
        AnswerNextModal(m_modalTimer, m_onModal);
    }

    void init()
    {
        for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        // These numbers lie above every id the tests insert themselves, the highest being 2000, so
        // a record that takes its id from here cannot collide with a seeded one.
        exec(QStringLiteral("update manum set ntgid=5000, ntmid=5000, ntnid=5000, ntdid=5000, ntwid=5000, "
                            "nteid=7000"));
        exec(QStringLiteral("delete from maconf"));
        // The displayed feature starts at 0 for each test. The row has to exist, since a changed
        // feature is stored only where there is one.
        exec(QStringLiteral("insert into maconf (mname, mintval) values ('actfeat', 0)"));
        // One test needs tables without records. The name is wrapped in a QByteArray so that the
        // text is compared and not two pointers.
        if (QByteArray(QTest::currentTestFunction()) != "emptyDatabaseGetsOneGroup")
            seed();
        ResetFakeHost();
        m_area = ShowFakeHostWindow(m_host, QSize(1200, 800));
        // Handlers capture local variables of their test by reference. One left over from an
        // earlier test would use variables that no longer exist.
        m_onModal = nullptr;
    }

    void cleanup()
    {
        // The runners are static and outlive the window, and those set by tests refer to the
        // tests' local variables. They are dropped here even if the test ended early on a failed
        // check.
        TVKMainForm::SetExportRunner({});
        TVKMainForm::SetImportRunner({});
        // Deleting the host window takes the module's window with it. The next line waits for the
        // global pointer, so that the next test does not start with the old form.
        m_host.reset();
        QTRY_VERIFY(!VKMainForm);
        // A dialog still open here would be one that no handler answered.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void cleanupTestCase()
    {
        SetMainWindowFactory({});
        QlStopModuleOnFakeHost(VarmeltContext);
    }

    // ---- Creation, layout and life cycle

    void opensAsMdiChildAndTellsHost()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        QlCheckOpenedAsMdiChild(m_area, form, form->Window(), QStringLiteral("Mammographie"));
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
        // Of the two daily tests the window opens on the later one, that of 3 March.
        QCOMPARE(form->Nav()->DailyRec()->ID(), 1001);

        // Another child becoming active hides the buttons and both kinds of
        // exchange commands.
        QlCheckReopenedAndDeactivated(m_area, form, [this] { return open(); });
    }

    // Another module's window that was opened first hears of its
    // activation before this window hears that it lost it: this window's
    // "none" must come first, or the other window's commands disappear.
    void otherWindowKeepsItsExchangeCommands()
    {
        QMdiSubWindow *other = m_area->addSubWindow(new QWidget);
        // Plays the other module: it reports its exchange commands when its window becomes active.
        // It is connected before the module's window exists, and Qt calls the slots of a signal in
        // the order they were connected, so this report would come first if the form waited for
        // the same signal.
        connect(m_area, &QMdiArea::subWindowActivated, this, [other](QMdiSubWindow *active) {
            if (active == other)
                sentMessages.append({0, 0, HM_SET_EXCHANGE_MENUS, 1});
        });
        other->show();
        m_host->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
        TVKMainForm *form = open();
        QVERIFY(form);
        QCOMPARE(m_area->activeSubWindow(), form->Window());
        // Opening the window sent messages of its own; from here on the list holds just what the
        // change of window causes.
        sentMessages.clear();
        m_area->setActiveSubWindow(other);
        QList<intptr_t> menus;
        for (const SentMessage &m : std::as_const(sentMessages))
            if (m.code == HM_SET_EXCHANGE_MENUS)
                menus << m.param;
        // The order matters as much as the values: 0 from the window that loses activation, then 1
        // from the one that gains it. The reverse would leave the host with no exchange commands.
        QCOMPARE(menus, (QList<intptr_t>{0, 1}));
        QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
    }

    void emptyDatabaseGetsOneGroup()
    {
        // The window pointer is passed as a function, so that the helper reads the global at the
        // time of its check and not the value it had before opening.
        QlCheckFirstOpenMakesOneGroup(
            QStringLiteral("mag"), QStringLiteral("MgName"), QStringLiteral("MgDeleted"),
            [this] { return open(); }, [] { return VKMainForm; });
    }

    void layoutHasItsPagesAndGroupStrip()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        const QList<QStringList> expected = {
            {"Täglich", "Wöchentlich", "Bezugswerte", "Mammoanlage"},
            {"Tagesmessung", "Übersicht"},
            {"Wochenmessung", "Übersicht"},
            {"Anlage", "Referenzkurven", "Entwicklungsmaschinen"},
        };
        // The page controls are numbered from 1 and the expected lists from 0, hence i + 1. Other
        // tests use the tab positions of the first list, for example 3 for the unit page.
        for (int i = 0; i < 4; ++i) {
            QStringList tabs;
            for (int t = 0; t < form->PageControl(i + 1)->count(); ++t)
                tabs << form->PageControl(i + 1)->tabText(t);
            QCOMPARE(tabs, expected[i]);
        }
        QCOMPARE(form->findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("Tägliche Prüfungen"));
        // The group strip moves between groups but has no record menu.
        QVERIFY(form->findChild<TQlLevelList *>(QStringLiteral("GroupList"))->isEnabled());
        // isVisibleTo asks whether a button would show with the form, so the result does not
        // depend on whether the form itself is on the screen already.
        for (const char *name : {"GrpBtnFirst", "GrpBtnPrior", "GrpBtnNext", "GrpBtnLast"})
            QVERIFY2(button(form, name)->isVisibleTo(form), name);
        QVERIFY(!button(form, "GrpBtnMenu")->isVisibleTo(form));
        QVERIFY(button(form, "MammoBtnMenu")->isVisibleTo(form));
        // The reference curves of the unit are blue, the tests' curves red.
        QCOMPARE(form->MammoRef21Kurve()->MainCurve()->Color(), QColor(0, 0, 255));
        QCOMPARE(form->DailyKurve()->MainCurve()->Color(), QColor(Qt::red));
        // The module's menus for the host's menu bar, with their shortcuts.
        QCOMPARE(form->MammoMenu()->title(), QStringLiteral("&Mammographie"));
        const QList<QAction *> items = form->MammoMenu()->actions();
        // actions() includes separators, so the positions 3 and 4 below count every entry of the
        // menu. An entry added before them moves both shortcuts.
        QCOMPARE(items.size(), 5);
        QCOMPARE(items[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
        QCOMPARE(items[4]->shortcut(), QKeySequence(QStringLiteral("Ctrl+W")));
        // The host finds the module's menus through this dynamic property: the print menu first,
        // then the mammography menu.
        QCOMPARE(form->property("moduleMenus").toList().size(), 2);

        // The daily aluminium-wedge curve takes half of its page.
        QTRY_COMPARE(form->DailyAlKurve()->width(), form->PageControl(2)->currentWidget()->width() / 2);
        // Pictures are written only when the variable names a directory; a normal run skips this
        // block. The short waits let the window finish drawing before it is grabbed.
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            QTest::qWait(50);
            QVERIFY(m_host->grab().save(QDir(dir).filePath(QStringLiteral("vkmainform.png"))));
            form->PageControl(2)->setCurrentIndex(1);
            QTest::qWait(50);
            QVERIFY(m_host->grab().save(QDir(dir).filePath(QStringLiteral("vkmainform-overview.png"))));
        }
    }

    void dailyCurvesKeepTheirHeightInALowWindow()
    {
        // Smaller than the 1200 x 800 from init and set before opening, so that the form is laid
        // out in the low window from the start.
        m_host->resize(1000, 700);
        TVKMainForm *form = open();
        QVERIFY(form);
        form->showMaximized();
        QTRY_VERIFY(form->DailyKurve()->isVisible());
        // The curves may fall up to 20 pixels short of their minimum height. Layout goes on after
        // showMaximized, so the check is repeated until it holds or times out.
        QTRY_VERIFY(form->DailyKurve()->height() >= TVKMainForm::DailyCurvesMinHeight - 20);
        QCOMPARE(form->DailyAlKurve()->height(), form->DailyKurve()->height());
        // The values above scroll: the last step can still be reached.
        auto *last = form->findChild<QLineEdit *>(QStringLiteral("StepEdit22"));
        QVERIFY(last);
        auto *scroll = form->findChild<QScrollArea *>(QStringLiteral("DailyValuesPanelScroll"));
        QVERIFY(scroll);
        // The window fits its area, so the curves are in sight.
        QTRY_VERIFY(form->height() <= m_area->viewport()->height());
        const QRect curve(form->DailyKurve()->mapTo(form, QPoint(0, 0)), form->DailyKurve()->size());
        QVERIFY(form->rect().contains(curve));
        // Scrolls again on each try, since the layout may still be changing. The box's rectangle
        // is moved into the viewport's coordinates and must lie inside completely; a box that is
        // half cut off does not count as shown.
        const auto shown = [&] {
            scroll->ensureWidgetVisible(last);
            return scroll->viewport()->rect().contains(QRect(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size()));
        };
        QTRY_VERIFY(shown());
    }

    void closingSavesAndHidesDensoButtons()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        QVERIFY(form->AutosaveActive());
        // Changes the record in memory alone. No autosave is called in this test, so the value in
        // the database at the end was written by closing.
        form->Nav()->MammoRec()->SetBetreiber(QStringLiteral("Radiologie Nord"));
        sentMessages.clear();
        form->Window()->close();
        // The window goes away through the event loop, not within close(). After this line form no
        // longer points to a window and must not be used.
        QTRY_VERIFY(!VKMainForm);
        QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
        QCOMPARE(Scalar(QStringLiteral("select MaBetreiber from maanl where MaID=10")).toString(),
                 QStringLiteral("Radiologie Nord"));
    }

    void autosaveWritesWithoutAsking()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        form->Nav()->DailyRec()->SetOD(142);
        QVERIFY(form->Nav()->HasChanged());
        // Calls the autosave directly instead of waiting for its timer. Afterwards the form must
        // not be left busy.
        form->Timer1Timer();
        QVERIFY(!form->Busy());
        QVERIFY(!form->Nav()->HasChanged());
        QCOMPARE(Scalar(QStringLiteral("select MdOD from mad where MdID=1001")).toInt(), 142);
    }

    void showingDailyPagesAgainSavesAfterAnEdit()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        QTabWidget *pages = form->PageControl(1);
        form->Nav()->DailyRec()->SetOD(77);
        // Without the edit flag switching pages writes nothing.
        pages->setCurrentIndex(2);
        pages->setCurrentIndex(0);
        QVERIFY(form->Nav()->HasChanged());
        // The same two page switches follow as before, so the flag alone makes the difference.
        // This time the record is written and no longer counts as changed.
        form->SetDailyEdited();
        pages->setCurrentIndex(2);
        pages->setCurrentIndex(0);
        QVERIFY(!form->Nav()->HasChanged());
        QCOMPARE(Scalar(QStringLiteral("select MdOD from mad where MdID=1001")).toInt(), 77);
    }

    // The value pages sit in the window's panels, show the current records
    // and a typed value marks the daily pages for saving.
    void valuePagesShowAndEditTheCurrentTests()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        TVKValuePages *values = form->ValuePages();
        QVERIFY(values);
        QVERIFY(form->isAncestorOf(values->DailyPage()));
        QVERIFY(form->isAncestorOf(values->RefPage()));
        // The label has several lines; just the first one holds the unit's name.
        QCOMPARE(values->Label(QStringLiteral("DailyMammoLabel"))->text().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Anlage A"));
        QCOMPARE(values->Combo(QStringLiteral("MkCombo1"))->currentText(), QStringLiteral("EM 1"));
        // The unit's reference wedge is the daily curve's comparison curve.
        QCOMPARE(form->DailyKurve()->CurveCount(), 1);
        values->Edit(QStringLiteral("StepEdit2"))->setText(DensToStr(42));
        // The boxes are numbered from 1 and the steps from 0, so StepEdit2 writes step 1.
        QCOMPARE(form->Nav()->DailyRec()->FVSteps().GetSteps(1), 42);
        QTabWidget *pages = form->PageControl(1);
        pages->setCurrentIndex(2);
        pages->setCurrentIndex(0);
        QVERIFY(!form->Nav()->HasChanged());
        QVERIFY(values->DailyPage()->isEnabled());
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            form->resize(1200, 900);
            QVERIFY(form->grab().save(dir + QStringLiteral("/vk_mainform_values.png")));
        }
    }

    // The grids, the second navigator and the test commands follow what the
    // pages show; a typed value reaches the month grid.
    void pagesLeadGridsAndCommands()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        QCOMPARE(form->DailyOverview()->CurrentDate(), QDate(2024, 3, 3));
        QCOMPARE(form->WeeklyOverview()->CurrentDate(), QDate(2024, 3, 4));
        // Direction 1 goes one record back, here from test 1001 to 1000, and direction 2 one
        // forward, as from unit 10 to unit 11 below.
        form->NavigateClick(dlDaily, 1);
        QCOMPARE(form->Nav()->DailyRec()->ID(), 1000);
        QCOMPARE(form->DailyOverview()->CurrentDate(), QDate(2024, 3, 2));

        TVKValuePages *values = form->ValuePages();
        values->Edit(QStringLiteral("ODEdit"))->setText(DensToStr(147));
        const TVKNewDailyMonth *month = form->DailyOverview()->Data();
        // Looks the test up by its id on every call, because its place in the month is not fixed.
        // A month without the test gives -2, which cannot pass as the typed 147.
        auto monthOD = [month] {
            for (int i = 0; i < month->GetCount(); ++i)
                if (month->GetDailyRec(i)->ID() == 1000)
                    return month->GetDailyRec(i)->OD();
            return -2;
        };
        // The typed value reaches the grid's own copy of the month with a delay, so this waits
        // instead of comparing once.
        QTRY_COMPARE(monthOD(), 147);

        auto *dailyStart = form->findChild<QPushButton *>(QStringLiteral("DailyStartBtn"));
        auto *weeklyItem = form->MammoMenu()->findChild<QAction *>(QStringLiteral("WchentlichePrfung1"));
        QVERIFY(dailyStart && weeklyItem);
        QVERIFY(dailyStart->isEnabled() && weeklyItem->isEnabled());
        QCOMPARE(form->ListNav()->MammoRec()->ID(), 10);
        // Without reference values neither test can be started, so the button and the menu item
        // must both go grey, and come back on returning to unit 10. The second navigator has to
        // follow both ways.
        form->NavigateClick(dlMammo, 2);   // unit B, no reference values
        QCOMPARE(form->Nav()->MammoRec()->ID(), 11);
        QCOMPARE(form->ListNav()->MammoRec()->ID(), 11);
        QVERIFY(!dailyStart->isEnabled());
        QVERIFY(!weeklyItem->isEnabled());
        form->NavigateClick(dlMammo, 1);
        QVERIFY(dailyStart->isEnabled() && weeklyItem->isEnabled());
        QCOMPARE(form->ListNav()->NomRec()->ID(), 100);
    }

    // The daily wizard takes the temperature of the daily page.
    void dailyWizardGetsThePageTemperature()
    {
        // With the seeded tests gone, the single row found afterwards is the one the wizard made.
        exec(QStringLiteral("delete from mad"));
        TVKMainForm *form = open();
        QVERIFY(form);
        // Written in the default locale's notation, as the box expects it; the database must
        // return the plain number 34.5.
        form->ValuePages()->Edit(QStringLiteral("TempEdit"))->setText(QLocale().toString(34.5, 'f', 1));
        runDailyWizard(form);
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad")).toInt(), 1);
        QCOMPARE(Scalar(QStringLiteral("select MdFVTemp from mad")).toDouble(), 34.5);
    }

    // The temperature typed or pasted into the daily page on a machine whose
    // locale is C or de_DE, in either program language, is the one the
    // wizard stores: what the box shows by its rule (held 34; the German
    // separator of a row stands for the program language's), no value for
    // an emptied box, and the temperature held while the text is no number
    // yet.
    void dailyWizardTemperatureTypedOrPasted_data()
    {
        // Each row gives the input, what the box then shows and what is stored. "12abc" stays
        // visible, but 34 is stored; "0,2" is stored as 0.2, while "0,17" and "0.25" with their
        // two decimals leave 34. An empty last entry means that no value is stored.
        AddBoxInputRows({
            {"-5", "-5", "34"},
            {"12abc", "12abc", "34"},
            {"", "", ""},
            {"99999999999", "99999999999", "34"},
            {"0,17", "0,17", "34"},
            {"0.25", "0,25", "34"},
            {"0,2", "0,2", "0,2"},
            {",", ",", "34"},
        });
    }

    void dailyWizardTemperatureTypedOrPasted()
    {
        const TQlBoxInputRow row;
        // The page shows a daily test, so that its boxes take keys.
        TVKMainForm *form = open();
        QVERIFY(form);
        const int before = Scalar(QStringLiteral("select count(*) from mad")).toInt();
        QLineEdit *temp = form->ValuePages()->Edit(QStringLiteral("TempEdit"));
        QVERIFY(temp);
        QVERIFY(temp->isEnabled());
        // Gives the box the held value 34 that the rows fall back to when the new input is not
        // accepted.
        temp->setText(QStringLiteral("34"));
        TypeOrPaste(temp, row.input, row.paste);
        QCOMPARE(temp->text(), row.shown);
        runDailyWizard(form);
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad")).toInt(), before + 1);
        const double expected = row.stored.isEmpty() ? -1.0 : QString(row.stored).replace(QlDecimalSeparator(), QLatin1Char('.')).toDouble();
        // The wizard's row is found by the highest id, which works because new ids start above
        // those of the seeded tests.
        QCOMPARE(Scalar(QStringLiteral("select MdFVTemp from mad order by MdID desc limit 1")).toDouble(), expected);
    }

    // The processor page offers the film kinds in the window's language.
    void processorPageNamesTheFilmKinds()
    {
        // Filled before the window opens, which is when the box takes its entries. Film 3 has a
        // name in languages 1 and 2, film 5 just in language 1, the one in use; a mix-up of
        // languages would change the count or the first name.
        exec(QStringLiteral("insert into fvfilm (FID, FFilmname) values (3, 'F3'), (5, 'F5')"));
        exec(QStringLiteral("insert into fvfilmd (FdFkFID, FdFkLangID, FdFilmname) values "
                            "(3, 1, 'Film drei'), (5, 1, 'Film fünf'), (3, 2, 'Film three')"));
        TVKMainForm *form = open();
        QVERIFY(form);
        auto *kinds = form->findChild<QComboBox *>(QStringLiteral("CCombo"));
        // Emptied before the first check, because init does not clear these two tables. A failed
        // check returns at once, and rows left behind would reach the following tests.
        exec(QStringLiteral("delete from fvfilmd"));
        exec(QStringLiteral("delete from fvfilm"));
        QVERIFY(kinds);
        QCOMPARE(kinds->count(), 2);
        QCOMPARE(kinds->itemText(0), QStringLiteral("Film drei"));
        // The entry carries the film's id as its data, not its position in the list.
        QCOMPARE(kinds->itemData(1).toInt(), 5);
    }

    void hostExchangeMessagesRunTheRunners_data()
    {
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("wParam");
        QTest::addColumn<QString>("ran");
        QTest::newRow("export to a file") << int(WM_EXPORTDATA) << 0 << "export file";
        QTest::newRow("export by e-mail") << int(WM_EXPORTDATA) << 1 << "export mail";
        QTest::newRow("import") << int(WM_IMPORTDATA) << 0 << "import";
    }

    void hostExchangeMessagesRunTheRunners()
    {
        QFETCH(int, message);
        QFETCH(int, wParam);
        QFETCH(QString, ran);
        TVKMainForm *form = open();
        QVERIFY(form);
        QStringList runs;
        // wParam arrives as the mail flag: 0 exports to a file, 1 by e-mail. The runner must also
        // get this window as owner and its main navigator.
        TVKMainForm::SetExportRunner([&](QWidget *owner, TVKNav *nav, bool mail) {
            QCOMPARE(owner, form);
            QCOMPARE(nav, form->Nav());
            runs << (mail ? QStringLiteral("export mail") : QStringLiteral("export file"));
        });
        TVKMainForm::SetImportRunner([&](QWidget *, TVKNav *nav) {
            // A failing QCOMPARE executes a plain return, which does not compile in a function
            // with a result. The inner function returns nothing and makes the check possible here.
            [&] { QCOMPARE(nav, form->Nav()); }();
            runs << QStringLiteral("import");
            return int32_t(-1);
        });
        QlSendMessage(form, uint32_t(message), wParam, 0);
        QCOMPARE(runs, QStringList{ran});
    }

    // Data imported into a new group: the window shows that group, and the
    // group it showed before stays in reach through the group strip.
    void importIntoNewGroupIsShownAndOldGroupReachable()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        // Stands in for a real import: it writes a new group with one unit straight into the
        // tables and returns the group's id, 2. The window must read the new rows and move to that
        // group by itself.
        TVKMainForm::SetImportRunner([&](QWidget *, TVKNav *) {
            exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (2, 'Import Süd', 0)"));
            exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaDeleted) values "
                                "(20, 2, 'Süd 1', -1, 0)"));
            return int32_t(2);
        });
        QlSendMessage(form, WM_IMPORTDATA, 0, 0);
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Import Süd"));
        QCOMPARE(form->Nav()->MammoRec()->Name(), QStringLiteral("Süd 1"));
        auto *groups = form->findChild<TQlLevelList *>(QStringLiteral("GroupList"));
        QCOMPARE(groups->currentText(), QStringLiteral("Import Süd"));
        QVERIFY(groups->isEnabled());
        QVERIFY(button(form, "GrpBtnPrior")->isVisibleTo(form));
        button(form, "GrpBtnNext")->click();   // the groups by name
        QCOMPARE(form->Nav()->GroupRec()->Name(), QStringLiteral("Werk"));
        QCOMPARE(form->Nav()->MammoRec()->Name(), QStringLiteral("Anlage A"));
        QCOMPARE(groups->currentText(), QStringLiteral("Werk"));
    }

    void exportWithoutRunnerOpensWizard_data()
    {
        QTest::addColumn<int>("wParam");
        QTest::addColumn<QString>("checked");
        QTest::newRow("to a file") << 0 << "QLRadioButton1";
        QTest::newRow("by e-mail") << 1 << "QLRadioButton2";
    }

    void exportWithoutRunnerOpensWizard()
    {
        QFETCH(int, wParam);
        QFETCH(QString, checked);
        TVKMainForm *form = open();
        QVERIFY(form);
        // Stays false if no dialog appears or a check in the handler fails, so the last line
        // catches a missing dialog too.
        bool seen = false;
        // No runner is set in this test, so the message has to open the dialog itself, with the
        // target from wParam already chosen.
        onModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TVKExportDialog *>(w);
            QVERIFY(dlg);
            auto *radio = dlg->findChild<QRadioButton *>(checked);
            QVERIFY(radio);
            seen = radio->isChecked();
            dlg->reject();
        });
        QlSendMessage(form, WM_EXPORTDATA, wParam, 0);
        QVERIFY(seen);
    }

    void printCommandsSaveFirst_data()
    {
        QTest::addColumn<int>("textTag");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("daily form") << 113 << "Varm::TVKOptPrnDailyDialog";
        QTest::newRow("weekly form") << 114 << "Varm::TVKOptPrnWeeklyDialog";
        QTest::newRow("notes") << 484 << "Varm::TVKOptPrnNotesDialog";
    }

    void printCommandsSaveFirst()
    {
        QFETCH(int, textTag);
        QFETCH(QString, dialogClass);
        TVKMainForm *form = open();
        QVERIFY(form);
        // Left unsaved on purpose of the check: the handler reads the database while the print
        // dialog is open, so the new value can be there only if it was saved before the dialog
        // came up.
        form->Nav()->MammoRec()->SetBetreiber(QStringLiteral("Praxis Süd"));
        QString shown, stored;
        onModal([&](QWidget *w) {
            // The class name includes the namespace, so the expected names in the rows start with
            // "Varm::".
            shown = QString::fromLatin1(w->metaObject()->className());
            stored = Scalar(QStringLiteral("select MaBetreiber from maanl where MaID=10")).toString();
            static_cast<QDialog *>(w)->reject();
        });
        QAction *item = nullptr;
        // In the menu bar's menus the text number is in the property "tag". The record menus keep
        // it in "textTag" and use "tag" for the level.
        for (QAction *a : form->PrintMenu()->actions())
            if (a->property("tag").toInt() == textTag)
                item = a;
        QVERIFY(item && item->isEnabled());
        item->trigger();
        QCOMPARE(shown, dialogClass);
        QCOMPARE(stored, QStringLiteral("Praxis Süd"));
    }

    // The unit shown shows the first processor of its list, not its
    // standard processor ("EM 1").
    void processorPageListsTheUnitsProcessors()
    {
        exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeDeleted) values (51, 10, 'Abend', 0)"));
        TVKMainForm *form = open();
        QVERIFY(form);
        auto *select = form->findChild<QComboBox *>(QStringLiteral("EMSelectCombo"));
        QVERIFY(select);
        QCOMPARE(select->count(), 2);
        // The new processor "Abend" comes before "EM 1" although its id is higher, so the list
        // does not follow the ids.
        QCOMPARE(select->itemText(1), QStringLiteral("EM 1"));
        QCOMPARE(select->currentText(), QStringLiteral("Abend"));
        QCOMPARE(form->Nav()->MammoRec()->CurrentEM()->ID(), 51);
    }

    // The date of the unit's processor typed or pasted into its box on the
    // processor page, the box left with Tab and the window closed, which
    // saves: the processor's row holds the date read whole from the text,
    // or exactly the date it held where the text is no date of the box, the
    // reason in the status bar.
    void processorDateTypedOrPasted_data() { QlMammoProcessorDateRows(); }

    void processorDateTypedOrPasted()
    {
        QFETCH(QString, language);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QDate, expected);
        QFETCH(QString, reason);
        // Restores the language even when a check ends the test early; the other tests compare
        // with German texts.
        const auto restore = qScopeGuard([] { setLanguage(QStringLiteral("de")); });
        const double held = QlTDateTime::fromDate(QlMammoProcessorHeldDate());
        // Processor 50 gets a known date before the window opens. The check two lines below makes
        // sure that the number came back from the table unchanged.
        exec(QStringLiteral("update maem set MeDate=%1 where MeID=50").arg(held, 0, 'f', 1));
        const auto column = [] { return Scalar(QStringLiteral("select MeDate from maem where MeID=50")).toDouble(); };
        QCOMPARE(column(), held);
        setLanguage(language);
        TVKMainForm *form = open();
        QVERIFY(form);
        auto *box = form->findChild<TQlDateEdit *>(QStringLiteral("EMDatePicker"));
        QVERIFY(box);
        QCOMPARE(box->date(), QlMammoProcessorHeldDate());
        const QString fault = EnterDateAndLeave(box, how, input);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Read before the window closes, because the status bar goes with it.
        QCOMPARE(QlInputStatusBar(box)->currentMessage(), reason);
        form->Window()->close();
        QTRY_VERIFY(!VKMainForm);
        // For refused input the expected date is the one held before, so this one comparison
        // covers both a new date and an untouched one.
        QCOMPARE(column(), QlTDateTime::fromDate(expected));
    }

    // A processor stored without a date shows none, and an edit of another
    // of its boxes does not give it one.
    void processorWithoutDateKeepsNone()
    {
        exec(QStringLiteral("update maem set MeDate=0 where MeID=50"));
        TVKMainForm *form = open();
        QVERIFY(form);
        auto *box = form->findChild<TQlDateEdit *>(QStringLiteral("EMDatePicker"));
        QVERIFY(box);
        // A box without a date shows a single blank, not an empty text.
        QCOMPARE(box->text(), QStringLiteral(" "));
        auto *maker = form->findChild<QLineEdit *>(QStringLiteral("EMEdit2"));
        QVERIFY(maker);
        // Changes another field of the same processor, so that its row is written on closing. The
        // stored date must still be 0 afterwards and not a default of the box.
        maker->setText(QStringLiteral("Hersteller X"));
        form->Window()->close();
        QTRY_VERIFY(!VKMainForm);
        QCOMPARE(Scalar(QStringLiteral("select MeDate from maem where MeID=50")).toDouble(), 0.0);
    }

    void unitCommandsOpenTheirDialogs_data()
    {
        QTest::addColumn<int>("textTag");
        QTest::addColumn<QString>("dialogName");
        QTest::newRow("tolerances") << 116 << "VKMammoTolDialog";
        QTest::newRow("displayed features") << 117 << "VKOptionsDialog";
        QTest::newRow("daily test") << 118 << "VKDailyWizard";
    }

    void unitCommandsOpenTheirDialogs()
    {
        QFETCH(int, textTag);
        QFETCH(QString, dialogName);
        TVKMainForm *form = open();
        QVERIFY(form);
        QString shown;
        // Notes which dialog came up and rejects it, so no command changes a record. The trigger
        // below returns once the dialog has closed.
        onModal([&](QWidget *w) {
            shown = w->objectName();
            static_cast<QDialog *>(w)->reject();
        });
        auto *menu = form->findChild<QMenu *>(QStringLiteral("Mammographie1"));
        QVERIFY(menu);
        QAction *item = nullptr;
        for (QAction *a : menu->actions())
            if (a->property("tag").toInt() == textTag)
                item = a;
        QVERIFY(item && item->isEnabled());
        item->trigger();
        QCOMPARE(shown, dialogName);
    }

    void floatingPanelsAreTrackedAndTranslated()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        auto *panel = form->findChild<TQlDockPanel *>(QStringLiteral("DockPanel5"));
        QVERIFY(panel);
        // Remembered before the panel floats, to check at the end that closing the float window
        // puts it back into the same parent.
        QWidget *home = panel->parentWidget();
        QTest::mouseDClick(panel->HandleBar(), Qt::LeftButton);
        QCOMPARE(form->FloatForms().size(), 1);
        auto *floatForm = qobject_cast<TVKFloatForm *>(form->FloatForms().first());
        QVERIFY(floatForm);
        QCOMPARE(panel->window(), floatForm);
        QCOMPARE(floatForm->windowTitle(), QStringLiteral("Bezugswerte"));
        QVERIFY(!panel->ShowHandle());
        // A panel that floats already is not taken out again.
        form->EndDock(panel);
        QCOMPARE(form->FloatForms().size(), 1);
        // Translating the window reaches the float window too.
        LC->SetLanguage(2);
        // Translate also has to renew the titles of pages whose panel is floating, so tab 2 is
        // checked while its panel is out of the window.
        form->Translate();
        QCOMPARE(form->PageControl(1)->tabText(2), QStringLiteral("Reference values"));
        LC->SetLanguage(1);
        floatForm->close();
        QCOMPARE(form->FloatForms().size(), 0);
        QCOMPARE(panel->parentWidget(), home);
    }

    void moduleMenuTitlesFollowTheLanguage()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        const QVariantList menus = form->property("moduleMenus").toList();
        QCOMPARE(menus.size(), 2);
        // The pointer is fetched once and used after both switches: the menus keep their objects
        // and just change their titles, so a host that holds the pointers stays correct.
        auto *print = qobject_cast<QMenu *>(menus[0].value<QObject *>());
        QVERIFY(print);
        LC->SetLanguage(2);
        form->Translate();
        QCOMPARE(print->title(), QStringLiteral("&Print"));
        QCOMPARE(form->MammoMenu()->title(), QStringLiteral("&Mammography"));
        LC->SetLanguage(1);
        form->Translate();
        QCOMPARE(print->title(), QStringLiteral("&Drucken"));
        QCOMPARE(form->MammoMenu()->title(), QStringLiteral("&Mammographie"));
    }

    // The unit page's correction table: step 0 is always no offset, shown
    // in the program language's notation when the window opens and after a
    // switch of the language (a database without a unit: the cleared unit).
    void correctionStepZeroFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("switched");
        QTest::newRow("to English") << "de" << "en" << "0,00" << "0.00";
        QTest::newRow("to German") << "en" << "de" << "0.00" << "0,00";
    }

    void correctionStepZeroFollowsTheLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, opened);
        QFETCH(QString, switched);
        const auto restore = qScopeGuard([] { setLanguage(QStringLiteral("de")); });
        // The group table is left alone, so the window opens on a group without units and does not
        // have to create one.
        for (const char *table : {"maanl", "maem", "man", "mad", "maw"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        setLanguage(from);
        TVKMainForm *form = open();
        QVERIFY(form);
        QLineEdit *stepZero = form->findChild<QLineEdit *>(QStringLiteral("KorrEdit5"));
        QVERIFY(stepZero);
        QCOMPARE(stepZero->text(), opened);
        setLanguage(to);
        QlFollowLanguage(form);
        QCOMPARE(stepZero->text(), switched);
    }

    // A switch of the program language while the window is open: every box
    // and read-out of every page shows at once what a window opened in the
    // new language shows, and a box typed into then stores what it shows.
    void valuesFollowTheLanguage_data() { QlMammoLanguageRows(); }

    void valuesFollowTheLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const auto restore = qScopeGuard([] { setLanguage(QStringLiteral("de")); });
        // Readings with decimals on every level.
        exec(QStringLiteral("update man set MnmAs=1234, MnOD=18, MnTemp=33.5, MnOD45=125 where MnID=100"));
        exec(QStringLiteral("update mad set MdOD=147, MdmAs=8050, MdFVTemp=20.5"));
        exec(QStringLiteral("update maw set MwOD20=145, MwmAs20=2534, MwmAs45=123456, MwBildkontrast=12"));
        setLanguage(from);
        TVKMainForm *form = open();
        QVERIFY(form);
        setLanguage(to);
        QlFollowLanguage(form);
        QStringList stale;
        {
            // A second window on the same records, opened in the new language.
            TVKMainWindow *opened = VKMainForm;
            TVKMainForm fresh;
            fresh.show();
            stale = ShownDifferences(form, &fresh);
            VKMainForm = opened;
        }
        VKMainForm = form;
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QLatin1Char('\n'))));
        // Writing the values anew in the other notation must not count as an edit, or a switch of
        // the language would save records nobody changed.
        QVERIFY(!form->Nav()->DailyRec()->HasChanged());
        // Typed after the switch in its notation, stored as shown.
        QLineEdit *mAs = form->findChild<QLineEdit *>(QStringLiteral("mAsEdit"));
        QVERIFY(mAs);
        // Gives "12,5" in German and "12.5" in English; both must be stored as 12.5.
        const QString typed = QStringLiteral("12") + QlDecimalSeparator() + QStringLiteral("5");
        mAs->setFocus();
        // With everything selected, the typed text replaces the old reading instead of being added
        // to it.
        mAs->selectAll();
        QTest::keyClicks(mAs, typed);
        QTest::keyClick(mAs, Qt::Key_Tab);
        QCOMPARE(form->Nav()->DailyRec()->mAs(), 12.5);
        QCOMPARE(mAs->text(), typed);
    }

    // A switch of the program language while the window is open: the
    // closed level lists show their records' dates in the new language at
    // once, not only after the next drop-down.
    void levelListsFollowTheLanguage_data() { QlMammoLanguageRows(); }

    void levelListsFollowTheLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const auto restore = qScopeGuard([] { setLanguage(QStringLiteral("de")); });
        setLanguage(from);
        TVKMainForm *form = open();
        QVERIFY(form);
        // Without valid records the lists and the names could both be empty, and the comparison
        // below would prove nothing.
        QVERIFY(form->Nav()->DailyRec()->IsValid());
        QVERIFY(form->Nav()->WeeklyRec()->IsValid());
        setLanguage(to);
        form->Translate();
        QStringList stale;
        // These three levels name their records by date, so their texts depend on the language.
        // Differences are collected, so that one run reports each level that is behind.
        for (TVKDataLevel level : {dlNom, dlDaily, dlWeekly}) {
            TVKDataRecord *rec = form->Nav()->Record(level);
            if (form->Levels()->List(level)->currentText() != rec->DisplayName())
                stale << QStringLiteral("level %1: %2, not %3")
                             .arg(int(level))
                             .arg(form->Levels()->List(level)->currentText(), rec->DisplayName());
        }
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QLatin1Char('\n'))));
    }

    // A switch of the program language while both overviews have drawn
    // their charts: what each grid shows of its charts is each chart
    // drawn now, its value labels in the new language's number format.
    void overviewChartsFollowTheLanguage_data() { QlMammoLanguageSwitchRows(); }

    void overviewChartsFollowTheLanguage()
    {
        QFETCH(bool, weekly);
        QFETCH(QString, from);
        QFETCH(QString, to);
        // Targets and readings are set close together, 140 against 147 and 145, so both overviews
        // have charts with values to label.
        exec(QStringLiteral("update man set MnOD=140, MnOD20=140"));
        exec(QStringLiteral("update mad set MdOD=147"));
        exec(QStringLiteral("update maw set MwOD20=145"));
        const auto restore = qScopeGuard([] { setLanguage(QStringLiteral("de")); });
        setLanguage(from);
        TVKMainForm *form = open();
        QVERIFY(form);
        TQlMammoGrid *grid = weekly ? static_cast<TQlMammoGrid *>(form->WeeklyOverview())
                                    : static_cast<TQlMammoGrid *>(form->DailyOverview());
        // The charts have to be drawn in the old language first. The check after it makes sure
        // there are some, since a grid without charts would have no stale ones either.
        QlMammoPaintGrid(*grid);
        QVERIFY(!grid->Graphs().empty());
        setLanguage(to);
        form->Translate();
        // The list names the charts whose picture differs from one drawn now; after the switch it
        // must be empty while the charts are still there.
        QCOMPARE(QlMammoStaleCharts(*grid), QList<int>());
        QVERIFY(!grid->Graphs().empty());
    }

    // ---- Navigation and record commands

    void navigationButtonsAndListMoveNavigator()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        auto *mammoList = form->findChild<TQlLevelList *>(QStringLiteral("MammoList"));
        QCOMPARE(mammoList->currentText(), QStringLiteral("Anlage A"));
        button(form, "MammoBtnNext")->click();
        QCOMPARE(form->Nav()->MammoRec()->ID(), 11);
        QCOMPARE(mammoList->currentText(), QStringLiteral("Anlage B"));
        button(form, "MammoBtnFirst")->click();
        QCOMPARE(form->Nav()->MammoRec()->ID(), 10);
        button(form, "DailyBtnPrior")->click();
        QCOMPARE(form->Nav()->DailyRec()->ID(), 1000);

        // The list offers every test of the reference values, a note symbol
        // beside the one with a note, and choosing goes there.
        auto *dailyList = form->findChild<TQlLevelList *>(QStringLiteral("DailyList"));
        // Fills the list as opening it would do. The entries come by date, test 1000 at 0 and test
        // 1001 at 1, each with its record id as data.
        form->FillList(dlDaily);
        QCOMPARE(dailyList->count(), 2);
        QCOMPARE(dailyList->itemData(1).toInt(), 1001);
        QVERIFY(dailyList->itemIcon(0).isNull());
        QVERIFY(!dailyList->itemIcon(1).isNull());
        // Takes the record's id and not the position in the list.
        form->ListChosen(dlDaily, 1001);
        QCOMPARE(form->Nav()->DailyRec()->ID(), 1001);
        QCOMPARE(dailyList->currentText(), form->Nav()->DailyRec()->DisplayName());
    }

    // The daily strip's note mark comes and goes with the test shown; the
    // lists keep their width and place (narrowed, they cut their text).
    void noteMarkKeepsTheListsWidth()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        QCOMPARE(form->Nav()->DailyRec()->ID(), 1001);
        QVERIFY(!button(form, "DailyBtnNote")->isHidden());
        auto *weeklyList = form->findChild<TQlLevelList *>(QStringLiteral("WeeklyList"));
        auto *start = form->findChild<QPushButton *>(QStringLiteral("WeeklyStartBtn"));
        // The layout settles in the event loop, so pending events are handled before a position is
        // read, here and again after the mark has gone.
        QCoreApplication::processEvents();
        const QRect withMark = weeklyList->geometry();
        const QRect startWithMark = start->geometry();
        button(form, "DailyBtnPrior")->click();
        QCOMPARE(form->Nav()->DailyRec()->ID(), 1000);
        QVERIFY(button(form, "DailyBtnNote")->isHidden());
        QCoreApplication::processEvents();
        QCOMPARE(weeklyList->geometry(), withMark);
        QCOMPARE(start->geometry(), startWithMark);
        // The lists fill the bar: no wider than the buttons' row leaves room.
        QVERIFY(weeklyList->geometry().right() >= button(form, "DailyBtnNote")->geometry().right());
    }

    void levelMenusOfferWhatApplies_data()
    {
        QTest::addColumn<int>("unitId");
        QTest::addColumn<int>("level");
        QTest::addColumn<QList<int>>("texts");     // 0 = separator
        QTest::addColumn<QList<int>>("enabled");   // text numbers enabled
        // Separators count as 0; two zeros in a row are two separators side by side, so the row
        // fixes them as well as the entries.
        QTest::newRow("unit with tests: unit menu") << 10 << int(dlMammo) << QList<int>{303, 304, 0, 0, 305, 0, 306}
                                                    << QList<int>{303, 304, 305, 306};
        QTest::newRow("unit with tests: daily menu") << 10 << int(dlDaily) << QList<int>{311, 312, 0, 313, 0, 429, 314}
                                                     << QList<int>{311, 312, 313, 429, 314};
        QTest::newRow("no reference values: daily menu") << 11 << int(dlDaily) << QList<int>{311, 312, 0, 313, 0, 429, 314}
                                                         << QList<int>{};
        QTest::newRow("no reference values: weekly menu") << 11 << int(dlWeekly) << QList<int>{315, 316, 0, 317, 0, 318}
                                                          << QList<int>{};
        // A unit without reference values offers just the command that creates the first ones;
        // there is nothing yet to delete, edit or annotate.
        QTest::newRow("no reference values: reference menu") << 11 << int(dlNom) << QList<int>{307, 308, 0, 309, 0, 310}
                                                             << QList<int>{307};
    }

    void levelMenusOfferWhatApplies()
    {
        QFETCH(int, unitId);
        QFETCH(int, level);
        QFETCH(QList<int>, texts);
        QFETCH(QList<int>, enabled);
        TVKMainForm *form = open();
        QVERIFY(form);
        form->ListChosen(dlMammo, unitId);
        form->BuildRecordMenu(TVKDataLevel(level));
        QList<int> shown, on;
        for (QAction *a : form->NavPopup()->actions()) {
            shown << (a->isSeparator() ? 0 : a->property("textTag").toInt());
            if (!a->isSeparator()) {
                // Each entry carries its level, because all levels share the one popup and its
                // entries.
                QCOMPARE(a->property("tag").toInt(), level);
                if (a->isEnabled())
                    on << a->property("textTag").toInt();
            }
        }
        QCOMPARE(shown, texts);
        QCOMPARE(on, enabled);
    }

    void newUnitThroughMenu()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        // The handler runs inside trigger() further down, which returns when the dialog has been
        // accepted.
        onModal([](QWidget *w) {
            auto *dlg = qobject_cast<TVKMammoNameDialog *>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Neue Mammoanlage"));
            dlg->Edit1()->setText(QStringLiteral("Anlage C"));
            dlg->accept();
        });
        menuItem(form, dlMammo, 303)->trigger();
        QCOMPARE(form->Nav()->MammoRec()->Name(), QStringLiteral("Anlage C"));
        QCOMPARE(Scalar(QStringLiteral("select MaFkmgID from maanl where MaName='Anlage C'")).toInt(), 1);
        // Page 3 is the unit's own page, so the window moves to where the new unit's data is
        // entered.
        QCOMPARE(form->PageControl(1)->currentIndex(), 3);
        QCOMPARE(form->findChild<TQlLevelList *>(QStringLiteral("MammoList"))->currentText(), QStringLiteral("Anlage C"));
    }

    void newDailyTestKeepsTimeAndProcessor()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        // A day without a test; a date that already has one would be refused with a message, which
        // the check after the trigger excludes.
        const QDateTime when(QDate(2024, 3, 5), QTime(10, 30));
        onModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TVKDailyDateDialog *>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->ProcessorID(), 50);   // the unit's standard processor
            dlg->DatePicker()->setDate(when.date());
            dlg->TimePicker()->setTime(when.time());
            dlg->accept();
        });
        menuItem(form, dlDaily, 311)->trigger();
        QVERIFY(shownMessages.isEmpty());
        const int id = form->Nav()->DailyRec()->ID();
        QCOMPARE(Scalar(QStringLiteral("select MdFkMeID from mad where MdID=%1").arg(id)).toInt(), 50);
        QCOMPARE(QlTDateTime::toDateTime(Scalar(QStringLiteral("select MdDate from mad where MdID=%1").arg(id)).toDouble()),
                 when);
        // The window ends on the first tab of both page controls, the one for entering the day's
        // measurement.
        QCOMPARE(form->PageControl(1)->currentIndex(), 0);
        QCOMPARE(form->PageControl(2)->currentIndex(), 0);
    }

    void secondTestOfThePeriodIsRefused_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QDate>("date");
        QTest::newRow("daily test on a day with one") << int(dlDaily) << "mad" << QDate(2024, 3, 2);
        // 7 March 2024 is the Thursday after Monday, 4 March, the date of the seeded test. The
        // dates differ, so it is the week that is compared and not the day.
        QTest::newRow("weekly test in a week with one") << int(dlWeekly) << "maw" << QDate(2024, 3, 7);
        QTest::newRow("reference values on their day") << int(dlNom) << "man" << QDate(2024, 3, 1);
    }

    void secondTestOfThePeriodIsRefused()
    {
        QFETCH(int, level);
        QFETCH(QString, table);
        QFETCH(QDate, date);
        TVKMainForm *form = open();
        QVERIFY(form);
        const int before = Scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        onModal([&](QWidget *w) {
            // The daily and weekly dialogs share a base class with a date picker; the one for
            // reference values is another class and takes the date as a number.
            if (auto *dlg = qobject_cast<TVKTestDateDialog *>(w))
                dlg->DatePicker()->setDate(date);
            else if (auto *nom = qobject_cast<TVKNomDateDialog *>(w))
                nom->SetDate(QlTDateTime::fromDate(date));
            static_cast<QDialog *>(w)->accept();
        });
        form->RecordAnlegen(TVKDataLevel(level));
        QCOMPARE(Scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before);
        QCOMPARE(shownMessages.size(), 1);
        // Reference values have their own message text, 425; daily and weekly tests share 424.
        QCOMPARE(shownMessages.first(), level == dlNom ? LC->GetText(425) : LC->GetText(424));
    }

    void deletingSeveralDailyTestsMarksThem()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        QString caption;
        onModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TVKDeleteDialog *>(w);
            QVERIFY(dlg);
            caption = dlg->windowTitle();
            QCOMPARE(dlg->List()->count(), 2);
            dlg->List()->selectAll();
            dlg->accept();
        });
        // Makes sure that the overview held both tests before, so that the 0 after the deletion
        // shows it was loaded again.
        QCOMPARE(form->DailyOverview()->Data()->GetCount(), 2);
        menuItem(form, dlDaily, 312)->trigger();
        QCOMPARE(caption, QStringLiteral("Tägliche Prüfungen löschen"));
        QCOMPARE(form->DailyOverview()->Data()->GetCount(), 0);
        // Deleted tests stay in the table with their mark set, so every query for existing tests
        // has to leave the marked rows out.
        QCOMPARE(Scalar(QStringLiteral("select count(*) from mad where MdDeleted=1")).toInt(), 2);
        QVERIFY(!form->Nav()->DailyRec()->IsValid());
        QVERIFY(!form->findChild<QPushButton *>(QStringLiteral("DailyBtnArtefakt"))->isEnabled());
    }

    void cancelledDeleteKeepsRecords()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        onModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        // Calls the command itself and not its menu entry. After the rejected dialog the weekly
        // test must be unmarked and still the one shown.
        form->RecordsLoeschen(dlWeekly);
        QCOMPARE(Scalar(QStringLiteral("select count(*) from maw where MwDeleted=0")).toInt(), 1);
        QCOMPARE(form->Nav()->WeeklyRec()->ID(), 2000);
    }

    void editRedatesDailyTest()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        const QDateTime when(QDate(2024, 3, 6), QTime(7, 45));
        onModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TVKDailyDateDialog *>(w);
            QVERIFY(dlg);
            // The dialog has to open with the stored date and time of the test shown, 3 March at
            // 9:00, and not with the present moment.
            QCOMPARE(QlTDateTime::toDateTime(dlg->DateTime()), QDateTime(QDate(2024, 3, 3), QTime(9, 0)));
            dlg->DatePicker()->setDate(when.date());
            dlg->TimePicker()->setTime(when.time());
            dlg->accept();
        });
        menuItem(form, dlDaily, 313)->trigger();
        // Read by the old id: the edit changes the date of the same row and does not create a new
        // test.
        QCOMPARE(QlTDateTime::toDateTime(Scalar(QStringLiteral("select MdDate from mad where MdID=1001")).toDouble()),
                 when);
    }

    void noteCommands_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("noteAfterCommand");   // in the database, before the autosave
        QTest::addColumn<QString>("noteAfterAutosave");
        QTest::newRow("Ok stores at once") << "OKBtn" << "Neu" << "Neu";
        // Deleting clears the note in memory, so the old text is still in the table until the
        // autosave runs. Ok writes without waiting for it.
        QTest::newRow("delete note waits for the autosave") << "DeleteBtn" << "Schleier zu hoch" << "";
        QTest::newRow("cancel changes nothing") << "CancelBtn" << "Schleier zu hoch" << "Schleier zu hoch";
    }

    void noteCommands()
    {
        QFETCH(QString, buttonName);
        QFETCH(QString, noteAfterCommand);
        QFETCH(QString, noteAfterAutosave);
        TVKMainForm *form = open();
        QVERIFY(form);
        QString caption, shownText;
        onModal([&](QWidget *w) {
            auto *dlg = qobject_cast<TVKNoteEditDialog *>(w);
            QVERIFY(dlg);
            caption = dlg->windowTitle();
            shownText = dlg->Text();
            // Each row types the new text first, so that cancelling and deleting are also tested
            // with an unsaved change in the dialog.
            dlg->SetText(QStringLiteral("Neu"));
            dlg->findChild<QPushButton *>(buttonName)->click();
        });
        menuItem(form, dlDaily, 314)->trigger();
        QCOMPARE(caption, QStringLiteral("Notiz zur täglichen Prüfung vom %1").arg(form->Nav()->DailyRec()->DisplayName()));
        QCOMPARE(shownText, QStringLiteral("Schleier zu hoch"));
        auto note = [] { return Scalar(QStringLiteral("select MdNote from mad where MdID=1001")).toString(); };
        QCOMPARE(note().trimmed(), noteAfterCommand);
        form->Timer1Timer();
        QCOMPARE(note().trimmed(), noteAfterAutosave);
        // The list's note symbol follows what is stored.
        form->FillList(dlDaily);
        auto *list = form->findChild<TQlLevelList *>(QStringLiteral("DailyList"));
        // Position 1 is test 1001, the one with the seeded note; its symbol must be gone when the
        // stored note is empty.
        QCOMPARE(!list->itemIcon(1).isNull(), !noteAfterAutosave.isEmpty());
    }

    void artefactDescriptionIsSavedByAutosave()
    {
        TVKMainForm *form = open();
        QVERIFY(form);
        onModal([](QWidget *w) {
            auto *dlg = qobject_cast<TVKArtefaktEditDialog *>(w);
            QVERIFY(dlg);
            dlg->SetText(QStringLiteral("Kratzer links\nStaub"));
            dlg->accept();
        });
        form->findChild<QPushButton *>(QStringLiteral("DailyBtnArtefakt"))->click();
        // The dialog's text is split at its line breaks, so the two lines become two entries of
        // the record. Up to the autosave they exist in memory alone.
        QCOMPARE(form->Nav()->DailyRec()->Artefakte(), (QStringList{QStringLiteral("Kratzer links"), QStringLiteral("Staub")}));
        QVERIFY(form->Nav()->HasChanged());
        form->Timer1Timer();
        QVERIFY(Scalar(QStringLiteral("select MdArtefakte from mad where MdID=1001")).toString().contains(QStringLiteral("Staub")));
    }

    void displayedFeatureIsStoredOnlyWhereTheRowExists_data()
    {
        QTest::addColumn<bool>("rowExists");
        QTest::addColumn<int>("afterReopening");
        QTest::newRow("with the actfeat row") << true << 2;
        QTest::newRow("without the row") << false << 0;
    }

    void displayedFeatureIsStoredOnlyWhereTheRowExists()
    {
        QFETCH(bool, rowExists);
        QFETCH(int, afterReopening);
        // Removes the row before the window opens. Setting the feature must then still work for
        // this window, but it does not create the row, so the reopened window starts at 0 again.
        if (!rowExists)
            exec(QStringLiteral("delete from maconf"));
        TVKMainForm *form = open();
        QVERIFY(form);
        form->SetDisplayedFeature(2);
        QCOMPARE(form->Nav()->MammoRec()->ActFeat(), 2);
        // Both navigators hold a unit record of their own, so the new feature has to reach each of
        // them.
        QCOMPARE(form->ListNav()->MammoRec()->ActFeat(), 2);
        form->Window()->close();
        QTRY_VERIFY(!VKMainForm);
        form = open();
        QVERIFY(form);
        QCOMPARE(form->Nav()->MammoRec()->ActFeat(), afterReopening);
    }
};

// Creates a QApplication, which the widgets, dialogs and clicks of these tests need.
QTEST_MAIN(TestVKMainForm)
#include "tst_vkmainform.moc"
