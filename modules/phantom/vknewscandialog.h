// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKNEWSCANDIALOG_H
#define QL_VKNEWSCANDIALOG_H

#include "mammoscandialog.h"
#include "vknav.h"

namespace Varm {

// The mammography library's scan dialog over the phantom navigator.
class TVKNewScanDialog : public TQlMammoNewScanDialogOf<TVKNav>
{
public:
    explicit TVKNewScanDialog(QWidget *parent = nullptr);
};

} // namespace Varm

#endif
