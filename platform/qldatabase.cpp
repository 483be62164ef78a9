// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldatabase.h"
#include "qllanguagefile.h"

#include "qlexception.h"
#include "qlpaths.h"
#include "qlregistry.h"
#include "qlsql.h"
#include "qlstatement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <utility>

// Opens, creates and shares the program's SQLite database, loads its schema, seed data and texts,
// and runs work under its write lock. connection() and newConnection() take the path from
// databaseFile(), have ensureDatabase() build the file when it is missing, and let openFile() set
// up the connection. Each thread keeps one shared connection name, and the nesting depth of
// runExclusive() is counted per thread to match it. A set of open connection names, guarded by a
// mutex, lets closeAll() find them when the file changes or the application ends. The mutex is not
// recursive, so it is let go before any call that takes it again.
const QString QlDatabase::AliasName = QStringLiteral("Quil3");
const QString QlDatabase::DatabaseName = QStringLiteral("QuilDB");

namespace {

// Set on each connection by configure() and put back by runExclusive(), which turns the waiting
// off while it tries to begin.
constexpr int BusyTimeoutMs = 5000;
// The longest text, in UTF-16 units, that loadLanguageFile() puts in ltext; a longer one goes to
// llongtext.
constexpr int MaxShortText = 255;

QMutex g_mutex;
QString g_overrideFile;            // guarded by g_mutex
QSet<QString> g_connectionNames;   // every connection this layer opened; guarded by g_mutex
std::atomic<int> g_connectionCounter{0};

// One shared connection per thread. The name is unique for the life of the
// process, so a thread never meets a connection left behind by a finished
// thread that happened to have the same id.
thread_local QString t_sharedName;
// Above zero while this thread is inside the transaction of runExclusive(). It is per thread
// because the shared connection is: another thread has its own connection and must begin its own
// transaction.
thread_local int t_exclusiveDepth = 0;

// One counter serves all kinds, so names differ in their number too: a first call for "shared"
// gives QlDatabase.shared.1, a following one for "own" gives QlDatabase.own.2.
QString nextConnectionName(const char *kind)
{
    return QStringLiteral("QlDatabase.%1.%2").arg(QLatin1String(kind)).arg(++g_connectionCounter);
}

// The name is made at the thread's first use and outlives its connection: after closeAll(),
// connection() opens a new one under the same name.
QString sharedConnectionName()
{
    if (t_sharedName.isEmpty())
        t_sharedName = nextConnectionName("shared");
    return t_sharedName;
}

// SQLite's own message comes first; the text of the Qt driver stands in when the database gave
// none.
QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

// SQLITE_BUSY (5) and SQLITE_LOCKED (6), also as extended codes.
bool isBusy(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // The low byte of an extended code is its primary code: 517 & 0xff is 5, 262 & 0xff is 6. An
    // error without a numeric code leaves ok false and does not count as busy.
    return ok && ((code & 0xff) == 5 || (code & 0xff) == 6);
}

// Turns a failed statement into an exception that carries the SQL text and the native code; the
// code is 0 when the driver gave no number. The caller keeps the query and can read its result.
void exec(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql),
                              query.lastError().nativeErrorCode().toInt());
}

// For statements whose result nobody reads: the query ends with the call.
void exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    exec(query, sql);
}

// qAddPostRoutine takes a plain function pointer without arguments, hence this wrapper.
void closeAllAtEnd()
{
    QlDatabase::closeAll();
}

void registerConnection(const QString &name)
{
    // Qt never closes a connection left in its registry: once the
    // application ends, the connections this layer opened are closed, so
    // that SQLite completes its files and lets go of its handles on every
    // way out of the program.
    static QPointer<QCoreApplication> closesAtEnd;   // guarded by g_mutex
    QMutexLocker lock(&g_mutex);
    g_connectionNames.insert(name);
    QCoreApplication *app = QCoreApplication::instance();
    // The QPointer turns null when its application object is destroyed, so an application created
    // later in the same process gets a post routine of its own, while further connections under
    // the same one add none. Without an application object the name is still recorded for
    // closeAll().
    if (app && closesAtEnd != app) {
        closesAtEnd = app;
        qAddPostRoutine(closeAllAtEnd);
    }
}

// Closes a connection and forgets its name. An unknown name does no harm: the handle is invalid
// and Qt's removal does nothing, which lets ensureDatabase() call this after openFile() has
// already cleaned up.
void dropConnection(const QString &name)
{
    {
        // The handle lives in its own block because removeDatabase() must not run while a
        // QSqlDatabase copy still refers to the connection. The false keeps Qt from opening a
        // closed connection just to close it.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid()) {
            // SQLite keeps a connection open while a statement of it lives.
            QlStatement::releaseConnection(db);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    QMutexLocker lock(&g_mutex);
    g_connectionNames.remove(name);
}

void removeDatabaseFiles(const QString &path)
{
    // The side files must go with the database: SQLite could otherwise take a leftover journal or
    // WAL for that of a new file under the same name.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

// Splits a script into statements at the semicolons outside quotes and
// comments. In a CREATE TRIGGER a semicolon ends the statement only after
// the END of the trigger body.
QStringList splitStatements(const QString &script)
{
    QStringList statements;
    QString current;
    QString lastWord;
    QString word;
    bool trigger = false;
    int words = 0;
    // Closes the word being gathered. Only the first three words can mark a trigger, which covers
    // CREATE TRIGGER and CREATE TEMP TRIGGER, so the word further on in a statement does not
    // change how it is split.
    auto endWord = [&]() {
        if (word.isEmpty())
            return;
        ++words;
        if (words <= 3 && word.compare(u"trigger", Qt::CaseInsensitive) == 0)
            trigger = true;
        lastWord = word;
        word.clear();
    };
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        if (c == u'\'' || c == u'"') {
            endWord();
            const qsizetype start = i;
            ++i;
            // Stops at the closing quote, one not followed by another of its kind. In 'it''s' the
            // quote after t is followed by a second one, so both are skipped and the loop ends at
            // the last. An unclosed quote runs to the end of the script.
            while (i < n && !(script.at(i) == c && (i + 1 >= n || script.at(i + 1) != c))) {
                if (script.at(i) == c)
                    ++i;   // doubled quote
                ++i;
            }
            current += script.mid(start, i - start + 1);
            // Keeps a literal from passing for the END of a trigger, whatever its text.
            lastWord = QStringLiteral("'");
        } else if (c == u'-' && i + 1 < n && script.at(i + 1) == u'-') {
            endWord();
            while (i < n && script.at(i) != u'\n')
                ++i;
            // The loop above stopped on the line break, which the for loop then steps over; it is
            // added back so that the words on both sides stay apart.
            current += u'\n';
        } else if (c == u'/' && i + 1 < n && script.at(i + 1) == u'*') {
            endWord();
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            // Leaves i on the closing slash, which the for loop steps over. An unclosed comment
            // swallows the rest of the script.
            i = end < 0 ? n : end + 1;
            current += u' ';
        } else if (c == u';') {
            // In "END;" the word is still being gathered when the semicolon comes; ending it here
            // makes it lastWord for the test below.
            endWord();
            if (trigger && lastWord.compare(u"end", Qt::CaseInsensitive) != 0) {
                current += c;
                lastWord = QStringLiteral(";");
                continue;
            }
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
            lastWord.clear();
            trigger = false;
            words = 0;
        } else {
            if (c.isLetterOrNumber() || c == u'_')
                word += c;
            else
                endWord();
            current += c;
        }
    }
    endWord();
    // The last statement needs no semicolon.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

// The sort compares code units, independent of the locale, and so fixes the order in which scripts
// run: 01.sql comes before 02.sql, but 10.sql before 2.sql. A folder that does not exist gives an
// empty list.
QStringList filesIn(const QString &dir, const QString &pattern)
{
    QStringList names = QDir(dir).entryList({pattern}, QDir::Files | QDir::Readable);
    std::sort(names.begin(), names.end());
    QStringList paths;
    for (const QString &name : std::as_const(names))
        paths.append(dir + u'/' + name);
    return paths;
}

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QlDatabaseError(QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark still in front would become part of the first statement, or of the first
    // module number, which toInt() would then refuse.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

// Runs the statements one by one, as the SQLite driver executes a single statement per call. It
// begins no transaction; createSchema() wraps all scripts in one.
void runScript(const QSqlDatabase &db, const QString &path)
{
    const QStringList statements = splitStatements(readTextFile(path));
    for (const QString &statement : statements) {
        QSqlQuery query(db);
        if (!query.exec(statement))
            throw QlDatabaseError(QStringLiteral("%1: %2\n%3")
                                      .arg(QFileInfo(path).fileName(), errorText(query.lastError()), statement));
    }
}

// Prepares the insert once and binds each row by position, so the values must be added in the
// order of the column list.
void loadLanguageFile(const QSqlDatabase &db, const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const QList<QlLanguageFile::Row> rows = QlLanguageFile::read(path);
    QSqlQuery insert(db);
    if (!insert.prepare(QStringLiteral("INSERT INTO lang (lfkmodid, llang, lid, ltext, llongtext, lislong) "
                                       "VALUES (?, ?, ?, ?, ?, ?)")))
        throw QlDatabaseError(QStringLiteral("%1: %2").arg(fileName, errorText(insert.lastError())));
    for (const QlLanguageFile::Row &row : rows) {
        // A text of 255 units goes to ltext with a null llongtext; one of 256 goes to llongtext
        // with lislong set to 1.
        const bool isLong = row.text.size() > MaxShortText;
        insert.addBindValue(row.module);
        insert.addBindValue(row.language);
        insert.addBindValue(row.id);
        insert.addBindValue(isLong ? QStringLiteral("") : row.text);
        insert.addBindValue(isLong ? QVariant(row.text) : QVariant());
        insert.addBindValue(isLong ? 1 : 0);
        if (!insert.exec())
            throw QlDatabaseError(QStringLiteral("%1, text %2 of module %3, language %4: %5")
                                      .arg(fileName)
                                      .arg(row.id)
                                      .arg(row.module)
                                      .arg(row.language)
                                      .arg(errorText(insert.lastError())));
    }
}

// WAL mode is stored in the database file, but synchronous and busy_timeout belong to the
// connection and must be set each time one is opened.
void configure(const QSqlDatabase &db, bool wal)
{
    QSqlQuery query(db);
    if (wal) {
        exec(query, QStringLiteral("PRAGMA journal_mode=WAL"));
        const QString mode = query.next() ? query.value(0).toString() : QString();
        query.finish();
        if (mode.compare(u"wal", Qt::CaseInsensitive) != 0)
            qWarning("QlDatabase: %s could not be switched to WAL mode (journal mode \"%s\")",
                     qPrintable(db.databaseName()), qPrintable(mode));
    }
    exec(query, QStringLiteral("PRAGMA synchronous=FULL"));
    exec(query, QStringLiteral("PRAGMA busy_timeout=%1").arg(BusyTimeoutMs));
}

// Returns an open, configured and registered connection, or throws and leaves nothing under the
// name in Qt's registry.
QSqlDatabase openFile(const QString &connectionName, const QString &path, bool wal)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    QString reason;
    if (db.open()) {
        try {
            configure(db, wal);   // also the first read: a file that is no database fails here
            registerConnection(connectionName);
            return db;
        } catch (const QlDatabaseError &error) {
            reason = error.message();
            db.close();
        }
    } else {
        reason = errorText(db.lastError());
    }
    // Lets go of the last handle, so that the connection can be removed from the registry.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
    throw QlDatabaseError(QStringLiteral("Cannot open the database \"%1\": %2").arg(path, reason));
}

// A missing database is built under a temporary name and renamed into place
// only when complete, so that neither a failure nor a crash halfway leaves a
// file that looks like a database but lacks tables. The lock file keeps two
// processes starting at once from building it twice.
void ensureDatabase(const QString &path)
{
    const QFileInfo info(path);
    auto missing = [&]() {
        QFileInfo now(path);
        // An empty file holds no data: from an interrupted creation by hand
        // or by "touch". A WAL file beside it would mean data, so it stays.
        return !now.exists() || (now.size() == 0 && !QFileInfo::exists(path + QStringLiteral("-wal")));
    };
    // The usual case, a database that exists, returns here without touching the lock file.
    if (!missing())
        return;
    if (!QlPaths::makeOwnerOnlyPath(info.absolutePath()))
        throw QlDatabaseError(QStringLiteral("Cannot create the folder \"%1\".").arg(info.absolutePath()));
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(30000)) {
        if (lock.error() == QLockFile::LockFailedError)
            throw QlDatabaseError(QStringLiteral("Cannot create the database \"%1\": it is being created by another process.").arg(path));
        throw QlDatabaseError(QStringLiteral("Cannot create the database \"%1\": the folder is not writable.").arg(path));
    }
    // Another process may have finished the database while this one waited for the lock; building
    // again would replace its file.
    if (!missing())
        return;

    const QString temp = path + QStringLiteral(".new");
    // Clears what an interrupted attempt left; its tables would make the schema scripts fail.
    removeDatabaseFiles(temp);
    // The file is its owner's alone from the start; its journal files take
    // its permissions.
    QlPaths::createOwnerOnlyFile(temp);
    const QString name = nextConnectionName("create");
    try {
        {
            // Opened without WAL, so that the finished database is one file that a single rename
            // can move. The block ends the handle before dropConnection() removes the connection.
            QSqlDatabase db = openFile(name, temp, false);
            QlDatabase::createSchema(db);
        }
        dropConnection(name);
    } catch (const QlException &error) {
        dropConnection(name);
        removeDatabaseFiles(temp);
        throw QlDatabaseError(QStringLiteral("Cannot create the database \"%1\": %2").arg(path, error.message()));
    }
    QFile::remove(path);   // an empty leftover, see missing()
    // QFile::rename() does not overwrite an existing file, so the target has to be gone by now.
    if (!QFile::rename(temp, path)) {
        removeDatabaseFiles(temp);
        throw QlDatabaseError(QStringLiteral("Cannot create the database \"%1\": the new file cannot be renamed.").arg(path));
    }
}

} // namespace

bool QlDatabase::isKnownName(const QString &name)
{
    return name.compare(AliasName, Qt::CaseInsensitive) == 0
           || name.compare(DatabaseName, Qt::CaseInsensitive) == 0;
}

// The path set by setDatabaseFile() wins, then the user's registry setting, then the default in
// the user data folder. A setting of nothing but spaces counts as not set.
QString QlDatabase::databaseFile()
{
    {
        QMutexLocker lock(&g_mutex);
        if (!g_overrideFile.isEmpty())
            return g_overrideFile;
    }
    QlRegistry registry(QlRegistry::Scope::User);
    if (registry.openKeyReadOnly(QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Database"))) {
        const QString file = registry.readString(QStringLiteral("File")).trimmed();
        if (!file.isEmpty())
            return QDir::cleanPath(file);
    }
    return QlPaths::userDataDir() + QStringLiteral("/quil3.sqlite");
}

// A relative path is made absolute at once, so a later change of the working folder does not move
// the database.
void QlDatabase::setDatabaseFile(const QString &path)
{
    // An empty path goes back to the setting or the default.
    const QString cleaned = path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    bool changed = false;
    {
        // The block releases the mutex before closeAll(), which locks it again and would otherwise
        // wait for itself.
        QMutexLocker lock(&g_mutex);
        changed = cleaned != g_overrideFile;
        g_overrideFile = cleaned;
    }
    // Connections to the previous file must not serve the new one.
    if (changed)
        closeAll();
}

// Gives the calling thread's shared connection, opening it, and creating the database, when
// needed. Both known names lead to the same file.
QSqlDatabase QlDatabase::connection(const QString &name)
{
    if (!isKnownName(name))
        throw QlDatabaseError(QStringLiteral("Unknown database \"%1\".").arg(name));
    const QString connectionName = sharedConnectionName();
    if (QSqlDatabase::contains(connectionName)) {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            return db;
        // The handle must be let go before dropConnection() can remove the closed connection; a
        // new one is then opened under the same name.
        db = QSqlDatabase();
        dropConnection(connectionName);
    }
    const QString path = databaseFile();
    ensureDatabase(path);
    return openFile(connectionName, path, true);
}

// Opens a further connection at each call, apart from the shared one and its transactions.
// closeConnection() with its connectionName() closes it before the program ends.
QSqlDatabase QlDatabase::newConnection()
{
    const QString path = databaseFile();
    ensureDatabase(path);
    return openFile(nextConnectionName("own"), path, true);
}

void QlDatabase::closeConnection(const QString &connectionName)
{
    dropConnection(connectionName);
}

void QlDatabase::closeAll()
{
    QSet<QString> names;
    {
        QMutexLocker lock(&g_mutex);
        // Works on a copy, as dropConnection() takes the mutex and removes names from the set.
        names = g_connectionNames;
    }
    for (const QString &name : std::as_const(names))
        dropConnection(name);
}

// Fills an empty database in one transaction: tables first, then seed rows, then the texts, which
// need the lang table. SQLite rolls back table definitions as well, so a failure in any file
// undoes them all. The scripts must not begin a transaction themselves, since SQLite does not nest
// them. Only the schema files are required.
void QlDatabase::createSchema(QSqlDatabase db)
{
    const QString dataDir = QlPaths::dataDir();
    const QStringList schemaFiles = filesIn(dataDir + QStringLiteral("/schema"), QStringLiteral("*.sql"));
    if (schemaFiles.isEmpty())
        throw QlDatabaseError(QStringLiteral("No schema files in \"%1/schema\".").arg(dataDir));
    const QStringList seedFiles = filesIn(dataDir + QStringLiteral("/seed"), QStringLiteral("*.sql"));
    const QStringList langFiles = QlLanguageFile::files();

    exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const QString &file : schemaFiles)
            runScript(db, file);
        for (const QString &file : seedFiles)
            runScript(db, file);
        for (const QString &file : langFiles)
            loadLanguageFile(db, file);
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
}

// Reads one row per line and throws at the first malformed one, naming file and line. Empty lines
// and lines starting with # are skipped but still counted, so the number in a message matches the
// file.
QList<QlLanguageFile::Row> QlLanguageFile::read(const QString &path)
{
    const QString fileName = QFileInfo(path).fileName();
    const QStringList lines = readTextFile(path).split(u'\n');
    QList<Row> rows;
    for (int lineNo = 0; lineNo < lines.size(); ++lineNo) {
        QString line = lines.at(lineNo);
        // The file is read without newline translation, so Windows line ends leave a carriage
        // return that would become part of the text.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        const QString where = QStringLiteral("%1, line %2").arg(fileName).arg(lineNo + 1);
        // The text is everything after the third tab, as it stands.
        const qsizetype t1 = line.indexOf(u'\t');
        // A missing tab is passed on as -1, so the one test of t3 covers all three. With tabs at
        // 1, 3 and 6, "3", "1" and "42" are the numbers and the text starts at 7; further tabs
        // belong to it.
        const qsizetype t2 = t1 < 0 ? -1 : line.indexOf(u'\t', t1 + 1);
        const qsizetype t3 = t2 < 0 ? -1 : line.indexOf(u'\t', t2 + 1);
        if (t3 < 0)
            throw QlDatabaseError(QStringLiteral("%1: expected module, language, number and text separated by tabs")
                                      .arg(where));
        bool ok1 = false, ok2 = false, ok3 = false;
        Row row;
        row.module = line.left(t1).trimmed().toInt(&ok1);
        row.language = line.mid(t1 + 1, t2 - t1 - 1).trimmed().toInt(&ok2);
        row.id = line.mid(t2 + 1, t3 - t2 - 1).trimmed().toInt(&ok3);
        if (!ok1 || !ok2 || !ok3)
            throw QlDatabaseError(QStringLiteral("%1: module, language and number must be integers").arg(where));
        row.text = line.mid(t3 + 1);
        rows.append(row);
    }
    return rows;
}

QStringList QlLanguageFile::files()
{
    return filesIn(QlPaths::dataDir() + QStringLiteral("/lang"), QStringLiteral("*.tsv"));
}

// Runs on the thread's shared connection, and so takes part in a transaction of runExclusive()
// around it. A statement with parameters is refused, as there are no values to bind.
int QlDatabase::execSql(const QString &name, const QString &localSql)
{
    const QlSql::Translated translated = QlSql::translate(localSql);
    if (!translated.paramNames.isEmpty())
        throw QlDatabaseError(QStringLiteral("The statement needs parameters: %1").arg(localSql));
    QSqlQuery query(connection(name));
    exec(query, translated.sql);
    // Qt reports -1 when it cannot tell the number of rows; callers get 0.
    return std::max(0, query.numRowsAffected());
}

namespace {
// Holds the function that stands in for the sleep, empty by default. The static inside the
// function is built at first use, so it does not depend on the order in which globals are
// initialised.
QlDatabase::RetryPause &replacedPause()
{
    static QlDatabase::RetryPause pause;
    return pause;
}
} // namespace

void QlDatabase::retryPause(int delayMs)
{
    // msleep() takes an unsigned number, so a negative delay would turn into a very long one.
    delayMs = std::max(delayMs, 0);
    if (const RetryPause &pause = replacedPause())
        pause(delayMs);
    else
        QThread::msleep(delayMs);
}

// Returns the previous function so that the caller can put it back; an empty one restores the real
// sleep.
QlDatabase::RetryPause QlDatabase::setRetryPause(RetryPause pause)
{
    return std::exchange(replacedPause(), std::move(pause));
}

// Runs work inside BEGIN IMMEDIATE on the shared connection, which takes the write lock before
// work reads anything. A nested call joins the outer transaction: its changes are committed or
// rolled back with it, and an exception must reach the outermost call to undo them.
void QlDatabase::runExclusive(const QString &name, const std::function<void()> &work, int tries, int delayMs)
{
    QSqlDatabase db = connection(name);
    if (t_exclusiveDepth > 0) {
        // Already inside the immediate transaction of this thread.
        work();
        return;
    }

    tries = std::max(tries, 1);
    QSqlError lastError;
    bool begun = false;
    // Pauses come only between attempts: 5 tries with a delay of 200 ms wait 4 times, 800 ms in
    // all.
    for (int attempt = 1; attempt <= tries && !begun; ++attempt) {
        if (attempt > 1)
            retryPause(delayMs);
        // The retry below is the waiting: the 5 s busy handler would hide it.
        QSqlQuery query(db);
        exec(query, QStringLiteral("PRAGMA busy_timeout=0"));
        begun = query.exec(QStringLiteral("BEGIN IMMEDIATE"));
        if (!begun)
            lastError = query.lastError();
        // Put back before the throw below and before the next pass, as later statements on this
        // shared connection count on it. lastError is copied first because this call replaces the
        // error held by the query.
        exec(query, QStringLiteral("PRAGMA busy_timeout=%1").arg(BusyTimeoutMs));
        // Only a lock held elsewhere is worth another try; any other error would come back each
        // time.
        if (!begun && !isBusy(lastError))
            throw QlDatabaseError(QStringLiteral("Cannot lock the database: %1").arg(errorText(lastError)),
                                  lastError.nativeErrorCode().toInt());
    }
    if (!begun)
        throw QlDatabaseError(QStringLiteral("The database is locked by another user (%1 attempts): %2")
                                  .arg(tries)
                                  .arg(errorText(lastError)),
                              lastError.nativeErrorCode().toInt());

    ++t_exclusiveDepth;
    try {
        work();
    } catch (...) {
        // The depth goes down before the exception leaves, or the next call in this thread would
        // take itself for nested and run without a transaction.
        --t_exclusiveDepth;
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    --t_exclusiveDepth;
    QSqlQuery commit(db);
    if (!commit.exec(QStringLiteral("COMMIT"))) {
        // Message and code are read before the ROLLBACK, which reuses the query and replaces its
        // error. A failed COMMIT can leave the transaction open, and the next BEGIN on this
        // connection would then fail.
        const QString reason = errorText(commit.lastError());
        const int code = commit.lastError().nativeErrorCode().toInt();
        commit.exec(QStringLiteral("ROLLBACK"));
        throw QlDatabaseError(QStringLiteral("Cannot commit: %1").arg(reason), code);
    }
}
