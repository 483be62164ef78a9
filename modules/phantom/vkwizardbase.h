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

// The shared test-wizard frame bound to this module's context.
class TVKWizardBase : public TQlMammoWizard
{
    Q_OBJECT

public:
    explicit TVKWizardBase(QWidget *owner);
};

} // namespace Varm

#endif
