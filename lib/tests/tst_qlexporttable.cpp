// SPDX-License-Identifier: LicenseRef-Proprietary
// An export table fed straight from a select (QlQuery::forEachRow) writes
// the very file it writes from the rows of an opened query, while no row of
// the select is held. It knows the size of its files before it writes them,
// and an export too large for an import is refused before any is written.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlrowview.h"
#include "paradoxtable.h"
#include "qlexchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    void bytesOfAnotherLength_data();
    void bytesOfAnotherLength();
    void fileBytesAreWhatIsWritten();
    void manyRowsTakeLargerBlocks();
    void tooLargeForImport_data();
    void tooLargeForImport();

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
    // Both name the same misfits: bytes shorter than their column (two),
    // the note with a character Windows-1252 lacks, the name longer than its
    // column.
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

void TestQlExportTable::bytesOfAnotherLength_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("inUse");   // the column's bytes in use; 0: not given, the whole width
    QTest::addColumn<bool>("named");
    QTest::addColumn<QByteArray>("written");
    const QByteArray image("\x14\x00\x4f\x01\xd7\x00\xff\xff", 8);   // 20, 335, 215, -1
    // The column is 8 bytes wide.
    QTest::newRow("equal") << image << 4 << false << image;
    QTest::newRow("shorter, the bytes in use") << image.left(4) << 4 << false << image.left(4) + QByteArray(4, '\0');
    QTest::newRow("shorter, more than in use") << image.left(6) << 4 << false << image.left(6) + QByteArray(2, '\0');
    QTest::newRow("shorter than in use") << image.left(2) << 4 << true << image.left(2) + QByteArray(6, '\0');
    QTest::newRow("shorter, the whole image in use")
        << image.left(6) << 0 << true << image.left(6) + QByteArray(2, '\0');
    QTest::newRow("longer") << image + QByteArray("\x01\x02", 2) << 4 << true << image;
}

// A bytes value shorter than its column is written padded with zero bytes;
// it is named only where its readers would not read it padded as they read
// it now: shorter than the bytes they take as values. A longer one is named
// and written cut to the column. Bytes misfits hold no text: no character
// of theirs becomes "?".
void TestQlExportTable::bytesOfAnotherLength()
{
    QFETCH(QByteArray, value);
    QFETCH(int, inUse);
    QFETCH(bool, named);
    QFETCH(QByteArray, written);
    // Throws on a failure; what it answers is a count of rows.
    QlDatabase::execSql("Quil3", "create table if not exists xbytes (XID INTEGER PRIMARY KEY, XData BLOB)");
    QlDatabase::execSql("Quil3", "delete from xbytes");
    QSqlQuery insert(QlDatabase::connection("Quil3"));
    QVERIFY(insert.prepare("insert into xbytes values (1, ?)"));
    insert.bindValue(0, value);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    QHash<QString, int> bytesInUse;
    if (inUse > 0)
        bytesInUse.insert(QStringLiteral("XData"), inUse);
    TQlExportTable table("Quil3", {QStringLiteral("xbytes")}, {}, {{QStringLiteral("XData"), 8}}, bytesInUse);
    QlQuery query("Quil3");
    query.setSql(QStringLiteral("select * from xbytes"));
    query.forEachRow([&](const QlRowView &row) { table.Append(row); });
    QCOMPARE(table.Misfits().Count, named ? 1 : 0);
    QCOMPARE(table.Misfits().Describe(),
             named ? QStringLiteral("XData: \"%1\"").arg(QString::fromLatin1(value.toHex())) : QString());
    QVERIFY(!table.Misfits().HasText);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("xbytes.db"));
    table.Write(file);
    QlPxTable px(file);
    QCOMPARE(px.fields().at(1), QlPxField::bytes(QStringLiteral("XData"), 8));
    const QVector<QByteArray> records = px.rawRecords(px.blockChain().constFirst());
    QCOMPARE(records.size(), 1);
    QCOMPARE(px.decodeRecord(records.constFirst()).at(1).toByteArray(), written);
}

namespace {

// Makes table `name` of an INTEGER key and the columns given, with rows
// rows numbered from 0: the key and, where a column is named, its text
// ("<text> <row>"); every other value null.
void makeRows(const QString &name, const QString &columns, int rows, const QString &textColumn = {},
              const QString &text = {})
{
    QVERIFY(QlDatabase::execSql("Quil3", QStringLiteral("create table %1 (XID INTEGER PRIMARY KEY, %2)")
                                             .arg(name, columns)));
    const QString filled = textColumn.isEmpty() ? QString() : QStringLiteral(", ") + textColumn;
    const QString value = textColumn.isEmpty() ? QString() : QStringLiteral(", '%1 ' || i").arg(text);
    QVERIFY(QlDatabase::execSql("Quil3", QStringLiteral("insert into %1 (XID%2) with recursive n(i) as "
                                                        "(select 0 union all select i + 1 from n where i < %3) "
                                                        "select i%4 from n")
                                             .arg(name, filled).arg(rows - 1).arg(value)));
}

// The export table of every row of table name.
std::unique_ptr<TQlExportTable> exportOf(const QString &name, const QStringList &memo = {},
                                         const QHash<QString, int> &byteWidths = {})
{
    auto table = std::make_unique<TQlExportTable>("Quil3", QStringList{name}, memo, byteWidths);
    QlQuery query("Quil3");
    query.setSql(QStringLiteral("select * from %1 order by XID").arg(name));
    query.forEachRow([&](const QlRowView &row) { table->Append(row); });
    return table;
}

qint64 fileSize(const QString &path)
{
    return QFileInfo::exists(path) ? QFileInfo(path).size() : 0;
}

} // namespace

// The size known before writing is the size written: the table, and the
// memo file with values in the record's leader, in shared blocks (more than
// one fills) and in blocks of their own.
void TestQlExportTable::fileBytesAreWhatIsWritten()
{
    makeRows(QStringLiteral("xmemo"), QStringLiteral("XNote TEXT, XName TEXT"), 150, QStringLiteral("XName"),
             QStringLiteral("name"));
    QVERIFY(QlDatabase::execSql("Quil3", "update xmemo set XNote = substr(replace(hex(zeroblob(5000)), '0', 'n'), "
                                         "1, (XID * 37) % 5000)"));
    const std::unique_ptr<TQlExportTable> table = exportOf(QStringLiteral("xmemo"), {QStringLiteral("XNote")});
    const qint64 expected = table->FileBytes();
    QCOMPARE(table->FileCount(), 2);
    QVERIFY(QDir(m_dir.path()).mkpath("sizes"));
    table->Write(m_dir.filePath("sizes/xmemo.db"));
    QCOMPARE(fileSize(m_dir.filePath("sizes/xmemo.db")) + fileSize(m_dir.filePath("sizes/xmemo.mb")), expected);
    QVERIFY(fileSize(m_dir.filePath("sizes/xmemo.mb")) > 4 * 4096);

    const std::unique_ptr<TQlExportTable> plain =
        exportOf(QStringLiteral("xrow"), {}, {{QStringLiteral("XData"), 200}});
    QCOMPARE(plain->FileCount(), 1);
    QVERIFY(QDir(m_dir.path()).mkpath("plain"));
    plain->Write(m_dir.filePath("plain/xrow.db"));
    QCOMPARE(fileSize(m_dir.filePath("plain/xrow.db")), plain->FileBytes());
}

// More rows than blocks of 4 KiB can take (one record of 2,046 bytes each,
// the smallest record that needs a block of its own; 65,535 blocks at most):
// the table takes larger blocks.
void TestQlExportTable::manyRowsTakeLargerBlocks()
{
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << QStringLiteral("XText%1 TEXT").arg(i);
    columns << QStringLiteral("XPair BLOB");
    constexpr int Rows = 65536;
    makeRows(QStringLiteral("xwide"), columns.join(QStringLiteral(", ")), Rows, QStringLiteral("XText8"),
             QStringLiteral("row"));
    const std::unique_ptr<TQlExportTable> table =
        exportOf(QStringLiteral("xwide"), {}, {{QStringLiteral("XPair"), 2}});
    QCOMPARE(table->Count(), Rows);
    QVERIFY(QDir(m_dir.path()).mkpath("wide"));
    const QString file = m_dir.filePath("wide/xwide.db");
    table->Write(file);
    QCOMPARE(fileSize(file), table->FileBytes());
    QlPxTable written(file);
    QCOMPARE(written.header().blockSizeCode, 8);
    QCOMPARE(qint64(written.header().recordCount), qint64(Rows));
    const QVector<QByteArray> last = written.rawRecords(written.blockChain().constLast());
    QCOMPARE(written.decodeRecord(last.constLast()).at(8).toString(), QStringLiteral("row %1").arg(Rows - 1));
}

void TestQlExportTable::tooLargeForImport_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("refused");
    // A record of 30,604 bytes: one to a block of 32 KiB; 16,384 blocks are
    // 512 MiB, and the header comes on top.
    QTest::newRow("just below") << 16383 << false;
    QTest::newRow("just above") << 16384 << true;
}

// An export whose files would unpack into more than an import takes is
// refused before any of its files is written, with its size; its misfits
// are not asked about.
void TestQlExportTable::tooLargeForImport()
{
    QFETCH(int, rows);
    QFETCH(bool, refused);
    QStringList columns;
    for (int i = 1; i <= 120; ++i)
        columns << QStringLiteral("XText%1 TEXT").arg(i);
    const QString name = QStringLiteral("xbig%1").arg(rows);
    makeRows(name, columns.join(QStringLiteral(", ")), rows, QStringLiteral("XText1"), QStringLiteral("Łódź"));
    const std::unique_ptr<TQlExportTable> table = exportOf(name);
    const std::unique_ptr<TQlExportTable> small =
        exportOf(QStringLiteral("xrow"), {QStringLiteral("XNote")}, {{QStringLiteral("XData"), 200}});
    const qint64 bytes = table->FileBytes() + small->FileBytes();
    QCOMPARE(bytes > QlArchiveLimits::MaxUnpackedBytes, refused);
    bool asked = false;
    try {
        QlCheckExportTables({table.get(), small.get()}, [&](const TQlExportMisfits &) {
            asked = true;
            return true;
        });
        QVERIFY(!refused);
    } catch (const TQlExportTooLarge &e) {
        QVERIFY(refused);
        QCOMPARE(e.Bytes(), bytes);
        QCOMPARE(e.Files(), 3);
    }
    QCOMPARE(asked, !refused);
}

QTEST_GUILESS_MAIN(TestQlExportTable)
#include "tst_qlexporttable.moc"
