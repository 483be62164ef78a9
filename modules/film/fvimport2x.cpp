// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvimport2x.h"

#include "fvprocs.h"
#include "qlcp1252.h"
#include "qlexception.h"
#include "qlregistry.h"
#include "qltdatetime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Korv {

namespace {

constexpr int NameSize = 51;      // length byte and up to 50 characters
constexpr qint64 DiskBlock = 512;
// Passes the data from FVReadMedia to FVCreateTmpDB, so both need the same tempDir. It holds the
// names block of disk 1 followed by the contents of all disks without their headers.
const QString BigFileName = QStringLiteral("bigfile.nfo");

QString notExportFile()
{
    return GetLTextOr(620, QStringLiteral("Die Datei ist keine Quillane-Exportdatei."));
}

QString damaged()
{
    return GetLTextOr(625, QStringLiteral("Die Exportdatei ist beschädigt."));
}

// A named text of the module; the numbered text when the key table does not
// know the name.
QString namedText(const QString &key, int32_t number, const QString &germanDefault, const QStringList &args = {})
{
    QString text;
    // The text functions exist for none, one and two arguments; the default branch reads exactly
    // the first two, so a caller must not expect a third to be filled in.
    switch (args.size()) {
    case 0:
        text = GetText(key);
        break;
    case 1:
        text = Get1SubText(key, args.at(0));
        break;
    default:
        text = Get2SubText(key, args.at(0), args.at(1));
        break;
    }
    // A text that begins with "## " is the sign that the key was not found. Then the numbered text
    // is used and its places are filled by hand: wrongDisk(3, 1) gives "Falsche Diskette: Diskette
    // 3 statt Diskette 1." from the German default.
    if (!text.startsWith(QLatin1String("## ")))
        return text;
    text = GetLTextOr(number, germanDefault);
    for (int i = 0; i < args.size(); ++i)
        text.replace(QStringLiteral("{%1}").arg(i + 1), args.at(i));
    return text;
}

QString diskPrompt(int disk)
{
    return namedText(QStringLiteral("disknr"), 6190, QStringLiteral("Bitte legen Sie Diskette {1} ein."),
                     {QString::number(disk)});
}

QString wrongDisk(int found, int expected)
{
    return namedText(QStringLiteral("wrongdisk"), 6191,
                     QStringLiteral("Falsche Diskette: Diskette {1} statt Diskette {2}."),
                     {QString::number(found), QString::number(expected)});
}

QString noQuil2File()
{
    return namedText(QStringLiteral("noquil2file"), 6192, QStringLiteral("Die Datei ist keine Quillane-2.x-Exportdatei."));
}

qint16 i16At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

qint32 i32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

double dateAt(const QByteArray &bytes, int offset)
{
    // The eight bytes are put in the machine's byte order as an integer first and then copied bit
    // by bit into the double. A cast would convert the number instead of keeping its bits, and the
    // offsets used, 62 and 70, are not aligned for a double.
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData() + offset);
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

// Reads the header at the start of a disk; false when it is none.
bool readDiskHeader(QFile &file, TFV2xHeader &header)
{
    // Rewinds first, so it can be called on a file that was read before. On success the position
    // is just behind the header, at byte 128 or 168, and the callers rely on that to read the
    // names or the data next.
    file.seek(0);
    const QByteArray head = file.read(168);
    return FVParse2xHeader(head, header) && file.seek(header.Size);
}

void copyBlocks(QFile &in, QFile &out, qint64 count, const std::function<void(qint64 done)> &step = {})
{
    qint64 done = 0;
    // A negative count copies until nothing more comes; otherwise exactly count bytes are wanted.
    // For count 1200 the blocks are 512, 512 and 176 bytes.
    while (count < 0 || done < count) {
        const qint64 want = count < 0 ? DiskBlock : std::min(DiskBlock, count - done);
        const QByteArray block = in.read(want);
        if (block.isEmpty())
            break;
        if (out.write(block) != block.size())
            throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString()));
        done += block.size();
        // Reported after the block is written, with the total so far, so the callback can also ask
        // the input file for its position.
        if (step)
            step(done);
    }
    // An input that ends before count bytes were copied is a damaged export. With a negative count
    // the end of the file is the normal way out.
    if (count >= 0 && done < count)
        throw QlException(damaged());
}

// A file of folder whatever the case of its name; empty when missing.
QString findFile(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // The folder is listed and compared by hand because a file system may tell upper and lower
    // case apart, while the tables of an old installation can be spelled either way. The first
    // match is taken.
    for (const QString &entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

// These three lists serve both 2.x loaders. FVLoad2xMasterSource adds Deleted, and for the
// configurations also Group, which the tables of an export are not required to have.
const QStringList Comb20Columns{
    QStringLiteral("ID"),        QStringLiteral("Name"),      QStringLiteral("Note"),
    QStringLiteral("Compar"),    QStringLiteral("Date"),      QStringLiteral("Filmkind"),
    QStringLiteral("FilmType"),  QStringLiteral("Manufactor"), QStringLiteral("Developer"),
    QStringLiteral("Fixer"),     QStringLiteral("Machine"),   QStringLiteral("Location"),
    QStringLiteral("DevTime"),   QStringLiteral("RegDev"),    QStringLiteral("RegFix"),
    QStringLiteral("Temp"),      QStringLiteral("Densitometer"), QStringLiteral("Sensitometer")};
const QStringList Nom20Columns{
    QStringLiteral("ID"),      QStringLiteral("CombID"), QStringLiteral("Note"),   QStringLiteral("Date"),
    QStringLiteral("ConfID"),  QStringLiteral("FSteps"), QStringLiteral("Target"), QStringLiteral("Plus"),
    QStringLiteral("Minus"),   QStringLiteral("Emulsion"), QStringLiteral("Expir"), QStringLiteral("Temp"),
    QStringLiteral("Actfeat")};
const QStringList Act20Columns{
    QStringLiteral("ID"),   QStringLiteral("NomID"), QStringLiteral("CombID"),
    QStringLiteral("Note"), QStringLiteral("Date"),  QStringLiteral("LfdNr"),
    QStringLiteral("Steps"), QStringLiteral("Temp"), QStringLiteral("Marks")};

qint64 intAt(const TFVWorkTable &table, int row, const QString &column)
{
    return table.ValueAt(row, column).toLongLong();
}

bool isDeleted(const TFVWorkTable &table, int row)
{
    // Reads a column that only FVLoad2xMasterSource requires, so it must not be used on the tables
    // of an export.
    return table.ValueAt(row, QStringLiteral("Deleted")).toLongLong() != 0;
}

// Rows sorted by their id, grouped by a parent column.
QHash<qint64, QVector<int>> childRows(const TFVWorkTable &table, const QString &parentColumn)
{
    QVector<int> rows(table.recordCount());
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = i;
    // The sort comes before the grouping, so the rows under each parent are in ascending order of
    // their ids. Rows with the same id keep their order in the table.
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return intAt(table, a, QStringLiteral("ID")) < intAt(table, b, QStringLiteral("ID"));
    });
    QHash<qint64, QVector<int>> children;
    for (int row : std::as_const(rows))
        children[intAt(table, row, parentColumn)].append(row);
    return children;
}

} // namespace

int FV2xHeaderSize(const QByteArray &head)
{
    // The signature is a length byte of 4 followed by four characters, hence the minimum of 5
    // bytes. The result 0 means that this is no 2.x header; 128 and 168 also tell the two versions
    // apart.
    if (head.size() < 5 || head.at(0) != 4)
        return 0;
    const QByteArray signature = head.mid(1, 4);
    if (signature == "QL20")
        return 128;
    if (signature == "QL21")
        return 168;
    return 0;
}

bool FVParse2xHeader(const QByteArray &bytes, TFV2xHeader &header)
{
    const int size = FV2xHeaderSize(bytes);
    if (size == 0 || bytes.size() < size)
        return false;
    // Starts from an empty header because Offsets and Sizes are appended to. Without this, a
    // header that is used again for the next disk would keep the old entries in front. On failure
    // the caller's header is left untouched.
    header = TFV2xHeader();
    header.Version = size == 128 ? 0 : 1;
    header.Size = size;
    header.FileCount = i16At(bytes, 5);
    header.DiskNumber = i16At(bytes, 7);
    header.LastDisk = i16At(bytes, 9) == 1;
    header.FromDate = dateAt(bytes, 62);
    header.ToDate = dateAt(bytes, 70);
    header.NameCount = i16At(bytes, 78);
    // The offsets start at byte 80 and the sizes follow directly, four bytes each. With 6 entries
    // the sizes begin at 104 and end at 128; with 11 they begin at 124 and end at 168. Both ends
    // match the header size, so the size check above covers all these reads.
    const int n = header.Version == 0 ? 6 : 11;
    const int sizes = 80 + 4 * n;
    for (int i = 0; i < n; ++i) {
        header.Offsets.append(i32At(bytes, 80 + 4 * i));
        header.Sizes.append(i32At(bytes, sizes + 4 * i));
    }
    return true;
}

QStringList FV2xFileNames(int version)
{
    // The order is the key to the header: name i belongs to Offsets[i] and Sizes[i]. A name may
    // not be moved or inserted without shifting the tables that follow. Version 1 has 11 entries
    // but only 7 names, and the remaining entries are not read.
    QStringList names{QStringLiteral("eact.db"), QStringLiteral("eact.mb"),  QStringLiteral("ecomb.db"),
                      QStringLiteral("ecomb.mb"), QStringLiteral("enom.db"), QStringLiteral("enom.mb")};
    if (version == 1)
        names.append(QStringLiteral("enomdoc.db"));
    return names;
}

void FVRead2xHeader(const QString &path, TFV2xHeader &header, QStringList &names)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw QlException(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // The announced number of names is checked against the bytes left behind the header before
    // anything is read. 100 names, for example, need 5100 bytes. The product is formed in 64 bits.
    if (!readDiskHeader(file, header) || header.NameCount < 0
        || qint64(header.NameCount) * NameSize > file.size() - file.pos())
        throw QlException(notExportFile());
    const QByteArray block = file.read(qint64(header.NameCount) * NameSize);
    if (block.size() != qsizetype(header.NameCount) * NameSize)
        throw QlException(notExportFile());
    names.clear();
    for (int i = 0; i < header.NameCount; ++i) {
        const int offset = i * NameSize;
        // The length byte is read as unsigned and held to 50, so a damaged value cannot run into
        // the next name's field. A byte of 200 gives 50 characters, and 0 gives an empty name.
        const int length = std::min<int>(quint8(block.at(offset)), NameSize - 1);
        names.append(QlCp1252::toUnicode(block.mid(offset + 1, length)));
    }
}

bool FVReadMedia(const QString &path, const QString &tempDir, TFV2xHeader &header,
                 const std::function<bool(const QString &)> &ask, const TFVProgress &progress)
{
    QFile disk(path);
    // The first disk first.
    for (;;) {
        // The same path is opened again on each round, since the user changes the disk behind it.
        // An unreadable or foreign first disk throws; only a disk with the wrong number leads to a
        // question.
        disk.close();
        if (!disk.open(QIODevice::ReadOnly))
            throw QlException(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), disk.errorString()));
        // A negative name count must be refused here, because copyBlocks below would take a
        // negative byte count as an order to copy everything.
        if (!readDiskHeader(disk, header) || header.NameCount < 0)
            throw QlException(noQuil2File());
        if (header.DiskNumber == 1)
            break;
        if (!ask(wrongDisk(header.DiskNumber, 1)))
            return false;
    }

    QFile big(QDir(tempDir).filePath(BigFileName));
    if (!big.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(big.fileName(), big.errorString()));
    // Closes and removes the partly written file, so that a cancelled import leaves none behind.
    // The cancel in the loop above needs no clean-up, as the file does not exist yet at that
    // point.
    auto cancel = [&] {
        big.close();
        big.remove();
        return false;
    };
    // The names go in first because the offsets in the header count from the start of this file,
    // names included.
    copyBlocks(disk, big, qint64(header.NameCount) * NameSize);

    // Later disks are read into this copy. The caller's header stays that of disk 1, whose offsets
    // and sizes FVCreateTmpDB is given.
    TFV2xHeader current = header;
    for (int index = 0;; ++index) {
        if (index > 0) {
            if (!ask(diskPrompt(index + 1)))
                return cancel();
            for (;;) {
                disk.close();
                const bool opened = disk.open(QIODevice::ReadOnly);
                // From the second disk on, a disk that cannot be opened or has no header is no
                // reason to give up: the user is asked and may try again. Each round closes the
                // file and opens it anew, and only a negative answer ends the loop.
                if (!opened || !readDiskHeader(disk, current)) {
                    if (!ask(noQuil2File()))
                        return cancel();
                    continue;
                }
                // Disks are joined in the order they are read, so each must carry the next number:
                // index 1 wants disk 2. A disk out of turn would shift the data that the offsets
                // point to.
                if (current.DiskNumber != index + 1) {
                    if (!ask(wrongDisk(current.DiskNumber, index + 1)))
                        return cancel();
                    continue;
                }
                break;
            }
        }
        // At least 1, so that the percentage is never divided by zero. The position used for it
        // includes the header, so a disk read to its end gives 100.
        const qint64 size = std::max<qint64>(disk.size(), 1);
        if (progress)
            progress(0, 100);
        copyBlocks(disk, big, -1, [&](qint64 done) {
            if (progress)
                progress(std::llround(double(disk.pos()) * 100.0 / double(size)), 100);
            Q_UNUSED(done);
        });
        // The flag on the disk just copied ends the set; the number of disks is not known
        // beforehand.
        if (current.LastDisk)
            break;
    }
    // Buffered data may reach the disk only now, so a full disk can show up here and not in the
    // writes before. close returns nothing that could be checked.
    if (!big.flush())
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(big.fileName(), big.errorString()));
    big.close();
    return true;
}

void FVCreateTmpDB(const QString &tempDir, const TFV2xHeader &header, const TFVProgress &progress)
{
    const QDir folder(tempDir);
    QFile big(folder.filePath(BigFileName));
    if (!big.open(QIODevice::ReadOnly))
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(big.fileName(), big.errorString()));
    const qint64 size = big.size();
    const QStringList names = FV2xFileNames(header.Version);
    qint64 position = 0;
    for (int i = 0; i < names.size(); ++i) {
        // A missing entry gives -1 and is refused below like a negative one. The values are
        // widened from 32 bits, so offset + length cannot overflow.
        const qint64 offset = header.Offsets.value(i, -1);
        const qint64 length = header.Sizes.value(i, -1);
        if (offset < 0 || length < 0 || offset + length > size)
            throw QlException(damaged());
        // A file of length 0 is not created. If it is one of the three tables FVLoad2xSource
        // needs, that function reports it as missing.
        if (length > 0) {
            QFile out(folder.filePath(names.at(i)));
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(out.fileName(), out.errorString()));
            big.seek(offset);
            copyBlocks(big, out, length);
        }
        // Each name counts 5 of 200, so 6 names reach 30 and 7 reach 35. The call after the loop
        // then completes the bar.
        position += 5;
        if (progress)
            progress(position, 200);
    }
    if (progress)
        progress(200, 200);
}

TFVImportSource FVLoad2xSource(const QString &tempDir)
{
    const QDir folder(tempDir);
    // The names can be compared exactly here, since FVCreateTmpDB wrote these files itself. In an
    // old installation findFile has to do the search.
    auto required = [&](const QString &name) {
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path))
            throw QlException(damaged() + QLatin1Char(' ') + name);
        return path;
    };
    TFVImportSource source;
    source.Format = TFVRowFormat::Gen20;
    TFVWorkTable *combs = source.AddTable(required(QStringLiteral("ecomb.db")));
    TFVWorkTable *noms = source.AddTable(required(QStringLiteral("enom.db")));
    TFVWorkTable *acts = source.AddTable(required(QStringLiteral("eact.db")));
    combs->RequireColumns(Comb20Columns);
    noms->RequireColumns(Nom20Columns);
    acts->RequireColumns(Act20Columns);

    const QHash<qint64, QVector<int>> nomRows = childRows(*noms, QStringLiteral("CombID"));
    const QHash<qint64, QVector<int>> actRows = childRows(*acts, QStringLiteral("NomID"));
    QVector<int> combOrder(combs->recordCount());
    for (int i = 0; i < combOrder.size(); ++i)
        combOrder[i] = i;
    std::stable_sort(combOrder.begin(), combOrder.end(), [&](int a, int b) {
        return intAt(*combs, a, QStringLiteral("ID")) < intAt(*combs, b, QStringLiteral("ID"));
    });

    TFVSourceGroup group;
    for (int row : std::as_const(combOrder)) {
        TFVSourceComb comb{combs, row, int32_t(intAt(*combs, row, QStringLiteral("ID"))),
                           combs->ValueAt(row, QStringLiteral("Name")).toString(), {}};
        // Children are found by the parent's id, so rows whose CombID or NomID matches no parent
        // are not imported. A configuration without reference values is still appended.
        for (int nomRow : nomRows.value(comb.SourceID)) {
            TFVSourceNom nom{noms, nomRow, int32_t(intAt(*noms, nomRow, QStringLiteral("ID"))),
                             noms->ValueAt(nomRow, QStringLiteral("Date")).toDouble(), {}};
            for (int actRow : actRows.value(nom.SourceID))
                nom.Acts.append({acts, actRow, int32_t(intAt(*acts, actRow, QStringLiteral("ID")))});
            comb.Noms.append(nom);
        }
        group.Combs.append(comb);
    }
    source.Groups.append(group);
    return source;
}

TFVImportSource FVLoad2xMasterSource(const QString &folder)
{
    auto required = [&](const QString &name) {
        const QString path = findFile(folder, name);
        if (path.isEmpty())
            throw QlException(QStringLiteral("%1: %2").arg(
                QDir::toNativeSeparators(QDir(folder).filePath(name)),
                GetLTextOr(627, QStringLiteral("Eine Installation von Quillane 2.x wurde nicht gefunden."))));
        return path;
    };
    TFVImportSource source;
    source.Format = TFVRowFormat::Gen20;
    TFVWorkTable *groups = source.AddTable(required(QStringLiteral("group.db")));
    TFVWorkTable *combs = source.AddTable(required(QStringLiteral("Comb.db")));
    TFVWorkTable *noms = source.AddTable(required(QStringLiteral("Nom.db")));
    TFVWorkTable *acts = source.AddTable(required(QStringLiteral("act.db")));
    groups->RequireColumns({QStringLiteral("Deleted"), QStringLiteral("Name"), QStringLiteral("Note"),
                            QStringLiteral("ID")});
    combs->RequireColumns(Comb20Columns + QStringList{QStringLiteral("Group"), QStringLiteral("Deleted")});
    noms->RequireColumns(Nom20Columns + QStringList{QStringLiteral("Deleted")});
    acts->RequireColumns(Act20Columns + QStringList{QStringLiteral("Deleted")});

    // The old tables mark a row as deleted instead of removing it, so each table is filtered
    // through this before its rows are used.
    auto liveRows = [](const TFVWorkTable &table) {
        QVector<int> rows;
        for (int i = 0; i < table.recordCount(); ++i)
            if (!isDeleted(table, i))
                rows.append(i);
        return rows;
    };
    auto byName = [](const TFVWorkTable &table, QVector<int> &rows) {
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return QString::localeAwareCompare(table.ValueAt(a, QStringLiteral("Name")).toString(),
                                               table.ValueAt(b, QStringLiteral("Name")).toString())
                   < 0;
        });
    };
    // Every date the old program could hold: 1 January 1900 to 31 December 3000.
    const double firstDay = QlTDateTime::fromDate(QDate(1900, 1, 1));
    const double lastDay = QlTDateTime::fromDate(QDate(3000, 12, 31));
    // Reference values and measurements outside these dates are left out without a message. A
    // value that is not a number fails both comparisons and is left out as well.
    auto inRange = [&](const TFVWorkTable &table, int row) {
        const double date = table.ValueAt(row, QStringLiteral("Date")).toDouble();
        return date >= firstDay && date <= lastDay;
    };

    QHash<qint64, QVector<int>> combsOfGroup;
    for (int row : liveRows(*combs))
        combsOfGroup[intAt(*combs, row, QStringLiteral("Group"))].append(row);
    QHash<qint64, QVector<int>> nomsOfComb;
    for (int row : liveRows(*noms))
        if (inRange(*noms, row))
            nomsOfComb[intAt(*noms, row, QStringLiteral("CombID"))].append(row);
    // The key is the pair of CombID and NomID. A measurement that names reference value 5 but a
    // different configuration from the one holding 5 is therefore not attached to it.
    QHash<QPair<qint64, qint64>, QVector<int>> actsOfNom;
    for (int row : liveRows(*acts))
        if (inRange(*acts, row))
            actsOfNom[qMakePair(intAt(*acts, row, QStringLiteral("CombID")), intAt(*acts, row, QStringLiteral("NomID")))]
                .append(row);

    // Only live groups are walked, so the configurations of a deleted group are not imported even
    // if they are not marked as deleted themselves. In the same way a deleted configuration leaves
    // out its reference values and measurements.
    QVector<int> groupRows = liveRows(*groups);
    byName(*groups, groupRows);
    for (int groupRow : std::as_const(groupRows)) {
        TFVSourceGroup group;
        group.Name = groups->ValueAt(groupRow, QStringLiteral("Name")).toString();
        group.Note = groups->ValueAt(groupRow, QStringLiteral("Note")).toString();
        QVector<int> combRows = combsOfGroup.value(intAt(*groups, groupRow, QStringLiteral("ID")));
        // Groups and configurations are put in the order of their names in the user's locale.
        // FVLoad2xSource goes by ids instead.
        byName(*combs, combRows);
        for (int combRow : std::as_const(combRows)) {
            TFVSourceComb comb{combs, combRow, int32_t(intAt(*combs, combRow, QStringLiteral("ID"))),
                               combs->ValueAt(combRow, QStringLiteral("Name")).toString(), {}};
            QVector<int> nomRows = nomsOfComb.value(comb.SourceID);
            std::stable_sort(nomRows.begin(), nomRows.end(), [&](int a, int b) {
                return noms->ValueAt(a, QStringLiteral("Date")).toDouble() < noms->ValueAt(b, QStringLiteral("Date")).toDouble();
            });
            for (int nomRow : std::as_const(nomRows)) {
                TFVSourceNom nom{noms, nomRow, int32_t(intAt(*noms, nomRow, QStringLiteral("ID"))),
                                 noms->ValueAt(nomRow, QStringLiteral("Date")).toDouble(), {}};
                QVector<int> actRows = actsOfNom.value(qMakePair(qint64(comb.SourceID), qint64(nom.SourceID)));
                // Sorted by date and, where dates are equal, by LfdNr, so measurements of the same
                // date and time keep their numbering: numbers 2 and 1 at one moment come out as 1,
                // 2.
                std::stable_sort(actRows.begin(), actRows.end(), [&](int a, int b) {
                    const double da = acts->ValueAt(a, QStringLiteral("Date")).toDouble();
                    const double db = acts->ValueAt(b, QStringLiteral("Date")).toDouble();
                    if (da != db)
                        return da < db;
                    return intAt(*acts, a, QStringLiteral("LfdNr")) < intAt(*acts, b, QStringLiteral("LfdNr"));
                });
                for (int actRow : std::as_const(actRows))
                    nom.Acts.append({acts, actRow, int32_t(intAt(*acts, actRow, QStringLiteral("ID")))});
                comb.Noms.append(nom);
            }
            group.Combs.append(comb);
        }
        // A group without configurations is appended too, with its name and note.
        source.Groups.append(group);
    }
    return source;
}

QString FVQuil2AliasPath()
{
    QlRegistry registry;
    // An empty result means that the key could not be opened, so the caller has to test for it
    // before using the path as a folder. Blanks around the stored value are cut off because they
    // would become part of the folder name.
    if (!registry.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Aliases\\quillane"), false))
        return {};
    return registry.readString(QStringLiteral("PATH")).trimmed();
}

} // namespace Korv
