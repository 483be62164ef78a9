// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "qldatabase.h"
#include "qldataset.h"
#include "qltestsupport.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"

namespace {

// Checks how stored texts are decoded and how TLangCache loads them from a temporary database. The
// rows for two modules are written once before the tests and only read afterwards, and each test
// builds its own cache, so the tests do not lean on one another. SetLanguage reads at once and
// throws when the database fails; DeferLanguage waits for the first question and logs a failure
// instead. Either way an id without a text answers a marker holding its number.
constexpr int TestModule = 7;
// Shares id 1 with the module under test and has id 4 to itself, so a load that ignored the module
// would show up in both.
constexpr int OtherModule = 8;

}

class TestModuleLangCache : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_longText;

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_dir));

        // Ends in an escape, so the test sees that long texts are decoded too: the three
        // characters \41 become one A.
        m_longText = QString(300, u'x') + QStringLiteral("\\41");
        QlAddLangText(TestModule, 1, 1, QStringLiteral("Eins"));
        QlAddLangText(TestModule, 1, 2, QStringLiteral("Gr\\FC\\DFe"));
        // The last argument chooses the text: with 1 the long one is used, with 0 in the next row
        // the short one, although a long one is stored.
        QlAddLangText(TestModule, 1, 3, QStringLiteral("kurz"), m_longText, 1);
        QlAddLangText(TestModule, 1, 5, QStringLiteral("kurz fünf"), QStringLiteral("lang fünf"), 0);
        QlAddLangText(TestModule, 2, 1, QStringLiteral("One"));
        QlAddLangText(OtherModule, 1, 1, QStringLiteral("Acht eins"));
        QlAddLangText(OtherModule, 1, 4, QStringLiteral("nur Modul acht"));
    }

    void cleanupTestCase() { QlDatabase::setDatabaseFile(QString()); }

    // A backslash and two hex digits stand for one character, in upper or lower case. Codes from
    // 80 to 9F follow Windows-1252, not Latin-1: 84 gives U+201E and 80 the euro sign.
    void unescape_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("Datei") << QStringLiteral("Datei");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("umlauts") << QStringLiteral("Gr\\FC\\DFe")
                                 << QString(QStringLiteral("Gr") + QChar(0xFC) + QChar(0xDF) + u'e');
        QTest::newRow("lower-case hex") << QStringLiteral("Gr\\fc\\dfe") << QStringLiteral("Grüße");
        QTest::newRow("mixed case hex") << QStringLiteral("\\dF") << QStringLiteral("ß");
        QTest::newRow("letter code") << QStringLiteral("A\\41B") << QStringLiteral("AAB");
        QTest::newRow("two escapes in a row") << QStringLiteral("\\41\\42") << QStringLiteral("AB");
        QTest::newRow("German quotation marks") << QStringLiteral("\\84Film\\93")
                                                << QString(QChar(0x201E) + QStringLiteral("Film") + QChar(0x201C));
        QTest::newRow("euro sign") << QStringLiteral("5 \\80") << QString(QStringLiteral("5 ") + QChar(0x20AC));
        QTest::newRow("carriage return") << QStringLiteral("a\\0Db") << QStringLiteral("a\rb");
        // With fewer than two characters left the backslash is dropped and the rest stays, so x\4
        // gives x4. With two that are not both hex digits, as in \4G, everything stays.
        QTest::newRow("one character after") << QStringLiteral("x\\4") << QStringLiteral("x4");
        QTest::newRow("trailing backslash") << QStringLiteral("abc\\") << QStringLiteral("abc");
        QTest::newRow("lone backslash") << QStringLiteral("\\") << QString();
        QTest::newRow("not hex digits") << QStringLiteral("\\ZZ") << QStringLiteral("\\ZZ");
        QTest::newRow("one hex digit") << QStringLiteral("\\4G") << QStringLiteral("\\4G");
        // A kept backslash must not swallow what follows: \Z stays, and the scan still turns \41
        // into A.
        QTest::newRow("escape after a kept backslash") << QStringLiteral("\\Z\\41")
                                                      << QStringLiteral("\\ZA");
    }
    void unescape()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        QCOMPARE(QlLangText::unescape(stored), expected);
    }

    void missingTextMarker()
    {
        TLangCache cache(TestModule, QlDatabase::DatabaseName);
        QCOMPARE(cache.Count(), 0);   // nothing loaded before SetLanguage
        QCOMPARE(cache.GetText(4711), QStringLiteral("## 4711 ##"));
        QCOMPARE(cache.GetText(68), QStringLiteral("## 68 ##"));
        QCOMPARE(cache.GetText(-3), QStringLiteral("## -3 ##"));
        QCOMPARE(cache.GetLaufweite(1), 0);
    }

    void loadsOnlyItsModuleAndLanguage()
    {
        TLangCache cache(TestModule, QlDatabase::DatabaseName);
        cache.SetLanguage(1);
        QCOMPARE(cache.Language(), 1);
        // The ids 1, 2, 3 and 5 of language 1; id 4 belongs to the other module.
        QCOMPARE(cache.Count(), 4);
        QCOMPARE(cache.GetText(1), QStringLiteral("Eins"));
        QCOMPARE(cache.GetText(2), QStringLiteral("Grüße"));
        QCOMPARE(cache.GetText(3), QString(300, u'x') + u'A');   // long text, decoded
        QCOMPARE(cache.GetText(5), QStringLiteral("kurz fünf")); // lislong 0: ltext
        QCOMPARE(cache.GetText(4), QStringLiteral("## 4 ##"));   // module 8 only
        // The host's texts (module 0, loaded into every new database) stay out.
        QCOMPARE(cache.GetText(68), QStringLiteral("## 68 ##"));

        cache.SetLanguage(2);
        // A load replaces the earlier texts. Id 2 has no row in language 2 and does not fall back
        // to language 1.
        QCOMPARE(cache.Count(), 1);
        QCOMPARE(cache.GetText(1), QStringLiteral("One"));
        QCOMPARE(cache.GetText(2), QStringLiteral("## 2 ##"));

        // A new module id takes effect at the next load only.
        cache.SetModuleID(OtherModule);
        QCOMPARE(cache.GetText(1), QStringLiteral("One"));
        cache.SetLanguage(QStringLiteral("de"));   // a name selects nothing
        QCOMPARE(cache.GetText(1), QStringLiteral("One"));
        cache.SetLanguage(1);
        QCOMPARE(cache.GetText(1), QStringLiteral("Acht eins"));
        QCOMPARE(cache.GetText(4), QStringLiteral("nur Modul acht"));
    }

    void deferredLanguageIsReadAtFirstUse()
    {
        TLangCache cache(TestModule, QlDatabase::DatabaseName);
        cache.DeferLanguage(2);
        QCOMPARE(cache.Language(), 2);
        // True although nothing has been read yet: a deferred language counts as loaded until its
        // read fails.
        QVERIFY(cache.HasLoaded(2));
        QVERIFY(!cache.HasLoaded(1));
        QCOMPARE(cache.Count(), 1);   // the first question reads them
        QCOMPARE(cache.GetText(1), QStringLiteral("One"));

        // Read where any window may ask: a failure is logged, not thrown, and
        // leaves the language unloaded, so that the next notice reads again.
        cache.SetDatabase(QStringLiteral("NoSuchDatabase"));
        cache.DeferLanguage(1);
        // Has to stand before the question that triggers the read. The test also fails if the
        // announced warning does not come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^The texts of module 7 in language 1: ")));
        QCOMPARE(cache.GetText(1), QStringLiteral("## 1 ##"));
        QVERIFY(!cache.HasLoaded(1));
        QCOMPARE(cache.GetText(2), QStringLiteral("## 2 ##"));   // not tried a second time
        cache.SetDatabase(QlDatabase::DatabaseName);
        cache.SetLanguage(1);
        QCOMPARE(cache.GetText(1), QStringLiteral("Eins"));
    }

    // A language without a row for the module leaves the windows in their
    // built-in captions: the log names the missing rows, once, when the
    // first text is asked for.
    void languageWithoutRowsIsLoggedOnceAtFirstText()
    {
        TLangCache cache(TestModule, QlDatabase::DatabaseName);
        // Turns further warnings about this module into failures until the test function ends. The
        // one announced below is exempt, so a second report of the missing rows would be caught.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("module %1").arg(TestModule)));
        cache.DeferLanguage(3);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^The texts of module 7 in language 3: .*none")));
        QCOMPARE(cache.GetText(1), QStringLiteral("## 1 ##"));
        QCOMPARE(cache.GetText(2), QStringLiteral("## 2 ##"));
        // Counting must not trigger another read with its warning either.
        QCOMPARE(cache.Count(), 0);

        // A language with rows says nothing.
        cache.DeferLanguage(2);
        QCOMPARE(cache.GetText(1), QStringLiteral("One"));
    }

    void databaseFailureReachesTheCaller()
    {
        TLangCache cache(TestModule, QlDatabase::DatabaseName);
        cache.SetLanguage(1);
        cache.SetDatabase(QStringLiteral("NoSuchDatabase"));
        // Unlike a deferred read, a direct load passes the error on to its caller.
        QVERIFY_THROWS_EXCEPTION(QlDatabaseError, cache.SetLanguage(2));
        // The number has already changed although the load failed, so Language() alone does not
        // prove that texts are there.
        QCOMPARE(cache.Language(), 2);
        // The texts of language 1 are gone as well; the cache answers markers rather than texts of
        // the wrong language.
        QCOMPARE(cache.GetText(1), QStringLiteral("## 1 ##"));
    }
};

QTEST_GUILESS_MAIN(TestModuleLangCache)
#include "tst_modulelangcache.moc"
