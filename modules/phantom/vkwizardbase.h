// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKWIZARDBASE_H
#define QL_VKWIZARDBASE_H

#include "mammowizard.h"

#include <QString>

#include <cstdint>

namespace Varm {

class TVKNav;

// What the main window lends a test wizard while it runs (the shared links)
// and the temperature its daily page shows (-1.0 without one).
struct TVKWizardLinks : TQlWizardLinks
{
    double Temp = -1.0;
};

inline double VKNowStamp()
{
    return QlNowStamp();
}

} // namespace Varm

#endif
