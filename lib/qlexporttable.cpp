// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlexporttable.h"

#include "paradoxblob.h"
#include "paradoxwriter.h"
#include "qlcp1252.h"
#include "qldatabase.h"
#include "qldatetext.h"
#include "qlexception.h"
#include "qlrowview.h"
#include "qlsql.h"
#include "qltdatetime.h"
#include "qlzip.h"

#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>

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
        // Bytes of a bytes or alpha column; 0 for a memo.
        int width = 0;
        // A bytes column's shortest value that is written padded without
        // being named: what its readers take as values.
        int inUse = 0;
        QlPxField field;   // as it is written
    };
    QVector<Column> columns;
    TQlExportMisfits misfits;
    bool hasMemo = false;
    // Where the memo values appended so far go in the memo file.
    QlPxBlobLayout memoLayout;
    QString record;   // what the rows appended now belong to
    // Where each column sits in the data set rows come from: looked up once
    // per column layout, not per row.
    QStringList sourceNames;
    QVector<int> sourceIndexes;

    QTemporaryFile spool;
    QByteArray pending;   // rows not yet in the spool file
    int rows = 0;

    // A tag and its value in one append: the spool takes several values
    // per row and column, and each append has its own cost.
    template <typename T>
    void putTagged(SpoolTag tag, T v)
    {
        char bytes[1 + sizeof v];
        bytes[0] = char(tag);
        std::memcpy(bytes + 1, &v, sizeof v);
        pending.append(bytes, qsizetype(sizeof bytes));
    }
    void putInt(qint32 v) { putTagged(SpoolInt, v); }
    void putDouble(double v) { putTagged(SpoolDouble, v); }
    // A text (Windows-1252) or bytes value; an empty one is null. Bytes
    // longer than the column are a misfit, cut to it; shorter ones are
    // padded by the writer, a misfit only below the bytes in use.
    void putText(const Column &c, QByteArrayView value);
    // A text value: its Windows-1252 bytes, the characters it cannot hold
    // as "?" (a misfit).
    void putUnicode(const Column &c, const QString &text);
    void misfit(const Column &c, const QString &value)
    {
        misfits.Add({c.name, value, record, c.kind == Column::Bytes});
    }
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
    // The structure of the table written.
    QlPxTableDef definition() const;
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
                               const QHash<QString, int> &byteWidths, const QHash<QString, int> &bytesInUse)
    : d(std::make_unique<Data>())
{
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
            if (c.kind == Data::Column::Bytes) {
                c.width = byteWidths.value(c.name);
                if (c.width <= 0 || c.width > 255)
                    throw QlException(QStringLiteral("The export column \"%1\" has no width.").arg(c.name));
                c.inUse = std::clamp(bytesInUse.value(c.name, c.width), 1, c.width);
            } else if (c.kind == Data::Column::Text && !c.memo) {
                c.width = TextWidth;
            }
            switch (c.kind) {
            case Data::Column::Int:
                c.field = QlPxField::longInt(c.name);
                break;
            case Data::Column::DateTime:
                c.field = QlPxField::timestamp(c.name);
                break;
            case Data::Column::Float:
                c.field = QlPxField::number(c.name);
                break;
            case Data::Column::Bytes:
                c.field = QlPxField::bytes(c.name, c.width);
                break;
            case Data::Column::Text:
                c.field = c.memo ? QlPxField::memo(c.name) : QlPxField::alpha(c.name, c.width);
                d->hasMemo = d->hasMemo || c.memo;
                break;
            }
            d->columns.append(c);
            ++found;
        }
        if (found == 0)
            throw QlDatabaseError(QStringLiteral("The table \"%1\" does not exist.").arg(table));
    }
}

TQlExportTable::~TQlExportTable() = default;

void TQlExportTable::Data::putText(const Column &c, QByteArrayView bytes)
{
    if (bytes.isEmpty()) {
        pending.append(char(SpoolNull));
        return;
    }
    // Text comes here fitting or named (putUnicode).
    if (c.kind == Column::Bytes && (bytes.size() > c.width || bytes.size() < c.inUse))
        misfit(c, QString::fromLatin1(QByteArray(bytes.data(), bytes.size()).toHex()));
    if (c.width > 0)
        bytes = bytes.first(std::min<qsizetype>(bytes.size(), c.width));
    else if (c.memo && QlPxBlobField::needsMemoFile(c.field, bytes.size()))
        memoLayout.place(bytes.size());
    putTagged(c.kind == Column::Bytes ? SpoolBytes : SpoolText, qint64(bytes.size()));
    pending.append(bytes.data(), bytes.size());
}

void TQlExportTable::Data::putUnicode(const Column &c, const QString &text)
{
    const QByteArray cp1252 = QlCp1252::fromUnicode(text);
    // Named once, whatever is wrong with it.
    if (!QlCp1252::canEncode(text) || (c.width > 0 && cp1252.size() > c.width)) {
        misfit(c, text);
        putText(c, QByteArrayView(cp1252).first(c.width > 0 ? std::min<qsizetype>(cp1252.size(), c.width)
                                                            : cp1252.size()));
        return;
    }
    putText(c, cp1252);
}

void TQlExportTable::SetRecord(const QString &record)
{
    d->record = record;
}

void TQlExportTable::Append(QlDataSet &dataSet)
{
    const QVector<int> &sources =
        d->sourceColumns(dataSet.fieldNames(), [&](const QString &name) { return dataSet.fieldByName(name).index(); });
    for (int i = 0; i < d->columns.size(); ++i) {
        const Data::Column &c = d->columns.at(i);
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
            d->putUnicode(c, field.asString());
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
        const Data::Column &c = d->columns.at(i);
        const int source = sources.at(i);
        // The type is asked once: a value stored as the column's kind goes
        // on as it is; any other is converted as a data set's field
        // converts it.
        const QlRowView::Type type = row.type(source);
        // SQLite hands out an empty blob as no data: a null value.
        const QByteArrayView blob = type == QlRowView::Type::Blob ? row.bytes(source) : QByteArrayView();
        if (type == QlRowView::Type::Null || (type == QlRowView::Type::Blob && !blob.data())) {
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
                d->putText(c, blob);
            else
                d->putText(c, row.asBytes(source));
            break;
        case Data::Column::Text: {
            // ASCII is the same in UTF-8 and in Windows-1252.
            const QByteArrayView utf8 = type == QlRowView::Type::Text ? row.text(source) : QByteArrayView();
            if (type == QlRowView::Type::Text && (c.width == 0 || utf8.size() <= c.width)
                && std::all_of(utf8.begin(), utf8.end(), [](char ch) { return uchar(ch) < 0x80; }))
                d->putText(c, utf8);
            else
                d->putUnicode(c, row.asString(source));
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

const TQlExportMisfits &TQlExportTable::Misfits() const
{
    return d->misfits;
}

QlPxTableDef TQlExportTable::Data::definition() const
{
    QlPxTableDef def;
    for (const Column &c : columns)
        def.fields.append(c.field);
    return def;
}

qint64 TQlExportTable::FileBytes() const
{
    return QlPxWriter::tableFileSize(d->definition(), d->rows) + (d->hasMemo ? d->memoLayout.size() : 0);
}

int TQlExportTable::FileCount() const
{
    return d->hasMemo ? 2 : 1;
}

void TQlExportTable::Write(const QString &fileName) const
{
    const QlPxTableDef def = d->definition();
    d->flush();
    // The blocks are chosen for the rows that come.
    QlPxStreamWriter writer(fileName, def, d->rows);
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
// Misfits

QString QlExportRecordName(const QString &owner, const QlRowView &row, int dateColumn, int numberColumn)
{
    QString name = owner;
    if (dateColumn >= 0)
        name += QStringLiteral(", ") + QlDayText(row.asTDateTime(dateColumn));
    if (numberColumn >= 0)
        name += QStringLiteral(" #") + QString::number(row.asInteger(numberColumn));
    return name;
}

void TQlExportMisfits::Add(const TQlExportMisfit &misfit)
{
    // The kind first: those only counted keep it when misfits are joined.
    const QString key = QChar(misfit.Bytes ? u'b' : u't') + misfit.Column + QChar(0) + misfit.Value;
    if (Seen.contains(key))
        return;
    Seen.insert(key);
    if (First.size() < Listed)
        First.append(misfit);
    ++Count;
    HasText = HasText || !misfit.Bytes;
}

void TQlExportMisfits::Add(const TQlExportMisfits &other)
{
    // The listed ones first, in their order; then those only counted there.
    for (const TQlExportMisfit &m : other.First)
        Add(m);
    for (const QString &key : other.Seen) {
        const qsizetype split = key.indexOf(QChar(0));
        Add({key.mid(1, split - 1), key.mid(split + 1), QString(), key.front() == u'b'});
    }
}

QString TQlExportMisfits::Describe() const
{
    constexpr int Shown = 60;
    QStringList lines;
    for (const TQlExportMisfit &m : First) {
        const QString value = m.Value.size() > Shown ? m.Value.left(Shown) + QChar(0x2026) : m.Value;
        const QString line = QStringLiteral("%1: \"%2\"").arg(m.Column, value);
        lines.append(m.Record.isEmpty() ? line : m.Record + QStringLiteral(" \u2013 ") + line);
    }
    if (Count > First.size())
        lines.append(QStringLiteral("%1 (+%2)").arg(QChar(0x2026)).arg(Count - First.size()));
    return lines.join(QLatin1Char('\n'));
}

TQlExportDeclined::TQlExportDeclined() : QlException(QStringLiteral("The export was declined."))
{
}

void QlCheckExportMisfits(const TQlExportMisfits &misfits, const TQlMisfitCheck &check)
{
    if (!misfits.IsEmpty() && check && !check(misfits))
        throw TQlExportDeclined();
}

// ---------------------------------------------------------------------------
// Size

TQlExportTooLarge::TQlExportTooLarge(qint64 bytes, int files)
    : QlException(QStringLiteral("The export's %1 files would take %2 bytes; an import takes at most %3 files "
                                 "of %4 bytes.")
                      .arg(files).arg(bytes).arg(QlArchiveLimits::MaxEntries).arg(QlArchiveLimits::MaxUnpackedBytes)),
      m_bytes(bytes), m_files(files)
{
}

void QlCheckExportTables(const QVector<const TQlExportTable *> &tables, const TQlMisfitCheck &check)
{
    qint64 bytes = 0;
    int files = 0;
    for (const TQlExportTable *table : tables) {
        bytes += table->FileBytes();
        files += table->FileCount();
    }
    if (bytes > QlArchiveLimits::MaxUnpackedBytes || files > QlArchiveLimits::MaxEntries)
        throw TQlExportTooLarge(bytes, files);

    TQlExportMisfits misfits;
    for (const TQlExportTable *table : tables)
        misfits.Add(table->Misfits());
    QlCheckExportMisfits(misfits, check);
}
