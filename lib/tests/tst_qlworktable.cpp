// SPDX-License-Identifier: LicenseRef-Proprietary
// A Paradox table read into a work table: every number kind comes out as the
// data sets store it (whole numbers, doubles, day numbers), and an empty
// field as no value.
#include "paradoxwriter.h"
#include "qltdatetime.h"
#include "qlworktable.h"

#include <QTemporaryDir>
#include <QTest>

class TestQlWorkTable : public QObject
{
    Q_OBJECT

private slots:
    void numberKinds_data();
    void numberKinds();
};

void TestQlWorkTable::numberKinds_data()
{
    QTest::addColumn<QlPxField>("field");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QVariant>("expected");
    // What the empty second record reads as: no value, but an
    // autoincrement field is given the next number by the table.
    QTest::addColumn<QVariant>("expectedEmpty");

    const QVariant none;
    const auto f = QStringLiteral("F");
    QTest::newRow("short") << QlPxField::shortInt(f) << QVariant(12) << QVariant(12LL) << none;
    QTest::newRow("short, lowest") << QlPxField::shortInt(f) << QVariant(-32767) << QVariant(-32767LL) << none;
    QTest::newRow("long") << QlPxField::longInt(f) << QVariant(-100000) << QVariant(-100000LL) << none;
    QTest::newRow("long, highest") << QlPxField::longInt(f) << QVariant(2147483647) << QVariant(2147483647LL) << none;
    QTest::newRow("autoincrement") << QlPxField::autoInc(f) << QVariant(7) << QVariant(7LL) << QVariant(8LL);
    QTest::newRow("number") << QlPxField::number(f) << QVariant(3.25) << QVariant(3.25) << none;
    QTest::newRow("number, zero") << QlPxField::number(f) << QVariant(0.0) << QVariant(0.0) << none;
    QTest::newRow("number, negative") << QlPxField::number(f) << QVariant(-0.5) << QVariant(-0.5) << none;
    QTest::newRow("currency") << QlPxField::currency(f) << QVariant(19.99) << QVariant(19.99) << none;
    QTest::newRow("logical, true") << QlPxField::logical(f) << QVariant(true) << QVariant(1LL) << none;
    QTest::newRow("logical, false") << QlPxField::logical(f) << QVariant(false) << QVariant(0LL) << none;
    const QDate leapDay(2024, 2, 29);
    QTest::newRow("date") << QlPxField::date(f) << QVariant(leapDay) << QVariant(QlTDateTime::fromDate(leapDay)) << none;
    QTest::newRow("date before 1899") << QlPxField::date(f) << QVariant(QDate(1800, 6, 15))
                                      << QVariant(QlTDateTime::fromDate(QDate(1800, 6, 15))) << none;
    QTest::newRow("time") << QlPxField::time(f) << QVariant(QTime(14, 30, 15, 250)) << QVariant(52215250.0 / 86400000.0)
                          << none;
    QTest::newRow("time, midnight") << QlPxField::time(f) << QVariant(QTime(0, 0)) << QVariant(0.0) << none;
    const QDateTime late(QDate(2023, 12, 31), QTime(23, 59, 58, 500));
    QTest::newRow("timestamp") << QlPxField::timestamp(f) << QVariant(late) << QVariant(QlTDateTime::fromDateTime(late))
                               << none;
    // Before day 0 the whole days count back and the clock time forward.
    QTest::newRow("timestamp before day 0") << QlPxField::timestamp(f) << QVariant(QDateTime(QDate(1899, 12, 29), QTime(6, 0)))
                                            << QVariant(-1.25) << none;
}

void TestQlWorkTable::numberKinds()
{
    QFETCH(QlPxField, field);
    QFETCH(QVariant, written);
    QFETCH(QVariant, expected);
    QFETCH(QVariant, expectedEmpty);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("numbers.db"));
    QlPxTableDef def;
    def.fields = {field, QlPxField::shortInt(QStringLiteral("Row"))};
    QlPxWriter::write(file, def, {{written, 1}, {QVariant(), 2}});

    const std::unique_ptr<TQlWorkTable> table = TQlWorkTable::Load(file);
    QCOMPARE(table->recordCount(), 2);
    const QVariant value = table->ValueAt(0, QStringLiteral("F"));
    QCOMPARE(value.metaType(), expected.metaType());
    QCOMPARE(value, expected);
    const QVariant empty = table->ValueAt(1, QStringLiteral("F"));
    QCOMPARE(empty.metaType(), expectedEmpty.metaType());
    QCOMPARE(empty, expectedEmpty);
    // The field after it is read from its own place in the record.
    QCOMPARE(table->ValueAt(1, QStringLiteral("Row")), QVariant(2LL));
}

QTEST_GUILESS_MAIN(TestQlWorkTable)
#include "tst_qlworktable.moc"
