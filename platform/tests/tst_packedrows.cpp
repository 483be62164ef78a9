// SPDX-License-Identifier: LicenseRef-Proprietary
// Rows packed into one buffer give back every value as it went in.
#include "qlpackedrows.h"

#include "qldatavalue.h"

#include <QDate>
#include <QTest>

#include <limits>

class TestPackedRows : public QObject
{
    Q_OBJECT

private slots:
    void valueComesBackAsStored_data();
    void valueComesBackAsStored();
    void valuesAddedOneByOne();
    void rowsOfManyColumns();
    void repeatedValuesAcrossChunks();
    void rowsRepeatingTheirBase();
    void longRunsOfBaseColumns();
    void baseFarBack();
    void readByType_data();
    void readByType();
};

void TestPackedRows::valueComesBackAsStored_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("invalid") << QVariant();
    QTest::newRow("small integer") << QVariant(qlonglong(-42));
    QTest::newRow("large integer") << QVariant(qlonglong(std::numeric_limits<qint64>::min()));
    QTest::newRow("just past 32 bits") << QVariant(qlonglong(2147483648LL));
    QTest::newRow("just past 8 bits") << QVariant(qlonglong(128));
    QTest::newRow("just below 8 bits") << QVariant(qlonglong(-129));
    QTest::newRow("16 bits, highest") << QVariant(qlonglong(32767));
    QTest::newRow("16 bits, lowest") << QVariant(qlonglong(-32768));
    QTest::newRow("just past 16 bits") << QVariant(qlonglong(32768));
    QTest::newRow("just below 16 bits") << QVariant(qlonglong(-32769));
    QTest::newRow("latin-1 text of 255") << QVariant(QString(255, QChar(u'\u00e4')));
    QTest::newRow("latin-1 text of 256") << QVariant(QString(256, QChar(u'x')));
    QTest::newRow("other text of 255") << QVariant(QString(255, QChar(u'\u20ac')));
    QTest::newRow("other text of 256") << QVariant(QString(256, QChar(u'\u20ac')));
    QTest::newRow("bytes of 255") << QVariant(QByteArray(255, '\xff'));
    QTest::newRow("bytes of 256") << QVariant(QByteArray(256, '\0'));
    QTest::newRow("double") << QVariant(45123.000011574);
    QTest::newRow("double a float holds") << QVariant(36.5);
    QTest::newRow("double too large for a float") << QVariant(1e300);
    QTest::newRow("double too small for a float") << QVariant(1e-310);
    QTest::newRow("double of a float's precision and more") << QVariant(double(0.1f) + 1e-12);
    QTest::newRow("latin-1 text") << QVariant(QStringLiteral("Entwickler Größe"));
    QTest::newRow("other text") << QVariant(QStringLiteral("Kassette € 12 µGy"));
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff\x10 z", 5));
    QTest::newRow("empty bytes") << QVariant(QByteArray(""));
    QTest::newRow("null bytes") << QVariant(QByteArray());
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
    QTest::newRow("short") << QVariant::fromValue(qint16(-7));
}

void TestPackedRows::valueComesBackAsStored()
{
    QFETCH(QVariant, value);
    QlPackedRows rows;
    // Between two others, so that reading it skips and is skipped.
    rows.append({QVariant(QStringLiteral("before")), value, QVariant(qlonglong(9))});
    const QVariant back = rows.value(0, 1);
    QCOMPARE(back.typeId(), value.typeId());
    QCOMPARE(back, value);
    if (value.typeId() == QMetaType::QString) {
        QCOMPARE(back.toString().isNull(), value.toString().isNull());
        QCOMPARE(back.toString().isEmpty(), value.toString().isEmpty());
    }
    if (value.typeId() == QMetaType::QByteArray) {
        QCOMPARE(back.toByteArray().isNull(), value.toByteArray().isNull());
        QCOMPARE(back.toByteArray().isEmpty(), value.toByteArray().isEmpty());
    }
    QCOMPARE(rows.value(0, 2), QVariant(qlonglong(9)));
    QCOMPARE(rows.row(0).at(1), value);
}

void TestPackedRows::valuesAddedOneByOne()
{
    // A row added value by value reads back as the same row appended as
    // QVariants, repeated values included.
    QlPackedRows added;
    QlPackedRows appended;
    const QVector<QVariant> values{QVariant(), QVariant(qlonglong(-5)), QVariant(qlonglong(70000)),
                                   QVariant(qlonglong(1) << 40), QVariant(45123.25), QVariant(QStringLiteral("Größe")),
                                   QVariant(QString("")), QVariant(QByteArray("\x00\x01\x02\x03\x04\x05", 6)),
                                   QVariant(QByteArray(""))};
    for (int r = 0; r < 3; ++r) {
        added.beginRow();
        added.addNull();
        added.addInteger(-5);
        added.addInteger(70000);
        added.addInteger(qint64(1) << 40);
        added.addDouble(45123.25);
        const QByteArray latin1 = QStringLiteral("Größe").toLatin1();
        added.addLatin1(latin1.constData(), latin1.size());
        added.addLatin1(nullptr, 0);
        added.addBytes("\x00\x01\x02\x03\x04\x05", 6);
        added.addBytes("", 0);
        added.endRow();
        appended.append(values);
    }
    QCOMPARE(added.size(), 3);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(added.row(r), appended.row(r));
        for (int c = 0; c < values.size(); ++c) {
            QCOMPARE(added.value(r, c).typeId(), values.at(c).typeId());
            QCOMPARE(added.value(r, c).isNull(), values.at(c).isNull());
        }
    }
    QVERIFY(!added.value(0, 6).toString().isNull());
    QVERIFY(!added.value(2, 8).toByteArray().isNull());
}

void TestPackedRows::rowsOfManyColumns()
{
    QlPackedRows rows;
    QVector<QVector<QVariant>> expected;
    for (int r = 0; r < 300; ++r) {
        QVector<QVariant> values;
        for (int c = 0; c < 12; ++c) {
            switch ((r + c) % 4) {
            case 0:
                values.append(QVariant(qlonglong(r * 1000 + c)));
                break;
            case 1:
                values.append(QVariant(QString(r % 7, QChar(u'a' + c))));
                break;
            case 2:
                values.append(QVariant(QByteArray(c, char(r))));
                break;
            default:
                values.append(r % 3 ? QVariant(r / 8.0) : QVariant());
                break;
            }
        }
        rows.append(values);
        expected.append(values);
    }
    QCOMPARE(rows.size(), 300);
    for (int r = 0; r < 300; r += 37) {
        QCOMPARE(rows.row(r), expected.at(r));
        for (int c = 0; c < 12; ++c)
            QCOMPARE(rows.value(r, c), expected.at(r).at(c));
    }
    QVERIFY(!rows.value(5, 12).isValid());
    QVERIFY(!rows.value(300, 0).isValid());
    QCOMPARE(rows.columnCount(299), 12);
    rows.clear();
    QVERIFY(rows.isEmpty());
}

void TestPackedRows::repeatedValuesAcrossChunks()
{
    // Values that repeat the row above are stored once; rows run over
    // several chunks of the buffer.
    QlPackedRows rows;
    QVector<QVector<QVariant>> expected;
    for (int r = 0; r < 3000; ++r) {
        const int group = r / 50;
        const QVector<QVariant> values{
            QVariant(qlonglong(r)),
            QVariant(QByteArray(200, char('a' + group % 3))),   // same size, changing content
            QVariant(QStringLiteral("Emulsion %1").arg(group % 2 ? group : 0)),
            QVariant(group * 0.25),
            r % 10 == 0 ? QVariant() : QVariant(QByteArray(200, char('a' + group % 3)))};
        rows.append(values);
        expected.append(values);
    }
    for (int r = 0; r < 3000; ++r)
        QCOMPARE(rows.row(r), expected.at(r));
    QCOMPARE(rows.value(2999, 1), expected.at(2999).at(1));
    QCOMPARE(rows.value(1234, 2), expected.at(1234).at(2));
}

void TestPackedRows::rowsRepeatingTheirBase()
{
    // The rows of a joined table repeat their parent's columns row after
    // row: a column equal to the base row's takes one byte, and a row that
    // shares less than half of its columns with the base starts the next.
    QlPackedRows rows;
    QVector<QVector<QVariant>> expected;
    const int count = 2000;
    for (int r = 0; r < count; ++r) {
        const int parent = r / 100;
        QVector<QVariant> values{QVariant(qlonglong(r)), QVariant(r * 0.5)};
        for (int c = 0; c < 30; ++c)
            values.append(c % 5 == 0 ? QVariant() : QVariant(qlonglong(parent * 100 + c)));
        values.append(QVariant(QStringLiteral("Charge %1").arg(parent)));
        // A shorter row now and then: it has no column beyond its own.
        if (r % 250 == 7)
            values.resize(3);
        rows.append(values);
        expected.append(values);
    }
    for (int r = 0; r < count; ++r)
        QCOMPARE(rows.row(r), expected.at(r));
    // A row and rows of other bases read by turns.
    for (int r : {1999, 150, 1999, 1, 1000, 7, 8})
        for (int c = 0; c < expected.at(r).size(); ++c)
            QCOMPARE(rows.value(r, c), expected.at(r).at(c));
    QVERIFY(!rows.value(7, 5).isValid());
    // Stored in full each row, a row takes about 150 bytes; with a byte for
    // each column of the base about 60; with the base's columns as runs
    // about 30.
    QVERIFY2(rows.byteSize() < count * 40, qPrintable(QString::number(rows.byteSize())));
}

void TestPackedRows::longRunsOfBaseColumns()
{
    // Rows of 600 columns that repeat their base but for a few: the runs of
    // repeated columns are longer than one run can say, and broken where a
    // column differs.
    QlPackedRows rows;
    QVector<QVector<QVariant>> expected;
    for (int r = 0; r < 40; ++r) {
        QVector<QVariant> values;
        for (int c = 0; c < 600; ++c)
            values.append(QVariant(qlonglong(c % 7 == 0 ? c : c + 1000 * (r / 10))));
        values[(r * 37) % 600] = QVariant(QStringLiteral("own %1").arg(r));
        values[255] = QVariant(r * 0.5);
        if (r % 3 == 0)
            values[511] = QVariant();
        rows.append(values);
        expected.append(values);
    }
    for (int r : {0, 1, 9, 10, 11, 39, 5})
        QCOMPARE(rows.row(r), expected.at(r));
    for (int r = 0; r < 40; ++r)
        for (int c : {0, 1, 254, 255, 256, 510, 511, 512, 599, (r * 37) % 600})
            QCOMPARE(rows.value(r, c), expected.at(r).at(c));
    QVERIFY(!rows.value(3, 600).isValid());
}

void TestPackedRows::baseFarBack()
{
    // More rows repeat one base than a row can count back: a row past that
    // reach starts a base of its own.
    QlPackedRows rows;
    const int count = 70000;
    for (int r = 0; r < count; ++r)
        rows.append({QVariant(qlonglong(r)), QVariant(QStringLiteral("Charge 7")), QVariant(2.5), QVariant(qlonglong(9))});
    for (int r : {0, 1, 65534, 65535, 65536, 65537, 69999, 3})
        QCOMPARE(rows.row(r), (QVector<QVariant>{QVariant(qlonglong(r)), QVariant(QStringLiteral("Charge 7")),
                                                 QVariant(2.5), QVariant(qlonglong(9))}));
}

void TestPackedRows::readByType_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("invalid") << QVariant();
    QTest::newRow("small integer") << QVariant(qlonglong(-7));
    QTest::newRow("16-bit integer") << QVariant(qlonglong(-1234));
    QTest::newRow("32-bit integer") << QVariant(qlonglong(123456789));
    QTest::newRow("64-bit integer") << QVariant(qlonglong(1) << 40);
    QTest::newRow("double") << QVariant(45123.000011574);
    QTest::newRow("double a float holds") << QVariant(-2.5);
    QTest::newRow("number as text") << QVariant(QStringLiteral(" 42 "));
    QTest::newRow("date as text") << QVariant(QStringLiteral("2024-02-29"));
    QTest::newRow("latin-1 text") << QVariant(QStringLiteral("Größe"));
    QTest::newRow("other text") << QVariant(QStringLiteral("12 µGy €"));
    QTest::newRow("long text") << QVariant(QString(300, QChar(u'k')));
    QTest::newRow("empty text") << QVariant(QString(""));
    QTest::newRow("null text") << QVariant(QString());
    QTest::newRow("bytes") << QVariant(QByteArray("\x01\x02\x03", 3));
    QTest::newRow("empty bytes") << QVariant(QByteArray(""));
    QTest::newRow("null bytes") << QVariant(QByteArray());
    QTest::newRow("date") << QVariant(QDate(2024, 2, 29));
}

void TestPackedRows::readByType()
{
    // Read by type, a value is what the data sets' conversions make of it
    // as a QVariant: stored in the row, repeating the row above, and taken
    // from the base row.
    QFETCH(QVariant, value);
    QlPackedRows rows;
    rows.append({QVariant(qlonglong(1)), value, QVariant(QStringLiteral("a"))});
    rows.append({QVariant(qlonglong(2)), value, QVariant(QStringLiteral("b"))});
    rows.append({QVariant(qlonglong(3)), value, QVariant(QStringLiteral("b"))});
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(rows.isNull(row, 1), QlDataValue::isNullValue(value));
        QCOMPARE(rows.integer(row, 1), QlDataValue::toInteger(value));
        QCOMPARE(rows.real(row, 1), QlDataValue::toFloat(value));
        QCOMPARE(rows.dayNumber(row, 1), QlDataValue::toDayNumber(value));
        const QString text = rows.text(row, 1);
        QCOMPARE(text, QlDataValue::toText(value));
        QCOMPARE(text.isNull(), QlDataValue::toText(value).isNull());
        const QByteArray bytes = rows.bytes(row, 1);
        QCOMPARE(bytes, QlDataValue::toBytes(value));
        QCOMPARE(bytes.isNull(), QlDataValue::toBytes(value).isNull());
    }
    // Past the row's end: as an invalid value.
    QVERIFY(rows.isNull(0, 3));
    QCOMPARE(rows.integer(0, 3), 0);
    QVERIFY(rows.text(0, 3).isNull());
}

QTEST_GUILESS_MAIN(TestPackedRows)
#include "tst_packedrows.moc"
