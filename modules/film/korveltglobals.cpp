// SPDX-License-Identifier: LicenseRef-Proprietary
#include "korveltglobals.h"

#include "fvconfig.h"

int KontFixSteps = 0;
QString &InstName = KorveltContext.InstName;
QString &InstAddr1 = KorveltContext.InstAddr1;
QString &InstAddr2 = KorveltContext.InstAddr2;
QString &InstAddr3 = KorveltContext.InstAddr3;
TLangCache *&LC = KorveltContext.LC;
void *&AppHModule = KorveltContext.AppHModule;
int32_t &msgQueue = KorveltContext.MsgQueue;
int32_t &Major = KorveltContext.Major;
int32_t &Minor = KorveltContext.Minor;
int32_t &Patch = KorveltContext.Patch;
int32_t &Release = KorveltContext.Release;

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
