// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAINTENANCEDIALOG_H
#define QL_MAINTENANCEDIALOG_H

#include "qlhostapi.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

// What the database check and the upgrade dialog share: both run when the
// database or its language texts may be unusable, so they show fixed texts
// in a frame with the system menu only, show the hourglass while they work
// and take it away while the user is asked something, and ask through a
// message function a test can replace.
class TMaintenanceDialog : public QDialog
{
public:
    // Default: the host's message boxes.
    using MessageFunction = std::function<int(const QString &text, TMsgDlgType type, uint16_t buttons)>;
    void setMessageFunction(MessageFunction function) { m_message = std::move(function); }

protected:
    TMaintenanceDialog(const QString &objectName, const QString &title, QWidget *parent);

    // Asks through the message function, without the hourglass.
    int message(const QString &text, TMsgDlgType type, uint16_t buttons);
    void setBusy(bool busy);
    // Runs ask without the hourglass and puts it back afterwards as it was.
    template<typename Ask>
    auto withoutBusy(Ask ask)
    {
        const bool busy = m_busy;
        setBusy(false);
        auto answer = ask();
        setBusy(busy);
        return answer;
    }

private:
    MessageFunction m_message;
    bool m_busy = false;
};

#endif
