// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkimport.h"
#include "vkimporttexts.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlnewid.h"
#include "vkexport.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace Varm {

using namespace VKImportTexts;

namespace {

// The rows of a work table by the value of one key column, gathered in one
// pass, in table order: the import asks it per unit and reference value
// instead of reading the whole table each time.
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

// Each record class has its reader per export format.
void readUnit(TVKMammo &record, TQlWorkTable &table, int row, int format)
{
    table.GotoRow(row);
    record.NoIDRead();
    if (format <= 4)
        record.read_expv4_Fields(table);
    else
        record.ReadFields(table);
}

void readNom(TVKNom &record, TQlWorkTable &table, int row, int format)
{
    table.GotoRow(row);
    record.NoIDRead();
    if (format <= 4)
        record.read_expv4_Fields(table);
    else if (format == 5)
        record.read_expv5_Fields(table);
    else
        record.ReadFields(table);
}

void readDaily(TVKDaily &record, TQlWorkTable &table, int row, int format)
{
    table.GotoRow(row);
    record.NoIDRead();
    if (format <= 3)
        record.ReadExp3Fields(table);
    else if (format == 4)
        record.read_expv4_Fields(table);
    else
        record.ReadFields(table);
}

void readWeekly(TVKWeekly &record, TQlWorkTable &table, int row, int format)
{
    table.GotoRow(row);
    record.NoIDRead();
    if (format <= 4)
        record.read_expv4_Fields(table);
    else
        record.ReadFields(table);
}

} // namespace

// ---------------------------------------------------------------------------
// The file

TVKImportFileInfo VKReadFileHeader(const QString &path)
{
    TVKImportFileInfo info;
    const TQlContainerHead head = QlReadContainerHead(path);
    switch (head.status) {
    case TQlContainerHead::Unreadable:
    case TQlContainerHead::NotContainer:
        info.Message = VKXText(TxtNoQuillane, QStringLiteral("Die Datei ist keine Quillane Datei."));
        return info;
    case TQlContainerHead::OtherProduct:
        info.Message = VKXText(TxtNoQuillane3, QStringLiteral("Die Datei ist keine Quillane 3.0 Datei."));
        return info;
    default:
        break;
    }
    if (head.header.ModuleID != QlExport::ModulePhantom) {
        info.Message = VKXText(TxtNoMammo, QStringLiteral("Die Datei enthält keine Daten für die Mammographie."));
        return info;
    }
    if (head.header.FormatNumber > VKExportFormat) {
        info.Message = VKXText(TxtTooNew, QStringLiteral("Die Datei wurde von einer neueren Quillane Version erstellt "
                                                         "und kann nicht gelesen werden."));
        return info;
    }
    // Rows of formats below 3 have no reader; taking them as format 4 would
    // store misread values.
    if (head.header.FormatNumber < 3) {
        info.Message = VKXText(TxtTooOld, QStringLiteral("Die Datei wurde von einer zu alten Quillane Version "
                                                         "erstellt und kann nicht gelesen werden."));
        return info;
    }
    if (head.status == TQlContainerHead::BadChunk) {
        info.Message = damagedText();
        return info;
    }
    info.TakeContainer(head, fkContainer);
    return info;
}

// ---------------------------------------------------------------------------
// The unpacked tables

TVKImportSource VKLoadImportSource(const QString &dir, int formatNumber, const TQlProgress &progress)
{
    TVKImportSource source;
    source.Format = formatNumber;
    const QDir folder(dir);
    int step = 0;
    auto load = [&](const QString &name, const QStringList &keys, bool optional) {
        const QString path = folder.filePath(name);
        std::unique_ptr<TQlWorkTable> table;
        if (optional && !QFileInfo::exists(path)) {
            // An export without reference values: no tests come with it.
            table = std::make_unique<TQlWorkTable>(keys);
        } else {
            if (!QFileInfo::exists(path))
                throw QlException(withSub(TxtIncomplete, QStringLiteral("Die Exportdatei ist unvollständig: {1}"), name));
            try {
                table = TQlWorkTable::Load(path);
            } catch (const QlException &e) {
                throw QlException(damagedText() + QStringLiteral(" (") + name + QStringLiteral(": ") + e.message()
                                  + QLatin1Char(')'));
            }
            const QString missing = table->MissingColumn(keys);
            if (!missing.isEmpty())
                throw QlException(withSub(TxtIncomplete, QStringLiteral("Die Exportdatei ist unvollständig: {1}"),
                                          name + QStringLiteral(": ") + missing));
        }
        if (progress)
            progress(++step, 5);
        return table;
    };
    source.Units = load(QStringLiteral("expma.db"), {QStringLiteral("MaID"), QStringLiteral("MaName"),
                                                     QStringLiteral("MaStdEntw")}, false);
    source.Entws = load(QStringLiteral("expem.db"), {QStringLiteral("MeID"), QStringLiteral("MeFkmaid"),
                                                     QStringLiteral("MeName")}, false);
    source.Noms = load(QStringLiteral("expnom.db"), {QStringLiteral("MnID"), QStringLiteral("MnFkmaID"),
                                                     QStringLiteral("MnDate")}, true);
    source.Dailies = load(QStringLiteral("expda.db"), {QStringLiteral("MdID"), QStringLiteral("MdFkMnID"),
                                                       QStringLiteral("MdFkMeID"), QStringLiteral("MdDate")}, false);
    source.Weeklies = load(QStringLiteral("expwe.db"), {QStringLiteral("MwID"), QStringLiteral("MwFkMnID"),
                                                        QStringLiteral("MwDate")}, false);
    return source;
}

// ---------------------------------------------------------------------------
// Merging

// A rename the handler answers with a name or date in use leaves the record
// out: the rename dialogs never accept one.
TVKImportMerger::TVKImportMerger(const QString &databaseName)
    : TQlImportMerger(databaseName, TQlRefusedRename::Skip)
{
}

namespace {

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

// Live names or dates of one parent, read once.
QHash<QString, int32_t> liveUnits(const QString &db, int32_t groupId)
{
    QHash<QString, int32_t> units;
    QlQuery q(db);
    q.setSql(QStringLiteral("select MaID, MaName from maanl where MaDeleted=0 and MaFkmgID=:g:"));
    q.setParam(QStringLiteral("g"), groupId);
    q.open();
    for (q.first(); !q.eof(); q.next())
        units.insert(q.fieldByName(QStringLiteral("MaName")).asString(), q.fieldByName(QStringLiteral("MaID")).asInteger());
    return units;
}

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

QHash<QString, int32_t> liveEntws(const QString &db, int32_t unitId)
{
    QHash<QString, int32_t> entws;
    if (unitId < 0)
        return entws;
    QlQuery q(db);
    q.setSql(QStringLiteral("select MeID, MeName from maem where MeDeleted=0 and MeFkmaid=:u: order by MeID"));
    q.setParam(0, unitId);
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const QString name = q.field(1).asString();
        if (!entws.contains(name))
            entws.insert(name, q.field(0).asInteger());
    }
    return entws;
}

const QString NomDatesSql = QStringLiteral("select MnID, MnDate from man where MnDeleted=0 and MnFkmaID=:p:");
const QString DailyDatesSql = QStringLiteral("select MdID, MdDate from mad where MdDeleted=0 and MdFkMnID=:p:");
const QString WeeklyDatesSql = QStringLiteral("select MwID, MwDate from maw where MwDeleted=0 and MwFkMnID=:p:");

} // namespace

TVKImportStats TVKImportMerger::Run(const TVKImportSource &source, const TVKImportOptions &options)
{
    const QString db = DatabaseName();
    TVKImportStats stats;
    TQlWorkTable &units = *source.Units;
    TQlWorkTable &entws = *source.Entws;
    TQlWorkTable &noms = *source.Noms;
    TQlWorkTable &dailies = *source.Dailies;
    TQlWorkTable &weeklies = *source.Weeklies;
    const int format = source.Format;

    if (options.NewGroup && options.NewGroupName.trimmed().isEmpty())
        throw QlException(VKXText(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben.")));
    if (!options.NewGroup)
        RequireTargetGroup(QStringLiteral("select MgID from mag where MgDeleted=0 and MgID=:g:"), options.GroupID);

    const RowsByKey nomRows(noms, QStringLiteral("MnFkmaID"));
    const RowsByKey entwRows(entws, QStringLiteral("MeFkmaid"));
    const RowsByKey dailyRows(dailies, QStringLiteral("MdFkMnID"));
    const RowsByKey weeklyRows(weeklies, QStringLiteral("MwFkMnID"));

    // ---- Plan: settle every clash before anything is written.
    const QHash<QString, int32_t> live = options.NewGroup ? QHash<QString, int32_t>() : liveUnits(db, options.GroupID);
    QHash<QString, int> planned;   // names this import creates -> plan index
    QVector<PlanUnit> plan;
    for (int row = 0; row < units.recordCount(); ++row) {
        PlanUnit u;
        u.row = row;
        u.srcId = intAt(units, row, QStringLiteral("MaID"));
        u.name = units.ValueAt(row, QStringLiteral("MaName")).toString();
        auto taken = [&](const QString &name) { return live.contains(name) || planned.contains(name); };
        if (planned.contains(u.name)) {
            u.sameAs = planned.value(u.name);
        } else if (live.contains(u.name)) {
            const TVKClashAnswer answer = SettleName(!options.NewGroup && options.MergeUnits, OnUnitClash, u.name, taken);
            if (answer.action == TVKClashAnswer::Insert) {
                u.targetId = live.value(u.name);
            } else if (answer.action == TVKClashAnswer::Rename) {
                u.name = answer.Name;
            } else {
                ++stats.Skipped;
                continue;
            }
        }
        if (u.targetId < 0 && u.sameAs < 0)
            planned.insert(u.name, int(plan.size()));

        // Reference values: those of an existing unit may clash.
        const int32_t liveUnit = u.sameAs >= 0 ? -1 : u.targetId;
        const QHash<qint64, int32_t> liveNoms = liveDates(db, NomDatesSql, liveUnit);
        QSet<qint64> plannedDates;
        for (int nrow : nomRows.rowsOf(u.srcId)) {
            PlanNom n;
            n.row = nrow;
            n.srcId = intAt(noms, nrow, QStringLiteral("MnID"));
            n.date = noms.ValueAt(nrow, QStringLiteral("MnDate")).toDouble();
            const qint64 key = QlMsKey(n.date);
            if (liveNoms.contains(key)) {
                auto dateTaken = [&](double d) { return liveNoms.contains(QlMsKey(d)) || plannedDates.contains(QlMsKey(d)); };
                const TVKClashAnswer answer =
                    SettleDate(!options.NewGroup && options.TakeNoms, OnNomClash, u.name, n.date, dateTaken);
                if (answer.action == TVKClashAnswer::Insert) {
                    n.targetId = liveNoms.value(key);
                } else if (answer.action == TVKClashAnswer::Rename) {
                    n.date = answer.Date;
                } else {
                    ++stats.Skipped;
                    continue;
                }
            }
            if (n.targetId < 0)
                plannedDates.insert(QlMsKey(n.date));
            u.noms.append(n);
        }
        plan.append(u);
    }

    // ---- Write: one transaction, all or nothing.
    // New keys: at most as many as the plan may create, drawn per counter
    // as one block inside the transaction; what is left over goes back.
    QlNewIDBlocks keys(db, QStringLiteral("manum"));
    keys.Reserve(QStringLiteral("ntgid"), options.NewGroup ? 1 : 0);
    for (const PlanUnit &u : std::as_const(plan)) {
        if (u.sameAs < 0 && u.targetId < 0)
            keys.Reserve(QStringLiteral("ntmid"), 1);
        keys.Reserve(QStringLiteral("nteid"), entwRows.rowsOf(u.srcId).size());
        for (const PlanNom &n : u.noms) {
            if (n.targetId < 0)
                keys.Reserve(QStringLiteral("ntnid"), 1);
            keys.Reserve(QStringLiteral("ntdid"), dailyRows.rowsOf(n.srcId).size());
            keys.Reserve(QStringLiteral("ntwid"), weeklyRows.rowsOf(n.srcId).size());
        }
    }
    auto newId = [&](const char *column) { return keys.Next(QString::fromLatin1(column)); };
    const qint64 maximum = 10 * qint64(plan.size());
    WriteAll(keys, [&] {
        TVKImportStats written = stats;
        auto groupTable = QlAppendOnlyTable(db, QStringLiteral("mag"));
        auto unitTable = QlAppendOnlyTable(db, QStringLiteral("maanl"));
        auto entwTable = QlAppendOnlyTable(db, QStringLiteral("maem"));
        auto nomTable = QlAppendOnlyTable(db, QStringLiteral("man"));
        auto dailyTable = QlAppendOnlyTable(db, QStringLiteral("mad"));
        auto weeklyTable = QlAppendOnlyTable(db, QStringLiteral("maw"));

        int32_t groupId = options.GroupID;
        if (options.NewGroup) {
            TVKGroup group;
            group.SetID(newId("ntgid"));
            group.SetName(options.NewGroupName.trimmed());
            QlInsertRecord(*groupTable, group);
            groupId = group.ID();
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
            std::unique_ptr<TVKMammo> unit;
            if (create) {
                unit = std::make_unique<TVKMammo>();
                readUnit(*unit, units, u.row, format);
                unitId = newId("ntmid");
                nomsOfUnit.insert(unitId, {});
                unit->SetID(unitId);
                unit->SetParentID(groupId);
                unit->SetName(u.name);
                unitEntwNames[p] = {};
            } else if (u.sameAs < 0) {
                unitEntwNames[p] = liveEntws(db, unitId);
                QlQuery q(db);
                q.setSql(QStringLiteral("select MaStdEntw from maanl where MaID=:id:"));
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
                const QString name = entws.ValueAt(erow, QStringLiteral("MeName")).toString();
                const int32_t srcId = intAt(entws, erow, QStringLiteral("MeID"));
                if (entwNames.contains(name)) {
                    entwMap.insert(srcId, entwNames.value(name));
                    continue;
                }
                TVKEntw entw;
                entws.GotoRow(erow);
                entw.NoIDRead();
                // The link to a film-processing configuration names one of
                // the exporting installation: it is not taken over.
                entw.ReadExpFields(entws);
                entw.SetID(newId("nteid"));
                entw.SetParentID(unitId);
                QlInsertRecord(*entwTable, entw);
                entwNames.insert(name, entw.ID());
                entwMap.insert(srcId, entw.ID());
                ++written.Entws;
            }
            if (create) {
                const int32_t srcStd = intAt(units, u.row, QStringLiteral("MaStdEntw"));
                unit->SetStdEntw(entwMap.value(srcStd, -1));
                QlInsertRecord(*unitTable, *unit);
                unitStdEntw[p] = unit->StdEntw();
                ++written.Units;
            }
            const int32_t stdEntw = unitStdEntw.at(owner);
            if (OnProgress)
                OnProgress(u.name, QString(), 10 * qint64(p) + 2, maximum);

            for (const PlanNom &n : std::as_const(u.noms)) {
                int32_t nomId = n.targetId;
                auto known = nomsOfUnit.find(unitId);
                if (known == nomsOfUnit.end())
                    known = nomsOfUnit.insert(unitId, liveDates(db, NomDatesSql, unitId));
                if (nomId < 0) {
                    // A reference value of another plan of this unit, or of
                    // a unit joined twice, may already be there.
                    nomId = known->value(QlMsKey(n.date), -1);
                }
                // A reference value made just now has no tests yet.
                bool madeNow = false;
                if (nomId < 0) {
                    TVKNom nom;
                    readNom(nom, noms, n.row, format);
                    nom.SetID(newId("ntnid"));
                    nom.SetParentID(unitId);
                    nom.SetDate(n.date);
                    QlInsertRecord(*nomTable, nom);
                    nomId = nom.ID();
                    known->insert(QlMsKey(n.date), nomId);
                    madeNow = true;
                    ++written.Noms;
                }
                if (OnProgress)
                    OnProgress(u.name, QlShortDate(n.date), 10 * qint64(p) + 2, maximum);

                QHash<qint64, int32_t> dailyDates = madeNow ? QHash<qint64, int32_t>() : liveDates(db, DailyDatesSql, nomId);
                for (int drow : dailyRows.rowsOf(n.srcId)) {
                    TVKDaily daily;
                    readDaily(daily, dailies, drow, format);
                    if (dailyDates.contains(QlMsKey(daily.Date())))
                        continue;
                    daily.SetID(newId("ntdid"));
                    daily.SetParentID(nomId);
                    // A processor that did not travel with the export (one
                    // deleted at the source) becomes the unit's standard one.
                    daily.SetEntwMasch(entwMap.value(intAt(dailies, drow, QStringLiteral("MdFkMeID")), stdEntw));
                    QlInsertRecord(*dailyTable, daily);
                    dailyDates.insert(QlMsKey(daily.Date()), daily.ID());
                    ++written.Dailies;
                }
                if (OnProgress)
                    OnProgress(u.name, QlShortDate(n.date), 10 * qint64(p) + 5, maximum);
                QHash<qint64, int32_t> weeklyDates = madeNow ? QHash<qint64, int32_t>() : liveDates(db, WeeklyDatesSql, nomId);
                for (int wrow : weeklyRows.rowsOf(n.srcId)) {
                    TVKWeekly weekly;
                    readWeekly(weekly, weeklies, wrow, format);
                    if (weeklyDates.contains(QlMsKey(weekly.Date())))
                        continue;
                    weekly.SetID(newId("ntwid"));
                    weekly.SetParentID(nomId);
                    QlInsertRecord(*weeklyTable, weekly);
                    weeklyDates.insert(QlMsKey(weekly.Date()), weekly.ID());
                    ++written.Weeklies;
                }
            }
            if (OnProgress)
                OnProgress(u.name, QString(), 10 * qint64(p + 1), maximum);
        }
        stats = written;
    });
    return stats;
}

} // namespace Varm
