// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKGRIDS_H
#define QL_VKGRIDS_H

#include "mammogrids.h"
#include "vkgriddata.h"

namespace Varm {

// The month overview of daily tests of the phantom module (see
// TVKDailyOverview), its charts one row below the values, and the year
// overview of weekly tests (see TVKWeeklyOverview).
using TVKDailyOverviewFrame = TQlMammoDailyFrame<TVKDailyOverview, 1>;
using TVKWeeklyOverviewFrame = TQlMammoWeeklyFrame<TVKWeeklyOverview>;

} // namespace Varm

#endif
