// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVFIELDS_H
#define QL_NVFIELDS_H

#include "mammostrip.h"
#include "nvtypes.h"
#include "qlvaluebinding.h"

namespace Norv {

// The rows of the value pages' binding table that more than the pages use:
// the step wedges a densitometer strip goes into (step 0, the base
// density, first).
QList<TQlFieldRow<TNorvMammo>> NorvRefStepFields();
QList<TQlFieldRow<TNorvDaily>> NorvDailyStepFields();
TQlStripRows<TNorvMammo, TNorvDaily> NorvStripRows();

} // namespace Norv

#endif
