// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkgrids.h"

namespace Varm {

// Both constructors only pass the parent and a fixed number, 1 or 100, to the TQlMammoGridOf base.
TVKDailyOverviewFrame::TVKDailyOverviewFrame(QWidget *parent) : TQlMammoGridOf(parent, 1) {}

TVKWeeklyOverviewFrame::TVKWeeklyOverviewFrame(QWidget *parent) : TQlMammoGridOf(parent, 100) {}

} // namespace Varm
