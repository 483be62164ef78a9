// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXLAYOUT_H
#define QL_PARADOXLAYOUT_H

// Byte layout of Paradox table files, shared by the reader, the writer and the
// header services. Control structures (headers, block headers, memo pointers)
// are little-endian; field values in records are not (see QlPxCodec).

#include <QByteArray>
#include <QtEndian>

namespace QlPxLayout {

// Fixed part of every header (table and index files).
constexpr int BaseSize = 88;
constexpr int OffRecordSize = 0x00;     // u16
constexpr int OffHeaderSize = 0x02;     // u16
constexpr int OffFileType = 0x04;       // u8
constexpr int OffMaxTableSize = 0x05;   // u8: block size in KiB
constexpr int OffRecordCount = 0x06;    // u32
constexpr int OffUsedBlocks = 0x0A;     // u16
constexpr int OffFileBlocks = 0x0C;     // u16
constexpr int OffFirstBlock = 0x0E;     // u16
constexpr int OffLastBlock = 0x10;      // u16
constexpr int OffIndexRoot = 0x1E;      // u16, index files
constexpr int OffIndexLevels = 0x20;    // u8, index files
constexpr int OffFieldCount = 0x21;     // s16
constexpr int OffKeyFieldCount = 0x23;  // s16
constexpr int OffEncryption1 = 0x25;    // u32, tables below version 4.0 and index files
constexpr int OffSortOrder = 0x29;      // u8
constexpr int OffChangeCount1 = 0x2D;   // u8
constexpr int OffChangeCount2 = 0x2E;   // u8, mirrored in the first byte of the .VAL file
constexpr int OffFileVersion = 0x39;    // u8
constexpr int OffMaxBlocks = 0x3A;      // u16
constexpr int OffAuxPasswords = 0x3D;   // u8
constexpr int OffUnknown3E = 0x3E;      // u16, always 0x1F0F
constexpr int OffAutoInc = 0x49;        // s32
constexpr int OffFirstFreeBlock = 0x4D; // u16
constexpr int OffHeaderEnd = 0x51;      // u16: end of the used part of the header

// Extension of table headers from version 4.0, at BaseSize.
constexpr int ExtSize = 32;
constexpr int ExtFileVersion2 = 0x00;   // u16, 0x0100 + version id
constexpr int ExtFileVersion3 = 0x02;   // u16
constexpr int ExtEncryption = 0x04;     // u32
constexpr int ExtHighFieldId = 0x0C;    // u16: field count + 1
constexpr int ExtFieldNumbers = 0x0E;   // u16: offset of the field numbers from BaseSize
constexpr int ExtCodePage = 0x12;       // u16
constexpr int ExtSortOrderName = 0x16;  // u16: offset of the sort-order name from BaseSize

constexpr int TableNameShort = 79;      // below version 7
constexpr int TableNameLong = 261;      // from version 7
constexpr int MaxNameLength = 256;      // longest field or sort-order name read

constexpr int BlockHeaderSize = 6;      // next, previous, offset of the last record

// Version number (30, 35, 40, 50, 70; -1 unknown) of a file version id.
constexpr int versionOfId(int id)
{
    if (id <= 3)
        return 30;
    if (id == 4)
        return 35;
    if (id <= 9)
        return 40;
    if (id <= 11)
        return 50;
    if (id == 12)
        return 70;
    return -1;
}

inline quint16 u16(const QByteArray &b, int off)
{
    return qFromLittleEndian<quint16>(b.constData() + off);
}
inline qint16 s16(const QByteArray &b, int off)
{
    return qFromLittleEndian<qint16>(b.constData() + off);
}
inline quint32 u32(const QByteArray &b, int off)
{
    return qFromLittleEndian<quint32>(b.constData() + off);
}
inline void put16(QByteArray &b, int off, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + off);
}
inline void put32(QByteArray &b, int off, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + off);
}
inline void put8(QByteArray &b, int off, quint8 v)
{
    b[off] = char(v);
}
inline quint8 u8(const QByteArray &b, int off)
{
    return quint8(b.at(off));
}

}

#endif
