// SPDX-License-Identifier: LicenseRef-Proprietary
// The window's exchange requests from the host and the routing of its menu
// commands.
#include "nvmainform.h"

#include "nvexportdialog.h"
#include "nvimportdialog.h"

#include <QAction>

namespace Norv {

namespace {

enum : int32_t {
    TxtCommandUnavailable = 11770,
};

} // namespace

void TNorvMainForm::WMExportData(bool byMail)
{
    // The wizard reads the stored rows: what is typed in goes first.
    SaveGuarded(QStringLiteral("WMExportData"));
    TNorvExportDialog dialog(this);
    dialog.SetSourceNav(m_nav.get());
    dialog.SetMailExport(byMail);
    Run(dialog);
}

void TNorvMainForm::WMImportData()
{
    SaveGuarded(QStringLiteral("WMImportData"));
    TNorvImportDialog dialog(this);
    dialog.SetSourceNav(m_nav.get());
    Run(dialog);
    if (dialog.Imported()) {
        // New groups, units and tests: the strips and pages read them again,
        // and the window shows the group the data went into.
        const int32_t group = dialog.Stats().GroupID;
        m_nav->Refresh(dlGroup);
        m_nav->GotoID(dlGroup, group >= 0 ? group : m_nav->GroupRec()->ID());
        for (int level = dlGroup; level <= dlMonthly; ++level)
            NavOnDataChange(level);
    }
}

void TNorvMainForm::SetCommand(const QString &actionName, std::function<void()> run)
{
    m_commands.insert(actionName, std::move(run));
}

void TNorvMainForm::RunCommand(const QString &actionName)
{
    const auto command = m_commands.constFind(actionName);
    if (command != m_commands.constEnd() && *command) {
        Guarded(actionName, *command);
        return;
    }
    // An enabled command never does nothing: it says that it cannot act.
    auto *action = findChild<QAction *>(actionName);
    QString caption = action ? action->text() : actionName;
    caption.remove(QLatin1Char('&'));
    Error(QlSubstitute(GetLTextOr(TxtCommandUnavailable,
                               QStringLiteral("Der Befehl \"{1}\" ist in dieser Version nicht verfügbar.")),
                       caption));
}

} // namespace Norv
