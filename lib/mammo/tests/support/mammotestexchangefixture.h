// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTEXCHANGEFIXTURE_H
#define QL_MAMMOTESTEXCHANGEFIXTURE_H

#include "mammoexchange.h"
#include "qltestexchange.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <cstdint>
#include <functional>

// The fixture the exchange tests of both mammography modules share: the
// same hierarchy of rows under each module's table and key names (those of
// its TQlMammoExchangeTables), the module's own values set on top, and the
// export of March 2024 made from it. No widget: the logic tests of the
// exchange and the wizards' tests use it alike.
//
// The rows (new ids start at 5000):
//   group 1 "Alpha": units 10 "Anlage A" (standard processor 70), 11
//   "Anlage B" (standard processor 72), 12 "Cedar", 13 "Alt" (deleted)
//   processors 70 "EM1" and 71 "EM alt" (deleted) of unit 10, 72 "EM2" of 11
//   reference values 100 (unit 10, 1 Jan 2024), 101 (unit 11, 1 Jan 2024),
//   102 (unit 10, 1 Feb 2024, no tests)
//   daily tests of 100: 1000 (2 Mar 08:00), 1001 (31 Mar 23:59), 1002
//   (1 Apr 00:00, after the range), 1004 (10 Mar) deleted; of 101: 1003
//   (5 Mar 10:00, on the deleted processor 71)
//   weekly test 2000 of 100 (4 Mar 09:00); where the module has a third
//   kind of test (the DIN monthly test): 3000 of 101 (15 Mar 11:00)

// What the fixture needs of a module: its tables, the module and format
// its containers carry, and its export steps.
struct TQlMammoExchangeModule
{
    const TQlMammoExchangeTables *Tables = nullptr;
    uint32_t ModuleId = 0;
    uint32_t Format = 0;
    std::function<QVector<TQlExportItem>(const QString &databaseName, int32_t groupId)> UnitList;
    std::function<void(const QString &databaseName, const QString &dir, const QVector<TQlExportItem> &units,
                       double fromDate, double toDate, const TQlMisfitCheck &check)>
        WriteTables;
    std::function<void(const QString &dir, const QStringList &unitNames, double fromDate, double toDate)> Build;
    std::function<TQlImportFileInfo(const QString &path)> ReadHeader;
    std::function<TQlMammoImportSource(const QString &dir, int formatNumber)> LoadSource;
};

class TQlMammoExchangeFixture
{
public:
    explicit TQlMammoExchangeFixture(TQlMammoExchangeModule module);

    // The temporary home, the source database filled with the rows above
    // and then with the module's values (SQL run in order), and Container
    // exported from it. A failed check when a step fails.
    void SetUp(const QStringList &values);

    // Exports the units from first to last of group 1 (in the unit list's
    // order) from 1 March 2024 12:00 to 31 March 06:00 into the folder
    // dirName of the home; answers the container's path.
    QString ExportRange(int32_t first, int32_t last, const QString &dirName);
    // Writes data to the file name in the home; answers its path.
    QString WriteFile(const QString &name, const QByteArray &data);
    // Every row of the module's tables and its id counters, as text.
    QString Snapshot() const;
    // The module's live tables and its id counter table.
    QStringList Tables() const;

    // Checks a file's header as the import wizard does, unpacks it and
    // merges it with a Merger of the module (the source's container when
    // file is empty); stats gets what the merger answers. A failed check
    // when the header refuses the file.
    template <class Merger, class Options, class Stats>
    void ImportInto(const Options &options, Stats &stats, const QString &file = {},
                    const TQlNameClash &unitClash = {})
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString container = file.isEmpty() ? Container : file;
        const TQlImportFileInfo info = m_module.ReadHeader(container);
        QVERIFY2(info.Message.isEmpty(), qPrintable(info.Message));
        QlExtractContainer(container, work.path());
        const TQlMammoImportSource source = m_module.LoadSource(work.path(), info.FormatNumber);
        Merger merger(QStringLiteral("QuilDB"));
        merger.OnUnitClash = unitClash;
        stats = merger.Run(source, options);
    }

    // Imports Container (or file) as the new group "Import" with a Merger
    // of the module, like ImportInto.
    template <class Merger, class Stats>
    void ImportAsNewGroup(Stats &stats, const QString &file = {})
    {
        TQlMammoImportOptions options;
        options.NewGroup = true;
        options.NewGroupName = QStringLiteral("Import");
        ImportInto<Merger>(options, stats, file);
    }
    // What a merger answers for Container into an empty database: one new
    // group, units 10 and 11, their live processors 70 and 72, reference
    // values 100 and 101, the daily tests 1000, 1001 and 1003, the weekly
    // test 2000 and, where the module has it, the monthly test 3000.
    void CheckMarchImportStats(const TQlMammoImportStats &stats) const;

    // The export tables of Container hold what the rows above give for
    // March: the units 10 and 11, their live processors, the live tests of
    // the range (1001 at 23:59 in, 1002 the next midnight out) and the two
    // reference values they belong to; the container is whole and names
    // the units and the range.
    void CheckMarchTables() const;

    // The header check of the module on Container as of module and format:
    // message as said, and the file kind and format only when it is
    // accepted (kind is the module's kind of a container).
    void CheckHeader(int module, int format, const QString &message, int kind);

    QTemporaryDir Home;
    TQlTestDatabases Databases{Home};
    QString Container;   // units 10 and 11, March 2024

private:
    TQlMammoExchangeModule m_module;
};

// The container of the fixture's units 10 and 11 exported from 1 March
// 2024 12:00 to 31 March 06:00: whole, of module moduleId in format
// `format`, naming both units and the range, time of day included.
void QlMammoCheckMarchContainer(const QString &path, uint32_t moduleId, uint32_t format);

// The hex literal of bytes in SQL.
QString QlSqlBytes(const QByteArray &bytes);

#endif
