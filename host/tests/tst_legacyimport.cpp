// SPDX-License-Identifier: LicenseRef-Proprietary
// Starting on an older installation's database: a folder of Paradox tables
// (version 4, with a few film rows) named on the command line or by the
// database location setting is checked, taken over into a new store and
// upgraded to version 6, while the folder itself stays as it was.
#include <QApplication>
#include <QCryptographicHash>
#include <QPushButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include "dbrebuilddialog.h"
#include "langcache.h"
#include "legacyfixture.h"
#include "legacylocation.h"
#include "mdmessagedlg.h"
#include "qlmodulelangcache.h"
#include "dbupgradedialog.h"
#include "legacyimport.h"
#include "paradoxwriter.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlpaths.h"
#include "qlregistry.h"
#include "tablecheck.h"

extern "C" {
#include <paradox.h>
}
#include <zip.h>

#include <algorithm>
#include <functional>

using namespace LegacyImport;

namespace {

// Name and SHA-256 of every file of the folder, subfolders included.
QMap<QString, QByteArray> checksums(const QString &dir)
{
    QMap<QString, QByteArray> sums;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        sums.insert(QDir(dir).relativeFilePath(path),
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return sums;
}

void collectPxlibError(pxdoc_t *, int, const char *msg, void *data)
{
    static_cast<QStringList *>(data)->append(QString::fromLocal8Bit(msg));
}

// The measurement ids of "FVACT.DB" as pxlib reads them.
QList<long> pxlibActIds(const QString &file, QStringList &errors)
{
    QList<long> ids;
    pxdoc_t *doc = PX_new3(collectPxlibError, nullptr, nullptr, nullptr, &errors);
    if (PX_open_file(doc, QFile::encodeName(file).constData()) == 0) {
        for (int r = 0; r < PX_get_num_records(doc); ++r) {
            pxval_t **vals = PX_retrieve_record(doc, r);
            if (!vals)
                break;
            ids << (vals[0]->isnull ? -1 : vals[0]->value.lval);
            for (int i = 0; i < PX_get_num_fields(doc); ++i) {
                if (!vals[i]->isnull && (vals[i]->type == pxfAlpha || vals[i]->type == pxfBytes))
                    doc->free(doc, vals[i]->value.str.val);
                doc->free(doc, vals[i]);
            }
            doc->free(doc, vals);
        }
        PX_close(doc);
    }
    PX_delete(doc);
    return ids;
}

// "table.column" of every table of the store, in lower case.
QStringList storeColumns(const QSqlDatabase &db)
{
    QStringList tables;
    {
        QSqlQuery query(db);
        query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%'"));
        while (query.next())
            tables << query.value(0).toString().toLower();
    }
    QStringList columns;
    for (const QString &table : std::as_const(tables)) {
        QSqlQuery query(db);
        query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table));
        while (query.next())
            columns << table + u'.' + query.value(1).toString().toLower();
    }
    columns.sort();
    return columns;
}

// The columns of a new database of this version.
QStringList currentSchemaColumns(const QString &scratchDir)
{
    const QString name = QStringLiteral("legacy.currentSchema");
    QStringList columns;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        static int made = 0;
        db.setDatabaseName(QDir(scratchDir).filePath(QStringLiteral("current%1.sqlite").arg(++made)));
        if (db.open()) {
            QlDatabase::createSchema(db);
            columns = storeColumns(db);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return columns;
}

} // namespace

class TestLegacyImport : public LegacyHomeTest
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpHome(); }

    void init()
    {
        QlDatabase::setDatabaseFile(QString());
        setLocation(QString());
        QlDatabase::closeAll();
        QFile::remove(defaultStore());
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void takeOver_data()
    {
        QTest::addColumn<bool>("viaSetting");
        QTest::addColumn<bool>("backup");
        QTest::newRow("command line, with backup") << false << true;
        QTest::newRow("location setting, no backup") << true << false;
    }

    void takeOver()
    {
        QFETCH(bool, viaSetting);
        QFETCH(bool, backup);
        const QString dir = newDir(QStringLiteral("alt"));
        createFixture(dir);
        // The fixture is a Paradox table another reader takes as such.
        QStringList pxErrors;
        QCOMPARE(pxlibActIds(QDir(dir).filePath(QStringLiteral("FVACT.DB")), pxErrors), (QList<long>{1000, 1001, 1002}));
        QVERIFY2(pxErrors.isEmpty(), qPrintable(pxErrors.join(u'\n')));
        const QMap<QString, QByteArray> before = checksums(dir);
        QCOMPARE(before.size(), 19);   // nine tables with their indexes, one validity file

        QStringList arguments{QStringLiteral("Quillane3")};
        if (viaSetting)
            setLocation(dir);
        else
            arguments << QStringLiteral("--import-legacy") << dir;
        const TLegacySource source = FindLegacySource(arguments);
        QVERIFY(source.isValid());

        Answers answers;
        if (backup)
            answers.backupFile = m_home.filePath(QStringLiteral("sicherung%1.zip").arg(m_number));
        QCOMPARE(RunLegacyImport(source, std::ref(answers)), 0);
        const QString log = answers.messages.join(QStringLiteral("\n---\n"));
        QVERIFY2(answers.messages.last().contains(QStringLiteral("Database upgrade finished successfully")),
                 qPrintable(log));

        // The check mended its copy, never the folder.
        QVERIFY(!answers.checkedDirectory.isEmpty());
        QVERIFY(QDir(answers.checkedDirectory).canonicalPath() != QDir(dir).canonicalPath());
        QVERIFY2(answers.checkReport.contains(QStringLiteral("FVACT.DB: ") + RbldText(2004)),
                 qPrintable(answers.checkReport.join(u'\n')));
        QCOMPARE(checksums(dir), before);

        // The rows arrived in the new store, which is at version 6.
        QVERIFY(QFile::exists(source.storeFile));
        QCOMPARE(QlDatabase::databaseFile(), source.storeFile);
        QCOMPARE(DBUpgrade::ReadVersion(), 6);
        QCOMPARE(column(QStringLiteral("SELECT AID FROM fvact ORDER BY AID")), (QVariantList{1000, 1001, 1002}));
        QCOMPARE(column(QStringLiteral("SELECT ASteps FROM fvact WHERE AID=1001")), QVariantList{steps(30)});
        QCOMPARE(column(QStringLiteral("SELECT ADate FROM fvact WHERE AID=1000")), QVariantList{45001.25});
        QCOMPARE(column(QStringLiteral("SELECT GrpName FROM fvgroup ORDER BY GrpID")),
                 (QVariantList{QStringLiteral("Station Süd"), QStringLiteral("Alt")}));
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM fvnom WHERE NFkCID=10")), QVariantList{1});
        // The steps ran: the institution is enciphered (5), the units got
        // their fixed steps (6).
        const QVariantList instName = column(QStringLiteral("SELECT Value FROM config WHERE Key='InstName'"));
        QCOMPARE(instName.size(), 1);
        QCOMPARE(QLDecryptString(instName.at(0).toString()), QStringLiteral("Röntgenpraxis Nord"));
        QCOMPARE(column(QStringLiteral("SELECT MnFVFSteps FROM man")), QVariantList{QByteArray(48, char(0xFF))});

        // Completed to the current schema: what the old database lacked is
        // there, what it had stays.
        // Every id counter stands above the highest id taken over, so that
        // the first new record gets an id of its own.
        QCOMPARE(column(QStringLiteral("SELECT ntgid || ',' || ntcid || ',' || ntnid || ',' || ntaid || ',' || nteid "
                                       "FROM fvnum")),
                 QVariantList{QStringLiteral("3,11,101,1003,1")});
        QCOMPARE(column(QStringLiteral("SELECT ntnid FROM manum")), QVariantList{2});
        QCOMPARE(column(QStringLiteral("SELECT ntnid FROM dinum")), QVariantList{2});
        QVERIFY2(storeCheckReport().isEmpty(), qPrintable(storeCheckReport().join(u'\n')));
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='fvezm'")), QVariantList{1});
        // The taken-over tables can be walked: their navigation indexes exist.
        for (const QString &name : {QStringLiteral("fvgroup"), QStringLiteral("fvcomb"), QStringLiteral("fvnom"),
                                    QStringLiteral("fvact")}) {
            QlTable table;
            table.setTableName(name);
            table.setIndexName(QStringLiteral("NavIdx"));
            try {
                table.open();
            } catch (const QlException &e) {
                QFAIL(qPrintable(e.message()));
            }
            QVERIFY(table.isActive());
        }
        QCOMPARE(column(QStringLiteral("SELECT ltext FROM lang WHERE lfkmodid=0 AND lid=2 ORDER BY llang")),
                 (QVariantList{QStringLiteral("Eigene Filmverarbeitung"), QStringLiteral("Film processing")}));
        // The modules the old installation lacked are added, installed.
        QCOMPARE(column(QStringLiteral("SELECT modDLLName || ':' || ModInstalled FROM modules ORDER BY modID")),
                 (QVariantList{QStringLiteral("Korvelt.so:1"), QStringLiteral("Varmelt.so:1"),
                               QStringLiteral("Normelt.so:1"), QStringLiteral("FREMD.DLL:0")}));

        // The narrower tables have every column of today's, with its
        // default: the language texts load, the film tables can be read as
        // the film window reads them, and the report says what was added.
        const QStringList expectedColumns = currentSchemaColumns(m_home.path());
        QVERIFY(!expectedColumns.isEmpty());
        const QStringList have = storeColumns(QlDatabase::connection());
        for (const QString &c : expectedColumns)
            QVERIFY2(have.contains(c), qPrintable(c));
        TLangCache texts(0, QlDatabase::DatabaseName);
        texts.SetLanguage(1);
        QCOMPARE(texts.GetText(2), QStringLiteral("Eigene Filmverarbeitung"));
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM fvgroup WHERE GrpDeleted=0 AND GrpNote IS NULL")),
                 QVariantList{1});
        QCOMPARE(column(QStringLiteral("SELECT CDeleted FROM fvcomb WHERE CID=10")), QVariantList{0});
        const QString report = answers.messages.last();
        for (const char *filled : {"\"lang.llongtext\"", "\"lang.lislong\"", "\"fvgroup.GrpNote\"",
                                   "\"fvcomb.CFilmType\"", "\"fvezm\"", "\"Varmelt.so\"", "\"Normelt.so\""})
            QVERIFY2(report.contains(QLatin1String(filled)), qPrintable(report));

        // Taken over through the setting, the setting now names the store.
        QCOMPARE(location(), viaSetting ? source.storeFile : QString());

        if (backup) {
            int error = 0;
            zip_t *archive = zip_open(QFile::encodeName(answers.backupFile).constData(), ZIP_RDONLY, &error);
            QVERIFY(archive);
            const QByteArray entry = (QDir(dir).dirName() + QStringLiteral("/FVACT.DB")).toUtf8();
            const bool found = zip_name_locate(archive, entry.constData(), 0) >= 0;
            zip_discard(archive);
            QVERIFY(found);
        }
    }

    void refused_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("store exists") << "store" << "exists already";
        QTest::newRow("no tables") << "empty" << "There are no Paradox tables";
        QTest::newRow("damaged table") << "damaged" << "The take-over of the old database failed";
        QTest::newRow("no configuration table") << "noconfig" << "holds no table \"config\"";
    }

    void refused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        const QString dir = newDir(QStringLiteral("alt"));
        if (fault == QStringLiteral("empty")) {
            QDir().mkpath(dir);
            QFile readme(QDir(dir).filePath(QStringLiteral("liesmich.txt")));
            QVERIFY(readme.open(QIODevice::WriteOnly));
            readme.write("nichts");
        } else {
            createFixture(dir, fault == QStringLiteral("noconfig") ? WithUnitTables | WithoutConfig : WithUnitTables);
        }
        if (fault == QStringLiteral("damaged")) {
            // A header the check cannot mend and the take-over cannot read.
            QFile table(QDir(dir).filePath(QStringLiteral("FVACT.DB")));
            QVERIFY(table.open(QIODevice::ReadWrite));
            table.seek(33);
            table.write(QByteArray(2, '\0'));
        }
        const QString store = m_home.filePath(QStringLiteral("neu%1.sqlite").arg(m_number));
        if (fault == QStringLiteral("store")) {
            QFile existing(store);
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write("vorhanden");
        }
        setLocation(store);
        const QMap<QString, QByteArray> before = checksums(dir);

        Answers answers;
        QCOMPARE(RunLegacyImport(FindLegacySource({QStringLiteral("Quillane3"), QStringLiteral("--import-legacy"), dir}),
                                 std::ref(answers)),
                 1);
        const QString log = answers.messages.join(QStringLiteral("\n---\n"));
        QVERIFY2(std::any_of(answers.messages.cbegin(), answers.messages.cend(),
                             [&](const QString &m) { return m.contains(message); }),
                 qPrintable(log));
        QVERIFY2(!answers.messages.last().contains(QStringLiteral("finished successfully")), qPrintable(log));
        // A message names the user's folder, never the copy the run worked on.
        if (!answers.checkedDirectory.isEmpty())
            QVERIFY2(!log.contains(answers.checkedDirectory), qPrintable(log));
        if (fault == QStringLiteral("noconfig"))
            QVERIFY2(answers.messages.last().contains(dir), qPrintable(log));
        QCOMPARE(checksums(dir), before);
        // Nothing made or changed a store.
        if (fault == QStringLiteral("store")) {
            QFile existing(store);
            QVERIFY(existing.open(QIODevice::ReadOnly));
            QCOMPARE(existing.readAll(), QByteArray("vorhanden"));
        } else {
            QVERIFY(!QFile::exists(store));
        }
    }

    // An upgrade step that fails half-way through a take-over leaves no
    // store, nor any file of one, where the store would be, and the folder
    // as it was; the message names the cause and says that nothing was
    // created, and the location setting still names what it named. Once
    // the folder is mended, the same take-over runs through.
    void failedStepLeavesNoStore_data()
    {
        QTest::addColumn<bool>("viaSetting");
        QTest::newRow("command line") << false;
        QTest::newRow("location setting") << true;
    }

    void failedStepLeavesNoStore()
    {
        QFETCH(bool, viaSetting);
        const QString dir = newDir(QStringLiteral("alt"));
        createFixture(dir, WithUnitTables | WithoutVersion);
        const QMap<QString, QByteArray> before = checksums(dir);
        QStringList arguments{QStringLiteral("Quillane3")};
        const QString setting = viaSetting ? dir : m_home.filePath(QStringLiteral("neu%1/quil3.sqlite").arg(m_number));
        setLocation(setting);
        if (!viaSetting)
            arguments << QStringLiteral("--import-legacy") << dir;
        const TLegacySource source = FindLegacySource(arguments);
        QVERIFY(source.isValid());
        const QDir storeDir = QFileInfo(source.storeFile).absoluteDir();
        const QStringList storeFiles{QFileInfo(source.storeFile).fileName() + u'*'};

        Answers answers;
        QCOMPARE(RunLegacyImport(source, std::ref(answers)), 1);
        QString log = answers.messages.join(QStringLiteral("\n---\n"));
        const QString failure = answers.messages.last();
        for (const QString &part : {QStringLiteral("Table \"man\" has no column \"MnFkmaID\""),
                                    QStringLiteral("version 3 failed"), QStringLiteral("was not created"),
                                    QStringLiteral("run the take-over again"), dir})
            QVERIFY2(failure.contains(part), qPrintable(log));
        QVERIFY(!QFile::exists(source.storeFile));
        QCOMPARE(storeDir.entryList(storeFiles, QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(checksums(dir), before);
        QCOMPARE(location(), setting);

        // The folder mended, the next start takes it over whole, also past
        // what a run cut off (a power cut) left of its store.
        writeConfig(dir, true);
        const QString leftover = DBUpgrade::TakeOverWorkFile(source.storeFile);
        {
            QFile cutOff(leftover);
            QVERIFY(cutOff.open(QIODevice::WriteOnly));
            cutOff.write("abgebrochen");
        }
        const TLegacySource again = FindLegacySource(arguments);
        QCOMPARE(again.storeFile, source.storeFile);
        Answers rerun;
        QCOMPARE(RunLegacyImport(again, std::ref(rerun)), 0);
        log = rerun.messages.join(QStringLiteral("\n---\n"));
        QVERIFY2(rerun.messages.last().contains(QStringLiteral("Database upgrade finished successfully")), qPrintable(log));
        QCOMPARE(QlDatabase::databaseFile(), source.storeFile);
        QCOMPARE(DBUpgrade::ReadVersion(), 6);
        QCOMPARE(column(QStringLiteral("SELECT AID FROM fvact ORDER BY AID")), (QVariantList{1000, 1001, 1002}));
        QCOMPARE(location(), viaSetting ? source.storeFile : setting);
        QVERIFY(!QFile::exists(leftover));
    }

    // What the repair of the copy could not keep is named in the final box,
    // and a measurement whose reference value is gone is handled as the
    // database check handles it: found, asked about, deleted on Yes.
    void lossesAndOrphansNamed()
    {
        const QString dir = newDir(QStringLiteral("alt"));
        createFixture(dir, WithUnitTables | WithOrphan | WithLostMemos);
        Answers answers;
        const TLegacySource source = FindLegacySource({QStringLiteral("Quillane3"), QStringLiteral("--import-legacy"), dir});
        QCOMPARE(RunLegacyImport(source, std::ref(answers)), 0);
        const QString log = answers.messages.join(QStringLiteral("\n---\n"));
        const QString report = answers.messages.last();
        QVERIFY2(report.contains(QStringLiteral("Database upgrade finished successfully")), qPrintable(log));
        QVERIFY2(report.contains(QStringLiteral("table \"NOTIZ.DB\": its memo file is missing")), qPrintable(log));
        QVERIFY2(std::any_of(answers.messages.cbegin(), answers.messages.cend(),
                             [](const QString &m) { return m.contains(QStringLiteral("Orphaned records found")); }),
                 qPrintable(log));
        QVERIFY2(report.contains(RbldText(2019)), qPrintable(log));
        QCOMPARE(column(QStringLiteral("SELECT AID FROM fvact ORDER BY AID")), (QVariantList{1000, 1001, 1002}));
        QVERIFY2(storeCheckReport().isEmpty(), qPrintable(storeCheckReport().join(u'\n')));
    }

    // The location setting names an old folder while the store exists: the
    // user is told what to do and may go back to the existing store.
    void existingStoreOfferedBack()
    {
        const QString dir = newDir(QStringLiteral("alt"));
        createFixture(dir);
        QFile existing(defaultStore());
        QVERIFY(QDir().mkpath(QFileInfo(defaultStore()).absolutePath()));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("vorhanden");
        existing.close();
        setLocation(dir);
        Answers answers;
        QCOMPARE(RunLegacyImport(FindLegacySource({QStringLiteral("Quillane3")}), std::ref(answers)), 1);
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY2(answers.messages.first().contains(QStringLiteral("rename or move")), qPrintable(answers.messages.first()));
        QVERIFY(answers.messages.first().contains(dir));
        QCOMPARE(location(), defaultStore());
        QFile::remove(defaultStore());
    }

    void withoutUnitTables()
    {
        // A folder of an installation that never had the phantom and DIN
        // modules: the steps leave their tables alone and the completion
        // creates them, empty, so the upgrade reaches version 6 at once.
        const QString dir = newDir(QStringLiteral("film"));
        createFixture(dir, 0);
        Answers answers;
        const TLegacySource source = FindLegacySource({QStringLiteral("Quillane3"), QStringLiteral("--import-legacy"), dir});
        QCOMPARE(RunLegacyImport(source, std::ref(answers)), 0);
        const QString log = answers.messages.join(QStringLiteral("\n---\n"));
        QVERIFY2(answers.messages.last().contains(QStringLiteral("Database upgrade finished successfully")),
                 qPrintable(log));
        QCOMPARE(DBUpgrade::ReadVersion(), 6);
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM man")), QVariantList{0});
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM din")), QVariantList{0});
        QCOMPARE(column(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='man' AND sql LIKE '%MnFVFSteps%'")),
                 QVariantList{1});
        QCOMPARE(column(QStringLiteral("SELECT AID FROM fvact ORDER BY AID")), (QVariantList{1000, 1001, 1002}));
        for (const char *created : {"\"man\"", "\"din\""})
            QVERIFY2(answers.messages.last().contains(QLatin1String(created)), qPrintable(log));
    }

    void messageBoxesHaveTexts_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::newRow("German") << 1 << QStringLiteral("Fehler");
        QTest::newRow("English") << 2 << QStringLiteral("Error");
    }

    void messageBoxesHaveTexts()
    {
        // The take-over runs before any database is open: its boxes must
        // still have their captions and buttons, in the start language.
        QFETCH(int, language);
        QFETCH(QString, title);
        FreeLanguage();
        LoadDialogTexts();
        {
            QlRegistry user(QlRegistry::Scope::User);
            QVERIFY(user.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), true));
            QVERIFY(user.writeInteger(QStringLiteral("DEFLANG"), language));
        }
        const QString dir = newDir(QStringLiteral("alt"));
        createFixture(dir);
        const QString store = m_home.filePath(QStringLiteral("neu%1.sqlite").arg(m_number));
        QFile existing(store);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("vorhanden");
        existing.close();

        QStringList titles;
        QStringList buttons;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<TMdMessageForm *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            for (QPushButton *button : box->findChildren<QPushButton *>())
                buttons << button->text();
            box->done(mrOk);
        });
        poll.start(10);
        const int code = RunLegacyImport({dir, store, false}, [](TDBUpgradeDialog &dialog) {
            QTimer::singleShot(0, &dialog, [&dialog] { dialog.Button1Click(); });
        });
        poll.stop();
        QCOMPARE(code, 1);
        QCOMPARE(titles, QStringList{title});
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
        FreeLanguage();
    }

    void backupNeverInsideTheFolder()
    {
        const QString dir = newDir(QStringLiteral("alt"));
        createFixture(dir);
        const QMap<QString, QByteArray> before = checksums(dir);
        QVERIFY_THROWS_EXCEPTION(QlException,
                                 DBUpgrade::BackupDirectory(dir, QDir(dir).filePath(QStringLiteral("sicherung.zip"))));
        QCOMPARE(checksums(dir), before);
    }
};

QTEST_MAIN(TestLegacyImport)
#include "tst_legacyimport.moc"
