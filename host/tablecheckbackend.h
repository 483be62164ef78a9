// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TABLECHECKBACKEND_H
#define QL_TABLECHECKBACKEND_H

#include "tablecheck.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

// The store a run of the table check works on. The engine (tablecheck.cpp)
// owns the order of the steps, the reports, the questions, the passwords and
// the orphan rules; a backend does what each step means for its store.

// Problem codes of a verification. Header problems can be cured by taking
// the header from a backup copy; problems that packing cures are mended by a
// pack instead of a rebuild.
namespace RbldProblem {
constexpr int PrimaryIndex = 15;     // the primary index file is missing or does not fit the table
constexpr int SecondaryIndex = 16;
constexpr int FormattedMemo = 96;    // a field a rebuild cannot write; never reported on its own
constexpr int Header = 8961;         // the table header
constexpr int Data = 8962;           // records, blocks, pages
constexpr int Memo = 8963;           // memo values
constexpr int Index = 8965;          // an index inside the store
constexpr int HeaderAlt = 10038;     // another code for a damaged header
}

struct TRbldProblem
{
    int code = 0;
    QString text;
    QString file;           // the file concerned (header and index problems)
    bool header = false;
    bool packCures = false;
};

struct TRbldVerifyResult
{
    bool ran = false;       // false: the table could not be verified (error says why)
    QString error;
    QVector<TRbldProblem> problems;
};

// What the header step found (stores without table headers say so).
struct TRbldHeaderInfo
{
    bool applicable = false;    // the store has table headers at all
    bool readable = false;
    int version = -1;           // 30 ... 70; -1 unknown
    int versionId = 0;          // the file version id the version comes from
    quint32 encryptionCode = 0;
    qint32 recordCount = 0;     // as the header counts them
};

// A counter that is behind the highest value in use.
struct TRbldCounterIssue
{
    QString counter;        // what counts ("fvnum.ntgid", or the table's autoincrement field)
    QString idColumn;       // the column it counts for
    qint64 stored = 0;      // -1 when the counter holds nothing
    qint64 required = 0;    // the value the repair stores
};

// A table's records, for the orphan rules.
struct TRbldRecordSet
{
    QStringList fields;
    QStringList primaryKey;
    QVector<QVector<QVariant>> rows;
    QVector<qint64> handles;    // the backend's handle of each row
};

// Given by the engine to a backend's steps.
class TRbldContext
{
public:
    virtual ~TRbldContext() = default;
    // Throws ERbldAbort when the caller answers RbldAbort.
    virtual void tableProgress(const TRbldTableProgress &progress) = 0;
    // A message of the current phase.
    virtual void message(int code, const QString &text) = 0;
    // A plain message box.
    virtual void showMessage(const QString &text) = 0;
};

class TRbldBackend
{
public:
    virtual ~TRbldBackend() = default;

    // The directory or file the run works on; runs on the same location
    // (compared ignoring case) share their pending orphans.
    virtual QString location() const = 0;
    // Start of a run: work directory, stale locks, opening the store.
    virtual void beginRun() = 0;
    // End of a run; completed: it went through every table.
    virtual void endRun(bool completed) { Q_UNUSED(completed); }
    // "OCHECK.INI" to read; empty when there is none.
    virtual QString ruleFile() const = 0;
    // The tables to check, in order; `only` non-empty: just that one (empty
    // list when it does not exist).
    virtual QStringList tables(const QString &only) const = 0;

    // Step 1.
    virtual TRbldHeaderInfo readHeader(const QString &table) = 0;
    // Step 3: the validity file is out of date / write its stamp.
    virtual bool validityOutOfDate(const QString &table) { Q_UNUSED(table); return false; }
    virtual void fixValidity(const QString &table) { Q_UNUSED(table); }
    // Step 4.
    virtual TRbldVerifyResult verify(const QString &table, TRbldContext &ctx) = 0;
    // Step 5.
    virtual QVector<TRbldCounterIssue> counterIssues(const QString &table) = 0;
    virtual void fixCounter(const QString &table, const TRbldCounterIssue &issue) = 0;
    // Step 6. A file whose existence a rebuild would damage (empty: none).
    virtual QString rebuildObstacle(const QString &table) { Q_UNUSED(table); return {}; }
    // Rebuilds from the readable records; answers how many were kept.
    // Throws QlException (QlPxError with its code) when it fails; the table
    // is then as it was.
    virtual int rebuild(const QString &table, TRbldContext &ctx) = 0;
    // Reads the table again after a repair; throws when it is still damaged.
    virtual void checkRepaired(const QString &table) = 0;
    // Header borrowing; false when the store has no table headers.
    virtual bool canBorrowHeader() const { return false; }
    // The files whose header is taken from the backup directory.
    virtual QStringList headerFiles(const QString &table, const TRbldVerifyResult &result) const
    {
        Q_UNUSED(table);
        Q_UNUSED(result);
        return {};
    }
    // Copies the header of each file from the backup directory; reports
    // what stops it through ctx.showMessage and answers false then.
    virtual bool borrowHeader(const QStringList &files, const QString &backupDir, TRbldContext &ctx)
    {
        Q_UNUSED(files);
        Q_UNUSED(backupDir);
        Q_UNUSED(ctx);
        return false;
    }

    // Step 7: orphans.
    virtual QStringList ruleSections(const QString &table) const = 0;
    // The table a rule's master file names (its extension already ".DB");
    // empty when there is none.
    virtual QString masterTable(const QString &masterFile) const = 0;
    // The name pending orphans keep (upper case).
    virtual QString canonicalName(const QString &table) const = 0;
    virtual TRbldRecordSet readRecords(const QString &table) = 0;
    // The same with only the named columns the table has (any case) and
    // its primary key; a backend may answer all columns.
    virtual TRbldRecordSet readRecords(const QString &table, const QStringList &columns)
    {
        Q_UNUSED(columns);
        return readRecords(table);
    }
    // Deletes the rows (indexes into set.rows) at once: all or none.
    virtual void deleteRecords(const QString &table, const TRbldRecordSet &set,
                               const QVector<int> &rows) = 0;

    // Step 8 (also a repair when every problem is one packing cures).
    virtual void pack(const QString &table, qint32 recordCount, TRbldContext &ctx) = 0;
};

// The backend of a directory of Paradox tables.
std::unique_ptr<TRbldBackend> MakeParadoxRbldBackend(const QString &directory);
// The backend of the live SQLite store of an alias or database name.
std::unique_ptr<TRbldBackend> MakeSqliteRbldBackend(const QString &databaseName);

// "%s", "%d" and "%0:s" of the check's texts, filled in order or by index.
QString RbldFormat(const QString &text, const QStringList &args);

#endif
