// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QtTest>

#include "nvcalc.h"

using namespace Norv;

namespace {

// A wedge of base + i x step (hundredths).
TNorvSteps linearWedge(int base, int step)
{
    TNorvSteps s;
    for (int i = 0; i <= 21; ++i)
        s.SetSteps(i, base + i * step);
    return s;
}

} // namespace

// Features by the DIN numbering on wedges whose values are worked out by
// hand.
class TestNvCalc : public QObject
{
    Q_OBJECT

private slots:
    void features_data()
    {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("feature");
        QTest::addColumn<int>("value");
        // 0,20 + 0,15 i: a gradient of exactly 1 everywhere. The speed
        // density 1,20 lies 2/3 of the way from step 6 (1,10) to step 7
        // (1,25): log exposure 2,25 - 0,10 = 2,15.
        QTest::newRow("base") << 20 << 15 << 1 << 20;
        QTest::newRow("maximum") << 20 << 15 << 2 << 335;
        QTest::newRow("speed") << 20 << 15 << 3 << 215;
        QTest::newRow("mean gradient") << 20 << 15 << 4 << 100;
        QTest::newRow("speed point") << 20 << 15 << 5 << 100;
        QTest::newRow("mean gradient 6") << 20 << 15 << 6 << 100;
        QTest::newRow("toe gradient") << 20 << 15 << 7 << 100;
        // Step 7 (1,25) is nearest to 1,20; step 16 (2,60) to 2,60.
        QTest::newRow("speed step") << 20 << 15 << 8 << 125;
        QTest::newRow("contrast") << 20 << 15 << 9 << 135;
        QTest::newRow("speed point 10") << 20 << 15 << 10 << 100;
        QTest::newRow("gradient 1..2") << 20 << 15 << 12 << 100;
        QTest::newRow("no feature 0") << 20 << 15 << 0 << -1;
        QTest::newRow("no feature 13") << 20 << 15 << 13 << -1;
        // 0,20 + 0,07 i reaches 1,67: never base + 2,00.
        QTest::newRow("flat: no mean gradient") << 20 << 7 << 4 << -1;
        QTest::newRow("flat: no gradient 1..2") << 20 << 7 << 12 << -1;
        QTest::newRow("flat: base still") << 20 << 7 << 1 << 20;
        QTest::newRow("flat: maximum still") << 20 << 7 << 2 << 167;
        // 0,20 + 0,03 i reaches 0,83: never base + 1,00.
        QTest::newRow("low: no speed") << 20 << 3 << 3 << -1;
        QTest::newRow("low: no speed point") << 20 << 3 << 5 << -1;
        QTest::newRow("low: no speed point 10") << 20 << 3 << 10 << -1;
        // 0,36 + 0,10 i: step 10 reads exactly 1,36, so the step below.
        QTest::newRow("speed step at 1,36") << 36 << 10 << 8 << 126;
    }

    void features()
    {
        QFETCH(int, base);
        QFETCH(int, step);
        QFETCH(int, feature);
        QFETCH(int, value);
        const TNorvSteps wedge = linearWedge(base, step);
        TFSteps fSteps;
        CalcFSteps(wedge, fSteps);
        QCOMPARE(CalcFeature(feature, wedge, fSteps), value);
    }

    void fixedSteps()
    {
        const TNorvSteps wedge = linearWedge(20, 15);
        TFSteps fSteps;
        CalcFSteps(wedge, fSteps);
        QCOMPARE(fSteps[16], int16_t(7));
        QCOMPARE(fSteps[18], int16_t(16));
        QCOMPARE(fSteps[19], int16_t(7));
        QCOMPARE(fSteps[0], int16_t(-1));
        QCOMPARE(fSteps[23], int16_t(-1));
    }
};

QTEST_GUILESS_MAIN(TestNvCalc)
#include "tst_nvcalc.moc"
