// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldataset.h"

#include "qldatabase.h"
#include "qldatavalue.h"
#include "qlexception.h"
#include "qlsql.h"
#include "qlstatement.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <memory>

using namespace QlDataValue;

// ---------------------------------------------------------------- QlTable

QlTable::QlTable(const QString &databaseName, const QString &tableName)
    : QlDataSet(databaseName), m_tableName(QlSql::tableName(tableName))
{
}

void QlTable::setTableName(const QString &name)
{
    if (isActive())
        close();
    m_tableName = QlSql::tableName(name);
}

bool QlTable::exists(const QString &databaseName, const QString &tableName)
{
    QSqlQuery query = prepare(QlDatabase::connection(databaseName),
                              QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table', 'view') "
                                             "AND name = ? COLLATE NOCASE"));
    query.addBindValue(QlSql::tableName(tableName));
    execPrepared(query);
    return query.next();
}

void QlTable::setIndexName(const QString &indexName)
{
    if (indexName.compare(m_indexName, Qt::CaseInsensitive) == 0)
        return;
    if (!isActive()) {
        m_indexName = indexName;
        return;
    }
    checkBrowseMode();
    const qint64 rowId = m_current >= 0 ? m_rows.at(m_current).rowId : -1;
    const QString previous = m_indexName;
    m_indexName = indexName;
    try {
        readStructure();
    } catch (...) {
        m_indexName = previous;
        readStructure();
        throw;
    }
    // A range belongs to the index it was set on.
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    readRows();
    positionAt(rowId, 0);
}

QStringList QlTable::indexColumns() const
{
    return m_indexColumns;
}

QStringList QlTable::primaryKey() const
{
    return m_primaryKey;
}

namespace {

// What the schema says of a table and one of its indexes.
struct TableStructure
{
    QStringList columns;
    QStringList types;
    QStringList primaryKey;
    QStringList indexColumns;
    QStringList collations;
    QStringList orderBy;
    QVector<bool> descending;
    bool orderByRowId = false;   // no index of its own: the rowid's order
    // The columns quoted and joined, and the ORDER BY terms of the index
    // followed by the rowid: what every select of the rows names, put
    // together once rather than at each reading.
    QString columnList;
    QString orderTerms;
    // Per index column, its place among the columns (-1 when missing), and
    // whether the rows can be ordered in memory as the index orders them.
    QVector<int> orderColumns;
    bool orderComparable = true;
};

// The schema is read straight through SQLite: the statements stay prepared
// on the connection for the next table (a program start reads several), and
// no value goes through the SQL module.
TableStructure readTableStructure(const QSqlDatabase &db, const QString &tableName, const QString &indexName)
{
    QStringList columns;
    QStringList types;
    QMap<int, QString> keyParts;
    QlStatement query;
    query.prepare(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"));
    query.bind({tableName});
    while (query.step()) {
        columns.append(query.value(0).toString());
        types.append(query.value(1).toString().toUpper());
        const int pk = query.value(2).toInt();
        if (pk > 0)
            keyParts.insert(pk, query.value(0).toString());
    }
    query.reset();
    if (columns.isEmpty())
        throw QlDatabaseError(QStringLiteral("Table \"%1\" does not exist.").arg(tableName));

    // The indexes of the table: the one named by the program, and the one
    // SQLite made for a composite or non-integer primary key.
    QString wanted;
    QString primaryIndex;
    {
        query.prepare(db, QStringLiteral("SELECT name, origin FROM pragma_index_list(?)"));
        query.bind({tableName});
        const QString full = QlSql::indexName(tableName, indexName);
        QString plain;
        while (query.step()) {
            const QString name = query.value(0).toString();
            if (query.value(1).toString() == u"pk")
                primaryIndex = name;
            if (!indexName.isEmpty()) {
                if (name.compare(full, Qt::CaseInsensitive) == 0)
                    wanted = name;
                else if (name.compare(indexName, Qt::CaseInsensitive) == 0)
                    plain = name;
            }
        }
        query.reset();
        if (wanted.isEmpty())
            wanted = plain;
    }
    if (!indexName.isEmpty() && wanted.isEmpty())
        throw QlDatabaseError(QStringLiteral("Index \"%1\" of table \"%2\" not found.").arg(indexName, tableName));
    if (indexName.isEmpty())
        wanted = primaryIndex;

    QStringList indexColumns;
    QStringList collations;
    QStringList orderBy;
    QVector<bool> descending;
    if (!wanted.isEmpty()) {
        query.prepare(db, QStringLiteral("SELECT name, desc, coll FROM pragma_index_xinfo(?) "
                                         "WHERE key = 1 ORDER BY seqno"));
        query.bind({wanted});
        while (query.step()) {
            if (query.isNull(0)) {
                query.reset();
                throw QlDatabaseError(QStringLiteral("Index \"%1\" orders by an expression.").arg(wanted));
            }
            const QString name = query.value(0).toString();
            const QString collation = query.value(2).toString();
            indexColumns.append(name);
            collations.append(collation);
            descending.append(query.value(1).toInt() != 0);
            orderBy.append(QlSql::quoteIdentifier(name) + QStringLiteral(" COLLATE ") + QlSql::quoteIdentifier(collation)
                           + (query.value(1).toInt() ? QStringLiteral(" DESC") : QString()));
        }
        query.reset();
    } else {
        // An INTEGER PRIMARY KEY is the rowid itself and has no index entry.
        for (const QString &name : std::as_const(keyParts)) {
            indexColumns.append(name);
            collations.append(QStringLiteral("BINARY"));
            descending.append(false);
            orderBy.append(QlSql::quoteIdentifier(name));
        }
    }
    TableStructure structure;
    structure.columns = columns;
    structure.types = types;
    // Without an index of its own the order is that of the rowid: an
    // INTEGER PRIMARY KEY is the rowid itself.
    structure.orderByRowId = wanted.isEmpty();
    structure.primaryKey = keyParts.values();
    structure.indexColumns = indexColumns;
    structure.collations = collations;
    structure.orderBy = orderBy;
    structure.descending = descending;
    QStringList quoted;
    for (const QString &column : std::as_const(columns))
        quoted.append(QlSql::quoteIdentifier(column));
    structure.columnList = quoted.join(QStringLiteral(", "));
    structure.orderTerms = (QStringList(orderBy) << QStringLiteral("rowid")).join(QStringLiteral(", "));
    for (int i = 0; i < indexColumns.size(); ++i) {
        int column = -1;
        for (int c = 0; c < columns.size() && column < 0; ++c)
            if (columns.at(c).compare(indexColumns.at(i), Qt::CaseInsensitive) == 0)
                column = c;
        structure.orderColumns.append(column);
        structure.orderComparable = structure.orderComparable && column >= 0 && isBuiltInCollation(collations.at(i));
    }
    return structure;
}

// Per thread, as the connections are: the structures read on the thread's
// connection, and the selects that read a table's rows, kept prepared. A
// navigator opens the same tables again and again; asking the schema and
// preparing the selects each time cost more than reading the rows.
struct ConnectionCache
{
    const void *handle = nullptr;
    QlStatement schemaVersion;
    qint64 version = -1;
    QHash<QString, TableStructure> structures;   // "table\nindex", lower case
    // The selects of the tables' rows by table, index, structure and range
    // shape (QlTable::selectStatement).
    QHash<QStringList, QString> selectTexts;
    // A kept select prepares itself anew on another connection.
    QHash<QString, std::shared_ptr<QlStatement>> selects;
};

ConnectionCache &threadCache()
{
    thread_local ConnectionCache cache;
    return cache;
}

// The structure of a table and index as db's schema has it now. What was
// kept is dropped when the connection is another one or was closed
// meanwhile (the close finalizes the statements prepared on it), or when
// the schema changed (by any connection: its version counts every change).
const TableStructure &structureOf(const QSqlDatabase &db, const QString &tableName, const QString &indexName)
{
    ConnectionCache &cache = threadCache();
    const QVariant driverHandle = db.driver() ? db.driver()->handle() : QVariant();
    const void *handle = driverHandle.isValid() ? *static_cast<void *const *>(driverHandle.data()) : nullptr;
    if (handle != cache.handle || !cache.schemaVersion.isPrepared()) {
        cache.structures.clear();
        cache.selectTexts.clear();
        cache.version = -1;
        cache.handle = handle;
    }
    cache.schemaVersion.prepare(db, QStringLiteral("PRAGMA schema_version"));
    const qint64 version = cache.schemaVersion.step() ? cache.schemaVersion.int64(0) : -1;
    cache.schemaVersion.reset();
    if (version != cache.version) {
        cache.structures.clear();
        cache.selectTexts.clear();
        cache.version = version;
    }
    const QString key = tableName.toLower() + QLatin1Char('\n') + indexName.toLower();
    auto it = cache.structures.constFind(key);
    if (it == cache.structures.constEnd())
        it = cache.structures.insert(key, readTableStructure(db, tableName, indexName));
    return it.value();
}

// The kept select of this SQL text; a bound on how many are kept, so that
// tables opened once do not pile up.
std::shared_ptr<QlStatement> keptSelect(const QString &sql)
{
    QHash<QString, std::shared_ptr<QlStatement>> &selects = threadCache().selects;
    auto it = selects.find(sql);
    if (it == selects.end()) {
        if (selects.size() >= 64)
            selects.clear();
        it = selects.insert(sql, std::make_shared<QlStatement>());
    }
    return it.value();
}

} // namespace

void QlTable::readStructure()
{
    const TableStructure &structure = structureOf(QlDatabase::connection(m_databaseName), m_tableName, m_indexName);
    const QStringList &columns = structure.columns;
    const QStringList &indexColumns = structure.indexColumns;
    const QStringList &collations = structure.collations;

    m_columns = columns;
    m_declaredTypes = structure.types;
    m_returning.clear();
    m_insert.reset();   // its columns may have changed
    m_insertColumns.clear();
    m_orderByRowId = structure.orderByRowId;
    m_primaryKey = structure.primaryKey;
    m_indexColumns = indexColumns;
    m_indexCollations = collations;
    m_orderBy = structure.orderBy;
    m_columnList = structure.columnList;
    m_orderTerms = structure.orderTerms;
    m_orderDescending = structure.descending;
    m_orderColumns = structure.orderColumns;
    m_orderComparable = structure.orderComparable;
}

int QlTable::compareOrder(const Row &a, const Row &b) const
{
    for (int i = 0; i < m_orderColumns.size(); ++i) {
        const int column = m_orderColumns.at(i);
        const int c = compareSqlValues(a.values.at(column), b.values.at(column), m_indexCollations.at(i));
        if (c != 0)
            return m_orderDescending.at(i) ? -c : c;
    }
    return a.rowId < b.rowId ? -1 : (a.rowId > b.rowId ? 1 : 0);
}

namespace {

// The shape of a range's condition: how many leading index columns are
// equality terms, and how many columns each bound compares. The text of a
// select follows from it and the table's structure.
struct RangeShape
{
    int equal = 0;
    int start = 0;
    int end = 0;
};

// The range's values as they are bound, in the order of the condition's
// "?", and its shape.
RangeShape rangeBinds(const QVariantList &rangeStart, const QVariantList &rangeEnd, const QStringList &collations,
                      QVariantList &binds)
{
    // The range compares the leading index columns as one tuple each way, in
    // the index's collation. A null bound value ends that bound: a blank key
    // sorts before every value, so it cannot narrow the range.
    auto bounded = [](const QVariantList &values) {
        QVariantList stored;
        for (const QVariant &value : values) {
            const QVariant v = toStorage(value);
            if (isNullValue(v))
                break;
            stored.append(v);
        }
        return stored;
    };
    const QVariantList start = bounded(rangeStart);
    const QVariantList end = bounded(rangeEnd);
    // Leading columns whose two bounds are equal can only hold that value:
    // they become equality terms. Of the tuples the rest remains; the two
    // forms select the same rows.
    RangeShape shape;
    while (shape.equal < start.size() && shape.equal < end.size()
           && compareSqlValues(start.at(shape.equal), end.at(shape.equal), collations.at(shape.equal)) == 0
           && storageClass(start.at(shape.equal)) == storageClass(end.at(shape.equal))) {
        binds.append(start.at(shape.equal));
        ++shape.equal;
    }
    for (int i = shape.equal; i < start.size(); ++i)
        binds.append(start.at(i));
    for (int i = shape.equal; i < end.size(); ++i)
        binds.append(end.at(i));
    shape.start = int(start.size());
    shape.end = int(end.size());
    return shape;
}

QString rangeText(const RangeShape &shape, const QStringList &indexColumns, const QStringList &collations)
{
    // A column compared in its index's collation; a binary column is named
    // plainly, so that SQLite answers the range from the index.
    auto column = [&](int i) {
        QString term = QlSql::quoteIdentifier(indexColumns.at(i));
        const QString &collation = collations.at(i);
        if (collation.compare(u"BINARY", Qt::CaseInsensitive) != 0)
            term += QStringLiteral(" COLLATE ") + QlSql::quoteIdentifier(collation);
        return term;
    };
    QStringList conditions;
    for (int i = 0; i < shape.equal; ++i)
        conditions.append(column(i) + QStringLiteral(" = ?"));
    auto bound = [&](int size, const QString &op) {
        QStringList left;
        QStringList right;
        for (int i = shape.equal; i < size; ++i) {
            left.append(column(i));
            right.append(QStringLiteral("?"));
        }
        if (left.size() == 1)
            conditions.append(QStringLiteral("%1 %2 ?").arg(left.first(), op));
        else if (!left.isEmpty())
            conditions.append(QStringLiteral("(%1) %2 (%3)").arg(left.join(QStringLiteral(", ")), op,
                                                                 right.join(QStringLiteral(", "))));
    };
    bound(shape.start, QStringLiteral(">="));
    bound(shape.end, QStringLiteral("<="));
    return conditions.join(QStringLiteral(" AND "));
}

} // namespace

QString QlTable::rangeCondition(QVariantList &binds) const
{
    if (!m_hasRange)
        return {};
    if (m_rangeStart.size() > m_indexColumns.size() || m_rangeEnd.size() > m_indexColumns.size())
        throw QlDatabaseError(QStringLiteral("The range of table \"%1\" has more values than its index has columns.")
                                  .arg(m_tableName));
    return rangeText(rangeBinds(m_rangeStart, m_rangeEnd, m_indexCollations, binds), m_indexColumns, m_indexCollations);
}

bool QlTable::inRange(const Row &row) const
{
    if (!m_hasRange)
        return true;
    // The tuple comparison of rangeCondition, in memory.
    auto compare = [&](const QVariantList &values) {
        for (int i = 0; i < values.size(); ++i) {
            const QVariant value = toStorage(values.at(i));
            if (isNullValue(value))
                return 0;
            const int c = compareSqlValues(row.values.at(m_orderColumns.at(i)), value, m_indexCollations.at(i));
            if (c != 0)
                return c;
        }
        return 0;
    };
    return compare(m_rangeStart) >= 0 && compare(m_rangeEnd) <= 0;
}

QString QlTable::selectStatement(QVariantList &binds) const
{
    // A table's select differs only in the shape of its range: the text of
    // each is put together once for the structure this table holds and
    // kept, since tables are opened again and again with other values.
    // The key's texts share the table's own (nothing is copied for it).
    QStringList key{m_tableName, m_indexName, m_columnList, m_orderTerms};
    if (m_hasRange) {
        if (m_rangeStart.size() > m_indexColumns.size() || m_rangeEnd.size() > m_indexColumns.size())
            throw QlDatabaseError(QStringLiteral("The range of table \"%1\" has more values than its index has columns.")
                                      .arg(m_tableName));
        const RangeShape shape = rangeBinds(m_rangeStart, m_rangeEnd, m_indexCollations, binds);
        key.append(QStringLiteral("%1 %2 %3").arg(shape.equal).arg(shape.start).arg(shape.end));
    }
    QHash<QStringList, QString> &texts = threadCache().selectTexts;
    const auto kept = texts.constFind(key);
    if (kept != texts.constEnd())
        return kept.value();
    QVariantList unused;
    const QString table = QlSql::quoteIdentifier(m_tableName);
    const QString condition = rangeCondition(unused);
    QString sql;
    sql.reserve(m_columnList.size() + table.size() + condition.size() + m_orderTerms.size() + 40);
    // Appended piece by piece into one buffer: a table is opened often.
    sql += u"SELECT rowid, ";
    sql += m_columnList;
    sql += u" FROM ";
    sql += table;
    if (!condition.isEmpty()) {
        sql += u" WHERE ";
        sql += condition;
    }
    sql += u" ORDER BY ";
    sql += m_orderTerms;
    if (texts.size() >= 256)
        texts.clear();
    texts.insert(key, sql);
    return sql;
}

QStringList QlTable::queryPlan() const
{
    checkActive();
    QVariantList binds;
    const QString sql = QStringLiteral("EXPLAIN QUERY PLAN ") + selectStatement(binds);
    QSqlQuery query = prepare(QlDatabase::connection(m_databaseName), sql);
    for (const QVariant &value : std::as_const(binds))
        query.addBindValue(value);
    execPrepared(query);
    QStringList plan;
    while (query.next())
        plan.append(query.value(3).toString());
    return plan;
}

void QlTable::readRows()
{
    QVariantList binds;
    const QString sql = selectStatement(binds);
    // Held here, so that it outlives a clearing of the cache; the run
    // below is its only one until it ends.
    const std::shared_ptr<QlStatement> statement = keptSelect(sql);
    statement->prepare(QlDatabase::connection(m_databaseName), sql);
    statement->bind(binds);
    QVector<Row> rows;
    const int count = int(m_columns.size());
    try {
        while (statement->step()) {
            Row row;
            row.rowId = statement->int64(0);
            row.values.reserve(count);
            for (int i = 0; i < count; ++i)
                row.values.append(statement->value(i + 1));
            rows.append(std::move(row));
        }
    } catch (...) {
        statement->reset();
        throw;
    }
    statement->reset();
    m_rows = std::move(rows);
    rowsChanged();
}

int QlTable::forEachRecord(const std::function<void(QlDataSet &row)> &each)
{
    if (isActive())
        close();
    if (m_tableName.isEmpty())
        throw QlDatabaseError(QStringLiteral("No table name given."));
    readStructure();
    QVariantList binds;
    const QString sql = selectStatement(binds);
    // Out of the kept selects while it runs: a reader may read the same
    // rows again meanwhile, which would reset this run.
    QHash<QString, std::shared_ptr<QlStatement>> &selects = threadCache().selects;
    std::shared_ptr<QlStatement> statement = selects.take(sql);
    if (!statement)
        statement = std::make_shared<QlStatement>();
    statement->prepare(QlDatabase::connection(m_databaseName), sql);
    statement->bind(binds);
    int rows = 0;
    try {
        rows = streamRows(*statement, 1, each);
    } catch (...) {
        statement->reset();
        throw;
    }
    statement->reset();
    QHash<QString, std::shared_ptr<QlStatement>> &kept = threadCache().selects;
    if (!kept.contains(sql) && kept.size() < 64)
        kept.insert(sql, std::move(statement));
    return rows;
}

void QlTable::placeRow(qint64 oldRowId, qint64 rowId, int fallback, const Row *stored)
{
    if (!m_orderComparable) {
        readRows();
        positionAt(rowId, fallback);
        return;
    }
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).rowId == oldRowId) {
            m_rows.removeAt(i);
            rowsChanged();
            if (i < fallback)
                --fallback;
            break;
        }
    }
    Row row;
    if (stored) {
        // The statement that wrote the row answered it as stored.
        row = *stored;
        if (!inRange(row)) {
            setPosition(fallback);
            return;
        }
    } else {
        QVariantList binds;
        const QString condition = rangeCondition(binds);
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_columnList, QlSql::quoteIdentifier(m_tableName));
        if (!condition.isEmpty())
            sql += QStringLiteral(" AND ") + condition;
        QSqlQuery query = prepare(QlDatabase::connection(m_databaseName), sql);
        query.addBindValue(rowId);
        for (const QVariant &value : std::as_const(binds))
            query.addBindValue(value);
        execPrepared(query);
        if (!query.next()) {
            // Outside the range now: the cursor stays at the same place.
            setPosition(fallback);
            return;
        }
        row.values.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            row.values[i] = readValue(query, i);
    }
    row.rowId = rowId;
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                     [this](const Row &a, const Row &b) { return compareOrder(a, b) < 0; });
    const int index = int(at - m_rows.begin());
    m_rows.insert(index, row);
    rowsChanged();
    setPosition(index);
}

void QlTable::open()
{
    if (isActive())
        return;
    if (m_tableName.isEmpty())
        throw QlDatabaseError(QStringLiteral("No table name given."));
    readStructure();
    readRows();
    m_state = State::Browse;
    m_modified.clear();
    setPosition(0);
    m_bof = true;
}

QlTable::~QlTable() = default;

void QlTable::close()
{
    QlDataSet::close();
    m_insert.reset();
    m_modified.clear();
}

void QlTable::positionAt(qint64 rowId, int fallback)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).rowId == rowId) {
            setPosition(i);
            return;
        }
    }
    setPosition(fallback);
}

void QlTable::refresh()
{
    checkActive();
    checkBrowseMode();
    const qint64 rowId = m_current >= 0 ? m_rows.at(m_current).rowId : -1;
    readRows();
    positionAt(rowId, m_current);
}

void QlTable::reloadCurrentRow()
{
    rowsChanged();   // the key of the row may have changed
    Row &row = m_rows[m_current];
    QSqlQuery query = prepare(QlDatabase::connection(m_databaseName),
                              QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(m_columnList, QlSql::quoteIdentifier(m_tableName)));
    query.addBindValue(row.rowId);
    execPrepared(query);
    if (!query.next()) {
        const int at = m_current;
        readRows();
        setPosition(at);
        throw QlDatabaseError(QStringLiteral("The record was deleted by another user (table \"%1\").").arg(m_tableName));
    }
    for (int i = 0; i < m_columns.size(); ++i)
        row.values[i] = readValue(query, i);
}

bool QlTable::findKey(const QVariantList &keyValues)
{
    checkActive();
    checkBrowseMode();
    if (m_primaryKey.isEmpty())
        throw QlDatabaseError(QStringLiteral("Table \"%1\" has no primary key.").arg(m_tableName));
    if (keyValues.isEmpty() || keyValues.size() > m_primaryKey.size())
        throw QlDatabaseError(QStringLiteral("Wrong number of key values for table \"%1\".").arg(m_tableName));
    QVector<int> indexes;
    for (int i = 0; i < keyValues.size(); ++i)
        indexes.append(columnIndex(m_primaryKey.at(i)));
    if (indexes.size() == 1) {
        const int row = findRow(indexes.first(), keyValues.first(), 0);
        if (row < 0)
            return false;
        setPosition(row);
        return true;
    }
    for (int row = 0; row < m_rows.size(); ++row) {
        bool all = true;
        for (int k = 0; k < indexes.size() && all; ++k)
            all = matches(m_rows.at(row).values.at(indexes.at(k)), keyValues.at(k), 0);
        if (all) {
            setPosition(row);
            return true;
        }
    }
    return false;
}

void QlTable::setRange(const QVariantList &start, const QVariantList &end)
{
    if (isActive()) {
        checkBrowseMode();
        if (start.size() > m_indexColumns.size() || end.size() > m_indexColumns.size())
            throw QlDatabaseError(QStringLiteral("The range of table \"%1\" has more values than its index has columns.")
                                      .arg(m_tableName));
    }
    m_hasRange = true;
    m_rangeStart = start;
    m_rangeEnd = end;
    if (isActive()) {
        readRows();
        first();
    }
}

void QlTable::cancelRange()
{
    if (isActive())
        checkBrowseMode();
    m_hasRange = false;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    if (isActive()) {
        const qint64 rowId = m_current >= 0 ? m_rows.at(m_current).rowId : -1;
        readRows();
        positionAt(rowId, 0);
    }
}
