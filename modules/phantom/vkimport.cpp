// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkimport.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlnewid.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkdialogsettings.h"
#include "vkexport.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

namespace {

enum : int32_t {
    TxtNomExists = 628,
    TxtTitle = 11450,
    TxtPageFile = 11451,
    TxtPagePrepare = 11452,
    TxtPageOptions = 11453,
    TxtPageImport = 11454,
    TxtBrowse = 11455,
    TxtDateRange = 11456,
    TxtUnits = 11457,
    TxtUnpacking = 11458,
    TxtPreparing = 11459,
    TxtNewGroup = 11460,
    TxtExistingGroup = 11461,
    TxtGroup = 11462,
    TxtMergeUnits = 11463,
    TxtTakeNoms = 11464,
    TxtUnit = 11465,
    TxtNom = 11466,
    TxtClose = 11467,
    TxtNoQuillane = 11468,
    TxtNoQuillane3 = 11469,
    TxtNoMammo = 11470,
    TxtTooNew = 11471,
    TxtDamaged = 11472,
    TxtTooOld = 11473,
    TxtUnitExistsCaption = 11474,
    TxtUnitInsert = 11475,
    TxtUnitRename = 11476,
    TxtNewName = 11477,
    TxtUnitExists = 11478,
    TxtNomExistsCaption = 11479,
    TxtNomInsert = 11480,
    TxtNomRename = 11481,
    TxtNewDate = 11482,
    TxtImportFailed = 11483,
    TxtIncomplete = 11484,
    TxtArchiveTooLarge = 11485,
    TxtNoGroupName = 11486,
    TxtNext = 11422,
    TxtCancel = 11424,
    TxtBack = 11423,
};

const QString DialogSection = QStringLiteral("Import");

QString withSub(int32_t id, const QString &german, const QString &sub)
{
    QString text = VKXText(id, german);
    const qsizetype at = text.indexOf(QLatin1String("{1}"));
    return at < 0 ? text + QLatin1Char(' ') + sub : text.replace(at, 3, sub);
}

QString damagedText()
{
    return VKXText(TxtDamaged, QStringLiteral("Die Datei ist beschädigt. Kein Import möglich."));
}

QString errorText(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

// Dates are matched to the millisecond, as they are stored.
qint64 msKey(double day)
{
    return qint64(std::llround(day * 86400000.0));
}

QString shortDate(double day)
{
    return QLocale().toString(QlTDateTime::toDate(day), QLocale::ShortFormat);
}

std::unique_ptr<QlTable> appendTable(const QString &db, const QString &name)
{
    // Its range holds no row: the table is only appended to.
    auto table = std::make_unique<QlTable>(db, name);
    table->setRange({-4711}, {-4711});
    table->open();
    return table;
}

void insertRecord(QlTable &table, TVKDataRecord &record)
{
    table.insert();
    try {
        record.WriteFields(table);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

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
    info.FileKind = fkContainer;
    info.FormatNumber = int(head.header.FormatNumber);
    if (head.hasInfo) {
        info.FromDate = head.info.FromDate;
        info.ToDate = head.info.ToDate;
        info.UnitNames = head.info.Names;
    }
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

TVKImportMerger::TVKImportMerger(const QString &databaseName) : m_databaseName(databaseName) {}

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
        dates.insert(msKey(q.field(1).asFloat()), q.field(0).asInteger());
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
    const QString db = m_databaseName;
    TVKImportStats stats;
    TQlWorkTable &units = *source.Units;
    TQlWorkTable &entws = *source.Entws;
    TQlWorkTable &noms = *source.Noms;
    TQlWorkTable &dailies = *source.Dailies;
    TQlWorkTable &weeklies = *source.Weeklies;
    const int format = source.Format;

    if (options.NewGroup && options.NewGroupName.trimmed().isEmpty())
        throw QlException(VKXText(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben.")));
    if (!options.NewGroup) {
        QlQuery q(db);
        q.setSql(QStringLiteral("select MgID from mag where MgDeleted=0 and MgID=:g:"));
        q.setParam(0, options.GroupID);
        q.open();
        if (q.isEmpty())
            throw QlException(QStringLiteral("The target group %1 does not exist.").arg(options.GroupID));
    }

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
            TVKClashAnswer answer;
            if (!options.NewGroup && options.MergeUnits)
                answer.action = TVKClashAnswer::Insert;
            else if (OnUnitClash)
                answer = OnUnitClash(u.name, taken);
            if (answer.action == TVKClashAnswer::Insert) {
                u.targetId = live.value(u.name);
            } else if (answer.action == TVKClashAnswer::Rename && !answer.Name.trimmed().isEmpty()
                       && !taken(answer.Name.trimmed())) {
                u.name = answer.Name.trimmed();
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
            const qint64 key = msKey(n.date);
            if (liveNoms.contains(key)) {
                auto dateTaken = [&](double d) { return liveNoms.contains(msKey(d)) || plannedDates.contains(msKey(d)); };
                TVKClashAnswer answer;
                if (!options.NewGroup && options.TakeNoms)
                    answer.action = TVKClashAnswer::Insert;
                else if (OnNomClash)
                    answer = OnNomClash(u.name, n.date, dateTaken);
                if (answer.action == TVKClashAnswer::Insert) {
                    n.targetId = liveNoms.value(key);
                } else if (answer.action == TVKClashAnswer::Rename && !dateTaken(answer.Date)) {
                    n.date = answer.Date;
                } else {
                    ++stats.Skipped;
                    continue;
                }
            }
            if (n.targetId < 0)
                plannedDates.insert(msKey(n.date));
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
    QlDatabase::runExclusive(db, [&] {
        TVKImportStats written = stats;
        auto groupTable = appendTable(db, QStringLiteral("mag"));
        auto unitTable = appendTable(db, QStringLiteral("maanl"));
        auto entwTable = appendTable(db, QStringLiteral("maem"));
        auto nomTable = appendTable(db, QStringLiteral("man"));
        auto dailyTable = appendTable(db, QStringLiteral("mad"));
        auto weeklyTable = appendTable(db, QStringLiteral("maw"));

        int32_t groupId = options.GroupID;
        if (options.NewGroup) {
            TVKGroup group;
            group.SetID(newId("ntgid"));
            group.SetName(options.NewGroupName.trimmed());
            insertRecord(*groupTable, group);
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
                insertRecord(*entwTable, entw);
                entwNames.insert(name, entw.ID());
                entwMap.insert(srcId, entw.ID());
                ++written.Entws;
            }
            if (create) {
                const int32_t srcStd = intAt(units, u.row, QStringLiteral("MaStdEntw"));
                unit->SetStdEntw(entwMap.value(srcStd, -1));
                insertRecord(*unitTable, *unit);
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
                    nomId = known->value(msKey(n.date), -1);
                }
                // A reference value made just now has no tests yet.
                bool madeNow = false;
                if (nomId < 0) {
                    TVKNom nom;
                    readNom(nom, noms, n.row, format);
                    nom.SetID(newId("ntnid"));
                    nom.SetParentID(unitId);
                    nom.SetDate(n.date);
                    insertRecord(*nomTable, nom);
                    nomId = nom.ID();
                    known->insert(msKey(n.date), nomId);
                    madeNow = true;
                    ++written.Noms;
                }
                if (OnProgress)
                    OnProgress(u.name, shortDate(n.date), 10 * qint64(p) + 2, maximum);

                QHash<qint64, int32_t> dailyDates = madeNow ? QHash<qint64, int32_t>() : liveDates(db, DailyDatesSql, nomId);
                for (int drow : dailyRows.rowsOf(n.srcId)) {
                    TVKDaily daily;
                    readDaily(daily, dailies, drow, format);
                    if (dailyDates.contains(msKey(daily.Date())))
                        continue;
                    daily.SetID(newId("ntdid"));
                    daily.SetParentID(nomId);
                    // A processor that did not travel with the export (one
                    // deleted at the source) becomes the unit's standard one.
                    daily.SetEntwMasch(entwMap.value(intAt(dailies, drow, QStringLiteral("MdFkMeID")), stdEntw));
                    insertRecord(*dailyTable, daily);
                    dailyDates.insert(msKey(daily.Date()), daily.ID());
                    ++written.Dailies;
                }
                if (OnProgress)
                    OnProgress(u.name, shortDate(n.date), 10 * qint64(p) + 5, maximum);
                QHash<qint64, int32_t> weeklyDates = madeNow ? QHash<qint64, int32_t>() : liveDates(db, WeeklyDatesSql, nomId);
                for (int wrow : weeklyRows.rowsOf(n.srcId)) {
                    TVKWeekly weekly;
                    readWeekly(weekly, weeklies, wrow, format);
                    if (weeklyDates.contains(msKey(weekly.Date())))
                        continue;
                    weekly.SetID(newId("ntwid"));
                    weekly.SetParentID(nomId);
                    insertRecord(*weeklyTable, weekly);
                    weeklyDates.insert(msKey(weekly.Date()), weekly.ID());
                    ++written.Weeklies;
                }
            }
            if (OnProgress)
                OnProgress(u.name, QString(), 10 * qint64(p + 1), maximum);
        }
        keys.GiveBack();
        stats = written;
    });
    return stats;
}

// ---------------------------------------------------------------------------
// Clash dialogs

namespace {

QPushButton *addOkCancel(QDialog *dialog, QVBoxLayout *layout)
{
    auto *row = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Ok"), dialog);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(VKXText(TxtCancel, QStringLiteral("Abbruch")), dialog);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return ok;
}

QLabel *errorLabel(QDialog *dialog)
{
    auto *label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("ErrorLabel"));
    label->setStyleSheet(QStringLiteral("color: red"));
    label->hide();
    return label;
}

} // namespace

TVKMammoImportRenameDialog::TVKMammoImportRenameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVKMammoImportRenameDialog"));
    setWindowTitle(VKXText(TxtUnitExistsCaption, QStringLiteral("Mammoanlage existiert bereits")));
    auto *layout = new QVBoxLayout(this);
    RadioButton1 = new QRadioButton(VKXText(TxtUnitInsert, QStringLiteral("Daten in existierende Mammoanlage einfügen")), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(VKXText(TxtUnitRename, QStringLiteral("Mammoanlage umbenennen")), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(new QLabel(VKXText(TxtNewName, QStringLiteral("neuer Name:")), this));
    layout->addWidget(Edit1);
    ErrorLabel = errorLabel(this);
    layout->addWidget(ErrorLabel);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TVKMammoImportRenameDialog::OKButtonClick);
    connect(RadioButton2, &QRadioButton::toggled, Edit1, &QLineEdit::setEnabled);
}

void TVKMammoImportRenameDialog::SetName(const QString &name)
{
    Edit1->setText(name);
}

TVKClashAnswer TVKMammoImportRenameDialog::Answer() const
{
    TVKClashAnswer answer;
    if (result() != QDialog::Accepted)
        return answer;
    answer.action = RadioButton2->isChecked() ? TVKClashAnswer::Rename : TVKClashAnswer::Insert;
    answer.Name = Edit1->text().trimmed();
    return answer;
}

void TVKMammoImportRenameDialog::OKButtonClick()
{
    if (RadioButton2->isChecked()) {
        const QString name = Edit1->text().trimmed();
        if (name.isEmpty() || (m_taken && m_taken(name))) {
            ErrorLabel->setText(VKXText(TxtUnitExists, QStringLiteral("Es existiert bereits eine Mammoanlage mit diesem Namen.")));
            ErrorLabel->show();
            Edit1->setFocus();
            Edit1->selectAll();
            return;
        }
    }
    accept();
}

TVKNomImportRenameDialog::TVKNomImportRenameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVKNomImportRenameDialog"));
    setWindowTitle(VKXText(TxtNomExistsCaption, QStringLiteral("Bezugswert existiert bereits")));
    auto *layout = new QVBoxLayout(this);
    RadioButton1 = new QRadioButton(VKXText(TxtNomInsert, QStringLiteral("Daten in existierenden Bezugswert einfügen")), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(VKXText(TxtNomRename, QStringLiteral("Bezugswert umbenennen")), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    Edit1 = new QDateTimeEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setCalendarPopup(true);
    Edit1->setEnabled(false);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addWidget(new QLabel(VKXText(TxtNewDate, QStringLiteral("neuer Datum:")), this));
    layout->addWidget(Edit1);
    ErrorLabel = errorLabel(this);
    layout->addWidget(ErrorLabel);
    QPushButton *ok = addOkCancel(this, layout);
    connect(ok, &QPushButton::clicked, this, &TVKNomImportRenameDialog::OKButtonClick);
    connect(RadioButton2, &QRadioButton::toggled, Edit1, &QDateTimeEdit::setEnabled);
}

void TVKNomImportRenameDialog::SetDate(double date)
{
    Edit1->setDateTime(QlTDateTime::toDateTime(date));
}

TVKClashAnswer TVKNomImportRenameDialog::Answer() const
{
    TVKClashAnswer answer;
    if (result() != QDialog::Accepted)
        return answer;
    answer.action = RadioButton2->isChecked() ? TVKClashAnswer::Rename : TVKClashAnswer::Insert;
    answer.Date = QlTDateTime::fromDateTime(Edit1->dateTime());
    return answer;
}

void TVKNomImportRenameDialog::OKButtonClick()
{
    if (RadioButton2->isChecked() && m_taken && m_taken(QlTDateTime::fromDateTime(Edit1->dateTime()))) {
        ErrorLabel->setText(VKXText(TxtNomExists, QStringLiteral("Es existiert bereits ein Bezugswert mit diesem Datum.")));
        ErrorLabel->show();
        Edit1->setFocus();
        return;
    }
    accept();
}

// ---------------------------------------------------------------------------
// The wizard

TVKImportDialog::TVKImportDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TVKImportDialog"));
    buildForm();
}

TVKImportDialog::~TVKImportDialog()
{
    CleanUp();
}

void TVKImportDialog::buildForm()
{
    setWindowTitle(VKXText(TxtTitle, QStringLiteral("Datenimport")));
    setMinimumWidth(520);
    auto *layout = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    layout->addWidget(Notebook1);
    auto label = [](QWidget *parent, int32_t id, const QString &german) { return new QLabel(VKXText(id, german), parent); };

    auto *page0 = new QWidget;
    auto *g0 = new QGridLayout(page0);
    g0->addWidget(label(page0, TxtPageFile, QStringLiteral("Dateiauswahl")), 0, 0, 1, 2);
    Edit1 = new QLineEdit(page0);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Edit1->setProperty("SaveToRegistry", true);
    Edit1->setProperty("RegValueName", QStringLiteral("Edit1"));
    Button4 = new QPushButton(VKXText(TxtBrowse, QStringLiteral("&Durchsuchen")), page0);
    Button4->setObjectName(QStringLiteral("Button4"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Edit1, 1);
    fileRow->addWidget(Button4);
    g0->addLayout(fileRow, 1, 0, 1, 2);
    g0->addWidget(label(page0, TxtDateRange, QStringLiteral("Datumsbereich:")), 2, 0);
    DateRangeLabel = new QLabel(QStringLiteral("---"), page0);
    DateRangeLabel->setObjectName(QStringLiteral("DateRangeLabel"));
    g0->addWidget(DateRangeLabel, 2, 1);
    g0->addWidget(label(page0, TxtUnits, QStringLiteral("Enthaltene Mammoanlagen:")), 3, 0, 1, 2);
    ListBox1 = new QListWidget(page0);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMaximumHeight(140);
    g0->addWidget(ListBox1, 4, 0, 1, 2);
    g0->setColumnStretch(0, 1);
    MessageLabel = new QLabel(page0);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setStyleSheet(QStringLiteral("color: red"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setMinimumHeight(40);
    g0->addWidget(MessageLabel, 5, 0, 1, 2);
    g0->setRowStretch(6, 1);
    Notebook1->addWidget(page0);

    auto *page1 = new QWidget;
    auto *v1 = new QVBoxLayout(page1);
    v1->addWidget(label(page1, TxtPagePrepare, QStringLiteral("Vorbereitung")));
    v1->addWidget(label(page1, TxtUnpacking, QStringLiteral("Daten werden entpackt:")));
    ProgressBar1 = new QProgressBar(page1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    v1->addWidget(ProgressBar1);
    v1->addWidget(label(page1, TxtPreparing, QStringLiteral("Daten vorbereiten:")));
    ProgressBar2 = new QProgressBar(page1);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    v1->addWidget(ProgressBar2);
    v1->addStretch();
    Notebook1->addWidget(page1);

    auto *page2 = new QWidget;
    auto *g2 = new QGridLayout(page2);
    g2->addWidget(label(page2, TxtPageOptions, QStringLiteral("Importoptionen")), 0, 0, 1, 2);
    QLRadioButton1 = new QRadioButton(VKXText(TxtNewGroup, QStringLiteral("in neue Gruppe importieren:")), page2);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setChecked(true);
    QLEdit1 = new QLineEdit(page2);
    QLEdit1->setObjectName(QStringLiteral("QLEdit1"));
    QLRadioButton2 = new QRadioButton(VKXText(TxtExistingGroup, QStringLiteral("in bestehende Gruppe importieren:")), page2);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    GroupListLabel = label(page2, TxtGroup, QStringLiteral("Gruppe"));
    GroupList = new QComboBox(page2);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    QLCheckBox1 = new QCheckBox(VKXText(TxtMergeUnits, QStringLiteral("in bestehende Mammoanlagen einfügen")), page2);
    QLCheckBox1->setObjectName(QStringLiteral("QLCheckBox1"));
    QLCheckBox2 = new QCheckBox(VKXText(TxtTakeNoms, QStringLiteral("bestehende Bezugswerte überschreiben")), page2);
    QLCheckBox2->setObjectName(QStringLiteral("QLCheckBox2"));
    for (QWidget *w : std::initializer_list<QWidget *>{QLRadioButton1, QLRadioButton2, QLEdit1, QLCheckBox1, QLCheckBox2}) {
        w->setProperty("SaveToRegistry", true);
        w->setProperty("RegValueName", w->objectName());
    }
    g2->addWidget(QLRadioButton1, 1, 0);
    g2->addWidget(QLEdit1, 1, 1);
    g2->addWidget(QLRadioButton2, 2, 0, 1, 2);
    g2->addWidget(GroupListLabel, 3, 0);
    g2->addWidget(GroupList, 3, 1);
    g2->addWidget(QLCheckBox1, 4, 0, 1, 2);
    g2->addWidget(QLCheckBox2, 5, 0, 1, 2);
    g2->setRowStretch(6, 1);
    Notebook1->addWidget(page2);

    auto *page3 = new QWidget;
    auto *g3 = new QGridLayout(page3);
    g3->addWidget(label(page3, TxtPageImport, QStringLiteral("Import")), 0, 0, 1, 2);
    g3->addWidget(label(page3, TxtUnit, QStringLiteral("Mammoanlage:")), 1, 0);
    MammoLabel = new QLabel(page3);
    MammoLabel->setObjectName(QStringLiteral("MammoLabel"));
    g3->addWidget(MammoLabel, 1, 1);
    g3->addWidget(label(page3, TxtNom, QStringLiteral("Bezugswert:")), 2, 0);
    NomLabel = new QLabel(page3);
    NomLabel->setObjectName(QStringLiteral("NomLabel"));
    g3->addWidget(NomLabel, 2, 1);
    ProgressBar3 = new QProgressBar(page3);
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    g3->addWidget(ProgressBar3, 3, 0, 1, 2);
    g3->setRowStretch(4, 1);
    Notebook1->addWidget(page3);

    auto *buttons = new QHBoxLayout;
    Button3 = new QPushButton(VKXText(TxtBack, QStringLiteral("<< Zurück")), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->hide();
    Button1 = new QPushButton(VKXText(TxtNext, QStringLiteral("Weiter >>")), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(VKXText(TxtCancel, QStringLiteral("Abbruch")), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TVKImportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, &TVKImportDialog::Button4Click);
    connect(QLRadioButton1, &QRadioButton::toggled, this, &TVKImportDialog::RadioButtonClick);
    connect(QLRadioButton2, &QRadioButton::toggled, this, &TVKImportDialog::RadioButtonClick);
}

void TVKImportDialog::SetSourceNav(const TVKNav *nav)
{
    m_sourceGroup = nav ? nav->GroupRec()->ID() : -1;
}

void TVKImportDialog::SetClashHandlers(TVKUnitClash unit, TVKNomClash nom)
{
    m_unitClash = std::move(unit);
    m_nomClash = std::move(nom);
}

int TVKImportDialog::PageIndex() const
{
    return Notebook1->currentIndex();
}

QString TVKImportDialog::ErrorText() const
{
    return MessageLabel->text();
}

void TVKImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

void TVKImportDialog::FormShow()
{
    m_shown = true;
    ReadDialogSettings(this, DialogSection);
    if (!m_presetFile.isEmpty()) {
        Edit1->setText(m_presetFile);
        ReadFileHeader();
        Edit1->setEnabled(false);
        Button4->hide();
    } else if (!Edit1->text().isEmpty() && QFileInfo::exists(Edit1->text())) {
        ReadFileHeader();
    } else {
        FillHeaderInfo();
    }
    RadioButtonClick();
}

void TVKImportDialog::Button4Click()
{
    const QString name = QFileDialog::getOpenFileName(this, QString(), Edit1->text(),
                                                      QStringLiteral("Quillane 3.0 (*.ql3)"));
    if (name.isEmpty())
        return;
    Edit1->setText(name);
    ReadFileHeader();
}

void TVKImportDialog::ReadFileHeader()
{
    m_info = VKReadFileHeader(Edit1->text());
    MessageLabel->setText(m_info.Message);
    FillHeaderInfo();
}

void TVKImportDialog::FillHeaderInfo()
{
    ListBox1->clear();
    if (m_info.FileKind == fkNone) {
        DateRangeLabel->setText(QStringLiteral("---"));
        return;
    }
    DateRangeLabel->setText(shortDate(m_info.FromDate) + QStringLiteral(" - ") + shortDate(m_info.ToDate));
    ListBox1->addItems(m_info.UnitNames);
}

void TVKImportDialog::RadioButtonClick()
{
    const bool existing = QLRadioButton2->isChecked();
    GroupList->setEnabled(existing);
    GroupListLabel->setEnabled(existing);
    QLCheckBox1->setEnabled(existing);
    QLCheckBox2->setEnabled(existing);
    QLEdit1->setEnabled(!existing);
}

void TVKImportDialog::processMessages(int times)
{
    // Long steps run on this thread: let the new page paint first.
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

void TVKImportDialog::Button1Click()
{
    if (m_closing) {
        accept();
        return;
    }
    WriteDialogSettings(this, DialogSection);
    switch (PageIndex()) {
    case 0:
        // A file that cannot be imported goes no further.
        if (m_info.FileKind != fkContainer) {
            if (m_info.Message.isEmpty())
                MessageLabel->setText(VKXText(TxtNoQuillane, QStringLiteral("Die Datei ist keine Quillane Datei.")));
            return;
        }
        Notebook1->setCurrentIndex(1);
        Button1->setEnabled(false);
        processMessages(100);
        Button1->setEnabled(ExtractExpFile());
        break;
    case 1: {
        Notebook1->setCurrentIndex(2);
        GroupList->clear();
        QlQuery q(QStringLiteral("QuilDB"));
        q.setSql(QStringLiteral("select MgID, MgName from mag where MgDeleted=0 order by MgName"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            GroupList->addItem(q.field(1).asString(), q.field(0).asInteger());
        const int index = GroupList->findData(m_sourceGroup);
        GroupList->setCurrentIndex(index >= 0 ? index : (GroupList->count() > 0 ? 0 : -1));
        RadioButtonClick();
        break;
    }
    case 2:
        if (QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
            QMessageBox::warning(this, windowTitle(), VKXText(TxtNoGroupName, QStringLiteral("Bitte einen Gruppennamen angeben.")));
            return;
        }
        Notebook1->setCurrentIndex(3);
        Button1->setEnabled(false);
        processMessages(100);
        if (ImportTables()) {
            Button1->setText(VKXText(TxtClose, QStringLiteral("Schließen")));
            m_closing = true;
            Button2->hide();
        }
        Button1->setEnabled(true);
        break;
    default:
        break;
    }
}

bool TVKImportDialog::ExtractExpFile()
{
    try {
        CleanUp();
        m_tempDir = QlMakeExchangeDir();
        try {
            QlExtractContainer(Edit1->text(), m_tempDir, [this](qint64 pos, qint64 max) {
                ProgressBar1->setMaximum(int(std::min<qint64>(max, INT_MAX)));
                ProgressBar1->setValue(int(std::min<qint64>(pos, INT_MAX)));
            });
        } catch (const TQlArchiveTooLarge &) {
            throw QlException(VKXText(TxtArchiveTooLarge,
                                      QStringLiteral("Die Datei wird nicht eingelesen: ihr Archiv würde mehr als {1} MB "
                                                     "oder mehr als {2} Dateien ergeben, oder seine Größenangaben "
                                                     "passen nicht zu seinen Daten. Kein Import möglich."))
                                  .replace(QLatin1String("{1}"),
                                           QString::number(QlArchiveLimits::MaxUnpackedBytes / (1024 * 1024)))
                                  .replace(QLatin1String("{2}"), QString::number(QlArchiveLimits::MaxEntries)));
        } catch (const TQlDamagedExport &e) {
            throw QlException(damagedText() + QStringLiteral(" (") + e.message() + QLatin1Char(')'));
        }
        ProgressBar2->setMaximum(5);
        m_source = std::make_unique<TVKImportSource>(
            VKLoadImportSource(m_tempDir, m_info.FormatNumber, [this](qint64 pos, qint64) { ProgressBar2->setValue(int(pos)); }));
        return true;
    } catch (const std::exception &e) {
        // Nothing was stored; only "Abbruch" is left.
        m_source.reset();
        Notebook1->setCurrentIndex(0);
        MessageLabel->setText(errorText(e));
        return false;
    }
}

bool TVKImportDialog::ImportTables()
{
    if (!m_source)
        return false;
    TVKImportOptions options;
    options.NewGroup = QLRadioButton1->isChecked();
    options.NewGroupName = QLEdit1->text();
    options.GroupID = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
    options.MergeUnits = QLCheckBox1->isChecked();
    options.TakeNoms = QLCheckBox2->isChecked();
    TVKImportMerger merger(QStringLiteral("QuilDB"));
    merger.OnUnitClash = m_unitClash ? m_unitClash : [this](const QString &name, const std::function<bool(const QString &)> &taken) {
        TVKMammoImportRenameDialog dialog(this);
        dialog.SetName(name);
        dialog.SetTakenCheck(taken);
        dialog.exec();
        return dialog.Answer();
    };
    merger.OnNomClash = m_nomClash ? m_nomClash : [this](const QString &, double date, const std::function<bool(double)> &taken) {
        TVKNomImportRenameDialog dialog(this);
        dialog.SetDate(date);
        dialog.SetTakenCheck(taken);
        dialog.exec();
        return dialog.Answer();
    };
    merger.OnProgress = [this](const QString &unit, const QString &nom, qint64 pos, qint64 max) {
        MammoLabel->setText(unit);
        NomLabel->setText(nom);
        ProgressBar3->setMaximum(int(std::min<qint64>(max, INT_MAX)));
        ProgressBar3->setValue(int(std::min<qint64>(pos, INT_MAX)));
        processMessages(1);
    };
    try {
        m_stats = merger.Run(*m_source, options);
        ProgressBar3->setValue(ProgressBar3->maximum());
        return true;
    } catch (const std::exception &e) {
        NomLabel->setText(withSub(TxtImportFailed, QStringLiteral("Der Import ist fehlgeschlagen: {1}"), errorText(e)));
        MessageLabel->setText(NomLabel->text());
        return false;
    }
}

void TVKImportDialog::CleanUp()
{
    m_source.reset();
    if (m_tempDir.isEmpty())
        return;
    QlRemoveExchangeDir(m_tempDir, msgQueue);
    m_tempDir.clear();
}

bool VKRunImportDialog(QWidget *owner, const QString &path)
{
    TVKImportDialog dialog(owner);
    dialog.SetSourceNav(nullptr);
    dialog.SetPresetFile(path);
    dialog.exec();
    return dialog.Imported();
}
