// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkcalc.h"
#include "vktestrecords.h"

#include <QTest>

using namespace Varm;

namespace {

// A daily wedge as a test stores it. Hand values: base plus fog 0.18; speed
// level 1.18 between step 10 (1.15) and 11 (1.46), log exposure
// 0.15 x (11 - 3/31) = 1.6355; mean gradient 1.7573, toe gradient 0.7639,
// upper gradient 2.2532; speed step 10, contrast step 14 (2.52).
TVKSteps dailyWedge()
{
    static const int densities[] = {18,  19,  20,  22,  25,  30,  38,  50,  66,  88,  115,
                                    146, 180, 216, 252, 286, 316, 340, 358, 370, 378, 383};
    TVKSteps steps;
    for (int i = 0; i < TVKSteps::Count; ++i)
        steps.SetSteps(i, densities[i]);
    return steps;
}

} // namespace

static_assert(TVKSteps::Count == QL_WEDGE_STEP_COUNT);

class TestVKCalc : public QObject
{
    Q_OBJECT

private slots:
    void calcFStepsFillsEveryEntry();
    void calcFeature_data();
    void calcFeature();
    void storedKeyStepsStandIn();
};

void TestVKCalc::calcFStepsFillsEveryEntry()
{
    TVKKeySteps keySteps;
    keySteps.fill(7);   // left over from another wedge
    CalcFSteps(dailyWedge(), keySteps);
    for (int i = 0; i < QL_WEDGE_KEY_STEP_COUNT; ++i) {
        const int expected = i == 16 || i == 19 ? 10 : i == 18 ? 14 : -1;
        QCOMPARE(keySteps[i], expected);
    }

    CalcFSteps(TVKSteps(), keySteps);
    // An empty wedge has no base to place a level on: no key steps.
    QCOMPARE(keySteps[16], -1);
    QCOMPARE(keySteps[18], -1);
    QCOMPARE(keySteps[19], -1);
}

void TestVKCalc::calcFeature_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("feature");
    QTest::addColumn<int>("reserved");
    QTest::addColumn<int>("expected");

    const int expected[] = {-1, 18, 383, 164, 176, 151, 176, 76, 115, 137, 151, 176, 225, -1};
    for (int feature = 0; feature <= 13; ++feature) {
        QTest::addRow("daily wedge, feature %d", feature) << false << feature << 0 << expected[feature];
        QTest::addRow("empty wedge, feature %d", feature) << true << feature << 0 << -1;
    }
    // The fourth argument is not read.
    QTest::newRow("daily wedge, feature 3, other last argument") << false << 3 << 12345 << 164;
    QTest::newRow("daily wedge, feature 9, other last argument") << false << 9 << -1 << 137;
}

void TestVKCalc::calcFeature()
{
    QFETCH(bool, empty);
    QFETCH(int, feature);
    QFETCH(int, reserved);
    QFETCH(int, expected);

    const TVKSteps steps = empty ? TVKSteps() : dailyWedge();
    TVKKeySteps keySteps;
    CalcFSteps(steps, keySteps);
    QCOMPARE(CalcFeature(feature, steps, keySteps, reserved), expected);
}

void TestVKCalc::storedKeyStepsStandIn()
{
    // A reference record's stored fixed steps go in unchanged: speed step 21
    // and contrast step 20 over step 7 instead of the wedge's own 10 and 14.
    TVKNom::FixedStepsArray stored;
    stored.fill(-1);
    stored[16] = 21;
    stored[18] = 20;
    stored[19] = 7;
    QCOMPARE(CalcFeature(8, dailyWedge(), stored), 383);
    QCOMPARE(CalcFeature(9, dailyWedge(), stored), 378 - 50);
    // Features that do not read key steps are unaffected.
    QCOMPARE(CalcFeature(3, dailyWedge(), stored), 164);
}

QTEST_APPLESS_MAIN(TestVKCalc)
#include "tst_vkcalc.moc"
