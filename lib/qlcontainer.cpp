// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlcontainer.h"

#include "qlcp1252.h"
#include "qlexchange.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <limits>

namespace {

// Writes, inspects and unpacks export containers. Writing packs the files into a ZIP archive first
// and then streams it, block by block, behind the header and info chunk. Inspecting reads no
// further than the first chunk and records what it found in a head, which is then weighed against
// a module's rule to give a verdict, and the verdict picks a row of the module's text table.
// Unpacking checks the whole file before it writes anything, then goes through the chunks a second
// time to copy out and unzip the archives. CopyBlock limits how much archive data is held in
// memory at once.
constexpr qint64 CopyBlock = 65536;

void writeAll(QFileDevice &file, const QByteArray &bytes)
{
    // A short write counts as a failure just as an error (-1) does; an empty array passes, since 0
    // bytes written equals its size.
    if (file.write(bytes) != bytes.size())
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
}

} // namespace

// ---------------------------------------------------------------------------
// Containers

qint64 QlWriteContainer(const QString &dir, quint32 moduleId, quint32 formatNumber, const TQlExportInfo &info,
                        const QStringList &files, const TQlProgress &zipProgress)
{
    const QDir folder(dir);
    QStringList paths;
    for (const QString &name : files)
        paths.append(folder.filePath(name));

    QFile out(folder.filePath(QLatin1String(QlExport::ContainerFileName)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QlException(QStringLiteral("Cannot create \"%1\": %2").arg(out.fileName(), out.errorString()));
    writeAll(out, QlBuildExportHeader(moduleId, formatNumber));
    writeAll(out, QlBuildInfoChunk(info));

    const QString zipName = QStringLiteral("data.zip");
    const QString zipPath = folder.filePath(zipName);
    // The archive must be complete before its chunk header is written, because that header carries
    // the archive's size. The ZIP file stays in dir after the return.
    QlPackZip(zipPath, paths, zipProgress);

    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadOnly))
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(zipPath, zip.errorString()));
    // The chunk header holds the size in 32 bits. An archive of 4294967296 bytes would be recorded
    // as 0 by the cast below, so anything above 4294967295 is refused.
    if (zip.size() > qint64(std::numeric_limits<quint32>::max()))
        throw QlException(QStringLiteral("The export is too large for one file (%1).").arg(QlFormatExportSize(zip.size())));
    const QByteArray nameBytes = zipName.toLatin1();
    // The size counts the archive only; the name's length travels separately and the name stands
    // between header and data. QlExtractContainer relies on this layout.
    writeAll(out, QlBuildChunkHeader(QlExport::ChunkFile, quint32(zip.size()), quint32(nameBytes.size())));
    writeAll(out, nameBytes);
    for (;;) {
        const QByteArray block = zip.read(CopyBlock);
        if (block.isEmpty()) {
            // An empty block means either the end or a read error; only the position tells them
            // apart.
            if (!zip.atEnd())
                throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(zipPath, zip.errorString()));
            break;
        }
        writeAll(out, block);
    }
    // QFile buffers its writes, so a full disk may show only here. The size is taken after the
    // buffer is out.
    if (!out.flush())
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString()));
    const qint64 size = out.size();
    out.close();
    return size;
}

// Failures are reported through the status and flags of the head. The status starts as Unreadable,
// so a failed open only has to add the error text.
TQlContainerHead QlReadContainerHead(const QString &path)
{
    TQlContainerHead head;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        head.error = file.errorString();
        return head;
    }
    TQlContainerReader reader(file);
    if (!reader.ReadHeader(head.header) || head.header.Magic != QlExport::ContainerMagic) {
        head.status = TQlContainerHead::NotContainer;
        // The first four bytes are read again on their own, as the header may have failed for lack
        // of length. A file holding just the four magic bytes counts as cut short, one of three
        // bytes does not.
        const QByteArray start = file.seek(0) ? file.read(4) : QByteArray();
        head.cutHeader = start.size() >= 4 && qFromLittleEndian<quint32>(start.constData()) == QlExport::ContainerMagic;
        return head;
    }
    if (head.header.ProductTag != QlExport::ProductTag) {
        head.status = TQlContainerHead::OtherProduct;
        return head;
    }
    TQlExportChunkHeader chunk;
    if (!reader.NextChunk(chunk) || chunk.Magic != QlExport::ChunkMagic) {
        head.status = TQlContainerHead::BadChunk;
        return head;
    }
    // From here the container counts as Ok even if its info chunk is bad; that is told by
    // infoDamaged alone. A first chunk of another type leaves both hasInfo and infoDamaged false.
    head.status = TQlContainerHead::Ok;
    // Names are short; an info chunk claiming more than a few megabytes, or
    // more than the file holds, is damaged and is not read into memory.
    if (chunk.Type == QlExport::ChunkInfo && chunk.Size <= 4u * 1024u * 1024u) {
        QByteArray payload;
        head.hasInfo = reader.ReadPayload(chunk.Size, payload) && QlParseInfoChunk(payload, head.info);
    }
    // Catches both an info chunk above the limit, which was never read, and one that failed to
    // read or parse. The info is reset so that no half-parsed names are shown.
    if (chunk.Type == QlExport::ChunkInfo && !head.hasInfo) {
        head.info = {};
        head.infoDamaged = true;
    }
    return head;
}

TQlHeadVerdict QlHeadVerdict(const TQlContainerHead &head, const TQlContainerRule &rule)
{
    switch (head.status) {
    case TQlContainerHead::Unreadable:
        return TQlHeadVerdict::Unreadable;
    case TQlContainerHead::NotContainer:
        return head.cutHeader ? TQlHeadVerdict::CutHeader : TQlHeadVerdict::NotContainer;
    case TQlContainerHead::OtherProduct:
        return TQlHeadVerdict::OtherProduct;
    // Ok and BadChunk both come with a complete header, so module and format can be judged before
    // the chunk is.
    default:
        break;
    }
    // The module comes first because the rule's format range has meaning only for its own module.
    // Both limits are inclusive: with Oldest 2 and Newest 5, format 6 is too new, 1 is too old, 2
    // and 5 pass.
    if (head.header.ModuleID != rule.Module)
        return TQlHeadVerdict::OtherModule;
    if (head.header.FormatNumber > rule.Newest)
        return TQlHeadVerdict::TooNew;
    if (head.header.FormatNumber < rule.Oldest)
        return TQlHeadVerdict::TooOld;
    if (head.status == TQlContainerHead::BadChunk)
        return TQlHeadVerdict::NoChunk;
    if (head.infoDamaged)
        return TQlHeadVerdict::DamagedInfo;
    return TQlHeadVerdict::Readable;
}

QString QlHeadMessage(const TQlHeadText &row, QString (*text)(int32_t id, const QString &fallback))
{
    const QString german = QString::fromUtf8(row.German);
    // The callback is called only for a row with a number, so a table without numbers needs none.
    return row.Id != 0 ? text(row.Id, german) : german;
}

const TQlHeadText *QlHeadText(const TQlHeadText *table, int rows, TQlHeadVerdict verdict)
{
    // The first matching row wins. The pointer leads into the caller's table and is valid only as
    // long as that table.
    for (int i = 0; i < rows; ++i)
        if (table[i].Verdict == verdict)
            return &table[i];
    return nullptr;
}

// Chunks are unpacked one after another, so a failure at a later one leaves the files of earlier
// archives in dir.
void QlExtractContainer(const QString &path, const QString &dir, const TQlProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // Checked as a whole first, so that a damaged file writes nothing; the
    // file chunks are then copied out in blocks, never held in memory.
    switch (QlCheckExportContainerFile(file)) {
    case TQlExportCheck::Valid:
        break;
    case TQlExportCheck::NoFile:
        throw TQlDamagedContainer(QStringLiteral("The container holds no data."));
    default:
        throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
    }
    const QDir folder(dir);
    TQlContainerReader reader(file);
    TQlExportHeader header;
    if (!reader.ReadHeader(header))
        throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
    while (!reader.AtEnd()) {
        TQlExportChunkHeader chunk;
        if (!reader.NextChunk(chunk))
            throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
        // The payload is left unread here; NextChunk has to go past it.
        if (chunk.Type != QlExport::ChunkFile)
            continue;
        QByteArray rawName;
        if (!reader.ReadPayload(chunk.Extra, rawName))
            throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
        // The name must be checked before the target path is built from it. An empty result means
        // the name was refused, and the exception carries the decoded original.
        const QString name = QlSafeFileName(QlCp1252::toUnicode(rawName));
        if (name.isEmpty())
            throw TQlUnsafeFileName(QStringLiteral("Unsafe file name in the container: %1")
                                        .arg(QlCp1252::toUnicode(rawName)),
                                    QlCp1252::toUnicode(rawName));
        const QString target = folder.filePath(name);
        QFile out(target);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
        // With a chunk of 150000 bytes the blocks are 65536, 65536 and 18928. The count goes down
        // by what was really read, so shorter blocks are fine too.
        for (qint64 left = chunk.Size; left > 0;) {
            const QByteArray block = reader.ReadBlock(std::min(left, CopyBlock));
            if (block.isEmpty()) {
                // The data ended early; the partial archive is removed, which also closes it.
                out.remove();
                throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
            }
            writeAll(out, block);
            left -= block.size();
        }
        // Closing writes out the buffered rest, which QlUnzip needs because it opens the archive
        // by its path.
        out.close();
        try {
            QlUnzip(target, dir, progress);
        } catch (...) {
            // The archive goes on failure too, and the rethrow keeps the exception's type, so
            // callers can still tell an unsafe entry name from other errors.
            QFile::remove(target);
            throw;
        }
        QFile::remove(target);
    }
}
