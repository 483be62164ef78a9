// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvrecordcommands.h"

#include "fvrecords.h"
#include "qldataset.h"

#include <cmath>

namespace Korv {

namespace {

// A new record is written, then the level is read again so that the
// navigator's order holds the new row and stands on it.
void settleNew(TFVNav &nav, TFVDataLevel level, int32_t id)
{
    // Saving comes first, because the re-read can only find a row that is already stored. The id
    // is passed by value, so it still names the new record after Refresh has changed the current
    // one.
    nav.SaveData(false);
    nav.Refresh(level);
    // The re-read may leave the navigator on another row; it moves only when that is the case.
    if (nav.Record(level)->ID() != id)
        nav.GotoID(level, id);
}

} // namespace

// Record commands

int32_t FVNextActNumber(const QString &dbName, int32_t nomId, double dateTime)
{
    // The whole part of a date is its day, the fraction its time. 45000.75 gives 45000, and the
    // query covers 45000 up to but not including 45001, so midnight of the next day does not
    // count.
    const double day = std::floor(dateTime);
    QlQuery query(dbName);
    // Deleted measurements are left out, so a number can be given again: if 3 was deleted and 2 is
    // the highest live one, the next is 3.
    query.setSql(QStringLiteral("select max(ANumber) from fvact where adeleted=0 and afknid=:nid: "
                                "and adate>=:adate: and adate<:adate2:"));
    // Parameters are set by position, in the order in which they appear in the statement.
    query.setParam(0, nomId);
    query.setParam(1, day);
    query.setParam(2, day + 1.0);
    query.open();
    // max over no rows yields a null value, not a number; it counts as 0, so the first measurement
    // of a day gets 1.
    const int highest = query.isEmpty() || query.field(0).isNull() ? 0 : query.field(0).asInteger();
    query.close();
    return highest + 1;
}

bool FVNewGroup(TFVNav &nav, const QString &name)
{
    if (!nav.NewRecord(dlGroup))
        return false;
    TFVGroup *group = nav.GroupRec();
    group->SetName(name);
    settleNew(nav, dlGroup, group->ID());
    return true;
}

bool FVNewComb(TFVNav &nav, const QString &name, double today)
{
    // The group is checked first, so without a valid one no new record is begun.
    if (!nav.GroupRec()->IsValid() || !nav.NewRecord(dlComb))
        return false;
    TFVComb *comb = nav.CombRec();
    comb->SetName(name);
    comb->SetFilmKind(1);
    // Only the day is kept, as FVNewNom also does for both of its dates; measurements and single
    // records keep the time.
    comb->SetDate(std::floor(today));
    settleNew(nav, dlComb, comb->ID());
    return true;
}

bool FVNewNom(TFVNav &nav, double date, double today)
{
    if (!nav.CombRec()->IsValid() || !nav.NewRecord(dlNom))
        return false;
    TFVNom *nom = nav.NomRec();
    nom->SetDate(std::floor(date));
    nom->SetExpire(std::floor(today));
    nom->SetHasExpire(true);
    nom->SetConfID(1);
    settleNew(nav, dlNom, nom->ID());
    return true;
}

bool FVNewAct(TFVNav &nav, double dateTime)
{
    if (!nav.NomRec()->IsValid())
        return false;
    // The parent ids are read before NewRecord changes the navigator's records, and are then
    // written into the new measurement.
    const int32_t nomId = nav.NomID();
    const int32_t combId = nav.CombID();
    // Counted while the new measurement is not yet stored, so it cannot count itself.
    const int32_t number = FVNextActNumber(nav.dbName(), nomId, dateTime);
    if (!nav.NewRecord(dlAct))
        return false;
    TFVAct *act = nav.ActRec();
    act->SetParentID(nomId);
    act->SetParentCombID(combId);
    act->SetDate(dateTime);
    act->SetNumber(number);
    settleNew(nav, dlAct, act->ID());
    return true;
}

// Unlike configurations, reference values and measurements, a single record needs no valid parent.
bool FVNewSingle(TFVNav &nav, const QString &name, double dateTime)
{
    if (!nav.NewRecord(dlSingle))
        return false;
    TFVSingle *single = nav.SingleRec();
    single->SetName(name);
    single->SetDate(dateTime);
    single->SetFilmKind(1);
    settleNew(nav, dlSingle, single->ID());
    return true;
}

void FVRenameGroup(TFVNav &nav, const QString &name)
{
    if (!nav.GroupRec()->IsValid())
        return;
    nav.GroupRec()->SetName(name);
    nav.SaveData(false);
}

void FVRenameComb(TFVNav &nav, const QString &name)
{
    if (!nav.CombRec()->IsValid())
        return;
    nav.CombRec()->SetName(name);
    nav.SaveData(false);
}

void FVRedateNom(TFVNav &nav, double date)
{
    if (!nav.NomRec()->IsValid())
        return;
    // Drops the time of day, so that a changed date has the same form as one from FVNewNom.
    nav.NomRec()->SetDate(std::floor(date));
    nav.SaveData(false);
}

void FVRedateAct(TFVNav &nav, double dateTime)
{
    TFVAct *act = nav.ActRec();
    if (!act->IsValid())
        return;
    // Counted before the new date is stored: on an unchanged day the
    // measurement's own row is among those counted.
    const int32_t number = FVNextActNumber(nav.dbName(), act->ParentID(), dateTime);
    act->SetDate(dateTime);
    // On an unchanged day the highest measurement, say number 2, becomes 3; moved to a day without
    // measurements it becomes 1.
    act->SetNumber(number);
    nav.SaveData(false);
}

void FVRenameSingle(TFVNav &nav, const QString &name, double dateTime)
{
    TFVSingle *single = nav.SingleRec();
    if (!single->IsValid())
        return;
    single->SetName(name);
    single->SetDate(dateTime);
    nav.SaveData(false);
}

void FVSetNote(TFVNav &nav, TFVDataLevel level, const QStringList &lines)
{
    TFVDataRecord *record = nav.Record(level);
    // Covers both a level without a record object and a record that is not valid.
    if (!record || !record->IsValid())
        return;
    // The note is replaced through a reference, not through a setter, so the record is notified
    // separately before it is saved.
    record->Note() = lines;
    record->InvalidateRecord();
    nav.SaveData(false);
}

int FVDeleteRecords(TFVNav &nav, TFVDataLevel level, const QList<int32_t> &ids)
{
    for (const int32_t id : ids)
        nav.DeleteRecord(level, id);
    // One re-read after all deletions is enough; an empty list leaves the navigator untouched.
    if (!ids.isEmpty())
        nav.Refresh(level);
    // The answer is the length of ids, so an id listed twice counts twice.
    return int(ids.size());
}

} // namespace Korv
