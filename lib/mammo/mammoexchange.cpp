// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoexchange.h"

#include "qlfailuretext.h"

#include "qlconfigstore.h"
#include "qldataset.h"
#include "qlrowview.h"
#include "qldatarecord.h"
#include "qlexception.h"
#include "qlnewid.h"
#include "qltdatetime.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

const QString ExportUnits = QStringLiteral("expma");
const QString ExportEntws = QStringLiteral("expem");
const QString ExportNoms = QStringLiteral("expnom");

// The reference values exported tests refer to, in the order first met,
// with the unit each belongs to.
struct NomIdList
{
    QList<int32_t> ids;
    QSet<int32_t> seen;
    QHash<int32_t, QString> unit;
};

// Runs query with params and appends every row to table, naming each row's
// record by the unit and the row's date column (none: the unit alone);
// nomIds, when given, collects the reference ids (column nomColumn) of the
// rows.
void appendRows(TQlExportTable &table, QlQuery &query, const QVariantList &params, const QString &unit,
                const QString &dateColumn = {}, NomIdList *nomIds = nullptr, const QString &nomColumn = {})
{
    for (int i = 0; i < params.size(); ++i)
        query.setParam(i, params.at(i));
    // Row by row as read: a unit's tests of many years are never held.
    int column = -1;
    int date = -2;
    query.forEachRow([&](const QlRowView &row) {
        if (date == -2)
            date = dateColumn.isEmpty() ? -1 : row.columnIndex(dateColumn);
        table.SetRecord(QlExportRecordName(unit, row, date));
        table.Append(row);
        if (nomIds) {
            if (column < 0)
                column = row.columnIndex(nomColumn);
            const int32_t id = row.asInteger(column);
            if (!nomIds->seen.contains(id)) {
                nomIds->seen.insert(id);
                nomIds->ids.append(id);
                nomIds->unit.insert(id, unit);
            }
        }
    });
}

} // namespace

QStringList TQlMammoExchangeTables::ExportFileNames() const
{
    QStringList tables{ExportUnits, ExportEntws};
    for (const TQlMammoTestTable &t : Tests)
        tables.append(t.ExportTable);
    tables.append(ExportNoms);
    QStringList files;
    for (const QString &t : std::as_const(tables))
        files << t + QStringLiteral(".db") << t + QStringLiteral(".mb");
    return files;
}

double QlMammoOldestTestDate(const TQlMammoExchangeTables &t, const QString &databaseName,
                             const QVector<TQlExportItem> &units)
{
    QStringList queries;
    for (const TQlMammoTestTable &test : t.Tests)
        queries << QStringLiteral("select min(T.%1) as oldest from %2 N, %3 T where N.%4=:id: and T.%5=N.%6 "
                                  "and T.%7=0 and N.%8=0")
                       .arg(test.Date, t.NomTable, test.Table, t.NomParent, test.Parent, t.NomId, test.Deleted,
                            t.NomDeleted);
    return QlOldestExportDate(databaseName, queries, units);
}

TQlMammoExportStats QlMammoWriteExportTables(const TQlMammoExchangeTables &t, const QString &databaseName,
                                           const QString &dir, const QVector<TQlExportItem> &units,
                                           double fromDate, double toDate, const TQlProgress &progress,
                                           const TQlMisfitCheck &check)
{
    TQlExportTable unitTable(databaseName, {t.UnitTable}, t.MemoColumns, t.ByteWidths, t.BytesInUse);
    TQlExportTable entwTable(databaseName, {t.EntwTable}, t.MemoColumns, t.ByteWidths, t.BytesInUse);
    TQlExportTable nomTable(databaseName, {t.NomTable}, t.MemoColumns, t.ByteWidths, t.BytesInUse);
    std::vector<std::unique_ptr<TQlExportTable>> testTables;
    for (const TQlMammoTestTable &test : t.Tests)
        testTables.push_back(std::make_unique<TQlExportTable>(databaseName, QStringList{test.Table, t.NomTable},
                                                              t.MemoColumns, t.ByteWidths, t.BytesInUse));

    // Whole days: from the start of the first day up to, but not including,
    // the start of the day after the last - a test at midnight after the
    // range belongs to the next day, not to this export.
    const double date1 = QlTDateTime::fromDate(QlTDateTime::toDate(fromDate));
    const double date2 = QlTDateTime::fromDate(QlTDateTime::toDate(toDate).addDays(1));

    const qint64 maximum = qint64(units.size()) + 1;
    if (progress)
        progress(0, maximum);

    QlQuery unitQuery(databaseName);
    unitQuery.setSql(QStringLiteral("select * from %1 where %2=:id: and %3=0").arg(t.UnitTable, t.UnitId, t.UnitDeleted));
    QlQuery entwQuery(databaseName);
    entwQuery.setSql(QStringLiteral("select * from %1 where %2=:id: and %3=0 order by %4")
                         .arg(t.EntwTable, t.EntwParent, t.EntwDeleted, t.EntwId));
    // The unit's reference values first, then their tests from the index:
    // without statistics SQLite would rather read every test of the database
    // for each unit.
    std::vector<std::unique_ptr<QlQuery>> testQueries;
    for (const TQlMammoTestTable &test : t.Tests) {
        auto q = std::make_unique<QlQuery>(databaseName);
        q->setSql(QStringLiteral("select %1.*, %2.* from %2 cross join %1 where %3=:id: and %4=%5 and %6=0 and %7=0 "
                                 "and %8>=:fromdate: and %8<:todate: order by %5, %8, %9")
                      .arg(test.Table, t.NomTable, t.NomParent, test.Parent, t.NomId, test.Deleted, t.NomDeleted,
                           test.Date, test.Id));
        testQueries.push_back(std::move(q));
    }

    NomIdList nomIds;
    int position = 0;
    for (const TQlExportItem &unit : units) {
        appendRows(unitTable, unitQuery, {unit.ID}, unit.Name);
        appendRows(entwTable, entwQuery, {unit.ID}, unit.Name);
        for (size_t i = 0; i < testQueries.size(); ++i)
            appendRows(*testTables[i], *testQueries[i], {unit.ID, date1, date2}, unit.Name,
                       t.Tests.at(int(i)).Date, &nomIds, t.NomId);
        if (progress)
            progress(++position, maximum);
    }

    // The reference values in the order of their ids, as a peer's export
    // lists them.
    std::sort(nomIds.ids.begin(), nomIds.ids.end());
    QlQuery nomQuery(databaseName);
    nomQuery.setSql(QStringLiteral("select * from %1 where %2=:id:").arg(t.NomTable, t.NomId));
    for (int32_t id : std::as_const(nomIds.ids))
        appendRows(nomTable, nomQuery, {id}, nomIds.unit.value(id), t.NomDate);

    // An export too large for an import, and a value that does not fit, are
    // named before anything is written.
    QVector<const TQlExportTable *> all{&unitTable, &entwTable, &nomTable};
    for (const auto &table : testTables)
        all.append(table.get());
    QlCheckExportTables(all, check);

    const QDir folder(dir);
    unitTable.Write(folder.filePath(ExportUnits + QStringLiteral(".db")));
    entwTable.Write(folder.filePath(ExportEntws + QStringLiteral(".db")));
    TQlMammoExportStats stats;
    for (size_t i = 0; i < testTables.size(); ++i) {
        testTables[i]->Write(folder.filePath(t.Tests.at(int(i)).ExportTable + QStringLiteral(".db")));
        stats.Tests.append(testTables[i]->Count());
    }
    nomTable.Write(folder.filePath(ExportNoms + QStringLiteral(".db")));
    if (progress)
        progress(maximum, maximum);
    stats.Units = unitTable.Count();
    stats.Entws = entwTable.Count();
    stats.Noms = nomTable.Count();
    return stats;
}

// ---------------------------------------------------------------------------
// Loading

TQlMammoImportSource QlMammoLoadImportSource(const TQlMammoExchangeTables &t, const QString &dir, int formatNumber,
                                           const TQlMammoLoadTexts &texts, const TQlProgress &progress)
{
    TQlMammoImportSource source;
    source.Format = formatNumber;
    const QDir folder(dir);
    const int steps = 3 + int(t.Tests.size());
    int step = 0;
    auto load = [&](const QString &table, const QStringList &keys, bool optional) {
        const QString name = table + QStringLiteral(".db");
        const QString path = folder.filePath(name);
        std::unique_ptr<TQlWorkTable> loaded;
        if (optional && !QFileInfo::exists(path)) {
            loaded = std::make_unique<TQlWorkTable>(keys);
        } else {
            if (!QFileInfo::exists(path))
                throw QlException(texts.Incomplete(name));
            try {
                loaded = TQlWorkTable::Load(path);
            } catch (const QlException &e) {
                // The reader's own words are for the log.
                throw QlException(texts.Damaged + QStringLiteral(" (") + name + QLatin1Char(')'),
                                  QlFailureLogText(e));
            }
            const QString missing = loaded->MissingColumn(keys);
            if (!missing.isEmpty())
                throw QlException(texts.Incomplete(name + QStringLiteral(": ") + missing));
        }
        if (progress)
            progress(++step, steps);
        return loaded;
    };
    source.Units = load(ExportUnits, {t.UnitId, t.UnitName, t.UnitStdEntw}, false);
    source.Entws = load(ExportEntws, {t.EntwId, t.EntwParent, t.EntwName}, false);
    source.Noms = load(ExportNoms, {t.NomId, t.NomParent, t.NomDate}, true);
    for (const TQlMammoTestTable &test : t.Tests) {
        QStringList keys{test.Id, test.Parent, test.Date};
        if (!test.Entw.isEmpty())
            keys.append(test.Entw);
        source.Tests.push_back(load(test.ExportTable, keys, false));
    }
    return source;
}

// ---------------------------------------------------------------------------
// Merging

namespace {

// The rows of a work table by the value of one key column, gathered in one
// pass, in table order.
class RowsByKey
{
public:
    RowsByKey(const TQlWorkTable &table, const QString &column)
    {
        for (int row = 0; row < table.recordCount(); ++row) {
            const QVariant v = table.ValueAt(row, column);
            if (v.isValid() && !v.isNull())
                m_rows[v.toInt()].append(row);
        }
    }
    QVector<int> rowsOf(int32_t id) const { return m_rows.value(id); }

private:
    QHash<int32_t, QVector<int>> m_rows;
};

int32_t intAt(const TQlWorkTable &table, int row, const QString &column, int32_t fallback = -1)
{
    const QVariant v = table.ValueAt(row, column);
    return v.isValid() && !v.isNull() ? v.toInt() : fallback;
}

struct PlanNom
{
    int row = -1;
    int32_t srcId = -1;
    double date = 0;
    int32_t targetId = -1;   // an existing reference value, else created
};

struct PlanUnit
{
    int row = -1;
    int32_t srcId = -1;
    QString name;
    int32_t targetId = -1;   // an existing unit, else created
    int sameAs = -1;         // another plan of this import with the same name
    QVector<PlanNom> noms;
};

QHash<qint64, int32_t> liveDates(const QString &db, const QString &sql, int32_t parentId)
{
    QHash<qint64, int32_t> dates;
    if (parentId < 0)
        return dates;
    QlQuery q(db);
    q.setSql(sql);
    q.setParam(0, parentId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        dates.insert(QlMsKey(q.field(1).asFloat()), q.field(0).asInteger());
    return dates;
}

QHash<QString, int32_t> liveNames(const QString &db, const QString &sql, int32_t parentId)
{
    QHash<QString, int32_t> names;
    if (parentId < 0)
        return names;
    QlQuery q(db);
    q.setSql(sql);
    q.setParam(0, parentId);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.field(1).asString();
        if (!names.contains(name))
            names.insert(name, q.field(0).asInteger());
    }
    return names;
}

} // namespace

TQlMammoImportMerger::TQlMammoImportMerger(const TQlMammoExchangeTables &tables, TQlMammoImportRecords records,
                                         const QString &databaseName)
    : TQlImportMerger(databaseName, TQlRefusedRename::Skip), m_tables(tables), m_records(std::move(records))
{
}

TQlMammoImportStats TQlMammoImportMerger::Run(const TQlMammoImportSource &source, const TQlMammoImportOptions &options)
{
    const TQlMammoExchangeTables &t = m_tables;
    const QString db = DatabaseName();
    TQlMammoImportStats stats;
    stats.Tests.fill(0, t.Tests.size());
    TQlWorkTable &units = *source.Units;
    TQlWorkTable &entws = *source.Entws;
    TQlWorkTable &noms = *source.Noms;
    const int format = source.Format;

    if (options.NewGroup && options.NewGroupName.trimmed().isEmpty())
        throw QlException(NoGroupNameText);
    if (!options.NewGroup)
        RequireTargetGroup(QStringLiteral("select %1 from %2 where %3=0 and %1=:g:").arg(t.GroupId, t.GroupTable, t.GroupDeleted),
                           options.GroupID);

    const QString unitSql = QStringLiteral("select %1, %2 from %3 where %4=0 and %5=:p: order by %1")
                                .arg(t.UnitId, t.UnitName, t.UnitTable, t.UnitDeleted, t.UnitParent);
    const QString entwSql = QStringLiteral("select %1, %2 from %3 where %4=0 and %5=:p: order by %1")
                                .arg(t.EntwId, t.EntwName, t.EntwTable, t.EntwDeleted, t.EntwParent);
    const QString nomSql = QStringLiteral("select %1, %2 from %3 where %4=0 and %5=:p:")
                               .arg(t.NomId, t.NomDate, t.NomTable, t.NomDeleted, t.NomParent);
    QStringList testSql;
    for (const TQlMammoTestTable &test : t.Tests)
        testSql << QStringLiteral("select %1, %2 from %3 where %4=0 and %5=:p:")
                       .arg(test.Id, test.Date, test.Table, test.Deleted, test.Parent);

    const RowsByKey nomRows(noms, t.NomParent);
    const RowsByKey entwRows(entws, t.EntwParent);
    std::vector<RowsByKey> testRows;
    for (int i = 0; i < t.Tests.size(); ++i)
        testRows.emplace_back(*source.Tests[size_t(i)], t.Tests.at(i).Parent);

    // A row of the foreign file that cannot be read is the file's damage,
    // not the local database's.
    auto readForeign = [&](const QString &table, const std::function<std::unique_ptr<TQlDataRecord>()> &read) {
        TQlForeignReadScope scope;
        std::unique_ptr<TQlDataRecord> record = read();
        if (scope.Failed() || !record)
            throw TQlDamagedExport(DamagedText ? DamagedText(table) : table);
        return record;
    };

    // ---- Plan: settle every clash before anything is written. A name or a
    // date clashes with the database and with what this import made of the
    // file's earlier rows alike: two units of one name in the file are
    // joined only as two units of the database would be.
    const QHash<QString, int32_t> live = options.NewGroup ? QHash<QString, int32_t>() : liveNames(db, unitSql, options.GroupID);
    QHash<QString, int> planned;   // names this import creates -> plan index
    // The dates of reference values this import creates under each unit:
    // an existing unit by its id, a new one by -(plan index + 1).
    QHash<qint64, QSet<qint64>> plannedDates;
    QVector<PlanUnit> plan;
    for (int row = 0; row < units.recordCount(); ++row) {
        PlanUnit u;
        u.row = row;
        u.srcId = intAt(units, row, t.UnitId);
        u.name = units.ValueAt(row, t.UnitName).toString();
        auto taken = [&](const QString &name) { return live.contains(name) || planned.contains(name); };
        if (taken(u.name)) {
            const TQlClashAnswer answer = SettleName(!options.NewGroup && options.MergeUnits, OnUnitClash, u.name, taken);
            if (answer.action == TQlClashAnswer::Insert) {
                if (planned.contains(u.name))
                    u.sameAs = planned.value(u.name);
                else
                    u.targetId = live.value(u.name);
            } else if (answer.action == TQlClashAnswer::Rename) {
                u.name = answer.Name;
            } else {
                ++stats.Skipped;
                continue;
            }
        }
        if (u.targetId < 0 && u.sameAs < 0)
            planned.insert(u.name, int(plan.size()));

        // Reference values: those of an existing unit may clash, and so may
        // those of an earlier row joined to the same unit.
        const int32_t liveUnit = u.sameAs >= 0 ? -1 : u.targetId;
        const QHash<qint64, int32_t> liveNoms = liveDates(db, nomSql, liveUnit);
        QSet<qint64> &made = plannedDates[u.targetId >= 0 ? qint64(u.targetId)
                                                          : -qint64(u.sameAs >= 0 ? u.sameAs : plan.size()) - 1];
        auto dateTaken = [&](double d) { return liveNoms.contains(QlMsKey(d)) || made.contains(QlMsKey(d)); };
        for (int nrow : nomRows.rowsOf(u.srcId)) {
            PlanNom n;
            n.row = nrow;
            n.srcId = intAt(noms, nrow, t.NomId);
            n.date = noms.ValueAt(nrow, t.NomDate).toDouble();
            const qint64 key = QlMsKey(n.date);
            if (dateTaken(n.date)) {
                const TQlClashAnswer answer =
                    SettleDate(!options.NewGroup && options.TakeNoms, OnNomClash, u.name, n.date, dateTaken);
                if (answer.action == TQlClashAnswer::Insert) {
                    // Into one made by an earlier row: the write finds it
                    // by its date.
                    n.targetId = liveNoms.value(key, -1);
                } else if (answer.action == TQlClashAnswer::Rename) {
                    n.date = answer.Date;
                } else {
                    ++stats.Skipped;
                    continue;
                }
            }
            if (n.targetId < 0)
                made.insert(QlMsKey(n.date));
            u.noms.append(n);
        }
        plan.append(u);
    }

    // ---- Write: one transaction, all or nothing. New keys: at most as many
    // as the plan may create, drawn per counter as one block inside the
    // transaction; what is left over goes back.
    TQlNewIDBlocks keys(db, t.CounterTable);
    keys.Reserve(t.GroupCounter, options.NewGroup ? 1 : 0);
    for (const PlanUnit &u : std::as_const(plan)) {
        if (u.sameAs < 0 && u.targetId < 0)
            keys.Reserve(t.UnitCounter, 1);
        keys.Reserve(t.EntwCounter, entwRows.rowsOf(u.srcId).size());
        for (const PlanNom &n : u.noms) {
            if (n.targetId < 0)
                keys.Reserve(t.NomCounter, 1);
            for (int i = 0; i < t.Tests.size(); ++i)
                keys.Reserve(t.Tests.at(i).Counter, testRows[size_t(i)].rowsOf(n.srcId).size());
        }
    }
    const qint64 maximum = 10 * qint64(plan.size());
    WriteAll(keys, [&] {
        TQlMammoImportStats written = stats;
        auto groupTable = QlAppendOnlyTable(db, t.GroupTable);
        auto unitTable = QlAppendOnlyTable(db, t.UnitTable);
        auto entwTable = QlAppendOnlyTable(db, t.EntwTable);
        auto nomTable = QlAppendOnlyTable(db, t.NomTable);
        std::vector<std::unique_ptr<QlTable>> testTables;
        for (const TQlMammoTestTable &test : t.Tests)
            testTables.push_back(QlAppendOnlyTable(db, test.Table));

        int32_t groupId = options.GroupID;
        if (options.NewGroup) {
            std::unique_ptr<TQlDataRecord> group = m_records.NewGroup(options.NewGroupName.trimmed());
            group->SetID(keys.Next(t.GroupCounter));
            QlInsertRecord(*groupTable, *group);
            groupId = group->ID();
            ++written.Groups;
        }
        written.GroupID = groupId;

        // The reference values of each unit written to, by date: read once
        // per unit (none for a unit made here), then kept up to date.
        QHash<int32_t, QHash<qint64, int32_t>> nomsOfUnit;
        QVector<int32_t> unitIds(plan.size(), -1);
        QVector<int32_t> unitStdEntw(plan.size(), -1);
        QVector<QHash<QString, int32_t>> unitEntwNames(plan.size());
        for (int p = 0; p < plan.size(); ++p) {
            PlanUnit &u = plan[p];
            const int owner = u.sameAs >= 0 ? u.sameAs : p;
            const bool create = u.sameAs < 0 && u.targetId < 0;
            int32_t unitId = u.sameAs >= 0 ? unitIds.at(owner) : u.targetId;
            std::unique_ptr<TQlDataRecord> unit;
            if (create) {
                unit = readForeign(t.UnitTable, [&] {
                    units.GotoRow(u.row);
                    return m_records.ReadUnit(units, format);
                });
                unitId = keys.Next(t.UnitCounter);
                nomsOfUnit.insert(unitId, {});
                unit->SetID(unitId);
                unit->SetParentID(groupId);
                m_records.SetUnitName(*unit, u.name);
            } else if (u.sameAs < 0) {
                unitEntwNames[p] = liveNames(db, entwSql, unitId);
                QlQuery q(db);
                q.setSql(QStringLiteral("select %1 from %2 where %3=:id:").arg(t.UnitStdEntw, t.UnitTable, t.UnitId));
                q.setParam(0, unitId);
                q.open();
                unitStdEntw[p] = q.isEmpty() ? -1 : q.field(0).asInteger();
            }
            unitIds[p] = unitId;
            QHash<QString, int32_t> &entwNames = unitEntwNames[owner];
            if (OnProgress)
                OnProgress(u.name, QString(), 10 * qint64(p), maximum);

            // Processors: matched by name, else created.
            QHash<int32_t, int32_t> entwMap;   // exported id -> id here
            for (int erow : entwRows.rowsOf(u.srcId)) {
                const QString name = entws.ValueAt(erow, t.EntwName).toString();
                const int32_t srcId = intAt(entws, erow, t.EntwId);
                if (entwNames.contains(name)) {
                    entwMap.insert(srcId, entwNames.value(name));
                    continue;
                }
                std::unique_ptr<TQlDataRecord> entw = readForeign(t.EntwTable, [&] {
                    entws.GotoRow(erow);
                    return m_records.ReadEntw(entws, format);
                });
                entw->SetID(keys.Next(t.EntwCounter));
                entw->SetParentID(unitId);
                QlInsertRecord(*entwTable, *entw);
                entwNames.insert(name, entw->ID());
                entwMap.insert(srcId, entw->ID());
                ++written.Entws;
            }
            const int32_t srcStd = intAt(units, u.row, t.UnitStdEntw);
            if (create) {
                m_records.SetStdEntw(*unit, entwMap.value(srcStd, -1));
                QlInsertRecord(*unitTable, *unit);
                unitStdEntw[p] = m_records.StdEntw(*unit);
                ++written.Units;
            } else if (entwMap.contains(srcStd) && entwMap.value(srcStd) != unitStdEntw.at(owner)) {
                // A unit joined takes the exported standard processor (as
                // it is called here); its other fields stay.
                QlQuery update(db);
                update.setSql(QStringLiteral("update %1 set %2=:entw: where %3=:id:").arg(t.UnitTable, t.UnitStdEntw, t.UnitId));
                update.setParam(0, entwMap.value(srcStd));
                update.setParam(1, unitId);
                update.execSql();
                unitStdEntw[owner] = entwMap.value(srcStd);
            }
            const int32_t stdEntw = unitStdEntw.at(owner);
            if (OnProgress)
                OnProgress(u.name, QString(), 10 * qint64(p) + 2, maximum);

            for (const PlanNom &n : std::as_const(u.noms)) {
                int32_t nomId = n.targetId;
                auto known = nomsOfUnit.find(unitId);
                if (known == nomsOfUnit.end())
                    known = nomsOfUnit.insert(unitId, liveDates(db, nomSql, unitId));
                // A reference value of another plan of this unit, or of a
                // unit joined twice, may already be there.
                if (nomId < 0)
                    nomId = known->value(QlMsKey(n.date), -1);
                bool madeNow = false;   // a reference value made now has no tests yet
                if (nomId < 0) {
                    std::unique_ptr<TQlDataRecord> nom = readForeign(t.NomTable, [&] {
                        noms.GotoRow(n.row);
                        return m_records.ReadNom(noms, format);
                    });
                    nom->SetID(keys.Next(t.NomCounter));
                    nom->SetParentID(unitId);
                    m_records.SetNomDate(*nom, n.date);
                    QlInsertRecord(*nomTable, *nom);
                    nomId = nom->ID();
                    known->insert(QlMsKey(n.date), nomId);
                    madeNow = true;
                    ++written.Noms;
                }
                if (OnProgress)
                    OnProgress(u.name, QlShortDate(n.date), 10 * qint64(p) + 2, maximum);

                for (int i = 0; i < t.Tests.size(); ++i) {
                    const TQlMammoTestTable &test = t.Tests.at(i);
                    TQlWorkTable &tests = *source.Tests[size_t(i)];
                    QHash<qint64, int32_t> dates =
                        madeNow ? QHash<qint64, int32_t>() : liveDates(db, testSql.at(i), nomId);
                    for (int trow : testRows[size_t(i)].rowsOf(n.srcId)) {
                        const qint64 key = QlMsKey(tests.ValueAt(trow, test.Date).toDouble());
                        // A test of that time is there already: it is kept.
                        if (dates.contains(key))
                            continue;
                        std::unique_ptr<TQlDataRecord> record = readForeign(test.Table, [&] {
                            tests.GotoRow(trow);
                            return m_records.ReadTest[size_t(i)](tests, format);
                        });
                        record->SetID(keys.Next(test.Counter));
                        record->SetParentID(nomId);
                        // A processor that did not travel with the export
                        // (one deleted at the source) becomes the unit's
                        // standard one: the exported id means nothing here.
                        if (!test.Entw.isEmpty())
                            m_records.SetTestEntw(*record, entwMap.value(intAt(tests, trow, test.Entw), stdEntw));
                        QlInsertRecord(*testTables[size_t(i)], *record);
                        dates.insert(key, record->ID());
                        ++written.Tests[i];
                    }
                    if (OnProgress && i == 0)
                        OnProgress(u.name, QlShortDate(n.date), 10 * qint64(p) + 5, maximum);
                }
            }
            if (OnProgress)
                OnProgress(u.name, QString(), 10 * qint64(p + 1), maximum);
        }
        stats = written;
    });
    return stats;
}

qint64 QlMammoBuildContainer(const TQlMammoExchangeTables &tables, const QString &dir, uint32_t moduleId,
                             uint32_t format, const QStringList &unitNames, double fromDate, double toDate,
                             const TQlProgress &zipProgress)
{
    TQlExportInfo info;
    info.FromDate = fromDate;
    info.ToDate = toDate;
    info.Names = unitNames;
    // Only the files the writer produced: a table without memo text may
    // come without its memo file.
    QStringList files;
    const QDir folder(dir);
    for (const QString &name : tables.ExportFileNames()) {
        if (name.endsWith(QLatin1String(".db")) || folder.exists(name))
            files.append(name);
    }
    return QlWriteContainer(dir, moduleId, format, info, files, zipProgress);
}

QVector<TQlExportItem> QlMammoGroupList(const TQlMammoExchangeTables &tables, const QString &databaseName)
{
    return QlExportRangeList(databaseName, tables.GroupTable, {0}, tables.GroupId, tables.GroupName);
}

QVector<TQlExportItem> QlMammoUnitList(const TQlMammoExchangeTables &tables, const QString &databaseName,
                                       int32_t groupId)
{
    return QlExportRangeList(databaseName, tables.UnitTable, {0, groupId}, tables.UnitId, tables.UnitName);
}
