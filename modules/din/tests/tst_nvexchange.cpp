// SPDX-License-Identifier: LicenseRef-Proprietary
// The DIN module's data exchange: the export tables as an independent
// Paradox reader sees them, the container, the mail, the import back into a
// fresh database and into one that already holds the data, damaged files,
// and the window's exchange and menu commands.
#include "exportcontainer.h"
#include "normeltglobals.h"
#include "nvdialogsettings.h"
#include "nvexport.h"
#include "nvimport.h"
#include "nvmainform.h"
#include "nvprocs.h"
#include "nvtypes.h"
#include "paradoxtable.h"
#include "paradoxwriter.h"
#include "qldatabase.h"
#include "qldatetext.h"
#include "qlexchange.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "mammotestexchange.h"
#include "qltestexchange.h"
#include "qltestfakehost.h"
#include "qltestmodule.h"
#include "qltestsmtp.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QTimer>

extern "C" {
#include <paradox.h>
}

using namespace Norv;

namespace {

int count(const QString &sql)
{
    return QlScalar(sql).toInt();
}

QString hexBytes(const QByteArray &b)
{
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(b.toHex()));
}

// Every row of the module's tables and counters, to see that nothing changed.
const QStringList Tables{"dig", "dianl", "diem", "din", "did", "diw", "dimo", "dinum"};

QString snapshot()
{
    return QlTableSnapshot(Tables);
}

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

// The fixture (new ids start at 5000):
//   group 1 "Alpha": units 10 "Anlage A" (standard processor 70), 11
//   "Anlage B" (standard processor 72), 12 "Cedar", 13 "Alt" (deleted)
//   processors 70 "EM1" and 71 "EM alt" (deleted) of unit 10, 72 "EM2" of 11
//   reference values 100 (unit 10, 1 Jan 2024), 101 (unit 11, 1 Jan 2024),
//   102 (unit 10, 1 Feb 2024, no tests)
//   daily tests of 100: 1000 (2 Mar 08:00), 1001 (31 Mar 23:59), 1002
//   (1 Apr 00:00, after the range), 1004 deleted; of 101: 1003 (5 Mar, on
//   the deleted processor 71)
//   weekly test 2000 of 100 (4 Mar 09:00); monthly test 3000 of 101 (15 Mar)
// The exports below take March 2024.
class TestNvExchange : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    TQlTestDatabases m_databases{m_home};
    QString m_container;   // units 10 and 11, March 2024

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }
    QString exportRange(int32_t first, int32_t last, const QString &dirName);
    QString writeContainer(QByteArray data, const QString &name);
    void importInto(const TNorvImportOptions &options, TNorvImportStats &stats, const QString &file = {});
    QPushButton *toMailPage(TNorvExportDialog &dialog, quint16 port, QString &temp);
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
    void oldestTestOfUnits_data();
    void oldestTestOfUnits();
    void firstExportStartsAtOldestTest();
    void exportWizardWritesFile();
    void failedCopyKeepsOldTarget();
    void cancelRemovesWorkFolder();
    void mailReachesServer();
    void mailRefusedEndsTheWizard();
    void roundTripGivesEqualData();
    void secondImportAddsNothing();
    void clashesAsked();
    void renameRefusalShownWhole_data();
    void renameRefusalShownWhole();
    void sameNamedUnitsOfOneFile_data();
    void sameNamedUnitsOfOneFile();
    void joinedUnitTakesExportedProcessor();
    void headerChecks_data();
    void headerChecks();
    void damagedFileChangesNothing_data();
    void damagedFileChangesNothing();
    void unreadableRowIsTheFilesDamage();
    void importWizard();
    void windowOpensWizards();
    void windowShowsImportedGroup();
    void windowCommandsSayWhy();
    void activationTellsHost();
};

void TestNvExchange::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QlUseTemporaryHome(m_home));
    m_databases.useSource();
    exec(QStringLiteral("update dinum set ntgid=5000, ntmid=5000, ntnid=5000, ntdid=5000, ntwid=5000, ntmoid=5000, "
                        "nteid=5000"));
    exec(QStringLiteral("delete from dig"));
    QByteArray ref21;
    for (int i = 0; i <= 21; ++i)
        ref21 += QlInt16Bytes({20 + 15 * i});
    exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'Alpha', 0)"));
    exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaNote, DaStdEntw, DaSN, DaRef21, DaRef4, DaDeleted) "
                        "values (10, 1, 'Anlage A', 'Raum 3', 70, 'SN-1', %1, %2, 0), "
                        "(11, 1, 'Anlage B', null, 72, 'SN-2', null, null, 0), "
                        "(12, 1, 'Cedar', null, -1, null, null, null, 0), (13, 1, 'Alt', null, -1, null, null, null, 1)")
             .arg(hexBytes(ref21), hexBytes(QlInt16Bytes({120, 140, 160, -1}))));
    exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDate, DeFilmType, DeFVConfID, DeDeleted) values "
                        "(70, 10, 'EM1', %1, 'HT', 33, 0), (71, 10, 'EM alt', %1, null, null, 1), "
                        "(72, 11, 'EM2', %1, null, null, 0)").arg(QlSqlDayNumber(2023, 12, 1)));
    exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnNote, DnDate, DnOD, DnmAs, DnDeleted) values "
                        "(100, 10, 'Bezug A', %1, 145, 8000, 0), (101, 11, null, %1, 150, 9000, 0), "
                        "(102, 10, null, %2, 160, 7000, 0)").arg(QlSqlDayNumber(2024, 1, 1), QlSqlDayNumber(2024, 2, 1)));
    exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdNote, DdDate, DdFVSteps, DdOD, DdmAs, DdKorrStufe, "
                        "DdConditions, DdArtefakte, DdDeleted) values "
                        "(1000, 100, 70, 'gut', %1, %6, 145, 8100, 1, '28 kV', 'Staub', 0), "
                        "(1001, 100, 70, null, %2, null, 146, 8200, 0, null, null, 0), "
                        "(1002, 100, 70, null, %3, null, 147, 8300, 0, null, null, 0), "
                        "(1003, 101, 71, null, %4, null, 151, 9100, 0, null, null, 0), "
                        "(1004, 100, 70, null, %5, null, 148, 8400, 0, null, null, 1)")
             .arg(QlSqlDayNumber(2024, 3, 2, 8), QlSqlDayNumber(2024, 3, 31, 23, 59), QlSqlDayNumber(2024, 4, 1), QlSqlDayNumber(2024, 3, 5, 10),
                  QlSqlDayNumber(2024, 3, 10), hexBytes(ref21)));
    exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwNote, DwDate, DwOD, DwAlSteps, DwDeleted) values "
                        "(2000, 100, 'Woche', %1, 144, %2, 0)").arg(QlSqlDayNumber(2024, 3, 4, 9), hexBytes(QlInt16Bytes({110, 130, 150, -1}))));
    exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmoDosis, DmoBemerkung, DmoDeleted) values "
                        "(3000, 101, %1, 123, 'Monat ok', 0)").arg(QlSqlDayNumber(2024, 3, 15, 11)));
    m_container = exportRange(10, 11, QStringLiteral("export-a"));
    QVERIFY(QFileInfo::exists(m_container));
}

void TestNvExchange::init()
{
    QlStartModuleOnFakeHost(NormeltContext, "");
    ResetFakeHost();
}

void TestNvExchange::cleanupTestCase()
{
    QlStopModuleOnFakeHost(NormeltContext);
}

QString TestNvExchange::exportRange(int32_t first, int32_t last, const QString &dirName)
{
    const QString dir = m_home.filePath(dirName);
    QDir().mkpath(dir);
    const QVector<TQlExportItem> units = QlCutExportRange(NVUnitList(QStringLiteral("QuilDB"), 1), first, last);
    QStringList names;
    for (const TQlExportItem &u : units)
        names.append(u.Name);
    NVWriteExportTables(QStringLiteral("QuilDB"), dir, units, QlDayNumber(2024, 3, 1, 12), QlDayNumber(2024, 3, 31, 6));
    NVBuildContainer(dir, names, QlDayNumber(2024, 3, 1, 12), QlDayNumber(2024, 3, 31, 6));
    return QDir(dir).filePath(QStringLiteral("quilexp.ql3"));
}

QString TestNvExchange::writeContainer(QByteArray data, const QString &name)
{
    const QString path = m_home.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(data);
    return path;
}

void TestNvExchange::importInto(const TNorvImportOptions &options, TNorvImportStats &stats, const QString &file)
{
    QTemporaryDir work;
    const QString container = file.isEmpty() ? m_container : file;
    const TQlImportFileInfo info = NVReadFileHeader(container);
    QVERIFY2(info.Message.isEmpty(), qPrintable(info.Message));
    QlExtractContainer(container, work.path());
    TNorvImportSource source = NVLoadImportSource(work.path(), info.FormatNumber);
    TNorvImportMerger merger(QStringLiteral("QuilDB"));
    stats = merger.Run(source, options);
}

void TestNvExchange::exportTables()
{
    // What travels: the two units, the live processors, the tests of March
    // (31 Mar 23:59 in, 1 Apr 00:00 out, deleted ones out) and the two
    // reference values they belong to - not 102, which has none.
    const QDir dir(QFileInfo(m_container).path());
    auto column = [&](const char *name, const QString &col) { return QlExportColumn(dir.filePath(QLatin1String(name)), col); };
    QCOMPARE(column("expma.db", QStringLiteral("DaName")), (QStringList{"Anlage A", "Anlage B"}));
    QCOMPARE(column("expem.db", QStringLiteral("DeName")), (QStringList{"EM1", "EM2"}));
    QCOMPARE(column("expda.db", QStringLiteral("DdID")), (QStringList{"1000", "1001", "1003"}));
    QCOMPARE(column("expda.db", QStringLiteral("DnOD")), (QStringList{"145", "145", "150"}));
    QCOMPARE(column("expwe.db", QStringLiteral("DwID")), (QStringList{"2000"}));
    QCOMPARE(column("expmo.db", QStringLiteral("DmoID")), (QStringList{"3000"}));
    QCOMPARE(column("expnom.db", QStringLiteral("DnID")), (QStringList{"100", "101"}));

    QL_CHECK(QlMammoCheckMarchContainer(m_container, 4, 5));
    // Twelve files in their order: each table with its memo file.
    QCOMPARE(zipEntries(QlReadFile(m_container)), NVExportFileNames());
    QCOMPARE(NVExportFileNames().size(), 12);
}

void TestNvExchange::independentReaderReadsExport()
{
    const QDir dir(QFileInfo(m_container).path());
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
    m_databases.fresh(QStringLiteral("layout"), true);
    // A test of reference value 102 of unit 10 makes the tests name 100, 102
    // (unit 10) before 101 (unit 11).
    exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdOD, DdDeleted) values "
                        "(1010, 102, 70, %1, 160, 0)").arg(QlSqlDayNumber(2024, 3, 20, 9)));
    const QString full = QFileInfo(exportRange(10, 11, QStringLiteral("export-layout"))).path();
    const QString empty = QFileInfo(exportRange(12, 12, QStringLiteral("export-layout-empty"))).path();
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
    m_databases.fresh(QStringLiteral("misfit"), true);
    exec(change);
    const QString dir = m_home.filePath(QStringLiteral("export-misfit-%1").arg(QTest::currentDataTag()));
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
    m_databases.fresh(QStringLiteral("misfit-target"));
    TNorvImportOptions options;
    options.NewGroupName = QStringLiteral("Import");
    TNorvImportStats stats;
    importInto(options, stats, QDir(dir).filePath(QStringLiteral("quilexp.ql3")));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QlScalar(query).toString(), arrived);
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
    m_databases.useSource();
    QVector<TQlExportItem> items;
    for (int32_t id : units)
        items.append({id, QString()});
    QCOMPARE(NVOldestTestDate(QStringLiteral("QuilDB"), items), oldest);
}

// With no from-date kept in the settings, the wizard opens at the oldest
// test of the units it shows instead of a date that would export nothing.
void TestNvExchange::firstExportStartsAtOldestTest()
{
    m_databases.useSource();
    {
        QlRegistry settings;
        if (settings.openKey(TDialogSettings::KeyPath(QStringLiteral("Export")), false))
            settings.deleteValue(QStringLiteral("fromDate"));
    }
    TNorvExportDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.findChild<QDateTimeEdit *>(QStringLiteral("fromDatePicker"))->date(), QDate(2024, 3, 2));
}

void TestNvExchange::exportWizardWritesFile()
{
    m_databases.useSource();
    TNorvExportDialog dialog;
    QlMammoCheckExportToFile(dialog, m_home.filePath(QStringLiteral("wizard.ql3")), 4, QStringLiteral("nvexport"));
}

void TestNvExchange::failedCopyKeepsOldTarget()
{
    m_databases.useSource();
    // The copy cannot read what it copies: the file of the target's name
    // stays as it was, and the user is told why and may choose again.
    const QString target = writeContainer("older export", QStringLiteral("old.ql3"));
    QVERIFY(!target.isEmpty());
    TNorvExportDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.SetUnitRange(10, 10);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    next->click();
    QVERIFY(QFile::remove(QDir(dialog.TempDir()).filePath(QStringLiteral("quilexp.ql3"))));
    dialog.findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(target);
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    QVERIFY(next->isEnabled());
    QVERIFY2(dialog.ErrorText().startsWith(QStringLiteral("Die Datei konnte nicht kopiert werden: ")),
             qPrintable(dialog.ErrorText()));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("TargetErrorLabel"))->text(), dialog.ErrorText());
    QFile old(target);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("older export"));
}

void TestNvExchange::cancelRemovesWorkFolder()
{
    m_databases.useSource();
    QString temp;
    {
        TNorvExportDialog dialog;
        auto *next = ShowAndPressNext(dialog, 1);
        QVERIFY(next);
        temp = dialog.TempDir();
        QVERIFY(QFileInfo::exists(temp));
        dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QVERIFY(!QFileInfo::exists(temp));
}

// The export of unit 10 by mail through the server on port, up to the mail
// page; the work folder's name in temp. Null when the wizard did not get
// there.
QPushButton *TestNvExchange::toMailPage(TNorvExportDialog &dialog, quint16 port, QString &temp)
{
    m_databases.useSource();
    return QlMammoExportToMailPage(dialog, port, 10, temp);
}

void TestNvExchange::mailReachesServer()
{
    TinySmtp smtp;
    TNorvExportDialog dialog;
    QString temp;
    auto *next = toMailPage(dialog, smtp.port(), temp);
    QVERIFY(next);
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
    SaveScreenshot(&dialog, QStringLiteral("nvexport-4-mailed"));
    for (int i = 15; i <= 17; ++i)
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label%1").arg(i))->text(), QStringLiteral("Ok"));
    // "Mail wurde gesendet:" shows beside its cell's unchanged mark.
    QVERIFY(dialog.findChild<QLabel *>(QStringLiteral("Label14"))->isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label18"))->text(), QStringLiteral("."));
    QVERIFY(!QFileInfo::exists(temp));
    const TQlExportHeader header = QlCheckMailedExport(smtp);
    QCOMPARE(header.ModuleID, quint32(4));
    QCOMPARE(header.FormatNumber, quint32(5));
    QlUseTestMail(smtp.port(), 0);
}

// A server that refuses the recipient: the reason is shown, the
// conversation ends, the work folder goes and the wizard can be finished;
// nothing says the mail was sent.
void TestNvExchange::mailRefusedEndsTheWizard()
{
    TinySmtp smtp;
    smtp.rcptCode = 550;
    TNorvExportDialog dialog;
    QString temp;
    auto *next = toMailPage(dialog, smtp.port(), temp);
    QVERIFY(next);
    QTRY_VERIFY_WITH_TIMEOUT(next->isEnabled(), 20000);
    auto *errorLabel = dialog.findChild<QLabel *>(QStringLiteral("ErrorLabel"));
    QVERIFY2(errorLabel->text().endsWith(QStringLiteral("(RcptTo)")), qPrintable(errorLabel->text()));
    QTRY_VERIFY(smtp.quit());
    QVERIFY(smtp.message().isEmpty());
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label15"))->text(), QStringLiteral("Ok"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("Label16"))->text(), QStringLiteral("."));
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("Label14"))->isVisible());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button2"))->isVisible());
    QVERIFY(!QFileInfo::exists(temp));
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QlUseTestMail(smtp.port(), 0);
}

void TestNvExchange::roundTripGivesEqualData()
{
    // What the source holds of the export, keys left out, as the module's
    // own records store it (a note ends with a line end, an empty value of
    // a number column is 0): each record saved once through the navigator.
    m_databases.fresh(QStringLiteral("saved"), true);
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

    m_databases.fresh(QStringLiteral("fresh"));
    exec(QStringLiteral("update dinum set ntdid=7000"));
    TNorvImportOptions options;
    options.NewGroup = true;
    options.NewGroupName = QStringLiteral("Import");
    TNorvImportStats stats;
    importInto(options, stats);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(stats.Groups, 1);
    QCOMPARE(stats.Units, 2);
    QCOMPARE(stats.Entws, 2);
    QCOMPARE(stats.Noms, 2);
    QCOMPARE(stats.Tests, (QVector<int>{3, 1, 1}));
    QCOMPARE(QlRows(QStringLiteral("select * from dianl order by DaName"), unitKeys), units);
    QCOMPARE(QlRows(QStringLiteral("select * from diem order by DeName"), entwKeys), entws);
    QCOMPARE(QlRows(QStringLiteral("select * from din order by DnOD"), nomKeys), noms);
    QCOMPARE(QlRows(QStringLiteral("select * from did order by DdOD"), {"DdID", "DdFkDnID", "DdFkDeID"}), dailies);
    QCOMPARE(QlRows(QStringLiteral("select * from diw"), {"DwID", "DwFkDnID"}), weeklies);
    QCOMPARE(QlRows(QStringLiteral("select * from dimo"), {"DmoID", "DmoFkDnID"}), monthlies);
    // New ids, and the links between the new rows.
    QCOMPARE(count(QStringLiteral("select count(*) from dianl where DaID in (10, 11)")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from did where DdID in (1000, 1001, 1003)")), 0);
    const int unitA = count(QStringLiteral("select DaID from dianl where DaName='Anlage A'"));
    const int em1 = count(QStringLiteral("select DeID from diem where DeName='EM1'"));
    QCOMPARE(count(QStringLiteral("select DeFkDaid from diem where DeID=%1").arg(em1)), unitA);
    QCOMPARE(count(QStringLiteral("select DaStdEntw from dianl where DaID=%1").arg(unitA)), em1);
    QCOMPARE(count(QStringLiteral("select DdFkDeID from did where DdOD=145")), em1);
    QCOMPARE(count(QStringLiteral("select DnFkDaID from din, did where DdFkDnID=DnID and DdOD=145")), unitA);
    // The film-processing link of the other installation does not come along.
    QVERIFY(count(QStringLiteral("select coalesce(DeFVConfID, -1) from diem where DeID=%1").arg(em1)) != 33);
    // A test whose processor did not travel takes its unit's standard one.
    const int em2 = count(QStringLiteral("select DeID from diem where DeName='EM2'"));
    QCOMPARE(count(QStringLiteral("select DdFkDeID from did where DdOD=151")), em2);
}

void TestNvExchange::secondImportAddsNothing()
{
    m_databases.fresh(QStringLiteral("twice"));
    TNorvImportOptions options;
    options.NewGroupName = QStringLiteral("Import");
    TNorvImportStats stats;
    importInto(options, stats);
    if (QTest::currentTestFailed())
        return;
    // The same file again into the group it made, both boxes checked:
    // units, processors, reference values and tests are all found.
    const QString before = QlRows(QStringLiteral("select * from dig")).join(QLatin1Char('\n')) + snapshot();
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
    QCOMPARE(QlRows(QStringLiteral("select * from dig")).join(QLatin1Char('\n')) + snapshot(), before);
}

void TestNvExchange::clashesAsked()
{
    // Into the source's own group without the boxes: asked once per unit
    // and once per reference value; renaming a unit makes a new one.
    m_databases.fresh(QStringLiteral("clash"), true);
    const int unitsBefore = count(QStringLiteral("select count(*) from dianl"));
    QTemporaryDir work;
    const TQlImportFileInfo info = NVReadFileHeader(m_container);
    QlExtractContainer(m_container, work.path());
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
    QCOMPARE(count(QStringLiteral("select count(*) from dianl")), unitsBefore + 1);
    QCOMPARE(count(QStringLiteral("select count(*) from dianl where DaName='Anlage A2' and DaFkdgID=1")), 1);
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

void TestNvExchange::renameRefusalShownWhole_data()
{
    QTest::addColumn<bool>("unit");
    QTest::newRow("unit name in use") << true;
    QTest::newRow("reference date in use") << false;
}

// A new name or date that is in use is refused with a line under the box:
// the dialog grows to show the whole of it.
void TestNvExchange::renameRefusalShownWhole()
{
    QFETCH(bool, unit);
    std::unique_ptr<QDialog> dialog;
    QLabel *line = nullptr;
    if (unit) {
        auto *d = new TNorvMammoImportRenameDialog(nullptr);
        dialog.reset(d);
        d->SetName(QStringLiteral("Anlage D"));
        d->SetTakenCheck([](const QString &) { return true; });
        d->show();
        d->RadioButton2->setChecked(true);
        d->OKButtonClick();
        line = d->ErrorLabel;
    } else {
        auto *d = new TNorvNomImportRenameDialog(nullptr);
        dialog.reset(d);
        d->SetDate(QlDayNumber(2024, 1, 1));
        d->SetTakenCheck([](double) { return true; });
        d->show();
        d->RadioButton2->setChecked(true);
        d->OKButtonClick();
        line = d->ErrorLabel;
    }
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    QApplication::processEvents();
    QVERIFY(dialog->isVisible());
    QVERIFY(line->isVisible());
    QVERIFY(line->wordWrap());
    const int needed = line->heightForWidth(line->width());
    QVERIFY2(line->height() >= needed, qPrintable(QStringLiteral("%1 of %2 pixels").arg(line->height()).arg(needed)));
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
    m_databases.fresh(QStringLiteral("twins-source"), true);
    exec(QStringLiteral("update dianl set DaName='Anlage A' where DaID=11"));
    const QString container = exportRange(10, 11, QStringLiteral("export-twins"));
    QCOMPARE(QlReadContainerHead(container).info.Names, (QStringList{"Anlage A", "Anlage A"}));

    m_databases.fresh(QStringLiteral("twins"));
    exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (900, 'Ziel', 0)"));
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
    QCOMPARE(count(QStringLiteral("select count(*) from dianl")), units);
    QCOMPARE(count(QStringLiteral("select count(*) from din")), noms);
    // Every test arrives, under the reference value it was settled into.
    QCOMPARE(stats.Tests, (QVector<int>{3, 1, 1}));
    QCOMPARE(count(QStringLiteral("select count(*) from dimo, din, dianl where DmoFkDnID=DnID and DnFkDaID=DaID")), 1);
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
    m_databases.fresh(QStringLiteral("stdentw"), true);
    exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDeleted) values (80, 10, 'EM hier', 0)"));
    exec(QStringLiteral("update dianl set DaStdEntw=80, DaSN='SN-hier' where DaID=10"));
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
    const TQlImportFileInfo info =
        NVReadFileHeader(writeContainer(QlContainerOf(m_container, quint32(module), quint32(format)), QStringLiteral("format.ql3")));
    QCOMPARE(info.Message, message);
    QCOMPARE(info.FileKind, message.isEmpty() ? int(fkContainer) : int(fkNone));
    QCOMPARE(info.FormatNumber, message.isEmpty() ? format : 0);
}

void TestNvExchange::damagedFileChangesNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    const QString damaged = QStringLiteral("Die Datei ist beschädigt. Kein Import möglich.");
    QTest::newRow("cut off") << QStringLiteral("cut") << damaged;
    QTest::newRow("chunk magic") << QStringLiteral("magic") << damaged;
    QTest::newRow("archive bytes") << QStringLiteral("zip") << damaged;
    QTest::newRow("older generation") << QStringLiteral("ql2") << QStringLiteral("Die Datei ist keine Quillane Datei.");
    QTest::newRow("older format") << QStringLiteral("format 4")
                                  << QStringLiteral("Die Datei wurde von einer älteren Quillane Version erstellt");
}

void TestNvExchange::damagedFileChangesNothing()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    m_databases.fresh(QStringLiteral("damaged"), true);
    const QString path = writeContainer(QlDamagedContainer(m_container, damage), QStringLiteral("damaged.ql3"));
    TNorvImportDialog dialog;
    QlMammoCheckImportRefused(dialog, path, message, Tables);
}

void TestNvExchange::unreadableRowIsTheFilesDamage()
{
    // A peer's file whose daily tests have a wedge column of the wrong size:
    // they cannot be read on this side.
    m_databases.fresh(QStringLiteral("badrow"), true);
    const QString container = exportRange(10, 10, QStringLiteral("export-bad"));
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
    m_databases.fresh(QStringLiteral("badrow-target"), true);
    {
        QlRegistry registry;
        QVERIFY(registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), true));
        registry.writeInteger(QStringLiteral("DBRepair"), 0);
    }
    const QString before = snapshot();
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
    QCOMPARE(snapshot(), before);
    QCOMPARE(repairState(), 0);
}

void TestNvExchange::importWizard()
{
    m_databases.fresh(QStringLiteral("wizard"));
    TNorvImportDialog dialog;
    dialog.SetPresetFile(m_container);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.FileInfo().FormatNumber, 5);
    QCOMPARE(dialog.findChild<QListWidget *>(QStringLiteral("ListBox1"))->count(), 2);
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 1);
    QVERIFY2(next->isEnabled(), qPrintable(dialog.ErrorText()));
    next->click();
    QCOMPARE(dialog.PageIndex(), 2);
    dialog.findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
    QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("QLCheckBox1"))->isEnabled());
    // The new group's name typed, with a letter outside ASCII.
    auto *groupName = dialog.findChild<QLineEdit *>(QStringLiteral("QLEdit1"));
    groupName->clear();
    for (const QChar c : QStringLiteral("Import Süd")) {
        QTest::sendKeyEvent(QTest::Press, groupName, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, groupName, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(groupName->text(), QStringLiteral("Import Süd"));
    SaveScreenshot(&dialog, QStringLiteral("nvimport-2-options"));
    next->click();
    QCOMPARE(dialog.PageIndex(), 3);
    QVERIFY(dialog.Imported());
    QCOMPARE(next->text(), QStringLiteral("Schließen"));
    QCOMPARE(dialog.Stats().Tests, (QVector<int>{3, 1, 1}));
    QCOMPARE(count(QStringLiteral("select count(*) from dianl, dig where DaFkdgID=DgID and DgName='Import Süd'")), 2);
    next->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestNvExchange::windowOpensWizards()
{
    m_databases.useSource();
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    QStringList opened;
    form.RunDialog = [&](QDialog &d) {
        if (auto *e = qobject_cast<TNorvExportDialog *>(&d))
            opened << QStringLiteral("export %1").arg(e->findChild<QRadioButton *>(QStringLiteral("QLRadioButton2"))->isChecked()
                                                           ? QStringLiteral("mail")
                                                           : QStringLiteral("file"));
        else if (qobject_cast<TNorvImportDialog *>(&d))
            opened << QStringLiteral("import");
        return int(QDialog::Rejected);
    };
    QCOMPARE(QlSendMessage(&form, WM_EXPORTDATA, 0, 0), intptr_t(0));
    QlSendMessage(&form, WM_EXPORTDATA, 1, 0);
    QlSendMessage(&form, WM_IMPORTDATA, 0, 0);
    QCOMPARE(opened, (QStringList{"export file", "export mail", "import"}));
}

// An import into a new group: the window then shows that group with its
// units, and the group it showed before is still reached through the strip.
void TestNvExchange::windowShowsImportedGroup()
{
    m_databases.fresh(QStringLiteral("window"), true);
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Alpha"));
    form.RunDialog = [&](QDialog &d) {
        auto *dialog = qobject_cast<TNorvImportDialog *>(&d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->SetPresetFile(m_container);
        dialog->show();
        auto *next = dialog->findChild<QPushButton *>(QStringLiteral("Button1"));
        next->click();
        next->click();
        dialog->findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
        dialog->findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(QStringLiteral("Import Süd"));
        next->click();
        next->click();
        return dialog->result();
    };
    QlSendMessage(&form, WM_IMPORTDATA, 0, 0);
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Import Süd"));
    QCOMPARE(form.List(dlGroup)->currentText(), QStringLiteral("Import Süd"));
    QCOMPARE(form.List(dlMammo)->currentText(), QStringLiteral("Anlage A"));
    QVERIFY(form.List(dlGroup)->isEnabled());
    form.Button(dlGroup, TNorvMainForm::nbFirst)->click();
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Alpha"));
    QCOMPARE(form.List(dlMammo)->currentText(), QStringLiteral("Anlage A"));
    form.Button(dlGroup, TNorvMainForm::nbLast)->click();
    QCOMPARE(form.Nav()->GroupRec()->Name(), QStringLiteral("Import Süd"));
}

void TestNvExchange::windowCommandsSayWhy()
{
    m_databases.useSource();
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    int told = 0;
    int dialogs = 0;
    int ran = 0;
    form.ShowError = [&](const QString &) { ++told; };
    form.RunDialog = [&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    };
    // The test flows open their wizards (their own tests drive them): here
    // their items only have to reach what is registered for them.
    form.SetCommand(QStringLiteral("TglichePrfung1"), [&] { ++ran; });
    form.SetCommand(QStringLiteral("WchentlichePrfung1"), [&] { ++ran; });
    for (const char *name : {"FormblattTglicheberprfung1", "FormblattWchentlicheberprfung1", "Toleranzeneinstellen1",
                             "Optionen1", "TglichePrfung1", "WchentlichePrfung1"}) {
        auto *action = form.findChild<QAction *>(QLatin1String(name));
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        told = dialogs = ran = 0;
        action->trigger();
        // A command acts (a dialog, its registered work) or says why it
        // cannot - exactly one of them.
        QVERIFY2(told + dialogs + ran == 1, name);
    }
}

void TestNvExchange::activationTellsHost()
{
    m_databases.useSource();
    TNorvMainForm form;
    form.AutosaveTimer()->stop();
    ResetFakeHost();
    form.FormActivate();
    QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 1));
    QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 3));
    ResetFakeHost();
    form.FormDeactivate();
    QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
    QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 0));
}

QTEST_MAIN(TestNvExchange)
#include "tst_nvexchange.moc"
