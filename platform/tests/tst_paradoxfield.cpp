// SPDX-License-Identifier: LicenseRef-Proprietary
// Dates, times and timestamps as a damaged or foreign table may hold them:
// a stored number outside the years 1 to 9999 is no value, whatever its
// size, and the conversions never step outside the integer types.
#include <QTest>
#include <QtEndian>

#include "paradoxerror.h"
#include "paradoxfield.h"
#include "qltdatetime.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Kept in 64 bits because a day number times this leaves 32 bits behind: the last day of year 9999
// gives about 3.2e14 ms. That is below 2^53, so a double still holds it exactly.
constexpr qint64 MsPerDay = 86400000;

// Day 1 is 1 January of year 1, counted here from the Julian day.
qint64 dayOf(const QDate &date)
{
    // QDate gives 1 January of year 1 the Julian day 1721426, so that date becomes 1 and the day
    // before it 0.
    return date.toJulianDay() - 1721425;
}

// A double as a field stores it: big-endian, a positive value with its sign
// bit set, a negative one inverted as a whole.
QByteArray storedDouble(double value)
{
    // The bits are copied, since a cast would convert the number instead. Setting the sign bit of
    // positives and inverting negatives makes the stored bytes sort in numeric order.
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    bits = (bits & (quint64(1) << 63)) ? ~bits : bits | (quint64(1) << 63);
    QByteArray out(8, '\0');
    qToBigEndian<quint64>(bits, out.data());
    return out;
}

// A 4-byte integer as a field stores it: big-endian, sign bit inverted.
QByteArray storedLong(qint64 value)
{
    QByteArray out(4, '\0');
    // The cast keeps the low 32 bits, so negatives work too: 1 is stored as 80000001 and -400 as
    // 7FFFFE70 (hex).
    qToBigEndian<quint32>(quint32(value) ^ 0x80000000u, out.data());
    return out;
}

} // namespace

// Each test function takes its rows from the function of the same name with _data. The rows hold
// plain numbers, which the helpers above turn into field bytes for QlPxCodec to decode. The last
// test goes the other way and encodes.
class TestParadoxField : public QObject
{
    Q_OBJECT

private slots:
    void timestamp_data();
    void timestamp();
    void date_data();
    void date();
    void integerFromHugeDouble_data();
    void integerFromHugeDouble();
};

void TestParadoxField::timestamp_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<QDateTime>("expected");   // invalid: no value

    // The first millisecond past the range, midnight of 1 January 10000. The rows below step back
    // from it.
    const double lastMs = double((dayOf(QDate(9999, 12, 31)) + 1) * MsPerDay);
    const QDate may(2024, 5, 6);
    // 25689010 ms is 7 h (25200000), 8 min (480000), 9 s (9000) and 10 ms.
    QTest::newRow("ordinary") << double(dayOf(may) * MsPerDay + 25689010)
                              << QDateTime(may, QTime(7, 8, 9, 10));
    QTest::newRow("first moment of year 1") << double(MsPerDay) << QDateTime(QDate(1, 1, 1), QTime(0, 0));
    const QDate before(1850, 3, 4);
    QTest::newRow("before 1899, with a time") << double(dayOf(before) * MsPerDay + 6 * 3600000)
                                             << QDateTime(before, QTime(6, 0));
    QTest::newRow("last millisecond of 9999") << lastMs - 1
                                              << QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999));
    // Positive but less than one full day, so the day number is 0, one before the first valid day.
    QTest::newRow("day 0") << 1000.0 << QDateTime();
    QTest::newRow("negative") << -5.0 * double(MsPerDay) << QDateTime();
    QTest::newRow("year 10000") << lastMs << QDateTime();
    // Doubles of this size are 1/16 ms apart, so the fraction survives. The value lies below the
    // limit and crosses it only when rounded to whole milliseconds, so a range check before
    // rounding is not enough.
    QTest::newRow("rounds up into year 10000") << lastMs - 0.4 << QDateTime();
    QTest::newRow("year 316,000") << 1e16 << QDateTime();
    // Just above 2^63 (about 9.22e18). Converting such a double to a 64-bit integer is undefined
    // in C++, so the range has to be tested on the double.
    QTest::newRow("beyond 64 bits") << 9.3e18 << QDateTime();
    QTest::newRow("huge") << 1e300 << QDateTime();
    QTest::newRow("huge negative") << -1e300 << QDateTime();
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << QDateTime();
    // Every ordered comparison with NaN is false, so a test for "too small or too large" alone
    // would let it through.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << QDateTime();
}

void TestParadoxField::timestamp()
{
    QFETCH(double, stored);
    QFETCH(QDateTime, expected);
    const QByteArray bytes = storedDouble(stored);
    const QVariant value = QlPxCodec::decode(QlPxField::timestamp(QStringLiteral("T")), bytes.constData());
    // As a day number: what the program makes of the clock time.
    const QVariant day = QlPxCodec::decodeWithDayNumbers(QlPxField::timestamp(QStringLiteral("T")), bytes.constData());
    // An invalid expected value marks the rows where both ways of decoding must return an empty
    // variant.
    if (!expected.isValid()) {
        QVERIFY2(!value.isValid(), qPrintable(value.toString()));
        QVERIFY2(!day.isValid(), qPrintable(day.toString()));
        return;
    }
    QVERIFY(value.isValid());
    const QDateTime read = value.toDateTime();
    // Date and time are compared apart, which leaves the time zone out of the comparison.
    QCOMPARE(read.date(), expected.date());
    QCOMPARE(read.time(), expected.time());
    QCOMPARE(day.typeId(), int(QMetaType::Double));
    QCOMPARE(day.toDouble(), QlTDateTime::fromDateTime(expected));
}

void TestParadoxField::date_data()
{
    QTest::addColumn<qint64>("day");
    QTest::addColumn<QDate>("expected");   // invalid: no value

    QTest::newRow("1 January of year 1") << qint64(1) << QDate(1, 1, 1);
    QTest::newRow("ordinary") << dayOf(QDate(2003, 2, 28)) << QDate(2003, 2, 28);
    QTest::newRow("31 December 9999") << dayOf(QDate(9999, 12, 31)) << QDate(9999, 12, 31);
    QTest::newRow("day 0") << qint64(0) << QDate();
    QTest::newRow("negative") << qint64(-400) << QDate();
    QTest::newRow("year 10000") << dayOf(QDate(9999, 12, 31)) + 1 << QDate();
    // The largest signed 4-byte number, stored as four FF bytes.
    QTest::newRow("largest stored number") << qint64(2147483647) << QDate();
}

void TestParadoxField::date()
{
    QFETCH(qint64, day);
    QFETCH(QDate, expected);
    const QByteArray bytes = storedLong(day);
    const QVariant value = QlPxCodec::decode(QlPxField::date(QStringLiteral("D")), bytes.constData());
    const QVariant dayNumber = QlPxCodec::decodeWithDayNumbers(QlPxField::date(QStringLiteral("D")), bytes.constData());
    if (!expected.isValid()) {
        QVERIFY2(!value.isValid(), qPrintable(value.toString()));
        QVERIFY2(!dayNumber.isValid(), qPrintable(dayNumber.toString()));
        return;
    }
    QCOMPARE(value.toDate(), expected);
    QCOMPARE(dayNumber.toDouble(), QlTDateTime::fromDate(expected));
}

void TestParadoxField::integerFromHugeDouble_data()
{
    QTest::addColumn<QlPxField>("field");
    QTest::addColumn<double>("value");

    // 1e19 and 9.3e18 both exceed 2^63, so they fit neither the field nor a 64-bit integer on the
    // way to it.
    QTest::newRow("long, 1e19") << QlPxField::longInt(QStringLiteral("L")) << 1e19;
    QTest::newRow("long, -1e300") << QlPxField::longInt(QStringLiteral("L")) << -1e300;
    QTest::newRow("short, 9.3e18") << QlPxField::shortInt(QStringLiteral("S")) << 9.3e18;
}

void TestParadoxField::integerFromHugeDouble()
{
    QFETCH(QlPxField, field);
    QFETCH(double, value);
    QByteArray bytes(field.recordBytes(), '\x55');
    // Passes only if QlPxError is thrown; no exception or one of another type fails the row.
    QVERIFY_THROWS_EXCEPTION(QlPxError, QlPxCodec::encode(field, QVariant(value), bytes.data()));
}

QTEST_GUILESS_MAIN(TestParadoxField)
#include "tst_paradoxfield.moc"
