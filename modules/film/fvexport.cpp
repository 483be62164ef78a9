// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvexport.h"

#include "exportcontainer.h"
#include "fvconfig.h"
#include "fvdialogsettings.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "paradoxwriter.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "qlnamecollator.h"
#include "qlsql.h"
#include "qltdatetime.h"

#include <QCollator>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <curl/curl.h>
#include <zip.h>

#include <algorithm>
#include <limits>

namespace {

// Text numbers of the module's language table used here.
enum : int32_t {
    TxtPacking = 615,
    TxtCompiled = 616,
    TxtCompiling = 617,
    TxtFinish = 618,
    TxtTitle = 6100,
    TxtPageRange = 6101,
    TxtPageCompile = 6102,
    TxtPageTarget = 6103,
    TxtPageEnd = 6104,
    TxtPageMail = 6105,
    TxtGroup = 6106,
    TxtFromComb = 6107,
    TxtToComb = 6108,
    TxtFromDate = 6109,
    TxtToDate = 6110,
    TxtNeedDisk = 6111,
    TxtTargetFile = 6112,
    TxtBrowse = 6113,
    TxtNeedSpace = 6114,
    TxtToFile = 6115,
    TxtByMail = 6116,
    TxtCopying = 6117,
    TxtCopied = 6118,
    TxtMailConnect = 6119,
    TxtMailPrepare = 6120,
    TxtMailSend = 6121,
    TxtMailSent = 6122,
    TxtNext = 6123,
    TxtCancel = 6124,
    TxtBack = 6125,
    TxtNoComb = 6130,
    TxtExportFailed = 6131,
    TxtCopyFailed = 6132,
    TxtMailFailed = 6133,
    TxtNoMail = 6134,
    TxtNoTarget = 6135,
};

const QString DialogSection = QStringLiteral("Export");
const QString MailSubject = QStringLiteral("Quillane 3.0 Data");
constexpr qint64 CopyBlock = 65536;

QString errorText(const std::exception &e)
{
    if (const auto *ql = dynamic_cast<const QlException *>(&e))
        return ql->message();
    return QString::fromLocal8Bit(e.what());
}

// ---- Export tables

struct ColumnSpec
{
    QString name;
    QString type;   // declared SQL type, upper case
};

QVector<ColumnSpec> liveColumns(const QString &databaseName, const QString &table)
{
    QSqlQuery query(QlDatabase::connection(databaseName));
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QlSql::quoteIdentifier(table))))
        throw QlDatabaseError(QStringLiteral("Cannot read the columns of table \"%1\".").arg(table));
    QVector<ColumnSpec> columns;
    while (query.next())
        columns.append({query.value(1).toString(), query.value(2).toString().trimmed().toUpper()});
    if (columns.isEmpty())
        throw QlDatabaseError(QStringLiteral("The table \"%1\" does not exist.").arg(table));
    return columns;
}

// Notes are free text of any length: they go into the memo file.
bool isMemoColumn(const QString &name)
{
    static const QStringList memos{QStringLiteral("CNote"), QStringLiteral("NNote"), QStringLiteral("ANote"),
                                   QStringLiteral("GrpNote")};
    return memos.contains(name, Qt::CaseInsensitive);
}

// One export table being collected: rows are gathered first, so that the
// text widths can follow the longest value, then written at once.
class ExportTable
{
public:
    explicit ExportTable(QVector<ColumnSpec> columns) : m_columns(std::move(columns)) {}

    void append(QlDataSet &row)
    {
        QlPxRecord record;
        record.reserve(m_columns.size());
        for (const ColumnSpec &c : std::as_const(m_columns)) {
            const QlField field = row.fieldByName(c.name);
            if (field.isNull()) {
                record.append(QVariant());
            } else if (c.type.startsWith(QLatin1String("INT"))) {
                record.append(field.asInteger());
            } else if (c.type == QLatin1String("TIMESTAMP") || c.type == QLatin1String("DATE")) {
                record.append(field.asTDateTime());
            } else if (c.type == QLatin1String("REAL") || c.type == QLatin1String("FLOAT")) {
                record.append(field.asFloat());
            } else if (c.type == QLatin1String("BLOB")) {
                const QByteArray bytes = field.asBytes();
                record.append(bytes.isEmpty() ? QVariant() : QVariant(bytes));
            } else {
                const QString text = field.asString();
                record.append(text.isEmpty() ? QVariant() : QVariant(text));
            }
        }
        m_rows.append(record);
    }

    int count() const { return int(m_rows.size()); }

    void write(const QString &fileName) const
    {
        QlPxTableDef def;
        for (int i = 0; i < m_columns.size(); ++i) {
            const ColumnSpec &c = m_columns.at(i);
            if (c.type.startsWith(QLatin1String("INT"))) {
                def.fields.append(QlPxField::longInt(c.name));
            } else if (c.type == QLatin1String("TIMESTAMP") || c.type == QLatin1String("DATE")) {
                def.fields.append(QlPxField::timestamp(c.name));
            } else if (c.type == QLatin1String("REAL") || c.type == QLatin1String("FLOAT")) {
                def.fields.append(QlPxField::number(c.name));
            } else if (c.type == QLatin1String("BLOB")) {
                int width = 1;
                for (const QlPxRecord &r : m_rows)
                    width = std::max<int>(width, int(r.at(i).toByteArray().size()));
                def.fields.append(QlPxField::bytes(c.name, std::min(width, 255)));
            } else if (isMemoColumn(c.name)) {
                def.fields.append(QlPxField::memo(c.name));
            } else {
                def.fields.append(QlPxField::alpha(c.name, QlPxWriter::alphaWidth(m_rows, i)));
            }
        }
        QlPxWriter::write(fileName, def, m_rows);
    }

private:
    QVector<ColumnSpec> m_columns;
    QVector<QlPxRecord> m_rows;
};

void writeAll(QFileDevice &file, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), file.errorString()));
}

// ---- ZIP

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
    const TFVProgress *progress;
    qint64 total;
};

void zipProgress(zip_t *, double fraction, void *state)
{
    const auto *s = static_cast<const ZipProgressState *>(state);
    if (s && s->progress && *s->progress)
        (*s->progress)(qint64(fraction * double(s->total)), s->total);
}

// ---- SMTP

void initCurl()
{
    // Reference-counted by libcurl; the host's mail import calls it as well.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(done);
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
        return url.toEncoded(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                             | QUrl::StripTrailingSlash)
               + path;
    }
    return "smtp://" + h.toUtf8() + path;
}

} // namespace

// ---------------------------------------------------------------------------
// Temporary folders and texts

QString FVMakeTempDir()
{
    QTemporaryDir dir(QDir(QDir::tempPath()).filePath(QStringLiteral("QL3XXXXXX")));
    if (!dir.isValid())
        throw QlException(QStringLiteral("Cannot create a temporary folder: %1").arg(dir.errorString()));
    dir.setAutoRemove(false);
    return dir.path();
}

bool FVRemoveTempDir(const QString &dir)
{
    if (dir.isEmpty())
        return true;
    QDir folder(dir);
    if (!folder.exists() || folder.removeRecursively())
        return true;
    if (QlHostApp::ModManSendMessage) {
        const QByteArray path = QDir::toNativeSeparators(dir).toUtf8();
        intptr_t answer = 0;
        QlHostApp::ModManSendMessage(msgQueue, 0, HM_REGISTER_TEMP_DIR, reinterpret_cast<intptr_t>(path.constData()),
                                     &answer);
    }
    return false;
}

QString FVFormatExportSize(qint64 bytes)
{
    const QLocale locale;
    if (bytes > 1048576)
        return locale.toString(double(bytes) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
    if (bytes > 1024)
        return locale.toString(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" kB");
    return QString::number(bytes) + QStringLiteral(" B");
}

QString FVText(int32_t id, const QString &germanDefault)
{
    const QString text = GetLText(id);
    return text == QlLangText::missingText(id) ? germanDefault : text;
}

QString FVSmtpGreetingName(const QString &mailFrom)
{
    const qsizetype at = mailFrom.lastIndexOf(QLatin1Char('@'));
    return at < 0 ? mailFrom : mailFrom.mid(at + 1);
}

// ---------------------------------------------------------------------------
// Selecting and writing

namespace {

QVector<TFVExportItem> rangeList(const QString &databaseName, const QString &table, const QVariantList &range,
                                 const QString &idColumn, const QString &nameColumn)
{
    QlTable t(databaseName, table);
    t.setIndexName(QStringLiteral("NavIdx"));
    t.setRange(range, range);
    t.open();
    QVector<TFVExportItem> items;
    for (t.first(); !t.eof(); t.next())
        items.append({t.fieldByName(idColumn).asInteger(), t.fieldByName(nameColumn).asString()});
    // The navigator's order: names by the locale's collation without regard
    // to case (the neutral rules under the C locale, which would put every
    // umlaut after "z"), so that a range means what the lists show.
    const QCollator collator = QlNameCollator();
    std::stable_sort(items.begin(), items.end(), [&](const TFVExportItem &a, const TFVExportItem &b) {
        return collator.compare(a.Name, b.Name) < 0;
    });
    return items;
}

} // namespace

QVector<TFVExportItem> FVGroupList(const QString &databaseName)
{
    return rangeList(databaseName, QStringLiteral("fvgroup"), {0}, QStringLiteral("GrpID"),
                     QStringLiteral("GrpName"));
}

QVector<TFVExportItem> FVCombList(const QString &databaseName, int32_t groupId)
{
    return rangeList(databaseName, QStringLiteral("fvcomb"), {0, groupId}, QStringLiteral("CID"),
                     QStringLiteral("CName"));
}

QVector<TFVExportItem> FVCutCombRange(const QVector<TFVExportItem> &list, int32_t id1, int32_t id2)
{
    auto isEnd = [&](const TFVExportItem &item) { return item.ID == id1 || item.ID == id2; };
    const auto first = std::find_if(list.begin(), list.end(), isEnd);
    if (first == list.end())
        return {};
    const auto last = std::find_if(list.rbegin(), list.rend(), isEnd);
    return QVector<TFVExportItem>(first, last.base());
}

QStringList FVExportFileNames()
{
    return {QStringLiteral("expcomb.db"), QStringLiteral("expcomb.mb"), QStringLiteral("expnom.db"),
            QStringLiteral("expnom.mb"),  QStringLiteral("expact.db"),  QStringLiteral("expact.mb"),
            QStringLiteral("expnomdo.db")};
}

TFVExportStats FVWriteExportTables(const QString &databaseName, const QString &dir,
                                   const QVector<TFVExportItem> &combs, double fromDate, double toDate,
                                   const TFVProgress &progress)
{
    const QVector<ColumnSpec> combColumns = liveColumns(databaseName, QStringLiteral("fvcomb"));
    const QVector<ColumnSpec> nomColumns = liveColumns(databaseName, QStringLiteral("fvnom"));
    const QVector<ColumnSpec> actColumns =
        liveColumns(databaseName, QStringLiteral("fvact")) + nomColumns;
    const QVector<ColumnSpec> docColumns = liveColumns(databaseName, QStringLiteral("fvnomdoc"));
    ExportTable combTable(combColumns);
    ExportTable nomTable(nomColumns);
    ExportTable actTable(actColumns);
    ExportTable docTable(docColumns);

    // Whole days: from the start of the first day to the start of the day
    // after the last, that day itself excluded.
    const QDate firstDay = QlTDateTime::toDate(fromDate);
    const QDate lastDay = QlTDateTime::toDate(toDate);
    const double date1 = QlTDateTime::fromDate(firstDay);
    const double date2 = QlTDateTime::fromDate(lastDay.addDays(1));

    const qint64 maximum = qint64(combs.size()) + 1;
    if (progress)
        progress(0, maximum);

    QVector<int32_t> exported;   // reference values, in order
    QVector<int32_t> missing;    // pointed to by a measurement, not yet exported

    QlQuery combQuery(databaseName);
    combQuery.setSql(QStringLiteral("select * from fvcomb where CID=:cid:"));
    QlQuery nomQuery(databaseName);
    nomQuery.setSql(QStringLiteral("select * from fvnom where NDeleted=0 and NFkCID=:combid: and NDate>=:date1: "
                                   "and NDate<:date2: order by NDeleted, NFkCID, NDate, NID"));
    QlQuery actQuery(databaseName);
    actQuery.setSql(QStringLiteral("select * from fvact, fvnom where ADeleted=0 and AFkCID=:combid: "
                                   "and ADate>=:date1: and ADate<:date2: and AFkNID=NID and NDeleted=0 "
                                   "order by ADeleted, AFkCID, ADate, ANumber, AID"));

    int position = 0;
    for (const TFVExportItem &comb : combs) {
        combQuery.close();
        combQuery.setParam(QStringLiteral("cid"), comb.ID);
        combQuery.open();
        if (!combQuery.isEmpty())
            combTable.append(combQuery);
        combQuery.close();

        nomQuery.close();
        nomQuery.setParam(QStringLiteral("combid"), comb.ID);
        nomQuery.setParam(QStringLiteral("date1"), date1);
        nomQuery.setParam(QStringLiteral("date2"), date2);
        nomQuery.open();
        for (nomQuery.first(); !nomQuery.eof(); nomQuery.next()) {
            nomTable.append(nomQuery);
            exported.append(nomQuery.fieldByName(QStringLiteral("NID")).asInteger());
        }
        nomQuery.close();

        actQuery.close();
        actQuery.setParam(QStringLiteral("combid"), comb.ID);
        actQuery.setParam(QStringLiteral("date1"), date1);
        actQuery.setParam(QStringLiteral("date2"), date2);
        actQuery.open();
        for (actQuery.first(); !actQuery.eof(); actQuery.next()) {
            actTable.append(actQuery);
            const int32_t nid = actQuery.fieldByName(QStringLiteral("AFkNID")).asInteger();
            if (!exported.contains(nid) && !missing.contains(nid))
                missing.append(nid);
        }
        actQuery.close();
        if (progress)
            progress(++position, maximum);
    }

    // Reference values dated before the range that measurements of the range
    // belong to travel with them, whatever their date.
    QlQuery missingQuery(databaseName);
    missingQuery.setSql(QStringLiteral("select * from fvnom where NID=:nid:"));
    for (int32_t nid : std::as_const(missing)) {
        exported.append(nid);
        missingQuery.close();
        missingQuery.setParam(QStringLiteral("nid"), nid);
        missingQuery.open();
        for (missingQuery.first(); !missingQuery.eof(); missingQuery.next())
            nomTable.append(missingQuery);
        missingQuery.close();
    }

    QlQuery docQuery(databaseName);
    docQuery.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:nid: "
                                   "order by NdFkNID, NdNomDate, NdActDate, NdFkAID"));
    for (int32_t nid : std::as_const(exported)) {
        docQuery.close();
        docQuery.setParam(QStringLiteral("nid"), nid);
        docQuery.open();
        for (docQuery.first(); !docQuery.eof(); docQuery.next())
            docTable.append(docQuery);
        docQuery.close();
    }

    const QDir folder(dir);
    combTable.write(folder.filePath(QStringLiteral("expcomb.db")));
    nomTable.write(folder.filePath(QStringLiteral("expnom.db")));
    actTable.write(folder.filePath(QStringLiteral("expact.db")));
    docTable.write(folder.filePath(QStringLiteral("expnomdo.db")));
    if (progress)
        progress(maximum, maximum);
    return {combTable.count(), nomTable.count(), actTable.count(), docTable.count()};
}

void FVPackZip(const QString &zipFile, const QStringList &files, const TFVProgress &progress)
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
        if (!source || zip_file_add(archive, info.fileName().toUtf8().constData(), source,
                                    ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8)
                           < 0) {
            const QString text = QString::fromLocal8Bit(zip_strerror(archive));
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            throw QlException(QStringLiteral("Cannot pack \"%1\": %2").arg(file, text));
        }
        total += info.size();
    }
    ZipProgressState state{&progress, total};
    if (progress) {
        progress(0, total);
        zip_register_progress_callback_with_state(archive, 0.01, zipProgress, nullptr, &state);
    }
    if (zip_close(archive) < 0) {
        const QString text = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(zipFile);
        throw QlException(QStringLiteral("Cannot write \"%1\": %2").arg(zipFile, text));
    }
    if (progress)
        progress(total, total);
}

qint64 FVBuildContainer(const QString &dir, const QStringList &combNames, double fromDate, double toDate,
                        const TFVProgress &zipProgress)
{
    const QDir folder(dir);
    QStringList files;
    for (const QString &name : FVExportFileNames())
        files.append(folder.filePath(name));

    QFile out(folder.filePath(QLatin1String(QlExport::ContainerFileName)));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw QlException(QStringLiteral("Cannot create \"%1\": %2").arg(out.fileName(), out.errorString()));
    writeAll(out, BuildExportHeader(QlExport::ModuleFilm, FVExportFormat));
    TExportInfo info;
    info.FromDate = fromDate;
    info.ToDate = toDate;
    info.Names = combNames;
    writeAll(out, BuildInfoChunk(info));

    const QString zipName = QStringLiteral("data.zip");
    const QString zipPath = folder.filePath(zipName);
    FVPackZip(zipPath, files, zipProgress);

    QFile zip(zipPath);
    if (!zip.open(QIODevice::ReadOnly))
        throw QlException(QStringLiteral("Cannot read \"%1\": %2").arg(zipPath, zip.errorString()));
    if (zip.size() > qint64(std::numeric_limits<quint32>::max()))
        throw QlException(QStringLiteral("The export is too large for one file (%1).").arg(FVFormatExportSize(zip.size())));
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

// ---------------------------------------------------------------------------
// Mail

TFVMailSettings FVReadMailSettings(const QString &databaseName)
{
    TConfig config(databaseName);
    TFVMailSettings settings;
    bool ok = false;
    settings.Enabled = config.GetStrValue(QStringLiteral("SMTP")).trimmed().toInt(&ok) != 0 && ok;
    auto read = [&](const QString &key) {
        QString value = config.GetCr2StrValue(key);
        // Databases converted from older versions may still hold the "42" form.
        if (value.isEmpty())
            value = config.GetCrStrValue(key);
        return value;
    };
    settings.Host = read(QStringLiteral("SMTPHost"));
    settings.MailFrom = read(QStringLiteral("SMTPMailFrom"));
    settings.RcptTo = read(QStringLiteral("SMTPRcptTo"));
    return settings;
}

struct TFVSmtpMailer::Session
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
    auto *s = static_cast<TFVSmtpMailer::Session *>(user);
    const QByteArray text(data, qsizetype(size));
    if (type == CURLINFO_HEADER_OUT) {
        const QByteArray command = text.trimmed().left(4).toUpper();
        if (command == "EHLO" || command == "HELO")
            s->lastStep = TFVSmtpMailer::StepHelo;
        else if (command == "MAIL")
            s->lastStep = TFVSmtpMailer::StepMailFrom;
        else if (command == "RCPT")
            s->lastStep = TFVSmtpMailer::StepRcptTo;
        else if (command == "DATA")
            s->lastStep = TFVSmtpMailer::StepData;
        else if (command == "QUIT")
            s->lastStep = TFVSmtpMailer::StepQuit;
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
                s->failedStep = s->lastStep < 0 ? TFVSmtpMailer::StepConnect : s->lastStep;
            if (s->lastStep < 0 && code == 220 && !s->connected) {
                s->connected = true;
                s->reached.append(TFVSmtpMailer::StepConnect);
            } else if (s->lastStep == TFVSmtpMailer::StepRcptTo && code / 100 == 2 && !s->recipientTaken) {
                s->recipientTaken = true;
                s->reached.append(TFVSmtpMailer::StepRcptTo);
            } else if (s->lastStep == TFVSmtpMailer::StepData && code == 250 && !s->dataTaken) {
                s->dataTaken = true;
                s->reached.append(TFVSmtpMailer::StepData);
            }
        }
    }
    return 0;
}

} // namespace

TFVSmtpMailer::TFVSmtpMailer(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(10);
    connect(m_timer, &QTimer::timeout, this, &TFVSmtpMailer::poll);
}

TFVSmtpMailer::~TFVSmtpMailer() = default;

bool TFVSmtpMailer::IsBusy() const
{
    return m_session != nullptr;
}

QString TFVSmtpMailer::StepName(Step step, const QString &greetingName)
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

void TFVSmtpMailer::Send(const TFVMailSettings &settings, const QString &attachment)
{
    if (m_session)
        return;
    initCurl();
    auto s = std::make_unique<Session>();
    s->greeting = FVSmtpGreetingName(settings.MailFrom);
    s->url = smtpUrl(settings.Host, s->greeting);
    s->mailFrom = angleAddress(settings.MailFrom);
    s->attachment = QFile::encodeName(attachment);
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
         {"From: " + from, "To: " + to, "Reply-To: " + from, "Sender: " + from, "Subject: " + MailSubject.toUtf8()})
        s->headers = curl_slist_append(s->headers, header.constData());

    curl_mimepart *body = curl_mime_addpart(s->mime);
    curl_mime_data(body, "Quillane 3.0 Data\r\n", CURL_ZERO_TERMINATED);
    curl_mime_type(body, "text/plain; charset=iso-8859-1");
    curl_mimepart *file = curl_mime_addpart(s->mime);
    curl_mime_filedata(file, s->attachment.constData());
    curl_mime_filename(file, QFileInfo(attachment).fileName().toUtf8().constData());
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
    // One session per mail: the connection ends with the session (QUIT and
    // its reply) instead of lingering in a cache; a server that does not
    // answer a command is given up after this many seconds.
    curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(e, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
    // A server that stops answering ends the session instead of hanging it.
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, smtpTrace);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, s.get());
    curl_multi_add_handle(s->multi, e);
    m_session = std::move(s);
    m_timer->start();
}

void TFVSmtpMailer::poll()
{
    if (!m_session)
        return;
    int running = 0;
    curl_multi_perform(m_session->multi, &running);
    const QVector<int> reached = std::exchange(m_session->reached, {});
    QPointer<TFVSmtpMailer> self(this);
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

void TFVSmtpMailer::finish(int code)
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
        const Step step = s->failedStep >= 0 ? Step(s->failedStep)
                          : s->lastStep < 0  ? StepConnect
                                             : Step(s->lastStep);
        error = text + QStringLiteral(" (") + StepName(step, s->greeting) + QLatin1Char(')');
    }
    s.reset();
    emit finished(ok, error);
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

void keepInRegistry(QWidget *control, const QString &name)
{
    control->setProperty("SaveToRegistry", true);
    control->setProperty("RegValueName", name);
}

void selectData(QComboBox *box, int32_t id)
{
    const int index = box->findData(id);
    box->setCurrentIndex(index >= 0 ? index : (box->count() > 0 ? 0 : -1));
}

} // namespace

TFVExportDialog::TFVExportDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    Smtp = new TFVSmtpMailer(this);
    Smtp->setObjectName(QStringLiteral("Smtp"));
    connect(Smtp, &TFVSmtpMailer::stepDone, this, &TFVExportDialog::onMailStep);
    connect(Smtp, &TFVSmtpMailer::finished, this, &TFVExportDialog::onMailFinished);
}

TFVExportDialog::~TFVExportDialog()
{
    delete Smtp;
    Smtp = nullptr;
    Cleanup();
}

void TFVExportDialog::buildForm()
{
    setObjectName(QStringLiteral("FVExportDialog"));
    setProperty("tag", int(TxtTitle));
    setWindowTitle(QStringLiteral("Daten exportieren"));
    setModal(true);

    auto *main = new QVBoxLayout(this);
    Notebook1 = new QStackedWidget(this);
    Notebook1->setObjectName(QStringLiteral("Notebook1"));
    main->addWidget(Notebook1, 1);

    // Page 0: range.
    auto *range = new QWidget(Notebook1);
    range->setObjectName(QStringLiteral("Bereich"));
    auto *rangeLayout = new QGridLayout(range);
    rangeLayout->addWidget(pageTitle(range, TxtPageRange, QStringLiteral("Bereich")), 0, 0, 1, 2);
    GroupList = new QComboBox(range);
    GroupList->setObjectName(QStringLiteral("GroupList"));
    Comb1List = new QComboBox(range);
    Comb1List->setObjectName(QStringLiteral("Comb1List"));
    Comb2List = new QComboBox(range);
    Comb2List->setObjectName(QStringLiteral("Comb2List"));
    fromDatePicker = new QDateTimeEdit(range);
    fromDatePicker->setObjectName(QStringLiteral("fromDatePicker"));
    toDatePicker = new QDateTimeEdit(range);
    toDatePicker->setObjectName(QStringLiteral("toDatePicker"));
    for (QDateTimeEdit *picker : {fromDatePicker, toDatePicker}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
        picker->setDateTime(QDateTime::currentDateTime());
    }
    keepInRegistry(fromDatePicker, QStringLiteral("fromDate"));
    keepInRegistry(toDatePicker, QStringLiteral("toDate"));
    rangeLayout->addWidget(captionLabel(range, TxtGroup, QStringLiteral("Gruppe:")), 1, 0);
    rangeLayout->addWidget(GroupList, 1, 1);
    rangeLayout->addWidget(captionLabel(range, TxtFromComb, QStringLiteral("von Konfiguration:")), 2, 0);
    rangeLayout->addWidget(Comb1List, 2, 1);
    rangeLayout->addWidget(captionLabel(range, TxtToComb, QStringLiteral("bis Konfiguration:")), 3, 0);
    rangeLayout->addWidget(Comb2List, 3, 1);
    rangeLayout->addWidget(captionLabel(range, TxtFromDate, QStringLiteral("von Datum:")), 4, 0);
    rangeLayout->addWidget(fromDatePicker, 4, 1);
    rangeLayout->addWidget(captionLabel(range, TxtToDate, QStringLiteral("bis Datum:")), 5, 0);
    rangeLayout->addWidget(toDatePicker, 5, 1);
    rangeLayout->setColumnStretch(1, 1);
    rangeLayout->setRowStretch(6, 1);
    Notebook1->addWidget(range);

    // Page 1: compiling.
    auto *compile = new QWidget(Notebook1);
    compile->setObjectName(QStringLiteral("Zusammenstellung"));
    auto *compileLayout = new QGridLayout(compile);
    compileLayout->addWidget(pageTitle(compile, TxtPageCompile, QStringLiteral("Zusammenstellung")), 0, 0, 1, 2);
    Label10 = new QLabel(compile);
    Label10->setObjectName(QStringLiteral("Label10"));
    ProgressBar1 = new QProgressBar(compile);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setValue(0);
    SizeLabel = new QLabel(compile);
    SizeLabel->setObjectName(QStringLiteral("SizeLabel"));
    compileLayout->addWidget(Label10, 1, 0, 1, 2);
    compileLayout->addWidget(ProgressBar1, 2, 0, 1, 2);
    compileLayout->addWidget(
        captionLabel(compile, TxtNeedDisk, QStringLiteral("Erforderlicher Platz auf dem Datenträger:")), 3, 0);
    compileLayout->addWidget(SizeLabel, 3, 1);
    compileLayout->setColumnStretch(1, 1);
    compileLayout->setRowStretch(4, 1);
    Notebook1->addWidget(compile);

    // Page 2: target.
    auto *target = new QWidget(Notebook1);
    target->setObjectName(QStringLiteral("Ziel"));
    auto *targetLayout = new QGridLayout(target);
    targetLayout->addWidget(pageTitle(target, TxtPageTarget, QStringLiteral("Ziel wählen")), 0, 0, 1, 3);
    QLRadioButton1 = new QRadioButton(QStringLiteral("in Datei schreiben"), target);
    QLRadioButton1->setObjectName(QStringLiteral("QLRadioButton1"));
    QLRadioButton1->setProperty("tag", int(TxtToFile));
    QLRadioButton1->setChecked(true);
    QLRadioButton2 = new QRadioButton(QStringLiteral("als EMail verschicken"), target);
    QLRadioButton2->setObjectName(QStringLiteral("QLRadioButton2"));
    QLRadioButton2->setProperty("tag", int(TxtByMail));
    Edit1 = new QLineEdit(target);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    keepInRegistry(Edit1, QStringLiteral("Edit1"));
    Button4 = new QPushButton(QStringLiteral("&Durchsuchen"), target);
    Button4->setObjectName(QStringLiteral("Button4"));
    Button4->setProperty("tag", int(TxtBrowse));
    NeedSpaceLabel = new QLabel(QStringLiteral("0 kB"), target);
    NeedSpaceLabel->setObjectName(QStringLiteral("NeedSpaceLabel"));
    targetLayout->addWidget(QLRadioButton1, 1, 0, 1, 3);
    targetLayout->addWidget(captionLabel(target, TxtTargetFile, QStringLiteral("Zieldatei:")), 2, 0);
    targetLayout->addWidget(Edit1, 2, 1);
    targetLayout->addWidget(Button4, 2, 2);
    targetLayout->addWidget(QLRadioButton2, 3, 0, 1, 3);
    targetLayout->addWidget(captionLabel(target, TxtNeedSpace, QStringLiteral("Benötigter Speicher:")), 4, 0);
    targetLayout->addWidget(NeedSpaceLabel, 4, 1, 1, 2);
    targetLayout->setColumnStretch(1, 1);
    targetLayout->setRowStretch(5, 1);
    Notebook1->addWidget(target);

    // Page 3: end of copying.
    auto *end = new QWidget(Notebook1);
    end->setObjectName(QStringLiteral("Ende"));
    auto *endLayout = new QVBoxLayout(end);
    endLayout->addWidget(pageTitle(end, TxtPageEnd, QStringLiteral("Ende")));
    Label7 = captionLabel(end, TxtCopying, QStringLiteral("Die Datei wird kopiert..."));
    Label7->setObjectName(QStringLiteral("Label7"));
    Label9 = captionLabel(end, TxtCopied, QStringLiteral("Kopieren ist beendet."));
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->hide();
    endLayout->addWidget(Label7);
    endLayout->addWidget(Label9);
    endLayout->addStretch(1);
    Notebook1->addWidget(end);

    // Page 4: mailing.
    auto *mailing = new QWidget(Notebook1);
    mailing->setObjectName(QStringLiteral("Mailing"));
    auto *mailLayout = new QGridLayout(mailing);
    mailLayout->addWidget(pageTitle(mailing, TxtPageMail, QStringLiteral("Mailing")), 0, 0, 1, 2);
    const struct
    {
        QLabel **caption;
        QLabel **cell;
        const char *captionName;
        const char *cellName;
        int32_t tag;
        const char *text;
    } steps[] = {
        {&Label11, &Label15, "Label11", "Label15", TxtMailConnect, "Verbindung zum Mailserver herstellen:"},
        {&Label12, &Label16, "Label12", "Label16", TxtMailPrepare, "Vorbereiten der Mail:"},
        {&Label13, &Label17, "Label13", "Label17", TxtMailSend, "Senden der Mail:"},
        {&Label14, &Label18, "Label14", "Label18", TxtMailSent, "Mail wurde gesendet:"},
    };
    int row = 1;
    for (const auto &step : steps) {
        *step.caption = captionLabel(mailing, step.tag, QString::fromUtf8(step.text));
        (*step.caption)->setObjectName(QLatin1String(step.captionName));
        *step.cell = new QLabel(QStringLiteral("."), mailing);
        (*step.cell)->setObjectName(QLatin1String(step.cellName));
        mailLayout->addWidget(*step.caption, row, 0);
        mailLayout->addWidget(*step.cell, row, 1);
        ++row;
    }
    Label14->hide();
    Label18->hide();
    mailLayout->setColumnStretch(1, 1);
    mailLayout->setRowStretch(row, 1);
    Notebook1->addWidget(mailing);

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

    connect(Button1, &QPushButton::clicked, this, &TFVExportDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TFVExportDialog::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFVExportDialog::Button4Click);
    connect(GroupList, &QComboBox::activated, this, &TFVExportDialog::GroupListChange);
    connect(Comb1List, &QComboBox::activated, this, &TFVExportDialog::Comb1ListChange);
    connect(Comb2List, &QComboBox::activated, this, &TFVExportDialog::Comb2ListChange);
    resize(520, 330);
}

void TFVExportDialog::SetSource(int32_t groupId, int32_t combId)
{
    m_sourceGroup = groupId;
    m_sourceComb = combId;
}

void TFVExportDialog::SetSourceNav(const TFVNav *nav)
{
    if (nav)
        SetSource(nav->GroupID(), nav->CombID());
}

void TFVExportDialog::SetMailExport(bool mail)
{
    (mail ? QLRadioButton2 : QLRadioButton1)->setChecked(true);
}

int TFVExportDialog::PageIndex() const
{
    return Notebook1->currentIndex();
}

void TFVExportDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFVExportDialog::FormShow()
{
    if (LC)
        LC->TranslateControls(this);
    ReadDialogSettings(this, DialogSection);
    try {
        fillGroupList();
    } catch (const std::exception &e) {
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
    }
}

void TFVExportDialog::fillGroupList()
{
    GroupList->clear();
    for (const TFVExportItem &group : FVGroupList(QlDatabase::AliasName))
        GroupList->addItem(group.Name, group.ID);
    selectData(GroupList, m_sourceGroup);
    fillCombLists();
    selectData(Comb1List, m_sourceComb);
    selectData(Comb2List, m_sourceComb);
    Comb1ListChange();
    Comb2ListChange();
}

void TFVExportDialog::fillCombLists()
{
    Comb1List->clear();
    Comb2List->clear();
    if (GroupList->currentIndex() < 0)
        return;
    for (const TFVExportItem &comb : FVCombList(QlDatabase::AliasName, GroupList->currentData().toInt())) {
        Comb1List->addItem(comb.Name, comb.ID);
        Comb2List->addItem(comb.Name, comb.ID);
    }
}

void TFVExportDialog::GroupListChange()
{
    try {
        fillCombLists();
    } catch (const std::exception &e) {
        MdMessageDlg(errorText(e), mtError, mbSet(mbOK), 0);
    }
    // A new group starts with its first configuration in both lists.
    Comb1ListChange();
    Comb2ListChange();
}

void TFVExportDialog::Comb1ListChange()
{
    FromName = Comb1List->currentText();
}

void TFVExportDialog::Comb2ListChange()
{
    ToName = Comb2List->currentText();
}

void TFVExportDialog::processMessages(int times)
{
    // Draws the new page before a long step; user input waits until the
    // step is done.
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFVExportDialog::setPage(int page)
{
    Notebook1->setCurrentIndex(page);
}

void TFVExportDialog::Button1Click()
{
    switch (Notebook1->currentIndex()) {
    case 0:
        Button3->show();
        Button1->setEnabled(false);
        SizeLabel->clear();
        setPage(1);
        Label10->setText(FVText(TxtCompiling, QStringLiteral("Daten werden zusammengestellt...")));
        processMessages(2);
        if (!GenerateExportData()) {
            // Nothing was compiled: the range can be chosen again.
            Button3->hide();
            setPage(0);
        }
        Button1->setEnabled(true);
        break;
    case 1:
        Button3->show();
        setPage(2);
        break;
    case 2:
        if (QLRadioButton1->isChecked() && Edit1->text().trimmed().isEmpty()) {
            MdMessageDlg(GetLText(TxtNoTarget), mtInformation, mbSet(mbOK), 0);
            break;
        }
        Label9->hide();
        Button3->hide();
        Button2->hide();
        Button1->setText(FVText(TxtFinish, QStringLiteral("Fertig")));
        Button1->setEnabled(false);
        if (QLRadioButton1->isChecked()) {
            setPage(3);
            processMessages(2);
            if (CopyExpFile()) {
                Label9->show();
                Button1->setEnabled(true);
            }
        } else {
            setPage(4);
            processMessages(2);
            MailExpFile();
        }
        break;
    default:
        WriteDialogSettings(this, DialogSection);
        accept();
        return;
    }
    WriteDialogSettings(this, DialogSection);
}

void TFVExportDialog::Button3Click()
{
    switch (Notebook1->currentIndex()) {
    case 1:
        Button3->hide();
        setPage(0);
        break;
    case 2:
        setPage(1);
        break;
    default:
        break;
    }
}

void TFVExportDialog::Button4Click()
{
    QFileDialog dialog(this);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("ql3"));
    dialog.setNameFilter(QStringLiteral("Quillane 3.0 (*.ql3)"));
    if (!Edit1->text().isEmpty())
        dialog.selectFile(Edit1->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        Edit1->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

bool TFVExportDialog::GenerateExportData()
{
    const QString db = QlDatabase::AliasName;
    try {
        Cleanup();
        const int32_t group = GroupList->currentIndex() >= 0 ? GroupList->currentData().toInt() : -1;
        const int32_t id1 = Comb1List->currentIndex() >= 0 ? Comb1List->currentData().toInt() : -1;
        const int32_t id2 = Comb2List->currentIndex() >= 0 ? Comb2List->currentData().toInt() : -1;
        CombList = FVCutCombRange(FVCombList(db, group), id1, id2);
        if (CombList.isEmpty()) {
            MdMessageDlg(GetLText(TxtNoComb), mtInformation, mbSet(mbOK), 0);
            return false;
        }
        m_tempDir = FVMakeTempDir();
        FromName = CombList.constFirst().Name;
        ToName = CombList.constLast().Name;
        const double from = QlTDateTime::fromDateTime(fromDatePicker->dateTime());
        const double to = QlTDateTime::fromDateTime(toDatePicker->dateTime());

        auto show = [this](qint64 position, qint64 maximum) {
            // Byte counts may exceed what a progress bar holds: show permille.
            ProgressBar1->setRange(0, 1000);
            ProgressBar1->setValue(maximum > 0 ? int(position * 1000 / maximum) : 0);
            processMessages(1);
        };
        FVWriteExportTables(db, m_tempDir, CombList, from, to, show);
        Label10->setText(FVText(TxtPacking, QStringLiteral("Daten werden gepackt...")));
        processMessages(2);
        QStringList names;
        for (const TFVExportItem &item : std::as_const(CombList))
            names.append(item.Name);
        m_exportSize = FVBuildContainer(m_tempDir, names, from, to, show);
        SizeLabel->setText(FVFormatExportSize(m_exportSize));
        NeedSpaceLabel->setText(FVFormatExportSize(m_exportSize));
        ProgressBar1->setValue(ProgressBar1->maximum());
        Label10->setText(FVText(TxtCompiled, QStringLiteral("Zusammenstellung beendet.")));
        return true;
    } catch (const std::exception &e) {
        Cleanup();
        MdMessageDlg(GetLSubText(TxtExportFailed, errorText(e)), mtError, mbSet(mbOK), 0);
        return false;
    }
}

bool TFVExportDialog::CopyExpFile()
{
    const QString source = QDir(m_tempDir).filePath(QLatin1String(QlExport::ContainerFileName));
    const QString target = QDir::fromNativeSeparators(Edit1->text().trimmed());
    QString problem;
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly)) {
        problem = in.errorString();
    } else if (!out.open(QIODevice::WriteOnly)) {
        problem = out.errorString();
    } else {
        // Written beside the target and then put in its place: a failed copy
        // leaves an older file of that name as it was.
        while (problem.isEmpty()) {
            const QByteArray block = in.read(CopyBlock);
            if (block.isEmpty()) {
                if (!in.atEnd())
                    problem = in.errorString();
                break;
            }
            if (out.write(block) != block.size())
                problem = out.errorString();
        }
        if (problem.isEmpty() && !out.commit())
            problem = out.errorString();
    }
    if (!problem.isEmpty()) {
        out.cancelWriting();
        MdMessageDlg(GetLSubText(TxtCopyFailed, QDir::toNativeSeparators(target) + QStringLiteral(": ") + problem),
                     mtError, mbSet(mbOK), 0);
        backToTarget();
        return false;
    }
    Cleanup();
    return true;
}

void TFVExportDialog::MailExpFile()
{
    const QDir folder(m_tempDir);
    const QString container = folder.filePath(QLatin1String(QlExport::ContainerFileName));
    const QString mailed = folder.filePath(QLatin1String(QlExport::MailFileName));
    for (QLabel *cell : {Label15, Label16, Label17, Label18}) {
        cell->setText(QStringLiteral("."));
        cell->setStyleSheet(QString());
    }
    try {
        CryptExportFile(container, mailed);
        const TFVMailSettings settings = FVReadMailSettings(QlDatabase::AliasName);
        if (!settings.Enabled) {
            MdMessageDlg(GetLText(TxtNoMail), mtInformation, mbSet(mbOK), 0);
            backToTarget();
            return;
        }
        Smtp->Send(settings, mailed);
    } catch (const std::exception &e) {
        MdMessageDlg(GetLSubText(TxtMailFailed, errorText(e)), mtError, mbSet(mbOK), 0);
        backToTarget();
    }
}

void TFVExportDialog::onMailStep(int step)
{
    switch (step) {
    case TFVSmtpMailer::StepConnect:
        SetLabelOK(Label15);
        break;
    case TFVSmtpMailer::StepRcptTo:
        SetLabelOK(Label16);
        break;
    case TFVSmtpMailer::StepData:
        SetLabelOK(Label17);
        break;
    default:
        break;
    }
}

void TFVExportDialog::onMailFinished(bool ok, const QString &error)
{
    if (!ok) {
        // The export stays in the temporary folder: it can be sent again or
        // written to a file.
        MdMessageDlg(GetLSubText(TxtMailFailed, error), mtError, mbSet(mbOK), 0);
        backToTarget();
        return;
    }
    Cleanup();
    Label14->show();
    Label18->show();
    SetLabelOK(Label18);
    Button1->setEnabled(true);
}

void TFVExportDialog::backToTarget()
{
    setPage(2);
    Button1->setText(FVText(TxtNext, QStringLiteral("Weiter >>")));
    Button1->setEnabled(true);
    Button2->show();
    Button3->show();
}

void TFVExportDialog::SetLabelOK(QLabel *label)
{
    label->setText(QStringLiteral("Ok"));
    label->setStyleSheet(QStringLiteral("color: green;"));
}

void TFVExportDialog::Cleanup()
{
    if (m_tempDir.isEmpty())
        return;
    FVRemoveTempDir(m_tempDir);
    m_tempDir.clear();
}

int FVExecExportDialog(QWidget *parent, bool mail, int32_t groupId, int32_t combId)
{
    TFVExportDialog dialog(parent);
    dialog.SetSource(groupId, combId);
    dialog.SetMailExport(mail);
    return dialog.exec();
}
