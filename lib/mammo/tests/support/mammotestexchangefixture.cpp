// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestexchangefixture.h"

#include "exportcontainer.h"
#include "mammotestseed.h"
#include "qlcontainer.h"
#include "qltestsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace {

// Fills the source database with a small fixed set of rows, exports March 2024 from it and checks
// containers, export tables and import counts against what those rows must give. Table and column
// names come from TQlMammoExchangeTables and the export steps from the module's function objects,
// so the same code serves modules with two or three kinds of test. SetUp has to run first: it
// seeds the database and sets Container, which the checks read.
const QString Database = QStringLiteral("QuilDB");

// The fixture's group, units, processors and reference values (through the
// seeders other tests start from; the deleted ones marked after), and the
// counters' start.
void seedHierarchy(const TQlMammoExchangeTables &t)
{
    // Each counter column becomes an assignment, so columns a and b would give "set a=5000,
    // b=5000" in one update. 5000 lies above the highest id seeded here, 3000, so new rows do not
    // collide with the fixture's.
    QStringList counters{t.GroupCounter, t.UnitCounter, t.NomCounter, t.EntwCounter};
    for (const TQlMammoTestTable &test : t.Tests)
        counters << test.Counter;
    for (QString &c : counters)
        c += QStringLiteral("=5000");
    QlExecChecked(QStringLiteral("update %1 set %2").arg(t.CounterTable, counters.join(QStringLiteral(", "))));
    // Has to come before the seeding, or it would remove the group just inserted.
    QlExecChecked(QStringLiteral("delete from %1").arg(t.GroupTable));
    QlMammoSeedGroup(t, 1, QStringLiteral("Alpha"));
    QlMammoSeedUnit(t, 1, 10, QStringLiteral("Anlage A"), 70,
                    {{70, QStringLiteral("EM1")}, {71, QStringLiteral("EM alt")}});
    QlMammoSeedUnit(t, 1, 11, QStringLiteral("Anlage B"), 72, {{72, QStringLiteral("EM2")}});
    QlMammoSeedUnit(t, 1, 12, QStringLiteral("Cedar"), -1);
    QlMammoSeedUnit(t, 1, 13, QStringLiteral("Alt"), -1);
    // The seeders insert with the deleted flag 0, so unit 13 and processor 71 can be marked only
    // once they exist.
    QlExecChecked(QStringLiteral("update %1 set %2=1 where %3=13").arg(t.UnitTable, t.UnitDeleted, t.UnitId));
    QlExecChecked(QStringLiteral("update %1 set %2=1 where %3=71").arg(t.EntwTable, t.EntwDeleted, t.EntwId));
    QlMammoSeedReference(t, 10, 100, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    QlMammoSeedReference(t, 11, 101, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
    QlMammoSeedReference(t, 10, 102, QDateTime(QDate(2024, 2, 1), QTime(0, 0)));
}

// The fixture's tests under the module's names, as SQL.
QStringList testRows(const TQlMammoExchangeTables &t)
{
    QStringList sql;
    const TQlMammoTestTable &daily = t.Tests.at(0);
    // The first arg call fills %1 to %9 and leaves %10 and %11 to the second, which replaces the
    // lowest markers left. So test 1003 gets 5 March 10:00 and test 1004 gets 10 March.
    sql << QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (1000, 100, 70, %7, 0), (1001, 100, 70, %8, 0), "
                          "(1002, 100, 70, %9, 0), (1003, 101, 71, %10, 0), (1004, 100, 70, %11, 1)")
               .arg(daily.Table, daily.Id, daily.Parent, daily.Entw, daily.Date, daily.Deleted,
                    QlSqlDayNumber(2024, 3, 2, 8), QlSqlDayNumber(2024, 3, 31, 23, 59), QlSqlDayNumber(2024, 4, 1))
               .arg(QlSqlDayNumber(2024, 3, 5, 10), QlSqlDayNumber(2024, 3, 10));
    const TQlMammoTestTable &weekly = t.Tests.at(1);
    sql << QStringLiteral("insert into %1 (%2, %3, %4, %5) values (2000, 100, %6, 0)")
               .arg(weekly.Table, weekly.Id, weekly.Parent, weekly.Date, weekly.Deleted, QlSqlDayNumber(2024, 3, 4, 9));
    if (t.Tests.size() > 2) {
        const TQlMammoTestTable &monthly = t.Tests.at(2);
        sql << QStringLiteral("insert into %1 (%2, %3, %4, %5) values (3000, 101, %6, 0)")
                   .arg(monthly.Table, monthly.Id, monthly.Parent, monthly.Date, monthly.Deleted,
                        QlSqlDayNumber(2024, 3, 15, 11));
    }
    return sql;
}

} // namespace

void QlMammoCheckMarchContainer(const QString &path, uint32_t moduleId, uint32_t format)
{
    const TQlExportHeader header = QlCheckContainerFile(path);
    QCOMPARE(header.ModuleID, moduleId);
    QCOMPARE(header.FormatNumber, format);
    const TQlContainerHead head = QlReadContainerHead(path);
    QVERIFY(head.hasInfo);
    QCOMPARE(head.info.Names, (QStringList{"Anlage A", "Anlage B"}));
    QCOMPARE(head.info.FromDate, QlDayNumber(2024, 3, 1, 12));
    QCOMPARE(head.info.ToDate, QlDayNumber(2024, 3, 31, 6));
}

QString QlSqlBytes(const QByteArray &bytes)
{
    // Two hex digits a byte: the bytes 01 AB become X'01ab', and an empty array becomes X''.
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
}

// Only the pointer to the module's tables is kept, so it must not be null and the tables must
// outlive the fixture.
TQlMammoExchangeFixture::TQlMammoExchangeFixture(TQlMammoExchangeModule module) : m_module(std::move(module)) {}

void TQlMammoExchangeFixture::SetUp(const QStringList &values)
{
    QVERIFY(Home.isValid());
    QVERIFY(QlUseTemporaryHome(Home));
    Databases.useSource();
    QL_CHECK(seedHierarchy(*m_module.Tables));
    // The module's values run after the rows, so they can update them.
    for (const QString &sql : testRows(*m_module.Tables) + values)
        QVERIFY2(QlExecSql(sql), qPrintable(sql));
    Container = ExportRange(10, 11, QStringLiteral("export-a"));
    // ExportRange answers the path whether or not a file was written there, so its existence is
    // checked here.
    QVERIFY(QFileInfo::exists(Container));
}

QString TQlMammoExchangeFixture::ExportRange(int32_t first, int32_t last, const QString &dirName)
{
    const QString dir = Home.filePath(dirName);
    QDir().mkpath(dir);
    // The names are taken from the cut list, so the container names the units in the same order as
    // the tables were written from them.
    const QVector<TQlExportItem> units = QlCutExportRange(m_module.UnitList(Database, 1), first, last);
    QStringList names;
    for (const TQlExportItem &u : units)
        names.append(u.Name);
    // The tables have to be in the folder before Build makes the container there, and both calls
    // get the same range. The container's file name is fixed, so exports that are to exist side by
    // side need different folder names.
    m_module.WriteTables(Database, dir, units, QlDayNumber(2024, 3, 1, 12), QlDayNumber(2024, 3, 31, 6), {});
    m_module.Build(dir, names, QlDayNumber(2024, 3, 1, 12), QlDayNumber(2024, 3, 31, 6));
    return QDir(dir).filePath(QStringLiteral("quilexp.ql3"));
}

QString TQlMammoExchangeFixture::WriteFile(const QString &name, const QByteArray &data)
{
    const QString path = Home.filePath(name);
    QFile out(path);
    // An existing file of that name is replaced, which lets CheckHeader reuse one name. The answer
    // is empty when the file cannot be opened; otherwise the file is closed on return, so the
    // caller can read it at once.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(data);
    return path;
}

QStringList TQlMammoExchangeFixture::Tables() const
{
    const TQlMammoExchangeTables &t = *m_module.Tables;
    QStringList tables{t.GroupTable, t.UnitTable, t.EntwTable, t.NomTable};
    for (const TQlMammoTestTable &test : t.Tests)
        tables << test.Table;
    // With the counter table included, a snapshot also changes when ids were drawn but no row was
    // kept.
    tables << t.CounterTable;
    return tables;
}

QString TQlMammoExchangeFixture::Snapshot() const
{
    return QlTableSnapshot(Tables());
}

void TQlMammoExchangeFixture::CheckMarchTables() const
{
    const TQlMammoExchangeTables &t = *m_module.Tables;
    const QDir dir(QFileInfo(Container).path());
    // Reads the export tables lying beside the container, not the container's own content.
    auto column = [&](const QString &table, const QString &col) {
        return QlExportColumn(dir.filePath(table + QStringLiteral(".db")), col);
    };
    QCOMPARE(column(QStringLiteral("expma"), t.UnitName), (QStringList{"Anlage A", "Anlage B"}));
    // "EM alt" is missing although test 1003 was made on it, because that processor is deleted.
    QCOMPARE(column(QStringLiteral("expem"), t.EntwName), (QStringList{"EM1", "EM2"}));
    // The range ends on 31 March at 06:00, yet test 1001 of 23:59 that day belongs to it: the last
    // day counts in full. Test 1002 falls on the next midnight, and 1004 is deleted.
    QCOMPARE(column(t.Tests.at(0).ExportTable, t.Tests.at(0).Id), (QStringList{"1000", "1001", "1003"}));
    QCOMPARE(column(t.Tests.at(1).ExportTable, t.Tests.at(1).Id), (QStringList{"2000"}));
    if (t.Tests.size() > 2)
        QCOMPARE(column(t.Tests.at(2).ExportTable, t.Tests.at(2).Id), (QStringList{"3000"}));
    // Not 102, which has no test.
    QCOMPARE(column(QStringLiteral("expnom"), t.NomId), (QStringList{"100", "101"}));
    QlMammoCheckMarchContainer(Container, m_module.ModuleId, m_module.Format);
}

void TQlMammoExchangeFixture::CheckMarchImportStats(const TQlMammoImportStats &stats) const
{
    QCOMPARE(stats.Groups, 1);
    QCOMPARE(stats.Units, 2);
    QCOMPARE(stats.Entws, 2);
    QCOMPARE(stats.Noms, 2);
    // The three daily tests are 1000, 1001 and 1003. The parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    QCOMPARE(stats.Tests, m_module.Tables->Tests.size() > 2 ? (QVector<int>{3, 1, 1}) : (QVector<int>{3, 1}));
}

void TQlMammoExchangeFixture::CheckHeader(int module, int format, const QString &message, int kind)
{
    // Starts from the real container and gives it other module and format numbers, so a refusal
    // comes from those numbers.
    const QString path = WriteFile(QStringLiteral("format.ql3"), QlContainerOf(Container, quint32(module), quint32(format)));
    QVERIFY(!path.isEmpty());
    const TQlImportFileInfo info = m_module.ReadHeader(path);
    QCOMPARE(info.Message, message);
    // An empty message stands for an accepted file; for a refused one, kind and format must both
    // stay 0.
    QCOMPARE(info.FileKind, message.isEmpty() ? kind : 0);
    QCOMPARE(info.FormatNumber, message.isEmpty() ? format : 0);
}
