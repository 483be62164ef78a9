// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxblob.h"

#include "paradoxerror.h"
#include "paradoxlayout.h"
#include "qlcp1252.h"

#include <cstring>
#include <limits>

namespace {

using namespace QlPxLayout;

// Reads and writes the memo file of a table and the record fields that point into it. On writing,
// encodeBytes puts the start of a value into the record and passes a value that does not fit to
// QlPxBlobWriter, which asks QlPxBlobLayout for a place, fills in the block and answers the
// pointer. On reading, decode takes pointer and length from the record and has QlPxBlobReader
// check both against the block before it copies bytes. Both directions rest on the constants
// below, so a change to one of them changes the file format.
constexpr int Chunk = 4096;          // unit of memo-file blocks
constexpr int SubChunk = 16;         // unit inside a shared block
// The entry table ends at 12 + 64 * 5 = 332; the next multiple of 16 is 336, which is 0x150.
constexpr int SubDataStart = 0x150;  // first data chunk of a shared block
constexpr int SubEntries = 64;
constexpr int SubEntryTable = 12;
// One byte of type, two of chunk count, four of length and two of modification number.
constexpr int OwnBlockHeader = 9;
constexpr int OwnBlockThreshold = 2048;  // larger values get a block of their own
constexpr quint16 ModNumber = 1;         // a freshly written file has modification 1

// Does not return, so the checks below need no else branch and the code after them can rely on
// what they tested.
[[noreturn]] void corrupt(const QString &why)
{
    throw QlPxError(QlPxError::MemoCorrupt, QStringLiteral("Memo file damaged: %1").arg(why));
}

} // namespace

QlPxBlobReader::QlPxBlobReader(const QByteArray &contents) : m_contents(contents)
{
    // The size is tested first, so that an empty array is not asked for its first byte.
    if (m_contents.size() < Chunk || u8(m_contents, 0) != 0)
        corrupt(QStringLiteral("it has no header block"));
    // Offsets into the file are taken as int below.
    if (m_contents.size() > std::numeric_limits<int>::max())
        corrupt(QStringLiteral("it has %1 bytes, more than a memo file holds").arg(m_contents.size()));
}

// Blocks start at multiples of 4096, which leaves the low byte of the pointer free for the entry.
// Pointer 0x103F means entry 63 of the block at 0x1000, and 0x10FF the single value of that block.
QByteArray QlPxBlobReader::read(quint32 pointer, quint32 length) const
{
    const qint64 block = pointer & 0xFFFFFF00u;
    const int index = int(pointer & 0xFF);
    // Rules out the header block and asks for one whole chunk in the file, so the block header and
    // the entry table can be read without further bounds checks.
    if (block < Chunk || block + Chunk > m_contents.size())
        corrupt(QStringLiteral("a value points to offset %1 outside the file").arg(block));
    const int type = u8(m_contents, int(block));
    if (index == 0xFF) {
        if (type != 2)
            corrupt(QStringLiteral("block at %1 is of type %2, not a single value").arg(block).arg(type));
        const qint64 chunks = u16(m_contents, int(block) + 1);
        const quint32 stored = u32(m_contents, int(block) + 3);
        if (stored != length)
            corrupt(QStringLiteral("the value at %1 has %2 bytes, the record says %3")
                        .arg(block).arg(stored).arg(length));
        // The value must fit both the chunks its block claims and the real end of the file. The
        // sums are 64-bit, so a huge length cannot wrap around.
        if (OwnBlockHeader + qint64(length) > chunks * Chunk
            || block + OwnBlockHeader + qint64(length) > m_contents.size())
            corrupt(QStringLiteral("the value at %1 runs past its block").arg(block));
        return m_contents.mid(int(block) + OwnBlockHeader, int(length));
    }
    if (type != 3)
        corrupt(QStringLiteral("block at %1 is of type %2, not a shared block").arg(block).arg(type));
    // Entry 64 would start at byte 332, behind the table.
    if (index >= SubEntries)
        corrupt(QStringLiteral("entry %1 of the block at %2 does not exist").arg(index).arg(block));
    // An entry holds the offset in 16-byte units, the chunk count, a two-byte modification number
    // and the bytes used in the last chunk.
    const int entry = int(block) + SubEntryTable + 5 * index;
    const int offset = u8(m_contents, entry) * SubChunk;
    const int chunks = u8(m_contents, entry + 1);
    const int lastBytes = u8(m_contents, entry + 4);
    // An entry left at zero fails here, because its offset lies before the data area.
    if (offset < SubDataStart || chunks == 0 || lastBytes == 0 || lastBytes > SubChunk
        || offset + chunks * SubChunk > Chunk)
        corrupt(QStringLiteral("entry %1 of the block at %2 is not in use").arg(index).arg(block));
    // A value of 40 bytes has 3 chunks with 8 bytes in the last: 2 * 16 + 8.
    const quint32 stored = quint32((chunks - 1) * SubChunk + lastBytes);
    if (stored != length)
        corrupt(QStringLiteral("the value in entry %1 of the block at %2 has %3 bytes, the record says %4")
                    .arg(index).arg(block).arg(stored).arg(length));
    return m_contents.mid(int(block) + offset, int(length));
}

// The file starts as one chunk, the same 4096 bytes QlPxBlobLayout starts with; the two sizes must
// stay equal for places to match the contents.
QlPxBlobWriter::QlPxBlobWriter() : m_contents(Chunk, '\0')
{
    // Header block: type 0, one chunk, modification count, then the
    // allocation parameters (block size, shared block size, chunk size,
    // entries per shared block, the threshold for a block of its own).
    put8(m_contents, 0, 0);
    put16(m_contents, 1, 1);
    put16(m_contents, 3, ModNumber);
    put16(m_contents, 0x0B, Chunk);
    put16(m_contents, 0x0D, Chunk);
    put8(m_contents, 0x10, SubChunk);
    put16(m_contents, 0x11, SubEntries);
    put16(m_contents, 0x13, OwnBlockThreshold);
}

QlPxBlobLayout::Place QlPxBlobLayout::place(qint64 length)
{
    Place p;
    if (length > OwnBlockThreshold) {
        // Rounds up with the header included: 4087 bytes fit one chunk, 4088 need two.
        p.chunks = (OwnBlockHeader + length + Chunk - 1) / Chunk;
        // The block header stores the chunk count in 16 bits.
        if (p.chunks > 0xFFFF)
            throw QlPxError(QlPxError::Unsupported,
                            QStringLiteral("A memo value of %1 bytes is too long.").arg(length));
        // The shared block being filled stays current, so later small values still go into it.
        p.block = m_size;
        p.newBlock = true;
        m_size += p.chunks * Chunk;
    } else {
        const int chunks = int((length + SubChunk - 1) / SubChunk);
        // A new shared block is due when there is none, when its 64 entries are used up or when
        // the chunks do not fit. The largest shared value, 2048 bytes, fits the 3760 data bytes of
        // a new block.
        if (m_subBlock < 0 || m_nextEntry < 0 || m_nextChunk + chunks * SubChunk > Chunk) {
            m_subBlock = m_size;
            m_size += Chunk;
            m_nextChunk = SubDataStart;
            m_nextEntry = SubEntries - 1;
            p.newBlock = true;
        }
        p.block = m_subBlock;
        p.entry = m_nextEntry;
        p.offset = m_nextChunk;
        m_nextChunk += chunks * SubChunk;
        --m_nextEntry;
    }
    // Offsets in the file are taken as int, by the writer and the reader.
    if (m_size > std::numeric_limits<int>::max())
        throw QlPxError(QlPxError::Unsupported, QStringLiteral("The memo file grows past 2 GiB."));
    return p;
}

quint32 QlPxBlobWriter::add(const QByteArray &value)
{
    const int len = int(value.size());
    const QlPxBlobLayout::Place p = m_layout.place(len);
    // The block must exist before bytes are written into it. The zero fill also marks its unused
    // entries.
    if (p.newBlock)
        m_contents.append(QByteArray(p.entry < 0 ? qsizetype(p.chunks * Chunk) : Chunk, '\0'));
    const int block = int(p.block);
    if (p.entry < 0) {
        put8(m_contents, block, 2);
        put16(m_contents, block + 1, quint16(p.chunks));
        put32(m_contents, block + 3, quint32(len));
        put16(m_contents, block + 7, ModNumber);
        std::memcpy(m_contents.data() + block + OwnBlockHeader, value.constData(), size_t(len));
        return quint32(p.block) | 0xFFu;
    }
    // Only the first value of a shared block writes the block header; later ones add just their
    // entry and bytes.
    if (p.newBlock) {
        put8(m_contents, block, 3);
        put16(m_contents, block + 1, 1);
    }
    const int chunks = (len + SubChunk - 1) / SubChunk;
    const int entry = block + SubEntryTable + 5 * p.entry;
    put8(m_contents, entry, quint8(p.offset / SubChunk));
    put8(m_contents, entry + 1, quint8(chunks));
    put16(m_contents, entry + 2, ModNumber);
    // A full last chunk counts as 16, not 0: 32 bytes give 2 chunks and 32 - 16 = 16.
    put8(m_contents, entry + 4, quint8(len - (chunks - 1) * SubChunk));
    std::memcpy(m_contents.data() + block + p.offset, value.constData(), size_t(len));
    return quint32(p.block) | quint32(p.entry);
}

namespace QlPxBlobField {

// The last 10 bytes of the field are a trailer: pointer at 0, length at 4, modification number at
// 8. The leader is what comes before it.
QVariant decode(const QlPxField &field, const char *data, const QlPxBlobReader *blobs)
{
    const int leader = field.size - 10;
    const QByteArray trailer(data + leader, 10);
    const quint32 pointer = u32(trailer, 0);
    const quint32 length = u32(trailer, 4);
    if (length == 0)
        return {};
    QByteArray bytes;
    // Offset 0 is the header block, so a zero pointer can mean that the leader holds the whole
    // value.
    if (pointer == 0) {
        if (length > quint32(leader))
            corrupt(QStringLiteral("field \"%1\" claims %2 bytes in a leader of %3")
                        .arg(field.name).arg(length).arg(leader));
        bytes = QByteArray(data, int(length));
    } else {
        if (!blobs)
            corrupt(QStringLiteral("field \"%1\" needs the memo file, which is missing").arg(field.name));
        bytes = blobs->read(pointer, length);
    }
    if (field.type == QlPxFieldType::Memo)
        return QlCp1252::toUnicode(bytes);
    return bytes;
}

void encode(const QlPxField &field, const QVariant &value, char *data, QlPxBlobWriter &blobs)
{
    std::memset(data, 0, size_t(field.size));
    if (!value.isValid() || value.isNull())
        return;
    if (field.type == QlPxFieldType::Memo) {
        encodeBytes(field, QlCp1252::fromUnicode(value.toString()), data, blobs);
    } else if (value.metaType().id() == QMetaType::QByteArray) {
        encodeBytes(field, value.toByteArray(), data, blobs);
    } else {
        throw QlPxError(QlPxError::Unsupported,
                        QStringLiteral("Field \"%1\": the value is not a byte array").arg(field.name));
    }
}

// With a field of 20 bytes the leader has 10. A value of 15 bytes puts its first 10 there and all
// 15 into the memo file.
void encodeBytes(const QlPxField &field, const QByteArray &bytes, char *data, QlPxBlobWriter &blobs)
{
    const int leader = field.size - 10;
    std::memset(data, 0, size_t(field.size));
    if (bytes.isEmpty())
        return;
    // The leader always holds the start of the value; the whole value goes to
    // the memo file only when it does not fit.
    std::memcpy(data, bytes.constData(), size_t(qMin<qsizetype>(leader, bytes.size())));
    // The pointer stays zero for a value that fits, which is what decode tests.
    QByteArray trailer(10, '\0');
    if (bytes.size() > leader) {
        put32(trailer, 0, blobs.add(bytes));
        put16(trailer, 8, ModNumber);
    }
    put32(trailer, 4, quint32(bytes.size()));
    std::memcpy(data + leader, trailer.constData(), 10);
}

// Must stay the same condition as in encodeBytes, or a size worked out beforehand differs from the
// file written.
bool needsMemoFile(const QlPxField &field, qint64 length)
{
    return length > field.size - 10;
}

} // namespace QlPxBlobField
