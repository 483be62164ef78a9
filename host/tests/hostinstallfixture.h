// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_HOSTINSTALLFIXTURE_H
#define QL_HOSTINSTALLFIXTURE_H

#include "globals.h"
#include "qlregistry.h"
#include "qltestsupport.h"

#include <QDir>
#include <QLatin1Char>
#include <QString>
#include <QTemporaryDir>

// A temporary installation for the host's tests: the settings, data folder
// and database in home (QlUseTemporaryHome), the installation folder
// "inst/" in home written to the settings (INSTPATH) and the globals read
// from there. Answers the installation folder, empty when a step failed.
inline QString UseTemporaryInstallation(const QTemporaryDir &home)
{
    if (!QlUseTemporaryHome(home))
        return {};
    const QString instPath = home.filePath(QStringLiteral("inst")) + QLatin1Char('/');
    if (!QDir().mkpath(instPath))
        return {};
    QlRegistry reg;
    if (!reg.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), true)
        || !reg.writeString(QStringLiteral("INSTPATH"), instPath))
        return {};
    reg.closeKey();
    InitGlobals();
    return instPath;
}

#endif
