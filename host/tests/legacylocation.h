// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LEGACYLOCATION_H
#define QL_LEGACYLOCATION_H

#include "qlpaths.h"
#include "qlregistry.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>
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

// A temporary home for the take-over's tests: settings and data folders of
// their own, numbered folders in it, and the default store's place.
class LegacyHomeTest : public QObject
{
protected:
    QTemporaryDir m_home;
    int m_number = 0;

    QString newDir(const QString &stem) { return m_home.filePath(QStringLiteral("%1%2").arg(stem).arg(++m_number)); }
    QString defaultStore() const { return QlPaths::userDataDir() + QStringLiteral("/quil3.sqlite"); }

    void setUpHome()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }
};

#endif
