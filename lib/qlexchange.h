// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLEXCHANGE_H
#define QL_QLEXCHANGE_H

#include "qllib_export.h"

#include "exportcontainer.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QDateTime>
#include <QVariant>
#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QDateTimeEdit;
class QLineEdit;
class QRadioButton;
class QLabel;
class QListWidget;
class QTimer;

// What the modules' export and import wizards share: work folders, the
// Paradox tables of "data.zip", packing and unpacking, the container as a
// whole, and the mail of an export. Each module keeps its own tables,
// texts and merge rules; this is only the skeleton under them.
//
// libzip and libcurl are bound when first used (dlopen), so that programs
// which never exchange data do not need them; a missing library is thrown
// as QlException.

// Progress of a long step: position of maximum.
using TQlProgress = std::function<void(qint64 position, qint64 maximum)>;

// ---- Work folders

// Makes a fresh folder "QL3xxxxxx" in the system's temporary folder and
// answers its path (no trailing separator). Beside it, "QL3xxxxxx.lock" is
// held locked until QlRemoveExchangeDir or the end of the process, so that
// another instance can tell a folder in use from one left by a killed
// process. Throws QlException.
QL_LIB_EXPORT QString QlMakeExchangeDir();
// Removes the folder and everything in it, and releases its lock. A folder
// that cannot be removed is handed to the host (HM_REGISTER_TEMP_DIR, sent
// with senderToken), which removes it at its next start. Answers whether
// the folder is gone.
QL_LIB_EXPORT bool QlRemoveExchangeDir(const QString &dir, int32_t senderToken);
// Removes the work folders that an import or export of a process which
// ended without cleaning up left in the temporary folder: folders named
// "QL3" and six letters or digits, owned by this user and no symbolic
// link, whose lock no living process holds, or, without a lock, that were
// last changed before startedAt. Their stale lock files go with them.
// Answers how many folders were removed.
QL_LIB_EXPORT int QlRemoveStaleExchangeDirs(const QDateTime &startedAt);

// ---- Small texts

// A size as the wizards show it: above 1,048,576 bytes in MB, above 1,024 in
// kB (two decimals, in the locale's notation), otherwise the bytes and " B".
QL_LIB_EXPORT QString QlFormatExportSize(qint64 bytes);
// The name the mail client greets the server with: what follows the last
// at-sign of the sender address, the whole value when it has none.
QL_LIB_EXPORT QString QlSmtpGreetingName(const QString &mailFrom);
// A module's text with s1 in place of "{1}", or after a space when the text
// (a translation, say) has no "{1}".
QL_LIB_EXPORT QString QlSubstitute(QString text, const QString &s1);
// text with QlArchiveLimits in place of "{1}" (MB unpacked) and "{2}"
// (entries): the wizards' text for an archive they refuse.
QL_LIB_EXPORT QString QlWithArchiveLimits(QString text);
// A file name from an archive or a container as it may be written into a
// work folder: the bare name in lower case; empty when it is not a plain
// file name (folders, "..", drive letters, control characters).
QL_LIB_EXPORT QString QlSafeFileName(const QString &name);

// ---- Choosing what is exported

struct TQlExportItem
{
    int32_t ID = -1;
    QString Name;
};

// The rows of a live table within range on its index "NavIdx", as id and
// name, in the navigator's order: names by QlNameCollator. Throws
// QlDatabaseError.
QL_LIB_EXPORT QVector<TQlExportItem> QlExportRangeList(const QString &databaseName, const QString &table,
                                                     const QVariantList &range, const QString &idColumn,
                                                     const QString &nameColumn);
// The part of list from the first item whose id is id1 or id2 to the last
// such item: the range is the same whichever of the two comes first. Empty
// when neither id is in the list.
QL_LIB_EXPORT QVector<TQlExportItem> QlCutExportRange(const QVector<TQlExportItem> &list, int32_t id1, int32_t id2);

// ---- Export tables

// One export table being collected from live rows: rows are gathered first,
// so that text columns can get the width of their longest value, then the
// table is written at once as a Paradox table (with its memo file).
class QL_LIB_EXPORT TQlExportTable
{
public:
    // What becomes of values longer than a Paradox column holds (255).
    enum class LongValues {
        Memo,   // text goes into the memo file; longer bytes are an error
        Clip,   // text and bytes columns stay at most 255 wide, the layout
                // that readers of older exports expect; a longer value is
                // refused and the export stops with a message
    };

    // The columns of the live tables, in order (a join lists both tables).
    // Columns named in memoColumns go into the memo file, and so does longer
    // text with LongValues::Memo. Throws QlDatabaseError for an unknown table.
    TQlExportTable(const QString &databaseName, const QStringList &tables, const QStringList &memoColumns = {},
                   LongValues longValues = LongValues::Memo);
    ~TQlExportTable();
    TQlExportTable(const TQlExportTable &) = delete;
    TQlExportTable &operator=(const TQlExportTable &) = delete;

    // Appends the current row of dataSet (which has every column).
    void Append(QlDataSet &dataSet);
    // The same for a row read by QlQuery::forEachRow: its values go to the
    // spool as SQLite hands them out, without a QVariant in between.
    void Append(const QlRowView &row);
    int Count() const;
    QStringList ColumnNames() const;
    // Writes the table; throws QlException on a file failure.
    void Write(const QString &fileName) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// ---- ZIP

// What an archive of an export may unpack into. An export holds a handful of
// tables; anything beyond these is damaged or made to fill the disk and the
// memory of the reader.
namespace QlArchiveLimits {
// All entries together, uncompressed.
constexpr qint64 MaxUnpackedBytes = qint64(512) * 1024 * 1024;
constexpr int MaxEntries = 1000;
// An entry of more than RatioFloor bytes may be at most MaxRatio times as
// large as its compressed data; tables of real rows stay far below it.
constexpr qint64 RatioFloor = qint64(1) * 1024 * 1024;
constexpr qint64 MaxRatio = 500;
}

// The deflate level of the archives an export packs ("data.zip"). Chosen by
// measurement on ten years of data: above it packing takes several times as
// long for a few per cent fewer bytes. A reader takes archives of any level.
constexpr int QlExportZipLevel = 6;

// Packs files (full paths) into zipFile under their bare names, deflated at
// QlExportZipLevel. progress: bytes of the input files. Throws QlException
// with libzip's error.
QL_LIB_EXPORT void QlPackZip(const QString &zipFile, const QStringList &files, const TQlProgress &progress = {});
// Unpacks every entry of zipFile into dir under its safe bare name, in
// blocks, never trusting a declared size. Throws TQlArchiveTooLarge before
// anything is written when the archive breaks QlArchiveLimits or its sizes
// disagree with the file, and (after removing what it wrote) when an entry's
// data disagree with its declared size; TQlDamagedExport for a damaged
// archive, TQlUnsafeFileName (one of them) for an unsafe entry name.
QL_LIB_EXPORT void QlUnzip(const QString &zipFile, const QString &dir, const TQlProgress &progress = {});

// ---- Containers

// A container or an archive that cannot be read as one. The message is a
// technical detail; the wizards show their module's own text with it.
class QL_LIB_EXPORT TQlDamagedExport : public QlException
{
public:
    using QlException::QlException;
};

// An entry of an archive or a container whose name is no plain file name;
// Name() is the name as stored, so that a module can say which one.
class QL_LIB_EXPORT TQlUnsafeFileName : public TQlDamagedExport
{
public:
    TQlUnsafeFileName(const QString &message, const QString &name) : TQlDamagedExport(message), m_name(name) {}
    const QString &Name() const noexcept { return m_name; }

private:
    QString m_name;
};

// A container whose chunks are not in place, not complete or hold no file;
// the message is a technical detail.
class QL_LIB_EXPORT TQlDamagedContainer : public TQlDamagedExport
{
public:
    using TQlDamagedExport::TQlDamagedExport;
};

// An archive that breaks QlArchiveLimits, or whose declared sizes disagree
// with its data; the message is a technical detail.
class QL_LIB_EXPORT TQlArchiveTooLarge : public TQlDamagedExport
{
public:
    using TQlDamagedExport::TQlDamagedExport;
};

// Writes the container dir/"quilexp.ql3": header (moduleId, formatNumber),
// the info chunk of info, then "data.zip" packed from the files (bare names
// in dir) as its file chunk. Answers the container's size. Throws
// QlException.
QL_LIB_EXPORT qint64 QlWriteContainer(const QString &dir, quint32 moduleId, quint32 formatNumber,
                                    const TExportInfo &info, const QStringList &files,
                                    const TQlProgress &zipProgress = {});

// The beginning of a container as the import wizards show it.
struct TQlContainerHead
{
    enum Status {
        Ok,
        Unreadable,       // cannot be opened or read
        NotContainer,     // too short or without the container magic
        OtherProduct,     // product tag is not "Quillane3"
        BadChunk,         // the first chunk lacks the chunk magic
    };
    Status status = Unreadable;
    QString error;            // Unreadable: the file's error
    // NotContainer: the file starts with the container magic but is shorter
    // than a header, so it is a container cut short.
    bool cutHeader = false;
    TExportHeader header;
    bool hasInfo = false;
    // Ok: the first chunk is an info chunk that runs past the end of the
    // file, claims more than a few megabytes or whose names do not fit.
    bool infoDamaged = false;
    TExportInfo info;
};
QL_LIB_EXPORT TQlContainerHead QlReadContainerHead(const QString &path);

// Unpacks a container into dir: the whole file is checked first (every
// chunk in place and complete, at least one file chunk), then each file
// chunk is written to dir, unpacked there as ZIP archive and deleted. The
// header's module id and format are the caller's business. Throws
// TQlDamagedContainer for a damaged container, TQlUnsafeFileName for an
// unsafe name of a file chunk or an archive entry, otherwise as QlUnzip for
// the archive, and QlException for a file failure.
QL_LIB_EXPORT void QlExtractContainer(const QString &path, const QString &dir, const TQlProgress &progress = {});

// ---- Clashes

// What the user decided about an imported unit, configuration or reference
// value that exists already.
struct TQlClashAnswer
{
    enum Action {
        Skip,     // skip it and everything below it
        Insert,   // add the imported data to the existing one
        Rename,   // create a new one with Name (or Date)
    };
    Action action = Skip;
    QString Name;      // Rename of a named row
    double Date = 0;   // Rename of a reference value
};

// Asked for a row whose name exists in the target: taken tells whether a
// name is in use there (live, or created by this import).
using TQlNameClash =
    std::function<TQlClashAnswer(const QString &name, const std::function<bool(const QString &)> &taken)>;
// Asked for a reference value whose date exists below the target row
// ownerName: taken tells whether a date is in use there.
using TQlDateClash = std::function<TQlClashAnswer(const QString &ownerName, double date,
                                                  const std::function<bool(double)> &taken)>;

// A clash dialog's answer without its new name or date: Skip unless the
// dialog was accepted, then Rename when renameButton is checked, else Insert.
QL_LIB_EXPORT TQlClashAnswer QlClashAnswerOf(const QDialog &dialog, const QAbstractButton *renameButton);

// The controls of the dialogs that ask about a clash: RadioButton1 inserts
// into the existing row (checked at first), RadioButton2 renames, Edit1
// takes the new name or date and is enabled only for renaming. A module
// gives them its texts and layout and lets its OK button accept unless
// Refused().
class QL_LIB_EXPORT TQlNameClashDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TQlNameClashDialog(QWidget *parent = nullptr);
    void SetName(const QString &name);
    void SetTakenCheck(std::function<bool(const QString &)> taken) { m_taken = std::move(taken); }
    TQlClashAnswer Answer() const;
    // Renaming to an empty name or one in use.
    bool Refused() const;
    // OK: accepts unless Refused(); then ShowRefusal says why and the name
    // gets the focus, selected.
    void OKButtonClick();

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QLineEdit *Edit1 = nullptr;

protected:
    // How the module tells that the new name is refused.
    virtual void ShowRefusal() {}

private:
    std::function<bool(const QString &)> m_taken;
};

class QL_LIB_EXPORT TQlDateClashDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TQlDateClashDialog(QWidget *parent = nullptr);
    void SetDate(double date);
    void SetTakenCheck(std::function<bool(double)> taken) { m_taken = std::move(taken); }
    TQlClashAnswer Answer() const;
    // Renaming to a date in use.
    bool Refused() const;
    // OK: accepts unless Refused(); then ShowRefusal says why and the date
    // gets the focus.
    void OKButtonClick();

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QDateTimeEdit *Edit1 = nullptr;

protected:
    // How the module tells that the new date is refused.
    virtual void ShowRefusal() {}

private:
    std::function<bool(double)> m_taken;
};

// ---- The wizards' first page

// A day as the wizards show it: the locale's short date.
QL_LIB_EXPORT QString QlShortDate(double day);
// Shows a container's date range in rangeLabel ("---" when known is false)
// and its names in names (cleared first).
QL_LIB_EXPORT void QlShowContainerInfo(QLabel *rangeLabel, QListWidget *names, bool known, double fromDate,
                                     double toDate, const QStringList &nameList);

// ---- Merging into the live tables

class QlTable;
class TQlDataRecord;

// A live table opened for appending only: its range holds no row, so
// nothing is read. Throws QlDatabaseError.
QL_LIB_EXPORT std::unique_ptr<QlTable> QlAppendOnlyTable(const QString &databaseName, const QString &table);
// Appends record as a new row of table; a failed write leaves no row.
QL_LIB_EXPORT void QlInsertRecord(QlTable &table, TQlDataRecord &record);
// A date as the import compares dates: to the millisecond, as they are
// stored, whatever the last bits of their day numbers.
inline qint64 QlMsKey(double day)
{
    return qint64(std::llround(day * 86400000.0));
}

// ---- Work tables

// The rows of a Paradox table read into memory and browsed like any data
// set, so that the record classes read them as they read live rows. Dates
// come as day numbers, memos as text, fixed binary columns as bytes.
class QL_LIB_EXPORT TQlWorkTable : public QlDataSet
{
public:
    // An empty table with the given columns (all text).
    explicit TQlWorkTable(const QStringList &columns = {});
    // Reads the table file (and its memo file). Throws QlException when the
    // file cannot be read or is damaged.
    static std::unique_ptr<TQlWorkTable> Load(const QString &fileName);

    void open() override;
    QString fileName() const { return m_fileName; }
    // Makes row (0-based) the current one.
    void GotoRow(int row);
    // The value of column at row as stored; invalid when missing.
    QVariant ValueAt(int row, const QString &column) const;
    // The first missing column of columns; empty when all are there.
    QString MissingColumn(const QStringList &columns) const;

protected:
    // Reads fileName into this table (its columns and rows), so that a
    // module's own work table can load itself. Throws as Load.
    void ReadFile(const QString &fileName);

private:
    QString m_fileName;
};

// ---- Mail

struct TQlMailSettings
{
    bool Enabled = false;   // "SMTP" = 1
    QString Host;           // "host", "host:port" or a whole URL ("smtp://...")
    QString MailFrom;
    QString RcptTo;
};

class TQlConfigStore;
// The mail settings as the options dialog stores them in a module's
// configuration table. Throws QlDatabaseError.
QL_LIB_EXPORT TQlMailSettings QlReadMailSettings(TQlConfigStore &config);

// Sends one mail with one attachment through SMTP (libcurl, driven by a
// timer on the object's thread, so the window stays responsive). No
// authentication; subject and body "Quillane 3.0 Data"; the attachment
// base64-encoded under its file name.
class QL_LIB_EXPORT TQlSmtpMailer : public QObject
{
    Q_OBJECT

public:
    // The requests of a session, in order.
    enum Step { StepConnect, StepHelo, StepMailFrom, StepRcptTo, StepData, StepQuit };

    explicit TQlSmtpMailer(QObject *parent = nullptr);
    ~TQlSmtpMailer() override;

    // Starts the session; the outcome comes as finished(). A second call
    // while a session runs is ignored.
    void Send(const TQlMailSettings &settings, const QString &attachment);
    bool IsBusy() const;
    // The name a failed request has in the error text.
    static QString StepName(Step step, const QString &greetingName);

    struct Session;

signals:
    // The connection is up (StepConnect), the recipient was taken
    // (StepRcptTo), the message was taken (StepData).
    void stepDone(int step);
    // ok false: error is the client's error text, " (", the request's name, ")".
    void finished(bool ok, const QString &error);

private:
    void poll();
    void finish(int code);

    std::unique_ptr<Session> m_session;
    QTimer *m_timer = nullptr;
};

#endif
