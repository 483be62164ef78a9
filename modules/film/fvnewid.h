// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVNEWID_H
#define QL_FVNEWID_H

#include "fvrecords.h"

#include <QString>

#include <cstdint>

namespace Korv {

// The next key of a data level from the counter table "fvnum" (one row, one
// column per level: ntgid, ntcid, ntnid, ntaid, nteid). The stored value is
// the new key; the value plus one is written back, both inside one exclusive
// transaction, so two callers never get the same key.
//
// An attempt fails when the table is held by another connection, cannot be
// read or written, has no row, or holds -1 (or a counter that cannot grow).
// Up to five attempts are made, delayMs apart; after the fifth failure the
// answer is -1 and nothing is thrown.
int32_t FVNewID(TFVDataLevel level, const QString &databaseName, int delayMs = 500);

// The counter column of a level ("ntgid" ...).
QString FVCounterColumn(TFVDataLevel level);

} // namespace Korv

#endif
