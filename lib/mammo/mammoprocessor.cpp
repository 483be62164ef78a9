// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammoprocessor.h"

#include "qldataset.h"

QlMammoProcessorSetUp::QlMammoProcessorSetUp(TQlDataRecord *owner, const QlMammoProcessorBinding &binding)
    : QlProcessorSetUp(owner, 1.0), m_binding(binding), m_columns(Columns::Prefixed(binding.prefix))
{
}

void QlMammoProcessorSetUp::SetFVConfID(int32_t value)
{
    if (!m_binding.canLink())
        return;
    m_fvConfId = value;
    m_fvConfName = m_binding.linkName(value);
    Changed();
}

void QlMammoProcessorSetUp::ReadMammoProcessor(QlDataSet &dataSet, LinkRead link)
{
    ReadProcessor(dataSet, m_columns);
    if (link == LinkRead::Keep)
        return;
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

void QlMammoProcessorSetUp::WriteMammoProcessor(QlDataSet &dataSet) const
{
    WriteProcessor(dataSet, m_columns);
    QlField conf = dataSet.fieldByName(Column("FVConfID"));
    if (m_fvConfId == -1)
        conf.clear();
    else
        conf.setAsInteger(m_fvConfId);
}

void QlMammoProcessorSetUp::ClearMammoProcessor()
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
    if (!wasNew && !hadChanged)
        return true;
    QlTable table(dbName, tableName);
    table.open();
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
        table.cancel();
        throw;
    }
    journal.Commit();
    table.close();
    return true;
}

void QlUndoRecordRow(TQlDataRecord &record, const QString &dbName, const QString &tableName, bool clearWithoutRow)
{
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
