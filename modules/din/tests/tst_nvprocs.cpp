// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QLocale>
#include <QTest>

#include "nvprocs.h"

using namespace Norv;

// The module's density texts (digits beyond the second decimal cut off),
// and its texts before the module has started.
class TestNvProcs : public QObject
{
    Q_OBJECT

private slots:
    // Runs ahead of the test functions, so the decimal commas expected below do not depend on the
    // machine's own locale.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("de_DE"))); }

    void densities_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("density");
        QTest::newRow("comma") << "0,29" << 29;
        // The third decimal is dropped: 1,239 gives 123, where rounding would give 124.
        QTest::newRow("cut, not rounded") << "1,239" << 123;
        // -1 means "no density"; DensToStr(-1) is shown as the placeholder *,** below.
        QTest::newRow("not a number") << "x" << -1;
    }

    void densities()
    {
        QFETCH(QString, text);
        QFETCH(int, density);
        QCOMPARE(StrToDens(text), density);
    }

    void densityText()
    {
        QCOMPARE(DensToStr(-1), QStringLiteral("*,**"));
        QCOMPARE(DensToStr(5), QStringLiteral("0,05"));
        // For a relative density the sign counts, so -30 is a real value and not the placeholder.
        QCOMPARE(RelDensToStr(-30), QStringLiteral("-0,30"));
    }

    void textsWithoutCache()
    {
        // Without a language cache the text number itself comes back between hashes.
        QCOMPARE(GetLText(423), QStringLiteral("## 423 ##"));
        QCOMPARE(Get2SubText(QStringLiteral("T"), QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("aTb"));
    }
};

QTEST_MAIN(TestNvProcs)
#include "tst_nvprocs.moc"
