// SPDX-License-Identifier: LicenseRef-Proprietary
// The option dialog of the reference-value document: it starts on the main
// window's records, the three lists follow one another through the
// dialog's own navigator (the main window's never moves), an empty list
// keeps its entry, and the chosen ids reach the caller.
#include <QTest>

#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include "fvnav.h"
#include "fvprintnomopt.h"
#include "fvrecords.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

using namespace Korv;

namespace {

// Stores a configuration; the parent ID is the group under which the dialog lists it.
void addComb(int id, int group, const QString &name)
{
    TFVComb c;
    c.SetID(id);
    c.SetParentID(group);
    c.SetName(name);
    store(c, QStringLiteral("fvcomb"));
}

// Stores a determination of reference values dated the first of the given month in 2024, so month
// 2 appears in the list as 01.02.2024.
void addNom(int id, int comb, int month)
{
    TFVNom n;
    n.SetID(id);
    n.SetParentID(comb);
    n.SetDate(QlTDateTime::fromDateTime(QDateTime(QDate(2024, month, 1), QTime(0, 0))));
    store(n, QStringLiteral("fvnom"));
}

// Turns each entry into "text=id", for example "Alpha=11", so that one comparison covers the
// texts, the ids and their order.
QStringList items(const TQlLevelList *list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(QStringLiteral("%1=%2").arg(list->itemText(i)).arg(list->itemData(i).toInt()));
    return out;
}

} // namespace

// The records are stored once in initTestCase and shared by the tests, which do not change them.
// Each test builds its own navigator and dialog, so a choice made in one test does not reach the
// next.
class TestFVPrintNomOpt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void startsOnTheMainWindowsRecords();
    void listsFollowOneAnother();
    void dropDownLists_data();
    void dropDownLists();
    void emptyListKeepsItsEntry();
    void choiceReachesTheCaller();

private:
    // Gives each test a fresh navigator that stands in for the main window's; the caller owns it
    // and must keep it alive while a dialog uses it.
    std::unique_ptr<TFVNav> mainNav();
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
};

void TestFVPrintNomOpt::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    // The expected date texts, such as 01.01.2024, are in the German format.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);

    // The ids carry their parents: determination 112 belongs to configuration 11, and that to
    // group 1. Group 2 has a single configuration with a single determination, so choosing it
    // leaves one possible result on the lower levels.
    storeGroup(1, QStringLiteral("Röntgen Nord"));
    storeGroup(2, QStringLiteral("Röntgen Süd"));
    addComb(11, 1, QStringLiteral("Alpha"));
    addComb(12, 1, QStringLiteral("Beta"));
    addComb(13, 1, QStringLiteral("Leer"));   // no reference values
    addComb(21, 2, QStringLiteral("Übergang"));
    addNom(111, 11, 1);
    addNom(112, 11, 2);
    addNom(121, 12, 3);
    addNom(211, 21, 4);
}

void TestFVPrintNomOpt::cleanupTestCase()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

std::unique_ptr<TFVNav> TestFVPrintNomOpt::mainNav()
{
    auto nav = std::make_unique<TFVNav>(QStringLiteral("QuilDB"));
    // Walks down from the group to the determination and ends on 1, 11 and 111, the ids the tests
    // expect as the starting point.
    nav->GotoID(dlGroup, 1);
    nav->GotoID(dlComb, 11);
    nav->GotoID(dlNom, 111);
    return nav;
}

void TestFVPrintNomOpt::startsOnTheMainWindowsRecords()
{
    auto nav = mainNav();
    TFVOptPrnNomDialog dialog;
    // Set before show, since the lists are expected to hold the navigator's records as soon as the
    // dialog is visible.
    dialog.SourceNav = nav.get();
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ausdruck - Berechnung der Bezugswerte"));
    QCOMPARE(dialog.GroupList->CurrentID(), 1);
    QCOMPARE(dialog.GroupList->currentText(), QStringLiteral("Röntgen Nord"));
    QCOMPARE(dialog.CombList->CurrentID(), 11);
    QCOMPARE(dialog.NomList->CurrentID(), 111);
    QCOMPARE(dialog.NomList->currentText(), QStringLiteral("01.01.2024"));
    const QString dir = qEnvironmentVariable("QL_PNG_DIR", QDir::tempPath());
    QVERIFY(dialog.grab().save(dir + QStringLiteral("/fvprintnomopt.png")));
}

void TestFVPrintNomOpt::listsFollowOneAnother()
{
    auto nav = mainNav();
    TFVOptPrnNomDialog dialog;
    dialog.SourceNav = nav.get();
    dialog.show();

    dialog.GroupListListClick(2);
    // One choice at the top moves both lower lists: group 2 leads to configuration 21, and that to
    // determination 211.
    QCOMPARE(dialog.GroupList->CurrentID(), 2);
    QCOMPARE(dialog.CombList->CurrentID(), 21);
    QCOMPARE(dialog.CombList->currentText(), QStringLiteral("Übergang"));
    QCOMPARE(dialog.NomList->CurrentID(), 211);

    dialog.GroupListListClick(1);
    // Fills the configuration list before the search, because findData returns -1 for an id that
    // is not among the entries.
    dialog.GroupListBeforeDropDown(dialog.CombList);
    dialog.CombList->setCurrentIndex(dialog.CombList->findData(12));
    dialog.CombListListClick(12);
    QCOMPARE(dialog.CombList->CurrentID(), 12);
    QCOMPARE(dialog.CombList->currentText(), QStringLiteral("Beta"));
    // 121 is the only determination of configuration 12, so the third list has followed the
    // second.
    QCOMPARE(dialog.NomList->CurrentID(), 121);

    dialog.GroupListListClick(1);
    dialog.CombListListClick(11);
    // The same steps on the lowest level, where configuration 11 offers two determinations, 111
    // and 112.
    dialog.GroupListBeforeDropDown(dialog.NomList);
    dialog.NomList->setCurrentIndex(dialog.NomList->findData(111));
    dialog.NomListListClick(111);
    QCOMPARE(dialog.NomList->CurrentID(), 111);
    QCOMPARE(dialog.NomList->currentText(), QStringLiteral("01.01.2024"));

    // The main window's navigator stayed where it was.
    QCOMPARE(nav->GroupID(), 1);
    QCOMPARE(nav->CombID(), 11);
    QCOMPARE(nav->NomID(), 111);
}

void TestFVPrintNomOpt::dropDownLists_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("expected");
    // The expected entries are limited to the children of the navigator's records: configuration
    // 21 is absent because it belongs to group 2, and determination 121 because it belongs to
    // configuration 12.
    QTest::newRow("groups") << int(dlGroup) << QStringList{"Röntgen Nord=1", "Röntgen Süd=2"};
    QTest::newRow("configurations") << int(dlComb) << QStringList{"Alpha=11", "Beta=12", "Leer=13"};
    QTest::newRow("reference values by date") << int(dlNom) << QStringList{"01.01.2024=111", "01.02.2024=112"};
}

void TestFVPrintNomOpt::dropDownLists()
{
    QFETCH(int, level);
    QFETCH(QStringList, expected);
    auto nav = mainNav();
    TFVOptPrnNomDialog dialog;
    dialog.SourceNav = nav.get();
    dialog.show();
    TQlLevelList *list = level == dlGroup ? dialog.GroupList : level == dlComb ? dialog.CombList : dialog.NomList;
    // Filling the list for the drop-down must not change the chosen entry, so the id is kept for
    // comparison.
    const int32_t before = list->CurrentID();
    dialog.GroupListBeforeDropDown(list);
    QCOMPARE(items(list), expected);
    QCOMPARE(list->CurrentID(), before);
}

void TestFVPrintNomOpt::emptyListKeepsItsEntry()
{
    auto nav = mainNav();
    TFVOptPrnNomDialog dialog;
    dialog.SourceNav = nav.get();
    dialog.show();
    // A configuration without reference values: the navigator's empty
    // level clears the list; opening it keeps it empty...
    dialog.CombListListClick(13);
    // -1 is the id a list reports when it has no current entry.
    QCOMPARE(dialog.NomList->CurrentID(), -1);
    dialog.GroupListBeforeDropDown(dialog.NomList);
    QCOMPARE(dialog.NomList->count(), 0);
    // ...and a list whose range is empty keeps what it showed.
    dialog.NomList->SetCurrent(QStringLiteral("01.01.2024"), 111);
    dialog.GroupListBeforeDropDown(dialog.NomList);
    QCOMPARE(dialog.NomList->CurrentID(), 111);
    QCOMPARE(dialog.NomList->currentText(), QStringLiteral("01.01.2024"));
}

void TestFVPrintNomOpt::choiceReachesTheCaller()
{
    auto nav = mainNav();
    TFVNomPrintChoice choice;
    // Press "Drucken" without changing anything: the main window's records.
    QTimer::singleShot(0, [] {
        // The timer is started before the call because FVPrintNomOptions does not return until its
        // dialog is closed; the zero delay lets this run from the dialog's own event loop. The
        // cast gives null for any other kind of modal window, and the check then stops before the
        // click.
        auto *dialog = qobject_cast<TFVOptPrnNomDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->Button1->click();
    });
    QVERIFY(FVPrintNomOptions(nullptr, nav.get(), choice));
    QCOMPARE(choice.GroupID, 1);
    QCOMPARE(choice.CombID, 11);
    QCOMPARE(choice.NomID, 111);

    // The second round leaves the dialog through the other button, so the call returns false.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFVOptPrnNomDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialog->Button2->click();
    });
    TFVNomPrintChoice untouched;
    QVERIFY(!FVPrintNomOptions(nullptr, nav.get(), untouched));
    // -1 is the value the fresh choice started with: a cancelled dialog writes nothing into it.
    QCOMPARE(untouched.NomID, -1);
}

QTEST_MAIN(TestFVPrintNomOpt)
#include "tst_fvprintnomopt.moc"
