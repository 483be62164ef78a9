// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnewid.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QThread>

#include <exception>
#include <limits>

namespace {

constexpr int Attempts = 5;

} // namespace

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
    return QString();
}

int32_t FVNewID(TFVDataLevel level, const QString &databaseName, int delayMs)
{
    const QString column = FVCounterColumn(level);
    for (int attempt = 1; attempt <= Attempts; ++attempt) {
        if (attempt > 1)
            QThread::msleep(std::max(delayMs, 0));
        try {
            int32_t result = -1;
            // One try per attempt: the waiting between attempts is ours.
            QlDatabase::runExclusive(
                databaseName,
                [&]() {
                    QlTable table(databaseName, QStringLiteral("fvnum.db"));
                    table.open();
                    if (table.isEmpty())
                        throw QlDatabaseError(QStringLiteral("The id counter table \"fvnum\" has no row."));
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
