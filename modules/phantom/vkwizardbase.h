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

// The live daily tests of reference record nid dated today.
int VKDailyTestsToday(const QString &dbName, int32_t nid);
// The live weekly tests of reference record nid in the calendar week of
// today (Monday to Sunday).
int VKWeeklyTestsThisWeek(const QString &dbName, int32_t nid);

// The shared test-wizard frame bound to this module's context.
class TVKWizardBase : public TQlMammoWizard
{
    Q_OBJECT

public:
    explicit TVKWizardBase(QWidget *owner);
};

} // namespace Varm

#endif
