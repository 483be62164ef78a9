// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLWORKTABLE_H
#define QL_QLWORKTABLE_H

#include "qllib_export.h"

#include "qldataset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <functional>
#include <memory>

// What an import needs below its wizard: the answers to clashes with live
// rows, appending to the live tables, and the foreign tables read into
// memory.

// ---- Clashes

// What the user decided about an imported unit, configuration or reference
// value that exists already.
struct TQlClashAnswer
{
    enum Action {
        Skip,     // skip it and everything below it
        Insert,   // add the imported data to the existing one
        Rename,   // create a new one with Name (or Date)
    };
    Action action = Skip;
    QString Name;      // Rename of a named row
    double Date = 0;   // Rename of a reference value
};

// Asked for a row whose name exists in the target: taken tells whether a
// name is in use there (live, or created by this import).
using TQlNameClash =
    std::function<TQlClashAnswer(const QString &name, const std::function<bool(const QString &)> &taken)>;
// Asked for a reference value whose date exists below the target row
// ownerName: taken tells whether a date is in use there.
using TQlDateClash = std::function<TQlClashAnswer(const QString &ownerName, double date,
                                                  const std::function<bool(double)> &taken)>;


// ---- Merging into the live tables

class QlTable;
class TQlDataRecord;

// A live table opened for appending only: its range holds no row, so
// nothing is read. Throws QlDatabaseError.
QL_LIB_EXPORT std::unique_ptr<QlTable> QlAppendOnlyTable(const QString &databaseName, const QString &table);
// Appends record as a new row of table; a failed write leaves no row.
QL_LIB_EXPORT void QlInsertRecord(QlTable &table, TQlDataRecord &record);
// A date as the import compares dates: to the millisecond, as they are
// stored, whatever the last bits of their day numbers.
inline qint64 QlMsKey(double day)
{
    return qint64(std::llround(day * 86400000.0));
}

// ---- Work tables

// The rows of a Paradox table read into memory and browsed like any data
// set, so that the record classes read them as they read live rows. Dates
// come as day numbers, memos as text, fixed binary columns as bytes.
class QL_LIB_EXPORT TQlWorkTable : public QlDataSet
{
public:
    // An empty table with the given columns (all text).
    explicit TQlWorkTable(const QStringList &columns = {});
    // Reads the table file (and its memo file). Throws QlException when the
    // file cannot be read or is damaged.
    static std::unique_ptr<TQlWorkTable> Load(const QString &fileName);

    void open() override;
    QString fileName() const { return m_fileName; }
    // Makes row (0-based) the current one.
    void GotoRow(int row);
    // The value of column at row as stored; invalid when missing.
    QVariant ValueAt(int row, const QString &column) const;
    // The first missing column of columns; empty when all are there.
    QString MissingColumn(const QStringList &columns) const;

protected:
    // Reads fileName into this table (its columns and rows), so that a
    // module's own work table can load itself. Throws as Load.
    void ReadFile(const QString &fileName);

private:
    QString m_fileName;
};

#endif
