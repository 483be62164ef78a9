// SPDX-License-Identifier: LicenseRef-Proprietary
// Export files of the 2.x generation (one or more disks) and the master
// data of an old installation, built here by hand from Paradox tables of
// the old columns, read and merged into the live film tables.
#include "fvimport.h"
#include "import2xfixture_film.h"
#include "qlexception.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Korv;
using namespace import2xfixture;

// Drives the reading of old data from its first look to the merged rows. For an export,
// FVReadFileHeader inspects a disk, FVReadMedia joins the disks into one stream in a work folder,
// FVCreateTmpDB cuts that stream into tables, and FVLoad2xSource turns them into a source for
// TFVImportMerger. These steps must run in that order, since each one works on what the one before
// left in the folder. An old installation skips the disk steps and enters through
// FVLoad2xMasterSource. The tests share the fixture's disk set, its program language and the
// database behind Db.
class TestFVImport2x : public QObject, protected import2xfixture::TImport2xFixture
{
    Q_OBJECT

private slots:
    // A QVERIFY that fails in initTestCase makes Qt Test skip the test functions, so none of them
    // runs on a half-built fixture.
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void init();
    void header();
    void diskTextsByKey_data();
    void diskTextsByKey();
    void firstDiskRequired();
    void joinDisks_data();
    void joinDisks();
    void cancelledJoin();
    void mergeFile();
    void masterData();
};

// Qt Test calls this before each test function and each data row. Db is not reset here, so
// masterData has to limit its counts to particular groups and cannot count whole tables.
void TestFVImport2x::init()
{
    g_messages.clear();
}

// The disk prompts are texts of the module's text table, in both languages.
void TestFVImport2x::diskTextsByKey_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("disknr de") << 1 << "disknr" << "Bitte legen Sie Diskette 2 ein.";
    QTest::newRow("disknr en") << 2 << "disknr" << "Please insert disk 2.";
    QTest::newRow("wrongdisk en") << 2 << "wrongdisk" << "Wrong disk: disk 2 instead of disk 3.";
    // This text has no place for a number, so the "2" that diskTextsByKey passes for every key but
    // "wrongdisk" must leave it unchanged.
    QTest::newRow("noquil2file de") << 1 << "noquil2file" << "Die Datei ist keine Quillane-2.x-Exportdatei.";
    QTest::newRow("noquil2file en") << 2 << "noquil2file" << "The file is not a Quillane 2.x export file.";
}

void TestFVImport2x::diskTextsByKey()
{
    QFETCH(int, language);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    m_lang->SetLanguage(language);
    // "wrongdisk" takes two values, first the disk found and then the disk wanted: "2" and "3"
    // give "disk 2 instead of disk 3".
    const QString text = key == QLatin1String("wrongdisk")
                             ? Get2SubText(key, QStringLiteral("2"), QStringLiteral("3"))
                             : Get1SubText(key, QStringLiteral("2"));
    // The language goes back to German before the comparison, because a failing QCOMPARE returns
    // at once and would leave English set for the later tests, which compare German messages.
    m_lang->SetLanguage(1);
    QCOMPARE(text, expected);
}

void TestFVImport2x::header()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.ql2"));
    QVERIFY(writeFile(file, disks(m_set).first()));
    const TFVImportFileInfo info = FVReadFileHeader(file);
    QCOMPARE(info.FileKind, int(fk2x));
    // The format number is 0 for this kind of file although the reading succeeded, so callers must
    // go by FileKind. A container with format 0 is refused instead.
    QCOMPARE(info.FormatNumber, 0);
    QCOMPARE(info.Names, (QStringList{QStringLiteral("Älterer Film"), QStringLiteral("Zweiter")}));
    QCOMPARE(QlTDateTime::toDate(info.FromDate), QDate(1999, 11, 1));
    QCOMPARE(QlTDateTime::toDate(info.ToDate), QDate(1999, 11, 30));
    QVERIFY(info.Message.isEmpty());
}

void TestFVImport2x::firstDiskRequired()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.ql2"));
    // Index 1 is the second disk of the split set. FVReadFileHeader has no callback to ask for
    // another disk, so a wrong one ends in an error message here, while FVReadMedia prompts for
    // the right one.
    QVERIFY(writeFile(file, disks(m_set, 500).at(1)));
    const TFVImportFileInfo info = FVReadFileHeader(file);
    QCOMPARE(info.FileKind, int(fkNone));
    QVERIFY(info.MessageIsError);
    QCOMPARE(info.Message, QStringLiteral("Die Datei ist nicht die erste Diskette eines Exports."));
}

void TestFVImport2x::joinDisks_data()
{
    // A split of -1 leaves the set on one disk, and 700 spreads it over two. The prompts column
    // lists every question expected, in order, so a question too many fails as well.
    QTest::addColumn<int>("split");
    QTest::addColumn<bool>("startWithSecond");
    QTest::addColumn<QStringList>("prompts");
    QTest::newRow("one disk") << -1 << false << QStringList{};
    QTest::newRow("two disks") << 700 << false << QStringList{QStringLiteral("Bitte legen Sie Diskette 2 ein.")};
    QTest::newRow("second disk first")
        << 700 << true
        << QStringList{QStringLiteral("Falsche Diskette: Diskette 2 statt Diskette 1."),
                       QStringLiteral("Bitte legen Sie Diskette 2 ein.")};
}

void TestFVImport2x::joinDisks()
{
    QFETCH(int, split);
    QFETCH(bool, startWithSecond);
    QFETCH(QStringList, prompts);
    QTemporaryDir dir;
    QTemporaryDir work;
    // This one path plays the disk drive: changing the disk means overwriting the file, and
    // FVReadMedia reads the same path again.
    const QString drive = dir.filePath(QStringLiteral("a.ql2"));
    const QList<QByteArray> set = disks(m_set, split);
    int next = startWithSecond ? 1 : 0;
    QVERIFY(writeFile(drive, set.at(next)));
    QStringList asked;
    // The user puts in the disk asked for (or disk 1 after the wrong one).
    auto ask = [&](const QString &text) {
        asked << text;
        // The prompt is added to the list before this line, so size 1 means the first question.
        // Starting with the second disk, next goes from 1 to 0 and then to 1; in the normal order
        // it goes from 0 to 1.
        next = startWithSecond && asked.size() == 1 ? 0 : next + 1;
        // value() yields empty bytes past the last disk where at() would assert, so a surplus
        // prompt shows up in the comparison below. The result of the write is also the answer to
        // the prompt, and false cancels the join.
        return writeFile(drive, set.value(next));
    };
    TFV2xHeader header;
    QVERIFY(FVReadMedia(drive, work.path(), header, ask));
    QCOMPARE(asked, prompts);
    // The header handed back is that of disk 1, even when disk 2 was put in first or read last.
    QCOMPARE(header.DiskNumber, 1);
    // The joined stream is the names followed by the data, with nothing of the single disks'
    // headers left in it.
    QCOMPARE(readFile(QDir(work.path()).filePath(QStringLiteral("bigfile.nfo"))), m_set.names + m_set.data);
    FVCreateTmpDB(work.path(), header);
    // The tables cut out must equal the fixture's own files byte for byte, so an offset wrong by
    // one would show.
    for (const QString &name : {QStringLiteral("ecomb.db"), QStringLiteral("enom.mb"), QStringLiteral("eact.db")})
        QCOMPARE(readFile(QDir(work.path()).filePath(name)), readFile(QDir(m_tables.path()).filePath(name)));
}

void TestFVImport2x::cancelledJoin()
{
    QTemporaryDir dir;
    QTemporaryDir work;
    const QString drive = dir.filePath(QStringLiteral("a.ql2"));
    QVERIFY(writeFile(drive, disks(m_set, 700).at(0)));
    TFV2xHeader header;
    // Disk 1 of two is not enough, so the join has to ask; the answer false makes it return false
    // and leave no partial stream behind.
    QVERIFY(!FVReadMedia(drive, work.path(), header, [](const QString &) { return false; }));
    QVERIFY(!QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("bigfile.nfo"))));

    // Offsets that do not fit the stream are refused when cutting.
    Set broken = m_set;
    // The third offset points 10 bytes past the end of the joined stream. It is set in a copy, as
    // the other tests still use m_set.
    broken.offsets[2] = broken.names.size() + broken.data.size() + 10;
    QVERIFY(writeFile(drive, disks(broken).first()));
    // Joining does not look at the offsets and succeeds; only FVCreateTmpDB, which cuts by them,
    // throws.
    QVERIFY(FVReadMedia(drive, work.path(), header, [](const QString &) { return true; }));
    QVERIFY_THROWS_EXCEPTION(QlException, FVCreateTmpDB(work.path(), header));
}

void TestFVImport2x::mergeFile()
{
    QTemporaryDir dir;
    QTemporaryDir work;
    const QString drive = dir.filePath(QStringLiteral("a.ql2"));
    QVERIFY(writeFile(drive, disks(m_set).first()));
    TFV2xHeader header;
    QVERIFY(FVReadMedia(drive, work.path(), header, [](const QString &) { return true; }));
    FVCreateTmpDB(work.path(), header);
    const TFVImportSource source = FVLoad2xSource(work.path());
    QCOMPARE(source.Format, TFVRowFormat::Gen20);
    QCOMPARE(source.CombCount(), 2);

    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Aus 2.x");
    const TFVImportStats stats = TFVImportMerger(Db).Run(source, options);
    QCOMPARE(stats.Groups, 1);
    QCOMPARE(stats.Combs, 2);
    QCOMPARE(stats.Noms, 3);
    QCOMPARE(stats.Acts, 4);

    QlQuery combs(Db);
    // The group name narrows the search to the rows of this import, since a configuration of the
    // same name may exist in another group.
    combs.setSql(QStringLiteral("select * from fvcomb, fvgroup where CFkGroup=GrpID and GrpName='Aus 2.x' "
                                "and CName=:n:"));
    combs.setParam(QStringLiteral("n"), QStringLiteral("Älterer Film"));
    combs.open();
    QCOMPARE(combs.recordCount(), 1);
    TFVComb c;
    c.ReadFields(combs);
    QCOMPARE(c.Name(), QStringLiteral("Älterer Film"));
    QCOMPARE(c.NoteText(), QStringLiteral("Notiz: Prüfung über 3 Wochen\r\n"));
    QCOMPARE(c.FilmType(), QStringLiteral("Röntgenfilm"));
    QCOMPARE(c.Manufacturer(), QStringLiteral("Hersteller"));
    QCOMPARE(c.Temp(), 34.0);
    QCOMPARE(QlTDateTime::toDate(c.Date()), QDate(1999, 1, 4));
    // 21 old values, the 22nd "no value".
    for (int i = 0; i < 21; ++i)
        QCOMPARE(c.Compar().GetSteps(i), 7 + 10 * i);
    QCOMPARE(c.Compar().GetSteps(21), -1);
    // The key comes from this database's counter and is not the old one; the references checked
    // below must follow the new key.
    QVERIFY(c.ID() != 7);

    QlQuery noms(Db);
    noms.setSql(QStringLiteral("select * from fvnom where NFkCID=:c: order by NDate"));
    noms.setParam(QStringLiteral("c"), c.ID());
    noms.open();
    QCOMPARE(noms.recordCount(), 2);
    TFVNom n;
    n.ReadFields(noms);
    QCOMPARE(QlTDateTime::toDateTime(n.Date()), when(2));
    QCOMPARE(n.Emulsion(), QStringLiteral("EM20"));
    QCOMPARE(n.NoteText(), QStringLiteral("Bezug Nr. 20 – Prüfung\r\n"));
    QCOMPARE(n.Target().GetFeatures(0), 101);
    QCOMPARE(n.Target().GetFeatures(8), 109);
    // The old table fills features 0 to 8, here 101 to 109; the next one has no old value and must
    // read as -1, not 0.
    QCOMPARE(n.Target().GetFeatures(9), -1);
    QCOMPARE(n.FixedSteps()[16], int16_t(7));

    // Two measurements of one time: numbered 1 and 2 here, whatever their
    // old running numbers were.
    QlQuery acts(Db);
    acts.setSql(QStringLiteral("select * from fvact where AFkNID=:n: order by ANumber"));
    acts.setParam(QStringLiteral("n"), n.ID());
    acts.open();
    QCOMPARE(acts.recordCount(), 2);
    QList<int> numbers;
    for (acts.first(); !acts.eof(); acts.next()) {
        TFVAct a;
        a.ReadFields(acts);
        numbers << a.Number();
        // A measurement refers to its configuration directly as well as through its reference
        // value, so the merge has to set both references to new keys.
        QCOMPARE(a.ParentCombID(), c.ID());
        QCOMPARE(QlTDateTime::toDateTime(a.Date()), when(4));
        // For the last step this gives 15 + 189 + 100 = 304 for number 1 and 305 for number 2,
        // which also ties each number to the right measurement.
        QCOMPARE(a.Steps().GetSteps(21), 15 + 9 * 21 + (a.Number() == 1 ? 100 : 101));
        QVERIFY(a.NoteText().startsWith(QStringLiteral("Strip 10")));
        QVERIFY(a.NoteText().contains(QStringLiteral("Größe")));
    }
    QCOMPARE(numbers, (QList<int>{1, 2}));
}

void TestFVImport2x::masterData()
{
    // An old installation: two groups, one of them also here; deleted rows
    // and rows outside the date range stay behind.
    QTemporaryDir old;
    const QDir o(old.path());
    {
        QlPxTableDef def;
        def.fields = {QlPxField::logical(QStringLiteral("Deleted")), QlPxField::alpha(QStringLiteral("Name"), 30),
                      QlPxField::memo(QStringLiteral("Note"), 10), QlPxField::longInt(QStringLiteral("ID"))};
        // GROUP.DB and ACT.DB are in capitals, comb.db and nom.db are not. The loader has to find
        // either spelling, which matters on file systems that distinguish case.
        QlPxWriter::write(o.filePath(QStringLiteral("GROUP.DB")), def,
                          {{false, QStringLiteral("Übungsgruppe"), QStringLiteral("aus der alten Anlage"), 1},
                           {false, QStringLiteral("Bestand"), QVariant(), 2},
                           {true, QStringLiteral("Gelöscht"), QVariant(), 3}});
    }
    writeCombs(o.filePath(QStringLiteral("comb.db")),
               {comb(7, QStringLiteral("Film A"), 1, false, {}), comb(8, QStringLiteral("Film B"), 2, false, {}),
                comb(9, QStringLiteral("Weg"), 1, true, {})});
    // Of configuration 7 only reference value 20 remains: 21 is marked deleted and 23 dates from
    // 1850. Value 22 belongs to configuration 8.
    writeNoms(o.filePath(QStringLiteral("nom.db")),
              {nom(20, 7, when(2)), nom(21, 7, when(3), true), nom(22, 8, when(3)),
               nom(23, 7, QDateTime(QDate(1850, 1, 1), QTime(0, 0)))});
    writeActs(o.filePath(QStringLiteral("ACT.DB")),
              {act(100, 20, 7, when(4), 1), act(101, 20, 7, when(5), 1, true), act(102, 22, 8, when(6), 1)});

    const int32_t existing = [] {
        TFVGroup g;
        g.SetID(FVNewID(dlGroup, Db));
        // Lower case here against "Bestand" in the old table: groups are matched by name without
        // regard to case.
        g.SetName(QStringLiteral("bestand"));
        QlTable t(Db, QStringLiteral("fvgroup"));
        t.open();
        t.insert();
        g.WriteFields(t);
        t.post();
        return g.ID();
    }();

    const TFVImportSource source = FVLoad2xMasterSource(old.path());
    QCOMPARE(source.Groups.size(), 2);
    // "Bestand" has ID 2 and still comes first, so the indexes here do not follow the order of the
    // rows in the old table.
    QCOMPARE(source.Groups.at(0).Name, QStringLiteral("Bestand"));
    QCOMPARE(source.Groups.at(1).Name, QStringLiteral("Übungsgruppe"));
    QCOMPARE(source.Groups.at(1).Combs.size(), 1);
    QCOMPARE(source.Groups.at(1).Combs.at(0).Noms.size(), 1);
    QCOMPARE(source.Groups.at(1).Combs.at(0).Noms.at(0).Acts.size(), 1);

    auto countIn = [](const QString &sql) {
        QlQuery q(Db);
        q.setSql(sql);
        q.open();
        // A count(*) query gives one row even when nothing matches, so the field can be read
        // without testing for the end.
        return q.field(0).asInteger();
    };
    // Without merging, the group that exists here is left out.
    TFVImportOptions options;
    options.Mode = TFVImportOptions::GroupsByName;
    TFVImportStats stats = TFVImportMerger(Db).Run(source, options);
    QCOMPARE(stats.Groups, 1);
    QCOMPARE(stats.Combs, 1);
    QCOMPARE(stats.Skipped, 1);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvcomb where CFkGroup=%1").arg(existing)), 0);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvgroup where GrpName='Übungsgruppe' "
                                    "and GrpNote like 'aus der alten Anlage%'")),
             1);
    // With merging it takes the data; the group imported before takes its
    // own configuration again without a question.
    options.MergeGroups = true;
    options.MergeCombs = true;
    options.TakeNoms = true;
    // "Film B" is the one new configuration, placed in the existing group. "Film A" and its
    // reference value are taken as they are, but its measurement is added again, hence two
    // measurements. The same source serves both runs.
    stats = TFVImportMerger(Db).Run(source, options);
    QCOMPARE(stats.Groups, 0);
    QCOMPARE(stats.Combs, 1);
    QCOMPARE(stats.Acts, 2);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvcomb where CFkGroup=%1").arg(existing)), 1);
    QCOMPARE(countIn(QStringLiteral("select count(*) from fvgroup where GrpName='Übungsgruppe'")), 1);
}

QTEST_GUILESS_MAIN(TestFVImport2x)
#include "tst_fvimport2x.moc"
