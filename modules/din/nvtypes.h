// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVTYPES_H
#define QL_NVTYPES_H

#include "mammoprocessor.h"
#include "mammounit.h"
#include "mammotol.h"
#include "qlconfigstore.h"
#include "qlnavigator.h"
#include "qldatarecord.h"
#include "qlvaluerow.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QlDataSet;

// The DIN module's records, value containers, tolerances and small services.
namespace Norv {

// A floating-point column without a value, and an empty cell of a unit's
// correction table.
constexpr double NoFloat = -2147483647.0;
constexpr int16_t NoKorr = -32001;

using TNorvDataRecord = TQlDataRecord;

// ---------------------------------------------------------------------------
// Value containers: the shared value row with the DIN sizes.

// The 21-step wedge: 22 values, index 0 the base step. Held by a record
// (the DB names), a change marks it.
using TNorvSteps = TQlValues<TQlRowKind::Steps, 22>;
using TNorvDBSteps = TNorvSteps;

// The aluminium contrast wedge: index 0 D4, 1 D6, 2 D7, 3 stored along.
class TNorvAlSteps : public TQlValues<TQlRowKind::Steps, 4>
{
public:
    using TQlValues::TQlValues;
    // Step i (1: D6, 2: D7) less step 0 (D4) as the pages and grids show
    // it: -1 when either density was not read, so that a test without the
    // contrast wedge shows no value instead of a difference of 0.
    int ShownDiff(int i) const { return Get(i) < 0 || Get(0) < 0 ? -1 : Get(i) - Get(0); }
};
using TNorvDBAlSteps = TNorvAlSteps;

// Features of a wedge: 40 values stored, 13 (0..12) reachable. Columns of
// other widths exist (older tables, export copies): up to 80 bytes are
// taken and nothing is read past the column's end.
using TNorvFeatures = TQlValues<TQlRowKind::Features, 40, 13, TQlRowRead::UpToSize>;
using TNorvDBFeatures = TNorvFeatures;

// ---------------------------------------------------------------------------
// Tolerances

using TNorvTolType = TQlTolType;
using TNorvTol = TQlTol;

// The module's fifteen tolerances, each named after the base of its columns
// in table dit.
struct TNorvTols
{
    TNorvTol EmpfIdx, LE, Grad12, Dmin, D21, KontrastIdx, Speed, Gradient, ODRef, OD20, Mgrad, relEmpf, OD40,
        OD60, LK;

    void Assign(const TNorvTols &source) { *this = source; }
    // The members in the order of the tolerance table, with their bases.
    TQlTolColumns Columns();

    // The module's tolerance table: per tolerance the base of its columns
    // in table dit, its row in the tolerance dialog, the feature it checks,
    // the charts that draw its lines and how they read it. A negative side
    // is no limit.
    static const TQlTolTable &Table();
    // The tolerance of table index i; the table index of a member.
    TNorvTol &At(int i);
    const TNorvTol &At(int i) const;
    static int IndexOf(TNorvTol TNorvTols::*member);
};

// ---------------------------------------------------------------------------
// Hierarchy records

class TNorvGroup : public TNorvDataRecord
{
public:
    TNorvGroup() { ClearRecord(); m_isNew = m_hasChanged = false; }
    void ReadFields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override { return m_name; }

    QString Name() const { return m_name; }
    void SetName(const QString &v) { Store(m_name, v); }

protected:
    bool KeepFlagsOnEmptyRead() const override { return false; }
    void ClearFields() override { m_name.clear(); }

private:
    QString m_name;
};

// A film processor of a unit (table diem). A row of the export table has
// the same columns, but the combination is not taken (the link is emptied).
// A changed processor whose row is gone is not written; one without a row
// keeps its values on undo.
class TNorvEntw : public TQlMammoProcessor<TNorvDataRecord>
{
public:
    TNorvEntw();

    // Writes a new or changed processor into its own row of diem on
    // `dbName`. A changed processor whose row is gone is not written (no
    // other row is touched); false then.
    bool SaveChanges(const QString &dbName) { return SaveRow(dbName); }
    // Reads the stored row back; a processor without a row keeps its values.
    void UndoChanges(const QString &dbName) { UndoRow(dbName); }
};

// The display name of a film-processing combination: "<group>: <name>"
// from fvcomb and fvgroup on "Quil3"; empty for an unknown one.
QString GetCombName(int32_t combId);

// A mammography unit (table dianl) with its processors.
class TNorvMammo : public TNorvDataRecord, public TQlMammoUnitSetUp, public TQlMammoProcessorList<TNorvEntw>
{
public:
    TNorvMammo();
    ~TNorvMammo() override;
    void ReadFields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override { return Name(); }
    void Assign(const TNorvDataRecord &source) override;

    // The database its processors are read from and written to.
    void SetDBName(const QString &name) { m_dbName = name; }

    void ReadEMList();
    void SaveEntw();
    void UndoEntw();

    TNorvAlSteps &GetCalcRefSteps();
    double GetKorrAnlage(int i) const;
    int32_t GetKorrRelOD(int i) const;
    void SetKorrRelOD(int i, int32_t v);
    // The correction step proposed for a density difference in hundredths;
    // -32001 for none.
    int32_t GetKorrVorschlag(int32_t dOD) const;
    // Written directly by the unit page.
    std::array<int16_t, 10> &KorrAnlage() { return m_korrAnlage; }
    const std::array<int16_t, 10> &KorrRelOD() const { return m_korrRelOD; }

    TNorvTols &Tols() { return m_tols; }
    int32_t ActFeat() const { return m_actFeat; }
    TNorvDBSteps &Ref21() { return m_ref21; }
    const TNorvDBSteps &Ref21() const { return m_ref21; }
    TNorvDBAlSteps &Ref4() { return m_ref4; }
    const TNorvDBAlSteps &Ref4() const { return m_ref4; }
    int32_t ODRef() const { return m_odRef; }
    QString Messfeldpos() const { return m_messfeldpos; }
    QString Densitometer() const { return m_densitometer; }
    QString Filter() const { return m_filter; }
    QString Dosimeter() const { return m_dosimeter; }
    QString Anodentarget() const { return m_anodentarget; }

    void SetActFeat(int32_t v) { m_actFeat = v; }
    void SetODRef(int32_t v) { Store(m_odRef, v); }
    void SetMessfeldpos(const QString &v) { Store(m_messfeldpos, v); }
    void SetDensitometer(const QString &v) { Store(m_densitometer, v); }
    void SetFilter(const QString &v) { Store(m_filter, v); }
    void SetDosimeter(const QString &v) { Store(m_dosimeter, v); }
    void SetAnodentarget(const QString &v) { Store(m_anodentarget, v); }

protected:
    bool KeepFlagsOnEmptyRead() const override { return true; }
    void ClearFields() override;
    void ReadFailed(const std::exception &e) override;

private:
    QString m_dbName = QStringLiteral("Quil3");
    TNorvTols m_tols;
    int32_t m_actFeat = 0;
    TNorvDBSteps m_ref21{this};
    TNorvDBAlSteps m_ref4{this};
    std::array<int16_t, 10> m_korrAnlage{};
    std::array<int16_t, 10> m_korrRelOD{};
    TNorvAlSteps m_calcRefSteps;
    int32_t m_odRef = -1;
    QString m_messfeldpos, m_densitometer, m_filter, m_dosimeter, m_anodentarget;
};

// The reference values of a unit (table din).
class TNorvNom : public TNorvDataRecord
{
public:
    TNorvNom() { ClearRecord(); m_isNew = m_hasChanged = false; }
    void ReadFields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override;

    double Date() const { return m_date; }
    int32_t Komp20kV() const { return m_komp20kV; }
    int32_t Komp40kV() const { return m_komp40kV; }
    int32_t Komp60kV() const { return m_komp60kV; }
    int32_t KontrAufl() const { return m_kontrAufl; }
    int32_t OrtsAuflSenk() const { return m_ortsAuflSenk; }
    int32_t OrtsAuflPar() const { return m_ortsAuflPar; }
    double mAs() const { return m_mAs; }
    TNorvDBFeatures &Target() { return m_target; }
    const TNorvDBFeatures &Target() const { return m_target; }
    int32_t ActFeat() const { return m_actFeat; }
    int32_t ActFeatCount() const { return m_actFeatCount; }
    int32_t OD() const { return m_od; }
    int32_t DiffD7D4() const { return m_diffD7D4; }
    int32_t DiffD6D4() const { return m_diffD6D4; }
    int32_t KorrStufe() const { return m_korrStufe; }
    double KugelnAL() const { return m_kugelnAL; }
    double KugelnAR() const { return m_kugelnAR; }
    double KugelnIL() const { return m_kugelnIL; }
    double KugelnIR() const { return m_kugelnIR; }
    double MomAs() const { return m_momAs; }
    double MoDosis() const { return m_moDosis; }
    int32_t MoOD() const { return m_moOD; }
    int32_t Ab2kV60() const { return m_ab2kV60; }
    int32_t AbkV40() const { return m_abkV40; }
    int32_t AbkV60() const { return m_abkV60; }
    int32_t AbkV20() const { return m_abkV20; }
    QString Ab2Anode60() const { return m_ab2Anode60; }
    QString AbFilter20() const { return m_abFilter20; }
    QString AbAnode40() const { return m_abAnode40; }
    QString Ab2Filter60() const { return m_ab2Filter60; }
    QString AbAnode60() const { return m_abAnode60; }
    QString AbAnode20() const { return m_abAnode20; }
    QString AbFilter60() const { return m_abFilter60; }
    QString AbFilter40() const { return m_abFilter40; }

    void SetDate(double v) { Store(m_date, v); }
    void SetKomp20kV(int32_t v) { Store(m_komp20kV, v); }
    void SetKomp40kV(int32_t v) { Store(m_komp40kV, v); }
    void SetKomp60kV(int32_t v) { Store(m_komp60kV, v); }
    void SetKontrAufl(int32_t v) { Store(m_kontrAufl, v); }
    void SetOrtsAuflSenk(int32_t v) { Store(m_ortsAuflSenk, v); }
    void SetOrtsAuflPar(int32_t v) { Store(m_ortsAuflPar, v); }
    void SetmAs(double v) { Store(m_mAs, v); }
    void SetActFeat(int32_t v);
    void SetOD(int32_t v) { Store(m_od, v); }
    void SetDiffD7D4(int32_t v) { Store(m_diffD7D4, v); }
    void SetDiffD6D4(int32_t v) { Store(m_diffD6D4, v); }
    void SetKorrStufe(int32_t v);
    void SetKugelnAL(double v) { Store(m_kugelnAL, v); }
    void SetKugelnAR(double v) { Store(m_kugelnAR, v); }
    void SetKugelnIL(double v) { Store(m_kugelnIL, v); }
    void SetKugelnIR(double v) { Store(m_kugelnIR, v); }
    void SetMomAs(double v) { Store(m_momAs, v); }
    void SetMoDosis(double v) { Store(m_moDosis, v); }
    void SetMoOD(int32_t v) { Store(m_moOD, v); }
    void SetAb2kV60(int32_t v) { Store(m_ab2kV60, v); }
    void SetAbkV40(int32_t v) { Store(m_abkV40, v); }
    void SetAbkV60(int32_t v) { Store(m_abkV60, v); }
    void SetAbkV20(int32_t v) { Store(m_abkV20, v); }
    void SetAb2Anode60(const QString &v) { Store(m_ab2Anode60, v); }
    void SetAbFilter20(const QString &v) { Store(m_abFilter20, v); }
    void SetAbAnode40(const QString &v) { Store(m_abAnode40, v); }
    void SetAb2Filter60(const QString &v) { Store(m_ab2Filter60, v); }
    void SetAbAnode60(const QString &v) { Store(m_abAnode60, v); }
    void SetAbAnode20(const QString &v) { Store(m_abAnode20, v); }
    void SetAbFilter60(const QString &v) { Store(m_abFilter60, v); }
    void SetAbFilter40(const QString &v) { Store(m_abFilter40, v); }

protected:
    void ClearFields() override;

private:
    double m_date = 0;
    int32_t m_komp20kV = -1, m_komp40kV = -1, m_komp60kV = -1, m_kontrAufl = -1, m_ortsAuflSenk = -1,
            m_ortsAuflPar = -1;
    double m_mAs = -1.0;
    TNorvDBFeatures m_target{this};
    int32_t m_actFeat = 0, m_actFeatCount = 0;
    int32_t m_od = -1, m_diffD7D4 = -1, m_diffD6D4 = -1, m_korrStufe = 0;
    double m_kugelnAL = 0, m_kugelnAR = 0, m_kugelnIL = 0, m_kugelnIR = 0;
    double m_momAs = -1.0, m_moDosis = -1.0;
    int32_t m_moOD = -1, m_ab2kV60 = -1, m_abkV40 = -1, m_abkV60 = -1, m_abkV20 = -1;
    QString m_ab2Anode60, m_abFilter20, m_abAnode40, m_ab2Filter60, m_abAnode60, m_abAnode20, m_abFilter60,
        m_abFilter40;
};

// ---------------------------------------------------------------------------
// Test records

class TNorvDaily : public TNorvDataRecord
{
public:
    TNorvDaily() { ClearRecord(); m_isNew = m_hasChanged = false; }
    void ReadFields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override;
    bool IsDifferent(const TNorvDataRecord &other) const override;
    void Assign(const TNorvDataRecord &source) override;

    double Date() const { return m_date; }
    int32_t EntwMasch() const { return m_entwMasch; }
    QStringList &Artefakte() { return m_artefakte; }
    const QStringList &Artefakte() const { return m_artefakte; }
    TNorvDBSteps &FVSteps() { return m_fvSteps; }
    const TNorvDBSteps &FVSteps() const { return m_fvSteps; }
    int32_t OD() const { return m_od; }
    double mAs() const { return m_mAs; }
    QString Conditions() const { return m_conditions; }
    int32_t KorrStufe() const { return m_korrStufe; }
    TNorvDBAlSteps &AlSteps() { return m_alSteps; }
    const TNorvDBAlSteps &AlSteps() const { return m_alSteps; }
    QString KassettenNr() const { return m_kassettenNr; }
    TNorvAlSteps &GetCalcSteps();
    int32_t GetDiff1() const { return m_alSteps.ShownDiff(1); }
    int32_t GetDiff2() const { return m_alSteps.ShownDiff(2); }
    bool GetHasArtefakte() const { return !JoinLines(m_artefakte).isEmpty(); }

    void SetDate(double v) { Store(m_date, v); }
    void SetEntwMasch(int32_t v) { Store(m_entwMasch, v); }
    void SetOD(int32_t v) { Store(m_od, v); }
    void SetmAs(double v) { Store(m_mAs, v); }
    void SetConditions(const QString &v) { Store(m_conditions, v); }
    void SetKorrStufe(int32_t v);
    void SetKassettenNr(const QString &v) { Store(m_kassettenNr, v); }

protected:
    void ClearFields() override;

private:
    double m_date = 0;
    int32_t m_entwMasch = -1;
    QStringList m_artefakte;
    TNorvDBSteps m_fvSteps{this};
    int32_t m_od = -1;
    double m_mAs = -1.0;
    QString m_conditions;
    int32_t m_korrStufe = 0;
    TNorvDBAlSteps m_alSteps{this};
    TNorvAlSteps m_calcSteps;
    QString m_kassettenNr;
};

class TNorvWeekly : public TNorvDataRecord
{
public:
    TNorvWeekly() { ClearRecord(); m_isNew = m_hasChanged = false; }
    void ReadFields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override;
    void Assign(const TNorvDataRecord &source) override;

    uint16_t GetKW() const;
    int32_t GetDiff1() const { return m_alSteps.ShownDiff(1); }
    int32_t GetDiff2() const { return m_alSteps.ShownDiff(2); }

    double Date() const { return m_date; }
    double mAs() const { return m_mAs; }
    int32_t Komp40OD() const { return m_komp40OD; }
    int32_t OrtsAuflPar() const { return m_ortsAuflPar; }
    int32_t Komp60OD() const { return m_komp60OD; }
    int32_t OD() const { return m_od; }
    int32_t KontrAufl() const { return m_kontrAufl; }
    int32_t OrtsAuflSenk() const { return m_ortsAuflSenk; }
    int32_t Komp20OD() const { return m_komp20OD; }
    TNorvDBAlSteps &AlSteps() { return m_alSteps; }
    const TNorvDBAlSteps &AlSteps() const { return m_alSteps; }
    int32_t Komp260OD() const { return m_komp260OD; }

    void SetDate(double v) { Store(m_date, v); }
    void SetmAs(double v) { Store(m_mAs, v); }
    void SetKomp40OD(int32_t v) { Store(m_komp40OD, v); }
    void SetOrtsAuflPar(int32_t v) { Store(m_ortsAuflPar, v); }
    void SetKomp60OD(int32_t v) { Store(m_komp60OD, v); }
    void SetOD(int32_t v) { Store(m_od, v); }
    void SetKontrAufl(int32_t v) { Store(m_kontrAufl, v); }
    void SetOrtsAuflSenk(int32_t v) { Store(m_ortsAuflSenk, v); }
    void SetKomp20OD(int32_t v) { Store(m_komp20OD, v); }
    void SetKomp260OD(int32_t v) { Store(m_komp260OD, v); }

protected:
    void ClearFields() override;

private:
    double m_date = 0;
    double m_mAs = -1.0;
    int32_t m_komp40OD = -1, m_ortsAuflPar = -1, m_komp60OD = -1, m_od = -1, m_kontrAufl = -1,
            m_ortsAuflSenk = -1, m_komp20OD = -1;
    TNorvDBAlSteps m_alSteps{this};
    int32_t m_komp260OD = -1;
};

class TNorvMonthly : public TNorvDataRecord
{
public:
    TNorvMonthly() { ClearRecord(); m_isNew = m_hasChanged = false; }
    void ReadFields(QlDataSet &dataSet) override;
    void WriteFields(QlDataSet &dataSet) override;
    QString DisplayName() const override;

    double Date() const { return m_date; }
    double mAs() const { return m_mAs; }
    double Dosis() const { return m_dosis; }
    int32_t SichtFunktion() const { return m_sichtFunktion; }
    int32_t OD() const { return m_od; }
    QString Bemerkung() const { return m_bemerkung; }

    void SetDate(double v) { Store(m_date, v); }
    void SetmAs(double v) { Store(m_mAs, v); }
    void SetDosis(double v) { Store(m_dosis, v); }
    void SetSichtFunktion(int32_t v) { Store(m_sichtFunktion, v); }
    void SetOD(int32_t v) { Store(m_od, v); }
    void SetBemerkung(const QString &v) { Store(m_bemerkung, v); }

protected:
    void ClearFields() override;

private:
    double m_date = 0;
    double m_mAs = -1.0;
    double m_dosis = -1.0;
    int32_t m_sichtFunktion = 0;
    int32_t m_od = -1;
    QString m_bemerkung;
};

// ---------------------------------------------------------------------------
// Small services

// The shared configuration table as this module reads it.
class TConfig : public TQlConfigStore
{
public:
    using TQlConfigStore::TQlConfigStore;
};

// One feature of a feature configuration.
using TConf = TQlConf;

} // namespace Norv

#endif
