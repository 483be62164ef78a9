// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAINFORM_P_H
#define QL_MAINFORM_P_H

// What the main window's source files share; not for use outside them.

#include <QString>

#include "qlregistry.h"

namespace MainFormDetail {

inline const QString kRootKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30");
inline const QString kGlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");

// The status bar panel that shows the language.
constexpr int LanguagePanel = 2;

// "dmcom": the port number 1 to 4 (default 2); other values mean port 1.
inline int comPortSetting(const QlRegistry &reg)
{
    const int port = reg.readInteger(QStringLiteral("dmcom"), 2);
    return port >= 1 && port <= 4 ? port : 1;
}

} // namespace MainFormDetail

#endif
