// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDAILYGRID_H
#define QL_VKDAILYGRID_H

#include "mammogrids.h"
#include "vkgriddata.h"

namespace Varm {

// The month overview of daily tests of the phantom module (see
// TVKDailyOverview), its charts one row below the values.
class TVKDailyOverviewFrame : public TQlMammoGridOf<TQlMammoDailyGrid, TVKDailyOverview>
{
    Q_OBJECT
public:
    explicit TVKDailyOverviewFrame(QWidget *parent = nullptr);
};

} // namespace Varm

#endif
