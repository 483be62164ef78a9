// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestwidgets.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

bool SaveScreenshot(const QImage &image, const QString &name)
{
    const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return true;
    return image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
}

bool SaveScreenshot(QWidget *widget, const QString &name)
{
    if (qEnvironmentVariableIsEmpty("QL_SCREENSHOT_DIR"))
        return true;
    return SaveScreenshot(widget->grab().toImage(), name);
}
