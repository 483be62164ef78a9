// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOPROCESSOR_H
#define QL_MAMMOPROCESSOR_H

#include "qlmammo_export.h"
#include "qldatarecord.h"
#include "qldataset.h"
#include "qlprocessor.h"

#include <QList>
#include <QPair>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

class QlDataSet;

// How a processor row of an export, which has no link column, treats the
// link to a film-processing configuration.
enum class TQlExportLink { Keep, Empty };

// What the two mammography modules' processor records differ in: their
// table and columns and the rules their Parts give for rows that are gone.
struct TQlMammoProcessorBinding
{
    QString table;          // the processor table
    QString prefix;         // of every column but the parent's ("Me" gives MeID, MeName, MeNote ...)
    QString parentColumn;   // the unit's key
    TQlExportLink exportLink;
    // Saving a changed processor whose row is gone: store it again (true) or
    // write nothing and answer false.
    bool storeGoneRowAgain;
    // Undoing a processor without a row: clear it (true) or keep its values.
    bool clearWithoutRow;
    // The display name of a film-processing configuration.
    QString (*linkName)(int32_t confId);
    // Whether the film-processing module is loaded: the link can change only then.
    bool (*canLink)();
};

// The processor fields of a mammography unit's processor: the shared set-up,
// the spelling "location" of the mammography Parts, and the link to a
// film-processing configuration (-1 and the name "-" without one).
class QL_MAMMO_EXPORT TQlMammoProcessorSetUp : public TQlProcessorSetUp
{
public:
    TQlMammoProcessorSetUp(TQlDataRecord *owner, const TQlMammoProcessorBinding &binding);

    const QString &location() const { return Location(); }
    int32_t FVConfID() const { return m_fvConfId; }
    const QString &FVConfName() const { return m_fvConfName; }
    // Changes the link (and its name) only while the film-processing module
    // is loaded.
    void SetFVConfID(int32_t value);

protected:
    enum class LinkRead { Read, Keep, Empty };
    // The set-up and the link from the current row.
    void ReadMammoProcessor(QlDataSet &dataSet, LinkRead link);
    void WriteMammoProcessor(QlDataSet &dataSet) const;
    // Set-up, feature selection and link emptied.
    void ClearMammoProcessor();
    QString Column(const char *suffix) const { return m_binding.prefix + QLatin1String(suffix); }

    const TQlMammoProcessorBinding &m_binding;

private:
    TQlProcessorSetUp::Columns m_columns;
    int32_t m_fvConfId = -1;
    QString m_fvConfName;
};

// Stores record into its own row of table on dbName when it is new or
// changed: its row is edited; a record without a row is inserted when it is
// new or storeGoneRowAgain is set, else nothing is written and the answer is
// false. A failed post is cancelled and rethrown with the record's flags as
// they were, so that the change stays pending.
QL_MAMMO_EXPORT bool QlSaveRecordRow(TQlDataRecord &record, const QString &dbName, const QString &table,
                                     bool storeGoneRowAgain);
// Reads a new or changed record's row back; a record without a row is
// cleared (clearWithoutRow) or keeps its values.
QL_MAMMO_EXPORT void QlUndoRecordRow(TQlDataRecord &record, const QString &dbName, const QString &table,
                                     bool clearWithoutRow);

// A processor record of a mammography module on its record base (the
// module's reading protocol).
template <class Record>
class TQlMammoProcessor : public Record, public TQlMammoProcessorSetUp
{
public:
    explicit TQlMammoProcessor(const TQlMammoProcessorBinding &binding) : TQlMammoProcessorSetUp(this, binding) {}

    void ReadFields(QlDataSet &dataSet) override { ReadRow(dataSet, LinkRead::Read); }
    // A row of an export (no link column): the binding says what becomes of
    // the link.
    void ReadExpFields(QlDataSet &dataSet)
    {
        ReadRow(dataSet, m_binding.exportLink == TQlExportLink::Keep ? LinkRead::Keep : LinkRead::Empty);
    }
    void WriteFields(QlDataSet &dataSet) override
    {
        Record::WriteFields(dataSet);
        if (!this->IsEditing(dataSet))
            return;
        this->WriteKeys(dataSet, Column("Deleted"), Column("ID"), m_binding.parentColumn);
        WriteMammoProcessor(dataSet);
        this->WriteNote(dataSet, Column("Note"));
    }
    QString DisplayName() const override { return Name(); }

protected:
    // An empty or failed read leaves the flags its clearing set.
    bool KeepFlagsOnEmptyRead() const override { return true; }
    void ClearFields() override { ClearMammoProcessor(); }
    bool SaveRow(const QString &dbName)
    {
        return QlSaveRecordRow(*this, dbName, m_binding.table, m_binding.storeGoneRowAgain);
    }
    void UndoRow(const QString &dbName) { QlUndoRecordRow(*this, dbName, m_binding.table, m_binding.clearWithoutRow); }

private:
    void ReadRow(QlDataSet &dataSet, LinkRead link)
    {
        this->ReadWith(dataSet, [&] {
            this->ReadKeys(dataSet, Column("ID"), m_binding.parentColumn);
            this->ReadNote(dataSet, Column("Note"));
            ReadMammoProcessor(dataSet, link);
        });
    }
};

// The processors of a unit, as a unit record holds them: read from the rows
// of a query, found by id or name, and the one a page works on (CurrentEM).
template <class Entw>
class TQlMammoProcessorList
{
public:
    const std::vector<std::unique_ptr<Entw>> &EMList() const { return m_emList; }
    void ClearEMList()
    {
        m_currentEM = nullptr;
        m_emList.clear();
    }
    Entw *CurrentEM() const { return m_currentEM; }
    void SetCurrentEM(Entw *value) { m_currentEM = value; }
    // The processor with that id; nullptr without one.
    Entw *FindEM(int32_t id) const
    {
        const auto it = std::find_if(m_emList.begin(), m_emList.end(), [&](const auto &em) { return em->ID() == id; });
        return it == m_emList.end() ? nullptr : it->get();
    }
    // The id of the first processor of that name; -1 without one.
    int32_t FindEMByName(const QString &name) const
    {
        for (const auto &em : m_emList) {
            if (em->Name() == name)
                return em->ID();
        }
        return -1;
    }
    // The name of the processor with that id; empty without one.
    QString GetEMName(int32_t id) const
    {
        const Entw *em = FindEM(id);
        return em ? em->Name() : QString();
    }
    bool EntwHasChanged() const
    {
        return std::any_of(m_emList.begin(), m_emList.end(), [](const auto &em) { return em->HasChanged(); });
    }
    // Puts the list in the order the unit's reading gives it, by name as
    // the table compares them (the bytes of UTF-8); processors of the same
    // name keep their order. CurrentEM stays.
    void SortEMList()
    {
        std::stable_sort(m_emList.begin(), m_emList.end(),
                         [](const auto &a, const auto &b) { return a->Name().toUtf8() < b->Name().toUtf8(); });
    }

protected:
    // Replaces the list with one processor per row of the opened query.
    void ReadEMRows(QlDataSet &query)
    {
        ClearEMList();
        for (query.first(); !query.eof(); query.next()) {
            auto em = std::make_unique<Entw>();
            em->ReadFields(query);
            m_emList.push_back(std::move(em));
        }
    }

    std::vector<std::unique_ptr<Entw>> m_emList;

private:
    Entw *m_currentEM = nullptr;
};

// Stores a unit's new standard processor at once: the row `id` of table
// (columns prefix + "ID", "Deleted", "Date", "Name" and unitColumn) of unit
// unitId, dated today and named name.
QL_MAMMO_EXPORT void QlStoreNewProcessor(const QString &dbName, const QString &table, const QString &prefix,
                                      const QString &unitColumn, int32_t id, int32_t unitId, const QString &name);

// The film kinds of the film-processing tables in the language given, in the
// order of their ids: (name, id).
QL_MAMMO_EXPORT QList<QPair<QString, int32_t>> QlReadFilmKinds(const QString &dbName, int language);

#endif
