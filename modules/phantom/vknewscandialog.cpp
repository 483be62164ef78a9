// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vknewscandialog.h"

#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vknav.h"
#include "vkrecords.h"
#include "vktestrecords.h"

namespace Varm {

// Hands the shared mammography scan dialog this module's text lookup and a getter that reads
// FVLoaded at each call, and ties help to topic 20025.
TVKNewScanDialog::TVKNewScanDialog(QWidget *parent)
    : TQlMammoNewScanDialogOf([](int id, const QString &german) { return VKLText(id, german); },
                              [] { return FVLoaded; }, parent)
{
    OnHelp = [] { VKShowHelp(20025); };
}

} // namespace Varm
