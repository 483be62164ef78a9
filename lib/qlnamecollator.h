// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLNAMECOLLATOR_H
#define QL_QLNAMECOLLATOR_H

#include "qllib_export.h"

#include <QCollator>

// The order of names in every list of groups, units and configurations: the
// locale's collation without regard to case. Under the C locale, which
// compares code points and so puts every umlaut after "z", names follow the
// neutral (English) rules, where "Ü" stands with "U".
QL_LIB_EXPORT QCollator QlNameCollator();

#endif
