// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNEWID_H
#define QL_QLNEWID_H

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
__attribute__((visibility("default"))) int32_t QlNewID(const QString &databaseName, const QString &tableName,
                                                       const QString &column, int delayMs = 500,
                                                       int attempts = 5);

#endif
