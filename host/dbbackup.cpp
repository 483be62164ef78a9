// SPDX-License-Identifier: LicenseRef-Proprietary
// ZIP backups of the store and of an older installation's folder, taken
// before they are upgraded.
#include "dbupgrade.h"
#include "dbupgradesql.h"

#include "qldatabase.h"
#include "qlexception.h"
#include "qlfailuretext.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlQuery>

#include <zip.h>

#include <algorithm>
#include <cmath>

using namespace DBUpgradeSql;

namespace {

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// libzip's words about a failure go to the log; the message names what failed
// in the program language.
QString failureText(const QString &words, TQlLibraryStep step, const QString &name)
{
    return QlLibraryFailure(QStringLiteral("Backup, \"%1\"").arg(name), words,
                            QlLibraryStepText(step, QDir::toNativeSeparators(name)));
}

// A new archive at zipFile (an older one of that name is replaced only when
// the new one is closed complete); failures are thrown.
zip_t *createArchive(const QString &zipFile)
{
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString words = zipErrorText(&error);
        zip_error_fini(&error);
        throw QlException(failureText(words, TQlLibraryStep::ArchiveNotCreated, zipFile));
    }
    return archive;
}

// Gives up an archive being written, leaving any older one alone, and
// throws what failed (step, with the file or folder it concerns).
[[noreturn]] void discardArchive(zip_t *archive, TQlLibraryStep step, const QString &name)
{
    const QString words = zipErrorText(zip_get_error(archive));
    zip_discard(archive);
    throw QlException(failureText(words, step, name));
}

struct ZipProgress
{
    const std::function<void(int)> *progress;
    int last = -1;
};

void zipProgressCallback(zip_t *, double done, void *data)
{
    auto *state = static_cast<ZipProgress *>(data);
    const int percent = std::clamp(int(std::lround(done * 100.0)), 0, 100);
    if (percent == state->last || !*state->progress)
        return;
    state->last = percent;
    // The callback runs inside libzip: nothing may be thrown through it.
    try {
        (*state->progress)(percent);
    } catch (...) {
    }
}


// Adds the file at path as entry, compressed by method at level; gives up
// the archive when it cannot.
void addArchiveFile(zip_t *archive, const QString &path, const QString &entry, zip_int32_t method,
                    zip_uint32_t level)
{
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
    if (!source)
        discardArchive(archive, TQlLibraryStep::FileNotPacked, path);
    const zip_int64_t index = zip_file_add(archive, entry.toUtf8().constData(), source,
                                           ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        discardArchive(archive, TQlLibraryStep::FileNotPacked, path);
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index), method, level) < 0)
        discardArchive(archive, TQlLibraryStep::FileNotPacked, path);
}

// Writes the archive out with progress from 0 to 100. libzip writes it under
// a temporary name and renames it when complete, so a failure leaves an
// older archive of that name alone.
void finishArchive(zip_t *archive, const QString &zipFile, const std::function<void(int)> &progress)
{
    ZipProgress state{&progress};
    zip_register_progress_callback_with_state(archive, 0.01, zipProgressCallback, nullptr, &state);
    if (progress)
        progress(0);
    if (zip_close(archive) < 0)
        discardArchive(archive, TQlLibraryStep::ArchiveNotWritten, zipFile);
    if (progress)
        progress(100);
}

} // namespace

namespace DBUpgrade {

void BackupDatabase(const QString &zipFile, const std::function<void(int)> &progress)
{
    const QString databaseFile = QlDatabase::databaseFile();
    // Everything committed must be in the database file itself: the archive
    // holds that file alone.
    {
        QSqlQuery query = sqliteSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (query.next() && query.value(0).toInt() != 0)
            throw QlException(QStringLiteral("The database is in use: its log cannot be written into the file."));
    }
    if (!QFileInfo(databaseFile).isFile())
        throw QlException(QStringLiteral("The database file \"%1\" does not exist.").arg(databaseFile));

    zip_t *archive = createArchive(zipFile);
    addArchiveFile(archive, databaseFile, QFileInfo(databaseFile).fileName(), ZIP_CM_DEFLATE, 9);
    finishArchive(archive, zipFile, progress);
}

void BackupDirectory(const QString &directory, const QString &zipFile, const std::function<void(int)> &progress)
{
    const QFileInfo dirInfo(directory);
    if (!dirInfo.isDir())
        throw QlException(QStringLiteral("The folder \"%1\" does not exist.").arg(directory));
    const QString root = dirInfo.canonicalFilePath();
    // The archive is written under a temporary name beside it first: inside
    // the folder it would change what it saves.
    const QString zipDir = QFileInfo(QFileInfo(zipFile).absolutePath()).canonicalFilePath();
    if (zipDir == root || zipDir.startsWith(root + u'/'))
        throw QlException(QStringLiteral("The archive \"%1\" must not lie inside the folder it saves.").arg(zipFile));

    zip_t *archive = createArchive(zipFile);
    auto fail = [&](const QString &folder) { discardArchive(archive, TQlLibraryStep::FileNotPacked, folder); };
    static const QSet<QString> compressed = {QStringLiteral("zip"), QStringLiteral("gz"),  QStringLiteral("tgz"),
                                             QStringLiteral("bz2"), QStringLiteral("xz"),  QStringLiteral("7z"),
                                             QStringLiteral("rar"), QStringLiteral("cab"), QStringLiteral("jpg"),
                                             QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif")};
    const QString prefix = dirInfo.fileName().isEmpty() ? QStringLiteral("database") : dirInfo.fileName();
    if (zip_dir_add(archive, prefix.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
        fail(root);
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString entry = prefix + u'/' + QDir(root).relativeFilePath(path);
        if (info.isDir()) {
            if (zip_dir_add(archive, entry.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
                fail(path);
            continue;
        }
        const bool store = compressed.contains(info.suffix().toLower());
        addArchiveFile(archive, path, entry, store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, store ? 0 : 9);
    }
    finishArchive(archive, zipFile, progress);
}

} // namespace DBUpgrade
