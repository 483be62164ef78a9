// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXPORTTABLE_H
#define QL_QLEXPORTTABLE_H

#include "qllib_export.h"

#include "qldataset.h"

#include <QString>
#include <QStringList>

#include <memory>

class QlRowView;


// One export table being collected from live rows: rows are gathered first,
// so that text columns can get the width of their longest value, then the
// table is written at once as a Paradox table (with its memo file).
class QL_LIB_EXPORT TQlExportTable
{
public:
    // What becomes of values longer than a Paradox column holds (255).
    enum class LongValues {
        Memo,   // text goes into the memo file; longer bytes are an error
        Clip,   // text and bytes columns stay at most 255 wide, the layout
                // that readers of older exports expect; a longer value is
                // refused and the export stops with a message
    };

    // The columns of the live tables, in order (a join lists both tables).
    // Columns named in memoColumns go into the memo file, and so does longer
    // text with LongValues::Memo. Throws QlDatabaseError for an unknown table.
    TQlExportTable(const QString &databaseName, const QStringList &tables, const QStringList &memoColumns = {},
                   LongValues longValues = LongValues::Memo);
    ~TQlExportTable();
    TQlExportTable(const TQlExportTable &) = delete;
    TQlExportTable &operator=(const TQlExportTable &) = delete;

    // Appends the current row of dataSet (which has every column).
    void Append(QlDataSet &dataSet);
    // The same for a row read by QlQuery::forEachRow: its values go to the
    // spool as SQLite hands them out, without a QVariant in between.
    void Append(const QlRowView &row);
    int Count() const;
    QStringList ColumnNames() const;
    // Writes the table; throws QlException on a file failure.
    void Write(const QString &fileName) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

#endif
