// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKFIELDS_H
#define QL_VKFIELDS_H

#include "mammostrip.h"
#include "qlvaluebinding.h"
#include "vktestrecords.h"

namespace Varm {

// The rows of the value pages' binding table that more than the pages use:
// the step wedges a densitometer strip goes into (step 0, the base
// density, first).
QList<TQlFieldRow<TVKMammo>> VKRefStepFields();
QList<TQlFieldRow<TVKDaily>> VKDailyStepFields();
TQlStripRows<TVKMammo, TVKDaily> VKStripRows();

} // namespace Varm

#endif
