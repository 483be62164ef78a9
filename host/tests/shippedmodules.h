#pragma once

#include "modulemanage.h"

#include <QString>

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
