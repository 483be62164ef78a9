// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_KORVELTGLOBALS_H
#define QL_KORVELTGLOBALS_H

#include "qlmoduleentry.h"

#include <QString>

#include <cstdint>

namespace Korv {

// Module-wide values of the film-processing module. The module's start
// (ModModuleInit and the main window) sets them; everything else reads them.

constexpr int32_t FVModuleID = 1;
constexpr int32_t FVModuleMode = 2;
// "Filmverarbeitung", zero-terminated, owned by the module.
extern const char FVModuleNameText[];

// Method of the contrast index (feature 9): 2 = step difference, below 2 =
// single density step. Configuration key "KontFixSteps".
extern int KontFixSteps;
// What the module knows about itself and its binding to the host.
extern TQlModuleContext KorveltContext;
// The context's members under the names the module's code reads them by
// (LC, msgQueue, AppHModule, InstName, InstAddr1..3, Major .. Release).
QL_DECLARE_MODULE_CONTEXT_NAMES();

// Reads KontFixSteps (plain) and the institution values (library cipher)
// from table "config" of the database. A value that is missing or not a
// number reads as 0 or ""; throws QlDatabaseError when the table cannot be
// opened.
void LoadConfigGlobals(const QString &databaseName);

} // namespace Korv

#endif
