// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexchange.h"

#include "qldataset.h"

#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qlnamecollator.h"
#include "qldatetext.h"
#include "qltdatetime.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <QRandomGenerator>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

// ---------------------------------------------------------------------------
// Work folders and texts

namespace {

QString lockFileOf(const QString &dir)
{
    return QDir::cleanPath(dir) + QStringLiteral(".lock");
}

// The locks of this process's work folders, by folder path. A lock lives
// until its folder is removed; when the process ends without that, the
// lock file stays behind naming a process that no longer runs.
std::mutex &exchangeLocksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, std::unique_ptr<QLockFile>> &exchangeLocks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

void releaseExchangeLock(const QString &dir)
{
    const std::lock_guard<std::mutex> guard(exchangeLocksMutex());
    exchangeLocks().erase(QDir::cleanPath(dir));
}

} // namespace

QString QlMakeExchangeDir()
{
    // The lock comes before the folder: a folder without a lock counts as
    // left over by a killed program, and another instance starting in
    // between would remove it while this one fills it.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    const QDir temp(QDir::tempPath());
    QString lastError;
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = QStringLiteral("QL3");
        for (int i = 0; i < 6; ++i)
            name += letters.at(int(QRandomGenerator::system()->bounded(quint32(letters.size()))));
        const QString path = QDir::cleanPath(temp.filePath(name));
        auto lock = std::make_unique<QLockFile>(lockFileOf(path));
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            if (lock->error() != QLockFile::LockFailedError)
                lastError = QStringLiteral("the lock file \"%1\" cannot be written").arg(lockFileOf(path));
            continue;
        }
        if (QFileInfo::exists(path) || !temp.mkdir(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ExeOwner)) {
            lastError = QStringLiteral("\"%1\" cannot be made").arg(path);
            continue;   // the lock goes with it
        }
        const std::lock_guard<std::mutex> guard(exchangeLocksMutex());
        exchangeLocks()[path] = std::move(lock);
        return path;
    }
    throw QlException(QStringLiteral("Cannot create a temporary folder in \"%1\": %2").arg(temp.path(), lastError));
}

int QlRemoveStaleExchangeDirs(const QDateTime &startedAt)
{
    // The temporary folder is shared with every other program: its names
    // are read as the system lists them, and only those of the work folders'
    // form ("QL3" and six letters or digits) are looked at more closely, so
    // that a start does not pay for the rest.
    const auto isWorkFolderName = [](const char *name) {
        if (std::strncmp(name, "QL3", 3) != 0 || std::strlen(name) != 9)
            return false;
        for (int i = 3; i < 9; ++i) {
            const char c = name[i];
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
                return false;
        }
        return true;
    };
    const QDir temp(QDir::tempPath());
    QStringList names;
    if (DIR *listing = ::opendir(QFile::encodeName(temp.path()).constData())) {
        while (const dirent *item = ::readdir(listing)) {
            if (isWorkFolderName(item->d_name))
                names.append(QString::fromLatin1(item->d_name));
        }
        ::closedir(listing);
    }
    int removed = 0;
    for (const QString &name : std::as_const(names)) {
        const QFileInfo entry(temp.filePath(name));
        if (entry.isSymLink() || !entry.isDir() || entry.ownerId() != uint(::getuid()))
            continue;
        const QString path = entry.absoluteFilePath();
        {
            const std::lock_guard<std::mutex> guard(exchangeLocksMutex());
            if (exchangeLocks().count(QDir::cleanPath(path)))
                continue;
        }
        QLockFile lock(lockFileOf(path));
        // No stale time: a lock counts as long as the process that holds it
        // runs, however long an import takes.
        lock.setStaleLockTime(0);
        const bool hasLock = QFileInfo::exists(lockFileOf(path));
        if (hasLock) {
            // Taken only when its owner is gone (QLockFile removes a lock
            // whose process no longer runs).
            if (!lock.tryLock(0))
                continue;
        } else if (!(entry.lastModified() < startedAt)) {
            continue;
        }
        if (QDir(path).removeRecursively())
            ++removed;
        if (hasLock)
            lock.unlock();
    }
    return removed;
}

bool QlRemoveExchangeDir(const QString &dir, int32_t senderToken)
{
    if (dir.isEmpty())
        return true;
    QDir folder(dir);
    if (!folder.exists() || folder.removeRecursively()) {
        releaseExchangeLock(dir);
        return true;
    }
    // The folder is no longer in use: the host removes it at its next start.
    releaseExchangeLock(dir);
    if (QlHostApp::ModManSendMessage) {
        const QByteArray path = QDir::toNativeSeparators(dir).toUtf8();
        intptr_t answer = 0;
        QlHostApp::ModManSendMessage(senderToken, 0, HM_REGISTER_TEMP_DIR, reinterpret_cast<intptr_t>(path.constData()),
                                     &answer);
    }
    return false;
}

QString QlFormatExportSize(qint64 bytes)
{
    const QLocale locale;
    if (bytes > 1048576)
        return locale.toString(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    if (bytes > 1024)
        return locale.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" kB");
    return QString::number(bytes) + QStringLiteral(" B");
}

QString QlSubstitute(QString text, const QString &s1)
{
    const qsizetype at = text.indexOf(QLatin1String("{1}"));
    return at < 0 ? text + QLatin1Char(' ') + s1 : text.replace(at, 3, s1);
}

QString QlWithArchiveLimits(QString text)
{
    return text.replace(QLatin1String("{1}"), QString::number(QlArchiveLimits::MaxUnpackedBytes / (1024 * 1024)))
        .replace(QLatin1String("{2}"), QString::number(QlArchiveLimits::MaxEntries));
}

QVector<TQlExportItem> QlExportRangeList(const QString &databaseName, const QString &table, const QVariantList &range,
                                         const QString &idColumn, const QString &nameColumn)
{
    QlTable t(databaseName, table);
    t.setIndexName(QStringLiteral("NavIdx"));
    t.setRange(range, range);
    t.open();
    QVector<TQlExportItem> items;
    for (t.first(); !t.eof(); t.next())
        items.append({t.fieldByName(idColumn).asInteger(), t.fieldByName(nameColumn).asString()});
    // The navigator's order: names by the locale's collation without regard
    // to case (the neutral rules under the C locale, which would put every
    // umlaut after "z"), so that a range means what the lists show.
    const QCollator collator = QlNameCollator();
    std::stable_sort(items.begin(), items.end(), [&](const TQlExportItem &a, const TQlExportItem &b) {
        return collator.compare(a.Name, b.Name) < 0;
    });
    return items;
}

QVector<TQlExportItem> QlCutExportRange(const QVector<TQlExportItem> &list, int32_t id1, int32_t id2)
{
    auto isEnd = [&](const TQlExportItem &item) { return item.ID == id1 || item.ID == id2; };
    const auto first = std::find_if(list.begin(), list.end(), isEnd);
    if (first == list.end())
        return {};
    const auto last = std::find_if(list.rbegin(), list.rend(), isEnd);
    return QVector<TQlExportItem>(first, last.base());
}

double QlOldestExportDate(const QString &databaseName, const QStringList &queries, const QVector<TQlExportItem> &items)
{
    double oldest = -1.0;
    for (const QString &sql : queries) {
        QlQuery query(databaseName);
        query.setSql(sql);
        for (const TQlExportItem &item : items) {
            query.close();
            query.setParam(QStringLiteral("id"), item.ID);
            query.open();
            if (query.eof())
                continue;
            const QlField value = query.fieldByName(QStringLiteral("oldest"));
            if (value.isNull())
                continue;
            const double day = value.asFloat();
            if (oldest < 0 || day < oldest)
                oldest = day;
        }
        query.close();
    }
    return oldest;
}


QString QlShortDate(double day)
{
    return QlDayText(day);
}
