// SPDX-License-Identifier: LicenseRef-Proprietary
#include "paradoxfield.h"

#include "paradoxerror.h"
#include "qlcp1252.h"
#include "qltdatetime.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// Julian day of 31 December of year 0, so that 1 January of year 1 is day 1.
constexpr qint64 JulianDayZero = 1721425;
// 24 * 60 * 60 * 1000. It is also the exclusive upper limit of a stored time of day.
constexpr qint64 MsPerDay = 86400000;
// Day numbers of 1 January of year 1 and 31 December of year 9999: the years
// a stored date or timestamp may name. Anything outside is a damaged value.
constexpr qint64 FirstDay = 1;
// 9999 * 365 days plus 2424 leap days (2499 - 99 + 24).
constexpr qint64 LastDay = 3652059;

// Does not return; the converters below rely on this and carry on after a call as if the value
// were good.
[[noreturn]] void unsupported(const QlPxField &field, const QString &why)
{
    throw QlPxError(QlPxError::Unsupported,
                    QStringLiteral("Field \"%1\": %2").arg(field.name, why));
}

// A field of zero bytes is blank. Decoders ask this first, because the same bytes read as a short
// integer would give -32768.
bool allZero(const char *data, int n)
{
    for (int i = 0; i < n; ++i) {
        if (data[i] != 0)
            return false;
    }
    return true;
}

// Integers: big-endian two's complement with the sign bit inverted.
qint64 readInt(const char *data, int n)
{
    // The bytes 80 05 give 0x8005, and inverting the sign bit leaves 5. The bytes 7F FF become
    // 0xFFFF, which the sign extension turns into -1.
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | quint8(data[i]);
    const quint64 signBit = quint64(1) << (n * 8 - 1);
    v ^= signBit;
    // Sign-extend from n bytes.
    if (v & signBit)
        v |= ~((signBit << 1) - 1);
    return qint64(v);
}

// The reverse of readInt, filled from the last byte forward: 5 in two bytes becomes 80 05. Bits
// above n bytes are dropped silently, so the caller has to check the range first.
void writeInt(char *data, int n, qint64 value)
{
    quint64 v = quint64(value) ^ (quint64(1) << (n * 8 - 1));
    for (int i = n - 1; i >= 0; --i) {
        data[i] = char(v & 0xFF);
        v >>= 8;
    }
}

// Doubles: big-endian; a positive value gets its sign bit set, a negative one
// is inverted as a whole, so that the bytes sort like the numbers.
double readDouble(const char *data)
{
    // A set top bit marks a value that was not negative. 1.0 is 3F F0 followed by zeros in IEEE
    // form and is stored as BF F0 followed by zeros.
    quint64 v = qFromBigEndian<quint64>(data);
    if (v & (quint64(1) << 63))
        v &= ~(quint64(1) << 63);
    else
        v = ~v;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// -1.0 is BF F0 followed by zeros and is stored as 40 0F followed by FF bytes, which sorts before
// the BF F0 of 1.0. Callers keep NaN and infinity out.
void writeDouble(char *data, double value)
{
    quint64 v;
    std::memcpy(&v, &value, sizeof v);
    if (v & (quint64(1) << 63))
        v = ~v;
    else
        v |= quint64(1) << 63;
    qToBigEndian<quint64>(v, data);
}

// Converts without rounding: 2.0 gives 2 and 2.5 is refused. Whether the number fits the field is
// left to encodeInteger.
qint64 toInteger(const QlPxField &field, const QVariant &value)
{
    bool ok = false;
    qint64 v = 0;
    switch (value.metaType().id()) {
    // The common integers straight, without a conversion.
    case QMetaType::Int:
        return *static_cast<const int *>(value.constData());
    case QMetaType::LongLong:
        return *static_cast<const qlonglong *>(value.constData());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d) || d != std::trunc(d))
            unsupported(field, QStringLiteral("%1 is not a whole number").arg(d));
        // Checked before the conversion: a double beyond the 64-bit range
        // has no integer value to convert to.
        ok = d >= -9.2e18 && d <= 9.2e18;
        // A double beyond the range leaves ok false, and the common check after the switch throws.
        if (ok)
            v = qint64(d);
        break;
    }
    default:
        // Other types go through Qt's conversion, so the text "12" is taken and text that is no
        // number is refused through ok.
        v = value.toLongLong(&ok);
    }
    if (!ok)
        unsupported(field, QStringLiteral("\"%1\" is not a whole number").arg(value.toString()));
    return v;
}

// NaN and infinity are refused for a double as well as for a converted value, so neither reaches
// writeDouble from here.
double toDouble(const QlPxField &field, const QVariant &value)
{
    bool ok = value.metaType().id() == QMetaType::Double;
    const double d = ok ? *static_cast<const double *>(value.constData()) : value.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        unsupported(field, QStringLiteral("\"%1\" is not a finite number").arg(value.toString()));
    return d;
}

// These types are read as a day number: whole days, with the time of day as the fraction. Text is
// not among them, so the date converters refuse it.
bool isDayNumber(const QVariant &value)
{
    const int id = value.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Int
           || id == QMetaType::LongLong;
}

// Takes a date, the date part of a date and time, or a day number; a time of day is dropped.
QDate toDate(const QlPxField &field, const QVariant &value)
{
    QDate date;
    if (value.metaType().id() == QMetaType::QDate)
        date = value.toDate();
    else if (value.metaType().id() == QMetaType::QDateTime)
        date = value.toDateTime().date();
    else if (isDayNumber(value))
        date = QlTDateTime::toDate(value.toDouble());
    else
        unsupported(field, QStringLiteral("\"%1\" is not a date").arg(value.toString()));
    // Matches the limits FirstDay to LastDay of the readers. A date outside them would be written
    // and then read back as null.
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        unsupported(field, QStringLiteral("the date is outside the years 1 to 9999"));
    return date;
}

// Takes the clock time alone; the date of a date and time or the whole days of a day number are
// dropped.
QTime toTime(const QlPxField &field, const QVariant &value)
{
    QTime time;
    if (value.metaType().id() == QMetaType::QTime)
        time = value.toTime();
    else if (value.metaType().id() == QMetaType::QDateTime)
        time = value.toDateTime().time();
    else if (isDayNumber(value))
        time = QlTDateTime::toDateTime(value.toDouble()).time();
    else
        unsupported(field, QStringLiteral("\"%1\" is not a time").arg(value.toString()));
    if (!time.isValid())
        unsupported(field, QStringLiteral("the time is not valid"));
    return time;
}

// A plain date gets midnight as its time.
QDateTime toDateTime(const QlPxField &field, const QVariant &value)
{
    QDateTime dt;
    if (value.metaType().id() == QMetaType::QDateTime)
        dt = value.toDateTime();
    else if (value.metaType().id() == QMetaType::QDate)
        dt = QDateTime(value.toDate(), QTime(0, 0));
    else if (isDayNumber(value))
        dt = QlTDateTime::toDateTime(value.toDouble());
    else
        unsupported(field, QStringLiteral("\"%1\" is not a date and time").arg(value.toString()));
    if (!dt.isValid() || dt.date().year() < 1 || dt.date().year() > 9999)
        unsupported(field, QStringLiteral("the date is outside the years 1 to 9999"));
    return dt;
}

// The date and the milliseconds since its midnight of a stored timestamp;
// false for a damaged one. Milliseconds since the start of day 0, checked as
// a double first: a value beyond the years 1 to 9999 (or beyond any integer)
// is no value, not a number to round and split into days.
bool timestampParts(const char *data, QDate *date, int *msecs)
{
    // The limits are about 3.2e14 at most, well below 2^53, so they are exact as doubles.
    const double value = readDouble(data);
    if (!std::isfinite(value) || value < double(FirstDay * MsPerDay) || value >= double((LastDay + 1) * MsPerDay))
        return false;
    const qint64 ms = qint64(std::llround(value));
    const qint64 day = ms / MsPerDay;
    // Rounding can lift a value just below the upper limit onto midnight of the following day, so
    // the day is checked again.
    if (day > LastDay)
        return false;
    const QDate d = QDate::fromJulianDay(day + JulianDayZero);
    if (!d.isValid())
        return false;
    *date = d;
    *msecs = int(ms - day * MsPerDay);
    return true;
}

// The clock time as stored: local time, or UTC where the local zone skips it.
QDateTime clockTime(const QDate &date, const QTime &time)
{
    // In the hour skipped when clocks go forward, the local value may be invalid or moved to
    // another time. Comparing date and time with the input catches both cases, and UTC keeps the
    // stored digits.
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid() && local.time() == time && local.date() == date)
        return local;
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

// Bytes the field takes in a record. The type decides this wherever it has a fixed width; size
// counts only for the others, such as Alpha, Bytes and the blob kinds.
int QlPxField::recordBytes() const
{
    if (type == QlPxFieldType::Bcd)
        return 17;
    const int fixed = QlPxFieldTypes::fixedSize(type);
    return fixed ? fixed : size;
}

// The length is in bytes. Text is stored as Windows-1252 with one byte per character, so it is the
// number of characters too.
QlPxField QlPxField::alpha(const QString &name, int length)
{
    return {name, QlPxFieldType::Alpha, length};
}
// The sizes given by the fixed-width factories agree with fixedSize, so size and recordBytes are
// the same for these fields.
QlPxField QlPxField::shortInt(const QString &name)
{
    return {name, QlPxFieldType::Short, 2};
}
QlPxField QlPxField::longInt(const QString &name)
{
    return {name, QlPxFieldType::Long, 4};
}
QlPxField QlPxField::number(const QString &name)
{
    return {name, QlPxFieldType::Number, 8};
}
QlPxField QlPxField::currency(const QString &name)
{
    return {name, QlPxFieldType::Currency, 8};
}
QlPxField QlPxField::date(const QString &name)
{
    return {name, QlPxFieldType::Date, 4};
}
QlPxField QlPxField::time(const QString &name)
{
    return {name, QlPxFieldType::Time, 4};
}
QlPxField QlPxField::timestamp(const QString &name)
{
    return {name, QlPxFieldType::Timestamp, 8};
}
QlPxField QlPxField::logical(const QString &name)
{
    return {name, QlPxFieldType::Logical, 1};
}
QlPxField QlPxField::autoInc(const QString &name)
{
    return {name, QlPxFieldType::AutoInc, 4};
}
QlPxField QlPxField::bytes(const QString &name, int length)
{
    return {name, QlPxFieldType::Bytes, length};
}
// The field also holds the 10-byte trailer with pointer and length: a leader of 240 makes a size
// of 250. QlPxBlobField subtracts the 10 again.
QlPxField QlPxField::memo(const QString &name, int leader)
{
    return {name, QlPxFieldType::Memo, leader + 10};
}
QlPxField QlPxField::blob(const QString &name, int leader)
{
    return {name, QlPxFieldType::Blob, leader + 10};
}

namespace QlPxFieldTypes {

// The switch has no default, so a code that is none of the enumerators ends at the "?" below.
QString letter(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::Alpha: return QStringLiteral("A");
    case QlPxFieldType::Date: return QStringLiteral("D");
    case QlPxFieldType::Short: return QStringLiteral("S");
    case QlPxFieldType::Long: return QStringLiteral("I");
    case QlPxFieldType::Currency: return QStringLiteral("$");
    case QlPxFieldType::Number: return QStringLiteral("N");
    case QlPxFieldType::Logical: return QStringLiteral("L");
    case QlPxFieldType::Memo: return QStringLiteral("M");
    case QlPxFieldType::Blob: return QStringLiteral("B");
    case QlPxFieldType::FmtMemo: return QStringLiteral("F");
    case QlPxFieldType::Ole: return QStringLiteral("O");
    case QlPxFieldType::Graphic: return QStringLiteral("G");
    case QlPxFieldType::Time: return QStringLiteral("T");
    case QlPxFieldType::Timestamp: return QStringLiteral("@");
    case QlPxFieldType::AutoInc: return QStringLiteral("+");
    case QlPxFieldType::Bcd: return QStringLiteral("#");
    case QlPxFieldType::Bytes: return QStringLiteral("Y");
    }
    return QStringLiteral("?");
}

// Takes a plain number, so a code can be tested before it is cast to QlPxFieldType. Gaps such as
// 0x07 are refused.
bool isKnown(int code)
{
    switch (code) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x09:
    case 0x0C: case 0x0D: case 0x0E: case 0x0F: case 0x10:
    case 0x14: case 0x15: case 0x16: case 0x17: case 0x18:
        return true;
    default:
        return false;
    }
}

// QlPxCodec returns the record bytes of these kinds undecoded and refuses to encode them.
bool isBlob(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::Memo:
    case QlPxFieldType::Blob:
    case QlPxFieldType::FmtMemo:
    case QlPxFieldType::Ole:
    case QlPxFieldType::Graphic:
        return true;
    default:
        return false;
    }
}

// 0 means that the type does not fix the width, and recordBytes then uses the size of the field.
int fixedSize(QlPxFieldType type)
{
    switch (type) {
    case QlPxFieldType::Date:
    case QlPxFieldType::Long:
    case QlPxFieldType::Time:
    case QlPxFieldType::AutoInc:
        return 4;
    case QlPxFieldType::Short:
        return 2;
    case QlPxFieldType::Currency:
    case QlPxFieldType::Number:
    case QlPxFieldType::Timestamp:
        return 8;
    case QlPxFieldType::Logical:
        return 1;
    case QlPxFieldType::Bcd:
        return 17;
    default:
        return 0;
    }
}

} // namespace QlPxFieldTypes

namespace QlPxCodec {

// 1 January 2000 has Julian day 2451545 and so becomes day 730120.
qint32 dayFromDate(const QDate &date)
{
    return qint32(date.toJulianDay() - JulianDayZero);
}

QDate dateFromDay(qint32 day)
{
    // The day is widened before the addition, so no 32-bit value can overflow it.
    return QDate::fromJulianDay(qint64(day) + JulianDayZero);
}

// Blank fields and dates, times or timestamps outside their range all come back as an invalid
// QVariant; the caller cannot tell a blank from a damaged value.
QVariant decode(const QlPxField &field, const char *data)
{
    const int n = field.recordBytes();
    if (allZero(data, n))
        return {};
    switch (field.type) {
    case QlPxFieldType::Alpha: {
        // Text that fills the field has no terminating zero, so the search stops at the field
        // width.
        const int len = int(qstrnlen(data, uint(n)));
        return QlCp1252::toUnicode(QByteArray(data, len));
    }
    case QlPxFieldType::Short:
        return int(readInt(data, 2));
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
        return int(readInt(data, 4));
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        return readDouble(data);
    case QlPxFieldType::Logical:
        // The top bit marks the field as filled and is masked off: 0x80 is false and 0x81 is true.
        return (quint8(data[0]) & 0x7F) != 0;
    case QlPxFieldType::Date: {
        const qint64 day = readInt(data, 4);
        // Checked while still 64-bit, before the day is narrowed and made a date.
        if (day < FirstDay || day > LastDay)
            return {};
        const QDate date = dateFromDay(qint32(day));
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case QlPxFieldType::Time: {
        const qint64 ms = readInt(data, 4);
        if (ms < 0 || ms >= MsPerDay)
            return {};
        return QTime::fromMSecsSinceStartOfDay(int(ms));
    }
    case QlPxFieldType::Timestamp: {
        QDate date;
        int ms = 0;
        if (!timestampParts(data, &date, &ms))
            return {};
        return clockTime(date, QTime::fromMSecsSinceStartOfDay(ms));
    }
    // All n bytes are returned, padding zeros included, because the record does not keep the
    // length that was written.
    case QlPxFieldType::Bytes:
    case QlPxFieldType::Bcd:
        return QByteArray(data, n);
    default:
        // The blob kinds need the memo file; their readers decode them.
        return QByteArray(data, n);
    }
}

// Reads a field as a plain number without a QVariant. Dates, times and timestamps come out as real
// day numbers, while integers and logicals stay whole.
Number decodeNumber(const QlPxField &field, const char *data)
{
    Number number;
    // Both helpers fill the captured number and return a copy, so kind and value are set together.
    auto whole = [&](qint64 value) {
        number.kind = Number::Integer;
        number.integer = value;
        return number;
    };
    auto real = [&](double value) {
        number.kind = Number::Real;
        number.real = value;
        return number;
    };
    switch (field.type) {
    case QlPxFieldType::Short:
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
    case QlPxFieldType::Logical:
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
    case QlPxFieldType::Date:
    case QlPxFieldType::Time:
    case QlPxFieldType::Timestamp:
        break;
    default:
        // Types without a numeric reading leave before kind is set to Null, so the result is the
        // number as constructed.
        return number;
    }
    const int n = field.recordBytes();
    // The answer for a blank field, and also for each range check below that fails.
    number.kind = Number::Null;
    if (allZero(data, n))
        return number;
    switch (field.type) {
    case QlPxFieldType::Short:
        return whole(readInt(data, 2));
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
        return whole(readInt(data, 4));
    case QlPxFieldType::Logical:
        return whole((quint8(data[0]) & 0x7F) != 0 ? 1 : 0);
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        return real(readDouble(data));
    case QlPxFieldType::Date: {
        const qint64 day = readInt(data, 4);
        if (day < FirstDay || day > LastDay)
            return number;
        const QDate date = dateFromDay(qint32(day));
        return date.isValid() ? real(QlTDateTime::fromDate(date)) : number;
    }
    case QlPxFieldType::Time: {
        const qint64 ms = readInt(data, 4);
        if (ms < 0 || ms >= MsPerDay)
            return number;
        // Six hours are 21600000 ms, which gives 0.25.
        return real(double(ms) / double(MsPerDay));
    }
    // Only timestamps get here: the first switch has turned away the other types without a case
    // above.
    default: {
        QDate date;
        int ms = 0;
        if (!timestampParts(data, &date, &ms))
            return number;
        // As QlTDateTime::fromDateTime counts the clock time.
        const double days = QlTDateTime::fromDate(date);
        const double fraction = double(ms) / double(MsPerDay);
        // The fraction counts away from zero on negative days as well: 6:00 on day -2 is -2.25,
        // not -1.75.
        return real(days < 0 ? days - fraction : days + fraction);
    }
    }
}

// Like decode, except that the three date and time types give a double. Their blank or damaged
// values give an invalid QVariant.
QVariant decodeWithDayNumbers(const QlPxField &field, const char *data)
{
    switch (field.type) {
    case QlPxFieldType::Date:
    case QlPxFieldType::Time:
    case QlPxFieldType::Timestamp: {
        const Number number = decodeNumber(field, data);
        return number.kind == Number::Real ? QVariant(number.real) : QVariant();
    }
    default:
        return decode(field, data);
    }
}

// Writes a whole number straight into the three integer types, with the range check that writeInt
// lacks.
void encodeInteger(const QlPxField &field, qint64 v, char *data)
{
    const int n = field.recordBytes();
    switch (field.type) {
    case QlPxFieldType::Short:
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc: {
        // The smallest value of each width is the blank value: it would read
        // back as null.
        const qint64 limit = field.type == QlPxFieldType::Short ? 32767 : 2147483647;
        // Inverting the sign bit of -32768 would give the bytes 00 00, the same as a blank, so a
        // short field ends at -32767.
        if (v < -limit || v > limit)
            unsupported(field, QStringLiteral("%1 is outside -%2 to %2").arg(v).arg(limit));
        std::memset(data, 0, size_t(n));
        writeInt(data, n, v);
        return;
    }
    default:
        // This does not loop: encode calls back here only for the three integer types handled
        // above.
        encode(field, QVariant(qlonglong(v)), data);
    }
}

// Numbers and timestamps are written directly; other types take the way through encode, which does
// not call this function.
void encodeNumber(const QlPxField &field, double value, char *data)
{
    switch (field.type) {
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        if (!std::isfinite(value))
            unsupported(field, QStringLiteral("\"%1\" is not a finite number").arg(value));
        writeDouble(data, value);
        return;
    case QlPxFieldType::Timestamp: {
        // A day number gives its clock date and time directly; going through
        // a local QDateTime would ask the time zone for every value.
        QDate day;
        int msecs = 0;
        // split answers false for a value it cannot turn into a day and milliseconds.
        if (!QlTDateTime::split(value, &day, &msecs))
            unsupported(field, QStringLiteral("the date is outside the years 1 to 9999"));
        // The day is widened before multiplying: day 730120 gives about 6.3e13 ms, far beyond 32
        // bits but still exact as a double.
        writeDouble(data, double(qint64(dayFromDate(day)) * MsPerDay + msecs));
        return;
    }
    default:
        encode(field, QVariant(value), data);
    }
}

// Takes bytes that are already in the stored form, so text must be Windows-1252. Bytes that are
// too long are refused, not cut, and shorter ones are padded with zeros.
void encodeBytes(const QlPxField &field, const char *bytes, qsizetype size, char *data)
{
    const int n = field.recordBytes();
    if (field.type != QlPxFieldType::Alpha && field.type != QlPxFieldType::Bytes)
        unsupported(field, QStringLiteral("values of type %1 are not written from bytes")
                               .arg(QlPxFieldTypes::letter(field.type)));
    if (size > n) {
        if (field.type == QlPxFieldType::Alpha)
            unsupported(field, QStringLiteral("the text \"%1\" is longer than %2 characters")
                                   .arg(QlCp1252::toUnicode(QByteArray(bytes, size))).arg(n));
        unsupported(field, QStringLiteral("%1 bytes do not fit into %2").arg(size).arg(n));
    }
    std::memset(data, 0, size_t(n));
    // With no bytes the pointer may be null, which memcpy does not allow even for a size of 0.
    if (size > 0)
        std::memcpy(data, bytes, size_t(size));
}

// Clears the field first, so a null value is finished at once as a blank and shorter values need
// no padding. The field is already cleared when a conversion throws.
void encode(const QlPxField &field, const QVariant &value, char *data)
{
    const int n = field.recordBytes();
    std::memset(data, 0, size_t(n));
    if (!value.isValid() || value.isNull())
        return;
    switch (field.type) {
    case QlPxFieldType::Alpha: {
        const QByteArray bytes = QlCp1252::fromUnicode(value.toString());
        // Measured after the conversion, because the field width counts stored bytes and not
        // QString units.
        if (bytes.size() > n)
            unsupported(field, QStringLiteral("the text \"%1\" is longer than %2 characters")
                                   .arg(value.toString()).arg(n));
        std::memcpy(data, bytes.constData(), size_t(bytes.size()));
        return;
    }
    case QlPxFieldType::Short:
    case QlPxFieldType::Long:
    case QlPxFieldType::AutoInc:
        // toInteger settles that the value is whole, encodeInteger that it fits the width.
        encodeInteger(field, toInteger(field, value), data);
        return;
    case QlPxFieldType::Number:
    case QlPxFieldType::Currency:
        writeDouble(data, toDouble(field, value));
        return;
    case QlPxFieldType::Logical:
        // False is written as 0x80, because a zero byte would read back as null.
        data[0] = char(value.toBool() ? 0x81 : 0x80);
        return;
    case QlPxFieldType::Date:
        writeInt(data, 4, dayFromDate(toDate(field, value)));
        return;
    case QlPxFieldType::Time:
        // Midnight is 0 ms and is stored as 80 00 00 00, so it stays distinct from a blank field.
        writeInt(data, 4, toTime(field, value).msecsSinceStartOfDay());
        return;
    case QlPxFieldType::Timestamp: {
        QDate day;
        int msecs = 0;
        // A day number is split without building a QDateTime. If split refuses it, toDateTime
        // below gets the value and either converts it or throws.
        if (isDayNumber(value) && QlTDateTime::split(value.toDouble(), &day, &msecs)) {
            writeDouble(data, double(qint64(dayFromDate(day)) * MsPerDay + msecs));
            return;
        }
        const QDateTime dt = toDateTime(field, value);
        // Date and clock time are taken as they read in the value's own time zone; nothing is
        // converted to UTC.
        const qint64 ms = qint64(dayFromDate(dt.date())) * MsPerDay
                          + dt.time().msecsSinceStartOfDay();
        writeDouble(data, double(ms));
        return;
    }
    case QlPxFieldType::Bytes: {
        // Text is not converted on the quiet: only a real QByteArray is accepted for a bytes
        // field.
        if (value.metaType().id() != QMetaType::QByteArray)
            unsupported(field, QStringLiteral("the value is not a byte array"));
        const QByteArray bytes = value.toByteArray();
        encodeBytes(field, bytes.constData(), bytes.size(), data);
        return;
    }
    default:
        // Bcd fields end here, as do the memo and blob kinds; Memo and Blob values are written by
        // QlPxBlobField, which has the memo file at hand.
        unsupported(field, QStringLiteral("values of type %1 are not written here")
                               .arg(QlPxFieldTypes::letter(field.type)));
    }
}

} // namespace QlPxCodec
