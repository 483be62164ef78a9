// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvmodule.h"

#include "fvimportdialog.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvselectdialogs.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlmoduleentry.h"
#include "qlmodulemainform.h"
#include "qlmodulelangcache.h"
#include "qlpurge.h"

#include <QPointer>
#include <QWidget>

#include <cmath>
#include <limits>

namespace Korv {

TFVMainWindow *KorveltForm = nullptr;

namespace {

TFVMainWindowFactory mainWindowFactory;

void openMainWindow()
{
    if (KorveltForm) {
        QlBringForward(KorveltForm->Window());
        return;
    }
    if (!mainWindowFactory)
        return;
    TFVMainWindow *window = mainWindowFactory(KorveltContext.HostMainForm());
    if (window && !KorveltForm)
        KorveltForm = window;
}

} // namespace

void SetMainWindowFactory(TFVMainWindowFactory factory)
{
    mainWindowFactory = std::move(factory);
}

// ---------------------------------------------------------------------------
// Entry points

int32_t FVModuleInit(void *hostInstance, int32_t senderToken)
{
    return QlModuleInit(KorveltContext, hostInstance, senderToken, reinterpret_cast<const void *>(&FVModuleInit));
}

int32_t FVModuleFree()
{
    QlFreeLangCache(LC);
    CloseLangTables();
    return 0;
}

int32_t FVFunctionDispatcher(int32_t funcNo)
{
    return QlDispatchModuleFunction(KorveltContext, funcNo, &openMainWindow, &PurgeDeletedRecords);
}

intptr_t FVMessageFailureAnswer(intptr_t code)
{
    switch (code) {
    case MM_SELECT_CONFIGURATION:
    case MM_ADD_FILM_MEASUREMENT:
    case MM_IMPORT_FILE:
    case MM_GET_NOMINAL_DATA:
        return -1;
    default:
        return 0;
    }
}

intptr_t FVReceiveMsg(intptr_t code, intptr_t param)
{
    intptr_t answer = 0;
    const auto translate = [] {
        if (KorveltForm)
            KorveltForm->Translate();
    };
    if (QlAnswerCommonMessage(KorveltContext, code, param, FVOldestReadableFormat, FVNewestReadableFormat,
                              &FVMessageFailureAnswer, translate, answer))
        return answer;

    switch (code) {
    case MM_HOST_SIZED:
        if (KorveltForm)
            KorveltForm->HostAppWMSize(int32_t(param));
        return 0;
    case MM_SELECT_CONFIGURATION:
        return SelectConfiguration(reinterpret_cast<QWidget *>(param));
    case MM_ADD_FILM_MEASUREMENT: {
        if (!param)
            return -1;
        const auto &rec = *reinterpret_cast<const TAddActDataRec *>(param);
        const int32_t id = AddActData(rec);
        if (id >= 0 && KorveltForm)
            KorveltForm->GotoActRec(rec.CombID, id);
        return id;
    }
    case MM_IMPORT_FILE:
        if (!param)
            return -1;
        return ImportFile(*reinterpret_cast<const TImportFileRec *>(param));
    case MM_INSTITUTE_CHANGED:
        if (KorveltForm)
            KorveltForm->InstituteChanged();
        return 0;
    case MM_GET_NOMINAL_DATA:
        if (!param)
            return -1;
        return GetNomData(*reinterpret_cast<TFVNomDataRec *>(param));
    default:
        return 0;
    }
}

void FVReportFailure(const QString &entryPoint, const QString &message, bool showToUser)
{
    KorveltContext.ReportFailure(entryPoint, message, showToUser);
}

// ---------------------------------------------------------------------------
// File versions and purge

int32_t CheckFileVersion(intptr_t format)
{
    return FVCheckFileVersion(format);
}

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
// Requests of the mammography modules and the host's mail import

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

namespace {

// Puts nav on configuration combId; false when it is not among the live
// configurations of a live group. The navigator does not move for a key
// outside its range, so without this check a missing or deleted
// configuration would leave it on some other configuration of the group.
bool gotoComb(TFVNav &nav, int32_t combId)
{
    nav.GotoID(dlGroup, GroupOfComb(combId));
    nav.GotoID(dlComb, combId);
    return nav.CombRec()->IsValid() && nav.CombID() == combId;
}

bool fitsDensity(int32_t value)
{
    return value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max();
}

} // namespace

int32_t SelectConfiguration(QWidget *owner)
{
    QPointer<TFVConfSelectDialog> dialog = new TFVConfSelectDialog(owner);
    const int result = dialog->exec();
    // The owner may have taken the dialog with it while it ran.
    if (!dialog)
        return -1;
    int32_t answer = -1;
    if (result == QDialog::Accepted && dialog->Nav() && dialog->Nav()->CombRec()->IsValid())
        answer = dialog->Nav()->CombID();
    delete dialog;
    return answer;
}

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
    if (!gotoComb(nav, rec.CombID) || !nav.NomRec()->IsValid())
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

int32_t GetNomData(TFVNomDataRec &rec)
{
    const int32_t combId = rec.CombID;
    for (int32_t &feature : rec.Features)
        feature = -1;

    TFVNav nav(QStringLiteral("Quil3"));
    if (!gotoComb(nav, combId))
        return -1;

    QPointer<TFVNomSelectDialog> dialog = new TFVNomSelectDialog(KorveltContext.HostMainForm());
    dialog->SetStartNav(&nav);
    const int result = dialog->exec();
    if (!dialog)
        return -1;
    int32_t answer = -1;
    const TFVNav *chosen = dialog->Nav();
    // Confirming an empty list chooses nothing.
    if (result == QDialog::Accepted && chosen && chosen->NomRec()->IsValid()) {
        const TFVNom *nom = chosen->NomRec();
        for (int i = 0; i < 9; ++i)
            rec.Features[i] = nom->Target().GetFeatures(i);
        for (int i = 0; i < 24; ++i)
            rec.FixedSteps[i] = nom->FixedSteps()[size_t(i)];
        answer = 0;
    }
    delete dialog;
    return answer;
}

int32_t ImportFile(const TImportFileRec &in)
{
    // The sender's record lives only for this call; the wizard reads a copy.
    const TImportFileRec rec = in;
    // The sender deletes the file after a 0, so a cancelled or failed
    // import must answer -1: the file is then kept for another try.
    return FVImportMailedFile(&rec);
}

} // namespace Korv
