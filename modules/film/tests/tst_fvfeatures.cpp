// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "filmfixture_film.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "testutil_film.h"

#include <initializer_list>
#include <utility>

using namespace Korv;
using namespace filmfixture;

// The nine features of 21-step strips worked out by hand from the rules:
// a reference strip, strips with missing steps, flat strips, strips that
// never reach the speed point, ties of the half-to-even rounding; the fixed
// steps; and the tolerance check against reference values.
//
// Reference strip A (filmfixture_film.h; hundredths, index 0 = base plus fog 0.20):
//   20 | 22 25 35 60 110 140 175 210 245 275 300 320 335 345 350 355 358 360 361 362 363
// Key points: 6 = 2.00, 7 = 0.25 (light-contrast gradient), 12 = 0.40, 13 = 0.10 (toe).
//  3: t = 1.20 lies between step 5 (1.10) and 6 (1.40): x = 5 + 10/30,
//     LogE = (21 - 5.333) x 0.15 = 2.35                      -> 235
//  5: 315 - 235                                              -> 80
//  4: D1 = 2.20 between steps 8/9: x1 = 8 + 10/35; D2 = 0.45 between 3/4:
//     x2 = 3 + 10/25; (0.45 - 2.20) / (0.15 (x2 - x1)) = 2.3879 -> 239
//  7: D1 = 0.60 = step 4: x1 = 4; D2 = 0.30 between 2/3: x2 = 2.5;
//     (0.30 - 0.60) / (0.15 (2.5 - 4)) = 1.3333             -> 133
// Fixed steps: nearest to 1.20 is step 5 (0.10 away, step 6 0.20), 1.10 <
// 1.36 -> speed step 5; nearest to 2.60 is a tie of step 9 (2.45) and 10
// (2.75) -> the lower, 9. Feature 8 = D(5) = 110, feature 9 = D(9) - D(5) = 135.

namespace {

Values with(Values values, std::initializer_list<std::pair<int, int>> changes)
{
    for (const auto &[index, value] : changes)
        values[index] = value;
    return values;
}

TFVSteps stepsOf(const Values &values)
{
    TFVSteps steps;
    for (int i = 0; i < values.size(); ++i)
        steps.SetSteps(i, values.at(i));
    return steps;
}

TFVFixedSteps keyPoints(int kp6, int kp7, int kp12, int kp13)
{
    TFVFixedSteps k;
    k.fill(-1);
    k[6] = int16_t(kp6);
    k[7] = int16_t(kp7);
    k[12] = int16_t(kp12);
    k[13] = int16_t(kp13);
    return k;
}

const TFVFixedSteps StandardKPoints = keyPoints(200, 25, 40, 10);

} // namespace

class TestFVFeatures : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void storeFilmType(int fid, const TFVFixedSteps &points)
    {
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("fvfilm"));
        t.open();
        t.insert();
        t.fieldByName(QStringLiteral("FID")).setAsInteger(fid);
        t.fieldByName(QStringLiteral("FFSteps")).setAsBytes(FVValuesToBytes(points.data(), 24));
        t.post();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        storeFilmType(1, StandardKPoints);
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void init() { KontFixSteps = 2; }

    // ---- All nine features of a strip, with its own fixed steps.
    void features_data()
    {
        QTest::addColumn<Values>("strip");
        QTest::addColumn<TFVFixedSteps>("kPoints");
        QTest::addColumn<int>("method");
        QTest::addColumn<Values>("expected");   // features 1..9

        const TFVFixedSteps k = StandardKPoints;
        const TFVFixedSteps none = keyPoints(-1, -1, -1, -1);
        TFVFixedSteps zeros;
        zeros.fill(0);

        QTest::newRow("reference strip A") << StripA << k << 2 << Values{20, 363, 235, 239, 80, 239, 133, 110, 135};
        QTest::newRow("contrast index as single density step")
            << StripA << k << 1 << Values{20, 363, 235, 239, 80, 239, 133, 110, 245};
        QTest::newRow("contrast method 3 gives 0")
            << StripA << k << 3 << Values{20, 363, 235, 239, 80, 239, 133, 110, 0};
        // Everything measured from base plus fog stays; the speed step 5
        // (2.10) is 1.36 or more and moves down to step 4 (1.60); the
        // contrast step is the tie of 3.45 and 3.75 around 3.60 -> 9.
        QTest::newRow("strip A one density higher")
            << shifted(100) << k << 2 << Values{120, 463, 235, 239, 80, 239, 133, 160, 185};
        // 15 x (480 - n) / 30 with n = 3 and n = 1: 238.5 and 239.5.
        QTest::newRow("speed 238.5 rounds to even 238")
            << with(StripA, {{5, 117}, {6, 147}}) << k << 2 << Values{20, 363, 238, 239, 77, 239, 133, 117, 128};
        QTest::newRow("speed 239.5 rounds to even 240")
            << with(StripA, {{5, 119}, {6, 149}}) << k << 2 << Values{20, 363, 240, 239, 75, 239, 133, 119, 126};
        // Only step 21 (1.50) lies above 1.20: no speed, no gradient. Toe:
        // 0.60 between step 19 (0.39) and 20 (1.15): x1 = 19 + 21/76; 0.30 =
        // step 10: x2 = 10; -0.30 / (0.15 (10 - 19.276)) = 0.2156 -> 22.
        // Speed step 20 (1.15 nearest to 1.20), contrast step 21.
        QTest::newRow("one step above base plus fog + 1.0")
            << Values{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 115, 150}
            << k << 2 << Values{20, 150, -1, -1, -1, -1, 22, 115, 35};
        // Steps 0.21 .. 0.41: the speed point 1.20 is never reached; the
        // nearest step is then step 21 for both fixed steps.
        QTest::newRow("never reaches the speed point")
            << Values{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41}
            << k << 2 << Values{20, 41, -1, -1, -1, -1, -1, 41, 0};
        // A3 holds (every step above 0.41) but 0.90 is never reached: the
        // toe gradient has no second point on the strip.
        QTest::newRow("flat strip") << Values(22, 50) << k << 2 << Values{50, 50, -1, -1, -1, -1, -1, 50, 0};
        QTest::newRow("base plus fog missing")
            << with(StripA, {{0, -1}}) << k << 2 << Values{-1, 363, -1, -1, -1, -1, -1, -1, -1};
        // Step 5, just below the speed point, is missing: no speed; the
        // nearest step to 1.20 is step 6 (1.40 >= 1.36), moved down to the
        // missing step 5.
        QTest::newRow("step below the speed point missing")
            << with(StripA, {{5, -1}}) << k << 2 << Values{20, 363, -1, 239, -1, 239, 133, -1, -1};
        QTest::newRow("step away from every target missing")
            << with(StripA, {{15, -1}}) << k << 2 << Values{20, 363, 235, 239, 80, 239, 133, 110, 135};
        QTest::newRow("step 21 missing")
            << with(StripA, {{21, -1}}) << k << 2 << Values{20, -1, 235, 239, 80, 239, 133, 110, 135};
        QTest::newRow("equal key points: both points at one position")
            << StripA << keyPoints(100, 100, 40, 40) << 2 << Values{20, 363, 235, -1, 80, -1, -1, 110, 135};
        // Key points 0 (a new film type) on a strip whose step 1 is as dense
        // as base plus fog: two equal densities around the target.
        QTest::newRow("equal neighbouring densities around the target")
            << with(StripA, {{1, 20}}) << zeros << 2 << Values{20, 363, 235, -1, 80, -1, -1, 110, 135};
        QTest::newRow("film type without key points")
            << StripA << none << 2 << Values{20, 363, 235, -1, 80, -1, -1, 110, 135};
        // 2.20 and 1.20 both between 1.10 and 320.00: a gradient of 2126.
        QTest::newRow("gradient beyond 16 bits")
            << (Values{20, 22, 25, 35, 60, 110} + Values(16, 32000)) << keyPoints(200, 100, 40, 10) << 2
            << Values{20, 32000, 240, -1, 75, -1, 133, 110, 0};
    }

    void features()
    {
        QFETCH(Values, strip);
        QFETCH(TFVFixedSteps, kPoints);
        QFETCH(int, method);
        QFETCH(Values, expected);
        const TFVSteps steps = stepsOf(strip);
        TFVFixedSteps fs;
        CalcFSteps(steps, fs);
        Values actual;
        for (int featId = 1; featId <= 9; ++featId)
            actual << CalcFeatureWith(featId, steps, fs, kPoints, method);
        QCOMPARE(actual, expected);

        // The same through the container, which leaves 0, 10 and 11 alone.
        TFVFeatures features;
        features.SetFeatures(0, 7);
        features.SetFeatures(10, 8);
        features.SetFeatures(11, 9);
        CalcFeaturesWith(steps, fs, kPoints, method, features);
        for (int featId = 1; featId <= 9; ++featId)
            QCOMPARE(features.GetFeatures(featId), expected.at(featId - 1));
        QCOMPARE(features.GetFeatures(0), 7);
        QCOMPARE(features.GetFeatures(10), 8);
        QCOMPARE(features.GetFeatures(11), 9);
    }

    // ---- The fixed steps of a reference strip.
    void fixedSteps_data()
    {
        QTest::addColumn<Values>("strip");
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("contrast");

        // Base plus fog 0.30; 1.30 lies between step 8 (1.10) and 9; 2.70
        // between step 13 (2.60, nearer) and 14 (2.85).
        const Values rising = {30,  31,  32,  35,  45,  60,  80,  95,  110, 136, 170,
                               200, 230, 260, 285, 300, 310, 320, 330, 340, 345, 350};
        QTest::newRow("reference strip A") << StripA << 5 << 9;
        QTest::newRow("speed step at 1.36 moves one down") << rising << 8 << 13;
        QTest::newRow("speed step at 1.35 stays") << with(rising, {{9, 135}}) << 9 << 13;
        QTest::newRow("never reached: step 21")
            << Values{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41} << 21
            << 21;
        // Step 21 is missing and reads -0.01: the end of the strip (density
        // 0) is nearer, so the fixed steps lie beyond the strip.
        QTest::newRow("never reached, step 21 missing")
            << Values{20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, -1} << 22
            << 22;
        QTest::newRow("base plus fog missing") << with(StripA, {{0, -1}}) << -1 << -1;
    }

    void fixedSteps()
    {
        QFETCH(Values, strip);
        QFETCH(int, speed);
        QFETCH(int, contrast);
        TFVFixedSteps fs;
        fs.fill(7);
        CalcFSteps(stepsOf(strip), fs);
        TFVFixedSteps expected;
        FVClearFixedSteps(expected);
        expected[FVSpeedStepIndex] = int16_t(speed);
        expected[FVContrastStepIndex] = int16_t(contrast);
        expected[FVSpeedStepCopyIndex] = int16_t(speed);
        QCOMPARE(fs, expected);
    }

    // ---- Features 8 and 9 from given fixed steps (a measurement is always
    // judged by the fixed steps of its reference value).
    void givenFixedSteps_data()
    {
        QTest::addColumn<int>("speed");
        QTest::addColumn<int>("contrast");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("speedIndex");
        QTest::addColumn<int>("contrastIndex");

        QTest::newRow("steps 5 and 9") << 5 << 9 << 2 << 110 << 135;
        QTest::newRow("steps 6 and 10") << 6 << 10 << 2 << 140 << 135;
        QTest::newRow("both on step 21") << 21 << 21 << 2 << 363 << 0;
        QTest::newRow("speed step 0") << 0 << 9 << 2 << -1 << -1;
        QTest::newRow("speed step beyond the strip") << 22 << 9 << 2 << -1 << -1;
        QTest::newRow("contrast step beyond the strip") << 5 << 22 << 2 << 110 << -1;
        QTest::newRow("single step, contrast step 0") << 5 << 0 << 1 << 110 << -1;
        QTest::newRow("no fixed steps") << -1 << -1 << 1 << -1 << -1;
    }

    void givenFixedSteps()
    {
        QFETCH(int, speed);
        QFETCH(int, contrast);
        QFETCH(int, method);
        const TFVSteps steps = stepsOf(StripA);
        const TFVFixedSteps fs = filmfixture::fixedSteps(speed, contrast);
        QTEST(CalcFeatureWith(8, steps, fs, StandardKPoints, method), "speedIndex");
        QTEST(CalcFeatureWith(9, steps, fs, StandardKPoints, method), "contrastIndex");
    }

    void featureNumberOutsideRange()
    {
        const TFVSteps steps = stepsOf(StripA);
        const TFVFixedSteps fs = filmfixture::fixedSteps(5, 9);
        for (int featId : {-1, 0, 10, 11})
            QCOMPARE(CalcFeatureWith(featId, steps, fs, StandardKPoints, 2), 0);
        QCOMPARE(FVFeatureStem(0), QString());
        QCOMPARE(FVFeatureStem(3), QStringLiteral("le"));
        QCOMPARE(FVFeatureStem(9), QStringLiteral("kontrind"));
    }

    // ---- Key points from table fvfilm and the module's contrast method.
    void featuresOfStoredFilmType()
    {
        const TFVSteps steps = stepsOf(StripA);
        const TFVFixedSteps fs = filmfixture::fixedSteps(5, 9);
        KontFixSteps = 1;
        QCOMPARE(CalcFeature(4, steps, fs, 1), 239);
        QCOMPARE(CalcFeature(7, steps, fs, 1), 133);
        QCOMPARE(CalcFeature(9, steps, fs, 1), 245);
        // A film type that does not exist: no gradients, and no other
        // type's key points taken for it.
        QCOMPARE(CalcFeature(4, steps, fs, 99), -1);
        QCOMPARE(CalcFeature(7, steps, fs, 99), -1);
        QCOMPARE(CalcFeature(3, steps, fs, 99), 235);

        // Into a reference value's container: the record is marked changed.
        TFVNom nom;
        nom.SetID(5);
        nom.SetHasChanged(false);
        KontFixSteps = 2;
        CalcFeatures(steps, fs, 1, nom.Target());
        QVERIFY(nom.HasChanged());
        const Values expected = {20, 363, 235, 239, 80, 239, 133, 110, 135};
        for (int featId = 1; featId <= 9; ++featId)
            QCOMPARE(nom.Target().GetFeatures(featId), expected.at(featId - 1));
    }

    // ---- Tolerance check.
    void tolerance_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("plus");
        QTest::addColumn<int>("minus");
        QTest::addColumn<int>("state");

        const int noCheck = int(TFVTolState::NoCheck), inside = int(TFVTolState::Inside),
                  below = int(TFVTolState::Below), above = int(TFVTolState::Above);
        QTest::newRow("inside") << 240 << 235 << 10 << 10 << inside;
        QTest::newRow("equal to the target") << 235 << 235 << 10 << 10 << inside;
        QTest::newRow("on the upper limit") << 245 << 235 << 10 << 10 << inside;
        QTest::newRow("above the upper limit") << 246 << 235 << 10 << 10 << above;
        QTest::newRow("on the lower limit") << 225 << 235 << 10 << 10 << inside;
        QTest::newRow("below the lower limit") << 224 << 235 << 10 << 10 << below;
        QTest::newRow("zero tolerance, one above") << 236 << 235 << 0 << 0 << above;
        QTest::newRow("zero tolerance, one below") << 234 << 235 << 0 << 0 << below;
        QTest::newRow("different limits, below") << 219 << 235 << 5 << 15 << below;
        QTest::newRow("different limits, inside") << 220 << 235 << 5 << 15 << inside;
        QTest::newRow("no upper limit") << 999 << 235 << -1 << 10 << inside;
        QTest::newRow("no upper limit, below") << 200 << 235 << -1 << 10 << below;
        QTest::newRow("no lower limit") << 0 << 235 << 10 << -1 << inside;
        QTest::newRow("no limits") << 999 << 235 << -1 << -1 << inside;
        QTest::newRow("no reference value") << 240 << -1 << 10 << 10 << noCheck;
        QTest::newRow("feature not computable") << -1 << 235 << 10 << 10 << noCheck;
    }

    void tolerance()
    {
        QFETCH(int, value);
        QFETCH(int, target);
        QFETCH(int, plus);
        QFETCH(int, minus);
        QFETCH(int, state);
        QCOMPARE(int(FVCheckTolerance(value, target, plus, minus)), state);
        QCOMPARE(FVOutOfTolerance(value, target, plus, minus),
                 state == int(TFVTolState::Below) || state == int(TFVTolState::Above));
    }

    // A computed feature k (index k) meets the reference value's feature k
    // (index k - 1).
    void toleranceOfFeature()
    {
        TFVNom nom;
        TFVFeatures target, plus, minus;
        for (int i = 0; i < 9; ++i) {
            target.SetFeatures(i, 100 * (i + 1));   // feature k: k00
            plus.SetFeatures(i, 10);
            minus.SetFeatures(i, 20);
        }
        target.SetFeatures(5, -1);   // feature 6 has no reference value
        nom.SetTarget(target);
        nom.SetPlus(plus);
        nom.SetMinus(minus);

        TFVFeatures computed;
        computed.SetFeatures(3, 310);   // feature 3 against 300: on +10
        computed.SetFeatures(4, 411);   // feature 4 against 400: above
        computed.SetFeatures(5, 479);   // feature 5 against 500: below
        computed.SetFeatures(6, 600);   // feature 6: no reference
        computed.SetFeatures(7, 680);   // feature 7 against 700: on -20
        QCOMPARE(FVCheckFeature(3, computed, nom), TFVTolState::Inside);
        QCOMPARE(FVCheckFeature(4, computed, nom), TFVTolState::Above);
        QCOMPARE(FVCheckFeature(5, computed, nom), TFVTolState::Below);
        QCOMPARE(FVCheckFeature(6, computed, nom), TFVTolState::NoCheck);
        QCOMPARE(FVCheckFeature(7, computed, nom), TFVTolState::Inside);
        QCOMPARE(FVCheckFeature(8, computed, nom), TFVTolState::NoCheck);   // not computed (-1)
        QCOMPARE(FVCheckFeature(0, computed, nom), TFVTolState::NoCheck);
        QCOMPARE(FVCheckFeature(10, computed, nom), TFVTolState::NoCheck);
    }
};

QTEST_GUILESS_MAIN(TestFVFeatures)
#include "tst_fvfeatures.moc"
