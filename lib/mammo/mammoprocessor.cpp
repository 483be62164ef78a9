// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoprocessor.h"

#include "qldataset.h"
#include "qltdatetime.h"

#include <QDate>

// Moves a mammography processor's fields between memory and its table row, and saves or undoes
// whole records by their id. The binding's prefix gives the column names, so one code serves
// differently named tables. QlSaveRecordRow and QlUndoRecordRow find the row and call the record's
// WriteFields or ReadFields, which for a processor lead back to WriteMammoProcessor and
// ReadMammoProcessor. The binding is held by reference and must outlive the set-up.
TQlMammoProcessorSetUp::TQlMammoProcessorSetUp(TQlDataRecord *owner, const TQlMammoProcessorBinding &binding)
    : TQlProcessorSetUp(owner, 1.0), m_binding(binding), m_columns(Columns::Prefixed(binding.prefix))
{
}

// While linking is not possible the call is dropped without notice. Otherwise the record is marked
// as changed even if the value is the one it already has.
void TQlMammoProcessorSetUp::SetFVConfID(int32_t value)
{
    if (!m_binding.canLink())
        return;
    m_fvConfId = value;
    m_fvConfName = m_binding.linkName(value);
    Changed();
}

void TQlMammoProcessorSetUp::ReadMammoProcessor(QlDataSet &dataSet, LinkRead link)
{
    ReadProcessor(dataSet, m_columns);
    if (link == LinkRead::Keep)
        return;
    // Reset before the column is looked at, so that a null link does not leave the previous row's
    // configuration behind. With the prefix "Me" the column is MeFVConfID.
    m_fvConfId = -1;
    m_fvConfName = QStringLiteral("-");
    if (link == LinkRead::Empty)
        return;
    const QlField conf = dataSet.fieldByName(Column("FVConfID"));
    if (!conf.isNull()) {
        m_fvConfId = conf.asInteger();
        m_fvConfName = m_binding.linkName(m_fvConfId);
    }
}

void TQlMammoProcessorSetUp::WriteMammoProcessor(QlDataSet &dataSet) const
{
    WriteProcessor(dataSet, m_columns);
    QlField conf = dataSet.fieldByName(Column("FVConfID"));
    // No link is stored as null rather than -1, which the reading turns back into -1.
    if (m_fvConfId == -1)
        conf.clear();
    else
        conf.setAsInteger(m_fvConfId);
}

void TQlMammoProcessorSetUp::ClearMammoProcessor()
{
    ClearProcessor();
    ActFeatField() = 0;
    m_fvConfId = -1;
    m_fvConfName.clear();
}

bool QlSaveRecordRow(TQlDataRecord &record, const QString &dbName, const QString &tableName, bool storeGoneRowAgain)
{
    const bool wasNew = record.IsNew();
    const bool hadChanged = record.HasChanged();
    // Nothing pending counts as success, and the table is not even opened.
    if (!wasNew && !hadChanged)
        return true;
    QlTable table(dbName, tableName);
    table.open();
    // The row decides, not the new flag: a new record whose id is already in the table edits that
    // row instead of inserting a second one.
    if (table.findKey({record.ID()})) {
        table.edit();
    } else if (wasNew || storeGoneRowAgain) {
        table.insert();
    } else {
        // Writing into whatever row the cursor stands on would overwrite
        // another record.
        return false;
    }
    // A field that cannot be written leaves the record pending as a failed
    // post does (and a failure later in the same save as well).
    TQlSaveJournal journal;
    try {
        record.WriteFields(table);
        table.post();
    } catch (...) {
        // Drops the half-written row; the rethrow then skips the journal's Commit.
        table.cancel();
        throw;
    }
    journal.Commit();
    table.close();
    return true;
}

void QlUndoRecordRow(TQlDataRecord &record, const QString &dbName, const QString &tableName, bool clearWithoutRow)
{
    // An untouched record is not read again, so changes made to its row elsewhere do not show up
    // through an undo.
    if (!record.IsNew() && !record.HasChanged())
        return;
    QlTable table(dbName, tableName);
    table.open();
    // Reading the cursor's row instead would give the record another
    // record's values under its own key.
    if (table.findKey({record.ID()}))
        record.ReadFields(table);
    else if (clearWithoutRow)
        record.ClearRecord();
    table.close();
}

// Inserts without looking for an existing row, so the caller must pass an unused id. The prefix
// applies to the processor's own columns ("Me" gives MeID, MeDeleted, MeDate, MeName), while
// unitColumn is taken as a full name.
void QlStoreNewProcessor(const QString &dbName, const QString &table, const QString &prefix,
                         const QString &unitColumn, int32_t id, int32_t unitId, const QString &name)
{
    QlTable rows(dbName, table);
    rows.open();
    rows.insert();
    rows.fieldByName(prefix + QStringLiteral("ID")).setAsInteger(id);
    rows.fieldByName(unitColumn).setAsInteger(unitId);
    rows.fieldByName(prefix + QStringLiteral("Deleted")).setAsInteger(0);
    rows.fieldByName(prefix + QStringLiteral("Date")).setAsTDateTime(QlTDateTime::fromDate(QDate::currentDate()));
    rows.fieldByName(prefix + QStringLiteral("Name")).setAsString(name);
    rows.post();
}

// The join needs a text row in the given language: a film kind without one is missing from the
// list, and a language without texts gives an empty list.
QList<QPair<QString, int32_t>> QlReadFilmKinds(const QString &dbName, int language)
{
    QList<QPair<QString, int32_t>> kinds;
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select * from fvfilm, fvfilmd where fid=fdfkfid and fdfklangid=:langid: order by FID"));
    query.setParam(0, language);
    query.open();
    for (query.first(); !query.eof(); query.next())
        kinds.append({query.fieldByName(QStringLiteral("FdFilmname")).asString(),
                      query.fieldByName(QStringLiteral("FID")).asInteger()});
    query.close();
    return kinds;
}
