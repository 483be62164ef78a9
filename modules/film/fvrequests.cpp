// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvrequests.h"

#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlpurge.h"

#include <cmath>
#include <limits>

namespace Korv {

// ---------------------------------------------------------------------------
// Purge

void PurgeDeletedRecords()
{
    // Measurements hang below reference values, these below configurations,
    // these below groups. Single measurements ("fvezm") belong to no group
    // and are never purged.
    static const QList<TQlPurgeLevel> levels = {
        {QStringLiteral("fvgroup"), QStringLiteral("GrpID"), {}, {}, QStringLiteral("GrpDeleted"), {}},
        {QStringLiteral("fvcomb"), QStringLiteral("CID"), QStringLiteral("fvgroup"), QStringLiteral("CFkGroup"),
         QStringLiteral("CDeleted"), {}},
        {QStringLiteral("fvnom"), QStringLiteral("NID"), QStringLiteral("fvcomb"), QStringLiteral("NFkCID"),
         QStringLiteral("NDeleted"), {{QStringLiteral("fvnomdoc"), QStringLiteral("NdFkNID")}}},
        {QStringLiteral("fvact"), QStringLiteral("AID"), QStringLiteral("fvnom"), QStringLiteral("AFkNID"),
         QStringLiteral("ADeleted"), {{QStringLiteral("fvnomdoc"), QStringLiteral("NdFkAID")}}},
    };

    // The host takes no action on either; they bracket the work, and the
    // end goes out also when the purge fails (nothing was removed then).
    KorveltContext.SendToHost(HM_PROGRESS_START, 100);
    try {
        QlPurgeDeletedRecords(QStringLiteral("Quil3"), levels);
    } catch (...) {
        KorveltContext.SendToHost(HM_PROGRESS_END, 0);
        throw;
    }
    KorveltContext.SendToHost(HM_PROGRESS_END, 0);
}

// ---------------------------------------------------------------------------
// Requests of the mammography modules

int32_t GroupOfComb(int32_t combId)
{
    QlQuery query(QStringLiteral("Quil3"));
    query.setSql(QStringLiteral("select * from fvcomb where cid=:CID"));
    query.setParam(0, combId);
    query.open();
    const int32_t group = query.isEmpty() ? 0 : query.fieldByName(QStringLiteral("cfkgroup")).asInteger();
    query.close();
    return group;
}

// The navigator does not move for a key outside its range, so without this
// check a missing or deleted configuration would leave it on some other
// configuration of the group.
bool FVGotoComb(TFVNav &nav, int32_t combId)
{
    nav.GotoID(dlGroup, GroupOfComb(combId));
    nav.GotoID(dlComb, combId);
    return nav.CombRec()->IsValid() && nav.CombID() == combId;
}

namespace {

bool fitsDensity(int32_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

} // namespace

int32_t AddActData(const TAddActDataRec &in)
{
    const TAddActDataRec rec = in;
    // Checked before anything is created: a value the step container cannot
    // hold would otherwise stop the work with a half-filled new record.
    if (!std::isfinite(rec.Date))
        return -1;
    for (int32_t step : rec.Steps) {
        if (!fitsDensity(step))
            return -1;
    }

    TFVNav nav(QStringLiteral("Quil3"));
    if (!FVGotoComb(nav, rec.CombID) || !nav.NomRec()->IsValid())
        return -1;
    if (!nav.NewRecord(dlAct))
        return -1;

    try {
        TFVAct *act = nav.ActRec();
        const int32_t id = act->ID();
        act->SetDate(rec.Date);
        for (int i = 0; i < TFVSteps::Count; ++i)
            act->Steps().SetSteps(i, rec.Steps[i]);
        act->SetParentCombID(nav.CombID());
        act->SetParentID(nav.NomID());

        // The running number counts the live measurements of this reference
        // value on the measurement's calendar day.
        const double day = std::trunc(rec.Date);
        QlQuery query(QStringLiteral("Quil3"));
        query.setSql(QStringLiteral("select max(ANumber) from fvact where adeleted=0 and afknid=:nid: "
                                    "and adate>=:adate: and adate<:adate2:"));
        query.setParam(0, nav.NomID());
        query.setParam(1, day);
        query.setParam(2, day + 1.0);
        query.open();
        act->SetNumber(query.field(0).asInteger() + 1);
        query.close();

        nav.SaveData(false);
        return id;
    } catch (...) {
        // The navigator saves pending changes when it is freed: drop the
        // unfinished measurement first.
        nav.SetOnSaveConfirmation([](TFVNav *) { return scUndo; });
        try {
            nav.SaveData(true);
        } catch (...) {
        }
        throw;
    }
}

} // namespace Korv
