// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVDIALOGSETTINGS_H
#define QL_FVDIALOGSETTINGS_H

#include "qlmoduledialogsettings.h"

namespace Korv {

// The film module's dialog settings, under "...\Quillane30\FV\Settings\".
// Sections: "NavDiag", "ConfNavDiag", "OptPrnCurve", "OptPrnFull",
// "OptPrnMonth", "OptPrnChart", "OptPrnSingle", "OptPrnTable", "OptPrnNom".
inline constexpr char FVSettingsKey[] = "FV";
using TDialogSettings = TQlModuleDialogSettings<FVSettingsKey>;

inline constexpr auto ReadDialogSettings = &TDialogSettings::Read;
inline constexpr auto WriteDialogSettings = &TDialogSettings::Write;

} // namespace Korv

#endif
