// SPDX-License-Identifier: LicenseRef-Proprietary
#include "korveltglobals.h"

#include "fvconfig.h"

int KontFixSteps = 0;
QString InstName;
QString InstAddr1;
QString InstAddr2;
QString InstAddr3;
TLangCache *LC = nullptr;
void *AppHModule = nullptr;
int32_t msgQueue = 0;
int Major = 0;
int Minor = 0;
int Patch = 0;
int Release = 0;

void LoadConfigGlobals(const QString &databaseName)
{
    TConfig config(databaseName);
    // A stored value that is no number reads as 0, like a missing one.
    KontFixSteps = config.GetIntValue(QStringLiteral("KontFixSteps"));
    InstName = config.GetCr2StrValue(QStringLiteral("InstName"));
    InstAddr1 = config.GetCr2StrValue(QStringLiteral("InstAddr1"));
    InstAddr2 = config.GetCr2StrValue(QStringLiteral("InstAddr2"));
    InstAddr3 = config.GetCr2StrValue(QStringLiteral("InstAddr3"));
}
