// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvimport.h"

#include "fvimporttexts.h"
#include "exportcontainer.h"
#include "fvimport2x.h"
#include "paradoxtable.h"
#include "qldatabase.h"
#include "qlmoduleentry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <algorithm>

namespace Korv {

using namespace FVImportTexts;

// ---------------------------------------------------------------------------
// Work tables

TFVWorkTable::TFVWorkTable() = default;

// The rows are in memory once the constructor returns, so AddTable can hand the table out and the
// loaders can check columns and read values without calling open.
TFVWorkTable::TFVWorkTable(const QString &fileName)
{
    ReadFile(fileName);
}

void TFVWorkTable::open()
{
    // A table that is already active passes even without a file name. Only an inactive one needs a
    // file to read its rows from, and it is stopped here before the base class is reached.
    if (!isActive() && fileName().isEmpty())
        throw QlException(QStringLiteral("A work table without a file cannot be opened."));
    TQlWorkTable::open();
}

void TFVWorkTable::RequireColumns(const QStringList &columns) const
{
    // An empty name means that nothing is missing. The message gets the bare file name and the
    // column, for example "expnom.db: NTemp", because the path of a temporary folder would tell
    // the user nothing.
    const QString column = MissingColumn(columns);
    if (!column.isEmpty())
        throw QlException(sub(TxtIncomplete, QStringLiteral("Die Exportdatei ist unvollständig: {1}"),
                              QFileInfo(fileName()).fileName() + QStringLiteral(": ") + column));
}

// ---------------------------------------------------------------------------
// The file

namespace {

// The containers this module reads, and what its wizard says of the others.
// The reader of the unpacked tables knows format 3's rows and today's; rows
// of an older format taken as today's would store misread measurements, so
// such a file is refused before anything is unpacked.
const TQlContainerRule ContainerRule{QlExport::ModuleFilm, uint32_t(FVOldestReadableFormat),
                                     uint32_t(FVNewestReadableFormat)};
// One row per verdict: text number, German default and whether the message counts as an error.
// Readable has no row because it has no message. TooNew, TooOld and NoChunk are marked false, so
// the wizard gets their texts as notices. Only the Unreadable text has a place {1} to fill.
const TQlHeadText HeadTexts[] = {
    {TQlHeadVerdict::Unreadable, TxtUnreadable, "Die Datei kann nicht gelesen werden: {1}", true},
    {TQlHeadVerdict::NotContainer, TxtNoExportFile, "Die Datei ist keine Quillane-Exportdatei.", true},
    {TQlHeadVerdict::CutHeader, TxtBadChunk, "Die Exportdatei ist beschädigt.", true},
    {TQlHeadVerdict::OtherProduct, TxtOtherProduct, "Die Datei wurde nicht von Quillane 3 geschrieben.", true},
    {TQlHeadVerdict::OtherModule, TxtOtherModule, "Die Datei enthält Daten eines anderen Moduls.", true},
    {TQlHeadVerdict::TooNew, TxtTooNew, "Die Datei stammt von einer neueren Programmversion.", false},
    {TQlHeadVerdict::TooOld, TxtTooOld,
     "Die Datei wurde von einer älteren Quillane Version erstellt und kann nicht gelesen werden.", false},
    {TQlHeadVerdict::NoChunk, TxtNoChunk, "Die Datei enthält keine Bereichsangaben.", false},
    {TQlHeadVerdict::DamagedInfo, TxtBadChunk, "Die Exportdatei ist beschädigt.", true},
};

const TQlHeadText &headText(TQlHeadVerdict verdict)
{
    // The result is dereferenced without a check, so a verdict passed in here must have a row in
    // HeadTexts. Callers handle Readable before they come here, and a new verdict needs a new row.
    return *QlHeadText(HeadTexts, verdict);
}

// The text of an unreadable file names the file and its error.
QString unreadableText(const QString &path, const TQlContainerHead &head)
{
    return QlSubstitute(QlHeadMessage(headText(TQlHeadVerdict::Unreadable), &GetLTextOr),
                        QDir::toNativeSeparators(path) + QStringLiteral(": ") + head.error);
}

// What keeps a container with this head from being unpacked here.
bool refusedHead(TQlHeadVerdict verdict)
{
    // NoChunk and DamagedInfo are not in this list: FVExtractContainer goes on to unpack with them
    // and reports what the unpacking finds. Unreadable, NotContainer and CutHeader have their own
    // answers there before this is asked.
    return verdict == TQlHeadVerdict::OtherProduct || verdict == TQlHeadVerdict::OtherModule
           || verdict == TQlHeadVerdict::TooNew || verdict == TQlHeadVerdict::TooOld;
}

} // namespace

TFVImportFileInfo FVReadFileHeader(const QString &path)
{
    TFVImportFileInfo info;
    // Resets the kind, number and names before setting the message, so a refused file does not
    // keep half of what was read about it. It changes the shared info and returns a copy, which
    // lets each refusal below be a single return.
    auto fail = [&](int32_t id, const QString &german, bool error) {
        info.FileKind = fkNone;
        info.FormatNumber = 0;
        info.Names.clear();
        info.Message = GetLTextOr(id, german);
        info.MessageIsError = error;
        return info;
    };
    const TQlContainerHead head = QlReadContainerHead(path);
    const TQlHeadVerdict verdict = QlHeadVerdict(head, ContainerRule);
    switch (verdict) {
    case TQlHeadVerdict::Readable:
        info.TakeContainer(head, fkContainer);
        return info;
    case TQlHeadVerdict::Unreadable:
        info.Message = unreadableText(path, head);
        info.MessageIsError = true;
        return info;
    // This is the only verdict that leaves the switch without returning, so the code after it
    // deals with files that are not containers.
    case TQlHeadVerdict::NotContainer:
        break;
    case TQlHeadVerdict::NoChunk:
        // The kind stays: unpacking will say what is wrong.
        info.FileKind = fkContainer;
        info.FormatNumber = int(head.header.FormatNumber);
        info.Message = QlHeadMessage(headText(verdict), &GetLTextOr);
        return info;
    // Takes the verdicts whose text needs nothing filled in, such as CutHeader, OtherModule or
    // TooOld. The row decides whether the message is an error.
    default: {
        const TQlHeadText &row = headText(verdict);
        return fail(row.Id, QString::fromUtf8(row.German), row.Error);
    }
    }

    // Not a container: the first disk of a 2.x set? The signature is looked
    // at first, so that any other file is called what it is.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(TxtNoExportFile, QStringLiteral("Die Datei ist keine Quillane-Exportdatei."), true);
    // 168 bytes is the larger of the two 2.x header sizes. A shorter read is no fault in itself:
    // FVParse2xHeader compares the length with the size that the signature calls for, so a "QL20"
    // file needs only 128.
    const QByteArray first = file.read(168);
    TFV2xHeader header;
    if (FV2xHeaderSize(first) == 0 || !FVParse2xHeader(first, header))
        return fail(TxtNoExportFile, QStringLiteral("Die Datei ist keine Quillane-Exportdatei."), true);
    // The set has to be entered at disk 1, where FVReadMedia also starts: the configuration names
    // are taken from behind that disk's header. A later disk has a valid header too, so only its
    // number tells it apart.
    if (header.DiskNumber != 1)
        return fail(TxtNotFirstDisk, QStringLiteral("Die Datei ist nicht die erste Diskette eines Exports."), true);
    file.close();
    try {
        // The names are read into a local list and info is filled only after FVRead2xHeader has
        // returned. A names block that is cut short therefore ends in the refusal below with no
        // partial list.
        QStringList names;
        FVRead2xHeader(path, header, names);
        info.FileKind = fk2x;
        info.FormatNumber = header.Version;
        info.FromDate = header.FromDate;
        info.ToDate = header.ToDate;
        info.Names = names;
    } catch (const std::exception &) {
        return fail(TxtNoExportFile, QStringLiteral("Die Datei ist keine Quillane-Exportdatei."), true);
    }
    return info;
}

QString FVSafeFileName(const QString &name)
{
    return QlSafeFileName(name);
}

namespace {

// The library's faults of a container or its archive (the exception being
// handled) in the module's own texts; the reason the library gives, in the
// program language, goes into them.
[[noreturn]] void throwInOwnTexts()
{
    // The bare throw raises the current exception again so that it can be sorted by type; outside
    // a catch block it would end the program. Both callers catch TQlDamagedExport, so whatever
    // arrives here also matches the last handler. That handler must stay last, or it would take
    // the more specific faults before their own texts are chosen.
    try {
        throw;
    } catch (const TQlUnsafeFileName &e) {
        throw QlException(sub(TxtBadName, QStringLiteral("Die Exportdatei enthält einen unzulässigen Dateinamen: {1}"),
                              e.Name()));
    } catch (const TQlArchiveTooLarge &) {
        throw QlException(QlWithArchiveLimits(
            GetLTextOr(TxtArchiveTooLarge, QStringLiteral("Die Exportdatei wird nicht eingelesen: ihr Archiv würde mehr als "
                                                      "{1} MB oder mehr als {2} Dateien ergeben, oder seine "
                                                      "Größenangaben passen nicht zu seinen Daten."))));
    } catch (const TQlDamagedContainer &) {
        throw QlException(damaged());
    } catch (const TQlDamagedExport &e) {
        throw QlException(sub(TxtBadArchive, QStringLiteral("Das Archiv der Exportdatei ist beschädigt: {1}"),
                              e.message()));
    }
}

} // namespace

void FVUnzip(const QString &zipFile, const QString &dir, const TFVProgress &progress)
{
    try {
        // Only faults of the archive itself are reworded. Any other exception, for example one
        // thrown by the progress callback, passes through unchanged.
        QlUnzip(zipFile, dir, progress);
    } catch (const TQlDamagedExport &) {
        throwInOwnTexts();
    }
}

void FVExtractContainer(const QString &fileName, const QString &dir, const TFVProgress &progress)
{
    // The file may have changed since its header was shown.
    const TQlContainerHead head = QlReadContainerHead(fileName);
    // The verdict is checked in full before QlExtractContainer is called, so a file refused by its
    // head puts nothing into dir.
    const TQlHeadVerdict verdict = QlHeadVerdict(head, ContainerRule);
    if (verdict == TQlHeadVerdict::Unreadable)
        throw QlException(unreadableText(fileName, head));
    if (verdict == TQlHeadVerdict::NotContainer || verdict == TQlHeadVerdict::CutHeader)
        throw QlException(QlHeadMessage(headText(TQlHeadVerdict::NotContainer), &GetLTextOr));
    if (refusedHead(verdict))
        throw QlException(QlHeadMessage(headText(verdict), &GetLTextOr));
    try {
        QlExtractContainer(fileName, dir, progress);
    } catch (const TQlDamagedExport &) {
        throwInOwnTexts();
    }
}

// ---------------------------------------------------------------------------
// The source

TFVWorkTable *TFVImportSource::AddTable(const QString &fileName)
{
    // Each table is held by its own unique_ptr, so the returned pointer stays valid when Tables
    // grows and when the whole source is moved. The Comb, Nom and Act entries keep such pointers
    // and must not outlive the source.
    Tables.push_back(std::make_unique<TFVWorkTable>(fileName));
    return Tables.back().get();
}

int TFVImportSource::CombCount() const
{
    int count = 0;
    for (const TFVSourceGroup &group : Groups)
        count += int(group.Combs.size());
    return count;
}

namespace {

// Values are later read by column name, so these lists are checked against the tables before the
// first row is read. A column that the import starts to use belongs in its list as well, so that
// an incomplete file is refused by name at the start.
const QStringList CombColumns{
    QStringLiteral("CID"),          QStringLiteral("CFkGroup"),      QStringLiteral("CName"),
    QStringLiteral("CNote"),        QStringLiteral("CCompar"),       QStringLiteral("CDate"),
    QStringLiteral("CFilmkind"),    QStringLiteral("CFilmType"),     QStringLiteral("CManufacturer"),
    QStringLiteral("CDeveloper"),   QStringLiteral("CFixer"),        QStringLiteral("CMachine"),
    QStringLiteral("CLocation"),    QStringLiteral("CDevTime"),      QStringLiteral("CRegDev"),
    QStringLiteral("CRegFix"),      QStringLiteral("CTemp"),         QStringLiteral("CDensitometer"),
    QStringLiteral("CSensitometer")};
const QStringList NomColumns{
    QStringLiteral("NID"),     QStringLiteral("NFkCID"),    QStringLiteral("NNote"),  QStringLiteral("NDate"),
    QStringLiteral("NFkConfID"), QStringLiteral("NFSteps"), QStringLiteral("NTarget"), QStringLiteral("NPlus"),
    QStringLiteral("NMinus"),  QStringLiteral("NEmulsion"), QStringLiteral("NExpir"), QStringLiteral("NTemp"),
    QStringLiteral("NActfeat")};
const QStringList ActColumns{
    QStringLiteral("AID"),   QStringLiteral("AFkNID"),  QStringLiteral("AFkCID"),
    QStringLiteral("ANote"), QStringLiteral("ADate"),   QStringLiteral("ANumber"),
    QStringLiteral("ASteps"), QStringLiteral("ATemp"),  QStringLiteral("Amarks")};
// Checked only when the container brings expnomdo.db; without that table the source simply has no
// Docs.
const QStringList DocColumns{
    QStringLiteral("NdFkNID"),   QStringLiteral("NdOverlap"), QStringLiteral("NdFkAID"),
    QStringLiteral("NdParentNID"), QStringLiteral("NdNomDate"), QStringLiteral("NdActDate")};

// Rows of a table ordered by an integer column, grouped by another one.
QHash<int32_t, QVector<int>> rowsBy(const TFVWorkTable &table, const QString &groupColumn, const QString &orderColumn)
{
    // Each row's key is read once, not at every comparison of the sort:
    // reading a value walks its row. Rows of equal keys keep their order.
    struct Keyed
    {
        qint64 key;
        int row;
    };
    QVector<Keyed> rows(table.recordCount());
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = {table.ValueAt(i, orderColumn).toLongLong(), i};
    std::sort(rows.begin(), rows.end(), [](const Keyed &a, const Keyed &b) {
        return a.key != b.key ? a.key < b.key : a.row < b.row;
    });
    // The rows are visited in sorted order, so each group's list is sorted too. With NID 9, 4, 7
    // in rows 0, 1, 2 and NFkCID 1, 2, 1, the sorted rows are 1, 2, 0, which gives group 1 the
    // rows 2, 0 and group 2 the row 1.
    QHash<int32_t, QVector<int>> groups;
    for (const Keyed &keyed : std::as_const(rows))
        groups[int32_t(table.ValueAt(keyed.row, groupColumn).toLongLong())].append(keyed.row);
    return groups;
}

double dayValue(const TFVWorkTable &table, int row, const QString &column)
{
    return table.ValueAt(row, column).toDouble();
}

} // namespace

TFVImportSource FVLoadContainerSource(const QString &dir, int formatNumber, const TFVProgress &progress)
{
    // The total reported to the progress callback. The code below advances 12 times, and the loop
    // at the end supplies the other 5, so the display reaches 17 of 17 whether or not there is
    // documentation.
    constexpr int Steps = 17;
    int step = 0;
    auto advance = [&] {
        ++step;
        if (progress)
            progress(step, Steps);
    };
    const QDir folder(dir);
    auto required = [&](const QString &name) {
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path))
            throw QlException(sub(TxtIncomplete, QStringLiteral("Die Exportdatei ist unvollständig: {1}"), name));
        return path;
    };

    // Checked before a table is opened, since rows of an older format would otherwise be read as
    // Current in the next step.
    if (formatNumber < FVOldestReadableFormat)
        throw QlException(QlHeadMessage(headText(TQlHeadVerdict::TooOld), &GetLTextOr));
    TFVImportSource source;
    // Only format 3 has its own row format; each later number is read with the columns of the live
    // tables.
    source.Format = formatNumber == 3 ? TFVRowFormat::ExpV3 : TFVRowFormat::Current;
    TFVWorkTable *combs = source.AddTable(required(QStringLiteral("expcomb.db")));
    advance();
    TFVWorkTable *noms = source.AddTable(required(QStringLiteral("expnom.db")));
    advance();
    TFVWorkTable *acts = source.AddTable(required(QStringLiteral("expact.db")));
    advance();
    // Containers without documentation are fine: nothing to carry.
    const QString docPath = folder.filePath(QStringLiteral("expnomdo.db"));
    // A null pointer stands for a container without documentation, so each use of docs below has
    // to test it first.
    TFVWorkTable *docs = QFileInfo::exists(docPath) ? source.AddTable(docPath) : nullptr;
    advance();
    combs->RequireColumns(CombColumns);
    advance();
    noms->RequireColumns(NomColumns);
    advance();
    acts->RequireColumns(ActColumns);
    advance();
    if (docs)
        docs->RequireColumns(DocColumns);
    advance();

    const QHash<int32_t, QVector<int>> nomRows = rowsBy(*noms, QStringLiteral("NFkCID"), QStringLiteral("NID"));
    advance();
    const QHash<int32_t, QVector<int>> actRows = rowsBy(*acts, QStringLiteral("AFkNID"), QStringLiteral("AID"));
    advance();
    QVector<int> combOrder(combs->recordCount());
    for (int i = 0; i < combOrder.size(); ++i)
        combOrder[i] = i;
    std::stable_sort(combOrder.begin(), combOrder.end(), [&](int a, int b) {
        return combs->ValueAt(a, QStringLiteral("CID")).toLongLong() < combs->ValueAt(b, QStringLiteral("CID")).toLongLong();
    });
    advance();

    // A container gives one group, with Name and Note left empty. It is appended even when there
    // are no configurations.
    TFVSourceGroup group;
    for (int row : std::as_const(combOrder)) {
        TFVSourceComb comb;
        comb.Table = combs;
        comb.Row = row;
        // The id is narrowed to 32 bits just as rowsBy narrows its group keys, so both sides of
        // the lookup agree.
        comb.SourceID = int32_t(combs->ValueAt(row, QStringLiteral("CID")).toLongLong());
        comb.Name = combs->ValueAt(row, QStringLiteral("CName")).toString();
        // An id without children gives an empty list, and the configuration is still taken over.
        // Reference values whose NFkCID matches no configuration are never looked up and so are
        // not imported; the same holds for measurements and their AFkNID.
        const QVector<int> combNoms = nomRows.value(comb.SourceID);
        comb.Noms.reserve(combNoms.size());
        for (int nomRow : combNoms) {
            TFVSourceNom nom;
            nom.Table = noms;
            nom.Row = nomRow;
            nom.SourceID = int32_t(noms->ValueAt(nomRow, QStringLiteral("NID")).toLongLong());
            nom.Date = dayValue(*noms, nomRow, QStringLiteral("NDate"));
            // Sized once: a list grown test by test keeps spare room, up to
            // as much again as it holds, in a large import's peak.
            const QVector<int> nomActs = actRows.value(nom.SourceID);
            nom.Acts.reserve(nomActs.size());
            for (int actRow : nomActs)
                nom.Acts.append({acts, actRow, int32_t(acts->ValueAt(actRow, QStringLiteral("AID")).toLongLong())});
            comb.Noms.append(nom);
        }
        group.Combs.append(comb);
    }
    source.Groups.append(group);
    advance();

    if (docs) {
        // The rows are taken as they stand, with the ids of the source. Nothing here checks that
        // the reference value or measurement they name was loaded.
        for (int row = 0; row < docs->recordCount(); ++row) {
            TFVSourceDoc doc;
            doc.NomID = int32_t(docs->ValueAt(row, QStringLiteral("NdFkNID")).toLongLong());
            doc.Overlap = int32_t(docs->ValueAt(row, QStringLiteral("NdOverlap")).toLongLong());
            doc.ActID = int32_t(docs->ValueAt(row, QStringLiteral("NdFkAID")).toLongLong());
            doc.ParentNomID = int32_t(docs->ValueAt(row, QStringLiteral("NdParentNID")).toLongLong());
            doc.NomDate = dayValue(*docs, row, QStringLiteral("NdNomDate"));
            doc.ActDate = dayValue(*docs, row, QStringLiteral("NdActDate"));
            source.Docs.append(doc);
        }
    }
    while (step < Steps)
        advance();
    return source;
}

int32_t FVCheckFileVersion(intptr_t formatNumber)
{
    // One answer for the mail import and the module message.
    return QlCheckFileVersion(formatNumber, FVOldestReadableFormat, FVNewestReadableFormat);
}

QString FVMissingFilmTypesText(const TFVImportStats &stats)
{
    if (stats.MissingFilmTypes.isEmpty())
        return {};
    // Film type numbers in ascending order, each with its configurations
    // in the order they were imported.
    QMap<int32_t, QStringList> byType;
    // For the entries (A, 7), (B, 3), (C, 7) the map holds 3 with B and 7 with A and C, so the
    // parts read "Filmtyp 3 (B)" and "Filmtyp 7 (A, C)". The names go in after the number, so a
    // "{1}" inside a configuration name is not replaced by it.
    for (const auto &[comb, filmType] : stats.MissingFilmTypes)
        byType[filmType].append(comb);
    QStringList parts;
    for (auto it = byType.cbegin(); it != byType.cend(); ++it)
        parts << GetLTextOr(TxtMissingFilmType, QStringLiteral("Filmtyp {1} ({2})"))
                     .replace(QLatin1String("{1}"), QString::number(it.key()))
                     .replace(QLatin1String("{2}"), it.value().join(QStringLiteral(", ")));
    return sub(TxtMissingFilmTypes,
               QStringLiteral("Diese Installation hat nicht alle Filmtypen der importierten Konfigurationen; ohne ihren "
                              "Filmtyp haben LK und Gradienten keinen Wert: {1}. Legen Sie die Filmtypen unter "
                              "„Berechnungsoptionen“ an."),
               parts.join(QStringLiteral("; ")));
}

} // namespace Korv
