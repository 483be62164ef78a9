// SPDX-License-Identifier: LicenseRef-Proprietary
// The DIN module's data exchange without a window: the export tables as an
// independent Paradox reader sees them, the container, the import back into
// a fresh database and into one that already holds the data, the clash
// rules and damaged files. The wizards are tried in tst_nvexchangewizards.
#include "exchangefixture_din.h"
#include "exportcontainer.h"
#include "normeltglobals.h"
#include "nvexport.h"
#include "nvimport.h"
#include "nvnav.h"
#include "nvtypes.h"
#include "paradoxtable.h"
#include "paradoxwriter.h"
#include "qldatabase.h"
#include "qldatetext.h"
#include "qlexchange.h"
#include "qlmodulelangcache.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "qltestexchange.h"
#include "qltestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

extern "C" {
#include <paradox.h>
}

using namespace Norv;

namespace {

// The names of the entries of a ZIP archive, in the order of its central
// directory (the order they were added in).
QStringList zipEntries(const QByteArray &zip)
{
    QStringList names;
    const QByteArray signature("PK\x01\x02", 4);
    for (qsizetype at = zip.indexOf(signature); at >= 0 && at + 46 <= zip.size(); at = zip.indexOf(signature, at + 46)) {
        const int nameLength = qFromLittleEndian<quint16>(zip.constData() + at + 28);
        names << QString::fromLatin1(zip.mid(at + 46, nameLength));
    }
    return names;
}

// The rows of a Paradox table as pxlib reads them: the values of the integer
// columns named, as text, one line per row.
QStringList pxlibRows(const QString &file, const QStringList &columns, QString &errors)
{
    QStringList lines;
    pxdoc_t *doc = PX_new();
    if (PX_open_file(doc, QFile::encodeName(file).constData()) != 0) {
        errors = QStringLiteral("pxlib cannot open ") + file;
        PX_delete(doc);
        return lines;
    }
    QVector<int> index;
    for (const QString &c : columns) {
        int found = -1;
        for (int i = 0; i < PX_get_num_fields(doc); ++i)
            if (QString::fromLatin1(PX_get_field(doc, i)->px_fname).compare(c, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            errors += QStringLiteral("no column ") + c + QLatin1Char(' ');
        index << found;
    }
    QByteArray record(PX_get_recordsize(doc), '\0');
    for (int r = 0; r < PX_get_num_records(doc); ++r) {
        if (!PX_get_record(doc, r, record.data())) {
            errors += QStringLiteral("row %1 unreadable ").arg(r);
            continue;
        }
        QStringList values;
        for (int i : std::as_const(index)) {
            if (i < 0)
                continue;
            int offset = 0;
            for (int j = 0; j < i; ++j)
                offset += PX_get_field(doc, j)->px_flen;
            long value = 0;
            const int got = PX_get_data_long(doc, record.data() + offset, PX_get_field(doc, i)->px_flen, &value);
            values << (got == 1 ? QString::number(value) : QStringLiteral("null"));
        }
        lines << values.join(QLatin1Char('|'));
    }
    PX_close(doc);
    PX_delete(doc);
    return lines;
}

} // namespace

// The fixture: mammotestexchangefixture.h, with the DIN module's values
// (exchangefixture_din.h). The exports below take March 2024.
class TestNvExchange : public QObject
{
    Q_OBJECT

private:
    TQlMammoExchangeFixture m_fixture{dinexchange::Module()};

    void importInto(const TNorvImportOptions &options, TNorvImportStats &stats, const QString &file = {})
    {
        m_fixture.ImportInto<TNorvImportMerger>(options, stats, file);
    }
    static int repairState()
    {
        QlRegistry registry;
        return registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false)
                   ? registry.readInteger(QStringLiteral("DBRepair"), 0)
                   : 0;
    }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void exportTables();
    void independentReaderReadsExport();
    void exportColumnsKeepTheirLayout();
    void valuesThatDoNotFit_data();
    void valuesThatDoNotFit();
    void featuresOfAnOlderTable_data();
    void featuresOfAnOlderTable();
    void oldestTestOfUnits_data();
    void oldestTestOfUnits();
    void roundTripGivesEqualData();
    void secondImportAddsNothing();
    void clashesAsked();
    void sameNamedUnitsOfOneFile_data();
    void sameNamedUnitsOfOneFile();
    void joinedUnitTakesExportedProcessor();
    void headerChecks_data();
    void headerChecks();
    void unreadableRowIsTheFilesDamage();
};

void TestNvExchange::initTestCase()
{
    m_fixture.SetUp(dinexchange::Values());
}

// The module's texts, in German, as its start loads them.
void TestNvExchange::init()
{
    if (!NormeltContext.LC) {
        NormeltContext.LC = new TLangCache(NormeltContext.ModuleID, QStringLiteral("QuilDB"));
        NormeltContext.LC->SetLanguage(1);
    }
}

void TestNvExchange::cleanupTestCase()
{
    delete NormeltContext.LC;
    NormeltContext.LC = nullptr;
}

// What travels: the two units, the live processors, the tests of March
// (31 Mar 23:59 in, 1 Apr 00:00 out, deleted ones out) and the two reference
// values they belong to - not 102, which has none.
void TestNvExchange::exportTables()
{
    QL_CHECK(m_fixture.CheckMarchTables());
    // A test row carries its reference value's columns.
    const QDir dir(QFileInfo(m_fixture.Container).path());
    QCOMPARE(QlExportColumn(dir.filePath(QStringLiteral("expda.db")), QStringLiteral("DnOD")),
             (QStringList{"145", "145", "150"}));
    // Twelve files in their order: each table with its memo file.
    QCOMPARE(zipEntries(QlReadFile(m_fixture.Container)), NVExportFileNames());
    QCOMPARE(NVExportFileNames().size(), 12);
}

void TestNvExchange::independentReaderReadsExport()
{
    const QDir dir(QFileInfo(m_fixture.Container).path());
    QString errors;
    QCOMPARE(pxlibRows(dir.filePath(QStringLiteral("expda.db")), {QStringLiteral("DdID"), QStringLiteral("DdOD"),
                                                                   QStringLiteral("DnID")}, errors),
             (QStringList{"1000|145|100", "1001|146|100", "1003|151|101"}));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
    QCOMPARE(pxlibRows(dir.filePath(QStringLiteral("expmo.db")), {QStringLiteral("DmoID"), QStringLiteral("DmoDosis")}, errors),
             (QStringList{"3000|123"}));
    QCOMPARE(pxlibRows(dir.filePath(QStringLiteral("expma.db")), {QStringLiteral("DaID"), QStringLiteral("DaStdEntw")}, errors),
             (QStringList{"10|70", "11|72"}));
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

// Every column of an export has its type and width whatever the data -
// the same in an export without rows - and the reference values come in the
// order of their ids.
void TestNvExchange::exportColumnsKeepTheirLayout()
{
    m_fixture.Databases.fresh(QStringLiteral("layout"), true);
    // A test of reference value 102 of unit 10 makes the tests name 100, 102
    // (unit 10) before 101 (unit 11).
    QlExecChecked(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdOD, DdDeleted) values "
                                 "(1010, 102, 70, %1, 160, 0)").arg(QlSqlDayNumber(2024, 3, 20, 9)));
    const QString full = QFileInfo(m_fixture.ExportRange(10, 11, QStringLiteral("export-layout"))).path();
    const QString empty = QFileInfo(m_fixture.ExportRange(12, 12, QStringLiteral("export-layout-empty"))).path();
    QCOMPARE(TQlWorkTable::Load(QDir(empty).filePath(QStringLiteral("expda.db")))->recordCount(), 0);
    QCOMPARE(TQlWorkTable::Load(QDir(empty).filePath(QStringLiteral("expnom.db")))->recordCount(), 0);
    auto fields = [](const QString &dir, const char *table) {
        QlPxTable px(QDir(dir).filePath(QLatin1String(table)));
        QStringList list;
        for (const QlPxField &f : px.fields())
            if (f.type == QlPxFieldType::Alpha || f.type == QlPxFieldType::Bytes || f.type == QlPxFieldType::Memo)
                list << QStringLiteral("%1 %2 %3").arg(f.name).arg(int(f.type)).arg(f.size);
        return list;
    };
    for (const char *table : {"expma.db", "expem.db", "expda.db", "expwe.db", "expmo.db", "expnom.db"})
        QCOMPARE(fields(empty, table), fields(full, table));
    auto field = [](const QString &dir, const char *table, const QString &name) {
        QlPxTable px(QDir(dir).filePath(QLatin1String(table)));
        const QlPxField f = px.fields().value(px.fieldIndex(name));
        return QPair<QlPxFieldType, int>(f.type, f.size);
    };
    QCOMPARE(field(empty, "expda.db", QStringLiteral("DdFVSteps")), qMakePair(QlPxFieldType::Bytes, 44));
    QCOMPARE(field(empty, "expda.db", QStringLiteral("DdAlSteps")), qMakePair(QlPxFieldType::Bytes, 8));
    QCOMPARE(field(empty, "expnom.db", QStringLiteral("DnFVFSteps")), qMakePair(QlPxFieldType::Bytes, 48));
    QCOMPARE(field(empty, "expma.db", QStringLiteral("DaRef21")), qMakePair(QlPxFieldType::Bytes, 44));
    QCOMPARE(field(full, "expmo.db", QStringLiteral("DmoBemerkung")), qMakePair(QlPxFieldType::Alpha, 255));
    QCOMPARE(field(full, "expma.db", QStringLiteral("DaSN")), qMakePair(QlPxFieldType::Alpha, 255));
    QCOMPARE(field(full, "expma.db", QStringLiteral("DaNote")).first, QlPxFieldType::Memo);

    auto ids = TQlWorkTable::Load(QDir(full).filePath(QStringLiteral("expnom.db")));
    QStringList nomIds;
    for (int r = 0; r < ids->recordCount(); ++r)
        nomIds << ids->ValueAt(r, QStringLiteral("DnID")).toString();
    QCOMPARE(nomIds, (QStringList{"100", "101", "102"}));
}

void TestNvExchange::valuesThatDoNotFit_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("goOn");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("arrived");
    const QString remark = QStringLiteral("Bemerkung ") + QString(290, QLatin1Char('x'));
    // Each named with its record: the unit, and the date of a test or a
    // reference value.
    QTest::newRow("remark longer than its column")
        << QStringLiteral("update dimo set DmoBemerkung='%1'").arg(remark) << true
        << QStringLiteral("Anlage B, %1 \u2013 DmoBemerkung: \"%2\u2026\"").arg(QlDayText(QlDayNumber(2024, 3, 15)), remark.left(60))
        << QStringLiteral("select DmoBemerkung from dimo") << remark.left(255);
    QTest::newRow("characters outside Windows-1252")
        << QStringLiteral("update dianl set DaSN='Łódź' where DaID=10") << true
        << QStringLiteral("Anlage A \u2013 DaSN: \"Łódź\"")
        << QStringLiteral("select DaSN from dianl where DaName='Anlage A'") << QStringLiteral("?ód?");
    QTest::newRow("daily test's conditions")
        << QStringLiteral("update did set DdConditions='28 kV Łódź' where DdID=1000") << true
        << QStringLiteral("Anlage A, %1 \u2013 DdConditions: \"28 kV Łódź\"").arg(QlDayText(QlDayNumber(2024, 3, 2)))
        << QStringLiteral("select DdConditions from did where DdOD=145") << QStringLiteral("28 kV ?ód?");
    QTest::newRow("declined") << QStringLiteral("update dianl set DaSN='Łódź' where DaID=10") << false
                              << QStringLiteral("Anlage A \u2013 DaSN: \"Łódź\"") << QString() << QString();
}

// A value that does not fit is named before anything is written; written
// all the same, it arrives cut to its column, its other characters as "?".
void TestNvExchange::valuesThatDoNotFit()
{
    QFETCH(QString, change);
    QFETCH(bool, goOn);
    QFETCH(QString, named);
    QFETCH(QString, query);
    QFETCH(QString, arrived);
    m_fixture.Databases.fresh(QStringLiteral("misfit"), true);
    QlExecChecked(change);
    const QString dir = m_fixture.Home.filePath(QStringLiteral("export-misfit-%1").arg(QTest::currentDataTag()));
    QDir().mkpath(dir);
    const QVector<TQlExportItem> units = QlCutExportRange(NVUnitList(QStringLiteral("QuilDB"), 1), 10, 11);
    QString asked;
    const TQlMisfitCheck check = [&](const TQlExportMisfits &misfits) {
        asked = misfits.Describe();
        return goOn;
    };
    bool declined = false;
    try {
        NVWriteExportTables(QStringLiteral("QuilDB"), dir, units, QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31), {}, check);
    } catch (const TQlExportDeclined &) {
        declined = true;
    }
    QCOMPARE(asked, named);
    QCOMPARE(declined, !goOn);
    if (!goOn) {
        QVERIFY(QDir(dir).entryList(QDir::Files).isEmpty());
        return;
    }
    NVBuildContainer(dir, {QStringLiteral("Anlage A"), QStringLiteral("Anlage B")}, QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31));
    m_fixture.Databases.fresh(QStringLiteral("misfit-target"));
    TNorvImportStats stats;
    m_fixture.ImportAsNewGroup<TNorvImportMerger>(stats, QDir(dir).filePath(QStringLiteral("quilexp.ql3")));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QlScalar(query).toString(), arrived);
}

void TestNvExchange::featuresOfAnOlderTable_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("asked");
    // The 13 features in use, as a taken-over older table holds them in 26
    // bytes; the export column holds 80.
    const QByteArray features = QlInt16Bytes({-1, 20, 335, 215, 180, -1, 95, 40, -1, 310, 12, 7, 1});
    QTest::newRow("13 features in 26 bytes") << features << false;
    // Padded, the missing 13th feature would read as 0,00, not as no value.
    QTest::newRow("12 features") << features.left(24) << true;
}

// Features stored narrower than the export column travel padded with zero
// bytes without a question, and arrive as the same features; only a value
// that lacks features in use is put to the user.
void TestNvExchange::featuresOfAnOlderTable()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, asked);
    m_fixture.Databases.fresh(QStringLiteral("older-features"), true);
    QlExecChecked(QStringLiteral("update din set DnFVTarget=%1 where DnID=100").arg(QlSqlBytes(stored)));
    QCOMPARE(QlScalar(QStringLiteral("select length(DnFVTarget) from din where DnID=100")).toInt(), int(stored.size()));
    const QString dir =
        m_fixture.Home.filePath(QStringLiteral("export-older-features-%1").arg(QTest::currentDataTag()));
    QDir().mkpath(dir);
    const QVector<TQlExportItem> units = QlCutExportRange(NVUnitList(QStringLiteral("QuilDB"), 1), 10, 11);
    QString question;
    const TQlMisfitCheck check = [&](const TQlExportMisfits &misfits) {
        question = misfits.Describe();
        return false;
    };
    try {
        NVWriteExportTables(QStringLiteral("QuilDB"), dir, units, QlDayNumber(2024, 3, 1), QlDayNumber(2024, 3, 31), {},
                            check);
        QVERIFY(!asked);
    } catch (const TQlExportDeclined &) {
        QVERIFY(asked);
        QCOMPARE(question, QStringLiteral("Anlage A, %1 \u2013 DnFVTarget: \"%2\"")
                               .arg(QlDayText(QlDayNumber(2024, 1, 1)), QString::fromLatin1(stored.toHex())));
        QVERIFY(QDir(dir).entryList(QDir::Files).isEmpty());
        return;
    }
    QVERIFY2(question.isEmpty(), qPrintable(question));

    TNorvFeatures before;
    before.FromBytes(stored);
    NVBuildContainer(dir, {QStringLiteral("Anlage A"), QStringLiteral("Anlage B")}, QlDayNumber(2024, 3, 1),
                     QlDayNumber(2024, 3, 31));
    m_fixture.Databases.fresh(QStringLiteral("older-features-target"));
    TNorvImportStats stats;
    m_fixture.ImportAsNewGroup<TNorvImportMerger>(stats, QDir(dir).filePath(QStringLiteral("quilexp.ql3")));
    if (QTest::currentTestFailed())
        return;
    const QByteArray arrivedBytes =
        QlScalar(QStringLiteral("select DnFVTarget from din where DnOD=145")).toByteArray();
    QCOMPARE(arrivedBytes.size(), qsizetype(TNorvFeatures::ByteSize));
    TNorvFeatures arrived;
    arrived.FromBytes(arrivedBytes);
    for (int i = 0; i < TNorvFeatures::Count; ++i)
        QCOMPARE(arrived.GetFeatures(i), before.GetFeatures(i));
    QCOMPARE(arrived.GetFeatures(3), 215);
    QCOMPARE(arrived.ToBytes(), before.ToBytes());
}

void TestNvExchange::oldestTestOfUnits_data()
{
    QTest::addColumn<QList<int32_t>>("units");
    QTest::addColumn<double>("oldest");
    // Deleted tests and tests of a deleted reference value do not count.
    QTest::newRow("daily test first") << QList<int32_t>{10} << QlDayNumber(2024, 3, 2, 8);
    QTest::newRow("daily before monthly") << QList<int32_t>{11} << QlDayNumber(2024, 3, 5, 10);
    QTest::newRow("no tests") << QList<int32_t>{12} << -1.0;
    QTest::newRow("several units") << QList<int32_t>{12, 11, 10} << QlDayNumber(2024, 3, 2, 8);
}

void TestNvExchange::oldestTestOfUnits()
{
    QFETCH(QList<int32_t>, units);
    QFETCH(double, oldest);
    m_fixture.Databases.useSource();
    QVector<TQlExportItem> items;
    for (int32_t id : units)
        items.append({id, QString()});
    QCOMPARE(NVOldestTestDate(QStringLiteral("QuilDB"), items), oldest);
}

void TestNvExchange::roundTripGivesEqualData()
{
    // What the source holds of the export, keys left out, as the module's
    // own records store it (a note ends with a line end, an empty value of
    // a number column is 0): each record saved once through the navigator.
    m_fixture.Databases.fresh(QStringLiteral("saved"), true);
    {
        TNorvNav nav(QStringLiteral("QuilDB"));
        auto resave = [&](int level, int32_t id) {
            nav.GotoID(level, id);
            QCOMPARE(nav.Record(level)->ID(), id);
            nav.Record(level)->SetHasChanged(true);
            nav.SaveData(false);
        };
        auto resaveUnit = [&](int32_t unit) {
            resave(dlMammo, unit);
            for (const auto &entw : nav.MammoRec()->EMList())
                entw->SetHasChanged(true);
            nav.SaveData(false);
        };
        resaveUnit(10);
        resave(dlNom, 100);
        resave(dlDaily, 1000);
        resave(dlDaily, 1001);
        resave(dlWeekly, 2000);
        resaveUnit(11);
        resave(dlNom, 101);
        resave(dlDaily, 1003);
        resave(dlMonthly, 3000);
    }
    const QStringList unitKeys{"DaID", "DaFkdgID", "DaStdEntw"};
    const QStringList entwKeys{"DeID", "DeFkDaid", "DeFVConfID"};
    const QStringList nomKeys{"DnID", "DnFkDaID"};
    const QStringList units = QlRows(QStringLiteral("select * from dianl where DaID in (10, 11) order by DaName"), unitKeys);
    const QStringList entws = QlRows(QStringLiteral("select * from diem where DeID in (70, 72) order by DeName"), entwKeys);
    const QStringList noms = QlRows(QStringLiteral("select * from din where DnID in (100, 101) order by DnOD"), nomKeys);
    const QStringList dailies = QlRows(QStringLiteral("select * from did where DdID in (1000, 1001, 1003) order by DdOD"),
                                     {"DdID", "DdFkDnID", "DdFkDeID"});
    const QStringList weeklies = QlRows(QStringLiteral("select * from diw where DwID=2000"), {"DwID", "DwFkDnID"});
    const QStringList monthlies = QlRows(QStringLiteral("select * from dimo where DmoID=3000"), {"DmoID", "DmoFkDnID"});

    m_fixture.Databases.fresh(QStringLiteral("fresh"));
    QlExecChecked(QStringLiteral("update dinum set ntdid=7000"));
    TNorvImportStats stats;
    QL_CHECK(m_fixture.ImportAsNewGroup<TNorvImportMerger>(stats));
    QL_CHECK(m_fixture.CheckMarchImportStats(stats));
    QCOMPARE(QlRows(QStringLiteral("select * from dianl order by DaName"), unitKeys), units);
    QCOMPARE(QlRows(QStringLiteral("select * from diem order by DeName"), entwKeys), entws);
    QCOMPARE(QlRows(QStringLiteral("select * from din order by DnOD"), nomKeys), noms);
    QCOMPARE(QlRows(QStringLiteral("select * from did order by DdOD"), {"DdID", "DdFkDnID", "DdFkDeID"}), dailies);
    QCOMPARE(QlRows(QStringLiteral("select * from diw"), {"DwID", "DwFkDnID"}), weeklies);
    QCOMPARE(QlRows(QStringLiteral("select * from dimo"), {"DmoID", "DmoFkDnID"}), monthlies);
    // New ids, and the links between the new rows.
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from dianl where DaID in (10, 11)")).toInt(), 0);
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from did where DdID in (1000, 1001, 1003)")).toInt(), 0);
    const int unitA = QlScalar(QStringLiteral("select DaID from dianl where DaName='Anlage A'")).toInt();
    const int em1 = QlScalar(QStringLiteral("select DeID from diem where DeName='EM1'")).toInt();
    QCOMPARE(QlScalar(QStringLiteral("select DeFkDaid from diem where DeID=%1").arg(em1)).toInt(), unitA);
    QCOMPARE(QlScalar(QStringLiteral("select DaStdEntw from dianl where DaID=%1").arg(unitA)).toInt(), em1);
    QCOMPARE(QlScalar(QStringLiteral("select DdFkDeID from did where DdOD=145")).toInt(), em1);
    QCOMPARE(QlScalar(QStringLiteral("select DnFkDaID from din, did where DdFkDnID=DnID and DdOD=145")).toInt(), unitA);
    // The film-processing link of the other installation does not come along.
    QVERIFY(QlScalar(QStringLiteral("select coalesce(DeFVConfID, -1) from diem where DeID=%1").arg(em1)).toInt() != 33);
    // A test whose processor did not travel takes its unit's standard one.
    const int em2 = QlScalar(QStringLiteral("select DeID from diem where DeName='EM2'")).toInt();
    QCOMPARE(QlScalar(QStringLiteral("select DdFkDeID from did where DdOD=151")).toInt(), em2);
}

void TestNvExchange::secondImportAddsNothing()
{
    m_fixture.Databases.fresh(QStringLiteral("twice"));
    TNorvImportOptions options;
    options.NewGroupName = QStringLiteral("Import");
    TNorvImportStats stats;
    importInto(options, stats);
    if (QTest::currentTestFailed())
        return;
    // The same file again into the group it made, both boxes checked:
    // units, processors, reference values and tests are all found.
    const QString before = QlRows(QStringLiteral("select * from dig")).join(QLatin1Char('\n')) + m_fixture.Snapshot();
    options.NewGroup = false;
    options.GroupID = stats.GroupID;
    options.MergeUnits = true;
    options.TakeNoms = true;
    TNorvImportStats again;
    importInto(options, again);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(again.Units + again.Entws + again.Noms + again.Groups, 0);
    QCOMPARE(again.Tests, (QVector<int>{0, 0, 0}));
    QCOMPARE(QlRows(QStringLiteral("select * from dig")).join(QLatin1Char('\n')) + m_fixture.Snapshot(), before);
}

void TestNvExchange::clashesAsked()
{
    // Into the source's own group without the boxes: asked once per unit
    // and once per reference value; renaming a unit makes a new one.
    m_fixture.Databases.fresh(QStringLiteral("clash"), true);
    const int unitsBefore = QlScalar(QStringLiteral("select count(*) from dianl")).toInt();
    QTemporaryDir work;
    const TQlImportFileInfo info = NVReadFileHeader(m_fixture.Container);
    QlExtractContainer(m_fixture.Container, work.path());
    TNorvImportSource source = NVLoadImportSource(work.path(), info.FormatNumber);
    TNorvImportMerger merger(QStringLiteral("QuilDB"));
    QStringList askedUnits;
    int askedNoms = 0;
    bool cedarTaken = false;
    merger.OnUnitClash = [&](const QString &name, const std::function<bool(const QString &)> &taken) {
        askedUnits << name;
        TQlClashAnswer a;
        if (name == QLatin1String("Anlage A")) {
            cedarTaken = taken(QStringLiteral("Cedar"));
            a.action = TQlClashAnswer::Rename;
            a.Name = QStringLiteral("Anlage A2");
        } else {
            a.action = TQlClashAnswer::Insert;
        }
        return a;
    };
    merger.OnNomClash = [&](const QString &, double, const std::function<bool(double)> &) {
        ++askedNoms;
        TQlClashAnswer a;
        a.action = TQlClashAnswer::Insert;
        return a;
    };
    TNorvImportOptions options;
    options.NewGroup = false;
    options.GroupID = 1;
    const TNorvImportStats stats = merger.Run(source, options);
    QCOMPARE(askedUnits, (QStringList{"Anlage A", "Anlage B"}));
    // The dialogs' check sees the names in use.
    QVERIFY(cedarTaken);
    // "Anlage B" exists with reference 101 of that date; the renamed unit is new.
    QCOMPARE(askedNoms, 1);
    QCOMPARE(stats.Units, 1);
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from dianl")).toInt(), unitsBefore + 1);
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from dianl where DaName='Anlage A2' and DaFkdgID=1")).toInt(), 1);
    QCOMPARE(stats.Tests, (QVector<int>{2, 1, 0}));
}

void TestNvExchange::sameNamedUnitsOfOneFile_data()
{
    QTest::addColumn<bool>("newGroup");
    QTest::addColumn<bool>("mergeUnits");
    QTest::addColumn<bool>("takeNoms");
    QTest::addColumn<int>("unitAnswer");
    QTest::addColumn<int>("unitQuestions");
    QTest::addColumn<int>("nomQuestions");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("noms");
    const int insert = TQlClashAnswer::Insert;
    const int rename = TQlClashAnswer::Rename;
    // Both units have a reference value of 1 Jan 2024; a question about it
    // is answered with another date.
    QTest::newRow("new group, renamed") << true << false << false << rename << 1 << 0 << 2 << 2;
    QTest::newRow("new group, joined") << true << false << false << insert << 1 << 1 << 1 << 2;
    QTest::newRow("existing group, both boxes") << false << true << true << insert << 0 << 0 << 1 << 1;
    QTest::newRow("existing group, units box") << false << true << false << insert << 0 << 1 << 1 << 2;
    QTest::newRow("existing group, no box, renamed") << false << false << false << rename << 1 << 0 << 2 << 2;
}

// Two units of one name in one file clash with each other as with a unit of
// the database: joined without asking only where the boxes say so.
void TestNvExchange::sameNamedUnitsOfOneFile()
{
    QFETCH(bool, newGroup);
    QFETCH(bool, mergeUnits);
    QFETCH(bool, takeNoms);
    QFETCH(int, unitAnswer);
    QFETCH(int, unitQuestions);
    QFETCH(int, nomQuestions);
    QFETCH(int, units);
    QFETCH(int, noms);
    m_fixture.Databases.fresh(QStringLiteral("twins-source"), true);
    QlExecChecked(QStringLiteral("update dianl set DaName='Anlage A' where DaID=11"));
    const QString container = m_fixture.ExportRange(10, 11, QStringLiteral("export-twins"));
    QCOMPARE(QlReadContainerHead(container).info.Names, (QStringList{"Anlage A", "Anlage A"}));

    m_fixture.Databases.fresh(QStringLiteral("twins"));
    QlExecChecked(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (900, 'Ziel', 0)"));
    QTemporaryDir work;
    const TQlImportFileInfo info = NVReadFileHeader(container);
    QlExtractContainer(container, work.path());
    TNorvImportSource source = NVLoadImportSource(work.path(), info.FormatNumber);
    TNorvImportMerger merger(QStringLiteral("QuilDB"));
    QStringList askedUnits;
    int askedNoms = 0;
    merger.OnUnitClash = [&](const QString &name, const std::function<bool(const QString &)> &taken) {
        askedUnits << name + (taken(name) ? QString() : QStringLiteral(" (free)"));
        TQlClashAnswer a;
        a.action = TQlClashAnswer::Action(unitAnswer);
        a.Name = QStringLiteral("Anlage A 2");
        return a;
    };
    merger.OnNomClash = [&](const QString &, double date, const std::function<bool(double)> &) {
        ++askedNoms;
        TQlClashAnswer a;
        a.action = TQlClashAnswer::Rename;
        a.Date = date + 1;
        return a;
    };
    TNorvImportOptions options;
    options.NewGroup = newGroup;
    options.NewGroupName = QStringLiteral("Zwillinge");
    options.GroupID = 900;
    options.MergeUnits = mergeUnits;
    options.TakeNoms = takeNoms;
    const TNorvImportStats stats = merger.Run(source, options);
    QCOMPARE(askedUnits, QStringList(unitQuestions, QStringLiteral("Anlage A")));
    QCOMPARE(askedNoms, nomQuestions);
    QCOMPARE(stats.Units, units);
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from dianl")).toInt(), units);
    QCOMPARE(QlScalar(QStringLiteral("select count(*) from din")).toInt(), noms);
    // Every test arrives, under the reference value it was settled into.
    QCOMPARE(stats.Tests, (QVector<int>{3, 1, 1}));
    QCOMPARE(
        QlScalar(QStringLiteral("select count(*) from dimo, din, dianl where DmoFkDnID=DnID and DnFkDaID=DaID")).toInt(),
        1);
    if (units == 2) {
        // The renamed one is the second unit, with its maker's data and its
        // own processor as its standard one.
        QCOMPARE(QlScalar(QStringLiteral("select DaSN from dianl where DaName='Anlage A 2'")).toString(), QStringLiteral("SN-2"));
        QCOMPARE(QlScalar(QStringLiteral("select DeName from dianl, diem where DaName='Anlage A 2' and DeID=DaStdEntw "
                                         "and DeFkDaid=DaID")).toString(),
                 QStringLiteral("EM2"));
    }
}

// A unit joined to one of the database takes the exported standard
// processor, as it is called here; its other fields stay.
void TestNvExchange::joinedUnitTakesExportedProcessor()
{
    m_fixture.Databases.fresh(QStringLiteral("stdentw"), true);
    QlExecChecked(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDeleted) values (80, 10, 'EM hier', 0)"));
    QlExecChecked(QStringLiteral("update dianl set DaStdEntw=80, DaSN='SN-hier' where DaID=10"));
    TNorvImportOptions options;
    options.NewGroup = false;
    options.GroupID = 1;
    options.MergeUnits = true;
    options.TakeNoms = true;
    TNorvImportStats stats;
    importInto(options, stats);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stats.Units, 0);
    QCOMPARE(QlRows(QStringLiteral("select DaID, DaStdEntw, DaSN from dianl where DaID in (10, 11) order by DaID")),
             (QStringList{"10|70|SN-hier|", "11|72|SN-2|"}));
}

void TestNvExchange::headerChecks_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("message");
    const QString din = QStringLiteral("Die Datei enthält keine Daten für die Mammographie (DIN-Phantom).");
    // Older formats have rows of another layout, which nothing here reads:
    // refused before anything is unpacked, instead of tests without dates.
    for (int f = 0; f <= 4; ++f)
        QTest::newRow(qPrintable(QStringLiteral("format %1").arg(f)))
            << 4 << f
            << QStringLiteral("Die Datei wurde von einer älteren Quillane Version erstellt und kann nicht gelesen werden.");
    QTest::newRow("format 5") << 4 << 5 << QString();
    QTest::newRow("format 6") << 4 << 6
                              << QStringLiteral("Die Datei wurde von einer neueren Quillane Version erstellt und "
                                                "kann nicht gelesen werden.");
    QTest::newRow("film module") << 1 << 5 << din;
    QTest::newRow("phantom module") << 3 << 5 << din;
}

void TestNvExchange::headerChecks()
{
    QFETCH(int, module);
    QFETCH(int, format);
    QFETCH(QString, message);
    m_fixture.CheckHeader(module, format, message, fkContainer);
}

void TestNvExchange::unreadableRowIsTheFilesDamage()
{
    // A peer's file whose daily tests have a wedge column of the wrong size:
    // they cannot be read on this side.
    m_fixture.Databases.fresh(QStringLiteral("badrow"), true);
    const QString container = m_fixture.ExportRange(10, 10, QStringLiteral("export-bad"));
    {
        const QString daily = QDir(QFileInfo(container).path()).filePath(QStringLiteral("expda.db"));
        QlPxTableDef def;
        QVector<QlPxRecord> records;
        {
            QlPxTable table(daily);
            def = QlPxWriter::definitionOf(table);
            records = table.readAll();
            const int steps = table.fieldIndex(QStringLiteral("DdFVSteps"));
            def.fields[steps].size = 5;
            for (QlPxRecord &r : records)
                r[steps] = QByteArray("\x01\x02\x03\x04\x05", 5);
        }
        QlPxWriter::write(daily, def, records);
        NVBuildContainer(QFileInfo(container).path(), {QStringLiteral("Anlage A")}, QlDayNumber(2024, 3, 1, 12),
                         QlDayNumber(2024, 3, 31, 6));
    }
    m_fixture.Databases.fresh(QStringLiteral("badrow-target"), true);
    {
        QlRegistry registry;
        QVERIFY(registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), true));
        registry.writeInteger(QStringLiteral("DBRepair"), 0);
    }
    const QString before = m_fixture.Snapshot();
    TNorvImportOptions options;
    options.NewGroupName = QStringLiteral("Import");
    TNorvImportStats stats;
    bool damaged = false;
    try {
        importInto(options, stats, container);
    } catch (const TQlDamagedExport &e) {
        damaged = true;
        QVERIFY2(e.message().startsWith(QStringLiteral("Die Datei ist beschädigt.")), qPrintable(e.message()));
    }
    QVERIFY(damaged);
    // All or nothing, and the local database is not marked for a check.
    QCOMPARE(m_fixture.Snapshot(), before);
    QCOMPARE(repairState(), 0);
}

QTEST_GUILESS_MAIN(TestNvExchange)
#include "tst_nvexchange.moc"
