// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDIALOGSETTINGS_H
#define QL_VKDIALOGSETTINGS_H

#include "qlmoduledialogsettings.h"

namespace Varm {

// The phantom module's dialog settings, under "...\Quillane30\VK\Settings\".
// Sections: "OptPrnDaily", "OptPrnWeekly", "OptPrnNotes", "Export", "Import".
inline constexpr char VKSettingsKey[] = "VK";
using TDialogSettings = TQlModuleDialogSettings<VKSettingsKey>;


} // namespace Varm

#endif
