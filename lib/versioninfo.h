// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VERSIONINFO_H
#define QL_VERSIONINFO_H

#include "qllib_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <bitset>
#include <memory>

// Version information of a program file. Every executable and plug-in of the
// program carries a version block (versionblock.h) that these classes read
// back from the file on disk; a file without one (any other program, a text
// file, a missing file) has no version data: numbers are not valid and read
// 0, texts are empty.

enum TFixedFileInfoFlag {
    ffDebug,
    ffInfoInferred,
    ffPatched,
    ffPreRelease,
    ffPrivateBuild,
    ffSpecialBuild
};
using TFixedFileInfoFlags = std::bitset<6>;

enum TVersionOperatingSystemFlag {
    vosUnknown,
    vosDOS,
    vosOS2_16,
    vosOS2_32,
    vosNT,
    vosWindows16,
    vosPresentationManager16,
    vosPresentationManager32,
    vosWindows32
};
using TVersionOperatingSystemFlags = std::bitset<9>;

enum TVersionFileType {
    vftUnknown,
    vftApplication,
    vftDLL,
    vftDriver,
    vftFont,
    vftVXD,
    vftStaticLib
};

class TdfsVersionInfoResource;

// A four-part version number (most significant part = parts 0 and 1, least
// significant part = parts 2 and 3) with the text the file gives for it.
class QL_LIB_EXPORT TVersionNumberInformation
{
public:
    // Not valid until the owner has read the file's data.
    explicit TVersionNumberInformation(quint32 ms = 0, quint32 ls = 0);

    // Part 0 (high word of MS) to 3 (low word of LS); 0 for any other index
    // or while not valid.
    quint16 GetVersionNumber(int index) const;
    // Empty while not valid; the file's own text when it has one; else the
    // four parts as "a.b.c.d".
    QString GetVersionNumberString() const;

    bool Valid() const { return m_valid; }
    quint32 MostSignificant() const { return m_ms; }
    quint32 LeastSignificant() const { return m_ls; }
    QString PresetText() const { return m_presetText; }

private:
    friend class TdfsVersionInfoResource;
    void assign(bool valid, quint32 ms, quint32 ls, const QString &presetText);

    bool m_valid = false;
    quint32 m_ms = 0;
    quint32 m_ls = 0;
    QString m_presetText;
};

// The fixed part of the owner's version data. Every accessor answers 0 (or
// the empty set, vftUnknown) while the owner has no data.
class QL_LIB_EXPORT TFixedFileVersionInfo
{
public:
    explicit TFixedFileVersionInfo(const TdfsVersionInfoResource *owner);

    quint32 GetSignature() const;
    quint32 GetStructureVersion() const;
    quint32 GetFileVersionMS() const;
    quint32 GetFileVersionLS() const;
    quint32 GetProductVersionMS() const;
    quint32 GetProductVersionLS() const;
    TFixedFileInfoFlags GetValidFlags() const;
    TFixedFileInfoFlags GetFlags() const;
    TVersionOperatingSystemFlags GetFileOperatingSystem() const;
    TVersionFileType GetFileType() const;
    quint32 GetFileSubType() const;
    // The block's file date (a 64-bit file time, 100 ns since 1 January 1601)
    // as a day number (days since 30 December 1899), without any time-zone
    // shift; 0 when it does not convert (negative, or beyond the year 9999).
    double GetCreationDate() const;

    bool HasData() const;

private:
    quint32 word(int index) const;

    const TdfsVersionInfoResource *m_owner;
};

class QL_LIB_EXPORT TdfsVersionInfoResource
{
public:
    // Keys of GetVersionInfoString, by index 0..10.
    static constexpr int VersionInfoStringCount = 11;
    static QString VersionInfoKey(int index);
    // What a user reads for each key ("Company Name", ...).
    static QString VersionInfoDisplayName(int index);

    // Empty: no file, no data.
    TdfsVersionInfoResource();
    virtual ~TdfsVersionInfoResource();
    TdfsVersionInfoResource(const TdfsVersionInfoResource &) = delete;
    TdfsVersionInfoResource &operator=(const TdfsVersionInfoResource &) = delete;

    QString Filename() const { return m_filename; }
    // Stores the name and reads that file's data.
    void SetFilename(const QString &name);
    bool ForceEXE() const { return m_forceExe; }
    // Reads again when the flag changes.
    void SetForceEXE(bool flag);

    virtual QString GetResourceFilename() const;
    // Names of the set flags in declaration order ("Debug", "Info Inferred",
    // "Patched", "Pre-Release", "Private", "Special"), joined by ", ".
    virtual QString BuildFlags() const;
    // Drops the old data and reads the file named by GetResourceFilename();
    // a file without a version block leaves no data and both numbers not
    // valid.
    virtual void ReadVersionInfoData();

    // The raw version block (empty without data).
    const QByteArray &VersionData() const { return m_data; }
    qsizetype VersionDataSize() const { return m_data.size(); }

    TFixedFileVersionInfo *FixedInfo() const { return m_fixedInfo.get(); }
    TVersionNumberInformation *FileVersion() const { return m_fileVersion.get(); }
    TVersionNumberInformation *ProductVersion() const { return m_productVersion.get(); }

    // Translation ids as 8 upper-case hexadecimal digits (language, code
    // page), e.g. "040904E4".
    QStringList GetTranslationIDs() const { return m_translationIds; }
    int TranslationIDIndex() const { return m_translationIndex; }
    // Selects the translation whose strings are read; an index outside the
    // list is ignored.
    void SetTranslationIDIndex(int index);

    // GetResourceStr of the key of that index; empty for other indices.
    QString GetVersionInfoString(int index) const;
    // The string of the selected translation ("040904E4" when the file names
    // none); empty without data or without such a string.
    QString GetResourceStr(const QString &key) const;

    QString CompanyName() const { return GetVersionInfoString(0); }
    QString FileDescription() const { return GetVersionInfoString(1); }
    QString InternalName() const { return GetVersionInfoString(3); }
    QString LegalCopyright() const { return GetVersionInfoString(4); }
    QString LegalTrademarks() const { return GetVersionInfoString(5); }
    QString OriginalFilename() const { return GetVersionInfoString(6); }
    QString ProductName() const { return GetVersionInfoString(7); }
    QString Comments() const { return GetVersionInfoString(9); }

private:
    QByteArray m_data;
    QString m_filename;
    int m_translationIndex = 0;
    std::unique_ptr<TFixedFileVersionInfo> m_fixedInfo;
    bool m_forceExe = false;
    std::unique_ptr<TVersionNumberInformation> m_fileVersion;
    std::unique_ptr<TVersionNumberInformation> m_productVersion;
    QStringList m_translationIds;
};

// A second way to read a file's version: all four outputs are set to -1,
// then, when the file has version data, to the parts of its "FileVersion"
// text of the first translation ("major.minor.release.build", build being
// all that follows the third dot). Throws QlException when that text is not
// of this form; the parts converted before the failure keep their values.
QL_LIB_EXPORT void MdGetVersion(const QString &fileName, int &major,
                                                         int &minor, int &release, int &build);

// The file of the executable or shared object that holds the given address
// (for a plug-in: the address of one of its own functions), so that code can
// read the version of the file it was loaded from. Empty when unknown.
QL_LIB_EXPORT QString QlModuleFileName(const void *addressInModule);

#endif
