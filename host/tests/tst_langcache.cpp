// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "hosttextfixture.h"
#include "langcache.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qldatetext.h"
#include "qlnumbertext.h"
#include "qltestsupport.h"

// Exercises loading, looking up and freeing the host's texts against the database that the fixture
// sets up. The loaded language is state shared by all tests: LoadLanguage() fills it, GetText()
// reads it, and cleanup() frees it after each test, so each one starts with nothing loaded. A
// number without a text comes back as a marker such as "## 68 ##", which is how the tests tell a
// missing text from a loaded one. QObject has to stay the first base class, as moc requires.
class TestLangCache : public QObject, protected THostTextFixture
{
    Q_OBJECT

private slots:
    // If the fixture fails to start, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(StartFixture()); }
    // Runs after a failed test too, so a language left loaded does not reach the next one.
    void cleanup() { FreeLanguage(); }
    void cleanupTestCase() { StopFixture(); }

    void textsBeforeLoadingAreMissing()
    {
        QCOMPARE(GetText(68), QStringLiteral("## 68 ##"));
        // LoadLanguage() reports success as 0.
        QCOMPARE(LoadLanguage(1), 0);
        QCOMPARE(GetText(Title), QStringLiteral("Titel"));
        FreeLanguage();
        QCOMPARE(GetText(Title), QStringLiteral("## 90003 ##"));
    }

    void loadsModuleZeroOfOneLanguage()
    {
        QCOMPARE(LoadLanguage(1), 0);
        // The expected word is "Grüße", with ü and ß given by their character codes.
        QCOMPARE(GetText(Umlauts),
                 QString(QStringLiteral("Gr") + QChar(0xFC) + QChar(0xDF) + u'e'));
        QCOMPARE(GetText(Trailing), QStringLiteral("Ende"));
        QCOMPARE(GetText(Negative), QStringLiteral("Negativ"));
        // Caption is 90004, so this asks for 90104, a number without a text.
        QCOMPARE(GetText(Caption + 100), QStringLiteral("## 90104 ##"));
        // The shipped host texts come with every new database.
        QVERIFY(!GetText(68).startsWith(QStringLiteral("##")));

        FreeLanguage();
        QCOMPARE(LoadLanguage(2), 0);
        QCOMPARE(GetText(Title), QStringLiteral("Title"));
        // Caption has a German text but no English one. The marker shows that a gap is not filled
        // from the other language.
        QCOMPARE(GetText(Caption), QStringLiteral("## 90004 ##"));

        // A language without texts loads fine and has every number missing.
        QCOMPARE(LoadLanguage(77), 0);
        // Language 2 was not freed before this load, so the marker also shows that a load drops
        // the texts of the language before it.
        QCOMPARE(GetText(68), QStringLiteral("## 68 ##"));
    }

    // Numbers and dates follow the program language from the moment its
    // texts load, whatever the machine's locale; number boxes refuse in it.
    void languageSetsNumberAndDateFormats()
    {
        // The C locale writes a decimal point, so the comma expected below can only come from
        // loading German.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(LoadLanguage(1), 0);
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
        QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13.12.2026"));
        // Units are hundredths: "2,00" is read as 200. The upper limit of 327,67 is therefore
        // 32767 units, and the "400" below exceeds it with 40000.
        QCOMPARE(QlReadNumber(QStringLiteral("2,00"), TQlNumberRule::Density()).units, qint64(200));
        QCOMPARE(QlReadNumber(QStringLiteral("400"), TQlNumberRule::Density()).reason,
                 QStringLiteral("Erlaubt sind Werte von 0,00 bis 327,67."));
        // Said so that it reads right for one decimal place as for two.
        QCOMPARE(QlReadNumber(QStringLiteral("1,234"), TQlNumberRule::Density()).reason,
                 QStringLiteral("Nachkommastellen: höchstens 2."));
        FreeLanguage();
        QCOMPARE(LoadLanguage(2), 0);
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral("."));
        // The day comes first in both languages; only the separator changes.
        QCOMPARE(QlDateText(QDate(2026, 12, 13)), QStringLiteral("13/12/2026"));
        QCOMPARE(QlReadNumber(QStringLiteral("400"), TQlNumberRule::Density()).reason,
                 QStringLiteral("Values from 0.00 to 327.67 are allowed."));
        QCOMPARE(QlReadNumber(QStringLiteral("1.234"), TQlNumberRule::Density()).reason,
                 QStringLiteral("Decimal places: at most 2."));
    }

    // A backslash and two hex digits stand for one character: \41 is code 65, "A", so A\41B
    // becomes "AAB". With fewer than two characters after it, the backslash is dropped and the
    // rest stays; with two that are not hex digits, the text stays as it is.
    void unescapeText_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("umlauts") << QStringLiteral("Gr\\FC\\DFe") << QStringLiteral("Grüße");
        QTest::newRow("lower-case") << QStringLiteral("Gr\\fc\\dfe") << QStringLiteral("Grüße");
        QTest::newRow("letter") << QStringLiteral("A\\41B") << QStringLiteral("AAB");
        QTest::newRow("trailing backslash") << QStringLiteral("ab\\") << QStringLiteral("ab");
        QTest::newRow("last but one") << QStringLiteral("ab\\c") << QStringLiteral("abc");
        QTest::newRow("not hex") << QStringLiteral("\\ZZ") << QStringLiteral("\\ZZ");
    }
    void unescapeText()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(UnescapeText(stored), expected);
    }

    void unreadableTableFails()
    {
        // The database file is a global setting, so the fixture's path is kept to be put back at
        // the end.
        const QString home = QlDatabase::databaseFile();
        QTemporaryDir other;
        QVERIFY(other.isValid());
        QlDatabase::setDatabaseFile(other.filePath(QStringLiteral("broken.sqlite")));
        QlDatabase::execSql(QlDatabase::DatabaseName, QStringLiteral("drop table lang"));
        QVERIFY(LoadLanguage(1) != 0);
        // The texts the database cannot give come from the shipped ones.
        QCOMPARE(GetText(68), QStringLiteral("Lesen der Modulliste"));
        // Title is not among the shipped texts, so the fallback has nothing for it.
        QCOMPARE(GetText(Title), QStringLiteral("## 90003 ##"));
        QlDatabase::setDatabaseFile(home);
        // A load after the failed one reads the database again, so the fallback does not stick.
        QCOMPARE(LoadLanguage(1), 0);
        QCOMPARE(GetText(Title), QStringLiteral("Titel"));
    }
};

QTEST_GUILESS_MAIN(TestLangCache)
#include "tst_langcache.moc"
