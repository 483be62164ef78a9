// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnewid.h"

#include "qlnewid.h"

namespace Korv {

// Maps a data level to its column in the counter table; FVNewID hands that column to QlNewID,
// which does the counting.
QString FVCounterColumn(TFVDataLevel level)
{
    switch (level) {
    case dlGroup:
        return QStringLiteral("ntgid");
    case dlComb:
        return QStringLiteral("ntcid");
    case dlNom:
        return QStringLiteral("ntnid");
    case dlAct:
        return QStringLiteral("ntaid");
    case dlSingle:
        return QStringLiteral("nteid");
    }
    // Reached for a value outside the cases above; the result is a null string.
    return QString();
}

int32_t FVNewID(TFVDataLevel level, const QString &databaseName, int delayMs)
{
    return QlNewID(databaseName, QStringLiteral("fvnum"), FVCounterColumn(level), delayMs);
}

} // namespace Korv
