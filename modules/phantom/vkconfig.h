// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKCONFIG_H
#define QL_VKCONFIG_H

#include "qlconfigstore.h"

namespace Varm {

// The phantom module's access to table "config" (Key, Value) of one database
// ("Quil3" or "QuilDB"): the shared store, under the name the module's code
// uses. The getters never throw; the setters throw database failures.
class TConfig : public TQlConfigStore
{
public:
    using TQlConfigStore::TQlConfigStore;
};

} // namespace Varm

#endif
