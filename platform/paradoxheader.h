// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXHEADER_H
#define QL_PARADOXHEADER_H

#include "qlplatform_export.h"

#include "qlexception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

// Any fault of a table header found by T_PxHeader.
class QL_PLATFORM_EXPORT EInvalidHeader : public QlException
{
public:
    EInvalidHeader() : QlException(QStringLiteral("invalid header")) {}
};

// A database directory that another program still holds (its lock file
// cannot be removed).
class QL_PLATFORM_EXPORT EDatabaseInUse : public QlException
{
public:
    EDatabaseInUse();
};

// The header of a Paradox table file (.DB) as the table check reads, checks
// and restores it. It reads the parts in file order and checks that they meet
// where the header's own offsets say; the base header (the first 88 bytes,
// with the autoincrement value) can be changed and written back, and any
// selection of parts can be written back in place, for instance onto a table
// that a rebuild gave a header of its own.
class QL_PLATFORM_EXPORT T_PxHeader
{
public:
    // Parts of the header, in file order, for Write.
    enum Part {
        phBase = 0x01,          // the 88-byte base header
        phExtension = 0x02,     // the 32-byte extension (version 4.0 and later)
        phFieldDescs = 0x04,    // type and size of each field
        phTableName = 0x08,
        phFieldNames = 0x10,
        phAuxPasswords = 0x20,  // the auxiliary password area with its count and the offsets behind it
        phFieldNumbers = 0x40,  // the field numbers with the highest field id
        phSortOrder = 0x80,     // the sort-order name
    };

    // Reads and checks the header. Throws EInvalidHeader for a file that
    // cannot be read, a field count outside 1 to 255, and any part that is
    // not where the header says (see the checks in the implementation).
    explicit T_PxHeader(const QString &fileName);

    // 30, 35, 40, 50, 70; -1 for an unknown file version id (then only the
    // base header was read).
    int Version() const { return m_version; }
    int FieldCount() const;
    bool HasAuxPasswords() const;
    // The code compared with password codes; 0 for a table without password.
    quint32 EncryptionCode() const;
    // Records as the header counts them (offset 6).
    qint32 RecordCount() const;
    quint8 ByteAt(int offset) const { return quint8(m_base.at(offset)); }

    // The base header, to be changed and written back with Write(phBase).
    QByteArray &BaseHeader() { return m_base; }
    const QByteArray &BaseHeader() const { return m_base; }
    qint32 AutoIncrement() const;
    void SetAutoIncrement(qint32 value);

    QString TableName() const;
    QStringList FieldNames() const;
    QVector<int> FieldNumbers() const;
    QString SortOrderName() const;

    // Writes the selected parts (a combination of Part) back into the file
    // in place. Throws QlException when the file cannot be opened or written.
    void Write(const QString &fileName, int partMask) const;

private:
    int m_version = -1;
    QByteArray m_base;
    QByteArray m_extension;
    QByteArray m_fieldDescs;
    QByteArray m_tableName;
    QByteArray m_fieldNames;
    QByteArray m_auxArea;
    QByteArray m_fieldNumbers;
    QByteArray m_sortOrder;
};

#endif
