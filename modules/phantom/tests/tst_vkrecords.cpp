// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkrecords.h"

#include "qldatabase.h"
#include "qldataset.h"

#include <QTest>

using namespace Varm;

// Stores and reads groups, units and processors through tables in a temporary home and checks both
// the values and the new and changed flags. A unit's ReadFields also loads its processors, which
// are then edited through the unit's list and saved with SaveEntw. initTestCase prepares the home
// and adds the film-processing combination that the processor slot refers to. Rows outlive their
// slot, so the slots use separate IDs, while init resets the global state before each one.
class TestVKRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void setIdMarksNewAndChanged();
    void groupRoundTripAndNoRow();
    void mammoRoundTrip();
    void mammoDisplayOnlyReadsNameAndNote();
    void mammoDamagedRowIsCleared();
    void korrVorschlag_data();
    void korrVorschlag();
    void expv4BuildsCorrectionTable();
    void processorsAndLinks();
    void processorSaveAndUndo();

private:
    // Packs the values as 16-bit numbers, the form of the MaKorrRelOD column. Index 4 is the
    // middle cell, and -32001 marks an empty cell.
    static QByteArray relOd(std::initializer_list<int> values) { return Int16Bytes(values); }
    QTemporaryDir m_home;
    QStringList m_shown;
};

void TestVKRecords::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    // The hook is static and the lambda holds this, so it must not be called once the test object
    // is gone. Messages are collected, which lets a slot count them.
    TVKMammo::ShowReadError = [this](const QString &message) { m_shown.append(message); };
    QVERIFY(ExecSql("INSERT INTO fvgroup (GrpID, GrpName, GrpDeleted) VALUES (1, 'Haus', 0)"));
    QVERIFY(ExecSql("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted) VALUES (2, 1, 'Entwickler', 0)"));
}

// Runs before each slot, because the repair flag, the collected messages and the global FVLoaded
// would otherwise carry over from the slot before.
void TestVKRecords::init()
{
    ClearRepairFlag();
    m_shown.clear();
    FVLoaded = false;
}

void TestVKRecords::cleanupTestCase()
{
    QlDatabase::closeAll();
}

void TestVKRecords::setIdMarksNewAndChanged()
{
    TVKGroup group;
    int changes = 0;
    group.SetOnChange([&](TVKDataRecord *) { ++changes; });
    group.SetName("ohne Zeile");   // no row: nothing signalled
    QVERIFY(!group.HasChanged());
    // Giving the record an ID makes it new and changed and signals once; the SetName before it did
    // not count.
    group.SetID(5);
    QVERIFY(group.IsNew());
    QVERIFY(group.HasChanged());
    QCOMPARE(changes, 1);

    TVKGroup shown;
    // A display-only record still becomes new when it gets an ID, but it is not marked as changed.
    shown.SetDisplayOnly(true);
    shown.SetID(6);
    QVERIFY(shown.IsNew());
    QVERIFY(!shown.HasChanged());

    // The lock works as a count. While it is held, SetName leaves the changed flag alone.
    group.SetNoUpdate(true);
    group.SetHasChanged(false);
    group.SetName("gesperrt");
    QVERIFY(!group.HasChanged());
    group.SetNoUpdate(false);
    group.SetNoUpdate(false);   // never below 0
    // The surplus release above must not disturb the tracking, so this edit has to set the flag
    // again.
    group.SetName("frei");
    QVERIFY(group.HasChanged());
}

void TestVKRecords::groupRoundTripAndNoRow()
{
    TVKGroup group;
    // The ID comes first, since setters on a record without one do not mark a change.
    group.SetID(10);
    group.SetName("Klinik");
    group.SetNoteText("erste\r\nzweite");
    QlTable table("Quil3", "mag.db");
    table.open();
    table.insert();
    group.WriteFields(table);
    table.post();
    // Writing the fields clears both flags, so the record counts as stored from here on.
    QVERIFY(!group.IsNew() && !group.HasChanged());
    // The note is stored with a break after each line, including the last one, hence the \r\n
    // before the final separator.
    QCOMPARE(Scalar("select MgName||'|'||MgNote||'|'||MgDeleted from mag where MgID=10").toString(),
             QStringLiteral("Klinik|erste\r\nzweite\r\n|0"));

    TVKGroup read;
    table.refresh();
    QVERIFY(table.findKey({10}));
    read.ReadFields(table);
    QCOMPARE(read.ID(), 10);
    QCOMPARE(read.Name(), QStringLiteral("Klinik"));
    // The closing break of the stored note must not come back as a third, empty line.
    QCOMPARE(read.Note(), (QStringList{"erste", "zweite"}));

    QlQuery none("Quil3");
    // No row has this ID, so the query opens empty. Reading it has to clear the values of group 10
    // still held in the record, and it does not count as damage: the repair flag stays 0.
    none.setSql("select * from mag where MgID=-5");
    none.open();
    read.ReadFields(none);
    QCOMPARE(read.ID(), -1);
    QCOMPARE(read.Name(), QString());
    QVERIFY(!read.IsNew() && !read.HasChanged());
    QCOMPARE(RepairFlag(), 0);

    // A note that is emptied clears the column.
    group.SetNoteText("");
    // The table still stands on the row found for ID 10, so the edit changes that row.
    table.edit();
    group.WriteFields(table);
    table.post();
    QVERIFY(Scalar("select MgNote is null from mag where MgID=10").toBool());
}

void TestVKRecords::mammoRoundTrip()
{
    TVKMammo unit;
    unit.SetID(20);
    unit.SetParentID(10);
    unit.SetName("Mammo 1");
    unit.SetKorrVon(-1.5);
    unit.SetKorrBis(2.25);
    unit.SetKorrODVon(30);
    unit.SetKorrODBis(40);
    // Index 21 is the last of 22 steps, which the column length below confirms: 22 steps of 2
    // bytes are 44 bytes. The other table has 10 steps and 20 bytes.
    unit.Ref21().SetSteps(21, 345);
    unit.Ref10().SetSteps(0, 12);
    unit.SetKorrRelOD(0, -40);
    unit.SetKorrRelOD(9, -30500);   // below -30000: empty
    // Set in hundredths but read back as a floating-point number: 125 gives 1.25.
    unit.SetKorrAnlage(5, 125);
    QlTable table("Quil3", "maanl.db");
    table.open();
    table.insert();
    unit.WriteFields(table);
    table.post();
    // Cell 4 holds 0 without having been set, the other untouched cells hold -32001, and the
    // -30500 given for cell 9 is stored as empty too.
    QCOMPARE(Scalar("select MaKorrRelOD from maanl where MaID=20").toByteArray(),
             relOd({-40, -32001, -32001, -32001, 0, -32001, -32001, -32001, -32001, -32001}));
    QCOMPARE(Scalar("select length(MaRef21)||','||length(MaRef10) from maanl where MaID=20").toString(),
             QStringLiteral("44,20"));

    TVKMammo read;
    table.refresh();
    QVERIFY(table.findKey({20}));
    read.ReadFields(table);
    QCOMPARE(read.ParentID(), 10);
    QCOMPARE(read.KorrVon(), -1.5);
    QCOMPARE(read.KorrODBis(), 40);
    QCOMPARE(read.Ref21().GetSteps(21), 345);
    QCOMPARE(read.Ref10().GetSteps(0), 12);
    QCOMPARE(read.GetKorrRelOD(0), -40);
    QCOMPARE(read.GetKorrRelOD(9), int(VKNoKorr));
    QCOMPARE(read.GetKorrAnlage(5), 1.25);
    // An unset cell and the index 10 both give VKNoFloat.
    QCOMPARE(read.GetKorrAnlage(0), VKNoFloat);
    QCOMPARE(read.GetKorrAnlage(10), VKNoFloat);
    QVERIFY(!read.IsNew() && !read.HasChanged());

    // Assign has to carry over the step tables and the correction table along with the plain
    // fields.
    TVKMammo copy;
    copy.Assign(read);
    QCOMPARE(copy.ID(), 20);
    QCOMPARE(copy.Ref21().GetSteps(21), 345);
    QCOMPARE(copy.GetKorrRelOD(0), -40);
}

void TestVKRecords::mammoDisplayOnlyReadsNameAndNote()
{
    QVERIFY(ExecSql("INSERT INTO maanl (MaID, MaFkmgID, MaName, MaNote, MaKorrODVon) "
                    "VALUES (21, 10, 'Anzeige', 'Hinweis', 77)"));
    TVKMammo unit;
    // A value different from the 77 in the row shows below that a display-only read leaves this
    // field untouched.
    unit.SetKorrODVon(5);
    unit.SetDisplayOnly(true);
    QlTable table("Quil3", "maanl.db");
    table.open();
    QVERIFY(table.findKey({21}));
    unit.ReadFields(table);
    QCOMPARE(unit.Name(), QStringLiteral("Anzeige"));
    QCOMPARE(unit.Note(), QStringList{"Hinweis"});
    QCOMPARE(unit.KorrODVon(), 5);

    // Without the flag a null correction table gives no proposal, although
    // the middle cell was 0 after clearing.
    TVKMammo full;
    full.ReadFields(table);
    QCOMPARE(full.KorrODVon(), 77);
    QCOMPARE(full.GetKorrRelOD(4), int(VKNoKorr));
    QCOMPARE(full.GetKorrVorschlag(10), int(VKNoKorr));
}

void TestVKRecords::mammoDamagedRowIsCleared()
{
    // The blob has 2 bytes, whereas WriteFields stores 44 for this column, so the row counts as
    // damaged.
    QVERIFY(ExecSql("INSERT INTO maanl (MaID, MaFkmgID, MaName, MaRef21) VALUES (22, 10, 'Kaputt', x'0102')"));
    QlTable table("Quil3", "maanl.db");
    table.open();
    QVERIFY(table.findKey({22}));
    TVKMammo unit;
    unit.ReadFields(table);
    QCOMPARE(unit.ID(), -1);
    QCOMPARE(unit.Name(), QString());
    // After a damaged row the cleared unit is both new and changed, unlike the group record read
    // from an empty query, where both flags are off.
    QVERIFY(unit.IsNew() && unit.HasChanged());
    QCOMPARE(RepairFlag(), 1);
    // Exactly one message reaches the ShowReadError hook for the damaged row.
    QCOMPARE(m_shown.size(), 1);
}

// The expected step is the index of the chosen cell minus 4, so index 0 is step -4 and index 8 is
// step 4.
void TestVKRecords::korrVorschlag_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<int>("odDiff");
    QTest::addColumn<int>("step");
    const QByteArray even = relOd({-40, -30, -20, -10, 0, 10, 20, 30, 40, -32001});
    // 12 is 2 away from the 10 at index 5 and 8 away from the 20 at index 6, so index 5 wins and
    // gives 5 - 4 = 1.
    QTest::newRow("nearest +1") << even << 12 << 1;
    // 15 is 5 away from both 10 and 20; the lower step is taken.
    QTest::newRow("tie takes the lower") << even << 15 << 1;
    // A difference outside the table takes the outermost filled cell, here index 0 with -40.
    QTest::newRow("below the table") << even << -100 << -4;
    QTest::newRow("above the table") << even << 100 << 4;
    // The repeated -30 rules out a proposal altogether, even though 12 lies next to the 10 and far
    // from the repeated pair.
    QTest::newRow("exact 0") << even << 0 << 0;
    QTest::newRow("two equal neighbours")
        << relOd({-40, -30, -30, -10, 0, 10, 20, 30, 40, -32001}) << 12 << int(VKNoKorr);
    // 50 is 30 away from the 20 at index 6 and 49 away from the 99 at index 9, so the step is 6 -
    // 4 = 2. Empty cells in between do not matter.
    QTest::newRow("upper half only") << relOd({-32001, -32001, -32001, -32001, 0, 10, 20, -32001, -32001, 99})
                                     << 50 << 2;
    // The middle cell alone is not enough for a proposal, although it holds a value.
    QTest::newRow("only the middle") << relOd({-32001, -32001, -32001, -32001, 0, -32001, -32001, -32001, -32001,
                                               -32001})
                                     << 5 << int(VKNoKorr);
}

void TestVKRecords::korrVorschlag()
{
    QFETCH(QByteArray, table);
    QFETCH(int, odDiff);
    QFETCH(int, step);
    // All data rows use ID 30, so the row of the previous one has to go first.
    QVERIFY(ExecSql("DELETE FROM maanl WHERE MaID=30"));
    // The bytes go into the statement as an SQL blob literal, written in hex.
    QVERIFY(ExecSql(QStringLiteral("INSERT INTO maanl (MaID, MaName, MaKorrRelOD) VALUES (30, 'K', x'%1')")
                        .arg(QString::fromLatin1(table.toHex()))));
    QlTable rows("Quil3", "maanl.db");
    rows.open();
    QVERIFY(rows.findKey({30}));
    TVKMammo unit;
    unit.ReadFields(rows);
    QCOMPARE(unit.GetKorrVorschlag(odDiff), step);
}

void TestVKRecords::expv4BuildsCorrectionTable()
{
    // The old format has no correction table, only the two ranges, from which read_expv4_Fields
    // computes the cells.
    QVERIFY(ExecSql("INSERT INTO maanl (MaID, MaName, MaKorrVon, MaKorrBis, MaKorrODVon, MaKorrODBis) "
                    "VALUES (31, 'alt', -2, 2, 29, 58)"));
    QVERIFY(ExecSql("INSERT INTO maanl (MaID, MaName, MaKorrVon, MaKorrBis, MaKorrODVon, MaKorrODBis) "
                    "VALUES (32, 'leer', -2147483647, 2, 29, 58)"));
    QlTable rows("Quil3", "maanl.db");
    rows.open();
    TVKMammo unit;
    QVERIFY(rows.findKey({31}));
    unit.read_expv4_Fields(rows);
    // 29 x 1/4 = 7.25 -> 7, x 2/4 = 14.5 -> 14 (half to even), x 3/4 = 21.75 -> 22.
    const std::array<int, 10> expected = {-29, -22, -14, -7, 0, 14, 29, 44, 58, -32001};
    for (int k = 0; k < 10; ++k)
        QCOMPARE(unit.GetKorrRelOD(k), expected[k]);
    QVERIFY(rows.findKey({32}));
    unit.read_expv4_Fields(rows);
    // This row's MaKorrVon gives no table: the middle cell is 0 and its neighbour is empty. The
    // unit was filled from row 31 before, so the 14 at index 5 must not survive.
    QCOMPARE(unit.GetKorrRelOD(4), 0);
    QCOMPARE(unit.GetKorrRelOD(5), int(VKNoKorr));
}

void TestVKRecords::processorsAndLinks()
{
    QVERIFY(ExecSql("INSERT INTO maanl (MaID, MaFkmgID, MaName, MaStdEntw) VALUES (40, 10, 'mit Entw', 42)"));
    QVERIFY(ExecSql("INSERT INTO maem (MeID, MeFkmaid, MeName, MeFVConfID, MeDeleted) VALUES (41, 40, 'Zeta', null, 0)"));
    QVERIFY(ExecSql("INSERT INTO maem (MeID, MeFkmaid, MeName, MeFVConfID, MeDeleted) VALUES (42, 40, 'Alpha', 2, 0)"));
    QVERIFY(ExecSql("INSERT INTO maem (MeID, MeFkmaid, MeName, MeDeleted) VALUES (43, 40, 'weg', 1)"));
    QlTable rows("Quil3", "maanl.db");
    rows.open();
    QVERIFY(rows.findKey({40}));
    TVKMammo unit;
    unit.ReadFields(rows);
    // Row 43 is marked deleted and is left out of the list.
    QCOMPARE(int(unit.EMList().size()), 2);
    // The list is ordered by name, not by ID: Alpha has the higher ID 42 but comes before Zeta
    // with 41.
    QCOMPARE(unit.EMList().front()->Name(), QStringLiteral("Alpha"));
    QCOMPARE(unit.EMList().front()->FVConfName(), QStringLiteral("Haus: Entwickler"));
    // A null in the column reads as -1 and is displayed as a dash.
    QCOMPARE(unit.EMList().back()->FVConfID(), -1);
    QCOMPARE(unit.EMList().back()->FVConfName(), QStringLiteral("-"));
    QCOMPARE(unit.GetStdEM()->ID(), 42);
    QCOMPARE(unit.FindEMByName("Alpha"), 42);
    // The search is case sensitive, and -1 means not found.
    QCOMPARE(unit.FindEMByName("alpha"), -1);
    QCOMPARE(unit.GetEMName(41), QStringLiteral("Zeta"));
    QCOMPARE(unit.GetEMName(43), QString());

    // A borrowed pointer: the list owns the processor, so zeta must not be used after ClearRecord
    // below.
    TVKEntw *zeta = unit.EMList().back().get();
    zeta->SetFVConfID(2);   // the film-processing module is not loaded
    QCOMPARE(zeta->FVConfID(), -1);
    // The rejected value must not leave a change behind, or SaveEntw would have something to
    // store.
    QVERIFY(!unit.EntwHasChanged());
    FVLoaded = true;
    zeta->SetFVConfID(2);
    QCOMPARE(zeta->FVConfName(), QStringLiteral("Haus: Entwickler"));
    // A change in one processor shows up in the unit that holds it.
    QVERIFY(unit.EntwHasChanged());
    unit.SaveEntw();
    QCOMPARE(Scalar("select MeFVConfID from maem where MeID=41").toInt(), 2);
    QVERIFY(!unit.EntwHasChanged());

    // The current processor points into the list, so ClearRecord has to reset it together with the
    // list or it would dangle.
    unit.SetCurrentEM(zeta);
    unit.ClearRecord();
    QVERIFY(unit.EMList().empty());
    QCOMPARE(unit.CurrentEM(), nullptr);
}

void TestVKRecords::processorSaveAndUndo()
{
    TVKEntw entw;
    entw.SetID(50);
    entw.SetParentID(40);
    entw.SetName("neu");
    entw.SetActFeat(0b1011);
    // 0b1011 has bits 0, 1 and 3 set, which makes 3 features.
    QCOMPARE(entw.ActFeatCount(), 3);
    entw.SaveChanges();
    // The unset combination is stored as null. In SQL a null operand makes the whole concatenation
    // null, hence the ifnull.
    QCOMPARE(Scalar("select MeName||'|'||MeFkmaid||'|'||ifnull(MeFVConfID,'null') from maem where MeID=50")
                 .toString(),
             QStringLiteral("neu|40|null"));

    entw.SetName("geändert");
    // Undo goes back to the stored values, so the name is the one saved above and the record is
    // unchanged again.
    entw.UndoChanges();
    QCOMPARE(entw.Name(), QStringLiteral("neu"));
    QVERIFY(!entw.HasChanged());

    // A changed processor whose row has gone is stored again, not written
    // over another processor's row.
    entw.SetName("wieder da");
    QVERIFY(ExecSql("DELETE FROM maem WHERE MeID=50"));
    // Counted after the delete, so storing the processor again has to add exactly one row.
    const int others = Scalar("select count(*) from maem").toInt();
    entw.SaveChanges();
    QCOMPARE(Scalar("select count(*) from maem").toInt(), others + 1);
    QCOMPARE(Scalar("select MeName from maem where MeID=50").toString(), QStringLiteral("wieder da"));
    QCOMPARE(Scalar("select count(*) from maem where MeName='wieder da'").toInt(), 1);

    // Undoing a processor that was never stored gives an empty record, not
    // the values of the first row of the table.
    TVKEntw fresh;
    fresh.SetID(51);
    fresh.SetName("nie gespeichert");
    fresh.UndoChanges();
    QCOMPARE(fresh.ID(), -1);
    QCOMPARE(fresh.Name(), QString());
}

QTEST_GUILESS_MAIN(TestVKRecords)
#include "tst_vkrecords.moc"
