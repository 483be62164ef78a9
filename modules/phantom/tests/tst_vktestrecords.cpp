// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "qldatetext.h"
#include "vkprocs.h"
#include "vktestrecords.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qltdatetime.h"

#include <QLocale>
#include <QTest>

using namespace Varm;

// Stores and reads the reference, daily and weekly test records, including rows in older formats,
// and checks the deviations a weekly test computes from the daily test of the same day. Weekly and
// daily tests are linked by the ID of their reference, which both hold as parent. initTestCase
// sets up the temporary home and the German locale that the display names are compared under. Rows
// stay in the tables between slots, so the deviation slots use reference IDs of their own.
class TestVKTestRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void mAsColumn_data();
    void mAsColumn();
    void korrStufeIsClamped();
    void nomRoundTripAndOldFormats();
    void dailyRoundTripAndOldFormats();
    void dailyDisplayName();
    void damagedRowIsCleared();
    void weeklyWithoutKorrStufeColumn();
    void weeklyWithoutDaily();
    void deviation_data();
    void deviation();
    void deviationCache();

private:
    // Gives a date and time as the floating-point number that the date columns and the records
    // use; without a time it is midnight.
    static double day(int y, int m, int d, int h = 0, int min = 0)
    {
        return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
    }
    QTemporaryDir m_home;
};

void TestVKTestRecords::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestVKTestRecords::init()
{
    // The repair flag outlives a slot, and some slots expect it to be 0 while a damaged row sets
    // it to 1.
    ClearRepairFlag();
}

void TestVKTestRecords::cleanupTestCase()
{
    QlDatabase::closeAll();
}

void TestVKTestRecords::mAsColumn_data()
{
    QTest::addColumn<double>("mAs");
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("readBack");
    // The column holds hundredths without rounding: 12.345 becomes 1234, which reads back as
    // 12.34.
    QTest::newRow("truncated") << 12.345 << 1234 << 12.34;
    // The empty value -1 is scaled like any other number, to -100, and reads back as -1.
    QTest::newRow("empty") << -1.0 << -100 << -1.0;
    QTest::newRow("whole") << 80.0 << 8000 << 80.0;
}

void TestVKTestRecords::mAsColumn()
{
    QFETCH(double, mAs);
    QFETCH(int, stored);
    QFETCH(double, readBack);
    // Static, so that each data row inserts under a fresh ID, starting with 101.
    static int id = 100;
    ++id;
    TVKDaily daily;
    daily.SetID(id);
    daily.SetmAs(mAs);
    QlTable table("Quil3", "mad.db");
    table.open();
    table.insert();
    daily.WriteFields(table);
    table.post();
    QCOMPARE(Scalar(QStringLiteral("select MdmAs from mad where MdID=%1").arg(id)).toInt(), stored);
    TVKDaily read;
    QVERIFY(table.findKey({id}));
    read.ReadFields(table);
    QCOMPARE(read.mAs(), readBack);
    // 3.0e7 * 100 is 3.0e9, more than a signed 32-bit integer can hold (2147483647), so the
    // conversion throws.
    QVERIFY_THROWS_EXCEPTION(QlException, VKmAsToColumn(3.0e7));
}

void TestVKTestRecords::korrStufeIsClamped()
{
    TVKDaily daily;
    // The step is limited to -4 to 4 in the setter: 7 becomes 4 and -9 becomes -4.
    daily.SetKorrStufe(7);
    QCOMPARE(daily.KorrStufe(), 4);
    daily.SetKorrStufe(-9);
    QCOMPARE(daily.KorrStufe(), -4);
    TVKWeekly weekly;
    weekly.SetKorrStufe(5);
    QCOMPARE(weekly.KorrStufe(), 4);
}

void TestVKTestRecords::nomRoundTripAndOldFormats()
{
    TVKNom nom;
    nom.SetID(200);
    nom.SetParentID(20);
    nom.SetDate(day(2024, 3, 1));
    nom.SetmAs(32.0);
    nom.SetOD(140);
    nom.SetEmpfindlichkeit(123);
    TVKNom::FixedStepsArray fixed;
    fixed.fill(7);
    nom.SetFixedSteps(fixed);
    nom.SetActFeat(0b110);
    QCOMPARE(nom.ActFeatCount(), 2);
    QlTable table("Quil3", "man.db");
    table.open();
    table.insert();
    nom.WriteFields(table);
    table.post();
    // The 48 bytes are 24 fixed steps of 2 bytes, which makes 23 the last index, and 32.0 mAs is
    // stored as 3200.
    QCOMPARE(Scalar("select length(MnFVTarget)||','||length(MnFVFSteps)||','||MnmAs from man where MnID=200")
                 .toString(),
             QStringLiteral("40,48,3200"));

    TVKNom read;
    QVERIFY(table.findKey({200}));
    read.ReadFields(table);
    QCOMPARE(read.GetEmpfindlichkeit(), 123);
    // This value was never set and comes back as -1, not as 0.
    QCOMPARE(read.GetKontrast(), -1);
    QCOMPARE(read.FixedSteps()[23], int16_t(7));
    QCOMPARE(read.mAs(), 32.0);
    QCOMPARE(read.DisplayName(), QlDateText(QDate(2024, 3, 1)));

    // This older reader does not take over the fixed steps and sets them to -1, even though the
    // row has them. The mAs are still read as hundredths: 3200 gives 32.0.
    read.read_expv5_Fields(table);
    QCOMPARE(read.FixedSteps()[0], int16_t(-1));
    QCOMPARE(read.mAs(), 32.0);

    // The oldest format here holds whole mAs, so the column gets 32 instead of 3200.
    QVERIFY(ExecSql("update man set MnmAs=32 where MnID=200"));
    // The row was changed by SQL behind the open table, so the table has to be refreshed and
    // placed on the row again before reading.
    table.refresh();
    QVERIFY(table.findKey({200}));
    read.read_expv4_Fields(table);
    QCOMPARE(read.mAs(), 32.0);
    QCOMPARE(read.FixedSteps()[5], int16_t(-1));
    QVERIFY(!read.IsNew() && !read.HasChanged());
}

void TestVKTestRecords::dailyRoundTripAndOldFormats()
{
    TVKDaily daily;
    daily.SetID(300);
    daily.SetParentID(200);
    daily.SetDate(day(2024, 3, 4, 9, 15));
    daily.FVSteps().SetSteps(21, 310);
    daily.AlSteps().SetSteps(9, 55);
    daily.SetOD(141);
    daily.SetmAs(25.5);
    daily.SetConditions("28 kV");
    daily.SetKorrStufe(2);
    daily.SetArtefakteText("Kratzer");
    QlTable table("Quil3", "mad.db");
    table.open();
    table.insert();
    daily.WriteFields(table);
    table.post();

    TVKDaily read;
    QVERIFY(table.findKey({300}));
    read.ReadFields(table);
    // The record read back is compared as a whole with the one written, step tables included.
    QVERIFY(!read.IsDifferent(daily));
    QVERIFY(read.HasArtefakte());
    TVKDaily copy;
    copy.Assign(read);
    QVERIFY(!copy.IsDifferent(read));
    // A single differing field is enough for IsDifferent.
    copy.SetOD(142);
    QVERIFY(copy.IsDifferent(read));

    QVERIFY(ExecSql("update mad set MdmAs=25 where MdID=300"));
    table.refresh();
    QVERIFY(table.findKey({300}));
    read.read_expv4_Fields(table);
    // The version 4 reader drops the time of day: 9:15 becomes midnight.
    QCOMPARE(read.Date(), day(2024, 3, 4));
    QCOMPARE(read.mAs(), 25.0);
    // The row holds step 2, but this reader does not take it over and gives 0.
    QCOMPARE(read.KorrStufe(), 0);
    QCOMPARE(read.Conditions(), QStringLiteral("28 kV"));
    read.ReadExp3Fields(table);
    // Unlike the version 4 reader, this one leaves the conditions empty, also clearing the text
    // from the read before.
    QCOMPARE(read.Conditions(), QString());
}

void TestVKTestRecords::dailyDisplayName()
{
    TVKDaily daily;
    // Without an ID the name is empty.
    QCOMPARE(daily.DisplayName(), QString());
    daily.SetID(1);
    daily.SetDate(day(2024, 3, 3, 9, 15));
    QCOMPARE(daily.DisplayName(), QlDateText(QDate(2024, 3, 3)) + " ("
                                      + QLocale().toString(QTime(9, 15), QLocale::ShortFormat) + ")");
    TVKWeekly weekly;
    weekly.SetID(1);
    weekly.SetDate(day(2024, 3, 3, 9, 15));
    // 3 March 2024 is a Sunday. ISO weeks begin on Monday, so it still belongs to week 9; weeks
    // beginning on Sunday would give 10.
    QVERIFY2(weekly.DisplayName().contains(" (KW: 9) ("), qPrintable(weekly.DisplayName()));
}

void TestVKTestRecords::damagedRowIsCleared()
{
    // A step table of a single byte is too short to be read, which makes the row count as damaged.
    QVERIFY(ExecSql("INSERT INTO maw (MwID, MwFkMnID, MwDate, MwAlSteps) VALUES (400, 200, 45000, x'01')"));
    QlTable table("Quil3", "maw.db");
    table.open();
    QVERIFY(table.findKey({400}));
    TVKWeekly weekly;
    weekly.ReadFields(table);
    QCOMPARE(weekly.ID(), -1);
    // The cleared weekly test is neither new nor changed, so nothing marks it for saving.
    QVERIFY(!weekly.IsNew() && !weekly.HasChanged());
    QCOMPARE(RepairFlag(), 1);
}

void TestVKTestRecords::weeklyWithoutKorrStufeColumn()
{
    QVERIFY(ExecSql("INSERT INTO maw (MwID, MwFkMnID, MwDate, MwmAs20, MwKorrStufe) VALUES (401, 200, 45000, 1234, 3)"));
    QlQuery query("Quil3");
    // The column list leaves out MwKorrStufe on purpose, although the row holds 3 there.
    query.setSql("select MwID, MwFkMnID, MwNote, MwDate, MwLKHorz, MwHKAufl, MwHKVert, MwLKVert, "
                 "MwNutzstrahlenfeld, MwNKSichtbarkeit, MwBildkontrast, MwLKPunkte, MwOD20, MwOD45, MwOD65, "
                 "MwmAs20, MwmAs45, MwmAs65, MwAlSteps from maw where MwID=401");
    query.open();
    TVKWeekly weekly;
    // Set beforehand to show that the missing column leads to 0 and not to the value left in the
    // record.
    weekly.SetKorrStufe(2);
    weekly.ReadFields(query);
    QCOMPARE(weekly.ID(), 401);
    QCOMPARE(weekly.KorrStufe(), 0);
    QCOMPARE(weekly.mAs20(), 12.34);
    // A missing column is not treated as damage.
    QCOMPARE(RepairFlag(), 0);
    weekly.read_expv4_Fields(query);
    // The version 4 reader takes the column as whole mAs, so the same 1234 is 1234.0 here and
    // 12.34 above.
    QCOMPARE(weekly.mAs20(), 1234.0);
}

void TestVKTestRecords::weeklyWithoutDaily()
{
    TVKWeekly weekly;
    weekly.SetID(500);
    // No daily test belongs to reference 777, so there is nothing to compare with, and each result
    // below is the empty value.
    weekly.SetParentID(777);
    weekly.SetDate(day(2024, 5, 6, 10));
    weekly.SetOD20(110);
    weekly.SetOD45(110);
    weekly.SetOD65(110);
    QCOMPARE(weekly.GetBildkontrast(), -1.0);
    QCOMPARE(weekly.GetOD20Var(), VKNoVar);
    QCOMPARE(weekly.GetOD45Var(), VKNoVar);
    QCOMPARE(weekly.GetOD65Var(), VKNoVar);
}

void TestVKTestRecords::deviation_data()
{
    QTest::addColumn<int>("dailyOD");
    QTest::addColumn<int>("weeklyOD");
    QTest::addColumn<int>("deviation");
    // The deviation is the difference in per cent of the daily density: (110 - 100) / 100 gives
    // 10.
    QTest::newRow("ten per cent") << 100 << 110 << 10;
    // (105 - 200) / 200 is -47.5 per cent, and the tie goes to the even -48.
    QTest::newRow("half to even") << 200 << 105 << -48;
    // The daily density is the divisor, so 0 gives no deviation.
    QTest::newRow("daily OD zero") << 0 << 105 << int(VKNoVar);
    QTest::newRow("weekly OD empty") << 100 << -1 << int(VKNoVar);
}

void TestVKTestRecords::deviation()
{
    QFETCH(int, dailyOD);
    QFETCH(int, weeklyOD);
    QFETCH(int, deviation);
    // Each data row gets its own reference, so tests inserted for earlier rows do not match.
    // Multiplying by 10 leaves room for the four test IDs: 601 uses 6010 to 6013.
    static int reference = 600;
    ++reference;
    // A deleted test and one of the day before must not count; the earliest
    // test of the day does.
    QVERIFY(ExecSql(QStringLiteral("INSERT INTO mad (MdID, MdFkMnID, MdDate, MdOD, MdDeleted) VALUES (%1, %2, %3, 50, 0)")
                        .arg(reference * 10).arg(reference).arg(day(2024, 5, 5, 10))));
    QVERIFY(ExecSql(QStringLiteral("INSERT INTO mad (MdID, MdFkMnID, MdDate, MdOD, MdDeleted) VALUES (%1, %2, %3, 70, 1)")
                        .arg(reference * 10 + 1).arg(reference).arg(day(2024, 5, 6, 7))));
    QVERIFY(ExecSql(QStringLiteral("INSERT INTO mad (MdID, MdFkMnID, MdDate, MdOD, MdDeleted) VALUES (%1, %2, %3, %4, 0)")
                        .arg(reference * 10 + 2).arg(reference).arg(day(2024, 5, 6, 8)).arg(dailyOD)));
    QVERIFY(ExecSql(QStringLiteral("INSERT INTO mad (MdID, MdFkMnID, MdDate, MdOD, MdDeleted) VALUES (%1, %2, %3, 90, 0)")
                        .arg(reference * 10 + 3).arg(reference).arg(day(2024, 5, 6, 16))));
    TVKWeekly weekly;
    weekly.SetID(1);
    weekly.SetParentID(reference);
    // The weekly test is at noon; the daily tests at 8:00 and 16:00 both fall on that day, and the
    // one at 8:00 has to be used.
    weekly.SetDate(day(2024, 5, 6, 12));
    weekly.SetOD20(weeklyOD);
    QCOMPARE(weekly.GetOD20Var(), deviation);

    TVKDaily found;
    // Asked for 23:00, the search still finds the test of 8:00, because the calendar day counts
    // and not the time.
    QVERIFY(FindDailyOfDay(reference, found, day(2024, 5, 6, 23)));
    QCOMPARE(found.ID(), reference * 10 + 2);
    QVERIFY(!FindDailyOfDay(reference, found, day(2024, 5, 7)));
}

void TestVKTestRecords::deviationCache()
{
    QVERIFY(ExecSql(QStringLiteral("INSERT INTO mad (MdID, MdFkMnID, MdDate, MdOD, MdFVSteps, MdDeleted) "
                                   "VALUES (900, 90, %1, 100, null, 0)").arg(day(2024, 6, 3, 8))));
    TVKWeekly weekly;
    weekly.SetID(2);
    weekly.SetParentID(90);
    weekly.SetDate(day(2024, 6, 3, 9));
    weekly.SetOD45(120);
    weekly.SetCacheVarianz(true);
    // (120 - 100) / 100 gives 20 per cent, and the result is kept because the cache is on.
    QCOMPARE(weekly.GetOD45Var(), 20);
    // The daily density now gives (120 - 200) / 200 = -40, so the results below show whether the
    // cache or the table was used.
    QVERIFY(ExecSql("update mad set MdOD=200 where MdID=900"));
    QCOMPARE(weekly.GetOD45Var(), 20);   // cached
    weekly.SetCacheVarianz(false);
    // With the cache off the deviation is computed anew, but the cached 20 is not replaced.
    QCOMPARE(weekly.GetOD45Var(), -40);
    weekly.SetCacheVarianz(true);
    QCOMPARE(weekly.GetOD45Var(), 20);   // switching does not reset
    // Only the reset discards the kept value, so a caller that changes a daily test has to call it
    // to see the new deviation.
    weekly.ResetVarCache();
    QCOMPARE(weekly.GetOD45Var(), -40);
}

QTEST_GUILESS_MAIN(TestVKTestRecords)
#include "tst_vktestrecords.moc"
