// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include <cmath>

#include "fvrecords.h"
#include "fvvalues.h"
#include "qlexception.h"

using namespace Korv;

// The value containers: hundredths with -1 for "no value", their index
// bounds, the rounding of densities given as numbers, the byte layout of the
// stored columns, and the owner record's change mark.
class TestFVValues : public QObject
{
    Q_OBJECT

private slots:
    // A new container holds -1 in each slot, so code that checks for 0 would miss an absent value.
    void emptyContainers()
    {
        TFVSteps steps;
        TFVFeatures features;
        for (int i = 0; i < TFVSteps::Count; ++i)
            QCOMPARE(steps.GetSteps(i), -1);
        for (int i = 0; i < TFVFeatures::Count; ++i)
            QCOMPARE(features.GetFeatures(i), -1);
        // "No value" read as a density is -0.01, not 0.
        QCOMPARE(steps.GetStepsF(5), -0.01);
        QCOMPARE(features.GetFeaturesF(0), -0.01);
    }

    // Steps use indexes 0 to 21, which makes 22 the first one past the end.
    void indexBounds_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("below") << -1;
        QTest::newRow("steps end") << 22;
        QTest::newRow("far") << 1000;
    }

    // A bad index is tolerated and not reported: writing does nothing, and reading gives 0, which
    // differs from the -1 of an empty slot.
    void indexBounds()
    {
        QFETCH(int, index);
        TFVSteps steps;
        steps.SetSteps(index, 100);
        steps.SetStepsF(index, 1.0);
        QCOMPARE(steps.GetSteps(index), 0);
        QCOMPARE(steps.GetStepsF(index), 0.0);
        // Comparing the bytes with those of a new container shows that no neighbouring slot was
        // written.
        QCOMPARE(steps.ToBytes(), TFVSteps().ToBytes());

        TFVFeatures features;
        // Features end at index 11, so the rows 22 and 1000 are both tried as 12, the first index
        // past the end.
        features.SetFeatures(index < 0 ? index : 12, 100);
        QCOMPARE(features.GetFeatures(12), 0);
        QCOMPARE(features.ToBytes(), TFVFeatures().ToBytes());
    }

    void densityAsNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("hundredths");
        // In binary, 0.29 * 100 comes out just below 29 and 1.15 * 100 just below 115. Cutting off
        // the fraction would store 28 and 114.
        QTest::newRow("0.29 is 29") << 0.29 << 29;
        QTest::newRow("1.15 is 115") << 1.15 << 115;
        // These are exact halves: 12.5 goes to 12 and 37.5 to 38, the even neighbour each time.
        // Plain rounding up would give 13.
        QTest::newRow("half to even, down") << 0.125 << 12;
        QTest::newRow("half to even, up") << 0.375 << 38;
        QTest::newRow("negative half") << -0.125 << -12;
        // The last two rows are the ends of the signed 16-bit range in which the values are
        // stored.
        QTest::newRow("largest") << 327.67 << 32767;
        QTest::newRow("smallest") << -327.68 << -32768;
    }

    void densityAsNumber()
    {
        QFETCH(double, value);
        QFETCH(int, hundredths);
        TFVSteps steps;
        steps.SetStepsF(3, value);
        QCOMPARE(steps.GetSteps(3), hundredths);
        TFVFeatures features;
        features.SetFeaturesF(3, value);
        QCOMPARE(features.GetFeatures(3), hundredths);
    }

    // The first two rows lie one hundredth beyond the range, at 32768 and -32769. NaN needs a row
    // of its own because each ordered comparison with it is false, so a simple check against both
    // limits can let it pass.
    void outOfRange_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("above") << 327.68;
        QTest::newRow("below") << -327.69;
        QTest::newRow("not a number") << std::nan("");
        QTest::newRow("infinite") << HUGE_VAL;
    }

    void outOfRange()
    {
        QFETCH(double, value);
        TFVSteps steps;
        // A known value is stored first, so that the check after the exception can show it was
        // kept.
        steps.SetSteps(2, 150);
        QVERIFY_THROWS_EXCEPTION(QlException, steps.SetStepsF(2, value));
        QCOMPARE(steps.GetSteps(2), 150);
        TFVFeatures features;
        QVERIFY_THROWS_EXCEPTION(QlException, features.SetFeaturesF(2, value));
        QCOMPARE(features.GetFeatures(2), -1);
    }

    void integerOutOfRange()
    {
        // An integer beyond 16 bits must not wrap into some other density.
        TFVSteps steps;
        // Wrapped to 16 bits, 50000 would become -15536 and -32769 would become 32767, both of
        // which look like ordinary stored numbers.
        QVERIFY_THROWS_EXCEPTION(QlException, steps.SetSteps(1, 50000));
        QVERIFY_THROWS_EXCEPTION(QlException, steps.SetSteps(1, -32769));
        QCOMPARE(steps.GetSteps(1), -1);
        // The largest permitted value must still be accepted, so the limit is not one too low.
        steps.SetSteps(1, 32767);
        QCOMPARE(steps.GetSteps(1), 32767);
    }

    // The column holds 22 values of two bytes, low byte first, so step n begins at byte 2 * n.
    // Stored data depends on this layout.
    void stepBytes()
    {
        TFVSteps steps;
        steps.SetSteps(0, 235);     // 0x00EB
        steps.SetSteps(1, 300);     // 0x012C
        steps.SetSteps(20, -2);     // 0xFFFE
        const QByteArray bytes = steps.ToBytes();
        QCOMPARE(bytes.size(), 44);
        QCOMPARE(bytes.left(4), QByteArray::fromHex("eb002c01"));
        QCOMPARE(bytes.mid(40, 4), QByteArray::fromHex("feffffff"));   // step 20, step 21 without value
        // Steps 2 to 19 were not set; their 18 values of -1 are 36 bytes of FF.
        QCOMPARE(bytes.mid(4, 36), QByteArray(36, char(0xFF)));

        TFVSteps back;
        back.FromBytes(bytes);
        QCOMPARE(back.Values(), steps.Values());
    }

    // Same layout with 12 values. The first and last slots are set, so the 20 bytes between them
    // must read as ten missing values.
    void featureBytes()
    {
        TFVFeatures features;
        features.SetFeatures(0, 20);
        features.SetFeatures(11, 4660);   // 0x1234
        const QByteArray bytes = features.ToBytes();
        QCOMPARE(bytes.size(), 24);
        QCOMPARE(bytes.left(2), QByteArray::fromHex("1400"));
        QCOMPARE(bytes.right(2), QByteArray::fromHex("3412"));
        QCOMPARE(bytes.mid(2, 20), QByteArray(20, char(0xFF)));
    }

    // Here the caller passes the count, 24 values in 48 bytes. Index 16 begins at byte 32 and
    // index 23 fills the last two bytes.
    void fixedStepBytes()
    {
        TFVFixedSteps fixed;
        FVClearFixedSteps(fixed);
        fixed[16] = 9;
        fixed[23] = 7;
        const QByteArray bytes = FVValuesToBytes(fixed.data(), 24);
        QCOMPARE(bytes.size(), 48);
        QCOMPARE(bytes.mid(32, 2), QByteArray::fromHex("0900"));
        QCOMPARE(bytes.right(2), QByteArray::fromHex("0700"));
    }

    // A length must match exactly: 43 bytes cut a value in half, 46 hold one value too many, and
    // 24 fit the features but not the steps.
    void damagedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("short") << QByteArray(43, '\0');
        QTest::newRow("long") << QByteArray(46, '\0');
        QTest::newRow("feature size") << QByteArray(24, '\0');
    }

    void damagedBytes()
    {
        QFETCH(QByteArray, bytes);
        TFVSteps steps;
        // The old value must survive the exception, so a rejected column cannot leave the
        // container partly overwritten.
        steps.SetSteps(4, 44);
        QVERIFY_THROWS_EXCEPTION(QlException, steps.FromBytes(bytes));
        QCOMPARE(steps.GetSteps(4), 44);
    }

    // A null array is the one length other than 44 that is accepted here. It clears what was there
    // before, so the 44 set first must not remain.
    void nullBytesMeanNoValues()
    {
        TFVSteps steps;
        steps.SetSteps(4, 44);
        steps.FromBytes(QByteArray());
        QCOMPARE(steps.ToBytes(), QByteArray(44, char(0xFF)));
    }

    void ownerIsMarked()
    {
        TFVGroup owner;
        owner.SetID(5);
        int calls = 0;
        owner.SetOnChange([&](TFVDataRecord *) { ++calls; });
        // Clearing the flag does not call the handler: the count is exactly 1 after the first edit
        // below.
        owner.SetHasChanged(false);

        TFVDBSteps steps(&owner);
        steps.SetSteps(1, 10);
        QVERIFY(owner.HasChanged());
        QCOMPARE(calls, 1);
        steps.SetStepsF(2, 0.5);
        // The owner was already marked, yet the second edit reports again, so a listener hears of
        // each of these edits.
        QCOMPARE(calls, 2);

        // A bulk copy of steps is a load, not an edit.
        owner.SetHasChanged(false);
        TFVSteps other;
        other.SetSteps(3, 30);
        steps.Assign(other);
        QCOMPARE(steps.GetSteps(3), 30);
        QVERIFY(!owner.HasChanged());

        // Features mark the owner on Assign too.
        TFVDBFeatures features(&owner);
        // The assigned features equal the ones already there, and the owner is marked all the
        // same. The count of 3 also shows that the earlier copy of steps made no call.
        features.Assign(TFVFeatures());
        QVERIFY(owner.HasChanged());
        QCOMPARE(calls, 3);

        // With the update lock raised nothing is marked.
        owner.SetHasChanged(false);
        owner.SetNoUpdate(true);
        features.SetFeatures(0, 1);
        QVERIFY(!owner.HasChanged());
        owner.SetNoUpdate(false);
        // One lowering too many must not upset the lock, as the edit that follows has to mark the
        // owner again.
        owner.SetNoUpdate(false);   // never below 0
        features.SetFeatures(0, 2);
        QVERIFY(owner.HasChanged());
    }

    // Bit n of the mask stands for feature n + 1: mask 5 has bits 0 and 2 set and gives features 1
    // and 3, while 511 has the lowest nine bits set.
    void featureList_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("mask 5") << 5 << QList<int>{1, 3};
        QTest::newRow("nine features") << 511 << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("none") << 0 << QList<int>{};
        // As an int this mask is negative, so code that tests for a mask above 0, or shifts it
        // right with its sign, would go wrong.
        QTest::newRow("top bit") << int(0x80000000u) << QList<int>{32};
    }

    void featureList()
    {
        QFETCH(int, mask);
        QFETCH(QList<int>, ids);
        TFVComb comb;
        comb.SetActFeat(mask);
        QCOMPARE(comb.ActFeatCount(), ids.size());
        for (int i = 0; i < ids.size(); ++i)
            QCOMPARE(comb.GetFeatID(i), ids.at(i));
        // A position outside the list gives 0, which cannot be mistaken for a feature because
        // their numbers start at 1.
        QCOMPARE(comb.GetFeatID(comb.ActFeatCount()), 0);
        QCOMPARE(comb.GetFeatID(-1), 0);
    }

    void featureSelection()
    {
        TFVComb comb;
        comb.SetActFeat(0);
        // The argument is the bit position, not the feature number: 2 adds 4 and 0 adds 1, which
        // makes 5.
        comb.SetFeatSelected(2, true);
        comb.SetFeatSelected(0, true);
        QCOMPARE(comb.ActFeat(), 5);
        QVERIFY(comb.GetFeatSelected(2));
        QVERIFY(!comb.GetFeatSelected(1));
        comb.SetFeatSelected(0, false);
        QCOMPARE(comb.ActFeat(), 4);
        // Positions close up after a removal: feature 3 was second in the list and is now first.
        QCOMPARE(comb.GetFeatID(0), 3);
    }
};

// The containers need no window, so this test runs without a GUI application.
QTEST_GUILESS_MAIN(TestFVValues)
#include "tst_fvvalues.moc"
