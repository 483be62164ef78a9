// SPDX-License-Identifier: LicenseRef-Proprietary
#include "dbupgrade.h"
#include "dbupgradesql.h"

#include "config.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qllanguagefile.h"
#include "qlpaths.h"
#include "qlsql.h"
#include "storedcipher.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <limits>

namespace DBUpgradeSql {

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

// One statement of plain SQLite SQL on the shared connection.
QSqlQuery sqliteSql(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection(kAlias));
    if (!query.exec(sql))
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
    return query;
}

} // namespace DBUpgradeSql

using namespace DBUpgradeSql;

namespace {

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

// One statement of the program's local SQL.
void localSql(const QString &sql)
{
    QlDatabase::execSql(kAlias, sql);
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
        if (!QlDeCryptOlderValue(storedConfigValue(stored, name), plain))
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

// The wording a row of "lang" shows: a long text lies in llongtext. An older
// installation's rows have no lislong (NULL once the column is added): theirs
// lie in ltext.
const QString kStoredText = QStringLiteral("(CASE WHEN lislong=1 THEN llongtext ELSE ltext END)");

// Longer texts go to llongtext, as a new database keeps them.
constexpr int kMaxShortText = 255;

QString textKey(int module, int language, int id)
{
    return QStringLiteral("%1/%2/%3").arg(module).arg(language).arg(id);
}

int toVersion(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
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

int RenewReplacedTexts(int tries)
{
    const QList<QlLanguageFile::Row> replaced =
        QlLanguageFile::read(QlPaths::dataDir() + QStringLiteral("/replaced-texts.tsv"));
    if (replaced.isEmpty())
        return 0;

    // The rows that still hold an old wording: a look-up by key each, one
    // statement prepared once (cheaper at a start than one joining them).
    QSet<QString> found;
    {
        QSqlQuery query(QlDatabase::connection(kAlias));
        const QString sql =
            QStringLiteral("SELECT %1 FROM lang WHERE lfkmodid=? AND llang=? AND lid=?").arg(kStoredText);
        if (!query.prepare(sql))
            throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
        for (const QlLanguageFile::Row &row : replaced) {
            query.bindValue(0, row.module);
            query.bindValue(1, row.language);
            query.bindValue(2, row.id);
            if (!query.exec())
                throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql));
            if (query.next() && query.value(0).toString() == row.text)
                found.insert(textKey(row.module, row.language, row.id));
            query.finish();
        }
    }
    if (found.isEmpty())
        return 0;

    // Their wording as the program ships it now.
    QHash<QString, QString> shipped;
    for (const QString &file : QlLanguageFile::files())
        for (const QlLanguageFile::Row &row : QlLanguageFile::read(file)) {
            const QString key = textKey(row.module, row.language, row.id);
            if (found.contains(key) && !shipped.contains(key))
                shipped.insert(key, row.text);
        }

    int renewed = 0;
    QlDatabase::runExclusive(
        kAlias,
        [&] {
            QSqlQuery update(QlDatabase::connection(kAlias));
            // The old wording is asked again: what another user changed
            // meanwhile stays as well.
            const QString sql = QStringLiteral("UPDATE lang SET ltext=?, llongtext=?, lislong=? WHERE lfkmodid=? AND "
                                               "llang=? AND lid=? AND %1=?")
                                    .arg(kStoredText);
            if (!update.prepare(sql))
                throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(update.lastError()), sql));
            for (const QlLanguageFile::Row &row : replaced) {
                const auto text = shipped.constFind(textKey(row.module, row.language, row.id));
                if (text == shipped.cend() || *text == row.text)
                    continue;
                const bool isLong = text->size() > kMaxShortText;
                update.addBindValue(isLong ? QStringLiteral("") : *text);
                update.addBindValue(isLong ? QVariant(*text) : QVariant());
                update.addBindValue(isLong ? 1 : 0);
                update.addBindValue(row.module);
                update.addBindValue(row.language);
                update.addBindValue(row.id);
                update.addBindValue(row.text);
                if (!update.exec())
                    throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(update.lastError()), sql));
                renewed += std::max(0, update.numRowsAffected());
            }
        },
        tries);
    return renewed;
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

} // namespace DBUpgrade
