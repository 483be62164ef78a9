// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include "normeltglobals.h"
#include "nvtypes.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qltdatetime.h"
#include "qltestsupport.h"

using namespace Norv;

namespace {

// An unmatched name falls through to TNorvMonthly, which is how "dimo" gets its record. A mistyped
// table name would therefore also give a monthly record instead of an error.
std::unique_ptr<TNorvDataRecord> recordFor(const QString &table)
{
    if (table == QLatin1String("dig"))
        return std::make_unique<TNorvGroup>();
    if (table == QLatin1String("diem"))
        return std::make_unique<TNorvEntw>();
    if (table == QLatin1String("dianl"))
        return std::make_unique<TNorvMammo>();
    if (table == QLatin1String("din"))
        return std::make_unique<TNorvNom>();
    if (table == QLatin1String("did"))
        return std::make_unique<TNorvDaily>();
    if (table == QLatin1String("diw"))
        return std::make_unique<TNorvWeekly>();
    return std::make_unique<TNorvMonthly>();
}

// Every column of a row but its key, by name.
QVariantMap rowOf(const QString &table, const QString &idColumn, int id)
{
    // Reads the stored row with plain SQL, past the record classes, so a mistake made alike in
    // ReadFields and WriteFields cannot hide itself here.
    QSqlQuery q(QlDatabase::connection());
    q.exec(QStringLiteral("select * from %1 where %2=%3").arg(table, idColumn).arg(id));
    QVariantMap row;
    // With no such row the map stays empty, and roundTrip checks for that before it compares.
    if (!q.next())
        return row;
    const QSqlRecord r = q.record();
    // The key is left out because the copy is stored under another one. Its name is compared
    // without regard to case.
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(idColumn, Qt::CaseInsensitive) != 0)
            row.insert(r.fieldName(i), r.value(i));
    return row;
}

// Builds an SQL blob literal of little-endian 16-bit values: {120, -1} becomes x'7800ffff'.
QString hex(std::initializer_list<int> values)
{
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(QlInt16Bytes(values).toHex()));
}

// The same literal for a column filled with one value: hexN(22, 80) repeats the two bytes 5000 in
// hex 22 times, which makes 44 bytes.
QString hexN(int count, int value)
{
    QByteArray b = QlInt16Bytes({value});
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(b.repeated(count).toHex()));
}

} // namespace

// The test functions share one temporary home and its tables, and rows are not removed between
// them. Each test that reads a table therefore deletes that table's rows first, and a test that
// switches the global FVLoaded on has to switch it off again.
class TestNvTypes : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

private slots:
    // Runs once before all tests. If the temporary home cannot be set up, Qt Test runs none of
    // them.
    void initTestCase() { QVERIFY(QlUseTemporaryHome(m_home)); }
    // Closes the connections before m_home is destroyed, since its destructor removes the
    // directory holding the files.
    void cleanupTestCase() { QlDatabase::closeAll(); }
    // Runs before every test function and every data row, so the flag raised on purpose in
    // readFailure does not reach the tests that expect 0.
    void init() { QlClearRepairFlag(); }

    // A row read into its record and written as a new row gives the same
    // columns back: every column is read and written, none is lost or
    // changed on the way.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("idColumn");
        QTest::addColumn<QString>("insert");
        // The inserts name no columns, so their values must follow the table's column order and
        // count; a column added to a table needs a value here as well. The umlaut and the line
        // breaks check that text comes back unaltered.
        QTest::newRow("group") << "dig" << "DgID"
                               << "insert into dig values (1, 'Süd', 'a\r\nb\r\n', 0)";
        QTest::newRow("processor")
            << "diem" << "DeID"
            << "insert into diem values (1, 7, 'EM 1', 'n\r\n', 45000.5, 2, 'ft', 'man', 'dev', 'fix', 'mach', "
               "'loc', '90s', 'rd', 'rf', 'dens', 'sens', 33, 0)";
        // The four blobs hold 22, 4, 10 and 10 values. One arg call with four strings fills all
        // the places in a single pass.
        QTest::newRow("unit")
            << "dianl" << "DaID"
            << QStringLiteral("insert into dianl values (1, 3, 'Anlage', 'u\r\n', 5, 1, 2, 1, 'op', 'bk', 'her', "
                              "'sn', '28', 'mod', 'pk', -1.5, 2.25, 120, 180, 140, %1, %2, 'fo', 'ka', 'fi', "
                              "'mf', 'de', 'fl', 'do', 'Mo', %3, %4, 0)")
                   .arg(hexN(22, 150), hex({120, 150, 170, -1}), hexN(10, 25),
                        hex({-32001, -32001, -20, -10, 0, 10, 20, -32001, -32001, -32001}));
        // All forty values of the blob are 77, so the entries after index 12 must come back too.
        // The NULL near the end checks that a column without a value survives the copy.
        QTest::newRow("reference")
            << "din" << "DnID"
            << QStringLiteral("insert into din values (1, 4, 'r\r\n', 45001, 25, 28, 30, 5, 6, 7, 7130, %1, 140, "
                              "30, 50, -2, 101, 102, 103, 104, 5500, 321, 150, 25, 28, 30, 31, 'Mo', 'Mo', "
                              "'W', 'Rh', 'Mo', 'Rh', 'Al', 'Ag', NULL, 0)")
                   .arg(hexN(40, 77));
        QTest::newRow("daily")
            << "did" << "DdID"
            << QStringLiteral("insert into did values (1, 9, 'd\r\n', 2, 45002.25, 'art\r\n', %1, 140, 7130, "
                              "'28 kV', 3, %2, 'K7', 0)")
                   .arg(hexN(22, 80), hex({120, 150, 170, -1}));
        QTest::newRow("weekly")
            << "diw" << "DwID"
            << QStringLiteral("insert into diw values (1, 9, 'w\r\n', 45003, %1, 100, 110, 120, 130, 4, 5, 6, "
                              "6210, 150, 0)")
                   .arg(hex({10, 20, 30, 40}));
        QTest::newRow("monthly") << "dimo" << "DmoID"
                                 << "insert into dimo values (1, 9, 'm\r\n', 45004, 6210, 1234, 1, 150, 'ok', 0)";
    }

    void roundTrip()
    {
        QFETCH(QString, table);
        QFETCH(QString, idColumn);
        QFETCH(QString, insert);
        QVERIFY(QlExecSql(QStringLiteral("delete from %1").arg(table)));
        QVERIFY2(QlExecSql(insert), qPrintable(insert));

        QlTable t(QStringLiteral("Quil3"), table);
        t.open();
        // Puts the table on row 1, because ReadFields takes its values from the current row.
        QVERIFY(t.findKey({1}));
        auto rec = recordFor(table);
        rec->ReadFields(t);
        QCOMPARE(rec->ID(), 1);
        // Reading must leave the record marked as stored and unchanged, although it has just
        // filled the fields.
        QVERIFY(!rec->IsNew());
        QVERIFY(!rec->HasChanged());
        // A failed read throws nothing and only raises this flag, so without this check it could
        // go unnoticed here.
        QCOMPARE(QlRepairFlag(), 0);

        rec->SetNoUpdate(true);
        // Only the key changes. The copy becomes row 2 beside row 1, and both can be compared
        // afterwards.
        rec->SetID(2);
        rec->SetNoUpdate(false);
        // The order matters: insert opens the new row, WriteFields fills it and post stores it.
        // Writing without the insert would aim at the row that was read.
        t.insert();
        rec->WriteFields(t);
        t.post();
        QVERIFY(!rec->IsNew());
        QVERIFY(!rec->HasChanged());

        const QVariantMap a = rowOf(table, idColumn, 1);
        const QVariantMap b = rowOf(table, idColumn, 2);
        // Without this check a missing first row would let the loop below pass with nothing
        // compared.
        QVERIFY(!a.isEmpty());
        for (auto it = a.cbegin(); it != a.cend(); ++it)
            QVERIFY2(b.value(it.key()) == it.value(),
                     qPrintable(QStringLiteral("%1: %2 became %3")
                                    .arg(it.key(), it.value().toString(), b.value(it.key()).toString())));
    }

    void readsValues()
    {
        QVERIFY(QlExecSql(QStringLiteral("delete from did")));
        QVERIFY(QlExecSql(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdFVSteps, DdOD, "
                                         "DdmAs, DdKorrStufe, DdAlSteps, DdDeleted) values (1, 9, 2, 45002.25, %1, "
                                         "140, 7130, 3, %2, 0)")
                              .arg(hexN(22, 80), hex({120, 150, 170, -1}))));
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("did"));
        // No findKey is needed, since the table holds a single row.
        t.open();
        TNorvDaily d;
        d.ReadFields(t);
        QCOMPARE(d.ParentID(), 9);
        QCOMPARE(d.EntwMasch(), 2);
        // The column holds hundredths: 7130 is read as 71.3.
        QCOMPARE(d.mAs(), 71.3);
        // Index 21 is the last of the 22 steps, so the whole blob was taken over.
        QCOMPARE(d.FVSteps().GetSteps(21), 80);
        // D4, the reference point, D6, D7.
        TNorvAlSteps &calc = d.GetCalcSteps();
        // GetCalcSteps puts the reference density 140 from DdOD between the first and second
        // measured values, so 120, 150, 170 becomes 120, 140, 150, 170.
        QCOMPARE(QList<int>({calc.Get(0), calc.Get(1), calc.Get(2), calc.Get(3)}), QList<int>({120, 140, 150, 170}));
        // Both differences start from D4, not from the reference point now at index 1: 150 - 120 =
        // 30 and 170 - 120 = 50.
        QCOMPARE(d.GetDiff1(), 30);
        QCOMPARE(d.GetDiff2(), 50);
    }

    // D6-D4 and D7-D4 of a daily and a weekly test: no value (-1) unless
    // both densities were read, never the difference of a missing one.
    void contrastDifferences_data()
    {
        QTest::addColumn<QList<int>>("al");   // D4, D6, D7
        QTest::addColumn<int>("diff1");
        QTest::addColumn<int>("diff2");
        QTest::newRow("all read") << QList<int>{120, 150, 170} << 30 << 50;
        // Plain subtraction would give -1 - (-1) = 0 here, which looks like a real measurement.
        QTest::newRow("none read") << QList<int>{-1, -1, -1} << -1 << -1;
        // Without the check for a missing value this would be 150 - (-1) = 151.
        QTest::newRow("D4 missing") << QList<int>{-1, 150, 170} << -1 << -1;
        // The two differences are judged separately: D6 still gives 30 while the missing D7 gives
        // -1.
        QTest::newRow("D7 missing") << QList<int>{120, 150, -1} << 30 << -1;
    }

    void contrastDifferences()
    {
        QFETCH(QList<int>, al);
        QFETCH(int, diff1);
        QFETCH(int, diff2);
        TNorvDaily daily;
        TNorvWeekly weekly;
        daily.SetNoUpdate(true);
        weekly.SetNoUpdate(true);
        for (int i = 0; i < 3; ++i) {
            // Indexes 0, 1 and 2 of AlSteps hold D4, D6 and D7. Index 3 is not set and has no part
            // in the differences.
            daily.AlSteps().SetSteps(i, al[i]);
            weekly.AlSteps().SetSteps(i, al[i]);
        }
        QCOMPARE(daily.GetDiff1(), diff1);
        QCOMPARE(daily.GetDiff2(), diff2);
        QCOMPARE(weekly.GetDiff1(), diff1);
        QCOMPARE(weekly.GetDiff2(), diff2);
    }

    // The byte images of the containers: little-endian 16-bit values,
    // index 0 first, 44, 8 and 80 bytes.
    void byteLayouts()
    {
        TNorvMammo unit;
        unit.SetNoUpdate(true);
        // 0x0102 has two different bytes, so a swapped byte order shows up below as 01 02 instead
        // of 02 01.
        unit.Ref21().SetSteps(0, 0x0102);
        // The last index must land in the last two bytes of the 44; -2 is fe ff in two's
        // complement.
        unit.Ref21().SetSteps(21, -2);
        unit.Ref4().SetSteps(3, 0x1234);
        QByteArray steps = unit.Ref21().ToBytes();
        QCOMPARE(steps.size(), 44);
        QCOMPARE(steps.left(2), QByteArray("\x02\x01", 2));
        QCOMPARE(steps.right(2), QByteArray("\xfe\xff", 2));
        // Entries not set in a fresh Ref4 are written as -1, not 0.
        QCOMPARE(unit.Ref4().ToBytes(), QlInt16Bytes({-1, -1, -1, 0x1234}));
        TNorvNom nom;
        nom.Target().SetFeatures(12, 5);
        const QByteArray features = nom.Target().ToBytes();
        QCOMPARE(features.size(), 80);
        // Index 12 starts at byte 12 * 2 = 24.
        QCOMPARE(features.mid(24, 2), QlInt16Bytes({5}));
        // Entries beyond the reach are carried as 0.
        QCOMPARE(features.mid(26), QByteArray(54, '\0'));
    }

    // A features column of another width is read without reading past its
    // end; the values it lacks are empty.
    void shortFeatureColumn()
    {
        TNorvNom nom;
        // Seven bytes: three whole values and one stray byte. Index 3 would need bytes 6 and 7, of
        // which only byte 6 exists, so it must read as -1 and not as half a value.
        nom.Target().FromBytes(QlInt16Bytes({11, 22, 33}) + QByteArray(1, '\x7f'));
        QCOMPARE(nom.Target().GetFeatures(2), 33);
        QCOMPARE(nom.Target().GetFeatures(3), -1);
        QCOMPARE(nom.Target().GetFeatures(12), -1);
    }

    // A column that cannot be read empties the record, flags the database
    // for a check and throws nothing.
    void readFailure()
    {
        QVERIFY(QlExecSql(QStringLiteral("delete from did")));
        // Three bytes cannot hold the 22 steps, which need 44. Unlike the features column above, a
        // steps column of the wrong width makes the read fail.
        QVERIFY(QlExecSql(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdFVSteps, DdDeleted) values "
                                         "(5, 9, 45000, x'010203', 0)")));
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("did"));
        t.open();
        TNorvDaily d;
        d.ReadFields(t);
        // The key 5 is in the row, but a failed read does not leave a half-filled record: the key
        // is -1 and the name is empty.
        QCOMPARE(d.ID(), -1);
        QVERIFY(d.DisplayName().isEmpty());
        QCOMPARE(QlRepairFlag(), 1);
    }

    // Reading where there is no row is not a failure: the key is -1, a date set beforehand stays,
    // and the repair flag is not raised.
    void emptyReadKeepsDate()
    {
        QVERIFY(QlExecSql(QStringLiteral("delete from diw")));
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("diw"));
        t.open();
        TNorvDaily d;
        d.SetNoUpdate(true);
        d.SetDate(45000.5);
        d.ReadFields(t);
        QCOMPARE(d.ID(), -1);
        QCOMPARE(d.Date(), 45000.5);
        QCOMPARE(QlRepairFlag(), 0);
    }

    void setters()
    {
        TNorvDaily d;
        int fired = 0;
        d.SetOnChange([&](TQlDataRecord *) { ++fired; });
        // Without a row the record never reports changes.
        d.SetOD(5);
        QVERIFY(!d.HasChanged());
        QCOMPARE(fired, 0);
        // Gives the record a key, which it needs to report changes, and then clears the changed
        // mark so that the next setter starts from a clean state.
        d.SetNoUpdate(true);
        d.SetID(3);
        d.SetNoUpdate(false);
        d.SetHasChanged(false);
        d.SetKorrStufe(5);
        // The step is limited to 4 at the top, so 5 is stored as 4. The change is still reported,
        // once.
        QCOMPARE(d.KorrStufe(), 4);
        QVERIFY(d.HasChanged());
        QCOMPARE(fired, 1);
        // A container with an owner reports through it.
        d.FVSteps().SetStepsF(3, 0.125);
        // Steps are kept in hundredths as whole numbers: 0.125 * 100 = 12.5 is stored as 12.
        QCOMPARE(d.FVSteps().GetSteps(3), 12);
        QCOMPARE(fired, 2);
        // SetNoUpdate counts its calls. Surplus calls with false must stop at 0, since a negative
        // count would outweigh a later call with true.
        d.SetNoUpdate(false);
        d.SetNoUpdate(false);
        QCOMPARE(d.NoUpdateCount(), 0);
    }

    void containers()
    {
        TNorvSteps s;
        s.SetStepsF(3, 1.5);
        QCOMPARE(s.GetSteps(3), 150);
        // Valid indexes are 0 to 21. Writing outside them is ignored and reading there gives 0,
        // without an exception.
        s.SetSteps(22, 5);
        QCOMPARE(s.GetStepsF(22), 0.0);
        QCOMPARE(s.GetSteps(-1), 0);
        // A value outside the 16-bit range throws instead of wrapping round. 400.0 fails in the
        // same way, as it becomes 40000 hundredths.
        QVERIFY_THROWS_EXCEPTION(QlException, s.SetSteps(1, 40000));
        QVERIFY_THROWS_EXCEPTION(QlException, s.SetStepsF(1, 400.0));
    }

    void korrVorschlag_data()
    {
        QTest::addColumn<int>("dOD");
        QTest::addColumn<int>("step");
        // The step is the index of the nearest table entry less 4: 12 is closest to 10 at index 5,
        // which gives 1.
        QTest::newRow("nearest") << 12 << 1;
        // 15 is 5 away from both 10 and 20, and the lower step wins.
        QTest::newRow("tie to the lower") << 15 << 1;
        // Values beyond the table take its outermost filled entry: -25 takes -20 at index 2,
        // giving -2, and 40 takes 20 at index 6, giving 2.
        QTest::newRow("below the lowest") << -25 << -2;
        QTest::newRow("above the highest") << 40 << 2;
    }

    void korrVorschlag()
    {
        QFETCH(int, dOD);
        QFETCH(int, step);
        TNorvMammo unit;
        unit.SetNoUpdate(true);
        // -32001 marks a step without a value; only indexes 2 to 6 can be proposed.
        const int table[10] = {-32001, -32001, -20, -10, 0, 10, 20, -32001, -32001, -32001};
        for (int i = 0; i < 10; ++i)
            unit.SetKorrRelOD(i, table[i]);
        QCOMPARE(unit.GetKorrVorschlag(dOD), step);
    }

    void unitClearAndKorr()
    {
        TNorvMammo unit;
        unit.ClearRecord();
        for (int i = 0; i < 10; ++i) {
            // Index 4 is step 0, the one without correction, so it alone starts with a real value
            // after clearing.
            QCOMPARE(unit.GetKorrRelOD(i), i == 4 ? 0 : -32001);
            QCOMPARE(unit.GetKorrAnlage(i), i == 4 ? 0.0 : NoFloat);
        }
        // Only index 4: no proposal.
        QCOMPARE(unit.GetKorrVorschlag(3), -32001);
        // A second filled step with the same density 0 still gives no proposal.
        unit.SetKorrRelOD(5, 0);
        QCOMPARE(unit.GetKorrVorschlag(3), -32001);
        // Unlike the steps containers, an index outside 0 to 9 throws here.
        QVERIFY_THROWS_EXCEPTION(QlException, unit.SetKorrRelOD(10, 0));
    }

    // A display-only unit takes key, parent, name and note only.
    void displayOnlyUnit()
    {
        QVERIFY(QlExecSql(QStringLiteral("delete from dianl")));
        QVERIFY(QlExecSql(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaSN, DaODRef, DaDeleted) "
                                         "values (8, 1, 'X', 'S-1', 140, 0)")));
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("dianl"));
        t.open();
        TNorvMammo unit;
        // Has to be set before ReadFields, which then skips the other columns: the row holds 'S-1'
        // and 140, yet both fields stay empty.
        unit.SetDisplayOnly(true);
        unit.ReadFields(t);
        QCOMPARE(unit.ID(), 8);
        QCOMPARE(unit.Name(), QStringLiteral("X"));
        QCOMPARE(unit.SN(), QString());
        QCOMPARE(unit.ODRef(), -1);
    }

    // A changed processor whose row is gone writes no other processor's
    // row; a new one without a row keeps its values on undo.
    void processorWithoutRow()
    {
        QVERIFY(QlExecSql(QStringLiteral("delete from diem")));
        QVERIFY(QlExecSql(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDeleted) values (1, 1, "
                                         "'other', 0)")));
        TNorvEntw em;
        em.SetNoUpdate(true);
        em.SetID(50);
        em.SetNoUpdate(false);
        // The record now claims a stored row 50, while the table holds only row 1.
        em.SetIsNew(false);
        em.SetName(QStringLiteral("mine"));
        QVERIFY(em.HasChanged());
        // The save has to fail rather than fall back on whichever row the table stands on; the
        // checks below show that row 1 is untouched and none was added.
        QVERIFY(!em.SaveChanges(QStringLiteral("Quil3")));
        QCOMPARE(QlScalar(QStringLiteral("select DeName from diem where DeID=1")).toString(),
                 QStringLiteral("other"));
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from diem")).toInt(), 1);
        // There is no row to read back, so undo leaves the key and the changed name as they are.
        em.UndoChanges(QStringLiteral("Quil3"));
        QCOMPARE(em.ID(), 50);
        QCOMPARE(em.Name(), QStringLiteral("mine"));
    }

    void processorLink()
    {
        TNorvEntw em;
        em.SetNoUpdate(true);
        em.SetID(3);
        em.SetNoUpdate(false);
        // While FVLoaded is false, SetFVConfID is ignored and the link stays at -1.
        FVLoaded = false;
        em.SetFVConfID(12);
        QCOMPARE(em.FVConfID(), -1);
        FVLoaded = true;
        em.SetFVConfID(12);
        QCOMPARE(em.FVConfID(), 12);
        FVLoaded = false;
        em.SetActFeat(0b1011);
        // Counts the bits set: 1011 in binary has three.
        QCOMPARE(em.ActFeatCount(), 3);
    }

    // A processor's film-processing configuration is named "<group>: <name>".
    void combName()
    {
        QVERIFY(QlExecSql(QStringLiteral("delete from fvgroup")));
        QVERIFY(QlExecSql(QStringLiteral("delete from fvcomb")));
        QVERIFY(QlExecSql(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (3, 'Labor', 0)")));
        QVERIFY(QlExecSql(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName) values (7, 3, 'Konf A')")));
        QCOMPARE(GetCombName(7), QStringLiteral("Labor: Konf A"));
        // An unknown combination gives an empty name, without the separator.
        QCOMPARE(GetCombName(8), QString());
        TNorvEntw em;
        em.SetNoUpdate(true);
        em.SetID(3);
        em.SetNoUpdate(false);
        // The flag is needed only for setting the link; the name can still be fetched after it is
        // off again.
        FVLoaded = true;
        em.SetFVConfID(7);
        FVLoaded = false;
        QCOMPARE(em.FVConfName(), QStringLiteral("Labor: Konf A"));
    }

    void weeklyName()
    {
        TNorvWeekly w;
        w.SetNoUpdate(true);
        w.SetID(1);
        // 1 January 2021 lies in week 53 of 2020.
        w.SetDate(QlTDateTime::fromDate(QDate(2021, 1, 1)));
        // The number follows the ISO rule that a week belongs to the year of its Thursday, here 31
        // December 2020.
        QCOMPARE(w.GetKW(), 53);
        QVERIFY(w.DisplayName().contains(QStringLiteral("(KW: 53)")));
    }
};

// Runs without a GUI, so no display is needed. The moc file is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestNvTypes)
#include "tst_nvtypes.moc"
