// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxrbldini.h"

#include "qlcp1252.h"
#include "qlexception.h"
#include "qlpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

#include <memory>

namespace {

// The open objects; the list itself exists from the first object to the last.
QMutex g_mutex;
std::unique_ptr<QVector<TUniqueIniFile *>> g_files;

bool isSection(const QString &line, QString *name)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('[')) || !t.endsWith(QLatin1Char(']')))
        return false;
    *name = t.mid(1, t.size() - 2);
    return true;
}

// Each component of an absolute path replaced by the name it has on disk
// (matched without regard to case, an exact match first); a component that is
// not found, and everything after it, stays as written.
QString resolveOnDisk(const QString &absolutePath)
{
    const QStringList parts = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString resolved;
    bool found = true;
    for (const QString &part : parts) {
        QString name = part;
        if (found) {
            const QDir dir(resolved.isEmpty() ? QStringLiteral("/") : resolved);
            if (!dir.exists(part)) {
                found = false;
                const QStringList entries =
                    dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
                for (const QString &entry : entries) {
                    if (entry.compare(part, Qt::CaseInsensitive) == 0) {
                        name = entry;
                        found = true;
                        break;
                    }
                }
            }
        }
        resolved += QLatin1Char('/') + name;
    }
    return resolved.isEmpty() ? QStringLiteral("/") : resolved;
}

QString fullName(const QString &given)
{
    QString name = given.isEmpty() ? QStringLiteral("WIN.INI") : given;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!name.contains(QLatin1Char('/'))) {
        QString dir;
        try {
            dir = QlPaths::userDataDir();
        } catch (const QlException &) {
        }
        if (dir.isEmpty())
            throw QlException(QStringLiteral("Unable to retrieve Windows directory"));
        name = QDir(dir).filePath(name);
    }
    return resolveOnDisk(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
}

} // namespace

TUniqueIniFile::TUniqueIniFile(const QString &fileName) : m_fileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;   // a missing file reads as an empty one
    QStringList lines = QlCp1252::toUnicode(file.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();   // after the last line break
    int current = -1;
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QString section;
        if (isSection(line, &section)) {
            current = sectionIndex(section);
            if (current < 0) {
                m_sections.append({section, {}});
                current = int(m_sections.size()) - 1;
            }
        } else if (current < 0) {
            m_leading << line;
        } else if (!line.trimmed().isEmpty()) {
            m_sections[current].second << line;
        }
    }
}

int TUniqueIniFile::sectionIndex(const QString &section) const
{
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).first.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList TUniqueIniFile::SectionNames() const
{
    QStringList names;
    for (const auto &s : m_sections)
        names << s.first;
    return names;
}

QStringList TUniqueIniFile::SectionLines(const QString &section) const
{
    const int i = sectionIndex(section);
    return i < 0 ? QStringList() : m_sections.at(i).second;
}

QString TUniqueIniFile::ReadString(const QString &section, const QString &key,
                                   const QString &defaultValue) const
{
    const int i = sectionIndex(section);
    if (i < 0)
        return defaultValue;
    const QString wanted = key.trimmed();
    for (const QString &line : m_sections.at(i).second) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        const QString value = line.mid(eq + 1).trimmed();
        return value.isEmpty() ? defaultValue : value;
    }
    return defaultValue;
}

void TUniqueIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    int i = sectionIndex(section);
    if (i < 0) {
        m_sections.append({section, {}});
        i = int(m_sections.size()) - 1;
    }
    const QString line = key.trimmed() + QLatin1Char('=') + value;
    QStringList &lines = m_sections[i].second;
    for (QString &existing : lines) {
        const qsizetype eq = existing.indexOf(QLatin1Char('='));
        if (eq >= 0 && existing.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) == 0) {
            existing = line;
            m_changed = true;
            return;
        }
    }
    lines << line;
    m_changed = true;
}

void TUniqueIniFile::UpdateFile()
{
    QStringList out = m_leading;
    for (int i = 0; i < m_sections.size(); ++i) {
        if (i > 0)
            out << QString();
        out << QLatin1Char('[') + m_sections.at(i).first + QLatin1Char(']');
        out << m_sections.at(i).second;
    }
    QSaveFile file(m_fileName);
    const QByteArray bytes = QlCp1252::fromUnicode(out.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw QlException(QStringLiteral("Cannot write the rule file \"%1\": %2")
                              .arg(m_fileName, file.errorString()));
    m_changed = false;
}

TRbldIniFile::TRbldIniFile(const QString &fileName)
{
    const QString name = fullName(fileName);
    QMutexLocker lock(&g_mutex);
    if (!g_files)
        g_files = std::make_unique<QVector<TUniqueIniFile *>>();
    m_file = nullptr;
    for (TUniqueIniFile *file : *g_files) {
        if (file->FileName().compare(name, Qt::CaseInsensitive) == 0) {
            m_file = file;
            break;
        }
    }
    if (!m_file) {
        m_file = new TUniqueIniFile(name);
        g_files->append(m_file);
    }
    ++m_file->m_refCount;
}

TRbldIniFile::~TRbldIniFile()
{
    QMutexLocker lock(&g_mutex);
    if (--m_file->m_refCount > 0)
        return;
    g_files->removeOne(m_file);
    delete m_file;
    if (g_files->isEmpty())
        g_files.reset();
}

QString TRbldIniFile::ReadString(const QString &section, const QString &key,
                                 const QString &defaultValue) const
{
    return m_file->ReadString(section, key, defaultValue);
}

int TRbldIniFile::OpenFileCount()
{
    QMutexLocker lock(&g_mutex);
    return g_files ? int(g_files->size()) : 0;
}
