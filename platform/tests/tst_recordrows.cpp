// SPDX-License-Identifier: LicenseRef-Proprietary
// How records read and write rows: read straight from the statement
// (QlTable::forEachRecord), a row's fields answer what the same row answers
// in an opened table; read or written, each column asked for by name is
// that column, whatever the order of the table's columns.
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Everything a reader can ask of a field, as text, so that two reads of
// one row compare as a whole.
QStringList readAll(QlDataSet &row, const QString &column)
{
    const QlField f = row.fieldByName(column);
    const QVariant v = f.value();
    return {QStringLiteral("null=%1").arg(f.isNull()),
            QStringLiteral("value=%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString()),
            QStringLiteral("int=%1").arg(f.asInteger()),
            QStringLiteral("large=%1").arg(f.asLargeInt()),
            QStringLiteral("float=%1").arg(f.asFloat(), 0, 'g', 17),
            QStringLiteral("day=%1").arg(f.asTDateTime(), 0, 'g', 17),
            QStringLiteral("string=%1 (null %2)").arg(f.asString()).arg(f.asString().isNull()),
            QStringLiteral("bytes=%1 (null %2)").arg(QString::fromLatin1(f.asBytes().toHex())).arg(f.asBytes().isNull()),
            QStringLiteral("bool=%1").arg(f.asBoolean()),
            QStringLiteral("datetime=%1").arg(f.asDateTime().toString(Qt::ISODateWithMs))};
}

} // namespace

class TestRecordRows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void valuesAsAnOpenedTableReadsThem_data();
    void valuesAsAnOpenedTableReadsThem();
    void columnsByNameInAnyOrder();
    void indexRangeAndReadsMeanwhile();
    void appendsInAnyColumnOrder();

private:
    QTemporaryDir m_dir;
};

void TestRecordRows::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath("data")));
    qputenv("QL_DATA_DIR", QL_SOURCE_DATA_DIR);
    QlDatabase::setDatabaseFile(m_dir.filePath("test.sqlite"));
}

void TestRecordRows::init()
{
    // Columns in another order than the readers below ask for them; V has
    // no declared type, so that it keeps every value as it was written.
    QlDatabase::execSql("Quil3", "drop table if exists srow");
    QlDatabase::execSql("Quil3", "create table srow (SID INTEGER PRIMARY KEY, SDeleted INTEGER, SParent INTEGER, "
                                 "SDate TIMESTAMP, V, SName TEXT, SData BLOB)");
    QlDatabase::execSql("Quil3", "create index NavIdx on srow (SDeleted, SParent, SDate)");
}

void TestRecordRows::cleanupTestCase()
{
    QlDatabase::closeAll();
}

void TestRecordRows::valuesAsAnOpenedTableReadsThem_data()
{
    QTest::addColumn<QString>("literal");
    QTest::addColumn<bool>("null");
    QTest::newRow("null") << "NULL" << true;
    QTest::newRow("integer") << "42" << false;
    QTest::newRow("negative integer") << "-7" << false;
    QTest::newRow("beyond 32 bits") << "8589934593" << false;
    QTest::newRow("half rounds to even") << "2.5" << false;
    QTest::newRow("half rounds up to even") << "3.5" << false;
    QTest::newRow("negative fraction") << "-1.75" << false;
    QTest::newRow("day number") << "45235.999988425923" << false;
    QTest::newRow("text of a number") << "'12'" << false;
    QTest::newRow("empty text") << "''" << false;
    QTest::newRow("text beyond Latin-1") << "'äöü € 😀'" << false;
    QTest::newRow("ISO date text") << "'2023-11-05T12:30:00'" << false;
    QTest::newRow("bytes") << "x'00ff7f80'" << false;
    QTest::newRow("empty bytes") << "x''" << true;
}

void TestRecordRows::valuesAsAnOpenedTableReadsThem()
{
    QFETCH(QString, literal);
    QFETCH(bool, null);
    QlDatabase::execSql("Quil3", QStringLiteral("insert into srow (SID, SDeleted, V) values (1, 0, %1)").arg(literal));

    QlTable table("Quil3", "srow");
    table.open();
    QCOMPARE(table.recordCount(), 1);
    const QStringList held = readAll(table, "V");
    table.close();

    QList<QStringList> streamed;
    QCOMPARE(table.forEachRecord([&](QlDataSet &row) { streamed.append(readAll(row, "V")); }), 1);
    QCOMPARE(streamed.size(), 1);
    QCOMPARE(streamed.first(), held);
    // A value that is not there stays no value, not 0 or an empty text.
    QCOMPARE(streamed.first().first(), QStringLiteral("null=%1").arg(null));
    QVERIFY(!table.isActive());
}

void TestRecordRows::columnsByNameInAnyOrder()
{
    QlDatabase::execSql("Quil3", "insert into srow values (1, 0, 5, 45000.25, 10, 'eins', x'01')");
    QlDatabase::execSql("Quil3", "insert into srow values (2, 0, 5, 45001.5, NULL, 'zwei', NULL)");
    QlDatabase::execSql("Quil3", "insert into srow values (3, 0, 5, 45002, 30, NULL, x'0303')");

    // A reader that asks for the columns backwards, in other case, and
    // skips a column on some rows: each answer is its own column's.
    QStringList read;
    QlTable table("Quil3", "srow");
    table.forEachRecord([&](QlDataSet &row) {
        const int id = row.fieldByName(QStringLiteral("sid")).asInteger();
        QString line = QStringLiteral("%1: %2 %3").arg(id).arg(row.fieldByName(QLatin1String("SData")).asBytes().toHex(),
                                                              row.fieldByName(QStringLiteral("SName")).asString());
        if (id != 2)
            line += QStringLiteral(" v=%1").arg(row.fieldByName(QLatin1String("V")).asInteger());
        line += QStringLiteral(" d=%1 p=%2").arg(row.fieldByName(QStringLiteral("SDATE")).asTDateTime(), 0, 'g', 17)
                    .arg(row.fieldByName(QLatin1String("SParent")).asInteger());
        read.append(line);
    });
    QCOMPARE(read, (QStringList{QStringLiteral("1: 01 eins v=10 d=45000.25 p=5"), QStringLiteral("2:  zwei d=45001.5 p=5"),
                                QStringLiteral("3: 0303  v=30 d=45002 p=5")}));

    // A column the table lacks is refused as in an opened table.
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError,
                             table.forEachRecord([](QlDataSet &row) { row.fieldByName(QStringLiteral("SNone")); }));
}

void TestRecordRows::indexRangeAndReadsMeanwhile()
{
    // Inserted out of the index's order, with other parents and a deleted row.
    QlDatabase::execSql("Quil3", "insert into srow (SID, SDeleted, SParent, SDate) values (1, 0, 7, 45003), "
                                 "(2, 0, 7, 45001), (3, 1, 7, 45000), (4, 0, 8, 45000), (5, 0, 7, 45002), (6, 0, 6, 45009)");
    QlTable table("Quil3", "srow");
    table.setIndexName("NavIdx");
    table.setRange({0, 7}, {0, 7});

    // Each row's reader reads the same rows again meanwhile, through the
    // same select: the outer run goes on where it was.
    QList<int> outer;
    QList<int> inner;
    table.forEachRecord([&](QlDataSet &row) {
        outer.append(row.fieldByName(QStringLiteral("SID")).asInteger());
        QlTable again("Quil3", "srow");
        again.setIndexName("NavIdx");
        again.setRange({0, 7}, {0, 7});
        inner.append(again.forEachRecord([](QlDataSet &) {}));
    });
    QCOMPARE(outer, (QList<int>{2, 5, 1}));
    QCOMPARE(inner, (QList<int>{3, 3, 3}));

    // A reader that fails ends the run; the next run starts from the top.
    int seen = 0;
    QVERIFY_THROWS_EXCEPTION(QlDatabaseError, table.forEachRecord([&](QlDataSet &) {
        if (++seen == 2)
            throw QlDatabaseError(QStringLiteral("stop"));
    }));
    outer.clear();
    table.forEachRecord([&](QlDataSet &row) { outer.append(row.fieldByName(QStringLiteral("SID")).asInteger()); });
    QCOMPARE(outer, (QList<int>{2, 5, 1}));
}

void TestRecordRows::appendsInAnyColumnOrder()
{
    // Appended as an import appends: a table opened on an empty range, the
    // columns set in another order than the table's, some only on some
    // rows, in another case, by either kind of name.
    QlTable table("Quil3", "srow");
    table.setIndexName("NavIdx");
    table.setRange({-1}, {-1});
    table.open();
    for (int id = 1; id <= 4; ++id) {
        table.insert();
        table.fieldByName(QLatin1String("SData")).setAsBytes(QByteArray(id, char('a' + id)));
        if (id % 2 == 1)
            table.fieldByName(QStringLiteral("SName")).setAsString(QStringLiteral("N%1").arg(id));
        else
            table.fieldByName(QStringLiteral("V")).setAsInteger(id * 10);
        table.fieldByName(QStringLiteral("sdate")).setAsTDateTime(45000 + id);
        table.fieldByName(QLatin1String("SParent")).setAsInteger(100 + id);
        table.fieldByName(QStringLiteral("SDeleted")).setAsInteger(0);
        table.fieldByName(QLatin1String("SID")).setAsInteger(id);
        table.post();
    }
    table.close();

    QStringList stored;
    QlTable check("Quil3", "srow");
    check.forEachRecord([&](QlDataSet &row) {
        QStringList values;
        for (const QString &column : row.fieldNames())
            values.append(row.fieldByName(column).isNull() ? QStringLiteral("-") : row.fieldByName(column).asString());
        stored.append(values.join(QLatin1Char(' ')));
    });
    QCOMPARE(stored, (QStringList{QStringLiteral("1 0 101 45001 - N1 b"), QStringLiteral("2 0 102 45002 20 - cc"),
                                  QStringLiteral("3 0 103 45003 - N3 ddd"), QStringLiteral("4 0 104 45004 40 - eeee")}));
}

QTEST_GUILESS_MAIN(TestRecordRows)
#include "tst_recordrows.moc"
