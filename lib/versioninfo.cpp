// SPDX-License-Identifier: LicenseRef-Proprietary
#include "versioninfo.h"

#include <QDate>
#include <QFileInfo>
#include <QtEndian>

#include <dlfcn.h>

#include <array>
#include <limits>

#include "qlexception.h"
#include "versionblock.h"

namespace {

// Words of the fixed information.
enum FixedWord {
    // The values are the indexes passed to QlVersionBlock::fixedWord(), so their order must follow
    // the block layout. fwFileType, for instance, is 9 and is read at byte 8 + 4 * 9 = 44.
    fwSignature,
    fwStructureVersion,
    fwFileVersionMS,
    fwFileVersionLS,
    fwProductVersionMS,
    fwProductVersionLS,
    fwFlagMask,
    fwFlags,
    fwOperatingSystem,
    fwFileType,
    fwFileSubType,
    fwFileDateMS,
    fwFileDateLS
};

// Bit of each TFixedFileInfoFlag in the file's flag word, in member order.
constexpr std::array<quint32, 6> kFlagBits = {0x01, 0x10, 0x04, 0x02, 0x08, 0x20};
// Runs parallel to kFlagBits: entry i names the flag whose bit is kFlagBits[i]. Reordering one
// array without the other would mislabel the flags.
const std::array<const char *, 6> kFlagNames = {"Debug",       "Info Inferred", "Patched",
                                                "Pre-Release", "Private",       "Special"};

// These keys are looked up in the block, so their spelling matters apart from case. kDisplayNames
// must keep the same order, since one index serves both arrays.
const std::array<const char *, TdfsVersionInfoResource::VersionInfoStringCount> kKeys = {
    "CompanyName",      "FileDescription", "FileVersion",  "InternalName",
    "LegalCopyright",   "LegalTrademarks", "OriginalFilename", "ProductName",
    "ProductVersion",   "Comments",        "BuildFlags"};
const std::array<const char *, TdfsVersionInfoResource::VersionInfoStringCount> kDisplayNames = {
    "Company Name",     "File Description", "File Version",      "Internal Name",
    "Legal Copyright",  "Legal Trademarks", "Original Filename", "Product Name",
    "Product Version",  "Comments",         "Build Flags"};

// Used when a file names no translation of its own.
const QString kDefaultTranslation = QStringLiteral("040904E4");

// Translates bit values into positions: 0x06 sets positions 2 (0x04) and 3 (0x02). Bits without an
// entry in kFlagBits are dropped.
TFixedFileInfoFlags flagsOf(quint32 word)
{
    TFixedFileInfoFlags flags;
    for (std::size_t i = 0; i < kFlagBits.size(); ++i)
        flags[i] = (word & kFlagBits[i]) != 0;
    return flags;
}

// Four upper-case hex digits each, padded with zeros: 0x0409 and 0x04E4 give "040904E4", the form
// that entry names in the block begin with.
QString translationId(quint16 language, quint16 codePage)
{
    return QString::asprintf("%.4X%.4X", unsigned(language), unsigned(codePage));
}

} // namespace

// ---- TVersionNumberInformation ----

TVersionNumberInformation::TVersionNumberInformation(quint32 ms, quint32 ls)
    : m_ms(ms), m_ls(ls)
{
}

// Replaces the whole state at once, so that numbers and text belong to the same file. With valid
// false, the getters return 0 and an empty string whatever else is passed.
void TVersionNumberInformation::assign(bool valid, quint32 ms, quint32 ls, const QString &presetText)
{
    m_valid = valid;
    m_ms = ms;
    m_ls = ls;
    m_presetText = presetText;
}

// Each 32-bit word holds two parts, the high half first: ms = 0x00020005 gives 2 for index 0 and 5
// for index 1. Another index gives 0, as does an object without valid data.
quint16 TVersionNumberInformation::GetVersionNumber(int index) const
{
    if (!m_valid)
        return 0;
    switch (index) {
    case 0: return quint16(m_ms >> 16);
    case 1: return quint16(m_ms & 0xFFFF);
    case 2: return quint16(m_ls >> 16);
    case 3: return quint16(m_ls & 0xFFFF);
    default: return 0;
    }
}

QString TVersionNumberInformation::GetVersionNumberString() const
{
    if (!m_valid)
        return {};
    // The text stored in the file takes precedence over the numbers, so the string may differ from
    // what GetVersionNumber() returns. The four numbers are joined only when there is no such
    // text.
    if (!m_presetText.isEmpty())
        return m_presetText;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(GetVersionNumber(0))
        .arg(GetVersionNumber(1))
        .arg(GetVersionNumber(2))
        .arg(GetVersionNumber(3));
}

// ---- TFixedFileVersionInfo ----

TFixedFileVersionInfo::TFixedFileVersionInfo(const TdfsVersionInfoResource *owner)
    : m_owner(owner)
{
}

bool TFixedFileVersionInfo::HasData() const
{
    return m_owner && !m_owner->VersionData().isEmpty();
}

// Reads from the owner's data on each call and caches nothing, so these getters need no refresh
// when the owner reads another file. Without data each word is 0.
quint32 TFixedFileVersionInfo::word(int index) const
{
    return HasData() ? QlVersionBlock::fixedWord(m_owner->VersionData(), index) : 0;
}

quint32 TFixedFileVersionInfo::GetSignature() const { return word(fwSignature); }
quint32 TFixedFileVersionInfo::GetStructureVersion() const { return word(fwStructureVersion); }
quint32 TFixedFileVersionInfo::GetFileVersionMS() const { return word(fwFileVersionMS); }
quint32 TFixedFileVersionInfo::GetFileVersionLS() const { return word(fwFileVersionLS); }
quint32 TFixedFileVersionInfo::GetProductVersionMS() const { return word(fwProductVersionMS); }
quint32 TFixedFileVersionInfo::GetProductVersionLS() const { return word(fwProductVersionLS); }
TFixedFileInfoFlags TFixedFileVersionInfo::GetValidFlags() const { return flagsOf(word(fwFlagMask)); }
// The flags are returned as stored, without applying the mask that GetValidFlags() reports.
TFixedFileInfoFlags TFixedFileVersionInfo::GetFlags() const { return flagsOf(word(fwFlags)); }
quint32 TFixedFileVersionInfo::GetFileSubType() const { return word(fwFileSubType); }

// The two halves of the word are decoded separately, and each adds one member. 0x00040004 sets
// vosDOS + 3 and vosWindows16 + 3; a half outside 1 to 4 sets vosUnknown. This relies on four
// consecutive enumerators from vosDOS and from vosWindows16. Without data the set stays empty,
// which differs from vosUnknown.
TVersionOperatingSystemFlags TFixedFileVersionInfo::GetFileOperatingSystem() const
{
    TVersionOperatingSystemFlags result;
    if (!HasData())
        return result;
    const quint32 value = word(fwOperatingSystem);
    const quint32 high = value >> 16;
    const quint32 low = value & 0xFFFF;
    result.set(high >= 1 && high <= 4 ? std::size_t(vosDOS + high - 1) : std::size_t(vosUnknown));
    result.set(low >= 1 && low <= 4 ? std::size_t(vosWindows16 + low - 1) : std::size_t(vosUnknown));
    return result;
}

TVersionFileType TFixedFileVersionInfo::GetFileType() const
{
    // Without data the word is 0 and falls to the default, as does 6, which has no case here.
    switch (word(fwFileType)) {
    case 1: return vftApplication;
    case 2: return vftDLL;
    case 3: return vftDriver;
    case 4: return vftFont;
    case 5: return vftVXD;
    case 7: return vftStaticLib;
    default: return vftUnknown;
    }
}

// Turns a count of 100-nanosecond ticks since 1 January 1601 into days since 30 December 1899,
// with the time of day as the fraction. 0 is returned when there is no data or the date is out of
// range.
double TFixedFileVersionInfo::GetCreationDate() const
{
    if (!HasData())
        return 0;
    const quint64 ticks = (quint64(word(fwFileDateMS)) << 32) | word(fwFileDateLS);
    if (ticks > quint64(std::numeric_limits<qint64>::max()))
        return 0;
    // Whole milliseconds, as the clock time of a file date always was.
    const quint64 msecs = ticks / 10000;
    constexpr quint64 msecsPerDay = 86400000;
    const QDate epoch(1601, 1, 1);
    const QDate date = epoch.addDays(qint64(msecs / msecsPerDay));
    // The tick range accepted above reaches far beyond the year 9999, so the year needs a limit of
    // its own.
    if (!date.isValid() || date.year() > 9999)
        return 0;
    const double dayNumber = double(QDate(1899, 12, 30).daysTo(date));
    // Noon on 1 January 1601 has day number -109205 and fraction 0.5. The result is -109205.5, not
    // -109204.5.
    const double fraction = double(msecs % msecsPerDay) / double(msecsPerDay);
    // Before 30 December 1899 the whole part counts back while the time of
    // day still runs forward.
    return dayNumber < 0 ? dayNumber - fraction : dayNumber + fraction;
}

// ---- TdfsVersionInfoResource ----

QString TdfsVersionInfoResource::VersionInfoKey(int index)
{
    if (index < 0 || index >= VersionInfoStringCount)
        return {};
    return QString::fromLatin1(kKeys[std::size_t(index)]);
}

QString TdfsVersionInfoResource::VersionInfoDisplayName(int index)
{
    if (index < 0 || index >= VersionInfoStringCount)
        return {};
    return QString::fromLatin1(kDisplayNames[std::size_t(index)]);
}

// The fixed information keeps a pointer back to this object. Its constructor only stores the
// pointer, so passing it before the other members exist does no harm.
TdfsVersionInfoResource::TdfsVersionInfoResource()
    : m_fixedInfo(std::make_unique<TFixedFileVersionInfo>(this)),
      m_fileVersion(std::make_unique<TVersionNumberInformation>()),
      m_productVersion(std::make_unique<TVersionNumberInformation>())
{
}

TdfsVersionInfoResource::~TdfsVersionInfoResource() = default;

// Reads the file even when the name is unchanged, so calling it again picks up a file that was
// replaced.
void TdfsVersionInfoResource::SetFilename(const QString &name)
{
    m_filename = name;
    ReadVersionInfoData();
}

void TdfsVersionInfoResource::SetForceEXE(bool flag)
{
    if (flag == m_forceExe)
        return;
    m_forceExe = flag;
    ReadVersionInfoData();
}

QString TdfsVersionInfoResource::GetResourceFilename() const
{
    return m_filename;
}

// The names follow the order of kFlagNames, not of the bit values: 0x06 gives "Patched,
// Pre-Release". No flags, or no data, give an empty string.
QString TdfsVersionInfoResource::BuildFlags() const
{
    const TFixedFileInfoFlags flags = m_fixedInfo->GetFlags();
    QStringList names;
    for (std::size_t i = 0; i < kFlagNames.size(); ++i) {
        if (flags.test(i))
            names.append(QString::fromLatin1(kFlagNames[i]));
    }
    return names.join(QStringLiteral(", "));
}

// The order of the steps matters: the version texts at the end come from GetResourceStr(), which
// needs m_data, the translation list and a valid index.
void TdfsVersionInfoResource::ReadVersionInfoData()
{
    m_translationIds.clear();
    m_data.clear();

    m_data = QlVersionBlock::readFromFile(GetResourceFilename());
    // Both version objects are marked invalid, so that nothing of the previous file shows through.
    // The chosen translation index is left as it was.
    if (m_data.isEmpty()) {
        m_fileVersion->assign(false, 0, 0, {});
        m_productVersion->assign(false, 0, 0, {});
        return;
    }

    const QByteArray translations = QlVersionBlock::translationValue(m_data);
    const auto *t = reinterpret_cast<const unsigned char *>(translations.constData());
    // Each pair takes 4 bytes, language first. A remainder of 1 to 3 bytes after complete pairs is
    // ignored: 10 bytes give two translations.
    for (qsizetype i = 0; i + 4 <= translations.size(); i += 4)
        m_translationIds.append(translationId(qFromLittleEndian<quint16>(t + i),
                                              qFromLittleEndian<quint16>(t + i + 2)));
    // A value too short for one pair is read as a code page alone, with language 0x0409. The bytes
    // E4 04 give "040904E4"; a single byte E4 gives "040900E4".
    if (!translations.isEmpty() && translations.size() < 4) {
        const quint16 codePage = translations.size() >= 2 ? qFromLittleEndian<quint16>(t) : quint16(t[0]);
        m_translationIds.append(translationId(0x0409, codePage));
    }
    // The chosen index carries over to the new file if that file has as many translations;
    // otherwise the first one is used.
    if (m_translationIndex >= m_translationIds.size())
        m_translationIndex = 0;

    // An empty text, when the file has no such entry, makes GetVersionNumberString() fall back to
    // the numbers.
    m_fileVersion->assign(true, m_fixedInfo->GetFileVersionMS(), m_fixedInfo->GetFileVersionLS(),
                          GetResourceStr(QStringLiteral("FileVersion")));
    m_productVersion->assign(true, m_fixedInfo->GetProductVersionMS(),
                             m_fixedInfo->GetProductVersionLS(),
                             GetResourceStr(QStringLiteral("ProductVersion")));
}

void TdfsVersionInfoResource::SetTranslationIDIndex(int index)
{
    // Index 0 is accepted too, so that a caller can return to the first
    // translation after choosing another.
    if (index >= 0 && index < m_translationIds.size())
        m_translationIndex = index;
}

// An index without a key gives an empty string. The "BuildFlags" key reads a string stored in the
// file, whereas BuildFlags() builds its text from the flag word.
QString TdfsVersionInfoResource::GetVersionInfoString(int index) const
{
    const QString key = VersionInfoKey(index);
    return key.isEmpty() ? QString() : GetResourceStr(key);
}

QString TdfsVersionInfoResource::GetResourceStr(const QString &key) const
{
    if (m_data.isEmpty())
        return {};
    // The index is kept within the list by ReadVersionInfoData() and SetTranslationIDIndex(). A
    // missing entry and an empty one both come back as an empty string.
    const QString id = m_translationIds.isEmpty() ? kDefaultTranslation
                                                  : m_translationIds.value(m_translationIndex);
    return QlVersionBlock::stringValue(m_data, id, key).value_or(QString());
}

// ---- MdGetVersion ----

void MdGetVersion(const QString &fileName, int &major, int &minor, int &release, int &build)
{
    // The values stay -1 when the file has no readable version block; that case raises no
    // exception. If a later part fails to convert, the parts before it are already set: "1.2.x.4"
    // leaves 1, 2, -1, -1.
    major = minor = release = build = -1;
    const QByteArray block = QlVersionBlock::readFromFile(fileName);
    if (block.isEmpty())
        return;

    // The messages put into text below are not numbers, so the first convert() throws, and its
    // exception shows them in place of the version. Unlike GetResourceStr(), this function uses
    // only the first complete pair and no default translation.
    QString text;
    const QByteArray translations = QlVersionBlock::translationValue(block);
    if (translations.size() < 4) {
        text = QStringLiteral("< Error retrieving translation info >");
    } else {
        const auto *t = reinterpret_cast<const unsigned char *>(translations.constData());
        const std::optional<QString> value = QlVersionBlock::stringValue(
            block, translationId(qFromLittleEndian<quint16>(t), qFromLittleEndian<quint16>(t + 2)),
            QStringLiteral("FileVersion"));
        if (!value)
            text = QStringLiteral("< Error retrieving string version info >");
        else if (value->size() < 2)
            text = QStringLiteral("< No Version Info >");
        else
            text = *value;
    }

    // The parts are cut off rest, while text stays whole for the error message.
    QString rest = text;
    auto convert = [&](const QString &part) {
        bool ok = false;
        const int number = part.toInt(&ok, 10);
        if (!ok)
            throw QlException(QStringLiteral("The file version \"%1\" of \"%2\" is not of the form "
                                             "major.minor.release.build.")
                                  .arg(text, fileName));
        return number;
    };
    // The text up to the next dot; without a dot there is no such part.
    auto nextPart = [&rest]() {
        // An empty part fails in convert(), so too few dots raise the exception: in "1.2.3" the
        // third call finds no dot. With too many, as in "1.2.3.4.5", the remainder "4.5" is no
        // number either.
        const qsizetype dot = rest.indexOf(QLatin1Char('.'));
        if (dot < 0)
            return QString();
        const QString part = rest.left(dot);
        rest.remove(0, dot + 1);
        return part;
    };
    // Each call consumes the front of rest, so the order of these four statements assigns the
    // parts.
    major = convert(nextPart());
    minor = convert(nextPart());
    release = convert(nextPart());
    build = convert(rest);
}

// ---- QlModuleFileName ----

QString QlModuleFileName(const void *addressInModule)
{
    Dl_info info{};
    // dladdr() reports failure with 0, the reverse of most C library calls.
    if (!addressInModule || dladdr(addressInModule, &info) == 0)
        return {};
    if (info.dli_fname && info.dli_fname[0] != '\0') {
        const QFileInfo file(QString::fromLocal8Bit(info.dli_fname));
        // A relative name is resolved against the current folder and may no longer lead to a file;
        // the fallback below then applies. absoluteFilePath() keeps symbolic links in the path,
        // whereas canonicalFilePath() below resolves them, as it must to get from /proc/self/exe
        // to the real file.
        if (file.isFile())
            return file.absoluteFilePath();
    }
    // The main program is named by its argv[0], which may be empty or
    // relative to another folder; the kernel knows its real file.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
