// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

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
};

QTEST_GUILESS_MAIN(TestVKLimitLines)
#include "tst_vklimitlines.moc"
