// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlpurge.h"

#include "qldatabase.h"
#include "qlexception.h"

int QlPurgeDeletedRecords(const QString &databaseName, const QList<TQlPurgeLevel> &levels)
{
    int removed = 0;
    QlDatabase::runExclusive(databaseName, [&] {
        // From the top down: once a level's rows are gone, their children
        // no longer find a parent and go with the next level's statement,
        // however far down the mark was set.
        for (qsizetype i = 0; i < levels.size(); ++i) {
            const TQlPurgeLevel &level = levels[i];
            const TQlPurgeLevel *parent = nullptr;
            for (qsizetype j = 0; j < i && !level.parentTable.isEmpty(); ++j)
                if (levels[j].table.compare(level.parentTable, Qt::CaseInsensitive) == 0)
                    parent = &levels[j];
            if (level.table.isEmpty() || level.idColumn.isEmpty() || level.deletedColumn.isEmpty()
                || (!level.parentTable.isEmpty() && (!parent || level.parentColumn.isEmpty())))
                throw QlDatabaseError(QStringLiteral("Incomplete purge level %1").arg(level.table));

            QString where = level.deletedColumn + QStringLiteral("=1");
            if (parent) {
                // NOT EXISTS, not NOT IN: a row without a parent key (null)
                // has no parent either.
                where += QStringLiteral(" or not exists (select 1 from %1 where %1.%2=%3.%4)")
                             .arg(parent->table, parent->idColumn, level.table, level.parentColumn);
            }
            removed += QlDatabase::execSql(databaseName,
                                           QStringLiteral("delete from %1 where %2").arg(level.table, where));
            for (const TQlPurgeDependent &dep : level.dependents)
                QlDatabase::execSql(databaseName,
                                    QStringLiteral("delete from %1 where not exists (select 1 from %2 where "
                                                   "%2.%3=%1.%4)")
                                        .arg(dep.table, level.table, level.idColumn, dep.keyColumn));
        }
    });
    return removed;
}
