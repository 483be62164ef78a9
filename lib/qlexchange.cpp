// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexchange.h"

#include "paradoxerror.h"
#include "paradoxtable.h"
#include "paradoxwriter.h"
#include "qlconfigstore.h"
#include "qlcp1252.h"
#include "qldatabase.h"
#include "qldatarecord.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qlnamecollator.h"
#include "qlrowview.h"
#include "qlsql.h"
#include "qltdatetime.h"
#include "qldatetext.h"
#include "qldateedit.h"

#include <QCollator>
#include <QAbstractButton>
#include <QDialog>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QLocale>
#include <QLockFile>
#include <QRegularExpression>
#include <QPointer>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <curl/curl.h>
#include <zip.h>

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>

namespace {

constexpr qint64 CopyBlock = 65536;
const QString WorkDatabase = QStringLiteral("ExchangeWork");
const QByteArray MailText = QByteArrayLiteral("Quillane 3.0 Data");

// libcurl keeps process-wide state that must be set up once before the
// first transfer; the count is kept by libcurl, the host's mail import calls
// it as well.
void ensureCurlReady()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

struct ZipProgressState
{
    const TQlProgress *progress;
    qint64 total;
    // What the progress threw: libzip is C and cannot be unwound through, so
    // the exception waits here, libzip is told to stop, and it is thrown
    // again once zip_close has returned.
    std::exception_ptr failure{};
};

void zipProgress(zip_t *, double fraction, void *state)
{
    auto *s = static_cast<ZipProgressState *>(state);
    if (!s || s->failure || !s->progress || !*s->progress)
        return;
    try {
        (*s->progress)(qint64(fraction * double(s->total)), s->total);
    } catch (...) {
        s->failure = std::current_exception();
    }
}

int zipCancelled(zip_t *, void *state)
{
    const auto *s = static_cast<const ZipProgressState *>(state);
    return s && s->failure ? 1 : 0;
}

void writeAll(QFileDevice &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
}

// Values of a Paradox record as the data-set layer stores them.
QVariant storageValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return QlTDateTime::fromDateTime(value.toDateTime());
    case QMetaType::QDate:
        return QlTDateTime::fromDate(value.toDate());
    case QMetaType::QTime:
        return double(value.toTime().msecsSinceStartOfDay()) / 86400000.0;
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    case QMetaType::Int:
        return qlonglong(value.toInt());
    default:
        return value;
    }
}

// Whether Windows-1252 bytes are the same characters in Latin-1: all but
// 0x80 to 0x9F are.
bool sameInLatin1(const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80 && c < 0xA0)
            return false;
    }
    return true;
}

bool allZeroBytes(const char *bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (bytes[i] != 0)
            return false;
    return true;
}

// Field `field` of a raw Paradox record (its bytes at data) appended to rows
// as storageValue of its decoded value would be: text and bytes straight from
// the record, without a string or a QVariant of their own.
void packField(const QlPxTable &px, int field, const char *data, QlPackedRows &rows)
{
    const QlPxField &f = px.fields().at(field);
    const int size = f.recordBytes();
    switch (f.type) {
    case QlPxFieldType::Alpha: {
        const qsizetype length = qsizetype(qstrnlen(data, uint(size)));
        if (length > 0 && sameInLatin1(data, length)) {
            rows.addLatin1(data, length);
            return;
        }
        break;
    }
    case QlPxFieldType::Bytes:
    case QlPxFieldType::Bcd:
        if (allZeroBytes(data, size))
            rows.addNull();
        else
            rows.addBytes(data, size);
        return;
    default:
        break;
    }
    if (QlPxFieldTypes::isBlob(f.type))
        rows.addValue(storageValue(px.decodeBlobField(field, data)));
    else
        rows.addValue(storageValue(QlPxCodec::decodeWithDayNumbers(f, data)));
}

QString declaredType(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::Short:
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
    case QlPxFieldType::Logical:
        return QStringLiteral("INTEGER");
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        return QStringLiteral("REAL");
    case QlPxFieldType::Date:
    case QlPxFieldType::Time:
    case QlPxFieldType::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case QlPxFieldType::Alpha:
    case QlPxFieldType::Memo:
    case QlPxFieldType::FmtMemo:
        return QStringLiteral("TEXT");
    default:
        return QStringLiteral("BLOB");
    }
}

QByteArray angleAddress(const QString &address)
{
    const QString a = address.trimmed();
    return (a.contains(QLatin1Char('<')) ? a : QLatin1Char('<') + a + QLatin1Char('>')).toUtf8();
}

QByteArray smtpUrl(const QString &host, const QString &greeting)
{
    // The path of an SMTP URL is the name the client greets with.
    const QByteArray path = '/' + QUrl::toPercentEncoding(greeting);
    const QString h = host.trimmed();
    if (h.contains(QLatin1String("://"))) {
        QUrl url(h);
        return url.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash)
               + path;
    }
    return "smtp://" + h.toUtf8() + path;
}

} // namespace

// ---------------------------------------------------------------------------
// Work folders and texts

namespace {

QString lockFileOf(const QString &dir)
{
    return QDir::cleanPath(dir) + QStringLiteral(".lock");
}

// The locks of this process's work folders, by folder path. A lock lives
// until its folder is removed; when the process ends without that, the
// lock file stays behind naming a process that no longer runs.
std::mutex &exchangeLocksMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<QString, std::unique_ptr<QLockFile>> &exchangeLocks()
{
    static std::map<QString, std::unique_ptr<QLockFile>> locks;
    return locks;
}

void releaseExchangeLock(const QString &dir)
{
    const std::lock_guard<std::mutex> guard(exchangeLocksMutex());
    exchangeLocks().erase(QDir::cleanPath(dir));
}

} // namespace

QString QlMakeExchangeDir()
{
    QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("QL3XXXXXX")));
    if (!dir.isValid())
        throw QlException(QStringLiteral("Cannot create a temporary folder: %1").arg(dir.errorString()));
    dir.setAutoRemove(false);
    const QString path = QDir::cleanPath(dir.path());
    // A folder whose lock cannot be taken still works; the next start then
    // goes by its age alone.
    auto lock = std::make_unique<QLockFile>(lockFileOf(path));
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        const std::lock_guard<std::mutex> guard(exchangeLocksMutex());
        exchangeLocks()[path] = std::move(lock);
    }
    return path;
}

int QlRemoveStaleExchangeDirs(const QDateTime &startedAt)
{
    static const QRegularExpression pattern(QStringLiteral("^QL3[A-Za-z0-9]{6}$"));
    const QDir temp(QDir::tempPath());
    int removed = 0;
    const QFileInfoList entries =
        temp.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (!pattern.match(entry.fileName()).hasMatch() || entry.isSymLink() || !entry.isDir()
            || entry.ownerId() != uint(::getuid()))
            continue;
        const QString path = entry.absoluteFilePath();
        {
            const std::lock_guard<std::mutex> guard(exchangeLocksMutex());
            if (exchangeLocks().count(QDir::cleanPath(path)))
                continue;
        }
        QLockFile lock(lockFileOf(path));
        // No stale time: a lock counts as long as the process that holds it
        // runs, however long an import takes.
        lock.setStaleLockTime(0);
        const bool hasLock = QFileInfo::exists(lockFileOf(path));
        if (hasLock) {
            // Taken only when its owner is gone (QLockFile removes a lock
            // whose process no longer runs).
            if (!lock.tryLock(0))
                continue;
        } else if (!(entry.lastModified() < startedAt)) {
            continue;
        }
        if (QDir(path).removeRecursively())
            ++removed;
        if (hasLock)
            lock.unlock();
    }
    return removed;
}

bool QlRemoveExchangeDir(const QString &dir, int32_t senderToken)
{
    if (dir.isEmpty())
        return true;
    QDir folder(dir);
    if (!folder.exists() || folder.removeRecursively()) {
        releaseExchangeLock(dir);
        return true;
    }
    // The folder is no longer in use: the host removes it at its next start.
    releaseExchangeLock(dir);
    if (QlHostApp::ModManSendMessage) {
        const QByteArray path = QDir::toNativeSeparators(dir).toUtf8();
        intptr_t answer = 0;
        QlHostApp::ModManSendMessage(senderToken, 0, HM_REGISTER_TEMP_DIR, reinterpret_cast<intptr_t>(path.constData()),
                                     &answer);
    }
    return false;
}

QString QlFormatExportSize(qint64 bytes)
{
    const QLocale locale;
    if (bytes > 1048576)
        return locale.toString(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    if (bytes > 1024)
        return locale.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" kB");
    return QString::number(bytes) + QStringLiteral(" B");
}

QString QlSmtpGreetingName(const QString &mailFrom)
{
    const qsizetype at = mailFrom.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? mailFrom : mailFrom.mid(at + 1);
}

QString QlSubstitute(QString text, const QString &s1)
{
    const qsizetype at = text.indexOf(QLatin1String("{1}"));
    return at < 0 ? text + QLatin1Char(' ') + s1 : text.replace(at, 3, s1);
}

QString QlWithArchiveLimits(QString text)
{
    return text.replace(QLatin1String("{1}"), QString::number(QlArchiveLimits::MaxUnpackedBytes / (1024 * 1024)))
        .replace(QLatin1String("{2}"), QString::number(QlArchiveLimits::MaxEntries));
}

QVector<TQlExportItem> QlExportRangeList(const QString &databaseName, const QString &table, const QVariantList &range,
                                         const QString &idColumn, const QString &nameColumn)
{
    QlTable t(databaseName, table);
    t.setIndexName(QStringLiteral("NavIdx"));
    t.setRange(range, range);
    t.open();
    QVector<TQlExportItem> items;
    for (t.first(); !t.eof(); t.next())
        items.append({t.fieldByName(idColumn).asInteger(), t.fieldByName(nameColumn).asString()});
    // The navigator's order: names by the locale's collation without regard
    // to case (the neutral rules under the C locale, which would put every
    // umlaut after "z"), so that a range means what the lists show.
    const QCollator collator = QlNameCollator();
    std::stable_sort(items.begin(), items.end(), [&](const TQlExportItem &a, const TQlExportItem &b) {
        return collator.compare(a.Name, b.Name) < 0;
    });
    return items;
}

QVector<TQlExportItem> QlCutExportRange(const QVector<TQlExportItem> &list, int32_t id1, int32_t id2)
{
    auto isEnd = [&](const TQlExportItem &item) { return item.ID == id1 || item.ID == id2; };
    const auto first = std::find_if(list.begin(), list.end(), isEnd);
    if (first == list.end())
        return {};
    const auto last = std::find_if(list.rbegin(), list.rend(), isEnd);
    return QVector<TQlExportItem>(first, last.base());
}

QString QlSafeFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 255)
        return {};
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20)
            return {};
    }
    return name.toLower();
}

// ---------------------------------------------------------------------------
// Export tables

// Rows are not kept in memory: each is written to a spool file as it comes
// (a tag per value, then the value), and only the widths the text and byte
// columns need are kept. Write reads the spool back row by row into the
// Paradox writer, which holds one block at a time.
namespace {

enum SpoolTag : quint8 { SpoolNull, SpoolInt, SpoolDouble, SpoolBytes, SpoolText };

// A buffer of whole rows in front of the spool file, so that the file sees
// few large writes.
constexpr qsizetype SpoolFlushBytes = 256 * 1024;

} // namespace

struct TQlExportTable::Data
{
    struct Column
    {
        QString name;
        QString type;   // declared SQL type, upper case
        bool memo = false;
        enum Kind { Int, DateTime, Float, Bytes, Text } kind = Text;
        // The longest value so far: bytes for a byte column, Windows-1252
        // bytes for a text column.
        qsizetype longest = 0;
    };
    QVector<Column> columns;
    LongValues longValues = LongValues::Memo;
    // Where each column sits in the data set rows come from: looked up once
    // per column layout, not per row.
    QStringList sourceNames;
    QVector<int> sourceIndexes;

    QTemporaryFile spool;
    QByteArray pending;   // rows not yet in the spool file
    int rows = 0;

    void put(const void *bytes, qsizetype n) { pending.append(static_cast<const char *>(bytes), n); }
    void putInt(qint32 v)
    {
        pending.append(char(SpoolInt));
        put(&v, sizeof v);
    }
    void putDouble(double v)
    {
        pending.append(char(SpoolDouble));
        put(&v, sizeof v);
    }
    // A text (Windows-1252) or bytes value; an empty one is null.
    void putText(Column &c, QByteArrayView value);
    // Where each column sits in a source whose columns are names: looked
    // up once per column layout, not per row. A layout equal to the last
    // one is kept as that very list, so that the rows after compare by
    // identity.
    template <typename IndexOf>
    const QVector<int> &sourceColumns(const QStringList &names, IndexOf indexOf)
    {
        if (names != sourceNames || sourceIndexes.size() != columns.size()) {
            sourceIndexes.clear();
            for (const Column &c : std::as_const(columns))
                sourceIndexes.append(indexOf(c.name));
        }
        sourceNames = names;
        return sourceIndexes;
    }
    void endRow()
    {
        ++rows;
        if (pending.size() >= SpoolFlushBytes)
            flush();
    }
    void flush()
    {
        if (pending.isEmpty())
            return;
        if (!spool.isOpen() && !spool.open())
            throw QlException(QStringLiteral("Cannot create a temporary file for the export: %1")
                                  .arg(spool.errorString()));
        if (!spool.seek(spool.size()) || spool.write(pending) != pending.size())
            throw QlException(QStringLiteral("Cannot write the temporary file \"%1\": %2")
                                  .arg(spool.fileName(), spool.errorString()));
        // Emptied, not freed: the buffer is filled again at once, and
        // growing it anew each time costs more than the rows themselves.
        pending.resize(0);
    }
};

TQlExportTable::TQlExportTable(const QString &databaseName, const QStringList &tables, const QStringList &memoColumns,
                               LongValues longValues)
    : d(std::make_unique<Data>())
{
    d->longValues = longValues;
    d->pending.reserve(SpoolFlushBytes + SpoolFlushBytes / 4);
    for (const QString &table : tables) {
        QSqlQuery query(QlDatabase::connection(databaseName));
        if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QlSql::quoteIdentifier(table))))
            throw QlDatabaseError(QStringLiteral("Cannot read the columns of table \"%1\".").arg(table));
        int found = 0;
        while (query.next()) {
            Data::Column c;
            c.name = query.value(1).toString();
            c.type = query.value(2).toString().trimmed().toUpper();
            c.memo = memoColumns.contains(c.name, Qt::CaseInsensitive);
            if (c.type.startsWith(QLatin1String("INT")))
                c.kind = Data::Column::Int;
            else if (c.type == QLatin1String("TIMESTAMP") || c.type == QLatin1String("DATE"))
                c.kind = Data::Column::DateTime;
            else if (c.type == QLatin1String("REAL") || c.type == QLatin1String("FLOAT"))
                c.kind = Data::Column::Float;
            else if (c.type == QLatin1String("BLOB"))
                c.kind = Data::Column::Bytes;
            d->columns.append(c);
            ++found;
        }
        if (found == 0)
            throw QlDatabaseError(QStringLiteral("The table \"%1\" does not exist.").arg(table));
    }
}

TQlExportTable::~TQlExportTable() = default;

void TQlExportTable::Data::putText(Column &c, QByteArrayView cp1252)
{
    if (cp1252.isEmpty()) {
        pending.append(char(SpoolNull));
        return;
    }
    // Spooled as it is written: the longest value is counted in these bytes
    // anyway.
    c.longest = std::max(c.longest, cp1252.size());
    const qint64 n = cp1252.size();
    pending.append(char(c.kind == Column::Bytes ? SpoolBytes : SpoolText));
    put(&n, sizeof n);
    pending.append(cp1252.data(), cp1252.size());
}

void TQlExportTable::Append(QlDataSet &dataSet)
{
    const QVector<int> &sources =
        d->sourceColumns(dataSet.fieldNames(), [&](const QString &name) { return dataSet.fieldByName(name).index(); });
    for (int i = 0; i < d->columns.size(); ++i) {
        Data::Column &c = d->columns[i];
        const QlField field = dataSet.field(sources.at(i));
        if (field.isNull()) {
            d->pending.append(char(SpoolNull));
            continue;
        }
        switch (c.kind) {
        case Data::Column::Int:
            d->putInt(field.asInteger());
            break;
        case Data::Column::DateTime:
            d->putDouble(field.asTDateTime());
            break;
        case Data::Column::Float:
            d->putDouble(field.asFloat());
            break;
        case Data::Column::Bytes:
            d->putText(c, field.asBytes());
            break;
        case Data::Column::Text:
            d->putText(c, QlCp1252::fromUnicode(field.asString()));
            break;
        }
    }
    d->endRow();
}

void TQlExportTable::Append(const QlRowView &row)
{
    const QVector<int> &sources = d->sourceColumns(row.columnNames(), [&](const QString &name) {
        const int index = row.columnIndex(name);
        if (index < 0)
            throw QlDatabaseError(QStringLiteral("Field \"%1\" not found.").arg(name));
        return index;
    });
    for (int i = 0; i < d->columns.size(); ++i) {
        Data::Column &c = d->columns[i];
        const int source = sources.at(i);
        // The type is asked once: a value stored as the column's kind goes
        // on as it is; any other is converted as a data set's field
        // converts it.
        const QlRowView::Type type = row.type(source);
        if (type == QlRowView::Type::Null || (type == QlRowView::Type::Blob && row.isNull(source))) {
            d->pending.append(char(SpoolNull));
            continue;
        }
        switch (c.kind) {
        case Data::Column::Int:
            d->putInt(type == QlRowView::Type::Integer ? qint32(row.integer(source)) : row.asInteger(source));
            break;
        case Data::Column::DateTime:
            d->putDouble(type == QlRowView::Type::Float ? row.real(source) : row.asTDateTime(source));
            break;
        case Data::Column::Float:
            d->putDouble(type == QlRowView::Type::Float ? row.real(source) : row.asFloat(source));
            break;
        case Data::Column::Bytes:
            if (type == QlRowView::Type::Blob)
                d->putText(c, row.blob(source));
            else
                d->putText(c, row.asBytes(source));
            break;
        case Data::Column::Text: {
            // ASCII is the same in UTF-8 and in Windows-1252.
            const QByteArrayView utf8 = type == QlRowView::Type::Text ? row.textUtf8(source) : QByteArrayView();
            if (type == QlRowView::Type::Text
                && std::all_of(utf8.begin(), utf8.end(), [](char ch) { return uchar(ch) < 0x80; }))
                d->putText(c, utf8);
            else
                d->putText(c, QlCp1252::fromUnicode(row.asString(source)));
            break;
        }
        }
    }
    d->endRow();
}

int TQlExportTable::Count() const
{
    return d->rows;
}

QStringList TQlExportTable::ColumnNames() const
{
    QStringList names;
    for (const Data::Column &c : std::as_const(d->columns))
        names.append(c.name);
    return names;
}

void TQlExportTable::Write(const QString &fileName) const
{
    QlPxTableDef def;
    for (const Data::Column &c : std::as_const(d->columns)) {
        const int alphaWidth = int(std::clamp<qsizetype>(c.longest, 1, 255));
        switch (c.kind) {
        case Data::Column::Int:
            def.fields.append(QlPxField::longInt(c.name));
            break;
        case Data::Column::DateTime:
            def.fields.append(QlPxField::timestamp(c.name));
            break;
        case Data::Column::Float:
            def.fields.append(QlPxField::number(c.name));
            break;
        case Data::Column::Bytes:
            if (c.longest > 255 && d->longValues == LongValues::Memo)
                throw QlException(QStringLiteral("The column \"%1\" holds more than 255 bytes.").arg(c.name));
            def.fields.append(QlPxField::bytes(c.name, alphaWidth));
            break;
        case Data::Column::Text:
            // An alpha column holds at most 255 characters; longer text
            // would be cut off, so it goes into the memo file unless the
            // layout of older exports is asked for.
            if (c.memo || (d->longValues == LongValues::Memo && c.longest > 255))
                def.fields.append(QlPxField::memo(c.name));
            else
                def.fields.append(QlPxField::alpha(c.name, alphaWidth));
            break;
        }
    }

    d->flush();
    QlPxStreamWriter writer(fileName, def);
    if (d->rows > 0) {
        QFile &spool = d->spool;
        if (!spool.seek(0))
            throw QlException(QStringLiteral("Cannot read the temporary file \"%1\": %2")
                                  .arg(spool.fileName(), spool.errorString()));
        // Read in large pieces: values are a few bytes each, and a read of
        // the device per value costs more than the encoding. Answers where
        // the next n bytes lie, valid until the next call.
        QByteArray chunk;
        qsizetype at = 0;
        auto take = [&](qint64 n) -> const char * {
            if (chunk.size() - at < n) {
                chunk.remove(0, at);
                at = 0;
                const qint64 want = std::max<qint64>(n - chunk.size(), SpoolFlushBytes);
                // Read into the chunk itself, whose storage stays from read to read.
                const qsizetype kept = chunk.size();
                chunk.resize(kept + want);
                const qint64 got = spool.read(chunk.data() + kept, want);
                chunk.resize(kept + std::max<qint64>(got, 0));
                if (chunk.size() < n)
                    throw QlException(QStringLiteral("Cannot read the temporary file \"%1\": %2")
                                          .arg(spool.fileName(), spool.errorString()));
            }
            const char *bytes = chunk.constData() + at;
            at += n;
            return bytes;
        };
        auto read = [&](void *to, qint64 n) { std::memcpy(to, take(n), size_t(n)); };
        // Values go into the record as they lie in the spool, without a
        // QVariant each.
        const int columns = int(d->columns.size());
        for (int r = 0; r < d->rows; ++r) {
            writer.beginRecord();
            for (int column = 0; column < columns; ++column) {
                quint8 tag = 0;
                read(&tag, 1);
                switch (tag) {
                case SpoolNull:
                    break;
                case SpoolInt: {
                    qint32 v = 0;
                    read(&v, sizeof v);
                    writer.setInteger(column, v);
                    break;
                }
                case SpoolDouble: {
                    double v = 0;
                    read(&v, sizeof v);
                    writer.setNumber(column, v);
                    break;
                }
                case SpoolBytes:
                case SpoolText: {
                    qint64 n = 0;
                    read(&n, sizeof n);
                    writer.setBytes(column, take(n), n);
                    break;
                }
                default:
                    throw QlException(QStringLiteral("The temporary file \"%1\" is damaged.").arg(spool.fileName()));
                }
            }
            writer.endRecord();
        }
    }
    writer.finish();
}

// ---------------------------------------------------------------------------
// ZIP

void QlPackZip(const QString &zipFile, const QStringList &files, const TQlProgress &progress)
{
    QFile::remove(zipFile);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        throw QlException(QStringLiteral("Cannot create \"%1\": %2").arg(zipFile, zipErrorText(code)));
    qint64 total = 0;
    for (const QString &file : files) {
        const QFileInfo info(file);
        if (!info.isFile()) {
            zip_discard(archive);
            throw QlException(QStringLiteral("The file \"%1\" is missing.").arg(file));
        }
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(file).constData(), 0, -1);
        zip_int64_t index = -1;
        if (!source
            || (index = zip_file_add(archive, info.fileName().toUtf8().constData(), source,
                                     ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8))
                   < 0) {
            const QString text = QString::fromLocal8Bit(zip_strerror(archive));
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw QlException(QStringLiteral("Cannot pack \"%1\": %2").arg(file, text));
        }
        if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, zip_uint32_t(QlExportZipLevel)) < 0) {
            const QString text = QString::fromLocal8Bit(zip_strerror(archive));
            zip_discard(archive);
            throw QlException(QStringLiteral("Cannot pack \"%1\": %2").arg(file, text));
        }
        total += info.size();
    }
    ZipProgressState state{&progress, total};
    if (progress) {
        progress(0, total);
        zip_register_progress_callback_with_state(archive, 0.01, zipProgress, nullptr, &state);
        zip_register_cancel_callback_with_state(archive, zipCancelled, nullptr, &state);
    }
    if (zip_close(archive) < 0) {
        const QString text = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(zipFile);
        if (state.failure)
            std::rethrow_exception(state.failure);
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(zipFile, text));
    }
    if (state.failure) {
        // Thrown on the last step, after libzip had nothing left to cancel.
        QFile::remove(zipFile);
        std::rethrow_exception(state.failure);
    }
    if (progress)
        progress(total, total);
}

void QlUnzip(const QString &zipFile, const QString &dir, const TQlProgress &progress)
{
    using namespace QlArchiveLimits;
    const qint64 archiveSize = QFileInfo(zipFile).size();
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        throw TQlDamagedExport(zipErrorText(code));
    struct Closer
    {
        zip_t *archive;
        ~Closer() { zip_discard(archive); }
    } closer{archive};

    // Everything the directory declares is checked before the first byte is
    // written: the count, the sizes against the limits and against the file.
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    if (count < 0)
        throw TQlDamagedExport(QString::fromLocal8Bit(zip_strerror(archive)));
    if (count > MaxEntries)
        throw TQlArchiveTooLarge(QStringLiteral("The archive holds %1 entries, more than %2.").arg(count).arg(MaxEntries));
    qint64 total = 0;
    qint64 compressed = 0;
    QVector<QString> names;
    QVector<qint64> sizes;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) < 0)
            throw TQlDamagedExport(QString::fromLocal8Bit(zip_strerror(archive)));
        const QString raw = QString::fromUtf8(st.name);
        const QString name = QlSafeFileName(raw);
        if (name.isEmpty())
            throw TQlUnsafeFileName(QStringLiteral("Unsafe file name in the archive: %1").arg(raw), raw);
        if ((st.valid & (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE)) != (ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE))
            throw TQlDamagedExport(QStringLiteral("The archive does not give the sizes of %1.").arg(raw));
        // Each size alone is compared first, so that the sums cannot wrap.
        if (st.size > zip_uint64_t(MaxUnpackedBytes) || st.comp_size > zip_uint64_t(archiveSize))
            throw TQlArchiveTooLarge(QStringLiteral("%1 declares %2 bytes (%3 compressed) in an archive of %4 bytes.")
                                         .arg(raw).arg(st.size).arg(st.comp_size).arg(archiveSize));
        const qint64 size = qint64(st.size);
        const qint64 packed = qint64(st.comp_size);
        total += size;
        compressed += packed;
        if (total > MaxUnpackedBytes)
            throw TQlArchiveTooLarge(QStringLiteral("The archive unpacks into more than %1 bytes.").arg(MaxUnpackedBytes));
        if (compressed > archiveSize)
            throw TQlArchiveTooLarge(QStringLiteral("The entries declare more compressed data than the archive's %1 bytes.")
                                         .arg(archiveSize));
        if (size > RatioFloor && size / MaxRatio > packed)
            throw TQlArchiveTooLarge(QStringLiteral("%1 would unpack %2 bytes from %3.").arg(raw).arg(size).arg(packed));
        names.append(name);
        sizes.append(size);
    }

    // A fault found while unpacking leaves nothing of this archive behind.
    const QDir folder(dir);
    QStringList written;
    auto fail = [&](const auto &error) {
        for (const QString &path : std::as_const(written))
            QFile::remove(path);
        throw error;
    };
    qint64 done = 0;
    if (progress)
        progress(0, total);
    QByteArray buffer(int(CopyBlock), '\0');
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_file_t *entry = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!entry)
            fail(TQlDamagedExport(QString::fromLocal8Bit(zip_strerror(archive))));
        QFile out(folder.filePath(names.at(int(i))));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            zip_fclose(entry);
            fail(QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString())));
        }
        written.append(out.fileName());
        // One byte more than declared is asked for, so that data running
        // past the declared size show instead of being cut off unseen.
        const qint64 declared = sizes.at(int(i));
        qint64 entryDone = 0;
        for (;;) {
            const qint64 want = std::min<qint64>(buffer.size(), declared + 1 - entryDone);
            const zip_int64_t n = want > 0 ? zip_fread(entry, buffer.data(), zip_uint64_t(want)) : 0;
            if (n < 0) {
                const QString text = QString::fromLocal8Bit(zip_file_strerror(entry));
                zip_fclose(entry);
                fail(TQlDamagedExport(text));
            }
            if (n == 0)
                break;
            entryDone += n;
            if (entryDone > declared) {
                zip_fclose(entry);
                fail(TQlArchiveTooLarge(QStringLiteral("%1 holds more than the %2 bytes it declares.")
                                            .arg(names.at(int(i)))
                                            .arg(declared)));
            }
            if (out.write(buffer.constData(), n) != n) {
                zip_fclose(entry);
                fail(QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString())));
            }
            done += n;
            if (progress)
                progress(done, total);
        }
        const int closed = zip_fclose(entry);
        if (entryDone != declared)
            fail(TQlArchiveTooLarge(QStringLiteral("%1 holds %2 of the %3 bytes it declares.")
                                        .arg(names.at(int(i)))
                                        .arg(entryDone)
                                        .arg(declared)));
        if (closed != 0)
            fail(TQlDamagedExport(zipErrorText(closed)));
        if (!out.flush())
            fail(QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString())));
    }
}

// ---------------------------------------------------------------------------
// Containers

qint64 QlWriteContainer(const QString &dir, quint32 moduleId, quint32 formatNumber, const TExportInfo &info,
                        const QStringList &files, const TQlProgress &zipProgress)
{
    const QDir folder(dir);
    QStringList paths;
    for (const QString &name : files)
        paths.append(folder.filePath(name));

    QFile out(folder.filePath(QLatin1String(QlExport::ContainerFileName)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QlException(QStringLiteral("Cannot create \"%1\": %2").arg(out.fileName(), out.errorString()));
    writeAll(out, BuildExportHeader(moduleId, formatNumber));
    writeAll(out, BuildInfoChunk(info));

    const QString zipName = QStringLiteral("data.zip");
    const QString zipPath = folder.filePath(zipName);
    QlPackZip(zipPath, paths, zipProgress);

    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadOnly))
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(zipPath, zip.errorString()));
    if (zip.size() > qint64(std::numeric_limits<quint32>::max()))
        throw QlException(QStringLiteral("The export is too large for one file (%1).").arg(QlFormatExportSize(zip.size())));
    const QByteArray nameBytes = zipName.toLatin1();
    writeAll(out, BuildChunkHeader(QlExport::ChunkFile, quint32(zip.size()), quint32(nameBytes.size())));
    writeAll(out, nameBytes);
    for (;;) {
        const QByteArray block = zip.read(CopyBlock);
        if (block.isEmpty()) {
            if (!zip.atEnd())
                throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(zipPath, zip.errorString()));
            break;
        }
        writeAll(out, block);
    }
    if (!out.flush())
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString()));
    const qint64 size = out.size();
    out.close();
    return size;
}

TQlContainerHead QlReadContainerHead(const QString &path)
{
    TQlContainerHead head;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        head.error = file.errorString();
        return head;
    }
    const QByteArray start = file.read(QlExport::HeaderSize);
    if (!ParseExportHeader(start, head.header) || head.header.Magic != QlExport::ContainerMagic) {
        head.status = TQlContainerHead::NotContainer;
        head.cutHeader = start.size() >= 4 && qFromLittleEndian<quint32>(start.constData()) == QlExport::ContainerMagic;
        return head;
    }
    if (head.header.ProductTag != QlExport::ProductTag) {
        head.status = TQlContainerHead::OtherProduct;
        return head;
    }
    TExportChunkHeader chunk;
    if (!ParseChunkHeader(file.read(QlExport::ChunkHeaderSize), 0, chunk) || chunk.Magic != QlExport::ChunkMagic) {
        head.status = TQlContainerHead::BadChunk;
        return head;
    }
    head.status = TQlContainerHead::Ok;
    // Names are short; an info chunk claiming more than a few megabytes, or
    // more than the file holds, is damaged and is not read into memory.
    if (chunk.Type == QlExport::ChunkInfo && chunk.Size <= 4u * 1024u * 1024u) {
        QByteArray payload;
        head.hasInfo = ReadChunkPayload(file, chunk.Size, payload) && ParseInfoChunk(payload, head.info);
    }
    if (chunk.Type == QlExport::ChunkInfo && !head.hasInfo) {
        head.info = {};
        head.infoDamaged = true;
    }
    return head;
}

void QlExtractContainer(const QString &path, const QString &dir, const TQlProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // Checked as a whole first, so that a damaged file writes nothing; the
    // file chunks are then copied out in blocks, never held in memory.
    switch (CheckExportContainerFile(file)) {
    case TExportCheck::Valid:
        break;
    case TExportCheck::NoFile:
        throw TQlDamagedContainer(QStringLiteral("The container holds no data."));
    default:
        throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
    }
    const QDir folder(dir);
    const qint64 size = file.size();
    qint64 offset = QlExport::HeaderSize;
    while (offset < size) {
        TExportChunkHeader chunk;
        if (!file.seek(offset) || !ParseChunkHeader(file.read(QlExport::ChunkHeaderSize), 0, chunk))
            throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
        offset += QlExport::ChunkHeaderSize;
        if (chunk.Type == QlExport::ChunkFile) {
            QByteArray rawName;
            if (!ReadChunkPayload(file, chunk.Extra, rawName))
                throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
            const QString name = QlSafeFileName(QlCp1252::toUnicode(rawName));
            if (name.isEmpty())
                throw TQlUnsafeFileName(QStringLiteral("Unsafe file name in the container: %1")
                                            .arg(QlCp1252::toUnicode(rawName)),
                                        QlCp1252::toUnicode(rawName));
            const QString target = folder.filePath(name);
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
            for (qint64 left = chunk.Size; left > 0;) {
                const QByteArray block = file.read(std::min(left, CopyBlock));
                if (block.isEmpty()) {
                    out.remove();
                    throw TQlDamagedContainer(QStringLiteral("The container is damaged."));
                }
                writeAll(out, block);
                left -= block.size();
            }
            out.close();
            try {
                QlUnzip(target, dir, progress);
            } catch (...) {
                QFile::remove(target);
                throw;
            }
            QFile::remove(target);
            offset += qint64(chunk.Extra) + qint64(chunk.Size);
        } else {
            offset += qint64(chunk.Size) + (chunk.Type == QlExport::ChunkInfo ? 0 : qint64(chunk.Extra));
        }
    }
}

// ---------------------------------------------------------------------------
// Clashes and the wizards' first page

TQlClashAnswer QlClashAnswerOf(const QDialog &dialog, const QAbstractButton *renameButton)
{
    TQlClashAnswer answer;
    if (dialog.result() == QDialog::Accepted)
        answer.action = renameButton->isChecked() ? TQlClashAnswer::Rename : TQlClashAnswer::Insert;
    return answer;
}

namespace {

template <typename Edit> void makeClashControls(QDialog *dialog, QRadioButton *&insert, QRadioButton *&rename, Edit *&edit)
{
    insert = new QRadioButton(dialog);
    insert->setObjectName(QStringLiteral("RadioButton1"));
    insert->setChecked(true);
    rename = new QRadioButton(dialog);
    rename->setObjectName(QStringLiteral("RadioButton2"));
    edit = new Edit(dialog);
    edit->setObjectName(QStringLiteral("Edit1"));
    edit->setEnabled(false);
    QObject::connect(rename, &QRadioButton::toggled, edit, &QWidget::setEnabled);
}

} // namespace

TQlNameClashDialog::TQlNameClashDialog(QWidget *parent) : QDialog(parent)
{
    makeClashControls(this, RadioButton1, RadioButton2, Edit1);
}

void TQlNameClashDialog::SetName(const QString &name)
{
    Edit1->setText(name);
}

TQlClashAnswer TQlNameClashDialog::Answer() const
{
    TQlClashAnswer answer = QlClashAnswerOf(*this, RadioButton2);
    if (answer.action != TQlClashAnswer::Skip)
        answer.Name = Edit1->text().trimmed();
    return answer;
}

bool TQlNameClashDialog::Refused() const
{
    if (!RadioButton2->isChecked())
        return false;
    const QString name = Edit1->text().trimmed();
    return name.isEmpty() || (m_taken && m_taken(name));
}

TQlDateClashDialog::TQlDateClashDialog(QWidget *parent) : QDialog(parent)
{
    makeClashControls(this, RadioButton1, RadioButton2, Edit1);
    Edit1->setCalendarPopup(true);
    QlSetupDateEdit(Edit1, true);
}

void TQlDateClashDialog::SetDate(double date)
{
    Edit1->setDateTime(QlTDateTime::toDateTime(date));
}

TQlClashAnswer TQlDateClashDialog::Answer() const
{
    TQlClashAnswer answer = QlClashAnswerOf(*this, RadioButton2);
    if (answer.action != TQlClashAnswer::Skip)
        answer.Date = QlTDateTime::fromDateTime(Edit1->dateTime());
    return answer;
}

bool TQlDateClashDialog::Refused() const
{
    return RadioButton2->isChecked() && m_taken && m_taken(QlTDateTime::fromDateTime(Edit1->dateTime()));
}

// The rename dialogs' OK: a refused name or date keeps the dialog open, and
// the module says why.
void TQlNameClashDialog::OKButtonClick()
{
    if (Refused()) {
        ShowRefusal();
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    accept();
}

void TQlDateClashDialog::OKButtonClick()
{
    if (Refused()) {
        ShowRefusal();
        Edit1->setFocus();
        return;
    }
    accept();
}

QString QlShortDate(double day)
{
    return QlDayText(day);
}

void QlShowContainerInfo(QLabel *rangeLabel, QListWidget *names, bool known, double fromDate, double toDate,
                         const QStringList &nameList)
{
    names->clear();
    if (!known) {
        rangeLabel->setText(QStringLiteral("---"));
        return;
    }
    rangeLabel->setText(QlShortDate(fromDate) + QStringLiteral(" - ") + QlShortDate(toDate));
    names->addItems(nameList);
}

// ---------------------------------------------------------------------------
// Merging

std::unique_ptr<QlTable> QlAppendOnlyTable(const QString &databaseName, const QString &table)
{
    auto t = std::make_unique<QlTable>(databaseName, table);
    t->setRange({-4711}, {-4711});
    t->open();
    return t;
}

void QlInsertRecord(QlTable &table, TQlDataRecord &record)
{
    table.insert();
    try {
        record.WriteFields(table);
        table.post();
    } catch (...) {
        table.cancel();
        throw;
    }
}

// ---------------------------------------------------------------------------
// Work tables

TQlWorkTable::TQlWorkTable(const QStringList &columns) : QlDataSet(WorkDatabase)
{
    m_columns = columns;
    for (qsizetype i = 0; i < columns.size(); ++i)
        m_declaredTypes.append(QStringLiteral("TEXT"));
    m_state = State::Browse;
    setPosition(0);
    m_bof = true;
}

std::unique_ptr<TQlWorkTable> TQlWorkTable::Load(const QString &fileName)
{
    auto table = std::make_unique<TQlWorkTable>();
    table->ReadFile(fileName);
    return table;
}

void TQlWorkTable::ReadFile(const QString &fileName)
{
    m_fileName = fileName;
    try {
        const QlPxTable px(fileName);
        QStringList columns;
        QStringList types;
        for (const QlPxField &field : px.fields()) {
            columns.append(field.name);
            types.append(declaredType(field.type));
        }
        // Decoded field by field straight into the packed rows: the whole
        // table is never held as decoded records, and text and bytes never
        // pass through a QVariant.
        if (px.isTruncated())
            throw QlPxError(QlPxError::FileCorrupt,
                            QStringLiteral("\"%1\" is cut short: it holds %2 of the %3 blocks its header counts.")
                                .arg(fileName).arg(px.physicalBlockCount()).arg(px.header().fileBlocks));
        QlPackedRows rows;
        const QVector<QlPxField> &fields = px.fields();
        for (int block : px.blockChain()) {
            for (const QByteArray &raw : px.rawRecords(block)) {
                rows.beginRow();
                const char *data = raw.constData();
                for (int i = 0; i < fields.size(); ++i) {
                    packField(px, i, data, rows);
                    data += fields.at(i).recordBytes();
                }
                rows.endRow();
            }
        }
        if (rows.size() != px.header().recordCount)
            throw QlPxError(QlPxError::FileCorrupt,
                            QStringLiteral("\"%1\": the header counts %2 records, the blocks hold %3.")
                                .arg(fileName).arg(px.header().recordCount).arg(rows.size()));
        m_columns = columns;
        m_declaredTypes = types;
        setPackedRows(std::move(rows));
    } catch (const QlException &) {
        throw;
    } catch (const std::exception &e) {
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, QString::fromLocal8Bit(e.what())));
    }
    m_state = State::Browse;
    setPosition(0);
    m_bof = true;
}

void TQlWorkTable::open()
{
    // The rows were read when the table was made; a closed table has lost
    // them, so it is read again.
    if (isActive())
        return;
    if (m_fileName.isEmpty()) {
        m_state = State::Browse;
        setPosition(0);
        m_bof = true;
        return;
    }
    auto again = Load(m_fileName);
    m_columns = again->m_columns;
    m_declaredTypes = again->m_declaredTypes;
    setPackedRows(again->m_packed);
    m_state = State::Browse;
    setPosition(0);
    m_bof = true;
}

void TQlWorkTable::GotoRow(int row)
{
    checkActive();
    setPosition(row);
}

QVariant TQlWorkTable::ValueAt(int row, const QString &column) const
{
    const int index = columnIndex(column);
    if (index < 0 || row < 0 || row >= recordCount())
        return {};
    return storedValue(row, index);
}

QString TQlWorkTable::MissingColumn(const QStringList &columns) const
{
    for (const QString &column : columns) {
        if (columnIndex(column) < 0)
            return column;
    }
    return {};
}

// ---------------------------------------------------------------------------
// Mail

TQlMailSettings QlReadMailSettings(TQlConfigStore &config)
{
    TQlMailSettings settings;
    settings.Enabled = config.GetIntValue(QStringLiteral("SMTP")) != 0;
    settings.Host = config.GetMailValue(QStringLiteral("SMTPHost"));
    settings.MailFrom = config.GetMailValue(QStringLiteral("SMTPMailFrom"));
    settings.RcptTo = config.GetMailValue(QStringLiteral("SMTPRcptTo"));
    return settings;
}

struct TQlSmtpMailer::Session
{
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_mime *mime = nullptr;
    curl_slist *recipients = nullptr;
    curl_slist *headers = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray url;
    QByteArray mailFrom;
    QByteArray attachment;
    QByteArray attachmentName;
    QString greeting;
    int lastStep = -1;       // the request sent last; -1 before the first
    int failedStep = -1;     // the request the server refused first
    bool connected = false;
    bool recipientTaken = false;
    bool dataTaken = false;
    QVector<int> reached;    // steps to announce once libcurl returned

    ~Session()
    {
        if (multi && easy)
            curl_multi_remove_handle(multi, easy);
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
        if (mime)
            curl_mime_free(mime);
        curl_slist_free_all(recipients);
        curl_slist_free_all(headers);
    }
};

namespace {

// libcurl shows the conversation through its debug hook: commands as they
// go out, each reply line as it comes in. The wizard's step cells follow it.
int smtpTrace(CURL *, curl_infotype type, char *data, size_t size, void *user)
{
    auto *s = static_cast<TQlSmtpMailer::Session *>(user);
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT) {
        const QByteArray command = text.trimmed().left(4).toUpper();
        if (command == "EHLO" || command == "HELO")
            s->lastStep = TQlSmtpMailer::StepHelo;
        else if (command == "MAIL")
            s->lastStep = TQlSmtpMailer::StepMailFrom;
        else if (command == "RCPT")
            s->lastStep = TQlSmtpMailer::StepRcptTo;
        else if (command == "DATA")
            s->lastStep = TQlSmtpMailer::StepData;
        else if (command == "QUIT")
            s->lastStep = TQlSmtpMailer::StepQuit;
    } else if (type == CURLINFO_HEADER_IN) {
        for (const QByteArray &raw : text.split('\n')) {
            const QByteArray line = raw.trimmed();
            // Only the last line of a reply ("250 ...", not "250-...") counts.
            if (line.size() < 3 || (line.size() > 3 && line.at(3) != ' '))
                continue;
            const int code = line.left(3).toInt();
            // A refusal names the request it answers, not the QUIT that
            // libcurl sends after it.
            if (code >= 400 && s->failedStep < 0)
                s->failedStep = s->lastStep < 0 ? TQlSmtpMailer::StepConnect : s->lastStep;
            if (s->lastStep < 0 && code == 220 && !s->connected) {
                s->connected = true;
                s->reached.append(TQlSmtpMailer::StepConnect);
            } else if (s->lastStep == TQlSmtpMailer::StepRcptTo && code / 100 == 2 && !s->recipientTaken) {
                s->recipientTaken = true;
                s->reached.append(TQlSmtpMailer::StepRcptTo);
            } else if (s->lastStep == TQlSmtpMailer::StepData && code == 250 && !s->dataTaken) {
                s->dataTaken = true;
                s->reached.append(TQlSmtpMailer::StepData);
            }
        }
    }
    return 0;
}

} // namespace

TQlSmtpMailer::TQlSmtpMailer(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &TQlSmtpMailer::poll);
}

TQlSmtpMailer::~TQlSmtpMailer() = default;

bool TQlSmtpMailer::IsBusy() const
{
    return m_session != nullptr;
}

QString TQlSmtpMailer::StepName(Step step, const QString &greetingName)
{
    switch (step) {
    case StepConnect:
        return QStringLiteral("Connect");
    case StepHelo:
        return QStringLiteral("Helo ") + greetingName;
    case StepMailFrom:
        return QStringLiteral("MailFrom");
    case StepRcptTo:
        return QStringLiteral("RcptTo");
    case StepData:
        return QStringLiteral("Data");
    case StepQuit:
        return QStringLiteral("Quit");
    }
    return QString();
}

void TQlSmtpMailer::Send(const TQlMailSettings &settings, const QString &attachment)
{
    if (m_session)
        return;
    auto s = std::make_unique<Session>();
    ensureCurlReady();
    s->greeting = QlSmtpGreetingName(settings.MailFrom);
    s->url = smtpUrl(settings.Host, s->greeting);
    s->mailFrom = angleAddress(settings.MailFrom);
    s->attachment = QFile::encodeName(attachment);
    s->attachmentName = QFileInfo(attachment).fileName().toUtf8();
    s->easy = curl_easy_init();
    s->multi = curl_multi_init();
    s->mime = s->easy ? curl_mime_init(s->easy) : nullptr;
    if (!s->easy || !s->multi || !s->mime) {
        m_session = std::move(s);
        QTimer::singleShot(0, this, [this] { finish(CURLE_FAILED_INIT); });
        return;
    }
    s->recipients = curl_slist_append(nullptr, angleAddress(settings.RcptTo).constData());
    const QByteArray from = settings.MailFrom.trimmed().toUtf8();
    const QByteArray to = settings.RcptTo.trimmed().toUtf8();
    for (const QByteArray &header :
         {"From: " + from, "To: " + to, "Reply-To: " + from, "Sender: " + from, "Subject: " + MailText})
        s->headers = curl_slist_append(s->headers, header.constData());

    curl_mimepart *body = curl_mime_addpart(s->mime);
    curl_mime_data(body, "Quillane 3.0 Data\r\n", CURL_ZERO_TERMINATED);
    curl_mime_type(body, "text/plain; charset=iso-8859-1");
    curl_mimepart *file = curl_mime_addpart(s->mime);
    curl_mime_filedata(file, s->attachment.constData());
    curl_mime_filename(file, s->attachmentName.constData());
    curl_mime_type(file, "application/octet-stream");
    curl_mime_encoder(file, "base64");

    CURL *e = s->easy;
    curl_easy_setopt(e, CURLOPT_URL, s->url.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, s->mailFrom.constData());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, s->recipients);
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, s->headers);
    curl_easy_setopt(e, CURLOPT_MIMEPOST, s->mime);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, s->errorBuffer);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
    // One session per mail; a server that does not answer a command is given
    // up after this many seconds.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, smtpTrace);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, s.get());
    curl_multi_add_handle(s->multi, e);
    m_session = std::move(s);
    m_timer->start();
}

void TQlSmtpMailer::poll()
{
    if (!m_session)
        return;
    int running = 0;
    curl_multi_perform(m_session->multi, &running);
    const QVector<int> reached = std::exchange(m_session->reached, {});
    QPointer<TQlSmtpMailer> self(this);
    for (int step : reached) {
        emit stepDone(step);
        if (!self || !m_session)
            return;
    }
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_session->multi, &left)) {
        if (message->msg == CURLMSG_DONE) {
            finish(message->data.result);
            return;
        }
    }
}

void TQlSmtpMailer::finish(int code)
{
    m_timer->stop();
    if (!m_session)
        return;
    std::unique_ptr<Session> s = std::move(m_session);
    // The message is delivered once the server took the data, whatever
    // happens to the QUIT after it.
    const bool ok = code == CURLE_OK || s->dataTaken;
    QString error;
    if (!ok) {
        QString text = QString::fromLocal8Bit(s->errorBuffer).trimmed();
        if (text.isEmpty())
            text = QString::fromLocal8Bit(curl_easy_strerror(CURLcode(code)));
        const Step step = s->failedStep >= 0 ? Step(s->failedStep) : s->lastStep < 0 ? StepConnect : Step(s->lastStep);
        error = text + QStringLiteral(" (") + StepName(step, s->greeting) + QLatin1Char(')');
    }
    s.reset();
    emit finished(ok, error);
}
