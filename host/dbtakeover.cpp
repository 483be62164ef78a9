// SPDX-License-Identifier: LicenseRef-Proprietary
// Taking over the database of an older installation: its Paradox tables
// copied into a new store, and the store completed to the current schema.
#include "dbupgrade.h"
#include "dbupgradesql.h"
#include "idcounterrules.h"

#include "paradoxerror.h"
#include "paradoxtable.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qlsql.h"
#include "qltdatetime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>

using namespace DBUpgradeSql;

namespace {

// Gives the declared column type for a Paradox field. SQLite treats DATE, TIME and TIMESTAMP as
// numeric columns, but the declaration still tells which kind of value a number stands for. Field
// types not listed are kept as BLOB.
QString sqliteType(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::Alpha:
    case QlPxFieldType::Memo:
    case QlPxFieldType::FmtMemo:
        return QStringLiteral("TEXT");
    case QlPxFieldType::Short:
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
    case QlPxFieldType::Logical:
        return QStringLiteral("INTEGER");
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        return QStringLiteral("REAL");
    case QlPxFieldType::Date:
        return QStringLiteral("DATE");
    case QlPxFieldType::Time:
        return QStringLiteral("TIME");
    case QlPxFieldType::Timestamp:
        return QStringLiteral("TIMESTAMP");
    default:
        return QStringLiteral("BLOB");
    }
}

// Logical is stored as INTEGER too but is left out here: this test decides whether a single key
// field can become the table's rowid.
bool isIntegerKind(QlPxFieldType type)
{
    return type == QlPxFieldType::Short || type == QlPxFieldType::Long || type == QlPxFieldType::AutoInc;
}

// A value of the reader as the store keeps it.
QVariant storeValue(const QVariant &value)
{
    // An empty field becomes an invalid QVariant, which is bound as NULL and not as 0 or an empty
    // text.
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QlTDateTime::fromDate(value.toDate());
    case QMetaType::QDateTime:
        return QlTDateTime::fromDateTime(value.toDateTime());
    case QMetaType::QTime:
        // A time is kept as the fraction of a day: 18:00 is 64800000 ms, and 64800000 / 86400000
        // gives 0.75.
        return double(value.toTime().msecsSinceStartOfDay()) / 86400000.0;
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

// Creates one table in the store and fills it from one Paradox file. It runs inside the
// transaction of TakeOverParadoxDatabase and undoes nothing itself; a failure is thrown with the
// file's name, and the caller drops the whole new store.
void copyParadoxTable(QSqlDatabase &db, const QString &file)
{
    // The file name without its last suffix names the table, in lower case: "Config.DB" becomes
    // "config".
    const QString tableName = QFileInfo(file).completeBaseName().toLower();
    try {
        const QlPxTable table(file);
        // An index file holds no rows of its own to take over, so it leaves no table behind.
        if (table.header().isIndexFile())
            return;
        const QVector<QlPxField> &fields = table.fields();
        // The key consists of the first fields of the record. The count from the header is limited
        // to the number of fields, so that a table without fields gets 0 here and fields.at(0) is
        // not reached.
        const int keys = table.header().isKeyed() ? std::min<int>(table.header().keyFieldCount, fields.size()) : 0;
        const bool integerKey = keys == 1 && isIntegerKind(fields.at(0).type);
        QStringList definitions;
        QStringList names;
        for (int i = 0; i < fields.size(); ++i) {
            const QString name = QlSql::quoteIdentifier(fields.at(i).name);
            names.append(name);
            // A single integer key is declared as exactly INTEGER PRIMARY KEY, which makes it
            // SQLite's rowid: ids are kept as they are, and a later insert without an id is given
            // one.
            definitions.append(integerKey && i == 0 ? name + QStringLiteral(" INTEGER PRIMARY KEY")
                                                    : name + u' ' + sqliteType(fields.at(i).type));
        }
        // Other keys become a table constraint over the leading columns; with two key fields a and
        // b it reads PRIMARY KEY (a, b), each name quoted.
        if (keys > 0 && !integerKey)
            definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(names.mid(0, keys).join(QStringLiteral(", "))));
        // The whole table is read into memory before the first statement, so a file that cannot be
        // read fails before anything is created for it.
        const QVector<QlPxRecord> records = table.readAll();

        QSqlQuery query(db);
        const QString create = QStringLiteral("CREATE TABLE %1 (%2)")
                                   .arg(QlSql::quoteIdentifier(tableName), definitions.join(QStringLiteral(", ")));
        if (!query.exec(create))
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), create));
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QlSql::quoteIdentifier(tableName), names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        // Prepared once for all rows; after each exec, addBindValue starts again at the first
        // mark.
        if (!query.prepare(insert))
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), insert));
        for (const QlPxRecord &record : records) {
            // A record with fewer values than the table has fields is filled up with NULL, since
            // each mark needs a value.
            for (int i = 0; i < fields.size(); ++i)
                query.addBindValue(storeValue(i < record.size() ? record.at(i) : QVariant()));
            if (!query.exec())
                throw QlDatabaseError(errorText(query.lastError()));
        }
    } catch (const QlPxError &error) {
        // A protected table gets a message of its own, because the user can do something about it;
        // other reader errors carry the reader's text.
        if (error.code() == QlPxError::Protected)
            throw QlException(QStringLiteral("Table \"%1\" is protected by a password; its data cannot be read.")
                                  .arg(QFileInfo(file).fileName()));
        throw QlException(QStringLiteral("Table \"%1\" cannot be read: %2").arg(QFileInfo(file).fileName(), error.message()));
    } catch (const QlException &error) {
        throw QlException(QStringLiteral("Table \"%1\" cannot be copied: %2").arg(QFileInfo(file).fileName(), error.message()));
    }
}

} // namespace

namespace DBUpgrade {

// The name lies in the store's own folder, so MoveStoreIntoPlace has to rename within one folder:
// "data/x.sqlite" gives "data/x.sqlite.takeover".
QString TakeOverWorkFile(const QString &storeFile)
{
    return storeFile + QStringLiteral(".takeover");
}

void RemoveStoreFiles(const QString &path)
{
    // The database file and SQLite's side files go together: a journal or log left behind could be
    // applied to a new database of the same name. A file that is not there is passed over.
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

void MoveStoreIntoPlace(const QString &workFile, const QString &storeFile)
{
    // Connections must be closed before the test below, since an open one of this program would
    // keep the log file in existence.
    QlDatabase::closeAll();
    // The last connection gone, SQLite has written its log into the file and
    // removed it; a log still there belongs to a connection of someone else,
    // and the file alone would lack what the log holds.
    if (QFileInfo::exists(workFile + QStringLiteral("-wal")))
        throw QlException(QStringLiteral("The new database \"%1\" is still in use.").arg(workFile));
    // An existing store is not replaced. QFile::rename would refuse as well, but without telling
    // this reason.
    if (QFileInfo::exists(storeFile))
        throw QlException(QStringLiteral("The database \"%1\" exists already.").arg(storeFile));
    if (!QFile::rename(workFile, storeFile))
        throw QlException(QStringLiteral("The new database cannot be renamed to \"%1\".").arg(storeFile));
}

void TakeOverParadoxDatabase(const QString &directory, const QString &storeFile,
                             const std::function<void(int, const QString &)> &progress)
{
    // Tested before anything is created, so that a refused call leaves the disk as it was.
    if (QFileInfo::exists(storeFile))
        throw QlException(QStringLiteral("The database \"%1\" exists already.").arg(storeFile));
    QDir dir(directory);
    // QDir matches name filters without regard to case, so "CONFIG.DB" is found too; the search
    // for the config table below ignores case for the same reason.
    const QStringList files = dir.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name);
    if (files.isEmpty())
        throw QlException(QStringLiteral("There are no Paradox tables in \"%1\".").arg(directory));
    const bool hasConfig = std::any_of(files.cbegin(), files.cend(), [](const QString &name) {
        return name.compare(QStringLiteral("config.db"), Qt::CaseInsensitive) == 0;
    });
    if (!hasConfig)
        throw QlException(QStringLiteral("\"%1\" holds no table \"config\": it is not a database of this program.")
                              .arg(directory));

    // SQLite creates a missing database file but not a missing folder.
    if (!QDir().mkpath(QFileInfo(storeFile).absolutePath()))
        throw QlException(QStringLiteral("The folder of \"%1\" cannot be created.").arg(storeFile));
    // The store is built under this name and gets its final one when complete, so storeFile does
    // not exist half filled. Leftovers of an interrupted run are removed first; their tables would
    // make CREATE TABLE fail.
    const QString temp = storeFile + QStringLiteral(".new");
    RemoveStoreFiles(temp);
    const QString connectionName = QStringLiteral("DBUpgrade.takeover");
    try {
        {
            // db and query live in a block of their own: Qt wants the last object using a
            // connection gone before removeDatabase is called.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(temp);
            if (!db.open())
                throw QlDatabaseError(QStringLiteral("Cannot create \"%1\": %2").arg(temp, errorText(db.lastError())));
            QSqlQuery query(db);
            // One transaction spans all tables; without it SQLite would commit, and write to disk,
            // after each inserted row.
            if (!query.exec(QStringLiteral("BEGIN")))
                throw QlDatabaseError(errorText(query.lastError()));
            for (int i = 0; i < files.size(); ++i) {
                // Reported before each file, so the value counts the files already done: with four
                // files it goes 0, 25, 50, 75. The 100 follows after the rename.
                if (progress)
                    progress(int(i * 100 / files.size()), files.at(i));
                copyParadoxTable(db, dir.filePath(files.at(i)));
            }
            if (!query.exec(QStringLiteral("COMMIT")))
                throw QlDatabaseError(errorText(query.lastError()));
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    } catch (...) {
        // Leaving the block has destroyed db and query, so the connection can be removed. That
        // comes before the files are deleted, since an open file cannot be deleted on every
        // platform.
        QSqlDatabase::removeDatabase(connectionName);
        RemoveStoreFiles(temp);
        throw;
    }
    if (!QFile::rename(temp, storeFile)) {
        RemoveStoreFiles(temp);
        throw QlException(QStringLiteral("The database \"%1\" cannot be created.").arg(storeFile));
    }
    if (progress)
        progress(100, QString());
}

// Brings an existing store up to the current schema by comparing it with a freshly built one,
// attached as "fresh". The order matters: missing tables first, then missing columns, then the
// indexes that may need those columns, then texts, modules and id counters. Rows already there are
// kept. The returned lines tell which tables, columns and modules were added; indexes, texts and
// counters are not reported.
QStringList CompleteStore()
{
    QStringList report;
    // The current schema with its seed rows, built aside and read from there.
    QTemporaryDir scratch;
    // The folder is deleted when this object goes out of scope at the end of the function, after
    // "fresh" has been detached.
    if (!scratch.isValid())
        throw QlException(QStringLiteral("No temporary folder for the current schema."));
    const QString freshFile = scratch.filePath(QStringLiteral("schema.sqlite"));
    const QString connectionName = QStringLiteral("DBUpgrade.schema");
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(freshFile);
            if (!db.open())
                throw QlDatabaseError(errorText(db.lastError()));
            // The schema is built through a connection of its own, closed before the file is
            // attached to the live one.
            QlDatabase::createSchema(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    } catch (...) {
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }

    QSqlDatabase db = QlDatabase::connection(kAlias);
    {
        // Not inside a transaction: SQLite refuses that.
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS fresh"));
        attach.addBindValue(freshFile);
        if (!attach.exec())
            throw QlDatabaseError(errorText(attach.lastError()));
    }
    // Names are lowered because SQLite ignores case in column names. A table that does not exist
    // gives an empty list, so the tests with contains() below also cover a missing table.
    const auto columnsOf = [](const QString &schema, const QString &table) {
        QSqlQuery query = sqliteSql(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, QlSql::quoteIdentifier(table)));
        QStringList names;
        while (query.next())
            names << query.value(1).toString().toLower();
        return names;
    };
    try {
        // The changes are made in one runExclusive call. An exception inside leaves it for the
        // catch below, which detaches "fresh" and passes the error on.
        QlDatabase::runExclusive(kAlias, [&] {
            QSet<QString> present;
            {
                QSqlQuery query = sqliteSql(QStringLiteral("SELECT lower(name) FROM main.sqlite_master WHERE type='table'"));
                while (query.next())
                    present.insert(query.value(0).toString());
            }
            QVector<QPair<QString, QString>> missing;
            {
                // Names starting with "sqlite" belong to SQLite's own tables, which cannot be
                // created by a statement. Sorting by rowid lists the tables in the order the
                // schema holds them.
                QSqlQuery query = sqliteSql(QStringLiteral(
                    "SELECT name, sql FROM fresh.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
                while (query.next()) {
                    if (!present.contains(query.value(0).toString().toLower()))
                        missing.append({query.value(0).toString(), query.value(1).toString()});
                }
            }
            static const QRegularExpression createIndex(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+"),
                                                        QRegularExpression::CaseInsensitiveOption);
            for (const auto &[name, sql] : std::as_const(missing)) {
                report << QStringLiteral("Tabelle \"%1\" neu angelegt / table \"%1\" created").arg(name);
                // SQLite stores the CREATE statement without a database name, so running it here
                // creates the table in main and not in fresh.
                sqliteSql(sql);
                const QString quoted = QlSql::quoteIdentifier(name);
                // SELECT * is possible because the table was just created from the same statement
                // and has the same columns in the same order. It brings the seed rows along.
                sqliteSql(QStringLiteral("INSERT INTO main.%1 SELECT * FROM fresh.%1").arg(quoted));
                QSqlQuery indexes(db);
                // Indexes that SQLite makes for a PRIMARY KEY or UNIQUE clause have no SQL text;
                // they came with the table itself.
                indexes.prepare(QStringLiteral("SELECT sql FROM fresh.sqlite_master WHERE type='index' AND tbl_name=? "
                                               "AND sql IS NOT NULL"));
                indexes.addBindValue(name);
                if (!indexes.exec())
                    throw QlDatabaseError(errorText(indexes.lastError()));
                QStringList statements;
                while (indexes.next())
                    statements << indexes.value(0).toString();
                for (QString statement : std::as_const(statements)) {
                    // An older index of the same name elsewhere keeps its name.
                    const QRegularExpressionMatch m = createIndex.match(statement);
                    // "CREATE UNIQUE INDEX a ON t" becomes "CREATE UNIQUE INDEX IF NOT EXISTS a ON
                    // t". Index names are shared by the whole database, so without this an index a
                    // on another table would end the completion with an error.
                    if (m.hasMatch())
                        statement.replace(0, m.capturedLength(), m.captured(0) + QStringLiteral("IF NOT EXISTS "));
                    sqliteSql(statement);
                }
            }

            // Columns the older tables lack, with the current schema's
            // default (rows already there take it as well). A key or a
            // NOT NULL cannot be added to a table that has rows; such a
            // column is added as a plain one.
            {
                // By now each of these tables exists in main: those that were missing have just
                // been created, and they yield no column to add.
                QStringList common;
                {
                    QSqlQuery query = sqliteSql(QStringLiteral(
                        "SELECT name FROM fresh.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
                    while (query.next())
                        common << query.value(0).toString();
                }
                for (const QString &table : std::as_const(common)) {
                    const QString quoted = QlSql::quoteIdentifier(table);
                    const QStringList have = columnsOf(QStringLiteral("main"), table);
                    QSqlQuery info = sqliteSql(QStringLiteral("PRAGMA fresh.table_info(%1)").arg(quoted));
                    QList<QStringList> wanted;
                    // The columns are collected before the first ALTER TABLE, so the table is not
                    // changed while its description is being read. Fields 1, 2 and 4 of table_info
                    // are name, type and default.
                    while (info.next()) {
                        const QString column = info.value(1).toString();
                        if (!have.contains(column.toLower()))
                            wanted.append({column, info.value(2).toString(),
                                           info.value(4).isNull() ? QString() : info.value(4).toString()});
                    }
                    for (const QStringList &column : std::as_const(wanted)) {
                        QString definition = QlSql::quoteIdentifier(column.at(0)) + u' ' + column.at(1);
                        // The default is SQL text already, with quotes where it is a string, and
                        // is therefore appended as it stands: a column n of type INTEGER with
                        // default 0 is added as n INTEGER DEFAULT 0.
                        if (!column.at(2).isEmpty())
                            definition += QStringLiteral(" DEFAULT ") + column.at(2);
                        sqliteSql(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2").arg(quoted, definition.trimmed()));
                        const QString value = column.at(2).isEmpty() ? QStringLiteral("-") : column.at(2);
                        report << QStringLiteral("Spalte \"%1.%2\" ergänzt (Vorgabe %3) / column \"%1.%2\" added "
                                                 "(default %3)")
                                      .arg(table, column.at(0), value);
                    }
                }
            }

            // Tables taken over from Paradox files arrive without the
            // indexes the navigators and printouts open by name: give each
            // table the current schema's indexes it lacks, where its columns
            // allow one (an index over a column the older table does not
            // have is left out; the upgrade steps add such columns first).
            {
                // Read only now, so that the indexes created along with the missing tables are
                // counted as present.
                QSet<QString> presentIndexes;
                {
                    QSqlQuery query = sqliteSql(QStringLiteral("SELECT lower(name) FROM main.sqlite_master WHERE type='index'"));
                    while (query.next())
                        presentIndexes.insert(query.value(0).toString());
                }
                QVector<QPair<QString, QString>> wanted;
                {
                    QSqlQuery query = sqliteSql(QStringLiteral(
                        "SELECT name, sql FROM fresh.sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY rowid"));
                    while (query.next())
                        if (!presentIndexes.contains(query.value(0).toString().toLower()))
                            wanted.append({query.value(0).toString(), query.value(1).toString()});
                }
                for (const auto &[name, sql] : std::as_const(wanted)) {
                    QSqlQuery create(db);
                    // Each index gets a savepoint of its own, because an index may fail here
                    // without ending the completion, for example a unique one over rows with
                    // duplicates. ROLLBACK TO undoes the attempt but keeps the savepoint open, so
                    // RELEASE follows in both cases.
                    sqliteSql(QStringLiteral("SAVEPOINT takeover_index"));
                    if (create.exec(sql)) {
                        sqliteSql(QStringLiteral("RELEASE takeover_index"));
                    } else {
                        sqliteSql(QStringLiteral("ROLLBACK TO takeover_index"));
                        sqliteSql(QStringLiteral("RELEASE takeover_index"));
                    }
                }
            }

            // Texts of this program that the older table lacks.
            const QStringList mainLang = columnsOf(QStringLiteral("main"), QStringLiteral("lang"));
            const QStringList freshLang = columnsOf(QStringLiteral("fresh"), QStringLiteral("lang"));
            const QStringList key{QStringLiteral("lfkmodid"), QStringLiteral("llang"), QStringLiteral("lid")};
            // Without all three key columns a text could not be matched with its counterpart, so
            // such a table gets no texts.
            if (std::all_of(key.cbegin(), key.cend(), [&](const QString &c) { return mainLang.contains(c); })) {
                QStringList common;
                // Columns are listed by name, since added ones stand at the end of the older table
                // and the order can differ from the fresh one. Columns known to one side alone are
                // left out.
                for (const QString &c : freshLang)
                    if (mainLang.contains(c))
                        common << c;
                const QString list = common.join(QStringLiteral(", "));
                sqliteSql(QStringLiteral("INSERT INTO main.lang (%1) SELECT %1 FROM fresh.lang f WHERE NOT EXISTS "
                                         "(SELECT 1 FROM main.lang m WHERE m.lfkmodid=f.lfkmodid AND m.llang=f.llang "
                                         "AND m.lid=f.lid)")
                              .arg(list));
                // Texts the older table holds in a wording of ours that was
                // wrong.
                RenewReplacedTexts();
            }

            // Plug-ins of the older system cannot be loaded here.
            const QStringList mainModules = columnsOf(QStringLiteral("main"), QStringLiteral("modules"));
            // A module row naming a .dll takes the file name the current schema has for the same
            // modID. The EXISTS condition keeps modules unknown to the current schema unchanged;
            // without it their name would be set to NULL.
            if (mainModules.contains(QStringLiteral("modid")) && mainModules.contains(QStringLiteral("moddllname")))
                sqliteSql(QStringLiteral(
                    "UPDATE main.modules SET modDLLName=(SELECT f.modDLLName FROM fresh.modules f WHERE "
                    "f.modID=modules.modID) WHERE lower(modDLLName) LIKE '%.dll' AND EXISTS (SELECT 1 FROM "
                    "fresh.modules f WHERE f.modID=modules.modID)"));
            // The modules this system ships that the older installation did
            // not have: installed as in a new database, since nothing else
            // would ever install them. A row the older table has stays as it
            // is (a module switched off there stays off).
            if (mainModules.contains(QStringLiteral("modid"))) {
                QStringList common;
                for (const QString &c : columnsOf(QStringLiteral("fresh"), QStringLiteral("modules")))
                    if (mainModules.contains(c))
                        common << c;
                QStringList added;
                {
                    // The names for the report are read before the INSERT; afterwards the same
                    // condition would find no missing module.
                    QSqlQuery query = sqliteSql(QStringLiteral(
                        "SELECT modID, modName, modDLLName FROM fresh.modules f WHERE NOT EXISTS "
                        "(SELECT 1 FROM main.modules m WHERE m.modID=f.modID) ORDER BY modID"));
                    while (query.next())
                        added << QStringLiteral("Modul \"%1\" (%2) ergänzt / module \"%1\" (%2) added")
                                     .arg(query.value(2).toString(), query.value(1).toString());
                }
                const QString list = common.join(QStringLiteral(", "));
                sqliteSql(QStringLiteral("INSERT INTO main.modules (%1) SELECT %1 FROM fresh.modules f WHERE NOT EXISTS "
                                         "(SELECT 1 FROM main.modules m WHERE m.modID=f.modID)")
                              .arg(list));
                report << added;
            }

            // The id counters: the tables came with ids of their own, and a
            // counter left behind them would hand out an id in use.
            for (const TIdCounterRule &rule : IdCounterRules) {
                const QString counter = QLatin1String(rule.counterTable);
                const QString column = QLatin1String(rule.column);
                const QString table = QLatin1String(rule.table);
                const QString idColumn = QLatin1String(rule.idColumn);
                // A rule whose counter or id column is absent from this store is skipped;
                // columnsOf gives an empty list for an absent table.
                if (!columnsOf(QStringLiteral("main"), counter).contains(column.toLower())
                    || !columnsOf(QStringLiteral("main"), table).contains(idColumn.toLower()))
                    continue;
                QSqlQuery highest = sqliteSql(
                    QStringLiteral("SELECT max(%1) FROM main.%2").arg(QlSql::quoteIdentifier(idColumn), QlSql::quoteIdentifier(table)));
                // The counter must be at least one above the highest id: with ids up to 41 it is
                // 42. For an empty table max() is NULL, read as 0, and a negative maximum is
                // raised to 0, so both give 1.
                const qint64 required = (highest.next() ? std::max<qint64>(highest.value(0).toLongLong(), 0) : 0) + 1;
                highest.finish();
                QSqlQuery rows = sqliteSql(QStringLiteral("SELECT count(*) FROM main.%1").arg(QlSql::quoteIdentifier(counter)));
                const bool hasRow = rows.next() && rows.value(0).toLongLong() > 0;
                rows.finish();
                QSqlQuery set(db);
                if (hasRow)
                    set.prepare(QStringLiteral("UPDATE main.%1 SET %2=? WHERE rowid=(SELECT min(rowid) FROM main.%1) "
                                               "AND (%2 IS NULL OR %2<?)")
                                    .arg(QlSql::quoteIdentifier(counter), QlSql::quoteIdentifier(column)));
                else
                    set.prepare(QStringLiteral("INSERT INTO main.%1 (%2) VALUES (?)")
                                    .arg(QlSql::quoteIdentifier(counter), QlSql::quoteIdentifier(column)));
                set.addBindValue(required);
                // The UPDATE has two marks, the new value and the limit it is compared with; the
                // INSERT has one.
                if (hasRow)
                    set.addBindValue(required);
                if (!set.exec())
                    throw QlDatabaseError(errorText(set.lastError()));
            }
        });
    } catch (...) {
        QSqlQuery detach(db);
        // The result is not looked at, so that the error already under way reaches the caller.
        detach.exec(QStringLiteral("DETACH DATABASE fresh"));
        throw;
    }
    QSqlQuery detach(db);
    // Detached so that the temporary file is released and a later call can attach under the same
    // name again.
    if (!detach.exec(QStringLiteral("DETACH DATABASE fresh")))
        throw QlDatabaseError(errorText(detach.lastError()));
    return report;
}

bool IsParadoxDirectory(const QString &path)
{
    const QFileInfo info(path);
    // One readable file ending in .db is enough, and its content is not examined.
    // TakeOverParadoxDatabase asks for more, namely a config table.
    return info.isDir()
           && !QDir(path).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable).isEmpty();
}

// Copies the files lying directly in the folder, hidden ones included, but no subfolders. The
// target folder must exist, and files of the same name there are overwritten. A failure is thrown
// and leaves the files copied so far in place.
void CopyDirectoryFiles(const QString &directory, const QString &target)
{
    const QDir from(directory);
    const QStringList files = from.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        QFile in(from.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            throw QlException(QStringLiteral("\"%1\" cannot be read: %2").arg(in.fileName(), in.errorString()));
        QFile out(QDir(target).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw QlException(QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
        while (!in.atEnd()) {
            // Read in pieces of 1 << 20 = 1048576 bytes, so a large file does not have to fit into
            // memory; 2.5 MiB take three reads.
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw QlException(QStringLiteral("\"%1\" cannot be read: %2").arg(in.fileName(), in.errorString()));
            // A piece written in part, as on a full disk, counts as a failure.
            if (out.write(chunk) != chunk.size())
                throw QlException(
                    QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
        }
        // QFile buffers what is written; an error in the last piece would go unnoticed if it were
        // left to the closing in the destructor.
        if (!out.flush())
            throw QlException(QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
    }
}

} // namespace DBUpgrade
