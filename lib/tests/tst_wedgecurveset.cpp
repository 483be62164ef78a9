// SPDX-License-Identifier: LicenseRef-Proprietary
// The curves of a wedge-curve frame without its windows: the colours of the
// comparison curves, deleting them, the options of the frame's menu, the
// shared scale and the plot bounds.
#include "qlcanvas.h"
#include "wedgecurveset.h"

#include <QTest>

#include <array>

namespace {

// Four steps of hundredths, -1 without value.
class SetTestSteps
{
public:
    SetTestSteps() { m_values.fill(-1); }
    SetTestSteps(std::initializer_list<int> values) : SetTestSteps()
    {
        int i = 0;
        for (int value : values)
            m_values[size_t(i++)] = value;
    }
    int GetSteps(int index) const { return m_values[size_t(index)]; }
    void Assign(const SetTestSteps &other) { m_values = other.m_values; }

private:
    std::array<int, 4> m_values{};
};

using SetTestCurve = TQlStepsCurve<SetTestSteps, 4>;
using SetTestSet = TQlStepsCurveSet<SetTestCurve>;

QStringList legendsOf(const SetTestSet &set)
{
    QStringList out;
    for (const SetTestCurve *curve : set.Curves())
        out << curve->LegendText();
    return out;
}

// Blue, green, yellow, navy, teal: the order comparison curves take them.
QList<QColor> colourOrder()
{
    return {QlColorFromBGR(0xFF0000), QlColorFromBGR(0x008000), QlColorFromBGR(0x00FFFF), QlColorFromBGR(0x800000),
            QlColorFromBGR(0x808000)};
}

// A set whose main curve reads 0.20, 0.40 with comparison curves R1..R5.
void fillFive(SetTestSet &set)
{
    set.SetMainSteps({20, 40});
    for (const char *title : {"R1", "R2", "R3", "R4", "R5"})
        QVERIFY(set.AddCurve({30, 60}, QString::fromLatin1(title)));
}

} // namespace

class TestWedgeCurveSet : public QObject
{
    Q_OBJECT

private slots:
    void comparisonColours();
    void deleteCurve_data();
    void deleteCurve();
    void scaleOverAllCurves_data();
    void scaleOverAllCurves();
    void optionsFollowTheMainCurve();
    void boundsFromChartSize();
};

void TestWedgeCurveSet::comparisonColours()
{
    SetTestSet set;
    QCOMPARE(set.FreeColors(), colourOrder());
    // A comparison curve comes without options, whatever the main curve has.
    set.ToggleOption(TQlWedgeCurve::koPunkte);
    fillFive(set);
    QCOMPARE(set.CurveCount(), 5);
    QCOMPARE(legendsOf(set), (QStringList{"R1", "R2", "R3", "R4", "R5"}));
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(set.Curves()[i]->Color(), colourOrder()[i]);
        QCOMPARE(set.Curves()[i]->GetOptions(), TQlWedgeCurve::Options());
        QCOMPARE(set.Curves()[i]->Steps().GetSteps(1), 60);
    }
    QVERIFY(set.FreeColors().isEmpty());
    // No colour left: the sixth curve is dropped.
    QCOMPARE(set.AddCurve({30, 60}, QStringLiteral("R6")), nullptr);
    QCOMPARE(set.CurveCount(), 5);
    QCOMPARE(set.CurveObject(5), nullptr);
    QCOMPARE(set.CurveObject(-1), nullptr);
    // The legend order: main curve first.
    const QList<const TQlWedgeCurve *> all = set.AllCurves();
    QCOMPARE(all.size(), 6);
    QCOMPARE(all.first(), set.MainCurveObject());
    QCOMPARE(all.last(), set.CurveObject(4));
    // Freed colours go back to the front: the one freed last is taken first.
    QVERIFY(set.DeleteCurve(1));
    QVERIFY(set.DeleteCurve(0));
    QCOMPARE(set.FreeColors(), (QList<QColor>{colourOrder()[0], colourOrder()[1]}));
    QCOMPARE(set.AddCurve({30}, QStringLiteral("R6"))->Color(), colourOrder()[0]);
}

void TestWedgeCurveSet::deleteCurve_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QStringList>("legends");
    QTest::addColumn<QList<QColor>>("free");
    const QList<QColor> order = colourOrder();
    const QStringList five{"R1", "R2", "R3", "R4", "R5"};
    QTest::newRow("below the first") << -1 << false << five << QList<QColor>{};
    QTest::newRow("past the last") << 5 << false << five << QList<QColor>{};
    QTest::newRow("the first") << 0 << true << QStringList{"R2", "R3", "R4", "R5"} << QList<QColor>{order[0]};
    QTest::newRow("the middle") << 2 << true << QStringList{"R1", "R2", "R4", "R5"} << QList<QColor>{order[2]};
    QTest::newRow("the last") << 4 << true << QStringList{"R1", "R2", "R3", "R4"} << QList<QColor>{order[4]};
}

void TestWedgeCurveSet::deleteCurve()
{
    QFETCH(int, index);
    QFETCH(bool, deleted);
    QFETCH(QStringList, legends);
    QFETCH(QList<QColor>, free);

    SetTestSet set;
    fillFive(set);
    QCOMPARE(set.DeleteCurve(index), deleted);
    QCOMPARE(legendsOf(set), legends);
    QCOMPARE(set.FreeColors(), free);
    if (!deleted)
        return;
    // The freed colour is the next one handed out.
    const SetTestCurve *added = set.AddCurve({10}, QStringLiteral("neu"));
    QVERIFY(added);
    QCOMPARE(added->Color(), free.first());
    QCOMPARE(set.Curves().last(), added);
}

void TestWedgeCurveSet::scaleOverAllCurves_data()
{
    QTest::addColumn<int>("mainTop");
    QTest::addColumn<int>("compareTop");
    QTest::addColumn<double>("scale");
    // Up to 2.99 everything stands on the scale of 3.0; above, the next
    // whole density over the highest value of any curve.
    QTest::newRow("both low") << 150 << 250 << 3.0;
    QTest::newRow("main at 2.99") << 299 << 0 << 3.0;
    QTest::newRow("main at 3.00") << 300 << 0 << 4.0;
    QTest::newRow("comparison lifts") << 150 << 412 << 5.0;
    QTest::newRow("main lifts") << 399 << 250 << 4.0;
}

void TestWedgeCurveSet::scaleOverAllCurves()
{
    QFETCH(int, mainTop);
    QFETCH(int, compareTop);
    QFETCH(double, scale);

    SetTestSet set;
    QCOMPARE(set.MainCurve()->MaxGraphDensity(), 3.0);
    set.SetMainSteps({20, mainTop});
    const SetTestCurve *comparison = set.AddCurve({20, compareTop}, QStringLiteral("R1"));
    QVERIFY(comparison);
    QCOMPARE(set.MainCurve()->MaxGraphDensity(), scale);
    QCOMPARE(comparison->MaxGraphDensity(), scale);
    // Without the comparison curve the main curve alone decides.
    QVERIFY(set.DeleteCurve(0));
    QCOMPARE(set.MainCurve()->MaxGraphDensity(), QlWedgeScaleTop(std::max(299, mainTop)));
    // New main steps rescale the comparison curves too.
    comparison = set.AddCurve({20, compareTop}, QStringLiteral("R1"));
    set.SetMainSteps({20, 512});
    QCOMPARE(comparison->MaxGraphDensity(), 6.0);
}

void TestWedgeCurveSet::optionsFollowTheMainCurve()
{
    SetTestSet set;
    // Markers on before the comparison curves come, which come without.
    set.ToggleOption(TQlWedgeCurve::koPunkte);
    fillFive(set);
    QCOMPARE(set.MainCurve()->GetOptions(), TQlWedgeCurve::Options(TQlWedgeCurve::koPunkte));
    // A toggle flips the main curve's option; every comparison curve then
    // takes all of the main curve's options.
    set.ToggleOption(TQlWedgeCurve::koDick);
    for (const TQlWedgeCurve *curve : set.AllCurves())
        QCOMPARE(curve->GetOptions(), TQlWedgeCurve::koPunkte | TQlWedgeCurve::koDick);
    set.ToggleOption(TQlWedgeCurve::koPunkte);
    for (const TQlWedgeCurve *curve : set.AllCurves())
        QCOMPARE(curve->GetOptions(), TQlWedgeCurve::Options(TQlWedgeCurve::koDick));
}

void TestWedgeCurveSet::boundsFromChartSize()
{
    SetTestSet set;
    const SetTestCurve *before = set.AddCurve({10}, QStringLiteral("R1"));
    QCOMPARE(before->Bounds(), (TQlChartRect{0, 0, 10, 10}));
    // 25 and 20 pixels from left and top, 20 and 25 short of right and bottom.
    set.SetChartSize(QSize(360, 345));
    const TQlChartRect plot{25, 20, 340, 320};
    QCOMPARE(set.MainCurve()->Bounds(), plot);
    QCOMPARE(before->Bounds(), plot);
    // A curve added later takes the same bounds.
    QCOMPARE(set.AddCurve({10}, QStringLiteral("R2"))->Bounds(), plot);
}

QTEST_GUILESS_MAIN(TestWedgeCurveSet)
#include "tst_wedgecurveset.moc"
