// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLDATAVALUE_H
#define QL_QLDATAVALUE_H

// The data sets' shared handling of values and statements: how a value is
// stored, read back and compared, and how statements are prepared and run.
// Used inside the platform library only.

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

class QSqlError;

namespace QlDataValue {

QString errorText(const QSqlError &error);
bool isNullValue(const QVariant &value);
bool isIntegral(const QVariant &value);
bool isFloating(const QVariant &value);
// The value as it goes to the database: SQL NULL as an invalid QVariant,
// dates as day numbers, booleans and all integers as 64-bit integers.
QVariant toStorage(const QVariant &value);
QString numberText(double value);
// Integer view of a stored value. Fractions round half to even, as the
// program's integer access to float columns always did.
qint64 toInteger(const QVariant &value);
// A number as toInteger rounds it: half to even, 0 when not finite or
// beyond 64 bits.
qint64 roundToInteger(double value);
double toFloat(const QVariant &value);
QString toText(const QVariant &value);
// Stored bytes as they are, other values as their text in UTF-8; null for
// a null value.
QByteArray toBytes(const QVariant &value);
double toDayNumber(const QVariant &value);
// Locate's comparison of a stored value with a wanted one already in its
// stored form (toStorage).
bool matchesStored(const QVariant &stored, const QVariant &wanted, int options);
bool matches(const QVariant &stored, const QVariant &wanted, int options);
// A whole number as a key of locate's map; false for anything else.
bool wholeNumber(const QVariant &value, qint64 &key);
QSqlQuery prepare(const QSqlDatabase &db, const QString &sql);
void execPrepared(QSqlQuery &query);
QVariant readValue(const QSqlQuery &query, int column);
// SQLite's order of values: NULL, numbers, text, blobs.
int storageClass(const QVariant &value);
int compareBytes(const QByteArray &a, const QByteArray &b);
bool isBuiltInCollation(const QString &collation);
// Compares two stored values the way SQLite orders them under one of its
// built-in collations (text as UTF-8 bytes; NOCASE folds ASCII letters only,
// RTRIM ignores trailing blanks).
int compareSqlValues(const QVariant &a, const QVariant &b, const QString &collation);

} // namespace QlDataValue

#endif
