// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPACKEDROWS_H
#define QL_QLPACKEDROWS_H

#include "qlplatform_export.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

// Rows of values packed one after another into a single buffer, for large
// data sets that are only read (the work tables of an import): a value takes
// its own bytes and one tag byte instead of a QVariant and, for text and
// bytes, a block of its own. Values come back as they went in: same type,
// null and empty kept apart.
class QL_PLATFORM_EXPORT QlPackedRows
{
public:
    void append(const QVector<QVariant> &values);
    // A row value by value, without a QVariant for each: beginRow, one add
    // per column in order, endRow. A value comes back as append stores the
    // QVariant named beside each.
    void beginRow();
    void addNull();                                      // QVariant()
    void addInteger(qint64 value);                       // qlonglong
    void addDouble(double value);                        // double
    // Text whose characters are all below U+0100, one byte each (a QString,
    // empty but not null when size is 0).
    void addLatin1(const char *text, qsizetype size);
    void addBytes(const char *bytes, qsizetype size);    // QByteArray, not null
    void addValue(const QVariant &value);
    void endRow();
    void clear();
    int size() const { return int(m_starts.size()); }
    // The bytes the rows take (their buffer and their places in it).
    qsizetype byteSize() const;
    bool isEmpty() const { return m_starts.isEmpty(); }
    int columnCount(int row) const;
    // Invalid past the end of the row.
    QVariant value(int row, int column) const;
    QVector<QVariant> row(int row) const;
    // A value read as the data sets' fields read it (QlDataValue's
    // isNullValue, toInteger, toFloat, toDayNumber, toText, toBytes of
    // value()), without a QVariant where the stored type is the one asked
    // for: the record classes read work tables this way, row after row.
    bool isNull(int row, int column) const;
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    double dayNumber(int row, int column) const;
    QString text(int row, int column) const;
    QByteArray bytes(int row, int column) const;

private:
    struct Span
    {
        int chunk = -1;
        qsizetype at = 0;
        qsizetype size = 0;
    };

    // Where each value of a row lies: its columns are mostly read one
    // after another.
    struct Cached
    {
        int row = -1;
        QVector<const char *> columns;
    };

    const char *rowStart(int row) const;
    // The position of a column's tag within its row; null past the row's
    // end. cached keeps the places of the row's values.
    const char *find(int row, int column, Cached &cached) const;
    // The same, with a value that its base row holds looked up there.
    const char *valueAt(int row, int column) const;
    // The stored value at (row, column): the tag of its bytes, a reference
    // followed; null past the row's end.
    const char *storedAt(int row, int column) const;
    // A number stored as a float or double; other values go through convert.
    double floating(int row, int column, double (*convert)(const QVariant &)) const;
    QVariant decode(const char *at) const;

    // Rows never span two chunks, and a chunk never moves once filled: a
    // value can be compared with the one above it where it lies.
    QVector<QByteArray> m_chunks;
    QVector<quint32> m_starts;     // chunk << 18 | offset of each row
    QVector<Span> m_above;         // where each column's last stored value lies
    QByteArray m_scratch;
    QVector<qsizetype> m_ends;     // end of each value within m_scratch
    // The last base row: its index and its values as they were added.
    int m_baseRow = -1;
    QByteArray m_baseScratch;
    QVector<qsizetype> m_baseEnds;
    QVector<bool> m_fromBase;      // per column of the row being ended
    mutable Cached m_cached;       // the row read last
    mutable Cached m_cachedBase;   // the base row read last
};

#endif
