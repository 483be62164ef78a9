// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVIMPORT_H
#define QL_FVIMPORT_H

#include "fvexport.h"
#include "fvrecords.h"
#include "qldataset.h"
#include "qlimport.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>


namespace Korv {

class TFVNav;

// The film module's import: an export container of this module (formats
// FVOldestReadableFormat to FVNewestReadableFormat) or an export file of the 2.x generation is
// checked, unpacked into a temporary folder, and merged into the live film
// tables with new ids. The merge first settles every clash of names and
// dates (asking the user where the options say so) and then writes all of
// it in one transaction: an import that fails changes nothing.

// ---- Work tables

// The rows of a Paradox table read into memory and browsed like any data
// set, so that the record classes read them as they read live rows. Dates
// come as day numbers, memos as text, fixed binary columns as bytes.
class TFVWorkTable : public TQlWorkTable
{
public:
    TFVWorkTable();
    // Reads the table file (and its memo file). Throws QlPxError when the
    // file cannot be read or is damaged.
    explicit TFVWorkTable(const QString &fileName);

    // A work table without a file has no rows to read again: opening it is
    // a mistake of the caller here, not an empty table.
    void open() override;
    // Throws QlException naming this table and the first column it lacks.
    void RequireColumns(const QStringList &columns) const;
};

// ---- The file to import

enum TFVFileKind { fkNone = 0, fk2x = 2, fkContainer = 3 };

// FormatNumber: a container's format number; a 2.x file's version (0
// "QL20", 1 "QL21"). Names: the configurations.
using TFVImportFileInfo = TQlImportFileInfo;

// Classifies and checks a file (the first disk of a 2.x set, or a
// container) and reads its date range and configuration names.
TFVImportFileInfo FVReadFileHeader(const QString &path);

// A file name taken from an archive or a container as it may be written
// into the work folder: the bare name in lower case; empty when the name is
// not a plain file name (folders, "..", drive letters, control characters).
QString FVSafeFileName(const QString &name);

// Unpacks a container: every file chunk is written to dir, unpacked there
// as ZIP archive and deleted again. Throws QlException with a text for the
// user when the container is damaged, of another module, too new or too
// old, or the archive is damaged.
void FVExtractContainer(const QString &file, const QString &dir, const TFVProgress &progress = {});
// Unpacks every entry of the ZIP archive zipFile into dir under its bare
// name. Throws QlException (damaged archive, unsafe entry names).
void FVUnzip(const QString &zipFile, const QString &dir, const TFVProgress &progress = {});

// ---- What is imported

// How rows of the work tables are read into records.
enum class TFVRowFormat {
    Current,   // the columns of the live tables
    ExpV3,     // a container of format 3: measurements lose their time of day
    Gen20,     // tables of the 2.x generation
};

struct TFVSourceAct
{
    TFVWorkTable *Table = nullptr;
    int Row = -1;
    int32_t SourceID = -1;
};

struct TFVSourceNom
{
    TFVWorkTable *Table = nullptr;
    int Row = -1;
    int32_t SourceID = -1;
    double Date = 0;
    QVector<TFVSourceAct> Acts;
};

struct TFVSourceComb
{
    TFVWorkTable *Table = nullptr;
    int Row = -1;
    int32_t SourceID = -1;
    QString Name;
    QVector<TFVSourceNom> Noms;
};

struct TFVSourceGroup
{
    QString Name;   // used when groups are matched by name
    QString Note;
    QVector<TFVSourceComb> Combs;
};

// A documentation row of a determination of reference values.
struct TFVSourceDoc
{
    int32_t NomID = -1;
    int32_t Overlap = 0;
    int32_t ActID = -1;
    int32_t ParentNomID = -1;
    double NomDate = 0;
    double ActDate = 0;
};

struct TFVImportSource
{
    TFVRowFormat Format = TFVRowFormat::Current;
    QVector<TFVSourceGroup> Groups;
    QVector<TFVSourceDoc> Docs;
    std::vector<std::unique_ptr<TFVWorkTable>> Tables;   // the rows point into these

    TFVWorkTable *AddTable(const QString &fileName);
    int CombCount() const;
};

// The work tables of an unpacked container in dir ("expcomb.db",
// "expnom.db", "expact.db", "expnomdo.db" when present), as one source
// group: configurations in the order of their ids, each with its reference
// values, each with its measurements. Throws QlException when a table is
// missing, damaged or lacks a column, and when formatNumber is older than
// the oldest format read here. progress: 17 steps.
TFVImportSource FVLoadContainerSource(const QString &dir, int formatNumber, const TFVProgress &progress = {});

// ---- Merging

struct TFVImportOptions : TQlImportOptions
{
    enum Target {
        NewGroup,        // one new group named NewGroupName
        ExistingGroup,   // the group GroupID
        GroupsByName,    // each source group into the live group of its name
    };
    Target Mode = NewGroup;
    // An existing configuration of the same name takes the data without
    // asking (TakeNoms: the same for a reference value of the same date).
    bool MergeCombs = false;
    // GroupsByName: a live group of the same name takes the data; otherwise
    // such a group is skipped with everything in it. A group without a
    // namesake is created.
    bool MergeGroups = false;
};

// What the user decided about a configuration or reference value that
// exists already.
using TFVClashAnswer = TQlClashAnswer;
// name: the configuration's name; taken tells whether a name is in use in
// the target group (live, or created by this import).
using TFVCombClash = TQlNameClash;
// ownerName: the configuration's name; taken tells whether a date is in use
// in the target configuration.
using TFVNomClash = TQlDateClash;

struct TFVImportStats : TQlImportStats
{
    int Combs = 0;    // created
    int Acts = 0;     // created
    int Docs = 0;     // documentation rows written
    // Configurations created with a film type (its number, FID) this
    // installation does not have: their LK and gradients have no value
    // until a film type of that number is set up. Name and film type each.
    QList<std::pair<QString, int32_t>> MissingFilmTypes;
    // The groups that received data (created or taken), in import order.
    QList<int32_t> GroupIDs;
};

// The sentence that names the missing film types of an import ("" for
// none): each film type number with the configurations that use it.
QString FVMissingFilmTypesText(const TFVImportStats &stats);

class TFVImportMerger : public TQlImportMerger
{
public:
    explicit TFVImportMerger(const QString &databaseName);

    // Asked for each clash the options do not settle; without a handler
    // the record is skipped.
    TFVCombClash OnCombClash;
    TFVNomClash OnNomClash;
    // While writing: group, configuration and reference value being
    // imported, position of maximum (10 per configuration).
    std::function<void(const QString &group, const QString &comb, const QString &nom, qint64 position,
                       qint64 maximum)>
        OnProgress;

    // Settles the clashes, then writes everything inside one transaction.
    // New records get new ids (FVNewID); a new measurement gets the next
    // free number among the live measurements of its reference value and
    // date-time. Documentation rows go with reference values created here
    // when their measurement was imported too. Throws on any failure; the
    // database is then as it was.
    TFVImportStats Run(const TFVImportSource &source, const TFVImportOptions &options);
};

// The export formats this module reads (older ones it cannot, newer ones it
// does not know).
constexpr int32_t FVOldestReadableFormat = 3;
constexpr int32_t FVNewestReadableFormat = FVExportFormat;

// The module's answer to the host's MM_CHECK_FILE_VERSION and the module
// message's: 0 when this module reads that format, 1 when it is too new, -1
// when it is too old.
int32_t FVCheckFileVersion(intptr_t formatNumber);

} // namespace Korv

#endif
