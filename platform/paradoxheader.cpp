// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxheader.h"

#include "paradoxerror.h"
#include "paradoxlayout.h"
#include "paradoxtexts.h"
#include "qlcp1252.h"

#include <QFile>

using namespace QlPxLayout;

// Loads a Paradox table header into raw byte blocks, one per part, checks that the parts fit
// together, and writes chosen parts back. The constructor does the parsing through HeaderReader;
// the accessors then decode values straight from the kept blocks. A change is therefore made in
// those bytes and reaches the disk only through Write. The constructor and Write must walk the
// parts in the same order and with the same sizes.
EDatabaseInUse::EDatabaseInUse() : QlException(QlPxTexts::text(2013)) {}

namespace {

// Reads from a file and keeps count of the position, so that the header's
// offsets can be checked against it; every short read is a header fault.
class HeaderReader
{
public:
    explicit HeaderReader(QFile &file) : m_file(file) {}

    QByteArray read(qint64 n)
    {
        const QByteArray bytes = m_file.read(n);
        if (bytes.size() != n)
            throw EInvalidHeader();
        m_pos += n;
        return bytes;
    }
    void skip(qint64 n) { read(n); }
    // A zero-terminated name of at most MaxNameLength characters, with its zero.
    QByteArray readName()
    {
        QByteArray name;
        for (;;) {
            const QByteArray c = read(1);
            name += c;
            if (c.at(0) == '\0')
                return name;
            if (name.size() > MaxNameLength)
                throw EInvalidHeader();
        }
    }
    qint64 pos() const { return m_pos; }

private:
    QFile &m_file;
    qint64 m_pos = 0;
};

int auxAreaSize(int passwords, int fields)
{
    // Whole 256-byte pages for the passwords, then a byte per field.
    return ((passwords * (fields + 24) - 1) / 256 + 1) * 256 + fields;
}

int tableNameLength(int version)
{
    return version >= 70 ? TableNameLong : TableNameShort;
}

QString nameText(const QByteArray &bytes)
{
    // The length is bounded by the block, so a name that fills it without a terminating zero is
    // still read correctly.
    return QlCp1252::toUnicode(bytes.left(int(qstrnlen(bytes.constData(), uint(bytes.size())))));
}

} // namespace

// Each part starts where the one before it ends, so the order of the reads matters. A file that
// cannot be opened raises the same exception as a malformed header.
T_PxHeader::T_PxHeader(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidHeader();
    HeaderReader in(file);

    m_base = in.read(BaseSize);
    m_version = versionOfId(u8(m_base, OffFileVersion));
    // Read as signed, so a count with the top bit set turns negative and fails the range check.
    const int fields = s16(m_base, OffFieldCount);
    if (fields < 1 || fields > 255)
        throw EInvalidHeader();

    // With version -1 only the base block is kept. The check at the end still runs and then
    // requires the header to end exactly at BaseSize.
    if (m_version != -1) {
        int highestFieldId = 0;
        if (m_version >= 40) {
            m_extension = in.read(ExtSize);
            highestFieldId = u16(m_extension, ExtHighFieldId);
            // The stored id is an exclusive bound: it must exceed the field count, and each field
            // number must stay below it. Three fields need at least 4 here.
            if (fields >= highestFieldId)
                throw EInvalidHeader();
        }
        m_fieldDescs = in.read(2 * fields);
        in.skip(4 + 4 * fields);   // the table-name pointer and the field-name pointers
        m_tableName = in.read(tableNameLength(m_version));
        for (int i = 0; i < fields; ++i)
            m_fieldNames += in.readName();
        const int passwords = u8(m_base, OffAuxPasswords);
        if (passwords > 0)
            m_auxArea = in.read(auxAreaSize(passwords, fields));
        if (m_version >= 40) {
            // The extension's offsets count from the end of the base block, hence the added
            // BaseSize. A mismatch means that an earlier part had another size than assumed.
            if (in.pos() != BaseSize + u16(m_extension, ExtFieldNumbers))
                throw EInvalidHeader();
            m_fieldNumbers = in.read(2 * fields);
            for (int i = 0; i < fields; ++i) {
                if (u16(m_fieldNumbers, 2 * i) >= highestFieldId)
                    throw EInvalidHeader();
            }
            if (in.pos() != BaseSize + u16(m_extension, ExtSortOrderName))
                throw EInvalidHeader();
            m_sortOrder = in.readName();
        }
    }
    if (in.pos() != u16(m_base, OffHeaderEnd))
        throw EInvalidHeader();
}

int T_PxHeader::FieldCount() const
{
    return s16(m_base, OffFieldCount);
}

bool T_PxHeader::HasAuxPasswords() const
{
    return u8(m_base, OffAuxPasswords) > 0;
}

quint32 T_PxHeader::EncryptionCode() const
{
    // Versions below 40, and -1, have no extension block, so their code comes from the base
    // header.
    if (m_version >= 40)
        return u32(m_extension, ExtEncryption);
    return u32(m_base, OffEncryption1);
}

qint32 T_PxHeader::RecordCount() const
{
    return qint32(u32(m_base, OffRecordCount));
}

qint32 T_PxHeader::AutoIncrement() const
{
    return qint32(u32(m_base, OffAutoInc));
}

void T_PxHeader::SetAutoIncrement(qint32 value)
{
    // Alters the copy in memory only; Write with phBase puts it on disk.
    put32(m_base, OffAutoInc, quint32(value));
}

QString T_PxHeader::TableName() const
{
    return nameText(m_tableName);
}

QStringList T_PxHeader::FieldNames() const
{
    QStringList names;
    // Two names stored as "A", zero, "B", zero split into three pieces, the last one empty.
    for (const QByteArray &name : m_fieldNames.split('\0'))
        names << QlCp1252::toUnicode(name);
    // split() leaves an empty piece after the last terminator.
    if (!names.isEmpty())
        names.removeLast();
    return names;
}

QVector<int> T_PxHeader::FieldNumbers() const
{
    QVector<int> numbers;
    // Each number takes two bytes. Below version 40 the block is empty and so is the result.
    for (int i = 0; i + 1 < m_fieldNumbers.size(); i += 2)
        numbers << u16(m_fieldNumbers, i);
    return numbers;
}

QString T_PxHeader::SortOrderName() const
{
    return nameText(m_sortOrder);
}

// Parts outside the mask keep their bytes on disk, but their positions are computed from the sizes
// held here, so the file must already have this layout. The early returns compare the mask with
// 0x01, 0x03, 0x07 and so on, which relies on the part flags rising in file order: once no higher
// bit is set, nothing further remains to be written.
void T_PxHeader::Write(const QString &fileName, int partMask) const
{
    QFile file(fileName);
    // ReadWrite does not truncate, which keeps the records and the parts left out.
    if (!file.open(QIODevice::ReadWrite))
        throw QlPxError(QlPxError::FileIo,
                        QStringLiteral("Cannot open \"%1\" for writing: %2").arg(fileName, file.errorString()));

    auto writeAt = [&](qint64 pos, const QByteArray &bytes) {
        if (!file.seek(pos) || file.write(bytes) != bytes.size())
            throw QlPxError(QlPxError::FileIo, QStringLiteral("Cannot write the header of \"%1\": %2")
                                                   .arg(fileName, file.errorString()));
    };
    const int fields = FieldCount();
    const bool extended = m_version >= 40;

    // Base header; without it, the password part still brings its count and
    // the header end, which move with the password area.
    if (partMask & phBase) {
        writeAt(0, m_base);
    } else if (partMask & phAuxPasswords) {
        writeAt(OffAuxPasswords, m_base.mid(OffAuxPasswords, 1));
        writeAt(OffHeaderEnd, m_base.mid(OffHeaderEnd, 2));
    }
    if (partMask <= 0x01 || m_version == -1)
        return;
    qint64 pos = BaseSize;

    if (extended) {
        if (partMask & phExtension) {
            writeAt(pos, m_extension);
        } else {
            // Both offsets point behind the password area and must follow its size, or the
            // constructor's position checks would reject the file.
            if (partMask & phAuxPasswords) {
                writeAt(pos + ExtFieldNumbers, m_extension.mid(ExtFieldNumbers, 2));
                writeAt(pos + ExtSortOrderName, m_extension.mid(ExtSortOrderName, 2));
            }
            // The bound goes along with the field numbers, since loading checks each number
            // against it.
            if (partMask & phFieldNumbers)
                writeAt(pos + ExtHighFieldId, m_extension.mid(ExtHighFieldId, 2));
        }
        pos += ExtSize;
    }
    if (partMask <= 0x03)
        return;

    if (partMask & phFieldDescs)
        writeAt(pos, m_fieldDescs);
    pos += m_fieldDescs.size();
    if (partMask <= 0x07)
        return;

    // Steps over the pointers that the constructor skipped; they are not held here, so those on
    // disk stay as they are.
    pos += 4 + 4 * fields;
    if (partMask & phTableName)
        writeAt(pos, m_tableName);
    pos += m_tableName.size();
    if (partMask <= 0x0F)
        return;

    if (partMask & phFieldNames)
        writeAt(pos, m_fieldNames);
    pos += m_fieldNames.size();
    if (partMask <= 0x1F)
        return;

    if ((partMask & phAuxPasswords) && !m_auxArea.isEmpty())
        writeAt(pos, m_auxArea);
    // Adds nothing when there are no passwords, as the block is then empty.
    pos += m_auxArea.size();
    if (partMask <= 0x3F || !extended)
        return;

    if (partMask & phFieldNumbers)
        writeAt(pos, m_fieldNumbers);
    pos += m_fieldNumbers.size();
    if (!(partMask & phSortOrder))
        return;

    writeAt(pos, m_sortOrder);
}
