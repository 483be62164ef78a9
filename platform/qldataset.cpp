// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldataset.h"

#include "qldatabase.h"
#include "qlexception.h"
#include "qlsql.h"
#include "qltdatetime.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

bool isNullValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isNull();
    case QMetaType::QByteArray:
        return value.toByteArray().isNull();
    default:
        return false;
    }
}

bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The value as it goes to the database: SQL NULL as an invalid QVariant,
// dates as day numbers, booleans and all integers as 64-bit integers.
QVariant toStorage(const QVariant &value)
{
    if (isNullValue(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? QVariant(QlTDateTime::fromDateTime(dateTime)) : QVariant();
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? QVariant(QlTDateTime::fromDate(date)) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        return time.isValid() ? QVariant(double(time.msecsSinceStartOfDay()) / 86400000.0) : QVariant();
    }
    case QMetaType::Bool:
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QChar:
        return QVariant(QString(value.toChar()));
    default:
        break;
    }
    if (isIntegral(value))
        return QVariant(value.toLongLong());
    return value;
}

QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// Integer view of a stored value. Fractions round half to even, as the
// program's integer access to float columns always did.
qint64 toInteger(const QVariant &value)
{
    if (isNullValue(value))
        return 0;
    if (isIntegral(value))
        return value.toLongLong();
    double d = 0.0;
    if (isFloating(value)) {
        d = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 i = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return i;
        d = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return 0;
    } else {
        return value.toLongLong();
    }
    if (!std::isfinite(d))
        return 0;
    d = std::nearbyint(d);
    if (d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return qint64(d);
}

double toFloat(const QVariant &value)
{
    if (isNullValue(value))
        return 0.0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return value.toDouble();
}

QString toText(const QVariant &value)
{
    if (isNullValue(value))
        return QString();
    if (isFloating(value))
        return numberText(value.toDouble());
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray());
    return value.toString();
}

double toDayNumber(const QVariant &value)
{
    if (isNullValue(value))
        return 0.0;
    if (value.typeId() == QMetaType::QString) {
        // Day numbers are stored as numbers; a text that is one is taken as
        // well as an ISO date, so that hand-made rows still read.
        const QString text = value.toString().trimmed();
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return d;
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (dateTime.isValid())
            return QlTDateTime::fromDateTime(dateTime);
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QlTDateTime::fromDate(date) : 0.0;
    }
    return toFloat(value);
}

// Locate's comparison of a stored value with a wanted one already in its
// stored form (toStorage).
bool matchesStored(const QVariant &stored, const QVariant &wanted, int options)
{
    const bool storedNull = isNullValue(stored);
    const bool wantedNull = isNullValue(wanted);
    if (storedNull || wantedNull)
        return storedNull && wantedNull;

    const bool storedNumber = isIntegral(stored) || isFloating(stored);
    const bool wantedNumber = isIntegral(wanted) || isFloating(wanted);
    if (storedNumber) {
        if (isIntegral(stored) && isIntegral(wanted))
            return stored.toLongLong() == wanted.toLongLong();
        if (wantedNumber)
            return stored.toDouble() == wanted.toDouble();
        bool ok = false;
        const double d = wanted.toString().trimmed().toDouble(&ok);
        if (ok)
            return stored.toDouble() == d;
        return toText(stored) == wanted.toString();
    }

    const Qt::CaseSensitivity cs = (options & QlDataSet::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & QlDataSet::PartialKey;
    if (stored.typeId() == QMetaType::QByteArray) {
        const QByteArray have = stored.toByteArray();
        const QByteArray want = wanted.typeId() == QMetaType::QByteArray ? wanted.toByteArray()
                                                                           : toText(wanted).toLatin1();
        return partial ? have.startsWith(want) : have == want;
    }
    const QString have = toText(stored);
    const QString want = toText(wanted);
    return partial ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
}

bool matches(const QVariant &stored, const QVariant &wanted, int options)
{
    return matchesStored(stored, toStorage(wanted), options);
}

// A whole number as a key of locate's map; false for anything else.
bool wholeNumber(const QVariant &value, qint64 &key)
{
    if (isIntegral(value)) {
        key = value.toLongLong();
        return true;
    }
    if (isFloating(value)) {
        const double d = value.toDouble();
        // Beyond 2^53 a double no longer tells neighbouring integers apart.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
            key = qint64(d);
            return true;
        }
    }
    return false;
}

QSqlQuery prepare(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
    return query;
}

void execPrepared(QSqlQuery &query)
{
    if (!query.exec())
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), query.lastQuery()));
}

// Runs a statement kept from an earlier run when it still belongs to the
// connection (its driver is the connection's), else prepared anew. A kept
// statement that fails is prepared once more and run again: its connection
// may have been closed and opened meanwhile.
void execKept(std::unique_ptr<QSqlQuery> &kept, const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    const bool reused = kept && kept->driver() == db.driver();
    if (!reused)
        kept = std::make_unique<QSqlQuery>(prepare(db, sql));
    auto bindAndRun = [&] {
        QSqlQuery &query = *kept;
        if (query.isActive())
            query.finish();
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        return query.exec();
    };
    if (bindAndRun())
        return;
    if (reused) {
        kept = std::make_unique<QSqlQuery>(prepare(db, sql));
        if (bindAndRun())
            return;
    }
    throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(kept->lastError()), sql));
}

QVariant readValue(const QSqlQuery &query, int column)
{
    return query.isNull(column) ? QVariant() : query.value(column);
}

// SQLite's order of values: NULL, numbers, text, blobs.
int storageClass(const QVariant &value)
{
    if (isNullValue(value))
        return 0;
    if (isIntegral(value) || isFloating(value))
        return 1;
    if (value.typeId() == QMetaType::QByteArray)
        return 3;
    return 2;
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const int n = int(std::min(a.size(), b.size()));
    const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool isBuiltInCollation(const QString &collation)
{
    return collation.compare(u"BINARY", Qt::CaseInsensitive) == 0
           || collation.compare(u"NOCASE", Qt::CaseInsensitive) == 0
           || collation.compare(u"RTRIM", Qt::CaseInsensitive) == 0;
}

// Compares two stored values the way SQLite orders them under one of its
// built-in collations (text as UTF-8 bytes; NOCASE folds ASCII letters only,
// RTRIM ignores trailing blanks).
int compareSqlValues(const QVariant &a, const QVariant &b, const QString &collation)
{
    const int ca = storageClass(a);
    const int cb = storageClass(b);
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0:
        return 0;
    case 1:
        if (isIntegral(a) && isIntegral(b)) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 3:
        return compareBytes(a.toByteArray(), b.toByteArray());
    default: {
        QByteArray x = a.toString().toUtf8();
        QByteArray y = b.toString().toUtf8();
        if (collation.compare(u"NOCASE", Qt::CaseInsensitive) == 0) {
            for (char &c : x)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
            for (char &c : y)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
        } else if (collation.compare(u"RTRIM", Qt::CaseInsensitive) == 0) {
            while (x.endsWith(' '))
                x.chop(1);
            while (y.endsWith(' '))
                y.chop(1);
        }
        return compareBytes(x, y);
    }
    }
}

} // namespace

// ---------------------------------------------------------------- QlField

QString QlField::name() const
{
    return m_dataSet->m_columns.value(m_index);
}

bool QlField::isNull() const
{
    return isNullValue(m_dataSet->fieldValue(m_index));
}

QVariant QlField::value() const
{
    return m_dataSet->fieldValue(m_index);
}

int QlField::asInteger() const
{
    return int(toInteger(m_dataSet->fieldValue(m_index)));
}

qint64 QlField::asLargeInt() const
{
    return toInteger(m_dataSet->fieldValue(m_index));
}

bool QlField::asBoolean() const
{
    const QVariant v = m_dataSet->fieldValue(m_index);
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString().trimmed().toLower();
        return text == u"true" || text == u"t" || text == u"yes" || text == u"y" || text == u"1";
    }
    return toFloat(v) != 0.0;
}

double QlField::asFloat() const
{
    return toFloat(m_dataSet->fieldValue(m_index));
}

QString QlField::asString() const
{
    const QString text = toText(m_dataSet->fieldValue(m_index));
    return text.isNull() ? QStringLiteral("") : text;
}

QByteArray QlField::asBytes() const
{
    const QVariant v = m_dataSet->fieldValue(m_index);
    if (isNullValue(v))
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    return toText(v).toUtf8();
}

double QlField::asTDateTime() const
{
    return toDayNumber(m_dataSet->fieldValue(m_index));
}

QDateTime QlField::asDateTime() const
{
    const QVariant v = m_dataSet->fieldValue(m_index);
    if (isNullValue(v))
        return QDateTime();
    return QlTDateTime::toDateTime(toDayNumber(v));
}

void QlField::setValue(const QVariant &value)
{
    m_dataSet->setFieldValue(m_index, value);
}

void QlField::setAsInteger(int value)
{
    m_dataSet->setFieldValue(m_index, QVariant(qlonglong(value)));
}

void QlField::setAsLargeInt(qint64 value)
{
    m_dataSet->setFieldValue(m_index, QVariant(qlonglong(value)));
}

void QlField::setAsBoolean(bool value)
{
    m_dataSet->setFieldValue(m_index, QVariant(qlonglong(value ? 1 : 0)));
}

void QlField::setAsFloat(double value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsString(const QString &value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsBytes(const QByteArray &value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsTDateTime(double value)
{
    m_dataSet->setFieldValue(m_index, QVariant(value));
}

void QlField::setAsDateTime(const QDateTime &value)
{
    m_dataSet->setFieldValue(m_index, value.isValid() ? QVariant(value) : QVariant());
}

void QlField::clear()
{
    m_dataSet->setFieldValue(m_index, QVariant());
}

// ---------------------------------------------------------------- QlDataSet

QlDataSet::QlDataSet(const QString &databaseName)
    : m_databaseName(databaseName)
{
}

QlDataSet::~QlDataSet() = default;

void QlDataSet::setDatabaseName(const QString &name)
{
    if (isActive())
        close();
    m_databaseName = name;
}

void QlDataSet::close()
{
    m_state = State::Inactive;
    m_rows.clear();
    rowsChanged();
    m_columns.clear();
    m_declaredTypes.clear();
    m_buffer = Row();
    m_current = -1;
    m_eof = true;
    m_bof = true;
}

void QlDataSet::checkActive() const
{
    if (m_state == State::Inactive)
        throw QlDatabaseError(QStringLiteral("The data set is not open."));
}

void QlDataSet::setPosition(int index)
{
    if (m_rows.isEmpty()) {
        m_current = -1;
        m_eof = m_bof = true;
        return;
    }
    m_current = qBound(0, index, int(m_rows.size()) - 1);
    m_eof = m_bof = false;
}

void QlDataSet::first()
{
    checkActive();
    checkBrowseMode();
    setPosition(0);
    m_bof = true;
}

void QlDataSet::next()
{
    checkActive();
    checkBrowseMode();
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    if (m_current < int(m_rows.size()) - 1) {
        ++m_current;
        m_eof = false;
    } else {
        m_eof = true;   // stays on the last row
    }
    m_bof = false;
}

void QlDataSet::prior()
{
    checkActive();
    checkBrowseMode();
    if (m_rows.isEmpty()) {
        m_eof = m_bof = true;
        return;
    }
    if (m_current > 0) {
        --m_current;
        m_bof = false;
    } else {
        m_bof = true;   // stays on the first row
    }
    m_eof = false;
}

void QlDataSet::last()
{
    checkActive();
    checkBrowseMode();
    setPosition(int(m_rows.size()) - 1);
    m_eof = true;
}

bool QlDataSet::eof() const
{
    return m_state == State::Inactive || m_eof;
}

bool QlDataSet::bof() const
{
    return m_state == State::Inactive || m_bof;
}

int QlDataSet::columnIndex(const QString &name) const
{
    // Callers mostly name a column as the table spells it: a hash answers
    // that; any other spelling is looked for case-insensitively.
    if (m_hashedColumns.constData() != m_columns.constData() || m_hashedColumns.size() != m_columns.size()) {
        m_columnHash.clear();
        // Lowest index first; columns whose names differ only in case are
        // left to the search below, where the first one wins.
        QSet<QString> folded;
        QSet<QString> ambiguous;
        for (const QString &column : std::as_const(m_columns)) {
            const QString key = column.toLower();
            if (folded.contains(key))
                ambiguous.insert(key);
            folded.insert(key);
        }
        for (int i = int(m_columns.size()) - 1; i >= 0; --i)
            if (!ambiguous.contains(m_columns.at(i).toLower()))
                m_columnHash.insert(m_columns.at(i), i);
        m_hashedColumns = m_columns;
    }
    const auto it = m_columnHash.constFind(name);
    if (it != m_columnHash.constEnd())
        return it.value();
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QlField QlDataSet::fieldByName(const QString &name)
{
    const int index = columnIndex(name);
    if (index < 0)
        throw QlDatabaseError(QStringLiteral("Field \"%1\" not found.").arg(name));
    return QlField(this, index);
}

QVariant QlDataSet::fieldValue(int index) const
{
    checkActive();
    if (index < 0 || index >= m_columns.size())
        throw QlDatabaseError(QStringLiteral("Field index %1 out of range.").arg(index));
    if (m_state == State::Edit || m_state == State::Insert)
        return m_buffer.values.value(index);
    if (m_current < 0 || m_current >= m_rows.size())
        return QVariant();
    return m_rows.at(m_current).values.value(index);
}

void QlDataSet::setFieldValue(int index, const QVariant &value)
{
    checkActive();
    if (index < 0 || index >= m_columns.size())
        throw QlDatabaseError(QStringLiteral("Field index %1 out of range.").arg(index));
    if (m_state != State::Edit && m_state != State::Insert)
        throw QlDatabaseError(QStringLiteral("The data set is not in edit or insert mode (field \"%1\").")
                                  .arg(m_columns.at(index)));
    m_buffer.values[index] = toStorage(value);
}

bool QlDataSet::locate(const QStringList &columns, const QVariantList &values, int options)
{
    checkActive();
    checkBrowseMode();
    QStringList names;
    for (const QString &column : columns)
        names += column.split(u';', Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw QlDatabaseError(QStringLiteral("Locate needs one value per column."));
    QVector<int> indexes;
    for (const QString &name : std::as_const(names)) {
        const int index = columnIndex(name.trimmed());
        if (index < 0)
            throw QlDatabaseError(QStringLiteral("Field \"%1\" not found.").arg(name));
        indexes.append(index);
    }
    if (indexes.size() == 1) {
        const int row = findRow(indexes.first(), values.first(), options);
        if (row < 0)
            return false;
        setPosition(row);
        return true;
    }
    QVariantList wanted;
    for (const QVariant &value : values)
        wanted.append(toStorage(value));
    for (int row = 0; row < m_rows.size(); ++row) {
        bool all = true;
        for (int k = 0; k < indexes.size() && all; ++k)
            all = matchesStored(m_rows.at(row).values.at(indexes.at(k)), wanted.at(k), options);
        if (all) {
            setPosition(row);
            return true;
        }
    }
    return false;
}

int QlDataSet::findRow(int column, const QVariant &wantedIn, int options)
{
    const QVariant wanted = toStorage(wantedIn);
    qint64 key = 0;
    if (wholeNumber(wanted, key)) {
        if (m_keyColumn != column) {
            m_keyColumn = column;
            m_keyRows.clear();
            m_keyMapUsable = true;
            m_keyRows.reserve(m_rows.size());
            for (int row = 0; row < m_rows.size() && m_keyMapUsable; ++row) {
                const QVariant &stored = m_rows.at(row).values.at(column);
                qint64 storedKey = 0;
                if (wholeNumber(stored, storedKey))
                    m_keyRows.insert(storedKey, std::min(row, m_keyRows.value(storedKey, row)));
                else if (!isNullValue(stored) && !isFloating(stored))
                    m_keyMapUsable = false;   // text or bytes: compared the long way
            }
        }
        if (m_keyMapUsable)
            return m_keyRows.value(key, -1);
    }
    for (int row = 0; row < m_rows.size(); ++row)
        if (matchesStored(m_rows.at(row).values.at(column), wanted, options))
            return row;
    return -1;
}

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

void QlTable::readStructure()
{
    const QSqlDatabase db = QlDatabase::connection(m_databaseName);

    QStringList columns;
    QStringList types;
    QMap<int, QString> keyParts;
    {
        QSqlQuery query = prepare(db, QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid"));
        query.addBindValue(m_tableName);
        execPrepared(query);
        while (query.next()) {
            columns.append(query.value(0).toString());
            types.append(query.value(1).toString().toUpper());
            const int pk = query.value(2).toInt();
            if (pk > 0)
                keyParts.insert(pk, query.value(0).toString());
        }
    }
    if (columns.isEmpty())
        throw QlDatabaseError(QStringLiteral("Table \"%1\" does not exist.").arg(m_tableName));

    // The indexes of the table: the one named by the program, and the one
    // SQLite made for a composite or non-integer primary key.
    QString wanted;
    QString primaryIndex;
    {
        QSqlQuery query = prepare(db, QStringLiteral("SELECT name, origin FROM pragma_index_list(?)"));
        query.addBindValue(m_tableName);
        execPrepared(query);
        const QString full = QlSql::indexName(m_tableName, m_indexName);
        QString plain;
        while (query.next()) {
            const QString name = query.value(0).toString();
            if (query.value(1).toString() == u"pk")
                primaryIndex = name;
            if (!m_indexName.isEmpty()) {
                if (name.compare(full, Qt::CaseInsensitive) == 0)
                    wanted = name;
                else if (name.compare(m_indexName, Qt::CaseInsensitive) == 0)
                    plain = name;
            }
        }
        if (wanted.isEmpty())
            wanted = plain;
    }
    if (!m_indexName.isEmpty() && wanted.isEmpty())
        throw QlDatabaseError(QStringLiteral("Index \"%1\" of table \"%2\" not found.").arg(m_indexName, m_tableName));
    if (m_indexName.isEmpty())
        wanted = primaryIndex;

    QStringList indexColumns;
    QStringList collations;
    QStringList orderBy;
    QVector<bool> descending;
    if (!wanted.isEmpty()) {
        QSqlQuery query = prepare(db, QStringLiteral("SELECT name, desc, coll FROM pragma_index_xinfo(?) "
                                                     "WHERE key = 1 ORDER BY seqno"));
        query.addBindValue(wanted);
        execPrepared(query);
        while (query.next()) {
            if (query.isNull(0))
                throw QlDatabaseError(QStringLiteral("Index \"%1\" orders by an expression.").arg(wanted));
            const QString name = query.value(0).toString();
            const QString collation = query.value(2).toString();
            indexColumns.append(name);
            collations.append(collation);
            descending.append(query.value(1).toInt() != 0);
            orderBy.append(QlSql::quoteIdentifier(name) + QStringLiteral(" COLLATE ") + QlSql::quoteIdentifier(collation)
                           + (query.value(1).toInt() ? QStringLiteral(" DESC") : QString()));
        }
    } else {
        // An INTEGER PRIMARY KEY is the rowid itself and has no index entry.
        for (const QString &name : std::as_const(keyParts)) {
            indexColumns.append(name);
            collations.append(QStringLiteral("BINARY"));
            descending.append(false);
            orderBy.append(QlSql::quoteIdentifier(name));
        }
    }

    m_columns = columns;
    m_declaredTypes = types;
    m_returning.clear();
    m_insert.reset();   // its columns may have changed
    m_insertColumns.clear();
    m_primaryKey = keyParts.values();
    m_indexColumns = indexColumns;
    m_indexCollations = collations;
    m_orderBy = orderBy;
    m_orderDescending = descending;
    m_orderColumns.clear();
    m_orderComparable = true;
    for (int i = 0; i < indexColumns.size(); ++i) {
        int column = -1;
        for (int c = 0; c < columns.size() && column < 0; ++c)
            if (columns.at(c).compare(indexColumns.at(i), Qt::CaseInsensitive) == 0)
                column = c;
        m_orderColumns.append(column);
        m_orderComparable = m_orderComparable && column >= 0 && isBuiltInCollation(collations.at(i));
    }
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

QString QlTable::rangeCondition(QVariantList &binds) const
{
    if (!m_hasRange)
        return {};
    if (m_rangeStart.size() > m_indexColumns.size() || m_rangeEnd.size() > m_indexColumns.size())
        throw QlDatabaseError(QStringLiteral("The range of table \"%1\" has more values than its index has columns.")
                                  .arg(m_tableName));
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
    const QVariantList start = bounded(m_rangeStart);
    const QVariantList end = bounded(m_rangeEnd);
    // A column compared in its index's collation; a binary column is named
    // plainly, so that SQLite answers the range from the index.
    auto column = [this](int i) {
        QString term = QlSql::quoteIdentifier(m_indexColumns.at(i));
        const QString &collation = m_indexCollations.at(i);
        if (collation.compare(u"BINARY", Qt::CaseInsensitive) != 0)
            term += QStringLiteral(" COLLATE ") + QlSql::quoteIdentifier(collation);
        return term;
    };
    // Leading columns whose two bounds are equal can only hold that value:
    // they become equality terms. Of the tuples the rest remains; the two
    // forms select the same rows.
    QStringList conditions;
    int equal = 0;
    while (equal < start.size() && equal < end.size()
           && compareSqlValues(start.at(equal), end.at(equal), m_indexCollations.at(equal)) == 0
           && storageClass(start.at(equal)) == storageClass(end.at(equal))) {
        conditions.append(column(equal) + QStringLiteral(" = ?"));
        binds.append(start.at(equal));
        ++equal;
    }
    auto bound = [&](const QVariantList &values, const QString &op) {
        QStringList left;
        QStringList right;
        for (int i = equal; i < values.size(); ++i) {
            left.append(column(i));
            right.append(QStringLiteral("?"));
            binds.append(values.at(i));
        }
        if (left.size() == 1)
            conditions.append(QStringLiteral("%1 %2 ?").arg(left.first(), op));
        else if (!left.isEmpty())
            conditions.append(QStringLiteral("(%1) %2 (%3)").arg(left.join(QStringLiteral(", ")), op,
                                                                 right.join(QStringLiteral(", "))));
    };
    bound(start, QStringLiteral(">="));
    bound(end, QStringLiteral("<="));
    return conditions.join(QStringLiteral(" AND "));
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
    QStringList selected{QStringLiteral("rowid")};
    for (const QString &column : std::as_const(m_columns))
        selected.append(QlSql::quoteIdentifier(column));
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), QlSql::quoteIdentifier(m_tableName));
    const QString condition = rangeCondition(binds);
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition;
    QStringList order = m_orderBy;
    order.append(QStringLiteral("rowid"));
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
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

    QSqlQuery query = prepare(QlDatabase::connection(m_databaseName), sql);
    for (const QVariant &value : std::as_const(binds))
        query.addBindValue(value);
    execPrepared(query);
    QVector<Row> rows;
    const int count = int(m_columns.size());
    while (query.next()) {
        Row row;
        row.rowId = query.value(0).toLongLong();
        row.values.resize(count);
        for (int i = 0; i < count; ++i)
            row.values[i] = readValue(query, i + 1);
        rows.append(row);
    }
    if (query.lastError().isValid())
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
    m_rows = rows;
    rowsChanged();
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
        QStringList selected;
        for (const QString &column : std::as_const(m_columns))
            selected.append(QlSql::quoteIdentifier(column));
        QVariantList binds;
        const QString condition = rangeCondition(binds);
        QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                          .arg(selected.join(QStringLiteral(", ")), QlSql::quoteIdentifier(m_tableName));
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
    QStringList selected;
    for (const QString &column : std::as_const(m_columns))
        selected.append(QlSql::quoteIdentifier(column));
    QSqlQuery query = prepare(QlDatabase::connection(m_databaseName),
                              QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                  .arg(selected.join(QStringLiteral(", ")), QlSql::quoteIdentifier(m_tableName)));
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
}

void QlTable::insert()
{
    checkActive();
    checkBrowseMode();
    m_buffer = Row();
    m_buffer.values.resize(m_columns.size());
    m_modified.fill(false, m_columns.size());
    m_state = State::Insert;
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
    const QSqlDatabase db = QlDatabase::connection(m_databaseName);
    QVector<int> changed;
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
    Row stored;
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
        QSqlQuery query = prepare(db, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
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
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(error), query.lastQuery()));
        if (!found)
            throw QlDatabaseError(QStringLiteral("The record was deleted by another user (table \"%1\").").arg(m_tableName));
    } else {
        // Rows appended one after another set the same columns: the
        // statement is prepared once and bound again. It belongs to the
        // connection it was prepared on.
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
            // row inside it is read in full below.
            QStringList keys{QStringLiteral("rowid")};
            for (int column : std::as_const(m_orderColumns))
                if (column >= 0)
                    keys.append(QlSql::quoteIdentifier(m_columns.at(column)));
            sql += QStringLiteral(" RETURNING ") + keys.join(QStringLiteral(", "));
            m_insert.reset();
            m_insertSql = sql;
            m_insertColumns = changed;
        }
        const QString &sql = m_insertSql;
        QVariantList values;
        values.reserve(changed.size());
        for (int i : std::as_const(changed))
            values.append(m_buffer.values.at(i));
        execKept(m_insert, db, sql, values);
        QSqlQuery &query = *m_insert;
        const bool found = query.next();
        if (found) {
            rowId = query.value(0).toLongLong();
            stored.rowId = rowId;
            stored.values.resize(m_columns.size());
            int k = 1;
            for (int column : std::as_const(m_orderColumns))
                if (column >= 0)
                    stored.values[column] = readValue(query, k++);
            query.next();
        }
        const QSqlError error = query.lastError();
        query.finish();
        if (error.isValid())
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(error), sql));
        if (!found)
            throw QlDatabaseError(QStringLiteral("The new record of table \"%1\" was not stored.").arg(m_tableName));
    }

    const bool inserted = m_state == State::Insert;
    m_state = State::Browse;
    m_buffer = Row();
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
