// SPDX-License-Identifier: LicenseRef-Proprietary
// Where the database lives, and how a new one is made.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlregistry.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Checks where the database file is looked for and that the first connection() builds a complete
// database there or leaves nothing behind. init() points each run at a new file name and at the
// shipped data folder; the tests then call connection(), directly or through column(), which
// triggers the creation. Tests that need other schema or language files build a data folder of
// their own with makeDataDir() and name it in QL_DATA_DIR before the first connection. cleanup()
// closes the connections so that the next run starts without one.
class TestCreateDb : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newDatabaseHasSharedTables();
    void walAndFullSync();
    void bothNamesOneConnection();
    void location();
    void emptyFileIsCreatedAgain();
    void foreignFileIsNotTouched();
    void failedCreationLeavesNoFile_data();
    void failedCreationLeavesNoFile();
    void languageTexts();

private:
    static QStringList column(const QString &sql);
    static void writeFile(const QString &path, const QByteArray &content);
    QString makeDataDir(const QByteArray &extraSchema, const QByteArray &lang);

    QTemporaryDir m_dir;
    // Raised by init() before each run, so the database folder and the data folder of one run
    // share a number that no other run has.
    int m_counter = 0;
};

void TestCreateDb::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Settings and data go below the temporary folder; location() relies on both paths and must
    // not meet the settings of the user running the tests.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
}

void TestCreateDb::init()
{
    // Set again for each run, because failedCreationLeavesNoFile() and languageTexts() point it
    // elsewhere.
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
    // The folder db1, db2 and so on does not exist yet, so making the file includes making its
    // folder.
    QlDatabase::setDatabaseFile(m_dir.filePath(QStringLiteral("db%1/quil.sqlite").arg(++m_counter)));
}

void TestCreateDb::cleanup()
{
    QlDatabase::closeAll();
}

QStringList TestCreateDb::column(const QString &sql)
{
    QStringList values;
    QSqlQuery query(QlDatabase::connection());
    // An SQL error comes back as a list of one text, so the QCOMPARE of the caller fails and shows
    // the message.
    if (!query.exec(sql))
        return {QStringLiteral("error: ") + query.lastError().text()};
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

void TestCreateDb::writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failing QVERIFY leaves just this function; the calling test is marked as failed but runs
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// A data folder with the shipped schema and seeds plus one extra schema file
// and one language file.
QString TestCreateDb::makeDataDir(const QByteArray &extraSchema, const QByteArray &lang)
{
    const QString dir = m_dir.filePath(QStringLiteral("datadir%1").arg(m_counter));
    for (const QString &sub : {QStringLiteral("schema"), QStringLiteral("seed")}) {
        QDir().mkpath(dir + '/' + sub);
        const QDir source(QStringLiteral(QL_SOURCE_DATA_DIR) + '/' + sub);
        // QFile::copy() does not overwrite, which is why the target folder must be new for each
        // run.
        for (const QString &name : source.entryList({"*.sql"}, QDir::Files))
            QFile::copy(source.filePath(name), dir + '/' + sub + '/' + name);
    }
    if (!extraSchema.isEmpty())
        writeFile(dir + "/schema/50-extra.sql", extraSchema);
    // The shipped language files are not copied, so the table lang holds the lines given here and
    // no others.
    if (!lang.isEmpty())
        writeFile(dir + "/lang/00-test.tsv", lang);
    return dir;
}

void TestCreateDb::newDatabaseHasSharedTables()
{
    // Asking for the path must not create the file; connection() does.
    QVERIFY(!QFile::exists(QlDatabase::databaseFile()));
    QlDatabase::connection();
    QVERIFY(QFile::exists(QlDatabase::databaseFile()));
    QVERIFY(!QFile::exists(QlDatabase::databaseFile() + ".new"));

    // The modules add their own tables beside these.
    const QStringList tables = column("select name from sqlite_master where type='table' order by name");
    for (const char *shared : {"config", "lang", "ldef", "modules"})
        QVERIFY2(tables.contains(QLatin1String(shared)), shared);
    QCOMPARE(column("select Key || '=' || Value from config"), QStringList{"DBVersion=6"});
    QCOMPARE(column("select ldid || ' ' || ldISO || ' ' || ldBeschreibung from ldef order by ldid"),
             (QStringList{"1 de Deutsch", "2 en English"}));
    // In SQLite a NULL operand makes the whole || expression NULL, so the comparison also proves
    // each column filled. The 3210 is version 3, sub-version 2, patch level 1 and release level 0
    // run together.
    QCOMPARE(column("select modID || '|' || modName || '|' || modDLLName || '|' || ModInstalled || '|' || "
                    "modVersion || modUnterVersion || modPatchstufe || modReleaselevel from modules order by modID"),
             (QStringList{"1|Filmverarbeitung|Korvelt.so|1|3210", "3|Mammographie Phantom|Varmelt.so|1|3210",
                          "4|Mammographie DIN 6868-7|Normelt.so|1|3210"}));
    // The pk number is the place of the column in the primary key counted from 1, with 0 for a
    // column outside it: the key is (lfkmodid, llang, lid).
    QCOMPARE(column("select name || ' ' || type || ' ' || pk from pragma_table_info('lang') order by cid"),
             (QStringList{"lfkmodid INTEGER 1", "llang INTEGER 2", "lid INTEGER 3", "ltext TEXT 0",
                          "llongtext TEXT 0", "lislong INTEGER 0"}));
}

void TestCreateDb::walAndFullSync()
{
    QCOMPARE(column("pragma journal_mode"), QStringList{"wal"});
    QCOMPARE(column("pragma synchronous"), QStringList{"2"});   // FULL
    QCOMPARE(column("pragma busy_timeout"), QStringList{"5000"});
    // WAL is a property of the file: a connection of its own sees it too.
    QSqlDatabase other = QlDatabase::newConnection();
    const QString name = other.connectionName();
    {
        QSqlQuery query(other);
        QVERIFY(query.exec("pragma journal_mode") && query.next());
        QCOMPARE(query.value(0).toString(), QString("wal"));
    }
    // The query ended with its block and the handle is dropped here, since Qt wants neither alive
    // when a connection is removed by its name.
    other = QSqlDatabase();
    QlDatabase::closeConnection(name);
}

void TestCreateDb::bothNamesOneConnection()
{
    QVERIFY(QlDatabase::isKnownName("Quil3"));
    QVERIFY(QlDatabase::isKnownName("quildb"));
    QVERIFY(!QlDatabase::isKnownName("Quil"));
    // Both names in any case must lead to one connection, not to two on the same file.
    QCOMPARE(QlDatabase::connection("QUIL3").connectionName(), QlDatabase::connection("QuilDB").connectionName());
    QCOMPARE(QlDatabase::connection("quildb").databaseName(), QlDatabase::databaseFile());
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, QlDatabase::connection("Other"));
}

void TestCreateDb::location()
{
    // An empty path takes back the override set by init(), so that the default and then the user
    // setting apply.
    QlDatabase::setDatabaseFile(QString());
    // Default: the user's data folder.
    QCOMPARE(QlDatabase::databaseFile(), m_dir.filePath("data/quillane3/quil3.sqlite"));

    // The user setting names another file.
    const QString chosen = m_dir.filePath("elsewhere/mine.sqlite");
    {
        QlRegistry registry(QlRegistry::Scope::User);
        QVERIFY(registry.openKey("\\Software\\Tarnvik\\Quillane30\\Database", true));
        QVERIFY(registry.writeString("File", chosen));
    }
    // The default was answered a moment ago, so this shows that the setting is looked up anew on
    // each call.
    QCOMPARE(QlDatabase::databaseFile(), chosen);
    QlDatabase::connection("QuilDB");
    QVERIFY(QFile::exists(chosen));

    // The override wins over the setting.
    const QString overridden = m_dir.filePath("override.sqlite");
    QlDatabase::setDatabaseFile(overridden);
    QCOMPARE(QlDatabase::databaseFile(), overridden);
    QCOMPARE(QlDatabase::connection().databaseName(), overridden);

    // The setting is removed again so that it does not outlast this test.
    QlRegistry registry(QlRegistry::Scope::User);
    QVERIFY(registry.openKey("\\Software\\Tarnvik\\Quillane30\\Database", false));
    QVERIFY(registry.deleteValue("File"));
}

void TestCreateDb::emptyFileIsCreatedAgain()
{
    // An empty file (say from "touch") holds no data and gets the schema.
    writeFile(QlDatabase::databaseFile(), QByteArray());
    QVERIFY(QFile::exists(QlDatabase::databaseFile()));
    QCOMPARE(column("select count(*) from modules"), QStringList{"3"});
}

void TestCreateDb::foreignFileIsNotTouched()
{
    // A file that is not a database fails to open and stays as it was.
    const QByteArray content(4096, 'x');
    // The content lacks the header of an SQLite file, and being not empty it must not be taken for
    // a file to fill.
    writeFile(QlDatabase::databaseFile(), content);
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, QlDatabase::connection());
    QFile file(QlDatabase::databaseFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), content);
}

void TestCreateDb::failedCreationLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("schema");
    QTest::addColumn<QByteArray>("lang");
    // The first statement is valid and succeeds, so the failure comes when part of the schema has
    // already been run.
    QTest::newRow("bad statement") << QByteArray("create table ok1 (a integer);\ncreate tabel broken (a);\n")
                                   << QByteArray();
    QTest::newRow("duplicate table") << QByteArray("create table config (x);") << QByteArray();
    QTest::newRow("language line without text") << QByteArray() << QByteArray("0\t1\t5\n");
    QTest::newRow("language number not a number") << QByteArray() << QByteArray("0\t1\tfive\tFünf\n");
    // Module 0, language 1 and number 5 form the primary key, so the second line collides with the
    // first.
    QTest::newRow("language key twice") << QByteArray() << QByteArray("0\t1\t5\ta\n0\t1\t5\tb\n");
}

void TestCreateDb::failedCreationLeavesNoFile()
{
    QFETCH(QByteArray, schema);
    QFETCH(QByteArray, lang);
    qputenv("QL_DATA_DIR", QFile::encodeName(makeDataDir(schema, lang)));
    const QString file = QlDatabase::databaseFile();
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, QlDatabase::connection());
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(file + ".new"));
    // SQLite names its rollback journal after the database file with -journal added.
    QVERIFY(!QFile::exists(file + ".new-journal"));

    // With the data folder right again, the next start creates it.
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
    // This runs in the same process, so the failed attempt must not leave a half-open connection
    // that would be used again.
    QCOMPARE(column("select Value from config where Key='DBVersion'"), QStringList{"6"});
}

void TestCreateDb::languageTexts()
{
    const QString longText = QString(300, QChar(u'ä'));
    // Comment line, blank line and both kinds of line end are mixed on purpose; four lines with
    // text remain, counting the long one added below.
    QByteArray lang = "# module\tlanguage\tnumber\ttext\r\n"
                      "0\t1\t1\tDatei\r\n"
                      "0\t2\t1\tFile\r\n"
                      "\r\n"
                      "3\t1\t7\tmit\\ttab-escape und : Doppelpunkt\n";
    lang += "1\t1\t2\t" + longText.toUtf8() + "\n";
    qputenv("QL_DATA_DIR", QFile::encodeName(makeDataDir({}, lang)));

    QlTable table("Quil3", "lang.db");
    table.open();
    QCOMPARE(table.recordCount(), 4);
    QVERIFY(table.findKey({0, 1, 1}));
    QCOMPARE(table.fieldByName("ltext").asString(), QString("Datei"));
    QCOMPARE(table.fieldByName("lislong").asInteger(), 0);
    QVERIFY(table.fieldByName("llongtext").isNull());
    QVERIFY(table.findKey({0, 2, 1}));
    QCOMPARE(table.fieldByName("ltext").asString(), QString("File"));
    QVERIFY(table.findKey({3, 1, 7}));
    // The file holds a backslash and a letter t, not a tab, and the two stay as they are.
    QCOMPARE(table.fieldByName("ltext").asString(), QString("mit\\ttab-escape und : Doppelpunkt"));
    QVERIFY(table.findKey({1, 1, 2}));
    QCOMPARE(table.fieldByName("lislong").asInteger(), 1);
    // A long text sets lislong and is read whole from llongtext; for a short one lislong is 0 and
    // llongtext is null.
    QCOMPARE(table.fieldByName("llongtext").asMemo(), longText);
}

QTEST_GUILESS_MAIN(TestCreateDb)
#include "tst_createdb.moc"
