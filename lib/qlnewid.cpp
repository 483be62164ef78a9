// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnewid.h"

#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace {

// Takes `count` keys from the counter; inside an exclusive transaction.
int32_t takeKeys(const QString &databaseName, const QString &tableName, const QString &column, int32_t count)
{
    QlTable table(databaseName, tableName + QStringLiteral(".db"));
    table.open();
    if (table.isEmpty())
        throw QlDatabaseError(QStringLiteral("The id counter table \"%1\" has no row.").arg(tableName));
    table.first();
    QlField counter = table.fieldByName(column);
    // A null counter becomes -1, so the range check below rejects it just like a negative value.
    const qint64 n = counter.isNull() ? -1 : counter.asLargeInt();
    if (n < 0 || n + count > std::numeric_limits<int32_t>::max())
        throw QlDatabaseError(QStringLiteral("The id counter \"%1\" holds %2.").arg(column).arg(n));
    table.edit();
    // The counter holds the next free key: with 40 stored and a count of 3, the caller gets 40 to
    // 42 and 43 is written back.
    counter.setAsLargeInt(n + count);
    table.post();
    table.close();
    return int32_t(n);
}

} // namespace

// Returns the first of count consecutive keys. A failure reaches the caller as an exception,
// unlike in QlNewID, which answers -1.
int32_t QlNewIDBlock(const QString &databaseName, const QString &tableName, const QString &column, int32_t count)
{
    if (count < 1)
        throw QlDatabaseError(QStringLiteral("A block of %1 ids cannot be drawn.").arg(count));
    int32_t first = -1;
    QlDatabase::runExclusive(databaseName, [&] { first = takeKeys(databaseName, tableName, column, count); }, 1, 0);
    return first;
}

int32_t QlNewID(const QString &databaseName, const QString &tableName, const QString &column, int delayMs,
                int attempts)
{
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        // The pause comes only before a repeat, so the first attempt starts at once and the last
        // failure returns without waiting.
        if (attempt > 1)
            QlDatabase::retryPause(delayMs);
        try {
            int32_t result = -1;
            // One try per attempt: the waiting between attempts is ours.
            QlDatabase::runExclusive(
                databaseName,
                [&]() { result = takeKeys(databaseName, tableName, column, 1); },
                1, 0);
            return result;
        } catch (const std::exception &) {
            // Locked by another user, or a broken counter: try again.
        }
    }
    return -1;
}

TQlNewIDBlocks::TQlNewIDBlocks(const QString &databaseName, const QString &tableName)
    : m_databaseName(databaseName), m_tableName(tableName)
{
}

// Reservations for a column add up until Next draws its next block; negative counts add nothing.
// The lower-cased key lets different spellings of a column share one block.
void TQlNewIDBlocks::Reserve(const QString &column, qint64 count)
{
    m_blocks[column.toLower()].reserved += std::max<qint64>(count, 0);
}

int32_t TQlNewIDBlocks::Next(const QString &column)
{
    Block &block = m_blocks[column.toLower()];
    // Equal bounds mean the block is used up. With 3 reserved and the counter at 40, the block
    // becomes 40 up to but excluding 43, and the fourth call draws a single key.
    if (block.next == block.end) {
        const qint64 count = std::max<qint64>(block.reserved, 1);
        if (count > std::numeric_limits<int32_t>::max())
            throw QlDatabaseError(QStringLiteral("Too many new ids for \"%1\" at once.").arg(column));
        // If this throws, the block stays empty and its reservation stands, so a later call can
        // try again.
        block.next = QlNewIDBlock(m_databaseName, m_tableName, column, int32_t(count));
        block.end = block.next + int32_t(count);
        block.reserved = 0;   // any further key comes alone
    }
    return block.next++;
}

// Puts the unused end of each block back. If only 40 was used of 40 to 42, a counter still at 43
// returns to 41; had it moved on, lowering it would issue other callers' keys twice.
void TQlNewIDBlocks::GiveBack()
{
    for (auto it = m_blocks.begin(); it != m_blocks.end(); ++it) {
        Block &block = it.value();
        if (block.next == block.end)
            continue;
        QlDatabase::runExclusive(
            m_databaseName,
            [&] {
                QlTable table(m_databaseName, m_tableName + QStringLiteral(".db"));
                table.open();
                if (table.isEmpty())
                    return;
                table.first();
                QlField counter = table.fieldByName(it.key());
                // Only while no one drew after the block.
                if (counter.asLargeInt() != block.end)
                    return;
                table.edit();
                counter.setAsLargeInt(block.next);
                table.post();
            },
            1, 0);
        // Empties the block even when the counter was left alone, so Next cannot hand out keys
        // that were given back.
        block.end = block.next;
    }
}
