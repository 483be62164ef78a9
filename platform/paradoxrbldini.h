// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXRBLDINI_H
#define QL_PARADOXRBLDINI_H

#include "qlplatform_export.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Rule files in INI form, as the table check reads them ("OCHECK.INI").
//
// Every file is read once into one shared object, however many handles are
// open on it and whatever the case of the names used: handles on
// "ocheck.ini" and "OCHECK.INI" of one directory share one object. The object
// lives from the first handle to the last.
//
// A line that (without surrounding blanks) starts with "[" and ends with "]"
// starts a section named by the text between the brackets; a section that
// appears again continues the same list. Lines before the first section are
// kept as they are, empty ones included; inside sections empty lines are
// dropped. Section names and keys are compared without regard to case.
class QL_PLATFORM_EXPORT TUniqueIniFile
{
public:
    // The full name, each directory resolved to its name on disk.
    QString FileName() const { return m_fileName; }
    QStringList LeadingLines() const { return m_leading; }
    QStringList SectionNames() const;
    // The non-empty lines of a section; empty when there is no such section.
    QStringList SectionLines(const QString &section) const;

    // The value of "key=value" in the section (blanks around key and value
    // are ignored); the default when the section or key is missing or the
    // value is empty.
    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;

    // Changes the object only; UpdateFile saves it. Nothing in the program
    // changes its rule files, but the objects can.
    void WriteString(const QString &section, const QString &key, const QString &value);
    bool Changed() const { return m_changed; }
    // Writes the leading lines, then each section as its name in brackets
    // followed by its lines, sections separated by an empty line. Throws
    // QlException when the file cannot be written.
    void UpdateFile();

    int RefCount() const { return m_refCount; }

private:
    friend class TRbldIniFile;
    explicit TUniqueIniFile(const QString &fileName);
    int sectionIndex(const QString &section) const;

    QString m_fileName;
    QStringList m_leading;
    QVector<QPair<QString, QStringList>> m_sections;
    bool m_changed = false;
    int m_refCount = 0;
};

// A handle on the shared object of one rule file.
class QL_PLATFORM_EXPORT TRbldIniFile
{
public:
    // No name means "WIN.INI". A name without a directory is taken from the
    // program's own data folder, the place of the system-wide INI files on
    // the platform this program came from (QlException "Unable to retrieve
    // Windows directory" when that folder cannot be had). A file that does not
    // exist reads as an empty file.
    explicit TRbldIniFile(const QString &fileName = QString());
    ~TRbldIniFile();
    TRbldIniFile(const TRbldIniFile &) = delete;
    TRbldIniFile &operator=(const TRbldIniFile &) = delete;

    QString ReadString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    TUniqueIniFile *File() const { return m_file; }

    // Objects open at the moment (for checks).
    static int OpenFileCount();

private:
    TUniqueIniFile *m_file;
};

#endif
