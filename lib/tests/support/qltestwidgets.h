// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTWIDGETS_H
#define QL_QLTESTWIDGETS_H

#include <QString>

#include <functional>

class QImage;
class QTimer;
class QWidget;

// Saves a picture of widget (or image) as <name>.png into QL_SCREENSHOT_DIR
// when that is set; false only when saving failed.
bool SaveScreenshot(QWidget *widget, const QString &name);
bool SaveScreenshot(const QImage &image, const QString &name);

// Starts timer to look for a visible modal window every 10 ms; when one is
// shown and action is set, action is taken out (cleared) and run on it once.
// The next modal window waits for a new action.
void AnswerNextModal(QTimer &timer, std::function<void(QWidget *)> &action);

#endif
