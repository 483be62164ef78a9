// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestwidgets.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QTimer>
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

void AnswerNextModal(QTimer &timer, std::function<void(QWidget *)> &action)
{
    QObject::connect(&timer, &QTimer::timeout, [&action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && action) {
            auto run = std::move(action);
            action = nullptr;
            run(modal);
        }
    });
    timer.start(10);
}

QPushButton *ShowAndPressNext(QWidget &dialog, int presses)
{
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return nullptr;
    auto *next = dialog.findChild<QPushButton *>(QStringLiteral("Button1"));
    for (int i = 0; next && i < presses; ++i)
        next->click();
    return next;
}
