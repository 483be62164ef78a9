// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DBUPGRADESQL_H
#define QL_DBUPGRADESQL_H

#include "qldatabase.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// Statements on the program's store that the upgrade steps, the take-over of
// an older installation and the backups share.
namespace DBUpgradeSql {

// A reference, not a copy: the name lives in the platform library, whose
// start-up the host's start-up must not depend on.
inline const QString &kAlias = QlDatabase::AliasName;

// What a failed statement reports: the database's own text where it gives one.
QString errorText(const QSqlError &error);

// One statement of plain SQLite SQL on the shared connection; throws
// QlDatabaseError with the statement when it fails.
QSqlQuery sqliteSql(const QString &sql);

} // namespace DBUpgradeSql

#endif
