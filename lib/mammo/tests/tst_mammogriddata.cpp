// SPDX-License-Identifier: LicenseRef-Proprietary
#include "datechart.h"
#include "mammogriddata.h"

#include <QTest>

#include <cmath>

namespace {

QString textOf(int32_t id) { return QStringLiteral("#%1").arg(id); }

// A month overview over nothing but what the shared part reads: whether a
// unit is bound, its feature choice and the correction of every slot.
class FakeDaily : public TQlMammoDailyData
{
public:
    explicit FakeDaily(int featureRow) : TQlMammoDailyData(&textOf, featureRow) {}

    bool unit = true;
    int actFeat = 0;
    int proposal = 0;
    int step = 0;

    bool HasData() const override { return true; }
    int SlotCount() const override { return 1; }
    double SlotDate(int) const override { return 0; }
    QString CellText(int, int) const override { return {}; }
    int CellCheck(int, int) const override { return -1; }
    int KorrVorschlag(int) const override { return proposal; }
    int KorrStufe(int) const override { return step; }
    void SetupChart(int k, TDateChart &chart) const override
    {
        if (k >= 4)
            SetFeatureChartTitle(k, chart);
    }
    std::optional<double> ChartSample(int, int) const override { return std::nullopt; }

protected:
    int ActFeat() const override { return unit ? actFeat : -1; }
    bool HasUnit() const override { return unit; }
};

} // namespace

// The part of the overviews' data both mammography modules share: the
// feature rows and chart captions of the month, the correction texts, and
// the limit lines of the charts, which stand where the cells' verdicts
// change.
class TestMammoGridData : public QObject
{
    Q_OBJECT

private slots:
    // The features of the unit's choice follow the fixed rows: two, or
    // three for the fourth choice; none without a unit.
    void rows_data()
    {
        QTest::addColumn<int>("featureRow");
        QTest::addColumn<bool>("unit");
        QTest::addColumn<int>("actFeat");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("features");   // of the three rows after the fixed ones
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("no unit") << 6 << false << 0 << 6 << QList<int>{0, 0, 0} << QStringList{"", "", ""};
        QTest::newRow("choice 0") << 6 << true << 0 << 8 << QList<int>{3, 4, 0} << QStringList{"#264", "#265", ""};
        QTest::newRow("choice 1, five fixed rows")
            << 5 << true << 1 << 7 << QList<int>{8, 9, 0} << QStringList{"#266", "#267", ""};
        QTest::newRow("choice 2") << 6 << true << 2 << 8 << QList<int>{5, 6, 0} << QStringList{"#268", "#269", ""};
        QTest::newRow("choice 3") << 5 << true << 3 << 8 << QList<int>{10, 11, 12}
                                  << QStringList{"#472", "#473", "#502"};
        QTest::newRow("unknown choice") << 6 << true << 7 << 8 << QList<int>{0, 0, 0} << QStringList{"", "", ""};
    }

    void rows()
    {
        QFETCH(int, featureRow);
        QFETCH(bool, unit);
        QFETCH(int, actFeat);
        QFETCH(int, rows);
        QFETCH(QList<int>, features);
        QFETCH(QStringList, captions);
        FakeDaily data(featureRow);
        data.unit = unit;
        data.actFeat = actFeat;
        QCOMPARE(data.RowCount(), rows);
        QList<int> gotFeatures;
        QStringList gotCaptions;
        for (int row = featureRow; row < featureRow + 3; ++row) {
            gotFeatures << data.RowFeature(row);
            gotCaptions << data.RowCaption(row);
        }
        QCOMPARE(gotFeatures, features);
        QCOMPARE(gotCaptions, captions);
        // A fixed row shows no feature, nor does one below the features.
        QCOMPARE(data.RowFeature(featureRow - 1), 0);
        QCOMPARE(data.RowFeature(featureRow + 3), 0);
        QCOMPARE(data.RowCaption(featureRow + 3), QString());
    }

    // Beside the charts: OD, mAs, Dmin, Dmax, the first two features'
    // captions and the third feature's; their titles as made, a feature
    // chart's by the choice.
    void chartCaptionsAndTitles()
    {
        FakeDaily data(5);
        data.actFeat = 1;
        QStringList captions, titles;
        for (int k = 0; k < data.ChartCount(); ++k) {
            captions << data.ChartCaption(k);
            titles << data.ChartTitle(k);
        }
        QCOMPARE(captions, (QStringList{"#260", "#261", "#262", "#263", "#266", "#267", "#502"}));
        QCOMPARE(titles, (QStringList{"#284", "#285", "#286", "#287", "#288", "#289", "#474"}));
        const auto feature = data.MakeChart(4, 200, 100, 40, Qt::white);
        QCOMPARE(feature->Title(), QStringLiteral("#288"));
        data.FillChart(4, *feature, 25);
        QCOMPARE(feature->Title(), QStringLiteral("#272"));
        data.unit = false;
        QCOMPARE(data.ChartCaption(4), QString());
        // The mAs chart scales to its values, without limit lines.
        const auto mAs = data.MakeChart(1, 200, 100, 40, Qt::white);
        QCOMPARE(mAs->ScaleType(), dcsMaxValues);
        QCOMPARE(mAs->Limits(), TChartLimits());
        QCOMPARE(data.KorrCaption(true), QStringLiteral("#509"));
        QCOMPARE(data.KorrCaption(false), QStringLiteral("#510"));
    }

    // The proposal row shows "-" where there is none (-30000 and below).
    void korrText_data()
    {
        QTest::addColumn<int>("proposal");
        QTest::addColumn<QString>("text");
        QTest::newRow("step down") << -2 << "-2";
        QTest::newRow("none") << -32001 << "-";
        QTest::newRow("bound") << -30000 << "-";
        QTest::newRow("above the bound") << -29999 << "-29999";
        QTest::newRow("zero") << 0 << "0";
    }

    void korrText()
    {
        QFETCH(int, proposal);
        FakeDaily data(6);
        data.proposal = proposal;
        data.step = -1;
        QTEST(data.KorrText(true, 0), "text");
        QCOMPARE(data.KorrText(false, 0), QStringLiteral("-1"));
    }

    // A side that is no limit draws no line; the chart then reaches as far
    // beyond the target on that side as the other side does, and without
    // any limit it scales to its values.
    void limitLines_data()
    {
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<int>("sides");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        QTest::addColumn<int>("scale");
        const int both = int(TChartLimits(clUpper) | clLower);
        QTest::newRow("both") << 0.10 << 0.20 << both << 1.30 << 1.60 << int(dcsBothLimits);
        QTest::newRow("upper only") << -1.0 << 0.20 << int(clUpper) << 1.20 << 1.60 << int(dcsBothLimits);
        QTest::newRow("lower only") << 0.10 << -1.0 << int(clLower) << 1.30 << 1.50 << int(dcsBothLimits);
        QTest::newRow("none") << -1.0 << -1.0 << 0 << 1.40 << 1.40 << int(dcsMaxValues);
    }

    void limitLines()
    {
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(int, sides);
        QFETCH(double, lower);
        QFETCH(double, upper);
        QFETCH(int, scale);
        const TQlTolTable table("t", TQlTolSides::NotNegative, {{"A", 0, {}, 0, 0, TQlTolRule::ByType}});
        const TQlTol tol{plus, minus, ttRelative};
        TDateChart chart;
        chart.SetLowerLimitValue(9);   // what another chart left there
        QlMammoLimitLines(chart, 1.40, table, 0, &tol);
        QCOMPARE(chart.TargetValue(), 1.40);
        QCOMPARE(int(chart.Limits()), sides);
        QVERIFY(std::abs(chart.LowerLimitValue() - lower) < 1e-9);
        QVERIFY(std::abs(chart.UpperLimitValue() - upper) < 1e-9);
        QCOMPARE(int(chart.ScaleType()), scale);
    }

    // One rule for the cells and the charts: a value on a limit line is
    // inside by the cell's verdict, one hundredth beyond it outside, for
    // every type and rule of a tolerance.
    void linesWhereVerdictsChange_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("typ");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        for (const auto &[rule, name] : {std::pair{TQlTolRule::ByType, "by type"},
                                        std::pair{TQlTolRule::PlainRelative, "plain"}}) {
            QTest::addRow("%s, percent", name) << int(rule) << int(ttPercent) << 0.10 << 0.15;
            QTest::addRow("%s, relative", name) << int(rule) << int(ttRelative) << 0.15 << 0.20;
            QTest::addRow("%s, absolute", name) << int(rule) << int(ttAbsolute) << 1.20 << 1.65;
        }
    }

    void linesWhereVerdictsChange()
    {
        QFETCH(int, rule);
        QFETCH(int, typ);
        QFETCH(double, minus);
        QFETCH(double, plus);
        const TQlTolTable table("t", TQlTolSides::AboveMinusOne, {{"A", 0, {}, 0, 0, TQlTolRule(rule)}});
        const TQlTol tol{plus, minus, TQlTolType(typ)};
        const int target = 140;
        TDateChart chart;
        QlMammoLimitLines(chart, target / 100.0, table, 0, &tol);
        QCOMPARE(chart.Limits(), TChartLimits(clUpper) | clLower);
        const int upper = int(std::lround(chart.UpperLimitValue() * 100));
        const int lower = int(std::lround(chart.LowerLimitValue() * 100));
        QVERIFY(lower < upper);
        QCOMPARE(table.Overrun(0, tol, upper, target), 0);
        QCOMPARE(table.Overrun(0, tol, upper + 1, target), 1);
        QCOMPARE(table.Overrun(0, tol, lower, target), 0);
        QCOMPARE(table.Overrun(0, tol, lower - 1, target), 1);
    }
};

QTEST_GUILESS_MAIN(TestMammoGridData)
#include "tst_mammogriddata.moc"
