// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NORMELTGLOBALS_H
#define QL_NORMELTGLOBALS_H

#include "qlmoduleentry.h"

#include <QPointer>
#include <QString>

#include <cstdint>

class QWidget;

// Module-wide values of the DIN mammography module. The module's start and
// its main window set them; everything else reads them.
namespace Norv {

constexpr int32_t ModuleID = 4;
constexpr int32_t ModuleMode = 2;
// The one export format this module reads and writes.
constexpr int32_t ExportFormat = 5;
// "Normiva", zero-terminated, owned by the module.
extern const char ModuleNameText[];

// What the module knows about itself and its binding to the host.
extern TQlModuleContext NormeltContext;
// The context's members under the names the module's code reads them by
// (LC, msgQueue, AppHModule, InstName, InstAddr1..3, Major .. Release).
QL_DECLARE_MODULE_CONTEXT_NAMES();
// The film-processing module (id 1) is loaded: only then are requests sent
// to it and processor links changed.
extern bool &FVLoaded;
// The module's one main window, null while none is open (it clears itself
// when the window is destroyed). Defined with the module's windows.
extern QPointer<QWidget> NorvMainForm;

// Marks the database for a check at the host's next start ("DBRepair" = 1).
void SetRepairState();

// The step selection of the contrast feature, read by the feature
// calculation: always 2.
namespace Dekl {
extern const int32_t KontFixSteps;
}

} // namespace Norv

#endif
