// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_EXPORTCONTAINER_H
#define QL_EXPORTCONTAINER_H

#include "qllib_export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QIODevice;

// The export container: the one file in which a module hands its data to
// another installation, and its mailed form. Host and modules share it.
//
// Layout (all integers little-endian u32, dates 8-byte IEEE day numbers):
//   header, 36 bytes:
//     0  magic 0x18273645
//     4  module id (1 film processing, 3 phantom, 4 DIN mammography)
//     8  product tag: length byte, then the characters "Quillane3", zero
//        bytes up to offset 31
//     32 format number
//   chunks back to back up to the end of the file, each behind a 16-byte
//   chunk header: magic 0x81726354, type, size, extra.
//     type 2, info chunk (written first; extra 0): count of names, first
//       day, last day, then per name a u32 length and the name's bytes
//       (Windows-1252), each byte exclusive-or 0xFF; size = 20 + sum of
//       (4 + length).
//     type 1, file chunk: extra = length of the file name, size = length of
//       the file; the name's bytes, then the file's bytes.
//
// The mailed form ("quilexp.qc3") is the container enciphered byte by byte
// with QlMailCipher, which is its own inverse.
namespace QlExport {

constexpr quint32 ContainerMagic = 0x18273645u;
constexpr quint32 ChunkMagic = 0x81726354u;
constexpr int HeaderSize = 36;
constexpr int ChunkHeaderSize = 16;
// The product tag field: length byte plus up to 23 characters.
constexpr int ProductTagOffset = 8;
constexpr int ProductTagFieldSize = 24;
constexpr int FormatNumberOffset = 32;
inline constexpr char ProductTag[] = "Quillane3";

enum ChunkType : quint32 { ChunkFile = 1, ChunkInfo = 2 };

enum ModuleId : quint32 { ModuleFilm = 1, ModulePhantom = 3, ModuleDin = 4 };

// The e-mail form's key: 32 digits, the same for every writer and reader.
inline constexpr char MailPassPhrase[] = "30948172650391827465019283746150";
// The block size in which files are enciphered; a multiple of 32, so the key
// position of a byte only depends on its offset in the file.
constexpr int MailCipherBlockSize = 8192;

// The file name a mailed container travels under, and the one a container
// written to a temporary folder has.
inline constexpr char MailFileName[] = "quilexp.qc3";
inline constexpr char ContainerFileName[] = "quilexp.ql3";

}

struct QL_LIB_EXPORT TQlExportHeader
{
    quint32 Magic = 0;
    quint32 ModuleID = 0;
    QByteArray ProductTag;     // the characters the length byte announces
    quint32 FormatNumber = 0;

    // Magic and product tag as every reader requires them; module id and
    // format number are the reader's own business.
    bool isValid() const;
};

struct TQlExportChunkHeader
{
    quint32 Magic = 0;
    quint32 Type = 0;
    quint32 Size = 0;
    quint32 Extra = 0;
};

struct TQlExportInfo
{
    double FromDate = 0;       // day numbers since 30 December 1899
    double ToDate = 0;
    QStringList Names;         // configuration names, in export order
};

// What a structural check of a whole container found.
enum class TQlExportCheck {
    Valid,
    TooShort,        // shorter than the header
    BadMagic,        // not a container
    BadProductTag,   // a container of another product
    BadChunk,        // a chunk header without the chunk magic, or of an unknown type
    Truncated,       // a chunk runs past the end of the data
    BadInfo,         // an info chunk whose names do not fit its size
    NoFile,          // no file chunk: nothing a reader could import
};

// Reading. Each answers false when the data are too short for what it reads
// (or, for the info chunk, inconsistent); the output is then unspecified.
QL_LIB_EXPORT bool QlParseExportHeader(QByteArrayView data,
                                                              TQlExportHeader &header);
QL_LIB_EXPORT bool QlParseChunkHeader(QByteArrayView data, qsizetype offset,
                                                             TQlExportChunkHeader &chunk);
// payload: the info chunk's data (size bytes, behind its header). Names are
// read as Windows-1252 after inverting their bytes back.
QL_LIB_EXPORT bool QlParseInfoChunk(QByteArrayView payload,
                                                           TQlExportInfo &info);

// Walks header and chunks as a reader does: every chunk must carry the chunk
// magic and a known type, fit into the data, and the last must end exactly
// at its end; at least one file chunk must be there.
QL_LIB_EXPORT TQlExportCheck QlCheckExportContainer(QByteArrayView data);

// Reading from a file: sizes come from the file's own fields and are checked
// against the bytes the file has left before anything is allocated.
//
// Reads size bytes from device's current position into payload; false (and
// nothing read or allocated) when fewer bytes are left, or on a read error.
QL_LIB_EXPORT bool QlReadChunkPayload(QIODevice &device, quint32 size,
                                                             QByteArray &payload);
// The same walk as QlCheckExportContainer over a whole file (from its start),
// reading only chunk headers and info chunks; the position afterwards is
// unspecified. A file that cannot be read is TooShort.
QL_LIB_EXPORT TQlExportCheck QlCheckExportContainerFile(QIODevice &device);

// The one reader of a container on a seekable device: its header, then its
// chunks one after the other, each chunk's size and extra bytes taken from
// its header and checked against what the device has left. The checks, the
// head the import wizards and the mail listing show, and the unpacking all
// walk a container through it.
class QL_LIB_EXPORT TQlContainerReader
{
public:
    explicit TQlContainerReader(QIODevice &device);

    // The header at the start of the device; false when the device cannot
    // seek there or holds less than a header. The chunks follow it.
    bool ReadHeader(TQlExportHeader &header);
    // No chunk is left behind the last one read.
    bool AtEnd() const;
    // The header of the next chunk; the device then stands at its payload.
    // False when the chunk header is cut short.
    bool NextChunk(TQlExportChunkHeader &chunk);
    // Bytes from the payload of the chunk just read to the end of the device.
    qint64 PayloadLeft() const;
    // Reads size bytes of that payload from where the device stands (see
    // QlReadChunkPayload).
    bool ReadPayload(quint32 size, QByteArray &payload);
    // Reads up to max bytes of that payload from where the device stands.
    QByteArray ReadBlock(qint64 max);

private:
    QIODevice &m_device;
    qint64 m_size = 0;
    qint64 m_next = 0;      // where the next chunk header starts
    qint64 m_payload = 0;   // where the payload of the chunk just read starts
};

// Writing: the pieces a writer appends one after the other.
QL_LIB_EXPORT QByteArray QlBuildExportHeader(quint32 moduleId,
                                                                    quint32 formatNumber);
// The info chunk with its chunk header; names as Windows-1252.
QL_LIB_EXPORT QByteArray QlBuildInfoChunk(const TQlExportInfo &info);
// A file chunk with its header carrying content under fileName (no folder).
QL_LIB_EXPORT QByteArray QlBuildFileChunk(const QString &fileName,
                                                                 const QByteArray &content);
QL_LIB_EXPORT QByteArray QlBuildChunkHeader(quint32 type, quint32 size,
                                                                   quint32 extra);

// The e-mail cipher, in place: the byte at file offset k is exclusive-or-ed
// with character (k mod 32) of the pass phrase, counted from 1; where
// k mod 32 is 0 the byte stays as it is (so the phrase's last character is
// never used). fileOffset is the offset of data[0] in the file, so a file can
// be enciphered in pieces.
QL_LIB_EXPORT void QlApplyMailCipher(char *data, qsizetype size,
                                                            qint64 fileOffset = 0);
// The whole of data enciphered (or deciphered: the cipher is its own inverse).
QL_LIB_EXPORT QByteArray QlMailCipher(QByteArray data);
// Enciphers source into target in blocks of MailCipherBlockSize, replacing
// target. Throws QlException with the file's error when a file cannot be read
// or written (a partial target is removed).
QL_LIB_EXPORT void QlCryptExportFile(const QString &source,
                                                            const QString &target);

#endif
