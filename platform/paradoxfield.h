// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXFIELD_H
#define QL_PARADOXFIELD_H

#include "qlplatform_export.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>

// Field types of Paradox tables, with the codes the field descriptors carry.
enum class QlPxFieldType : quint8 {
    Alpha = 0x01,       // "A": text, Windows-1252, 1 to 255 bytes
    Date = 0x02,        // "D": day number
    Short = 0x03,       // "S": 16-bit integer
    Long = 0x04,        // "I": 32-bit integer
    Currency = 0x05,    // "$": double
    Number = 0x06,      // "N": double
    Logical = 0x09,     // "L"
    Memo = 0x0C,        // "M": text in the memo file, its start in the record
    Blob = 0x0D,        // "B": bytes in the memo file
    FmtMemo = 0x0E,     // "F"
    Ole = 0x0F,         // "O"
    Graphic = 0x10,     // "G"
    Time = 0x14,        // "T": milliseconds since midnight
    Timestamp = 0x15,   // "@": milliseconds since 1 January of year 1
    AutoInc = 0x16,     // "+": 32-bit integer counted by the table
    Bcd = 0x17,         // "#": read only, as raw bytes
    Bytes = 0x18,       // "Y": fixed binary, 1 to 255 bytes
};

// One field of a table. `size` is the number of bytes the field takes in a
// record, as the field descriptor stores it: for the memo and blob kinds that
// is the leader (the part of the value kept in the record) plus the 10 bytes
// that point into the memo file. For BCD the descriptor holds the number of
// decimals instead; the field always takes 17 bytes.
struct QL_PLATFORM_EXPORT QlPxField
{
    QString name;
    QlPxFieldType type = QlPxFieldType::Alpha;
    int size = 1;

    // The bytes this field takes in a record.
    int recordBytes() const;

    static QlPxField alpha(const QString &name, int length);
    static QlPxField shortInt(const QString &name);
    static QlPxField longInt(const QString &name);
    static QlPxField number(const QString &name);
    static QlPxField currency(const QString &name);
    static QlPxField date(const QString &name);
    static QlPxField time(const QString &name);
    static QlPxField timestamp(const QString &name);
    static QlPxField logical(const QString &name);
    static QlPxField autoInc(const QString &name);
    static QlPxField bytes(const QString &name, int length);
    // leader: bytes of the text kept in the record, 1 to 240.
    static QlPxField memo(const QString &name, int leader = 1);
    // leader: 0 to 240.
    static QlPxField blob(const QString &name, int leader = 0);

    bool operator==(const QlPxField &other) const = default;
};

// One record: a value per field, in field order. Null is an invalid QVariant.
// Value kinds by field type:
//   Alpha, Memo            QString
//   Short, Long, AutoInc   int
//   Number, Currency       double
//   Logical                bool
//   Date                   QDate
//   Time                   QTime (milliseconds kept)
//   Timestamp              QDateTime, the clock time as stored, no zone shift
//                          (local time; Qt::UTC for a clock time the local
//                          zone skips, as QlTDateTime does)
//   Blob, FmtMemo, Ole, Graphic, Bytes, Bcd   QByteArray
// The writer also takes a day number (double, days since 30 December 1899)
// for Date, Time (its fraction) and Timestamp, and QDateTime for Date.
using QlPxRecord = QVector<QVariant>;

namespace QlPxFieldTypes {

// "A", "N", ... as Paradox names the types; "?" for an unknown code.
QL_PLATFORM_EXPORT QString letter(QlPxFieldType type);
// Whether the code is a field type this layer knows.
QL_PLATFORM_EXPORT bool isKnown(int code);
// Memo, Blob, FmtMemo, Ole and Graphic: values that live in the memo file.
QL_PLATFORM_EXPORT bool isBlob(QlPxFieldType type);
// The fixed record size of a type, 0 for the types whose size is chosen.
QL_PLATFORM_EXPORT int fixedSize(QlPxFieldType type);

}

// Conversion between values and the bytes of a field in a record. Numbers are
// kept big-endian with the sign bit inverted (negative doubles wholly
// inverted), so that the bytes sort like the values; all-zero bytes are the
// blank (null) value of every type.
namespace QlPxCodec {

// Decodes a field of a fixed-size kind (everything but the blob kinds). A
// date, time or timestamp outside the years 1 to 9999 (or outside a day, for
// a time) is damaged and reads as null, as does a timestamp that is no
// finite number.
QL_PLATFORM_EXPORT QVariant decode(const QlPxField &field, const char *data);
// The same with dates, times and timestamps as day numbers (double), the
// clock values as stored: what QlTDateTime makes of what decode answers,
// without asking the local zone about each value.
QL_PLATFORM_EXPORT QVariant decodeWithDayNumbers(const QlPxField &field, const char *data);
// A field of a number kind as decodeWithDayNumbers answers it, without a
// QVariant: Short, Long, AutoInc and Logical (0 or 1) as whole numbers,
// Number and Currency as doubles, Date, Time and Timestamp as day numbers.
// Kind Other for the text, bytes and blob kinds.
struct Number
{
    enum Kind { Other, Null, Integer, Real };
    Kind kind = Other;
    qint64 integer = 0;
    double real = 0.0;
};
QL_PLATFORM_EXPORT Number decodeNumber(const QlPxField &field, const char *data);
// Encodes a value of a fixed-size kind into field.recordBytes() bytes. A null
// value writes zeros. Throws QlPxError (Unsupported) when the value does not
// fit the field: a text longer than an alpha field, bytes longer than a bytes
// field, a value of the wrong kind, a date outside the years 1 to 9999.
QL_PLATFORM_EXPORT void encode(const QlPxField &field, const QVariant &value,
                                                   char *data);

// The same for values held as they are written, without a QVariant each;
// the bytes and the refusals are those of encode for the same value.
// encodeInteger: a whole number (Short, Long, AutoInc; other kinds as
// encode takes a 64-bit integer). encodeNumber: a double (Number, Currency;
// a day number for Timestamp; other kinds as encode takes a double).
// encodeBytes: Windows-1252 text for Alpha, bytes for Bytes.
QL_PLATFORM_EXPORT void encodeInteger(const QlPxField &field, qint64 value, char *data);
QL_PLATFORM_EXPORT void encodeNumber(const QlPxField &field, double value, char *data);
QL_PLATFORM_EXPORT void encodeBytes(const QlPxField &field, const char *bytes, qsizetype size, char *data);

// Paradox day numbers (1 = 1 January of year 1) and the program's day numbers.
QL_PLATFORM_EXPORT qint32 dayFromDate(const QDate &date);
QL_PLATFORM_EXPORT QDate dateFromDay(qint32 day);

}

#endif
