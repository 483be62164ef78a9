// SPDX-License-Identifier: LicenseRef-Proprietary
// Rule files ("OCHECK.INI") as the table check reads them: one shared object
// per file, found by any case of its name.
#include <QTest>

#include "paradoxrbldini.h"
#include "qlcp1252.h"

#include <memory>

// Checks how rule files are opened, shared, read and written back through TRbldIniFile handles and
// the TUniqueIniFile object behind them. The QTest runner calls initTestCase once, then init and
// cleanup around each test function, or around each row where it has a data table. A test puts
// bytes on disk with write, opens handles on the returned path and compares what they give back.
// The list of open files is shared by the whole process, so handles must be local to a test:
// cleanup expects the list to be empty again.
class TestParadoxRbldIni : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void missingFileGivesDefaults();
    void handlesShareOneObject();
    void nameResolvedOnDisk();
    void parsing();
    void readString_data();
    void readString();
    void windowsIniDefault();
    void writeAndUpdate();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // Lives for the whole run, because the environment set in initTestCase keeps pointing into it.
    QTemporaryDir m_home;
    // Replaced for each test, so an OCHECK.INI left by one test cannot be found by the next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestParadoxRbldIni::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before any test opens a handle: windowsIniDefault expects the program's data folder
    // under m_home, and the user's own files must stay out of the run.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
}

void TestParadoxRbldIni::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestParadoxRbldIni::cleanup()
{
    // Runs after the test function has returned and its local handles are gone, so a count above 0
    // means that an object outlived its last handle.
    QCOMPARE(TRbldIniFile::OpenFileCount(), 0);
    m_dir.reset();
}

// Returns the full path, so the call can stand directly in a handle's constructor. An existing
// file is replaced, and a folder within the name must exist already. Failure ends the process with
// qFatal, since the QTest check macros return without a value and do not fit a function that
// returns one.
QString TestParadoxRbldIni::write(const QString &name, const QByteArray &bytes)
{
    const QString file = m_dir->filePath(name);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(file));
    return file;
}

void TestParadoxRbldIni::missingFileGivesDefaults()
{
    TRbldIniFile ini(m_dir->filePath(QStringLiteral("OCHECK.INI")));
    // The default is "-" and not an empty string, so that a returned default can be told from an
    // empty result.
    QCOMPARE(ini.ReadString(QStringLiteral("fvnom.db"), QStringLiteral("MASTER1"), QStringLiteral("-")),
             QStringLiteral("-"));
    QVERIFY(ini.File()->SectionNames().isEmpty());
    QVERIFY(ini.File()->LeadingLines().isEmpty());
    // Opening and reading must not create the file.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("OCHECK.INI"))));
}

void TestParadoxRbldIni::handlesShareOneObject()
{
    // Neither name exists on disk: the list itself ignores case.
    {
        TRbldIniFile a(m_dir->filePath(QStringLiteral("ocheck.ini")));
        TRbldIniFile b(m_dir->filePath(QStringLiteral("OCHECK.INI")));
        // Compares the pointers: both spellings must lead to the same object, not to two objects
        // with equal content.
        QCOMPARE(a.File(), b.File());
        QCOMPARE(a.File()->RefCount(), 2);
        QCOMPARE(TRbldIniFile::OpenFileCount(), 1);
        {
            TRbldIniFile other(m_dir->filePath(QStringLiteral("other.ini")));
            QVERIFY(other.File() != a.File());
            QCOMPARE(TRbldIniFile::OpenFileCount(), 2);
        }
        // The inner handle was the last one on other.ini, so its end takes that object out of the
        // list, while the object shared by a and b stays.
        QCOMPARE(TRbldIniFile::OpenFileCount(), 1);
    }
    QCOMPARE(TRbldIniFile::OpenFileCount(), 0);

    // A file read once is not read again while a handle is open.
    const QString file = write(QStringLiteral("OCHECK.INI"), "[t]\nK=1\n");
    // The content must be loaded when this handle opens. The file then changes to K=2, and the
    // second handle, under another spelling, joins the same object and still answers 1. Loading at
    // the first ReadString would give 2.
    TRbldIniFile first(file);
    write(QStringLiteral("OCHECK.INI"), "[t]\nK=2\n");
    TRbldIniFile second(m_dir->filePath(QStringLiteral("ocheck.ini")));
    QCOMPARE(second.ReadString(QStringLiteral("t"), QStringLiteral("K"), QString()), QStringLiteral("1"));
}

void TestParadoxRbldIni::nameResolvedOnDisk()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Daten")));
    const QString file = write(QStringLiteral("Daten/OCHECK.INI"), "[FVNOM.DB]\nMASTER1=fvcomb.db\n");
    TRbldIniFile ini(m_dir->filePath(QStringLiteral("daten/ocheck.ini")));
    // The name is kept as spelled on disk, "Daten/OCHECK.INI", and not as asked for,
    // "daten/ocheck.ini". On a file system that minds case, the asked name would not open.
    QCOMPARE(ini.File()->FileName(), file);
    QCOMPARE(ini.ReadString(QStringLiteral("fvnom.db"), QStringLiteral("master1"), QString()),
             QStringLiteral("fvcomb.db"));

    // A file that does not exist keeps its own name after the resolved folder.
    TRbldIniFile missing(m_dir->filePath(QStringLiteral("DATEN/Missing.ini")));
    QCOMPARE(missing.File()->FileName(), m_dir->filePath(QStringLiteral("Daten/Missing.ini")));
}

void TestParadoxRbldIni::parsing()
{
    // Lines before the first section header are leading lines, the empty one included. Inside a
    // section, empty and blank lines are dropped. The second header [FVNOM.DB] adds DFIELDS1 to
    // the existing fvnom.db section, which keeps its first spelling and place, so three names
    // result from four headers. Blanks around [spaced] are cut, and the last line counts without a
    // line end.
    const QByteArray text = "; rules of the orphan check\r\n"
                            "\r\n"
                            "leading=line\r\n"
                            "[fvnom.db]\r\n"
                            "MASTER1=fvcomb.db\r\n"
                            "\r\n"
                            "   \r\n"
                            "MFIELDS1=CID\r\n"
                            "[fvact.db]\r\n"
                            "MASTER1=fvnom.db\r\n"
                            "[FVNOM.DB]\r\n"
                            "DFIELDS1=NFkCID\r\n"
                            "  [spaced]  \r\n"
                            "x=1";
    TRbldIniFile ini(write(QStringLiteral("OCHECK.INI"), text));
    TUniqueIniFile *f = ini.File();
    QCOMPARE(f->LeadingLines(), QStringList({"; rules of the orphan check", "", "leading=line"}));
    QCOMPARE(f->SectionNames(), QStringList({"fvnom.db", "fvact.db", "spaced"}));
    QCOMPARE(f->SectionLines(QStringLiteral("fvnom.db")),
             QStringList({"MASTER1=fvcomb.db", "MFIELDS1=CID", "DFIELDS1=NFkCID"}));
    QCOMPARE(f->SectionLines(QStringLiteral("spaced")), QStringList({"x=1"}));
    // A leading line belongs to no section, so its key cannot be read and the default comes back.
    QCOMPARE(f->ReadString(QStringLiteral("leading"), QStringLiteral("leading"), QStringLiteral("d")),
             QStringLiteral("d"));
}

void TestParadoxRbldIni::readString_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::newRow("found") << "fvact.db" << "MASTER1" << "fvnom.db";
    QTest::newRow("case of section and key") << "FVACT.DB" << "master1" << "fvnom.db";
    QTest::newRow("blanks around") << "fvact.db" << "MFIELDS1" << "NID";
    // A key with nothing after the equals sign reads like a missing key: the caller gets the
    // default, not an empty string.
    QTest::newRow("empty value") << "fvact.db" << "DFIELDS1" << "<default>";
    QTest::newRow("missing key") << "fvact.db" << "MASTER2" << "<default>";
    QTest::newRow("missing section") << "fvezm.db" << "MASTER1" << "<default>";
    QTest::newRow("first of two") << "fvact.db" << "TWICE" << "first";
    // The line is split at its first equals sign, so EXPR=a=b has the value a=b.
    QTest::newRow("equals sign in value") << "fvact.db" << "EXPR" << "a=b";
}

void TestParadoxRbldIni::readString()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    TRbldIniFile ini(write(QStringLiteral("OCHECK.INI"), "[fvact.db]\n"
                                                         "MASTER1=fvnom.db\n"
                                                         "  MFIELDS1 =  NID \n"
                                                         "DFIELDS1=\n"
                                                         "TWICE=first\n"
                                                         "TWICE=second\n"
                                                         "EXPR=a=b\n"));
    QCOMPARE(ini.ReadString(section, key, QStringLiteral("<default>")), value);
}

void TestParadoxRbldIni::windowsIniDefault()
{
    // No name: "WIN.INI"; a name without folder lies in the program's data
    // folder, which stands in for the system folder of INI files.
    const QString dataDir = m_home.filePath(QStringLiteral("quillane3"));
    QVERIFY(QDir().mkpath(dataDir));
    QFile win(dataDir + QStringLiteral("/win.ini"));
    QVERIFY(win.open(QIODevice::WriteOnly));
    win.write("[Windows]\nload=x\n");
    // Closed before the handle opens, so that the buffered bytes are on disk when they are read.
    win.close();

    TRbldIniFile def;
    // The default name is WIN.INI, but the file was made as win.ini, so the spelling on disk wins
    // here too.
    QCOMPARE(def.File()->FileName(), dataDir + QStringLiteral("/win.ini"));
    QCOMPARE(def.ReadString(QStringLiteral("windows"), QStringLiteral("LOAD"), QString()), QStringLiteral("x"));
    TRbldIniFile named(QStringLiteral("WIN.INI"));
    QCOMPARE(named.File(), def.File());
}

void TestParadoxRbldIni::writeAndUpdate()
{
    const QString file = write(QStringLiteral("rules.ini"), "; head\n[A]\nk=1\n\n[B]\nx=2\n");
    {
        TRbldIniFile ini(file);
        QVERIFY(!ini.File()->Changed());
        // Section and key are found without regard to case. The header stays [A], while the line
        // takes the new key spelling: k=1 becomes K=9.
        ini.File()->WriteString(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("9"));
        // A section that does not exist is added at the end, with an empty line before it.
        ini.File()->WriteString(QStringLiteral("C"), QStringLiteral("new"), QStringLiteral("Grüße"));
        QVERIFY(ini.File()->Changed());
        ini.File()->UpdateFile();
        QVERIFY(!ini.File()->Changed());
    }
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file holds Windows-1252 bytes, so it is decoded that way before the comparison. The
    // comment at the head and the untouched section B must survive the update.
    QCOMPARE(QlCp1252::toUnicode(f.readAll()),
             QStringLiteral("; head\n[A]\nK=9\n\n[B]\nx=2\n\n[C]\nnew=Grüße\n"));
    // The first handle has ended with its block, so this one loads the file from disk and proves
    // that the written text can be read back.
    TRbldIniFile again(file);
    QCOMPARE(again.ReadString(QStringLiteral("C"), QStringLiteral("new"), QString()), QStringLiteral("Grüße"));
}

QTEST_GUILESS_MAIN(TestParadoxRbldIni)
#include "tst_paradoxrbldini.moc"
