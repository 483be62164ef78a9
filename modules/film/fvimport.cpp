// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvimport.h"

#include "exportcontainer.h"
#include "fvdialogsettings.h"
#include "fvimport2x.h"
#include "fvmodule.h"
#include "fvnav.h"
#include "fvnewid.h"
#include "korveltglobals.h"
#include "paradoxtable.h"
#include "qlcp1252.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlnewid.h"
#include "qltdatetime.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

enum : int32_t {
    TxtCombExists = 614,
    TxtFinish = 618,
    TxtNotFirstDisk = 619,
    TxtNoExportFile = 620,
    TxtOtherProduct = 621,
    TxtOtherModule = 622,
    TxtTooNew = 623,
    TxtNoChunk = 624,
    TxtBadChunk = 625,
    TxtNomExists = 628,
    TxtTitle = 6140,
    TxtPageFile = 6141,
    TxtPagePrepare = 6142,
    TxtPageOptions = 6143,
    TxtPageImport = 6144,
    TxtFile = 6145,
    TxtDateRange = 6146,
    TxtCombs = 6147,
    TxtMasterData = 6148,
    TxtUnpacking = 6149,
    TxtPreparing = 6150,
    TxtNewGroup = 6151,
    TxtExistingGroup = 6152,
    TxtMergeCombs = 6153,
    TxtTakeNoms = 6154,
    TxtComb = 6155,
    TxtNom = 6156,
    TxtGroup = 6157,
    TxtCombDialog = 6160,
    TxtCombInsert = 6161,
    TxtCombRename = 6162,
    TxtNewName = 6163,
    TxtOk = 6164,
    TxtNomDialog = 6166,
    TxtNomInsert = 6167,
    TxtNomRename = 6168,
    TxtNewDate = 6169,
    TxtNext = 6123,
    TxtCancel = 6124,
    TxtBack = 6125,
    TxtBrowse = 6113,
    TxtUnreadable = 6170,
    TxtIncomplete = 6171,
    TxtBadArchive = 6172,
    TxtImportFailed = 6173,
    TxtNoGroupName = 6174,
    TxtImported = 6175,
    TxtArchiveTooLarge = 6176,
    TxtBadName = 6177,
    TxtNoGroup = 6178,
};

const QString DialogSection = QStringLiteral("Import");
constexpr qint64 CopyBlock = 65536;
// Half a millisecond in days: dates are equal when they name the same
// millisecond, whatever the last bits of their day numbers.
constexpr double HalfMs = 0.5 / 86400000.0;

QString sub(int32_t id, const QString &germanDefault, const QString &s1)
{
    QString text = FVText(id, germanDefault);
    const qsizetype at = text.indexOf(QLatin1String("{1}"));
    return at < 0 ? text + QLatin1Char(' ') + s1 : text.replace(at, 3, s1);
}

QString errorText(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

QString damaged()
{
    return FVText(TxtBadChunk, QStringLiteral("Die Exportdatei ist beschädigt."));
}

qint64 msKey(double day)
{
    return qint64(std::llround(day * 86400000.0));
}

QString shortDate(double day)
{
    return QLocale().toString(QlTDateTime::toDate(day), QLocale::ShortFormat);
}

} // namespace

// ---------------------------------------------------------------------------
// Work tables

TFVWorkTable::TFVWorkTable() = default;

TFVWorkTable::TFVWorkTable(const QString &fileName)
{
    ReadFile(fileName);
}

void TFVWorkTable::open()
{
    if (!isActive() && fileName().isEmpty())
        throw QlException(QStringLiteral("A work table without a file cannot be opened."));
    TQlWorkTable::open();
}

void TFVWorkTable::RequireColumns(const QStringList &columns) const
{
    const QString column = MissingColumn(columns);
    if (!column.isEmpty())
        throw QlException(sub(TxtIncomplete, QStringLiteral("Die Exportdatei ist unvollständig: {1}"),
                              QFileInfo(fileName()).fileName() + QStringLiteral(": ") + column));
}

// ---------------------------------------------------------------------------
// The file

TFVImportFileInfo FVReadFileHeader(const QString &path)
{
    TFVImportFileInfo info;
    auto fail = [&](int32_t id, const QString &german, bool error) {
        info.FileKind = fkNone;
        info.FileVersion = 0;
        info.CombNames.clear();
        info.Message = FVText(id, german);
        info.MessageIsError = error;
        return info;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        info.Message = sub(TxtUnreadable, QStringLiteral("Die Datei kann nicht gelesen werden: {1}"),
                           QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString());
        info.MessageIsError = true;
        return info;
    }
    const QByteArray head = file.read(QlExport::HeaderSize);
    if (head.size() >= 4 && qFromLittleEndian<quint32>(head.constData()) == QlExport::ContainerMagic) {
        TExportHeader header;
        if (!ParseExportHeader(head, header))
            return fail(TxtBadChunk, QStringLiteral("Die Exportdatei ist beschädigt."), true);
        if (header.ProductTag != QlExport::ProductTag)
            return fail(TxtOtherProduct, QStringLiteral("Die Datei wurde nicht von Quillane 3 geschrieben."), true);
        if (header.ModuleID != QlExport::ModuleFilm)
            return fail(TxtOtherModule, QStringLiteral("Die Datei enthält Daten eines anderen Moduls."), true);
        if (header.FormatNumber > FVExportFormat)
            return fail(TxtTooNew, QStringLiteral("Die Datei stammt von einer neueren Programmversion."), false);
        info.FileKind = fkContainer;
        info.FileVersion = int(header.FormatNumber);
        TExportChunkHeader chunk;
        if (!ParseChunkHeader(file.read(QlExport::ChunkHeaderSize), 0, chunk) || chunk.Magic != QlExport::ChunkMagic) {
            // The kind stays: unpacking will say what is wrong.
            info.Message = FVText(TxtNoChunk, QStringLiteral("Die Datei enthält keine Bereichsangaben."));
            return info;
        }
        if (chunk.Type == QlExport::ChunkInfo) {
            // The size is checked against the file before it is read.
            QByteArray payload;
            TExportInfo exportInfo;
            if (!ReadChunkPayload(file, chunk.Size, payload) || !ParseInfoChunk(payload, exportInfo))
                return fail(TxtBadChunk, QStringLiteral("Die Exportdatei ist beschädigt."), true);
            info.FromDate = exportInfo.FromDate;
            info.ToDate = exportInfo.ToDate;
            info.CombNames = exportInfo.Names;
        }
        return info;
    }

    // Not a container: the first disk of a 2.x set? The signature is looked
    // at first, so that any other file is called what it is.
    file.seek(0);
    const QByteArray first = file.read(168);
    TFV2xHeader header;
    if (FV2xHeaderSize(first) == 0 || !FVParse2xHeader(first, header))
        return fail(TxtNoExportFile, QStringLiteral("Die Datei ist keine Quillane-Exportdatei."), true);
    if (header.DiskNumber != 1)
        return fail(TxtNotFirstDisk, QStringLiteral("Die Datei ist nicht die erste Diskette eines Exports."), true);
    file.close();
    try {
        QStringList names;
        FVRead2xHeader(path, header, names);
        info.FileKind = fk2x;
        info.FileVersion = header.Version;
        info.FromDate = header.FromDate;
        info.ToDate = header.ToDate;
        info.CombNames = names;
    } catch (const std::exception &) {
        return fail(TxtNoExportFile, QStringLiteral("Die Datei ist keine Quillane-Exportdatei."), true);
    }
    return info;
}

QString FVSafeFileName(const QString &name)
{
    return QlSafeFileName(name);
}

void FVUnzip(const QString &zipFile, const QString &dir, const TFVProgress &progress)
{
    // The module's own texts for what the user sees; the library's detail
    // goes into them.
    try {
        QlUnzip(zipFile, dir, progress);
    } catch (const TQlUnsafeFileName &e) {
        throw QlException(sub(TxtBadName, QStringLiteral("Die Exportdatei enthält einen unzulässigen Dateinamen: {1}"),
                              e.Name()));
    } catch (const TQlArchiveTooLarge &) {
        throw QlException(FVText(TxtArchiveTooLarge,
                                 QStringLiteral("Die Exportdatei wird nicht eingelesen: ihr Archiv würde mehr als {1} MB "
                                                "oder mehr als {2} Dateien ergeben, oder seine Größenangaben passen "
                                                "nicht zu seinen Daten."))
                              .replace(QLatin1String("{1}"),
                                       QString::number(QlArchiveLimits::MaxUnpackedBytes / (1024 * 1024)))
                              .replace(QLatin1String("{2}"), QString::number(QlArchiveLimits::MaxEntries)));
    } catch (const TQlDamagedExport &e) {
        throw QlException(sub(TxtBadArchive, QStringLiteral("Das Archiv der Exportdatei ist beschädigt: {1}"),
                              e.message()));
    }
}

void FVExtractContainer(const QString &fileName, const QString &dir, const TFVProgress &progress)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw QlException(sub(TxtUnreadable, QStringLiteral("Die Datei kann nicht gelesen werden: {1}"),
                              QDir::toNativeSeparators(fileName) + QStringLiteral(": ") + file.errorString()));
    // The file may have changed since its header was shown.
    TExportHeader header;
    if (!ParseExportHeader(file.read(QlExport::HeaderSize), header) || header.Magic != QlExport::ContainerMagic)
        throw QlException(FVText(TxtNoExportFile, QStringLiteral("Die Datei ist keine Quillane-Exportdatei.")));
    if (header.ProductTag != QlExport::ProductTag)
        throw QlException(FVText(TxtOtherProduct, QStringLiteral("Die Datei wurde nicht von Quillane 3 geschrieben.")));
    if (header.ModuleID != QlExport::ModuleFilm)
        throw QlException(FVText(TxtOtherModule, QStringLiteral("Die Datei enthält Daten eines anderen Moduls.")));
    if (header.FormatNumber > FVExportFormat)
        throw QlException(FVText(TxtTooNew, QStringLiteral("Die Datei stammt von einer neueren Programmversion.")));

    const QDir folder(dir);
    const qint64 fileSize = file.size();
    while (!file.atEnd()) {
        TExportChunkHeader chunk;
        if (!ParseChunkHeader(file.read(QlExport::ChunkHeaderSize), 0, chunk) || chunk.Magic != QlExport::ChunkMagic)
            throw QlException(damaged());
        const qint64 rest = fileSize - file.pos();
        if (qint64(chunk.Size) + qint64(chunk.Extra) > rest)
            throw QlException(damaged());
        if (chunk.Type == QlExport::ChunkInfo) {
            file.seek(file.pos() + qint64(chunk.Size) + qint64(chunk.Extra));
        } else if (chunk.Type == QlExport::ChunkFile) {
            const QByteArray rawName = file.read(chunk.Extra);
            const QString name = FVSafeFileName(QlCp1252::toUnicode(rawName));
            if (name.isEmpty())
                throw QlException(sub(TxtBadName, QStringLiteral("Die Exportdatei enthält einen unzulässigen Dateinamen: {1}"),
                                      QlCp1252::toUnicode(rawName)));
            const QString target = folder.filePath(name);
            QFile out(target);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
            qint64 left = chunk.Size;
            while (left > 0) {
                const QByteArray block = file.read(std::min(left, CopyBlock));
                if (block.isEmpty())
                    throw QlException(damaged());
                if (out.write(block) != block.size())
                    throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(target, out.errorString()));
                left -= block.size();
            }
            out.close();
            FVUnzip(target, dir, progress);
            QFile::remove(target);
        } else {
            throw QlException(damaged());
        }
    }
}

// ---------------------------------------------------------------------------
// The source

TFVWorkTable *TFVImportSource::AddTable(const QString &fileName)
{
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
const QStringList DocColumns{
    QStringLiteral("NdFkNID"),   QStringLiteral("NdOverlap"), QStringLiteral("NdFkAID"),
    QStringLiteral("NdParentNID"), QStringLiteral("NdNomDate"), QStringLiteral("NdActDate")};

// Rows of a table ordered by an integer column, grouped by another one.
QHash<int32_t, QVector<int>> rowsBy(const TFVWorkTable &table, const QString &groupColumn, const QString &orderColumn)
{
    QVector<int> rows(table.recordCount());
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = i;
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
        return table.ValueAt(a, orderColumn).toLongLong() < table.ValueAt(b, orderColumn).toLongLong();
    });
    QHash<int32_t, QVector<int>> groups;
    for (int row : std::as_const(rows))
        groups[int32_t(table.ValueAt(row, groupColumn).toLongLong())].append(row);
    return groups;
}

double dayValue(const TFVWorkTable &table, int row, const QString &column)
{
    return table.ValueAt(row, column).toDouble();
}

} // namespace

TFVImportSource FVLoadContainerSource(const QString &dir, int formatNumber, const TFVProgress &progress)
{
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

    TFVImportSource source;
    source.Format = formatNumber == 3 ? TFVRowFormat::ExpV3 : TFVRowFormat::Current;
    TFVWorkTable *combs = source.AddTable(required(QStringLiteral("expcomb.db")));
    advance();
    TFVWorkTable *noms = source.AddTable(required(QStringLiteral("expnom.db")));
    advance();
    TFVWorkTable *acts = source.AddTable(required(QStringLiteral("expact.db")));
    advance();
    // Containers without documentation are fine: nothing to carry.
    const QString docPath = folder.filePath(QStringLiteral("expnomdo.db"));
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

    TFVSourceGroup group;
    for (int row : std::as_const(combOrder)) {
        TFVSourceComb comb;
        comb.Table = combs;
        comb.Row = row;
        comb.SourceID = int32_t(combs->ValueAt(row, QStringLiteral("CID")).toLongLong());
        comb.Name = combs->ValueAt(row, QStringLiteral("CName")).toString();
        for (int nomRow : nomRows.value(comb.SourceID)) {
            TFVSourceNom nom;
            nom.Table = noms;
            nom.Row = nomRow;
            nom.SourceID = int32_t(noms->ValueAt(nomRow, QStringLiteral("NID")).toLongLong());
            nom.Date = dayValue(*noms, nomRow, QStringLiteral("NDate"));
            for (int actRow : actRows.value(nom.SourceID))
                nom.Acts.append({acts, actRow, int32_t(acts->ValueAt(actRow, QStringLiteral("AID")).toLongLong())});
            comb.Noms.append(nom);
        }
        group.Combs.append(comb);
    }
    source.Groups.append(group);
    advance();

    if (docs) {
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

// ---------------------------------------------------------------------------
// Merging

namespace {

struct PlanNom
{
    int32_t id = -1;
    double date = 0;
    const TFVSourceNom *src = nullptr;
    bool create = false;
};

struct PlanComb
{
    int32_t id = -1;
    QString name;
    const TFVSourceComb *src = nullptr;
    bool create = false;
    bool liveLoaded = false;
    std::vector<std::unique_ptr<PlanNom>> noms;
};

struct PlanGroup
{
    int32_t id = -1;
    QString name;
    QString note;
    bool create = false;
    bool liveLoaded = false;
    std::vector<std::unique_ptr<PlanComb>> combs;
};

struct NomAssign
{
    const TFVSourceNom *src;
    PlanNom *target;
};

struct CombAssign
{
    const TFVSourceComb *src;
    PlanComb *target;
    QVector<NomAssign> noms;
};

struct GroupAssign
{
    PlanGroup *target;
    QVector<CombAssign> combs;
};

void readRecord(TFVComb &record, const TFVSourceComb &src, TFVRowFormat format)
{
    src.Table->GotoRow(src.Row);
    record.NoIDRead();
    if (format == TFVRowFormat::Gen20)
        record.Read20Fields(*src.Table);
    else
        record.ReadFields(*src.Table);
}

void readRecord(TFVNom &record, const TFVSourceNom &src, TFVRowFormat format)
{
    src.Table->GotoRow(src.Row);
    record.NoIDRead();
    if (format == TFVRowFormat::Gen20)
        record.Read20Fields(*src.Table);
    else
        record.ReadFields(*src.Table);
}

void readRecord(TFVAct &record, const TFVSourceAct &src, TFVRowFormat format)
{
    src.Table->GotoRow(src.Row);
    record.NoIDRead();
    if (format == TFVRowFormat::Gen20)
        record.Read20Fields(*src.Table);
    else if (format == TFVRowFormat::ExpV3)
        record.Read_expv3_Fields(*src.Table);
    else
        record.ReadFields(*src.Table);
}

// A live table opened for appending only: its range holds no row, so
// nothing is read.
std::unique_ptr<QlTable> appendTable(const QString &db, const QString &name)
{
    auto table = std::make_unique<QlTable>(db, name);
    table->setRange({-4711}, {-4711});
    table->open();
    return table;
}

void insertRecord(QlTable &table, TFVDataRecord &record)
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

} // namespace

TFVImportMerger::TFVImportMerger(const QString &databaseName) : m_databaseName(databaseName)
{
}

TFVImportStats TFVImportMerger::Run(const TFVImportSource &source, const TFVImportOptions &options)
{
    const QString db = m_databaseName;
    TFVImportStats stats;

    // ---- Plan: every clash is settled before anything is written, so that
    // no question is asked while the database is locked.
    std::vector<std::unique_ptr<PlanGroup>> groups;
    QVector<GroupAssign> work;

    QVector<TFVExportItem> liveGroups;
    bool liveGroupsLoaded = false;
    auto findPlannedGroup = [&](const QString &name) -> PlanGroup * {
        for (auto &g : groups)
            if (g->name.compare(name, Qt::CaseInsensitive) == 0)
                return g.get();
        return nullptr;
    };

    auto loadLiveCombs = [&](PlanGroup *g) {
        if (g->liveLoaded)
            return;
        g->liveLoaded = true;
        for (const TFVExportItem &item : FVCombList(db, g->id)) {
            auto node = std::make_unique<PlanComb>();
            node->id = item.ID;
            node->name = item.Name;
            g->combs.push_back(std::move(node));
        }
    };
    auto loadLiveNoms = [&](PlanComb *c) {
        if (c->liveLoaded)
            return;
        c->liveLoaded = true;
        QlQuery query(db);
        query.setSql(QStringLiteral("select NID, NDate from fvnom where NDeleted=0 and NFkCID=:cid: order by NDate"));
        query.setParam(QStringLiteral("cid"), c->id);
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            auto node = std::make_unique<PlanNom>();
            node->id = query.fieldByName(QStringLiteral("NID")).asInteger();
            node->date = query.fieldByName(QStringLiteral("NDate")).asTDateTime();
            c->noms.push_back(std::move(node));
        }
    };
    auto findComb = [](PlanGroup *g, const QString &name) -> PlanComb * {
        for (auto &c : g->combs)
            if (c->name.compare(name, Qt::CaseInsensitive) == 0)
                return c.get();
        return nullptr;
    };
    auto findNom = [](PlanComb *c, double date) -> PlanNom * {
        for (auto &n : c->noms)
            if (msKey(n->date) == msKey(date))
                return n.get();
        return nullptr;
    };
    auto newComb = [](PlanGroup *g, const QString &name, const TFVSourceComb *src) {
        auto node = std::make_unique<PlanComb>();
        node->name = name;
        node->src = src;
        node->create = true;
        node->liveLoaded = true;
        g->combs.push_back(std::move(node));
        return g->combs.back().get();
    };
    auto newNom = [](PlanComb *c, double date, const TFVSourceNom *src) {
        auto node = std::make_unique<PlanNom>();
        node->date = date;
        node->src = src;
        node->create = true;
        c->noms.push_back(std::move(node));
        return c->noms.back().get();
    };

    for (const TFVSourceGroup &sg : source.Groups) {
        PlanGroup *g = nullptr;
        switch (options.Mode) {
        case TFVImportOptions::NewGroup:
            if (groups.empty()) {
                auto node = std::make_unique<PlanGroup>();
                node->name = options.NewGroupName;
                node->create = true;
                node->liveLoaded = true;
                groups.push_back(std::move(node));
            }
            g = groups.front().get();
            break;
        case TFVImportOptions::ExistingGroup:
            if (groups.empty()) {
                QlQuery query(db);
                query.setSql(QStringLiteral("select GrpName from fvgroup where GrpID=:gid: and GrpDeleted=0"));
                query.setParam(QStringLiteral("gid"), options.GroupID);
                query.open();
                if (query.isEmpty())
                    throw QlException(QStringLiteral("The target group (%1) does not exist.").arg(options.GroupID));
                auto node = std::make_unique<PlanGroup>();
                node->id = options.GroupID;
                node->name = query.fieldByName(QStringLiteral("GrpName")).asString();
                groups.push_back(std::move(node));
            }
            g = groups.front().get();
            break;
        case TFVImportOptions::GroupsByName: {
            if (!liveGroupsLoaded) {
                liveGroups = FVGroupList(db);
                liveGroupsLoaded = true;
            }
            g = findPlannedGroup(sg.Name);
            if (!g) {
                const auto live = std::find_if(liveGroups.cbegin(), liveGroups.cend(), [&](const TFVExportItem &item) {
                    return item.Name.compare(sg.Name, Qt::CaseInsensitive) == 0;
                });
                auto node = std::make_unique<PlanGroup>();
                node->name = sg.Name;
                node->note = sg.Note;
                if (live != liveGroups.cend()) {
                    node->id = live->ID;
                    node->name = live->Name;
                } else {
                    node->create = true;
                    node->liveLoaded = true;
                }
                groups.push_back(std::move(node));
                g = groups.back().get();
            }
            if (!g->create && !options.MergeGroups) {
                ++stats.Skipped;
                continue;
            }
            break;
        }
        }

        GroupAssign ga{g, {}};
        for (const TFVSourceComb &sc : sg.Combs) {
            loadLiveCombs(g);
            PlanComb *c = findComb(g, sc.Name);
            if (!c) {
                c = newComb(g, sc.Name, &sc);
            } else if (!options.MergeCombs) {
                const std::function<bool(const QString &)> taken = [&, g](const QString &name) {
                    return findComb(g, name) != nullptr;
                };
                PlanComb *target = nullptr;
                for (int attempt = 0; attempt < 100; ++attempt) {
                    const TFVClashAnswer answer = OnCombClash ? OnCombClash(sc.Name, taken) : TFVClashAnswer();
                    if (answer.action == TFVClashAnswer::Insert) {
                        target = c;
                    } else if (answer.action == TFVClashAnswer::Rename) {
                        const QString name = answer.Name.trimmed();
                        if (name.isEmpty() || taken(name))
                            continue;
                        target = newComb(g, name, &sc);
                    }
                    break;
                }
                c = target;
            }
            if (!c) {
                ++stats.Skipped;
                continue;
            }
            CombAssign ca{&sc, c, {}};
            for (const TFVSourceNom &sn : sc.Noms) {
                loadLiveNoms(c);
                PlanNom *n = findNom(c, sn.Date);
                if (!n) {
                    n = newNom(c, sn.Date, &sn);
                } else if (!options.TakeNoms) {
                    const std::function<bool(double)> taken = [&, c](double date) { return findNom(c, date) != nullptr; };
                    PlanNom *target = nullptr;
                    for (int attempt = 0; attempt < 100; ++attempt) {
                        const TFVClashAnswer answer =
                            OnNomClash ? OnNomClash(c->name, sn.Date, taken) : TFVClashAnswer();
                        if (answer.action == TFVClashAnswer::Insert) {
                            target = n;
                        } else if (answer.action == TFVClashAnswer::Rename) {
                            if (taken(answer.Date))
                                continue;
                            target = newNom(c, answer.Date, &sn);
                        }
                        break;
                    }
                    n = target;
                }
                if (!n) {
                    ++stats.Skipped;
                    continue;
                }
                ca.noms.append({&sn, n});
            }
            ga.combs.append(ca);
        }
        work.append(ga);
    }

    qint64 maximum = 0;
    for (const GroupAssign &ga : std::as_const(work))
        maximum += 10 * qint64(ga.combs.size());

    // ---- Write: one transaction, all or nothing.
    const TFVRowFormat format = source.Format;
    // New keys: as many as the plan creates, drawn per level as one block
    // inside the transaction (a rollback gives them back).
    QlNewIDBlocks keys(db, QStringLiteral("fvnum"));
    {
        QSet<const void *> counted;
        auto count = [&](const void *target, bool create, int32_t id, TFVDataLevel level) {
            if (create && id < 0 && !counted.contains(target)) {
                counted.insert(target);
                keys.Reserve(FVCounterColumn(level), 1);
            }
        };
        for (const GroupAssign &ga : std::as_const(work)) {
            count(ga.target, ga.target->create, ga.target->id, dlGroup);
            for (const CombAssign &ca : ga.combs) {
                count(ca.target, ca.target->create, ca.target->id, dlComb);
                for (const NomAssign &na : ca.noms) {
                    count(na.target, na.target->create, na.target->id, dlNom);
                    keys.Reserve(FVCounterColumn(dlAct), na.src->Acts.size());
                }
            }
        }
    }
    auto newId = [&](TFVDataLevel level) { return keys.Next(FVCounterColumn(level)); };

    QlDatabase::runExclusive(db, [&] {
        TFVImportStats written;
        written.Skipped = stats.Skipped;
        auto groupTable = appendTable(db, QStringLiteral("fvgroup"));
        auto combTable = appendTable(db, QStringLiteral("fvcomb"));
        auto nomTable = appendTable(db, QStringLiteral("fvnom"));
        auto actTable = appendTable(db, QStringLiteral("fvact"));
        QlQuery numbers(db);
        numbers.setSql(QStringLiteral("select ANumber from fvact where ADeleted=0 and AFkNID=:nid: and ADate>:d1: "
                                      "and ADate<:d2: order by ANumber"));
        QHash<int32_t, int32_t> nomTargets;   // source reference value -> its target
        QSet<int32_t> createdNoms;            // targets created here
        QHash<int32_t, int32_t> actTargets;   // source measurement -> new measurement
        qint64 position = 0;

        for (GroupAssign &ga : work) {
            PlanGroup *g = ga.target;
            if (g->create && g->id < 0) {
                TFVGroup record;
                record.SetID(newId(dlGroup));
                record.SetName(g->name);
                if (!g->note.isEmpty())
                    record.SetNoteText(g->note);
                insertRecord(*groupTable, record);
                g->id = record.ID();
                ++written.Groups;
            }
            for (CombAssign &ca : ga.combs) {
                PlanComb *c = ca.target;
                if (c->create && c->id < 0) {
                    TFVComb record;
                    readRecord(record, *c->src, format);
                    record.SetID(newId(dlComb));
                    record.SetParentID(g->id);
                    record.SetName(c->name);
                    insertRecord(*combTable, record);
                    c->id = record.ID();
                    ++written.Combs;
                }
                if (OnProgress)
                    OnProgress(g->name, c->name, QString(), position, maximum);
                for (NomAssign &na : ca.noms) {
                    PlanNom *n = na.target;
                    if (n->create && n->id < 0) {
                        TFVNom record;
                        readRecord(record, *n->src, format);
                        record.SetID(newId(dlNom));
                        record.SetParentID(c->id);
                        record.SetDate(n->date);
                        insertRecord(*nomTable, record);
                        n->id = record.ID();
                        createdNoms.insert(n->id);
                        ++written.Noms;
                    }
                    nomTargets.insert(na.src->SourceID, n->id);
                    if (OnProgress)
                        OnProgress(g->name, c->name, shortDate(n->date), position, maximum);
                    for (const TFVSourceAct &sa : na.src->Acts) {
                        TFVAct record;
                        readRecord(record, sa, format);
                        // The next number after those of the same time stamp;
                        // counted with the date the row is stored with.
                        int32_t number = 1;
                        numbers.close();
                        numbers.setParam(QStringLiteral("nid"), n->id);
                        numbers.setParam(QStringLiteral("d1"), record.Date() - HalfMs);
                        numbers.setParam(QStringLiteral("d2"), record.Date() + HalfMs);
                        numbers.open();
                        for (numbers.first(); !numbers.eof(); numbers.next()) {
                            const int32_t existing = numbers.fieldByName(QStringLiteral("ANumber")).asInteger();
                            if (existing >= number)
                                number = existing + 1;
                        }
                        numbers.close();
                        record.SetID(newId(dlAct));
                        record.SetParentID(n->id);
                        record.SetParentCombID(c->id);
                        record.SetNumber(number);
                        insertRecord(*actTable, record);
                        actTargets.insert(sa.SourceID, record.ID());
                        ++written.Acts;
                    }
                }
                position += 10;
                if (OnProgress)
                    OnProgress(g->name, c->name, QString(), position, maximum);
            }
        }

        // Documentation of determinations: only for reference values made
        // here, and only rows whose measurement came along.
        if (!source.Docs.isEmpty()) {
            auto docTable = appendTable(db, QStringLiteral("fvnomdoc"));
            for (const TFVSourceDoc &doc : source.Docs) {
                const int32_t nom = nomTargets.value(doc.NomID, -1);
                const int32_t act = actTargets.value(doc.ActID, -1);
                const int32_t parent = nomTargets.value(doc.ParentNomID, -1);
                if (!createdNoms.contains(nom) || act < 0 || parent < 0)
                    continue;
                docTable->insert();
                docTable->fieldByName(QStringLiteral("NdFkNID")).setAsInteger(nom);
                docTable->fieldByName(QStringLiteral("NdOverlap")).setAsInteger(doc.Overlap);
                docTable->fieldByName(QStringLiteral("NdFkAID")).setAsInteger(act);
                docTable->fieldByName(QStringLiteral("NdParentNID")).setAsInteger(parent);
                docTable->fieldByName(QStringLiteral("NdNomDate")).setAsTDateTime(doc.NomDate);
                docTable->fieldByName(QStringLiteral("NdActDate")).setAsTDateTime(doc.ActDate);
                docTable->post();
                ++written.Docs;
            }
        }
        keys.GiveBack();
        stats = written;
    });
    return stats;
}

// ---------------------------------------------------------------------------
// Rename dialogs

namespace {

QLabel *tagged(QLabel *label, int32_t tag)
{
    label->setProperty("tag", tag);
    return label;
}

template <typename Button> Button *taggedButton(Button *button, const char *name, int32_t tag)
{
    button->setObjectName(QLatin1String(name));
    button->setProperty("tag", tag);
    return button;
}

} // namespace

TFVCombImportRenameDialog::TFVCombImportRenameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVCombImportRenameDialog"));
    setProperty("tag", int(TxtCombDialog));
    setWindowTitle(QStringLiteral("Konfiguration existiert bereits"));
    auto *layout = new QGridLayout(this);
    RadioButton1 = taggedButton(new QRadioButton(QStringLiteral("Daten in existierende Konfiguration einfügen"), this),
                                "RadioButton1", TxtCombInsert);
    RadioButton2 = taggedButton(new QRadioButton(QStringLiteral("Konfiguration umbenennen"), this), "RadioButton2",
                                TxtCombRename);
    RadioButton1->setChecked(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *ok = taggedButton(new QPushButton(QStringLiteral("OK"), this), "OKButton", TxtOk);
    ok->setDefault(true);
    auto *cancel = taggedButton(new QPushButton(QStringLiteral("Abbruch"), this), "CancelButton", TxtCancel);
    layout->addWidget(RadioButton1, 0, 0, 1, 2);
    layout->addWidget(RadioButton2, 1, 0, 1, 2);
    layout->addWidget(tagged(new QLabel(QStringLiteral("neuer Name:"), this), TxtNewName), 2, 0);
    layout->addWidget(Edit1, 2, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    connect(ok, &QPushButton::clicked, this, &TFVCombImportRenameDialog::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RadioButton1, &QRadioButton::toggled, this, &TFVCombImportRenameDialog::RadioButtonClick);
    RadioButtonClick();
    if (LC)
        LC->TranslateControls(this);
    resize(420, sizeHint().height());
}

void TFVCombImportRenameDialog::SetName(const QString &name)
{
    Edit1->setText(name);
}

void TFVCombImportRenameDialog::RadioButtonClick()
{
    Edit1->setEnabled(RadioButton2->isChecked());
}

void TFVCombImportRenameDialog::OKButtonClick()
{
    if (RadioButton2->isChecked()) {
        const QString name = Edit1->text().trimmed();
        if (name.isEmpty() || (m_taken && m_taken(name))) {
            MdMessageDlg(FVText(TxtCombExists, QStringLiteral("Eine Konfiguration mit diesem Namen existiert bereits.")),
                         mtError, mbSet(mbOK), 0);
            Edit1->setFocus();
            Edit1->selectAll();
            return;
        }
    }
    accept();
}

TFVClashAnswer TFVCombImportRenameDialog::Answer() const
{
    TFVClashAnswer answer;
    if (result() != QDialog::Accepted)
        return answer;
    answer.action = RadioButton2->isChecked() ? TFVClashAnswer::Rename : TFVClashAnswer::Insert;
    answer.Name = Edit1->text().trimmed();
    return answer;
}

TFVNomImportRenameDialog::TFVNomImportRenameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVNomImportRenameDialog"));
    setProperty("tag", int(TxtNomDialog));
    setWindowTitle(QStringLiteral("Bezugswert existiert bereits"));
    auto *layout = new QGridLayout(this);
    RadioButton1 = taggedButton(new QRadioButton(QStringLiteral("Daten in existierenden Bezugswert einfügen"), this),
                                "RadioButton1", TxtNomInsert);
    RadioButton2 =
        taggedButton(new QRadioButton(QStringLiteral("Bezugswert umbenennen"), this), "RadioButton2", TxtNomRename);
    RadioButton1->setChecked(true);
    Edit1 = new QDateTimeEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setCalendarPopup(true);
    Edit1->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    auto *ok = taggedButton(new QPushButton(QStringLiteral("OK"), this), "OKButton", TxtOk);
    ok->setDefault(true);
    auto *cancel = taggedButton(new QPushButton(QStringLiteral("Abbruch"), this), "CancelButton", TxtCancel);
    layout->addWidget(RadioButton1, 0, 0, 1, 2);
    layout->addWidget(RadioButton2, 1, 0, 1, 2);
    layout->addWidget(tagged(new QLabel(QStringLiteral("neuer Datum:"), this), TxtNewDate), 2, 0);
    layout->addWidget(Edit1, 2, 1);
    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    connect(ok, &QPushButton::clicked, this, &TFVNomImportRenameDialog::OKButtonClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(RadioButton1, &QRadioButton::toggled, this, &TFVNomImportRenameDialog::RadioButtonClick);
    RadioButtonClick();
    if (LC)
        LC->TranslateControls(this);
    resize(420, sizeHint().height());
}

void TFVNomImportRenameDialog::SetDate(double date)
{
    Edit1->setDateTime(QlTDateTime::toDateTime(date));
}

void TFVNomImportRenameDialog::RadioButtonClick()
{
    Edit1->setEnabled(RadioButton2->isChecked());
}

void TFVNomImportRenameDialog::OKButtonClick()
{
    if (RadioButton2->isChecked() && m_taken && m_taken(QlTDateTime::fromDateTime(Edit1->dateTime()))) {
        MdMessageDlg(FVText(TxtNomExists, QStringLiteral("Ein Bezugswert mit diesem Datum existiert bereits.")),
                     mtError, mbSet(mbOK), 0);
        Edit1->setFocus();
        return;
    }
    accept();
}

TFVClashAnswer TFVNomImportRenameDialog::Answer() const
{
    TFVClashAnswer answer;
    if (result() != QDialog::Accepted)
        return answer;
    answer.action = RadioButton2->isChecked() ? TFVClashAnswer::Rename : TFVClashAnswer::Insert;
    answer.Date = QlTDateTime::fromDateTime(Edit1->dateTime());
    return answer;
}

// ---------------------------------------------------------------------------
// The wizard

namespace {

QLabel *captionLabel(QWidget *parent, int32_t tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setProperty("tag", tag);
    return label;
}

QLabel *pageTitle(QWidget *parent, int32_t tag, const QString &text)
{
    QLabel *label = captionLabel(parent, tag, text);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    label->setFont(font);
    return label;
}

void keepInRegistry(QWidget *control)
{
    control->setProperty("SaveToRegistry", true);
    control->setProperty("RegValueName", control->objectName());
}

} // namespace

TFVImportDialog::TFVImportDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    m_combClash = [this](const QString &name, const std::function<bool(const QString &)> &taken) {
        return askComb(name, taken);
    };
    m_nomClash = [this](const QString &combName, double date, const std::function<bool(double)> &taken) {
        return askNom(combName, date, taken);
    };
}

TFVImportDialog::~TFVImportDialog()
{
    CleanUp();
}

void TFVImportDialog::buildForm()
{
    setObjectName(QStringLiteral("FVImportDialog"));
    setProperty("tag", int(TxtTitle));
    setWindowTitle(QStringLiteral("Daten importieren"));
    setModal(true);
    auto *main = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    main->addWidget(Notebook1, 1);

    // Page 0: file.
    auto *filePage = new QWidget(Notebook1);
    filePage->setObjectName(QStringLiteral("Dateiauswahl"));
    auto *fileLayout = new QGridLayout(filePage);
    fileLayout->addWidget(pageTitle(filePage, TxtPageFile, QStringLiteral("Dateiauswahl")), 0, 0, 1, 3);
    Edit1 = new QLineEdit(filePage);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    keepInRegistry(Edit1);
    Button4 = new QPushButton(QStringLiteral("&Durchsuchen"), filePage);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setProperty("tag", int(TxtBrowse));
    DateRangeLabel = new QLabel(QStringLiteral("---"), filePage);
    DateRangeLabel->setObjectName(QStringLiteral("DateRangeLabel"));
    ListBox1 = new QListWidget(filePage);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    Button5 = new QPushButton(QStringLiteral("Quillane 2.x Stammdaten importieren"), filePage);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setProperty("tag", int(TxtMasterData));
    fileLayout->addWidget(captionLabel(filePage, TxtFile, QStringLiteral("Datei:")), 1, 0);
    fileLayout->addWidget(Edit1, 1, 1);
    fileLayout->addWidget(Button4, 1, 2);
    fileLayout->addWidget(captionLabel(filePage, TxtDateRange, QStringLiteral("Datumsbereich:")), 2, 0);
    fileLayout->addWidget(DateRangeLabel, 2, 1, 1, 2);
    fileLayout->addWidget(captionLabel(filePage, TxtCombs, QStringLiteral("Enthaltene Konfigurationen:")), 3, 0, 1, 3);
    fileLayout->addWidget(ListBox1, 4, 0, 1, 3);
    fileLayout->addWidget(Button5, 5, 0, 1, 3, Qt::AlignLeft);
    fileLayout->setColumnStretch(1, 1);
    fileLayout->setRowStretch(4, 1);
    Notebook1->addWidget(filePage);

    // Page 1: preparing.
    auto *preparePage = new QWidget(Notebook1);
    preparePage->setObjectName(QStringLiteral("Vorbereitung"));
    auto *prepareLayout = new QVBoxLayout(preparePage);
    prepareLayout->addWidget(pageTitle(preparePage, TxtPagePrepare, QStringLiteral("Vorbereitung")));
    ProgressBar1 = new QProgressBar(preparePage);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    ProgressBar2 = new QProgressBar(preparePage);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    ProgressBar2->setRange(0, 17);
    ProgressBar2->setValue(0);
    prepareLayout->addWidget(captionLabel(preparePage, TxtUnpacking, QStringLiteral("Daten werden entpackt:")));
    prepareLayout->addWidget(ProgressBar1);
    prepareLayout->addWidget(captionLabel(preparePage, TxtPreparing, QStringLiteral("Daten vorbereiten:")));
    prepareLayout->addWidget(ProgressBar2);
    prepareLayout->addStretch(1);
    Notebook1->addWidget(preparePage);

    // Page 2: options.
    auto *optionsPage = new QWidget(Notebook1);
    optionsPage->setObjectName(QStringLiteral("Importoptionen"));
    auto *optionsLayout = new QGridLayout(optionsPage);
    optionsLayout->addWidget(pageTitle(optionsPage, TxtPageOptions, QStringLiteral("Importoptionen")), 0, 0, 1, 3);
    QLRadioButton1 = new QRadioButton(QStringLiteral("in neue Gruppe importieren:"), optionsPage);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setProperty("tag", int(TxtNewGroup));
    QLRadioButton1->setChecked(true);
    keepInRegistry(QLRadioButton1);
    QLEdit1 = new QLineEdit(optionsPage);
    QLEdit1->setObjectName(QStringLiteral("QLEdit1"));
    keepInRegistry(QLEdit1);
    QLRadioButton2 = new QRadioButton(QStringLiteral("in bestehende Gruppe importieren:"), optionsPage);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    QLRadioButton2->setProperty("tag", int(TxtExistingGroup));
    keepInRegistry(QLRadioButton2);
    GroupListLabel = captionLabel(optionsPage, TxtGroup, QStringLiteral("Gruppe:"));
    GroupList = new QComboBox(optionsPage);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    GroupCaption = captionLabel(optionsPage, TxtGroup, QStringLiteral("Gruppe:"));
    GroupLabel = new QLabel(optionsPage);
    GroupLabel->setObjectName(QStringLiteral("GroupLabel"));
    GroupCaption->hide();
    GroupLabel->hide();
    QLCheckBox1 = new QCheckBox(QStringLiteral("in bestehende Konfigurationen einfügen"), optionsPage);
    QLCheckBox1->setObjectName(QStringLiteral("QLCheckBox1"));
    QLCheckBox1->setProperty("tag", int(TxtMergeCombs));
    keepInRegistry(QLCheckBox1);
    QLCheckBox2 = new QCheckBox(QStringLiteral("bestehende Bezugswerte überschreiben"), optionsPage);
    QLCheckBox2->setObjectName(QStringLiteral("QLCheckBox2"));
    QLCheckBox2->setProperty("tag", int(TxtTakeNoms));
    keepInRegistry(QLCheckBox2);
    optionsLayout->addWidget(QLRadioButton1, 1, 0, 1, 3);
    optionsLayout->addWidget(QLEdit1, 2, 1, 1, 2);
    optionsLayout->addWidget(QLRadioButton2, 3, 0, 1, 3);
    optionsLayout->addWidget(GroupListLabel, 4, 0, Qt::AlignRight);
    optionsLayout->addWidget(GroupList, 4, 1, 1, 2);
    optionsLayout->addWidget(GroupCaption, 5, 0, Qt::AlignRight);
    optionsLayout->addWidget(GroupLabel, 5, 1, 1, 2);
    optionsLayout->addWidget(QLCheckBox1, 6, 1, 1, 2);
    optionsLayout->addWidget(QLCheckBox2, 7, 1, 1, 2);
    optionsLayout->setColumnMinimumWidth(0, 24);
    optionsLayout->setColumnStretch(2, 1);
    optionsLayout->setRowStretch(8, 1);
    Notebook1->addWidget(optionsPage);

    // Page 3: import.
    auto *importPage = new QWidget(Notebook1);
    importPage->setObjectName(QStringLiteral("Import"));
    auto *importLayout = new QGridLayout(importPage);
    importLayout->addWidget(pageTitle(importPage, TxtPageImport, QStringLiteral("Import")), 0, 0, 1, 2);
    CombLabel = new QLabel(importPage);
    CombLabel->setObjectName(QStringLiteral("CombLabel"));
    NomLabel = new QLabel(importPage);
    NomLabel->setObjectName(QStringLiteral("NomLabel"));
    ProgressBar3 = new QProgressBar(importPage);
    ProgressBar3->setObjectName(QStringLiteral("ProgressBar3"));
    ProgressBar3->setValue(0);
    ResultLabel = new QLabel(importPage);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    ResultLabel->setWordWrap(true);
    importLayout->addWidget(captionLabel(importPage, TxtComb, QStringLiteral("Konfiguration:")), 1, 0);
    importLayout->addWidget(CombLabel, 1, 1);
    importLayout->addWidget(captionLabel(importPage, TxtNom, QStringLiteral("Bezugswert:")), 2, 0);
    importLayout->addWidget(NomLabel, 2, 1);
    importLayout->addWidget(ProgressBar3, 3, 0, 1, 2);
    importLayout->addWidget(ResultLabel, 4, 0, 1, 2);
    importLayout->setColumnStretch(1, 1);
    importLayout->setRowStretch(5, 1);
    Notebook1->addWidget(importPage);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    Button3 = new QPushButton(QStringLiteral("<< Zurück"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setProperty("tag", int(TxtBack));
    Button3->hide();
    Button1 = new QPushButton(QStringLiteral("Weiter >>"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setProperty("tag", int(TxtNext));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Abbruch"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setProperty("tag", int(TxtCancel));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, &TFVImportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, &TFVImportDialog::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFVImportDialog::Button5Click);
    connect(QLRadioButton1, &QRadioButton::toggled, this, &TFVImportDialog::QLRadioButton1Click);
    resize(520, 380);
}

void TFVImportDialog::SetSourceNav(const TFVNav *nav)
{
    if (nav)
        SetSourceGroup(nav->GroupID());
}

void TFVImportDialog::SetClashHandlers(TFVCombClash comb, TFVNomClash nom)
{
    m_combClash = std::move(comb);
    m_nomClash = std::move(nom);
}

int TFVImportDialog::PageIndex() const
{
    return Notebook1->currentIndex();
}

void TFVImportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFVImportDialog::FormShow()
{
    if (LC)
        LC->TranslateControls(this);
    ReadDialogSettings(this, DialogSection);
    try {
        GroupList->clear();
        for (const TFVExportItem &group : FVGroupList(QlDatabase::AliasName))
            GroupList->addItem(group.Name, group.ID);
        const int index = GroupList->findData(m_sourceGroup);
        GroupList->setCurrentIndex(index >= 0 ? index : (GroupList->count() > 0 ? 0 : -1));
    } catch (const std::exception &e) {
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
    }
    if (!m_presetFile.isEmpty()) {
        Edit1->setText(QDir::toNativeSeparators(m_presetFile));
        ReadFileHeader();
        Edit1->setEnabled(false);
        Button4->hide();
        Button5->hide();
    } else if (!Edit1->text().isEmpty() && QFileInfo(QDir::fromNativeSeparators(Edit1->text())).isFile()) {
        ReadFileHeader();
    } else {
        FillHeaderInfo();
    }
    QLRadioButton1Click();
    updateNext();
}

void TFVImportDialog::ReadFileHeader()
{
    m_info = FVReadFileHeader(QDir::fromNativeSeparators(Edit1->text()));
    FillHeaderInfo();
    if (!m_info.Message.isEmpty())
        MdMessageDlg(m_info.Message, m_info.MessageIsError ? mtError : mtInformation, mbSet(mbOK), 0);
    updateNext();
}

void TFVImportDialog::FillHeaderInfo()
{
    ListBox1->clear();
    if (m_info.FileKind == fkNone) {
        DateRangeLabel->setText(QStringLiteral("---"));
        return;
    }
    DateRangeLabel->setText(shortDate(m_info.FromDate) + QStringLiteral(" - ") + shortDate(m_info.ToDate));
    ListBox1->addItems(m_info.CombNames);
}

void TFVImportDialog::updateNext()
{
    // Nothing readable, nothing to import: Next waits for a file.
    if (Notebook1->currentIndex() == 0)
        Button1->setEnabled(m_info.FileKind != fkNone);
}

void TFVImportDialog::QLRadioButton1Click()
{
    if (m_masterMode)
        return;
    const bool existing = QLRadioButton2->isChecked();
    GroupList->setEnabled(existing);
    GroupListLabel->setEnabled(existing);
    QLCheckBox1->setEnabled(existing);
    QLCheckBox2->setEnabled(existing);
    QLEdit1->setEnabled(QLRadioButton1->isChecked());
}

void TFVImportDialog::Button4Click()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("ql3"));
    dialog.setNameFilters({QStringLiteral("Quillane 3.0 (*.ql3)"), QStringLiteral("Quillane 2.0 (*.ql2)")});
    if (!Edit1->text().isEmpty())
        dialog.selectFile(QDir::fromNativeSeparators(Edit1->text()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    Edit1->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
    ReadFileHeader();
}

void TFVImportDialog::Button5Click()
{
    m_masterMode = true;
    QLRadioButton1->hide();
    QLRadioButton2->hide();
    QLEdit1->hide();
    GroupList->hide();
    GroupListLabel->hide();
    QLCheckBox1->setEnabled(true);
    QLCheckBox2->setEnabled(true);
    QLRadioButton2->setChecked(true);
    GroupCaption->show();
    GroupLabel->show();
    Notebook1->setCurrentIndex(2);
    m_info = TFVImportFileInfo();
    m_info.FileKind = fk2x;
    m_info.FileVersion = 3;
    Button1->setEnabled(true);

    const QString path = FVQuil2AliasPath();
    if (!path.isEmpty()) {
        const QString question =
            sub(631, QStringLiteral("Die Daten von Quillane 2.x wurden gefunden in:{1}Sollen sie von dort importiert werden?"),
                QStringLiteral("\n\n") + QDir::toNativeSeparators(path) + QStringLiteral("\n\n"));
        if (MdMessageDlg(question, mtConfirmation, mbSet(mbYes) | mbSet(mbNo), 0) == mrYes)
            m_quil2Path = path;
        else
            GetQuil2Path();
    } else {
        MdMessageDlg(FVText(627, QStringLiteral("Eine Installation von Quillane 2.x wurde nicht gefunden. Bitte wählen Sie ihr Datenverzeichnis.")),
                     mtInformation, mbSet(mbOK), 0);
        GetQuil2Path();
    }
}

void TFVImportDialog::GetQuil2Path()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, FVText(626, QStringLiteral("Datenverzeichnis von Quillane 2.x wählen")), m_quil2Path);
    m_quil2Path = folder;
}

void TFVImportDialog::processMessages(int times)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFVImportDialog::Button1Click()
{
    WriteDialogSettings(this, DialogSection);
    switch (Notebook1->currentIndex()) {
    case 0:
        Notebook1->setCurrentIndex(1);
        Button1->setEnabled(false);
        processMessages(2);
        if (ExtractExpFile()) {
            Button1->setEnabled(true);
        } else {
            Notebook1->setCurrentIndex(0);
            updateNext();
        }
        break;
    case 1:
        Notebook1->setCurrentIndex(2);
        Button1->setEnabled(true);
        break;
    case 2:
        if (!m_masterMode && QLRadioButton1->isChecked() && QLEdit1->text().trimmed().isEmpty()) {
            MdMessageDlg(FVText(TxtNoGroupName, QStringLiteral("Bitte geben Sie einen Namen für die neue Gruppe ein.")),
                         mtInformation, mbSet(mbOK), 0);
            QLEdit1->setFocus();
            break;
        }
        if (!m_masterMode && QLRadioButton2->isChecked() && GroupList->currentIndex() < 0) {
            MdMessageDlg(FVText(TxtNoGroup, QStringLiteral("Bitte wählen Sie eine Gruppe.")), mtInformation,
                         mbSet(mbOK), 0);
            break;
        }
        Notebook1->setCurrentIndex(3);
        Button1->setEnabled(false);
        processMessages(2);
        if (ImportTables()) {
            Button1->setText(FVText(TxtFinish, QStringLiteral("Fertig")));
            Button1->setEnabled(true);
            Button2->hide();
            m_imported = true;
            setResult(QDialog::Accepted);
        } else {
            // The import was rolled back: the options can be changed and the
            // import tried again.
            Notebook1->setCurrentIndex(2);
            Button1->setEnabled(true);
        }
        break;
    default:
        accept();
        break;
    }
}

bool TFVImportDialog::ExtractExpFile()
{
    const QString file = QDir::fromNativeSeparators(Edit1->text());
    try {
        m_source.reset();
        CleanUp();
        m_tempDir = FVMakeTempDir();
        auto bar = [this](QProgressBar *progressBar) {
            return [this, progressBar](qint64 position, qint64 maximum) {
                progressBar->setRange(0, 1000);
                progressBar->setValue(maximum > 0 ? int(position * 1000 / maximum) : 0);
                processMessages(1);
            };
        };
        if (m_info.FileKind == fkContainer) {
            FVExtractContainer(file, m_tempDir, bar(ProgressBar1));
            m_source = std::make_unique<TFVImportSource>(
                FVLoadContainerSource(m_tempDir, m_info.FileVersion, bar(ProgressBar2)));
        } else if (m_info.FileKind == fk2x) {
            TFV2xHeader header;
            const auto ask = [](const QString &text) {
                return MdMessageDlg(text, mtError, mbSet(mbOK) | mbSet(mbCancel), 0) == mrOk;
            };
            if (!FVReadMedia(file, m_tempDir, header, ask, bar(ProgressBar1)))
                return false;
            FVCreateTmpDB(m_tempDir, header, bar(ProgressBar2));
            m_source = std::make_unique<TFVImportSource>(FVLoad2xSource(m_tempDir));
        } else {
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        m_source.reset();
        m_info.FileKind = fkNone;
        m_info.FileVersion = 0;
        m_info.CombNames.clear();
        FillHeaderInfo();
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
        return false;
    }
}

bool TFVImportDialog::ImportTables()
{
    TFVImportOptions options;
    try {
        if (m_masterMode) {
            if (m_quil2Path.isEmpty())
                throw QlException(FVText(627, QStringLiteral("Eine Installation von Quillane 2.x wurde nicht gefunden. Bitte wählen Sie ihr Datenverzeichnis.")));
            m_source = std::make_unique<TFVImportSource>(FVLoad2xMasterSource(m_quil2Path));
            options.Mode = TFVImportOptions::GroupsByName;
            options.MergeGroups = QLCheckBox1->isChecked();
            options.MergeCombs = QLCheckBox1->isChecked();
            options.TakeNoms = QLCheckBox2->isChecked();
        } else {
            if (!m_source)
                return false;
            const bool existing = QLRadioButton2->isChecked();
            options.Mode = existing ? TFVImportOptions::ExistingGroup : TFVImportOptions::NewGroup;
            options.NewGroupName = QLEdit1->text().trimmed();
            options.GroupID = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
            options.MergeCombs = existing && QLCheckBox1->isChecked();
            options.TakeNoms = existing && QLCheckBox2->isChecked();
        }
        TFVImportMerger merger(QlDatabase::AliasName);
        merger.OnCombClash = m_combClash;
        merger.OnNomClash = m_nomClash;
        merger.OnProgress = [this](const QString &group, const QString &comb, const QString &nom, qint64 position,
                                   qint64 maximum) {
            // Drawn at once; no events are processed while the database is
            // locked for the import.
            GroupLabel->setText(group);
            CombLabel->setText(comb);
            NomLabel->setText(nom);
            ProgressBar3->setRange(0, int(std::max<qint64>(maximum, 1)));
            ProgressBar3->setValue(int(position));
            Notebook1->currentWidget()->repaint();
        };
        m_stats = merger.Run(*m_source, options);
        ResultLabel->setText(
            FVText(TxtImported, QStringLiteral("Importiert: {1} Konfigurationen, {2} Bezugswerte, {3} Messungen."))
                .replace(QLatin1String("{1}"), QString::number(m_stats.Combs))
                .replace(QLatin1String("{2}"), QString::number(m_stats.Noms))
                .replace(QLatin1String("{3}"), QString::number(m_stats.Acts)));
        return true;
    } catch (const std::exception &e) {
        MdMessageDlg(sub(TxtImportFailed, QStringLiteral("Der Import ist fehlgeschlagen; es wurden keine Daten verändert: {1}"),
                         errorText(e)),
                     mtError, mbSet(mbOK), 0);
        return false;
    }
}

TFVClashAnswer TFVImportDialog::askComb(const QString &name, const std::function<bool(const QString &)> &taken)
{
    TFVCombImportRenameDialog dialog(this);
    dialog.SetName(name);
    dialog.SetTakenCheck(taken);
    dialog.exec();
    return dialog.Answer();
}

TFVClashAnswer TFVImportDialog::askNom(const QString &, double date, const std::function<bool(double)> &taken)
{
    TFVNomImportRenameDialog dialog(this);
    dialog.SetDate(date);
    dialog.SetTakenCheck(taken);
    dialog.exec();
    return dialog.Answer();
}

void TFVImportDialog::CleanUp()
{
    if (m_tempDir.isEmpty())
        return;
    FVRemoveTempDir(m_tempDir);
    m_tempDir.clear();
}

int FVExecImportDialog(QWidget *parent, int32_t groupId)
{
    TFVImportDialog dialog(parent);
    dialog.SetSourceGroup(groupId);
    return dialog.exec();
}

int32_t FVCheckFileVersion(intptr_t formatNumber)
{
    // One answer for the mail import and the module message.
    return CheckFileVersion(formatNumber);
}

int32_t FVImportMailedFile(const TImportFileRec *rec)
{
    if (!rec)
        return -1;
    TFVImportDialog dialog(rec->Owner);
    dialog.SetPresetFile(ImportFileName(*rec));
    dialog.exec();
    return dialog.Imported() ? 0 : -1;
}
