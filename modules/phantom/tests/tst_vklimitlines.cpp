// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include <cmath>

#include "datechart.h"
#include "vkvalues.h"

using namespace Varm;

// The target and limit lines of the grids' and reports' charts: an empty
// limit (-1) draws no line, where it used to cross the target.
class TestVKLimitLines : public QObject
{
    Q_OBJECT

private slots:
    void lines_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<bool>("byType");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<bool>("upper");
        QTest::addColumn<double>("lowerValue");
        QTest::addColumn<double>("upperValue");
        QTest::newRow("both sides") << int(ttRelative) << false << 0.15 << 0.20 << true << true << 1.35 << 1.70;
        QTest::newRow("no lower limit") << int(ttRelative) << false << -1.0 << 0.20 << false << true << 0.0 << 1.70;
        QTest::newRow("no upper limit") << int(ttRelative) << false << 0.15 << -1.0 << true << false << 1.35 << 0.0;
        QTest::newRow("neither") << int(ttRelative) << false << -1.0 << -1.0 << false << false << 0.0 << 0.0;
        QTest::newRow("percent by kind") << int(ttPercent) << true << 0.10 << 0.10 << true << true << 1.35 << 1.65;
        QTest::newRow("percent, no upper") << int(ttPercent) << true << 0.10 << -1.0 << true << false << 1.35 << 0.0;
        QTest::newRow("zero is a limit") << int(ttRelative) << false << 0.0 << 0.0 << true << true << 1.5 << 1.5;
    }

    void lines()
    {
        QFETCH(int, typ);
        QFETCH(bool, byType);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(bool, lower);
        QFETCH(bool, upper);
        QFETCH(double, lowerValue);
        QFETCH(double, upperValue);
        TVKTol tol;
        tol.SetTyp(TVKTolType(typ));
        tol.SetMinus(minus);
        tol.SetPlus(plus);
        TDateChart chart;
        VKSetLimitLines(chart, 1.5, &tol, byType ? TQlTolRule::ByType : TQlTolRule::PlainRelative);
        QCOMPARE(chart.TargetValue(), 1.5);
        QCOMPARE(chart.Limits().testFlag(clLower), lower);
        QCOMPARE(chart.Limits().testFlag(clUpper), upper);
        if (lower)
            QVERIFY(qAbs(chart.LowerLimitValue() - lowerValue) < 1e-9);
        if (upper)
            QVERIFY(qAbs(chart.UpperLimitValue() - upperValue) < 1e-9);
    }

    // A side that is no limit keeps no value another chart left there: the
    // chart reaches as far beyond the target on that side as on the other,
    // so that the line of the set side stands apart from the target; without
    // any limit (or tolerance) the chart scales to its values.
    void unsetSideMirrorsTheOther_data()
    {
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<bool>("withTol");
        QTest::addColumn<double>("lowerValue");
        QTest::addColumn<double>("upperValue");
        QTest::addColumn<int>("scale");
        QTest::newRow("no lower limit") << -1.0 << 0.03 << true << 0.17 << 0.23 << int(dcsBothLimits);
        QTest::newRow("no upper limit") << 0.05 << -1.0 << true << 0.15 << 0.25 << int(dcsBothLimits);
        QTest::newRow("neither") << -1.0 << -1.0 << true << 0.20 << 0.20 << int(dcsMaxValues);
        QTest::newRow("no tolerance") << 0.0 << 0.0 << false << 0.20 << 0.20 << int(dcsMaxValues);
    }

    void unsetSideMirrorsTheOther()
    {
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(bool, withTol);
        QFETCH(double, lowerValue);
        QFETCH(double, upperValue);
        QFETCH(int, scale);
        TVKTol tol;
        tol.SetTyp(ttRelative);
        tol.SetMinus(minus);
        tol.SetPlus(plus);
        // As the grid makes its charts: placeholders far from this target.
        TDateChart chart;
        chart.SetUpperLimitValue(3.35);
        chart.SetLowerLimitValue(3.15);
        chart.SetScaleType(dcsBothLimits);
        VKSetLimitLines(chart, 0.20, withTol ? &tol : nullptr, TQlTolRule::PlainRelative);
        QVERIFY2(std::abs(chart.LowerLimitValue() - lowerValue) < 1e-9, qPrintable(QString::number(chart.LowerLimitValue())));
        QVERIFY2(std::abs(chart.UpperLimitValue() - upperValue) < 1e-9, qPrintable(QString::number(chart.UpperLimitValue())));
        QCOMPARE(int(chart.ScaleType()), scale);
        if (!withTol)
            QCOMPARE(chart.Limits(), TChartLimits());
    }

    // One rule for the cells and the charts: for every tolerance and type,
    // a value on a limit line is inside by the cells' verdict, one
    // hundredth beyond it outside.
    void linesWhereVerdictsChange_data()
    {
        QTest::addColumn<int>("no");
        for (int no = 1; no <= TVKTols::Count; ++no)
            QTest::addRow("tolerance %d", no) << no;
    }

    void linesWhereVerdictsChange()
    {
        QFETCH(int, no);
        for (const TVKTolType typ : {ttPercent, ttRelative, ttAbsolute}) {
            TVKTols tols;
            tols.Tol(no)->SetTyp(typ);
            tols.Tol(no)->SetMinus(typ == ttAbsolute ? 1.20 : 0.10);
            tols.Tol(no)->SetPlus(typ == ttAbsolute ? 1.65 : 0.15);
            TDateChart chart;
            VKSetTolLines(chart, 1.40, &tols, no);
            QCOMPARE(chart.Limits(), TChartLimits(clUpper) | clLower);
            const int upper = int(std::lround(chart.UpperLimitValue() * 100));
            const int lower = int(std::lround(chart.LowerLimitValue() * 100));
            QVERIFY(lower < upper);
            const TQlTol tol = tols.Tol(no)->ToQl();
            QCOMPARE(VKTolTable().Overrun(no - 1, tol, upper, 140), 0);
            QCOMPARE(VKTolTable().Overrun(no - 1, tol, upper + 1, 140), 1);
            QCOMPARE(VKTolTable().Overrun(no - 1, tol, lower, 140), 0);
            QCOMPARE(VKTolTable().Overrun(no - 1, tol, lower - 1, 140), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestVKLimitLines)
#include "tst_vklimitlines.moc"
