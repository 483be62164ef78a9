// SPDX-License-Identifier: LicenseRef-Proprietary
#include "versionblock.h"

#include <QFile>
#include <QtEndian>

#include <elf.h>

#include <cstring>

namespace QlVersionBlock {

namespace {

// Real files have a few dozen sections and a version block of a few hundred
// bytes; the limits only keep a damaged or hostile file from making us read
// gigabytes.
constexpr quint64 kMaxSections = 65536;
constexpr quint64 kMaxNameTable = 16 * 1024 * 1024;
constexpr quint64 kMaxBlock = 1024 * 1024;

// Takes a byte pointer because the fields of a file may lie at any address; the conversion copies
// the bytes, so p needs no alignment for T. The caller must have checked that sizeof(T) bytes are
// there.
template <typename T>
T le(const unsigned char *p)
{
    return qFromLittleEndian<T>(p);
}

// offset + size lies inside a file of fileSize bytes, without overflow.
bool fits(quint64 offset, quint64 size, quint64 fileSize)
{
    // Subtracting from fileSize, after offset is known not to exceed it, avoids the sum offset +
    // size, which could wrap round for values near 2^64.
    return offset <= fileSize && size <= fileSize - offset;
}

// All or nothing: a failed seek or a short read gives an empty array, so a caller that asked for
// at least one byte needs to test only isEmpty().
QByteArray readAt(QFile &file, quint64 offset, quint64 size)
{
    if (!file.seek(qint64(offset)))
        return {};
    QByteArray bytes = file.read(qint64(size));
    return quint64(bytes.size()) == size ? bytes : QByteArray();
}

struct SectionHeader
{
    quint32 name = 0;
    quint32 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
    quint32 link = 0;
};

// Field offsets of Elf64_Shdr, read from raw bytes so that nothing depends on
// the host's byte order or on alignment.
SectionHeader sectionHeaderAt(const unsigned char *p)
{
    SectionHeader h;
    h.name = le<quint32>(p + offsetof(Elf64_Shdr, sh_name));
    h.type = le<quint32>(p + offsetof(Elf64_Shdr, sh_type));
    h.offset = le<quint64>(p + offsetof(Elf64_Shdr, sh_offset));
    h.size = le<quint64>(p + offsetof(Elf64_Shdr, sh_size));
    h.link = le<quint32>(p + offsetof(Elf64_Shdr, sh_link));
    return h;
}

} // namespace

QByteArray readFromFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const quint64 fileSize = quint64(file.size());

    const QByteArray header = readAt(file, 0, sizeof(Elf64_Ehdr));
    if (header.isEmpty())
        return {};
    const auto *eh = reinterpret_cast<const unsigned char *>(header.constData());
    // These bytes come first because the Elf64 field offsets and the little-endian reads below
    // hold only for this class and byte order.
    if (std::memcmp(eh, ELFMAG, SELFMAG) != 0 || eh[EI_CLASS] != ELFCLASS64
        || eh[EI_DATA] != ELFDATA2LSB)
        return {};

    const quint64 shoff = le<quint64>(eh + offsetof(Elf64_Ehdr, e_shoff));
    const quint16 shentsize = le<quint16>(eh + offsetof(Elf64_Ehdr, e_shentsize));
    quint64 shnum = le<quint16>(eh + offsetof(Elf64_Ehdr, e_shnum));
    quint32 shstrndx = le<quint16>(eh + offsetof(Elf64_Ehdr, e_shstrndx));
    // shentsize is the stride between headers and may exceed sizeof(Elf64_Shdr), but a smaller one
    // would let sectionHeaderAt() read past an entry. One whole entry must fit, since section 0
    // may be read before the count is known.
    if (shoff == 0 || shentsize < sizeof(Elf64_Shdr) || !fits(shoff, shentsize, fileSize))
        return {};

    // With many sections the real count and name-table index sit in section 0.
    if (shnum == 0 || shstrndx == SHN_XINDEX) {
        const QByteArray first = readAt(file, shoff, shentsize);
        if (first.isEmpty())
            return {};
        const SectionHeader zero = sectionHeaderAt(reinterpret_cast<const unsigned char *>(first.constData()));
        if (shnum == 0)
            shnum = zero.size;
        if (shstrndx == SHN_XINDEX)
            shstrndx = zero.link;
    }
    // The count is limited before it is multiplied: 65536 entries of at most 65535 bytes stay far
    // below the 64-bit range. With shstrndx below shnum, the name table's header lies inside the
    // table read next.
    if (shnum == 0 || shnum > kMaxSections || shstrndx >= shnum
        || !fits(shoff, shnum * shentsize, fileSize))
        return {};

    const QByteArray table = readAt(file, shoff, shnum * shentsize);
    if (table.isEmpty())
        return {};
    const auto *sh = reinterpret_cast<const unsigned char *>(table.constData());

    const SectionHeader names = sectionHeaderAt(sh + quint64(shstrndx) * shentsize);
    if (names.type != SHT_STRTAB || names.size == 0 || names.size > kMaxNameTable
        || !fits(names.offset, names.size, fileSize))
        return {};
    const QByteArray nameTable = readAt(file, names.offset, names.size);
    if (nameTable.isEmpty())
        return {};

    const QByteArrayView wanted(kSectionName);
    // Index 0 is the reserved null section in ELF, so the search starts at 1.
    for (quint64 i = 1; i < shnum; ++i) {
        const SectionHeader s = sectionHeaderAt(sh + i * shentsize);
        if (s.name >= quint64(nameTable.size()))
            continue;
        const char *name = nameTable.constData() + s.name;
        const qsizetype room = nameTable.size() - qsizetype(s.name);
        // The search for the NUL stops at the end of the name table. A length equal to room means
        // that no NUL was found, and such a name is skipped.
        const qsizetype length = qstrnlen(name, size_t(room));
        if (length == room || QByteArrayView(name, length) != wanted)
            continue;
        // The first section of the wanted name decides, so a bad one ends the search instead of
        // continuing it. SHT_NOBITS sections occupy no bytes in the file, and their offset points
        // at nothing to read.
        if (s.type == SHT_NOBITS || s.size > kMaxBlock || !fits(s.offset, s.size, fileSize))
            return {};
        QByteArray block = readAt(file, s.offset, s.size);
        return isWellFormed(block) ? block : QByteArray();
    }
    return {};
}

namespace {

// Needs a block of at least kHeaderSize bytes. The size n sits at byte 4 * 15 = 60 and is rounded
// up to a multiple of 4: n = 6 gives 8, so the strings start at 64 + 8 = 72. The result may lie
// beyond the block; isWellFormed() checks that.
qsizetype stringsStart(const QByteArray &block)
{
    const auto *p = reinterpret_cast<const unsigned char *>(block.constData());
    const quint64 n = le<quint32>(p + 4 * (2 + kFixedWords));
    return qsizetype(kHeaderSize + ((n + 3) & ~quint64(3)));
}

} // namespace

bool isWellFormed(const QByteArray &block)
{
    if (block.size() < kHeaderSize || std::memcmp(block.constData(), kMagic, sizeof kMagic) != 0)
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(block.constData());
    const quint64 translationSize = le<quint32>(p + 4 * (2 + kFixedWords));
    // Only a coarse bound that keeps the position computed from n small. Whether the strings
    // really start inside the block is decided by the first test in the loop.
    if (translationSize > quint64(block.size()))
        return false;
    qsizetype pos = stringsStart(block);
    // Every name and value must end inside the block, and the list must end.
    for (;;) {
        if (pos >= block.size())
            return false;
        const qsizetype nameEnd = block.indexOf('\0', pos);
        if (nameEnd < 0)
            return false;
        // A name of length zero is the end mark. An empty value is no end mark, because the value
        // is skipped together with its name below.
        if (nameEnd == pos)
            return true;
        const qsizetype valueEnd = block.indexOf('\0', nameEnd + 1);
        if (valueEnd < 0)
            return false;
        pos = valueEnd + 1;
    }
}

// Word 12, the last, starts at 8 + 48 = 56 and ends just before the size at 60. A bad index or a
// short block gives 0, which a caller cannot tell from a stored 0.
quint32 fixedWord(const QByteArray &block, int i)
{
    if (i < 0 || i >= kFixedWords || block.size() < kHeaderSize)
        return 0;
    return le<quint32>(reinterpret_cast<const unsigned char *>(block.constData()) + 8 + 4 * i);
}

QByteArray translationValue(const QByteArray &block)
{
    if (block.size() < kHeaderSize)
        return {};
    const auto *p = reinterpret_cast<const unsigned char *>(block.constData());
    const quint64 n = le<quint32>(p + 4 * (2 + kFixedWords));
    // The size is compared with what follows the header; the subtraction cannot go negative after
    // the test above. The result leaves out the padding.
    if (n > quint64(block.size() - kHeaderSize))
        return {};
    return block.mid(kHeaderSize, qsizetype(n));
}

std::optional<QString> stringValue(const QByteArray &block, const QString &translationId,
                                   const QString &key)
{
    // This check lets the loop below do without bounds tests: every indexOf() finds its NUL, and
    // the end mark is certain to come.
    if (!isWellFormed(block))
        return std::nullopt;
    const QString wanted = translationId + QLatin1Char('\\') + key;
    qsizetype pos = stringsStart(block);
    for (;;) {
        const qsizetype nameEnd = block.indexOf('\0', pos);
        if (nameEnd == pos)
            return std::nullopt;
        const qsizetype valueEnd = block.indexOf('\0', nameEnd + 1);
        const QString name = QString::fromUtf8(block.constData() + pos, nameEnd - pos);
        // The first matching entry wins if a name occurs twice. An entry with an empty value gives
        // an empty string, not nullopt.
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(block.constData() + nameEnd + 1, valueEnd - nameEnd - 1);
        pos = valueEnd + 1;
    }
}

} // namespace QlVersionBlock
