// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vknav.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlmodulelangcache.h"
#include "qlretrypauses.h"
#include "qltdatetime.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace Varm;

// Checks the navigator TVKNav, which keeps one current record on each of five levels: group, unit,
// reference value, daily test and weekly test. The rows and id counters are rebuilt before each
// test function and each data row, so a test may change the tables freely and still compare
// against fixed ids. A test drives a navigator by moving, editing, creating or deleting, then
// looks at the outcome from two sides: the ids it now stands on, and plain SQL for what was really
// stored. The metatype declarations let the enums travel through the QTest data tables.
Q_DECLARE_METATYPE(TVKDataLevel)
Q_DECLARE_METATYPE(TVKSaveConfirm)
Q_DECLARE_METATYPE(TVKTolType)

// The navigator over a small fixture:
//   groups   1 Alpha, 2 beta, 3 Übung, 4 Tango, 5 thirty-eight "z",
//            6 Gelöscht (deleted)
//   units    of group 1: 10 "Zeta", 11 "anlage a", 12 "Alt" (deleted);
//            20 "Fremd" of group 2
//   refs     of unit 11: 100 (1 Jan 2024), 101 (1 Mar 2024), 102 (1 May
//            2024, deleted); 103 of unit 10
//   daily    of ref 101: 1000 (Sat 2 Mar 08:00), 1001 (Sun 3 Mar 09:00),
//            1002 (Mon 4 Mar, deleted); 1003 of ref 100
//   weekly   of ref 101: 2000 (Mon 4 Mar, week 10), 2001 (Tue 12 Mar, week
//            11), 2002 (Mon 18 Mar, deleted)
// New ids start at 5000 on every level, processors at 7000.
class TestVKNav : public QObject
{
    Q_OBJECT

private:
    // Has to outlive all tests: QTemporaryDir removes the directory in its destructor, which runs
    // after cleanupTestCase() has closed the connections.
    QTemporaryDir m_home;

    // A failing statement marks the running test as failed, but QVERIFY2 returns from this helper
    // alone, so the calling test goes on with its next line.
    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

    // Whole days are the integer part and hours the fraction: day(2024, 3, 2, 18) is the number of
    // 2 March plus 0.75.
    static double day(int y, int m, int d, int h = 0) { return QlTDateTime::fromDate(QDate(y, m, d)) + h / 24.0; }

    // A day number as SQL text with every digit.
    static QString sqlDay(int y, int m, int d, int h = 0) { return QString::number(day(y, m, d, h), 'f', 10); }

    // The ids from the top level down, -1 where a level has no record. Daily and weekly tests both
    // hang off the reference value, so the last two ids move independently of each other.
    static QList<int> position(const TVKNav &nav)
    {
        return {nav.GroupRec()->ID(), nav.MammoRec()->ID(), nav.NomRec()->ID(), nav.DailyRec()->ID(),
                nav.WeeklyRec()->ID()};
    }

    // The caller of GetCurRangeList() owns the records. The names are therefore copied out first
    // and the list is freed before returning.
    static QStringList names(const TVKNav &nav, TVKDataLevel level, bool full = false)
    {
        TVKRecordList list = nav.GetCurRangeList(level, full);
        QStringList result;
        for (TVKDataRecord *record : std::as_const(list))
            result.append(record->DisplayName());
        TVKNav::FreeRangeList(list);
        return result;
    }

    // The column name is put into the statement as text because a bound value cannot stand for a
    // column. The counter holds the id that will be handed out next, not the last one used.
    static int counter(const char *column) { return Scalar(QStringLiteral("select %1 from manum").arg(column)).toInt(); }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        // LC is a global of the module that is created by hand here; cleanupTestCase() has to
        // delete it again.
        LC = new TLangCache(3, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
    }

    void cleanupTestCase()
    {
        // Taken down in the reverse order of initTestCase(): the cache goes before the connections
        // are closed, and the pointer is reset so that the deleted object cannot be reached
        // through it.
        delete LC;
        LC = nullptr;
        QlDatabase::closeAll();
    }

    // QTest calls this before each test function and each data row; one test also calls it by hand
    // to get the rows back. The tolerance table mat is not among the tables reset, so what a test
    // writes there stays for the tests after it.
    void init()
    {
        for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw", "macconf"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Alpha', 0), (2, 'beta', 0), "
                            "(3, 'Übung', 0), (4, 'Tango', 0), (5, '%1', 0), (6, 'Gelöscht', 1)")
                 .arg(QString(38, u'z')));
        // The ids run against the name order on purpose: "Zeta" has the lower id and would also
        // come first in a plain byte comparison, so standing on unit 11 shows that names are
        // sorted without regard to case.
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaDeleted) values (10, 1, 'Zeta', 0), "
                            "(11, 1, 'anlage a', 0), (12, 1, 'Alt', 1), (20, 2, 'Fremd', 0)"));
        // The deleted 102 has the latest date of unit 11, so landing on 101 shows that marked rows
        // are skipped. 103 has the same date as 101 but belongs to another unit.
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnDeleted) values (100, 11, %1, 0), "
                            "(101, 11, %2, 0), (102, 11, %3, 1), (103, 10, %2, 0)")
                 .arg(sqlDay(2024, 1, 1), sqlDay(2024, 3, 1), sqlDay(2024, 5, 1)));
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDate, MdDeleted) values (1000, 101, %1, 0), "
                            "(1001, 101, %2, 0), (1002, 101, %3, 1), (1003, 100, %4, 0)")
                 .arg(sqlDay(2024, 3, 2, 8), sqlDay(2024, 3, 3, 9), sqlDay(2024, 3, 4), sqlDay(2024, 1, 5)));
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwDeleted) values (2000, 101, %1, 0), "
                            "(2001, 101, %2, 0), (2002, 101, %3, 1)")
                 .arg(sqlDay(2024, 3, 4), sqlDay(2024, 3, 12), sqlDay(2024, 3, 18)));
        // The start values lie above all ids of the fixture, so a 5000 or 7000 in a result can
        // come only from a counter.
        exec(QStringLiteral("update manum set ntgid=5000, ntmid=5000, ntnid=5000, ntdid=5000, ntwid=5000, "
                            "nteid=7000"));
        // featureSetAndDefinitions() raises this setting, and maconf is not emptied above, so it
        // has to be set back here.
        exec(QStringLiteral("update maconf set mintval=0 where mname='actfeat'"));
        // initialPosition() expects the flag to be 0 after opening a navigator; one left over from
        // an earlier test would fail it.
        ClearRepairFlag();
    }

    // ---- Placing and moving

    void initialPosition()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        // Groups and units start on the first name, the dated levels on the newest row that is not
        // deleted: 101 of 1 March rather than the deleted 102 of 1 May, then 1001 and 2001.
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1001, 2001}));
        QVERIFY(!nav.HasChanged());
        QCOMPARE(nav.dbName(), QStringLiteral("QuilDB"));
        // Collated names, and no name lost to an upper bound of "z"s.
        QCOMPARE(names(nav, dlGroup),
                 QStringList({"Alpha", "beta", "Tango", "Übung", QString(38, u'z')}));
        QCOMPARE(names(nav, dlMammo), QStringList({"anlage a", "Zeta"}));
        QCOMPARE(RepairFlag(), 0);
    }

    // Every table level reads its range by a search of its index, never a
    // scan of the table or of the whole index (which grows with the years).
    void rangesSearchTheIndex_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("index");
        QTest::newRow("groups") << int(dlGroup) << "mag_NavIdx";
        QTest::newRow("units") << int(dlMammo) << "maanl_NavIdx";
        QTest::newRow("reference values") << int(dlNom) << "man_NavIdx";
        QTest::newRow("daily tests") << int(dlDaily) << "mad_NavIdx";
        QTest::newRow("weekly tests") << int(dlWeekly) << "maw_NavIdx";
    }

    void rangesSearchTheIndex()
    {
        QFETCH(int, level);
        QFETCH(QString, index);
        TVKNav nav(QStringLiteral("Quil3"));
        // Makes sure the level has a record, so that the plan belongs to a range that really
        // contains something.
        QVERIFY(nav.Record(TVKDataLevel(level))->ID() > 0);
        const QStringList plan = nav.RangePlan(TVKDataLevel(level));
        // A single plan step also rules out a separate sort: the index has to deliver the rows in
        // the order the range needs.
        QCOMPARE(plan.size(), 1);
        // The text "INDEX " before the name accepts both a plain and a covering index, while
        // "SEARCH " at the start excludes a scan that merely walks through the index.
        QVERIFY2(plan.first().startsWith(QStringLiteral("SEARCH ")) && plan.first().contains(QStringLiteral("INDEX ") + index),
                 qPrintable(plan.first()));
    }

    void emptyDatabase()
    {
        for (const char *table : {"mag", "maanl", "man", "mad", "maw"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        TVKNav nav(QStringLiteral("Quil3"));
        QCOMPARE(position(nav), QList<int>({-1, -1, -1, -1, -1}));
        QVERIFY(!nav.HasChanged());
        // Moving or going to an id on an empty level must leave it empty rather than fail; unit 10
        // no longer exists here.
        nav.Next(dlGroup);
        nav.Last(dlDaily);
        nav.GotoID(dlMammo, 10);
        QCOMPARE(position(nav), QList<int>({-1, -1, -1, -1, -1}));
        // The first group, as the main window creates it.
        QVERIFY(nav.NewRecord(dlGroup, false));
        nav.GroupRec()->SetName(QStringLiteral("Neu"));
        QVERIFY(nav.SaveData(false));
        QCOMPARE(Scalar("select MgName from mag where MgID=5000").toString(), QStringLiteral("Neu"));
        QCOMPARE(position(nav), QList<int>({5000, -1, -1, -1, -1}));
    }

    // Each expected list shows how far a move reaches. The levels below start afresh under the new
    // parent, while those above and beside stay: "prior daily" goes from 1001 to 1000 but leaves
    // the weekly test on 2001. Reference 100 has the daily test 1003 and no weekly one, hence the
    // -1 at the end.
    void moves_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<TVKDataLevel>("level");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("next group: its unit, nothing below") << "next" << dlGroup << QList<int>{2, 20, -1, -1, -1};
        QTest::newRow("prior on the first group stays") << "prior" << dlGroup << QList<int>{1, 11, 101, 1001, 2001};
        QTest::newRow("last unit: its newest reference") << "last" << dlMammo << QList<int>{1, 10, 103, -1, -1};
        QTest::newRow("first reference: its tests") << "first" << dlNom << QList<int>{1, 11, 100, 1003, -1};
        QTest::newRow("prior daily") << "prior" << dlDaily << QList<int>{1, 11, 101, 1000, 2001};
        QTest::newRow("next on the last daily stays") << "next" << dlDaily << QList<int>{1, 11, 101, 1001, 2001};
        QTest::newRow("first weekly") << "first" << dlWeekly << QList<int>{1, 11, 101, 1001, 2000};
        QTest::newRow("year level does nothing") << "next" << dlYear << QList<int>{1, 11, 101, 1001, 2001};
    }

    void moves()
    {
        QFETCH(QString, move);
        QFETCH(TVKDataLevel, level);
        QFETCH(QList<int>, expected);
        TVKNav nav(QStringLiteral("Quil3"));
        QList<TVKDataLevel> events;
        nav.SetOnDataChange([&](TVKNav *sender, TVKDataLevel changed) {
            // A failed comparison in here leaves only the callback; the move itself carries on.
            QCOMPARE(sender, &nav);
            events.append(changed);
        });
        if (move == "next")
            nav.Next(level);
        else if (move == "prior")
            nav.Prior(level);
        else if (move == "first")
            nav.First(level);
        else
            nav.Last(level);
        QCOMPARE(position(nav), expected);
        // Relies on the order of the enumerators: the five table levels come up to dlWeekly and
        // dlYear after it. An event is expected even where the move stays in place, such as "next"
        // on the last daily test.
        if (level <= dlWeekly)
            QCOMPARE(events.value(0), level);   // the level itself first, then the ones below
        else
            QVERIFY(events.isEmpty());
    }

    void gotoIdStaysInRange()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlMammo, 10);
        QCOMPARE(position(nav), QList<int>({1, 10, 103, -1, -1}));
        // Another group's unit and a deleted reference value are out of range.
        nav.GotoID(dlMammo, 20);
        QCOMPARE(nav.MammoRec()->ID(), 10);
        nav.GotoID(dlMammo, 11);
        // Going to unit 11 has already placed the navigator on 101; the request for the deleted
        // 102 must leave it there.
        nav.GotoID(dlNom, 102);
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1001, 2001}));
        // From the group down to a deep record.
        nav.GotoID(dlGroup, 1);
        nav.GotoID(dlMammo, 11);
        // The steps have to go from the top down, because GotoID() looks only within the range
        // under the current parent.
        nav.GotoID(dlNom, 100);
        QCOMPARE(position(nav), QList<int>({1, 11, 100, 1003, -1}));
    }

    void copyStandsOnSameRecords()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        // Neither 1000 nor 2000 is where a fresh navigator would start, so the copy can have them
        // only from the original.
        nav.GotoID(dlDaily, 1000);
        nav.GotoID(dlWeekly, 2000);
        TVKNav copy(&nav);
        QCOMPARE(copy.dbName(), QStringLiteral("Quil3"));
        QCOMPARE(position(copy), QList<int>({1, 11, 101, 1000, 2000}));
        // Moving the copy must not move the original: the two share no current records.
        copy.Next(dlGroup);
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1000, 2000}));
    }

    // ---- Saving

    void saveConfirmation_data()
    {
        QTest::addColumn<TVKSaveConfirm>("answer");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("groupAfter");
        QTest::addColumn<bool>("pending");
        QTest::newRow("save") << scSave << "Aleph" << 2 << false;
        QTest::newRow("undo") << scUndo << "Alpha" << 2 << false;
        // After a cancel the navigator still stands on group 1 with the edit in memory, and the
        // database keeps the old name. With the other two answers the move goes through and
        // nothing is left pending.
        QTest::newRow("cancel stops the move") << scCancel << "Alpha" << 1 << true;
    }

    void saveConfirmation()
    {
        QFETCH(TVKSaveConfirm, answer);
        QFETCH(QString, stored);
        QFETCH(int, groupAfter);
        QFETCH(bool, pending);
        TVKNav nav(QStringLiteral("Quil3"));
        int asked = 0;
        nav.SetOnSaveConfirmation([&](TVKNav *) {
            ++asked;
            return answer;
        });
        nav.GroupRec()->SetName(QStringLiteral("Aleph"));
        // A second level is changed as well, to show that one question covers all pending changes
        // and that the answer applies to all of them.
        nav.DailyRec()->SetOD(123);
        QVERIFY(nav.HasChanged());
        nav.Next(dlGroup);
        QCOMPARE(asked, 1);
        QCOMPARE(Scalar("select MgName from mag where MgID=1").toString(), stored);
        // Compares two truth values: the stored 123 must be there after scSave and must be absent
        // after the other answers. A null column reads as 0 and so counts as absent.
        QCOMPARE(Scalar("select MdOD from mad where MdID=1001").toInt() == 123, answer == scSave);
        QCOMPARE(nav.GroupRec()->ID(), groupAfter);
        QCOMPARE(nav.HasChanged(), pending);
        if (pending) {
            QCOMPARE(nav.GroupRec()->Name(), QStringLiteral("Aleph"));
            // The destructor saves what is still pending and would ask again. By then the counter
            // captured by reference is gone, since it was declared after the navigator and is
            // destroyed before it, so the handler has to be removed first.
            nav.SetOnSaveConfirmation({});
        }
    }

    // Without a confirmation handler the pending change is stored without a question. The inner
    // block ends the navigator's life before the query looks at the row, and the note is stored
    // with a closing line break.
    void destructorSavesPendingChanges()
    {
        {
            TVKNav nav(QStringLiteral("Quil3"));
            nav.WeeklyRec()->SetNoteText(QStringLiteral("Notiz"));
        }
        QCOMPARE(Scalar("select MwNote from maw where MwID=2001").toString(), QStringLiteral("Notiz\r\n"));
    }

    // ---- New ids and records

    void newIdFromCounter()
    {
        exec(QStringLiteral("update manum set ntdid=41"));
        TVKNav nav(QStringLiteral("Quil3"));
        // NewID() hands out the value found and stores the next one: 41 is returned and 42
        // remains. The processor level has its own counter, and the year level has none and gives
        // -1.
        QCOMPARE(nav.NewID(dlDaily), 41);
        QCOMPARE(counter("ntdid"), 42);
        QCOMPARE(nav.NewID(dlEntw), 7000);
        QCOMPARE(counter("nteid"), 7001);
        QCOMPARE(nav.NewID(dlYear), -1);
    }

    void newIdFailures()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        nav.SetNewIDDelay(10);
        // A counter of -1 yields no id: NewID() waits and tries again, and gives up with -1 after
        // the fifth attempt.
        exec(QStringLiteral("update manum set ntwid=-1"));
        {
            QlRetryPauses recorder;
            QCOMPARE(nav.NewID(dlWeekly), -1);
            QCOMPARE(recorder.pauses, QList<int>({10, 10, 10, 10}));   // five attempts, four waits
        }
        // Giving up must leave the counter as it was; counting up from -1 would turn it into a
        // valid-looking 0.
        QCOMPARE(counter("ntwid"), -1);

        // Held exclusively by another user for longer than the attempts last.
        QSqlDatabase other = QlDatabase::newConnection();
        // Kept because the handle has to be released before the connection can be closed by name.
        // For the same reason the query lives in a block of its own: Qt wants no query or handle
        // in use when a connection is removed.
        const QString otherName = other.connectionName();
        {
            QSqlQuery lock(other);
            // Takes the write lock at once instead of at the first change, so the navigator cannot
            // advance its counter while this transaction is open.
            QVERIFY2(lock.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(lock.lastError().text()));
            QCOMPARE(nav.NewID(dlGroup), -1);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        other = QSqlDatabase();
        QlDatabase::closeConnection(otherName);
        // With the lock gone the first id is still 5000: the failed attempts used up none.
        QCOMPARE(nav.NewID(dlGroup), 5000);
    }

    void newUnitWithProcessor_data()
    {
        QTest::addColumn<bool>("createEntw");
        QTest::newRow("with processor row") << true;
        QTest::newRow("id only") << false;
    }

    // A new unit draws a processor id in both cases and keeps it as its standard processor; the
    // flag decides only whether the row in maem is written. That row is there before the unit
    // itself has been saved.
    void newUnitWithProcessor()
    {
        QFETCH(bool, createEntw);
        TVKNav nav(QStringLiteral("Quil3"));
        QVERIFY(nav.NewRecord(dlMammo, createEntw));
        QCOMPARE(position(nav), QList<int>({1, 5000, -1, -1, -1}));
        QCOMPARE(nav.MammoRec()->StdEntw(), 7000);
        QCOMPARE(nav.MammoRec()->ParentID(), 1);
        QVERIFY(nav.MammoRec()->IsNew());
        QCOMPARE(Scalar("select count(*) from maem where MeID=7000").toInt(), createEntw ? 1 : 0);
        if (createEntw) {
            QCOMPARE(Scalar("select MeFkmaid from maem where MeID=7000").toInt(), 5000);
            QCOMPARE(Scalar("select MeName from maem where MeID=7000").toString(), QStringLiteral("Entwicklungsmaschine"));
            QCOMPARE(Scalar("select MeDeleted from maem where MeID=7000").toInt(), 0);
            // The date is stored as a whole day, without a time.
            QCOMPARE(Scalar("select MeDate from maem where MeID=7000").toDouble(),
                     QlTDateTime::fromDate(QDate::currentDate()));
        }
        nav.MammoRec()->SetName(QStringLiteral("Neu"));
        QVERIFY(nav.SaveData(true));
        QCOMPARE(Scalar("select MaStdEntw from maanl where MaID=5000 and MaFkmgID=1").toInt(), 7000);
        // Once saved, the unit takes its place by name in the group's range.
        QCOMPARE(names(nav, dlMammo), QStringList({"anlage a", "Neu", "Zeta"}));
    }

    // Without an id nothing is created and the current records stay as
    // they are, pending changes included.
    void noIdChangesNothing_data()
    {
        QTest::addColumn<QString>("counterSql");
        QTest::addColumn<QString>("operation");
        QTest::newRow("unit") << "update manum set ntmid=-1" << "unit";
        // Here a unit id could be had, but the processor id is missing, and that alone must keep
        // the unit from being created.
        QTest::newRow("unit without processor id") << "update manum set nteid=-1" << "unit";
        QTest::newRow("reference value") << "update manum set ntnid=-1" << "nom";
        QTest::newRow("daily test") << "update manum set ntdid=-1" << "daily";
        QTest::newRow("weekly test") << "update manum set ntwid=-1" << "weekly";
    }

    void noIdChangesNothing()
    {
        QFETCH(QString, counterSql);
        QFETCH(QString, operation);
        exec(counterSql);
        TVKNav nav(QStringLiteral("Quil3"));
        // NewID() goes through all its attempts in each of these rows, so the pause between them
        // is kept short.
        nav.SetNewIDDelay(1);
        bool answer = true;
        if (operation == "unit")
            answer = nav.NewRecord(dlMammo, true);
        else if (operation == "nom")
            answer = nav.NewNom(day(2024, 6, 1));
        else if (operation == "daily")
            answer = nav.NewDaily(day(2024, 6, 1, 10), 7);
        else
            answer = nav.NewWeekly(day(2024, 6, 3));
        QVERIFY(!answer);
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1001, 2001}));
        QVERIFY(!nav.HasChanged());
        // The counts include rows marked as deleted, so they equal the full fixture: four units,
        // four reference values, four daily and three weekly tests. The processor table is empty
        // after init().
        QCOMPARE(Scalar("select count(*) from maanl").toInt(), 4);
        QCOMPARE(Scalar("select count(*) from maem").toInt(), 0);
        QCOMPARE(Scalar("select count(*) from man").toInt(), 4);
        QCOMPARE(Scalar("select count(*) from mad").toInt(), 4);
        QCOMPARE(Scalar("select count(*) from maw").toInt(), 3);
        // The daily test that was current must keep its own date; a failed creation must not write
        // the new date into it.
        QCOMPARE(Scalar("select MdDate from mad where MdID=1001").toDouble(), day(2024, 3, 3, 9));
    }

    // One reference value per unit and day, one daily test per reference
    // value and day, one weekly test per reference value and calendar week;
    // deleted rows do not count.
    void newDated_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("date");
        QTest::addColumn<bool>("created");
        QTest::newRow("reference, same day") << "nom" << day(2024, 3, 1, 15) << false;
        QTest::newRow("reference, next day") << "nom" << day(2024, 3, 2) << true;
        QTest::newRow("reference, day of a deleted one") << "nom" << day(2024, 5, 1) << true;
        QTest::newRow("daily, same day other time") << "daily" << day(2024, 3, 2, 18) << false;
        QTest::newRow("daily, day of a deleted one") << "daily" << day(2024, 3, 4, 7) << true;
        // Weeks run from Monday to Sunday. Sunday 17 March closes week 11, which has the test of
        // 12 March, so it is refused. Sunday 3 March still belongs to week 9 although the test of
        // week 10 is dated just one day later. 19 March falls in week 12, whose one test is
        // deleted.
        QTest::newRow("weekly, Sunday of week 11") << "weekly" << day(2024, 3, 17) << false;
        QTest::newRow("weekly, Sunday of week 9") << "weekly" << day(2024, 3, 3) << true;
        QTest::newRow("weekly, week of a deleted one") << "weekly" << day(2024, 3, 19) << true;
    }

    void newDated()
    {
        QFETCH(QString, kind);
        QFETCH(double, date);
        QFETCH(bool, created);
        TVKNav nav(QStringLiteral("Quil3"));
        const QList<int> before = position(nav);
        bool answer = false;
        if (kind == "nom")
            answer = nav.NewNom(date);
        else if (kind == "daily")
            answer = nav.NewDaily(date, 7001);
        else
            answer = nav.NewWeekly(date);
        QCOMPARE(answer, created);
        // Dated records are written at once, unlike a new group or unit, which waits for
        // SaveData(). Nothing is pending, and the rows can be read back below without saving.
        QVERIFY(!nav.HasChanged());
        if (!created) {
            QCOMPARE(position(nav), before);
            return;
        }
        if (kind == "nom") {
            QCOMPARE(position(nav), QList<int>({1, 11, 5000, -1, -1}));
            QCOMPARE(Scalar("select MnFkmaID from man where MnID=5000").toInt(), 11);
            QCOMPARE(Scalar("select MnDate from man where MnID=5000").toDouble(), date);
        } else if (kind == "daily") {
            QCOMPARE(position(nav), QList<int>({1, 11, 101, 5000, 2001}));
            QCOMPARE(Scalar("select MdFkMnID from mad where MdID=5000").toInt(), 101);
            QCOMPARE(Scalar("select MdFkMeID from mad where MdID=5000").toInt(), 7001);
            QCOMPARE(Scalar("select MdDate from mad where MdID=5000").toDouble(), date);
        } else {
            // The navigator stands on the record just created, not on the newest: 3 March lies
            // before the 12 March of test 2001.
            QCOMPARE(position(nav), QList<int>({1, 11, 101, 1001, 5000}));
            QCOMPARE(Scalar("select MwFkMnID from maw where MwID=5000").toInt(), 101);
        }
    }

    void newDatedNeedsParent()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        nav.Next(dlGroup);   // beta: unit 20 without reference values
        QVERIFY(!nav.NewDaily(day(2024, 6, 1), 1));
        QVERIFY(!nav.NewWeekly(day(2024, 6, 1)));
        QCOMPARE(Scalar("select count(*) from mad").toInt(), 4);
        QCOMPARE(Scalar("select count(*) from maw").toInt(), 3);
        // The parent is checked before an id is drawn, so a refused creation leaves no gap in the
        // numbers.
        QCOMPARE(counter("ntdid"), 5000);
        nav.Next(dlGroup);   // Tango: no unit
        QVERIFY(!nav.NewNom(day(2024, 6, 1)));
        QCOMPARE(Scalar("select count(*) from man").toInt(), 4);
    }

    // An undone new unit gives way to the stored one, and the levels below
    // follow it instead of staying on the new unit's empty ranges.
    void undoneNewUnitLetsLevelsBelowFollow()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        QVERIFY(nav.NewRecord(dlMammo, false));
        QCOMPARE(position(nav), QList<int>({1, 5000, -1, -1, -1}));
        nav.SetOnSaveConfirmation([](TVKNav *) { return scUndo; });
        // SaveData() also answers true when the changes were dropped instead of stored.
        QVERIFY(nav.SaveData(true));
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1001, 2001}));
        QVERIFY(!nav.HasChanged());
        QCOMPARE(Scalar("select count(*) from maanl where MaID=5000").toInt(), 0);
    }

    // Rows whose parent key is -1 belong to no record: a level without a
    // parent shows none of them, and refreshing a level that kept its record
    // leaves the levels below where they stand.
    void orphansStayOutOfSightAndRefreshKeepsPlaces()
    {
        // The parent key equals the id a level reports when it has no record. A range query run
        // with that id would find this unit, so a level without a parent must come up empty.
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaDeleted) values (30, -1, 'Waise', 0)"));
        exec(QStringLiteral("delete from mag"));
        {
            TVKNav nav(QStringLiteral("Quil3"));
            QCOMPARE(position(nav), QList<int>({-1, -1, -1, -1, -1}));
            QVERIFY(names(nav, dlMammo).isEmpty());
        }
        // Brings the deleted groups back and removes the orphan. The first navigator is already
        // gone, so it does not stand on rows that are replaced here.
        init();
        TVKNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlDaily, 1000);
        nav.Refresh(dlNom);
        // Daily test 1000 is not the newest one; had the refresh placed the lower levels afresh,
        // 1001 would be current.
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1000, 2001}));
    }

    // A test saved under another reference value leaves the range: the level
    // stands on the row now at its place, and the next edit goes to that
    // row, not over it with the moved test's values.
    void recordLeavingItsRangeOnSave()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        // Reference 100 belongs to the same unit but is not the current one, so saving takes test
        // 1001 out of the range under 101, where 1000 is then the last one left.
        nav.DailyRec()->SetParentID(100);
        QVERIFY(nav.SaveData(false));
        QCOMPARE(Scalar("select MdFkMnID from mad where MdID=1001").toInt(), 100);
        QCOMPARE(nav.DailyRec()->ID(), 1000);
        QCOMPARE(nav.DailyRec()->ParentID(), 101);
        nav.DailyRec()->SetOD(55);
        QVERIFY(nav.SaveData(false));
        QCOMPARE(Scalar("select MdOD from mad where MdID=1000").toInt(), 55);
        QCOMPARE(Scalar("select MdFkMnID from mad where MdID=1000").toInt(), 101);
        // The second edit must reach row 1000 alone; a navigator still holding the moved record
        // would write 55 here.
        QVERIFY(Scalar("select MdOD from mad where MdID=1001").toInt() != 55);
    }

    // ---- Deleting

    void deleteMarksOnly()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        // A pending change of the record must not bring it back.
        nav.DailyRec()->SetOD(77);
        nav.DeleteRecord(dlDaily, 1001);
        nav.Refresh(dlDaily);
        QCOMPARE(nav.DailyRec()->ID(), 1000);
        QVERIFY(nav.SaveData(false));
        QCOMPARE(Scalar("select MdDeleted from mad where MdID=1001").toInt(), 1);
        // The column is still null, so the pending 77 was dropped along with the record and not
        // written by the later save.
        QVERIFY(Scalar("select MdOD from mad where MdID=1001").isNull());

        nav.DeleteRecord(dlMammo, 11);
        nav.Refresh(dlMammo);
        // With unit 11 marked, unit 10 is what remains of the group, and the levels below follow
        // it.
        QCOMPARE(position(nav), QList<int>({1, 10, 103, -1, -1}));
        // Children are not marked; they are out of reach.
        QCOMPARE(Scalar("select count(*) from man where MnFkmaID=11 and MnDeleted=0").toInt(), 2);
        QCOMPARE(Scalar("select count(*) from mad").toInt(), 4);
    }

    void rangeListUnitsDisplayOnly()
    {
        TVKNav nav(QStringLiteral("Quil3"));
        // Without full the records are meant for display only, with it they are complete ones;
        // order and number are the same.
        for (bool full : {false, true}) {
            TVKRecordList list = nav.GetCurRangeList(dlMammo, full);
            QCOMPARE(list.size(), 2);
            QCOMPARE(list[0]->DisplayName(), QStringLiteral("anlage a"));
            QCOMPARE(list[0]->DisplayOnly(), !full);
            TVKNav::FreeRangeList(list);
            // Freeing also empties the list, so no pointers to deleted records stay behind in it.
            QVERIFY(list.isEmpty());
        }
        TVKRecordList tests = nav.GetCurRangeList(dlDaily, false);
        QCOMPARE(tests.size(), 2);
        QCOMPARE(tests[0]->ID(), 1000);
        QCOMPARE(tests[1]->ID(), 1001);
        TVKNav::FreeRangeList(tests);
        QVERIFY(nav.GetCurRangeList(dlYear, true).isEmpty());
        // Building a range list reads the rows without moving the navigator.
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1001, 2001}));
    }

    // ---- Settings, features and tolerances

    void featureSetAndDefinitions()
    {
        exec(QStringLiteral("update maconf set mintval=2 where mname='actfeat'"));
        exec(QStringLiteral("insert into macconf (CfID, CfNumFeatures, CfID1, CfName1, CfFS1, CfID2, CfName2, CfFS2, "
                            "CfID3, CfName3, CfFS3) values (1, 3, 1, 'Dmin', 0, 4, 'LE', 1, 9, 'Kontrast', 2), "
                            "(2, 1, 7, 'Gradient', 0, null, null, null, null, null, null)"));
        TVKNav nav(QStringLiteral("Quil3"));
        QCOMPARE(nav.MammoRec()->ActFeat(), 2);
        // Although the setting is 2, the navigator starts with the three features of set 1; set 2
        // takes their place only with GetConf(2) below.
        QCOMPARE(nav.NumFeatures(), 3);
        // The argument is a position counted from 0, not a feature id: position 1 gives the second
        // feature, whose id is 4. Positions outside the set, on either side, give a null pointer.
        const TConf *second = nav.GetFeatureDef(1);
        QVERIFY(second);
        QCOMPARE(second->Name, QStringLiteral("LE"));
        QCOMPARE(second->ID, 4);
        QCOMPARE(second->FS, 1);
        QCOMPARE(nav.GetFeatureDef(3), nullptr);
        QCOMPARE(nav.GetFeatureDef(-1), nullptr);
        nav.GetConf(2);
        QCOMPARE(nav.NumFeatures(), 1);
        QCOMPARE(nav.GetFeatureDef(0)->Name, QStringLiteral("Gradient"));
        // A set that does not exist leaves no features at all, rather than those of the set loaded
        // before.
        nav.GetConf(99);
        QCOMPARE(nav.NumFeatures(), 0);
        QCOMPARE(nav.GetFeatureDef(0), nullptr);
    }

    void tolerancesRoundTrip_data()
    {
        QTest::addColumn<TVKTolType>("kind");
        QTest::addColumn<double>("limit");
        QTest::addColumn<int>("storedKind");
        QTest::addColumn<int>("storedLimit");
        QTest::addColumn<double>("readBack");
        // Limits are stored as whole hundredths. 0.125 becomes exactly 12.5, a true tie that goes
        // to the even 12 and reads back as 0.12; 0.126 becomes 12.6 and is rounded to 13.
        QTest::newRow("half goes to even") << ttPercent << 0.125 << 0 << 12 << 0.12;
        QTest::newRow("above half rounds up") << ttAbsolute << 0.126 << 1 << 13 << 0.13;
        QTest::newRow("relative") << ttRelative << 1.5 << 2 << 150 << 1.5;
    }

    void tolerancesRoundTrip()
    {
        QFETCH(TVKTolType, kind);
        QFETCH(double, limit);
        QFETCH(int, storedKind);
        QFETCH(int, storedLimit);
        QFETCH(double, readBack);
        TVKNav nav(QStringLiteral("Quil3"));
        TVKTol *tol = nav.Tols().Tol(16);   // MtBildKontrast
        tol->SetTyp(kind);
        tol->SetMinus(limit);
        // Twice the lower limit, so that a mix-up of the two columns would show in the value
        // stored.
        tol->SetPlus(2 * limit);
        QVERIFY(nav.WriteTols());
        QCOMPARE(Scalar("select MtBildKontrastT from mat").toInt(), storedKind);
        QCOMPARE(Scalar("select MtBildKontrastM from mat").toInt(), storedLimit);
        // Writing also hands the tolerances to the current unit's record, which has its own set.
        QCOMPARE(nav.MammoRec()->Tols().Tol(16)->Typ(), kind);

        // A second navigator has to read the table, so it shows the rounded value and not the one
        // still held in memory.
        TVKNav other(QStringLiteral("Quil3"));
        QCOMPARE(other.Tols().Tol(16)->Typ(), kind);
        QCOMPARE(other.Tols().Tol(16)->Minus(), readBack);
        QCOMPARE(other.MammoRec()->Tols().Tol(16)->Minus(), readBack);
    }

    void toleranceUnknownKindAndFailedWrite()
    {
        exec(QStringLiteral("update mat set MtODRefT=1, MtODRefM=10, MtODRefP=20"));
        TVKNav nav(QStringLiteral("Quil3"));
        QCOMPARE(nav.Tols().Tol(1)->Typ(), ttAbsolute);
        // An unknown code keeps the kind read before.
        exec(QStringLiteral("update mat set MtODRefT=3, MtODRefM=30"));
        // Only the kind falls back to the old value; the limit read along with it is taken over,
        // 30 hundredths becoming 0.3.
        nav.ReadTols();
        QCOMPARE(nav.Tols().Tol(1)->Typ(), ttAbsolute);
        QCOMPARE(nav.Tols().Tol(1)->Minus(), 0.3);

        // A limit the column cannot hold: nothing written, the stored
        // tolerances come back, and the caller learns of it.
        nav.Tols().Tol(1)->SetMinus(0.5);
        nav.Tols().Tol(2)->SetPlus(1e12);
        QVERIFY(!nav.WriteTols());
        // The 0.5 could have been stored by itself, but it is given up together with the limit
        // that failed: the tolerances are written all or none, and the unit's own set goes back as
        // well.
        QCOMPARE(nav.Tols().Tol(1)->Minus(), 0.3);
        QCOMPARE(nav.Tols().Tol(2)->Plus(), 0.15);   // as a new database has it
        QCOMPARE(nav.MammoRec()->Tols().Tol(1)->Minus(), 0.3);
        QCOMPARE(Scalar("select MtODRefM from mat").toInt(), 30);
    }
};

// Runs on a QCoreApplication, so the test needs no display; code that creates widgets cannot be
// tested here.
QTEST_GUILESS_MAIN(TestVKNav)
#include "tst_vknav.moc"
