// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "mammotol.h"

#include <array>

// Checks with worked numbers how a tolerance becomes limits, how a measured value is judged
// against them, and which correction step is proposed for a density difference. The slots work in
// pairs: the one ending in _data fills rows, and QtTest runs its partner once for each row. TQlTol
// is built as plus, minus, type, while the columns list minus before plus, so the order turns
// round where one is constructed. The overrun checks count in hundredths, with -1 for a missing
// value. The enums are registered here because they serve as column types.
Q_DECLARE_METATYPE(TQlTolType)
Q_DECLARE_METATYPE(TQlTolRule)
Q_DECLARE_METATYPE(TQlTolSides)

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
        // The same two numbers are plain distances here: 100 - 0,2 and 100 + 0,1. As percent they
        // are fractions of the target, 100 * 0,8 and 100 * 1,1.
        QTest::newRow("relative") << ttRelative << 99.8 << 100.1;
        // Here the two numbers are the limits themselves. The lower one lies above the upper one,
        // which shows that neither is mixed with the target.
        QTest::newRow("absolute ignores the target") << ttAbsolute << 0.2 << 0.1;
    }

    void limits()
    {
        QFETCH(TQlTolType, typ);
        QFETCH(double, lower);
        QFETCH(double, upper);
        // Plus comes first: 0.1 is the upper side and 0.2 the lower.
        const TQlTol tol{0.1, 0.2, typ};
        QCOMPARE(tol.GetMinusValue(100), lower);
        QCOMPARE(tol.GetPlusValue(100), upper);
    }

    // The result is 0 within the limits, 1 outside on either side, and -1 when there is nothing to
    // judge. Measured and target are hundredths, so 155 is 1,55, while the tolerances are in whole
    // units or fractions.
    void overrun_data()
    {
        QTest::addColumn<TQlTolRule>("rule");
        QTest::addColumn<TQlTolType>("typ");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<TQlTolSides>("sides");
        QTest::addColumn<int>("measured");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("result");
        const auto plain = TQlTolRule::PlainRelative;
        const auto byType = TQlTolRule::ByType;
        const auto phantom = TQlTolSides::AboveMinusOne;
        const auto din = TQlTolSides::NotNegative;
        // 0,2 is 20 hundredths, so the range is 120 to 160 although the type says percent: the
        // plain rule does not look at the type.
        QTest::newRow("plain: within") << plain << ttPercent << 0.2 << 0.2 << phantom << 155 << 140 << 0;
        // 140 + 15 is exactly 155. A value on the limit is still within, and rounding of 0,15 must
        // not push it out.
        QTest::newRow("plain: on the limit") << plain << ttPercent << 0.15 << 0.15 << phantom << 155 << 140 << 0;
        QTest::newRow("plain: on the lower limit") << plain << ttPercent << 0.1 << 0.1 << phantom << 110 << 120 << 0;
        QTest::newRow("plain: above") << plain << ttPercent << 0.2 << 0.2 << phantom << 161 << 140 << 1;
        // One below 140 - 20 = 120. The absolute type changes nothing under the plain rule.
        QTest::newRow("plain: below") << plain << ttAbsolute << 0.2 << 0.2 << phantom << 119 << 140 << 1;
        // A minus of -1 switches the lower side off, so even 0 passes against 140.
        QTest::newRow("minus -1 never under") << plain << ttRelative << -1.0 << 0.03 << phantom << 0 << 140 << 0;
        QTest::newRow("plus -1 never above") << plain << ttRelative << 0.1 << -1.0 << phantom << 500 << 120 << 0;
        // Zero is a real limit and not an unset side: one hundredth above the target is already
        // too much.
        QTest::newRow("plus 0: anything above") << plain << ttRelative << 0.1 << 0.0 << phantom << 141 << 140 << 1;
        // A missing value on either side gives -1, which a caller must keep apart from both 0 and
        // 1.
        QTest::newRow("no measured value") << plain << ttRelative << 0.1 << 0.1 << phantom << -1 << 140 << -1;
        QTest::newRow("no target") << plain << ttRelative << 0.1 << 0.1 << phantom << 140 << -1 << -1;
        // 10 % of 100 is 10, so 110 is the last value within and 111 is out.
        QTest::newRow("by type: percent") << byType << ttPercent << 0.1 << 0.1 << phantom << 111 << 100 << 1;
        QTest::newRow("by type: percent within") << byType << ttPercent << 0.1 << 0.1 << phantom << 110 << 100 << 0;
        // By type, absolute limits are 0,50 and 1,50 wherever the target stands: 149 passes, while
        // 151 and 49 in the next rows do not.
        QTest::newRow("by type: absolute") << byType << ttAbsolute << 0.5 << 1.5 << phantom << 149 << 100 << 0;
        QTest::newRow("by type: absolute above") << byType << ttAbsolute << 0.5 << 1.5 << din << 151 << 100 << 1;
        QTest::newRow("by type: absolute below") << byType << ttAbsolute << 0.5 << 1.5 << din << 49 << 100 << 1;
        QTest::newRow("by type: relative") << byType << ttRelative << 0.2 << 0.2 << din << 121 << 100 << 1;
        // 15 % of 2,00 is 0,30: 2,30 is on the limit, 2,31 beyond it.
        QTest::newRow("by type: percent on the limit") << byType << ttPercent << 0.15 << 0.15 << din << 230 << 200 << 0;
        QTest::newRow("by type: percent beyond") << byType << ttPercent << 0.15 << 0.15 << din << 231 << 200 << 1;
        // A side that is not set (stored -1, read as -0,01; or -1) is no
        // limit where a negative value means "not set", for the OD too.
        QTest::newRow("not set: -0,01 below") << byType << ttRelative << -0.01 << 0.1 << din << 0 << 140 << 0;
        QTest::newRow("not set: -0,01 above") << byType << ttRelative << 0.1 << -0.01 << din << 300 << 140 << 0;
        QTest::newRow("not set: -1 below") << byType << ttPercent << -1.0 << 0.1 << din << 0 << 140 << 0;
        // An unset lower side must not switch off the upper one: 140 + 10 = 150, and 151 is beyond
        // it.
        QTest::newRow("not set, other side a limit") << byType << ttRelative << -0.01 << 0.1 << din << 151 << 140 << 1;
        // Zero counts as set when only negative values mean "not set", so 139 is already under
        // 140.
        QTest::newRow("set to 0: a limit") << byType << ttRelative << 0.0 << 0.0 << din << 139 << 140 << 1;
        // Where only -1 and below mean "not set", -0,01 still is a limit.
        QTest::newRow("phantom: -0,01 is a limit") << plain << ttRelative << -0.01 << 0.1 << phantom << 140 << 140 << 1;
    }

    void overrun()
    {
        QFETCH(TQlTolRule, rule);
        QFETCH(TQlTolType, typ);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(TQlTolSides, sides);
        QFETCH(int, measured);
        QFETCH(int, target);
        QFETCH(int, result);
        QCOMPARE(QlTolOverrun(TQlTol{plus, minus, typ}, measured, target, rule, sides), result);
    }

    // The one limit function behind a check (hundredths) and a chart's
    // lines (the checked unit): a side that is no limit stays at the target.
    void limitFunction_data()
    {
        QTest::addColumn<TQlTolRule>("rule");
        QTest::addColumn<TQlTolType>("typ");
        QTest::addColumn<double>("minus");
        QTest::addColumn<TQlTolSides>("sides");
        QTest::addColumn<double>("target");
        // The scale is the number of target units in one whole unit: 1 for a chart, 100 for a
        // check in hundredths.
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("lowerInUse");
        QTest::addColumn<double>("lower");
        QTest::addColumn<double>("upper");
        const auto plain = TQlTolRule::PlainRelative;
        const auto byType = TQlTolRule::ByType;
        const auto phantom = TQlTolSides::AboveMinusOne;
        const auto din = TQlTolSides::NotNegative;
        // Plus 0,2 throughout.
        QTest::newRow("plain, chart") << plain << ttPercent << 0.1 << phantom << 1.5 << 1.0 << true << 1.4 << 1.7;
        // The chart row above times 100: the distances grow with the scale, 150 - 10 and 150 + 20.
        QTest::newRow("plain, check") << plain << ttPercent << 0.1 << phantom << 150.0 << 100.0 << true << 140.0
                                      << 170.0;
        QTest::newRow("percent, chart") << byType << ttPercent << 0.1 << din << 2.0 << 1.0 << true << 1.8 << 2.4;
        // A percentage follows the target by itself: 200 * 0,9 and 200 * 1,2. Multiplying by the
        // scale as well would make it wrong.
        QTest::newRow("percent, check") << byType << ttPercent << 0.1 << din << 200.0 << 100.0 << true << 180.0
                                        << 240.0;
        QTest::newRow("absolute") << byType << ttAbsolute << 0.1 << din << 2.0 << 1.0 << true << 0.1 << 0.2;
        // The lower side is not in use, so its value stays at the target 2,0 and the flag tells
        // that it is no limit.
        QTest::newRow("minus not set (DIN)") << byType << ttRelative << -0.01 << din << 2.0 << 1.0 << false << 2.0
                                             << 2.2;
        // A minus of -0,01 taken as a limit lies above the target: 2,0 - (-0,01) = 2,01.
        QTest::newRow("minus -0,01 set (phantom)") << plain << ttRelative << -0.01 << phantom << 2.0 << 1.0 << true
                                                   << 2.01 << 2.2;
        QTest::newRow("minus -1 not set (phantom)") << plain << ttRelative << -1.0 << phantom << 2.0 << 1.0 << false
                                                    << 2.0 << 2.2;
    }

    void limitFunction()
    {
        QFETCH(TQlTolRule, rule);
        QFETCH(TQlTolType, typ);
        QFETCH(double, minus);
        QFETCH(TQlTolSides, sides);
        QFETCH(double, target);
        QFETCH(double, scale);
        QFETCH(bool, lowerInUse);
        QFETCH(double, lower);
        QFETCH(double, upper);
        // Plus is fixed at 0,2, so the upper side is in use for every row.
        const TQlTolLimits limits = QlTolLimits(TQlTol{0.2, minus, typ}, target, rule, sides, scale);
        QCOMPARE(limits.lowerInUse, lowerInUse);
        QVERIFY(limits.upperInUse);
        // Compared with a small margin, since 0,1 and 0,2 have no exact binary form. The value
        // found is printed on failure.
        QVERIFY2(qAbs(limits.lower - lower) < 1e-9, qPrintable(QString::number(limits.lower)));
        QVERIFY2(qAbs(limits.upper - upper) < 1e-9, qPrintable(QString::number(limits.upper)));
    }

    // A module's tolerance table: one row says where a tolerance is stored,
    // which dialog row shows it, what it checks and where its lines stand,
    // and how both read it.
    void table()
    {
        // Three rows that differ where the lookups need it: XtA has charts but 0 as its feature,
        // XtB has a feature and a dialog row but no chart, and XtC has a feature only.
        const TQlTolTable table("tt", TQlTolSides::NotNegative, {
            {"XtA", 1, {11, "A", "BoxA", "MinusA", "PlusA", false}, 0, QlTolDailyChart(0) | QlTolWeeklyChart(2),
             TQlTolRule::ByType},
            {"XtB", 0, {12, "B", "BoxB", "MinusB", "PlusB", true}, 3, 0, TQlTolRule::PlainRelative},
            {"XtC", 0, {}, 5, 0, TQlTolRule::ByType},
        });
        QCOMPARE(table.Table(), QStringLiteral("tt"));
        QCOMPARE(table.OfFeature(3), 1);
        QCOMPARE(table.OfFeature(5), 2);
        QCOMPARE(table.OfFeature(4), -1);
        // XtA carries a 0 there, and yet it must not be found: 0 means that a row checks no
        // feature.
        QCOMPARE(table.OfFeature(0), -1);
        QCOMPARE(table.OfDailyChart(0), 0);
        // Daily and weekly charts are kept apart: XtA stands in weekly chart 2, which must not
        // make it the row of daily chart 2.
        QCOMPARE(table.OfDailyChart(2), -1);
        QCOMPARE(table.OfWeeklyChart(2), 0);
        QCOMPARE(table.OfWeeklyChart(0), -1);

        const std::vector<TQlTolDialogRow> rows = table.DialogRows();
        // XtC has an empty dialog part and drops out. The dialog's order is not the table's: XtB
        // comes before XtA.
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(QString::fromLatin1(rows[0].combo), QStringLiteral("BoxB"));
        QCOMPARE(QString::fromLatin1(rows[1].plus), QStringLiteral("PlusA"));

        std::array<TQlTol, 3> set{};
        // Columns() asks for the place of each row's tolerance by row index and pairs it with the
        // column name. The pointers have to lead into the caller's own array, as the check of the
        // last one shows.
        const TQlTolColumns columns = table.Columns([&](int i) { return &set[size_t(i)]; });
        QCOMPARE(columns.size(), size_t(3));
        QCOMPARE(columns[2].first, QStringLiteral("XtC"));
        QCOMPARE(columns[2].second, &set[2]);

        // Plus 50 % of 2,00 by type reaches 3,00; plus 0,50 plainly 2,50.
        const TQlTol half{0.5, 0.5, ttPercent};
        QCOMPARE(table.Overrun(0, half, 280, 200), 0);
        // The same tolerance and values as for row 0, but this row reads them plainly: 200 + 50 =
        // 250, and 280 is beyond.
        QCOMPARE(table.Overrun(1, half, 280, 200), 1);
        QCOMPARE(table.Overrun(1, half, -1, 200), -1);
        // Row 1 adds, 2,0 + 0,25 = 2,25; row 0 takes a percentage, 2,0 * 1,25 = 2,5.
        QCOMPARE(table.Limits(1, TQlTol{0.25, 0.5, ttPercent}, 2.0).upper, 2.25);
        QCOMPARE(table.Limits(0, TQlTol{0.25, 0.5, ttPercent}, 2.0).upper, 2.5);
    }

    void typeCodes()
    {
        TQlTolType typ = ttPercent;
        QVERIFY(QlTolTypeFromCode(1, typ));
        QCOMPARE(typ, ttAbsolute);
        QVERIFY(QlTolTypeFromCode(2, typ));
        QCOMPARE(typ, ttRelative);
        // An unknown code is refused and leaves the caller's type as it was, here still relative
        // from the code before.
        QVERIFY(!QlTolTypeFromCode(3, typ));
        QCOMPARE(typ, ttRelative);
        // Whatever code a type is given must lead back to the same type.
        for (TQlTolType t : {ttPercent, ttRelative, ttAbsolute}) {
            TQlTolType back = ttPercent;
            QVERIFY(QlTolTypeFromCode(QlTolTypeCode(t), back));
            QCOMPARE(back, t);
        }
    }

    // The table has ten places. Index 4 is step 0, so index 5 is step 1 and index 2 is step -2.
    // -32001 marks an empty place, and it is also the result when no step can be proposed.
    void korrVorschlag_data()
    {
        QTest::addColumn<QList<int>>("table");
        QTest::addColumn<int>("dOD");
        QTest::addColumn<int>("step");
        const QList<int> rising{-32001, -32001, -20, -10, 0, 10, 20, -32001, -32001, -32001};
        // 12 is 2 away from the 10 of step 1 and 8 away from the 20 of step 2.
        QTest::newRow("nearest") << rising << 12 << 1;
        // 15 is as far from 10 as from 20; the lower step wins.
        QTest::newRow("tie") << rising << 15 << 1;
        // Beyond either end of the filled places the end step is proposed, here -2 for a value
        // under -20.
        QTest::newRow("below") << rising << -25 << -2;
        QTest::newRow("above") << rising << 40 << 2;
        QTest::newRow("exact zero") << rising << 0 << 0;
        // A single filled place is not enough for a proposal.
        QTest::newRow("only step 0") << QList<int>{-32001, -32001, -32001, -32001, 0, -32001, -32001, -32001, -32001, -32001}
                                     << 5 << -32001;
        // Two equal neighbours do not rise, so the table gives no proposal.
        QTest::newRow("not rising") << QList<int>{-32001, -32001, -32001, -32001, 0, 0, -32001, -32001, -32001, -32001}
                                    << 5 << -32001;
        // Index 3 is empty between two filled places, which rules out the table although 0 and 10
        // lie around the 5.
        QTest::newRow("gap in between") << QList<int>{-32001, -32001, -20, -32001, 0, 10, -32001, -32001, -32001, -32001}
                                        << 5 << -32001;
        // The 50 stands at index 9 and does not count, which leaves step 0 alone and so no
        // proposal.
        QTest::newRow("index 9 not used") << QList<int>{-32001, -32001, -32001, -32001, 0, -32001, -32001, -32001, -32001, 50}
                                          << 60 << -32001;
    }

    void korrVorschlag()
    {
        QFETCH(QList<int>, table);
        QFETCH(int, dOD);
        QFETCH(int, step);
        // The size is fixed at ten, so each list above needs ten entries; at() would stop on a
        // shorter one.
        int16_t values[10];
        for (int i = 0; i < 10; ++i)
            values[i] = int16_t(table.at(i));
        QCOMPARE(QlKorrVorschlag(values, dOD), step);
    }
};

QTEST_GUILESS_MAIN(TestMammoTol)
#include "tst_mammotol.moc"
