// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvfields.h"

namespace Norv {

QList<TQlFieldRow<TNorvMammo>> NorvRefStepFields()
{
    return QlStepFields<TNorvMammo>(QStringLiteral("MStufenEdit%1"), TNorvDBSteps::Count,
                                    [](auto &r) -> auto & { return r.Ref21(); });
}

QList<TQlFieldRow<TNorvDaily>> NorvDailyStepFields()
{
    return QlStepFields<TNorvDaily>(QStringLiteral("StepEdit%1"), TNorvDBSteps::Count,
                                    [](auto &r) -> auto & { return r.FVSteps(); });
}

TQlStripRows<TNorvMammo, TNorvDaily> NorvStripRows()
{
    return {NorvRefStepFields(), NorvDailyStepFields()};
}

} // namespace Norv
