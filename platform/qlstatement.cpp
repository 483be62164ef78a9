// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlstatement.h"

#include "qlrowview.h"

#include "qlexception.h"

#include <QDateTime>
#include <QMultiHash>
#include <QMutex>
#include <QSqlDriver>
#include <QTime>

#include <sqlite3.h>

namespace {

// Runs SQL directly on the SQLite handle inside a QSqlDatabase: prepare, bind, step, then read the
// columns of the row. A statement handle belongs either to one QlStatement, listed in g_registry,
// or to the idle pool g_idle, from which a later prepare() of the same text takes it.
// releaseConnection() finalizes both kinds for a connection, since SQLite cannot fully close one
// with statements left on it. This mutex guards the two containers; the SQLite calls on the
// statements run outside it.
QMutex g_registryMutex;
// The statements prepared on each connection, for releaseConnection.
QMultiHash<sqlite3 *, QlStatement *> g_registry;

// Statements whose owner is gone or moved on to other SQL, kept prepared
// (reset, nothing bound) for the next owner of the same text on the same
// connection: data sets made for one look-up and dropped again then run a
// statement prepared once. The oldest are finalized beyond IdleLimit.
struct IdleStatement
{
    // Together with sql the key of the pool; the text has to match exactly, letter case and blanks
    // included.
    sqlite3 *db = nullptr;
    QString sql;
    sqlite3_stmt *statement = nullptr;
};
constexpr int IdleLimit = 128;
QList<IdleStatement> g_idle;   // oldest first; under g_registryMutex

void parkStatement(sqlite3 *db, const QString &sql, sqlite3_stmt *statement)
{
    // A statement parked in the middle of its rows would keep its read transaction open.
    sqlite3_reset(statement);
    // Values bound without a copy point into memory of the former owner, which may be gone soon;
    // this also frees the copies SQLite made.
    sqlite3_clear_bindings(statement);
    sqlite3_stmt *dropped = nullptr;
    {
        QMutexLocker lock(&g_registryMutex);
        g_idle.append(IdleStatement{db, sql, statement});
        // The list reaches 129 entries at most for a moment, then loses its first. That one is
        // finalized below, after the lock is released.
        if (g_idle.size() > IdleLimit)
            dropped = g_idle.takeFirst().statement;
    }
    if (dropped)
        sqlite3_finalize(dropped);
}

// An idle statement of sql on db, taken out of the pool; null when none.
sqlite3_stmt *takeIdleStatement(sqlite3 *db, const QString &sql)
{
    QMutexLocker lock(&g_registryMutex);
    // Searches from the newest entry back. Taking the entry out hands the statement over, so it
    // never has two owners.
    for (qsizetype i = g_idle.size() - 1; i >= 0; --i) {
        const IdleStatement &idle = g_idle.at(i);
        if (idle.db == db && idle.sql == sql) {
            // Copied before removeAt(), because idle refers to the list element that goes away.
            sqlite3_stmt *statement = idle.statement;
            g_idle.removeAt(i);
            return statement;
        }
    }
    return nullptr;
}

// Answers null for a connection that is invalid or closed, and for a driver other than SQLite's.
sqlite3 *handleOf(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The cast below is valid only when the variant holds exactly this pointer type, hence the
    // check by type name.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

QString messageOf(sqlite3 *db)
{
    // SQLite keeps the message of the latest call on the connection, so it has to be read before
    // another call there replaces it; the QString is a copy.
    return QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(db)));
}

// Null as the SQL module's driver decides it: a null QString or QByteArray,
// an invalid date or time are NULL as well.
bool isNullForBinding(const QVariant &value)
{
    if (value.isNull())
        return true;
    // In Qt 6 QVariant::isNull() does not ask the object inside, so a variant holding a null
    // QString gets past the test above and is caught here.
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return !static_cast<const QDateTime *>(value.constData())->isValid();
    case QMetaType::QTime:
        return !static_cast<const QTime *>(value.constData())->isValid();
    default:
        return false;
    }
}

// The length is in bytes: "abc" is passed as 6. The default makes SQLite copy the text, which
// callers handing in a temporary need; with SQLITE_STATIC the string must outlive the run.
int bindText(sqlite3_stmt *statement, int position, const QString &text, sqlite3_destructor_type keep = SQLITE_TRANSIENT)
{
    return sqlite3_bind_text16(statement, position, text.utf16(), int(text.size() * sizeof(QChar)), keep);
}

} // namespace

QlStatement::~QlStatement()
{
    if (!m_statement)
        return;
    {
        // Unregistered before parking: an entry left behind would have releaseConnection() call
        // finalize() on a destroyed object.
        QMutexLocker lock(&g_registryMutex);
        g_registry.remove(m_db, this);
    }
    parkStatement(m_db, m_sql, m_statement);
}

// Takes the cheapest of three ways: keep the statement it has, take an idle one of the same text,
// or compile anew. After an exception from compiling, the object holds no statement.
void QlStatement::prepare(const QSqlDatabase &db, const QString &sql)
{
    sqlite3 *handle = handleOf(db);
    if (!handle)
        throw QlDatabaseError(QStringLiteral("The database connection is not open.\n%1").arg(sql));
    // Already registered, so a reset is enough. The old bindings stay until bind() replaces them.
    if (m_statement && m_db == handle && m_sql == sql) {
        sqlite3_reset(m_statement);
        return;
    }
    if (m_statement) {
        {
            QMutexLocker lock(&g_registryMutex);
            g_registry.remove(m_db, this);
        }
        parkStatement(m_db, m_sql, m_statement);
        // Cleared before anything below can throw, or the destructor would park the same handle a
        // second time.
        m_statement = nullptr;
        m_db = nullptr;
        m_sql.clear();
    }
    if (sqlite3_stmt *idle = takeIdleStatement(handle, sql)) {
        m_db = handle;
        m_statement = idle;
        m_sql = sql;
        QMutexLocker lock(&g_registryMutex);
        g_registry.insert(m_db, this);
        return;
    }
    sqlite3_stmt *statement = nullptr;
    const void *tail = nullptr;
    // The byte count includes the terminating null, which spares SQLite a copy of the text.
    const int rc = sqlite3_prepare16_v2(handle, sql.utf16(), int((sql.size() + 1) * sizeof(QChar)), &statement, &tail);
    if (rc != SQLITE_OK) {
        // Message and code are read right behind the failed call, while the connection still
        // reports it.
        const QString message = messageOf(handle);
        const int code = sqlite3_extended_errcode(handle);
        sqlite3_finalize(statement);
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(message, sql), code);
    }
    // SQLite reports success but hands out no statement when the text holds only blanks or
    // comments.
    if (!statement)
        throw QlDatabaseError(QStringLiteral("No SQL statement given.\n%1").arg(sql));
    // tail points behind the first statement. Blanks may follow it; anything else is refused, and
    // the compiled statement is finalized here since no member holds it yet.
    if (tail && !QString(static_cast<const QChar *>(tail)).trimmed().isEmpty()) {
        sqlite3_finalize(statement);
        throw QlDatabaseError(QStringLiteral("Unable to execute multiple statements at a time\n%1").arg(sql));
    }
    m_db = handle;
    m_statement = statement;
    m_sql = sql;
    QMutexLocker lock(&g_registryMutex);
    g_registry.insert(m_db, this);
}

// Unlike the destructor this does not park the handle, since the connection is about to go. The
// object itself stays usable for another prepare().
void QlStatement::finalize()
{
    if (!m_statement)
        return;
    {
        QMutexLocker lock(&g_registryMutex);
        g_registry.remove(m_db, this);
    }
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_db = nullptr;
    m_sql.clear();
}

void QlStatement::releaseConnection(const QSqlDatabase &db)
{
    // Has to run while the connection is still open: for a closed one there is no handle and
    // nothing is released.
    sqlite3 *handle = handleOf(db);
    if (!handle)
        return;
    QList<QlStatement *> statements;
    QList<sqlite3_stmt *> idle;
    {
        QMutexLocker lock(&g_registryMutex);
        // Only collected under the lock and finalized after it, because finalize() locks the same
        // non-recursive mutex and would deadlock.
        statements = g_registry.values(handle);
        // Runs backwards so that removeAt() does not shift the entries still to be looked at.
        for (qsizetype i = g_idle.size() - 1; i >= 0; --i) {
            if (g_idle.at(i).db == handle) {
                idle.append(g_idle.at(i).statement);
                g_idle.removeAt(i);
            }
        }
    }
    for (QlStatement *statement : std::as_const(statements))
        statement->finalize();
    for (sqlite3_stmt *statement : std::as_const(idle))
        sqlite3_finalize(statement);
}

void QlStatement::bind(const QVariantList &values)
{
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    sqlite3_reset(m_statement);
    // Bindings survive a reset, so a shorter list would leave a value of the previous run in
    // place.
    if (sqlite3_bind_parameter_count(m_statement) != values.size())
        throw QlDatabaseError(QStringLiteral("Parameter count mismatch\n%1").arg(m_sql));
    // SQLite counts parameters from 1. The values are copied, so the list may go away before
    // step().
    for (int i = 0; i < values.size(); ++i)
        bindValue(i + 1, values.at(i), false);
}

// Entry i of columns names the row's value for parameter i + 1: {2, 0} binds row[2] first and
// row[0] second. Text and bytes are bound in place, so the row must stay alive and unchanged until
// the run ends.
void QlStatement::bind(const QVector<QVariant> &row, const QVector<int> &columns)
{
    sqlite3_reset(m_statement);
    if (sqlite3_bind_parameter_count(m_statement) != columns.size())
        throw QlDatabaseError(QStringLiteral("Parameter count mismatch\n%1").arg(m_sql));
    for (int i = 0; i < columns.size(); ++i)
        bindValue(i + 1, row.at(columns.at(i)), true);
}

void QlStatement::bindValue(int position, const QVariant &value, bool lasting)
{
    // Text and bytes that stay put until the run ends are not copied.
    const sqlite3_destructor_type keep = lasting ? SQLITE_STATIC : SQLITE_TRANSIENT;
    int rc = SQLITE_OK;
    // The kinds the data sets store, told apart with one look at the type.
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(m_statement, position);
        break;
    case QMetaType::LongLong:
        // A variant can carry the type and still be null, so the type alone does not decide.
        rc = value.isNull() ? sqlite3_bind_null(m_statement, position)
                            : sqlite3_bind_int64(m_statement, position, *static_cast<const qlonglong *>(value.constData()));
        break;
    case QMetaType::Double:
        rc = value.isNull() ? sqlite3_bind_null(m_statement, position)
                            : sqlite3_bind_double(m_statement, position, *static_cast<const double *>(value.constData()));
        break;
    default:
        // Checks its own result code, so there is nothing left to test here.
        bindOther(position, value, keep);
        return;
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

void QlStatement::bindOther(int position, const QVariant &value, sqlite3_destructor_type keep)
{
    int rc = SQLITE_OK;
    if (isNullForBinding(value)) {
        rc = sqlite3_bind_null(m_statement, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray *bytes = static_cast<const QByteArray *>(value.constData());
            // An empty but non-null array still has a data pointer, so it is stored as a blob of
            // length 0 and not as NULL.
            rc = sqlite3_bind_blob(m_statement, position, bytes->constData(), int(bytes->size()), keep);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_statement, position, value.toInt());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_statement, position, *static_cast<const double *>(value.constData()));
            break;
        // Goes through 64 bits because an unsigned value such as 4000000000 does not fit SQLite's
        // 32-bit bind.
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(m_statement, position, value.toLongLong());
            break;
        case QMetaType::QDateTime:
            // The formatted string is a temporary, so keep is not passed on and SQLite makes its
            // copy.
            rc = bindText(m_statement, position, value.toDateTime().toString(Qt::ISODateWithMs));
            break;
        case QMetaType::QTime:
            rc = bindText(m_statement, position, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
            break;
        case QMetaType::QString:
            rc = bindText(m_statement, position, *static_cast<const QString *>(value.constData()), keep);
            break;
        default:
            rc = bindText(m_statement, position, value.toString());
            break;
        }
    }
    if (rc != SQLITE_OK)
        fail(rc);
}

// True means a row is ready to be read, until the next step or reset; false means the run is
// finished. Any other code, a busy database included, ends in an exception.
bool QlStatement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    fail(rc);
}

void QlStatement::fail(int code)
{
    // Fetched before the reset below, which is itself a call on the connection.
    QString message = messageOf(m_db);
    if (message.isEmpty())
        message = QString::fromUtf8(sqlite3_errstr(code));
    // Leaves the statement ready for another run instead of stuck in the failed one.
    sqlite3_reset(m_statement);
    throw QlDatabaseError(QStringLiteral("%1\n%2").arg(message, m_sql), sqlite3_extended_errcode(m_db));
}

void QlStatement::reset()
{
    // Ends the run and its read but keeps the bindings.
    if (m_statement)
        sqlite3_reset(m_statement);
}

int QlStatement::columnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : 0;
}

QString QlStatement::columnName(int column) const
{
    return QString(static_cast<const QChar *>(sqlite3_column_name16(m_statement, column)));
}

QString QlStatement::columnType(int column) const
{
    // SQLite knows a declared type only for a result column taken directly from a table column.
    // For an expression such as count(*) it answers null, which gives an empty string here.
    const QString declared =
        QString(static_cast<const QChar *>(sqlite3_column_decltype16(m_statement, column))).toLower();
    if (!declared.isEmpty()) {
        if (declared == u"integer" || declared == u"int" || declared == u"boolean" || declared == u"bool")
            return QStringLiteral("INTEGER");
        // The prefix test also takes in a numeric with its size, such as numeric(10,2).
        if (declared == u"double" || declared == u"float" || declared == u"real" || declared.startsWith(u"numeric"))
            return QStringLiteral("REAL");
        if (declared == u"blob")
            return QStringLiteral("BLOB");
        // Any other declared type counts as text, varchar(20) and timestamp among them.
        return QStringLiteral("TEXT");
    }
    // Without a declared type the value in the current row decides, so the answer can differ from
    // row to row; NULL gives TEXT.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QStringLiteral("INTEGER");
    case SQLITE_FLOAT:
        return QStringLiteral("REAL");
    case SQLITE_BLOB:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

QVariant QlStatement::value(int column) const
{
    // The view gets no column names, which value() does not use; its methods that read the names
    // must not be called on it. It starts at column 0, so the numbers agree.
    return QlRowView(m_statement, nullptr).value(column);
}

qint64 QlStatement::int64(int column) const
{
    // SQLite converts a value of another type; NULL reads as 0, so isNull() has to tell the two
    // apart.
    return sqlite3_column_int64(m_statement, column);
}

bool QlStatement::isNull(int column) const
{
    // Looks at the stored type alone: an empty blob is not null here, while QlRowView::isNull()
    // answers true for it.
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

int QlStatement::changes() const
{
    // SQLite counts per connection, not per statement, so read this before another statement
    // changes rows there.
    return m_db ? sqlite3_changes(m_db) : 0;
}

qint64 QlStatement::lastInsertRowId() const
{
    // Also kept per connection: a later insert by any statement on it replaces the value.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}
