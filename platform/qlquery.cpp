// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldataset.h"

#include "qldatabase.h"
#include "qldatavalue.h"
#include "qlexception.h"
#include "qlsql.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using namespace QlDataValue;

// ---------------------------------------------------------------- QlQuery

QlQuery::QlQuery(const QString &databaseName)
    : QlDataSet(databaseName)
{
}

QlQuery::~QlQuery() = default;

QSqlQuery &QlQuery::run()
{
    if (m_translated.trimmed().isEmpty())
        throw QlDatabaseError(QStringLiteral("No SQL statement given."));
    QVariantList values;
    for (const QString &name : std::as_const(m_bindNames)) {
        int index = -1;
        for (int i = 0; i < m_paramNames.size() && index < 0; ++i)
            if (m_paramNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0 || !m_paramSet.at(index))
            throw QlDatabaseError(QStringLiteral("No value for parameter \"%1\".").arg(name));
        values.append(m_paramValues.at(index));
    }
    const QSqlDatabase db = QlDatabase::connection(m_databaseName);
    execKept(m_statement, db, m_translated, values);
    return *m_statement;
}

void QlQuery::setSql(const QString &localSql)
{
    if (isActive())
        close();
    const QlSql::Translated translated = QlSql::translate(localSql);
    // Values of parameters that keep their name are kept.
    QStringList names;
    QVariantList values;
    QVector<bool> set;
    for (const QString &name : translated.paramNames) {
        bool known = false;
        for (const QString &n : std::as_const(names))
            known = known || n.compare(name, Qt::CaseInsensitive) == 0;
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
    m_paramValues[index] = toStorage(value);
    m_paramSet[index] = true;
}

void QlQuery::clearParams()
{
    for (int i = 0; i < m_paramValues.size(); ++i) {
        m_paramValues[i] = QVariant();
        m_paramSet[i] = false;
    }
}

namespace {

QString typeOf(const QSqlField &field)
{
    switch (field.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return QStringLiteral("INTEGER");
    case QMetaType::Double:
        return QStringLiteral("REAL");
    case QMetaType::QByteArray:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

} // namespace

void QlQuery::open()
{
    if (isActive())
        return;
    QSqlQuery &query = run();
    if (!query.isSelect()) {
        query.finish();
        throw QlDatabaseError(QStringLiteral("The statement returns no rows: %1").arg(m_sql));
    }
    const QSqlRecord record = query.record();
    QStringList columns;
    QStringList types;
    for (int i = 0; i < record.count(); ++i) {
        columns.append(record.fieldName(i));
        types.append(typeOf(record.field(i)));
    }
    QVector<Row> rows;
    while (query.next()) {
        Row row;
        row.values.resize(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row.values[i] = readValue(query, i);
        rows.append(row);
    }
    const QSqlError error = query.lastError();
    // Reset, so that the kept statement holds no read of the database.
    query.finish();
    if (error.isValid())
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(error), m_translated));
    m_columns = columns;
    m_declaredTypes = types;
    m_rows = rows;
    rowsChanged();
    m_state = State::Browse;
    setPosition(0);
    m_bof = true;
}

int QlQuery::execSql()
{
    QSqlQuery &query = run();
    const int affected = query.numRowsAffected();
    query.finish();
    return std::max(0, affected);
}
