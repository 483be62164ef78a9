// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOEXCHANGE_H
#define QL_MAMMOEXCHANGE_H

#include "qlmammo_export.h"

#include "qlexchange.h"
#include "qlexporttable.h"
#include "qlimport.h"
#include "mammounit.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <memory>

class TQlDataRecord;

// The export and import of a mammography module's data: a range of units of
// one group with their film processors, the tests of a date range and the
// reference values those tests belong to. Both mammography modules keep the
// same hierarchy (group > unit with processors > reference value > tests of
// one or more kinds) under their own table and column names, which each
// module gives here once; the steps are the same.

// One kind of test below a reference value.
struct TQlMammoTestTable
{
    QString Table;          // live table, e.g. "did"
    QString Id;             // its key column
    QString Parent;         // the reference value's key
    QString Date;           // the test's date and time
    QString Deleted;        // the deletion flag
    QString Entw;           // the test's processor; empty when it has none
    QString Counter;        // its column of the id counter table
    QString ExportTable;    // the export table's name without ".db"
};

struct TQlMammoExchangeTables
{
    QString GroupTable, GroupId, GroupName, GroupDeleted;
    QString UnitTable, UnitId, UnitParent, UnitName, UnitStdEntw, UnitDeleted;
    QString EntwTable, EntwId, EntwParent, EntwName, EntwDeleted;
    QString NomTable, NomId, NomParent, NomDate, NomDeleted;
    QVector<TQlMammoTestTable> Tests;
    // The id counter table and its columns for the levels above the tests.
    QString CounterTable, GroupCounter, UnitCounter, EntwCounter, NomCounter;
    // Columns that go into the memo files of the export tables.
    QStringList MemoColumns;
    // The width of each bytes column of the export tables.
    QHash<QString, int> ByteWidths;
    // Bytes columns whose readers take fewer bytes than the width as values
    // (a shorter value from an older table goes padded, unasked, from that
    // many bytes on): see TQlExportTable.
    QHash<QString, int> BytesInUse;

    // The files of an export in the order "data.zip" holds them: "expma",
    // "expem", the test tables, "expnom", each as ".db" and ".mb".
    QStringList ExportFileNames() const;
};

// The live groups, and the live units of group groupId, as id and name in
// the navigator's order (what the export offers). Database failures are
// thrown.
QL_MAMMO_EXPORT QVector<TQlExportItem> QlMammoGroupList(const TQlMammoExchangeTables &tables,
                                                       const QString &databaseName);
QL_MAMMO_EXPORT QVector<TQlExportItem> QlMammoUnitList(const TQlMammoExchangeTables &tables,
                                                      const QString &databaseName, int32_t groupId);

// A new record of class Record with NoIDRead, read from the current row of
// a foreign table by read(record), which reads it in the way the file's
// format needs.
template <class Record, class Read>
std::unique_ptr<TQlDataRecord> QlMammoReadRecord(Read read)
{
    auto record = std::make_unique<Record>();
    record->NoIDRead();
    read(*record);
    return record;
}

// The day number (TDateTime) of the oldest live test of a live reference
// value of the units, over every test table; -1 when they have none.
// Database failures are thrown.
QL_MAMMO_EXPORT double QlMammoOldestTestDate(const TQlMammoExchangeTables &tables, const QString &databaseName,
                                             const QVector<TQlExportItem> &units);

// Counts of an export: units, processors, reference values, and the rows
// of each test table in the order of Tests.
struct TQlMammoExportStats
{
    int Units = 0;
    int Entws = 0;
    int Noms = 0;
    QVector<int> Tests;
};

// Writes the export tables of units into dir: "expma" (the units, in the
// order given), "expem" (their live processors), one table per test kind
// (the live tests of a live reference value of the unit dated from the
// start of fromDate up to, not including, the midnight after toDate, each
// row joined with its reference value's columns) and "expnom" (every
// reference value such a test belongs to, once, in the order of their ids;
// present and empty when there is none). Rows are spooled to disk as they
// are read. Before any table is written, tables too large for an import
// are refused (TQlExportTooLarge) and values that do not fit their columns
// are put to check (TQlExportDeclined when it declines). Database and
// file failures are thrown. progress: one step per unit, maximum = units + 1.
QL_MAMMO_EXPORT TQlMammoExportStats QlMammoWriteExportTables(const TQlMammoExchangeTables &tables,
                                                           const QString &databaseName, const QString &dir,
                                                           const QVector<TQlExportItem> &units, double fromDate,
                                                           double toDate, const TQlProgress &progress = {},
                                                           const TQlMisfitCheck &check = {});

// Packs the export tables of dir (the module's tables) into the container
// dir/"quilexp.ql3" of module moduleId in format, with an info chunk of the
// unit names and the two dates as given; a memo file the writer did not make
// is not asked for. Answers its size. Throws QlException.
QL_MAMMO_EXPORT qint64 QlMammoBuildContainer(const TQlMammoExchangeTables &tables, const QString &dir,
                                             uint32_t moduleId, uint32_t format, const QStringList &unitNames,
                                             double fromDate, double toDate, const TQlProgress &zipProgress = {});

// The unpacked tables of an import, read into memory.
struct TQlMammoImportSource
{
    int Format = 0;
    std::unique_ptr<TQlWorkTable> Units;   // expma
    std::unique_ptr<TQlWorkTable> Entws;   // expem
    std::unique_ptr<TQlWorkTable> Noms;    // expnom (empty when missing)
    std::vector<std::unique_ptr<TQlWorkTable>> Tests;   // in the order of Tests
};

// The texts the loading tells the user with, as the module words them.
struct TQlMammoLoadTexts
{
    // "{1}" is the table and the missing column.
    std::function<QString(const QString &what)> Incomplete;
    QString Damaged;
};

// Reads the unpacked tables of dir. A missing "expnom" reads as an empty
// table (no reference values, so no tests arrive). Throws QlException with
// a text for the user when another table is missing, damaged or lacks a key
// column. progress: one step per table.
QL_MAMMO_EXPORT TQlMammoImportSource QlMammoLoadImportSource(const TQlMammoExchangeTables &tables,
                                                           const QString &dir, int formatNumber,
                                                           const TQlMammoLoadTexts &texts,
                                                           const TQlProgress &progress = {});

struct TQlMammoImportOptions : TQlImportOptions
{
    bool NewGroup = true;
    // Into an existing group only: a unit of the same name takes the data
    // without asking; with TakeNoms a reference value of the same date is
    // used without asking (its values are kept).
    bool MergeUnits = false;
};

struct TQlMammoImportStats : TQlImportStats
{
    int32_t GroupID = -1;   // the target group
    int Units = 0;
    int Entws = 0;
    QVector<int> Tests;     // new rows per test kind
};

// How a module makes and fills its records. Each Read... reads the current
// row of table (already gone to) into a new record with NoIDRead, in the
// way the file's format needs; the merger sets keys, parent, name or date.
struct TQlMammoImportRecords
{
    std::function<std::unique_ptr<TQlDataRecord>(const QString &name)> NewGroup;
    std::function<std::unique_ptr<TQlDataRecord>(TQlWorkTable &table, int format)> ReadUnit;
    std::function<void(TQlDataRecord &unit, const QString &name)> SetUnitName;
    std::function<void(TQlDataRecord &unit, int32_t entwId)> SetStdEntw;
    std::function<int32_t(const TQlDataRecord &unit)> StdEntw;
    std::function<std::unique_ptr<TQlDataRecord>(TQlWorkTable &table, int format)> ReadEntw;
    std::function<std::unique_ptr<TQlDataRecord>(TQlWorkTable &table, int format)> ReadNom;
    std::function<void(TQlDataRecord &nom, double date)> SetNomDate;
    // One per test kind, in the order of Tests.
    std::vector<std::function<std::unique_ptr<TQlDataRecord>(TQlWorkTable &table, int format)>> ReadTest;
    // The processor of a test whose kind has one.
    std::function<void(TQlDataRecord &test, int32_t entwId)> SetTestEntw;
};

// The records of a module's import where they differ by class alone: a new
// group of the name, a unit's name and standard processor, a processor as
// exported (its link to a film-processing configuration names one of the
// exporting installation: the binding empties it), a reference value's date
// and a daily test's processor. The module adds the readers of its units,
// reference values and tests, which know its export formats.
template <class Group, class Unit, class Entw, class Nom, class Daily>
TQlMammoImportRecords QlMammoImportRecordsOf()
{
    TQlMammoImportRecords r;
    r.NewGroup = [](const QString &name) {
        auto group = std::make_unique<Group>();
        group->SetName(name);
        return std::unique_ptr<TQlDataRecord>(std::move(group));
    };
    r.SetUnitName = [](TQlDataRecord &unit, const QString &name) {
        static_cast<Unit &>(unit).TQlMammoUnitSetUp::SetName(name);
    };
    r.SetStdEntw = [](TQlDataRecord &unit, int32_t id) { static_cast<Unit &>(unit).SetStdEntw(id); };
    r.StdEntw = [](const TQlDataRecord &unit) { return static_cast<const Unit &>(unit).StdEntw(); };
    r.ReadEntw = [](TQlWorkTable &table, int) {
        return QlMammoReadRecord<Entw>([&](Entw &entw) { entw.ReadExpFields(table); });
    };
    r.SetNomDate = [](TQlDataRecord &nom, double date) { static_cast<Nom &>(nom).SetDate(date); };
    r.SetTestEntw = [](TQlDataRecord &test, int32_t id) { static_cast<Daily &>(test).SetEntwMasch(id); };
    return r;
}

// Merges the unpacked tables into the live ones under new ids: units by
// name, processors by name within their unit, reference values and tests by
// date. Every clash is settled first (asking where the options say so);
// then everything is written in one transaction, so that an import that
// fails changes nothing. A row of the foreign file that cannot be read
// stops the import as a damaged file, and the local database's repair state
// is left alone.
class QL_MAMMO_EXPORT TQlMammoImportMerger : public TQlImportMerger
{
public:
    TQlMammoImportMerger(const TQlMammoExchangeTables &tables, TQlMammoImportRecords records,
                        const QString &databaseName);

    // Asked for each clash the options do not settle; without a handler the
    // record is skipped with everything below it.
    TQlNameClash OnUnitClash;
    TQlDateClash OnNomClash;
    // While writing: unit and reference value, position of maximum (10 per
    // unit).
    std::function<void(const QString &unit, const QString &nom, qint64 position, qint64 maximum)> OnProgress;
    // The texts: no name for a new group, and a damaged row ("{1}" the table).
    QString NoGroupNameText;
    std::function<QString(const QString &table)> DamagedText;

    // Throws on any failure; the database is then as it was.
    TQlMammoImportStats Run(const TQlMammoImportSource &source, const TQlMammoImportOptions &options);

private:
    TQlMammoExchangeTables m_tables;
    TQlMammoImportRecords m_records;
};

#endif
