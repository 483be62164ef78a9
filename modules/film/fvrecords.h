// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVRECORDS_H
#define QL_FVRECORDS_H

#include "fvvalues.h"
#include "qldatarecord.h"
#include "qlnavigator.h"
#include "qlprocessor.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

class QlDataSet;

namespace Korv {

// The data levels of the film-processing module, in navigation order.
enum TFVDataLevel { dlGroup, dlComb, dlNom, dlAct, dlSingle };

// One row of a film table held in memory: the shared record base with the
// film tables' reading protocol. ReadFields fills the record from the current
// row of an open data set (a table or a query over it).
//
// A row that cannot be read (a missing column, a damaged value) leaves the
// record's keys and fields cleared and sets "DBRepair" = 1 in the user's
// settings, so that the host offers the database check at its next start; no
// exception reaches the caller. An empty or failed read leaves the update
// lock as it was. Dates are day numbers (TDateTime); temperatures degrees
// Celsius with -1.0 for "none".
class TFVDataRecord : public TQlDataRecord
{
public:
    using ChangeHandler = std::function<void(TFVDataRecord *sender)>;

    void ReadFields(QlDataSet &dataSet) override;
    void SetOnChange(ChangeHandler handler);

protected:
    // Reads the columns of the current row; throws on a missing column or a
    // damaged value.
    virtual void ReadColumns(QlDataSet &dataSet) = 0;
    // Runs after a successful read or a cleared one.
    virtual void AfterRead() {}

    // The reading protocol of every reader; flagRepair: a failure sets the
    // repair flag (the readers of the live tables do, the 2.x readers not).
    void ReadWith(QlDataSet &dataSet, bool flagRepair, const std::function<void()> &readColumns);
    // Clears keys, note and fields as a reader that found no row does.
    void ReadNoRow() override;
};

// The selected features of a bit mask: bit b set = feature b + 1 selected.
class TFVFeatureList
{
public:
    // Rebuilds the list: the 1-based numbers of the set bits, ascending.
    void Calc(int32_t mask);
    int Count() const { return int(m_ids.size()); }
    // The Index-th number (0-based); 0 outside the list.
    int Get(int index) const { return index >= 0 && index < m_ids.size() ? m_ids.at(index) : 0; }

private:
    QVector<int> m_ids;
};

// All nine features 1 to 9.
constexpr int32_t FVAllFeatures = 511;

class TFVGroup : public TFVDataRecord
{
public:
    TFVGroup() = default;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override { return m_name; }

    const QString &Name() const { return m_name; }
    void SetName(const QString &name);

protected:
    void ReadColumns(QlDataSet &dataSet) override;
    void ClearFields() override { m_name.clear(); }

private:
    QString m_name;
};

// A configuration: film, processor and chemistry set-up of a group. The
// feature selection has a column here (CActFeat); a cleared configuration
// keeps its selection.
class TFVComb : public TFVDataRecord, public TQlProcessorSetUp
{
public:
    TFVComb();
    // A row of the previous (2.x) generation's configuration table.
    void Read20Fields(QlDataSet &dataSet);
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override { return Name(); }
    void ClearRecord() override;
    // Copies keys, name, comparison steps, temperature, film kind, feature
    // mask, date and the eleven texts; not the note.
    using TQlDataRecord::Assign;
    void Assign(const TFVComb &source);

    TFVDBSteps &Compar() { return m_compar; }
    const TFVDBSteps &Compar() const { return m_compar; }
    double Temp() const { return m_temp; }

    void SetTemp(double value);
    void SetActFeat(int32_t mask);

    bool GetFeatSelected(int index) const;
    void SetFeatSelected(int index, bool value);
    int GetFeatID(int index) const { return m_featList.Get(index); }
    void CalcActFeatCount() { m_featList.Calc(ActFeat()); }

protected:
    void ReadColumns(QlDataSet &dataSet) override;
    void ClearFields() override;
    void AfterRead() override { CalcActFeatCount(); }

private:
    struct Columns;
    // The column names of the live table, or of the previous generation's.
    static const Columns &ColumnSet(bool current);
    void ReadColumnsOf(QlDataSet &dataSet, const Columns &columns);

    TFVDBSteps m_compar{this};
    double m_temp = -1.0;
    TFVFeatureList m_featList;
};

// A set of reference values of a configuration.
class TFVNom : public TFVDataRecord
{
public:
    TFVNom();
    void Read20Fields(QlDataSet &dataSet);
    void WriteFields(QlDataSet &dataSet) override;
    // The date as short date text; empty without a row.
    QString DisplayName() const override;
    void ClearRecord() override;

    double Date() const { return m_date; }
    double Temp() const { return m_temp; }
    int32_t ConfID() const { return m_confId; }
    int32_t ActFeat() const { return m_actFeat; }
    const QString &Emulsion() const { return m_emulsion; }
    double Expire() const { return m_expire; }
    bool HasExpire() const { return m_hasExpire; }
    TFVDBFeatures &Minus() { return m_minus; }
    TFVDBFeatures &Plus() { return m_plus; }
    TFVDBFeatures &Target() { return m_target; }
    const TFVDBFeatures &Minus() const { return m_minus; }
    const TFVDBFeatures &Plus() const { return m_plus; }
    const TFVDBFeatures &Target() const { return m_target; }
    const TFVFixedSteps &FixedSteps() const { return m_fixedSteps; }

    void SetDate(double value);
    void SetTemp(double value);
    void SetConfID(int32_t value);
    void SetEmulsion(const QString &value);
    void SetExpire(double value);
    void SetHasExpire(bool value);
    void SetActFeat(int32_t mask);
    void SetFixedSteps(const TFVFixedSteps &steps);
    void SetTarget(const TFVFeatures &values) { m_target.Assign(values); }
    void SetPlus(const TFVFeatures &values) { m_plus.Assign(values); }
    void SetMinus(const TFVFeatures &values) { m_minus.Assign(values); }

    int GetFeatID(int index) const { return m_featList.Get(index); }
    int ActFeatCount() const { return m_featList.Count(); }
    void CalcActFeatCount() { m_featList.Calc(m_actFeat); }

protected:
    void ReadColumns(QlDataSet &dataSet) override;
    void ClearFields() override;
    void AfterRead() override { CalcActFeatCount(); }

private:
    struct Columns;
    // The column names of the live table, or of the previous generation's.
    static const Columns &ColumnSet(bool current);
    void ReadColumnsOf(QlDataSet &dataSet, const Columns &columns);

    double m_date = 0.0;
    double m_temp = -1.0;
    int32_t m_confId = -1;
    int32_t m_actFeat = 0;
    QString m_emulsion;
    double m_expire = 0.0;
    TFVDBFeatures m_minus{this};
    TFVDBFeatures m_plus{this};
    TFVDBFeatures m_target{this};
    TFVFixedSteps m_fixedSteps{};
    TFVFeatureList m_featList;
    bool m_hasExpire = false;
};

// A measurement of a reference value (ParentID) of a configuration
// (ParentCombID).
class TFVAct : public TFVDataRecord
{
public:
    TFVAct();
    void Read20Fields(QlDataSet &dataSet);
    // A row of an export table of format 3: the date loses its time of day.
    void Read_expv3_Fields(QlDataSet &dataSet);
    void WriteFields(QlDataSet &dataSet) override;
    // Short date + " #" + number + " (" + time + ")"; empty without a row.
    QString DisplayName() const override;

    int32_t ParentCombID() const { return m_parentCombId; }
    int32_t Number() const { return m_number; }
    double Date() const { return m_date; }
    TFVDBSteps &Steps() { return m_steps; }
    const TFVDBSteps &Steps() const { return m_steps; }
    double Temp() const { return m_temp; }
    int32_t Marks() const { return m_marks; }
    // Kept in memory only; no column.
    double Expire() const { return m_expire; }

    void SetDate(double value);
    void SetNumber(int32_t value);
    void SetParentCombID(int32_t value);
    void SetTemp(double value);
    void SetMarks(int32_t value);
    void SetExpire(double value);

protected:
    void ReadColumns(QlDataSet &dataSet) override;
    void ClearFields() override;

private:
    struct Columns;
    // The column names of the live table, or of the previous generation's.
    static const Columns &ColumnSet(bool current);
    void ReadColumnsOf(QlDataSet &dataSet, const Columns &columns);

    int32_t m_parentCombId = -1;
    int32_t m_number = 0;
    double m_date = 0.0;
    TFVDBSteps m_steps{this};
    double m_temp = -1.0;
    int32_t m_marks = 0;
    double m_expire = 0.0;
};

// A single measurement outside any configuration; it has no parent.
class TFVSingle : public TFVDataRecord
{
public:
    TFVSingle();
    void WriteFields(QlDataSet &dataSet) override;
    // Short date + ": " + name; empty without a row.
    QString DisplayName() const override;

    double Date() const { return m_date; }
    TFVDBSteps &Steps() { return m_steps; }
    const TFVDBSteps &Steps() const { return m_steps; }
    double Temp() const { return m_temp; }
    int32_t Marks() const { return m_marks; }
    int32_t FilmKind() const { return m_filmKind; }
    const QString &Name() const { return m_name; }
    int32_t ActFeat() const { return m_actFeat; }

    void SetName(const QString &value);
    void SetDate(double value);
    void SetTemp(double value);
    void SetMarks(int32_t value);
    void SetFilmKind(int32_t value);
    void SetActFeat(int32_t mask);

    int GetFeatID(int index) const { return m_featList.Get(index); }
    int ActFeatCount() const { return m_featList.Count(); }
    void CalcActFeatCount() { m_featList.Calc(m_actFeat); }

protected:
    void ReadColumns(QlDataSet &dataSet) override;
    void ClearFields() override;

private:
    double m_date = 0.0;
    TFVDBSteps m_steps{this};
    double m_temp = -1.0;
    int32_t m_marks = 0;
    int32_t m_filmKind = 0;
    QString m_name;
    int32_t m_actFeat = FVAllFeatures;   // never read from the table
    TFVFeatureList m_featList;
};

// One feature definition of a feature configuration (table fvconf).
using TConf = TQlConf;

} // namespace Korv

#endif
