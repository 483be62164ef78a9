// SPDX-License-Identifier: LicenseRef-Proprietary
// The module manager's window part: a package that lacks an entry point is
// reported in an error box as well as in the log, wherever the host's
// windows are linked.
#include "mdmessagedlg.h"
#include "modulemanage.h"

namespace {

const bool errorBoxRegistered = [] {
    SetModuleErrorNotice([](const QString &text) { MessageDlg(text, mtError, QlMbSet(mbOK), 0); });
    return true;
}();

} // namespace
