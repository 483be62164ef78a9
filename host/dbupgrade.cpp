// SPDX-License-Identifier: LicenseRef-Proprietary
#include "dbupgrade.h"

#include "config.h"
#include "logging.h"
#include "paradoxerror.h"
#include "paradoxtable.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlsql.h"
#include "qltdatetime.h"
#include "storedcipher.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A reference, not a copy: the name lives in the platform library, whose
// start-up this file's start-up must not depend on.
const QString &kAlias = QlDatabase::AliasName;

// The columns of "man" that the step to version 3 keeps in "manv2bak"
// before it replaces the old feature columns.
const QStringList kManBackupColumns = {
    QStringLiteral("MnID"),       QStringLiteral("MnDeleted"),   QStringLiteral("MnFkmaID"),
    QStringLiteral("MnDate"),     QStringLiteral("MnNote"),      QStringLiteral("MnOD"),
    QStringLiteral("MnmAs"),      QStringLiteral("MnBildkontrast"), QStringLiteral("MnOD20"),
    QStringLiteral("MnOD45"),     QStringLiteral("MnOD65"),      QStringLiteral("MnExpire"),
    QStringLiteral("MnEmulsion"), QStringLiteral("MnTemp"),      QStringLiteral("MnFVTarget"),
    QStringLiteral("MnFVMinus"),  QStringLiteral("MnFVPlus"),    QStringLiteral("MnLKhorz"),
    QStringLiteral("MnLKvert"),   QStringLiteral("MnLKPunkte"),  QStringLiteral("MnHK"),
    QStringLiteral("MnHKvert"),   QStringLiteral("MnNKDetails"), QStringLiteral("MnNutzfeld")};

const QStringList kManFeatureColumns = {QStringLiteral("MnFVTarget"), QStringLiteral("MnFVPlus"),
                                        QStringLiteral("MnFVMinus")};

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

// One statement of the program's local SQL.
void localSql(const QString &sql)
{
    QlDatabase::execSql(kAlias, sql);
}

// One statement of plain SQLite SQL on the shared connection.
QSqlQuery sqliteSql(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection(kAlias));
    if (!query.exec(sql))
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
    return query;
}

// Whether the store has this table (a name with or without ".db"). An older
// installation's folder may lack the tables of a module it never had; the
// steps leave such a table to CompleteStore, which creates it as it is now.
bool hasTable(const QString &name)
{
    QString table = name.toLower();
    if (table.endsWith(QStringLiteral(".db")))
        table.chop(3);
    QSqlQuery query(QlDatabase::connection(kAlias));
    query.prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND lower(name)=?"));
    query.addBindValue(table);
    if (!query.exec())
        throw QlDatabaseError(errorText(query.lastError()));
    return query.next();
}

// Opens a table, and for every row: edit, change, post.
void forEachRow(const QString &tableName, const std::function<void(QlTable &)> &change)
{
    QlTable table(kAlias, tableName);
    table.open();
    table.first();
    while (!table.eof()) {
        table.edit();
        change(table);
        table.post();
        table.next();
    }
    table.close();
}

bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// An mAs value above 0 becomes hundredths. A fractional value keeps its
// fraction: 12.5 becomes 1250, not 1200.
void mAsToHundredths(QlField field)
{
    if (field.isNull())
        return;
    const QVariant value = field.value();
    if (isIntegral(value)) {
        const qint64 v = value.toLongLong();
        if (v > 0)
            field.setAsLargeInt(v * 100);
        return;
    }
    const double v = field.asFloat();
    if (v > 0)
        field.setAsLargeInt(std::llround(v * 100.0));
}

QByteArray fillBytes(int size)
{
    return QByteArray(size, char(0xFF));
}

qint16 clampToInt16(double value)
{
    return qint16(std::clamp(value, double(std::numeric_limits<qint16>::min()),
                             double(std::numeric_limits<qint16>::max())));
}

// The ten correction values of a "maanl" row: from the lower bound down to
// -bound in four steps, 0, up to the upper bound in four steps, then the end
// mark. (k + 1) x bound / 4 is computed in one division: going through the
// bound in hundredths (bound / 100 / 4 x 100) lands below whole results
// (29 would give 28) and truncation keeps the error.
QByteArray relativeCorrection(bool bounded, double odFrom, double odTo)
{
    constexpr qint16 kNoValue = -32001;
    qint16 values[10];
    std::fill(std::begin(values), std::end(values), kNoValue);
    values[4] = 0;
    if (bounded) {
        for (int k = 0; k < 4; ++k) {
            values[3 - k] = clampToInt16(-std::trunc((k + 1) * odFrom / 4.0));
            values[5 + k] = clampToInt16(std::trunc((k + 1) * odTo / 4.0));
        }
    }
    QByteArray bytes(20, '\0');
    for (int i = 0; i < 10; ++i)
        qToLittleEndian<qint16>(values[i], bytes.data() + 2 * i);
    return bytes;
}

// The old feature bytes at the start of a 40-byte field; what they do not
// cover stays "no value" (0xFF bytes, 16-bit -1).
QByteArray widenFeatures(const QByteArray &old)
{
    QByteArray bytes = fillBytes(40);
    std::copy_n(old.constData(), std::min<qsizetype>(old.size(), 40), bytes.data());
    return bytes;
}

// The declared types of a table's columns, by lower-case name.
QHash<QString, QString> columnTypes(const QString &table)
{
    QSqlQuery query = sqliteSql(QStringLiteral("PRAGMA table_info(%1)").arg(QlSql::quoteIdentifier(table)));
    QHash<QString, QString> types;
    while (query.next())
        types.insert(query.value(1).toString().toLower(), query.value(2).toString());
    if (types.isEmpty())
        throw QlDatabaseError(QStringLiteral("no such table: %1").arg(table));
    return types;
}

// "man" with the columns of its old layout into a new "manv2bak".
void copyManBackup()
{
    const QHash<QString, QString> types = columnTypes(QStringLiteral("man"));
    QStringList definitions;
    QStringList names;
    for (const QString &column : kManBackupColumns) {
        if (!types.contains(column.toLower()))
            throw QlDatabaseError(QStringLiteral("Table \"man\" has no column \"%1\".").arg(column));
        const QString name = QlSql::quoteIdentifier(column);
        names.append(name);
        definitions.append(QStringLiteral("%1 %2").arg(name, types.value(column.toLower())).trimmed());
    }
    sqliteSql(QStringLiteral("DROP TABLE IF EXISTS manv2bak"));
    sqliteSql(QStringLiteral("CREATE TABLE manv2bak (%1)").arg(definitions.join(QStringLiteral(", "))));
    const QString list = names.join(QStringLiteral(", "));
    sqliteSql(QStringLiteral("INSERT INTO manv2bak (%1) SELECT %1 FROM man").arg(list));
}

void restoreManFeatures()
{
    QHash<QString, QVector<QByteArray>> saved;
    QSqlQuery query = sqliteSql(QStringLiteral("SELECT MnID, MnFVTarget, MnFVPlus, MnFVMinus FROM manv2bak"));
    while (query.next()) {
        if (query.value(0).isNull())
            continue;
        saved.insert(query.value(0).toString(),
                     {query.value(1).toByteArray(), query.value(2).toByteArray(), query.value(3).toByteArray()});
    }
    QlTable man(kAlias, QStringLiteral("man"));
    man.open();
    man.first();
    while (!man.eof()) {
        const QlField id = man.fieldByName(QStringLiteral("MnID"));
        const auto found = id.isNull() ? saved.cend() : saved.constFind(id.value().toString());
        if (found != saved.cend()) {
            man.edit();
            for (int i = 0; i < kManFeatureColumns.size(); ++i)
                man.fieldByName(kManFeatureColumns.at(i)).setAsBytes(widenFeatures(found->at(i)));
            man.post();
        }
        man.next();
    }
    man.close();
}

void upgradeTo2()
{
    if (hasTable(QStringLiteral("maanl"))) {
        localSql(QStringLiteral("alter table \"maanl.db\" add MaKorrAnlage bytes(20)"));
        localSql(QStringLiteral("alter table \"maanl.db\" add MaKorrRelOD bytes(20)"));
    }
    if (hasTable(QStringLiteral("mad")))
        localSql(QStringLiteral("alter table mad add MdConditions char(80)"));
    if (hasTable(QStringLiteral("maem")))
        localSql(QStringLiteral("alter table maem add MeFVConfID integer"));
    if (hasTable(QStringLiteral("mat"))) {
        for (const char *column : {"MtSpeedT", "MtSpeedP", "MtSpeedM", "MtMgradT", "MtMgradP", "MtMgradM",
                                   "MtGrad12T", "MtGrad12P", "MtGrad12M"})
            localSql(QStringLiteral("alter table mat add %1 integer").arg(QLatin1String(column)));
        localSql(QStringLiteral("update mat set MtSpeedT=2, MtSpeedP=5, MtSpeedM=5, MtMgradT=2, MtMGradP=30, "
                                "MtMgradM=30, MtGrad12T=2, MtGrad12P=40, MtGrad12M=40"));
    }
}

void upgradeTo3()
{
    if (hasTable(QStringLiteral("man"))) {
        copyManBackup();
        for (const QString &column : {QStringLiteral("MnFVTarget"), QStringLiteral("MnFVPlus"), QStringLiteral("MnFVMinus")})
            localSql(QStringLiteral("alter table \"man.db\" drop %1").arg(column));
        for (const QString &column : {QStringLiteral("MnFVTarget"), QStringLiteral("MnFVPlus"), QStringLiteral("MnFVMinus")})
            localSql(QStringLiteral("alter table \"man.db\" add %1 bytes(40)").arg(column));
    }
    if (hasTable(QStringLiteral("mat"))) {
        for (const char *column : {"MtBildKontrastT", "MtBildKontrastP", "MtBildKontrastM"})
            localSql(QStringLiteral("alter table \"mat.db\" add %1 integer").arg(QLatin1String(column)));
        localSql(QStringLiteral("update \"mat.db\" set MtBildKontrastT=3, MtBildKontrastP=10, MtBildKontrastM=10"));
    }
    if (hasTable(QStringLiteral("macconf"))) {
        localSql(QStringLiteral("update \"macconf.db\" set CfName10='Speed', CfID10=10, CfFS10=0 where cfNumFeatures=9"));
        localSql(QStringLiteral("update \"macconf.db\" set CfName11='Mgrad', CfID11=11, CfFS11=0 where cfNumFeatures=9"));
        localSql(QStringLiteral("update \"macconf.db\" set CfName12='Grad 1,2', CfID12=12, CfFS12=0 where cfNumFeatures=9"));
        localSql(QStringLiteral("update \"macconf.db\" set CfNumFeatures=12 where cfNumFeatures=9"));
    }
    if (hasTable(QStringLiteral("man")))
        restoreManFeatures();
}

void upgradeTo4()
{
    if (hasTable(QStringLiteral("fvact"))) {
        localSql(QStringLiteral("alter table fvact add tempdate timestamp"));
        localSql(QStringLiteral("update fvact set tempdate=adate"));
        localSql(QStringLiteral("alter table fvact drop adate"));
        localSql(QStringLiteral("alter table fvact add ADate timestamp"));
        localSql(QStringLiteral("update fvact set adate=tempdate"));
        localSql(QStringLiteral("alter table fvact drop tempdate"));
        localSql(QStringLiteral("create index NavIdx on fvact (ADeleted, AFkNID, ADate, ANumber)"));
        localSql(QStringLiteral("create index PrnIdx on fvact (ADeleted, AFkCID, ADate, AFkNID)"));
    }

    if (hasTable(QStringLiteral("mad"))) {
        localSql(QStringLiteral("alter table \"mad.db\" add MdKorrStufe integer"));
        localSql(QStringLiteral("update \"mad.db\" set MdKorrStufe=0"));
    }
    if (hasTable(QStringLiteral("maw")))
        localSql(QStringLiteral("alter table \"maw.db\" add MwKorrStufe integer"));

    if (hasTable(QStringLiteral("mad")))
        forEachRow(QStringLiteral("mad.db"), [](QlTable &t) {
            mAsToHundredths(t.fieldByName(QStringLiteral("MdmAs")));
            QlField date = t.fieldByName(QStringLiteral("MdDate"));
            // A row without a date keeps none: day 0 would be a date.
            if (!date.isNull())
                date.setAsTDateTime(std::trunc(date.asTDateTime()));
        });
    if (hasTable(QStringLiteral("man")))
        forEachRow(QStringLiteral("man.db"), [](QlTable &t) {
            mAsToHundredths(t.fieldByName(QStringLiteral("MnmAs")));
        });
    if (hasTable(QStringLiteral("maw")))
        forEachRow(QStringLiteral("maw.db"), [](QlTable &t) {
            for (const char *column : {"MwmAs20", "MwmAs45", "MwmAs65"})
                mAsToHundredths(t.fieldByName(QLatin1String(column)));
        });
    if (hasTable(QStringLiteral("maanl")))
        forEachRow(QStringLiteral("maanl.db"), [](QlTable &t) {
            t.fieldByName(QStringLiteral("makorranlage")).clear();
            const bool bounded = t.fieldByName(QStringLiteral("makorrvon")).asInteger() > -30000
                                 && t.fieldByName(QStringLiteral("makorrbis")).asInteger() > -30000;
            t.fieldByName(QStringLiteral("makorrrelod"))
                .setAsBytes(relativeCorrection(bounded, t.fieldByName(QStringLiteral("makorrodvon")).asFloat(),
                                               t.fieldByName(QStringLiteral("makorrodbis")).asFloat()));
        });
}

// A configuration value as stored; a read failure is an error here, never an
// empty value, since the value is about to be rewritten.
QString storedConfigValue(QlTable &config, const QString &key)
{
    config.refresh();
    if (!config.findKey({key}))
        return {};
    return config.fieldByName(QStringLiteral("Value")).asString();
}

void upgradeTo5()
{
    QlTable stored(kAlias, QStringLiteral("config.db"));
    stored.open();
    TConfig config(kAlias);
    for (const char *key : {"InstName", "InstAddr1", "InstAddr2", "InstAddr3"}) {
        const QString name = QLatin1String(key);
        config.SetStrValue(name, QLEncryptString(storedConfigValue(stored, name)));
    }
    for (const char *key : {"POP3Account", "POP3Host", "POP3Password", "pw", "SMTPHost", "SMTPMailFrom",
                            "SMTPRcptTo", "login"}) {
        const QString name = QLatin1String(key);
        QString plain;
        // The older cipher; a value it does not accept reads as empty, and
        // so does one that is not plainly of its form.
        if (!DeCryptOlderValue(storedConfigValue(stored, name), plain))
            plain.clear();
        config.SetStrValue(name, QLEncryptString(plain));
    }
}

void upgradeTo6()
{
    if (hasTable(QStringLiteral("man"))) {
        localSql(QStringLiteral("alter table man add MnFVFSteps bytes(48)"));
        forEachRow(QStringLiteral("man.db"), [](QlTable &t) {
            t.fieldByName(QStringLiteral("MnFVFSteps")).setAsBytes(fillBytes(48));
        });
    }
    if (hasTable(QStringLiteral("din"))) {
        localSql(QStringLiteral("alter table din add DnFVFSteps bytes(48)"));
        forEachRow(QStringLiteral("din.db"), [](QlTable &t) {
            t.fieldByName(QStringLiteral("DnFVFSteps")).setAsBytes(fillBytes(48));
        });
    }
}

int toVersion(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

// Paradox tables of the take-over.

QString sqliteType(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::Alpha:
    case QlPxFieldType::Memo:
    case QlPxFieldType::FmtMemo:
        return QStringLiteral("TEXT");
    case QlPxFieldType::Short:
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
    case QlPxFieldType::Logical:
        return QStringLiteral("INTEGER");
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        return QStringLiteral("REAL");
    case QlPxFieldType::Date:
        return QStringLiteral("DATE");
    case QlPxFieldType::Time:
        return QStringLiteral("TIME");
    case QlPxFieldType::Timestamp:
        return QStringLiteral("TIMESTAMP");
    default:
        return QStringLiteral("BLOB");
    }
}

bool isIntegerKind(QlPxFieldType type)
{
    return type == QlPxFieldType::Short || type == QlPxFieldType::Long || type == QlPxFieldType::AutoInc;
}

// A value of the reader as the store keeps it.
QVariant storeValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return QlTDateTime::fromDate(value.toDate());
    case QMetaType::QDateTime:
        return QlTDateTime::fromDateTime(value.toDateTime());
    case QMetaType::QTime:
        return double(value.toTime().msecsSinceStartOfDay()) / 86400000.0;
    case QMetaType::Bool:
        return qlonglong(value.toBool() ? 1 : 0);
    default:
        return value;
    }
}

void copyParadoxTable(QSqlDatabase &db, const QString &file)
{
    const QString tableName = QFileInfo(file).completeBaseName().toLower();
    try {
        const QlPxTable table(file);
        if (table.header().isIndexFile())
            return;
        const QVector<QlPxField> &fields = table.fields();
        const int keys = table.header().isKeyed() ? std::min<int>(table.header().keyFieldCount, fields.size()) : 0;
        const bool integerKey = keys == 1 && isIntegerKind(fields.at(0).type);
        QStringList definitions;
        QStringList names;
        for (int i = 0; i < fields.size(); ++i) {
            const QString name = QlSql::quoteIdentifier(fields.at(i).name);
            names.append(name);
            definitions.append(integerKey && i == 0 ? name + QStringLiteral(" INTEGER PRIMARY KEY")
                                                    : name + u' ' + sqliteType(fields.at(i).type));
        }
        if (keys > 0 && !integerKey)
            definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(names.mid(0, keys).join(QStringLiteral(", "))));
        const QVector<QlPxRecord> records = table.readAll();

        QSqlQuery query(db);
        const QString create = QStringLiteral("CREATE TABLE %1 (%2)")
                                   .arg(QlSql::quoteIdentifier(tableName), definitions.join(QStringLiteral(", ")));
        if (!query.exec(create))
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), create));
        QStringList marks;
        for (int i = 0; i < fields.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QlSql::quoteIdentifier(tableName), names.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        if (!query.prepare(insert))
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), insert));
        for (const QlPxRecord &record : records) {
            for (int i = 0; i < fields.size(); ++i)
                query.addBindValue(storeValue(i < record.size() ? record.at(i) : QVariant()));
            if (!query.exec())
                throw QlDatabaseError(errorText(query.lastError()));
        }
    } catch (const QlPxError &error) {
        if (error.code() == QlPxError::Protected)
            throw QlException(QStringLiteral("Table \"%1\" is protected by a password; its data cannot be read.")
                                  .arg(QFileInfo(file).fileName()));
        throw QlException(QStringLiteral("Table \"%1\" cannot be read: %2").arg(QFileInfo(file).fileName(), error.message()));
    } catch (const QlException &error) {
        throw QlException(QStringLiteral("Table \"%1\" cannot be copied: %2").arg(QFileInfo(file).fileName(), error.message()));
    }
}

void removeDatabaseFiles(const QString &path)
{
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

QString zipErrorText(zip_error_t *error)
{
    return QString::fromLocal8Bit(zip_error_strerror(error));
}

// A new archive at zipFile (an older one of that name is replaced only when
// the new one is closed complete); failures are thrown.
zip_t *createArchive(const QString &zipFile)
{
    int errorCode = 0;
    zip_t *archive = zip_open(QFile::encodeName(zipFile).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        zip_error_t error;
        zip_error_init_with_code(&error, errorCode);
        const QString text = zipErrorText(&error);
        zip_error_fini(&error);
        throw QlException(QStringLiteral("The archive \"%1\" cannot be created: %2").arg(zipFile, text));
    }
    return archive;
}

// Gives up an archive being written, leaving any older one alone, and
// throws what failed with libzip's reason.
[[noreturn]] void discardArchive(zip_t *archive, const QString &what)
{
    const QString text = QStringLiteral("%1: %2").arg(what, zipErrorText(zip_get_error(archive)));
    zip_discard(archive);
    throw QlException(text);
}

struct ZipProgress
{
    const std::function<void(int)> *progress;
    int last = -1;
};

void zipProgressCallback(zip_t *, double done, void *data)
{
    auto *state = static_cast<ZipProgress *>(data);
    const int percent = std::clamp(int(std::lround(done * 100.0)), 0, 100);
    if (percent == state->last || !*state->progress)
        return;
    state->last = percent;
    // The callback runs inside libzip: nothing may be thrown through it.
    try {
        (*state->progress)(percent);
    } catch (...) {
    }
}

} // namespace

namespace DBUpgrade {

int ReadVersion()
{
    QlTable config(kAlias, QStringLiteral("config.db"));
    config.open();
    if (!config.findKey({QStringLiteral("DBVersion")}))
        return 0;
    return toVersion(config.fieldByName(QStringLiteral("Value")).asString());
}

void WriteVersion(int version)
{
    TConfig config(kAlias);
    config.SetStrValue(QStringLiteral("DBVersion"), QString::number(version));
}

void ApplyStep(int targetVersion)
{
    QlDatabase::runExclusive(kAlias, [targetVersion] {
        switch (targetVersion) {
        case 2: upgradeTo2(); break;
        case 3: upgradeTo3(); break;
        case 4: upgradeTo4(); break;
        case 5: upgradeTo5(); break;
        case 6: upgradeTo6(); break;
        default:
            throw QlException(QStringLiteral("There is no upgrade step to version %1.").arg(targetVersion));
        }
        WriteVersion(targetVersion);
    });
}

bool IsDatabaseFree()
{
    // Only the lock decides: reading the tables here would turn a damaged
    // table into "in use" and keep the check from repairing it.
    try {
        QlDatabase::runExclusive(kAlias, [] {}, 2, 250);
        return true;
    } catch (const QlException &) {
        return false;
    }
}

void BackupDatabase(const QString &zipFile, const std::function<void(int)> &progress)
{
    const QString databaseFile = QlDatabase::databaseFile();
    // Everything committed must be in the database file itself: the archive
    // holds that file alone.
    {
        QSqlQuery query = sqliteSql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        if (query.next() && query.value(0).toInt() != 0)
            throw QlException(QStringLiteral("The database is in use: its log cannot be written into the file."));
    }
    if (!QFileInfo(databaseFile).isFile())
        throw QlException(QStringLiteral("The database file \"%1\" does not exist.").arg(databaseFile));

    zip_t *archive = createArchive(zipFile);
    auto fail = [&](const QString &what) { discardArchive(archive, what); };
    zip_source_t *source = zip_source_file(archive, QFile::encodeName(databaseFile).constData(), 0, -1);
    if (!source)
        fail(QStringLiteral("The database file \"%1\" cannot be read").arg(databaseFile));
    const QByteArray entryName = QFileInfo(databaseFile).fileName().toUtf8();
    const zip_int64_t index = zip_file_add(archive, entryName.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        fail(QStringLiteral("The database file cannot be added to the archive"));
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 9) < 0)
        fail(QStringLiteral("The compression cannot be set"));
    ZipProgress state{&progress};
    zip_register_progress_callback_with_state(archive, 0.01, zipProgressCallback, nullptr, &state);
    if (progress)
        progress(0);
    // libzip writes the archive under a temporary name and renames it when
    // complete, so a failure leaves an older archive of that name alone.
    if (zip_close(archive) < 0)
        fail(QStringLiteral("The archive \"%1\" cannot be written").arg(zipFile));
    if (progress)
        progress(100);
}

void TakeOverParadoxDatabase(const QString &directory, const QString &storeFile,
                             const std::function<void(int, const QString &)> &progress)
{
    if (QFileInfo::exists(storeFile))
        throw QlException(QStringLiteral("The database \"%1\" exists already.").arg(storeFile));
    QDir dir(directory);
    const QStringList files = dir.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name);
    if (files.isEmpty())
        throw QlException(QStringLiteral("There are no Paradox tables in \"%1\".").arg(directory));
    const bool hasConfig = std::any_of(files.cbegin(), files.cend(), [](const QString &name) {
        return name.compare(QStringLiteral("config.db"), Qt::CaseInsensitive) == 0;
    });
    if (!hasConfig)
        throw QlException(QStringLiteral("\"%1\" holds no table \"config\": it is not a database of this program.")
                              .arg(directory));

    if (!QDir().mkpath(QFileInfo(storeFile).absolutePath()))
        throw QlException(QStringLiteral("The folder of \"%1\" cannot be created.").arg(storeFile));
    const QString temp = storeFile + QStringLiteral(".new");
    removeDatabaseFiles(temp);
    const QString connectionName = QStringLiteral("DBUpgrade.takeover");
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(temp);
            if (!db.open())
                throw QlDatabaseError(QStringLiteral("Cannot create \"%1\": %2").arg(temp, errorText(db.lastError())));
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("BEGIN")))
                throw QlDatabaseError(errorText(query.lastError()));
            for (int i = 0; i < files.size(); ++i) {
                if (progress)
                    progress(int(i * 100 / files.size()), files.at(i));
                copyParadoxTable(db, dir.filePath(files.at(i)));
            }
            if (!query.exec(QStringLiteral("COMMIT")))
                throw QlDatabaseError(errorText(query.lastError()));
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    } catch (...) {
        QSqlDatabase::removeDatabase(connectionName);
        removeDatabaseFiles(temp);
        throw;
    }
    if (!QFile::rename(temp, storeFile)) {
        removeDatabaseFiles(temp);
        throw QlException(QStringLiteral("The database \"%1\" cannot be created.").arg(storeFile));
    }
    if (progress)
        progress(100, QString());
}

QStringList CompleteStore()
{
    QStringList report;
    // The current schema with its seed rows, built aside and read from there.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        throw QlException(QStringLiteral("No temporary folder for the current schema."));
    const QString freshFile = scratch.filePath(QStringLiteral("schema.sqlite"));
    const QString connectionName = QStringLiteral("DBUpgrade.schema");
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(freshFile);
            if (!db.open())
                throw QlDatabaseError(errorText(db.lastError()));
            QlDatabase::createSchema(db);
            db.close();
        }
        QSqlDatabase::removeDatabase(connectionName);
    } catch (...) {
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }

    QSqlDatabase db = QlDatabase::connection(kAlias);
    {
        // Not inside a transaction: SQLite refuses that.
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE ? AS fresh"));
        attach.addBindValue(freshFile);
        if (!attach.exec())
            throw QlDatabaseError(errorText(attach.lastError()));
    }
    const auto columnsOf = [](const QString &schema, const QString &table) {
        QSqlQuery query = sqliteSql(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, QlSql::quoteIdentifier(table)));
        QStringList names;
        while (query.next())
            names << query.value(1).toString().toLower();
        return names;
    };
    try {
        QlDatabase::runExclusive(kAlias, [&] {
            QSet<QString> present;
            {
                QSqlQuery query = sqliteSql(QStringLiteral("SELECT lower(name) FROM main.sqlite_master WHERE type='table'"));
                while (query.next())
                    present.insert(query.value(0).toString());
            }
            QVector<QPair<QString, QString>> missing;
            {
                QSqlQuery query = sqliteSql(QStringLiteral(
                    "SELECT name, sql FROM fresh.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
                while (query.next()) {
                    if (!present.contains(query.value(0).toString().toLower()))
                        missing.append({query.value(0).toString(), query.value(1).toString()});
                }
            }
            static const QRegularExpression createIndex(QStringLiteral("^\\s*CREATE\\s+(UNIQUE\\s+)?INDEX\\s+"),
                                                        QRegularExpression::CaseInsensitiveOption);
            for (const auto &[name, sql] : std::as_const(missing)) {
                report << QStringLiteral("Tabelle \"%1\" neu angelegt / table \"%1\" created").arg(name);
                sqliteSql(sql);
                const QString quoted = QlSql::quoteIdentifier(name);
                sqliteSql(QStringLiteral("INSERT INTO main.%1 SELECT * FROM fresh.%1").arg(quoted));
                QSqlQuery indexes(db);
                indexes.prepare(QStringLiteral("SELECT sql FROM fresh.sqlite_master WHERE type='index' AND tbl_name=? "
                                               "AND sql IS NOT NULL"));
                indexes.addBindValue(name);
                if (!indexes.exec())
                    throw QlDatabaseError(errorText(indexes.lastError()));
                QStringList statements;
                while (indexes.next())
                    statements << indexes.value(0).toString();
                for (QString statement : std::as_const(statements)) {
                    // An older index of the same name elsewhere keeps its name.
                    const QRegularExpressionMatch m = createIndex.match(statement);
                    if (m.hasMatch())
                        statement.replace(0, m.capturedLength(), m.captured(0) + QStringLiteral("IF NOT EXISTS "));
                    sqliteSql(statement);
                }
            }

            // Columns the older tables lack, with the current schema's
            // default (rows already there take it as well). A key or a
            // NOT NULL cannot be added to a table that has rows; such a
            // column is added as a plain one.
            {
                QStringList common;
                {
                    QSqlQuery query = sqliteSql(QStringLiteral(
                        "SELECT name FROM fresh.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite%' ORDER BY rowid"));
                    while (query.next())
                        common << query.value(0).toString();
                }
                for (const QString &table : std::as_const(common)) {
                    const QString quoted = QlSql::quoteIdentifier(table);
                    const QStringList have = columnsOf(QStringLiteral("main"), table);
                    QSqlQuery info = sqliteSql(QStringLiteral("PRAGMA fresh.table_info(%1)").arg(quoted));
                    QList<QStringList> wanted;
                    while (info.next()) {
                        const QString column = info.value(1).toString();
                        if (!have.contains(column.toLower()))
                            wanted.append({column, info.value(2).toString(),
                                           info.value(4).isNull() ? QString() : info.value(4).toString()});
                    }
                    for (const QStringList &column : std::as_const(wanted)) {
                        QString definition = QlSql::quoteIdentifier(column.at(0)) + u' ' + column.at(1);
                        if (!column.at(2).isEmpty())
                            definition += QStringLiteral(" DEFAULT ") + column.at(2);
                        sqliteSql(QStringLiteral("ALTER TABLE main.%1 ADD COLUMN %2").arg(quoted, definition.trimmed()));
                        const QString value = column.at(2).isEmpty() ? QStringLiteral("-") : column.at(2);
                        report << QStringLiteral("Spalte \"%1.%2\" ergänzt (Vorgabe %3) / column \"%1.%2\" added "
                                                 "(default %3)")
                                      .arg(table, column.at(0), value);
                    }
                }
            }

            // Tables taken over from Paradox files arrive without the
            // indexes the navigators and printouts open by name: give each
            // table the current schema's indexes it lacks, where its columns
            // allow one (an index over a column the older table does not
            // have is left out; the upgrade steps add such columns first).
            {
                QSet<QString> presentIndexes;
                {
                    QSqlQuery query = sqliteSql(QStringLiteral("SELECT lower(name) FROM main.sqlite_master WHERE type='index'"));
                    while (query.next())
                        presentIndexes.insert(query.value(0).toString());
                }
                QVector<QPair<QString, QString>> wanted;
                {
                    QSqlQuery query = sqliteSql(QStringLiteral(
                        "SELECT name, sql FROM fresh.sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY rowid"));
                    while (query.next())
                        if (!presentIndexes.contains(query.value(0).toString().toLower()))
                            wanted.append({query.value(0).toString(), query.value(1).toString()});
                }
                for (const auto &[name, sql] : std::as_const(wanted)) {
                    QSqlQuery create(db);
                    sqliteSql(QStringLiteral("SAVEPOINT takeover_index"));
                    if (create.exec(sql)) {
                        sqliteSql(QStringLiteral("RELEASE takeover_index"));
                    } else {
                        sqliteSql(QStringLiteral("ROLLBACK TO takeover_index"));
                        sqliteSql(QStringLiteral("RELEASE takeover_index"));
                    }
                }
            }

            // Texts of this program that the older table lacks.
            const QStringList mainLang = columnsOf(QStringLiteral("main"), QStringLiteral("lang"));
            const QStringList freshLang = columnsOf(QStringLiteral("fresh"), QStringLiteral("lang"));
            const QStringList key{QStringLiteral("lfkmodid"), QStringLiteral("llang"), QStringLiteral("lid")};
            if (std::all_of(key.cbegin(), key.cend(), [&](const QString &c) { return mainLang.contains(c); })) {
                QStringList common;
                for (const QString &c : freshLang)
                    if (mainLang.contains(c))
                        common << c;
                const QString list = common.join(QStringLiteral(", "));
                sqliteSql(QStringLiteral("INSERT INTO main.lang (%1) SELECT %1 FROM fresh.lang f WHERE NOT EXISTS "
                                         "(SELECT 1 FROM main.lang m WHERE m.lfkmodid=f.lfkmodid AND m.llang=f.llang "
                                         "AND m.lid=f.lid)")
                              .arg(list));
            }

            // Plug-ins of the older system cannot be loaded here.
            const QStringList mainModules = columnsOf(QStringLiteral("main"), QStringLiteral("modules"));
            if (mainModules.contains(QStringLiteral("modid")) && mainModules.contains(QStringLiteral("moddllname")))
                sqliteSql(QStringLiteral(
                    "UPDATE main.modules SET modDLLName=(SELECT f.modDLLName FROM fresh.modules f WHERE "
                    "f.modID=modules.modID) WHERE lower(modDLLName) LIKE '%.dll' AND EXISTS (SELECT 1 FROM "
                    "fresh.modules f WHERE f.modID=modules.modID)"));
        });
    } catch (...) {
        QSqlQuery detach(db);
        detach.exec(QStringLiteral("DETACH DATABASE fresh"));
        throw;
    }
    QSqlQuery detach(db);
    if (!detach.exec(QStringLiteral("DETACH DATABASE fresh")))
        throw QlDatabaseError(errorText(detach.lastError()));
    return report;
}

bool IsParadoxDirectory(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir()
           && !QDir(path).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable).isEmpty();
}

void CopyDirectoryFiles(const QString &directory, const QString &target)
{
    const QDir from(directory);
    const QStringList files = from.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        QFile in(from.filePath(name));
        if (!in.open(QIODevice::ReadOnly))
            throw QlException(QStringLiteral("\"%1\" cannot be read: %2").arg(in.fileName(), in.errorString()));
        QFile out(QDir(target).filePath(name));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw QlException(QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
        while (!in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw QlException(QStringLiteral("\"%1\" cannot be read: %2").arg(in.fileName(), in.errorString()));
            if (out.write(chunk) != chunk.size())
                throw QlException(
                    QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
        }
        if (!out.flush())
            throw QlException(QStringLiteral("\"%1\" cannot be written: %2").arg(out.fileName(), out.errorString()));
    }
}

void BackupDirectory(const QString &directory, const QString &zipFile, const std::function<void(int)> &progress)
{
    const QFileInfo dirInfo(directory);
    if (!dirInfo.isDir())
        throw QlException(QStringLiteral("The folder \"%1\" does not exist.").arg(directory));
    const QString root = dirInfo.canonicalFilePath();
    // The archive is written under a temporary name beside it first: inside
    // the folder it would change what it saves.
    const QString zipDir = QFileInfo(QFileInfo(zipFile).absolutePath()).canonicalFilePath();
    if (zipDir == root || zipDir.startsWith(root + u'/'))
        throw QlException(QStringLiteral("The archive \"%1\" must not lie inside the folder it saves.").arg(zipFile));

    zip_t *archive = createArchive(zipFile);
    auto fail = [&](const QString &what) { discardArchive(archive, what); };
    static const QSet<QString> compressed = {QStringLiteral("zip"), QStringLiteral("gz"),  QStringLiteral("tgz"),
                                             QStringLiteral("bz2"), QStringLiteral("xz"),  QStringLiteral("7z"),
                                             QStringLiteral("rar"), QStringLiteral("cab"), QStringLiteral("jpg"),
                                             QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif")};
    const QString prefix = dirInfo.fileName().isEmpty() ? QStringLiteral("database") : dirInfo.fileName();
    if (zip_dir_add(archive, prefix.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
        fail(QStringLiteral("The folder cannot be added to the archive"));
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString entry = prefix + u'/' + QDir(root).relativeFilePath(path);
        if (info.isDir()) {
            if (zip_dir_add(archive, entry.toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0)
                fail(QStringLiteral("The folder \"%1\" cannot be added to the archive").arg(path));
            continue;
        }
        zip_source_t *source = zip_source_file(archive, QFile::encodeName(path).constData(), 0, -1);
        if (!source)
            fail(QStringLiteral("The file \"%1\" cannot be read").arg(path));
        const zip_int64_t index = zip_file_add(archive, entry.toUtf8().constData(), source,
                                               ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(source);
            fail(QStringLiteral("The file \"%1\" cannot be added to the archive").arg(path));
        }
        const bool store = compressed.contains(info.suffix().toLower());
        if (zip_set_file_compression(archive, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                     store ? 0 : 9) < 0)
            fail(QStringLiteral("The compression cannot be set"));
    }
    ZipProgress state{&progress};
    zip_register_progress_callback_with_state(archive, 0.01, zipProgressCallback, nullptr, &state);
    if (progress)
        progress(0);
    if (zip_close(archive) < 0)
        fail(QStringLiteral("The archive \"%1\" cannot be written").arg(zipFile));
    if (progress)
        progress(100);
}

} // namespace DBUpgrade
