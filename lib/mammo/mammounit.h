// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOUNIT_H
#define QL_MAMMOUNIT_H

#include "qlmammo_export.h"
#include "qlrecordpart.h"

#include <QString>

#include <cstdint>
#include <tuple>

class QlDataSet;

// The set-up of a mammography unit as both mammography modules keep it: name,
// standard processor, recording system, daily test, AEC, operator, exposure
// correction, maker, serial number, tube voltage, model, test phantom,
// screen, cassette and film of the recording system, and the two correction
// ranges. A unit record takes it as a second base and passes itself as the
// owner: every setter tells the owner (InvalidateRecord).
//
// The columns are prefix + the field's name ("Ma" gives MaName, MaStdEntw,
// MaKorrODVon ...); tolerances, reference wedges, correction tables and
// processors stay with the module's unit record.
class QL_MAMMO_EXPORT TQlMammoUnitSetUp : public TQlRecordPart
{
public:
    // A correction range without a value.
    static constexpr double NoRange = -2147483647.0;

    TQlMammoUnitSetUp(TQlDataRecord *owner, QString prefix);

    const QString &Name() const { return m_name; }
    int32_t StdEntw() const { return m_stdEntw; }
    int32_t AufnahmeSys() const { return m_aufnahmeSys; }
    int32_t Taeglich() const { return m_taeglich; }
    int32_t AEC() const { return m_aec; }
    const QString &Betreiber() const { return m_betreiber; }
    const QString &BelKorr() const { return m_belKorr; }
    const QString &Hersteller() const { return m_hersteller; }
    const QString &SN() const { return m_sn; }
    const QString &KV() const { return m_kv; }
    const QString &Modell() const { return m_modell; }
    const QString &Pruefkoerper() const { return m_pruefkoerper; }
    const QString &ASysFolie() const { return m_aSysFolie; }
    const QString &ASysKassette() const { return m_aSysKassette; }
    const QString &ASysFilm() const { return m_aSysFilm; }
    double KorrVon() const { return m_korrVon; }
    double KorrBis() const { return m_korrBis; }
    int32_t KorrODVon() const { return m_korrODVon; }
    int32_t KorrODBis() const { return m_korrODBis; }

    void SetName(const QString &value) { StorePart(m_name, value); }
    void SetStdEntw(int32_t value) { StorePart(m_stdEntw, value); }
    void SetAufnahmeSys(int32_t value) { StorePart(m_aufnahmeSys, value); }
    void SetTaeglich(int32_t value) { StorePart(m_taeglich, value); }
    void SetAEC(int32_t value) { StorePart(m_aec, value); }
    void SetBetreiber(const QString &value) { StorePart(m_betreiber, value); }
    void SetBelKorr(const QString &value) { StorePart(m_belKorr, value); }
    void SetHersteller(const QString &value) { StorePart(m_hersteller, value); }
    void SetSN(const QString &value) { StorePart(m_sn, value); }
    void SetKV(const QString &value) { StorePart(m_kv, value); }
    void SetModell(const QString &value) { StorePart(m_modell, value); }
    void SetPruefkoerper(const QString &value) { StorePart(m_pruefkoerper, value); }
    void SetASysFolie(const QString &value) { StorePart(m_aSysFolie, value); }
    void SetASysKassette(const QString &value) { StorePart(m_aSysKassette, value); }
    void SetASysFilm(const QString &value) { StorePart(m_aSysFilm, value); }
    void SetKorrVon(double value) { StorePart(m_korrVon, value); }
    void SetKorrBis(double value) { StorePart(m_korrBis, value); }
    void SetKorrODVon(int32_t value) { StorePart(m_korrODVon, value); }
    void SetKorrODBis(int32_t value) { StorePart(m_korrODBis, value); }

protected:
    // The name alone (what a display-only read takes), and every other
    // field; both throw as the data set does for a missing column.
    void ReadUnitName(QlDataSet &dataSet);
    void ReadUnitSetUp(QlDataSet &dataSet);
    void WriteUnitSetUp(QlDataSet &dataSet) const;
    // Texts empty, standard processor -1, the flags 0, no correction ranges.
    void ClearUnitSetUp();
    // Copies every field without telling the owner.
    void AssignUnitSetUp(const TQlMammoUnitSetUp &source);
    QString UnitColumn(const char *name) const { return m_prefix + QLatin1String(name); }

private:
    auto Tied()
    {
        return std::tie(m_name, m_stdEntw, m_aufnahmeSys, m_taeglich, m_aec, m_betreiber, m_belKorr, m_hersteller,
                        m_sn, m_kv, m_modell, m_pruefkoerper, m_aSysFolie, m_aSysKassette, m_aSysFilm, m_korrVon,
                        m_korrBis, m_korrODVon, m_korrODBis);
    }
    auto Tied() const { return const_cast<TQlMammoUnitSetUp *>(this)->Tied(); }

    QString m_prefix;
    QString m_name;
    int32_t m_stdEntw = -1;
    int32_t m_aufnahmeSys = 0;
    int32_t m_taeglich = 0;
    int32_t m_aec = 0;
    QString m_betreiber, m_belKorr, m_hersteller, m_sn, m_kv, m_modell, m_pruefkoerper;
    QString m_aSysFolie, m_aSysKassette, m_aSysFilm;
    double m_korrVon = NoRange;
    double m_korrBis = NoRange;
    int32_t m_korrODVon = -1;
    int32_t m_korrODBis = -1;
};

#endif
