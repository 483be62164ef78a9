// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOSCANDIALOG_H
#define QL_MAMMOSCANDIALOG_H

#include "mammoscan.h"
#include "qlmodulemsg.h"

#include <QString>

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

#endif
