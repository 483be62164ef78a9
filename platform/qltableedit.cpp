// SPDX-License-Identifier: LicenseRef-Proprietary
// QlTable's changes to the rows: edit, insert, post, cancel and delete.
#include "qldataset.h"

#include "qldatabase.h"
#include "qldatavalue.h"
#include "qlexception.h"
#include "qlsql.h"
#include "qlstatement.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <memory>

using namespace QlDataValue;

void QlTable::edit()
{
    checkActive();
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_rows.isEmpty()) {
        insert();
        return;
    }
    // Edit what is stored now, not what was read when the table opened.
    reloadCurrentRow();
    m_buffer = m_rows.at(m_current);
    m_modified.fill(false, m_columns.size());
    m_state = State::Edit;
    beginRowLookups();
}

void QlTable::insert()
{
    checkActive();
    checkBrowseMode();
    // The buffer's storage is kept from row to row (appends come in runs);
    // only the values the last row set need emptying.
    m_buffer.rowId = -1;
    m_buffer.values.resize(m_columns.size());
    for (QVariant &value : m_buffer.values)
        if (value.isValid())
            value = QVariant();
    m_modified.fill(false, m_columns.size());
    m_state = State::Insert;
    beginRowLookups();
}

void QlTable::setFieldValue(int index, const QVariant &value)
{
    QlDataSet::setFieldValue(index, value);
    if (m_modified.size() != m_columns.size())
        m_modified.resize(m_columns.size());
    m_modified[index] = true;
}

void QlTable::checkBrowseMode()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void QlTable::post()
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    QVector<int> &changed = m_postColumns;
    changed.clear();
    for (int i = 0; i < m_modified.size(); ++i)
        if (m_modified.at(i))
            changed.append(i);

    const qint64 oldRowId = m_buffer.rowId;
    qint64 rowId = oldRowId;
    // Every statement answers the row as stored (RETURNING), so that it
    // takes its place without being read again.
    if (m_returning.isEmpty()) {
        QStringList returned{QStringLiteral("rowid")};
        for (const QString &column : std::as_const(m_columns))
            returned.append(QlSql::quoteIdentifier(column));
        m_returning = QStringLiteral(" RETURNING ") + returned.join(QStringLiteral(", "));
    }
    const QString &returning = m_returning;
    Row &stored = m_posted;
    auto takeRow = [&](QSqlQuery &query) {
        rowId = query.value(0).toLongLong();
        stored.rowId = rowId;
        stored.values.resize(m_columns.size());
        for (int i = 0; i < m_columns.size(); ++i)
            stored.values[i] = readValue(query, i + 1);
    };
    if (m_state == State::Edit) {
        if (changed.isEmpty()) {
            m_state = State::Browse;
            m_buffer = Row();
            return;
        }
        // Only the columns the user set: what others changed in the other
        // columns meanwhile stays.
        QStringList assignments;
        for (int i : std::as_const(changed))
            assignments.append(QlSql::quoteIdentifier(m_columns.at(i)) + QStringLiteral(" = ?"));
        // RETURNING: a changed INTEGER PRIMARY KEY is the rowid itself.
        QSqlQuery query = prepare(QlDatabase::connection(m_databaseName), QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                          .arg(QlSql::quoteIdentifier(m_tableName), assignments.join(QStringLiteral(", ")))
                                      + returning);
        for (int i : std::as_const(changed))
            query.addBindValue(m_buffer.values.at(i));
        query.addBindValue(rowId);
        execPrepared(query);
        const bool found = query.next();
        if (found) {
            takeRow(query);
            query.next();   // runs the statement to its end: the commit happens there
        }
        const QSqlError error = query.lastError();
        query.finish();
        if (error.isValid())
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(error), query.lastQuery()),
                                  error.nativeErrorCode().toInt());
        if (!found)
            throw QlDatabaseError(QStringLiteral("The record was deleted by another user (table \"%1\").").arg(m_tableName));
    } else {
        // Rows appended one after another set the same columns: the
        // statement is prepared once and bound again. It belongs to the
        // connection it was prepared on.
        // The same columns on the same thread as the last post: the
        // statement is still prepared on this thread's connection (closing
        // a connection finalizes its statements).
        const Qt::HANDLE thread = QThread::currentThreadId();
        const bool ready = m_insert && m_insert->isPrepared() && m_insertThread == thread && changed == m_insertColumns;
        if (!m_insert || changed != m_insertColumns) {
            QString sql;
            if (changed.isEmpty()) {
                sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QlSql::quoteIdentifier(m_tableName));
            } else {
                QStringList names;
                QStringList marks;
                for (int i : std::as_const(changed)) {
                    names.append(QlSql::quoteIdentifier(m_columns.at(i)));
                    marks.append(QStringLiteral("?"));
                }
                sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QlSql::quoteIdentifier(m_tableName), names.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", ")));
            }
            // A new row answers its key and the columns of the index: rows
            // appended outside the range (an import) need no more, and a
            // row inside it is read in full below. Where the rowid itself
            // gives the order, SQLite's last rowid says all of that.
            m_insertReturns = !m_orderByRowId;
            if (m_insertReturns) {
                QStringList keys{QStringLiteral("rowid")};
                for (int column : std::as_const(m_orderColumns))
                    if (column >= 0)
                        keys.append(QlSql::quoteIdentifier(m_columns.at(column)));
                sql += QStringLiteral(" RETURNING ") + keys.join(QStringLiteral(", "));
            }
            if (!m_insert)
                m_insert = std::make_unique<QlStatement>();
            m_insertSql = sql;
            m_insertColumns = changed;
        }
        QlStatement &statement = *m_insert;
        if (!ready) {
            statement.prepare(QlDatabase::connection(m_databaseName), m_insertSql);
            m_insertThread = thread;
        }
        statement.bind(m_buffer.values, changed);
        // Only the index columns of an appended row are looked at (where
        // it belongs); they are set below.
        stored.rowId = -1;
        stored.values.resize(m_columns.size());
        bool found = false;
        if (m_insertReturns) {
            found = statement.step();
            if (found) {
                rowId = statement.int64(0);
                int k = 1;
                for (int column : std::as_const(m_orderColumns))
                    if (column >= 0)
                        stored.values[column] = statement.value(k++);
                statement.step();   // runs the statement to its end
            }
        } else {
            // A trigger may have dropped the row: then nothing changed.
            statement.step();
            found = statement.changes() == 1;
            if (found) {
                rowId = statement.lastInsertRowId();
                for (int column : std::as_const(m_orderColumns))
                    if (column >= 0)
                        stored.values[column] = QVariant(qlonglong(rowId));
            }
        }
        statement.reset();
        stored.rowId = rowId;
        if (!found)
            throw QlDatabaseError(QStringLiteral("The new record of table \"%1\" was not stored.").arg(m_tableName));
    }

    const bool inserted = m_state == State::Insert;
    m_state = State::Browse;
    m_buffer.rowId = -1;   // its values are set afresh by insert() and edit()
    m_modified.fill(false, m_columns.size());
    if (inserted) {
        // Outside the range the cursor stays where it was; inside, the new
        // row is read and put in its place.
        if (m_orderComparable && !inRange(stored)) {
            setPosition(m_current);
            return;
        }
        placeRow(oldRowId, rowId, m_current);
        return;
    }
    // The row takes its place in index order (its key may have changed).
    placeRow(oldRowId, rowId, m_current, &stored);
}

void QlTable::cancel()
{
    checkActive();
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_state = State::Browse;
    m_buffer = Row();
    m_modified.fill(false, m_columns.size());
}

void QlTable::remove()
{
    checkActive();
    if (m_state == State::Insert) {
        cancel();   // the new row was never stored
        return;
    }
    cancel();
    if (m_rows.isEmpty())
        throw QlDatabaseError(QStringLiteral("Cannot delete from an empty data set (table \"%1\").").arg(m_tableName));
    QSqlQuery query = prepare(QlDatabase::connection(m_databaseName),
                              QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QlSql::quoteIdentifier(m_tableName)));
    query.addBindValue(m_rows.at(m_current).rowId);
    execPrepared(query);
    const bool wasLast = m_current == int(m_rows.size()) - 1;
    m_rows.removeAt(m_current);
    rowsChanged();
    setPosition(m_current);
    // Deleting the last row leaves the cursor at the end, so that a loop
    // "while not eof: delete or next" ends.
    if (wasLast && !m_rows.isEmpty())
        m_eof = true;
}
