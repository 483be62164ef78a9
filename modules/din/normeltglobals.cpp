// SPDX-License-Identifier: LicenseRef-Proprietary
#include "normeltglobals.h"

#include "qlconfigstore.h"

namespace Norv {

TLangCache *&LC = NormeltContext.LC;
int32_t &msgQueue = NormeltContext.MsgQueue;
void *&AppHModule = NormeltContext.AppHModule;
QString &InstName = NormeltContext.InstName;
QString &InstAddr1 = NormeltContext.InstAddr1;
QString &InstAddr2 = NormeltContext.InstAddr2;
QString &InstAddr3 = NormeltContext.InstAddr3;
bool &FVLoaded = NormeltContext.FVLoaded;
int32_t &Major = NormeltContext.Major;
int32_t &Minor = NormeltContext.Minor;
int32_t &Patch = NormeltContext.Patch;
int32_t &Release = NormeltContext.Release;
QPointer<QWidget> NorvMainForm;

void SetRepairState()
{
    QlSetRepairState();
}

namespace Dekl {
const int32_t KontFixSteps = 2;
}

} // namespace Norv
