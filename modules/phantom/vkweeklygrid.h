// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKWEEKLYGRID_H
#define QL_VKWEEKLYGRID_H

#include "mammogrids.h"
#include "vkgriddata.h"

namespace Varm {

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
