// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOSCANDIALOG_H
#define QL_MAMMOSCANDIALOG_H

#include "mammoscan.h"
#include "qlmodulemsg.h"

#include <QString>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>

// The new-scan dialog over a mammography module's navigator Nav (a
// TQlMammoNavigator whose levels 1 to 3 are unit, reference value and daily
// test, with MammoRec() giving the unit and its processors). The dialog
// walks a navigator of its own (DialogNav), which starts on the records of
// the main window's (MainNav) and moves without touching it.
template <class Nav>
class TQlMammoNewScanDialogOf : public TQlNewScanDialog
{
public:
    // filmLoaded: whether the film-processing module is loaded when the
    // dialog is shown.
    TQlMammoNewScanDialogOf(TTextFn text, std::function<bool()> filmLoaded, QWidget *parent)
        : TQlNewScanDialog(std::move(text), parent), m_filmLoaded(std::move(filmLoaded))
    {
    }
    ~TQlMammoNewScanDialogOf() override
    {
        SetNav(nullptr);
        m_adapter.reset();
        m_dlgNav.reset();
    }

    // Set before showing; null: the dialog walks a navigator of its own on
    // "QuilDB" from the first records.
    Nav *MainNav = nullptr;
    Nav *DialogNav() const { return m_dlgNav.get(); }

protected:
    void showEvent(QShowEvent *event) override
    {
        if (!m_dlgNav) {
            m_dlgNav = std::make_unique<Nav>(static_cast<const Nav *>(MainNav));
            m_adapter = std::make_unique<Adapter>(m_dlgNav.get());
            SetFilmModuleLoaded(m_filmLoaded && m_filmLoaded());
            SetNav(m_adapter.get());
        }
        TQlNewScanDialog::showEvent(event);
    }

private:
    // The three levels of the dialog on the module's navigator.
    class Adapter : public TQlScanNav
    {
    public:
        explicit Adapter(Nav *nav) : m_nav(nav)
        {
            base().SetOnDataChange([this](TQlNavigator *, int level) {
                if (OnDataChange && level >= slUnit && level <= slDaily)
                    OnDataChange(level);
            });
        }
        ~Adapter() override { base().SetOnDataChange({}); }

        bool IsValid(int level) const override { return record(level) && record(level)->IsValid(); }
        int32_t ID(int level) const override { return record(level) ? record(level)->ID() : -1; }
        QString DisplayName(int level) const override
        {
            return record(level) ? record(level)->DisplayName() : QString();
        }
        QList<Item> RangeList(int level) const override
        {
            QList<Item> items;
            const auto list = m_nav->GetCurRangeList(level, false);
            for (const auto &r : list)
                items.append({r->DisplayName(), r->ID()});
            return items;
        }
        void GotoID(int level, int32_t id) override { base().GotoID(level, id); }
        QList<Processor> Processors() const override
        {
            QList<Processor> result;
            for (const auto &em : m_nav->MammoRec()->EMList())
                result.append({em->DisplayName(), em->ID(), em->FVConfID()});
            return result;
        }
        int32_t StdProcessor() const override { return m_nav->MammoRec()->StdEntw(); }

    private:
        TQlNavigator &base() const { return *m_nav; }
        TQlDataRecord *record(int level) const
        {
            return level >= slUnit && level <= slDaily ? base().Record(level) : nullptr;
        }
        Nav *m_nav;
    };

    std::function<bool()> m_filmLoaded;
    std::unique_ptr<Nav> m_dlgNav;
    std::unique_ptr<Adapter> m_adapter;
};

// What a window does around a strip stored by QlMammoStoreScan.
struct TQlScanStoreHooks
{
    // Into the record through the box's binding, as if typed, so that the
    // labels and curves follow.
    std::function<bool(const QString &box, int hundredths)> Enter;
    // The navigator's current records were stored or replaced at level.
    std::function<void(int level)> DataChanged;
    // The daily test is about to be written (the page keeps it as edited).
    std::function<void()> DailyEdited;
    // No new daily test on that day: the module tells the user.
    std::function<void()> DayTaken;
    // The measurement for the film-processing module (MM_ADD_FILM_MEASUREMENT).
    std::function<void(TAddActDataRec &record)> SendToFilm;
    // Shows the page of the steps just stored: the reference curve or the
    // daily test.
    std::function<void(bool reference)> ShowSteps;
};

// Stores a strip where the new-scan dialog said, on the window's navigator
// nav (levels 1 to 3: unit, reference value, daily test): steps 1 to 21
// replace the boxes' values, step 0 only with a base density read before it.
// The reference curve goes into the unit's boxes "MStufenEdit1".."22" (the
// unit is marked changed; its autosave keeps it); a daily test, new or
// overwritten, into "StepEdit1".."22" and is saved at once, and goes to film
// processing as well when chosen. False when no new daily test could be
// made (the day has one).
template <class Nav>
bool QlMammoStoreScan(Nav &nav, const TQlScanChoice &choice, const TQlDensoStrip &steps,
                      const TQlScanStoreHooks &hooks)
{
    const auto putSteps = [&](const QString &prefix) {
        for (int i = 1; i < 22; ++i)
            hooks.Enter(prefix + QString::number(i + 1), steps[size_t(i)]);
        if (steps[0] > -1)
            hooks.Enter(prefix + QLatin1Char('1'), steps[0]);
    };
    if (choice.Target == stReference) {
        nav.GotoID(TQlScanNav::slUnit, choice.UnitID);
        putSteps(QStringLiteral("MStufenEdit"));
        hooks.ShowSteps(true);
        return true;
    }
    hooks.DailyEdited();
    nav.GotoID(TQlScanNav::slUnit, choice.UnitID);
    nav.GotoID(TQlScanNav::slNom, choice.NomID);
    if (choice.Target == stNewDaily) {
        const int32_t processor = nav.MammoRec()->StdEntw();
        if (!nav.NewDaily(std::floor(choice.ActDate), processor)) {
            hooks.DayTaken();
            return false;
        }
        auto *daily = nav.DailyRec();
        daily->SetParentID(nav.NomRec()->ID());
        daily->SetDate(choice.ActDate);
        daily->SetEntwMasch(processor);
        nav.SaveData(false);
        hooks.DataChanged(TQlScanNav::slDaily);
    } else {
        nav.GotoID(TQlScanNav::slDaily, choice.DailyID);
    }
    putSteps(QStringLiteral("StepEdit"));
    nav.SaveData(false);
    hooks.DataChanged(TQlScanNav::slDaily);
    if (choice.TransferToFilm) {
        // The film-processing module's answer is not examined.
        TAddActDataRec record{};
        record.CombID = choice.FVConfID;
        record.Date = choice.ActDate;
        for (int i = 0; i < 22; ++i)
            record.Steps[i] = nav.DailyRec()->FVSteps().GetSteps(i);
        hooks.SendToFilm(record);
    }
    hooks.ShowSteps(false);
    return true;
}

#endif
