// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLIMPORT_H
#define QL_QLIMPORT_H

#include "qllib_export.h"

#include "qlexchange.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>

class TQlNewIDBlocks;

// What the modules' imports share below their tables: what a file holds, the
// options and counts every import has, how a clash of names or dates is
// settled, and the frame of a merge (plan first, then write everything in one
// transaction). Each module keeps its tables, its record readers and its
// merge rules.

// ---- The file

// What the wizard shows of a file before anything is unpacked.
struct TQlImportFileInfo
{
    int FileKind = 0;        // the module's kind of file; 0: nothing to import
    // A container: its format number; a module's older files: their version.
    int FormatNumber = 0;
    double FromDate = 0;
    double ToDate = 0;
    QStringList Names;       // the top-level records the file holds
    // What the user is told about the file (empty when nothing), and whether
    // it is an error or a notice.
    QString Message;
    bool MessageIsError = false;

    // Takes the format, the date range and the names of a readable container.
    void TakeContainer(const TQlContainerHead &head, int fileKind);
};

// The wizard's look at a container before anything is unpacked, by a
// module's rule and its table of header verdicts: a readable one gives its
// format, dates and names as fileKind; any other verdict the message of its
// row (text: the module's texts) and whether that is an error.
QL_LIB_EXPORT TQlImportFileInfo QlReadImportHead(const QString &path, const TQlContainerRule &rule,
                                                 const TQlHeadText *texts, int rows, int fileKind,
                                                 QString (*text)(int32_t id, const QString &fallback));
template <int N>
TQlImportFileInfo QlReadImportHead(const QString &path, const TQlContainerRule &rule, const TQlHeadText (&texts)[N],
                                   int fileKind, QString (*text)(int32_t id, const QString &fallback))
{
    return QlReadImportHead(path, rule, texts, N, fileKind, text);
}

// ---- Options and counts

// What every import asks: a new group or an existing one, and whether a
// reference value of the same date takes the data without asking. A module
// adds what it merges by name.
struct TQlImportOptions
{
    QString NewGroupName;
    int32_t GroupID = -1;    // the existing group
    bool TakeNoms = false;
};

// What every import counts; a module adds its own levels.
struct TQlImportStats
{
    int Groups = 0;          // created
    int Noms = 0;            // created
    int Skipped = 0;         // records left out, with everything below them
};

// ---- Clashes

// What happens to a rename that the clash handler answers with a name or a
// date in use (or an empty name).
enum class TQlRefusedRename {
    Skip,       // the record is left out
    AskAgain,   // the handler is asked again (QL_MAX_CLASH_QUESTIONS times at most)
};

// A handler that keeps answering a name in use must not hold the import up
// for ever: after this many questions the record is left out.
constexpr int QL_MAX_CLASH_QUESTIONS = 100;

// The settled answer to an imported name that exists in the target: Insert
// without asking when takeWithoutAsking; otherwise ask's answer, with a
// Rename's name trimmed and never empty or taken; Skip without a handler.
QL_LIB_EXPORT TQlClashAnswer QlSettleNameClash(bool takeWithoutAsking, const TQlNameClash &ask, const QString &name,
                                              const std::function<bool(const QString &)> &taken,
                                              TQlRefusedRename refused);
// The same for a date below ownerName; a Rename's date is never taken.
QL_LIB_EXPORT TQlClashAnswer QlSettleDateClash(bool takeWithoutAsking, const TQlDateClash &ask,
                                              const QString &ownerName, double date,
                                              const std::function<bool(double)> &taken, TQlRefusedRename refused);

// ---- The merger's frame

class QL_LIB_EXPORT TQlImportMerger
{
public:
    TQlImportMerger(const QString &databaseName, TQlRefusedRename refusedRename);
    virtual ~TQlImportMerger();
    TQlImportMerger(const TQlImportMerger &) = delete;
    TQlImportMerger &operator=(const TQlImportMerger &) = delete;

    const QString &DatabaseName() const { return m_databaseName; }

protected:
    TQlClashAnswer SettleName(bool takeWithoutAsking, const TQlNameClash &ask, const QString &name,
                              const std::function<bool(const QString &)> &taken) const;
    TQlClashAnswer SettleDate(bool takeWithoutAsking, const TQlDateClash &ask, const QString &ownerName,
                              double date, const std::function<bool(double)> &taken) const;
    // The first column of the live target group's row, read by sql with one
    // parameter (the group's id). Throws QlException when there is none: an
    // import never creates rows below a group that is gone.
    QVariant RequireTargetGroup(const QString &sql, int32_t groupId) const;
    // Runs write inside one exclusive transaction; the keys drawn from keys
    // but not handed out go back before the commit. A failure rolls back
    // everything, keys included, and is rethrown.
    void WriteAll(TQlNewIDBlocks &keys, const std::function<void()> &write) const;

private:
    QString m_databaseName;
    TQlRefusedRename m_refusedRename;
};

#endif
