// SPDX-License-Identifier: LicenseRef-Proprietary
// The change handlers of the value pages: each writes the value of the
// control that changed into the navigator's current record.
#include "nvvaluepages.h"

#include "nvnav.h"
#include "nvprocs.h"
#include "qlnumberinput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace Norv {

namespace {

// Every number box reads its text by its rule (qlnumberinput.h). A text that
// is not yet a number (empty where a value is needed, a sign alone) writes
// nothing: the record keeps its value until the box holds a number again.
bool boxNumber(const QLineEdit *edit, TQlNumberRead &r)
{
    r = QlEditNumber(edit);
    return r.ok();
}

// Densities and counts: the units read, -1 for no value.
int32_t units(const TQlNumberRead &r)
{
    return r.isNoValue() ? -1 : int32_t(r.units);
}

// Measures: the value, `none` for no value.
double measure(const TQlNumberRead &r, double none = -1.0)
{
    return r.isNoValue() ? none : r.value;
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
        TQlNumberRead r;
        if (boxNumber(m_korrEdits[korr], r))
            unit->SetKorrRelOD(korr, r.isNoValue() ? -32001 : int32_t(r.units));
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
    TQlNumberRead r;
    if (!boxNumber(edit, r))
        return;
    if (name == QLatin1String("MkEdit8"))
        unit->SetKorrVon(measure(r, NoFloat));
    else if (name == QLatin1String("MkEdit10"))
        unit->SetKorrBis(measure(r, NoFloat));
    else if (name == QLatin1String("MkEdit9"))
        unit->SetKorrODVon(units(r));
    else if (name == QLatin1String("MkEdit11"))
        unit->SetKorrODBis(units(r));
}

void TNorvValuePages::MS21EditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    const int i = m_refStepEdits.indexOf(qobject_cast<QLineEdit *>(sender));
    TQlNumberRead r;
    if (i < 0 || !boxNumber(m_refStepEdits[i], r))
        return;
    unit->Ref21().SetSteps(i, units(r));
    SetRefLabels();
    ShowRefCurve();
}

void TNorvValuePages::MS10EditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    auto *edit = qobject_cast<QLineEdit *>(sender);
    TQlNumberRead r;
    if (!edit || !boxNumber(edit, r))
        return;
    if (edit->objectName() == QLatin1String("ODRefEdit"))
        unit->SetODRef(units(r));
    else if (const int i = m_refK10Edits.indexOf(edit); i >= 0)
        unit->Ref4().SetSteps(i, units(r));
    ShowRefAlCurve();
}

void TNorvValuePages::S21EditChange(QObject *sender)
{
    TNorvDaily *daily = m_nav->DailyRec();
    const int i = m_stepEdits.indexOf(qobject_cast<QLineEdit *>(sender));
    TQlNumberRead r;
    if (i < 0 || !boxNumber(m_stepEdits[i], r))
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->FVSteps().SetSteps(i, units(r));
    SetDailyLabels();
    ShowDailyCurve();
}

void TNorvValuePages::S10EditChange(QObject *sender)
{
    TNorvDaily *daily = m_nav->DailyRec();
    const int i = m_k10Edits.indexOf(qobject_cast<QLineEdit *>(sender));
    TQlNumberRead r;
    if (i < 0 || !boxNumber(m_k10Edits[i], r))
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->AlSteps().SetSteps(i, units(r));
    ShowDailyAlCurve();
    SetDailyLabels();
}

void TNorvValuePages::ODEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    TQlNumberRead r;
    if (!boxNumber(Edit(QStringLiteral("ODEdit")), r))
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetOD(units(r));
    ShowDailyAlCurve();
    SetDailyLabels();
}

void TNorvValuePages::mAsEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    TQlNumberRead r;
    if (!boxNumber(Edit(QStringLiteral("mAsEdit")), r))
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetmAs(measure(r));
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
    TQlNumberRead r;
    if (!boxNumber(Edit(QStringLiteral("KorrStufeEdit")), r))
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetKorrStufe(int32_t(r.units));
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
    TQlNumberRead r;
    if (!boxNumber(edit, r))
        return;
    if (const int i = m_wk10Edits.indexOf(edit); i >= 0)
        weekly->AlSteps().SetSteps(i, units(r));
    else if (name == QLatin1String("WODEdit"))
        weekly->SetOD(units(r));
    else if (name == QLatin1String("WOD20Edit"))
        weekly->SetKomp20OD(units(r));
    else if (name == QLatin1String("WOD40Edit"))
        weekly->SetKomp40OD(units(r));
    else if (name == QLatin1String("WOD60Edit"))
        weekly->SetKomp60OD(units(r));
    else if (name == QLatin1String("WOD260Edit"))
        weekly->SetKomp260OD(units(r));
    else if (name == QLatin1String("WmAsEdit"))
        weekly->SetmAs(measure(r));
    else if (name == QLatin1String("WOSEdit"))
        weekly->SetOrtsAuflSenk(units(r));
    else if (name == QLatin1String("WOPEdit"))
        weekly->SetOrtsAuflPar(units(r));
    else if (name == QLatin1String("WKontrAuflEdit"))
        weekly->SetKontrAufl(units(r));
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
    TQlNumberRead r;
    if (!boxNumber(Edit(name), r))
        return;
    if (name == QLatin1String("MoODEdit"))
        monthly->SetOD(units(r));
    else if (name == QLatin1String("MomAsEdit"))
        monthly->SetmAs(measure(r));
    else if (name == QLatin1String("MoDosisEdit"))
        monthly->SetDosis(measure(r));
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
    // Whole numbers; "*" or empty is no value (-1).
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
    // Measures in hundredths; no value is -1.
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
    TQlNumberRead r;
    if (!boxNumber(edit, r))
        return;
    for (const auto &[control, setter] : ints)
        if (name == control)
            return (nom->*setter)(units(r));
    for (const auto &[control, setter] : floats)
        if (name == control)
            return (nom->*setter)(measure(r));
    for (const auto &[control, setter] : densities)
        if (name == control)
            return (nom->*setter)(units(r));
    if (name == QLatin1String("NomEdit2"))
        return nom->SetmAs(measure(r));
    if (name == QLatin1String("NomEdit7"))
        return nom->Target().SetFeatures(1, units(r));
    if (name == QLatin1String("NomEdit16"))
        return nom->Target().SetFeatures(2, units(r));
    // The pair (and third feature) of the unit's feature set; a set the
    // pages do not know writes none.
    const QList<int> pair = NorvFeaturePair(ActFeat());
    const QStringList pairEdits{QStringLiteral("NomEdit8"), QStringLiteral("NomEdit9"), QStringLiteral("NomEdit18")};
    const int at = int(pairEdits.indexOf(name));
    if (at >= 0 && at < pair.size())
        nom->Target().SetFeatures(pair[at], units(r));
}

} // namespace Norv
