// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldataset.h"
#include "qlrowview.h"

#include "qldatabase.h"
#include "qldatavalue.h"
#include "qlexception.h"
#include "qlsql.h"
#include "qlstatement.h"


#include <algorithm>

using namespace QlDataValue;

// ---------------------------------------------------------------- QlQuery

QlQuery::QlQuery(const QString &databaseName)
    : QlDataSet(databaseName)
{
}

QlQuery::~QlQuery() = default;

// Shared first half of open, forEachRow and execSql: it checks the parameters, prepares the
// translated SQL and binds the values, but takes no step. The statement returned still belongs to
// m_statement, so the caller steps it and resets it.
QlStatement &QlQuery::run()
{
    if (m_translated.trimmed().isEmpty())
        throw QlDatabaseError(QStringLiteral("No SQL statement given."));
    // One value per entry of m_bindNames, in its order, so a name used twice gives its value
    // twice. With bind names Id, Name, ID the parameters are Id and Name, and the values bound are
    // those of Id, Name, Id.
    QVariantList values;
    for (const QString &name : std::as_const(m_bindNames)) {
        int index = -1;
        for (int i = 0; i < m_paramNames.size() && index < 0; ++i)
            if (m_paramNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        // What counts is whether the parameter was set, not what it holds: one set to null is
        // bound as null.
        if (index < 0 || !m_paramSet.at(index))
            throw QlDatabaseError(QStringLiteral("No value for parameter \"%1\".").arg(name));
        values.append(m_paramValues.at(index));
    }
    // Kept while the SQL stays the same: run again, it is only bound anew.
    if (!m_statement)
        m_statement = std::make_unique<QlStatement>();
    m_statement->prepare(QlDatabase::connection(m_databaseName), m_translated);
    m_statement->bind(values);
    return *m_statement;
}

void QlQuery::setSql(const QString &localSql)
{
    if (isActive())
        close();
    // Translated before any member changes, so an exception here leaves the former SQL and its
    // parameters in place, though the rows are already closed.
    const QlSql::Translated translated = QlSql::translate(localSql);
    // Values of parameters that keep their name are kept.
    QStringList names;
    QVariantList values;
    QVector<bool> set;
    for (const QString &name : translated.paramNames) {
        bool known = false;
        for (const QString &n : std::as_const(names))
            known = known || n.compare(name, Qt::CaseInsensitive) == 0;
        // Names that differ only in case are one parameter, under the spelling that comes first.
        if (known)
            continue;
        names.append(name);
        int old = -1;
        for (int i = 0; i < m_paramNames.size() && old < 0; ++i)
            if (m_paramNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                old = i;
        values.append(old >= 0 ? m_paramValues.at(old) : QVariant());
        set.append(old >= 0 && m_paramSet.at(old));
    }
    // Compared before m_translated is overwritten, and by the translated text: a local SQL that
    // translates to the same text keeps its statement.
    if (translated.sql != m_translated)
        m_statement.reset();
    m_sql = localSql;
    m_translated = translated.sql;
    m_bindNames = translated.paramNames;
    m_paramNames = names;
    m_paramValues = values;
    m_paramSet = set;
}

void QlQuery::setParam(const QString &name, const QVariant &value)
{
    for (int i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames.at(i).compare(name, Qt::CaseInsensitive) == 0) {
            setParam(i, value);
            return;
        }
    }
    throw QlDatabaseError(QStringLiteral("Parameter \"%1\" not found.").arg(name));
}

void QlQuery::setParam(int index, const QVariant &value)
{
    if (index < 0 || index >= m_paramNames.size())
        throw QlDatabaseError(QStringLiteral("Parameter index %1 out of range.").arg(index));
    // Converted once here, so run() binds the value as it is held.
    m_paramValues[index] = toStorage(value);
    m_paramSet[index] = true;
}

// The names stay, so each parameter the SQL binds must be set again before the next run.
void QlQuery::clearParams()
{
    for (int i = 0; i < m_paramValues.size(); ++i) {
        m_paramValues[i] = QVariant();
        m_paramSet[i] = false;
    }
}

// Reads the whole result into local lists first and hands them to the members only at the end, so
// a failure midway leaves the data set closed with its members unchanged.
void QlQuery::open()
{
    // An open query is not run again: new parameter values take effect only after close().
    if (isActive())
        return;
    QlStatement &statement = run();
    const int count = statement.columnCount();
    // Checked before the first step, so a statement without result columns is refused without
    // having been executed.
    if (count == 0) {
        statement.reset();
        throw QlDatabaseError(QStringLiteral("The statement returns no rows: %1").arg(m_sql));
    }
    QStringList columns;
    for (int i = 0; i < count; ++i)
        columns.append(statement.columnName(i));
    QStringList types;
    QVector<Row> rows;
    try {
        bool more = statement.step();
        // A column without a declared type takes the type of its first value.
        for (int i = 0; i < count; ++i)
            types.append(statement.columnType(i));
        while (more) {
            Row row;
            row.values.resize(count);
            for (int i = 0; i < count; ++i)
                row.values[i] = statement.value(i);
            rows.append(std::move(row));
            more = statement.step();
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    // Reset, so that the kept statement holds no read of the database.
    statement.reset();
    m_columns = columns;
    m_declaredTypes = types;
    m_rows = std::move(rows);
    rowsChanged();
    m_state = State::Browse;
    setPosition(0);
    // Set after setPosition, so the query starts out with m_bof true whatever that call left
    // there.
    m_bof = true;
}

// Hands over the rows one at a time while the statement stands on them and stores none, so the
// query stays closed. The callback must not run this query or change its SQL, since the loop is
// still stepping m_statement. An exception from it ends the loop and is passed on after the reset.
int QlQuery::forEachRow(const std::function<void(const QlRowView &row)> &each)
{
    if (isActive())
        close();
    QlStatement &statement = run();
    const int count = statement.columnCount();
    if (count == 0) {
        statement.reset();
        throw QlDatabaseError(QStringLiteral("The statement returns no rows: %1").arg(m_sql));
    }
    QStringList columns;
    for (int i = 0; i < count; ++i)
        columns.append(statement.columnName(i));
    // The same view serves every row and refers to the local columns, so the callback must not
    // keep it.
    const QlRowView row(statement.handle(), &columns);
    int rows = 0;
    try {
        while (statement.step()) {
            each(row);
            ++rows;
        }
    } catch (...) {
        statement.reset();
        throw;
    }
    // Reset, so that the kept statement holds no read of the database.
    statement.reset();
    return rows;
}

// Rows already open in this query stay as they are.
int QlQuery::execSql()
{
    QlStatement &statement = run();
    statement.step();
    // Read before the reset, while the statement has just been stepped; a negative count is
    // returned as 0.
    const int affected = statement.changes();
    statement.reset();
    return std::max(0, affected);
}
