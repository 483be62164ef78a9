// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLREGISTRY_H
#define QL_QLREGISTRY_H

#include "qlplatform_export.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

// The settings store. Two scopes stand where a desktop program keeps its
// per-user and machine-wide settings:
//  - User: read and write, an INI file in the XDG config folder
//    ($XDG_CONFIG_HOME/Tarnvik/Quillane30.ini).
//  - Machine: read only, the machine-defaults INI file installed with the
//    program's data ("machine-defaults.ini" in QlPaths::dataDir()); the
//    environment variable QL_MACHINE_DEFAULTS names another file.
//
// Key paths are written with backslashes as the program has always written
// them ("\Software\Tarnvik\Quillane30\Global"); in the machine scope a leading
// "\.DEFAULT" is accepted and ignored. Key paths and value names are compared
// without regard to case: an existing group or value is found whatever the
// case of the name used to reach it.
class QL_PLATFORM_EXPORT QlRegistry
{
public:
    enum class Scope { User, Machine };

    explicit QlRegistry(Scope scope = Scope::User);
    ~QlRegistry();
    QlRegistry(const QlRegistry &) = delete;
    QlRegistry &operator=(const QlRegistry &) = delete;

    Scope scope() const { return m_scope; }

    // Opens a key. With canCreate false a missing key is not opened and false
    // is returned; in the machine scope keys are never created.
    bool openKey(const QString &keyPath, bool canCreate);
    bool openKeyReadOnly(const QString &keyPath) { return openKey(keyPath, false); }
    void closeKey();
    bool keyExists(const QString &keyPath) const;
    QString currentPath() const { return m_currentPath; }

    bool valueExists(const QString &name) const;
    bool deleteValue(const QString &name);
    QStringList valueNames() const;

    // Typed reads answer the default when the value is missing or does not
    // hold that type.
    int readInteger(const QString &name, int defaultValue = 0) const;
    bool readBool(const QString &name, bool defaultValue = false) const;
    QString readString(const QString &name, const QString &defaultValue = {}) const;
    QDateTime readDateTime(const QString &name, const QDateTime &defaultValue = {}) const;

    // Writes fail (false) in the machine scope or without an open key.
    bool writeInteger(const QString &name, int value);
    bool writeBool(const QString &name, bool value);
    bool writeString(const QString &name, const QString &value);
    bool writeDateTime(const QString &name, const QDateTime &value);
    // Writes several integers as writeInteger does, but the file only once,
    // after the last: what a window keeps of itself when it closes. False
    // when one cannot be written (a name that is no plain value name: the
    // ones before it are written) or the file cannot be written.
    bool writeIntegers(const QList<QPair<QString, int>> &values);

    // The files behind the two scopes.
    static QString userFilePath();
    static QString machineFilePath();

private:
    QString resolveValueName(const QString &name) const;
    QString fullValueKey(const QString &name) const;

    Scope m_scope;
    std::unique_ptr<QSettings> m_settings;
    QString m_currentPath;   // "/"-separated path of the open key as stored, empty = none
    bool m_open = false;
};

#endif
