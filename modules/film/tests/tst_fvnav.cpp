// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "fvnav.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "filmfixture_film.h"
#include "testutil_film.h"

#include <memory>

using namespace Korv;
using namespace filmfixture;

Q_DECLARE_METATYPE(TSaveConfirm)

// The navigator over a small fixture:
//   groups   1 Alpha, 2 beta, 3 Übung, 4 Tango, 5 Vogel, 6 zzzzzzzz,
//            7 Gelöscht (deleted)
//   configs  of group 1: 10 "Entwickler B", 11 "entwickler a", 12 "Alt"
//            (deleted); 20 "Fremd" of group 2
//   refs     of config 11: 100 (1 Jan 2024), 101 (1 Mar 2024), 102 (1 May
//            2024, deleted); 103 of config 10
//   meas.    of ref 101: 1000 (2 Mar 08:00 #1), 1001 (2 Mar 09:00 #2), 1002
//            (3 Mar #1), 1003 (4 Mar, deleted); 1004 of ref 100 (5 Jan);
//            1005 of ref 103
//   singles  1 "Probe" (10 Feb), 2 "Ärger", 3 "probe" (9 Feb)
// New keys start at 5000 on every level.
class TestFVNav : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // A day number as SQL text with every digit: QString::arg(double) keeps
    // only six significant digits, which would shift the time of day.
    static QString sqlDay(int y, int m, int d, int h = 0)
    {
        return QString::number(day(y, m, d, h), 'f', 10);
    }

    static QStringList names(TFVNav &nav, TFVDataLevel level)
    {
        TFVRecordList list = nav.GetCurRangeList(level);
        QStringList result;
        for (TFVDataRecord *record : std::as_const(list))
            result.append(record->DisplayName());
        TFVNav::FreeRangeList(list);
        return result;
    }

    static QList<int> ids(TFVNav &nav, TFVDataLevel level)
    {
        TFVRecordList list = nav.GetCurRangeList(level);
        QList<int> result;
        for (TFVDataRecord *record : std::as_const(list))
            result.append(record->ID());
        TFVNav::FreeRangeList(list);
        return result;
    }

    // The IDs of the current records, group to single measurement.
    static QList<int> position(const TFVNav &nav)
    {
        return {nav.GroupID(), nav.CombID(), nav.NomID(), nav.ActID(), nav.SingleID()};
    }

private slots:
    void initTestCase() { QVERIFY(UseTemporaryHome(m_home)); }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void init()
    {
        ClearFilmTables();
        exec(QStringLiteral("delete from config where Key in ('pdmin', 'pd21', 'mkontrind', 'plk')"));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values "
                            "(1, 'Alpha', 0), (2, 'beta', 0), (3, 'Übung', 0), (4, 'Tango', 0), "
                            "(5, 'Vogel', 0), (6, 'zzzzzzzz', 0), (7, 'Gelöscht', 1)"));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CDeleted) values "
                            "(10, 1, 'Entwickler B', 0), (11, 1, 'entwickler a', 0), (12, 1, 'Alt', 1), "
                            "(20, 2, 'Fremd', 0)"));
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NDeleted) values "
                            "(100, 11, %1, 0), (101, 11, %2, 0), (102, 11, %3, 1), (103, 10, %2, 0)")
                 .arg(sqlDay(2024, 1, 1))
                 .arg(sqlDay(2024, 3, 1))
                 .arg(sqlDay(2024, 5, 1)));
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ATemp, ADeleted) values "
                            "(1000, 101, 11, %1, 1, 20.5, 0), (1001, 101, 11, %2, 2, 21, 0), "
                            "(1002, 101, 11, %3, 1, 22, 0), (1003, 101, 11, %4, 1, 23, 1), "
                            "(1004, 100, 11, %5, 1, 24, 0), (1005, 103, 10, %5, 1, 25, 0)")
                 .arg(sqlDay(2024, 3, 2, 8))
                 .arg(sqlDay(2024, 3, 2, 9))
                 .arg(sqlDay(2024, 3, 3))
                 .arg(sqlDay(2024, 3, 4))
                 .arg(sqlDay(2024, 1, 5)));
        exec(QStringLiteral("insert into fvezm (EmID, EmName, EmDate, EmTime, EmDeleted) values "
                            "(1, 'Probe', %1, 0, 0), (2, 'Ärger', %1, 0, 0), (3, 'probe', %2, 0, 0)")
                 .arg(sqlDay(2024, 2, 10))
                 .arg(sqlDay(2024, 2, 9)));
        ClearRepairFlag();
    }

    // First group by name, its first configuration by name, that one's
    // newest reference value and the newest measurement of that.
    void initialPosition()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        QCOMPARE(position(nav), QList<int>({1, 11, 101, 1002, 2}));
        QCOMPARE(nav.CombRec()->Name(), QStringLiteral("entwickler a"));
        QCOMPARE(nav.ActRec()->Temp(), 22.0);
        QVERIFY(!nav.HasChanged());
        QCOMPARE(nav.dbName(), QStringLiteral("QuilDB"));
    }

    // Every level reads its range by a search of its index, never a scan
    // of the table or of the whole index (which grows with the years).
    void rangesSearchTheIndex_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("measurementMode");
        QTest::addColumn<QString>("index");
        QTest::newRow("groups") << int(dlGroup) << false << "fvgroup_NavIdx";
        QTest::newRow("configurations") << int(dlComb) << false << "fvcomb_NavIdx";
        QTest::newRow("reference values") << int(dlNom) << false << "fvnom_NavIdx";
        QTest::newRow("measurements") << int(dlAct) << false << "fvact_NavIdx";
        QTest::newRow("measurements, measurement mode") << int(dlAct) << true << "fvact_PrnIdx";
        QTest::newRow("single measurements") << int(dlSingle) << false << "fvezm_NavIdx";
    }

    void rangesSearchTheIndex()
    {
        QFETCH(int, level);
        QFETCH(bool, measurementMode);
        QFETCH(QString, index);
        TFVNav nav(QStringLiteral("Quil3"));
        nav.SetCombActMode(measurementMode);
        QCOMPARE(position(nav).at(level) > 0, true);
        const QStringList plan = nav.RangePlan(TFVDataLevel(level));
        QCOMPARE(plan.size(), 1);
        QVERIFY2(plan.first().startsWith(QStringLiteral("SEARCH ")) && plan.first().contains(QStringLiteral("INDEX ") + index),
                 qPrintable(plan.first()));
    }

    // A database without data: every level is empty, moves do nothing, and
    // the first group is created as the main window does it.
    void emptyDatabase()
    {
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvezm"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        TFVNav nav(QStringLiteral("Quil3"));
        QCOMPARE(position(nav), QList<int>({-1, -1, -1, -1, -1}));
        nav.Next(dlGroup);
        nav.Last(dlAct);
        nav.GotoID(dlComb, 10);
        QCOMPARE(position(nav), QList<int>({-1, -1, -1, -1, -1}));
        QVERIFY(nav.GetCurRangeList(dlAct).isEmpty());
        QVERIFY(!nav.HasChanged());

        QVERIFY(nav.NewRecord(dlGroup));
        nav.GroupRec()->SetName(QStringLiteral("Quillane"));
        QVERIFY(nav.SaveData(false));
        QCOMPARE(position(nav), QList<int>({5000, -1, -1, -1, -1}));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvgroup where GrpDeleted=0")).toInt(), 1);
        QVERIFY(nav.NewRecord(dlComb));
        QCOMPARE(nav.CombRec()->ParentID(), 5000);
    }

    // Names sort with the collation: "Übung" between "Tango" and "Vogel",
    // and neither it nor the run of "z" is cut off; deleted rows never show.
    void walkGroupsByCollation()
    {
        const QStringList expected{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Tango"),
                                   QStringLiteral("Übung"), QStringLiteral("Vogel"), QStringLiteral("zzzzzzzz")};
        TFVNav nav(QStringLiteral("Quil3"));
        QCOMPARE(names(nav, dlGroup), expected);

        QStringList walked{nav.GroupRec()->Name()};
        for (int i = 0; i < expected.size(); ++i) {   // one more than needed: stays on the last
            nav.Next(dlGroup);
            if (walked.last() != nav.GroupRec()->Name())
                walked.append(nav.GroupRec()->Name());
        }
        QCOMPARE(walked, expected);
        nav.Prior(dlGroup);
        nav.Prior(dlGroup);
        QCOMPARE(nav.GroupRec()->Name(), QStringLiteral("Übung"));
        nav.First(dlGroup);
        QCOMPARE(nav.GroupID(), 1);
        nav.Prior(dlGroup);
        QCOMPARE(nav.GroupID(), 1);

        QCOMPARE(names(nav, dlSingle).size(), 3);
        QCOMPARE(ids(nav, dlSingle), QList<int>({2, 3, 1}));   // Ärger, then probe by date
    }

    // Single measurements repeat their names: names equal under the
    // collation (any case) keep together, ordered by day and time of day,
    // wherever they stand in the table.
    void singlesByNameThenDayAndTime()
    {
        exec(QStringLiteral("insert into fvezm (EmID, EmName, EmDate, EmTime, EmDeleted) values "
                            "(21, 'Zeta', %1, %2, 0), (22, 'alpha', %3, 0, 0), (23, 'ZETA', %1, %4, 0), "
                            "(24, 'Älter', %5, 0, 0), (25, 'ALPHA', %6, 0, 0), (26, 'zeta', %7, %8, 0), "
                            "(27, 'alpha', %3, 0, 1)")
                 .arg(sqlDay(2024, 1, 5), QString::number(10 / 24.0, 'f', 10), sqlDay(2024, 1, 7),
                      QString::number(8 / 24.0, 'f', 10), sqlDay(2024, 1, 1), sqlDay(2024, 1, 6), sqlDay(2024, 1, 4),
                      QString::number(23 / 24.0, 'f', 10)));
        TFVNav nav(QStringLiteral("Quil3"));
        const QList<int> expected{25, 22, 24, 2, 3, 1, 26, 23, 21};
        QCOMPARE(ids(nav, dlSingle), expected);
        QList<int> walked{nav.SingleID()};
        for (int i = 1; i < expected.size(); ++i) {
            nav.Next(dlSingle);
            walked.append(nav.SingleID());
        }
        QCOMPARE(walked, expected);
    }

    void levelsFollowTheirParent()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        QList<TFVDataLevel> changed;
        nav.SetOnDataChange([&](TFVNav *sender, TFVDataLevel level) {
            QCOMPARE(sender, &nav);
            changed.append(level);
        });
        QCOMPARE(ids(nav, dlComb), QList<int>({11, 10}));
        QCOMPARE(ids(nav, dlNom), QList<int>({100, 101}));
        QCOMPARE(ids(nav, dlAct), QList<int>({1000, 1001, 1002}));

        nav.GotoID(dlComb, 10);
        QCOMPARE(changed, QList<TFVDataLevel>({dlComb, dlNom, dlAct}));
        QCOMPARE(position(nav).mid(1, 3), QList<int>({10, 103, 1005}));

        nav.GotoID(dlComb, 11);
        nav.GotoID(dlNom, 100);
        QCOMPARE(nav.ActID(), 1004);
        nav.Prior(dlNom);   // already first: stays
        QCOMPARE(nav.NomID(), 100);
        nav.Next(dlNom);
        QCOMPARE(nav.ActID(), 1002);
        nav.First(dlAct);
        QCOMPARE(nav.ActID(), 1000);

        // A group without configurations empties the levels below it.
        nav.Last(dlGroup);
        QCOMPARE(position(nav).mid(0, 4), QList<int>({6, -1, -1, -1}));
        QVERIFY(!nav.CombRec()->IsValid());
        QVERIFY(ids(nav, dlNom).isEmpty());
    }

    void gotoIdOutsideRange()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.GotoID(dlNom, 100);
        int calls = 0;
        nav.SetOnDataChange([&](TFVNav *, TFVDataLevel) { ++calls; });
        nav.GotoID(dlComb, 20);   // a configuration of another group
        QCOMPARE(nav.CombID(), 11);
        QCOMPARE(calls, 3);       // the row is read again and the levels below follow
        QCOMPARE(nav.NomID(), 101);
        nav.GotoID(dlComb, 12);   // deleted
        QCOMPARE(nav.CombID(), 11);
    }

    void measurementMode()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.SetCombActMode(true);
        QVERIFY(nav.CombActMode());
        QCOMPARE(ids(nav, dlAct), QList<int>({1004, 1000, 1001, 1002}));
        QCOMPARE(nav.ActID(), 1002);
        nav.First(dlAct);
        QCOMPARE(nav.ActID(), 1004);
        nav.Next(dlAct);
        QCOMPARE(nav.ActID(), 1000);
        nav.SetCombActMode(false);
        QCOMPARE(ids(nav, dlAct), QList<int>({1000, 1001, 1002}));
    }

    void newRecordsAndSave()
    {
        exec(QStringLiteral("insert into config (Key, Value) values ('pdmin', '15'), ('pd21', '30'), ('mkontrind', '7'), "
                            "('plk', '0')"));
        TFVNav nav(QStringLiteral("QuilDB"));
        QList<TFVDataLevel> posted;
        nav.SetAfterPost([&](TFVNav *, TFVDataLevel level) { posted.append(level); });

        QVERIFY(nav.NewRecord(dlComb));
        QCOMPARE(nav.CombID(), 5000);
        QVERIFY(nav.CombRec()->IsNew());
        QCOMPARE(nav.CombRec()->ParentID(), 1);
        QCOMPARE(nav.CombRec()->ActFeat(), FVAllFeatures);
        QVERIFY(nav.HasChanged());
        QVERIFY(!nav.NomRec()->IsValid());   // the new configuration has no reference values
        QCOMPARE(scalar(QStringLiteral("select ntcid from fvnum")).toInt(), 5001);
        nav.CombRec()->SetName(QStringLiteral("Neu"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb where CID=5000")).toInt(), 0);

        QVERIFY(nav.NewRecord(dlNom));
        QCOMPARE(nav.NomRec()->ParentID(), 5000);
        QCOMPARE(nav.NomRec()->Plus().GetFeatures(0), 15);
        QCOMPARE(nav.NomRec()->Plus().GetFeatures(1), 30);
        QCOMPARE(nav.NomRec()->Plus().GetFeatures(2), -1);   // missing key: no tolerance, not 0,00
        QCOMPARE(nav.NomRec()->Plus().GetFeatures(3), 0);    // a stored 0 is one
        QCOMPARE(nav.NomRec()->Minus().GetFeatures(8), 7);
        nav.NomRec()->SetDate(day(2024, 6, 1));

        QVERIFY(nav.NewRecord(dlAct));
        QCOMPARE(nav.ActRec()->ParentID(), 5000);
        QCOMPARE(nav.ActRec()->ParentCombID(), 5000);
        nav.ActRec()->SetDate(day(2024, 6, 2));
        nav.ActRec()->SetNumber(1);

        QVERIFY(nav.SaveData(false));
        QCOMPARE(posted, QList<TFVDataLevel>({dlComb, dlNom, dlAct}));
        QVERIFY(!nav.HasChanged());
        QCOMPARE(scalar(QStringLiteral("select CName || '/' || CFkGroup || '/' || CDeleted from fvcomb where CID=5000")).toString(),
                 QStringLiteral("Neu/1/0"));
        QCOMPARE(scalar(QStringLiteral("select NFkCID from fvnom where NID=5000")).toInt(), 5000);
        QCOMPARE(scalar(QStringLiteral("select AFkNID || '/' || AFkCID from fvact where AID=5000")).toString(),
                 QStringLiteral("5000/5000"));
        QCOMPARE(position(nav).mid(1, 3), QList<int>({5000, 5000, 5000}));
        QCOMPARE(ids(nav, dlComb), QList<int>({11, 10, 5000}));   // "Neu" after "Entwickler B"

        // The saved record is in its range: walking reaches it again.
        nav.First(dlComb);
        QCOMPARE(nav.CombID(), 11);
        nav.Last(dlComb);
        QCOMPARE(nav.CombID(), 5000);
        QCOMPARE(nav.ActID(), 5000);
    }

    // A new record replaces a record with a pending change: that change is
    // written to its own row first, never onto the new one's.
    void newRecordAfterPendingEdit()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.ActRec()->SetTemp(30.0);
        QVERIFY(nav.NewRecord(dlAct));
        QCOMPARE(scalar(QStringLiteral("select ATemp from fvact where AID=1002")).toDouble(), 30.0);
        nav.ActRec()->SetNumber(9);
        nav.SaveData(false);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvact")).toInt(), 7);
        QCOMPARE(scalar(QStringLiteral("select ANumber from fvact where AID=5000")).toInt(), 9);
    }

    void noKeyNoRecord()
    {
        exec(QStringLiteral("update fvnum set ntcid=-1"));
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.SetNewIDDelay(1);
        QVERIFY(!nav.NewRecord(dlComb));
        QCOMPARE(nav.CombID(), 11);
        QVERIFY(!nav.HasChanged());
        QCOMPARE(nav.NomID(), 101);
    }

    void confirmationOnMove_data()
    {
        QTest::addColumn<TSaveConfirm>("answer");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("combAfter");
        QTest::newRow("save") << scSave << 31.5 << 10;
        QTest::newRow("undo") << scUndo << 22.0 << 10;
        QTest::newRow("cancel") << scCancel << 22.0 << 11;
    }

    // A move with a changed measurement pending asks once.
    void confirmationOnMove()
    {
        QFETCH(TSaveConfirm, answer);
        QFETCH(double, stored);
        QFETCH(int, combAfter);
        TFVNav nav(QStringLiteral("QuilDB"));
        int asked = 0;
        nav.SetOnSaveConfirmation([&](TFVNav *) {
            ++asked;
            return answer;
        });
        nav.ActRec()->SetTemp(31.5);
        nav.Next(dlComb);
        QCOMPARE(asked, 1);
        QCOMPARE(nav.CombID(), combAfter);
        QCOMPARE(scalar(QStringLiteral("select ATemp from fvact where AID=1002")).toDouble(), stored);
        if (answer == scCancel) {
            // Still pending, and still written by the next save.
            QVERIFY(nav.HasChanged());
            QCOMPARE(nav.ActRec()->Temp(), 31.5);
            QVERIFY(nav.SaveData(false));
            QCOMPARE(asked, 1);
            QCOMPARE(scalar(QStringLiteral("select ATemp from fvact where AID=1002")).toDouble(), 31.5);
        } else {
            QVERIFY(!nav.HasChanged());
            nav.GotoID(dlComb, 11);
            QCOMPARE(nav.ActRec()->Temp(), stored);
        }
    }

    void undoNewRecord()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.SetOnSaveConfirmation([](TFVNav *) { return scUndo; });
        QVERIFY(nav.NewRecord(dlComb));
        nav.CombRec()->SetName(QStringLiteral("verworfen"));
        QVERIFY(nav.SaveData(true));
        QCOMPARE(position(nav).mid(1, 3), QList<int>({11, 101, 1002}));
        QVERIFY(!nav.HasChanged());
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb")).toInt(), 4);
        // Nothing is left pending that a later save could write.
        nav.CombRec()->SetName(QStringLiteral("umbenannt"));
        QVERIFY(nav.SaveData(false));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb")).toInt(), 4);
        QCOMPARE(scalar(QStringLiteral("select CName from fvcomb where CID=11")).toString(), QStringLiteral("umbenannt"));
    }

    void destroyingAsks()
    {
        int asked = 0;
        {
            TFVNav nav(QStringLiteral("QuilDB"));
            nav.SetOnSaveConfirmation([&](TFVNav *) {
                ++asked;
                return scSave;
            });
            nav.GroupRec()->SetName(QStringLiteral("Alpha 2"));
        }
        QCOMPARE(asked, 1);
        QCOMPARE(scalar(QStringLiteral("select GrpName from fvgroup where GrpID=1")).toString(), QStringLiteral("Alpha 2"));
    }

    // Without a host no message box can be shown: the changes are saved as
    // they are without a handler, not lost.
    void askUserWithoutHost()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.SetOnSaveConfirmation(&TFVNav::AskSaveConfirmation);
        nav.SingleRec()->SetName(QStringLiteral("Ärger 2"));
        nav.Next(dlSingle);
        QCOMPARE(scalar(QStringLiteral("select EmName from fvezm where EmID=2")).toString(), QStringLiteral("Ärger 2"));
        QCOMPARE(nav.SingleID(), 3);
    }

    // Moves that do not ask (GotoID, following a parent) write a pending
    // change of the level they move instead of dropping it.
    void moveWithoutAskingWrites()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        int asked = 0;
        nav.SetOnSaveConfirmation([&](TFVNav *) {
            ++asked;
            return scCancel;
        });
        nav.ActRec()->SetTemp(40.0);
        nav.GotoID(dlAct, 1000);
        QCOMPARE(nav.ActID(), 1000);
        QCOMPARE(scalar(QStringLiteral("select ATemp from fvact where AID=1002")).toDouble(), 40.0);
        nav.ActRec()->SetTemp(41.0);
        nav.GotoID(dlComb, 10);
        QCOMPARE(nav.ActID(), 1005);
        QCOMPARE(scalar(QStringLiteral("select ATemp from fvact where AID=1000")).toDouble(), 41.0);
        QCOMPARE(asked, 0);
        QVERIFY(!nav.HasChanged());
    }

    void softDelete()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.DeleteRecord(dlComb, 11);
        QCOMPARE(scalar(QStringLiteral("select CDeleted from fvcomb where CID=11")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvcomb")).toInt(), 4);
        QCOMPARE(nav.CombID(), 11);   // not re-read until Refresh
        nav.Refresh(dlComb);
        QCOMPARE(position(nav).mid(1, 3), QList<int>({10, 103, 1005}));
        QCOMPARE(ids(nav, dlComb), QList<int>({10}));
        // Its reference values and measurements stay, but are not reached.
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvnom where NFkCID=11 and NDeleted=0")).toInt(), 2);
        nav.GotoID(dlNom, 100);
        QCOMPARE(nav.NomID(), 103);

        nav.DeleteRecord(dlSingle, 2);
        nav.DeleteRecord(dlAct, 1005);
        nav.Refresh(dlAct);
        QVERIFY(!nav.ActRec()->IsValid());
        nav.Refresh(dlSingle);
        QCOMPARE(nav.SingleID(), 3);
        QCOMPARE(ids(nav, dlSingle), QList<int>({3, 1}));
    }

    // Deleting the current record while it has a pending change: a later
    // save must not write the row back as live.
    void deletePendingRecord()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.CombRec()->SetName(QStringLiteral("geändert"));
        nav.DeleteRecord(dlComb, 11);
        QVERIFY(nav.SaveData(false));
        QCOMPARE(scalar(QStringLiteral("select CDeleted || CName from fvcomb where CID=11")).toString(),
                 QStringLiteral("1entwickler a"));
        nav.Refresh(dlComb);
        QCOMPARE(nav.CombID(), 10);
    }

    void refreshKeepsPositionAndSeesNewRows()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        nav.GotoID(dlNom, 100);
        TFVNav other(QStringLiteral("QuilDB"));
        QVERIFY(other.NewRecord(dlComb));
        other.CombRec()->SetName(QStringLiteral("Aaa"));
        QVERIFY(other.SaveData(false));

        QCOMPARE(ids(nav, dlComb), QList<int>({5000, 11, 10}));   // lists read from disk
        nav.Refresh(dlGroup);
        QCOMPARE(position(nav).mid(0, 4), QList<int>({1, 11, 100, 1004}));
        nav.First(dlComb);
        QCOMPARE(nav.CombID(), 5000);
    }

    // A dialog's copy stands on the same records and browses on its own.
    void copyBrowsesAlone()
    {
        TFVNav main(QStringLiteral("QuilDB"));
        main.GotoID(dlNom, 100);
        main.GotoID(dlSingle, 3);
        int mainEvents = 0;
        main.SetOnDataChange([&](TFVNav *, TFVDataLevel) { ++mainEvents; });
        const QList<int> before = position(main);
        QCOMPARE(before, QList<int>({1, 11, 100, 1004, 3}));

        auto copy = TFVNav::CopyOrNew(&main);
        QCOMPARE(position(*copy), before);
        QCOMPARE(copy->dbName(), main.dbName());
        copy->Next(dlGroup);
        copy->First(dlSingle);
        copy->GotoID(dlComb, 20);
        QCOMPARE(position(*copy), QList<int>({2, 20, -1, -1, 2}));
        QCOMPARE(position(main), before);
        QCOMPARE(mainEvents, 0);

        auto fresh = TFVNav::CopyOrNew(nullptr);
        QCOMPARE(fresh->dbName(), QStringLiteral("QuilDB"));
        QCOMPARE(position(*fresh), QList<int>({1, 11, 101, 1002, 2}));
    }

    void featureDefinitions()
    {
        TFVNav nav(QStringLiteral("QuilDB"));
        QCOMPARE(nav.FeatureDefCount(), 9);
        QCOMPARE(nav.GetFeatureDef(0)->Name, QStringLiteral("D min"));
        QCOMPARE(nav.GetFeatureDef(0)->ID, 1);
        QCOMPARE(nav.GetFeatureDef(8)->FS, 2);
        QVERIFY(!nav.GetFeatureDef(-1));
        QVERIFY(!nav.GetFeatureDef(9));
        nav.GetConf(99);
        QCOMPARE(nav.FeatureDefCount(), 0);
        QVERIFY(!nav.GetFeatureDef(0));
    }

    // An unreadable row: the record comes back cleared and the host is told
    // to check the database at its next start.
    void unreadableRowSetsRepairFlag()
    {
        exec(QStringLiteral("update fvact set ASteps = x'0102' where AID=1002"));
        TFVNav nav(QStringLiteral("QuilDB"));
        QCOMPARE(nav.ActID(), -1);
        QCOMPARE(RepairFlag(), 1);
        nav.Prior(dlAct);   // the other rows still read
        QCOMPARE(nav.ActID(), 1001);
    }
};

QTEST_GUILESS_MAIN(TestFVNav)
#include "tst_fvnav.moc"
