// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXBLOB_H
#define QL_PARADOXBLOB_H

#include "qlplatform_export.h"

#include "paradoxfield.h"

#include <QByteArray>

// The memo file (.MB) of a table: the values of its memo and blob fields.
//
// Layout: a 4 KiB header block, then blocks of whole 4 KiB chunks. A value
// above 2 KiB gets a block of its own (type 2: 9-byte header with its length,
// then the bytes); smaller values share a 4 KiB block (type 3) that holds up
// to 64 of them in 16-byte chunks from offset 0x150, found through a table of
// 5-byte entries at offset 12. A record points at a value with the offset of
// its block, the entry number in the low byte (0xFF for a block of its own),
// the length and a modification number; a value that fits into the leader
// kept in the record is not stored in the memo file at all.

// Reads values out of the bytes of a memo file.
class QL_PLATFORM_EXPORT QlPxBlobReader
{
public:
    // Throws QlPxError (MemoCorrupt) when the bytes do not start with a
    // memo-file header block.
    explicit QlPxBlobReader(const QByteArray &contents);

    // The value a record points at. Throws QlPxError (MemoCorrupt) when the
    // pointer leads outside the file, to a block of the wrong kind, or to a
    // value of another length.
    QByteArray read(quint32 pointer, quint32 length) const;

private:
    QByteArray m_contents;
};

// Where the values of a new memo file go, one after the other: the places
// QlPxBlobWriter stores them at, and so the size of a memo file known from
// the lengths of its values alone, before it is written.
class QL_PLATFORM_EXPORT QlPxBlobLayout
{
public:
    struct Place
    {
        qint64 block = 0;     // offset of the value's block
        int entry = -1;       // its entry in a shared block; -1: a block of its own
        int offset = 0;       // a shared block's value: its offset in the block
        qint64 chunks = 0;    // a block of its own: its 4 KiB chunks
        bool newBlock = false;  // the block starts at the end of the file
    };

    // The place of the next value of length bytes (not empty). Throws
    // QlPxError (Unsupported) for a value or a file too long.
    Place place(qint64 length);
    // The bytes of the file with the values placed so far.
    qint64 size() const { return m_size; }

private:
    qint64 m_size = 4096;     // the header block
    qint64 m_subBlock = -1;   // offset of the shared block being filled, -1 none
    int m_nextChunk = 0;      // its first free 16-byte chunk
    int m_nextEntry = -1;     // its next free entry (entries are used from 63 down)
};

// Builds the bytes of a new memo file.
class QL_PLATFORM_EXPORT QlPxBlobWriter
{
public:
    QlPxBlobWriter();

    // Stores a value (not empty) and answers the pointer a record keeps.
    quint32 add(const QByteArray &value);
    const QByteArray &contents() const { return m_contents; }

private:
    QByteArray m_contents;
    QlPxBlobLayout m_layout;
};

namespace QlPxBlobField {

// Decodes a memo or blob field of a record. A value kept beyond the leader
// needs the memo file: without one (nullptr) QlPxError (MemoCorrupt) is thrown.
QL_PLATFORM_EXPORT QVariant decode(const QlPxField &field, const char *data,
                                                       const QlPxBlobReader *blobs);
// Encodes a memo (QString) or blob (QByteArray) value; null or empty writes a
// blank field. A value longer than the leader goes into the memo file.
QL_PLATFORM_EXPORT void encode(const QlPxField &field, const QVariant &value,
                                                   char *data, QlPxBlobWriter &blobs);
// The same for the bytes of a value: Windows-1252 text for a memo.
QL_PLATFORM_EXPORT void encodeBytes(const QlPxField &field, const QByteArray &bytes, char *data,
                                    QlPxBlobWriter &blobs);
// Whether a value of length bytes goes into the memo file: it is longer
// than the field's leader.
QL_PLATFORM_EXPORT bool needsMemoFile(const QlPxField &field, qint64 length);

}

#endif
