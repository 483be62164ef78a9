// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LEGACYLOCATION_H
#define QL_LEGACYLOCATION_H

#include "qlregistry.h"

#include <QString>
#include <QTest>

namespace {

// The database location setting, read and written the way another program
// (or the user) would, not through the code under test.
const QString kDatabaseKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Database");

void setLocation(const QString &value)
{
    QlRegistry registry(QlRegistry::Scope::User);
    QVERIFY(registry.openKey(kDatabaseKey, true));
    if (value.isEmpty())
        registry.deleteValue(QStringLiteral("File"));
    else
        QVERIFY(registry.writeString(QStringLiteral("File"), value));
}

[[maybe_unused]] QString location()
{
    QlRegistry registry(QlRegistry::Scope::User);
    return registry.openKeyReadOnly(kDatabaseKey) ? registry.readString(QStringLiteral("File")) : QString();
}

} // namespace

#endif
