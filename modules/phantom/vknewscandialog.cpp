// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vknewscandialog.h"

#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"

namespace Varm {

class TVKNewScanDialog::Adapter : public TQlScanNav
{
public:
    explicit Adapter(TVKNav *nav) : m_nav(nav)
    {
        m_nav->SetOnDataChange([this](TVKNav *, TVKDataLevel level) {
            if (OnDataChange && level >= dlMammo && level <= dlDaily)
                OnDataChange(int(level));
        });
    }
    ~Adapter() override { m_nav->SetOnDataChange({}); }

    bool IsValid(int level) const override { return record(level) && record(level)->IsValid(); }
    int32_t ID(int level) const override { return record(level) ? record(level)->ID() : -1; }
    QString DisplayName(int level) const override
    {
        return record(level) ? record(level)->DisplayName() : QString();
    }
    QList<Item> RangeList(int level) const override
    {
        QList<Item> items;
        TVKRecordList list = m_nav->GetCurRangeList(TVKDataLevel(level), false);
        for (const TVKDataRecord *r : std::as_const(list))
            items.append({r->DisplayName(), r->ID()});
        return items;
    }
    void GotoID(int level, int32_t id) override { m_nav->GotoID(TVKDataLevel(level), id); }
    QList<Processor> Processors() const override
    {
        QList<Processor> result;
        for (const auto &em : m_nav->MammoRec()->EMList())
            result.append({em->DisplayName(), em->ID(), em->FVConfID()});
        return result;
    }
    int32_t StdProcessor() const override { return m_nav->MammoRec()->StdEntw(); }

private:
    TVKDataRecord *record(int level) const
    {
        return level >= dlMammo && level <= dlDaily ? m_nav->Record(TVKDataLevel(level)) : nullptr;
    }
    TVKNav *m_nav;
};

TVKNewScanDialog::TVKNewScanDialog(QWidget *parent)
    : TQlNewScanDialog([](int id, const QString &german) { return VKLText(id, german); }, parent)
{
    OnHelp = [] { VKShowHelp(20025); };
}

TVKNewScanDialog::~TVKNewScanDialog()
{
    SetNav(nullptr);
    m_adapter.reset();
    m_dlgNav.reset();
}

void TVKNewScanDialog::showEvent(QShowEvent *event)
{
    if (!m_dlgNav) {
        m_dlgNav = MainNav ? std::make_unique<TVKNav>(MainNav) : std::make_unique<TVKNav>(QStringLiteral("QuilDB"));
        m_adapter = std::make_unique<Adapter>(m_dlgNav.get());
        SetFilmModuleLoaded(FVLoaded);
        SetNav(m_adapter.get());
    }
    TQlNewScanDialog::showEvent(event);
}

} // namespace Varm
