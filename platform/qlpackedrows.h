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
    bool isEmpty() const { return m_starts.isEmpty(); }
    int columnCount(int row) const;
    // Invalid past the end of the row.
    QVariant value(int row, int column) const;
    QVector<QVariant> row(int row) const;

private:
    struct Span
    {
        int chunk = -1;
        qsizetype at = 0;
        qsizetype size = 0;
    };

    const char *rowStart(int row) const;
    // The position of a column's tag within its row; null past the row's end.
    const char *find(int row, int column) const;
    QVariant decode(const char *at) const;

    // Rows never span two chunks, and a chunk never moves once filled: a
    // value can be compared with the one above it where it lies.
    QVector<QByteArray> m_chunks;
    QVector<quint64> m_starts;     // chunk << 32 | offset of each row
    QVector<Span> m_above;         // where each column's last stored value lies
    QByteArray m_scratch;
    QVector<qsizetype> m_ends;     // end of each value within m_scratch
    // Where each value of the row read last lies: its columns are mostly
    // read one after another.
    mutable int m_cachedRow = -1;
    mutable QVector<const char *> m_cachedColumns;
};

#endif
