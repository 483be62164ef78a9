// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLZIP_H
#define QL_QLZIP_H

#include "qllib_export.h"

#include "qlexception.h"

#include <QString>
#include <QStringList>

#include <functional>

// The ZIP archives inside an export ("data.zip"), through libzip, and the
// faults an archive or a container can have.

// Progress of a long step: position of maximum.
using TQlProgress = std::function<void(qint64 position, qint64 maximum)>;

// A file name from an archive or a container as it may be written into a
// work folder: the bare name in lower case; empty when it is not a plain
// file name (folders, "..", drive letters, control characters).
QL_LIB_EXPORT QString QlSafeFileName(const QString &name);


// A container or an archive that cannot be read as one. The wizards show
// their module's own text with the message; what libzip said went to the log.
class QL_LIB_EXPORT TQlDamagedExport : public QlException
{
public:
    using QlException::QlException;
};

// An entry of an archive or a container whose name is no plain file name;
// Name() is the name as stored, so that a module can say which one.
class QL_LIB_EXPORT TQlUnsafeFileName : public TQlDamagedExport
{
public:
    TQlUnsafeFileName(const QString &message, const QString &name) : TQlDamagedExport(message), m_name(name) {}
    const QString &Name() const noexcept { return m_name; }

private:
    QString m_name;
};


// An archive that breaks QlArchiveLimits, or whose declared sizes disagree
// with its data; the message is a technical detail.
class QL_LIB_EXPORT TQlArchiveTooLarge : public TQlDamagedExport
{
public:
    using TQlDamagedExport::TQlDamagedExport;
};



// What an archive of an export may unpack into. An export holds a handful of
// tables; anything beyond these is damaged or made to fill the disk and the
// memory of the reader.
namespace QlArchiveLimits {
// All entries together, uncompressed.
constexpr qint64 MaxUnpackedBytes = qint64(512) * 1024 * 1024;
constexpr int MaxEntries = 1000;
// An entry of more than RatioFloor bytes may be at most MaxRatio times as
// large as its compressed data; tables of real rows stay far below it.
constexpr qint64 RatioFloor = qint64(1) * 1024 * 1024;
constexpr qint64 MaxRatio = 500;
}

// The deflate level of the archives an export packs ("data.zip"). Chosen by
// measurement on ten years of data: above it packing takes several times as
// long for a few per cent fewer bytes. A reader takes archives of any level.
constexpr int QL_EXPORT_ZIP_LEVEL = 6;

// Packs files (full paths) into zipFile under their bare names, deflated at
// QL_EXPORT_ZIP_LEVEL. progress: bytes of the input files. Throws QlException
// with the program's own text for what failed (libzip's words go to the log).
QL_LIB_EXPORT void QlPackZip(const QString &zipFile, const QStringList &files, const TQlProgress &progress = {});
// Unpacks every entry of zipFile into dir under its safe bare name, in
// blocks, never trusting a declared size. Throws TQlArchiveTooLarge before
// anything is written when the archive breaks QlArchiveLimits or its sizes
// disagree with the file, and (after removing what it wrote) when an entry's
// data disagree with its declared size; TQlDamagedExport for a damaged
// archive, TQlUnsafeFileName (one of them) for an unsafe entry name.
QL_LIB_EXPORT void QlUnzip(const QString &zipFile, const QString &dir, const TQlProgress &progress = {});

#endif
