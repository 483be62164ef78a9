// SPDX-License-Identifier: LicenseRef-Proprietary
// The film module's import without a window: an export merged into a second
// database (new ids, equal contents), the rules for records that exist
// already, old formats, and damaged input, which must leave the tables as
// they were. The wizard's own roads are in tst_fvimportdialog.
#include "importfixture_film.h"

#include "exportcontainer.h"
#include "fvexport.h"
#include "fvimport.h"
#include "qlexception.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define QL_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QL_TEST_UNDER_ASAN 1
#endif
#endif

#ifdef QL_TEST_UNDER_ASAN
// AddressSanitizer reserves address space of its own, so no address-space
// limit can be set under it; its allocator refuses any single allocation
// beyond this instead, which shows the same fault (an allocation the size
// fields of a file ask for, far beyond the file).
extern "C" const char *__asan_default_options()
{
    return "max_allocation_size_mb=256";
}
#endif

using namespace importfixture;

namespace {

// Lowers the process's address-space limit to what it uses now plus
// headroom, so that an allocation the size fields of a file ask for, far
// beyond the file, fails instead of passing unseen. Under AddressSanitizer
// its allocator's limit above stands in for it.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(qint64 headroom)
    {
#ifndef QL_TEST_UNDER_ASAN
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly) || getrlimit(RLIMIT_AS, &m_old) != 0)
            return;
        qint64 used = 0;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmSize:"))
                used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
        rlimit cap = m_old;
        cap.rlim_cur = rlim_t(used + headroom);
        if (used > 0 && (m_old.rlim_max == RLIM_INFINITY || cap.rlim_cur <= m_old.rlim_max))
            m_active = setrlimit(RLIMIT_AS, &cap) == 0;
#else
        Q_UNUSED(headroom);
#endif
    }
    ~AddressSpaceCap()
    {
        if (m_active)
            setrlimit(RLIMIT_AS, &m_old);
    }
    bool active() const
    {
#ifdef QL_TEST_UNDER_ASAN
        return true;
#else
        return m_active;
#endif
    }

private:
    rlimit m_old{};
    bool m_active = false;
};

} // namespace

class TestFVImport : public QObject, protected importfixture::TImportFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { StartFixture(); }
    void cleanupTestCase() { StopFixture(); }
    void init() { g_messages.clear(); }
    void safeFileName_data();
    void safeFileName();
    void checkFileVersion_data();
    void checkFileVersion();
    void sameFileTwiceIntoSameGroup();
    void missingFilmTypesNamed();
    void clashesAskedAndSettled();
    void formatThreeDropsTimeOfDay();
    void measurementsOfADayKeepTheirNumbers();
    void failedMergeIsRolledBack();
    void newIdsFollowTheCounters();
    void sizesCheckedAgainstTheFile();
    void olderFormatRefusedInTheProgramLanguage_data();
    void olderFormatRefusedInTheProgramLanguage();
};

void TestFVImport::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "expcomb.db" << "expcomb.db";
    QTest::newRow("upper case") << "EXPCOMB.DB" << "expcomb.db";
    QTest::newRow("parent") << "../evil.db" << "";
    QTest::newRow("folder") << "sub/expact.db" << "";
    QTest::newRow("backslash") << "..\\evil.db" << "";
    QTest::newRow("drive") << "c:evil.db" << "";
    QTest::newRow("dots") << ".." << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("control") << "a\nb" << "";
}

void TestFVImport::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(FVSafeFileName(name), safe);
}

void TestFVImport::checkFileVersion_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("answer");
    QTest::newRow("0") << 0 << -1;
    QTest::newRow("2") << 2 << -1;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("5") << 5 << 1;
}

void TestFVImport::checkFileVersion()
{
    QFETCH(int, format);
    QFETCH(int, answer);
    QCOMPARE(FVCheckFileVersion(format), answer);
}

void TestFVImport::sameFileTwiceIntoSameGroup()
{
    useDatabase(QStringLiteral("twice.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    QTemporaryDir work1, work2;
    TFVImportSource source = load(m_file, work1);
    TFVImportOptions options;
    options.Mode = TFVImportOptions::ExistingGroup;
    options.GroupID = group;
    options.MergeCombs = true;
    options.TakeNoms = true;
    TFVImportMerger merger(Db);
    int asked = 0;
    merger.OnCombClash = [&](const QString &, const std::function<bool(const QString &)> &) {
        ++asked;
        return TFVClashAnswer();
    };
    const TFVImportStats first = merger.Run(source, options);
    QCOMPARE(first.Combs, 3);
    QCOMPARE(first.GroupIDs, QList<int32_t>{group});
    TFVImportSource again = load(m_file, work2);
    const TFVImportStats second = merger.Run(again, options);
    QCOMPARE(asked, 0);
    // Configurations and reference values are taken; every measurement is
    // added again, numbered after those of the same date-time.
    QCOMPARE(second.Combs, 0);
    QCOMPARE(second.Noms, 0);
    QCOMPARE(second.Acts, 5);
    QlQuery q(Db);
    q.setSql(QStringLiteral("select ANumber from fvact, fvcomb where AFkCID=CID and CName=:n: and ADate=:d: "
                            "order by ANumber"));
    q.setParam(QStringLiteral("n"), QStringLiteral("Ärztehaus Mammo"));
    q.setParam(QStringLiteral("d"), QlTDateTime::fromDateTime(at(10, 8)));
    q.open();
    QList<int> numbers;
    for (q.first(); !q.eof(); q.next())
        numbers << q.fieldByName(QStringLiteral("ANumber")).asInteger();
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 4}));
    QlQuery count(Db);
    count.setSql(QStringLiteral("select count(*) as n from fvcomb where CFkGroup=:g:"));
    count.setParam(QStringLiteral("g"), group);
    count.open();
    QCOMPARE(count.fieldByName(QStringLiteral("n")).asInteger(), 3);
}

// The exported configurations use film type 2. An installation without it
// is told so by the import, with the configurations concerned; one with it
// hears nothing.
void TestFVImport::missingFilmTypesNamed()
{
    useDatabase(QStringLiteral("filmtypes.sqlite"));
    QlDatabase::execSql(Db, QStringLiteral("delete from fvfilm"));
    QCOMPARE(QlDatabase::execSql(Db, QStringLiteral("insert into fvfilm (FID, FFilmname) values (1, 'Eins')")), 1);
    QTemporaryDir work1, work2;
    TFVImportSource source = load(m_file, work1);
    TFVImportOptions options;
    options.Mode = TFVImportOptions::NewGroup;
    options.NewGroupName = QStringLiteral("Import");
    TFVImportMerger merger(Db);
    const TFVImportStats stats = merger.Run(source, options);
    QCOMPARE(stats.Combs, 3);
    QCOMPARE(stats.MissingFilmTypes.size(), 3);
    QCOMPARE(stats.MissingFilmTypes[0].second, 2);
    const QString text = FVMissingFilmTypesText(stats);
    QVERIFY2(text.contains(QStringLiteral("Filmtyp 2 (Ärztehaus Mammo, B Thorax, D Knie)")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("LK")));

    QCOMPARE(QlDatabase::execSql(Db, QStringLiteral("insert into fvfilm (FID, FFilmname) values (2, 'Zwei')")), 1);
    TFVImportSource again = load(m_file, work2);
    options.NewGroupName = QStringLiteral("Import 2");
    const TFVImportStats second = merger.Run(again, options);
    QCOMPARE(second.Combs, 3);
    QVERIFY(second.MissingFilmTypes.isEmpty());
    QCOMPARE(FVMissingFilmTypesText(second), QString());
}

void TestFVImport::clashesAskedAndSettled()
{
    useDatabase(QStringLiteral("clash.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Ziel"));
    const int32_t existing = addComb(group, QStringLiteral("ärztehaus mammo"));   // same name, other case
    addNom(existing, at(10));                                                    // same date
    addComb(group, QStringLiteral("B Thorax"));

    QTemporaryDir work;
    TFVImportSource source = load(m_file, work);
    TFVImportOptions options;
    options.Mode = TFVImportOptions::ExistingGroup;
    options.GroupID = group;
    TFVImportMerger merger(Db);
    QStringList combQuestions;
    QStringList nomQuestions;
    merger.OnCombClash = [&](const QString &name, const std::function<bool(const QString &)> &taken) {
        combQuestions << name;
        TFVClashAnswer answer;
        if (name == QLatin1String("B Thorax")) {
            answer.action = TFVClashAnswer::Skip;   // skipped with all below it
        } else {
            // The existing configuration's name is taken, a new one is not.
            answer.action = taken(QStringLiteral("ÄRZTEHAUS MAMMO")) && !taken(QStringLiteral("Neu")) ? TFVClashAnswer::Insert
                                                                                                : TFVClashAnswer::Skip;
        }
        return answer;
    };
    merger.OnNomClash = [&](const QString &comb, double date, const std::function<bool(double)> &taken) {
        nomQuestions << comb + QLatin1Char(' ') + QlTDateTime::toDateTime(date).toString(Qt::ISODate);
        TFVClashAnswer answer;
        answer.action = TFVClashAnswer::Rename;
        answer.Date = QlTDateTime::fromDateTime(at(28));
        if (taken(answer.Date) || !taken(date))
            answer.action = TFVClashAnswer::Skip;
        return answer;
    };
    const TFVImportStats stats = merger.Run(source, options);
    QCOMPARE(combQuestions, (QStringList{QStringLiteral("Ärztehaus Mammo"), QStringLiteral("B Thorax")}));
    QCOMPARE(nomQuestions, QStringList{QStringLiteral("ärztehaus mammo 2024-03-10T09:30:15")});
    QCOMPARE(stats.Combs, 1);       // "D Knie"
    QCOMPARE(stats.Noms, 2);        // the older one, and the renamed one
    QCOMPARE(stats.Acts, 3);        // B's two stay out
    QCOMPARE(stats.Skipped, 1);
    QlQuery q(Db);
    q.setSql(QStringLiteral("select NDate from fvnom where NFkCID=:c: order by NDate"));
    q.setParam(QStringLiteral("c"), existing);
    q.open();
    QStringList dates;
    for (q.first(); !q.eof(); q.next())
        dates << QlTDateTime::toDateTime(q.fieldByName(QStringLiteral("NDate")).asTDateTime()).toString(Qt::ISODate);
    QCOMPARE(dates, (QStringList{QStringLiteral("2024-03-01T09:30:15"), QStringLiteral("2024-03-10T09:30:15"),
                                 QStringLiteral("2024-03-28T09:30:15")}));

    // Into a new group, two configurations of one name in the file: only
    // the second one asks.
    QTemporaryDir work2;
    TFVImportSource twice = load(m_file, work2);
    twice.Groups[0].Combs[2].Name = twice.Groups[0].Combs[0].Name;
    TFVImportOptions fresh;
    fresh.Mode = TFVImportOptions::NewGroup;
    fresh.NewGroupName = QStringLiteral("Neu");
    combQuestions.clear();
    merger.OnCombClash = [&](const QString &name, const std::function<bool(const QString &)> &) {
        combQuestions << name;
        TFVClashAnswer answer;
        answer.action = TFVClashAnswer::Rename;
        answer.Name = name + QStringLiteral(" (2)");
        return answer;
    };
    QCOMPARE(merger.Run(twice, fresh).Combs, 3);
    QCOMPARE(combQuestions, QStringList{QStringLiteral("Ärztehaus Mammo")});
}

// Two measurements of one day at different times are #1 and #2 there, and
// stay #1 and #2 when imported (the number counts the day's measurements,
// not those of the same time stamp); a third of that day imported into the
// same reference value follows them.
void TestFVImport::measurementsOfADayKeepTheirNumbers()
{
    useDatabase(QStringLiteral("days.sqlite"));
    const int32_t group = addGroup(QStringLiteral("Tage"));
    const int32_t comb = addComb(group, QStringLiteral("Tageszähler"));
    const int32_t nom = addNom(comb, at(19));
    addAct(nom, comb, at(20, 8), 1);
    addAct(nom, comb, at(20, 14), 2);
    QTemporaryDir dir;
    const QString file = exportContainer(dir.path(), group, comb, comb);
    useDatabase(QStringLiteral("days2.sqlite"));
    const auto numbers = [] {
        QlQuery q(Db);
        q.setSql(QStringLiteral("select ADate, ANumber from fvact where ADeleted=0 order by ADate, ANumber"));
        q.open();
        QStringList list;
        for (q.first(); !q.eof(); q.next())
            list << QlTDateTime::toDateTime(q.fieldByName(QStringLiteral("ADate")).asTDateTime()).toString(QStringLiteral("dd. HH:mm"))
                        + QLatin1Char('#') + q.fieldByName(QStringLiteral("ANumber")).asString();
        return list;
    };
    QTemporaryDir work;
    TFVImportSource source = load(file, work);
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Süd");
    TFVImportMerger(Db).Run(source, options);
    QCOMPARE(numbers(), (QStringList{QStringLiteral("20. 08:30#1"), QStringLiteral("20. 14:30#2")}));
    // The same file again into that group, reference values taken: the
    // day's measurements come after those it has.
    QlQuery g(Db);
    g.setSql(QStringLiteral("select GrpID from fvgroup where GrpName=:n:"));
    g.setParam(QStringLiteral("n"), QStringLiteral("Süd"));
    g.open();
    QVERIFY(!g.eof());
    QTemporaryDir work2;
    TFVImportSource again = load(file, work2);
    options.Mode = TFVImportOptions::ExistingGroup;
    options.GroupID = g.fieldByName(QStringLiteral("GrpID")).asInteger();
    options.MergeCombs = true;
    options.TakeNoms = true;
    TFVImportMerger(Db).Run(again, options);
    QCOMPARE(numbers(), (QStringList{QStringLiteral("20. 08:30#1"), QStringLiteral("20. 08:30#3"),
                                     QStringLiteral("20. 14:30#2"), QStringLiteral("20. 14:30#4")}));
}

void TestFVImport::formatThreeDropsTimeOfDay()
{
    useDatabase(QStringLiteral("quil3.sqlite"));   // database A again
    QTemporaryDir dir;
    const QString file = exportContainer(dir.path(), m_group, m_combA, m_combA, 3);
    useDatabase(QStringLiteral("v3.sqlite"));
    QTemporaryDir work;
    TFVImportSource source = load(file, work);
    QCOMPARE(source.Format, TFVRowFormat::ExpV3);
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Alt");
    TFVImportMerger(Db).Run(source, options);
    QlQuery q(Db);
    q.setSql(QStringLiteral("select ADate, ANumber from fvact order by ADate, ANumber"));
    q.open();
    QStringList acts;
    for (q.first(); !q.eof(); q.next())
        acts << QlTDateTime::toDateTime(q.fieldByName(QStringLiteral("ADate")).asTDateTime()).toString(Qt::ISODate)
                    + QLatin1Char('#') + q.fieldByName(QStringLiteral("ANumber")).asString();
    // The time of day is gone; the numbers count on that day.
    QCOMPARE(acts, (QStringList{QStringLiteral("2024-03-09T00:00:00#1"), QStringLiteral("2024-03-10T00:00:00#1"),
                                QStringLiteral("2024-03-10T00:00:00#2")}));
    // The reference values arrive with their dates.
    QlQuery noms(Db);
    noms.setSql(QStringLiteral("select NDate from fvnom order by NDate"));
    noms.open();
    QStringList nomDays;
    for (noms.first(); !noms.eof(); noms.next())
        nomDays << QlTDateTime::toDate(noms.fieldByName(QStringLiteral("NDate")).asTDateTime()).toString(Qt::ISODate);
    QCOMPARE(nomDays, (QStringList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-10")}));
}

void TestFVImport::failedMergeIsRolledBack()
{
    useDatabase(QStringLiteral("b.sqlite"));
    QTemporaryDir work;
    TFVImportSource source = load(m_file, work);
    // The measurement counter is broken: groups, configurations and
    // reference values would be written before the first measurement fails.
    QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntaid=-1"));
    const QStringList before = dumpTables();
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Halb");
    TFVImportMerger merger(Db);
    QVERIFY_THROWS_EXCEPTION(QlException, merger.Run(source, options));
    QCOMPARE(dumpTables(), before);
    QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntaid=1000"));
}

void TestFVImport::newIdsFollowTheCounters()
{
    // An import draws its keys per level as one block: they follow the
    // counter without gaps, and the counter stands behind the last one.
    useDatabase(QStringLiteral("ids.sqlite"));
    QlDatabase::execSql(Db, QStringLiteral("update fvnum set ntgid=300, ntcid=400, ntnid=500, ntaid=7000"));
    QTemporaryDir work;
    TFVImportSource source = load(m_file, work);
    TFVImportOptions options;
    options.NewGroupName = QStringLiteral("Neu");
    TFVImportMerger merger(Db);
    const TFVImportStats stats = merger.Run(source, options);
    QVERIFY(stats.Acts > 1 && stats.Noms > 1 && stats.Combs > 1);
    struct Level
    {
        const char *table;
        const char *id;
        const char *counter;
        int first;
        int count;
    };
    const Level levels[] = {{"fvgroup", "GrpID", "ntgid", 300, stats.Groups},
                            {"fvcomb", "CID", "ntcid", 400, stats.Combs},
                            {"fvnom", "NID", "ntnid", 500, stats.Noms},
                            {"fvact", "AID", "ntaid", 7000, stats.Acts}};
    for (const Level &level : levels) {
        QlQuery q(Db);
        q.setSql(QStringLiteral("select min(%1) as lo, max(%1) as hi, count(*) as n from %2")
                     .arg(QLatin1String(level.id), QLatin1String(level.table)));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("lo")).asInteger(), level.first);
        QCOMPARE(q.fieldByName(QStringLiteral("hi")).asInteger(), level.first + level.count - 1);
        QCOMPARE(q.fieldByName(QStringLiteral("n")).asInteger(), level.count);
        QlQuery counter(Db);
        counter.setSql(QStringLiteral("select %1 from fvnum").arg(QLatin1String(level.counter)));
        counter.open();
        QCOMPARE(counter.field(0).asInteger(), level.first + level.count);
    }
}

void TestFVImport::sizesCheckedAgainstTheFile()
{
    // 61 bytes: header, then an info chunk that claims almost 4 GiB.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("short.ql3"));
    QByteArray bytes = QlBuildExportHeader(QlExport::ModuleFilm, 4)
                       + QlBuildChunkHeader(QlExport::ChunkInfo, 0xFFFFFFF0u, 0) + QByteArray(9, '\x01');
    QCOMPARE(bytes.size(), 61);
    QlWriteFile(file, bytes);
    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));

    AddressSpaceCap cap(256 * 1024 * 1024);
    QVERIFY(cap.active());
    const TFVImportFileInfo info = FVReadFileHeader(file);
    QVERIFY(info.MessageIsError);
    QVERIFY2(info.Message.contains(QStringLiteral("beschädigt")), qPrintable(info.Message));
    QVERIFY_THROWS_EXCEPTION(QlException, FVExtractContainer(file, work));

    // The same size in a file chunk, and a file-name length of 4 GiB.
    for (const QByteArray &chunk : {QlBuildChunkHeader(QlExport::ChunkFile, 0xFFFFFFF0u, 8),
                                    QlBuildChunkHeader(QlExport::ChunkFile, 1, 0xFFFFFFF0u)}) {
        QlWriteFile(file, QlBuildExportHeader(QlExport::ModuleFilm, 4) + chunk + QByteArray(9, 'x'));
        QVERIFY_THROWS_EXCEPTION(QlException, FVExtractContainer(file, work));
    }
    QCOMPARE(QDir(work).entryList(QDir::Files), QStringList());
}

// A container older than the oldest format read here is refused by its head,
// again when it is unpacked (it may have changed since the head was shown)
// and by the reader of its tables, in the program language, before anything
// is unpacked or read.
void TestFVImport::olderFormatRefusedInTheProgramLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("message");
    const QString german = QStringLiteral("älteren Quillane Version");
    QTest::newRow("format 2, German") << 1 << 2 << german;
    QTest::newRow("format 0, German") << 1 << 0 << german;
    QTest::newRow("format 2, English") << 2 << 2 << QStringLiteral("older version of the program");
}

void TestFVImport::olderFormatRefusedInTheProgramLanguage()
{
    QFETCH(int, language);
    QFETCH(int, format);
    QFETCH(QString, message);
    m_lang->SetLanguage(language);
    const auto restore = qScopeGuard([this] { m_lang->SetLanguage(1); });
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("old.ql3"));
    QlWriteFile(file, containerWith(zipOf(QlReadFile(m_file)), 1, quint32(format)));

    const TFVImportFileInfo info = FVReadFileHeader(file);
    QCOMPARE(info.FileKind, int(fkNone));
    QVERIFY2(info.Message.contains(message), qPrintable(info.Message));
    QVERIFY(!info.MessageIsError);   // told as the newer formats are

    const QString work = dir.filePath(QStringLiteral("work"));
    QVERIFY(QDir().mkpath(work));
    try {
        FVExtractContainer(file, work);
        QFAIL("an older container was unpacked");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), info.Message);
    }
    QCOMPARE(QDir(work).entryList(QDir::Files), QStringList());

    // Nor are today's tables read as rows of that format.
    QTemporaryDir unpacked;
    FVExtractContainer(m_file, unpacked.path());
    try {
        FVLoadContainerSource(unpacked.path(), format);
        QFAIL("an older container's tables were read");
    } catch (const QlException &e) {
        QCOMPARE(e.message(), info.Message);
    }
}

QTEST_GUILESS_MAIN(TestFVImport)
#include "tst_fvimport.moc"
