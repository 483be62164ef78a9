// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TABLECHECK_H
#define QL_TABLECHECK_H

#include "qlexception.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// The table check and repair engine.
//
// It runs the same steps over one of two stores, through a backend each:
//  - the live SQLite store of an alias ("Quil3", "QuilDB"): verification is
//    SQLite's integrity check of the table plus a read of every row through
//    the data-set layer; the autoincrement check checks the id counter tables
//    ("fvnum", "manum", "dinum") against the highest id in use; a rebuild
//    copies the readable rows into a fresh table in one transaction; packing
//    is VACUUM;
//  - a directory of Paradox tables (an older installation's database, before
//    it is taken over): header, validity file (.VAL), password, verification
//    of the blocks and the primary index, the autoincrement value of the
//    header, rebuild from the readable records, header borrowing from a
//    backup copy, packing by writing the table anew.
// The orphan rules of "OCHECK.INI" work the same on both.
//
// The engine knows nothing of windows: everything it reports or asks goes
// through the callbacks of TRbldCallbacks. Its texts are the built-in English
// texts of the check (RbldText), since the check must work while the language
// table is unusable; every report carries the text's number as well.

// What a run repairs.
enum TRbldRepairMode {
    rmReportOnly = 0,       // report only, change nothing
    rmRebuildErrors = 1,    // rebuild tables with errors (the database check)
    rmRebuildAll = 2,       // rebuild every table
    rmRebuildOnly = 3,      // skip the verification and rebuild every table
};

// Phase of a report to the database callback.
enum TRbldPhase : quint8 {
    rpVerify = 0,
    rpRepair = 1,           // rebuild or repair
    rpPack = 2,
    rpOrphans = 3,
};

// State of a report to the database callback.
enum TRbldState : quint8 {
    rsBegin = 0,
    rsMessage = 1,
    rsEnd = 2,
};

// Kind of a report to the table callback.
enum TRbldTableKind {
    tkVerify = 0,           // verification of the table
    tkRebuild = 1,          // rebuild of the table
    tkOrphans = 2,          // orphan detection: percentage of detail records done
    tkPack = 3,             // packing: percentage, text and record count
};

// What the verification of a table is doing while it reports (kind 0 and 1).
// Only the stages rsgData and rsgIndex go through the records, so only their
// percentages say how far the table is done.
enum TRbldStage : quint8 {
    rsgNone = 0,
    rsgHeader = 1,          // reading and checking the header
    rsgData = 2,            // reading the records
    rsgWrite = 4,           // writing the rebuilt table
    rsgIndex = 6,           // checking the primary index
};

// Answers of the two progress callbacks.
constexpr int RbldContinue = 0;
constexpr int RbldAbort = 2;    // ends the run silently (ERbldAbort)

// A report to the database callback.
struct TRbldProgress
{
    qint16 percent = 0;         // overall: round(i x 100 / n) for the i-th of n tables
    TRbldPhase phase = rpVerify;
    TRbldState state = rsBegin;
    QString tableName;          // the current table (its file name for Paradox tables)
    qint16 errorCode = 0;       // number of the message's text (RbldText); 0 for none
    QString message;            // state rsMessage: the text of the message
};

// A report to the table callback.
struct TRbldTableProgress
{
    TRbldTableKind kind = tkVerify;
    int percent = 0;            // 0 to 100
    TRbldStage stage = rsgNone; // kinds 0 and 1
    // Kind 3 (and 1): a progress text. While records are copied it ends in the
    // number of records done ("Copying records 120"); other texts start with
    // "Reading", "Writing" or "Sorting".
    QString text;
    qint32 recordCount = 0;     // kind 3: records of the table before packing
};

// The answer of the master-password prompt.
struct TRbldPasswordAnswer
{
    enum Result { Accepted, Skipped, Aborted };
    Result result = Skipped;
    QString key;                // the protection key the password belongs to
    QString password;
};

// What the engine reports and asks. Every member may be empty: then reports
// are dropped, the password prompt is skipped, questions are answered No and
// the backup directory is not given.
struct TRbldCallbacks
{
    // Both answer RbldContinue to go on, RbldAbort to end the run.
    std::function<int(const TRbldProgress &)> databaseProgress;
    std::function<int(const TRbldTableProgress &)> tableProgress;
    // The master-password prompt for a protected table: its name, the known
    // protection keys (tried in order) and the table's encryption code.
    std::function<TRbldPasswordAnswer(const QString &tableName, const QStringList &keys,
                                      quint32 encryptionCode)>
        askPassword;
    // A Yes/No question (texts 2014 and 2022): true for Yes.
    std::function<bool(const QString &question)> confirm;
    // The directory of a backup copy of the database, for borrowing a table
    // header; empty when the user cancels.
    std::function<QString(const QString &tableName)> askBackupDirectory;
    // A plain message box (2217, 2221, 2222, 2223 while borrowing a header).
    std::function<void(const QString &text)> showMessage;
};

// A run ended silently: a callback answered RbldAbort or the password prompt
// was aborted. Callers show nothing for it.
class ERbldAbort : public QlException
{
public:
    ERbldAbort() : QlException(QStringLiteral("Operation aborted")) {}
};

// A detail record kept as an orphan but not deleted.
struct TPendingOrphan
{
    QString tableName;          // upper case
    QStringList keyFields;      // the table's primary-index fields
    QVariantList keyValues;
    int run = 0;                // number of the run that found it
};

class TRbldBackend;

// The engine. One object keeps the known passwords and the pending orphans
// from run to run; Instance() is the program's one.
class TTableCheck
{
public:
    TTableCheck();
    ~TTableCheck();
    TTableCheck(const TTableCheck &) = delete;
    TTableCheck &operator=(const TTableCheck &) = delete;

    static TTableCheck &Instance();

    // Registers a master password under a protection key (empty: tables
    // without a protection key). The key's entry is created when missing; a
    // password whose code under the key is new is remembered. Throws what
    // applying the key throws.
    void RegisterPassword(const QString &key, const QString &password);

    // Checks every table of a database, or only `tableName`.
    //  isAlias true:  `name` is the alias or database name of the live store
    //                 ("Quil3"); its rule file is "OCHECK.INI" in the folder of
    //                 the database file, else in the data folder.
    //  isAlias false: `name` is a directory of Paradox tables ("*.DB"), with
    //                 its rule file "OCHECK.INI" beside them.
    // Throws QlException for what ends a run (no tables: text 2002, database
    // in use: 2013, rule-file errors, 2023, 2024) and ERbldAbort for an abort.
    void Run(const QString &name, bool isAlias, TRbldRepairMode repairMode, bool pack,
             const TRbldCallbacks &callbacks, const QString &tableName = QString());

    // The same over any backend (tests, other stores).
    void Run(TRbldBackend &backend, TRbldRepairMode repairMode, bool pack,
             const TRbldCallbacks &callbacks, const QString &tableName = QString());

    QVector<TPendingOrphan> PendingOrphans() const { return m_pending; }
    // Number of the last run on the current location (1 for the first).
    int RunNumber() const { return m_runNumber; }

private:
    friend class TRbldRun;
    struct KnownKey
    {
        QString key;
        QStringList passwords;
        QVector<quint32> codes;
    };
    QVector<KnownKey> m_keys;
    QVector<TPendingOrphan> m_pending;
    QString m_location;         // the previous run's directory or database file
    int m_runNumber = 0;
};

// The built-in English text of a number of the check (2001 ...); empty for a
// number without text.
QString RbldText(int id);

#endif
