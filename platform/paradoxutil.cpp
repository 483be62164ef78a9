// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxutil.h"

#include "paradoxerror.h"
#include "paradoxheader.h"
#include "paradoxtexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Prepares the work directory and finds the files that belong to a Paradox table.
// setPrivateDirectory() keeps its result in this variable and privateDirectory() only reads it, so
// the first must have succeeded before the second gives a path. removeStaleLock() and
// companionFile() both use findEntry() to match names in any case. The remaining functions split
// and complete paths, name error codes and read or write the first byte of a validity file.
QString g_privateDirectory;

QString programBaseName()
{
    QString path;
    if (QCoreApplication::instance())
        path = QCoreApplication::applicationFilePath();
    // Without an application object the path is still empty; on Linux this link points to the
    // running program.
    if (path.isEmpty())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QFileInfo(path).completeBaseName();
}

// The entry of a directory whose name matches, ignoring case; an exact match
// wins. Empty when there is none.
QString findEntry(const QDir &dir, const QString &name)
{
    // Tried before the listing, so that where "a.mb" and "A.MB" both exist the spelling asked for
    // wins.
    if (dir.exists(name))
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace

namespace QlPx {

QString addTrailingSeparator(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QChar last = path.back();
    if (last == QLatin1Char('/') || last == QLatin1Char('\\') || last == QLatin1Char(':')
        || last == QChar(0))
        return path;
    return path + QLatin1Char('/');
}

QStringList splitList(const QString &text)
{
    return text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString setPrivateDirectory()
{
    const QString temp = QDir::tempPath();
    const QString name = programBaseName();
    if (temp.isEmpty() || name.isEmpty())
        throw QlException(QlPxTexts::text(2001));
    const QString dir = QDir(temp).filePath(name);
    if (!QDir().mkpath(dir))
        throw QlException(QlPxTexts::text(2001));
    // Stored only after the directory exists, so a failed call leaves the earlier value in place.
    g_privateDirectory = dir;
    return dir;
}

QString privateDirectory()
{
    return g_privateDirectory;
}

void removeStaleLock(const QString &directory)
{
    const QString lock = findEntry(QDir(directory), QStringLiteral("Pdoxusrs.Lck"));
    if (!lock.isEmpty() && !QFile::remove(lock))
        throw EDatabaseInUse();
}

QString engineErrorText(int code)
{
    switch (code) {
    case QlPxError::HeaderCorrupt: return QStringLiteral("Corrupt table/index header.");
    case QlPxError::FileCorrupt: return QStringLiteral("Corrupt file - other than header.");
    case QlPxError::MemoCorrupt: return QStringLiteral("Corrupt memo/BLOb file.");
    case QlPxError::IndexCorrupt: return QStringLiteral("Corrupt index.");
    case QlPxError::Protected: return QStringLiteral("The table is password protected.");
    case QlPxError::Unsupported: return QStringLiteral("Not supported by this table layer.");
    case QlPxError::KeyViolation: return QStringLiteral("Key violation.");
    case QlPxError::FileIo: return QStringLiteral("The file cannot be read or written.");
    default: return {};
    }
}

QString companionFile(const QString &tableFile, const QString &extension)
{
    const QFileInfo info(tableFile);
    const QString wanted = info.completeBaseName() + QLatin1Char('.') + extension;
    const QString found = findEntry(info.dir(), wanted);
    if (!found.isEmpty())
        return found;
    const QString suffix = info.suffix();
    // An extension without capitals asks for a lower-case name: "orders.db" with "MB" gives
    // "orders.mb". "ORDERS.DB", a mixed "Db" and a name without extension all get "MB".
    const bool lower = !suffix.isEmpty() && suffix == suffix.toLower();
    return info.dir().filePath(info.completeBaseName() + QLatin1Char('.')
                               + (lower ? extension.toLower() : extension.toUpper()));
}

int readValStamp(const QString &valFile)
{
    QFile file(valFile);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray first = file.read(1);
    // The byte is read as unsigned, so a stamp of 255 stays 255 and cannot be taken for the -1 of
    // a missing or empty file.
    return first.isEmpty() ? -1 : quint8(first.at(0));
}

void writeValStamp(const QString &valFile, quint8 stamp)
{
    QFile file(valFile);
    // ReadWrite would create a missing file, hence the exists() test first. It also does not
    // truncate, so the bytes after the stamp survive.
    if (!file.exists() || !file.open(QIODevice::ReadWrite) || !file.seek(0)
        || file.write(QByteArray(1, char(stamp))) != 1)
        throw QlPxError(QlPxError::FileIo,
                        QStringLiteral("Cannot write the validity file \"%1\".").arg(valFile));
}

}
