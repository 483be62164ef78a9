// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVGRIDS_H
#define QL_NVGRIDS_H

#include "mammogrids.h"
#include "nvgriddata.h"

#include <functional>

namespace Norv {

// The month grid of daily tests (see TNorvDailyOverview), its charts three
// rows below the values, and the year grid of weekly tests.
using TNorvDailyOverviewFrame = TQlMammoDailyFrame<TNorvDailyOverview, 3>;
using TNorvWeeklyOverviewFrame = TQlMammoWeeklyFrame<TNorvWeeklyOverview>;

// Hands the wheel turns over the given windows to handler (window under
// the pointer, wheel delta) instead of to the windows; the turn counts as
// handled when handler answers true. Owned by parent.
void RouteWheel(QObject *parent, const QList<QWidget *> &windows, std::function<bool(QWidget *, int)> handler);

} // namespace Norv

#endif
