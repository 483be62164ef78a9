// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPURGE_H
#define QL_QLPURGE_H

#include "qllib_export.h"

#include <QList>
#include <QString>

// Removes for good the rows of a module's data hierarchy that are marked as
// deleted, together with everything that hangs below them.
//
// The levels are given from the top (groups) down; every level but the top
// names its parent level (one given before it) and the column that holds
// the parent row's key. Two levels may share a parent. A
// row goes when its own deletion mark is 1, or when its parent row is gone:
// marked above and purged in this run, or missing before it started (a row
// that no navigator range can reach any more). Rows of a dependent table
// (documentation rows keyed by a level's id) go with the row they name, and
// so do those that name a row that no longer exists.
//
// The whole purge is one exclusive transaction of the database: a failure
// anywhere leaves every table as it was and is thrown on (QlDatabaseError).
struct TQlPurgeDependent
{
    QString table;       // e.g. "fvnomdoc"
    QString keyColumn;   // the column holding the level's id, e.g. "NdFkAID"
};

struct TQlPurgeLevel
{
    QString table;          // e.g. "fvcomb"
    QString idColumn;       // the row's key, e.g. "CID"
    QString parentTable;    // the parent level's table; empty at the top
    QString parentColumn;   // the column holding the parent row's key
    QString deletedColumn;  // the deletion mark, e.g. "CDeleted"
    QList<TQlPurgeDependent> dependents;
};

// Answers the number of rows removed from the levels' own tables.
QL_LIB_EXPORT int QlPurgeDeletedRecords(const QString &databaseName,
                                                                 const QList<TQlPurgeLevel> &levels);

#endif
