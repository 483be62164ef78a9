// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlvaluerow.h"

#include "qlconfigstore.h"
#include "qldatarecord.h"
#include "qlvaluebytes.h"

#include <QtEndian>

// Keeps a row of 16-bit hundredths in a vector and moves it between memory and a database column.
// Set and SetF are the edits: they check the index, then the value, store it and notify the owner,
// while loads and copies write the vector directly. ReadColumn and WriteColumn sit on FromBytes
// and ToBytes, so the reading rule lives in one place.
TQlValueRow::TQlValueRow(int size, int reach, TQlDataRecord *owner)
    : m_values(size_t(size), 0), m_reach(reach), m_owner(owner)
{
    // reach must not exceed size: the loops over reach index the vector unchecked.
    Clear();
}

TQlValueRow::~TQlValueRow() = default;

int TQlValueRow::Get(int i) const
{
    return i >= 0 && i < m_reach ? m_values[size_t(i)] : 0;
}

double TQlValueRow::GetF(int i) const
{
    return i >= 0 && i < m_reach ? m_values[size_t(i)] / 100.0 : 0.0;
}

void TQlValueRow::Set(int i, int value)
{
    if (i < 0 || i >= m_reach)
        return;
    m_values[size_t(i)] = QlCheckedInt16(value);
    InvalidateRec();
}

void TQlValueRow::SetF(int i, double value)
{
    if (i < 0 || i >= m_reach)
        return;
    m_values[size_t(i)] = QlHundredthsOf(value);
    InvalidateRec();
}

void TQlValueRow::Clear()
{
    for (int i = 0; i < m_reach; ++i)
        m_values[size_t(i)] = -1;
}

void TQlValueRow::Assign(const TQlValueRow &source)
{
    // Indexes past the source's reach arrive as 0, not -1, because Get answers 0 there.
    for (int i = 0; i < m_reach; ++i)
        m_values[size_t(i)] = int16_t(source.Get(i));
}

bool TQlValueRow::IsDifferent(const TQlValueRow &other) const
{
    for (int i = 0; i < m_reach; ++i)
        if (Get(i) != other.Get(i))
            return true;
    return false;
}

QByteArray TQlValueRow::ToBytes() const
{
    return QlValuesToBytes(m_values.data(), Size());
}

void TQlValueRow::FromBytes(const QByteArray &bytes, bool exact)
{
    if (exact) {
        QlValuesFromBytes(bytes, m_values.data(), Size());
        return;
    }
    // Counts whole values: 5 bytes in a row of 4 give 2 values, the odd byte is dropped, and
    // values 2 and 3 become -1 if reachable, else 0.
    const int whole = int(std::min<qsizetype>(bytes.size() / 2, Size()));
    for (int i = 0; i < Size(); ++i) {
        if (i < whole)
            m_values[size_t(i)] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
        else
            m_values[size_t(i)] = i < m_reach ? -1 : 0;
    }
}

void TQlValueRow::InvalidateRec()
{
    if (m_owner)
        m_owner->InvalidateRecord();
}

void TQlValueRow::ReadColumn(const QlField &field, bool exact)
{
    try {
        FromBytes(field.isNull() ? QByteArray() : field.asBytes(), exact);
    } catch (...) {
        QlSetRepairState();
        throw;
    }
}

void TQlValueRow::WriteColumn(QlField field) const
{
    field.setAsBytes(ToBytes());
}
