// SPDX-License-Identifier: LicenseRef-Proprietary
// The table check on a directory of Paradox tables: the tables of an older
// installation, checked and mended before they are taken over.
#include "tablecheckbackend.h"

#include "paradoxblob.h"
#include "paradoxerror.h"
#include "paradoxheader.h"
#include "paradoxlayout.h"
#include "paradoxtable.h"
#include "paradoxutil.h"
#include "paradoxwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <memory>

namespace {

// The file of a directory whose name matches in any case; empty when none.
QString findInDir(const QString &dir, const QString &name)
{
    const QDir d(dir);
    if (d.exists(name))
        return d.filePath(name);
    const QStringList entries = d.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(entry);
    }
    return {};
}

// Secondary index files (.Xnn, .Ynn) of a table: this layer cannot write
// them, so whatever writes the table anew would lose them.
QString secondaryIndexFile(const QString &tableFile)
{
    const QFileInfo info(tableFile);
    const QRegularExpression secondary(
        QStringLiteral("^%1\\.(X|Y)(G[0-9A-F]|[0-9A-F]{2})$")
            .arg(QRegularExpression::escape(info.completeBaseName())),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList entries = info.dir().entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        if (secondary.match(entry).hasMatch())
            return entry;
    }
    return {};
}

QString keyText(const QlPxRecord &record, int keyFields)
{
    QString key;
    for (int i = 0; i < keyFields && i < record.size(); ++i) {
        const QVariant &v = record.at(i);
        key += (v.isNull() || !v.isValid()) ? QStringLiteral("\x01N")
                                            : QString::number(v.typeId()) + QLatin1Char(':') + v.toString();
        key += QChar(0x02);
    }
    return key;
}

// What could be read of a table's records, and what stood in the way.
struct Salvage
{
    QVector<QlPxRecord> records;
    QVector<TRbldProblem> problems;
    QVector<int> chain;             // the blocks along the links, as far as they hold
    QVector<int> blockCounts;       // records of each block of the chain
    bool chainBroken = false;
};

// Reads every record that can be read: along the block links, and when a
// link is broken, from the blocks the links no longer reach. A memo value
// that cannot be read leaves its field empty. `progress` gets the
// percentage of blocks done.
Salvage salvageRecords(const QlPxTable &table, const std::function<void(int)> &progress)
{
    Salvage s;
    const QlPxHeaderInfo &h = table.header();
    const QString name = QFileInfo(table.fileName()).fileName();
    auto problem = [&](int code, const QString &text, bool packCures = false) {
        s.problems << TRbldProblem{code, text, table.fileName(), false, packCures};
    };
    if (table.isTruncated())
        problem(RbldProblem::Data, QStringLiteral("%1 is cut short: it holds %2 of the %3 blocks its header counts.")
                                       .arg(name).arg(table.physicalBlockCount()).arg(h.fileBlocks));

    const int physical = table.physicalBlockCount();
    QSet<int> seen;
    int prev = 0;
    for (int n = h.firstBlock; n != 0;) {
        if (n < 1 || n > physical) {
            problem(RbldProblem::Data, QStringLiteral("%1: %2 links to block %3, which is not in the file.")
                                           .arg(name,
                                                prev ? QStringLiteral("block %1").arg(prev)
                                                     : QStringLiteral("the header"))
                                           .arg(n));
            s.chainBroken = true;
            break;
        }
        if (seen.contains(n)) {
            problem(RbldProblem::Data, QStringLiteral("%1: the blocks link back to block %2.").arg(name).arg(n));
            s.chainBroken = true;
            break;
        }
        const QlPxBlockInfo info = table.blockInfo(n);
        if (info.prev != prev)
            problem(RbldProblem::Data, QStringLiteral("%1: block %2 names block %3 as its previous one, not %4.")
                                           .arg(name).arg(n).arg(info.prev).arg(prev));
        seen.insert(n);
        s.chain << n;
        prev = n;
        n = info.next;
    }
    QVector<int> order = s.chain;
    if (s.chainBroken) {
        // Blocks the links no longer reach may still hold records.
        for (int n = 1; n <= physical; ++n) {
            if (!seen.contains(n) && table.blockInfo(n).recordCount > 0)
                order << n;
        }
    }

    std::unique_ptr<QlPxBlobReader> blobs;
    const QString blobFile = table.blobFileName();
    bool hasBlobFields = false;
    for (const QlPxField &f : table.fields())
        hasBlobFields = hasBlobFields || QlPxFieldTypes::isBlob(f.type);
    if (hasBlobFields && !blobFile.isEmpty()) {
        QFile file(blobFile);
        if (file.open(QIODevice::ReadOnly)) {
            try {
                blobs = std::make_unique<QlPxBlobReader>(file.readAll());
            } catch (const QlPxError &e) {
                problem(RbldProblem::Memo, e.message());
            }
        } else {
            problem(RbldProblem::Memo, QStringLiteral("The memo file %1 cannot be read.").arg(blobFile));
        }
    }

    int memoFaults = 0;
    for (int i = 0; i < order.size(); ++i) {
        if (progress)
            progress(int(i * 100 / order.size()));
        const int n = order.at(i);
        QVector<QByteArray> raws;
        try {
            raws = table.rawRecords(n);
        } catch (const QlPxError &e) {
            problem(e.code(), e.message());
            if (i < s.chain.size())
                s.blockCounts << 0;
            continue;
        }
        if (i < s.chain.size())
            s.blockCounts << int(raws.size());
        for (const QByteArray &raw : std::as_const(raws)) {
            QlPxRecord record;
            const char *data = raw.constData();
            for (const QlPxField &field : table.fields()) {
                if (QlPxFieldTypes::isBlob(field.type)) {
                    try {
                        record << QlPxBlobField::decode(field, data, blobs.get());
                    } catch (const QlPxError &) {
                        record << QVariant();
                        ++memoFaults;
                    }
                } else {
                    record << QlPxCodec::decode(field, data);
                }
                data += field.recordBytes();
            }
            s.records << record;
        }
    }
    if (memoFaults > 0)
        problem(RbldProblem::Memo, QStringLiteral("%1: %2 memo values cannot be read.").arg(name).arg(memoFaults));
    if (s.records.size() != h.recordCount)
        problem(RbldProblem::Data, QStringLiteral("%1: the header counts %2 records, the blocks hold %3.")
                                       .arg(name).arg(h.recordCount).arg(s.records.size()),
                true);
    if (progress)
        progress(100);
    return s;
}

// Whether the primary index fits the table: the same key fields, and at its
// lowest level one entry per block of the table, in the order of the block
// links, with the block's record count and the key of its first record.
QString checkPrimaryIndex(const QlPxTable &table, const QlPxTable &index, const Salvage &data)
{
    const QString name = QFileInfo(index.fileName()).fileName();
    if (index.header().fileType != 1)
        return QStringLiteral("%1 is not a primary index.").arg(name);
    const int keyFields = table.header().keyFieldCount;
    if (index.fields().size() != keyFields)
        return QStringLiteral("%1 has %2 key fields, the table %3.").arg(name).arg(index.fields().size()).arg(keyFields);
    for (int i = 0; i < keyFields; ++i) {
        const QlPxField &a = index.fields().at(i);
        const QlPxField &b = table.fields().at(i);
        if (a.type != b.type || a.size != b.size)
            return QStringLiteral("%1: key field %2 differs from the table's.").arg(name).arg(i + 1);
    }

    QVector<QlPxIndexEntry> leaves;
    QSet<int> visited;
    std::function<void(int, int)> collect = [&](int block, int level) {
        if (visited.contains(block) || level > 16)
            throw QlPxError(QlPxError::IndexCorrupt, QStringLiteral("%1: the index blocks form a loop.").arg(name));
        visited.insert(block);
        const QVector<QlPxIndexEntry> entries = index.indexEntries(block);
        if (level <= 1) {
            leaves += entries;
            return;
        }
        for (const QlPxIndexEntry &e : entries)
            collect(e.block, level - 1);
    };
    const int root = index.header().indexRoot;
    if (root != 0)
        collect(root, index.header().indexLevels);

    if (leaves.size() != data.chain.size())
        return QStringLiteral("%1 indexes %2 blocks, the table has %3.").arg(name).arg(leaves.size()).arg(data.chain.size());
    int first = 0;
    for (int i = 0; i < leaves.size(); ++i) {
        const QlPxIndexEntry &e = leaves.at(i);
        const int count = data.blockCounts.value(i);
        if (e.block != data.chain.at(i) || e.count != count)
            return QStringLiteral("%1 does not match block %2 of the table.").arg(name).arg(data.chain.at(i));
        if (count > 0 && first < data.records.size()) {
            const QlPxRecord &record = data.records.at(first);
            for (int k = 0; k < keyFields; ++k) {
                if (e.key.value(k) != record.value(k))
                    return QStringLiteral("%1: the key of block %2 differs from its first record.")
                        .arg(name).arg(data.chain.at(i));
            }
        }
        first += count;
    }
    return {};
}

class ParadoxBackend : public TRbldBackend
{
public:
    explicit ParadoxBackend(const QString &directory)
        : m_dir(QDir(directory).absolutePath())
    {
    }

    QString location() const override { return m_dir; }

    void beginRun() override
    {
        QlPx::setPrivateDirectory();
        QlPx::removeStaleLock(m_dir);
    }

    QString ruleFile() const override { return findInDir(m_dir, QStringLiteral("OCHECK.INI")); }

    QStringList tables(const QString &only) const override
    {
        const QStringList all = QDir(m_dir).entryList({QStringLiteral("*.DB")}, QDir::Files,
                                                      QDir::Name | QDir::IgnoreCase);
        if (only.isEmpty())
            return all;
        const QString wanted = QFileInfo(only).suffix().isEmpty() ? only + QStringLiteral(".DB") : only;
        for (const QString &t : all) {
            if (t.compare(QFileInfo(wanted).fileName(), Qt::CaseInsensitive) == 0)
                return {t};
        }
        return {};
    }

    TRbldHeaderInfo readHeader(const QString &table) override
    {
        TRbldHeaderInfo info;
        info.applicable = true;
        try {
            const T_PxHeader h(path(table));
            info.readable = true;
            info.version = h.Version();
            info.versionId = h.ByteAt(QlPxLayout::OffFileVersion);
            info.encryptionCode = h.EncryptionCode();
            info.recordCount = h.RecordCount();
        } catch (const QlException &) {
            info.readable = false;
        }
        return info;
    }

    bool validityOutOfDate(const QString &table) override
    {
        const QString val = QlPx::companionFile(path(table), QStringLiteral("VAL"));
        if (!QFileInfo::exists(val))
            return false;
        const T_PxHeader h(path(table));
        return QlPx::readValStamp(val) != h.ByteAt(QlPxLayout::OffChangeCount2);
    }

    void fixValidity(const QString &table) override
    {
        const T_PxHeader h(path(table));
        QlPx::writeValStamp(QlPx::companionFile(path(table), QStringLiteral("VAL")),
                            h.ByteAt(QlPxLayout::OffChangeCount2));
    }

    TRbldVerifyResult verify(const QString &table, TRbldContext &ctx) override
    {
        TRbldVerifyResult r;
        r.ran = true;
        const QString file = path(table);
        auto progress = [&](TRbldStage stage, int percent) {
            TRbldTableProgress p;
            p.kind = tkVerify;
            p.stage = stage;
            p.percent = percent;
            ctx.tableProgress(p);
        };
        progress(rsgHeader, 0);

        bool headerBad = false;
        try {
            const T_PxHeader h(file);
        } catch (const QlException &e) {
            r.problems << TRbldProblem{RbldProblem::Header,
                                       QStringLiteral("%1: %2").arg(table, e.message()), file, true, false};
            headerBad = true;
        }
        std::unique_ptr<QlPxTable> t;
        try {
            t = std::make_unique<QlPxTable>(file);
        } catch (const QlPxError &e) {
            if (e.code() == QlPxError::HeaderCorrupt) {
                if (!headerBad)
                    r.problems << TRbldProblem{RbldProblem::Header, e.message(), file, true, false};
            } else {
                r.ran = false;
                r.error = e.message();
            }
            return r;
        }
        if (headerBad)
            return r;
        if (t->header().encryption != 0) {
            r.ran = false;
            r.error = QlPx::engineErrorText(QlPxError::Protected);
            return r;
        }

        const Salvage data = salvageRecords(*t, [&](int percent) { progress(rsgData, percent); });
        r.problems += data.problems;

        if (t->header().isKeyed()) {
            progress(rsgIndex, 0);
            const QString px = QlPx::companionFile(file, QStringLiteral("PX"));
            if (!QFileInfo::exists(px)) {
                r.problems << TRbldProblem{RbldProblem::PrimaryIndex,
                                           QStringLiteral("The primary index %1 is missing.").arg(QFileInfo(px).fileName()),
                                           px, false, true};
            } else if (data.problems.isEmpty()) {
                QString fault;
                try {
                    const QlPxTable index(px);
                    fault = checkPrimaryIndex(*t, index, data);
                } catch (const QlPxError &e) {
                    fault = e.message();
                }
                if (!fault.isEmpty())
                    r.problems << TRbldProblem{RbldProblem::PrimaryIndex, fault, px, false, true};
            }
            progress(rsgIndex, 100);
        }

        if (!r.problems.isEmpty()) {
            for (const QlPxField &f : t->fields()) {
                if (f.type == QlPxFieldType::FmtMemo) {
                    r.problems << TRbldProblem{RbldProblem::FormattedMemo, QStringLiteral("Formatted memo field %1").arg(f.name),
                                               file, false, false};
                    break;
                }
            }
        }
        return r;
    }

    QVector<TRbldCounterIssue> counterIssues(const QString &table) override
    {
        try {
            const QString file = path(table);
            const T_PxHeader h(file);
            const QlPxTable t(file);
            if (t.header().encryption != 0)
                return {};
            int column = -1;
            for (int i = 0; i < t.fields().size(); ++i) {
                if (t.fields().at(i).type == QlPxFieldType::AutoInc) {
                    column = i;
                    break;
                }
            }
            if (column < 0)
                return {};
            const Salvage data = salvageRecords(t, {});
            qint64 highest = 0;
            for (const QlPxRecord &r : data.records) {
                if (r.value(column).isValid() && !r.value(column).isNull())
                    highest = qMax(highest, r.value(column).toLongLong());
            }
            if (h.AutoIncrement() >= highest)
                return {};
            const QString field = t.fields().at(column).name;
            return {TRbldCounterIssue{QStringLiteral("%1 (%2)").arg(table, field), field, h.AutoIncrement(), highest}};
        } catch (const QlException &) {
            // An unreadable table is the verification's to report.
            return {};
        }
    }

    void fixCounter(const QString &table, const TRbldCounterIssue &issue) override
    {
        T_PxHeader h(path(table));
        h.SetAutoIncrement(qint32(issue.required));
        h.Write(path(table), T_PxHeader::phBase);
    }

    QString rebuildObstacle(const QString &table) override { return secondaryIndexFile(path(table)); }

    int rebuild(const QString &table, TRbldContext &ctx) override
    {
        const QString file = path(table);
        const QlPxTable t(file);
        if (t.header().encryption != 0)
            throw QlPxError(QlPxError::Protected, QlPx::engineErrorText(QlPxError::Protected));
        std::unique_ptr<T_PxHeader> old;
        try {
            old = std::make_unique<T_PxHeader>(file);
        } catch (const QlException &) {
        }
        auto progress = [&](TRbldStage stage, int percent, const QString &text) {
            TRbldTableProgress p;
            p.kind = tkRebuild;
            p.stage = stage;
            p.percent = percent;
            p.text = text;
            ctx.tableProgress(p);
        };
        Salvage data = salvageRecords(t, [&](int percent) {
            progress(rsgData, percent, QStringLiteral("Reading records"));
        });

        // A keyed table keeps the first record of each key; a later one is
        // what a broken block made of an old copy.
        QVector<QlPxRecord> records;
        if (t.header().isKeyed()) {
            QSet<QString> keys;
            for (const QlPxRecord &r : std::as_const(data.records)) {
                const QString key = keyText(r, t.header().keyFieldCount);
                if (!keys.contains(key)) {
                    keys.insert(key);
                    records << r;
                }
            }
        } else {
            records = data.records;
        }
        progress(rsgWrite, 0, QStringLiteral("Writing table"));
        rewrite(file, QlPxWriter::definitionOf(t), records, old.get(), t.header().autoIncrement);
        progress(rsgWrite, 100, QStringLiteral("Writing table"));
        return int(records.size());
    }

    void checkRepaired(const QString &table) override
    {
        const QString file = path(table);
        try {
            const T_PxHeader h(file);
        } catch (const QlException &e) {
            throw QlPxError(QlPxError::HeaderCorrupt, e.message());
        }
        const QlPxTable t(file);
        if (t.header().encryption == 0)
            t.readAll();
    }

    bool canBorrowHeader() const override { return true; }

    QStringList headerFiles(const QString &table, const TRbldVerifyResult &result) const override
    {
        QStringList files;
        for (const TRbldProblem &p : result.problems) {
            if (p.header && !p.file.isEmpty() && !files.contains(p.file))
                files << p.file;
        }
        if (files.isEmpty())
            files << path(table);
        return files;
    }

    bool borrowHeader(const QStringList &files, const QString &backupDir, TRbldContext &ctx) override
    {
        constexpr int HeaderBytes = 2048;
        for (const QString &damaged : files) {
            const QString source = findInDir(backupDir, QFileInfo(damaged).fileName());
            if (source.isEmpty()
                || QFileInfo(source).canonicalFilePath() == QFileInfo(damaged).canonicalFilePath()) {
                ctx.showMessage(RbldText(2217));
                return false;
            }
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly)) {
                ctx.showMessage(RbldText(2217));
                return false;
            }
            const QByteArray header = in.read(HeaderBytes);
            if (header.size() < QlPxLayout::BaseSize) {
                ctx.showMessage(RbldFormat(RbldText(2221), {source}));
                return false;
            }
            const int versionId = QlPxLayout::u8(header, QlPxLayout::OffFileVersion);
            if (versionId <= 4) {
                ctx.showMessage(RbldFormat(RbldText(2222), {QString::number(versionId)}));
                return false;
            }
            const int headerSize = QlPxLayout::u16(header, QlPxLayout::OffHeaderSize);
            if (headerSize != HeaderBytes || header.size() < HeaderBytes) {
                ctx.showMessage(RbldFormat(RbldText(2223), {QString::number(headerSize)}));
                return false;
            }
            static const QSet<int> tableTypes{0, 2, 3, 5, 6, 8};
            if (!tableTypes.contains(QlPxLayout::u8(header, QlPxLayout::OffFileType))) {
                ctx.showMessage(RbldFormat(RbldText(2221), {source}));
                return false;
            }
            QFile out(damaged);
            if (!out.open(QIODevice::ReadWrite) || !out.seek(0) || out.write(header) != header.size()) {
                ctx.showMessage(QStringLiteral("Cannot write \"%1\": %2").arg(damaged, out.errorString()));
                return false;
            }
        }
        return true;
    }

    QStringList ruleSections(const QString &table) const override
    {
        return {table, QFileInfo(table).completeBaseName()};
    }

    QString masterTable(const QString &masterFile) const override
    {
        const QString found = findInDir(m_dir, masterFile);
        return found.isEmpty() ? QString() : QFileInfo(found).fileName();
    }

    QString canonicalName(const QString &table) const override { return table.toUpper(); }

    TRbldRecordSet readRecords(const QString &table) override
    {
        const QlPxTable t(path(table));
        const QVector<QlPxRecord> records = readStrict(t);
        TRbldRecordSet set;
        for (const QlPxField &f : t.fields())
            set.fields << f.name;
        if (t.header().isKeyed()) {
            for (int i = 0; i < t.header().keyFieldCount; ++i)
                set.primaryKey << t.fields().at(i).name;
        }
        set.rows = records;
        for (int i = 0; i < records.size(); ++i)
            set.handles << i;
        return set;
    }

    void deleteRecords(const QString &table, const TRbldRecordSet &set, const QVector<int> &rows) override
    {
        const QString file = path(table);
        const QlPxTable t(file);
        const T_PxHeader old(file);
        const QSet<int> gone(rows.begin(), rows.end());
        QVector<QlPxRecord> kept;
        for (int i = 0; i < set.rows.size(); ++i) {
            if (!gone.contains(i))
                kept << set.rows.at(i);
        }
        rewrite(file, QlPxWriter::definitionOf(t), kept, &old, t.header().autoIncrement);
    }

    void pack(const QString &table, qint32 recordCount, TRbldContext &ctx) override
    {
        const QString file = path(table);
        const QlPxTable t(file);
        if (recordCount <= 0)
            recordCount = qint32(t.header().recordCount);
        auto progress = [&](int percent, const QString &text) {
            TRbldTableProgress p;
            p.kind = tkPack;
            p.percent = percent;
            p.text = text;
            p.recordCount = recordCount;
            ctx.tableProgress(p);
        };
        progress(0, QStringLiteral("Reading table"));
        const QVector<QlPxRecord> records = readStrict(t);
        std::unique_ptr<T_PxHeader> old;
        try {
            old = std::make_unique<T_PxHeader>(file);
        } catch (const QlException &) {
        }
        progress(50, QStringLiteral("Writing table"));
        rewrite(file, QlPxWriter::definitionOf(t), records, old.get(), t.header().autoIncrement);
        progress(100, QStringLiteral("Records copied %1").arg(records.size()));
    }

private:
    QString path(const QString &table) const { return QDir(m_dir).filePath(table); }

    // Every record, or an exception for anything a pack does not mend (a
    // header that counts wrong is mended by writing the table anew).
    static QVector<QlPxRecord> readStrict(const QlPxTable &t)
    {
        if (t.header().encryption != 0)
            throw QlPxError(QlPxError::Protected, QlPx::engineErrorText(QlPxError::Protected));
        Salvage data = salvageRecords(t, {});
        for (const TRbldProblem &p : std::as_const(data.problems)) {
            if (!p.packCures)
                throw QlPxError(QlPxError::Code(p.code == RbldProblem::Memo ? QlPxError::MemoCorrupt
                                                                            : QlPxError::FileCorrupt),
                                p.text);
        }
        return data.records;
    }

    // Writes the table anew with these records. Writing keeps neither the
    // secondary indexes nor the field numbers nor the auxiliary passwords of
    // the header: a table with secondary indexes is left alone, the header's
    // other parts are put back when the new header has the same layout, and
    // the autoincrement value never goes down, so that no number is handed
    // out twice.
    static void rewrite(const QString &file, const QlPxTableDef &def, const QVector<QlPxRecord> &records,
                        const T_PxHeader *old, qint32 oldAutoIncrement)
    {
        const QString secondary = secondaryIndexFile(file);
        if (!secondary.isEmpty())
            throw QlPxError(QlPxError::FileIo,
                            QStringLiteral("The secondary index %1 cannot be kept when the table is written anew.")
                                .arg(secondary));
        QlPxWriter::write(file, def, records);
        if (old) {
            try {
                const T_PxHeader fresh(file);
                if (fresh.Version() == old->Version() && fresh.FieldCount() == old->FieldCount()
                    && fresh.FieldNames() == old->FieldNames() && !old->HasAuxPasswords())
                    old->Write(file, T_PxHeader::phFieldNumbers);
            } catch (const QlException &) {
                // The new header stands as written.
            }
        }
        T_PxHeader fresh(file);
        if (fresh.AutoIncrement() < oldAutoIncrement) {
            fresh.SetAutoIncrement(oldAutoIncrement);
            fresh.Write(file, T_PxHeader::phBase);
        }
    }

    QString m_dir;
};

} // namespace

std::unique_ptr<TRbldBackend> MakeParadoxRbldBackend(const QString &directory)
{
    return std::make_unique<ParadoxBackend>(directory);
}
