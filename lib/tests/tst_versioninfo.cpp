// SPDX-License-Identifier: LicenseRef-Proprietary
// Version information read back from program files: the block a real
// plug-in got from the build, blocks in small ELF files written here (to
// reach flags, translations and damaged files), and files without a block.
#include <QtTest>

#include <QTemporaryDir>
#include <QtEndian>

#include <elf.h>

#include <array>

#include "qlappconfig.h"
#include "qlcipher.h"
#include "qlexception.h"
#include "qlregistry.h"
#include "versioninfo.h"

namespace {

using Strings = QList<QPair<QByteArray, QByteArray>>;

// A version block as lib/versionblock.h lays it out.
QByteArray makeBlock(const std::array<quint32, 13> &fixed, const QByteArray &translation,
                     const Strings &strings)
{
    // The array size 8 takes in the terminating zero of the literal, so the magic is "QLVERS1"
    // plus one zero byte. The 13 words then fill bytes 8 to 59, which puts the translation length
    // at byte 60; noVersionData_data relies on that offset.
    QByteArray block("QLVERS1", 8);
    for (quint32 word : fixed) {
        const quint32 le = qToLittleEndian(word);
        block += QByteArray(reinterpret_cast<const char *>(&le), 4);
    }
    // The length counts the translation bytes without the padding that follows, so a reader has to
    // round up by itself to find the strings.
    const quint32 n = qToLittleEndian(quint32(translation.size()));
    block += QByteArray(reinterpret_cast<const char *>(&n), 4);
    block += translation;
    // The header takes 64 bytes, so just the translation decides the padding: a value of 2 bytes
    // ends at 66 and is filled up to 68, one of 4 or 8 bytes needs none.
    while (block.size() % 4)
        block += '\0';
    // Each entry is a name and a value, both closed by a zero byte. An empty value therefore
    // leaves two zero bytes in a row, which must not be mistaken for the end of the list.
    for (const auto &[name, value] : strings)
        block += name + '\0' + value + '\0';
    // A zero byte where the next name would begin, that is an empty name, ends the list.
    block += '\0';
    return block;
}

// Packs each pair as two little-endian 16-bit numbers, language first. {0x0409, 0x04E4} becomes
// the bytes 09 04 E4 04 and is the table that the strings name as "040904E4".
QByteArray translations(std::initializer_list<std::pair<quint16, quint16>> ids)
{
    QByteArray bytes;
    for (auto [language, codePage] : ids) {
        const quint16 le[2] = {qToLittleEndian(language), qToLittleEndian(codePage)};
        bytes += QByteArray(reinterpret_cast<const char *>(le), 4);
    }
    return bytes;
}

std::array<quint32, 13> fixedInfo(quint32 fileMS, quint32 fileLS, quint32 flags = 0,
                                  quint64 fileTime = 0)
{
    return {0xFEEF04BDu, 0x00010000u, fileMS, fileLS, 0x00040005u, 0u, 0x3Fu, flags,
            0x00040004u, 7u, 3u, quint32(fileTime >> 32), quint32(fileTime & 0xFFFFFFFFu)};
}

// A minimal 64-bit little-endian ELF file: header, the section contents,
// the section-name table and the section header table.
QByteArray elfWithSection(const QByteArray &sectionName, const QByteArray &contents,
                          quint32 type = SHT_PROGBITS)
{
    // Zero bytes hold the place of the ELF header. It is filled in last, because e_shoff is known
    // only once the contents and the name table have been laid down.
    QByteArray file(sizeof(Elf64_Ehdr), '\0');
    const quint64 dataOffset = quint64(file.size());
    file += contents;
    while (file.size() % 8)
        file += '\0';
    // Section names are found by their offset in this table. The leading zero byte is the empty
    // name at 0, ".text" starts at 1, the wanted name at 1 + 6 = 7, and ".shstrtab" at 7 + length
    // + 1. For ".qlversion" with its 10 letters that is 18. The sh_name values below must change
    // together with this line.
    const QByteArray names = QByteArray(1, '\0') + ".text" + '\0' + sectionName + '\0'
                             + ".shstrtab" + '\0';
    const quint64 namesOffset = quint64(file.size());
    file += names;
    while (file.size() % 8)
        file += '\0';
    const quint64 headersOffset = quint64(file.size());

    // Value initialisation leaves entry 0 all zero, which is the null section that ELF reserves at
    // that index.
    std::array<Elf64_Shdr, 4> sh{};
    sh[1].sh_name = 1;   // ".text", an empty section before ours
    sh[1].sh_type = SHT_PROGBITS;
    sh[1].sh_offset = dataOffset;
    sh[2].sh_name = 7;
    sh[2].sh_type = type;
    sh[2].sh_offset = dataOffset;
    // The exact length, without the alignment bytes added above, so that a block cut short stays
    // short for the reader.
    sh[2].sh_size = quint64(contents.size());
    sh[3].sh_name = quint32(8 + sectionName.size());
    sh[3].sh_type = SHT_STRTAB;
    sh[3].sh_offset = namesOffset;
    sh[3].sh_size = quint64(names.size());
    file += QByteArray(reinterpret_cast<const char *>(sh.data()), sizeof(sh));

    // The number of sections and the index of the name table repeat what the array above holds: 4
    // entries, the names in entry 3. A section added there needs both changed here.
    Elf64_Ehdr eh{};
    std::memcpy(eh.e_ident, ELFMAG, SELFMAG);
    eh.e_ident[EI_CLASS] = ELFCLASS64;
    eh.e_ident[EI_DATA] = ELFDATA2LSB;
    eh.e_ident[EI_VERSION] = EV_CURRENT;
    eh.e_type = ET_DYN;
    eh.e_machine = EM_X86_64;
    eh.e_version = EV_CURRENT;
    eh.e_shoff = headersOffset;
    eh.e_ehsize = sizeof(Elf64_Ehdr);
    eh.e_shentsize = sizeof(Elf64_Shdr);
    eh.e_shnum = 4;
    eh.e_shstrndx = 3;
    std::memcpy(file.data(), &eh, sizeof eh);
    return file;
}

// Puts a block where the reader looks for it, the section ".qlversion". That section has index 2
// in the header table, which the damaged copies in noVersionData_data count on.
QByteArray elfWithBlock(const QByteArray &block)
{
    return elfWithSection(".qlversion", block);
}

// Offset of section header <index> in the file.
qsizetype sectionHeader(const QByteArray &elf, int index)
{
    // The header is copied out instead of being read through a cast pointer, so neither alignment
    // nor aliasing of the byte array matters.
    Elf64_Ehdr eh;
    std::memcpy(&eh, elf.constData(), sizeof eh);
    return qsizetype(eh.e_shoff) + index * qsizetype(sizeof(Elf64_Shdr));
}

// The file time of a clock time, taken as it stands.
quint64 fileTimeOf(const QDateTime &dt)
{
    // A file time counts steps of 100 nanoseconds from 1 January 1601, hence milliseconds times
    // 10000. Date and time are relabelled as UTC and not converted, so the result does not depend
    // on the time zone of the machine.
    const QDateTime epoch(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime asUtc(dt.date(), dt.time(), Qt::UTC);
    return quint64(epoch.msecsTo(asUtc)) * 10000;
}

// Two string tables, told apart by the id before the backslash. They differ on purpose: "Comments"
// has its id in lower case to show that the lookup ignores case, the German table lacks a company
// name and has an empty file version, and neither has a "BuildFlags" entry.
const Strings kCustomStrings = {
    {"040904E4\\CompanyName", "Tarnvik"},
    {"040904E4\\FileDescription", "Test block"},
    {"040904E4\\FileVersion", "4.5.6.1234"},
    {"040904E4\\InternalName", "custom"},
    {"040904E4\\LegalCopyright", "Copyright (C) Tarnvik"},
    {"040904E4\\LegalTrademarks", "none"},
    {"040904E4\\OriginalFilename", "custom.so"},
    {"040904E4\\ProductName", "Quillane 3"},
    {"040904E4\\ProductVersion", "4.5 (test)"},
    {"040904e4\\Comments", "lower-case id"},
    {"040704B0\\FileDescription", "Testblock für Umlaute"},
    {"040704B0\\FileVersion", ""},
    {"040704B0\\ProductVersion", "4.5 (Test)"},
};

} // namespace

// Qt Test runs the private slots as tests, initTestCase before the others, and a slot ending in
// "_data" supplies the rows for the slot of the same name. The tests share one temporary folder
// and the custom plug-in file made at the start; most write further small files into that folder,
// so a file name used twice replaces the earlier file.
class TestVersionInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void builtPlugin();
    void ownFiles();
    void noVersionData_data();
    void noVersionData();
    void customBlock();
    void translationSelection();
    void shortTranslationValue();
    void forceExeReadsAgain();
    void creationDate_data();
    void creationDate();
    void mdGetVersion_data();
    void mdGetVersion();
    void appConfigVersion();

private:
    // Returns the full path, or an empty string if the file could not be opened or took fewer
    // bytes than given.
    QString write(const QString &name, const QByteArray &bytes);

    // The folder and its files are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    // Path of the file with kCustomStrings, set in initTestCase and afterwards just read.
    QString m_custom;
};

QString TestVersionInfo::write(const QString &name, const QByteArray &bytes)
{
    // The QFile is local and closes on return, so the bytes are on disk before a caller hands the
    // path to a reader.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestVersionInfo::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Set before any test creates a registry or configuration object, so that settings kept under
    // the XDG folders land in the temporary folder and not in those of the user running the tests.
    qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    // Flags 0x03 set the two lowest bits, which customBlock expects as debug and pre-release.
    // English is listed first, so it is the selection that a new reader starts with.
    m_custom = write(QStringLiteral("custom.so"),
                     elfWithBlock(makeBlock(fixedInfo(0x00040005u, 0x000604D2u, 0x03u),
                                            translations({{0x0409, 0x04E4}, {0x0407, 0x04B0}}),
                                            kCustomStrings)));
    QVERIFY(!m_custom.isEmpty());
}

void TestVersionInfo::builtPlugin()
{
    // The block the build wrote into the film module: its own file version
    // (set in its CMakeLists) and the project's product version.
    const QStringList fileParts = {QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("1"),
                                   QStringLiteral("0")};
    QStringList parts = QStringLiteral(QL_PROJECT_VERSION).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts.append(QStringLiteral("0"));
    // The plug-in has to be built before this test runs; the check on the next line reports its
    // path if it is not there.
    const QString plugin = QStringLiteral(QL_BINARY_DIR "/Korvelt.so");
    QVERIFY2(QFileInfo::exists(plugin), qPrintable(plugin));

    TdfsVersionInfoResource info;
    info.SetFilename(plugin);
    QCOMPARE(info.Filename(), plugin);
    QVERIFY(info.FileVersion()->Valid());
    QCOMPARE(info.FileVersion()->GetVersionNumberString(), fileParts.join(QLatin1Char('.')));
    QCOMPARE(info.ProductVersion()->GetVersionNumberString(), parts.join(QLatin1Char('.')));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(info.FileVersion()->GetVersionNumber(i), fileParts.at(i).toUShort());
    QCOMPARE(info.GetTranslationIDs(), QStringList{QStringLiteral("040904E4")});
    QCOMPARE(info.CompanyName(), QStringLiteral("Tarnvik"));
    QCOMPARE(info.ProductName(), QStringLiteral("Quillane 3"));
    QCOMPARE(info.FileDescription(), QStringLiteral("Film processing module"));
    QCOMPARE(info.InternalName(), QStringLiteral("Korvelt"));
    QCOMPARE(info.OriginalFilename(), QStringLiteral("Korvelt.so"));
    QCOMPARE(info.GetVersionInfoString(2), fileParts.join(QLatin1Char('.')));
    QCOMPARE(info.FixedInfo()->GetSignature(), 0xFEEF04BDu);
    QCOMPARE(info.FixedInfo()->GetFileType(), vftDLL);
    // set() without arguments turns on every flag, so the mask in the block must cover all flags
    // the type knows.
    QCOMPARE(info.FixedInfo()->GetValidFlags(), TFixedFileInfoFlags().set());

    int major = 0, minor = 0, release = 0, build = 0;
    MdGetVersion(plugin, major, minor, release, build);
    QCOMPARE(QList<int>({major, minor, release, build}),
             QList<int>({3, 2, 1, 0}));
}

void TestVersionInfo::ownFiles()
{
    // A library finds its own file by an address inside it, and reads its
    // own block; the test program has none.
    const QString library = QlModuleFileName(reinterpret_cast<const void *>(&MdGetVersion));
    QVERIFY2(library.endsWith(QLatin1String("/libQlCore.so")), qPrintable(library));
    TdfsVersionInfoResource info;
    info.SetFilename(library);
    QCOMPARE(info.InternalName(), QStringLiteral("QlCore"));
    QCOMPARE(info.FixedInfo()->GetFileType(), vftDLL);

    const QString program = QlModuleFileName(reinterpret_cast<const void *>(&fileTimeOf));
    // Both paths are made canonical, since the two sources may name the same file through
    // different links or relative parts.
    QCOMPARE(QFileInfo(program).canonicalFilePath(),
             QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath());
    // The same object is used again after a file with a block, so this also shows that the data of
    // the library is dropped. A null address gives an empty name.
    info.SetFilename(program);
    QVERIFY(!info.FileVersion()->Valid());
    QCOMPARE(QlModuleFileName(nullptr), QString());
}

void TestVersionInfo::noVersionData_data()
{
    QTest::addColumn<QString>("path");

    // The sound file from which the ELF copies below are made. Each copy changes a single field,
    // so that one particular test in the reader has to reject it.
    const QByteArray good = elfWithBlock(makeBlock(fixedInfo(0x00010002u, 0x00030004u),
                                                   translations({{0x0409, 0x04E4}}),
                                                   {{"040904E4\\FileVersion", "1.2.3.4"}}));
    // The writer itself is sound: this file has data.
    {
        TdfsVersionInfoResource check;
        check.SetFilename(write(QStringLiteral("good.so"), good));
        QCOMPARE(check.FileVersion()->GetVersionNumberString(), QStringLiteral("1.2.3.4"));
    }

    // Just the class byte changes; the rest keeps the 64-bit layout. The byte order case below
    // does the same with its own byte.
    QByteArray class32 = good;
    class32[EI_CLASS] = char(ELFCLASS32);
    QByteArray bigEndian = good;
    bigEndian[EI_DATA] = char(ELFDATA2MSB);
    QByteArray headersBeyond = good;
    // An offset 4096 bytes past the end of the file, so that not even the first section header can
    // be read.
    const quint64 far = quint64(good.size()) + 4096;
    std::memcpy(headersBeyond.data() + offsetof(Elf64_Ehdr, e_shoff), &far, 8);
    QByteArray dataBeyond = good;
    // 1 MiB, far more than the whole file holds, while the offset of the section stays right.
    const quint64 size = 1 << 20;
    std::memcpy(dataBeyond.data() + sectionHeader(good, 2) + offsetof(Elf64_Shdr, sh_size), &size, 8);
    QByteArray nameBeyond = good;
    // The name table has just 28 bytes here (1 + 6 + 11 + 10), so this offset points well outside
    // it.
    const quint32 nameOffset = 100000;
    std::memcpy(nameBeyond.data() + sectionHeader(good, 2) + offsetof(Elf64_Shdr, sh_name),
                &nameOffset, 4);
    QByteArray badIndex = good;
    // The file has four sections, so 9 names none of them.
    const quint16 index = 9;
    std::memcpy(badIndex.data() + offsetof(Elf64_Ehdr, e_shstrndx), &index, 2);

    QByteArray badMagic = makeBlock(fixedInfo(1, 2), translations({{0x0409, 0x04E4}}), {});
    badMagic[0] = 'X';
    QByteArray unterminated = makeBlock(fixedInfo(1, 2), translations({{0x0409, 0x04E4}}),
                                        {{"040904E4\\FileVersion", "1.2.3.4"}});
    unterminated.chop(2);
    QByteArray translationTooLong = makeBlock(fixedInfo(1, 2), QByteArray(8, '\0'), {});
    // Bytes 60 to 63 hold the translation length, little-endian. It was 8; with the lowest and the
    // highest byte changed it reads 0x7F00007F, close to the largest signed 32-bit number, so a
    // reader that adds to it in 32 bits could overflow.
    translationTooLong[60] = char(0x7F);
    translationTooLong[63] = char(0x7F);

    // Not every system has this program at this path; without it the row is left out instead of
    // failing.
    if (QFileInfo::exists(QStringLiteral("/bin/true")))
        QTest::newRow("another program") << QStringLiteral("/bin/true");
    QTest::newRow("text file") << write(QStringLiteral("notes.txt"), "FileVersion 1.2.3.4\n");
    // No test writes a file of this name. Together with the empty name and the folder it covers
    // paths that cannot be read as a file at all.
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing.so"));
    QTest::newRow("no name") << QString();
    QTest::newRow("folder") << m_dir.path();
    QTest::newRow("ELF header only") << write(QStringLiteral("short.so"), good.left(sizeof(Elf64_Ehdr)));
    QTest::newRow("32-bit ELF") << write(QStringLiteral("class32.so"), class32);
    QTest::newRow("big-endian ELF") << write(QStringLiteral("be.so"), bigEndian);
    QTest::newRow("section headers beyond the file") << write(QStringLiteral("shoff.so"), headersBeyond);
    QTest::newRow("section beyond the file") << write(QStringLiteral("size.so"), dataBeyond);
    QTest::newRow("name beyond the name table") << write(QStringLiteral("name.so"), nameBeyond);
    QTest::newRow("name table index out of range") << write(QStringLiteral("index.so"), badIndex);
    QTest::newRow("other section name")
        << write(QStringLiteral("other.so"), elfWithSection(".qlversio", good));
    QTest::newRow("section without bytes")
        << write(QStringLiteral("nobits.so"), elfWithSection(".qlversion", good, SHT_NOBITS));
    QTest::newRow("block with a wrong magic") << write(QStringLiteral("magic.so"), elfWithBlock(badMagic));
    QTest::newRow("strings not terminated")
        << write(QStringLiteral("unterminated.so"), elfWithBlock(unterminated));
    QTest::newRow("translation larger than the block")
        << write(QStringLiteral("translation.so"), elfWithBlock(translationTooLong));
}

// Every row must look the same from outside: the accessors stay usable and return empty or zero
// values, whatever the reason for the missing data.
void TestVersionInfo::noVersionData()
{
    QFETCH(QString, path);

    TdfsVersionInfoResource info;
    info.SetFilename(path);
    QCOMPARE(info.VersionDataSize(), qsizetype(0));
    for (TVersionNumberInformation *number : {info.FileVersion(), info.ProductVersion()}) {
        QVERIFY(!number->Valid());
        QCOMPARE(number->GetVersionNumberString(), QString());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(number->GetVersionNumber(i), quint16(0));
    }
    QCOMPARE(info.GetTranslationIDs(), QStringList());
    for (int i = 0; i < TdfsVersionInfoResource::VersionInfoStringCount; ++i)
        QCOMPARE(info.GetVersionInfoString(i), QString());
    QCOMPARE(info.BuildFlags(), QString());

    // The pointer can be used without a block as well, so callers need not test it first. Type and
    // flags then read as unknown and none set.
    const TFixedFileVersionInfo *fixed = info.FixedInfo();
    QCOMPARE(fixed->GetSignature(), 0u);
    QCOMPARE(fixed->GetFileVersionMS(), 0u);
    QCOMPARE(fixed->GetProductVersionLS(), 0u);
    QCOMPARE(fixed->GetValidFlags(), TFixedFileInfoFlags());
    QCOMPARE(fixed->GetFlags(), TFixedFileInfoFlags());
    QCOMPARE(fixed->GetFileOperatingSystem(), TVersionOperatingSystemFlags());
    QCOMPARE(fixed->GetFileType(), vftUnknown);
    QCOMPARE(fixed->GetFileSubType(), 0u);
    QCOMPARE(fixed->GetCreationDate(), 0.0);

    // The variables start at 0 so that the -1 in each shows that it was written. A file without a
    // block is reported this way and not by an exception; mdGetVersion covers the blocks that do
    // throw.
    int major = 0, minor = 0, release = 0, build = 0;
    MdGetVersion(path, major, minor, release, build);
    QCOMPARE(QList<int>({major, minor, release, build}), QList<int>({-1, -1, -1, -1}));
}

void TestVersionInfo::customBlock()
{
    TdfsVersionInfoResource info;
    info.SetFilename(m_custom);

    QCOMPARE(info.GetTranslationIDs(),
             QStringList({QStringLiteral("040904E4"), QStringLiteral("040704B0")}));
    QCOMPARE(info.TranslationIDIndex(), 0);
    QCOMPARE(info.CompanyName(), QStringLiteral("Tarnvik"));
    QCOMPARE(info.FileDescription(), QStringLiteral("Test block"));
    QCOMPARE(info.InternalName(), QStringLiteral("custom"));
    QCOMPARE(info.LegalCopyright(), QStringLiteral("Copyright (C) Tarnvik"));
    QCOMPARE(info.LegalTrademarks(), QStringLiteral("none"));
    QCOMPARE(info.OriginalFilename(), QStringLiteral("custom.so"));
    QCOMPARE(info.ProductName(), QStringLiteral("Quillane 3"));
    // Found under the id "040904e4" although the selected table is "040904E4".
    QCOMPARE(info.Comments(), QStringLiteral("lower-case id"));
    QCOMPARE(info.GetVersionInfoString(8), QStringLiteral("4.5 (test)"));
    // Index 10 is the last valid one and its text is empty just because the table has no such
    // entry; 11 and -1 are out of range and give the same empty string.
    QCOMPARE(info.GetVersionInfoString(10), QString());   // no "BuildFlags" string
    QCOMPARE(info.GetVersionInfoString(11), QString());
    QCOMPARE(info.GetVersionInfoString(-1), QString());
    // The key is matched without regard to case as well: the block spells it "FileVersion".
    QCOMPARE(info.GetResourceStr(QStringLiteral("fileversion")), QStringLiteral("4.5.6.1234"));
    QCOMPARE(info.GetResourceStr(QStringLiteral("NoSuchKey")), QString());

    TVersionNumberInformation *file = info.FileVersion();
    QCOMPARE(file->GetVersionNumber(0), quint16(4));
    QCOMPARE(file->GetVersionNumber(1), quint16(5));
    QCOMPARE(file->GetVersionNumber(2), quint16(6));
    QCOMPARE(file->GetVersionNumber(3), quint16(1234));
    // There are parts 0 to 3; an index outside gives 0, the same value as a real zero part.
    QCOMPARE(file->GetVersionNumber(4), quint16(0));
    QCOMPARE(file->GetVersionNumber(-1), quint16(0));
    QCOMPARE(file->GetVersionNumberString(), QStringLiteral("4.5.6.1234"));
    // The product's own text wins over its numbers.
    QCOMPARE(info.ProductVersion()->GetVersionNumberString(), QStringLiteral("4.5 (test)"));
    // The numbers still come from the fixed words, here the lower half of 0x00040005, even though
    // the text is taken from the string.
    QCOMPARE(info.ProductVersion()->GetVersionNumber(1), quint16(5));

    const TFixedFileVersionInfo *fixed = info.FixedInfo();
    QCOMPARE(fixed->GetSignature(), 0xFEEF04BDu);
    QCOMPARE(fixed->GetStructureVersion(), 0x00010000u);
    QCOMPARE(fixed->GetFileVersionMS(), 0x00040005u);
    QCOMPARE(fixed->GetFileVersionLS(), 0x000604D2u);
    QCOMPARE(fixed->GetProductVersionMS(), 0x00040005u);
    QCOMPARE(fixed->GetProductVersionLS(), 0u);
    QCOMPARE(fixed->GetValidFlags(), TFixedFileInfoFlags().set());
    // Flags 0x03 are bits 0 and 1. The operating system word 0x00040004 below likewise splits into
    // two halves, the upper one giving vosNT and the lower one vosWindows32.
    QCOMPARE(fixed->GetFlags(), TFixedFileInfoFlags().set(ffDebug).set(ffPreRelease));
    QCOMPARE(fixed->GetFileOperatingSystem(), TVersionOperatingSystemFlags().set(vosNT).set(vosWindows32));
    QCOMPARE(fixed->GetFileType(), vftStaticLib);
    QCOMPARE(fixed->GetFileSubType(), 3u);
    // This text is made from the flags of the fixed words, not from the string table, where entry
    // 10 was empty above.
    QCOMPARE(info.BuildFlags(), QStringLiteral("Debug, Pre-Release"));

    QCOMPARE(TdfsVersionInfoResource::VersionInfoKey(6), QStringLiteral("OriginalFilename"));
    QCOMPARE(TdfsVersionInfoResource::VersionInfoDisplayName(0), QStringLiteral("Company Name"));
    QCOMPARE(TdfsVersionInfoResource::VersionInfoDisplayName(10), QStringLiteral("Build Flags"));
    QCOMPARE(TdfsVersionInfoResource::VersionInfoDisplayName(11), QString());
}

void TestVersionInfo::translationSelection()
{
    TdfsVersionInfoResource info;
    info.SetFilename(m_custom);

    info.SetTranslationIDIndex(1);
    QCOMPARE(info.TranslationIDIndex(), 1);
    QCOMPARE(info.FileDescription(), QStringLiteral("Testblock für Umlaute"));
    QCOMPARE(info.CompanyName(), QString());   // that table has none

    // The file has two translations, so 2 and -1 are out of range. Such a call is ignored and
    // leaves the selection at 1; it neither clamps nor goes back to 0.
    info.SetTranslationIDIndex(2);
    QCOMPARE(info.TranslationIDIndex(), 1);
    info.SetTranslationIDIndex(-1);
    QCOMPARE(info.TranslationIDIndex(), 1);

    // Reading again keeps the selection; the file version of that table is
    // empty, so the numbers stand for it.
    info.SetFilename(m_custom);
    QCOMPARE(info.TranslationIDIndex(), 1);
    // The preset text is the version string of the selected table. As it is empty, the text is put
    // together from 0x00040005 and 0x000604D2.
    QCOMPARE(info.FileVersion()->PresetText(), QString());
    QCOMPARE(info.FileVersion()->GetVersionNumberString(), QStringLiteral("4.5.6.1234"));
    QCOMPARE(info.ProductVersion()->GetVersionNumberString(), QStringLiteral("4.5 (Test)"));

    info.SetTranslationIDIndex(0);
    QCOMPARE(info.TranslationIDIndex(), 0);
    QCOMPARE(info.FileDescription(), QStringLiteral("Test block"));

    // A file with fewer translations puts the selection back to the first.
    info.SetTranslationIDIndex(1);
    const QString single = write(QStringLiteral("single.so"),
                                 elfWithBlock(makeBlock(fixedInfo(1, 2), translations({{0x0409, 0x04E4}}),
                                                        {{"040904E4\\InternalName", "single"}})));
    info.SetFilename(single);
    QCOMPARE(info.TranslationIDIndex(), 0);
    QCOMPARE(info.InternalName(), QStringLiteral("single"));
}

void TestVersionInfo::shortTranslationValue()
{
    // A translation value of one 16-bit number stands for US English with
    // that code page; no value at all makes strings come from "040904E4".
    TdfsVersionInfoResource info;
    // Two bytes instead of four: just the code page. The language 0x0409 is filled in by the
    // reader, so the table becomes "040904B0". makeBlock adds two padding bytes after it, which do
    // not count as a second number.
    const quint16 codePage = qToLittleEndian(quint16(0x04B0));
    info.SetFilename(write(QStringLiteral("short-translation.so"),
                           elfWithBlock(makeBlock(fixedInfo(1, 2),
                                                  QByteArray(reinterpret_cast<const char *>(&codePage), 2),
                                                  {{"040904B0\\InternalName", "short"}}))));
    QCOMPARE(info.GetTranslationIDs(), QStringList{QStringLiteral("040904B0")});
    QCOMPARE(info.InternalName(), QStringLiteral("short"));

    info.SetFilename(write(QStringLiteral("no-translation.so"),
                           elfWithBlock(makeBlock(fixedInfo(1, 2), {},
                                                  {{"040904E4\\InternalName", "default"}}))));
    // The list stays empty although strings are found, so an empty list does not mean that the
    // file has no strings.
    QCOMPARE(info.GetTranslationIDs(), QStringList());
    QCOMPARE(info.InternalName(), QStringLiteral("default"));
}

void TestVersionInfo::forceExeReadsAgain()
{
    const auto version = [](quint32 ls) {
        return elfWithBlock(makeBlock(fixedInfo(0x00010000u, ls), translations({{0x0409, 0x04E4}}), {}));
    };
    const QString path = write(QStringLiteral("changing.so"), version(1));
    TdfsVersionInfoResource info;
    info.SetFilename(path);
    QCOMPARE(info.FileVersion()->GetVersionNumberString(), QStringLiteral("1.0.0.1"));

    write(QStringLiteral("changing.so"), version(2));
    // The flag goes from false to true, and that change alone makes the object read the same path
    // again; the file was rewritten one line earlier.
    info.SetForceEXE(true);
    QVERIFY(info.ForceEXE());
    QCOMPARE(info.FileVersion()->GetVersionNumberString(), QStringLiteral("1.0.0.2"));

    // The same flag again is no change and reads nothing.
    write(QStringLiteral("changing.so"), version(3));
    info.SetForceEXE(true);
    QCOMPARE(info.FileVersion()->GetVersionNumberString(), QStringLiteral("1.0.0.2"));
}

void TestVersionInfo::creationDate_data()
{
    QTest::addColumn<quint64>("fileTime");
    QTest::addColumn<double>("dayNumber");

    // Day numbers count from 30 December 1899 with the time as a fraction: 1 January 2000 is day
    // 36526, and noon adds one half.
    QTest::newRow("2000-01-01 12:00")
        << fileTimeOf(QDateTime(QDate(2000, 1, 1), QTime(12, 0))) << 36526.5;
    QTest::newRow("1899-12-30") << fileTimeOf(QDateTime(QDate(1899, 12, 30), QTime(0, 0))) << 0.0;
    // Before 30 December 1899 the time of day still counts forward.
    QTest::newRow("1899-12-29 06:00")
        << fileTimeOf(QDateTime(QDate(1899, 12, 29), QTime(6, 0))) << -1.25;
    // A zero file time in a valid block is a real date, unlike the 0.0 that a file without a block
    // returns.
    QTest::newRow("zero: 1 January 1601") << quint64(0) << -109205.0;
    QTest::newRow("9999-12-31") << fileTimeOf(QDateTime(QDate(9999, 12, 31), QTime(0, 0)))
                                << 2958465.0;
    // The day after the last date that can be shown gives 0.0 instead of a number; so does a file
    // time whose top bit makes it negative as a signed value.
    QTest::newRow("year 10000") << fileTimeOf(QDateTime(QDate(10000, 1, 1), QTime(0, 0))) << 0.0;
    QTest::newRow("negative file time") << quint64(0x8000000000000000ull) << 0.0;
}

void TestVersionInfo::creationDate()
{
    QFETCH(quint64, fileTime);
    QFETCH(double, dayNumber);
    TdfsVersionInfoResource info;
    info.SetFilename(write(QStringLiteral("dated.so"),
                           elfWithBlock(makeBlock(fixedInfo(1, 2, 0, fileTime),
                                                  translations({{0x0409, 0x04E4}}), {}))));
    // Checked first, because a file that failed to load would also give 0.0 and could pass for
    // some of the rows.
    QVERIFY(info.FileVersion()->Valid());
    QCOMPARE(info.FixedInfo()->GetCreationDate(), dayNumber);
}

void TestVersionInfo::mdGetVersion_data()
{
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<Strings>("strings");
    QTest::addColumn<bool>("throws");
    // The values expected after the call, also when it throws: -1 marks a part that was not read.
    QTest::addColumn<QList<int>>("parts");

    const QByteArray us = translations({{0x0409, 0x04E4}});
    QTest::newRow("four-digit build") << us << Strings{{"040904E4\\FileVersion", "4.5.6.1234"}}
                                      << false << QList<int>{4, 5, 6, 1234};
    QTest::newRow("first translation only")
        << translations({{0x0407, 0x04B0}, {0x0409, 0x04E4}})
        << Strings{{"040904E4\\FileVersion", "9.9.9.9"}, {"040704B0\\FileVersion", "2.1.0.17"}}
        << false << QList<int>{2, 1, 0, 17};
    QTest::newRow("three parts: the release fails, major and minor stay")
        << us << Strings{{"040904E4\\FileVersion", "3.0.0"}} << true << QList<int>{3, 0, -1, -1};
    // The major part was already stored when "x" stopped the reading, so it stays 3.
    QTest::newRow("not a number") << us << Strings{{"040904E4\\FileVersion", "3.x.0.1"}} << true
                                  << QList<int>{3, -1, -1, -1};
    QTest::newRow("one character") << us << Strings{{"040904E4\\FileVersion", "7"}} << true
                                   << QList<int>{-1, -1, -1, -1};
    QTest::newRow("no FileVersion string") << us << Strings{{"040904E4\\InternalName", "x"}} << true
                                           << QList<int>{-1, -1, -1, -1};
    // TdfsVersionInfoResource falls back to "040904E4" when there is no translation. MdGetVersion
    // does not, and throws even though that table has a version.
    QTest::newRow("no translation") << QByteArray() << Strings{{"040904E4\\FileVersion", "1.2.3.4"}}
                                    << true << QList<int>{-1, -1, -1, -1};
}

void TestVersionInfo::mdGetVersion()
{
    QFETCH(QByteArray, translation);
    QFETCH(Strings, strings);
    QFETCH(bool, throws);
    QFETCH(QList<int>, parts);

    const QString path = write(QStringLiteral("md.so"),
                               elfWithBlock(makeBlock(fixedInfo(0x00080008u, 0x00080008u),
                                                      translation, strings)));
    int major = 0, minor = 0, release = 0, build = 0;
    bool thrown = false;
    // The four variables are passed by reference and are compared after the exception too, as
    // callers can still see the parts read up to then. An exception of another type is not caught
    // here and fails the test.
    try {
        MdGetVersion(path, major, minor, release, build);
    } catch (const QlException &) {
        thrown = true;
    }
    QCOMPARE(thrown, throws);
    QCOMPARE(QList<int>({major, minor, release, build}), parts);
}

void TestVersionInfo::appConfigVersion()
{
    const QString key = QStringLiteral("\\software\\Tarnvik\\Quillane30\\cfg");
    {
        // No value "ape": no file, every part 0.
        TQLConfig config;
        const TQLConfigVersion &v = config.GetAppVersion();
        QCOMPARE(QList<int>({v.Major, v.Minor, v.Release, v.Build}), QList<int>({0, 0, 0, 0}));
    }

    QlRegistry registry;
    QVERIFY(registry.openKey(key, true));
    // The setting holds the path of the program file in enciphered form. The configuration object
    // deciphers it and reads the version from the file it names.
    QVERIFY(registry.writeString(QStringLiteral("ape"), QLEncryptString(m_custom)));

    TQLConfig config;
    const TQLConfigVersion &v = config.GetAppVersion();
    QCOMPARE(QList<int>({v.Major, v.Minor, v.Release, v.Build}), QList<int>({4, 5, 6, 1234}));

    // Read once: a later change of the setting does not reach the object.
    QVERIFY(registry.writeString(QStringLiteral("ape"), QLEncryptString(QStringLiteral("/bin/true"))));
    const TQLConfigVersion &again = config.GetAppVersion();
    QCOMPARE(&again, &v);
    QCOMPARE(again.Build, quint16(1234));
}

// Runs the tests with a QCoreApplication and no GUI, so no display is needed; ownFiles asks that
// application object for the program's path. The moc output is included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestVersionInfo)
#include "tst_versioninfo.moc"
