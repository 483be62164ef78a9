// SPDX-License-Identifier: LicenseRef-Proprietary
#include "varmeltglobals.h"

TLangCache *&LC = VarmeltContext.LC;
int32_t &msgQueue = VarmeltContext.MsgQueue;
void *&AppHModule = VarmeltContext.AppHModule;
QString &InstName = VarmeltContext.InstName;
QString &InstAddr1 = VarmeltContext.InstAddr1;
QString &InstAddr2 = VarmeltContext.InstAddr2;
QString &InstAddr3 = VarmeltContext.InstAddr3;
bool &FVLoaded = VarmeltContext.FVLoaded;
int32_t &Major = VarmeltContext.Major;
int32_t &Minor = VarmeltContext.Minor;
int32_t &Patch = VarmeltContext.Patch;
int32_t &Release = VarmeltContext.Release;
int32_t KontFixSteps = 0;
TVKMainWindow *VKMainForm = nullptr;

namespace VKDekl {
int32_t KontFixSteps = 2;
}
