// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDENSO_H
#define QL_NVDENSO_H

#include "mammoscandialog.h"
#include "nvnav.h"

class QWidget;

namespace Norv {

class TNorvNav;

// The mammography library's scan dialog ("Scanergebnis") over the DIN
// navigator.
class TNorvNewScanDialog : public TQlMammoNewScanDialogOf<TNorvNav>
{
public:
    explicit TNorvNewScanDialog(QWidget *parent = nullptr);
};

} // namespace Norv

#endif
