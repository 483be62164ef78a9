// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldatarecord.h"

#include "qlconfigstore.h"
#include "qldataset.h"
#include "qlexception.h"

#include <cmath>

namespace {

// Holds the state that records keep around reading and saving: keys, change flags, update lock and
// note, with helpers that move them to and from data set columns. Setters end in InvalidateRecord,
// while ReadWith raises the lock so that filling a record signals nothing. WriteFields notes a
// record's flags in the thread's journal before clearing them, and the outermost TQlSaveJournal
// puts them back at its end unless Commit was called. The journal holds plain pointers, so a
// record takes itself out when it is destroyed.
struct JournalEntry
{
    TQlDataRecord *record;
    bool isNew;
    bool hasChanged;
};

// The journal of this thread's open save (saves run on the interface thread).
struct Journal
{
    // Number of open TQlSaveJournal objects on this thread; entries are added only while it is
    // above 0.
    int depth = 0;
    std::vector<JournalEntry> entries;
};

Journal &journal()
{
    static thread_local Journal j;
    return j;
}

} // namespace

// The test runs before the body raises the depth, so the first journal sees 0 and a nested one
// sees 1 or more.
TQlSaveJournal::TQlSaveJournal() : m_outermost(journal().depth == 0)
{
    ++journal().depth;
}

TQlSaveJournal::~TQlSaveJournal()
{
    Journal &j = journal();
    --j.depth;
    // A nested journal only lowers the depth. Whether it was committed has no effect; the
    // outermost one decides for all entries.
    if (!m_outermost)
        return;
    if (!m_committed)
        for (const JournalEntry &e : j.entries) {
            // Put back without a change notice: nothing was edited.
            e.record->m_isNew = e.isNew;
            e.record->m_hasChanged = e.hasChanged;
        }
    // Emptied after a commit as well, so that the next save starts without old entries.
    j.entries.clear();
}

void TQlSaveJournal::Commit()
{
    m_committed = true;
}

void TQlSaveJournal::Note(TQlDataRecord *record)
{
    Journal &j = journal();
    if (j.depth == 0)
        return;
    // The first note wins. A record written twice in one save has its flags already cleared the
    // second time, and noting those would lose the pending edit.
    for (const JournalEntry &e : j.entries)
        if (e.record == record)
            return;
    j.entries.push_back({record, record->m_isNew, record->m_hasChanged});
}

void TQlSaveJournal::Forget(TQlDataRecord *record)
{
    auto &entries = journal().entries;
    // Without this the outermost journal would write flags into a destroyed record.
    std::erase_if(entries, [record](const JournalEntry &e) { return e.record == record; });
}

TQlDataRecord::~TQlDataRecord()
{
    TQlSaveJournal::Forget(this);
}

void TQlDataRecord::WriteFields(QlDataSet &)
{
    // Must come before the flags are cleared, as it copies their present values.
    TQlSaveJournal::Note(this);
    m_isNew = false;
    m_hasChanged = false;
}

void TQlDataRecord::InvalidateRecord()
{
    if (m_displayOnly || NoUpdate())
        return;
    // Set before the handler runs, so the handler already sees the record as changed.
    m_hasChanged = true;
    if (m_onChange)
        m_onChange(this);
}

void TQlDataRecord::ClearRecord()
{
    m_id = -1;
    m_parentId = -1;
    m_isNew = true;
    m_hasChanged = true;
    // Drops every raised level at once, including one that ReadWith holds. The members are set
    // directly, so no change is signalled.
    m_updateLock = 0;
    m_note.clear();
    ClearFields();
}

bool TQlDataRecord::IsDifferent(const TQlDataRecord &other) const
{
    // Compares the dynamic classes only; two records of one class are not different here, whatever
    // they hold.
    return typeid(*this) != typeid(other);
}

void TQlDataRecord::Assign(const TQlDataRecord &) {}

void TQlDataRecord::SetID(int32_t id)
{
    // Stored first, because InvalidateRecord tests the ID: going from -1 to 5 signals a change,
    // going to -1 does not.
    m_id = id;
    m_isNew = true;
    InvalidateRecord();
}

void TQlDataRecord::SetParentID(int32_t id)
{
    m_parentId = id;
    InvalidateRecord();
}

void TQlDataRecord::SetIsNew(bool value)
{
    m_isNew = value;
    InvalidateRecord();
}

void TQlDataRecord::SetNoUpdate(bool value)
{
    // Raises nest: after two raises and one lowering the lock is still held.
    if (value)
        ++m_updateLock;
    else if (--m_updateLock < 0)
        m_updateLock = 0;
}

QString TQlDataRecord::NoteText() const
{
    return JoinLines(m_note);
}

void TQlDataRecord::SetNoteText(const QString &text)
{
    m_note = SplitLines(text);
    InvalidateRecord();
}

QStringList TQlDataRecord::SplitLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    // CR LF has to go before the lone CR, or each pair would become two line breaks. One final
    // break is dropped as the end of the last line: "a\r\nb\r\n" gives "a" and "b", and "\r\n"
    // gives one empty line.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

QString TQlDataRecord::JoinLines(const QStringList &lines)
{
    QString text;
    // The last line gets its break too, which SplitLines takes off again; so no lines ("") and one
    // empty line ("\r\n") stay distinct.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TQlDataRecord::ReadWith(QlDataSet &dataSet, const std::function<void()> &readColumns)
{
    SetNoUpdate(true);
    const bool keepFlags = KeepFlagsOnEmptyRead();
    // ClearRecord sets both flags, so for such a class they stay set after a cleared, unfilled
    // read. For other classes they are cleared below in every case.
    if (keepFlags) {
        m_isNew = false;
        m_hasChanged = false;
    }
    bool filled = false;
    if (!HasRowToRead(dataSet)) {
        ReadNoRow();
    } else {
        try {
            readColumns();
            filled = true;
        } catch (const std::exception &e) {
            // Cleared before ReadFailed, so an override finds the emptied record and not half-read
            // columns.
            ClearRecord();
            QlSetRepairState();
            ReadFailed(e);
        }
    }
    if (!keepFlags || filled) {
        m_isNew = false;
        m_hasChanged = false;
    }
    // Reset even when no row was read, so the suppression never reaches a later read.
    m_noIdRead = false;
    // ClearRecord reset the lock to 0; lowering it never goes below 0.
    SetNoUpdate(false);
}

bool TQlDataRecord::HasRowToRead(const QlDataSet &dataSet) const
{
    // A cursor past just one end still counts as having a row.
    return dataSet.isActive() && dataSet.recordCount() > 0 && !(dataSet.eof() && dataSet.bof());
}

bool TQlDataRecord::IsEditing(const QlDataSet &dataSet)
{
    return dataSet.state() == QlDataSet::State::Edit || dataSet.state() == QlDataSet::State::Insert;
}

void TQlDataRecord::ReadNote(QlDataSet &dataSet, const QString &column)
{
    const QlField field = dataSet.fieldByName(column);
    m_note = field.isNull() ? QStringList() : SplitLines(field.asString());
}

void TQlDataRecord::WriteNote(QlDataSet &dataSet, const QString &column) const
{
    QlField field = dataSet.fieldByName(column);
    const QString text = NoteText();
    // An empty note is stored as NULL, which ReadNote turns back into an empty list.
    if (text.isEmpty())
        field.clear();
    else
        field.setAsString(text);
}

void TQlDataRecord::ReadKeys(QlDataSet &dataSet, const QString &idColumn, const QString &parentColumn)
{
    if (m_noIdRead)
        return;
    m_id = dataSet.fieldByName(idColumn).asInteger();
    if (!parentColumn.isEmpty())
        m_parentId = dataSet.fieldByName(parentColumn).asInteger();
}

void TQlDataRecord::WriteKeys(QlDataSet &dataSet, const QString &deletedColumn, const QString &idColumn,
                              const QString &parentColumn) const
{
    // Saving a record therefore also takes a deletion mark off its row.
    dataSet.fieldByName(deletedColumn).setAsInteger(0);
    dataSet.fieldByName(idColumn).setAsInteger(m_id);
    if (!parentColumn.isEmpty())
        dataSet.fieldByName(parentColumn).setAsInteger(m_parentId);
}

double TQlDataRecord::ReadHundredths(QlDataSet &dataSet, const QString &column)
{
    return dataSet.fieldByName(column).asInteger() / 100.0;
}

// 0.125 scales to 12.5 and is stored as 12, while 0.375 scales to 37.5 and is stored as 38.
void TQlDataRecord::WriteHundredths(QlDataSet &dataSet, const QString &column, double value)
{
    // std::nearbyint rounds half to even in the default rounding mode.
    const double scaled = std::nearbyint(value * 100.0);
    // Checked before the cast, since converting a double outside the range of int is undefined.
    // NaN and infinity are refused too; the largest value that fits is 21474836.47.
    if (!std::isfinite(scaled) || scaled > 2147483647.0 || scaled < -2147483648.0)
        throw QlException(QStringLiteral("%1: the value %2 is out of range").arg(column).arg(value, 0, 'g', 15));
    dataSet.fieldByName(column).setAsInteger(int(scaled));
}
