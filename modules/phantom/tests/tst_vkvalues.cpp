// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "vkvalues.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QTest>

using namespace Varm;

// Checks how densities and tolerances are held as whole hundredths, how log exposure and image
// contrast are worked out from them, and how they reach the database and come back. The arithmetic
// tests build their values in memory, most of them from linearCurve(), whose answers can be worked
// out by hand. The database tests share one temporary home for the whole run, so a row changed by
// one test stays changed for the next. Throughout, a stored -1 stands for a step without a
// reading, and a contrast of -1.0 for no result.
class TestVKValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void setStepsFRoundsHalfToEven_data();
    void setStepsFRoundsHalfToEven();
    void outOfRangeIndices();
    void tolerances_data();
    void tolerances();
    void tolerancesRowRoundTrip();
    void unknownKindKeepsType();
    void logExposure_data();
    void logExposure();
    void imageContrast();
    void imageContrastOfARealWedge_data();
    void imageContrastOfARealWedge();
    void storedLayout();
    void damagedColumnFlagsRepair();

private:
    static TVKSteps linearCurve();
    // Removed with the test object, which comes after cleanupTestCase() has closed the databases.
    QTemporaryDir m_home;
};

void TestVKValues::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, so none of them runs without the
    // temporary home.
    QVERIFY(UseTemporaryHome(m_home));
}

void TestVKValues::cleanupTestCase()
{
    QlDatabase::closeAll();
}

// Step i has density 0.10 x i: 0.00 .. 2.10.
TVKSteps TestVKValues::linearCurve()
{
    TVKSteps steps;
    for (int i = 0; i < TVKSteps::Count; ++i)
        steps.SetSteps(i, 10 * i);
    return steps;
}

void TestVKValues::setStepsFRoundsHalfToEven_data()
{
    QTest::addColumn<double>("density");
    QTest::addColumn<int>("stored");
    // 0.125 and 0.375 are exact in binary, so times 100 they are true ties: 12.5 goes to the even
    // 12 and 37.5 to the even 38. Plain rounding away from zero would give 13 for the first, which
    // is why both directions are needed.
    QTest::newRow("0.125 down") << 0.125 << 12;
    QTest::newRow("0.375 up") << 0.375 << 38;
    QTest::newRow("1.23") << 1.23 << 123;
}

void TestVKValues::setStepsFRoundsHalfToEven()
{
    QFETCH(double, density);
    QFETCH(int, stored);
    TVKSteps steps;
    steps.SetStepsF(3, density);
    QCOMPARE(steps.GetSteps(3), stored);
    // The ten-step aluminium wedge must round the same way; index 9 is its last step.
    TVKAlSteps al;
    al.SetStepsF(9, density);
    QCOMPARE(al.GetSteps(9), stored);
}

void TestVKValues::outOfRangeIndices()
{
    TVKSteps steps;
    QCOMPARE(steps.GetStepsF(0), -0.01);   // empty, not a marker
    // Valid indices run from 0 to 21. A write to 22 is dropped without an error, and reads outside
    // the range give 0, not the -1 of an unread step.
    steps.SetSteps(22, 100);
    QCOMPARE(steps.GetSteps(22), 0);
    QCOMPARE(steps.GetStepsF(-1), 0.0);

    TVKFeatures features;
    // Index 12 is the last feature and starts as -1; 13 is already outside and behaves like the
    // steps above.
    QCOMPARE(features.GetFeatures(12), -1);
    features.SetFeatures(13, 55);
    QCOMPARE(features.GetFeatures(13), 0);
    QCOMPARE(features.GetFeaturesF(13), 0.0);

    // 400.0 would be 40000 hundredths, more than the 32767 a signed two-byte value holds. A bad
    // value throws, whereas a bad index is ignored.
    QVERIFY_THROWS_EXCEPTION(QlException, steps.SetStepsF(1, 400.0));
}

void TestVKValues::tolerances_data()
{
    // The kind travels as an int and is cast back in tolerances(), so the enum needs no metatype
    // of its own.
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("limit");
    QTest::addColumn<double>("ref");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("lower");
    // Per cent scales the reference: 1.50 x 1.10 = 1.65 and 1.50 x 0.90 = 1.35. Relative adds and
    // subtracts the limit, 1.50 +/- 0.15, and so reaches the same bounds. Absolute returns the
    // limit itself, whatever the reference is.
    QTest::newRow("10 per cent") << int(ttPercent) << 0.10 << 1.50 << 1.65 << 1.35;
    QTest::newRow("relative") << int(ttRelative) << 0.15 << 1.50 << 1.65 << 1.35;
    QTest::newRow("absolute ignores ref") << int(ttAbsolute) << 1.65 << 3.0 << 1.65 << 1.65;
}

void TestVKValues::tolerances()
{
    QFETCH(int, type);
    QFETCH(double, limit);
    QFETCH(double, ref);
    QFETCH(double, upper);
    QFETCH(double, lower);
    TVKTol tol;
    tol.SetTyp(TVKTolType(type));
    tol.SetPlus(limit);
    tol.SetMinus(limit);
    QVERIFY(qFuzzyCompare(tol.GetPlusValue(ref), upper));
    QVERIFY(qFuzzyCompare(tol.GetMinusValue(ref), lower));
}

void TestVKValues::tolerancesRowRoundTrip()
{
    TVKTols tols;
    tols.Tol(1)->SetTyp(ttRelative);
    tols.Tol(1)->SetMinus(0.15);
    tols.Tol(1)->SetPlus(0.2);
    tols.Tol(16)->SetTyp(ttAbsolute);
    tols.Tol(16)->SetPlus(0.29);
    // Tolerances are counted from 1 to 16; past the end there is a null pointer, not an exception.
    QCOMPARE(tols.Tol(17), nullptr);

    QlTable table("Quil3", "mat.db");
    table.open();
    table.edit();
    WriteVKTols(table, tols);
    table.post();
    // The row keeps the kind as a number, 2 for relative and 1 for absolute, and the limits in
    // hundredths: 0.15 becomes 15 and 0.29 becomes 29. The query has no condition, so it relies on
    // mat holding a single row.
    QCOMPARE(Scalar("select MtODRefT||','||MtODRefM||','||MtODRefP||','||MtBildKontrastT||','||MtBildKontrastP "
                    "from mat").toString(),
             QStringLiteral("2,15,20,1,29"));

    // Read into a fresh object, so that the values compared below can come only from the row.
    TVKTols read;
    table.refresh();
    ReadVKTols(table, read);
    QCOMPARE(read.Tol(1)->Typ(), ttRelative);
    QCOMPARE(read.Tol(1)->Minus(), 0.15);
    QCOMPARE(read.Tol(16)->Typ(), ttAbsolute);
    QCOMPARE(read.Tol(16)->Plus(), 0.29);

    TVKTols copy(read);
    QCOMPARE(copy.Tol(1)->Plus(), 0.2);
}

void TestVKValues::unknownKindKeepsType()
{
    // 3 is not a kind the reader knows. It must leave the kind set beforehand alone and still take
    // over the limit, 40 hundredths as 0.40.
    QVERIFY(ExecSql("update mat set MtOD20T=3, MtOD20P=40"));
    QlTable table("Quil3", "mat.db");
    table.open();
    TVKTols tols;
    tols.Tol(4)->SetTyp(ttAbsolute);
    ReadVKTols(table, tols);
    QCOMPARE(tols.Tol(4)->Typ(), ttAbsolute);
    QCOMPARE(tols.Tol(4)->Plus(), 0.40);
}

void TestVKValues::logExposure_data()
{
    QTest::addColumn<double>("density");
    QTest::addColumn<double>("expected");
    QTest::newRow("base step") << 0.0 << 3.0;
    QTest::newRow("step 21") << 2.10 << 0.0;
    // The 21 intervals of the wedge span log exposures from 3.0 at step 0 down to 0.0 at step 21.
    // Density 0.75 lies halfway between 0.70 and 0.80, at place 7.5, which gives 3 - 7.5 / 7 =
    // 1.929.
    QTest::newRow("between steps 7 and 8") << 0.75 << 3.0 - 7.5 / 21.0 * 3.0;
    // Off the curve the result is 0.0 on either side, the same number as for step 21 itself.
    QTest::newRow("above the curve") << 2.50 << 0.0;
    QTest::newRow("below the curve") << -0.5 << 0.0;
}

void TestVKValues::logExposure()
{
    QFETCH(double, density);
    QFETCH(double, expected);
    QVERIFY2(qAbs(LogExposureOfDensity(linearCurve(), density) - expected) < 1e-9,
             qPrintable(QString::number(LogExposureOfDensity(linearCurve(), density))));
}

void TestVKValues::imageContrast()
{
    // Equal neighbours bracketing a density: the middle of the step.
    TVKSteps flat = linearCurve();
    // Steps 0 and 1 now both read 0.00, so there is no density difference to interpolate over;
    // dividing by it would fail. The place is taken as 0.5.
    flat.SetSteps(1, 0);
    QVERIFY(qAbs(LogExposureOfDensity(flat, 0.0) - (3.0 - 0.5 / 21.0 * 3.0)) < 1e-9);

    // Every aluminium density off the curve: no contrast.
    TVKAlSteps al;
    for (int i = 0; i < TVKAlSteps::Count; ++i)
        al.SetSteps(i, 300);
    QCOMPARE(al.BildkontrastNeu(linearCurve()), -1.0);

    // Densities 0.10 .. 1.00: y(i) = 3 - (i + 1) / 7, x(i) = 3 - i / 4, a
    // slope of (1/7) / (1/4) = 4/7.
    for (int i = 0; i < TVKAlSteps::Count; ++i)
        al.SetSteps(i, 10 * (i + 1));
    QVERIFY2(qAbs(al.BildkontrastNeu(linearCurve()) - 4.0 / 7.0) < 1e-9,
             qPrintable(QString::number(al.BildkontrastNeu(linearCurve()))));

    // A wedge step without a reading where an aluminium density falls: no
    // contrast; one that the densities only pass over changes nothing.
    TVKSteps gap = linearCurve();
    // Step 15 has density 1.50, beyond the highest aluminium density of 1.00, so it takes no part.
    gap.SetSteps(15, -1);
    QVERIFY(qAbs(al.BildkontrastNeu(gap) - 4.0 / 7.0) < 1e-9);
    // Step 5 bounds the interval from 0.40 to 0.50, where 0.45 falls, and the aluminium density
    // 0.50 falls there too.
    gap.SetSteps(5, -1);
    QCOMPARE(LogExposureOfDensity(gap, 0.45), -1.0);
    QCOMPARE(al.BildkontrastNeu(gap), -1.0);

    // A step without a reading, or none read at all (on a wedge without
    // readings either): no contrast.
    al.SetSteps(4, -1);
    QCOMPARE(al.BildkontrastNeu(linearCurve()), -1.0);
    // Unread steps on both wedges hold the same -1, so they would match as equal densities if the
    // marker were not checked first.
    TVKSteps unread;
    for (int i = 0; i < TVKAlSteps::Count; ++i)
        al.SetSteps(i, -1);
    for (int i = 0; i < 22; ++i)
        unread.SetSteps(i, -1);
    QCOMPARE(al.BildkontrastNeu(unread), -1.0);
}

void TestVKValues::imageContrastOfARealWedge_data()
{
    // A film's readings as they come: the 21-step wedge from base plus fog
    // to its shoulder, the aluminium wedge from its thin end (dark) to its
    // thick end (light), or each read from the other end.
    QTest::addColumn<bool>("aluminiumFromThickEnd");
    QTest::addColumn<bool>("wedgeFromTop");
    QTest::newRow("aluminium thin end first") << false << false;
    QTest::newRow("aluminium thick end first") << true << false;
    QTest::newRow("wedge from its top") << false << true;
    QTest::newRow("both from the other end") << true << true;
}

void TestVKValues::imageContrastOfARealWedge()
{
    QFETCH(bool, aluminiumFromThickEnd);
    QFETCH(bool, wedgeFromTop);
    const int wedge[22] = {18, 19, 20, 22, 26, 33, 45, 63, 88, 118, 152, 188, 224, 258, 288, 312, 330, 343, 352, 358, 362, 365};
    const int aluminium[TVKAlSteps::Count] = {331, 302, 268, 229, 188, 149, 114, 85, 63, 47};
    TVKSteps steps, stepsReversed;
    for (int i = 0; i < 22; ++i) {
        steps.SetSteps(i, wedge[i]);
        stepsReversed.SetSteps(i, wedge[21 - i]);
    }
    TVKAlSteps al, alReversed;
    for (int i = 0; i < TVKAlSteps::Count; ++i) {
        al.SetSteps(i, aluminium[i]);
        // Reversing only the order keeps the pairs of density and thickness, so the slope must
        // stay the same.
        alReversed.SetSteps(i, aluminium[TVKAlSteps::Count - 1 - i]);
    }
    const TVKSteps &s21 = wedgeFromTop ? stepsReversed : steps;
    const TVKAlSteps &a10 = aluminiumFromThickEnd ? alReversed : al;
    // The contrast is the wedges' slope against each other, whichever end
    // was read first: one value, never the no-value marker.
    const double contrast = a10.BildkontrastNeu(s21);
    // The lower bound also catches the -1.0 marker, which the comparison with the other order
    // alone could miss if both failed.
    QVERIFY2(contrast > 0.1 && contrast < 3.0, qPrintable(QString::number(contrast)));
    QVERIFY2(qAbs(contrast - alReversed.BildkontrastNeu(steps)) < 1e-9, qPrintable(QString::number(contrast)));
    // Every aluminium density lies on the wedge: its place is a log exposure
    // between the wedge's ends.
    for (int i = 0; i < TVKAlSteps::Count; ++i) {
        // With the wedge read from its base, 0.47 lies between 0.45 at step 6 and 0.63 at step 7,
        // at place 6.11, so y is about 2.13. Strict bounds matter, because a density off the wedge
        // would give 0.0.
        const double y = LogExposureOfDensity(s21, a10.GetStepsF(i));
        QVERIFY2(y > 0.0 && y < 3.0, qPrintable(QString::number(y)));
    }
    // A step of either wedge without a reading: no value.
    TVKAlSteps gapAl = a10;
    gapAl.SetSteps(3, -1);
    QCOMPARE(gapAl.BildkontrastNeu(s21), -1.0);
    TVKSteps gapWedge = s21;
    // Steps 12 and 9 mirror each other (21 - 12 = 9), so the same two densities, 2.24 and 1.18,
    // are lost whichever end was read first. Aluminium densities such as 2.29 and 1.14 need them.
    gapWedge.SetSteps(12, -1);
    gapWedge.SetSteps(9, -1);
    QCOMPARE(a10.BildkontrastNeu(gapWedge), -1.0);
}

void TestVKValues::storedLayout()
{
    QVERIFY(ExecSql("INSERT INTO maanl (MaID, MaName) VALUES (500, 'Layout')"));
    QlTable table("Quil3", "maanl.db");
    table.open();
    QVERIFY(table.findKey({500}));
    TVKDBAlSteps al;
    al.SetSteps(0, 258);
    al.SetSteps(9, -1);
    // -2 is no marker used elsewhere here; it shows that a negative value is stored as it is.
    al.SetSteps(1, -2);
    TVKDBFeatures features;
    features.SetFeatures(0, 1);
    table.edit();
    al.WriteSteps(table.fieldByName("MaRef10"));
    features.WriteFeatures(table.fieldByName("MaRef21"));   // any blob column will do
    table.post();
    const QByteArray bytes = Scalar("select MaRef10 from maanl where MaID=500").toByteArray();
    QCOMPARE(bytes.size(), 20);
    // Two bytes a value, low byte first: 258 is 0x0102 and becomes 02 01, and -2 becomes fe ff.
    // The explicit length keeps the literal from being measured as a C string.
    QCOMPARE(bytes.left(4), QByteArray("\x02\x01\xfe\xff", 4));
    QCOMPARE(bytes.right(2), QByteArray("\xff\xff", 2));
    // The features column has a fixed length of 40 bytes, although just one feature was set.
    QCOMPARE(Scalar("select length(MaRef21) from maanl where MaID=500").toInt(), 40);

    TVKDBAlSteps back;
    back.ReadSteps(table.fieldByName("MaRef10"));
    QVERIFY(!back.IsDifferent(al));
}

void TestVKValues::damagedColumnFlagsRepair()
{
    // Cleared first, so that the 1 found below can come only from this read, and cleared again at
    // the end so that the flag does not outlive the test.
    ClearRepairFlag();
    QVERIFY(ExecSql("INSERT INTO maanl (MaID, MaName, MaRef21) VALUES (501, 'Kaputt', x'0102')"));
    QlTable table("Quil3", "maanl.db");
    table.open();
    QVERIFY(table.findKey({501}));
    TVKDBSteps steps;
    // Two bytes are too few for a wedge of 22 steps. The read must both throw and raise the repair
    // flag.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, steps.ReadSteps(table.fieldByName("MaRef21")));
    QCOMPARE(RepairFlag(), 1);
    ClearRepairFlag();
}

// No window is needed here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestVKValues)
#include "tst_vkvalues.moc"
