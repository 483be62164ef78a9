// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_film.h"

#include "qldatabase.h"
#include "qlregistry.h"

bool UseTemporaryHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
    QlDatabase::setDatabaseFile(home.filePath(QStringLiteral("quil3.sqlite")));
    return true;
}

int RepairFlag()
{
    QlRegistry registry;
    if (!registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false))
        return 0;
    return registry.readInteger(QStringLiteral("DBRepair"), 0);
}

void ClearRepairFlag()
{
    QlRegistry registry;
    if (registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false))
        registry.deleteValue(QStringLiteral("DBRepair"));
}
