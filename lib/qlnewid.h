// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNEWID_H
#define QL_QLNEWID_H

#include "qllib_export.h"

#include <QHash>
#include <QString>

#include <cstdint>

// The next key from a module's counter table (one row, one counter column
// per data level: "fvnum", "manum" ...). The stored value is the new key; the
// value plus one is written back, both inside one exclusive transaction, so
// two callers never get the same key.
//
// An attempt fails when the table is held by another connection, cannot be
// read or written, has no row, or the column holds null, a negative value or
// a counter that cannot grow. Up to `attempts` attempts are made, delayMs
// apart (a negative delay counts as 0); after the last failure the answer is
// -1 and nothing is thrown.
//
// tableName is the table's name without the ".db" suffix, as the messages
// name it.
QL_LIB_EXPORT int32_t QlNewID(const QString &databaseName, const QString &tableName,
                                                       const QString &column, int delayMs = 500,
                                                       int attempts = 5);

// `count` consecutive keys at once, for a caller that writes many records
// in one exclusive transaction (an import): answers the first; the counter
// then holds first + count. Runs inside the caller's transaction when there
// is one (so that a rollback gives the keys back), else in one of its own.
// Throws QlDatabaseError, without retrying, when the counter is held by
// another connection, missing or broken, when count is below 1, or when the
// block would pass the largest key.
QL_LIB_EXPORT int32_t QlNewIDBlock(const QString &databaseName, const QString &tableName,
                                                            const QString &column, int32_t count);

// Keys for a writer of many records inside one exclusive transaction (an
// import): for each counter column Reserve states how many keys will be
// needed at most, Next hands them out from one block drawn on first use,
// and GiveBack returns the keys drawn but not handed out, so that the
// counter ends where drawing key by key would have left it. Failures throw
// QlDatabaseError (see QlNewIDBlock).
class QL_LIB_EXPORT TQlNewIDBlocks
{
public:
    TQlNewIDBlocks(const QString &databaseName, const QString &tableName);

    void Reserve(const QString &column, qint64 count);
    // Beyond the reserved number, keys come one block of one at a time.
    int32_t Next(const QString &column);
    // Inside the transaction that drew the blocks.
    void GiveBack();

private:
    struct Block
    {
        qint64 reserved = 0;
        int32_t next = -1;
        int32_t end = -1;   // one past the last key of the block
    };
    QString m_databaseName;
    QString m_tableName;
    QHash<QString, Block> m_blocks;
};

#endif
