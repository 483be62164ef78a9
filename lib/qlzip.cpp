// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlzip.h"

#include "qlfailuretext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVector>

#include <zip.h>

#include <algorithm>
#include <exception>

namespace {

// Packs files into a ZIP archive with libzip and unpacks one into a folder, with limits on what an
// archive may declare and hold. QlPackZip queues the files, and libzip reads and compresses them
// in zip_close, where the two callbacks report progress and carry an exception across the C code.
// QlUnzip goes over the entries twice: first it checks names and sizes without writing, then it
// unpacks and holds each entry to its declared size. Failures from libzip pass through
// libraryFailure or unreadable, which part the log text from the message.
constexpr qint64 CopyBlock = 65536;

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to error, so it is copied into a QString before zip_error_fini releases it.
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// libzip's words go to the log; the exceptions carry the program's own.
QString libraryFailure(const QString &where, const QString &words, TQlLibraryStep step, const QString &name = {})
{
    return QlLibraryFailure(where, words, QlLibraryStepText(step, name));
}

// An archive that cannot be read as one: what libzip or the checks here
// found is for the log.
TQlDamagedExport unreadable(const QString &zipFile, const QString &words)
{
    return TQlDamagedExport(libraryFailure(QStringLiteral("Unpacking \"%1\"").arg(zipFile), words,
                                           TQlLibraryStep::ArchiveUnreadable));
}

struct ZipProgressState
{
    const TQlProgress *progress;
    qint64 total;
    // What the progress threw: libzip is C and cannot be unwound through, so
    // the exception waits here, libzip is told to stop, and it is thrown
    // again once zip_close has returned.
    std::exception_ptr failure{};
};

void zipProgress(zip_t *, double fraction, void *state)
{
    auto *s = static_cast<ZipProgressState *>(state);
    // After a failure the callback stays quiet, so the first exception is the one that is kept.
    if (!s || s->failure || !s->progress || !*s->progress)
        return;
    // libzip gives the share done as a number from 0 to 1: 0.25 of 4000000 bytes is reported as
    // 1000000.
    try {
        (*s->progress)(qint64(fraction * double(s->total)), s->total);
    } catch (...) {
        s->failure = std::current_exception();
    }
}

int zipCancelled(zip_t *, void *state)
{
    const auto *s = static_cast<const ZipProgressState *>(state);
    // A result other than 0 makes libzip cancel, and zip_close then returns an error.
    return s && s->failure ? 1 : 0;
}

} // namespace

// Returns the name in lower case, or an empty string when it is not a plain file name: "Data.DB"
// gives "data.db", "a/b.db" gives nothing. Both kinds of slash and the colon are refused whatever
// the platform, so no path or drive gets through.
QString QlSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 255)
        return {};
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return {};
    }
    return name.toLower();
}

// ---------------------------------------------------------------------------
// ZIP

void QlPackZip(const QString &zipFile, const QStringList &files, const TQlProgress &progress)
{
    // The result of remove is not looked at: if the old file is still there, ZIP_TRUNCATE makes
    // libzip start from an empty archive.
    QFile::remove(zipFile);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw QlException(libraryFailure(QStringLiteral("Creating \"%1\"").arg(zipFile), zipErrorText(code),
                                         TQlLibraryStep::ArchiveNotCreated, QDir::toNativeSeparators(zipFile)));
    qint64 total = 0;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            zip_discard(archive);
            throw QlException(QStringLiteral("The file \"%1\" is missing.").arg(file));
        }
        // 0 and -1 stand for the whole file, from its start to its end. The contents are read in
        // zip_close, so the file must stay in place and unchanged until then.
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        zip_int64_t index = -1;
        // Entries carry the bare file name, so of a/x.db and b/x.db the later one replaces the
        // earlier.
        if (!source
            || (index = zip_file_add(archive, info.fileName().toUtf8().constData(), source,
                                     ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8))
                   < 0) {
            // The archive owns a source once zip_file_add has succeeded; until then it is freed
            // here. The text is fetched first, as zip_discard frees the archive that holds it.
            const QString text = QString::fromLocal8Bit(zip_strerror(archive));
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw QlException(libraryFailure(QStringLiteral("Packing \"%1\"").arg(file), text,
                                             TQlLibraryStep::FileNotPacked, QDir::toNativeSeparators(file)));
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(QL_EXPORT_ZIP_LEVEL)) < 0) {
            const QString text = QString::fromLocal8Bit(zip_strerror(archive));
            zip_discard(archive);
            throw QlException(libraryFailure(QStringLiteral("Packing \"%1\"").arg(file), text,
                                             TQlLibraryStep::FileNotPacked, QDir::toNativeSeparators(file)));
        }
        total += info.size();
    }
    ZipProgressState state{&progress, total};
    if (progress) {
        progress(0, total);
        zip_register_progress_callback_with_state(archive, 0.01, zipProgress, nullptr, &state);
        zip_register_cancel_callback_with_state(archive, zipCancelled, nullptr, &state);
    }
    // A failed zip_close leaves the archive open, so it has to be discarded. If the progress
    // threw, its exception goes to the caller in place of libzip's cancel message.
    if (zip_close(archive) < 0) {
        const QString text = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(zipFile);
        if (state.failure)
            std::rethrow_exception(state.failure);
        throw QlException(libraryFailure(QStringLiteral("Writing \"%1\"").arg(zipFile), text,
                                         TQlLibraryStep::ArchiveNotWritten, QDir::toNativeSeparators(zipFile)));
    }
    if (state.failure) {
        // Thrown on the last step, after libzip had nothing left to cancel.
        QFile::remove(zipFile);
        std::rethrow_exception(state.failure);
    }
    if (progress)
        progress(total, total);
}

void QlUnzip(const QString &zipFile, const QString &dir, const TQlProgress &progress)
{
    using namespace QlArchiveLimits;
    const qint64 archiveSize = QFileInfo(zipFile).size();
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        throw unreadable(zipFile, zipErrorText(code));
    // Closes the archive on every way out from here on, exceptions included. zip_discard fits
    // because nothing in the archive was changed.
    struct Closer
    {
        zip_t *archive;
        ~Closer() { zip_discard(archive); }
    } closer{archive};

    // Everything the directory declares is checked before the first byte is
    // written: the count, the sizes against the limits and against the file.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        throw unreadable(zipFile, QString::fromLocal8Bit(zip_strerror(archive)));
    if (count > MaxEntries)
        throw TQlArchiveTooLarge(QStringLiteral("The archive holds %1 entries, more than %2.").arg(count).arg(MaxEntries));
    qint64 total = 0;
    qint64 compressed = 0;
    QVector<QString> names;
    QVector<qint64> sizes;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) < 0)
            throw unreadable(zipFile, QString::fromLocal8Bit(zip_strerror(archive)));
        const QString raw = QString::fromUtf8(st.name);
        const QString name = QlSafeFileName(raw);
        if (name.isEmpty())
            throw TQlUnsafeFileName(QStringLiteral("Unsafe file name in the archive: %1").arg(raw), raw);
        if ((st.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
            throw unreadable(zipFile, QStringLiteral("The archive does not give the sizes of %1.").arg(raw));
        // Each size alone is compared first, so that the sums cannot wrap.
        if (st.size > zip_uint64_t(MaxUnpackedBytes) || st.comp_size > zip_uint64_t(archiveSize))
            throw TQlArchiveTooLarge(QStringLiteral("%1 declares %2 bytes (%3 compressed) in an archive of %4 bytes.")
                                         .arg(raw).arg(st.size).arg(st.comp_size).arg(archiveSize));
        const qint64 size = qint64(st.size);
        const qint64 packed = qint64(st.comp_size);
        total += size;
        compressed += packed;
        if (total > MaxUnpackedBytes)
            throw TQlArchiveTooLarge(QStringLiteral("The archive unpacks into more than %1 bytes.").arg(MaxUnpackedBytes));
        if (compressed > archiveSize)
            throw TQlArchiveTooLarge(QStringLiteral("The entries declare more compressed data than the archive's %1 bytes.")
                                         .arg(archiveSize));
        // Dividing the size avoids the overflow that packed * MaxRatio could bring. It drops the
        // remainder: with a MaxRatio of 100, say, 5000099 bytes from 50000 pass (50000 > 50000 is
        // false) and 5000100 do not. Entries up to RatioFloor are exempt.
        if (size > RatioFloor && size / MaxRatio > packed)
            throw TQlArchiveTooLarge(QStringLiteral("%1 would unpack %2 bytes from %3.").arg(raw).arg(size).arg(packed));
        names.append(name);
        sizes.append(size);
    }

    // A fault found while unpacking leaves nothing of this archive behind.
    const QDir folder(dir);
    QStringList written;
    // Takes the exception by its exact type, so that the throw copies that type and not a base
    // class. It always throws, so no code after a call of fail runs.
    auto fail = [&](const auto &error) {
        for (const QString &path : std::as_const(written))
            QFile::remove(path);
        throw error;
    };
    qint64 done = 0;
    if (progress)
        progress(0, total);
    QByteArray buffer(int(CopyBlock), '\0');
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry)
            fail(unreadable(zipFile, QString::fromLocal8Bit(zip_strerror(archive))));
        // names and sizes were filled in entry order, so index i fits both.
        QFile out(folder.filePath(names.at(int(i))));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(entry);
            fail(QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString())));
        }
        // Listed as soon as it is open, so that fail covers a half-written file too; a file that
        // could not be opened is not on the list.
        written.append(out.fileName());
        // One byte more than declared is asked for, so that data running
        // past the declared size show instead of being cut off unseen.
        const qint64 declared = sizes.at(int(i));
        qint64 entryDone = 0;
        for (;;) {
            // For 70000 declared bytes and full reads, want is 65536, then 4465, of which 4464
            // arrive, then 1, which yields 0 and ends the loop. want stays at least 1, because the
            // loop is left once entryDone exceeds declared.
            const qint64 want = std::min<qint64>(buffer.size(), declared + 1 - entryDone);
            const zip_int64_t n = want > 0 ? zip_fread(entry, buffer.data(), zip_uint64_t(want)) : 0;
            if (n < 0) {
                const QString text = QString::fromLocal8Bit(zip_file_strerror(entry));
                zip_fclose(entry);
                fail(unreadable(zipFile, text));
            }
            if (n == 0)
                break;
            entryDone += n;
            // Checked before the write, so the surplus byte does not reach the file.
            if (entryDone > declared) {
                zip_fclose(entry);
                fail(TQlArchiveTooLarge(QStringLiteral("%1 holds more than the %2 bytes it declares.")
                                            .arg(names.at(int(i)))
                                            .arg(declared)));
            }
            if (out.write(buffer.constData(), n) != n) {
                zip_fclose(entry);
                fail(QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString())));
            }
            done += n;
            if (progress)
                progress(done, total);
        }
        // The result is kept until the length has been compared, so an entry that is too short is
        // reported as such first.
        const int closed = zip_fclose(entry);
        if (entryDone != declared)
            fail(TQlArchiveTooLarge(QStringLiteral("%1 holds %2 of the %3 bytes it declares.")
                                        .arg(names.at(int(i)))
                                        .arg(entryDone)
                                        .arg(declared)));
        if (closed != 0)
            fail(unreadable(zipFile, zipErrorText(closed)));
        // QFile buffers its writes, so a full disk may not show before this flush.
        if (!out.flush())
            fail(QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString())));
    }
}
