// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkweeklygrid.h"

namespace Varm {

TVKWeeklyOverviewFrame::TVKWeeklyOverviewFrame(QWidget *parent) : TQlMammoGridOf(parent, 100) {}

} // namespace Varm
