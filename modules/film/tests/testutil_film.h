// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTUTIL_FILM_H
#define QL_TESTUTIL_FILM_H

#include <QString>
#include <QTemporaryDir>

// Points the settings (XDG_CONFIG_HOME), the user data (XDG_DATA_HOME) and
// the database at a temporary folder; the database is created from the
// source tree's schema and seed files on first use. Call from initTestCase.
bool UseTemporaryHome(const QTemporaryDir &home);

// The integer "DBRepair" under "\Software\Tarnvik\Quillane30" (0 when
// missing), and a way to reset it.
int RepairFlag();
void ClearRepairFlag();

#endif
