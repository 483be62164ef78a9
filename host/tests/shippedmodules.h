#pragma once

#include "globals.h"
#include "modulemanage.h"
#include "qldatabase.h"
#include "qltestsupport.h"

#include <QString>
#include <QTemporaryDir>

// A temporary home whose program finds the shipped plug-ins in the build's
// binary folder, its database opened; false when the home cannot be made.
inline bool UseShippedModulesHome(const QTemporaryDir &home)
{
    if (!QlUseTemporaryHome(home))
        return false;
    InitGlobals();
    SetModuleDirectory(QStringLiteral(QL_BINARY_DIR));
    QlDatabase::connection(QlDatabase::AliasName);
    return true;
}

// Reads the database's module list and loads the three plug-ins this system
// ships from the module directory, as the program's start does. Returns an
// empty text when all went well, else what failed, for the test to report.
inline QString LoadShippedModules()
{
    if (const int rc = ReadModuleList(); rc != 0)
        return QStringLiteral("module list: %1").arg(rc);
    for (const char *file : {"Korvelt.so", "Varmelt.so", "Normelt.so"}) {
        QString version, name;
        if (const int rc = LoadModule(QLatin1String(file), version, name); rc != 0)
            return QStringLiteral("%1: %2").arg(QLatin1String(file)).arg(rc);
    }
    return {};
}
