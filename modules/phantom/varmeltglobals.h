// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VARMELTGLOBALS_H
#define QL_VARMELTGLOBALS_H

#include "qlmoduleentry.h"

#include <QString>

#include <cstdint>

namespace Varm {

class TVKMainWindow;

// Module-wide values of the phantom module. The module's start and its main
// window set them; everything else reads them.

constexpr int32_t VKModuleID = 3;
constexpr int32_t VKModuleMode = 2;
// "Mammographie Varenkel", zero-terminated, owned by the module.
extern const char VKModuleNameText[];

// What the module knows about itself and its binding to the host.
extern TQlModuleContext VarmeltContext;
// The context's members under the names the module's code reads them by
// (LC, msgQueue, AppHModule, InstName, InstAddr1..3, Major .. Release).
QL_DECLARE_MODULE_CONTEXT_NAMES();
// The film-processing module (id 1) is loaded: only then are requests sent
// to it and processor links changed.
extern bool &FVLoaded;
// Contrast method selected by the main window.
extern int32_t KontFixSteps;
// The module's one main window, null while none is open. The window sets it
// when it is created and back to null when it is destroyed.
extern TVKMainWindow *VKMainForm;

// The contrast method the feature calculation reads. It is a value of its
// own, apart from the main window's KontFixSteps, and starts at 2.
namespace VKDekl {
extern int32_t KontFixSteps;
}

} // namespace Varm

#endif
