// SPDX-License-Identifier: LicenseRef-Proprietary
#include "varmeltglobals.h"

TLangCache *LC = nullptr;
int32_t msgQueue = 0;
void *AppHModule = nullptr;
QString InstName;
QString InstAddr1;
QString InstAddr2;
QString InstAddr3;
int32_t KontFixSteps = 0;
bool FVLoaded = false;
TVKMainWindow *VKMainForm = nullptr;
int32_t Major = 0;
int32_t Minor = 0;
int32_t Patch = 0;
int32_t Release = 0;

namespace VKDekl {
int32_t KontFixSteps = 2;
}
