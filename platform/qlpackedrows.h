// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPACKEDROWS_H
#define QL_QLPACKEDROWS_H

#include <QByteArray>
#include <QVariant>
#include <QVector>

// Rows of values packed one after another into a single buffer, for large
// data sets that are only read (the work tables of an import): a value takes
// its own bytes and one tag byte instead of a QVariant and, for text and
// bytes, a block of its own. Values come back as they went in: same type,
// null and empty kept apart.
class __attribute__((visibility("default"))) QlPackedRows
{
public:
    void reserve(qsizetype rows, qsizetype bytes);
    void append(const QVector<QVariant> &values);
    void clear();
    int size() const { return int(m_starts.size()); }
    bool isEmpty() const { return m_starts.isEmpty(); }
    int columnCount(int row) const;
    // Invalid past the end of the row.
    QVariant value(int row, int column) const;
    QVector<QVariant> row(int row) const;

private:
    // The position of a column's tag within the buffer; -1 past the row's end.
    qsizetype find(int row, int column) const;
    qsizetype skip(qsizetype at) const;   // the position of the next value
    QVariant decode(qsizetype at) const;

    QByteArray m_data;
    QVector<qsizetype> m_starts;   // where each row begins
};

#endif
