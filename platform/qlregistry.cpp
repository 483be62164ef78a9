// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlregistry.h"

#include "qlpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

// Storage notes. QSettings keeps the groups of an INI file case-sensitively and
// with '/' as separator, while the program names keys with backslashes and
// expects the desktop registry's case-insensitive look-up. So every key path is
// split here and each segment is matched against the groups that exist; only
// segments that do not exist yet are taken as given. An INI file cannot hold a
// group without values, so a key created by openKey() becomes visible in the
// file (and to keyExists()) once the first value is written under it.
//
// Values are written as text: integers in decimal, booleans as 1 and 0 (as the
// registry's boolean values are integers, readInteger() sees them too),
// date-times as ISO 8601 with milliseconds.

namespace {

QStringList splitKeyPath(const QString &keyPath)
{
    // Both separators are accepted; QSettings would read a '/' inside a
    // segment as a separator anyway.
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// A value name must be one INI key: a separator would address a subkey.
bool isPlainValueName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\'));
}

// The exact spelling first, then the first that differs only in case.
QString findName(const QStringList &existing, const QString &wanted)
{
    if (existing.contains(wanted))
        return wanted;
    for (const QString &candidate : existing) {
        if (candidate.compare(wanted, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

QString joinGroup(const QString &group, const QString &name)
{
    return group.isEmpty() ? name : group + QLatin1Char('/') + name;
}

QString configHome()
{
    const QString value = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config"));
}

QStringList childGroupsOf(QSettings &settings, const QString &group)
{
    settings.beginGroup(group);
    const QStringList groups = settings.childGroups();
    settings.endGroup();
    return groups;
}

QStringList childKeysOf(QSettings &settings, const QString &group)
{
    settings.beginGroup(group);
    const QStringList keys = settings.childKeys();
    settings.endGroup();
    return keys;
}

// Resolves a key path to the groups as stored. With canCreate, missing
// segments are kept with the case given; without, a missing segment fails.
bool resolveKeyPath(QSettings &settings, const QStringList &segments, bool canCreate,
                    QString *resolved)
{
    QString group;
    bool creating = false;
    for (const QString &segment : segments) {
        QString stored;
        if (!creating)
            stored = findName(childGroupsOf(settings, group), segment);
        if (stored.isEmpty()) {
            if (!canCreate)
                return false;
            creating = true;
            stored = segment;
        }
        group = joinGroup(group, stored);
    }
    *resolved = group;
    return true;
}

} // namespace

QlRegistry::QlRegistry(Scope scope)
    : m_scope(scope)
{
    const QString file = scope == Scope::User ? userFilePath() : machineFilePath();
    m_settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
}

QlRegistry::~QlRegistry() = default;

QString QlRegistry::userFilePath()
{
    // Computed on every call rather than through QSettings' own location,
    // which is fixed at the first use in a process.
    return configHome() + QStringLiteral("/Tarnvik/Quillane30.ini");
}

QString QlRegistry::machineFilePath()
{
    const QString fromEnv = qEnvironmentVariable("QL_MACHINE_DEFAULTS");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QlPaths::dataDir() + QStringLiteral("/machine-defaults.ini");
}

bool QlRegistry::openKey(const QString &keyPath, bool canCreate)
{
    QStringList segments = splitKeyPath(keyPath);
    if (m_scope == Scope::Machine) {
        // The machine defaults are the default user's keys; the file holds
        // them without that prefix.
        if (!segments.isEmpty()
            && segments.first().compare(QLatin1String(".DEFAULT"), Qt::CaseInsensitive) == 0)
            segments.removeFirst();
        canCreate = false;
    }
    // Another process may have written the file since it was last read.
    m_settings->sync();

    QString resolved;
    if (!resolveKeyPath(*m_settings, segments, canCreate, &resolved))
        return false;   // the key open before stays open
    m_currentPath = resolved;
    m_open = true;
    return true;
}

void QlRegistry::closeKey()
{
    m_currentPath.clear();
    m_open = false;
}

bool QlRegistry::keyExists(const QString &keyPath) const
{
    QStringList segments = splitKeyPath(keyPath);
    if (m_scope == Scope::Machine && !segments.isEmpty()
        && segments.first().compare(QLatin1String(".DEFAULT"), Qt::CaseInsensitive) == 0)
        segments.removeFirst();
    m_settings->sync();
    QString resolved;
    return resolveKeyPath(*m_settings, segments, false, &resolved);
}

QString QlRegistry::resolveValueName(const QString &name) const
{
    if (!m_open || !isPlainValueName(name))
        return {};
    return findName(childKeysOf(*m_settings, m_currentPath), name);
}

QString QlRegistry::fullValueKey(const QString &name) const
{
    return joinGroup(m_currentPath, name);
}

bool QlRegistry::valueExists(const QString &name) const
{
    return !resolveValueName(name).isEmpty();
}

bool QlRegistry::deleteValue(const QString &name)
{
    if (m_scope == Scope::Machine)
        return false;
    const QString stored = resolveValueName(name);
    if (stored.isEmpty())
        return false;
    m_settings->remove(fullValueKey(stored));
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QStringList QlRegistry::valueNames() const
{
    if (!m_open)
        return {};
    return childKeysOf(*m_settings, m_currentPath);
}

namespace {

// QSettings answers a value with unquoted commas as a list; the program's
// values are single texts, so such a value is taken back as one.
QString variantText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

int QlRegistry::readInteger(const QString &name, int defaultValue) const
{
    const QString stored = resolveValueName(name);
    if (stored.isEmpty())
        return defaultValue;
    bool ok = false;
    const int value = variantText(m_settings->value(fullValueKey(stored))).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool QlRegistry::readBool(const QString &name, bool defaultValue) const
{
    const QString stored = resolveValueName(name);
    if (stored.isEmpty())
        return defaultValue;
    const QString text = variantText(m_settings->value(fullValueKey(stored))).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value != 0 : defaultValue;
}

QString QlRegistry::readString(const QString &name, const QString &defaultValue) const
{
    const QString stored = resolveValueName(name);
    if (stored.isEmpty())
        return defaultValue;
    const QVariant value = m_settings->value(fullValueKey(stored));
    if (!value.isValid())
        return defaultValue;
    return variantText(value);
}

QDateTime QlRegistry::readDateTime(const QString &name, const QDateTime &defaultValue) const
{
    const QString stored = resolveValueName(name);
    if (stored.isEmpty())
        return defaultValue;
    const QString text = variantText(m_settings->value(fullValueKey(stored))).trimmed();
    const QDateTime value = QDateTime::fromString(text, Qt::ISODateWithMs);
    return value.isValid() ? value : defaultValue;
}

namespace {

// Writes what was set through to the file.
bool persist(QSettings &settings)
{
    // A file (and folder) the settings create are their user's alone.
    const QString file = settings.fileName();
    const bool existed = QFileInfo::exists(file);
    if (!existed)
        QlPaths::makeOwnerOnlyPath(QFileInfo(file).absolutePath());
    // Written through at once: another instance, or the next start after a
    // crash, must see the value.
    settings.sync();
    if (!existed && QFileInfo::exists(file))
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return settings.status() == QSettings::NoError;
}

bool writeValue(QSettings &settings, const QString &key, const QVariant &value)
{
    settings.setValue(key, value);
    return persist(settings);
}

} // namespace

bool QlRegistry::writeInteger(const QString &name, int value)
{
    return writeString(name, QString::number(value));
}

bool QlRegistry::writeBool(const QString &name, bool value)
{
    return writeString(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool QlRegistry::writeString(const QString &name, const QString &value)
{
    if (m_scope == Scope::Machine || !m_open || !isPlainValueName(name))
        return false;
    QString stored = resolveValueName(name);
    if (stored.isEmpty())
        stored = name;
    return writeValue(*m_settings, fullValueKey(stored), value);
}

bool QlRegistry::writeIntegers(const QList<QPair<QString, int>> &values)
{
    if (m_scope == Scope::Machine || !m_open)
        return false;
    bool allSet = true;
    for (const auto &[name, value] : values) {
        if (!isPlainValueName(name)) {
            allSet = false;
            break;
        }
        QString stored = resolveValueName(name);
        if (stored.isEmpty())
            stored = name;
        m_settings->setValue(fullValueKey(stored), QString::number(value));
    }
    return persist(*m_settings) && allSet;
}

bool QlRegistry::writeDateTime(const QString &name, const QDateTime &value)
{
    if (!value.isValid())
        return false;
    return writeString(name, value.toString(Qt::ISODateWithMs));
}
