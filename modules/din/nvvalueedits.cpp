// SPDX-License-Identifier: LicenseRef-Proprietary
// The value pages' binding table: each box's record field and conversion,
// and what follows an edit; the binder writes the box that changed into its
// field, and only that one. Choices (combo boxes) keep their own handlers.
#include "nvvaluepages.h"

#include "nvfields.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "mammounitfields.h"
#include "qlvaluebinder.h"

#include <QComboBox>
#include <QLineEdit>

namespace Norv {

namespace {

const TQlFieldFormat Dens = TQlFieldFormat::Density();
const TQlFieldFormat Count = TQlFieldFormat::Whole(0, 32767);
// mAs, dose and sphere readings (hundredths of a 32-bit column): one
// decimal with thousands separators, no value "*,*"; a daily test's mAs
// shows "*" for no value; the spheres are always counted.
const TQlFieldFormat Measure = TQlFieldFormat::Measure();
const TQlFieldFormat DailymAs = TQlFieldFormat::Measure().StarForNone();
const TQlFieldFormat Spheres = TQlFieldFormat::Measure(1, false);
const TQlFieldFormat Step = TQlFieldFormat::Whole(-4, 4, false);
const TQlFieldFormat Text = TQlFieldFormat::Text();

template <class R, class Of>
QList<TQlFieldRow<R>> wedge(const char *pattern, int count, Of of)
{
    return QlStepFields<R>(QString::fromLatin1(pattern), count, of);
}

} // namespace

void TNorvValuePages::BindTables()
{
    m_binder = new TQlValueBinder(this);

    // The unit: the set-up both modules share, this module's own texts, the
    // correction table (16-bit hundredths; below -30000 no value, kept as
    // -32001) and the reference wedges.
    QList<TQlFieldRow<TNorvMammo>> unit = QlMammoUnitFields<TNorvMammo>();
    using M = TNorvMammo;
    unit += {QlFieldRow<M>(QStringLiteral("MkEdit15"), Text, &M::Anodentarget, &M::SetAnodentarget),
             QlFieldRow<M>(QStringLiteral("MkEdit16"), Text, &M::Filter, &M::SetFilter),
             QlFieldRow<M>(QStringLiteral("MkEdit17"), Text, &M::Densitometer, &M::SetDensitometer),
             QlFieldRow<M>(QStringLiteral("MkEdit18"), Text, &M::Dosimeter, &M::SetDosimeter),
             QlFieldRow<M>(QStringLiteral("MkEdit19"), Text, &M::Messfeldpos, &M::SetMessfeldpos)};
    unit += QlIndexedFields<M>(
        QStringLiteral("KorrEdit%1"), 0, int(m_korrEdits.size()),
        TQlFieldFormat::Units(TQlNumberRule::Decimal(2, -300.0, 327.67, true)).NoneAs(-32001, -30000).EmptyForNone(),
        [](auto &r) -> auto & { return r; }, [](const M &u, int i) { return u.GetKorrRelOD(i); },
        [](M &u, int i, int v) { u.SetKorrRelOD(i, v); });
    auto mammo = [this] { return m_nav->MammoRec(); };
    m_mammoGroup = m_binder->Bind<M>(m_root, mammo, unit, [this](const QString &control) {
        // The navigator's list follows the unit's name.
        if (control == QLatin1String("MkEdit1"))
            if (auto *list = m_root->window()->findChild<QComboBox *>(QStringLiteral("MammoList")))
                list->setItemText(list->currentIndex(), m_nav->MammoRec()->Name());
    });
    QList<TQlFieldRow<M>> ref = NorvRefStepFields();
    ref += wedge<M>("MK10Edit%1", int(m_refK10Edits.size()), [](auto &r) -> auto & { return r.Ref4(); });
    ref += QlFieldRow<M>(QStringLiteral("ODRefEdit"), Dens, &M::ODRef, &M::SetODRef);
    m_refGroup = m_binder->Bind<M>(m_root, mammo, ref, [this](const QString &control) {
        if (control.startsWith(QLatin1String("MStufenEdit"))) {
            SetRefLabels();
            ShowRefCurve();
        } else {
            ShowRefAlCurve();
        }
    });

    using D = TNorvDaily;
    QList<TQlFieldRow<D>> daily = NorvDailyStepFields();
    daily += wedge<D>("K10Edit%1", int(m_k10Edits.size()), [](auto &r) -> auto & { return r.AlSteps(); });
    daily += {QlFieldRow<D>(QStringLiteral("ODEdit"), Dens, &D::OD, &D::SetOD),
              QlFieldRow<D>(QStringLiteral("mAsEdit"), DailymAs, &D::mAs, &D::SetmAs),
              QlFieldRow<D>(QStringLiteral("ConditionEdit"), Text, &D::Conditions, &D::SetConditions),
              QlFieldRow<D>(QStringLiteral("KorrStufeEdit"), Step, &D::KorrStufe, &D::SetKorrStufe),
              QlFieldRow<D>(QStringLiteral("KassettenNrEdit"), Text, &D::KassettenNr, &D::SetKassettenNr)};
    m_dailyGroup = m_binder->Bind<D>(m_root, [this] { return m_nav->DailyRec(); }, daily,
                                     [this](const QString &control) {
                                         m_dailyChanged = true;
                                         if (control.startsWith(QLatin1String("StepEdit"))) {
                                             SetDailyLabels();
                                             ShowDailyCurve();
                                         } else if (control.startsWith(QLatin1String("K10Edit")) ||
                                                    control == QLatin1String("ODEdit")) {
                                             ShowDailyAlCurve();
                                             SetDailyLabels();
                                         }
                                     });

    using W = TNorvWeekly;
    QList<TQlFieldRow<W>> weekly = wedge<W>("WK10Edit%1", int(m_wk10Edits.size()),
                                            [](auto &r) -> auto & { return r.AlSteps(); });
    weekly += {QlFieldRow<W>(QStringLiteral("WODEdit"), Dens, &W::OD, &W::SetOD),
               QlFieldRow<W>(QStringLiteral("WOD20Edit"), Dens, &W::Komp20OD, &W::SetKomp20OD),
               QlFieldRow<W>(QStringLiteral("WOD40Edit"), Dens, &W::Komp40OD, &W::SetKomp40OD),
               QlFieldRow<W>(QStringLiteral("WOD60Edit"), Dens, &W::Komp60OD, &W::SetKomp60OD),
               QlFieldRow<W>(QStringLiteral("WOD260Edit"), Dens, &W::Komp260OD, &W::SetKomp260OD),
               QlFieldRow<W>(QStringLiteral("WmAsEdit"), Measure, &W::mAs, &W::SetmAs),
               QlFieldRow<W>(QStringLiteral("WOSEdit"), Count, &W::OrtsAuflSenk, &W::SetOrtsAuflSenk),
               QlFieldRow<W>(QStringLiteral("WOPEdit"), Count, &W::OrtsAuflPar, &W::SetOrtsAuflPar),
               QlFieldRow<W>(QStringLiteral("WKontrAuflEdit"), Count, &W::KontrAufl, &W::SetKontrAufl)};
    m_weeklyGroup = m_binder->Bind<W>(m_root, [this] { return m_nav->WeeklyRec(); }, weekly,
                                      [this](const QString &) { emit WeeklyEdited(); });

    using Mo = TNorvMonthly;
    const QList<TQlFieldRow<Mo>> monthly = {
        QlFieldRow<Mo>(QStringLiteral("MoODEdit"), Dens, &Mo::OD, &Mo::SetOD),
        QlFieldRow<Mo>(QStringLiteral("MomAsEdit"), Measure, &Mo::mAs, &Mo::SetmAs),
        QlFieldRow<Mo>(QStringLiteral("MoDosisEdit"), Measure, &Mo::Dosis, &Mo::SetDosis),
        QlFieldRow<Mo>(QStringLiteral("MoBemerkMemo"), Text, &Mo::Bemerkung, &Mo::SetBemerkung)};
    m_monthlyGroup = m_binder->Bind<Mo>(m_root, [this] { return m_nav->MonthlyRec(); }, monthly);

    using N = TNorvNom;
    // The unit's feature pair (and third feature); a set the pages do not
    // know has none, and its boxes write nothing.
    auto feature = [this](const char *control, int slot) {
        auto at = [this, slot] {
            const QList<int> pair = NorvFeaturePair(ActFeat());
            return slot < 0 ? -slot : slot < pair.size() ? pair[slot] : -1;
        };
        return QlFieldRow<N>(QString::fromLatin1(control), Dens,
                          [at](const N &n) { return at() > 0 ? n.Target().GetFeatures(at()) : -1; },
                          [at](N &n, int v) {
                              if (at() > 0)
                                  n.Target().SetFeatures(at(), v);
                          });
    };
    const QList<TQlFieldRow<N>> nom = {
        QlFieldRow<N>(QStringLiteral("NomEdit1"), Dens, &N::OD, &N::SetOD),
        QlFieldRow<N>(QStringLiteral("NomEdit2"), Measure, &N::mAs, &N::SetmAs),
        QlFieldRow<N>(QStringLiteral("NomEdit3"), Step, &N::KorrStufe, &N::SetKorrStufe),
        QlFieldRow<N>(QStringLiteral("NomEdit4"), Count, &N::OrtsAuflSenk, &N::SetOrtsAuflSenk),
        QlFieldRow<N>(QStringLiteral("NomEdit5"), Count, &N::OrtsAuflPar, &N::SetOrtsAuflPar),
        QlFieldRow<N>(QStringLiteral("NomEdit13"), Count, &N::KontrAufl, &N::SetKontrAufl),
        QlFieldRow<N>(QStringLiteral("kV120Edit"), Count, &N::AbkV20, &N::SetAbkV20),
        QlFieldRow<N>(QStringLiteral("kv140Edit"), Count, &N::AbkV40, &N::SetAbkV40),
        QlFieldRow<N>(QStringLiteral("kv160Edit"), Count, &N::AbkV60, &N::SetAbkV60),
        QlFieldRow<N>(QStringLiteral("kv260Edit"), Count, &N::Ab2kV60, &N::SetAb2kV60),
        QlFieldRow<N>(QStringLiteral("Anode120Edit"), Text, &N::AbAnode20, &N::SetAbAnode20),
        QlFieldRow<N>(QStringLiteral("Anode140Edit"), Text, &N::AbAnode40, &N::SetAbAnode40),
        QlFieldRow<N>(QStringLiteral("Anode160Edit"), Text, &N::AbAnode60, &N::SetAbAnode60),
        QlFieldRow<N>(QStringLiteral("Anode260Edit"), Text, &N::Ab2Anode60, &N::SetAb2Anode60),
        QlFieldRow<N>(QStringLiteral("Filter120Edit"), Text, &N::AbFilter20, &N::SetAbFilter20),
        QlFieldRow<N>(QStringLiteral("Filter140Edit"), Text, &N::AbFilter40, &N::SetAbFilter40),
        QlFieldRow<N>(QStringLiteral("Filter160Edit"), Text, &N::AbFilter60, &N::SetAbFilter60),
        QlFieldRow<N>(QStringLiteral("Filter260Edit"), Text, &N::Ab2Filter60, &N::SetAb2Filter60),
        QlFieldRow<N>(QStringLiteral("KugelEditAL"), Spheres, &N::KugelnAL, &N::SetKugelnAL),
        QlFieldRow<N>(QStringLiteral("KugelEditAR"), Spheres, &N::KugelnAR, &N::SetKugelnAR),
        QlFieldRow<N>(QStringLiteral("KugelEditIL"), Spheres, &N::KugelnIL, &N::SetKugelnIL),
        QlFieldRow<N>(QStringLiteral("KugelEditIR"), Spheres, &N::KugelnIR, &N::SetKugelnIR),
        QlFieldRow<N>(QStringLiteral("NomDiff1Edit"), Dens, &N::DiffD6D4, &N::SetDiffD6D4),
        QlFieldRow<N>(QStringLiteral("NomDiff2Edit"), Dens, &N::DiffD7D4, &N::SetDiffD7D4),
        QlFieldRow<N>(QStringLiteral("NomMoODEdit"), Dens, &N::MoOD, &N::SetMoOD),
        QlFieldRow<N>(QStringLiteral("NomMomAsEdit"), Measure, &N::MomAs, &N::SetMomAs),
        QlFieldRow<N>(QStringLiteral("NomMoDosisEdit"), Measure, &N::MoDosis, &N::SetMoDosis),
        feature("NomEdit7", -1),
        feature("NomEdit16", -2),
        feature("NomEdit8", 0),
        feature("NomEdit9", 1),
        feature("NomEdit18", 2)};
    m_nomGroup = m_binder->Bind<N>(m_root, [this] { return m_nav->NomRec(); }, nom,
                                   [this](const QString &) { m_dailyChanged = true; });
}

bool TNorvValuePages::Enter(const QString &control, int hundredths)
{
    return m_binder->Enter(control, double(hundredths));
}

void TNorvValuePages::Entered(const QString &control)
{
    m_binder->Entered(control);
}

bool TNorvValuePages::IsDensityBox(const QString &control) const
{
    return m_binder->IsDensity(control);
}

void TNorvValuePages::RefreshGroup(int group)
{
    m_binder->Refresh(group);
}

// ---------------------------------------------------------------------------
// The choices

void TNorvValuePages::UnitComboChange(QComboBox *combo)
{
    TNorvMammo *unit = m_nav->MammoRec();
    if (unit->NoUpdate())
        return;
    const QString name = combo->objectName();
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
}

void TNorvValuePages::EMDailyComboChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    // No line chosen: the test keeps its processor.
    if (daily->NoUpdate() || m_emDaily->currentIndex() < 0)
        return;
    daily->SetEntwMasch(m_emDaily->currentData().toInt());
}

void TNorvValuePages::SichtComboChange(QComboBox *combo)
{
    TNorvMonthly *monthly = m_nav->MonthlyRec();
    if (!monthly->NoUpdate())
        monthly->SetSichtFunktion(combo->currentIndex());
}

} // namespace Norv
