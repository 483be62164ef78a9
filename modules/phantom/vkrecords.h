// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKRECORDS_H
#define QL_VKRECORDS_H

#include "mammoprocessor.h"
#include "mammounit.h"
#include "qldatarecord.h"
#include "vkvalues.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class QlDataSet;

namespace Varm {

// A value of a floating-point column without a value, and of an empty cell
// of a unit's correction table.
constexpr double VKNoFloat = -2147483647.0;
constexpr int16_t VKNoKorr = -32001;

// One row of a phantom table held in memory: the shared record base
// (qldatarecord.h) with the readers of older export formats. A record that
// reads no row or fails to read keeps the flags its clearing set (new and
// changed), except where a class says otherwise; a cursor past the last row
// holds no row.
class TVKDataRecord : public TQlDataRecord
{
public:
    using ChangeHandler = std::function<void(TVKDataRecord *sender)>;

    void SetOnChange(ChangeHandler handler)
    {
        if (!handler)
            return TQlDataRecord::SetOnChange({});
        TQlDataRecord::SetOnChange([handler = std::move(handler)](TQlDataRecord *sender) {
            handler(static_cast<TVKDataRecord *>(sender));
        });
    }
    // Readers of rows of older export formats; a class without its own
    // reader for a format throws QlException.
    virtual void read_expv4_Fields(QlDataSet &dataSet);
    virtual void read_expv5_Fields(QlDataSet &dataSet);
    // Only the unit and the daily test copy; the others throw QlException.
    void Assign(const TQlDataRecord &other) override;

protected:
    bool KeepFlagsOnEmptyRead() const override { return true; }
    bool HasRowToRead(const QlDataSet &dataSet) const override;
};

// The number of set bits of a feature mask.
int32_t VKBitCount(int32_t mask);

// A group of units (table mag).
class TVKGroup : public TVKDataRecord
{
public:
    void ReadFields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override { return m_name; }

    const QString &Name() const { return m_name; }
    void SetName(const QString &value) { Store(m_name, value); }

protected:
    // A group that cannot be read is emptied without becoming new or changed.
    void ReadNoRow() override;
    void ReadFailed(const std::exception &) override;
    void ClearFields() override { m_name.clear(); }

private:
    QString m_name;
};

// A film processor of a unit (table maem) with its link to a
// film-processing configuration. A row of an older export has no MeFVConfID:
// the link stays as it was. Saving a changed processor whose row has gone
// stores it again; undoing one that was never stored clears it.
class TVKEntw : public TQlMammoProcessor<TVKDataRecord>
{
public:
    TVKEntw();

    // Inserts or updates the record's row of maem when it is new or changed.
    void SaveChanges();
    // Reads the record's row back when it is new or changed; a record whose
    // row does not exist (never saved) is cleared.
    void UndoChanges();
};

// A mammography unit (table maanl) with its processors, reference wedge
// curves, tolerances and correction table.
class TVKMammo : public TVKDataRecord, public TQlMammoUnitSetUp, public TQlMammoProcessorList<TVKEntw>
{
public:
    static constexpr int KorrCount = 10;   // correction steps -4..+5
    using KorrArray = std::array<int16_t, KorrCount>;

    TVKMammo();
    ~TVKMammo() override;

    void ReadFields(QlDataSet &dataSet) override;
    // Rows of exports of formats 3 and 4: the correction table is built from
    // the two correction ranges.
    void read_expv4_Fields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override { return Name(); }
    // Keys, note, values, tolerances, feature set, wedge references and the
    // correction table; not the processors and not the flags.
    void Assign(const TQlDataRecord &other) override;

    TVKTols &Tols() { return m_tols; }
    const TVKTols &Tols() const { return m_tols; }
    int32_t ActFeat() const { return m_actFeat; }
    TVKDBSteps &Ref21() { return m_ref21; }
    const TVKDBSteps &Ref21() const { return m_ref21; }
    TVKDBAlSteps &Ref10() { return m_ref10; }
    const TVKDBAlSteps &Ref10() const { return m_ref10; }
    const KorrArray &KorrAnlage() const { return m_korrAnlage; }
    const KorrArray &KorrRelOD() const { return m_korrRelOD; }

    // Without signalling a change.
    void SetActFeat(int32_t value) { m_actFeat = value; }

    // Exposure setting of correction cell step (0..9) in its unit; VKNoFloat
    // for an empty cell or another index.
    double GetKorrAnlage(int step) const;
    // Hundredths, the exact stored value; VKNoKorr for an empty cell or
    // another index.
    void SetKorrAnlage(int step, int value);
    int GetKorrRelOD(int step) const;
    // A value below -30000 empties the cell.
    void SetKorrRelOD(int step, int value);
    // The correction step (-4..+4) whose OD change lies nearest to odDiff
    // (hundredths); VKNoKorr when the table allows no proposal.
    int GetKorrVorschlag(int odDiff) const;

    // Processors of the unit (live rows of maem, by name).
    void ReadEMList();
    TVKEntw *GetStdEM() const { return FindEM(StdEntw()); }
    void SaveEntw();
    void UndoEntw();

    // Shows a read failure to the user; the host's message dialog by default.
    // Tests replace it.
    static std::function<void(const QString &)> ShowReadError;

protected:
    void ReadFailed(const std::exception &error) override;
    void ClearFields() override;

private:
    void ReadColumns(QlDataSet &dataSet);
    static void ReadKorr(QlDataSet &dataSet, const QString &column, KorrArray &values);

    TVKTols m_tols;
    int32_t m_actFeat = 0;
    TVKDBSteps m_ref21{this};
    TVKDBAlSteps m_ref10{this};
    KorrArray m_korrAnlage{};
    KorrArray m_korrRelOD{};
};

} // namespace Varm

#endif
