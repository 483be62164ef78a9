// SPDX-License-Identifier: LicenseRef-Proprietary
// The record-by-record table writer: the same files as the whole-table
// writer, only one block of records held at a time.
#include "paradoxerror.h"
#include "paradoxutil.h"
#include "paradoxwriter.h"
#include "qlcp1252.h"
#include "qltdatetime.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Checks that QlPxStreamWriter, fed one record at a time, produces the same table and MB bytes as
// QlPxWriter does from all records at once. Records go in whole through append, or value by value
// between beginRecord and endRecord, and finish completes the table. Further tests cover refused
// input, the number of records held back, and the rule that an unfinished table leaves the files
// under its name alone. Files are read back here as plain bytes; one that cannot be opened gives
// an empty array.
QByteArray readFile(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Feeds a record to the writer value by value, each value as it is
// written: numbers as they are, dates as day numbers, text as
// Windows-1252 bytes.
void appendByValue(QlPxStreamWriter &writer, const QlPxRecord &record)
{
    writer.beginRecord();
    for (int i = 0; i < record.size(); ++i) {
        const QVariant &v = record.at(i);
        switch (v.typeId()) {
        // An invalid QVariant stands for a blank field. No setter is called, and endRecord has to
        // write the field as blank by itself.
        case QMetaType::UnknownType:
            break;
        case QMetaType::Int:
        case QMetaType::Bool:
            writer.setInteger(i, v.toInt());
            break;
        case QMetaType::Double:
            writer.setNumber(i, v.toDouble());
            break;
        case QMetaType::QDate:
            writer.setNumber(i, QlTDateTime::fromDate(v.toDate()));
            break;
        case QMetaType::QTime:
            // A time is passed as a fraction of a day: 13:05:07 is 47107000 ms, which gives about
            // 0.5452.
            writer.setNumber(i, v.toTime().msecsSinceStartOfDay() / 86400000.0);
            break;
        case QMetaType::QDateTime:
            writer.setNumber(i, QlTDateTime::fromDateTime(v.toDateTime()));
            break;
        case QMetaType::QString: {
            // Kept in a variable, because the pointer handed to setBytes is valid only while this
            // array lives.
            const QByteArray bytes = QlCp1252::fromUnicode(v.toString());
            writer.setBytes(i, bytes.constData(), bytes.size());
            break;
        }
        // Reached by the QByteArray values of the bytes and blob rows, which go in without any
        // text conversion.
        default: {
            const QByteArray bytes = v.toByteArray();
            writer.setBytes(i, bytes.constData(), bytes.size());
            break;
        }
        }
    }
    writer.endRecord();
}

} // namespace

class TestParadoxStream : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsWholeTable_data();
    void sameBytesAsWholeTable();
    void holdsOneBlockOfRecords();
    void keyedTableRefused();
    void valueByValueRefusals();
    void unfinishedTableLeavesOldFiles();
};

void TestParadoxStream::sameBytesAsWholeTable_data()
{
    QTest::addColumn<QlPxField>("field");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("count");

    // An invalid QVariant, which the writers take as a blank field; rows mix it in so that blank
    // and filled values alternate.
    const QVariant null;
    // The third value has 12 characters and fills the field exactly. The umlaut takes one byte in
    // the table.
    QTest::newRow("alpha") << QlPxField::alpha(QStringLiteral("Name"), 12)
                           << QVariantList{QStringLiteral("Grün"), null, QStringLiteral("abcdefghijkl")} << 700;
    QTest::newRow("short") << QlPxField::shortInt(QStringLiteral("S")) << QVariantList{-3, null, 32767} << 1000;
    QTest::newRow("long") << QlPxField::longInt(QStringLiteral("L")) << QVariantList{123456789, null, -1} << 1000;
    QTest::newRow("number") << QlPxField::number(QStringLiteral("N")) << QVariantList{1.25, null, -0.5} << 900;
    QTest::newRow("currency") << QlPxField::currency(QStringLiteral("C")) << QVariantList{9.99, null} << 10;
    QTest::newRow("date") << QlPxField::date(QStringLiteral("D"))
                          << QVariantList{QDate(2024, 2, 29), null, QDate(1899, 12, 30)} << 500;
    QTest::newRow("time") << QlPxField::time(QStringLiteral("T")) << QVariantList{QTime(13, 5, 7), null} << 30;
    // The last value is a plain number of days, 45000.5, so a timestamp field must take a double
    // as well as a QDateTime.
    QTest::newRow("timestamp") << QlPxField::timestamp(QStringLiteral("TS"))
                               << QVariantList{QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)), null, 45000.5} << 800;
    QTest::newRow("logical") << QlPxField::logical(QStringLiteral("B")) << QVariantList{true, false, null} << 2000;
    // No blank value here, since a record without its autoincrement number is refused.
    QTest::newRow("autoinc") << QlPxField::autoInc(QStringLiteral("Id")) << QVariantList{7, 3, 12} << 3;
    QTest::newRow("bytes") << QlPxField::bytes(QStringLiteral("Y"), 4)
                           << QVariantList{QByteArray("\x01\x02", 2), null} << 600;
    QTest::newRow("memo") << QlPxField::memo(QStringLiteral("M"))
                          << QVariantList{QStringLiteral("short"), null, QString(3000, QLatin1Char('x')),
                                          QString(100, QLatin1Char('y'))}
                          << 300;
    // One value is longer and one shorter than the 10 given for the field, so both sides of that
    // size are covered.
    QTest::newRow("blob") << QlPxField::blob(QStringLiteral("Bl"), 10)
                          << QVariantList{QByteArray(50, 'b'), null, QByteArray(5, 'c')} << 200;
    // With a count of 0 no record is built and the listed value goes unused; the table must still
    // be written, with no records.
    QTest::newRow("empty") << QlPxField::longInt(QStringLiteral("L")) << QVariantList{1} << 0;
}

// Each row holds the field under test between two fixed fields, the values
// cycling, so that blocks fill, break and end part full.
void TestParadoxStream::sameBytesAsWholeTable()
{
    QFETCH(QlPxField, field);
    QFETCH(QVariantList, values);
    QFETCH(int, count);

    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("Row")), field, QlPxField::alpha(QStringLiteral("Tail"), 3)};
    def.tableName = QStringLiteral("t");
    QVector<QlPxRecord> records;
    for (int i = 0; i < count; ++i) {
        // Autoincrement values get i * 5 on top, so the list 7, 3, 12 becomes 7, 8, 22: rising and
        // without duplicates.
        QVariant value = values.at(i % values.size());
        if (field.type == QlPxFieldType::AutoInc)
            value = i * 5 + value.toInt();
        // The remainder keeps the text within the three characters of Tail; record 1999 gets
        // "999".
        records.append({i, value, QString::number(i % 1000)});
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("t.db"));
    {
        QlPxStreamWriter writer(name, def);
        // as_const keeps the loop from detaching the shared vector and copying all records.
        for (const QlPxRecord &r : std::as_const(records))
            writer.append(r);
        writer.finish();
        QCOMPARE(writer.recordCount(), qint64(count));
    }
    // Built from the same definition and records, so any differing byte points to the block
    // handling of the stream writer.
    const QlPxFileSet expected = QlPxWriter::build(def, records);
    QCOMPARE(readFile(name), expected.table);
    // readFile gives an empty array for a missing MB file, so a table without blob data compares
    // equal to empty expected blobs.
    QCOMPARE(readFile(QlPx::companionFile(name, QStringLiteral("MB"))), expected.blobs);
    // Without key fields there must be no PX file.
    QVERIFY(!QFile::exists(QlPx::companionFile(name, QStringLiteral("PX"))));

    // The same records value by value: the same bytes.
    const QString byValue = dir.filePath(QStringLiteral("v.db"));
    {
        QlPxStreamWriter writer(byValue, def);
        for (const QlPxRecord &r : std::as_const(records))
            appendByValue(writer, r);
        writer.finish();
        QCOMPARE(writer.recordCount(), qint64(count));
    }
    QCOMPARE(readFile(byValue), expected.table);
    QCOMPARE(readFile(QlPx::companionFile(byValue, QStringLiteral("MB"))), expected.blobs);
}

void TestParadoxStream::valueByValueRefusals()
{
    QlPxTableDef def;
    def.fields = {QlPxField::autoInc(QStringLiteral("Id")), QlPxField::alpha(QStringLiteral("Name"), 3),
                  QlPxField::shortInt(QStringLiteral("S"))};
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("r.db"));

    // A value needs a record begun, and a field that exists.
    QlPxStreamWriter outside(name, def);
    QVERIFY_THROWS_EXCEPTION(QlPxError, outside.setInteger(0, 1));
    QlPxStreamWriter badIndex(name, def);
    badIndex.beginRecord();
    // The definition has the fields 0 to 2, so 3 is the first index beyond it.
    QVERIFY_THROWS_EXCEPTION(QlPxError, badIndex.setInteger(3, 1));

    // What append refuses: text longer than its field, a number beyond a
    // short, a record without its autoincrement number. The table cannot
    // be finished after that, and the old files stay.
    QlPxStreamWriter tooLong(name, def);
    tooLong.beginRecord();
    QVERIFY_THROWS_EXCEPTION(QlPxError, tooLong.setBytes(1, "abcd", 4));
    // After a refused value the writer stays failed: finishing must throw, too, and not put out a
    // table that lacks the record.
    QVERIFY_THROWS_EXCEPTION(QlPxError, tooLong.finish());
    QlPxStreamWriter tooLarge(name, def);
    tooLarge.beginRecord();
    // A short ends at 32767, so 40000 must be refused and not wrapped to a negative number.
    QVERIFY_THROWS_EXCEPTION(QlPxError, tooLarge.setInteger(2, 40000));
    QlPxStreamWriter noNumber(name, def);
    noNumber.beginRecord();
    noNumber.setBytes(1, "abc", 3);
    // The missing number shows up here and not earlier, because fields are set one by one and it
    // could still have come after the name.
    QVERIFY_THROWS_EXCEPTION(QlPxError, noNumber.endRecord());
    QVERIFY(!QFile::exists(name));

    // A record with everything it needs is written.
    QlPxStreamWriter fine(name, def);
    fine.beginRecord();
    fine.setInteger(0, 5);
    fine.setBytes(1, "abc", 3);
    // Field S was not set, which is allowed: it stays blank. Of the three fields, the
    // autoincrement number is the one that must be given.
    fine.endRecord();
    fine.finish();
    QCOMPARE(fine.recordCount(), qint64(1));
    QVERIFY(QFile::exists(name));
}

void TestParadoxStream::holdsOneBlockOfRecords()
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("Id")), QlPxField::alpha(QStringLiteral("Text"), 40)};
    QTemporaryDir dir;
    QlPxStreamWriter writer(dir.filePath(QStringLiteral("many.db")), def);
    const int perBlock = writer.recordsPerBlock();
    QVERIFY(perBlock > 1);
    int most = 0;
    for (int i = 0; i < 50000; ++i) {
        writer.append({i, QStringLiteral("row %1").arg(i)});
        most = qMax(most, writer.bufferedRecords());
    }
    // The count reaches a full block but does not pass it, however many records are added.
    QCOMPARE(most, perBlock);
    // A full block is held until the next record arrives. With 40 records per block, 50000 divides
    // evenly and 40 are still held, not 0; with 43, the rest of 34 is held.
    QCOMPARE(writer.bufferedRecords(), 50000 % perBlock == 0 ? perBlock : 50000 % perBlock);
    writer.finish();
    QCOMPARE(writer.recordCount(), qint64(50000));
}

void TestParadoxStream::keyedTableRefused()
{
    QlPxTableDef def;
    def.fields = {QlPxField::longInt(QStringLiteral("Id"))};
    def.keyFieldCount = 1;
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("k.db"));
    try {
        // The constructor itself must refuse a definition with key fields, before any record is
        // taken or a file appears under the name.
        QlPxStreamWriter writer(name, def);
        QFAIL("a keyed table was accepted");
    } catch (const QlPxError &e) {
        QCOMPARE(e.code(), QlPxError::Unsupported);
    }
    QVERIFY(!QFile::exists(name));
}

// A failed export must not leave half a table in place of the old one.
void TestParadoxStream::unfinishedTableLeavesOldFiles()
{
    QlPxTableDef def;
    def.fields = {QlPxField::alpha(QStringLiteral("A"), 2)};
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("old.db"));
    // The old table comes from the whole-table writer, and its bytes are the measure for the check
    // at the end.
    QlPxWriter::write(name, def, {{QStringLiteral("ok")}});
    const QByteArray before = readFile(name);
    {
        QlPxStreamWriter writer(name, def);
        // Many good records come first, so the failure hits a table that is well under way and not
        // an empty one.
        for (int i = 0; i < 2000; ++i)
            writer.append({QStringLiteral("zz")});
        QVERIFY_THROWS_EXCEPTION(QlPxError, writer.append({QStringLiteral("too long")}));
        QVERIFY_THROWS_EXCEPTION(QlPxError, writer.finish());
    }
    // Compared after the block has ended, so that whatever the writer's destructor does to its
    // unfinished output is covered as well.
    QCOMPARE(readFile(name), before);
}

QTEST_GUILESS_MAIN(TestParadoxStream)
#include "tst_paradoxstream.moc"
