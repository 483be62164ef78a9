// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKNEWSCANDIALOG_H
#define QL_VKNEWSCANDIALOG_H

#include "mammoscan.h"

#include <memory>

namespace Varm {

class TVKNav;

// The mammography library's scan dialog over the phantom navigator: the
// dialog's own navigator (DlgNav) starts on the records of the main
// window's (MainNav) and moves without touching it.
class TVKNewScanDialog : public TQlNewScanDialog
{
public:
    explicit TVKNewScanDialog(QWidget *parent = nullptr);
    ~TVKNewScanDialog() override;

    // Set before showing; null: the dialog walks its own navigator from the
    // first records.
    TVKNav *MainNav = nullptr;
    TVKNav *DialogNav() const { return m_dlgNav.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Adapter;
    std::unique_ptr<TVKNav> m_dlgNav;
    std::unique_ptr<Adapter> m_adapter;
};

} // namespace Varm

#endif
