// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDENSO_H
#define QL_NVDENSO_H

#include "mammoscan.h"

#include <memory>

class QWidget;

namespace Norv {

class TNorvNav;

// The mammography library's scan dialog ("Scanergebnis") over the DIN
// navigator: the dialog walks a navigator of its own (DialogNav), which
// starts on the records of the main window's (MainNav) and moves without
// touching it.
class TNorvNewScanDialog : public TQlNewScanDialog
{
public:
    explicit TNorvNewScanDialog(QWidget *parent = nullptr);
    ~TNorvNewScanDialog() override;

    // Set before showing; null: the dialog walks a navigator of its own on
    // "QuilDB" from the first records.
    TNorvNav *MainNav = nullptr;
    TNorvNav *DialogNav() const { return m_dlgNav.get(); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    class Adapter;
    std::unique_ptr<TNorvNav> m_dlgNav;
    std::unique_ptr<Adapter> m_adapter;
};

// The boxes of the DIN window that hold a density in hundredths: a single
// reading from the densitometer may go only there.
bool NorvIsDensityEdit(const QWidget *widget);

} // namespace Norv

#endif
