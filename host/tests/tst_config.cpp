// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "config.h"
#include "globals.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlpaths.h"
#include "qlregistry.h"
#include "storedcipher.h"

// TConfig over table "config" and the global settings read at start-up,
// against a fresh database and settings file in temporary folders.
class TestConfig : public QObject
{
    Q_OBJECT

private:
    // Holds settings, data and the database file; deleted together with the test object.
    QTemporaryDir m_home;

    // Counts rows in the table itself, because TConfig returns one value and could not show that a
    // key was stored twice.
    int rowCount(const QString &key)
    {
        QlQuery q(QStringLiteral("QuilDB"));
        q.setSql(QStringLiteral("select count(*) as n from config where Key=:k:"));
        q.setParam(QStringLiteral("k"), key);
        q.open();
        return q.fieldByName(QStringLiteral("n")).asInteger();
    }

    // An invalid QVariant deletes the value, which is how the data rows say "missing". That is
    // needed because the settings file lives on between rows, and the value of an earlier row
    // would otherwise still be there. Integers are written as integers, anything else as text.
    void writeUserValue(const QString &name, const QVariant &value)
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), true));
        if (!value.isValid())
            reg.deleteValue(name);
        else if (value.typeId() == QMetaType::Int)
            QVERIFY(reg.writeInteger(name, value.toInt()));
        else
            QVERIFY(reg.writeString(name, value.toString()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // The variables have to be set before the first use of settings or database, so that
        // nothing outside the temporary folder is read or written.
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        QlDatabase::setDatabaseFile(m_home.filePath(QStringLiteral("quil3.sqlite")));
    }

    // Runs before m_home is destroyed, so no connection holds the file when the folder is deleted.
    void cleanupTestCase() { QlDatabase::closeAll(); }

    void intValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("expected");
        QTest::newRow("six") << "6" << true << 6;
        QTest::newRow("negative") << "-12" << true << -12;
        // Text that is not a whole number reads as 0, so "6.5" gives neither 6 nor 7. A caller of
        // GetIntValue cannot tell such a text, or a missing key, from a stored 0.
        QTest::newRow("not a number") << "x" << true << 0;
        QTest::newRow("decimal") << "6.5" << true << 0;
        QTest::newRow("empty") << "" << true << 0;
        QTest::newRow("missing") << "" << false << 0;
    }

    void intValues()
    {
        QFETCH(QString, stored);
        QFETCH(bool, present);
        QFETCH(int, expected);
        TConfig config(QStringLiteral("Quil3"));
        // Each data row has a key of its own, such as "IntTest_six", so the row "missing" cannot
        // find what another row stored.
        const QString key = QStringLiteral("IntTest_%1").arg(QTest::currentDataTag());
        if (present)
            config.SetStrValue(key, stored);
        QCOMPARE(config.GetIntValue(key), expected);
        // The stored text is still returned unchanged where the number came out as 0, for example
        // "x".
        QCOMPARE(config.GetStrValue(key), present ? stored : QString());
    }

    void newDatabaseIsVersion6()
    {
        TConfig config(QStringLiteral("Quil3"));
        // The value comes from the creation of the database; no test here writes this key.
        QCOMPARE(config.GetIntValue(QStringLiteral("DBVersion")), 6);
    }

    void setInsertsOnceThenEdits()
    {
        TConfig config(QStringLiteral("QuilDB"));
        const QString key = QStringLiteral("InstName");
        // The key must be absent at first, so that the first SetIntValue has to insert and the
        // second has to edit.
        QCOMPARE(rowCount(key), 0);
        config.SetIntValue(key, 41);
        QCOMPARE(rowCount(key), 1);
        config.SetIntValue(key, 42);
        QCOMPARE(rowCount(key), 1);
        QCOMPARE(config.GetStrValue(key), QStringLiteral("42"));
        // Another TConfig (another task) sees the posted value.
        TConfig other(QStringLiteral("Quil3"));
        // The two objects are created with different names and still reach the same table.
        QCOMPARE(other.GetIntValue(key), 42);
    }

    void keysAreExact()
    {
        TConfig config(QStringLiteral("QuilDB"));
        config.SetStrValue(QStringLiteral("SMTP"), QStringLiteral("1"));
        // If keys were matched without regard to case, this call would overwrite the 1 stored just
        // before and the next check would read 0.
        config.SetStrValue(QStringLiteral("smtp"), QStringLiteral("0"));
        QCOMPARE(config.GetStrValue(QStringLiteral("SMTP")), QStringLiteral("1"));
        QCOMPARE(config.GetStrValue(QStringLiteral("smtp")), QStringLiteral("0"));
    }

    void enciphered()
    {
        TConfig config(QStringLiteral("QuilDB"));
        // The umlauts show that text beyond ASCII survives enciphering and the way back.
        config.SetCr2StrValue(QStringLiteral("pw"), QStringLiteral("Geheim äöü"));
        // GetStrValue does not decipher, so this is the text as it lies in the table.
        const QString stored = config.GetStrValue(QStringLiteral("pw"));
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(QStringLiteral("Geheim")));
        QCOMPARE(config.GetCr2StrValue(QStringLiteral("pw")), QStringLiteral("Geheim äöü"));

        config.SetCr2StrValue(QStringLiteral("SMTPPort"), QStringLiteral("25"));
        // The value is deciphered first and then converted, with the rule of GetIntValue: a text
        // that is no number, like the one under "pw", gives 0.
        QCOMPARE(config.GetCr2IntValue(QStringLiteral("SMTPPort")), 25);
        QCOMPARE(config.GetCr2IntValue(QStringLiteral("pw")), 0);

        // The older format written by earlier versions reads through DeCrypt.
        config.SetStrValue(QStringLiteral("login"), EnCrypt(QStringLiteral("yes"), 0));
        QCOMPARE(config.GetCrStrValue(QStringLiteral("login")), QStringLiteral("yes"));
        // A value in neither format reads as empty text.
        config.SetStrValue(QStringLiteral("InstAddr1"), QStringLiteral("plain"));
        QCOMPARE(config.GetCrStrValue(QStringLiteral("InstAddr1")), QString());
        QCOMPARE(config.GetCr2StrValue(QStringLiteral("InstAddr1")), QString());
    }

    void installationDirectory_data()
    {
        QTest::addColumn<QVariant>("instPath");
        QTest::addColumn<QString>("expected");
        // Whatever the setting ends with, the result ends with exactly one slash: it is added when
        // absent, and a trailing backslash is replaced by it.
        QTest::newRow("with separator") << QVariant(QStringLiteral("/opt/ql/")) << "/opt/ql/";
        QTest::newRow("without separator") << QVariant(QStringLiteral("/opt/ql")) << "/opt/ql/";
        QTest::newRow("backslash of older settings") << QVariant(QStringLiteral("/opt/ql\\")) << "/opt/ql/";
        // The empty expected text stands for the user's data folder, which installationDirectory
        // fills in.
        QTest::newRow("missing") << QVariant() << QString();
    }

    void installationDirectory()
    {
        QFETCH(QVariant, instPath);
        QFETCH(QString, expected);
        // Written before InitGlobals, because the settings are read there.
        writeUserValue(QStringLiteral("INSTPATH"), instPath);
        InitGlobals();
        // The fallback depends on the XDG folders set in initTestCase, so it can only be worked
        // out at run time and not in the data table.
        if (expected.isEmpty())
            expected = QlPaths::userDataDir() + QLatin1Char('/');
        QCOMPARE(InstallationDirectory(), expected);
        QCOMPARE(SharedConnectionValue(), intptr_t(-1));
        // Kept for opening password-protected tables of older installations.
        QCOMPARE(SessionPasswords(), (QStringList{QStringLiteral("73k29"), QStringLiteral("quolbin")}));
        // Ends what InitGlobals began, so the next data row starts from its own setting.
        DoneGlobals();
    }

    void languageCode_data()
    {
        QTest::addColumn<QVariant>("defLang");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("missing gives German") << QVariant() << 1 << "de";
        QTest::newRow("English") << QVariant(2) << 2 << "en";
        // The number is kept as the default language although table ldef does not know it; only
        // its code stays empty.
        QTest::newRow("no ldef row") << QVariant(7) << 7 << "";
    }

    void languageCode()
    {
        QFETCH(QVariant, defLang);
        QFETCH(int, language);
        QFETCH(QString, code);
        writeUserValue(QStringLiteral("DEFLANG"), defLang);
        InitGlobals();
        QCOMPARE(DefaultLanguage(), language);
        QCOMPARE(LanguageCode(), code);
        DoneGlobals();
        // DoneGlobals also clears the code, so none is left over from the language before.
        QCOMPARE(LanguageCode(), QString());
    }
};

QTEST_GUILESS_MAIN(TestConfig)
#include "tst_config.moc"
