// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "nvnav.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "qltestsupport.h"

using namespace Norv;

namespace {

// Dates are stored as a double counting days, so adding a fraction gives a time on that day:
// day(2025, 12, 31) + 0.4 is still 31 December.
double day(int y, int m, int d)
{
    return QlTDateTime::fromDate(QDate(y, m, d));
}

// The column name goes into the statement text because SQL cannot bind an identifier as a
// parameter. Callers pass literals only.
int counter(const char *column)
{
    return QlScalar(QStringLiteral("select %1 from dinum").arg(QLatin1String(column))).toInt();
}

// Keeps the order of the list, so one comparison checks both the sorting and which rows were left
// out.
QStringList names(const TQlRecordList &list)
{
    QStringList out;
    for (const auto &r : list)
        out << r->DisplayName();
    return out;
}

} // namespace

// The navigator on a small database: two live groups and a deleted one;
// group 1 with units (one of them deleted), unit 10 with two reference
// records, reference 101 with tests.
class TestNvNav : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // QVERIFY2 returns only from this helper. After a failing statement the test is marked as
    // failed, but the calling function runs on.
    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

private slots:
    void initTestCase() { QVERIFY(QlUseTemporaryHome(m_home)); }
    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Runs before each test function and again for each data row, so tests may change the rows and
    // counters below freely. The tables dit and diconf are not reset here; what a test changes
    // there stays until something puts it back.
    void init()
    {
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // An update, not an insert: dinum must already hold its row. The ids handed out start well
        // above the fixed ids below, so a new record cannot collide with them and is easy to
        // recognise.
        exec(QStringLiteral("update dinum set ntgid=100, ntmid=100, ntnid=1000, ntdid=1000, ntwid=1000, "
                            "ntmoid=1000, nteid=500"));
        // The deleted group would sort first by name, so a navigator that showed it would not
        // start on Tango.
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'Tango', 0), (2, 'Vogel', 0), "
                            "(3, 'Alt', 1)"));
        // Inserted out of order on purpose. By plain character codes the Ü would come after Z, and
        // the deleted Alpha would lead the list if it were shown.
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaDeleted) values (10, 1, 'Zeta', 0), "
                            "(11, 1, 'Übung', 0), (12, 1, 'Vogel', 0), (13, 1, 'Alpha', 1), (14, 2, 'Beta', 0)"));
        // Reference 102 has the latest date but is deleted, which leaves 101 as the newest live
        // one. The tests below hang on 101.
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnDeleted) values (100, 11, %1, 0), "
                            "(101, 11, %2, 0), (102, 11, %3, 1)")
                 .arg(day(2025, 1, 1))
                 .arg(day(2025, 6, 1))
                 .arg(day(2025, 9, 1)));
        // Two tests on neighbouring days with a time part. The differing OD values, 140 and 141,
        // show later which row was read or written.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values (200, 101, %1, 140, "
                            "0), (201, 101, %2, 141, 0)")
                 .arg(day(2025, 12, 30) + 0.4)
                 .arg(day(2025, 12, 31) + 0.4));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwDeleted) values (300, 101, %1, 0)")
                 .arg(day(2025, 12, 29)));
        exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmoDeleted) values (400, 101, %1, 0)")
                 .arg(day(2025, 12, 15)));
    }

    // Groups and units by the locale's collation ("Übung" before "Vogel"),
    // deleted rows never shown, the newest reference and test of a parent.
    void walk()
    {
        // A fresh navigator stands on the first group and unit by name, but on the latest record
        // by date at the levels below.
        TNorvNav nav(QStringLiteral("Quil3"));
        QCOMPARE(nav.GroupRec()->Name(), QStringLiteral("Tango"));
        QCOMPARE(nav.MammoRec()->Name(), QStringLiteral("Übung"));
        QCOMPARE(nav.NomRec()->ID(), 101);
        QCOMPARE(nav.DailyRec()->ID(), 201);
        QCOMPARE(nav.WeeklyRec()->ID(), 300);
        QCOMPARE(nav.MonthlyRec()->ID(), 400);
        QCOMPARE(names(nav.GetCurRangeList(dlMammo, false)),
                 QStringList({QStringLiteral("Übung"), QStringLiteral("Vogel"), QStringLiteral("Zeta")}));

        // At the dated levels Prior goes to the older record, here from 31 back to 30 December.
        nav.Prior(dlDaily);
        QCOMPARE(nav.DailyRec()->ID(), 200);
        nav.Next(dlMammo);
        QCOMPARE(nav.MammoRec()->Name(), QStringLiteral("Vogel"));
        // A unit without references empties the levels below.
        QCOMPARE(nav.NomRec()->ID(), -1);
        QCOMPARE(nav.DailyRec()->ID(), -1);
        // Changing the group also repositions the unit level: Beta is the only live unit of group
        // 2.
        nav.Next(dlGroup);
        QCOMPARE(nav.GroupRec()->Name(), QStringLiteral("Vogel"));
        QCOMPARE(nav.MammoRec()->ID(), 14);
        // Vogel is the last group, so a further Next stays where it is.
        nav.Next(dlGroup);
        QCOMPARE(nav.GroupRec()->Name(), QStringLiteral("Vogel"));

        // The copy takes over the current position. A navigator built from scratch would stand on
        // Tango again.
        TNorvNav copy(nav);
        QCOMPARE(copy.GroupRec()->ID(), 2);
        QCOMPARE(copy.MammoRec()->ID(), 14);

        // The range list reads the rows afresh, another user's new row too.
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaDeleted) values (15, 2, 'Anton', 0)"));
        QCOMPARE(names(nav.GetCurRangeList(dlMammo, false)),
                 QStringList({QStringLiteral("Anton"), QStringLiteral("Beta")}));
    }

    // The ranges are answered from the index.
    void rangeUsesIndex_data()
    {
        QTest::addColumn<QString>("table");
        for (const char *t : {"dianl", "din", "did", "diw", "dimo"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }

    void rangeUsesIndex()
    {
        QFETCH(QString, table);
        QlTable t(QStringLiteral("Quil3"), table);
        t.setIndexName(QStringLiteral("NavIdx"));
        t.open();
        // Lower and upper bound are equal, which pins the two leading key values to 0 and 11.
        t.setRange({0, 11}, {0, 11});
        const QString plan = t.queryPlan().join(QLatin1Char('\n'));
        QVERIFY2(plan.contains(QStringLiteral("NavIdx"), Qt::CaseInsensitive), qPrintable(plan));
    }

    void newIds()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        // Set in the tests that make NewID fail on purpose, where the repeated attempts would
        // otherwise add waiting time.
        nav.SetNewIDDelay(1);
        // NewID answers the counter's present value and then raises it by one: 1000 is handed out
        // and 1001 is stored.
        QCOMPARE(nav.NewID(dlMonthly), 1000);
        QCOMPARE(counter("ntmoid"), 1001);
        QCOMPARE(nav.NewID(dlEntw), 500);
        QCOMPARE(nav.NewID(dlYear), -1);

        // A counter that cannot give an id: five attempts, then -1, and no
        // record is overwritten.
        exec(QStringLiteral("update dinum set ntdid=-1"));
        // Taken before the refused call to show that the current record stays in place when no id
        // can be had.
        const int before = nav.DailyRec()->ID();
        QVERIFY(!nav.NewRecord(dlDaily));
        QCOMPARE(nav.DailyRec()->ID(), before);
        QVERIFY(!nav.HasChanged());

        // Held by another connection for longer than the attempts last.
        exec(QStringLiteral("update dinum set ntdid=7"));
        // A second connection is needed because a lock held by the navigator's own connection
        // would not block it.
        QSqlDatabase other = QlDatabase::newConnection();
        const QString otherName = other.connectionName();
        {
            // The query lives in an inner block so that it is destroyed before its connection is
            // closed.
            QSqlQuery lock(other);
            // BEGIN IMMEDIATE takes SQLite's write lock at once, not at the first write, so the
            // counter can be read but not raised.
            QVERIFY2(lock.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(lock.lastError().text()));
            QCOMPARE(nav.NewID(dlDaily), -1);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        // Qt wants no live handle on a connection that is being removed. The name was saved
        // earlier because the emptied handle no longer knows it.
        other = QSqlDatabase();
        QlDatabase::closeConnection(otherName);
        // The blocked attempts used up no number: 7 is still the next id.
        QCOMPARE(nav.NewID(dlDaily), 7);
        QCOMPARE(counter("ntdid"), 8);
    }

    void newUnit_data()
    {
        QTest::addColumn<bool>("withStdEntw");
        QTest::newRow("with processor row") << true;
        QTest::newRow("id only") << false;
    }

    void newUnit()
    {
        QFETCH(bool, withStdEntw);
        TNorvNav nav(QStringLiteral("Quil3"));
        // The second argument decides only whether a diem row is written. The processor id 500 is
        // drawn and entered in the unit in both cases.
        QVERIFY(nav.NewRecord(dlMammo, withStdEntw));
        TNorvMammo *unit = nav.MammoRec();
        QCOMPARE(unit->ID(), 100);
        QCOMPARE(unit->ParentID(), 1);
        QCOMPARE(unit->StdEntw(), 500);
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from diem where DeID=500 and DeFkDaid=100")).toInt(),
                 withStdEntw ? 1 : 0);
        unit->SetName(QStringLiteral("Neu"));
        QVERIFY(nav.SaveData(false));
        QCOMPARE(QlScalar(QStringLiteral("select DaName from dianl where DaID=100")).toString(), QStringLiteral("Neu"));
        QCOMPARE(QlScalar(QStringLiteral("select DaStdEntw from dianl where DaID=100")).toInt(), 500);
    }

    // Without a processor id the unit has no standard processor, and no
    // processor row with the key -1 is made.
    void newUnitWithoutProcessorId()
    {
        // Only the processor counter is unusable; the unit itself still gets id 100.
        exec(QStringLiteral("update dinum set nteid=-1"));
        TNorvNav nav(QStringLiteral("Quil3"));
        nav.SetNewIDDelay(1);
        QVERIFY(nav.NewRecord(dlMammo, true));
        QCOMPARE(nav.MammoRec()->ID(), 100);
        QCOMPARE(nav.MammoRec()->StdEntw(), -1);
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from diem")).toInt(), 0);
        QVERIFY(nav.SaveData(false));
        QCOMPARE(QlScalar(QStringLiteral("select DaStdEntw from dianl where DaID=100")).toInt(), -1);
    }

    // Answers to the save question: save writes, undo reads back, cancel
    // keeps the change and does not move.
    void saveAndUndo()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        // The handler captures this by reference, so assigning a new value later changes the next
        // reply without setting the handler again.
        TQlSaveConfirm answer = qscCancel;
        int asked = 0;
        nav.SetOnSaveConfirmation([&](TQlNavigator *) {
            ++asked;
            return answer;
        });
        nav.DailyRec()->SetOD(155);
        QVERIFY(nav.HasChanged());
        // A move with unsaved changes asks first. With cancel the record stays 201 and still holds
        // 155, so the SaveData(true) below is refused too.
        nav.Prior(dlDaily);
        QCOMPARE(asked, 1);
        QCOMPARE(nav.DailyRec()->ID(), 201);
        QVERIFY(!nav.SaveData(true));

        // The 155 still pending from above is dropped and the move goes ahead. Coming back with
        // Next reads 141 from the table.
        answer = qscUndo;
        nav.Prior(dlDaily);
        QCOMPARE(nav.DailyRec()->ID(), 200);
        QCOMPARE(QlScalar(QStringLiteral("select DdOD from did where DdID=201")).toInt(), 141);
        nav.Next(dlDaily);
        QCOMPARE(nav.DailyRec()->OD(), 141);

        // The value 160 must reach row 201 before the navigator leaves it for 200.
        answer = qscSave;
        nav.DailyRec()->SetOD(160);
        nav.Prior(dlDaily);
        QCOMPARE(QlScalar(QStringLiteral("select DdOD from did where DdID=201")).toInt(), 160);
        QCOMPARE(nav.DailyRec()->ID(), 200);
    }

    void softDelete()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        // This unsaved change must be lost with the deletion: the row keeps 141 and only its
        // deleted flag is set.
        nav.DailyRec()->SetOD(1);
        nav.DeleteRecord(dlDaily, 201);
        nav.Refresh(dlDaily);
        QCOMPARE(QlScalar(QStringLiteral("select DdDeleted from did where DdID=201")).toInt(), 1);
        QCOMPARE(QlScalar(QStringLiteral("select DdOD from did where DdID=201")).toInt(), 141);
        QCOMPARE(nav.DailyRec()->ID(), 200);
        QCOMPARE(nav.RangeCount(dlDaily), 1);
    }

    // One test per period: a day, a calendar week (across the year's end),
    // a month (December runs into January).
    void periods_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("date");
        QTest::addColumn<bool>("created");
        // Compared with test 201 at 31 December plus 0.4: the later time of day does not make it a
        // new day.
        QTest::newRow("daily, same day") << int(dlDaily) << day(2025, 12, 31) + 0.9 << false;
        QTest::newRow("daily, next day") << int(dlDaily) << day(2026, 1, 1) << true;
        // Week 1 of 2026 runs from 29 December 2025.
        QTest::newRow("weekly, same week next year") << int(dlWeekly) << day(2026, 1, 4) << false;
        // 5 January 2026 is a Monday and opens week 2, while the existing weekly test lies on
        // Monday, 29 December.
        QTest::newRow("weekly, next week") << int(dlWeekly) << day(2026, 1, 5) << true;
        QTest::newRow("monthly, same month") << int(dlMonthly) << day(2025, 12, 31) << false;
        QTest::newRow("monthly, January") << int(dlMonthly) << day(2026, 1, 1) << true;
        QTest::newRow("reference, same day") << int(dlNom) << day(2025, 6, 1) + 0.5 << false;
        QTest::newRow("reference, other day") << int(dlNom) << day(2025, 6, 2) << true;
    }

    void periods()
    {
        QFETCH(int, level);
        QFETCH(double, date);
        QFETCH(bool, created);
        TNorvNav nav(QStringLiteral("Quil3"));
        bool answer = false;
        switch (level) {
        case dlNom:
            answer = nav.NewNom(date);
            break;
        case dlDaily:
            // The 7 is the processor id, found again in DdFkDeID at the end of the test.
            answer = nav.NewDaily(date, 7);
            break;
        case dlWeekly:
            answer = nav.NewWeekly(date);
            break;
        default:
            answer = nav.NewMonthly(date);
            break;
        }
        QCOMPARE(answer, created);
        const QString table = nav.LevelDef(level).table;
        // The counters of all four levels tested here start at 1000, so that id can only belong to
        // a row made by this call. A refused call must leave none.
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from %1 where %2=1000").arg(table, nav.LevelDef(level).idColumn))
                     .toInt(),
                 created ? 1 : 0);
        if (created) {
            QCOMPARE(nav.Record(level)->ID(), 1000);
            // The new record is already stored when the call returns; no SaveData is needed.
            QVERIFY(!nav.HasChanged());
            QCOMPARE(QlScalar(QStringLiteral("select %1 from %2 where %3=1000")
                                  .arg(nav.LevelDef(level).orderColumn, table, nav.LevelDef(level).idColumn))
                         .toDouble(),
                     date);
        }
        if (created && level == dlDaily)
            QCOMPARE(QlScalar(QStringLiteral("select DdFkDeID from did where DdID=1000")).toInt(), 7);
    }

    void tolerances()
    {
        // Type code 1 reads as absolute and 2 as relative. Limits are stored as whole hundredths,
        // so 15 becomes 0.15 and, on the way back, 0.07 becomes 7.
        exec(QStringLiteral("update dit set DtLET=1, DtLEM=15, DtLEP=20, DtODRefT=2, DtGrad12T=9"));
        TNorvNav nav(QStringLiteral("Quil3"));
        QCOMPARE(int(nav.Tols().LE.Typ), int(ttAbsolute));
        QCOMPARE(nav.Tols().LE.Minus, 0.15);
        QCOMPARE(nav.Tols().LE.Plus, 0.2);
        QCOMPARE(int(nav.Tols().ODRef.Typ), int(ttRelative));
        // An unknown code leaves the type as it was (percent).
        QCOMPARE(int(nav.Tols().Grad12.Typ), int(ttPercent));
        QCOMPARE(nav.MammoRec()->Tols().LE, nav.Tols().LE);

        nav.Tols().LK.Typ = ttRelative;
        nav.Tols().LK.Minus = 0.07;
        nav.WriteTols();
        QCOMPARE(QlScalar(QStringLiteral("select DtLKT from dit")).toInt(), 2);
        QCOMPARE(QlScalar(QStringLiteral("select DtLKM from dit")).toInt(), 7);
        QCOMPARE(QlScalar(QStringLiteral("select DtLET from dit")).toInt(), 1);
    }

    void featureConfiguration()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        QCOMPARE(nav.NumFeatures(), 12);
        // The index counts from 0 and is not the feature's ID: index 2 holds ID 3. With 12
        // features, 11 is the last valid index, and others answer null.
        QCOMPARE(nav.GetFeatureDef(2)->ID, 3);
        QCOMPARE(nav.GetFeatureDef(2)->Name, QStringLiteral("LE"));
        QVERIFY(!nav.GetFeatureDef(12));
        QVERIFY(!nav.GetFeatureDef(-1));
        // A configuration number without features empties the list instead of keeping the previous
        // one.
        nav.GetConf(99);
        QCOMPARE(nav.NumFeatures(), 0);
        exec(QStringLiteral("update diconf set dintval=3 where dname='actfeat'"));
        TNorvNav other(QStringLiteral("Quil3"));
        QCOMPARE(other.MammoRec()->ActFeat(), 3);
        // Put back by hand because init() does not touch diconf.
        exec(QStringLiteral("update diconf set dintval=0 where dname='actfeat'"));
    }
};

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestNvNav)
#include "tst_nvnav.moc"
