// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vktollimits.h"

#include <QLocale>
#include <QTest>

using namespace Varm;

// How the tolerance dialogs show a limit and read it back, and the order of
// their kind lists.
class TestVKTolLimits : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts use a decimal comma, so the locale is fixed here instead of being taken
    // from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void limitText_data()
    {
        QTest::addColumn<double>("limit");
        // The kind travels as int, which needs no metatype declaration, and is cast back in the
        // test function.
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("text");
        QTest::newRow("percentage without decimals") << 0.15 << int(ttPercent) << "15";
        // In binary 0.29 * 100 is slightly below 29, so cutting off the decimals would show 28.
        QTest::newRow("percentage rounds, not truncates") << 0.29 << int(ttPercent) << "29";
        QTest::newRow("absolute, German decimals") << 1.65 << int(ttAbsolute) << "1,65";
        QTest::newRow("relative, two decimals") << 0.1 << int(ttRelative) << "0,10";
        // Only a negative limit is empty. Zero has to stay visible, as it is a real limit.
        QTest::newRow("zero is a limit") << 0.0 << int(ttAbsolute) << "0,00";
        QTest::newRow("negative means no value") << -1.0 << int(ttPercent) << "";
    }
    void limitText()
    {
        QFETCH(double, limit);
        QFETCH(int, typ);
        QFETCH(QString, text);
        QCOMPARE(VKTolLimitText(limit, TVKTolType(typ)), text);
    }

    void limitValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("typ");
        QTest::addColumn<double>("limit");
        QTest::newRow("typed percentage") << "20" << int(ttPercent) << 0.20;
        QTest::newRow("absolute with comma") << "1,7" << int(ttAbsolute) << 1.7;
        QTest::newRow("blanks around") << " 0,5 " << int(ttRelative) << 0.5;
        // Empty text and text that is no number both give -1.0, the same marker that limitText
        // shows as an empty box.
        QTest::newRow("empty is no value") << "" << int(ttPercent) << -1.0;
        QTest::newRow("no number") << "abc" << int(ttAbsolute) << -1.0;
        QTest::newRow("too large to store") << "100000000" << int(ttAbsolute) << -1.0;
        // Percentages above 100 are accepted: 1000 is divided by 100 and gives 10.0.
        QTest::newRow("large percentage still fits") << "1000" << int(ttPercent) << 10.0;
    }
    void limitValue()
    {
        QFETCH(QString, text);
        QFETCH(int, typ);
        QFETCH(double, limit);
        QCOMPARE(VKTolLimitValue(text, TVKTolType(typ)), limit);
    }

    // The combo lists percent, absolute, relative: not the enum's order.
    void kindIndex()
    {
        TVKTolType typ = ttPercent;
        // Goes from kind to list index and back, so the two functions must be inverses for the
        // three kinds.
        for (TVKTolType t : {ttPercent, ttAbsolute, ttRelative}) {
            QVERIFY(VKTolIndexToType(VKTolTypeToIndex(t), typ));
            QCOMPARE(typ, t);
        }
        QCOMPARE(VKTolTypeToIndex(ttAbsolute), 1);
        QCOMPARE(VKTolTypeToIndex(ttRelative), 2);
        // Set to something other than the first kind, so that a rejected index which still reset
        // the variable would be noticed. -1 is what a combo box reports when nothing is selected.
        typ = ttRelative;
        QVERIFY(!VKTolIndexToType(-1, typ));
        QCOMPARE(typ, ttRelative);
    }
};

// Only text functions are tested, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestVKTolLimits)
#include "tst_vktollimits.moc"
