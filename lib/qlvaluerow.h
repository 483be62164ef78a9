// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLVALUEROW_H
#define QL_QLVALUEROW_H

#include "qldataset.h"
#include "qllib_export.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

class TQlDataRecord;

// A row of 16-bit values in hundredths (a wedge's densities, features) as a
// record holds it; -1 = no value. `size` values are stored; only the first
// `reach` are reachable through Get and Set and reset by Clear (the others
// are 0 and only carried along in the stored bytes).
//
// With an owner, Set tells the owner (InvalidateRecord); without one values
// change silently. Assign, Clear and FromBytes never tell the owner.
class QL_LIB_EXPORT TQlValueRow
{
public:
    TQlValueRow(int size, int reach, TQlDataRecord *owner = nullptr);
    virtual ~TQlValueRow();

    int Size() const { return int(m_values.size()); }
    int Reach() const { return m_reach; }
    TQlDataRecord *Owner() const { return m_owner; }
    void SetOwner(TQlDataRecord *owner) { m_owner = owner; }

    // The value (sign-extended), 0 outside 0..reach-1.
    int Get(int i) const;
    double GetF(int i) const;
    // Outside the reach nothing happens; a value that does not fit 16 bits
    // is a range error (QlException). SetF stores round(d x 100), half to
    // even.
    virtual void Set(int i, int value);
    virtual void SetF(int i, double value);
    // Every reachable value -1.
    void Clear();
    // The reachable values of a row of any size.
    void Assign(const TQlValueRow &source);
    bool IsDifferent(const TQlValueRow &other) const;

    // The raw image: every value, little-endian, index 0 first.
    QByteArray ToBytes() const;
    // Reads a stored image. exact: the column must hold exactly the image
    // (else QlDatabaseError; null reads as all -1). Not exact: up to the
    // image's size is copied and a shorter column leaves the remaining
    // values empty - a column of another width never reads past its end.
    void FromBytes(const QByteArray &bytes, bool exact);

    const int16_t *Data() const { return m_values.data(); }

protected:
    void InvalidateRec();
    // A stored column (null: every value empty) by the rule of FromBytes. A
    // column that cannot be read flags the database for repair at the next
    // start and throws (QlDatabaseError); the values are left as they were.
    void ReadColumn(const QlField &field, bool exact);
    void WriteColumn(QlField field) const;

private:
    std::vector<int16_t> m_values;
    int m_reach;
    TQlDataRecord *m_owner;
};

// What a row holds: the accessors keep the names the records use for it.
enum class TQlRowKind { Steps, Features };
// How a stored column is read: exactly the row's image, or up to its size
// (a column of another width, from older tables or export copies).
enum class TQlRowRead { Exact, UpToSize };

// Every value row of the modules - a wedge's steps, the aluminium steps,
// features - is an instance of this: `Stored` values in the column, the
// first `Reachable` of them in use. A record binds its rows by passing
// itself as the owner; a copy never takes the owner along.
template <TQlRowKind Kind, int Stored, int Reachable = Stored, TQlRowRead Rule = TQlRowRead::Exact>
class TQlValues : public TQlValueRow
{
    static_assert(Reachable > 0 && Reachable <= Stored);

public:
    static constexpr int Count = Reachable;
    static constexpr int StoredCount = Stored;
    static constexpr int ByteSize = 2 * Stored;

    explicit TQlValues(TQlDataRecord *owner = nullptr) : TQlValueRow(Stored, Reachable, owner) {}
    TQlValues(const TQlValues &source) : TQlValues() { Assign(source); }
    TQlValues &operator=(const TQlValues &source)
    {
        Assign(source);
        return *this;
    }

    using TQlValueRow::Assign;
    using TQlValueRow::FromBytes;
    using TQlValueRow::IsDifferent;
    // The whole stored image, the values beyond the reach too; the owner is
    // not told (a bulk copy is a load, not an edit).
    void Assign(const TQlValues &source)
    {
        if (&source != this)
            FromBytes(source.ToBytes(), true);
    }
    bool IsDifferent(const TQlValues &other) const { return ToBytes() != other.ToBytes(); }
    // A stored image by the row's reading rule.
    void FromBytes(const QByteArray &bytes) { FromBytes(bytes, Rule == TQlRowRead::Exact); }
    std::array<int16_t, Stored> Values() const
    {
        std::array<int16_t, Stored> values;
        std::copy_n(Data(), Stored, values.begin());
        return values;
    }

    // "No value" read as a density is -0.01: test the hundredths first.
    int GetSteps(int i) const requires(Kind == TQlRowKind::Steps) { return Get(i); }
    double GetStepsF(int i) const requires(Kind == TQlRowKind::Steps) { return GetF(i); }
    void SetSteps(int i, int value) requires(Kind == TQlRowKind::Steps) { Set(i, value); }
    void SetStepsF(int i, double value) requires(Kind == TQlRowKind::Steps) { SetF(i, value); }
    void ReadSteps(const QlField &field) requires(Kind == TQlRowKind::Steps) { ReadColumn(field, exact); }
    void WriteSteps(QlField field) const requires(Kind == TQlRowKind::Steps) { WriteColumn(field); }

    int GetFeatures(int i) const requires(Kind == TQlRowKind::Features) { return Get(i); }
    double GetFeaturesF(int i) const requires(Kind == TQlRowKind::Features) { return GetF(i); }
    void SetFeatures(int i, int value) requires(Kind == TQlRowKind::Features) { Set(i, value); }
    void SetFeaturesF(int i, double value) requires(Kind == TQlRowKind::Features) { SetF(i, value); }
    void ReadFeatures(const QlField &field) requires(Kind == TQlRowKind::Features) { ReadColumn(field, exact); }
    void WriteFeatures(QlField field) const requires(Kind == TQlRowKind::Features) { WriteColumn(field); }

private:
    static constexpr bool exact = Rule == TQlRowRead::Exact;
};

#endif
