// SPDX-License-Identifier: LicenseRef-Proprietary
// The value pages' binding table (built with the boxes, nvvaluepagesbuild.cpp,
// each row with what follows an edit of its box) bound: the binder writes the
// box that changed into its field, and only that one. Choices (combo boxes)
// keep their own handlers.
#include "nvvaluepages.h"

#include "nvnav.h"
#include "nvprocs.h"
#include "nvvaluetables.h"
#include "qlvaluebinder.h"

#include <QComboBox>
#include <QLineEdit>

namespace Norv {

void TNorvValuePages::BindTables()
{
    m_binder = new TQlValueBinder(this);
    TNorvValueTables &t = *m_tables;
    using M = TNorvMammo;
    auto mammo = [this] { return m_nav->MammoRec(); };
    m_mammoGroup = m_binder->Bind<M>(m_root, mammo, t.unit);
    m_refGroup = m_binder->Bind<M>(m_root, mammo, t.ref);
    m_dailyGroup = m_binder->Bind<TNorvDaily>(m_root, [this] { return m_nav->DailyRec(); }, t.daily,
                                              [this](const QString &) { m_dailyChanged = true; });
    m_weeklyGroup = m_binder->Bind<TNorvWeekly>(m_root, [this] { return m_nav->WeeklyRec(); }, t.weekly,
                                                [this](const QString &) { emit WeeklyEdited(); });
    m_monthlyGroup = m_binder->Bind<TNorvMonthly>(m_root, [this] { return m_nav->MonthlyRec(); }, t.monthly);
    m_nomGroup = m_binder->Bind<TNorvNom>(m_root, [this] { return m_nav->NomRec(); }, t.nom,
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
    if (combo == m_mkCombo1) {
        // No line chosen: the stored standard processor stays.
        if (combo->currentIndex() >= 0)
            unit->SetStdEntw(combo->currentData().toInt());
        return;
    }
    for (const TIndexCombo &c : m_indexCombos)
        if (c.combo == combo)
            (unit->*c.choice.set)(combo->currentIndex());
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
