// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QLocale>
#include <QtTest>

#include "qldensitytext.h"

// Densities in hundredths and their text, in a comma and a point locale.
class TestQlDensityText : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, even a failed one, so the process-wide default locale set by a row
    // does not leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void toText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("density");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("relative");
        QTest::newRow("no value, comma") << "de_DE" << -1 << "*,**" << "-0,01";
        QTest::newRow("no value, point") << "en_US" << -1 << "*.**" << "-0.01";
        QTest::newRow("small") << "de_DE" << 5 << "0,05" << "0,05";
        QTest::newRow("large") << "en_US" << 123456 << "1,234.56" << "1,234.56";
        // Any negative density reads as no value in the absolute text, while the relative text
        // keeps it as a signed difference: -125 gives -1,25.
        QTest::newRow("difference") << "de_DE" << -125 << "*,**" << "-1,25";
    }

    void toText()
    {
        QFETCH(QString, locale);
        QFETCH(int, density);
        QFETCH(QString, text);
        QFETCH(QString, relative);
        // Must precede the calls below: they receive only the number, and the default locale
        // supplies the decimal and group separators.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(QlDensToStr(density), text);
        QCOMPARE(QlRelDensToStr(density), relative);
    }

    void fromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rounded");
        QTest::addColumn<int>("truncated");
        // In binary floating point 0.29 * 100 is just under 29, so a plain cast to int would give
        // 28 even for this exact input.
        QTest::newRow("exact") << "0,29" << 29 << 29;
        QTest::newRow("third decimal") << "1,239" << 124 << 123;
        // 1.125 is exact in binary, so 112.5 is a true tie and goes to the even 112; rounding half
        // up would give 113.
        QTest::newRow("half to even") << "1,125" << 112 << 112;
        QTest::newRow("whole") << "2" << 200 << 200;
        QTest::newRow("not a number") << "abc" << -1 << -1;
        // A valid number at the start is not enough; trailing letters make the whole text -1.
        QTest::newRow("letters after decimals") << "1,23x" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
    }

    void fromText()
    {
        QFETCH(QString, text);
        QFETCH(int, rounded);
        QFETCH(int, truncated);
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(QlStrToDens(text), rounded);
        QCOMPARE(QlStrToDens(text, TQlDensDigits::Truncate), truncated);
    }

    void placeholders()
    {
        // One call fills only the first {1}; a repeated one stays as it is.
        QCOMPARE(QlSubText(QStringLiteral("a {1} b {1}"), QStringLiteral("X")), QStringLiteral("a X b {1}"));
        QCOMPARE(QlSub2Text(QStringLiteral("{2}-{1}"), QStringLiteral("A"), QStringLiteral("B")),
                 QStringLiteral("B-A"));
        QCOMPARE(QlSubText(QStringLiteral("none"), QStringLiteral("X")), QStringLiteral("none"));
    }
};

QTEST_GUILESS_MAIN(TestQlDensityText)
#include "tst_qldensitytext.moc"
