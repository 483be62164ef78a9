// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTWIDGETS_H
#define QL_QLTESTWIDGETS_H

#include <QString>

class QImage;
class QWidget;

// Saves a picture of widget (or image) as <name>.png into QL_SCREENSHOT_DIR
// when that is set; false only when saving failed.
bool SaveScreenshot(QWidget *widget, const QString &name);
bool SaveScreenshot(const QImage &image, const QString &name);

#endif
