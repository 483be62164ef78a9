// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDIALOGSETTINGS_H
#define QL_NVDIALOGSETTINGS_H

#include "qlmoduledialogsettings.h"

namespace Norv {

// Dialog settings under "\Software\Tarnvik\Quillane30\Norv\Settings\<section>":
// remembered control states of a dialog, one section per dialog.
inline constexpr char SettingsKey[] = "Norv";
using TDialogSettings = TQlModuleDialogSettings<SettingsKey>;

} // namespace Norv

#endif
