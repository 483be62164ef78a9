// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTUTIL_PHANTOM_H
#define QL_TESTUTIL_PHANTOM_H

// The phantom tests' set-up: the shared temporary home, repair flag and SQL
// helpers (UseTemporaryHome, RepairFlag, ExecSql, Scalar, Int16Bytes). The
// printed-sheet fixtures are in testutil_phantomprint.h.
#include "qltestsupport.h"

#endif
