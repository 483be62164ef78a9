// SPDX-License-Identifier: LicenseRef-Proprietary
// An export table fed straight from a select (QlQuery::forEachRow) writes
// the very file it writes from the rows of an opened query, while no row of
// the select is held.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlrowview.h"
#include "qlexchange.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestQlExportTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowsReadStraightWriteTheSameFile();
    void forEachRowHoldsNoRow();

private:
    QTemporaryDir m_dir;
};

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const char *const Select = "select * from xrow order by XID";

} // namespace

void TestQlExportTable::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    QlDatabase::setDatabaseFile(m_dir.filePath("test.sqlite"));
    QlDatabase::execSql("Quil3", "create table xrow (XID INTEGER PRIMARY KEY, XNum INTEGER, XReal REAL, "
                                 "XDate TIMESTAMP, XData BLOB, XName TEXT, XNote TEXT)");
    // Values of every kind, and values stored as another kind than their
    // column's: each goes through the conversions a field makes.
    const QList<QVariantList> rows = {
        {1, 42, 1.5, 45000.25, QByteArray("\x01\x02\x00\x03", 4), QStringLiteral("Röhre €"), QStringLiteral("plain")},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, QStringLiteral(" 17 "), 3, QStringLiteral("45001.5"), QStringLiteral("text as bytes"), 12,
         QStringLiteral("")},
        {4, 2.5, QStringLiteral("x"), 7, QByteArray(""), 0.1, QStringLiteral("Ω not in cp1252")},
        {5, -2147483647, -0.0, 0.0, QByteArray(200, 'b'), QString(300, QLatin1Char('t')), QStringLiteral("Z")},
    };
    QSqlQuery insert(QlDatabase::connection("Quil3"));
    QVERIFY(insert.prepare("insert into xrow values (?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariantList &row : rows) {
        for (int i = 0; i < row.size(); ++i)
            insert.bindValue(i, row.at(i));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
}

void TestQlExportTable::cleanupTestCase()
{
    QlDatabase::closeAll();
}

void TestQlExportTable::rowsReadStraightWriteTheSameFile()
{
    const QStringList memo{QStringLiteral("XNote")};
    QlQuery query("Quil3");
    query.setSql(QString::fromLatin1(Select));

    const QHash<QString, int> widths{{QStringLiteral("XData"), 200}};
    TQlExportTable held("Quil3", {QStringLiteral("xrow")}, memo, widths);
    query.open();
    for (query.first(); !query.eof(); query.next())
        held.Append(query);
    query.close();
    // Same name in two folders: the table's header holds its file name.
    QVERIFY(QDir(m_dir.path()).mkpath("held") && QDir(m_dir.path()).mkpath("straight"));
    held.Write(m_dir.filePath("held/x.db"));

    TQlExportTable straight("Quil3", {QStringLiteral("xrow")}, memo, widths);
    QCOMPARE(query.forEachRow([&](const QlRowView &row) { straight.Append(row); }), 5);
    straight.Write(m_dir.filePath("straight/x.db"));

    QCOMPARE(straight.Count(), held.Count());
    const QByteArray table = readFile(m_dir.filePath("held/x.db"));
    QVERIFY(!table.isEmpty());
    QCOMPARE(readFile(m_dir.filePath("straight/x.db")), table);
    const QByteArray memoFile = readFile(m_dir.filePath("held/x.mb"));
    QVERIFY(!memoFile.isEmpty());
    QCOMPARE(readFile(m_dir.filePath("straight/x.mb")), memoFile);
    // Both name the same misfits: bytes of another width (two), the note
    // with a character Windows-1252 lacks, the name longer than its column.
    QCOMPARE(held.Misfits().Count, 4);
    QCOMPARE(straight.Misfits().Describe(), held.Misfits().Describe());
}

void TestQlExportTable::forEachRowHoldsNoRow()
{
    // Every value as the opened query holds it, row by row, while the query
    // itself stays closed and holds no row.
    QlQuery opened("Quil3");
    opened.setSql(QString::fromLatin1(Select));
    opened.open();
    opened.first();
    QlQuery query("Quil3");
    query.setSql(QString::fromLatin1(Select));
    int rows = 0;
    query.forEachRow([&](const QlRowView &row) {
        QVERIFY(!query.isActive());
        QCOMPARE(query.recordCount(), 0);
        QVERIFY(!opened.eof());
        QCOMPARE(row.columnNames(), opened.fieldNames());
        QCOMPARE(row.columnIndex(QStringLiteral("xname")), 5);
        for (int i = 0; i < row.columnCount(); ++i) {
            const QlField field = opened.field(i);
            QCOMPARE(row.value(i), field.value());
            QCOMPARE(row.isNull(i), field.isNull());
            QCOMPARE(row.asInteger(i), field.asInteger());
            QCOMPARE(row.asFloat(i), field.asFloat());
            QCOMPARE(row.asTDateTime(i), field.asTDateTime());
            QCOMPARE(row.asString(i), field.asString());
            QCOMPARE(row.asBytes(i), field.asBytes());
        }
        ++rows;
        opened.next();
    });
    QCOMPARE(rows, opened.recordCount());
    QVERIFY(opened.eof());
    QVERIFY(!query.isActive());
}

QTEST_GUILESS_MAIN(TestQlExportTable)
#include "tst_qlexporttable.moc"
