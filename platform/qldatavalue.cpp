// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldatavalue.h"

#include "qldataset.h"
#include "qlexception.h"
#include "qltdatetime.h"

#include <QDateTime>
#include <QSqlError>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QlDataValue {

// Converts values between the forms a data set holds and plain C++ types, compares them for locate
// and for sorting, and wraps prepared SQL so that failures become exceptions. toStorage brings a
// value into its stored form, which matchesStored expects of the wanted value. The conversions
// settle null first or on a fast path, then choose by the type held. Sorting ranks two values by
// storageClass before it looks at their contents. For SQL the order is prepare, execPrepared, then
// readValue once the query stands on a row. Nothing is kept between calls.
QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    return text;
}

bool isNullValue(const QVariant &value)
{
    // Looked at in place: a copy costs more than the question. A text or
    // bytes value made null holds a null one.
    const QMetaType type = value.metaType();
    if (!type.isValid())
        return true;
    // QVariant::isNull() does not ask a contained string or byte array whether it is null, so
    // these two are asked directly. An empty text that is not null counts as a value.
    switch (type.id()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    default:
        return value.isNull();
    }
}

// Bool is not in the list: toStorage has to turn it into 0 or 1 before it can be compared as a
// number.
bool isIntegral(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloating(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// The value as it goes to the database: SQL NULL as an invalid QVariant,
// dates as day numbers, booleans and all integers as 64-bit integers.
QVariant toStorage(const QVariant &value)
{
    // The kinds the setters store go through as they are.
    const int type = value.typeId();
    // A typed null of these two kinds also passes unchanged; isNullValue still recognises it.
    if (type == QMetaType::LongLong || type == QMetaType::Double)
        return value;
    if (isNullValue(value))
        return QVariant();
    switch (value.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.isValid() ? QVariant(QlTDateTime::fromDateTime(dateTime)) : QVariant();
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        return date.isValid() ? QVariant(QlTDateTime::fromDate(date)) : QVariant();
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        // A time becomes the fraction of a day: 18:00 is 64800000 ms, divided by 86400000 gives
        // 0.75.
        return time.isValid() ? QVariant(double(time.msecsSinceStartOfDay()) / 86400000.0) : QVariant();
    }
    case QMetaType::Bool:
        return QVariant(qlonglong(value.toBool() ? 1 : 0));
    case QMetaType::Float:
        return QVariant(value.toDouble());
    case QMetaType::QChar:
        return QVariant(QString(value.toChar()));
    default:
        break;
    }
    if (isIntegral(value))
        return QVariant(value.toLongLong());
    return value;
}

// Fifteen significant digits hide binary rounding noise, so 0.1 + 0.2 reads "0.3". Trailing zeros
// are dropped, and very large or small values come out with an exponent.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

// Integer view of a stored value. Fractions round half to even, as the
// program's integer access to float columns always did.
qint64 toInteger(const QVariant &value)
{
    // What the database answers for an integer column, read in place.
    if (value.typeId() == QMetaType::LongLong && !value.isNull())
        return *static_cast<const qlonglong *>(value.constData());
    if (isNullValue(value))
        return 0;
    if (isIntegral(value))
        return value.toLongLong();
    double d = 0.0;
    if (isFloating(value)) {
        d = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // Whole numbers are parsed as integers first, since a detour over double would turn
        // "9007199254740993" into ...992. A text like "2.5" fails here, is read as a double and
        // rounds to 2.
        const qint64 i = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return i;
        d = value.toString().trimmed().toDouble(&ok);
        if (!ok)
            return 0;
    } else {
        return value.toLongLong();
    }
    return roundToInteger(d);
}

qint64 roundToInteger(double d)
{
    if (!std::isfinite(d))
        return 0;
    // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and 3.5
    // gives 4.
    d = std::nearbyint(d);
    // The limit lies just inside the 64-bit range, because casting a double outside it is
    // undefined. Values beyond it answer 0 and are not clamped.
    if (d >= 9.2e18 || d <= -9.2e18)
        return 0;
    return qint64(d);
}

double toFloat(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double && !value.isNull())
        return *static_cast<const double *>(value.constData());
    if (isNullValue(value))
        return 0.0;
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        // The whole trimmed text must be a number: " 12.5 " gives 12.5, "12abc" gives 0.0.
        const double d = value.toString().trimmed().toDouble(&ok);
        return ok ? d : 0.0;
    }
    return value.toDouble();
}

QString toText(const QVariant &value)
{
    if (isNullValue(value))
        return QString();
    if (isFloating(value))
        return numberText(value.toDouble());
    // Latin-1 maps each byte to one character, so no byte value is lost. matchesStored goes the
    // opposite way with toLatin1.
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(value.toByteArray());
    return value.toString();
}

QByteArray toBytes(const QVariant &value)
{
    if (isNullValue(value))
        return QByteArray();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    // Other types go through their text form, so the number 2.5 becomes the three bytes "2.5";
    // text is encoded as UTF-8, not Latin-1.
    return toText(value).toUtf8();
}

double toDayNumber(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double && !value.isNull())
        return *static_cast<const double *>(value.constData());
    if (isNullValue(value))
        return 0.0;
    if (value.typeId() == QMetaType::QString) {
        // Day numbers are stored as numbers; a text that is one is taken as
        // well as an ISO date, so that hand-made rows still read.
        const QString text = value.toString().trimmed();
        // A number wins over a date: "45000.5" is taken as it is, while "2024-01-31" fails here
        // and goes on to the ISO forms. Text that fits none gives 0.0, the same answer as null.
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return d;
        const QDateTime dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (dateTime.isValid())
            return QlTDateTime::fromDateTime(dateTime);
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QlTDateTime::fromDate(date) : 0.0;
    }
    return toFloat(value);
}

// Locate's comparison of a stored value with a wanted one already in its
// stored form (toStorage).
bool matchesStored(const QVariant &stored, const QVariant &wanted, int options)
{
    const bool storedNull = isNullValue(stored);
    const bool wantedNull = isNullValue(wanted);
    // Null equals only null, and this is settled before the options count, so a partial key cannot
    // match a null.
    if (storedNull || wantedNull)
        return storedNull && wantedNull;

    const bool storedNumber = isIntegral(stored) || isFloating(stored);
    const bool wantedNumber = isIntegral(wanted) || isFloating(wanted);
    if (storedNumber) {
        // Two integers are compared as 64-bit values, because as doubles neighbours beyond 2^53
        // could appear equal.
        if (isIntegral(stored) && isIntegral(wanted))
            return stored.toLongLong() == wanted.toLongLong();
        if (wantedNumber)
            return stored.toDouble() == wanted.toDouble();
        // A wanted text is read as a number, so "07" finds a stored 7. The options have no effect
        // on stored numbers.
        bool ok = false;
        const double d = wanted.toString().trimmed().toDouble(&ok);
        if (ok)
            return stored.toDouble() == d;
        return toText(stored) == wanted.toString();
    }

    const Qt::CaseSensitivity cs = (options & QlDataSet::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = options & QlDataSet::PartialKey;
    // Bytes honour PartialKey but are always compared with exact case.
    if (stored.typeId() == QMetaType::QByteArray) {
        const QByteArray have = stored.toByteArray();
        const QByteArray want = wanted.typeId() == QMetaType::QByteArray ? wanted.toByteArray()
                                                                           : toText(wanted).toLatin1();
        return partial ? have.startsWith(want) : have == want;
    }
    // Here a wanted number becomes text instead: 7 finds a stored "7" but not "07".
    const QString have = toText(stored);
    const QString want = toText(wanted);
    return partial ? have.startsWith(want, cs) : have.compare(want, cs) == 0;
}

bool matches(const QVariant &stored, const QVariant &wanted, int options)
{
    // Converts the wanted value on every call; a loop over many rows can call toStorage once and
    // use matchesStored.
    return matchesStored(stored, toStorage(wanted), options);
}

// A whole number as a key of locate's map; false for anything else.
bool wholeNumber(const QVariant &value, qint64 &key)
{
    // 5 and 5.0 both give key 5, while 5.5 and the text "5" are refused and leave key untouched.
    // Null is not tested for here.
    if (isIntegral(value)) {
        key = value.toLongLong();
        return true;
    }
    if (isFloating(value)) {
        const double d = value.toDouble();
        // Beyond 2^53 a double no longer tells neighbouring integers apart.
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0) {
            key = qint64(d);
            return true;
        }
    }
    return false;
}

QSqlQuery prepare(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    // Must be set before prepare. The driver then need not cache rows, and the result can only be
    // walked forwards.
    query.setForwardOnly(true);
    // Both texts go into one arg() call, so a "%1" or "%2" inside the SQL or the message is not
    // replaced.
    if (!query.prepare(sql))
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), sql),
                              query.lastError().nativeErrorCode().toInt());
    return query;
}

void execPrepared(QSqlQuery &query)
{
    if (!query.exec())
        throw QlDatabaseError(QStringLiteral("%1\n%2").arg(errorText(query.lastError()), query.lastQuery()),
                              query.lastError().nativeErrorCode().toInt());
}

QVariant readValue(const QSqlQuery &query, int column)
{
    // SQL NULL becomes an invalid QVariant, the form toStorage uses, instead of a null that
    // carries the column's type.
    return query.isNull(column) ? QVariant() : query.value(column);
}

// SQLite's order of values: NULL, numbers, text, blobs.
int storageClass(const QVariant &value)
{
    if (isNullValue(value))
        return 0;
    // Integers and floats share a class, so that 2 and 2.5 are ordered by value.
    if (isIntegral(value) || isFloating(value))
        return 1;
    if (value.typeId() == QMetaType::QByteArray)
        return 3;
    return 2;
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    const int n = int(std::min(a.size(), b.size()));
    // memcmp compares bytes as unsigned. When the common part is equal the shorter one comes
    // first: "ab" before "abc".
    const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
    if (c != 0)
        return c < 0 ? -1 : 1;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// compareSqlValues reproduces only these three orders; text under another name would be compared
// as plain bytes there.
bool isBuiltInCollation(const QString &collation)
{
    return collation.compare(u"BINARY", Qt::CaseInsensitive) == 0
           || collation.compare(u"NOCASE", Qt::CaseInsensitive) == 0
           || collation.compare(u"RTRIM", Qt::CaseInsensitive) == 0;
}

// Compares two stored values the way SQLite orders them under one of its
// built-in collations (text as UTF-8 bytes; NOCASE folds ASCII letters only,
// RTRIM ignores trailing blanks).
int compareSqlValues(const QVariant &a, const QVariant &b, const QString &collation)
{
    const int ca = storageClass(a);
    const int cb = storageClass(b);
    // The class decides before the content, so the number 100 sorts before the text "1".
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0:
        return 0;
    case 1:
        if (isIntegral(a) && isIntegral(b)) {
            const qint64 x = a.toLongLong();
            const qint64 y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 3:
        return compareBytes(a.toByteArray(), b.toByteArray());
    default: {
        QByteArray x = a.toString().toUtf8();
        QByteArray y = b.toString().toUtf8();
        if (collation.compare(u"NOCASE", Qt::CaseInsensitive) == 0) {
            // Adding 32 turns 'A' (65) into 'a' (97). The UTF-8 bytes of other letters lie above
            // 127 and stay as they are, so "É" and "é" remain different.
            for (char &c : x)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
            for (char &c : y)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
        } else if (collation.compare(u"RTRIM", Qt::CaseInsensitive) == 0) {
            // Only the space character is cut, not tabs: "ab  " equals "ab".
            while (x.endsWith(' '))
                x.chop(1);
            while (y.endsWith(' '))
                y.chop(1);
        }
        return compareBytes(x, y);
    }
    }
}

} // namespace QlDataValue
