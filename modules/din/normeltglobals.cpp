// SPDX-License-Identifier: LicenseRef-Proprietary
#include "normeltglobals.h"

#include "qlconfigstore.h"

namespace Norv {

TLangCache *LC = nullptr;
int32_t msgQueue = 0;
void *AppHModule = nullptr;
QString InstName;
QString InstAddr1;
QString InstAddr2;
QString InstAddr3;
bool FVLoaded = false;
int32_t Major = 0;
int32_t Minor = 0;
int32_t Patch = 0;
int32_t Release = 0;
QPointer<QWidget> NorvMainForm;

void SetRepairState()
{
    QlSetRepairState();
}

namespace Dekl {
const int32_t KontFixSteps = 2;
}

} // namespace Norv
