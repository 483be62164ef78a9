// SPDX-License-Identifier: LicenseRef-Proprietary
// Entry points of dialogs that are not built yet. Each dialog's own file
// replaces its function here when it lands; the function says plainly that
// the feature is not available instead of pretending to have done something.
#include "hostdialogs.h"

#include "mdmessagedlg.h"

namespace {

void notAvailable()
{
    ShowMessage(QStringLiteral("Diese Funktion ist noch nicht verfügbar.\n\n"
                               "This function is not available yet."));
}

} // namespace

bool ExecDatabaseCheckDialog(QWidget *) { notAvailable(); return false; }
bool ExecDatabaseUpgradeDialog(QWidget *) { notAvailable(); return false; }
