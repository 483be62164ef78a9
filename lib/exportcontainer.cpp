// SPDX-License-Identifier: LicenseRef-Proprietary
#include "exportcontainer.h"

#include <cstring>

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QtEndian>

#include "qlcp1252.h"
#include "qlexception.h"

namespace {

// Reads, checks and builds the export container and enciphers its mailed form. A check of data in
// memory wraps them in a QBuffer and joins the check of files, which drives a TQlContainerReader:
// ReadHeader first, then NextChunk until AtEnd, with ReadPayload in between for info chunks. The
// parse functions work on plain byte views and refuse short data, while the build functions return
// byte arrays for a writer to join. The cipher knows nothing of headers or chunks; it only needs
// each byte's offset in the file.
quint32 u32At(QByteArrayView data, qsizetype offset)
{
    // Nothing is checked here: the caller must know that four bytes lie at offset. The pointer
    // form of qFromLittleEndian accepts any alignment, which the info chunk needs, since names of
    // odd length shift the fields behind them.
    return qFromLittleEndian<quint32>(data.data() + offset);
}

void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian<quint32>(value, bytes);
    out.append(bytes, 4);
}

void appendDouble(QByteArray &out, double value)
{
    // IEEE 754 double, little-endian: the byte order of the format.
    quint64 bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    // Copying the bits avoids the undefined behaviour of reading a double through an integer
    // pointer.
    std::memcpy(&bits, &value, sizeof(bits));
    char bytes[8];
    qToLittleEndian<quint64>(bits, bytes);
    out.append(bytes, 8);
}

double doubleAt(QByteArrayView data, qsizetype offset)
{
    const quint64 bits = qFromLittleEndian<quint64>(data.data() + offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

QByteArray inverted(QByteArrayView bytes)
{
    QByteArray out(bytes.data(), bytes.size());
    // Complementing equals exclusive-or with 0xFF and undoes itself, so reading and writing share
    // this helper: 0x41 becomes 0xBE and back.
    for (char &c : out)
        c = char(~uchar(c));
    return out;
}

}

bool TQlExportHeader::isValid() const
{
    return Magic == QlExport::ContainerMagic && ProductTag == QlExport::ProductTag;
}

bool QlParseExportHeader(QByteArrayView data, TQlExportHeader &header)
{
    // This one check covers every read below, as the last field, four bytes at offset 32, ends
    // exactly at 36.
    if (data.size() < QlExport::HeaderSize)
        return false;
    header.Magic = u32At(data, 0);
    header.ModuleID = u32At(data, 4);
    // A length byte beyond the field would read into the format number: it
    // is cut to the field, and such a tag never matches anyway.
    const int length = qMin<int>(uchar(data[QlExport::ProductTagOffset]),
                                 QlExport::ProductTagFieldSize - 1);
    // A length byte of 9 takes offsets 9 to 17; one of 200 is cut to 23 and stops at offset 31,
    // just before the format number.
    header.ProductTag = QByteArray(data.data() + QlExport::ProductTagOffset + 1, length);
    header.FormatNumber = u32At(data, QlExport::FormatNumberOffset);
    return true;
}

bool QlParseChunkHeader(QByteArrayView data, qsizetype offset, TQlExportChunkHeader &chunk)
{
    // Subtracting instead of adding to offset cannot overflow, and an offset past the end gives a
    // negative rest, which is refused too. Magic and type are left for the caller to judge.
    if (offset < 0 || data.size() - offset < QlExport::ChunkHeaderSize)
        return false;
    chunk.Magic = u32At(data, offset);
    chunk.Type = u32At(data, offset + 4);
    chunk.Size = u32At(data, offset + 8);
    chunk.Extra = u32At(data, offset + 12);
    return true;
}

bool QlParseInfoChunk(QByteArrayView payload, TQlExportInfo &info)
{
    // The fixed part: a 4-byte count and two 8-byte dates, so the first name's length stands at
    // 20.
    if (payload.size() < 20)
        return false;
    const quint32 count = u32At(payload, 0);
    info.FromDate = doubleAt(payload, 4);
    info.ToDate = doubleAt(payload, 12);
    info.Names.clear();
    qsizetype pos = 20;
    // The count is not used to reserve memory; one that is too large simply fails at the first
    // name without a length field.
    for (quint32 i = 0; i < count; ++i) {
        if (payload.size() - pos < 4)
            return false;
        const quint32 length = u32At(payload, pos);
        pos += 4;
        // pos never exceeds the size, so the cast is harmless, and sliced may only be called once
        // the name is known to fit. A length of 0 gives an empty name.
        if (quint64(payload.size() - pos) < length)
            return false;
        info.Names.append(QlCp1252::toUnicode(inverted(payload.sliced(pos, length))));
        pos += length;
    }
    // Leftover bytes are an error as well: one name of 3 bytes needs a payload of exactly 27.
    return pos == payload.size();
}

TQlExportCheck QlCheckExportContainer(QByteArrayView data)
{
    // The bytes are read where they lie, through the reader of files.
    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(data.data(), data.size()));
    if (!buffer.open(QIODevice::ReadOnly))
        return TQlExportCheck::TooShort;
    return QlCheckExportContainerFile(buffer);
}

bool QlReadChunkPayload(QIODevice &device, quint32 size, QByteArray &payload)
{
    payload.clear();
    const qint64 left = device.isSequential() ? device.bytesAvailable() : device.size() - device.pos();
    if (left < 0 || quint64(size) > quint64(left))
        return false;
    payload = device.read(qint64(size));
    // Fewer bytes than the device announced mean a read error; the partial data are dropped so
    // that no caller uses them.
    if (payload.size() != qsizetype(size)) {
        payload.clear();
        return false;
    }
    return true;
}

TQlExportCheck QlCheckExportContainerFile(QIODevice &device)
{
    TQlContainerReader reader(device);
    TQlExportHeader header;
    if (!reader.ReadHeader(header))
        return TQlExportCheck::TooShort;
    if (header.Magic != QlExport::ContainerMagic)
        return TQlExportCheck::BadMagic;
    if (header.ProductTag != QlExport::ProductTag)
        return TQlExportCheck::BadProductTag;
    bool hasFile = false;
    while (!reader.AtEnd()) {
        TQlExportChunkHeader chunk;
        if (!reader.NextChunk(chunk))
            return TQlExportCheck::Truncated;
        if (chunk.Magic != QlExport::ChunkMagic)
            return TQlExportCheck::BadChunk;
        if (chunk.Type != QlExport::ChunkFile && chunk.Type != QlExport::ChunkInfo)
            return TQlExportCheck::BadChunk;
        // Both types are skipped by size + extra bytes; 64-bit sums, so two
        // huge fields cannot wrap around into a plausible length.
        const quint64 length = quint64(chunk.Size) + quint64(chunk.Extra);
        // NextChunk stops at the device's end when sizes claim too much, so AtEnd alone would let
        // a cut container pass. With 105 bytes left, size 100 and extra 10 are Truncated.
        if (quint64(reader.PayloadLeft()) < length)
            return TQlExportCheck::Truncated;
        if (chunk.Type == QlExport::ChunkInfo) {
            QByteArray payload;
            TQlExportInfo info;
            if (chunk.Extra != 0 || !reader.ReadPayload(chunk.Size, payload) || !QlParseInfoChunk(payload, info))
                return TQlExportCheck::BadInfo;
        } else {
            hasFile = true;
        }
    }
    return hasFile ? TQlExportCheck::Valid : TQlExportCheck::NoFile;
}

// ---------------------------------------------------------------------------
// TQlContainerReader

TQlContainerReader::TQlContainerReader(QIODevice &device) : m_device(device) {}

bool TQlContainerReader::ReadHeader(TQlExportHeader &header)
{
    if (m_device.isSequential() || !m_device.seek(0))
        return false;
    // The size is taken once; data appended to the device during the walk are not seen.
    m_size = m_device.size();
    if (!QlParseExportHeader(m_device.read(QlExport::HeaderSize), header))
        return false;
    m_next = QlExport::HeaderSize;
    m_payload = m_next;
    return true;
}

bool TQlContainerReader::AtEnd() const
{
    return m_next >= m_size;
}

bool TQlContainerReader::NextChunk(TQlExportChunkHeader &chunk)
{
    // The seek is absolute, so a caller may read all, part or none of the previous payload before
    // asking for the next chunk.
    if (!m_device.seek(m_next) || !QlParseChunkHeader(m_device.read(QlExport::ChunkHeaderSize), 0, chunk))
        return false;
    m_payload = m_next + QlExport::ChunkHeaderSize;
    // Past the end when the sizes claim more than the device holds: the walk
    // ends there, and a check of the sizes against PayloadLeft says so.
    const quint64 length = quint64(chunk.Size) + quint64(chunk.Extra);
    // With the payload at 52 on a device of 100 bytes, a length of 20 puts the next chunk at 72,
    // and a length of 500 puts it at 100, the end.
    m_next = length > quint64(m_size - m_payload) ? m_size : m_payload + qint64(length);
    return true;
}

qint64 TQlContainerReader::PayloadLeft() const
{
    return m_size - m_payload;
}

bool TQlContainerReader::ReadPayload(quint32 size, QByteArray &payload)
{
    return QlReadChunkPayload(m_device, size, payload);
}

QByteArray TQlContainerReader::ReadBlock(qint64 max)
{
    // Nothing stops at the chunk's end here: the caller must limit max to what is left of the
    // chunk, or it gets bytes of the next one.
    return m_device.read(max);
}

QByteArray QlBuildChunkHeader(quint32 type, quint32 size, quint32 extra)
{
    QByteArray out;
    out.reserve(QlExport::ChunkHeaderSize);
    appendU32(out, QlExport::ChunkMagic);
    appendU32(out, type);
    appendU32(out, size);
    appendU32(out, extra);
    return out;
}

QByteArray QlBuildExportHeader(quint32 moduleId, quint32 formatNumber)
{
    QByteArray out;
    out.reserve(QlExport::HeaderSize);
    appendU32(out, QlExport::ContainerMagic);
    appendU32(out, moduleId);
    const QByteArray tag(QlExport::ProductTag);
    out.append(char(tag.size()));
    out.append(tag);
    // The 9-character tag ends at 18, so 14 zero bytes bring the format number to offset 32.
    out.append(QByteArray(QlExport::FormatNumberOffset - out.size(), '\0'));
    appendU32(out, formatNumber);
    return out;
}

QByteArray QlBuildInfoChunk(const TQlExportInfo &info)
{
    QByteArray payload;
    appendU32(payload, quint32(info.Names.size()));
    appendDouble(payload, info.FromDate);
    appendDouble(payload, info.ToDate);
    for (const QString &name : info.Names) {
        const QByteArray bytes = QlCp1252::fromUnicode(name);
        // The length counts encoded bytes, since that is what the reader skips by.
        appendU32(payload, quint32(bytes.size()));
        payload.append(inverted(bytes));
    }
    return QlBuildChunkHeader(QlExport::ChunkInfo, quint32(payload.size()), 0) + payload;
}

QByteArray QlBuildFileChunk(const QString &fileName, const QByteArray &content)
{
    const QByteArray name = QlCp1252::fromUnicode(fileName);
    return QlBuildChunkHeader(QlExport::ChunkFile, quint32(content.size()), quint32(name.size()))
           + name + content;
}

void QlApplyMailCipher(char *data, qsizetype size, qint64 fileOffset)
{
    static constexpr const char *phrase = QlExport::MailPassPhrase;
    for (qsizetype i = 0; i < size; ++i) {
        // fileOffset must not be negative, because the remainder keeps the sign and would index
        // before the phrase. Offset 32 gives 0 and leaves the byte alone; offset 33 gives 1 and
        // takes phrase[0].
        const int position = int((fileOffset + i) % 32);
        if (position != 0)
            data[i] = char(uchar(data[i]) ^ uchar(phrase[position - 1]));
    }
}

QByteArray QlMailCipher(QByteArray data)
{
    QlApplyMailCipher(data.data(), data.size(), 0);
    return data;
}

void QlCryptExportFile(const QString &source, const QString &target)
{
    // The source is opened first, so an unreadable one leaves an existing target untouched.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw QlException(source + QStringLiteral(": ") + in.errorString());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QlException(target + QStringLiteral(": ") + out.errorString());
    // A half-written target must not pass for a whole one.
    const auto fail = [&out](const QString &error) {
        out.close();
        out.remove();
        throw QlException(error);
    };
    QByteArray block(QlExport::MailCipherBlockSize, '\0');
    qint64 offset = 0;
    for (;;) {
        const qint64 n = in.read(block.data(), block.size());
        if (n < 0)
            fail(source + QStringLiteral(": ") + in.errorString());
        if (n == 0)
            break;
        // A read may return less than a block; counting the offset in bytes actually read keeps
        // the key in step.
        QlApplyMailCipher(block.data(), n, offset);
        if (out.write(block.constData(), n) != n)
            fail(target + QStringLiteral(": ") + out.errorString());
        offset += n;
    }
    // Written bytes may still sit in QFile's buffer, so a full disk can show up only here.
    if (!out.flush())
        fail(target + QStringLiteral(": ") + out.errorString());
}
