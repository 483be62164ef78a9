// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkfields.h"

#include "mammodailyfields.h"

namespace Varm {

// Builds the rows that tie the step wedge fields to the records, TVKDBSteps::Count steps for the
// unit's Ref21 values and as many for a daily test, and pairs both lists for the densitometer
// strip, reference first.
QList<TQlFieldRow<TVKMammo>> VKRefStepFields()
{
    return QlStepFields<TVKMammo>(QStringLiteral("MStufenEdit%1"), TVKDBSteps::Count,
                                  [](auto &r) -> auto & { return r.Ref21(); });
}

QList<TQlFieldRow<TVKDaily>> VKDailyStepFields()
{
    return QlMammoDailyStepRows<TVKDaily>(TVKDBSteps::Count);
}

TQlStripRows<TVKMammo, TVKDaily> VKStripRows()
{
    return {VKRefStepFields(), VKDailyStepFields()};
}

} // namespace Varm
