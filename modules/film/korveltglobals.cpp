// SPDX-License-Identifier: LicenseRef-Proprietary
#include "korveltglobals.h"

#include "fvconfig.h"

namespace Korv {

// Defines the module-wide values declared in the header and loads the configurable ones, the
// contrast method and the institution's name and address lines, from a database's configuration
// table.
const char FVModuleNameText[] = "Filmverarbeitung";

TQlModuleContext KorveltContext{.ModuleID = FVModuleID,
                                .ModuleMode = FVModuleMode,
                                .ModuleNameText = FVModuleNameText,
                                .ReportName = "Korvelt",
                                .AnnouncesReady = false};

int KontFixSteps = 0;
QL_DEFINE_MODULE_CONTEXT_NAMES(KorveltContext);

void LoadConfigGlobals(const QString &databaseName)
{
    // If this throws, nothing has been assigned yet and the globals keep their earlier values.
    TConfig config(databaseName);
    // A stored value that is no number reads as 0, like a missing one.
    KontFixSteps = config.GetIntValue(QStringLiteral("KontFixSteps"));
    InstName = config.GetCr2StrValue(QStringLiteral("InstName"));
    InstAddr1 = config.GetCr2StrValue(QStringLiteral("InstAddr1"));
    InstAddr2 = config.GetCr2StrValue(QStringLiteral("InstAddr2"));
    InstAddr3 = config.GetCr2StrValue(QStringLiteral("InstAddr3"));
}

} // namespace Korv
