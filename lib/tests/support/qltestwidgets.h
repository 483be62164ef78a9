// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTWIDGETS_H
#define QL_QLTESTWIDGETS_H

#include <QString>

#include <functional>

class QImage;
class QPushButton;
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

// Shows a wizard dialog, waits until it is on screen and presses its next
// button ("Button1") presses times; the button, or null when the dialog did
// not appear or has no such button.
QPushButton *ShowAndPressNext(QWidget &dialog, int presses);

#endif
