// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDATARECORD_H
#define QL_QLDATARECORD_H

#include "qllib_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>

class QlDataSet;
class TQlSaveJournal;

// One row of a module table held in memory: the record base that every
// module's record classes share. ReadFields fills the record from the current
// row of an open data set; WriteFields stores it into a data set that the
// caller has put into edit or insert state (in browse state it writes
// nothing) and the caller posts.
//
// Every setter stores its value and calls InvalidateRecord, which marks the
// record changed and calls OnChange - unless the record only displays, the
// update lock is raised or the record holds no row (ID -1). Reading raises
// the lock, so a read never signals a change.
//
// A row that cannot be read leaves the record cleared (ID -1), sets
// "DBRepair" = 1 in the user's settings and passes no exception on.
class QL_LIB_EXPORT TQlDataRecord
{
public:
    using ChangeHandler = std::function<void(TQlDataRecord *sender)>;

    TQlDataRecord() = default;
    virtual ~TQlDataRecord();
    TQlDataRecord(const TQlDataRecord &) = delete;
    TQlDataRecord &operator=(const TQlDataRecord &) = delete;

    virtual void ReadFields(QlDataSet &dataSet) = 0;
    // The base part only resets HasChanged and IsNew; inside a save journal
    // it first notes them, so that a failed save puts them back.
    virtual void WriteFields(QlDataSet &dataSet);
    virtual QString DisplayName() const = 0;
    virtual void InvalidateRecord();
    // ID and parent -1, changed and new, lock counter 0, note emptied, then
    // the record's own fields (ClearFields).
    virtual void ClearRecord();
    // True when other is of another class.
    virtual bool IsDifferent(const TQlDataRecord &other) const;
    // The base copies nothing; classes that can copy override it.
    virtual void Assign(const TQlDataRecord &other);

    int32_t ID() const { return m_id; }
    void SetID(int32_t id);   // also marks the record new
    int32_t ParentID() const { return m_parentId; }
    void SetParentID(int32_t id);
    bool IsNew() const { return m_isNew; }
    void SetIsNew(bool value);
    bool HasChanged() const { return m_hasChanged; }
    void SetHasChanged(bool value) { m_hasChanged = value; }
    bool DisplayOnly() const { return m_displayOnly; }
    void SetDisplayOnly(bool value) { m_displayOnly = value; }
    void SetOnChange(ChangeHandler handler) { m_onChange = std::move(handler); }

    bool IsValid() const { return m_id != -1; }
    // True while the lock is raised or the record holds no row. Setting true
    // raises the lock, false lowers it (never below 0).
    bool NoUpdate() const { return m_updateLock > 0 || !IsValid(); }
    void SetNoUpdate(bool value);
    int NoUpdateCount() const { return m_updateLock; }

    // The note, one entry per line; the memo column holds the lines joined
    // by CR LF. Editing the list directly does not mark the record.
    QStringList &Note() { return m_note; }
    const QStringList &Note() const { return m_note; }
    QString NoteText() const;
    void SetNoteText(const QString &text);
    bool HasNote() const { return !NoteText().isEmpty(); }

    // The next read leaves ID and parent as they are (a row read into a
    // record that already has its keys, as the import does); one read only.
    void NoIDRead() { m_noIdRead = true; }
    bool NoIDReadPending() const { return m_noIdRead; }

    static QStringList SplitLines(const QString &text);
    static QString JoinLines(const QStringList &lines);

protected:
    // The reading protocol of every reader: lock raised; no open cursor or
    // no row -> ReadNoRow; the columns through readColumns; a failure ->
    // ClearRecord, "DBRepair" and ReadFailed; then the flags cleared (unless
    // a class keeps them, see KeepFlagsOnEmptyRead), the ID suppression
    // ended and the lock lowered.
    void ReadWith(QlDataSet &dataSet, const std::function<void()> &readColumns);
    virtual void ReadNoRow() { ClearRecord(); }
    virtual void ReadFailed(const std::exception &) {}
    // Records whose Part clears the flags before reading and so leaves them
    // set after an empty or failed read answer true.
    virtual bool KeepFlagsOnEmptyRead() const { return false; }
    // Whether the data set stands on a row to read: open, not empty and not
    // past both ends. Records that count a cursor past the last row as none
    // say so here.
    virtual bool HasRowToRead(const QlDataSet &dataSet) const;
    // Empties the record's own fields (not keys, flags and note).
    virtual void ClearFields() = 0;

    template <class T>
    void Store(T &field, const T &value)
    {
        field = value;
        InvalidateRecord();
    }

    static bool IsEditing(const QlDataSet &dataSet);
    void ReadNote(QlDataSet &dataSet, const QString &column);
    void WriteNote(QlDataSet &dataSet, const QString &column) const;
    // Key and parent key (parentColumn may be empty), unless the ID read is
    // suppressed.
    void ReadKeys(QlDataSet &dataSet, const QString &idColumn, const QString &parentColumn);
    // The deletion flag 0, the key and the parent key (parentColumn may be
    // empty).
    void WriteKeys(QlDataSet &dataSet, const QString &deletedColumn, const QString &idColumn,
                   const QString &parentColumn) const;
    // A column of hundredths held as a double, and back (round half to even).
    static double ReadHundredths(QlDataSet &dataSet, const QString &column);
    static void WriteHundredths(QlDataSet &dataSet, const QString &column, double value);

    int32_t m_id = -1;
    int32_t m_parentId = -1;
    bool m_isNew = false;
    bool m_hasChanged = false;
    bool m_displayOnly = false;
    bool m_noIdRead = false;
    int m_updateLock = 0;
    QStringList m_note;
    ChangeHandler m_onChange;

    friend class TQlSaveJournal;
};

// One save as a whole: a record stays changed until its row is committed.
// While a journal is open, every record that WriteFields marks saved is noted
// with its flags before; a journal that ends without Commit (the save failed
// and its transaction was rolled back) puts those flags back, so that every
// edit of the save is still pending. Journals nest: only the outermost one
// restores or forgets.
class QL_LIB_EXPORT TQlSaveJournal
{
public:
    TQlSaveJournal();
    ~TQlSaveJournal();
    TQlSaveJournal(const TQlSaveJournal &) = delete;
    TQlSaveJournal &operator=(const TQlSaveJournal &) = delete;

    // The rows are committed: the flags stay cleared.
    void Commit();

    // Used by the record base.
    static void Note(TQlDataRecord *record);
    static void Forget(TQlDataRecord *record);

private:
    bool m_outermost;
    bool m_committed = false;
};

#endif
