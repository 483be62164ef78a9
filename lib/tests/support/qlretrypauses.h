// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLRETRYPAUSES_H
#define QL_QLRETRYPAUSES_H

#include "qldatabase.h"

#include <QList>

#include <functional>
#include <utility>

// While it lives, the pauses between attempts at a locked database are
// recorded instead of slept through, so that a test sees how often and how
// long the program would wait without timing it. onPause, when given, runs
// at each pause: another user acting while the program waits.
class QlRetryPauses
{
public:
    explicit QlRetryPauses(std::function<void()> onPause = {})
        : m_previous(QlDatabase::setRetryPause([this, onPause = std::move(onPause)](int ms) {
              pauses << ms;
              if (onPause)
                  onPause();
          }))
    {
    }
    ~QlRetryPauses() { QlDatabase::setRetryPause(std::move(m_previous)); }
    QlRetryPauses(const QlRetryPauses &) = delete;
    QlRetryPauses &operator=(const QlRetryPauses &) = delete;

    QList<int> pauses;

private:
    QlDatabase::RetryPause m_previous;
};

#endif
