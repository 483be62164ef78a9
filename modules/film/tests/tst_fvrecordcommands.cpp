// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "editfixture_film.h"
#include "fvrecordcommands.h"
#include "korveltglobals.h"
#include "qlmodulelangcache.h"

#include <memory>

using namespace Korv;
using namespace editfixture;

// The record commands that store what the editing dialogs asked for.
// Fixture: editfixture_film.h.
class TestFVRecordCommands : public QObject, protected TFilmGermanHome
{
    Q_OBJECT

private:

private slots:
    // A failed check here makes QtTest skip the test functions, so none of them runs without a
    // started home.
    void initTestCase() { QVERIFY(StartHome()); }

    void cleanupTestCase() { StopFixture(); }

    // QtTest calls init() before each test function and again before each data row. Ids such as
    // 10, 1002 and the next free 5000 therefore hold in each of them, whatever an earlier one
    // wrote.
    void init() { StoreEditRecords(); }

    // Builds a chain from the top down. Each call stores a record under the navigator's current
    // one and moves the navigator onto it, so the order of the calls decides the parents. Each
    // kind of record draws from its own counter, which is why 5000 turns up at each level.
    void newRecords()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        QCOMPARE(nav.CombID(), 10);
        const double today = day(2024, 6, 3);

        // The half day added here is noon. CDate must equal plain today, so the time is cut off
        // before storing.
        QVERIFY(FVNewComb(nav, QStringLiteral("Film C"), today + 0.5));
        QCOMPARE(nav.CombID(), 5000);
        QCOMPARE(scalar(QStringLiteral("select CFkGroup from fvcomb where CID=5000")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select CName from fvcomb where CID=5000")).toString(), QStringLiteral("Film C"));
        QCOMPARE(scalar(QStringLiteral("select CFilmkind from fvcomb where CID=5000")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select CDate from fvcomb where CID=5000")).toDouble(), today);
        // The list follows the names: "Film C" comes after "Film B", which is id 11.
        QCOMPARE(ids(nav, dlComb), QList<int>({10, 11, 5000}));

        // The first date is the day of the reference values and loses its 13 hours, the second one
        // lands in NExpir.
        QVERIFY(FVNewNom(nav, day(2024, 5, 1, 13), today));
        QCOMPARE(nav.NomID(), 5000);
        QCOMPARE(scalar(QStringLiteral("select NFkCID from fvnom where NID=5000")).toInt(), 5000);
        QCOMPARE(scalar(QStringLiteral("select NDate from fvnom where NID=5000")).toDouble(), day(2024, 5, 1));
        QCOMPARE(scalar(QStringLiteral("select NExpir from fvnom where NID=5000")).toDouble(), today);
        QCOMPARE(scalar(QStringLiteral("select NFkConfID from fvnom where NID=5000")).toInt(), 1);

        QVERIFY(FVNewAct(nav, day(2024, 5, 2, 7, 15)));
        QCOMPARE(nav.ActID(), 5000);
        QCOMPARE(scalar(QStringLiteral("select AFkNID from fvact where AID=5000")).toInt(), 5000);
        // A measurement keeps the key of its configuration as well as that of its reference
        // values, so both columns must be filled.
        QCOMPARE(scalar(QStringLiteral("select AFkCID from fvact where AID=5000")).toInt(), 5000);
        QCOMPARE(scalar(QStringLiteral("select ANumber from fvact where AID=5000")).toInt(), 1);

        QVERIFY(FVNewSingle(nav, QStringLiteral("Neu"), day(2024, 6, 3, 14, 5)));
        QCOMPARE(nav.SingleRec()->Name(), QStringLiteral("Neu"));
        QCOMPARE(scalar(QStringLiteral("select EmFilmkind from fvezm where EmID=5000")).toInt(), 1);
        QVERIFY(!nav.HasChanged());
    }

    // Without valid reference values there is nothing to attach a measurement to. FVNewAct must
    // then return false before it draws an id: no row appears and the counter in fvnum stays at
    // 5000.
    void newRecordNeedsParent()
    {
        exec(QStringLiteral("delete from fvnom"));
        TFVNav nav(QStringLiteral("QuilDB"));
        QVERIFY(!nav.NomRec()->IsValid());
        QVERIFY(!FVNewAct(nav, day(2024, 3, 2)));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvact where AID=5000")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("select ntaid from fvnum")).toInt(), 5000);
    }

    // The running number counts the live measurements of the reference
    // values on the new day; on an unchanged day the measurement's own row
    // counts too.
    void actNumber_data()
    {
        QTest::addColumn<bool>("create");
        QTest::addColumn<double>("when");
        QTest::addColumn<int>("number");
        // The new number is the count on that day plus one, here 3 + 1 = 4.
        QTest::newRow("new, late on a day with three") << true << day(2024, 3, 2, 23, 50) << 4;
        QTest::newRow("new, on an empty day") << true << day(2024, 3, 5, 0, 10) << 1;
        QTest::newRow("moved to an empty day") << false << day(2024, 3, 5, 12) << 1;
        // The day stays the same, so the three rows found include the moved one itself: again 3 +
        // 1 = 4.
        QTest::newRow("same day, earlier time") << false << day(2024, 3, 2, 7) << 4;
        // Midnight already belongs to the new day, so nothing of 2 March is counted.
        QTest::newRow("moved to the next day") << false << day(2024, 3, 3, 0, 0) << 1;
    }

    void actNumber()
    {
        QFETCH(bool, create);
        QFETCH(double, when);
        QFETCH(int, number);
        TFVNav nav(QStringLiteral("QuilDB"));
        // FVRedateAct works on the current record, so the rows with create false rely on the
        // navigator starting at 1002.
        QCOMPARE(nav.ActID(), 1002);
        if (create)
            QVERIFY(FVNewAct(nav, when));
        else
            FVRedateAct(nav, when);
        const int id = nav.ActID();
        QCOMPARE(id, create ? 5000 : 1002);
        QCOMPARE(scalar(QStringLiteral("select ANumber from fvact where AID=%1").arg(id)).toInt(), number);
        // Unlike the date of reference values, a measurement's date keeps its time of day.
        QCOMPARE(scalar(QStringLiteral("select ADate from fvact where AID=%1").arg(id)).toDouble(), when);
        QVERIFY(!nav.HasChanged());
    }

    void renameAndRedate()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        FVRenameGroup(nav, QStringLiteral("Röntgen"));
        FVRenameComb(nav, QStringLiteral("Film Z"));
        FVRedateNom(nav, day(2024, 3, 15, 18));
        FVRenameSingle(nav, QStringLiteral("Probe 2"), day(2024, 2, 11, 6, 30));
        QVERIFY(!nav.HasChanged());
        QCOMPARE(scalar(QStringLiteral("select GrpName from fvgroup where GrpID=1")).toString(), QStringLiteral("Röntgen"));
        QCOMPARE(scalar(QStringLiteral("select CName from fvcomb where CID=10")).toString(), QStringLiteral("Film Z"));
        QCOMPARE(scalar(QStringLiteral("select NDate from fvnom where NID=100")).toDouble(), day(2024, 3, 15));
        // A second navigator reads everything from the database, so it shows what was stored and
        // the order that results from the new names.
        TFVNav reread(QStringLiteral("QuilDB"));
        QCOMPARE(reread.SingleRec()->Name(), QStringLiteral("Probe 2"));
        QCOMPARE(reread.SingleRec()->Date(), day(2024, 2, 11, 6, 30));
        QCOMPARE(reread.GroupID(), 2);   // "Beta" now sorts before "Röntgen"
        reread.GotoID(dlGroup, 1);
        QCOMPARE(reread.CombID(), 11);   // "Film B" now sorts before "Film Z"
    }

    void notes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("sql");
        QTest::newRow("group") << int(dlGroup) << "select GrpNote from fvgroup where GrpID=1";
        QTest::newRow("configuration") << int(dlComb) << "select CNote from fvcomb where CID=10";
        QTest::newRow("reference values") << int(dlNom) << "select NNote from fvnom where NID=100";
        QTest::newRow("measurement") << int(dlAct) << "select ANote from fvact where AID=1002";
        QTest::newRow("single measurement") << int(dlSingle) << "select EmNote from fvezm where EmID=1";
    }

    void notes()
    {
        QFETCH(int, level);
        QFETCH(QString, sql);
        TFVNav nav(QStringLiteral("QuilDB"));
        // Each line is stored with a closing CR LF, the last one included.
        FVSetNote(nav, TFVDataLevel(level), {QStringLiteral("Erste Zeile"), QStringLiteral("zweite Zeile")});
        QCOMPARE(scalar(sql).toString(), QStringLiteral("Erste Zeile\r\nzweite Zeile\r\n"));
        // An empty list clears the note. The check accepts null as well as an empty text.
        FVSetNote(nav, TFVDataLevel(level), {});
        QVERIFY(scalar(sql).toString().isEmpty());
        QVERIFY(!nav.HasChanged());
    }

    void deleteRecords()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        QCOMPARE(FVDeleteRecords(nav, dlAct, {}), 0);
        QCOMPARE(ids(nav, dlAct), QList<int>({1000, 1001, 1002}));
        QCOMPARE(FVDeleteRecords(nav, dlAct, {1000, 1002}), 2);
        QCOMPARE(ids(nav, dlAct), QList<int>({1001}));
        // The current record 1002 was among the deleted ones, so the navigator has to move to the
        // one left.
        QCOMPARE(nav.ActID(), 1001);
        // Two rows were marked just now, one was marked in the fixture already.
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvact where ADeleted=1")).toInt(), 3);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvact")).toInt(), 5);   // marked, not removed
    }

    // ---- Dialogs
};

// Runs on a QCoreApplication, so no display is needed. The moc file has to be included because the
// Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestFVRecordCommands)
#include "tst_fvrecordcommands.moc"
