// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLSTATEMENT_H
#define QL_QLSTATEMENT_H

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// A statement run straight through SQLite on a connection's own handle, for
// the data sets' busy paths (appends, queries run again and again): binding
// and reading through the SQL module costs more than the statement itself.
// Values go in and come out as the SQL module's SQLite driver passes them,
// so that rows written either way read alike.
//
// A statement belongs to the connection it was prepared on. The database
// layer finalizes every statement of a connection before it closes it
// (releaseConnection); prepare() prepares anew on another connection. A
// statement dropped, or prepared with other SQL, leaves its SQLite statement
// prepared for the next one of the same text on the same connection.
// Used inside the platform library only.
class QlStatement
{
public:
    QlStatement() = default;
    ~QlStatement();
    QlStatement(const QlStatement &) = delete;
    QlStatement &operator=(const QlStatement &) = delete;

    // Prepares sql on db's connection; a statement already prepared with the
    // same text on that connection is only reset. Throws QlDatabaseError.
    void prepare(const QSqlDatabase &db, const QString &sql);
    bool isPrepared() const { return m_statement != nullptr; }
    const QString &sql() const { return m_sql; }

    // Resets the statement and binds one value per parameter, in order.
    // Throws QlDatabaseError when the count does not match.
    void bind(const QVariantList &values);
    // The same with the values at columns of row, in that order. The row
    // must stay unchanged until the run ends (reset): its text and bytes
    // are not copied.
    void bind(const QVector<QVariant> &row, const QVector<int> &columns);
    // The next row: true when there is one, false at the end. Throws
    // QlDatabaseError on failure (the statement is reset then).
    bool step();
    // Ends a run, so that the statement holds no read of the database.
    void reset();
    void finalize();

    int columnCount() const;
    QString columnName(int column) const;
    // "INTEGER", "REAL", "BLOB" or "TEXT": the declared type of a column of
    // a table, else the type of the value in the current row.
    QString columnType(int column) const;
    // The value of the current row: invalid for NULL, a 64-bit integer, a
    // double, a QString or a QByteArray.
    QVariant value(int column) const;
    qint64 int64(int column) const;
    bool isNull(int column) const;
    sqlite3_stmt *handle() const { return m_statement; }

    int changes() const;
    qint64 lastInsertRowId() const;

    // Finalizes every statement prepared on db's connection.
    static void releaseConnection(const QSqlDatabase &db);

private:
    void bindValue(int position, const QVariant &value, bool lasting);   // 1-based
    void bindOther(int position, const QVariant &value, void (*keep)(void *));
    [[noreturn]] void fail(int code);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
};

#endif
