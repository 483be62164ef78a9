// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnewid.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QThread>

#include <algorithm>
#include <exception>
#include <limits>

int32_t QlNewID(const QString &databaseName, const QString &tableName, const QString &column, int delayMs,
                int attempts)
{
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (attempt > 1)
            QThread::msleep(std::max(delayMs, 0));
        try {
            int32_t result = -1;
            // One try per attempt: the waiting between attempts is ours.
            QlDatabase::runExclusive(
                databaseName,
                [&]() {
                    QlTable table(databaseName, tableName + QStringLiteral(".db"));
                    table.open();
                    if (table.isEmpty())
                        throw QlDatabaseError(QStringLiteral("The id counter table \"%1\" has no row.").arg(tableName));
                    table.first();
                    QlField counter = table.fieldByName(column);
                    const qint64 n = counter.isNull() ? -1 : counter.asLargeInt();
                    if (n < 0 || n >= std::numeric_limits<int32_t>::max())
                        throw QlDatabaseError(QStringLiteral("The id counter \"%1\" holds %2.").arg(column).arg(n));
                    table.edit();
                    counter.setAsLargeInt(n + 1);
                    table.post();
                    table.close();
                    result = int32_t(n);
                },
                1, 0);
            return result;
        } catch (const std::exception &) {
            // Locked by another user, or a broken counter: try again.
        }
    }
    return -1;
}
