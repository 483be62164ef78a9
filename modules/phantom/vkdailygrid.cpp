// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkdailygrid.h"

namespace Varm {

TVKDailyOverviewFrame::TVKDailyOverviewFrame(QWidget *parent) : TQlMammoGridOf(parent, 1) {}

} // namespace Varm
