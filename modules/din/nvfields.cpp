// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvfields.h"

#include "mammodailyfields.h"

namespace Norv {

// Binds the step wedge values to their edits: reference rows reach their steps through Ref21(),
// daily rows come from the shared mammography helper, and NorvStripRows() pairs both lists,
// reference first.
QList<TQlFieldRow<TNorvMammo>> NorvRefStepFields()
{
    return QlStepFields<TNorvMammo>(QStringLiteral("MStufenEdit%1"), TNorvDBSteps::Count,
                                    [](auto &r) -> auto & { return r.Ref21(); });
}

QList<TQlFieldRow<TNorvDaily>> NorvDailyStepFields()
{
    return QlMammoDailyStepRows<TNorvDaily>(TNorvDBSteps::Count);
}

TQlStripRows<TNorvMammo, TNorvDaily> NorvStripRows()
{
    return {NorvRefStepFields(), NorvDailyStepFields()};
}

} // namespace Norv
