// SPDX-License-Identifier: LicenseRef-Proprietary
// The folder's helpers that need no widget: the guiless tests link them too.
#include "testutil_film.h"

#include "qldatabase.h"

void ClearFilmTables()
{
    for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvezm"})
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from %1").arg(QLatin1String(table)));
    QlDatabase::execSql(QStringLiteral("Quil3"),
                        QStringLiteral("update fvnum set ntgid=5000, ntcid=5000, ntnid=5000, ntaid=5000, nteid=5000"));
}
