// SPDX-License-Identifier: LicenseRef-Proprietary
#include "wedgefeatures.h"

#include <QTest>

#include <initializer_list>

Q_DECLARE_METATYPE(TQlWedgeDensities)
Q_DECLARE_METATYPE(TQlWedgeKeySteps)

namespace {

TQlWedgeDensities wedge(std::initializer_list<int> values)
{
    TQlWedgeDensities densities;
    densities.fill(-1);
    int i = 0;
    for (int v : values)
        densities[i++] = int16_t(v);
    return densities;
}

// A mammography-like curve. Hand values (hundredths, base 18):
//  speed level 118 lies between step 10 (115) and 11 (146): x = 10 + 3/31,
//    15 (21 - x) = 163.55 -> 164, from step 0: 315 - 164 = 151;
//  mean gradient 43 .. 218: x = 6 + 5/12 and 13 + 2/36, 20 x 175 / (3 x 239/36) = 175.73 -> 176;
//  toe gradient 28 .. 68: x = 4 + 3/5 and 8 + 2/22, 800 / (3 x 3.4909) = 76.39 -> 76;
//  upper gradient 118 .. 218: 2000 / (3 x 1651/558) = 225.32 -> 225;
//  speed step nearest 118 is step 10 (115), contrast step nearest 258 is step 14 (252).
TQlWedgeDensities curve()
{
    return wedge({18, 19, 20, 22, 25, 30, 38, 50, 66, 88, 115, 146, 180, 216, 252, 286, 316, 340, 358, 370,
                  378, 383});
}

TQlWedgeDensities curveWith(int index, int value)
{
    TQlWedgeDensities densities = curve();
    densities[index] = int16_t(value);
    return densities;
}

// Base 20, steps 25 .. 115 in fives, then step20 and step21.
TQlWedgeDensities shallow(int step20, int step21)
{
    TQlWedgeDensities densities;
    densities[0] = 20;
    for (int i = 1; i <= 19; ++i)
        densities[i] = int16_t(20 + 5 * i);
    densities[20] = int16_t(step20);
    densities[21] = int16_t(step21);
    return densities;
}

// Base 0, steps 5 .. 50 in fives, 51 up to step 19, then step20 and 60: the
// toe levels 0.10 and 0.50 sit exactly on steps 2 and 10.
TQlWedgeDensities toe(int step20)
{
    TQlWedgeDensities densities;
    densities[0] = 0;
    for (int i = 1; i <= 10; ++i)
        densities[i] = int16_t(5 * i);
    for (int i = 11; i <= 19; ++i)
        densities[i] = 51;
    densities[20] = int16_t(step20);
    densities[21] = 60;
    return densities;
}

// Base 20, steps 24 .. 64 in twos: every step of 0.52 or more passes the toe
// condition, but no step reaches base + 0.50.
TQlWedgeDensities lowCurve()
{
    TQlWedgeDensities densities;
    densities[0] = 20;
    for (int i = 1; i <= 21; ++i)
        densities[i] = int16_t(22 + 2 * i);
    return densities;
}

// The same with a missing step 21: no level is reached, and the step the
// virtual step 22 would be compared with is missing.
TQlWedgeDensities lowCurveEmptyTop()
{
    TQlWedgeDensities densities = lowCurve();
    densities[21] = -1;
    return densities;
}

// Base 20, steps 25 .. 95 in fives, 100 at step 16, speed17 at step 17,
// then 200 .. 350: the step nearest base + 1.00 is 17 (15 or 16 away, 100 is 20 away).
TQlWedgeDensities speedLimit(int speed17)
{
    TQlWedgeDensities densities;
    densities[0] = 20;
    for (int i = 1; i <= 15; ++i)
        densities[i] = int16_t(20 + 5 * i);
    densities[16] = 100;
    densities[17] = int16_t(speed17);
    densities[18] = 200;
    densities[19] = 250;
    densities[20] = 300;
    densities[21] = 350;
    return densities;
}

TQlWedgeKeySteps givenKeySteps(int speed, int contrast, int speedCopy)
{
    TQlWedgeKeySteps steps;
    steps.fill(-1);
    steps[QL_WEDGE_SPEED_STEP_ENTRY] = int16_t(speed);
    steps[QL_WEDGE_CONTRAST_STEP_ENTRY] = int16_t(contrast);
    steps[QL_WEDGE_SPEED_STEP_COPY_ENTRY] = int16_t(speedCopy);
    return steps;
}

} // namespace

class TestWedgeFeatures : public QObject
{
    Q_OBJECT

private slots:
    void keySteps_data();
    void keySteps();
    void features_data();
    void features();
    void featuresFromGivenKeySteps_data();
    void featuresFromGivenKeySteps();
};

void TestWedgeFeatures::keySteps_data()
{
    QTest::addColumn<TQlWedgeDensities>("densities");
    QTest::addColumn<int>("speedStep");
    QTest::addColumn<int>("contrastStep");

    QTest::newRow("curve") << curve() << 10 << 14;
    QTest::newRow("speed step of 1.35 is kept") << speedLimit(135) << 17 << 19;
    QTest::newRow("speed step of 1.36 gives the step below") << speedLimit(136) << 16 << 19;
    // 150 is nearest to 120, but above 1.35: step 0.
    QTest::newRow("speed step falls to step 0") << wedge({20, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250,
                                                          260, 270, 280, 290, 300, 310, 320, 330, 340, 350})
                                                << 0 << 12;
    // Base 140: step 1 (340) and the base are both 1.00 from 240; the tie
    // takes step 0, whose 1.40 sends the speed step below the wedge.
    QTest::newRow("tie takes the lower step")
        << wedge({140, 340, 350, 360, 370, 380, 390, 400, 410, 420, 430, 440, 450, 460, 470, 480, 490, 500, 510, 520,
                  530, 540})
        << -1 << 5;
    // Nothing reaches 120 or 260: step 21 (0.64) lies nearer than the
    // virtual step 22 (0).
    QTest::newRow("no step reaches, step 21 nearest") << lowCurve() << 21 << 21;
    // A missing step is never compared as a density: no key step.
    QTest::newRow("missing step 21, no key step") << lowCurveEmptyTop() << -1 << -1;
    QTest::newRow("empty wedge") << wedge({}) << -1 << -1;
    QTest::newRow("missing base") << curveWith(0, -1) << -1 << -1;
    // Speed level 118 is first reached by step 11: step 10 below it is
    // compared, the contrast step keeps its place.
    QTest::newRow("missing step below the speed level") << curveWith(10, -1) << -1 << 14;
    // Contrast level 258 is first reached by step 15, compared with step 14.
    QTest::newRow("missing step below the contrast level") << curveWith(14, -1) << 10 << -1;
    // Steps the search passes over or never reaches change nothing.
    QTest::newRow("missing step passed over") << curveWith(3, -1) << 10 << 14;
    QTest::newRow("missing step beyond the levels") << curveWith(20, -1) << 10 << 14;
}

void TestWedgeFeatures::keySteps()
{
    QFETCH(TQlWedgeDensities, densities);
    QFETCH(int, speedStep);
    QFETCH(int, contrastStep);

    const TQlWedgeKeySteps steps = QlWedgeCalcKeySteps(densities);
    TQlWedgeKeySteps expected;
    expected.fill(-1);
    expected[QL_WEDGE_SPEED_STEP_ENTRY] = int16_t(speedStep);
    expected[QL_WEDGE_CONTRAST_STEP_ENTRY] = int16_t(contrastStep);
    expected[QL_WEDGE_SPEED_STEP_COPY_ENTRY] = int16_t(speedStep);
    for (int i = 0; i < QL_WEDGE_KEY_STEP_COUNT; ++i)
        QCOMPARE(steps[i], expected[i]);
}

void TestWedgeFeatures::features_data()
{
    QTest::addColumn<TQlWedgeDensities>("densities");
    QTest::addColumn<int>("feature");
    QTest::addColumn<int>("expected");

    const QList<std::pair<int, int>> curveValues = {{1, 18},   {2, 383},  {3, 164},  {4, 176},  {5, 151},
                                                    {6, 176},  {7, 76},   {8, 115},  {9, 137},  {10, 151},
                                                    {11, 176}, {12, 225}, {0, -1},   {13, -1},  {-1, -1}};
    for (const auto &[feature, expected] : curveValues)
        QTest::addRow("curve, feature %d", feature) << curve() << feature << expected;

    for (int feature = 0; feature <= 13; ++feature)
        QTest::addRow("empty wedge, feature %d", feature) << wedge({}) << feature << -1;

    // A missing step is no density: speed level 118 lies between step 10
    // (missing) and step 11, so nothing that needs that position has a value.
    for (int feature : {3, 5, 10})
        QTest::addRow("missing step 10 below the speed level, feature %d", feature) << curveWith(10, -1) << feature << -1;
    QTest::newRow("missing step 10, speed step") << curveWith(10, -1) << 8 << -1;
    QTest::newRow("missing step 10, contrast") << curveWith(10, -1) << 9 << -1;
    // The levels of the gradients lie elsewhere: unchanged.
    QTest::newRow("missing step 10, mean gradient") << curveWith(10, -1) << 4 << 176;
    QTest::newRow("missing step 10, toe gradient") << curveWith(10, -1) << 7 << 76;
    // Mean gradient level 43 between step 6 (missing) and step 7.
    QTest::newRow("missing step 6 below a gradient level, feature 4") << curveWith(6, -1) << 4 << -1;
    QTest::newRow("missing step 6 below a gradient level, feature 11") << curveWith(6, -1) << 11 << -1;
    QTest::newRow("missing step 6, speed unchanged") << curveWith(6, -1) << 3 << 164;
    // Upper gradient level 218 between step 13 (missing) and step 14.
    QTest::newRow("missing step 13 below a gradient level") << curveWith(13, -1) << 12 << -1;
    // Every level hangs on the base.
    for (int feature : {1, 3, 4, 5, 7, 8, 9, 12})
        QTest::addRow("missing base, feature %d", feature) << curveWith(0, -1) << feature << -1;
    QTest::newRow("missing base, maximum density") << curveWith(0, -1) << 2 << 383;
    QTest::newRow("missing step 21, maximum density") << curveWith(21, -1) << 2 << -1;
    // A missing step the level searches only pass over changes nothing.
    const QList<std::pair<int, int>> passedOver = {{3, 164}, {4, 176}, {5, 151}, {7, 76}, {8, 115}, {9, 137}, {12, 225}};
    for (const auto &[feature, expected] : passedOver) {
        QTest::addRow("missing step 3 passed over, feature %d", feature) << curveWith(3, -1) << feature << expected;
        QTest::addRow("missing step 20 beyond the levels, feature %d", feature) << curveWith(20, -1) << feature << expected;
    }

    // Two steps must lie strictly more than 1.00 above base plus fog (120).
    QTest::newRow("speed: one step exactly at base + 1.00") << shallow(120, 140) << 3 << -1;
    QTest::newRow("speed: from step 0 without the condition") << shallow(120, 140) << 10 << -1;
    QTest::newRow("speed: still base plus fog") << shallow(120, 140) << 1 << 20;
    // x = 19 + 5/6: 15 x 7/6 = 17.5 rounds to 18; 315 - 18 = 297, not 297.5 rounded to 298.
    QTest::newRow("speed 17.5 rounds up to even") << shallow(121, 140) << 3 << 18;
    QTest::newRow("from step 0 subtracts the rounded speed (up)") << shallow(121, 140) << 5 << 297;
    // Base 12: x = 19 + 2/20, 15 x 1.9 = 28.5 rounds to 28; 315 - 28 = 287, not 286.
    const TQlWedgeDensities halfDown = wedge({12, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90,
                                           110, 130, 150});
    QTest::newRow("speed 28.5 rounds down to even") << halfDown << 3 << 28;
    QTest::newRow("from step 0 subtracts the rounded speed (down)") << halfDown << 10 << 287;

    // Steps 14 to 20 at 218, exactly 2.00 above base: only step 21 counts.
    TQlWedgeDensities flatTop = curve();
    for (int i = 14; i <= 20; ++i)
        flatTop[i] = 218;
    QTest::newRow("one step above base + 2.00, mean gradient") << flatTop << 4 << -1;
    QTest::newRow("one step above base + 2.00, feature 6") << flatTop << 6 << -1;
    QTest::newRow("one step above base + 2.00, feature 11") << flatTop << 11 << -1;
    QTest::newRow("one step above base + 2.00, upper gradient") << flatTop << 12 << -1;
    QTest::newRow("one step above base + 2.00, speed still") << flatTop << 3 << 164;
    QTest::newRow("one step above base + 2.00, maximum density") << flatTop << 2 << 383;

    // The toe condition is absolute: 0.51 at many steps is not enough.
    QTest::newRow("toe: one step of 0.52 or more") << toe(51) << 7 << -1;
    // Levels 10 and 50 on steps 2 and 10: 20 x 40 / (3 x 8) = 33.3.
    QTest::newRow("toe: two steps of 0.52 or more") << toe(52) << 7 << 33;
    // Upper level 0.70 reached by no step; counted against the virtual
    // step 22 it would give 16 from a position inside the wedge.
    QTest::newRow("toe level beyond the wedge") << lowCurve() << 7 << -1;
    // Step 21 of 0 and the virtual step 22 are a flat pair: no division.
    TQlWedgeDensities zeroTop = lowCurve();
    zeroTop[21] = 0;
    QTest::newRow("toe level beyond a step 21 of 0") << zeroTop << 7 << -1;

    QTest::newRow("speed step of 1.35") << speedLimit(135) << 8 << 135;
    QTest::newRow("speed step below one of 1.36") << speedLimit(136) << 8 << 100;
    QTest::newRow("contrast from the speed step below") << speedLimit(136) << 9 << 150;
    QTest::newRow("speed step 0") << wedge({20, 150, 160, 170, 180, 190, 200, 210, 220, 230, 240, 250, 260, 270, 280,
                                            290, 300, 310, 320, 330, 340, 350})
                                  << 8 << -1;
    QTest::newRow("missing step 21, speed step") << lowCurveEmptyTop() << 8 << -1;
    QTest::newRow("missing step 21, contrast step") << lowCurveEmptyTop() << 9 << -1;
}

void TestWedgeFeatures::features()
{
    QFETCH(TQlWedgeDensities, densities);
    QFETCH(int, feature);
    QFETCH(int, expected);

    QCOMPARE(QlWedgeCalcFeature(feature, densities, QlWedgeCalcKeySteps(densities)), expected);
}

void TestWedgeFeatures::featuresFromGivenKeySteps_data()
{
    QTest::addColumn<TQlWedgeDensities>("densities");
    QTest::addColumn<TQlWedgeKeySteps>("steps");
    QTest::addColumn<int>("feature");
    QTest::addColumn<int>("expected");

    QTest::newRow("speed step 21") << curve() << givenKeySteps(21, -1, -1) << 8 << 383;
    QTest::newRow("speed step 1") << curve() << givenKeySteps(1, -1, -1) << 8 << 19;
    QTest::newRow("speed step 0") << curve() << givenKeySteps(0, 14, 0) << 8 << -1;
    QTest::newRow("speed step 22") << curve() << givenKeySteps(22, -1, -1) << 8 << -1;
    QTest::newRow("contrast 20 - 7") << curve() << givenKeySteps(7, 20, 7) << 9 << 328;
    // Entry 19 is read, not entry 16.
    QTest::newRow("contrast reads the copy entry") << curve() << givenKeySteps(-1, 20, 7) << 9 << 328;
    QTest::newRow("contrast may be negative") << curve() << givenKeySteps(20, 7, 20) << 9 << -328;
    QTest::newRow("contrast step 0") << curve() << givenKeySteps(7, 0, 7) << 9 << -1;
    QTest::newRow("contrast step 22") << curve() << givenKeySteps(7, 22, 7) << 9 << -1;
    QTest::newRow("contrast lower step 22") << curve() << givenKeySteps(7, 14, 22) << 9 << -1;
    QTest::newRow("contrast lower step of density 0") << curveWith(7, 0) << givenKeySteps(7, 20, 7) << 9 << -1;
    QTest::newRow("contrast upper step empty") << curveWith(20, -1) << givenKeySteps(7, 20, 7) << 9 << -1;
    QTest::newRow("speed step empty reads its -1") << curveWith(7, -1) << givenKeySteps(7, 20, 7) << 8 << -1;
}

void TestWedgeFeatures::featuresFromGivenKeySteps()
{
    QFETCH(TQlWedgeDensities, densities);
    QFETCH(TQlWedgeKeySteps, steps);
    QFETCH(int, feature);
    QFETCH(int, expected);

    QCOMPARE(QlWedgeCalcFeature(feature, densities, steps), expected);
}

QTEST_APPLESS_MAIN(TestWedgeFeatures)
#include "tst_wedgefeatures.moc"
