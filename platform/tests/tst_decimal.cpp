// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldecimal.h"

#include <QLocale>
#include <QTest>

using QlDecimal::Hundredths;
using Status = QlDecimal::Hundredths::Status;

// Makes Status usable as the type of a test table column. The macro has to stand at global scope,
// outside QlDecimal, and so names the type in full.
Q_DECLARE_METATYPE(QlDecimal::Hundredths::Status)

class TestDecimal : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs a slot with its table by the _data suffix: parse() runs once for each row that
    // parse_data() adds. Renaming one of the two alone breaks the pair.
    void parse_data();
    void parse();
    void errorsSayWhatIsWrong_data();
    void errorsSayWhatIsWrong();
    void everyTwoDecimalValueIsExact();
    void currentLocaleSeparator();
};

void TestDecimal::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Status>("status");
    // The result in hundredths, so 2.50 is 250. Rows without a value expect -1.
    QTest::addColumn<int>("value");

    // Declared as QChar because the type streamed into a row has to match its column exactly; a
    // bare QLatin1Char would not.
    const QChar dot = QLatin1Char('.');
    const QChar comma = QLatin1Char(',');
    // Values that a double times 100, truncated, gets wrong.
    QTest::newRow("0.29") << "0.29" << dot << Status::Value << 29;
    QTest::newRow("1.15") << "1.15" << dot << Status::Value << 115;
    // As a double, 4.35 * 100 is 434.99999999999994, which truncates to 434.
    QTest::newRow("4.35") << "4.35" << dot << Status::Value << 435;
    QTest::newRow("comma 2,50") << "2,50" << comma << Status::Value << 250;
    // Only the separator passed in counts: the other one is an error and is not skipped as a
    // grouping mark, which would turn 2.50 into 250.
    QTest::newRow("dot with comma locale") << "2.50" << comma << Status::Error << -1;
    QTest::newRow("comma with dot locale") << "2,50" << dot << Status::Error << -1;
    QTest::newRow("integer") << "3" << dot << Status::Value << 300;
    QTest::newRow("blanks around") << " 3 " << dot << Status::Value << 300;
    QTest::newRow("tab around") << "\t1.5\t" << dot << Status::Value << 150;
    QTest::newRow("one decimal") << "1.5" << dot << Status::Value << 150;
    // Digits may be absent on one side of the separator, but not on both: "." alone is an error
    // further down.
    QTest::newRow("leading separator") << ".5" << dot << Status::Value << 50;
    QTest::newRow("trailing separator") << "5." << dot << Status::Value << 500;
    QTest::newRow("zero") << "0" << dot << Status::Value << 0;
    QTest::newRow("minus zero") << "-0.00" << dot << Status::Value << 0;
    QTest::newRow("negative") << "-0.05" << dot << Status::Value << -5;
    // Here -1 is a real value, the same number that failed rows carry, so callers have to look at
    // the status before the value.
    QTest::newRow("negative hundredth") << "-0.01" << dot << Status::Value << -1;
    QTest::newRow("plus") << "+2.25" << dot << Status::Value << 225;
    QTest::newRow("leading zeros") << "0003.10" << dot << Status::Value << 310;

    // Half to even past the second decimal.
    QTest::newRow("1.155 up to even") << "1.155" << dot << Status::Value << 116;
    // An exact half goes to the even neighbour: 114.5 stays at 114, while 115.5 above goes to 116.
    QTest::newRow("1.145 down to even") << "1.145" << dot << Status::Value << 114;
    // One non-zero digit after the 5 puts the number above the half, so the digits beyond the
    // third decimal count too.
    QTest::newRow("1.1451 above half") << "1.1451" << dot << Status::Value << 115;
    QTest::newRow("1.144999 below half") << "1.144999" << dot << Status::Value << 114;
    QTest::newRow("1.1450000 exact half") << "1.1450000" << dot << Status::Value << 114;
    // 99.5 hundredths round to 100, so the carry runs through both decimals into the whole part.
    QTest::newRow("0.995 carries") << "0.995" << dot << Status::Value << 100;
    QTest::newRow("-1.155 symmetric") << "-1.155" << dot << Status::Value << -116;
    QTest::newRow("-0.005 to zero") << "-0.005" << dot << Status::Value << 0;
    QTest::newRow("2,675 comma") << "2,675" << comma << Status::Value << 268;

    // No value.
    QTest::newRow("empty") << "" << dot << Status::NoValue << -1;
    QTest::newRow("blanks only") << "   " << dot << Status::NoValue << -1;
    QTest::newRow("star") << "*" << dot << Status::NoValue << -1;
    QTest::newRow("star decimals") << "*.**" << dot << Status::NoValue << -1;
    QTest::newRow("dashes") << "-.--" << dot << Status::NoValue << -1;
    QTest::newRow("dashes comma") << "-,--" << comma << Status::NoValue << -1;
    // A placeholder of dashes is recognised with either separator, unlike a number, where the
    // wrong one is an error.
    QTest::newRow("dashes dot in comma locale") << "-.--" << comma << Status::NoValue << -1;
    QTest::newRow("dashes with blanks") << " -.-- " << dot << Status::NoValue << -1;

    // Errors.
    QTest::newRow("letters") << "abc" << dot << Status::Error << -1;
    QTest::newRow("two separators") << "1.2.3" << dot << Status::Error << -1;
    QTest::newRow("exponent") << "1e5" << dot << Status::Error << -1;
    // A lone sign is an unfinished number, not a placeholder like "-.--".
    QTest::newRow("sign only") << "-" << dot << Status::Error << -1;
    QTest::newRow("separator only") << "." << dot << Status::Error << -1;
    QTest::newRow("two signs") << "--1" << dot << Status::Error << -1;
    QTest::newRow("inner blank") << "1 000" << dot << Status::Error << -1;
    QTest::newRow("thousands separator") << "1,000.50" << dot << Status::Error << -1;
    QTest::newRow("trailing letters") << "1.5mm" << dot << Status::Error << -1;
    QTest::newRow("hex") << "0x10" << dot << Status::Error << -1;
    QTest::newRow("nan") << "nan" << dot << Status::Error << -1;
    QTest::newRow("star number") << "*1" << dot << Status::Error << -1;

    // The limits of int.
    QTest::newRow("int max") << "21474836.47" << dot << Status::Value << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type than the column's.
    QTest::newRow("int min") << "-21474836.48" << dot << Status::Value << int(-2147483647 - 1);
    QTest::newRow("above int max") << "21474836.48" << dot << Status::Error << -1;
    QTest::newRow("below int min") << "-21474836.49" << dot << Status::Error << -1;
    // The digits kept give 2147483647, which still fits; the half then rounds to the even
    // 2147483648, which does not. The limit therefore has to hold after rounding.
    QTest::newRow("rounding past int max") << "21474836.475" << dot << Status::Error << -1;
    // Too long even for a 64-bit integer, so the digits must not wrap round into something that
    // looks valid.
    QTest::newRow("huge") << "99999999999999999999999" << dot << Status::Error << -1;
}

void TestDecimal::parse()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(Status, status);
    QFETCH(int, value);

    const Hundredths result = QlDecimal::parseHundredths(text, separator);
    QCOMPARE(result.status, status);
    QCOMPARE(result.value, value);
    // ok() and isNoValue() have to agree with the status, and an error text is present for Error
    // alone: a missing value leaves it empty.
    QCOMPARE(result.ok(), status == Status::Value);
    QCOMPARE(result.isNoValue(), status == Status::NoValue);
    QCOMPARE(result.error.isEmpty(), status != Status::Error);
}

void TestDecimal::errorsSayWhatIsWrong_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    // A fragment of the message, not its whole wording, so the rest of the text can change without
    // breaking the test.
    QTest::addColumn<QString>("mentions");
    QTest::newRow("wrong separator") << "2.50" << QChar(QLatin1Char(',')) << "separator";
    QTest::newRow("two separators") << "1.2.3" << QChar(QLatin1Char('.')) << "more than one";
    QTest::newRow("letter") << "1e5" << QChar(QLatin1Char('.')) << "'e'";
    QTest::newRow("no digits") << "+" << QChar(QLatin1Char('.')) << "no digits";
    // 30000000 itself fits an int, but its 3000000000 hundredths do not.
    QTest::newRow("too large") << "30000000" << QChar(QLatin1Char('.')) << "too large";
}

void TestDecimal::errorsSayWhatIsWrong()
{
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QFETCH(QString, mentions);
    const Hundredths result = QlDecimal::parseHundredths(text, separator);
    QCOMPARE(result.status, Status::Error);
    QVERIFY2(result.error.contains(mentions), qPrintable(result.error));
    // The message also has to quote the input, so that a user can see which entry was refused.
    QVERIFY2(result.error.contains(text), qPrintable(result.error));
}

// Every value with two decimals up to 99.99 comes back exactly, which a
// conversion through double and truncation does not manage.
void TestDecimal::everyTwoDecimalValueIsExact()
{
    for (int hundredths = 0; hundredths <= 9999; ++hundredths) {
        // The decimals are padded to two digits: 205 becomes "2.05", where "2.5" would mean 250.
        const QString text = QStringLiteral("%1.%2")
                                 .arg(hundredths / 100)
                                 .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        const Hundredths result = QlDecimal::parseHundredths(text, QLatin1Char('.'));
        QVERIFY2(result.ok(), qPrintable(text));
        QCOMPARE(result.value, hundredths);
    }
}

void TestDecimal::currentLocaleSeparator()
{
    // A default-constructed QLocale is the current default, so it has to be taken before the first
    // setDefault().
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Without a separator argument, parseHundredths() goes by the default locale at the time of
    // the call.
    const Hundredths german = QlDecimal::parseHundredths(QStringLiteral("2,50"));
    const Hundredths germanDot = QlDecimal::parseHundredths(QStringLiteral("2.50"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Hundredths english = QlDecimal::parseHundredths(QStringLiteral("2.50"));
    // Restored before the checks, because a failing QVERIFY or QCOMPARE returns at once and would
    // leave the changed locale to whatever runs next.
    QLocale::setDefault(saved);

    QVERIFY(german.ok());
    QCOMPARE(german.value, 250);
    QCOMPARE(germanDot.status, Status::Error);
    QVERIFY(english.ok());
    QCOMPARE(english.value, 250);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
