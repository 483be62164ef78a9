// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QtTest>

#include "qlcipher.h"
#include "qlconfigstore.h"
#include "qldatabase.h"
#include "qltestsupport.h"
#include "storedcipher.h"

// The modules' access to table "config": plain, older-cipher and
// library-cipher values, one rule for values that do not read, and the
// mail settings of new and old databases.
class TestQlConfigStore : public QObject
{
    Q_OBJECT

private:
    // The directory lives as long as the test object, so it is still there when cleanupTestCase()
    // closes the databases; QTemporaryDir deletes it only when the object goes.
    QTemporaryDir m_home;

private slots:
    void initTestCase() { QVERIFY(QlUseTemporaryHome(m_home)); }
    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Row counts are taken against the count at the start, so whatever the new database already
    // holds does not matter. The first write of TestKey adds one row; the second, now a number,
    // must replace it, leaving rows + 1 and not rows + 2.
    void plainValues()
    {
        TQlConfigStore config(QStringLiteral("Quil3"));
        const int rows = QlScalar(QStringLiteral("select count(*) from config")).toInt();
        config.SetStrValue(QStringLiteral("TestKey"), QStringLiteral("eins"));
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from config")).toInt(), rows + 1);
        config.SetIntValue(QStringLiteral("TestKey"), 42);
        QCOMPARE(QlScalar(QStringLiteral("select count(*) from config")).toInt(), rows + 1);
        // A number is kept as its decimal text, so both getters read the one entry.
        QCOMPARE(config.GetStrValue(QStringLiteral("TestKey")), QStringLiteral("42"));
        QCOMPARE(config.GetIntValue(QStringLiteral("TestKey")), 42);
        QCOMPARE(config.GetStrValue(QStringLiteral("NoSuchKey")), QString());
        QCOMPARE(config.GetIntValue(QStringLiteral("NoSuchKey")), 0);
    }

    // Whatever does not read as the form asked for reads as "" or 0.
    void valuesThatDoNotRead_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not a number") << "zwölf";
        // Swapping the last character for 'A' keeps the length of a real cipher, so a check of the
        // length alone would not find the damage.
        QTest::newRow("damaged older cipher") << EnCrypt(QStringLiteral("7"), 10).chopped(1) + QLatin1Char('A');
        QTest::newRow("foreign text") << "nicht verschlüsselt";
    }

    // The text goes in through the plain setter, so the ciphered getters meet it exactly as it
    // stands in the table.
    void valuesThatDoNotRead()
    {
        QFETCH(QString, stored);
        TQlConfigStore config(QStringLiteral("Quil3"));
        config.SetStrValue(QStringLiteral("Broken"), stored);
        QCOMPARE(config.GetIntValue(QStringLiteral("Broken")), 0);
        QCOMPARE(config.GetCrStrValue(QStringLiteral("Broken")), QString());
        QCOMPARE(config.GetCrIntValue(QStringLiteral("Broken")), 0);
        QCOMPARE(config.GetCr2StrValue(QStringLiteral("Broken")), QString());
        QCOMPARE(config.GetCr2IntValue(QStringLiteral("Broken")), 0);
    }

    void cipheredValues()
    {
        TQlConfigStore config(QStringLiteral("Quil3"));
        config.SetCrStrValue(QStringLiteral("Cr"), QStringLiteral("smtp.example"));
        QCOMPARE(config.GetCrStrValue(QStringLiteral("Cr")), QStringLiteral("smtp.example"));
        config.SetCrIntValue(QStringLiteral("Cr"), 25);
        QCOMPARE(config.GetCrIntValue(QStringLiteral("Cr")), 25);
        config.SetCr2StrValue(QStringLiteral("Cr2"), QStringLiteral("Röntgenpraxis"));
        QCOMPARE(config.GetCr2StrValue(QStringLiteral("Cr2")), QStringLiteral("Röntgenpraxis"));
        // Without this line a store that kept the text unciphered would pass the round trip above.
        QVERIFY(config.GetStrValue(QStringLiteral("Cr2")) != QStringLiteral("Röntgenpraxis"));
    }

    // Mail settings: the library cipher, else the older one of databases
    // that were not converted.
    void mailSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("plain");
        QTest::newRow("library cipher") << QLEncryptString(QStringLiteral("mail.example")) << "mail.example";
        QTest::newRow("older cipher") << EnCrypt(QStringLiteral("old.example"), 10) << "old.example";
        QTest::newRow("neither") << "garbage!" << "";
        // This row stores a null string under the key; it does not remove the entry.
        QTest::newRow("missing") << QString() << "";
    }

    // Each row overwrites the same key, so no row depends on what the one before it left there.
    void mailSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, plain);
        TQlConfigStore config(QStringLiteral("Quil3"));
        config.SetStrValue(QStringLiteral("SMTPHost"), stored);
        QCOMPARE(config.GetMailValue(QStringLiteral("SMTPHost")), plain);
    }

    // Clearing comes first so that a flag already set in the database cannot make the last check
    // pass by itself.
    void repairFlag()
    {
        QlClearRepairFlag();
        QCOMPARE(QlRepairFlag(), 0);
        QlSetRepairState();
        QCOMPARE(QlRepairFlag(), 1);
    }
};

QTEST_GUILESS_MAIN(TestQlConfigStore)
#include "tst_qlconfigstore.moc"
