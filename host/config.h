// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_CONFIG_H
#define QL_CONFIG_H

#include "qlconfigstore.h"

// The host's key/value access to table "config" of one database name
// ("Quil3" or "QuilDB"), created for one task and freed right after it. It
// reads and writes exactly as the modules do (plain, "42" and library
// cipher), so host and modules can never disagree on a stored value.
class TConfig : public TQlConfigStore
{
public:
    using TQlConfigStore::TQlConfigStore;
};

#endif
