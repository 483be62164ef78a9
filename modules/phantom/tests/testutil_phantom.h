// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTUTIL_PHANTOM_H
#define QL_TESTUTIL_PHANTOM_H

#include "qltestsupport.h"

// The shared test set-up under the names the module's tests use.

// Temporary settings, user data and database; call from initTestCase.
inline bool UseTemporaryHome(const QTemporaryDir &home)
{
    return QlUseTemporaryHome(home);
}

// The integer "DBRepair" (0 when missing), and a way to reset it.
inline int RepairFlag()
{
    return QlRepairFlag();
}
inline void ClearRepairFlag()
{
    QlClearRepairFlag();
}

// One statement on the program's database (false on failure); the first
// column of the first row of a select (invalid without a row); little-endian
// bytes of signed 16-bit values.
inline bool ExecSql(const QString &sql)
{
    return QlExecSql(sql);
}
inline QVariant Scalar(const QString &sql)
{
    return QlScalar(sql);
}
inline QByteArray Int16Bytes(std::initializer_list<int> values)
{
    return QlInt16Bytes(values);
}

#endif
