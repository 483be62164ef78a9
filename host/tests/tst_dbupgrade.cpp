// SPDX-License-Identifier: LicenseRef-Proprietary
// The database upgrade: databases of versions 2 to 5 (and without a version)
// are built with the layouts their tables had then, taken through the
// upgrade dialog, and compared with what version 6 must hold: columns,
// converted values, indexes, "DBVersion". Also the ZIP backup, the dialog's
// decisions (declined backup, check not done, database in use), a failing
// step that must leave the database as it was, the take-over of an older
// installation's Paradox tables, and the renewal of texts whose old wording
// was wrong.
#include <QDir>
#include <QFile>
#include <QProgressBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>

#include "dbupgradedialog.h"
#include "paradoxwriter.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qlexception.h"
#include "qllanguagefile.h"
#include "storedcipher.h"

#include <zip.h>

#include <algorithm>

namespace {

// ---- The fixture: tables of an older database ----

enum class Kind { Int, Real, Text, Date, Stamp, Bytes };

struct Column
{
    QString name;
    Kind kind;
    int size = 0;   // Bytes
};

struct TableSpec
{
    QString name;
    QVector<Column> columns;         // the first one is the primary key
    QVector<QVariantList> rows;
    QStringList indexes;             // SQL run after the rows (SQLite only)
};

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray bytes(int(values.size()) * 2, '\0');
    int i = 0;
    for (int v : values)
        qToLittleEndian<qint16>(qint16(v), bytes.data() + 2 * i++);
    return bytes;
}

QByteArray pattern(int size, int start)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(start + i);
    return bytes;
}

QByteArray ff(int size)
{
    return QByteArray(size, char(0xFF));
}

// What the correction values of the three "maanl" rows must be.
const QByteArray kRelOdEmpty = bytesOf({-32001, -32001, -32001, -32001, 0, -32001, -32001, -32001, -32001, -32001});
const QByteArray kRelOd100 = bytesOf({-100, -75, -50, -25, 0, 50, 100, 150, 200, -32001});
// (k + 1) x 29 / 4 truncated: 7, 14, 21, 29 - not 28 as going through
// hundredths of a double would give.
const QByteArray kRelOd29 = bytesOf({-29, -21, -14, -7, 0, 14, 29, 43, 58, -32001});

const QByteArray kTarget18 = pattern(18, 1);
const QByteArray kPlus18 = pattern(18, 0x40);

QByteArray widened(const QByteArray &old)
{
    return old + ff(40 - int(old.size()));
}

// The tables as they were at `version` (0: a database without "DBVersion",
// laid out as before version 2). Values of a later layout are those the steps
// produce, so that every start version must end in the same database.
QVector<TableSpec> fixtureTables(int version)
{
    const QVariant null;
    QVector<TableSpec> tables;

    TableSpec maanl{QStringLiteral("maanl"),
                    {{"MaID", Kind::Int}, {"MaName", Kind::Text}, {"makorrvon", Kind::Int}, {"makorrbis", Kind::Int},
                     {"makorrodvon", Kind::Int}, {"makorrodbis", Kind::Int}},
                    {{1, "leer", -30000, 100, 100, 200}, {2, "hundert", 0, 0, 100, 200}, {3, "krumm", 5, 5, 29, 58}},
                    {}};
    if (version >= 2) {
        maanl.columns += {{"MaKorrAnlage", Kind::Bytes, 20}, {"MaKorrRelOD", Kind::Bytes, 20}};
        const QByteArray relod[3] = {kRelOdEmpty, kRelOd100, kRelOd29};
        for (int i = 0; i < 3; ++i)
            maanl.rows[i] += version >= 4 ? QVariantList{null, relod[i]} : QVariantList{pattern(20, 0x11), null};
    }
    tables.append(maanl);

    TableSpec mad{QStringLiteral("mad"),
                  {{"MdID", Kind::Int}, {"MdDate", Kind::Stamp}, {"MdmAs", Kind::Int}},
                  {{1, version >= 4 ? 45000.0 : 45000.75, version >= 4 ? 1200 : 12},
                   {2, 45001.0, 0},
                   {3, null, -1}},
                  {}};
    if (version >= 2) {
        mad.columns += {{"MdConditions", Kind::Text}};
        for (auto &row : mad.rows)
            row += QStringLiteral("trocken");
    }
    if (version >= 4) {
        mad.columns += {{"MdKorrStufe", Kind::Int}};
        for (auto &row : mad.rows)
            row += 0;
    }
    tables.append(mad);

    TableSpec maem{QStringLiteral("maem"), {{"MeID", Kind::Int}, {"MeName", Kind::Text}}, {{1, "Emulsion"}}, {}};
    if (version >= 2) {
        maem.columns += {{"MeFVConfID", Kind::Int}};
        maem.rows[0] += null;
    }
    tables.append(maem);

    TableSpec mat{QStringLiteral("mat"), {{"MtID", Kind::Int}, {"MtName", Kind::Text}}, {{1, "Toleranz"}}, {}};
    if (version >= 2) {
        for (const char *c : {"MtSpeedT", "MtSpeedP", "MtSpeedM", "MtMgradT", "MtMgradP", "MtMgradM", "MtGrad12T",
                              "MtGrad12P", "MtGrad12M"})
            mat.columns += {QString::fromLatin1(c), Kind::Int};
        mat.rows[0] += {2, 5, 5, 2, 30, 30, 2, 40, 40};
    }
    if (version >= 3) {
        mat.columns += {{"MtBildKontrastT", Kind::Int}, {"MtBildKontrastP", Kind::Int}, {"MtBildKontrastM", Kind::Int}};
        mat.rows[0] += {3, 10, 10};
    }
    tables.append(mat);

    // "man": the old feature columns sit among the others until version 3
    // moves them to the end, 40 bytes wide.
    TableSpec man{QStringLiteral("man"), {}, {}, {}};
    man.columns = {{"MnID", Kind::Int},        {"MnDeleted", Kind::Int},  {"MnFkmaID", Kind::Int},
                   {"MnDate", Kind::Stamp},    {"MnNote", Kind::Text},    {"MnOD", Kind::Int},
                   {"MnmAs", Kind::Int},       {"MnBildkontrast", Kind::Int}, {"MnOD20", Kind::Int},
                   {"MnOD45", Kind::Int},      {"MnOD65", Kind::Int},     {"MnExpire", Kind::Date},
                   {"MnEmulsion", Kind::Text}, {"MnTemp", Kind::Real}};
    QVariantList man1 = {1, 0, 1, 44900.5, "Notiz", 150, version >= 4 ? 2000 : 20, 7, 120, 140, 160, 45200.0, "E1", 35.5};
    QVariantList man2 = {2, 0, 1, 44901.5, "zweite", 151, 0, 8, 121, 141, 161, null, "E2", 34.0};
    if (version < 3) {
        man.columns += {{"MnFVTarget", Kind::Bytes, 18}, {"MnFVMinus", Kind::Bytes, 18}, {"MnFVPlus", Kind::Bytes, 18}};
        man1 += {kTarget18, null, kPlus18};
        man2 += {null, null, null};
    }
    man.columns += {{"MnLKhorz", Kind::Int}, {"MnLKvert", Kind::Int}, {"MnLKPunkte", Kind::Int}, {"MnHK", Kind::Int},
                    {"MnHKvert", Kind::Int}, {"MnNKDetails", Kind::Text}, {"MnNutzfeld", Kind::Int}};
    man1 += {1, 2, 3, 4, 5, "Details", 6};
    man2 += {0, 0, 0, 0, 0, "", 0};
    if (version >= 3) {
        man.columns += {{"MnFVTarget", Kind::Bytes, 40}, {"MnFVPlus", Kind::Bytes, 40}, {"MnFVMinus", Kind::Bytes, 40}};
        man1 += {widened(kTarget18), widened(kPlus18), ff(40)};
        man2 += {ff(40), ff(40), ff(40)};
    }
    if (version >= 6) {
        man.columns += {{"MnFVFSteps", Kind::Bytes, 48}};
        man1 += ff(48);
        man2 += ff(48);
    }
    man.rows = {man1, man2};
    tables.append(man);

    TableSpec macconf{QStringLiteral("macconf"), {{"CfKey", Kind::Int}, {"CfNumFeatures", Kind::Int}}, {}, {}};
    for (int n = 10; n <= 12; ++n)
        macconf.columns += {{QStringLiteral("CfName%1").arg(n), Kind::Text}, {QStringLiteral("CfID%1").arg(n), Kind::Int},
                            {QStringLiteral("CfFS%1").arg(n), Kind::Int}};
    if (version >= 3)
        macconf.rows += QVariantList{1, 12, "Speed", 10, 0, "Mgrad", 11, 0, "Grad 1,2", 12, 0};
    else
        macconf.rows += QVariantList{1, 9, null, null, null, null, null, null, null, null, null};
    macconf.rows += QVariantList{2, 12, "Eigen", 99, 1, "Eigen2", 98, 1, "Eigen3", 97, 1};
    tables.append(macconf);

    TableSpec maw{QStringLiteral("maw"),
                  {{"MwID", Kind::Int}, {"MwmAs20", Kind::Int}, {"MwmAs45", Kind::Int}, {"MwmAs65", Kind::Int}},
                  {{1, version >= 4 ? 1000 : 10, 0, version >= 4 ? 500 : 5}},
                  {}};
    if (version >= 4) {
        maw.columns += {{"MwKorrStufe", Kind::Int}};
        maw.rows[0] += null;
    }
    tables.append(maw);

    // "fvact": ADate was a date; version 4 makes it a timestamp at the end.
    TableSpec fvact{QStringLiteral("fvact"), {{"AID", Kind::Int}, {"AFkNID", Kind::Int}, {"AFkCID", Kind::Int}, {"ANote", Kind::Text}}, {}, {}};
    QVariantList act = {1, 7, 3, "Messung"};
    if (version < 4) {
        fvact.columns += {{"ADate", Kind::Date}};
        act += 44000.0;
    }
    fvact.columns += {{"ANumber", Kind::Int}, {"ASteps", Kind::Bytes, 44}, {"ATemp", Kind::Real}, {"Amarks", Kind::Int},
                      {"ADeleted", Kind::Int}};
    act += {2, pattern(44, 3), 34.5, 0, 0};
    if (version >= 4) {
        fvact.columns += {{"ADate", Kind::Stamp}};
        act += 44000.0;
        fvact.indexes = {QStringLiteral("CREATE INDEX fvact_NavIdx ON fvact (ADeleted, AFkNID, ADate, ANumber)"),
                         QStringLiteral("CREATE INDEX fvact_PrnIdx ON fvact (ADeleted, AFkCID, ADate, AFkNID)")};
    }
    fvact.rows = {act};
    tables.append(fvact);

    TableSpec din{QStringLiteral("din"), {{"DnID", Kind::Int}, {"DnName", Kind::Text}}, {{1, "DIN"}}, {}};
    if (version >= 6) {
        din.columns += {{"DnFVFSteps", Kind::Bytes, 48}};
        din.rows[0] += ff(48);
    }
    tables.append(din);

    // Configuration values: plain and in the older cipher before version 5.
    TableSpec config{QStringLiteral("config"), {{"Key", Kind::Text}, {"Value", Kind::Text}}, {}, {}};
    if (version > 0)
        config.rows += QVariantList{"DBVersion", QString::number(version)};
    if (version >= 5) {
        config.rows += QVariantList{"InstName", QLEncryptString(QStringLiteral("Röntgenpraxis Süd"))};
        config.rows += QVariantList{"pw", QLEncryptString(QString())};
        config.rows += QVariantList{"POP3Password", QLEncryptString(QStringLiteral("pop-geheim"))};
        config.rows += QVariantList{"login", QLEncryptString(QStringLiteral("yes"))};
    } else {
        config.rows += QVariantList{"InstName", QStringLiteral("Röntgenpraxis Süd")};
        config.rows += QVariantList{"pw", QStringLiteral("geheim1")};   // plain: not the older cipher
        config.rows += QVariantList{"POP3Password", EnCrypt(QStringLiteral("pop-geheim"), 0)};
        config.rows += QVariantList{"login", EnCrypt(QStringLiteral("yes"), 0)};
    }
    tables.append(config);
    return tables;
}

QString sqlType(Kind kind)
{
    switch (kind) {
    case Kind::Int: return QStringLiteral("INTEGER");
    case Kind::Real: return QStringLiteral("REAL");
    case Kind::Text: return QStringLiteral("TEXT");
    case Kind::Date: return QStringLiteral("DATE");
    case Kind::Stamp: return QStringLiteral("TIMESTAMP");
    case Kind::Bytes: return QStringLiteral("BLOB");
    }
    return {};
}

void execOrFail(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw QlException(query.lastError().text() + u'\n' + sql);
}

void writeSqliteTable(QSqlDatabase &db, const TableSpec &table)
{
    QStringList definitions;
    QStringList marks;
    for (int i = 0; i < table.columns.size(); ++i) {
        definitions += table.columns[i].name + u' ' + sqlType(table.columns[i].kind)
                       + (i == 0 ? QStringLiteral(" PRIMARY KEY") : QString());
        marks += QStringLiteral("?");
    }
    QSqlQuery query(db);
    execOrFail(query, QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, definitions.join(u',')));
    for (const QVariantList &row : table.rows) {
        query.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table.name, marks.join(u',')));
        for (const QVariant &value : row)
            query.addBindValue(value);
        if (!query.exec())
            throw QlException(query.lastError().text());
    }
    for (const QString &sql : table.indexes)
        execOrFail(query, sql);
}

// Builds an SQLite database of that version; tables named in `omit` are left
// out.
void createSqliteFixture(const QString &file, int version, const QStringList &omit = {})
{
    const QString name = QStringLiteral("fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            throw QlException(db.lastError().text());
        for (const TableSpec &table : fixtureTables(version))
            if (!omit.contains(table.name))
                writeSqliteTable(db, table);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The same tables as Paradox files of an older installation.
void createParadoxFixture(const QString &dir, int version)
{
    for (const TableSpec &table : fixtureTables(version)) {
        QlPxTableDef def;
        def.keyFieldCount = 1;
        QVector<QlPxRecord> records;
        for (const QVariantList &row : table.rows)
            records.append(QlPxRecord(row.cbegin(), row.cend()));
        for (int i = 0; i < table.columns.size(); ++i) {
            const Column &c = table.columns[i];
            switch (c.kind) {
            case Kind::Int: def.fields += QlPxField::longInt(c.name); break;
            case Kind::Real: def.fields += QlPxField::number(c.name); break;
            case Kind::Text: def.fields += QlPxField::alpha(c.name, QlPxWriter::alphaWidth(records, i)); break;
            case Kind::Date: def.fields += QlPxField::date(c.name); break;
            case Kind::Stamp: def.fields += QlPxField::timestamp(c.name); break;
            case Kind::Bytes: def.fields += QlPxField::bytes(c.name, c.size); break;
            }
        }
        // Older installations wrote the file names in capitals.
        QlPxWriter::write(QDir(dir).filePath(table.name.toUpper() + QStringLiteral(".DB")), def, records);
    }
}

// ---- Reading the upgraded database ----

QVariant scalar(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<%1>").arg(query.lastError().text());
    return query.value(0);
}

QStringList columnsOf(const QString &table)
{
    QSqlQuery query(QlDatabase::connection());
    query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    QStringList names;
    while (query.next())
        names += query.value(1).toString().toLower();
    names.sort();
    return names;
}

QStringList indexColumns(const QString &index)
{
    QSqlQuery query(QlDatabase::connection());
    query.exec(QStringLiteral("PRAGMA index_info(%1)").arg(index));
    QStringList names;
    while (query.next())
        names += query.value(2).toString().toLower();
    return names;
}

QString configValue(const QString &key)
{
    QSqlQuery query(QlDatabase::connection());
    query.prepare(QStringLiteral("SELECT Value FROM config WHERE Key=?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return QStringLiteral("<missing>");
    return query.value(0).toString();
}

struct Message
{
    QString text;
    TMsgDlgType type;
};

// A dialog whose questions are answered by the test.
struct DialogRun
{
    QString backupFile;                       // what the save dialog answers
    int warningAnswer = mrOk;                 // answer to the declined-backup warning
    std::function<bool()> check = [] { return true; };
    QVector<Message> messages;
    int checks = 0;
    bool upgraded = false;
    int result = -1;
    QStringList lines;
    QVector<int> progress;

    void exec()
    {
        TDBUpgradeDialog dialog;
        dialog.setMessageFunction([this](const QString &text, TMsgDlgType type, uint16_t) {
            messages.append({text, type});
            return type == mtWarning ? warningAnswer : int(mrOk);
        });
        dialog.setBackupFileFunction([this](QWidget *) { return backupFile; });
        dialog.setCheckFunction([this](QWidget *) {
            ++checks;
            return check();
        });
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("ProgressBackup"));
        QObject::connect(bar, &QProgressBar::valueChanged, [this](int v) { progress.append(v); });
        dialog.Button1Click();
        upgraded = dialog.upgraded();
        result = dialog.result();
        lines = dialog.progressLines();
    }

    QString texts() const
    {
        QStringList all;
        for (const Message &m : messages)
            all += m.text;
        return all.join(QStringLiteral("\n----\n"));
    }
};

} // namespace

class TestDbUpgrade : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    int m_fileNumber = 0;

    QString newFile(const QString &suffix = QStringLiteral(".sqlite"))
    {
        return m_home.filePath(QStringLiteral("db%1%2").arg(++m_fileNumber).arg(suffix));
    }

    // A fixture database of that version, made the program's database.
    QString useFixture(int version, const QStringList &omit = {})
    {
        QlDatabase::setDatabaseFile(QString());
        const QString file = newFile();
        createSqliteFixture(file, version, omit);
        QlDatabase::setDatabaseFile(file);
        return file;
    }

    // Everything version 6 holds, whatever version the database started at.
    void verifyVersion6(bool fromBefore3)
    {
        QCOMPARE(configValue(QStringLiteral("DBVersion")), QStringLiteral("6"));

        // Every column the steps make, and those of today's schema that the
        // fixture's narrower tables lack, filled in by the completion.
        for (const TableSpec &table : fixtureTables(6)) {
            const QStringList have = columnsOf(table.name);
            for (const Column &c : table.columns)
                QVERIFY2(have.contains(c.name.toLower()), qPrintable(table.name + u'.' + c.name));
        }
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('lang') WHERE name='llongtext'")).toInt(),
                 1);
        // The copy of the old "man" exists when the step to 3 ran, with the
        // old feature bytes.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='manv2bak'")).toInt(),
                 fromBefore3 ? 1 : 0);
        if (fromBefore3) {
            QCOMPARE(columnsOf(QStringLiteral("manv2bak")).size(), 24);
            QCOMPARE(scalar(QStringLiteral("SELECT MnFVTarget FROM manv2bak WHERE MnID=1")).toByteArray(), kTarget18);
        }

        // Version 2.
        QCOMPARE(scalar(QStringLiteral("SELECT MtSpeedT||','||MtSpeedP||','||MtSpeedM||','||MtMgradT||','||MtMgradP"
                                       "||','||MtMgradM||','||MtGrad12T||','||MtGrad12P||','||MtGrad12M FROM mat"))
                     .toString(),
                 QStringLiteral("2,5,5,2,30,30,2,40,40"));
        // Version 3.
        QCOMPARE(scalar(QStringLiteral("SELECT MtBildKontrastT||','||MtBildKontrastP||','||MtBildKontrastM FROM mat"))
                     .toString(),
                 QStringLiteral("3,10,10"));
        QCOMPARE(scalar(QStringLiteral("SELECT MnFVTarget FROM man WHERE MnID=1")).toByteArray(), widened(kTarget18));
        QCOMPARE(scalar(QStringLiteral("SELECT MnFVPlus FROM man WHERE MnID=1")).toByteArray(), widened(kPlus18));
        QCOMPARE(scalar(QStringLiteral("SELECT MnFVMinus FROM man WHERE MnID=1")).toByteArray(), ff(40));
        QCOMPARE(scalar(QStringLiteral("SELECT MnFVTarget FROM man WHERE MnID=2")).toByteArray(), ff(40));
        QCOMPARE(scalar(QStringLiteral("SELECT MnNote||'/'||MnLKPunkte||'/'||MnNKDetails FROM man WHERE MnID=1")).toString(),
                 QStringLiteral("Notiz/3/Details"));
        QCOMPARE(scalar(QStringLiteral("SELECT CfNumFeatures||'|'||CfName10||'|'||CfID10||'|'||CfFS10||'|'||CfName11||'|'"
                                       "||CfID11||'|'||CfName12||'|'||CfID12||'|'||CfFS12 FROM macconf WHERE CfKey=1"))
                     .toString(),
                 QStringLiteral("12|Speed|10|0|Mgrad|11|Grad 1,2|12|0"));
        QCOMPARE(scalar(QStringLiteral("SELECT CfName10||'|'||CfID10||'|'||CfFS12 FROM macconf WHERE CfKey=2")).toString(),
                 QStringLiteral("Eigen|99|1"));
        // Version 4.
        QCOMPARE(scalar(QStringLiteral("SELECT type FROM pragma_table_info('fvact') WHERE name='ADate'")).toString(),
                 QStringLiteral("TIMESTAMP"));
        QCOMPARE(scalar(QStringLiteral("SELECT ADate FROM fvact WHERE AID=1")).toDouble(), 44000.0);
        QCOMPARE(indexColumns(QStringLiteral("fvact_NavIdx")),
                 QStringList({"adeleted", "afknid", "adate", "anumber"}));
        QCOMPARE(indexColumns(QStringLiteral("fvact_PrnIdx")),
                 QStringList({"adeleted", "afkcid", "adate", "afknid"}));
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(MdKorrStufe) FROM mad")).toString(), QStringLiteral("0,0,0"));
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(MdmAs) FROM (SELECT MdmAs FROM mad ORDER BY MdID)")).toString(),
                 QStringLiteral("1200,0,-1"));
        QCOMPARE(scalar(QStringLiteral("SELECT MdDate FROM mad WHERE MdID=1")).toDouble(), 45000.0);
        QCOMPARE(scalar(QStringLiteral("SELECT MdDate IS NULL FROM mad WHERE MdID=3")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(MnmAs) FROM (SELECT MnmAs FROM man ORDER BY MnID)")).toString(),
                 QStringLiteral("2000,0"));
        QCOMPARE(scalar(QStringLiteral("SELECT MwmAs20||','||MwmAs45||','||MwmAs65||','||(MwKorrStufe IS NULL) FROM maw"))
                     .toString(),
                 QStringLiteral("1000,0,500,1"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM maanl WHERE MaKorrAnlage IS NULL")).toInt(), 3);
        QCOMPARE(scalar(QStringLiteral("SELECT MaKorrRelOD FROM maanl WHERE MaID=1")).toByteArray(), kRelOdEmpty);
        QCOMPARE(scalar(QStringLiteral("SELECT MaKorrRelOD FROM maanl WHERE MaID=2")).toByteArray(), kRelOd100);
        QCOMPARE(scalar(QStringLiteral("SELECT MaKorrRelOD FROM maanl WHERE MaID=3")).toByteArray(), kRelOd29);
        // Version 5: every value in the library cipher.
        QCOMPARE(QLDecryptString(configValue(QStringLiteral("InstName"))), QStringLiteral("Röntgenpraxis Süd"));
        QCOMPARE(QLDecryptString(configValue(QStringLiteral("POP3Password"))), QStringLiteral("pop-geheim"));
        QCOMPARE(QLDecryptString(configValue(QStringLiteral("login"))), QStringLiteral("yes"));
        const QString pw = configValue(QStringLiteral("pw"));
        QVERIFY2(pw.size() > 2 && QLDecryptString(pw).isEmpty(), qPrintable(pw));   // plain before: empty now
        // Version 6.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM man WHERE MnFVFSteps=x'%1'").arg(QString(ff(48).toHex())))
                     .toInt(),
                 2);
        QCOMPARE(scalar(QStringLiteral("SELECT DnFVFSteps FROM din")).toByteArray(), ff(48));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
        // The plain password of the fixture is not a value of the older cipher.
        QString plain;
        QVERIFY(!DeCrypt(QStringLiteral("geheim1"), plain));
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void upgrade_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("paradox");
        QTest::newRow("no DBVersion") << 0 << false;
        QTest::newRow("version 2") << 2 << false;
        QTest::newRow("version 3") << 3 << false;
        QTest::newRow("version 4") << 4 << false;
        QTest::newRow("version 5") << 5 << false;
        QTest::newRow("Paradox tables, no DBVersion") << 0 << true;
        QTest::newRow("Paradox tables, version 3") << 3 << true;
    }

    void upgrade()
    {
        QFETCH(int, version);
        QFETCH(bool, paradox);
        if (paradox) {
            QlDatabase::setDatabaseFile(QString());
            const QString dir = m_home.filePath(QStringLiteral("px%1").arg(++m_fileNumber));
            QVERIFY(QDir().mkpath(dir));
            createParadoxFixture(dir, version);
            const QString file = newFile();
            DBUpgrade::TakeOverParadoxDatabase(dir, file);
            QVERIFY(!QFile::exists(file + QStringLiteral(".new")));
            QlDatabase::setDatabaseFile(file);
            // Taken over as they were: still the old layout and version.
            QCOMPARE(DBUpgrade::ReadVersion(), version);
            QCOMPARE(scalar(QStringLiteral("SELECT MnFVTarget FROM man WHERE MnID=1")).toByteArray(),
                     version < 3 ? kTarget18 : widened(kTarget18));
        } else {
            useFixture(version);
        }

        DialogRun run;   // no archive chosen, the warning answered with OK
        run.exec();
        QVERIFY2(run.upgraded, qPrintable(run.texts()));
        QCOMPARE(run.result, int(QDialog::Accepted));
        QCOMPARE(run.checks, 1);
        QCOMPARE(run.messages.size(), 3);
        QCOMPARE(run.messages[0].type, mtWarning);
        QVERIFY(run.messages[0].text.startsWith(QStringLiteral("Vorsicht! Die alte Datenbank")));
        QVERIFY(run.messages[1].text.startsWith(QStringLiteral("Die Datenbank wird vor der Aktualisierung")));
        QCOMPARE(run.messages[2].type, mtInformation);
        QVERIFY(run.messages[2].text.contains(QStringLiteral("Database upgrade finished successfully")));
        verifyVersion6(version < 3);
        if (QTest::currentTestFailed())
            return;

        // A database at version 6 has nothing left to do.
        DialogRun again;
        again.exec();
        QVERIFY(again.upgraded);
        verifyVersion6(version < 3);
    }

    // The archive holds the database file with everything committed, also
    // what was still in the write-ahead log.
    void backup()
    {
        const QString file = useFixture(4);
        QlDatabase::execSql(QlDatabase::AliasName, QStringLiteral("insert into din (DnID, DnName) values (2, 'im Log')"));
        QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);

        DialogRun run;
        run.backupFile = m_home.filePath(QStringLiteral("sicherung.zip"));
        run.exec();
        QVERIFY2(run.upgraded, qPrintable(run.texts()));
        QCOMPARE(run.lines.mid(0, 4), QStringList({"Starte Sicherung der Datenbank...", "Starting backup of old database...",
                                                   "Sicherung beendet.", "Backup finished."}));
        QVERIFY(!run.progress.isEmpty());
        QCOMPARE(run.progress.constLast(), 100);
        QVERIFY(std::is_sorted(run.progress.cbegin(), run.progress.cend()));

        int error = 0;
        zip_t *archive = zip_open(QFile::encodeName(run.backupFile).constData(), ZIP_RDONLY, &error);
        QVERIFY(archive);
        QCOMPARE(zip_get_num_entries(archive, 0), zip_int64_t(1));
        zip_stat_t stat;
        QCOMPARE(zip_stat_index(archive, 0, 0, &stat), 0);
        QCOMPARE(QString::fromUtf8(stat.name), QFileInfo(file).fileName());
        QCOMPARE(int(stat.comp_method), int(ZIP_CM_DEFLATE));
        QByteArray content(qsizetype(stat.size), '\0');
        zip_file_t *entry = zip_fopen_index(archive, 0, 0);
        QVERIFY(entry);
        QCOMPARE(zip_fread(entry, content.data(), stat.size), zip_int64_t(stat.size));
        zip_fclose(entry);
        zip_close(archive);

        // The copy is the database before the upgrade.
        const QString restored = newFile();
        QFile out(restored);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restored"));
            db.setDatabaseName(restored);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("SELECT Value FROM config WHERE Key='DBVersion'")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("4"));
            QVERIFY(query.exec(QStringLiteral("SELECT DnName FROM din WHERE DnID=2")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("im Log"));
            QVERIFY(query.exec(QStringLiteral("SELECT count(*) FROM pragma_table_info('din') WHERE name='DnFVFSteps'"))
                    && query.next());
            QCOMPARE(query.value(0).toInt(), 0);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("restored"));
    }

    // What stops the run before any step: nothing changes.
    void stopsBeforeUpgrade_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("checks");
        QTest::addColumn<QStringList>("messageStarts");
        QTest::newRow("backup declined") << "declined" << 0 << QStringList{"Vorsicht! Die alte Datenbank"};
        QTest::newRow("backup fails") << "backup fails" << 0 << QStringList{"Sicherung fehlgeschlagen."};
        QTest::newRow("check not completed")
            << "check not completed" << 1
            << QStringList{"Vorsicht! Die alte Datenbank", "Die Datenbank wird vor der Aktualisierung"};
        QTest::newRow("check throws") << "check throws" << 1
                                      << QStringList{"Vorsicht! Die alte Datenbank",
                                                     "Die Datenbank wird vor der Aktualisierung", "Tabelle kaputt"};
        QTest::newRow("database in use") << "in use" << 0 << QStringList{"Die Datenbank kann nicht aktualisiert werden"};
    }

    void stopsBeforeUpgrade()
    {
        QFETCH(QString, situation);
        QFETCH(int, checks);
        QFETCH(QStringList, messageStarts);
        useFixture(4);

        DialogRun run;
        if (situation == u"declined")
            run.warningAnswer = mrCancel;
        if (situation == u"backup fails")
            run.backupFile = m_home.filePath(QStringLiteral("fehlt/sicherung.zip"));
        if (situation == u"check not completed")
            run.check = [] { return false; };
        if (situation == u"check throws")
            run.check = []() -> bool { throw QlException(QStringLiteral("Tabelle kaputt")); };

        QSqlDatabase other;
        if (situation == u"in use") {
            other = QlDatabase::newConnection();
            QSqlQuery lock(other);
            QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        }
        run.exec();
        if (other.isValid()) {
            QSqlQuery(other).exec(QStringLiteral("ROLLBACK"));
            const QString name = other.connectionName();
            other = QSqlDatabase();
            QlDatabase::closeConnection(name);
        }

        QVERIFY(!run.upgraded);
        QCOMPARE(run.checks, checks);
        QCOMPARE(run.messages.size(), messageStarts.size());
        for (int i = 0; i < messageStarts.size(); ++i)
            QVERIFY2(run.messages[i].text.startsWith(messageStarts[i]), qPrintable(run.messages[i].text));
        QCOMPARE(run.result, int(QDialog::Accepted));   // closes in every case
        QCOMPARE(configValue(QStringLiteral("DBVersion")), QStringLiteral("4"));
        QCOMPARE(scalar(QStringLiteral("SELECT group_concat(MdmAs) FROM (SELECT MdmAs FROM mad ORDER BY MdID)")).toString(),
                 QStringLiteral("1200,0,-1"));
        QCOMPARE(configValue(QStringLiteral("InstName")), QStringLiteral("Röntgenpraxis Süd"));
    }

    // A step that fails leaves the database exactly at the last completed
    // step; once the cause is gone the same step runs again and nothing is
    // converted twice.
    // (A table the old database lacks is no failure: the steps leave it to
    // the completion. A table that refuses its rows' changes is one.)
    void failingStep_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("missing");   // the table that refuses changes
        QTest::addColumn<int>("stoppedAt");
        QTest::newRow("maw refuses at the step to 4") << 3 << "maw" << 3;
        QTest::newRow("din refuses at the step to 6") << 4 << "din" << 5;
        QTest::newRow("macconf refuses at the step to 3") << 2 << "macconf" << 2;
    }

    void failingStep()
    {
        QFETCH(int, version);
        QFETCH(QString, missing);
        QFETCH(int, stoppedAt);
        useFixture(version);
        const QString blocker = QStringLiteral("refuse_%1").arg(missing);
        {
            QSqlQuery query(QlDatabase::connection());
            QVERIFY2(query.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 BEGIN "
                                               "SELECT RAISE(ABORT, 'table %2 refuses changes'); END")
                                    .arg(blocker, missing)),
                     qPrintable(query.lastError().text()));
        }

        DialogRun run;
        run.exec();
        QVERIFY(!run.upgraded);
        QCOMPARE(run.messages.size(), 3);
        const Message &failure = run.messages.constLast();
        QCOMPARE(failure.type, mtError);
        QVERIFY2(failure.text.contains(QStringLiteral("Version %1").arg(stoppedAt + 1))
                     && failure.text.contains(QStringLiteral("version %1 failed").arg(stoppedAt + 1))
                     && failure.text.contains(missing),
                 qPrintable(failure.text));
        QCOMPARE(configValue(QStringLiteral("DBVersion")), QString::number(stoppedAt));

        // Nothing of the failed step stayed.
        if (stoppedAt == 3) {
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('fvact') WHERE name='tempdate'")).toInt(), 0);
            QCOMPARE(scalar(QStringLiteral("SELECT type FROM pragma_table_info('fvact') WHERE name='ADate'")).toString(),
                     QStringLiteral("DATE"));
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE tbl_name='fvact' AND type='index'")).toInt(), 0);
            QCOMPARE(scalar(QStringLiteral("SELECT MdmAs FROM mad WHERE MdID=1")).toInt(), 12);
        }
        if (stoppedAt == 5) {
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info('man') WHERE name='MnFVFSteps'")).toInt(), 0);
            QCOMPARE(QLDecryptString(configValue(QStringLiteral("InstName"))), QStringLiteral("Röntgenpraxis Süd"));
        }
        if (stoppedAt == 2) {
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='manv2bak'")).toInt(), 0);
            QCOMPARE(scalar(QStringLiteral("SELECT MnFVTarget FROM man WHERE MnID=1")).toByteArray(), kTarget18);
        }

        // Once the table takes changes again the next run goes on from the
        // version reached.
        {
            QSqlQuery query(QlDatabase::connection());
            QVERIFY2(query.exec(QStringLiteral("DROP TRIGGER %1").arg(blocker)), qPrintable(query.lastError().text()));
        }
        DialogRun rerun;
        rerun.exec();
        QVERIFY2(rerun.upgraded, qPrintable(rerun.texts()));
        verifyVersion6(version < 3);
    }

    // A text a database keeps in a wording of ours that was wrong gets the
    // shipped one, at the start and when a taken-over store is completed; a
    // text holding any other wording stays as it is.
    void replacedTexts_data()
    {
        QTest::addColumn<int>("module");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("renewed");
        const QString oldGerman = QStringLiteral(
            "Die Werte wurden erfolgreich in die Datenbank übernommen. Sie können von hier aus auch gleich zur "
            "wöchentlichen Prüfung dieser Anlage weitergehen.");
        QTest::newRow("phantom, German") << 3 << 1 << oldGerman << true;
        QTest::newRow("phantom, English")
            << 3 << 2
            << QStringLiteral("The values will be stored in the database. From here you can also go straight on to "
                              "the weekly test of this unit.")
            << true;
        QTest::newRow("DIN, German") << 4 << 1 << oldGerman << true;
        QTest::newRow("DIN, English")
            << 4 << 2
            << QStringLiteral("The values were taken into the database. From here you can also go straight on to "
                              "the weekly test of this unit.")
            << true;
        QTest::newRow("phantom, German, changed by the user")
            << 3 << 1 << QStringLiteral("Werte prüfen, dann Speichern drücken.") << false;
        QTest::newRow("DIN, German, old wording with a word more") << 4 << 1 << oldGerman + QStringLiteral(" Danke.")
                                                                   << false;
    }

    void replacedTexts()
    {
        QFETCH(int, module);
        QFETCH(int, language);
        QFETCH(QString, stored);
        QFETCH(bool, renewed);
        QString shipped;
        for (const QString &file : QlLanguageFile::files())
            for (const QlLanguageFile::Row &row : QlLanguageFile::read(file))
                if (row.module == module && row.language == language && row.id == 142)
                    shipped = row.text;
        QVERIFY(!shipped.isEmpty());
        QVERIFY(shipped != stored);

        // A database of this version, made anew.
        QlDatabase::setDatabaseFile(QString());
        QlDatabase::setDatabaseFile(newFile());
        const auto text = [&] {
            return scalar(QStringLiteral("SELECT CASE WHEN lislong=1 THEN llongtext ELSE ltext END FROM lang "
                                         "WHERE lfkmodid=%1 AND llang=%2 AND lid=142")
                              .arg(module)
                              .arg(language))
                .toString();
        };
        QCOMPARE(text(), shipped);
        // `lislong`: as a row of this program has it, and as an older
        // installation's row has it once the column is added.
        for (const char *lislong : {"0", "NULL"}) {
            for (const bool atStart : {true, false}) {
                QSqlQuery set(QlDatabase::connection());
                set.prepare(QStringLiteral("UPDATE lang SET ltext=?, llongtext=NULL, lislong=%1 WHERE lfkmodid=? "
                                           "AND llang=? AND lid=142")
                                .arg(QLatin1String(lislong)));
                set.addBindValue(stored);
                set.addBindValue(module);
                set.addBindValue(language);
                QVERIFY2(set.exec() && set.numRowsAffected() == 1, qPrintable(set.lastError().text()));
                QCOMPARE(text(), stored);
                if (atStart)
                    QCOMPARE(DBUpgrade::RenewReplacedTexts(1), renewed ? 1 : 0);
                else
                    DBUpgrade::CompleteStore();
                QCOMPARE(text(), renewed ? shipped : stored);
            }
        }
    }

    void takeOverRefuses()
    {
        QlDatabase::setDatabaseFile(QString());
        const QString empty = m_home.filePath(QStringLiteral("leer"));
        QVERIFY(QDir().mkpath(empty));
        const QString target = newFile();
        QVERIFY_THROWS_EXCEPTION(QlException, DBUpgrade::TakeOverParadoxDatabase(empty, target));

        // Tables, but none called "config".
        const QString noConfig = m_home.filePath(QStringLiteral("ohneconfig"));
        QVERIFY(QDir().mkpath(noConfig));
        QlPxTableDef def;
        def.fields = {QlPxField::longInt(QStringLiteral("DnID"))};
        QlPxWriter::write(noConfig + QStringLiteral("/DIN.DB"), def, {{1}});
        QVERIFY_THROWS_EXCEPTION(QlException, DBUpgrade::TakeOverParadoxDatabase(noConfig, target));
        QVERIFY(!QFile::exists(target));

        // An existing store is never overwritten.
        const QString dir = m_home.filePath(QStringLiteral("pxalt"));
        QVERIFY(QDir().mkpath(dir));
        createParadoxFixture(dir, 2);
        QFile existing(target);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("keep");
        existing.close();
        QVERIFY_THROWS_EXCEPTION(QlException, DBUpgrade::TakeOverParadoxDatabase(dir, target));
        QVERIFY(existing.open(QIODevice::ReadOnly));
        QCOMPARE(existing.readAll(), QByteArray("keep"));

        // A damaged table: no store appears.
        QFile damaged(dir + QStringLiteral("/MAD.DB"));
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        damaged.resize(100);
        damaged.close();
        const QString other = newFile();
        QVERIFY_THROWS_EXCEPTION(QlException, DBUpgrade::TakeOverParadoxDatabase(dir, other));
        QVERIFY(!QFile::exists(other));
        QVERIFY(!QFile::exists(other + QStringLiteral(".new")));
    }
};

QTEST_MAIN(TestDbUpgrade)
#include "tst_dbupgrade.moc"
