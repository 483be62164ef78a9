// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "korveltglobals.h"
#include "nomcalcfixture_film.h"
#include "qlexception.h"

#include <memory>
#include <vector>

using namespace Korv;
using namespace nomcalcfixture;

// The determination of reference values from chosen measurements, and its
// documentation (the strips: nomcalcfixture_film.h).

namespace {

TFVFixedSteps noKPoints()
{
    TFVFixedSteps k;
    k.fill(-1);
    return k;
}

// Measurements owned by the test; the determination takes pointers.
class Acts
{
public:
    const TFVAct *add(int32_t id, int32_t parent, double date, const Values &steps)
    {
        auto act = std::make_unique<TFVAct>();
        act->SetID(id);
        act->SetParentID(parent);
        act->SetDate(date);
        for (int i = 0; i < steps.size(); ++i)
            act->Steps().SetSteps(i, steps.at(i));
        m_acts.push_back(std::move(act));
        return m_acts.back().get();
    }

private:
    std::vector<std::unique_ptr<TFVAct>> m_acts;
};

// The standard input: current reference value 20 of 1 Mar 2024 with
// fixed steps (6, 10); previous 10 of 1 Jan 2024 with targets 1.20 and
// 1.40 for features 8 and 9 and fixed steps (5, 9).
TFVNomCalcInput standardInput()
{
    TFVNomCalcInput input;
    input.current.nomId = 20;
    input.current.nomDate = day(2024, 3, 1);
    input.current.fixedSteps = fixedSteps(6, 10);
    input.previous.nomId = 10;
    input.previous.nomDate = day(2024, 1, 1);
    input.previous.target = targetOf({-1, -1, -1, -1, -1, -1, -1, 120, 140, -1, -1, -1});
    input.previous.fixedSteps = fixedSteps(5, 9);
    input.kPoints = standardKPoints();
    input.kontFixSteps = 2;
    return input;
}

} // namespace

class TestFVNomCalculation : public QObject, protected nomcalcfixture::TNomCalcFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }

    void init() { KontFixSteps = 2; }

    // ---- Means.
    void roundMean_data()
    {
        QTest::addColumn<int>("sum");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("mean");
        QTest::newRow("exact") << 12 << 3 << 4;
        QTest::newRow("below half") << 10 << 3 << 3;
        QTest::newRow("above half") << 11 << 3 << 4;
        QTest::newRow("half to even, down") << 41 << 2 << 20;
        QTest::newRow("half to even, up") << 43 << 2 << 22;
        QTest::newRow("half of 1") << 1 << 2 << 0;
        QTest::newRow("nothing to divide by") << 5 << 0 << 5;
    }

    void roundMean()
    {
        QFETCH(int, sum);
        QFETCH(int, n);
        QTEST(FVRoundMean(sum, n), "mean");
    }

    // A step counts only where a strip holds it, and every sum is divided
    // by the number of strips.
    void stepMeans()
    {
        const Values a = {20, 100, -1, 10, 0, 30, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 300};
        const Values b = {21, -1, -1, 11, 0, 30, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 301};
        const Values c = {22, 101, -1, -1, 0, 31, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 302};
        TFVStepSums sums{};
        for (const Values &strip : {a, b, c}) {
            TFVSteps steps;
            for (int i = 0; i < strip.size(); ++i)
                steps.SetSteps(i, strip.at(i));
            FVAddSteps(sums, steps);
        }
        FVDivideSteps(sums, 3);
        // 63/3; 201/3 = 67 although one strip lacks it; nothing; 21/3; 0
        // does not count; 91/3 = 30.33; 903/3.
        QCOMPARE(sums[0], 21);
        QCOMPARE(sums[1], 67);
        QCOMPARE(sums[2], 0);
        QCOMPARE(sums[3], 7);
        QCOMPARE(sums[4], 0);
        QCOMPARE(sums[5], 30);
        QCOMPARE(sums[21], 301);
    }

    // Computed feature k (index k) is summed where the reference value keeps
    // it (index k - 1); index 0 of a computed container is no feature.
    void featureSums()
    {
        TFVFeatures computed;
        computed.SetFeatures(0, 999);
        computed.SetFeatures(1, 20);
        computed.SetFeatures(3, 235);
        computed.SetFeatures(8, -1);
        computed.SetFeatures(9, 0);
        TFVFeatureSums sums{};
        FVAddFeatures(sums, computed);
        FVAddFeatures(sums, computed);
        FVDivideFeatures(sums, 2);
        QCOMPARE(Values(sums.begin(), sums.end()), Values({20, 0, 235, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }

    // ---- The current pack alone.
    void currentPackAlone()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.current.acts = {acts.add(201, 20, day(2024, 3, 2, 8), shifted(1)),
                              acts.add(202, 20, day(2024, 3, 2, 9), shifted(2))};
        const TFVNomCalcResult result = FVCalcNomValues(input);

        QVERIFY(!result.overlap);
        // Mean steps A + 1.5, each rounded to even: base plus fog 0.22, step
        // 5 1.12 (nearest to 1.22: speed step 5), step 9 2.46, step 10 2.76
        // (2.62 lies 0.14 from step 10, 0.16 from step 9: contrast step 10).
        QVERIFY(result.fixedStepsChanged);
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(5, 10)));
        // Features 1: 21.5 -> 22; 2: 364.5 -> 364; 8: (111 + 112) / 2 =
        // 111.5 -> 112; 9: D(10) - D(5) = 165 in both; 10 to 12 no value.
        QCOMPARE(valuesOf(result.target), Values({22, 364, 235, 239, 80, 239, 133, 112, 165, -1, -1, -1}));
        QCOMPARE(result.docRows,
                 QVector<TFVNomDocRow>({{20, 0, 201, 20, day(2024, 3, 1), day(2024, 3, 2, 8)},
                                        {20, 0, 202, 20, day(2024, 3, 1), day(2024, 3, 2, 9)}}));
    }

    // "vorgegebene Stufen": the reference value's own fixed steps (6, 10).
    void currentPackWithGivenSteps()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.useGivenSteps = true;
        input.current.acts = {acts.add(201, 20, 0, shifted(1)), acts.add(202, 20, 0, shifted(2))};
        const TFVNomCalcResult result = FVCalcNomValues(input);
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(6, 10)));
        // 8: D(6) = 141, 142 -> 141.5 -> 142; 9: D(10) - D(6) = 135.
        QCOMPARE(valuesOf(result.target), Values({22, 364, 235, 239, 80, 239, 133, 142, 135, -1, -1, -1}));
    }

    // Missing values are divided by all measurements; a feature no
    // measurement has (no key points: no gradients) has no target.
    void currentPackWithMissingValues()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.kPoints = noKPoints();
        Values noStep21 = StripA;
        noStep21[21] = -1;
        input.current.acts = {acts.add(201, 20, 0, StripA), acts.add(202, 20, 0, StripA),
                              acts.add(203, 20, 0, noStep21)};
        const TFVNomCalcResult result = FVCalcNomValues(input);
        // Feature 2: (363 + 363) / 3 = 242. Mean step 21 is 242 as well, so
        // the fixed steps stay (5, 9).
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(5, 9)));
        QCOMPARE(valuesOf(result.target), Values({20, 242, 235, -1, 80, -1, -1, 110, 135, -1, -1, -1}));
    }

    // ---- Overlapping measurement.
    void overlap()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.previous.acts = {acts.add(101, 10, day(2024, 2, 27), StripA),
                               acts.add(102, 10, day(2024, 2, 28), StripA)};
        input.current.acts = {acts.add(201, 20, day(2024, 3, 2), shifted(4)),
                              acts.add(202, 20, day(2024, 3, 3), shifted(5))};
        const TFVNomCalcResult result = FVCalcNomValues(input);

        QVERIFY(result.overlap);
        // The previous pack's fixed steps (5, 9) go over to the current one.
        QVERIFY(result.fixedStepsChanged);
        QCOMPARE(valuesOf(result.fixedSteps), valuesOf(fixedSteps(5, 9)));
        // Previous means: 8 = 110, 9 = 135. Current: 8 = (114 + 115) / 2 =
        // 114.5 -> 114, 9 = 135; 1 = 24.5 -> 24, 2 = 367.5 -> 368.
        // Target 8 = 120 + 114 - 110 = 124; target 9 = 140 + 135 - 135 = 140.
        QCOMPARE(valuesOf(result.target), Values({24, 368, 235, 239, 80, 239, 133, 124, 140, -1, -1, -1}));
        const double prevDate = day(2024, 1, 1), curDate = day(2024, 3, 1);
        QCOMPARE(result.docRows, QVector<TFVNomDocRow>({{20, 1, 101, 10, prevDate, day(2024, 2, 27)},
                                                        {20, 1, 102, 10, prevDate, day(2024, 2, 28)},
                                                        {20, 1, 201, 20, curDate, day(2024, 3, 2)},
                                                        {20, 1, 202, 20, curDate, day(2024, 3, 3)}}));
    }

    void overlapWithGivenSteps()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        input.useGivenSteps = true;
        input.previous.acts = {acts.add(101, 10, 0, StripA), acts.add(102, 10, 0, StripA)};
        input.current.acts = {acts.add(201, 20, 0, shifted(4)), acts.add(202, 20, 0, shifted(5))};
        const TFVNomCalcResult result = FVCalcNomValues(input);
        // The current pack is judged by its own fixed steps (6, 10), the
        // previous by its (5, 9): current 8 = D(6) + 4.5 -> 144, previous 110:
        // 120 + 144 - 110 = 154; 9 = 135 in both packs.
        QVERIFY(!result.fixedStepsChanged);
        QCOMPARE(valuesOf(result.target), Values({24, 368, 235, 239, 80, 239, 133, 154, 140, -1, -1, -1}));
    }

    // Features 8 and 9 need a value in both packs and a previous target;
    // any other feature without value in the current pack has none.
    void overlapWithMissingValues()
    {
        Acts acts;
        const QList<const TFVAct *> previous = {acts.add(101, 10, 0, StripA), acts.add(102, 10, 0, StripA)};
        const QList<const TFVAct *> current = {acts.add(201, 20, 0, shifted(4)), acts.add(202, 20, 0, shifted(5))};

        TFVNomCalcInput noSpeedStep = standardInput();
        noSpeedStep.previous.acts = previous;
        noSpeedStep.current.acts = current;
        noSpeedStep.previous.fixedSteps = fixedSteps(-1, 9);   // the previous pack has no 8 and 9
        noSpeedStep.kPoints = noKPoints();
        QCOMPARE(valuesOf(FVCalcNomValues(noSpeedStep).target),
                 Values({24, 368, 235, -1, 80, -1, -1, -1, -1, -1, -1, -1}));

        TFVNomCalcInput noTarget9 = standardInput();
        noTarget9.previous.acts = previous;
        noTarget9.current.acts = current;
        noTarget9.previous.target.SetFeatures(8, -1);
        QCOMPARE(valuesOf(FVCalcNomValues(noTarget9).target),
                 Values({24, 368, 235, 239, 80, 239, 133, 124, -1, -1, -1, -1}));
    }

    // Previous-pack measurements alone would wipe every target.
    void noCurrentMeasurement()
    {
        Acts acts;
        TFVNomCalcInput input = standardInput();
        QVERIFY_THROWS_EXCEPTION(QlException, FVCalcNomValues(input));
        input.previous.acts = {acts.add(101, 10, 0, StripA)};
        QVERIFY_THROWS_EXCEPTION(QlException, FVCalcNomValues(input));
    }

    // ---- Documentation rows.
    void nomDocReplacesTheRowsOfOneReferenceValue()
    {
        exec(QStringLiteral("delete from fvnomdoc"));
        const double d = day(2024, 3, 1);
        FVWriteNomDoc(QStringLiteral("QuilDB"), 7,
                      {{7, 0, 1, 7, d, d + 1}, {7, 0, 2, 7, d, d + 2}, {7, 0, 3, 7, d, d + 3}});
        FVWriteNomDoc(QStringLiteral("QuilDB"), 8, {{8, 1, 4, 6, d - 30, d + 4}});
        QCOMPARE(docRows(7).size(), 3);

        const QVector<TFVNomDocRow> second = {{7, 1, 5, 6, d - 30, d - 1}, {7, 1, 6, 7, d, d + 6}};
        FVWriteNomDoc(QStringLiteral("QuilDB"), 7, second);
        QCOMPARE(docRows(7), second);
        QCOMPARE(docRows(8), QList<TFVNomDocRow>({{8, 1, 4, 6, d - 30, d + 4}}));
    }
};

QTEST_GUILESS_MAIN(TestFVNomCalculation)
#include "tst_fvnomcalculation.moc"
