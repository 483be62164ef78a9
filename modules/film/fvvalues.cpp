// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvvalues.h"

namespace Korv {

void FVClearFixedSteps(TFVFixedSteps &steps)
{
    steps.fill(-1);
}

} // namespace Korv
