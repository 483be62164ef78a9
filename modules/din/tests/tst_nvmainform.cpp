// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QAction>
#include <QComboBox>
#include "qldateedit.h"
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QTimer>
#include <QPointer>

#include "mammotestgrid.h"
#include "mammotestprocdate.h"
#include "normeltglobals.h"
#include "nvcurves.h"
#include "nvcollections.h"
#include "nvgrids.h"
#include "nvmainform.h"
#include "nvprocs.h"
#include "nvvaluepages.h"
#include "qlmodulelangcache.h"
#include "qlcanvas.h"
#include "qldockpanel.h"
#include "qlhostapp.h"
#include "qldatabase.h"
#include "qlrecorddialogs.h"
#include "qlnumberinput.h"
#include "qlnumbertext.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"

using namespace Norv;

namespace {

// Gives the day as the whole-number double the date columns hold; a time of day is added as a
// fraction, so day(2025, 12, 30) + 8.0 / 24 is 08:00 on that day.
double day(int y, int m, int d)
{
    return QlTDateTime::fromDate(QDate(y, m, d));
}

// For counts and integer columns. A NULL also comes out as 0 here, so a test that must tell NULL
// from a value calls QlScalar itself and looks at isNull().
int scalar(const QString &sql)
{
    return QlScalar(sql).toInt();
}

// Lives at file level because FakeShowMessage is a plain C function and cannot reach the test
// object. Nothing empties it between tests, so a test that reads it clears it first.
QStringList shownMessages;

// Stands in for the host's message box. The text is copied into a QString at once, so the pointer
// need not stay valid after the call.
extern "C" void FakeShowMessage(const char *msg)
{
    shownMessages << QString::fromUtf8(msg);
}

} // namespace

// Group 1 with the units "Übung" (11, two processors, reference 101 with a
// daily, a weekly and a monthly test) and "Vogel" (12, nothing below it).
class TestNvMainForm : public QObject
{
    Q_OBJECT

private:
    // Holds the temporary home for the whole run; QTemporaryDir removes the directory when the
    // test object is destroyed, which comes after cleanupTestCase() has closed the databases.
    QTemporaryDir m_home;
    // Collects the texts a form reports through ShowError, so a refused action can be compared
    // with its expected text and no box waits for a click. init() empties it before each test row.
    QStringList m_errors;

    // A failed statement is recorded as a test failure, but QVERIFY2 only returns from this
    // helper: the calling function goes on with its next line.
    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

    // Builds a shown window whose two ways of talking to the user are redirected: errors go to
    // m_errors and dialogs to the given answer function. The error callback holds this, so the
    // form must not outlive the test object; the tests keep it in a local variable.
    std::unique_ptr<TNorvMainForm> makeForm(std::function<int(QDialog &)> answer = {})
    {
        auto form = std::make_unique<TNorvMainForm>();
        form->ShowError = [this](const QString &text) { m_errors << text; };
        form->RunDialog = std::move(answer);
        // With the timer stopped, no save falls between two checks by chance. A test that wants
        // the autosave calls Timer1Timer() itself.
        form->AutosaveTimer()->stop();
        form->show();
        return form;
    }

    // Answers a date dialog with the day (and time) given, OK.
    static std::function<int(QDialog &)> pickDate(const QDate &date, const QTime &time = QTime(10, 30))
    {
        // Date and time are captured by value, because the returned function is called long after
        // the arguments of pickDate() are gone.
        return [date, time](QDialog &d) {
            // The cast to a reference throws std::bad_cast if the form opens another kind of
            // dialog, so a wrong dialog cannot pass unnoticed.
            auto &dialog = dynamic_cast<TQlDateDialog &>(d);
            d.show();   // new records preset today when shown
            dialog.DatePicker()->setDate(date);
            // A date dialog may come without a time picker; then only the date is set.
            if (dialog.TimePicker())
                dialog.TimePicker()->setTime(time);
            return int(QDialog::Accepted);
        };
    }

private slots:
    // Has to run before the first database access, since init() already works on the tables for
    // the first test.
    void initTestCase() { QVERIFY(QlUseTemporaryHome(m_home)); }
    // The database files must be closed before the temporary directory holding them is removed.
    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Qt Test calls this before each test function and again before each of its data rows, so all
    // rows start from the same records whatever the row before created, re-dated or deleted.
    void init()
    {
        m_errors.clear();
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // Puts dinum back to the same start values for each row, so what one test changes there
        // does not carry over to the next.
        exec(QStringLiteral("update dinum set ntgid=100, ntmid=100, ntnid=1000, ntdid=1000, ntwid=1000, "
                            "ntmoid=1000, nteid=500"));
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'Tango', 0)"));
        // Unit 11 names processor 51 as its standard one, while the daily tests below use 50. This
        // lets create() see that a new test takes the standard processor and not the one of the
        // test before. Vogel has no processor and holds -1.
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaDeleted) values "
                            "(11, 1, 'Übung', 51, 0), (12, 1, 'Vogel', -1, 0)"));
        exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDeleted) values (50, 11, 'EM A', 0), "
                            "(51, 11, 'EM B', 0)"));
        // The reference is older than all tests below it. Its day, 1 June 2025, is the taken day
        // in the reference rows of create_data().
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnDeleted) values (101, 11, %1, 0)")
                 .arg(day(2025, 6, 1)));
        // Two tests on neighbouring days, both at 0.4 of a day, which is 09:36. The later one,
        // 201, is the test a newly opened window shows.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdDeleted) values "
                            "(200, 101, 50, %1, 0), (201, 101, 50, %2, 0)")
                 .arg(day(2025, 12, 30) + 0.4)
                 .arg(day(2025, 12, 31) + 0.4));
        // 29 December 2025 is a Monday and begins ISO week 1 of 2026, so a week that crosses the
        // turn of the year is covered.
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwDeleted) values (300, 101, %1, 0)")
                 .arg(day(2025, 12, 29)));
        // Mid-month, so that another day of December 2025, such as the 1st, tests the month and
        // not the day.
        exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmoDeleted) values (400, 101, %1, 0)")
                 .arg(day(2025, 12, 15)));
    }

    void ensureGroup_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<bool>("created");
        QTest::newRow("empty") << QString() << true;
        // A group marked as deleted must count as no group at all, otherwise the window would open
        // without a usable one.
        QTest::newRow("all deleted") << QStringLiteral("(1, 'Alt', 1)") << true;
        QTest::newRow("live group") << QStringLiteral("(1, 'Tango', 0)") << false;
    }

    void ensureGroup()
    {
        QFETCH(QString, groups);
        QFETCH(bool, created);
        // Takes away the group init() made, so the row alone decides which groups exist when the
        // window is built.
        exec(QStringLiteral("delete from dig"));
        if (!groups.isEmpty())
            exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values ") + groups);
        auto form = makeForm();
        // Building the window is what creates the group, so there is no call between makeForm()
        // and this check. With a live group in the table no second one may appear.
        QCOMPARE(scalar(QStringLiteral("select count(*) from dig where DgName='Quillane' and DgDeleted=0")),
                 created ? 1 : 0);
        // Holds for all three rows: either the one new group or the one that was there.
        QCOMPARE(scalar(QStringLiteral("select count(*) from dig where DgDeleted=0")), 1);
        QVERIFY(form->Nav()->GroupRec()->IsValid());
        QCOMPARE(form->List(dlGroup)->currentText(), form->Nav()->GroupRec()->Name());
    }

    void windowShowsLevels()
    {
        auto form = makeForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Normiva"));
        QCOMPARE(form->PageControl(1)->objectName(), QStringLiteral("PageControl1"));
        QCOMPARE(form->PageControl(1)->count(), 5);
        QCOMPARE(form->PageControl(1)->tabText(3), QStringLiteral("Bezugswerte"));
        // The group strip moves between groups.
        QVERIFY(form->List(dlGroup)->isEnabled());
        // isHidden() asks only whether the button itself was hidden. isVisible() would also depend
        // on its parents and on the page in front.
        QVERIFY(!form->Button(dlGroup, TNorvMainForm::nbFirst)->isHidden());
        QVERIFY(!form->Button(dlMammo, TNorvMainForm::nbFirst)->isHidden());
        QCOMPARE(form->List(dlMammo)->currentText(), QStringLiteral("Übung"));
        QCOMPARE(form->List(dlDaily)->currentText(), form->Nav()->DailyRec()->DisplayName());
        QVERIFY(form->findChild<QWidget *>(QStringLiteral("TabSheet1"))->isEnabled());

        // A unit without references: its lower pages are disabled and the
        // daily pages are back on the measurement.
        form->PageControl(2)->setCurrentIndex(1);
        // Moves from unit 11 to unit 12, which has no reference and therefore nothing on the
        // levels below.
        form->Button(dlMammo, TNorvMainForm::nbNext)->click();
        QCOMPARE(form->List(dlMammo)->currentText(), QStringLiteral("Vogel"));
        QCOMPARE(form->List(dlNom)->count(), 0);
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("TabSheet6"))->isEnabled());
        QVERIFY(!form->findChild<QWidget *>(QStringLiteral("TabSheet1"))->isEnabled());
        QCOMPARE(form->PageControl(2)->currentIndex(), 0);

        // Dropping a list down lists the range and marks the current one;
        // choosing moves the navigator.
        form->FillList(dlMammo);
        form->SelectCurrentInList(dlMammo);
        QCOMPARE(form->List(dlMammo)->count(), 2);
        QCOMPARE(form->List(dlMammo)->currentText(), QStringLiteral("Vogel"));
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(), so the test emits it itself with the index of unit 11.
        emit form->List(dlMammo)->activated(form->List(dlMammo)->findData(11));
        // Waits with the event loop running, so the check also holds if the form moves the
        // navigator only after the signal has returned.
        QTRY_COMPARE(form->Nav()->NomRec()->ID(), 101);
        QCOMPARE(form->List(dlMammo)->currentText(), QStringLiteral("Übung"));
    }

    // The date of a processor typed or pasted into its box on the processor
    // page of the window in the host's area, the box left with Tab and the
    // window's autosave run: the processor's row holds the date read whole
    // from the text, or exactly the date it held where the text is no date
    // of the box, the reason in the host's status bar; the other processor
    // keeps its date.
    void processorDateTypedOrPasted_data() { QlMammoProcessorDateRows(); }

    void processorDateTypedOrPasted()
    {
        QFETCH(QString, language);
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QDate, expected);
        QFETCH(QString, reason);
        // A failing check leaves the function at once, so the language is put back by a guard;
        // otherwise later tests would run in the language of this row.
        const auto restore = qScopeGuard([] { QlSetProgramLanguage(QStringLiteral("de")); });
        const double held = QlTDateTime::fromDate(QlMammoProcessorHeldDate());
        // No WHERE clause: both processors get the same date, so a change of the wrong one shows
        // up. The format 'f' with one decimal writes the double in plain notation without an
        // exponent.
        exec(QStringLiteral("update diem set DeDate=%1").arg(held, 0, 'f', 1));
        const auto column = [](int id) {
            return QlScalar(QStringLiteral("select DeDate from diem where DeID=%1").arg(id)).toDouble();
        };
        QlSetProgramLanguage(language);
        // The host's main window: its area holds the module's window.
        QMainWindow host;
        host.setCentralWidget(new QMdiArea);
        host.resize(1200, 800);
        host.show();
        // This window is made by the module's own entry point and not by makeForm(), so the error
        // callback and the stopped timer have to be set here by hand. The QPointer turns null if
        // the window is destroyed.
        const QPointer<TNorvMainForm> form = OpenNorvMainForm(&host);
        QVERIFY(form);
        form->ShowError = [this](const QString &text) { m_errors << text; };
        form->AutosaveTimer()->stop();
        auto *box = form->findChild<TQlDateEdit *>(QStringLiteral("EMDatePicker"));
        auto *processors = form->findChild<QComboBox *>(QStringLiteral("EMSelectCombo"));
        QVERIFY(box && processors);
        // The test does not assume which processor the page shows first. It reads the id from the
        // box and takes the other one of 50 and 51 as the control.
        const int shown = processors->currentData().toInt();
        const int other = shown == 50 ? 51 : 50;
        // Makes sure the box really starts from the stored date; only then does an unchanged date
        // after a refused input mean anything.
        QCOMPARE(box->date(), QlMammoProcessorHeldDate());
        // The helper returns a description of what went wrong while typing or pasting, and an
        // empty text when the input went in.
        const QString fault = EnterDateAndLeave(box, how, input);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        // Checked before the autosave runs, so the message comes from leaving the box and not from
        // the save.
        QCOMPARE(QlInputStatusBar(box)->currentMessage(), reason);
        form->Timer1Timer();
        // For a text that is no date, the row's expected date is the held one, so one comparison
        // covers both accepted and refused input.
        QCOMPARE(column(shown), QlTDateTime::fromDate(expected));
        QCOMPARE(column(other), held);
        // A refused date is reported in the status bar alone and must not reach the error callback
        // as well.
        QCOMPARE(m_errors, QStringList());
    }

    // The print and test menus go into the host's menu bar, in the places
    // the other modules' menus take there, not into a bar of the window's own.
    void menusGoToTheHostBar()
    {
        auto form = makeForm();
        // The form hands its menus over in a dynamic property, as a list of QObject pointers. The
        // order counts: print menu first, test menu second.
        const QVariantList menus = form->property("moduleMenus").toList();
        QCOMPARE(menus.size(), 2);
        auto *print = qobject_cast<QMenu *>(menus[0].value<QObject *>());
        auto *mammo = qobject_cast<QMenu *>(menus[1].value<QObject *>());
        QVERIFY(print && mammo);
        QCOMPARE(print->objectName(), QStringLiteral("Drucken1"));
        QCOMPARE(mammo->objectName(), QStringLiteral("Mammographie1"));
        QCOMPARE(print->property("groupIndex").toInt(), 5);
        QCOMPARE(mammo->property("groupIndex").toInt(), 15);
        // isVisibleTo() tells whether the bar would show inside the form, whatever the state of
        // the form itself.
        QVERIFY(!form->MainMenu()->isVisibleTo(form.get()));
    }

    // A click on the daily overview's header shows the operator's text
    // whole in a message box.
    void headerClickShowsOperator()
    {
        // The list is shared by the whole file, so leftovers of an earlier test would spoil the
        // comparison.
        shownMessages.clear();
        QlHostApp::MdShowMessageEx = &FakeShowMessage;
        auto form = makeForm();
        InstName = QStringLiteral("Klinik Nord");
        InstAddr1 = QStringLiteral("Haus 2");
        // The form already exists when the institute's name and address are set, so it has to be
        // told to take them up.
        form->InstituteChanged();
        // The header lies on the second of the daily pages, and it must be visible to be clicked.
        form->PageControl(2)->setCurrentIndex(1);
        auto *header = form->findChild<QWidget *>(QStringLiteral("Panel8"));
        QVERIFY(header && header->isVisible());
        // The label on the header must react in the same way as the bare header. Two clicks are
        // made, and the comparison below expects the same text twice.
        QTest::mouseClick(form->findChild<QLabel *>(QStringLiteral("DailyBetrLabel")), Qt::LeftButton);
        QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(2, 2));
        // The hook and the institute's texts are global. They are reset before the last
        // comparison, because a failing QCOMPARE returns at once and would leave them set for the
        // tests that follow.
        QlHostApp::MdShowMessageEx = nullptr;
        InstName.clear();
        InstAddr1.clear();
        // The text is expected whole, with the line breaks that follow the address line.
        const QString text = QStringLiteral("Klinik Nord\nHaus 2\n\n");
        QCOMPARE(shownMessages, QStringList({text, text}));
    }

    // A curve panel taken out floats in a window captioned with the page it
    // came from, not the module window's title.
    void floatingPanelCaption_data()
    {
        QTest::addColumn<bool>("daily");
        QTest::addColumn<QString>("caption");
        QTest::newRow("daily curve") << true << "Tagesmessung";
        QTest::newRow("reference curve") << false << "Referenzkurven";
    }

    void floatingPanelCaption()
    {
        QFETCH(bool, daily);
        QFETCH(QString, caption);
        auto form = makeForm();
        TNorvValuePages *pages = form->ValuePages();
        TQlDockPanel *panel = daily ? pages->DailyCurve()->DockPanel1 : pages->RefCurve()->DockPanel1;
        // EndDock() takes the panel out and returns its floating window. The QPointer keeps the
        // test from touching the window if it is destroyed early.
        QPointer<TQlFloatForm> floating = form->EndDock(panel, QString());
        QVERIFY(floating);
        QCOMPARE(floating->windowTitle(), caption);
        // The floating window is closed while the form it came from still exists.
        floating->close();
    }

    void recordMenus_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("onEmptyUnit");
        QTest::addColumn<QList<bool>>("enabled");
        QTest::addColumn<QStringList>("named");   // the first two items: new and delete
        // The names hold umlauts, so the literals are read as UTF-8.
        const auto named = [](const char *create, const char *remove) {
            return QStringList({QString::fromUtf8(create), QString::fromUtf8(remove)});
        };
        QTest::newRow("group") << int(dlGroup) << false << QList<bool>({true, true, true, true})
                               << named("Neue Gruppe", "Gruppen löschen");
        QTest::newRow("unit") << int(dlMammo) << false << QList<bool>({true, true, true, true})
                              << named("Neue Mammoanlage", "Mammoanlagen löschen");
        // The daily menu has five entries where the other levels have four; the list follows the
        // order of the menu with the separators left out.
        QTest::newRow("daily") << int(dlDaily) << false << QList<bool>({true, true, true, true, true})
                               << named("Neue tägliche Prüfung", "Tägliche Prüfungen löschen");
        // A daily test belongs to a reference. Without one there is nothing to create it under, so
        // "new" is disabled along with the rest.
        QTest::newRow("daily, no reference") << int(dlDaily) << true << QList<bool>({false, false, false, false, false})
                                             << named("Neue tägliche Prüfung", "Tägliche Prüfungen löschen");
        QTest::newRow("weekly") << int(dlWeekly) << false << QList<bool>({true, true, true, true})
                                << named("Neue wöchentliche Prüfung", "Wöchentliche Prüfungen löschen");
        QTest::newRow("monthly") << int(dlMonthly) << false << QList<bool>({true, true, true, true})
                                 << named("Neue monatliche Prüfung", "Monatliche Prüfungen löschen");
        QTest::newRow("monthly, no reference") << int(dlMonthly) << true << QList<bool>({false, false, false, false})
                                               << named("Neue monatliche Prüfung", "Monatliche Prüfungen löschen");
        // The first reference of a unit needs only the unit itself, so here "new" stays enabled
        // while the entries that need an existing record do not.
        QTest::newRow("reference, no reference") << int(dlNom) << true << QList<bool>({true, false, false, false})
                                                 << named("Neue Bezugswerte", "Bezugswerte löschen");
    }

    void recordMenus()
    {
        QFETCH(int, level);
        QFETCH(bool, onEmptyUnit);
        QFETCH(QList<bool>, enabled);
        QFETCH(QStringList, named);
        // The declaration order matters. Locals die in reverse: first the form, then the guard
        // that sets LC to null, and last the cache. So LC never points to a destroyed cache, and
        // the form has its texts until its end.
        TLangCache cache(4, QStringLiteral("QuilDB"));
        cache.SetLanguage(1);
        LC = &cache;
        const auto restore = qScopeGuard([] { LC = nullptr; });
        auto form = makeForm();
        // Unit 12 has no reference, which puts the form into the "no reference" state of the row.
        if (onEmptyUnit)
            form->ListChosen(dlMammo, 12);
        form->BuildRecordMenu(level);
        QList<bool> got;
        QStringList texts;
        for (QAction *a : form->NavPopup()->actions()) {
            if (a->isSeparator())
                continue;
            got << a->isEnabled();
            texts << a->text();
            // Each entry carries the level the menu was built for. Were it missing, a handler
            // shared by the levels could not tell which strip was meant.
            QCOMPARE(a->property("tag").toInt(), level);
        }
        QCOMPARE(got, enabled);
        QCOMPARE(texts.mid(0, 2), named);
    }

    // The date dialogs of the weekly and the monthly strip, opened to make
    // a test and to re-date one, name their own test in both languages:
    // the window's title and every text in it.
    void testDateDialogTexts_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("create");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("foreign");   // a word no text may hold
        const auto row = [](const char *name, int level, bool create, int language, const char *title,
                            const char *foreign) {
            QTest::newRow(name) << level << create << language << QString::fromUtf8(title)
                                << QString::fromUtf8(foreign);
        };
        // A monthly dialog may not mention the week and a weekly one may not mention the month,
        // which catches a text taken from the other level.
        row("monthly, new, German", dlMonthly, true, 1, "Neue Monatsprüfung", "Woche");
        row("monthly, re-date, German", dlMonthly, false, 1, "Monatsprüfung ändern", "Woche");
        row("monthly, new, English", dlMonthly, true, 2, "New monthly test", "week");
        row("monthly, re-date, English", dlMonthly, false, 2, "Change monthly test", "week");
        row("weekly, new, German", dlWeekly, true, 1, "Neue Wochenprüfung", "Monat");
        row("weekly, re-date, English", dlWeekly, false, 2, "Change weekly test", "month");
    }

    void testDateDialogTexts()
    {
        QFETCH(int, level);
        QFETCH(bool, create);
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, foreign);
        TLangCache cache(4, QStringLiteral("QuilDB"));
        cache.SetLanguage(language);
        LC = &cache;
        const auto restore = qScopeGuard([] { LC = nullptr; });
        // Both are filled from inside the dialog callback by reference, so they are declared
        // before the form that holds the callback.
        QString shownTitle;
        QStringList texts;
        auto form = makeForm([&](QDialog &d) {
            // The dialog is shown first, so texts it sets only on showing are read as the user
            // sees them. The answer is Rejected, so no record is made or changed.
            d.show();
            shownTitle = d.windowTitle();
            texts << shownTitle;
            for (const QLabel *label : d.findChildren<QLabel *>())
                texts << label->text();
            return int(QDialog::Rejected);
        });
        if (create)
            form->RecordAnlegen(level);
        else
            form->RecordUmbenennen(level);
        // If no dialog was opened, shownTitle is still empty and this comparison fails, so the
        // loop below cannot pass on an empty list.
        QCOMPARE(shownTitle, title);
        // The title is in the list too. Case is ignored so that the word is also found within
        // another one, as "Monat" is in "monatlich".
        for (const QString &text : texts)
            QVERIFY2(!text.contains(foreign, Qt::CaseInsensitive), qPrintable(text));
    }

    // Creating a record of each level: one test per day, calendar week and
    // month; a refused one leaves the current record and shows its text.
    void create_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("countSql");
        QTest::addColumn<int>("rows");
        // 0 means the record is accepted; another number is the id of the text expected in
        // m_errors.
        QTest::addColumn<int>("errorText");
        const QString did = QStringLiteral("select count(*) from did where DdDeleted=0");
        const QString diw = QStringLiteral("select count(*) from diw where DwDeleted=0");
        const QString dimo = QStringLiteral("select count(*) from dimo where DmoDeleted=0");
        const QString din = QStringLiteral("select count(*) from din where DnDeleted=0");
        // Two daily tests exist already, so an accepted one makes three.
        QTest::newRow("daily, new day") << int(dlDaily) << QDate(2026, 1, 2) << did << 3 << 0;
        // The existing test of that day is at 09:36 and the new one at 10:30, so the rule goes by
        // the day and not by the exact time.
        QTest::newRow("daily, day taken") << int(dlDaily) << QDate(2025, 12, 31) << did << 2 << 424;
        // 2 January 2026 is the Friday of the ISO week that began on 29 December 2025, the date of
        // the existing test. Comparing week numbers within a calendar year would miss this.
        QTest::newRow("weekly, same ISO week") << int(dlWeekly) << QDate(2026, 1, 2) << diw << 1 << 424;
        // The Monday after, first day of ISO week 2, is free again.
        QTest::newRow("weekly, next week") << int(dlWeekly) << QDate(2026, 1, 5) << diw << 2 << 0;
        // The 1st against the existing test of 15 December: a different day and week but the same
        // month, so it is refused.
        QTest::newRow("monthly, month taken") << int(dlMonthly) << QDate(2025, 12, 1) << dimo << 1 << 424;
        QTest::newRow("monthly, new month") << int(dlMonthly) << QDate(2026, 1, 31) << dimo << 2 << 0;
        // A reference is refused with a text of its own, 425, where the tests use 424.
        QTest::newRow("reference, day taken") << int(dlNom) << QDate(2025, 6, 1) << din << 1 << 425;
        QTest::newRow("reference, new day") << int(dlNom) << QDate(2025, 7, 1) << din << 2 << 0;
    }

    void create()
    {
        QFETCH(int, level);
        QFETCH(QDate, date);
        QFETCH(QString, countSql);
        QFETCH(int, rows);
        QFETCH(int, errorText);
        auto form = makeForm(pickDate(date));
        // Kept to tell afterwards whether the navigator moved to a new record or stayed where it
        // was.
        const int32_t before = form->Nav()->Record(level)->ID();
        form->RecordAnlegen(level);
        QCOMPARE(scalar(countSql), rows);
        if (errorText) {
            // The expected text comes from the same lookup the program uses, so the test depends
            // on the text's id and not on its wording.
            QCOMPARE(m_errors, QStringList({GetLText(errorText)}));
            QCOMPARE(form->Nav()->Record(level)->ID(), before);
            return;
        }
        QVERIFY(m_errors.isEmpty());
        TQlDataRecord *rec = form->Nav()->Record(level);
        QVERIFY(rec->ID() != before);
        // A reference hangs below the unit, 11; a daily, weekly or monthly test hangs below the
        // current reference, 101.
        QCOMPARE(rec->ParentID(), level == dlNom ? 11 : 101);
        QCOMPARE(form->List(level)->currentText(), rec->DisplayName());
        if (level == dlDaily) {
            // The unit's standard processor, and the time of day picked.
            QCOMPARE(scalar(QStringLiteral("select DdFkDeID from did where DdID=%1").arg(rec->ID())), 51);
            QCOMPARE(QlTDateTime::toDateTime(form->Nav()->DailyRec()->Date()), QDateTime(date, QTime(10, 30)));
            // After a daily test is made, the window turns to the first of its main pages.
            QCOMPARE(form->PageControl(1)->currentIndex(), 0);
        }
    }

    void createUnitAndRename()
    {
        // The callback answers the name dialog without showing it; the cast throws if a dialog of
        // another kind is opened.
        auto form = makeForm([](QDialog &d) {
            dynamic_cast<TQlNameDialog &>(d).SetName(QStringLiteral("Neu"));
            return int(QDialog::Accepted);
        });
        form->RecordAnlegen(dlMammo);
        const int32_t id = form->Nav()->MammoRec()->ID();
        // Checks the row itself: the new unit lies in the current group, 1, under the id the
        // navigator has moved to.
        QCOMPARE(scalar(QStringLiteral("select count(*) from dianl where DaName='Neu' and DaFkdgID=1 and DaID=%1")
                            .arg(id)),
                 1);
        // After a unit is made, the window turns to the last of its five main pages.
        QCOMPARE(form->PageControl(1)->currentIndex(), 4);
        // The answer can be exchanged on the living form, so creating, renaming and cancelling are
        // tested one after the other on the same record.
        form->RunDialog = [](QDialog &d) {
            dynamic_cast<TQlNameDialog &>(d).SetName(QStringLiteral("Anders"));
            return int(QDialog::Accepted);
        };
        form->RecordUmbenennen(dlMammo);
        QCOMPARE(QlScalar(QStringLiteral("select DaName from dianl where DaID=%1").arg(id)).toString(),
                 QStringLiteral("Anders"));
        QCOMPARE(form->List(dlMammo)->currentText(), QStringLiteral("Anders"));
        // Cancel changes nothing.
        form->RunDialog = [](QDialog &) { return int(QDialog::Rejected); };
        form->RecordUmbenennen(dlMammo);
        QCOMPARE(form->Nav()->MammoRec()->Name(), QStringLiteral("Anders"));
    }

    // A unit, its reference and a daily test made one after the other in the
    // window: the month grid shows the unit's rows and the new test's day.
    void overviewFollowsNewRecords()
    {
        // One callback serves all three dialogs: the cast to a pointer gives null for anything but
        // the name dialog, and those go on to the date answer.
        auto form = makeForm([](QDialog &d) {
            if (auto *name = dynamic_cast<TQlNameDialog *>(&d))
                name->SetName(QStringLiteral("Neu"));
            else
                pickDate(QDate(2026, 2, 3))(d);
            return int(QDialog::Accepted);
        });
        // The order is fixed by the hierarchy: the reference is made below the new unit and the
        // daily test below the new reference.
        for (int level : {dlMammo, dlNom, dlDaily})
            form->RecordAnlegen(level);
        QVERIFY(m_errors.isEmpty());
        const TNorvNewDailyMonth *month = form->DailyOverview()->Data();
        QCOMPARE(month->MammoRec()->ID(), form->Nav()->MammoRec()->ID());
        // Only the new test counts. The two tests of unit 11 belong to another reference and must
        // be gone from the grid.
        QCOMPARE(month->Count(), 1);
        QCOMPARE(month->DailyRec(0)->ID(), form->Nav()->DailyRec()->ID());
        QCOMPARE(form->DailyOverview()->RowCount(), 8);
    }

    void redateDailyToTakenDay()
    {
        // 30 December is already taken by test 200. Unlike creating a test, re-dating one onto a
        // taken day is accepted, so no error is expected.
        auto form = makeForm(pickDate(QDate(2025, 12, 30), QTime(8, 0)));
        QCOMPARE(form->Nav()->DailyRec()->ID(), 201);
        form->RecordUmbenennen(dlDaily);
        QVERIFY(m_errors.isEmpty());
        // The stored value is the day plus the time picked: 8 of 24 hours, a third of a day.
        QCOMPARE(QlScalar(QStringLiteral("select DdDate from did where DdID=201")).toDouble(),
                 day(2025, 12, 30) + 8.0 / 24);
    }

    void deleteTwoDailyTests()
    {
        auto form = makeForm([](QDialog &d) {
            auto &dialog = dynamic_cast<TQlDeleteDialog &>(d);
            // Selects the whole list, so nothing is left for the navigator to fall back to.
            for (int i = 0; i < dialog.List()->count(); ++i)
                dialog.List()->item(i)->setSelected(true);
            return int(QDialog::Accepted);
        });
        form->RecordsLoeschen(dlDaily);
        // Deleting only marks the rows: both stay in the table with DdDeleted set to 1.
        QCOMPARE(scalar(QStringLiteral("select count(*) from did where DdDeleted=1")), 2);
        QVERIFY(!form->Nav()->DailyRec()->IsValid());
        QCOMPARE(form->List(dlDaily)->count(), 0);
    }

    // Deleting a test that is not the current one, or the last one, and
    // re-dating one: the grids hold the tests as stored.
    void gridsFollowDeleteAndRedate()
    {
        auto form = makeForm([](QDialog &d) {
            auto &dialog = dynamic_cast<TQlDeleteDialog &>(d);
            // One callback for two deletions. Of the two daily tests only 200 is selected; the
            // weekly list has a single entry, which the second condition selects whatever its id.
            for (int i = 0; i < dialog.List()->count(); ++i)
                dialog.List()->item(i)->setSelected(dialog.List()->item(i)->data(Qt::UserRole).toInt() == 200
                                                    || dialog.List()->count() == 1);
            return int(QDialog::Accepted);
        });
        // The grid data are fetched once and read again after each step, so the checks need the
        // grids to refresh these objects in place.
        const TNorvNewDailyMonth *month = form->DailyOverview()->Data();
        const TNorvNewWeeklyYear *year = form->WeeklyOverview()->Data();
        QCOMPARE(month->Count(), 2);
        QCOMPARE(year->Count(), 1);
        QCOMPARE(form->Nav()->DailyRec()->ID(), 201);
        form->RecordsLoeschen(dlDaily);
        QCOMPARE(scalar(QStringLiteral("select DdDeleted from did where DdID=200")), 1);
        // Deleting another test must not move the navigator away from 201.
        QCOMPARE(form->Nav()->DailyRec()->ID(), 201);
        QCOMPARE(month->Count(), 1);
        QCOMPARE(month->DailyRec(0)->ID(), 201);
        form->RecordsLoeschen(dlWeekly);
        // With its only test gone, the weekly level has no valid record and the year's grid is
        // empty.
        QVERIFY(!form->Nav()->WeeklyRec()->IsValid());
        QCOMPARE(year->Count(), 0);

        form->RunDialog = pickDate(QDate(2026, 1, 7), QTime(9, 0));
        form->RecordUmbenennen(dlDaily);
        // Test 201 moves from December to January, and the month grid has to follow it instead of
        // showing an empty December.
        QCOMPARE(month->Count(), 1);
        QCOMPARE(month->DailyRec(0)->ID(), 201);
        QCOMPARE(month->DailyRec(0)->Date(), day(2026, 1, 7) + 9.0 / 24);
    }

    void gridsFollowRedatedWeekly()
    {
        auto form = makeForm(pickDate(QDate(2026, 1, 14), QTime(9, 0)));
        const TNorvNewWeeklyYear *year = form->WeeklyOverview()->Data();
        QCOMPARE(year->Count(), 1);
        form->RecordUmbenennen(dlWeekly);
        QVERIFY(m_errors.isEmpty());
        QCOMPARE(year->Count(), 1);
        QCOMPARE(year->WeeklyRec(0)->Date(), day(2026, 1, 14) + 9.0 / 24);
        // The test moves from 29 December, week 1, to Wednesday 14 January 2026. Week 2 runs from
        // the 5th to the 11th, so the 14th lies in week 3.
        QCOMPARE(year->GetKW(0), 3);
    }

    // With an older reference shown, a saved change of the unit leaves the
    // grids on that reference and its tests.
    void autosaveKeepsShownReference()
    {
        // The second reference is newer and has a different OD, 170 against 140, so each later
        // check shows which of the two the grids use.
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnDeleted) values (102, 11, %1, 170, 0)")
                 .arg(day(2025, 9, 1)));
        exec(QStringLiteral("update din set DnOD=140 where DnID=101"));
        auto form = makeForm();
        QCOMPARE(form->Nav()->NomRec()->ID(), 102);
        // One step back from the newest reference, which a new window shows, to the older one.
        form->Button(dlNom, TNorvMainForm::nbPrior)->click();
        QCOMPARE(form->Nav()->NomRec()->ID(), 101);
        const TNorvNewDailyMonth *month = form->DailyOverview()->Data();
        QCOMPARE(month->NomRec()->ID(), 101);
        QCOMPARE(month->Count(), 2);

        // Only the unit is changed. Its save refreshes the window, and that refresh must not jump
        // to the newest reference, 102.
        form->Nav()->MammoRec()->SetFilter(QStringLiteral("Mo/Rh"));
        form->Timer1Timer();
        QCOMPARE(QlScalar(QStringLiteral("select DaFilter from dianl where DaID=11")).toString(),
                 QStringLiteral("Mo/Rh"));
        QCOMPARE(form->Nav()->NomRec()->ID(), 101);
        QCOMPARE(month->NomRec()->ID(), 101);
        QCOMPARE(month->NomRec()->OD(), 140);
        QCOMPARE(month->Count(), 2);
        QCOMPARE(form->WeeklyOverview()->Data()->Count(), 1);
        form->DailyOverview()->FillGraphs();
        // The OD is stored in hundredths, so 140 gives a target of 1.40. Had the grid gone over to
        // reference 102, it would be 1.70.
        QCOMPARE(form->DailyOverview()->Graphs()[0]->TargetValue(), 1.40);
    }

    // Reference values entered in the window reach the grids once stored:
    // the OD target, the tint of the OD cells and the chart's target line.
    void enteredReferenceReachesGrids()
    {
        exec(QStringLiteral("update did set DdOD=150"));
        // -1 stands for a value not entered, so at first the cells have nothing to be compared
        // with.
        exec(QStringLiteral("update din set DnOD=-1"));
        // Sets the limits the OD cells are checked against: 20 hundredths to either side of the
        // reference.
        exec(QStringLiteral("update dit set DtODRefT=2, DtODRefM=20, DtODRefP=20"));
        auto form = makeForm();
        const TNorvNewDailyMonth *month = form->DailyOverview()->Data();
        QCOMPARE(month->NomRec()->OD(), -1);
        // Without a reference OD the check gives -1, neither within nor outside the limits.
        QCOMPARE(form->DailyOverview()->Model().CellCheck(0, 1), -1);

        form->Nav()->NomRec()->SetOD(160);
        // Setting the value changes the navigator's record only; the save carries it into the
        // table and on to the grids.
        form->Timer1Timer();
        QCOMPARE(scalar(QStringLiteral("select DnOD from din where DnID=101")), 160);
        QCOMPARE(month->NomRec()->OD(), 160);
        // 1.50 lies 0.10 below the new reference of 1.60, inside the limit of 0.20, so the cell
        // gets 0.
        QCOMPARE(form->DailyOverview()->Model().CellCheck(0, 1), 0);
        form->DailyOverview()->FillGraphs();
        QCOMPARE(form->DailyOverview()->Graphs()[0]->TargetValue(), 1.60);

        // Changed again: 1,50 now lies 0,25 below the reference.
        form->Nav()->NomRec()->SetOD(175);
        form->Timer1Timer();
        // The difference of 0.25 is now more than the 0.20 allowed, so the cell gets 1.
        QCOMPARE(form->DailyOverview()->Model().CellCheck(0, 1), 1);
        form->DailyOverview()->FillGraphs();
        QCOMPARE(form->DailyOverview()->Graphs()[0]->TargetValue(), 1.75);
    }

    void artefacts_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        // A QVariant and not a string, so that a row can expect NULL. A stored description ends
        // each line with a carriage return and line feed.
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("ok") << QStringLiteral("Staub") << int(QDialog::Accepted) << QStringLiteral("Kratzer")
                            << QStringList({QStringLiteral("Kratzer")}) << QVariant(QStringLiteral("Kratzer\r\n"));
        // Answering with "no" removes the description: the record has no lines left, and the
        // default QVariant expects NULL in the table after the save.
        QTest::newRow("delete") << QStringLiteral("Staub") << QL_RESULT_NO << QString() << QStringList()
                                << QVariant();
        // "Yes" without a description: the editor opens empty, and what is
        // typed there is stored.
        QTest::newRow("yes, then described") << QStringLiteral("\r\n") << int(QDialog::Accepted)
                                             << QStringLiteral("Kratzer") << QStringList({QStringLiteral("Kratzer")})
                                             << QVariant(QStringLiteral("Kratzer\r\n"));
    }

    // The description goes into the daily test and waits for the next save.
    void artefacts()
    {
        QFETCH(QString, before);
        QFETCH(int, result);
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        QFETCH(QVariant, stored);
        // The description goes in as a parameter, so its line breaks need no quoting inside the
        // SQL text.
        QlQuery set(QStringLiteral("QuilDB"));
        set.setSql(QStringLiteral("update did set DdArtefakte=:a: where DdID=201"));
        set.setParam(0, before);
        set.execSql();
        QString shown;
        auto form = makeForm([&](QDialog &d) {
            auto &dialog = dynamic_cast<TQlTextEditDialog &>(d);
            QTextEdit *editor = dialog.Editor();
            // Without an editor the marker text lands in the comparison below and names the cause,
            // instead of a null pointer being followed.
            shown = editor ? editor->toPlainText() : QStringLiteral("(no editor)");
            if (result == QDialog::Accepted && editor) {
                // Selecting all first makes the typed text replace the old description and not add
                // to it.
                editor->selectAll();
                QTest::keyClicks(editor, typed);
            }
            return result;
        });
        // The mark already shows in the row whose text is only a line break, so it stands for an
        // artefact noted and not for a description present.
        QVERIFY(!form->ArtefaktButton()->isHidden());
        form->ArtefaktButton()->click();
        // The editor shows the text without its closing line break; for the row holding only a
        // line break that leaves it empty.
        QCOMPARE(shown, before.trimmed());
        QCOMPARE(form->Nav()->DailyRec()->Artefakte(), lines);
        // Between the dialog and the save the new text exists only in the record, which is marked
        // as changed, while the table still holds the old one.
        QVERIFY(form->Nav()->DailyRec()->HasChanged());
        QCOMPARE(QlScalar(QStringLiteral("select DdArtefakte from did where DdID=201")).toString(), before);
        // The mark stays as long as there are lines and goes with the last one, even before the
        // save.
        QCOMPARE(!form->ArtefaktButton()->isHidden(), !lines.isEmpty());
        form->Timer1Timer();
        const QVariant now = QlScalar(QStringLiteral("select DdArtefakte from did where DdID=201"));
        // Compared on its own because NULL and an empty text both turn into an empty string below
        // and could not be told apart there.
        QCOMPARE(now.isNull(), stored.isNull());
        QCOMPARE(now.toString(), stored.toString());
    }

    // The daily strip's artefact mark comes and goes with the test shown;
    // the navigation bar keeps its width.
    void artefactMarkKeepsBarWidth()
    {
        exec(QStringLiteral("update did set DdArtefakte='Staub' where DdID=201"));
        auto form = makeForm();
        auto *panel = form->findChild<QWidget *>(QStringLiteral("NavPanel"));
        QVERIFY(panel);
        QVERIFY(!form->ArtefaktButton()->isHidden());
        // Measured with the mark showing, then again after it is hidden. Equal widths mean the
        // layout keeps its place free.
        const int withMark = panel->sizeHint().width();
        form->ArtefaktButton()->hide();
        QCOMPARE(panel->sizeHint().width(), withMark);
    }

    void note_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("storedNow");
        QTest::addColumn<bool>("markShown");
        QTest::newRow("ok") << int(QDialog::Accepted) << QStringLiteral("neu\r\nzwei\r\n") << true;
        // After this answer the mark is gone while the table still reads 'alt' at the time of the
        // check.
        QTest::newRow("delete") << QL_RESULT_NO << QStringLiteral("alt") << false;
        QTest::newRow("cancel") << int(QDialog::Rejected) << QStringLiteral("alt") << true;
    }

    void note()
    {
        QFETCH(int, result);
        QFETCH(QString, storedNow);
        QFETCH(bool, markShown);
        // The note must exist before the window is built, since the note button is shown only for
        // a reference that has one; the check before the click relies on it.
        exec(QStringLiteral("update din set DnNote='alt' where DnID=101"));
        QString heading;
        auto form = makeForm([&](QDialog &d) {
            auto &dialog = dynamic_cast<TQlTextEditDialog &>(d);
            heading = dialog.Heading();
            if (result == QDialog::Accepted)
                dialog.SetLines({QStringLiteral("neu"), QStringLiteral("zwei")});
            return result;
        });
        QVERIFY(!form->Button(dlNom, TNorvMainForm::nbNote)->isHidden());
        form->Button(dlNom, TNorvMainForm::nbNote)->click();
        QCOMPARE(heading, GetLSubText(321, form->Nav()->NomRec()->DisplayName()));
        // No autosave is run in between: an accepted note is in the table as soon as the dialog is
        // done.
        QCOMPARE(QlScalar(QStringLiteral("select DnNote from din where DnID=101")).toString(), storedNow);
        QCOMPARE(!form->Button(dlNom, TNorvMainForm::nbNote)->isHidden(), markShown);
    }
    // A switch of the program language while the window is open: every box
    // and read-out of every page shows at once what a window opened in the
    // new language shows, and a box typed into then stores what it shows.
    void valuesFollowTheLanguage_data() { QlMammoLanguageRows(); }

    void valuesFollowTheLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TLangCache cache(4, QStringLiteral("QuilDB"));
        LC = &cache;
        // Puts back both the program language and the cache pointer on any way out, and runs
        // before the cache itself is destroyed.
        const auto restore = qScopeGuard([] {
            QlSetProgramLanguage(QStringLiteral("de"));
            LC = nullptr;
        });
        // The language lives in two places, the program's own setting for numbers and dates and
        // the cache for texts. Both must change together or the window would mix them.
        const auto setLanguage = [&cache](const QString &iso) {
            QlSetProgramLanguage(iso);
            cache.SetLanguage(iso == QLatin1String("en") ? 2 : 1);
        };
        // Readings with decimals on every level.
        exec(QStringLiteral("update din set DnmAs=1234, DnOD=18, DnMomAs=80512, DnKugelnAL=25 where DnID=101"));
        exec(QStringLiteral("update did set DdOD=147, DdmAs=8050, DdKorrStufe=1"));
        exec(QStringLiteral("update diw set DwOD=145, DwmAs=2534, DwKomp20OD=99"));
        exec(QStringLiteral("update dimo set DmomAs=123456, DmoDosis=77, DmoOD=131"));
        setLanguage(from);
        auto form = makeForm();
        setLanguage(to);
        form->FollowLanguage();
        // A second window, opened after the switch, is the yardstick: what it shows is what the
        // older window must show by now.
        auto fresh = makeForm();
        const QStringList stale = ShownDifferences(form.get(), fresh.get());
        // The second window is closed before typing starts, so that the keyboard input meets only
        // the window under test.
        fresh.reset();
        QVERIFY2(stale.isEmpty(), qPrintable(stale.join(QLatin1Char('\n'))));
        // Rewriting the boxes in the new notation must not count as an edit, otherwise the next
        // autosave would store values nobody entered.
        QVERIFY(!form->Nav()->DailyRec()->HasChanged());
        // Typed after the switch in its notation, stored as shown.
        QLineEdit *mAs = form->ValuePages()->Edit(QStringLiteral("mAsEdit"));
        mAs->setFocus();
        mAs->selectAll();
        // Uses the separator now in force: "12,5" in German and "12.5" in English, both to be read
        // as 12.5.
        QTest::keyClicks(mAs, QStringLiteral("12") + QlDecimalSeparator() + QStringLiteral("5"));
        // Leaving the box with Tab completes the entry; the record is checked only after that.
        QTest::keyClick(mAs, Qt::Key_Tab);
        QCOMPARE(form->Nav()->DailyRec()->mAs(), 12.5);
        QCOMPARE(mAs->text(), QStringLiteral("12") + QlDecimalSeparator() + QStringLiteral("5"));
    }

    // A switch of the program language while the window is open: the
    // closed level lists show their records' dates in the new language at
    // once, not only after the next drop-down.
    void levelListsFollowTheLanguage_data() { QlMammoLanguageRows(); }

    void levelListsFollowTheLanguage()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QlSetProgramLanguage(from);
        auto form = makeForm();
        QVERIFY(form->Nav()->DailyRec()->IsValid());
        QlSetProgramLanguage(to);
        form->Translate();
        QStringList stale;
        for (int level : {dlNom, dlDaily, dlWeekly, dlMonthly}) {
            TQlDataRecord *rec = form->Nav()->Record(level);
            // DisplayName() is asked after the switch and so gives the new language's date. A list
            // still holding the old text differs from it.
            if (rec->IsValid() && form->List(level)->currentText() != rec->DisplayName())
                stale << QStringLiteral("level %1: %2, not %3")
                             .arg(level)
                             .arg(form->List(level)->currentText(), rec->DisplayName());
        }
        // The language is put back before the check, because a failing QVERIFY2 returns at once.
        QlSetProgramLanguage(QStringLiteral("de"));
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
        // Gives the reference and both kinds of test an OD, so the charts of either grid have
        // something to draw and label.
        exec(QStringLiteral("update din set DnOD=140 where DnID=101"));
        exec(QStringLiteral("update did set DdOD=147"));
        exec(QStringLiteral("update diw set DwOD=145"));
        QlSetProgramLanguage(from);
        auto form = makeForm();
        // Both branches are cast to the common base, since the conditional operator needs one type
        // for two different grid classes.
        TQlMammoGrid *grid = weekly ? static_cast<TQlMammoGrid *>(form->WeeklyOverview())
                                    : static_cast<TQlMammoGrid *>(form->DailyOverview());
        // The charts must have been drawn in the old language before the switch; otherwise nothing
        // old could be left over.
        QlMammoPaintGrid(*grid);
        // Without charts the list of stale ones would be empty too and the test would prove
        // nothing. The same is asked again after the switch.
        QVERIFY(!grid->Graphs().empty());
        QlSetProgramLanguage(to);
        form->Translate();
        // Collected before the language is put back, as the comparison draws each chart anew in
        // the language then in force.
        const QList<int> stale = QlMammoStaleCharts(*grid);
        QlSetProgramLanguage(QStringLiteral("de"));
        QVERIFY(!grid->Graphs().empty());
        QCOMPARE(stale, QList<int>());
    }

    // With the module's own language files every caption, hint, menu item
    // and read-out of the window has its text, in both languages.
    void textsComplete_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("German") << 1;
        QTest::newRow("English") << 2;
    }

    void textsComplete()
    {
        QFETCH(int, language);
        TLangCache cache(4, QStringLiteral("QuilDB"));
        cache.SetLanguage(language);
        LC = &cache;
        auto form = makeForm();
        form->Translate();
        QStringList missing;
        // A text that could not be found shows up with "##" in it. Gathering all of them first
        // lets one run report the complete list, not just the first.
        auto check = [&missing](const QString &where, const QString &text) {
            if (text.contains(QLatin1String("##")))
                missing << where + QLatin1String(": ") + text;
        };
        // findChildren() goes through all levels of the window, so pages not in front are checked
        // as well.
        for (QWidget *w : form->findChildren<QWidget *>()) {
            const QString name = w->objectName();
            check(name, w->toolTip());
            if (auto *l = qobject_cast<QLabel *>(w))
                check(name, l->text());
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                check(name, b->text());
            if (auto *g = qobject_cast<QGroupBox *>(w))
                check(name, g->title());
            if (auto *t = qobject_cast<QTabWidget *>(w))
                for (int i = 0; i < t->count(); ++i)
                    check(name, t->tabText(i));
            if (auto *c = qobject_cast<QComboBox *>(w))
                for (int i = 0; i < c->count(); ++i)
                    check(name, c->itemText(i));
        }
        for (QAction *a : form->findChildren<QAction *>())
            check(a->objectName(), a->text());
        // The cross-hair read-outs of both curve kinds.
        for (TQlWedgeCurveFrame *curve : std::initializer_list<TQlWedgeCurveFrame *>{
                 form->ValuePages()->DailyCurve(), form->ValuePages()->DailyAlCurve()}) {
            // The chart window gets the size of the canvas below, and the resize handler is called
            // directly so the layout is up to date before painting.
            curve->ChartWindow->resize(360, 345);
            curve->DockPanel1Resize();
            // Records the drawing calls instead of painting, so the texts of the read-out can be
            // read back.
            TQlRecordingCanvas canvas(QSize(360, 345), 6, 13);
            curve->Chart().PaintCross(canvas, QPoint(200, 200), Qt::white);
            for (const TQlCanvasOp &op : canvas.ops())
                if (op.kind == TQlCanvasOp::Text)
                    check(curve->objectName(), op.text);
        }
        // The form goes first, while the cache is still in place, and then the pointer to it is
        // cleared. Both come before the check, which returns at once if it fails.
        form.reset();
        LC = nullptr;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc include
// after it is needed because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestNvMainForm)
#include "tst_nvmainform.moc"
