// SPDX-License-Identifier: LicenseRef-Proprietary
#include "maintenancedialog.h"

#include "mdmessagedlg.h"

#include <QApplication>

// Gives the maintenance dialogs their fixed frame, a replaceable question function and an
// hourglass. Questions go through message(), which lifts the hourglass while the box is open and
// then restores the earlier state.
TMaintenanceDialog::TMaintenanceDialog(const QString &objectName, const QString &title, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    m_message = [](const QString &text, TMsgDlgType type, uint16_t buttons) {
        return MessageDlg(text, type, buttons, 0);
    };
}

int TMaintenanceDialog::message(const QString &text, TMsgDlgType type, uint16_t buttons)
{
    return withoutBusy([&] { return m_message ? m_message(text, type, buttons) : int(mrOk); });
}

void TMaintenanceDialog::setBusy(bool busy)
{
    // Qt stacks override cursors, so a repeated setBusy(true) would push a second hourglass that
    // one setBusy(false) could not take away.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
