// SPDX-License-Identifier: LicenseRef-Proprietary
// The change handlers of the value pages: each writes the value of the
// control that changed into the navigator's current record.
#include "nvvaluepages.h"

#include "nvnav.h"
#include "nvprocs.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace Norv {

namespace {

int dens(const QLineEdit *edit)
{
    return StrToDens(edit->text());
}

// Calls a unit's text setter through the class that declares it. Most of
// them belong to the set-up part shared with the phantom module, which is not
// the unit's first base; the undefined-behaviour sanitizer refuses a call
// through such a member pointer converted to the unit's own class.
template <auto Setter>
void SetUnitText(TNorvMammo &unit, const QString &value)
{
    (unit.*Setter)(value);
}

} // namespace

// ---------------------------------------------------------------------------
// Change handlers: each writes the value of the control that changed.

void TNorvValuePages::MammoEditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    if (unit->NoUpdate() || !sender)
        return;
    const QString name = sender->objectName();
    if (const int korr = m_korrEdits.indexOf(qobject_cast<QLineEdit *>(sender)); korr >= 0) {
        unit->SetKorrRelOD(korr, NorvKorrTextToHundredths(m_korrEdits[korr]->text()));
        return;
    }
    if (name == QLatin1String("MkMemo1")) {
        unit->SetBetreiber(Memo(name)->toPlainText());
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(sender)) {
        if (combo == m_mkCombo1) {
            // No line chosen: the stored standard processor stays.
            if (combo->currentIndex() >= 0)
                unit->SetStdEntw(combo->currentData().toInt());
        } else if (name == QLatin1String("MkCombo2")) {
            unit->SetAEC(combo->currentIndex());
        } else if (name == QLatin1String("MkCombo3")) {
            unit->SetAufnahmeSys(combo->currentIndex());
        } else if (name == QLatin1String("MkCombo4")) {
            unit->SetTaeglich(combo->currentIndex());
        }
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    const QString t = edit->text();
    using Setter = void (*)(TNorvMammo &, const QString &);
    static const QList<QPair<QString, Setter>> texts = {
        {QStringLiteral("MkEdit1"), &SetUnitText<&TNorvMammo::SetName>},
        {QStringLiteral("MkEdit2"), &SetUnitText<&TNorvMammo::SetHersteller>},
        {QStringLiteral("MkEdit3"), &SetUnitText<&TNorvMammo::SetModell>},
        {QStringLiteral("MkEdit4"), &SetUnitText<&TNorvMammo::SetSN>},
        {QStringLiteral("MkEdit5"), &SetUnitText<&TNorvMammo::SetKV>},
        {QStringLiteral("MkEdit7"), &SetUnitText<&TNorvMammo::SetPruefkoerper>},
        {QStringLiteral("MkEdit12"), &SetUnitText<&TNorvMammo::SetASysKassette>},
        {QStringLiteral("MkEdit13"), &SetUnitText<&TNorvMammo::SetASysFolie>},
        {QStringLiteral("MkEdit14"), &SetUnitText<&TNorvMammo::SetASysFilm>},
        {QStringLiteral("MkEdit15"), &SetUnitText<&TNorvMammo::SetAnodentarget>},
        {QStringLiteral("MkEdit16"), &SetUnitText<&TNorvMammo::SetFilter>},
        {QStringLiteral("MkEdit17"), &SetUnitText<&TNorvMammo::SetDensitometer>},
        {QStringLiteral("MkEdit18"), &SetUnitText<&TNorvMammo::SetDosimeter>},
        {QStringLiteral("MkEdit19"), &SetUnitText<&TNorvMammo::SetMessfeldpos>},
    };
    for (const auto &[control, setter] : texts)
        if (name == control) {
            setter(*unit, t);
            if (name == QLatin1String("MkEdit1"))
                if (auto *list = m_root->window()->findChild<QComboBox *>(QStringLiteral("MammoList")))
                    list->setItemText(list->currentIndex(), t);
            return;
        }
    if (name == QLatin1String("MkEdit8"))
        unit->SetKorrVon(NorvTextToFloat(t, NoFloat));
    else if (name == QLatin1String("MkEdit10"))
        unit->SetKorrBis(NorvTextToFloat(t, NoFloat));
    else if (name == QLatin1String("MkEdit9"))
        unit->SetKorrODVon(StrToDens(t));
    else if (name == QLatin1String("MkEdit11"))
        unit->SetKorrODBis(StrToDens(t));
}

void TNorvValuePages::MS21EditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    const int i = m_refStepEdits.indexOf(qobject_cast<QLineEdit *>(sender));
    if (i < 0)
        return;
    unit->Ref21().SetSteps(i, dens(m_refStepEdits[i]));
    SetRefLabels();
    ShowRefCurve();
}

void TNorvValuePages::MS10EditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    if (edit->objectName() == QLatin1String("ODRefEdit"))
        unit->SetODRef(dens(edit));
    else if (const int i = m_refK10Edits.indexOf(edit); i >= 0)
        unit->Ref4().SetSteps(i, dens(edit));
    ShowRefAlCurve();
}

void TNorvValuePages::S21EditChange(QObject *sender)
{
    TNorvDaily *daily = m_nav->DailyRec();
    const int i = m_stepEdits.indexOf(qobject_cast<QLineEdit *>(sender));
    if (i < 0)
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->FVSteps().SetSteps(i, dens(m_stepEdits[i]));
    SetDailyLabels();
    ShowDailyCurve();
}

void TNorvValuePages::S10EditChange(QObject *sender)
{
    TNorvDaily *daily = m_nav->DailyRec();
    const int i = m_k10Edits.indexOf(qobject_cast<QLineEdit *>(sender));
    if (i < 0)
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->AlSteps().SetSteps(i, dens(m_k10Edits[i]));
    ShowDailyAlCurve();
    SetDailyLabels();
}

void TNorvValuePages::ODEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetOD(dens(Edit(QStringLiteral("ODEdit"))));
    ShowDailyAlCurve();
    SetDailyLabels();
}

void TNorvValuePages::mAsEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetmAs(NorvTextToFloat(Edit(QStringLiteral("mAsEdit"))->text(), -1.0));
}

void TNorvValuePages::ConditionEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetConditions(Edit(QStringLiteral("ConditionEdit"))->text());
}

void TNorvValuePages::KorrStufeEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetKorrStufe(NorvTextToInt(Edit(QStringLiteral("KorrStufeEdit"))->text(), 0));
}

void TNorvValuePages::KassettenNrEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetKassettenNr(Edit(QStringLiteral("KassettenNrEdit"))->text());
}

void TNorvValuePages::EMDailyComboChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    // No line chosen: the test keeps its processor.
    if (daily->NoUpdate() || m_emDaily->currentIndex() < 0)
        return;
    daily->SetEntwMasch(m_emDaily->currentData().toInt());
}

void TNorvValuePages::WeeklyEditChange(QObject *sender)
{
    TNorvWeekly *weekly = m_nav->WeeklyRec();
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (weekly->NoUpdate() || !edit)
        return;
    const QString name = edit->objectName();
    const QString t = edit->text();
    if (const int i = m_wk10Edits.indexOf(edit); i >= 0)
        weekly->AlSteps().SetSteps(i, dens(edit));
    else if (name == QLatin1String("WODEdit"))
        weekly->SetOD(StrToDens(t));
    else if (name == QLatin1String("WOD20Edit"))
        weekly->SetKomp20OD(StrToDens(t));
    else if (name == QLatin1String("WOD40Edit"))
        weekly->SetKomp40OD(StrToDens(t));
    else if (name == QLatin1String("WOD60Edit"))
        weekly->SetKomp60OD(StrToDens(t));
    else if (name == QLatin1String("WOD260Edit"))
        weekly->SetKomp260OD(StrToDens(t));
    else if (name == QLatin1String("WmAsEdit"))
        weekly->SetmAs(NorvTextToFloat(t, -1.0));
    else if (name == QLatin1String("WOSEdit"))
        weekly->SetOrtsAuflSenk(NorvTextToInt(t, -1));
    else if (name == QLatin1String("WOPEdit"))
        weekly->SetOrtsAuflPar(NorvTextToInt(t, -1));
    else if (name == QLatin1String("WKontrAuflEdit"))
        weekly->SetKontrAufl(NorvTextToInt(t, -1));
    if (weekly->IsValid())
        emit WeeklyEdited();
}

void TNorvValuePages::MonthlyEditChange(QObject *sender)
{
    TNorvMonthly *monthly = m_nav->MonthlyRec();
    if (monthly->NoUpdate() || !sender)
        return;
    const QString name = sender->objectName();
    if (name == QLatin1String("MoSichtCombo")) {
        monthly->SetSichtFunktion(Combo(name)->currentIndex());
        return;
    }
    if (name == QLatin1String("MoBemerkMemo")) {
        monthly->SetBemerkung(Memo(name)->toPlainText());
        return;
    }
    const QString t = Edit(name)->text();
    if (name == QLatin1String("MoODEdit"))
        monthly->SetOD(StrToDens(t));
    else if (name == QLatin1String("MomAsEdit"))
        monthly->SetmAs(NorvTextToFloat(t, -1.0));
    else if (name == QLatin1String("MoDosisEdit"))
        monthly->SetDosis(NorvTextToFloat(t, -1.0));
}

void TNorvValuePages::NormEditChange(QObject *sender)
{
    TNorvNom *nom = m_nav->NomRec();
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (nom->NoUpdate() || !edit)
        return;
    m_dailyChanged = true;
    const QString name = edit->objectName();
    const QString t = edit->text();
    using TextSetter = void (TNorvNom::*)(const QString &);
    using IntSetter = void (TNorvNom::*)(int32_t);
    using FloatSetter = void (TNorvNom::*)(double);
    static const QList<QPair<QString, TextSetter>> texts = {
        {QStringLiteral("Anode120Edit"), &TNorvNom::SetAbAnode20},
        {QStringLiteral("Anode140Edit"), &TNorvNom::SetAbAnode40},
        {QStringLiteral("Anode160Edit"), &TNorvNom::SetAbAnode60},
        {QStringLiteral("Anode260Edit"), &TNorvNom::SetAb2Anode60},
        {QStringLiteral("Filter120Edit"), &TNorvNom::SetAbFilter20},
        {QStringLiteral("Filter140Edit"), &TNorvNom::SetAbFilter40},
        {QStringLiteral("Filter160Edit"), &TNorvNom::SetAbFilter60},
        {QStringLiteral("Filter260Edit"), &TNorvNom::SetAb2Filter60},
    };
    // Integers, 0 for a text that is no integer.
    static const QList<QPair<QString, IntSetter>> ints = {
        {QStringLiteral("NomEdit3"), &TNorvNom::SetKorrStufe},
        {QStringLiteral("NomEdit4"), &TNorvNom::SetOrtsAuflSenk},
        {QStringLiteral("NomEdit5"), &TNorvNom::SetOrtsAuflPar},
        {QStringLiteral("NomEdit13"), &TNorvNom::SetKontrAufl},
        {QStringLiteral("kV120Edit"), &TNorvNom::SetAbkV20},
        {QStringLiteral("kv140Edit"), &TNorvNom::SetAbkV40},
        {QStringLiteral("kv160Edit"), &TNorvNom::SetAbkV60},
        {QStringLiteral("kv260Edit"), &TNorvNom::SetAb2kV60},
    };
    // Numbers, 0.0 for a text that is no number.
    static const QList<QPair<QString, FloatSetter>> floats = {
        {QStringLiteral("KugelEditAL"), &TNorvNom::SetKugelnAL},
        {QStringLiteral("KugelEditAR"), &TNorvNom::SetKugelnAR},
        {QStringLiteral("KugelEditIL"), &TNorvNom::SetKugelnIL},
        {QStringLiteral("KugelEditIR"), &TNorvNom::SetKugelnIR},
        {QStringLiteral("NomMomAsEdit"), &TNorvNom::SetMomAs},
        {QStringLiteral("NomMoDosisEdit"), &TNorvNom::SetMoDosis},
    };
    // Densities.
    static const QList<QPair<QString, IntSetter>> densities = {
        {QStringLiteral("NomEdit1"), &TNorvNom::SetOD},
        {QStringLiteral("NomDiff1Edit"), &TNorvNom::SetDiffD6D4},
        {QStringLiteral("NomDiff2Edit"), &TNorvNom::SetDiffD7D4},
        {QStringLiteral("NomMoODEdit"), &TNorvNom::SetMoOD},
    };
    for (const auto &[control, setter] : texts)
        if (name == control)
            return (nom->*setter)(t);
    for (const auto &[control, setter] : ints)
        if (name == control)
            return (nom->*setter)(NorvTextToInt(t, 0));
    for (const auto &[control, setter] : floats)
        if (name == control)
            return (nom->*setter)(NorvTextToFloat(t, 0.0));
    for (const auto &[control, setter] : densities)
        if (name == control)
            return (nom->*setter)(StrToDens(t));
    if (name == QLatin1String("NomEdit2"))
        return nom->SetmAs(NorvTextToFloat(t, -1.0));
    if (name == QLatin1String("NomEdit7"))
        return nom->Target().SetFeatures(1, StrToDens(t));
    if (name == QLatin1String("NomEdit16"))
        return nom->Target().SetFeatures(2, StrToDens(t));
    // The pair (and third feature) of the unit's feature set; a set the
    // pages do not know writes none.
    const QList<int> pair = NorvFeaturePair(ActFeat());
    const QStringList pairEdits{QStringLiteral("NomEdit8"), QStringLiteral("NomEdit9"), QStringLiteral("NomEdit18")};
    const int at = int(pairEdits.indexOf(name));
    if (at >= 0 && at < pair.size())
        nom->Target().SetFeatures(pair[at], StrToDens(t));
}

} // namespace Norv
