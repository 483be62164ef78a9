// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QtTest>

#include "mammotol.h"

Q_DECLARE_METATYPE(TQlTolType)
Q_DECLARE_METATYPE(TQlTolRule)

// How a tolerance applies to a target, and the correction proposal.
class TestMammoTol : public QObject
{
    Q_OBJECT

private slots:
    void limits_data()
    {
        QTest::addColumn<TQlTolType>("typ");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        // Minus 0,2, plus 0,1 around the target 100.
        QTest::newRow("percent") << ttPercent << 80.0 << 110.0;
        QTest::newRow("relative") << ttRelative << 99.8 << 100.1;
        QTest::newRow("absolute ignores the target") << ttAbsolute << 0.2 << 0.1;
    }

    void limits()
    {
        QFETCH(TQlTolType, typ);
        QFETCH(double, lower);
        QFETCH(double, upper);
        const TQlTol tol{0.1, 0.2, typ};
        QCOMPARE(tol.GetMinusValue(100), lower);
        QCOMPARE(tol.GetPlusValue(100), upper);
    }

    void overrun_data()
    {
        QTest::addColumn<TQlTolRule>("rule");
        QTest::addColumn<TQlTolType>("typ");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<bool>("allInUse");
        QTest::addColumn<int>("measured");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("result");
        const auto plain = TQlTolRule::PlainRelative;
        const auto byType = TQlTolRule::ByType;
        QTest::newRow("plain: within") << plain << ttPercent << 0.2 << 0.2 << false << 155 << 140 << 0;
        QTest::newRow("plain: on the limit") << plain << ttPercent << 0.15 << 0.15 << false << 155 << 140 << 0;
        QTest::newRow("plain: above") << plain << ttPercent << 0.2 << 0.2 << false << 161 << 140 << 1;
        QTest::newRow("plain: below") << plain << ttAbsolute << 0.2 << 0.2 << false << 119 << 140 << 1;
        QTest::newRow("minus -1 never under") << plain << ttRelative << -1.0 << 0.03 << false << 0 << 140 << 0;
        QTest::newRow("minus -1 in use for OD") << plain << ttRelative << -1.0 << 0.03 << true << 0 << 140 << 1;
        QTest::newRow("plus 0: anything above") << plain << ttRelative << 0.1 << 0.0 << false << 141 << 140 << 1;
        QTest::newRow("no measured value") << plain << ttRelative << 0.1 << 0.1 << false << -1 << 140 << -1;
        QTest::newRow("no target") << plain << ttRelative << 0.1 << 0.1 << false << 140 << -1 << -1;
        QTest::newRow("by type: percent") << byType << ttPercent << 0.1 << 0.1 << false << 111 << 100 << 1;
        QTest::newRow("by type: percent within") << byType << ttPercent << 0.1 << 0.1 << false << 110 << 100 << 0;
        QTest::newRow("by type: absolute") << byType << ttAbsolute << 0.5 << 1.5 << false << 149 << 100 << 0;
    }

    void overrun()
    {
        QFETCH(TQlTolRule, rule);
        QFETCH(TQlTolType, typ);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(bool, allInUse);
        QFETCH(int, measured);
        QFETCH(int, target);
        QFETCH(int, result);
        QCOMPARE(QlTolOverrun(TQlTol{plus, minus, typ}, measured, target, rule, allInUse), result);
    }

    void typeCodes()
    {
        TQlTolType typ = ttPercent;
        QVERIFY(QlTolTypeFromCode(1, typ));
        QCOMPARE(typ, ttAbsolute);
        QVERIFY(QlTolTypeFromCode(2, typ));
        QCOMPARE(typ, ttRelative);
        QVERIFY(!QlTolTypeFromCode(3, typ));
        QCOMPARE(typ, ttRelative);
        for (TQlTolType t : {ttPercent, ttRelative, ttAbsolute}) {
            TQlTolType back = ttPercent;
            QVERIFY(QlTolTypeFromCode(QlTolTypeCode(t), back));
            QCOMPARE(back, t);
        }
    }

    void korrVorschlag_data()
    {
        QTest::addColumn<QList<int>>("table");
        QTest::addColumn<int>("dOD");
        QTest::addColumn<int>("step");
        const QList<int> rising{-32001, -32001, -20, -10, 0, 10, 20, -32001, -32001, -32001};
        QTest::newRow("nearest") << rising << 12 << 1;
        QTest::newRow("tie") << rising << 15 << 1;
        QTest::newRow("below") << rising << -25 << -2;
        QTest::newRow("above") << rising << 40 << 2;
        QTest::newRow("exact zero") << rising << 0 << 0;
        QTest::newRow("only step 0") << QList<int>{-32001, -32001, -32001, -32001, 0, -32001, -32001, -32001, -32001, -32001}
                                     << 5 << -32001;
        QTest::newRow("not rising") << QList<int>{-32001, -32001, -32001, -32001, 0, 0, -32001, -32001, -32001, -32001}
                                    << 5 << -32001;
        QTest::newRow("gap in between") << QList<int>{-32001, -32001, -20, -32001, 0, 10, -32001, -32001, -32001, -32001}
                                        << 5 << -32001;
        QTest::newRow("index 9 not used") << QList<int>{-32001, -32001, -32001, -32001, 0, -32001, -32001, -32001, -32001, 50}
                                          << 60 << -32001;
    }

    void korrVorschlag()
    {
        QFETCH(QList<int>, table);
        QFETCH(int, dOD);
        QFETCH(int, step);
        int16_t values[10];
        for (int i = 0; i < 10; ++i)
            values[i] = int16_t(table.at(i));
        QCOMPARE(QlKorrVorschlag(values, dOD), step);
    }
};

QTEST_MAIN(TestMammoTol)
#include "tst_mammotol.moc"
