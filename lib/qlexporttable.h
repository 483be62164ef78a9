// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXPORTTABLE_H
#define QL_QLEXPORTTABLE_H

#include "qllib_export.h"

#include "qldataset.h"

#include "qlexception.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QlRowView;


// A value that an export column cannot hold as it stands: text longer than
// its column or with characters outside Windows-1252, bytes longer than their
// column or shorter than the bytes their readers take as values.
struct TQlExportMisfit
{
    QString Column;
    QString Value;   // text as it is; bytes in hexadecimal
    QString Record;  // the record it belongs to ("Anlage A, 15.03.2024"); may be empty
    bool Bytes = false;   // a bytes value: cut or padded, never a character made "?"
};

// A record of an export as the user knows it, to name its misfits: its
// owner's name (a unit, a configuration), the day of a test or a reference
// value from column dateColumn of row, and a measurement's running number
// from column numberColumn (-1: none): "Anlage A, 15.03.2024 #2".
QL_LIB_EXPORT QString QlExportRecordName(const QString &owner, const QlRowView &row, int dateColumn,
                                         int numberColumn = -1);

// The misfits of an export: the first ones, and how many different ones
// there are (a reference value's text, joined to each of its tests, is
// named once).
struct QL_LIB_EXPORT TQlExportMisfits
{
    static constexpr int Listed = 20;
    QVector<TQlExportMisfit> First;   // at most Listed
    int Count = 0;
    QSet<QString> Seen;               // kind, column and value of each
    // Whether a text value is among them: only then may characters become
    // "?", and the question says so.
    bool HasText = false;

    void Add(const TQlExportMisfit &misfit);
    void Add(const TQlExportMisfits &other);
    bool IsEmpty() const { return Count == 0; }
    // One line per misfit listed ("Record – Column: "value"", without the
    // record where it has none), values of more than 60 characters
    // shortened, and "… (+n)" for the ones not listed.
    QString Describe() const;
};

// Asked with the misfits of an export before any of its tables is written;
// false: nothing is written (TQlExportDeclined).
using TQlMisfitCheck = std::function<bool(const TQlExportMisfits &misfits)>;

// Thrown where the check declined the export.
class QL_LIB_EXPORT TQlExportDeclined : public QlException
{
public:
    TQlExportDeclined();
};

// Runs check over misfits, unless there are none or no check; throws
// TQlExportDeclined when it declines.
QL_LIB_EXPORT void QlCheckExportMisfits(const TQlExportMisfits &misfits, const TQlMisfitCheck &check);

// Thrown where the files of an export would unpack into more than an import
// takes (QlArchiveLimits): a peer would refuse the whole export.
class QL_LIB_EXPORT TQlExportTooLarge : public QlException
{
public:
    TQlExportTooLarge(qint64 bytes, int files);
    // What the export's files would take, and how many they are.
    qint64 Bytes() const noexcept { return m_bytes; }
    int Files() const noexcept { return m_files; }

private:
    qint64 m_bytes;
    int m_files;
};

// One export table being collected from live rows and written at once as a
// Paradox table (with its memo file). Every column has the type and width of
// its kind, whatever the data, so that a peer reads every export alike: text
// an alpha column of 255 (or a memo, where named), bytes the width their
// record gives. A value that does not fit is counted among the misfits and
// written cut to its column, its other characters as "?". A bytes value
// shorter than its column is written padded with zero bytes.
class QL_LIB_EXPORT TQlExportTable
{
public:
    // The width of every text column that is no memo: what a Paradox alpha
    // column holds.
    static constexpr int TextWidth = 255;

    // The columns of the live tables, in order (a join lists both tables).
    // Columns named in memoColumns go into the memo file; every bytes column
    // needs its width in byteWidths. Throws QlDatabaseError for an unknown
    // table, QlException for a bytes column without a width.
    //
    // A bytes value longer than its column is a misfit. A shorter one is
    // padded with zero bytes, and is a misfit too unless its column is named
    // in bytesInUse and the value holds at least that many bytes: the bytes
    // its readers take as values, past which they read zero bytes as they
    // read a value that ends there (values of older, narrower tables). A
    // reader that takes only a whole image cannot read a shorter value, and
    // would read the zeros padded to it as values.
    TQlExportTable(const QString &databaseName, const QStringList &tables, const QStringList &memoColumns = {},
                   const QHash<QString, int> &byteWidths = {}, const QHash<QString, int> &bytesInUse = {});
    ~TQlExportTable();
    TQlExportTable(const TQlExportTable &) = delete;
    TQlExportTable &operator=(const TQlExportTable &) = delete;

    // The record the rows appended next belong to, as the user knows it
    // (a unit's name, a test's date): it names their misfits.
    void SetRecord(const QString &record);
    // Appends the current row of dataSet (which has every column).
    void Append(QlDataSet &dataSet);
    // The same for a row read by QlQuery::forEachRow: its values go to the
    // spool as SQLite hands them out, without a QVariant in between.
    void Append(const QlRowView &row);
    int Count() const;
    QStringList ColumnNames() const;
    // The values appended so far that do not fit their columns.
    const TQlExportMisfits &Misfits() const;
    // The bytes of the files Write makes of the rows appended so far (the
    // table and its memo file), and how many files they are.
    qint64 FileBytes() const;
    int FileCount() const;
    // Writes the table; throws QlException on a file failure.
    void Write(const QString &fileName) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// Checks the tables of an export before any of them is written: throws
// TQlExportTooLarge when their files would unpack into more than an import
// takes, then runs check over their misfits (TQlExportDeclined when it
// declines).
QL_LIB_EXPORT void QlCheckExportTables(const QVector<const TQlExportTable *> &tables, const TQlMisfitCheck &check);

#endif
