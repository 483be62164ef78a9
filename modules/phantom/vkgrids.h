// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKGRIDS_H
#define QL_VKGRIDS_H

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

// The year overview of weekly tests of the phantom module (see
// TVKWeeklyOverview).
class TVKWeeklyOverviewFrame : public TQlMammoGridOf<TQlMammoWeeklyGrid, TVKWeeklyOverview>
{
    Q_OBJECT
public:
    explicit TVKWeeklyOverviewFrame(QWidget *parent = nullptr);
};

} // namespace Varm

#endif
