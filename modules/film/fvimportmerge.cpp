// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvimport.h"

#include "fvimporttexts.h"
#include "fvnav.h"
#include "fvnewid.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlnewid.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace Korv {

using namespace FVImportTexts;

// ---------------------------------------------------------------------------
// Merging

namespace {

// Merges film groups, configurations, reference values and measurements from an import source into
// the database. The planning half of Run walks the source top down and builds a tree of Plan
// nodes, mixing rows already in the database with rows to be created, so clashes with either kind
// are found the same way. The Assign lists record which source row goes to which node. The writing
// half then walks those lists parents first, because a child's insert needs the key its parent's
// node received. A node's id stays -1 until its row exists.
struct PlanNom
{
    int32_t id = -1;
    double date = 0;
    const TFVSourceNom *src = nullptr;
    bool create = false;
};

// A configuration below a target group: either read from the database (id set, create false) or
// planned (create true, with src giving the row to copy).
struct PlanComb
{
    int32_t id = -1;
    QString name;
    const TFVSourceComb *src = nullptr;
    bool create = false;
    // True once noms holds the stored reference values. A planned node starts with true, as it has
    // no id to query by.
    bool liveLoaded = false;
    // Held by pointer, so that the PlanNom addresses kept in the assignments stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<PlanNom>> noms;
};

// A target group with its configurations. Several source groups can share one node; in the
// NewGroup and ExistingGroup modes all of them do.
struct PlanGroup
{
    int32_t id = -1;
    QString name;
    // Filled in GroupsByName mode only, and written only if the group is created; a stored group
    // keeps its own note.
    QString note;
    bool create = false;
    bool liveLoaded = false;
    std::vector<std::unique_ptr<PlanComb>> combs;
};

// src points into the source given to Run and target into the plan tree, so both must stay alive
// and unmoved until the write is done.
struct NomAssign
{
    const TFVSourceNom *src;
    PlanNom *target;
};

// Several of these can share one target when source rows are merged into the same configuration;
// each still brings its own reference values.
struct CombAssign
{
    const TFVSourceComb *src;
    PlanComb *target;
    QVector<NomAssign> noms;
};

struct GroupAssign
{
    PlanGroup *target;
    QVector<CombAssign> combs;
};

// A configuration or reference value from its source row; measurements,
// which also come in the third export format, have their own overload.
template <class Record, class Source>
void readRecord(Record &record, const Source &src, TFVRowFormat format)
{
    // The field readers are handed the whole table, so its cursor must be on the row first.
    // Callers set ID, parent and name, date or number after this call, so that the target's values
    // replace the source's.
    src.Table->GotoRow(src.Row);
    record.NoIDRead();
    if (format == TFVRowFormat::Gen20)
        record.Read20Fields(*src.Table);
    else
        record.ReadFields(*src.Table);
}

// Overload resolution prefers this to the template for TFVAct. In the template, ExpV3 would end up
// in the plain ReadFields branch.
void readRecord(TFVAct &record, const TFVSourceAct &src, TFVRowFormat format)
{
    src.Table->GotoRow(src.Row);
    record.NoIDRead();
    if (format == TFVRowFormat::Gen20)
        record.Read20Fields(*src.Table);
    else if (format == TFVRowFormat::ExpV3)
        record.Read_expv3_Fields(*src.Table);
    else
        record.ReadFields(*src.Table);
}

} // namespace

// A rename the handler answers with a name or date in use is asked again.
TFVImportMerger::TFVImportMerger(const QString &databaseName)
    : TQlImportMerger(databaseName, TQlRefusedRename::AskAgain)
{
}

TFVImportStats TFVImportMerger::Run(const TFVImportSource &source, const TFVImportOptions &options)
{
    const QString db = DatabaseName();
    TFVImportStats stats;

    // ---- Plan: every clash is settled before anything is written, so that
    // no question is asked while the database is locked.
    std::vector<std::unique_ptr<PlanGroup>> groups;
    QVector<GroupAssign> work;

    // Fetched on first need and kept for the whole run; only the GroupsByName mode compares with
    // it.
    QVector<TFVExportItem> liveGroups;
    bool liveGroupsLoaded = false;
    auto findPlannedGroup = [&](const QString &name) -> PlanGroup * {
        for (auto &g : groups)
            if (g->name.compare(name, Qt::CaseInsensitive) == 0)
                return g.get();
        return nullptr;
    };

    // Adds the stored configurations to the node once. From then on findComb sees stored and
    // planned names together, so two source rows of the same name also clash with each other.
    auto loadLiveCombs = [&](PlanGroup *g) {
        if (g->liveLoaded)
            return;
        g->liveLoaded = true;
        for (const TFVExportItem &item : FVCombList(db, g->id)) {
            auto node = std::make_unique<PlanComb>();
            node->id = item.ID;
            node->name = item.Name;
            g->combs.push_back(std::move(node));
        }
    };
    auto loadLiveNoms = [&](PlanComb *c) {
        if (c->liveLoaded)
            return;
        c->liveLoaded = true;
        QlQuery query(db);
        // Deleted reference values are left out, so their dates count as free.
        query.setSql(QStringLiteral("select NID, NDate from fvnom where NDeleted=0 and NFkCID=:cid: order by NDate"));
        query.setParam(QStringLiteral("cid"), c->id);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            auto node = std::make_unique<PlanNom>();
            node->id = query.fieldByName(QStringLiteral("NID")).asInteger();
            node->date = query.fieldByName(QStringLiteral("NDate")).asTDateTime();
            c->noms.push_back(std::move(node));
        }
    };
    auto findComb = [](PlanGroup *g, const QString &name) -> PlanComb * {
        for (auto &c : g->combs)
            if (c->name.compare(name, Qt::CaseInsensitive) == 0)
                return c.get();
        return nullptr;
    };
    // Dates are compared by their QlMsKey and not as raw doubles, so the key decides what counts
    // as the same date.
    auto findNom = [](PlanComb *c, double date) -> PlanNom * {
        for (auto &n : c->noms)
            if (QlMsKey(n->date) == QlMsKey(date))
                return n.get();
        return nullptr;
    };
    // Does not look for a clash itself: the name must already be known to be free. liveLoaded is
    // set because nothing can be stored below a row that does not exist yet.
    auto newComb = [](PlanGroup *g, const QString &name, const TFVSourceComb *src) {
        auto node = std::make_unique<PlanComb>();
        node->name = name;
        node->src = src;
        node->create = true;
        node->liveLoaded = true;
        g->combs.push_back(std::move(node));
        return g->combs.back().get();
    };
    auto newNom = [](PlanComb *c, double date, const TFVSourceNom *src) {
        auto node = std::make_unique<PlanNom>();
        node->date = date;
        node->src = src;
        node->create = true;
        c->noms.push_back(std::move(node));
        return c->noms.back().get();
    };

    for (const TFVSourceGroup &sg : source.Groups) {
        PlanGroup *g = nullptr;
        switch (options.Mode) {
        case TFVImportOptions::NewGroup:
            // The first source group creates the node and the later ones reuse it, so everything
            // ends up in one new group.
            if (groups.empty()) {
                auto node = std::make_unique<PlanGroup>();
                node->name = options.NewGroupName;
                node->create = true;
                node->liveLoaded = true;
                groups.push_back(std::move(node));
            }
            g = groups.front().get();
            break;
        case TFVImportOptions::ExistingGroup:
            if (groups.empty()) {
                auto node = std::make_unique<PlanGroup>();
                node->id = options.GroupID;
                // The target group is looked up once, while planning, and a deleted one does not
                // match the query. The name is used for progress messages; create stays false, so
                // no group row is inserted.
                node->name = RequireTargetGroup(
                                 QStringLiteral("select GrpName from fvgroup where GrpID=:gid: and GrpDeleted=0"),
                                 options.GroupID)
                                 .toString();
                groups.push_back(std::move(node));
            }
            g = groups.front().get();
            break;
        case TFVImportOptions::GroupsByName: {
            if (!liveGroupsLoaded) {
                liveGroups = FVGroupList(db);
                liveGroupsLoaded = true;
            }
            // Planned groups are searched before stored ones, so source groups "Film A" and "film
            // a" share a node instead of creating two groups.
            g = findPlannedGroup(sg.Name);
            if (!g) {
                const auto live = std::find_if(liveGroups.cbegin(), liveGroups.cend(), [&](const TFVExportItem &item) {
                    return item.Name.compare(sg.Name, Qt::CaseInsensitive) == 0;
                });
                auto node = std::make_unique<PlanGroup>();
                node->name = sg.Name;
                node->note = sg.Note;
                if (live != liveGroups.cend()) {
                    node->id = live->ID;
                    // The stored spelling replaces the imported one, since the comparison ignores
                    // case.
                    node->name = live->Name;
                } else {
                    node->create = true;
                    node->liveLoaded = true;
                }
                groups.push_back(std::move(node));
                g = groups.back().get();
            }
            // Only a stored group needs MergeGroups; one planned earlier in this run is joined
            // without it. A skipped group counts as one, whatever it contains, and the continue
            // moves on to the next source group.
            if (!g->create && !options.MergeGroups) {
                ++stats.Skipped;
                continue;
            }
            break;
        }
        }

        GroupAssign ga{g, {}};
        for (const TFVSourceComb &sc : sg.Combs) {
            loadLiveCombs(g);
            PlanComb *c = findComb(g, sc.Name);
            if (!c) {
                c = newComb(g, sc.Name, &sc);
            } else {
                // Tells SettleName whether a proposed name is in use, covering names planned so
                // far as well as stored ones.
                const std::function<bool(const QString &)> taken = [&, g](const QString &name) {
                    return findComb(g, name) != nullptr;
                };
                // Any answer other than Rename or Skip leaves c on the configuration found, whose
                // own row is then not rewritten: only reference values and measurements are added
                // below it.
                const TFVClashAnswer answer = SettleName(options.MergeCombs, OnCombClash, sc.Name, taken);
                if (answer.action == TFVClashAnswer::Rename)
                    c = newComb(g, answer.Name, &sc);
                else if (answer.action == TFVClashAnswer::Skip)
                    c = nullptr;
            }
            if (!c) {
                ++stats.Skipped;
                continue;
            }
            CombAssign ca{&sc, c, {}};
            for (const TFVSourceNom &sn : sc.Noms) {
                loadLiveNoms(c);
                PlanNom *n = findNom(c, sn.Date);
                // The same scheme as for configurations, one level down. If the date clashes and
                // the existing reference value is kept, the source's measurements go below it and
                // its own values are not copied.
                if (!n) {
                    n = newNom(c, sn.Date, &sn);
                } else {
                    const std::function<bool(double)> taken = [&, c](double date) { return findNom(c, date) != nullptr; };
                    const TFVClashAnswer answer = SettleDate(options.TakeNoms, OnNomClash, c->name, sn.Date, taken);
                    if (answer.action == TFVClashAnswer::Rename)
                        n = newNom(c, answer.Date, &sn);
                    else if (answer.action == TFVClashAnswer::Skip)
                        n = nullptr;
                }
                if (!n) {
                    ++stats.Skipped;
                    continue;
                }
                ca.noms.append({&sn, n});
            }
            ga.combs.append(ca);
        }
        work.append(ga);
    }

    // Progress is measured in steps of 10 for each configuration, so three configurations give a
    // maximum of 30.
    qint64 maximum = 0;
    for (const GroupAssign &ga : std::as_const(work))
        maximum += 10 * qint64(ga.combs.size());

    // ---- Write: one transaction, all or nothing.
    const TFVRowFormat format = source.Format;
    // New keys: as many as the plan creates, drawn per level as one block
    // inside the transaction (a rollback gives them back).
    TQlNewIDBlocks keys(db, QStringLiteral("fvnum"));
    {
        // Targets already counted, by address. A new group shared by five source groups must
        // reserve one key, not five.
        QSet<const void *> counted;
        auto count = [&](const void *target, bool create, int32_t id, TFVDataLevel level) {
            // This condition has to match the one guarding each insert below, otherwise the number
            // of keys reserved and drawn would differ.
            if (create && id < 0 && !counted.contains(target)) {
                counted.insert(target);
                keys.Reserve(FVCounterColumn(level), 1);
            }
        };
        for (const GroupAssign &ga : std::as_const(work)) {
            count(ga.target, ga.target->create, ga.target->id, dlGroup);
            for (const CombAssign &ca : ga.combs) {
                count(ca.target, ca.target->create, ca.target->id, dlComb);
                for (const NomAssign &na : ca.noms) {
                    count(na.target, na.target->create, na.target->id, dlNom);
                    // Measurements are neither merged nor skipped individually: each one below an
                    // accepted reference value is inserted and needs a key.
                    keys.Reserve(FVCounterColumn(dlAct), na.src->Acts.size());
                }
            }
        }
    }
    auto newId = [&](TFVDataLevel level) { return keys.Next(FVCounterColumn(level)); };

    WriteAll(keys, [&] {
        TFVImportStats written;
        // Carried over because stats is replaced as a whole at the end of the write.
        written.Skipped = stats.Skipped;
        auto groupTable = QlAppendOnlyTable(db, QStringLiteral("fvgroup"));
        auto combTable = QlAppendOnlyTable(db, QStringLiteral("fvcomb"));
        auto nomTable = QlAppendOnlyTable(db, QStringLiteral("fvnom"));
        auto actTable = QlAppendOnlyTable(db, QStringLiteral("fvact"));
        QlQuery numbers(db);
        // The day is a half-open range, so a measurement at midnight belongs to the day it starts.
        // With no rows, max gives null, which is read as 0 below.
        numbers.setSql(QStringLiteral("select max(ANumber) as n from fvact where ADeleted=0 and AFkNID=:nid: and "
                                      "ADate>=:d1: and ADate<:d2:"));
        QHash<int32_t, int32_t> nomTargets;   // source reference value -> its target
        QSet<int32_t> createdNoms;            // targets created here
        // The highest number of each day of a reference value, once known
        // (read from the table the first time, then counted here): a
        // measurement is numbered after those of its day, as one taken
        // with the densitometer is.
        QHash<int32_t, QHash<qint64, int32_t>> dayNumbers;
        // How many source reference values each target still has to take:
        // a target's numbers are dropped after its last one.
        QHash<const PlanNom *, int> sourcesLeft;
        for (const GroupAssign &ga : std::as_const(work))
            for (const CombAssign &ca : ga.combs)
                for (const NomAssign &na : ca.noms)
                    ++sourcesLeft[na.target];
        QHash<int32_t, int32_t> actTargets;   // source measurement -> new measurement
        qint64 position = 0;
        // The film types of this installation: a configuration of another
        // one may name a film type missing here.
        QSet<int32_t> filmTypes;
        {
            QlQuery films(db);
            films.setSql(QStringLiteral("select FID from fvfilm"));
            films.open();
            for (films.first(); !films.eof(); films.next())
                filmTypes.insert(films.fieldByName(QStringLiteral("FID")).asInteger());
        }

        for (GroupAssign &ga : work) {
            PlanGroup *g = ga.target;
            // True only on the first visit. The insert sets id, so later assignments to the same
            // node go straight to its children.
            if (g->create && g->id < 0) {
                TFVGroup record;
                record.SetID(newId(dlGroup));
                record.SetName(g->name);
                if (!g->note.isEmpty())
                    record.SetNoteText(g->note);
                QlInsertRecord(*groupTable, record);
                g->id = record.ID();
                ++written.Groups;
            }
            if (!written.GroupIDs.contains(g->id))
                written.GroupIDs.append(g->id);
            for (CombAssign &ca : ga.combs) {
                PlanComb *c = ca.target;
                if (c->create && c->id < 0) {
                    TFVComb record;
                    readRecord(record, *c->src, format);
                    record.SetID(newId(dlComb));
                    record.SetParentID(g->id);
                    record.SetName(c->name);
                    QlInsertRecord(*combTable, record);
                    c->id = record.ID();
                    ++written.Combs;
                    // The configuration is written all the same; the film type is only reported
                    // back with its name.
                    if (!filmTypes.contains(record.FilmKind()))
                        written.MissingFilmTypes.append({c->name, record.FilmKind()});
                }
                if (OnProgress)
                    OnProgress(g->name, c->name, QString(), position, maximum);
                for (NomAssign &na : ca.noms) {
                    PlanNom *n = na.target;
                    if (n->create && n->id < 0) {
                        TFVNom record;
                        readRecord(record, *n->src, format);
                        record.SetID(newId(dlNom));
                        record.SetParentID(c->id);
                        record.SetDate(n->date);
                        QlInsertRecord(*nomTable, record);
                        n->id = record.ID();
                        createdNoms.insert(n->id);
                        ++written.Noms;
                    }
                    // Recorded for existing targets too, because a documentation row may name one
                    // of them as its parent.
                    nomTargets.insert(na.src->SourceID, n->id);
                    if (OnProgress)
                        OnProgress(g->name, c->name, QlShortDate(n->date), position, maximum);
                    for (const TFVSourceAct &sa : na.src->Acts) {
                        TFVAct record;
                        readRecord(record, sa, format);
                        // The next number of the measurement's day below its
                        // reference value.
                        const double dayStart = std::floor(record.Date());
                        const qint64 day = qint64(dayStart);
                        QHash<qint64, int32_t> &days = dayNumbers[n->id];
                        auto known = days.find(day);
                        if (known == days.end()) {
                            int32_t highest = 0;
                            // A reference value created here has no stored measurements, so its
                            // count starts at 0 without a query.
                            if (!createdNoms.contains(n->id)) {
                                numbers.close();
                                numbers.setParam(QStringLiteral("nid"), n->id);
                                numbers.setParam(QStringLiteral("d1"), dayStart);
                                numbers.setParam(QStringLiteral("d2"), dayStart + 1);
                                numbers.open();
                                if (!numbers.eof() && !numbers.fieldByName(QStringLiteral("n")).isNull())
                                    highest = numbers.fieldByName(QStringLiteral("n")).asInteger();
                                numbers.close();
                            }
                            known = days.insert(day, highest);
                        }
                        // Raises the remembered value and uses the result: with 3 as the highest
                        // stored number, the next two measurements of that day get 4 and 5.
                        const int32_t number = ++known.value();
                        record.SetID(newId(dlAct));
                        record.SetParentID(n->id);
                        record.SetParentCombID(c->id);
                        record.SetNumber(number);
                        QlInsertRecord(*actTable, record);
                        actTargets.insert(sa.SourceID, record.ID());
                        ++written.Acts;
                    }
                    // Must wait for the last source. If the numbers of a reference value created
                    // here were dropped earlier, its count would start again at 0, because the
                    // table is not asked for those.
                    if (--sourcesLeft[n] == 0)
                        dayNumbers.remove(n->id);
                }
                position += 10;
                if (OnProgress)
                    OnProgress(g->name, c->name, QString(), position, maximum);
            }
        }

        // Documentation of determinations: only for reference values made
        // here, and only rows whose measurement came along.
        if (!source.Docs.isEmpty()) {
            auto docTable = QlAppendOnlyTable(db, QStringLiteral("fvnomdoc"));
            for (const TFVSourceDoc &doc : source.Docs) {
                // Source IDs are translated into the new keys. A row that was skipped or never
                // came along gives -1.
                const int32_t nom = nomTargets.value(doc.NomID, -1);
                const int32_t act = actTargets.value(doc.ActID, -1);
                const int32_t parent = nomTargets.value(doc.ParentNomID, -1);
                // The parent may be a reference value that existed before, but the documented one
                // must be new: if its source was taken into an existing one, the row is dropped.
                if (!createdNoms.contains(nom) || act < 0 || parent < 0)
                    continue;
                docTable->insert();
                docTable->fieldByName(QStringLiteral("NdFkNID")).setAsInteger(nom);
                docTable->fieldByName(QStringLiteral("NdOverlap")).setAsInteger(doc.Overlap);
                docTable->fieldByName(QStringLiteral("NdFkAID")).setAsInteger(act);
                docTable->fieldByName(QStringLiteral("NdParentNID")).setAsInteger(parent);
                docTable->fieldByName(QStringLiteral("NdNomDate")).setAsTDateTime(doc.NomDate);
                docTable->fieldByName(QStringLiteral("NdActDate")).setAsTDateTime(doc.ActDate);
                docTable->post();
                ++written.Docs;
            }
        }
        // Assigned last, so an exception during the write leaves the planning counts in stats and
        // not a partial tally.
        stats = written;
    });
    return stats;
}

} // namespace Korv
