// SPDX-License-Identifier: LicenseRef-Proprietary
// The folder's helpers that drive widgets; the rest is in testutil_filmcore.cpp.
#include "testutil_film.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include "qltestwidgets.h"

void whenModal(const std::function<void(QWidget *)> &f)
{
    QTimer::singleShot(0, [f] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        f(dialog);
    });
}

void shoot(QWidget *widget, const QString &name)
{
    QVERIFY(SaveScreenshot(widget, name));
}
