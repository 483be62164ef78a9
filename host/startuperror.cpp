// SPDX-License-Identifier: LicenseRef-Proprietary
#include "hostdialogs.h"

#include "globals.h"

#include <QMessageBox>

std::unique_ptr<QMessageBox> NewStartupErrorBox(const QString &text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok);
    // A start that ends here often has the program already running, its
    // window filling the screen: a box opened behind it would look as if the
    // start did nothing. It stays on top and asks for the focus.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return box;
}

int ExecStartupErrorBox(const QString &text)
{
    const std::unique_ptr<QMessageBox> box = NewStartupErrorBox(text);
    box->show();
    box->raise();
    box->activateWindow();
    return box->exec();
}
