// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKTESTRECORDS_H
#define QL_VKTESTRECORDS_H

#include "vkrecords.h"

#include <algorithm>

namespace Varm {

// The records below the unit: reference values (man), daily tests (mad) and
// weekly tests (maw). Optical densities are hundredths, -1 = none; mAs are
// doubles in memory (-1.0 = none) and hundredths in the tables. Every read
// ends with IsNew and HasChanged false, also when it finds no row or fails.

// The deviation of a weekly test without a daily test of the same day.
constexpr int32_t VKNoVar = -2147483647;

// mAs as its column holds it: x 100, truncated toward zero. Throws
// QlException (a range error) outside the 32-bit range.
int32_t VKmAsToColumn(double mAs);

class TVKTestRecord : public TVKDataRecord
{
protected:
    // Every read ends with the flags cleared, also without a row.
    bool KeepFlagsOnEmptyRead() const override { return false; }
};

// Reference values of a unit (ParentID), valid from Date.
class TVKNom : public TVKTestRecord
{
public:
    using FixedStepsArray = std::array<int16_t, 24>;

    TVKNom();
    void ReadFields(QlDataSet &dataSet) override;
    // Export format 5: without fixed steps.
    void read_expv5_Fields(QlDataSet &dataSet) override;
    // Export formats 3 and 4: also the mAs column as whole mAs.
    void read_expv4_Fields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    // The date in the short date format; empty without a row.
    QString DisplayName() const override;

    double Date() const { return m_date; }
    double Temp() const { return m_temp; }
    int32_t ActFeat() const { return m_actFeat; }
    int32_t ActFeatCount() const { return m_actFeatCount; }
    const QString &Emulsion() const { return m_emulsion; }
    double Expire() const { return m_expire; }
    TVKDBFeatures &Minus() { return m_minus; }
    TVKDBFeatures &Plus() { return m_plus; }
    TVKDBFeatures &Target() { return m_target; }
    const TVKDBFeatures &Minus() const { return m_minus; }
    const TVKDBFeatures &Plus() const { return m_plus; }
    const TVKDBFeatures &Target() const { return m_target; }
    const FixedStepsArray &FixedSteps() const { return m_fixedSteps; }
    int32_t OD45() const { return m_od45; }
    int32_t OD65() const { return m_od65; }
    double mAs() const { return m_mAs; }
    int32_t OD20() const { return m_od20; }
    int32_t OD() const { return m_od; }
    int32_t Bildkontrast() const { return m_bildkontrast; }
    int32_t LKVert() const { return m_lkVert; }
    int32_t LKHorz() const { return m_lkHorz; }
    int32_t HK() const { return m_hk; }
    int32_t LKPunkte() const { return m_lkPunkte; }
    int32_t Nutzfeld() const { return m_nutzfeld; }
    int32_t NKDetails() const { return m_nkDetails; }
    int32_t HKvert() const { return m_hkVert; }
    int GetEmpfindlichkeit() const { return m_target.GetFeatures(2); }
    int GetKontrast() const { return m_target.GetFeatures(3); }

    void SetDate(double value) { Store(m_date, value); }
    void SetTemp(double value) { Store(m_temp, value); }
    void SetActFeat(int32_t value);
    void SetEmulsion(const QString &value) { Store(m_emulsion, value); }
    void SetExpire(double value) { Store(m_expire, value); }
    void SetFixedSteps(const FixedStepsArray &value) { Store(m_fixedSteps, value); }
    void SetOD45(int32_t value) { Store(m_od45, value); }
    void SetOD65(int32_t value) { Store(m_od65, value); }
    void SetmAs(double value) { Store(m_mAs, value); }
    void SetOD20(int32_t value) { Store(m_od20, value); }
    void SetOD(int32_t value) { Store(m_od, value); }
    void SetBildkontrast(int32_t value) { Store(m_bildkontrast, value); }
    void SetLKVert(int32_t value) { Store(m_lkVert, value); }
    void SetLKHorz(int32_t value) { Store(m_lkHorz, value); }
    void SetHK(int32_t value) { Store(m_hk, value); }
    void SetLKPunkte(int32_t value) { Store(m_lkPunkte, value); }
    void SetNutzfeld(int32_t value) { Store(m_nutzfeld, value); }
    void SetNKDetails(int32_t value) { Store(m_nkDetails, value); }
    void SetHKvert(int32_t value) { Store(m_hkVert, value); }
    void SetEmpfindlichkeit(int value) { m_target.SetFeatures(2, value); }
    void SetKontrast(int value) { m_target.SetFeatures(3, value); }
    void CalcActFeatCount() { m_actFeatCount = VKBitCount(m_actFeat); }

protected:
    void ClearFields() override;

private:
    enum class Format { Current, Exp5, Exp4 };
    void ReadAs(QlDataSet &dataSet, Format format);

    double m_date = 0.0;
    double m_temp = -1.0;
    int32_t m_actFeat = 0;
    int32_t m_actFeatCount = 0;
    QString m_emulsion;
    double m_expire = 0.0;
    TVKDBFeatures m_minus{this};
    TVKDBFeatures m_plus{this};
    TVKDBFeatures m_target{this};
    FixedStepsArray m_fixedSteps{};
    int32_t m_od45 = -1, m_od65 = -1;
    double m_mAs = -1.0;
    int32_t m_od20 = -1, m_od = -1, m_bildkontrast = -1, m_lkVert = -1, m_lkHorz = -1, m_hk = -1,
            m_lkPunkte = -1, m_nutzfeld = -1, m_nkDetails = -1, m_hkVert = -1;
};

// One daily constancy test of a reference value (ParentID).
class TVKDaily : public TVKTestRecord
{
public:
    TVKDaily();
    void ReadFields(QlDataSet &dataSet) override;
    // Export format 4: no correction step; the date without its time; the mAs
    // column as whole mAs.
    void read_expv4_Fields(QlDataSet &dataSet) override;
    // Export format 3: as format 4, and no exposure conditions.
    void ReadExp3Fields(QlDataSet &dataSet);
    void WriteFields(QlDataSet &dataSet) override;
    // Short date, " (", time, ")"; empty without a row.
    QString DisplayName() const override;
    bool IsDifferent(const TQlDataRecord &other) const override;
    void Assign(const TQlDataRecord &other) override;

    double Date() const { return m_date; }
    TVKDBSteps &FVSteps() { return m_fvSteps; }
    const TVKDBSteps &FVSteps() const { return m_fvSteps; }
    double Temp() const { return m_temp; }
    int32_t OD() const { return m_od; }
    double mAs() const { return m_mAs; }
    int32_t EntwMasch() const { return m_entwMasch; }
    TVKDBAlSteps &AlSteps() { return m_alSteps; }
    const TVKDBAlSteps &AlSteps() const { return m_alSteps; }
    const QStringList &Artefakte() const { return m_artefakte; }
    QString ArtefakteText() const { return JoinLines(m_artefakte); }
    bool HasArtefakte() const { return !ArtefakteText().isEmpty(); }
    const QString &Conditions() const { return m_conditions; }
    int32_t KorrStufe() const { return m_korrStufe; }

    void SetDate(double value) { Store(m_date, value); }
    void SetTemp(double value) { Store(m_temp, value); }
    void SetOD(int32_t value) { Store(m_od, value); }
    void SetmAs(double value) { Store(m_mAs, value); }
    void SetEntwMasch(int32_t value) { Store(m_entwMasch, value); }
    void SetArtefakteText(const QString &text) { Store(m_artefakte, SplitLines(text)); }
    void SetConditions(const QString &value) { Store(m_conditions, value); }
    // Clamped to -4..+4.
    void SetKorrStufe(int32_t value) { Store(m_korrStufe, std::clamp(value, -4, 4)); }

protected:
    void ClearFields() override;

private:
    enum class Format { Current, Exp4, Exp3 };
    void ReadAs(QlDataSet &dataSet, Format format);

    double m_date = 0.0;
    TVKDBSteps m_fvSteps{this};
    double m_temp = -1.0;
    int32_t m_od = -1;
    double m_mAs = -1.0;
    int32_t m_entwMasch = -1;
    TVKDBAlSteps m_alSteps{this};
    QStringList m_artefakte;
    QString m_conditions;
    int32_t m_korrStufe = 0;
};

// One weekly test of a reference value (ParentID).
class TVKWeekly : public TVKTestRecord
{
public:
    TVKWeekly();
    void ReadFields(QlDataSet &dataSet) override;
    // Export formats 3 and 4: the date without its time; mAs columns as whole mAs.
    void read_expv4_Fields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    // Short date, " (KW: ", calendar week, ") (", time, ")"; empty without a row.
    QString DisplayName() const override;
    int GetKW() const;

    double Date() const { return m_date; }
    int32_t LKHorz() const { return m_lkHorz; }
    int32_t HKAufl() const { return m_hkAufl; }
    int32_t LKVert() const { return m_lkVert; }
    int32_t OD65() const { return m_od65; }
    double mAs45() const { return m_mAs45; }
    int32_t Nutzstrahlenfeld() const { return m_nutzstrahlenfeld; }
    double mAs20() const { return m_mAs20; }
    int32_t NKSichtbarkeit() const { return m_nkSichtbarkeit; }
    int32_t Bildkontrast() const { return m_bildkontrast; }
    int32_t LKPunkte() const { return m_lkPunkte; }
    int32_t OD45() const { return m_od45; }
    double mAs65() const { return m_mAs65; }
    int32_t OD20() const { return m_od20; }
    TVKDBAlSteps &AlSteps() { return m_alSteps; }
    const TVKDBAlSteps &AlSteps() const { return m_alSteps; }
    int32_t HKVert() const { return m_hkVert; }
    int32_t KorrStufe() const { return m_korrStufe; }

    void SetDate(double value) { Store(m_date, value); }
    void SetLKHorz(int32_t value) { Store(m_lkHorz, value); }
    void SetHKAufl(int32_t value) { Store(m_hkAufl, value); }
    void SetLKVert(int32_t value) { Store(m_lkVert, value); }
    void SetOD65(int32_t value) { Store(m_od65, value); }
    void SetmAs45(double value) { Store(m_mAs45, value); }
    void SetNutzstrahlenfeld(int32_t value) { Store(m_nutzstrahlenfeld, value); }
    void SetmAs20(double value) { Store(m_mAs20, value); }
    void SetNKSichtbarkeit(int32_t value) { Store(m_nkSichtbarkeit, value); }
    void SetBildkontrast(int32_t value) { Store(m_bildkontrast, value); }
    void SetLKPunkte(int32_t value) { Store(m_lkPunkte, value); }
    void SetOD45(int32_t value) { Store(m_od45, value); }
    void SetmAs65(double value) { Store(m_mAs65, value); }
    void SetOD20(int32_t value) { Store(m_od20, value); }
    void SetHKVert(int32_t value) { Store(m_hkVert, value); }
    void SetKorrStufe(int32_t value) { Store(m_korrStufe, std::clamp(value, -4, 4)); }

    // The image contrast against the 21-step wedge of the daily test of the
    // same reference value on the same day; -1.0 without one.
    double GetBildkontrast() const;
    // Deviation in percent of OD20/OD45/OD65 from the OD of the same day's
    // daily test; VKNoVar without that test, without its OD or without the
    // weekly value.
    int32_t GetOD20Var();
    int32_t GetOD45Var();
    int32_t GetOD65Var();
    // With the cache on, the first result of each deviation is kept until
    // ResetVarCache; switching does not reset it.
    void SetCacheVarianz(bool on) { m_cacheOn = on; }
    void ResetVarCache() { m_cacheValid = {false, false, false}; }

protected:
    void ClearFields() override;

private:
    void ReadAs(QlDataSet &dataSet, bool exp4);
    int32_t Deviation(int which, int32_t value);

    double m_date = 0.0;
    int32_t m_lkHorz = -1, m_hkAufl = -1, m_lkVert = -1, m_od65 = -1;
    double m_mAs45 = -1.0;
    int32_t m_nutzstrahlenfeld = -1;
    double m_mAs20 = -1.0;
    int32_t m_nkSichtbarkeit = -1, m_bildkontrast = -1, m_lkPunkte = -1, m_od45 = -1;
    double m_mAs65 = -1.0;
    int32_t m_od20 = -1;
    TVKDBAlSteps m_alSteps{this};
    int32_t m_hkVert = -1;
    int32_t m_korrStufe = 0;
    bool m_cacheOn = false;
    std::array<int32_t, 3> m_cache{};
    std::array<bool, 3> m_cacheValid{};
};

} // namespace Varm

#endif
