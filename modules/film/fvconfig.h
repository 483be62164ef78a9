// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVCONFIG_H
#define QL_FVCONFIG_H

#include "qlconfigstore.h"

namespace Korv {

// The film module's access to table "config" (Key, Value) of one database
// ("Quil3" or "QuilDB"): the shared store, under the name the module's code
// uses. Plain, older-cipher and library-cipher values; a missing row or a
// text that is not a number reads as "" or 0.
class TConfig : public TQlConfigStore
{
public:
    using TQlConfigStore::TQlConfigStore;
};

} // namespace Korv

#endif
