// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDATASET_H
#define QL_QLDATASET_H

#include "qlplatform_export.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QHash>
#include <QVector>

#include <functional>
#include <memory>

#include "qlpackedrows.h"

class QlDataSet;
class QlRowView;
class QlStatement;

// One column of the current row of a data set. A light handle: it refers to
// the data set and is valid as long as the data set is open.
class QL_PLATFORM_EXPORT QlField
{
public:
    QlField(QlDataSet *dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    QString name() const;
    int index() const { return m_index; }
    bool isNull() const;
    QVariant value() const;

    int asInteger() const;          // null -> 0
    qint64 asLargeInt() const;
    bool asBoolean() const;
    double asFloat() const;         // null -> 0.0
    QString asString() const;       // null -> ""
    QString asMemo() const { return asString(); }
    QByteArray asBytes() const;     // stored bytes, exactly
    double asTDateTime() const;     // stored day number, null -> 0
    QDateTime asDateTime() const;   // null -> invalid QDateTime

    // Setters need the data set in edit or insert state.
    void setValue(const QVariant &value);   // a QDateTime/QDate is stored as a day number
    void setAsInteger(int value);
    void setAsLargeInt(qint64 value);
    void setAsBoolean(bool value);
    void setAsFloat(double value);
    void setAsString(const QString &value);
    void setAsMemo(const QString &value) { setAsString(value); }
    void setAsBytes(const QByteArray &value);
    void setAsTDateTime(double value);
    void setAsDateTime(const QDateTime &value);
    void clear();                           // null

private:
    QlDataSet *m_dataSet;
    int m_index;
};

// A cursor over rows read from the database: the common part of tables and
// queries. Rows are read when the data set opens; first/next/prior/last move
// over them in order.
class QL_PLATFORM_EXPORT QlDataSet
{
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

    explicit QlDataSet(const QString &databaseName);
    virtual ~QlDataSet();
    QlDataSet(const QlDataSet &) = delete;
    QlDataSet &operator=(const QlDataSet &) = delete;

    void setDatabaseName(const QString &name);   // "Quil3" or "QuilDB"
    QString databaseName() const { return m_databaseName; }

    virtual void open() = 0;
    virtual void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const;    // true after next() past the last row, and when empty
    bool bof() const;
    bool isEmpty() const { return rowCount() == 0; }
    int recordCount() const { return rowCount(); }
    int recNo() const { return m_current; }   // 0-based, -1 when empty

    int fieldCount() const { return int(m_columns.size()); }
    QStringList fieldNames() const { return m_columns; }
    bool hasField(const QString &name) const { return columnIndex(name) >= 0; }
    // Throws QlDatabaseError when the data set has no such column.
    QlField fieldByName(const QString &name);
    // The same for a name given as Latin-1 bytes, without making a QString
    // of it when the column is the one read after the last one again.
    QlField fieldByName(QLatin1StringView name);
    QlField field(int index) { return QlField(this, index); }
    // The exact-case look-up of a list of columns (name to index; names that
    // differ from another only in case are left out), built once per thread
    // for each list and shared by every data set that has those columns.
    static QHash<QString, int> sharedColumnHash(const QStringList &columns);

    // Moves to the first row whose columns equal the values (in row order);
    // answers false and stays put when there is none. Options: LocateOption bits.
    bool locate(const QStringList &columns, const QVariantList &values, int options = 0);

protected:
    friend class QlField;
    struct Row
    {
        qint64 rowId = -1;       // tables only
        QVector<QVariant> values;
    };

    int columnIndex(const QString &name) const;   // case-insensitive, -1 when missing
    int columnIndex(QLatin1StringView name) const;
    virtual void setFieldValue(int index, const QVariant &value);
    // Called before the cursor moves or the rows are read again: a table
    // posts a pending edit or insert there, as moving away from a changed
    // row always did.
    virtual void checkBrowseMode() {}
    void setPosition(int index);   // current row := index (clamped), eof and bof false unless empty
    // A row's reading or writing begins: look-ups follow the plan from its
    // first step again.
    void beginRowLookups() { m_lookupStep = 0; }
    QVariant fieldValue(int index) const;
    // The same without a copy where the value is held as such; a packed
    // value is decoded into scratch.
    const QVariant &fieldValueRef(int index, QVariant &scratch) const;
    void checkActive() const;
    // The rows are either in m_rows or, for a large data set that is only
    // read, packed (setPackedRows); these read them either way.
    // A data set that streams its rows (streamRows) holds one: the
    // statement's current row.
    int rowCount() const
    {
        if (m_live)
            return 1;
        return m_packed.isEmpty() ? int(m_rows.size()) : m_packed.size();
    }
    QVariant storedValue(int row, int column) const;
    void setPackedRows(QlPackedRows rows);
    // Every change of m_rows calls this: it drops the key map of locate.
    void rowsChanged() { m_keyColumn = -1; m_keyRows.clear(); }
    // The first row whose column equals the wanted value, exactly as
    // locate's comparison decides; -1 when none. Integer keys are answered
    // by a map from key to row, built once per reading of the rows.
    int findRow(int column, const QVariant &wanted, int options);
    // Steps statement through its rows and hands each() a data set that
    // stands on the current one, with this data set's columns (which the
    // statement answers from its column firstColumn on): its fields read
    // the row where SQLite holds it, by type, and no row is kept. The
    // reader's columns are looked up by name on the first row, and each
    // look-up after follows the one before as on that row. Answers the rows
    // read; the caller resets the statement (also when each() throws).
    int streamRows(QlStatement &statement, int firstColumn, const std::function<void(QlDataSet &row)> &each) const;
    // The streamed row that field index reads, after the checks of any
    // read; null when the data set holds its rows.
    const QlRowView *liveRow(int index) const;
    // The packed row that field index reads (m_packed), so that a field
    // reads its value by type; -1 when it reads otherwise.
    int packedRow(int index) const;

    QString m_databaseName;
    QStringList m_columns;
    QStringList m_declaredTypes;   // declared SQL type of each column, upper case
    QVector<Row> m_rows;
    QlPackedRows m_packed;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;
    Row m_buffer;                  // the row being edited or inserted
    const QlRowView *m_live = nullptr;   // the statement row of a streamed read

private:
    template <typename Name>
    int findColumn(Name name) const;
    // Column names to their index, for exact-case look-ups; rebuilt when
    // m_columns is another list than the one it was built from.
    mutable QStringList m_hashedColumns;
    mutable QHash<QString, int> m_columnHash;
    // A record reads and writes its columns in the same order row after
    // row: the look-ups of a row are resolved once, on the first row, and
    // each later row's n-th look-up takes the n-th answer when it names the
    // same column. The names are held as they were asked for (a QString
    // as UTF-16, a Latin-1 name as its bytes) and compared exactly.
    struct PlannedLookup
    {
        QString name;
        QByteArray latin1;
        int index = -1;
    };
    mutable QVector<PlannedLookup> m_lookupPlan;
    mutable int m_lookupStep = 0;
    int m_keyColumn = -1;          // the column m_keyRows maps, -1 for none
    bool m_keyMapUsable = false;   // every value of that column is a whole number or null
    QHash<qint64, int> m_keyRows;  // key -> first row holding it
};

// A table opened by name. "config.db", "CONFIG.DB" and "config" name the same
// table. Rows come in the order of the current index: the primary key, or a
// named index created by the program's local SQL ("NavIdx").
class QL_PLATFORM_EXPORT QlTable : public QlDataSet
{
public:
    explicit QlTable(const QString &databaseName = QStringLiteral("Quil3"),
                     const QString &tableName = {});
    ~QlTable() override;

    void setTableName(const QString &name);
    QString tableName() const { return m_tableName; }   // without ".db"
    static bool exists(const QString &databaseName, const QString &tableName);

    // "" = primary key order. Must be set while closed or is applied at once.
    void setIndexName(const QString &indexName);
    QString indexName() const { return m_indexName; }
    QStringList indexColumns() const;    // columns of the current index
    QStringList primaryKey() const;

    void open() override;
    void close() override;
    void refresh();    // reads the rows again, keeps the current row when it still exists
    // Reads the rows of the current index and range straight from SQLite
    // and hands each() a data set standing on one row at a time (see
    // streamRows); no row is kept, and the table itself stays closed.
    // Answers the rows read.
    int forEachRecord(const std::function<void(QlDataSet &row)> &each);

    void edit();
    void insert();
    void append() { insert(); }
    // Writes the row. On failure QlDatabaseError is thrown, the stored row is
    // unchanged and the data set stays in edit or insert state.
    void post();
    void cancel();
    void remove();     // deletes the current row

    // Moves to the row whose primary key equals the values.
    bool findKey(const QVariantList &keyValues);

    // Keeps only the rows whose leading index columns lie between start and
    // end (inclusive, as many columns as values given), in index order.
    void setRange(const QVariantList &start, const QVariantList &end);
    void cancelRange();

    // How SQLite reads the rows of the current index and range (the detail
    // lines of EXPLAIN QUERY PLAN), so that callers can make sure a range is
    // answered from the index.
    QStringList queryPlan() const;

private:
    void readStructure();
    void readRows();
    void setFieldValue(int index, const QVariant &value) override;
    void checkBrowseMode() override;
    // Makes the row with rowId current after the rows were read again; the
    // row at fallback when it is no longer there (deleted, out of range).
    void positionAt(qint64 rowId, int fallback);
    void reloadCurrentRow();
    // The range as a WHERE condition ("" without a range), values to bind.
    QString rangeCondition(QVariantList &binds) const;
    // The select that reads the rows of the index and range.
    QString selectStatement(QVariantList &binds) const;
    // Whether a row lies in the range (built-in collations only).
    bool inRange(const Row &row) const;
    // After a post: puts the row where the index order puts it, without
    // reading the whole table; stored: the row as the statement answered it
    // (else it is read again). oldRowId: the entry it replaces (-1 for a new
    // row); a changed INTEGER PRIMARY KEY changes it.
    void placeRow(qint64 oldRowId, qint64 rowId, int fallback, const Row *stored = nullptr);
    int compareOrder(const Row &a, const Row &b) const;

    QString m_tableName;
    QString m_indexName;
    QStringList m_primaryKey;
    QStringList m_indexColumns;
    QStringList m_indexCollations;   // collation of each index column
    QStringList m_orderBy;           // ORDER BY terms of the current index
    QString m_columnList;            // the columns quoted and joined, for selects
    QString m_orderTerms;            // m_orderBy and the rowid, joined
    QVector<int> m_orderColumns;     // column of each index column
    QVector<bool> m_orderDescending;
    bool m_orderComparable = false;  // the index order can be compared here (built-in collations)
    bool m_orderByRowId = false;     // the order is the rowid's (no index, or the INTEGER PRIMARY KEY)
    QVector<bool> m_modified;        // columns set since edit() or insert()
    bool m_hasRange = false;
    QVariantList m_rangeStart;
    QVariantList m_rangeEnd;
    // The insert statement of the last post, kept for the next one.
    std::unique_ptr<QlStatement> m_insert;
    QString m_insertSql;
    QVector<int> m_insertColumns;
    // The thread whose connection m_insert was prepared on: appends in a
    // run reuse it without asking for the connection each time.
    Qt::HANDLE m_insertThread = nullptr;
    QVector<int> m_postColumns;      // the columns set, kept from post to post
    Row m_posted;                    // the row as a post stored it, kept likewise
    bool m_insertReturns = false;    // it answers the key and index columns (RETURNING)
    QString m_returning;             // " RETURNING rowid, <every column>"
};

// A statement in the program's local SQL with ":name:" parameters (a
// parameter may also end without the closing colon, ":name"). open() runs a
// select and makes its rows browsable; execSql() runs any other statement.
class QL_PLATFORM_EXPORT QlQuery : public QlDataSet
{
public:
    explicit QlQuery(const QString &databaseName = QStringLiteral("Quil3"));
    ~QlQuery() override;

    void setSql(const QString &localSql);
    QString sql() const { return m_sql; }
    QStringList paramNames() const { return m_paramNames; }   // in order of first use

    // A QDateTime or QDate is passed as its day number.
    void setParam(const QString &name, const QVariant &value);
    void setParam(int index, const QVariant &value);
    void clearParams();

    void open() override;
    // Runs the select and hands its rows to each() one at a time, straight
    // from SQLite; no row is kept, so a large result read once costs the
    // memory of one row. The data set itself stays closed. Answers the rows
    // read.
    int forEachRow(const std::function<void(const QlRowView &row)> &each);
    int execSql();          // rows affected

private:
    QString m_sql;
    QString m_translated;
    QStringList m_paramNames;
    QVariantList m_paramValues;
    QVector<bool> m_paramSet;        // a parameter without a value is an error
    QStringList m_bindNames;         // the parameter of each "?", in order
    // The prepared statement, kept while the SQL stays the same: a query
    // run again with new parameter values is only bound again.
    std::unique_ptr<QlStatement> m_statement;

    QlStatement &run();
};

#endif
