// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPROCESSOR_H
#define QL_QLPROCESSOR_H

#include "qllib_export.h"
#include "qlrecordpart.h"

#include <QString>

#include <cstdint>
#include <tuple>

class QlDataSet;

// The set-up of a film processor as every module describes it: name, film
// kind, feature selection, the eleven texts (film type, densitometer, fixer,
// manufacturer, regeneration device, development time, machine, developer,
// sensitometer, regeneration of the fixer, location) and a date (a day
// number). A record class takes these fields as a second base beside its
// record base, which it passes as the owner: every setter stores its value
// and tells the owner (InvalidateRecord), so that the owner's update lock and
// change handler decide as for its other fields.
//
// Each module binds the fields to its own columns (Columns); keys, note and
// whatever else a table holds stay with the record class.
class QL_LIB_EXPORT TQlProcessorSetUp : public TQlRecordPart
{
public:
    // The column of each field in one table.
    struct Columns
    {
        QString name, date, filmKind, filmType, manufacturer, developer, fixer, machine, location, devTime,
            regDev, regFix, densitometer, sensitometer;

        // The names most tables use: prefix + "Name", "Date", "Filmkind",
        // "FilmType", "Manufacturer", ... ("Me" gives "MeName").
        static Columns Prefixed(const QString &prefix);
    };

    // emptyDate: the date a cleared record holds.
    TQlProcessorSetUp(TQlDataRecord *owner, double emptyDate);

    const QString &Name() const { return m_name; }
    int32_t FilmKind() const { return m_filmKind; }
    // Bit b set = feature b + 1 selected.
    int32_t ActFeat() const { return m_actFeat; }
    // The number of selected features (set bits of ActFeat).
    int32_t ActFeatCount() const;
    const QString &FilmType() const { return m_filmType; }
    const QString &Densitometer() const { return m_densitometer; }
    const QString &Fixer() const { return m_fixer; }
    const QString &Manufacturer() const { return m_manufacturer; }
    const QString &RegDev() const { return m_regDev; }
    const QString &DevTime() const { return m_devTime; }
    const QString &Machine() const { return m_machine; }
    const QString &Developer() const { return m_developer; }
    const QString &Sensitometer() const { return m_sensitometer; }
    const QString &RegFix() const { return m_regFix; }
    const QString &Location() const { return m_location; }
    double Date() const { return m_date; }

    void SetName(const QString &value) { StorePart(m_name, value); }
    void SetFilmKind(int32_t value) { StorePart(m_filmKind, value); }
    void SetActFeat(int32_t value) { StorePart(m_actFeat, value); }
    void SetFilmType(const QString &value) { StorePart(m_filmType, value); }
    void SetDensitometer(const QString &value) { StorePart(m_densitometer, value); }
    void SetFixer(const QString &value) { StorePart(m_fixer, value); }
    void SetManufacturer(const QString &value) { StorePart(m_manufacturer, value); }
    void SetRegDev(const QString &value) { StorePart(m_regDev, value); }
    void SetDevTime(const QString &value) { StorePart(m_devTime, value); }
    void SetMachine(const QString &value) { StorePart(m_machine, value); }
    void SetDeveloper(const QString &value) { StorePart(m_developer, value); }
    void SetSensitometer(const QString &value) { StorePart(m_sensitometer, value); }
    void SetRegFix(const QString &value) { StorePart(m_regFix, value); }
    void Setlocation(const QString &value) { StorePart(m_location, value); }
    void SetDate(double value) { StorePart(m_date, value); }

    // Copies every field of source without telling the owner.
    void AssignProcessor(const TQlProcessorSetUp &source);
    // True when any field differs from other's.
    bool ProcessorDiffers(const TQlProcessorSetUp &other) const;

    // Reads the fields from the current row (the feature selection has no
    // column here and is left as it is); throws as the data set does for a
    // missing column. Writes them into a row in edit or insert state.
    void ReadProcessor(QlDataSet &dataSet, const Columns &columns);
    void WriteProcessor(QlDataSet &dataSet, const Columns &columns) const;
    // Name and texts empty, film kind -1, the empty date; the feature
    // selection stays (the modules differ in what a cleared record offers).
    void ClearProcessor();

protected:
    // The owner's raw access for readers that set a field without a change.
    int32_t &ActFeatField() { return m_actFeat; }

private:
    // Every field in one order, for copying and comparing.
    auto Tied()
    {
        return std::tie(m_name, m_filmKind, m_actFeat, m_filmType, m_densitometer, m_fixer, m_manufacturer,
                        m_regDev, m_devTime, m_machine, m_developer, m_sensitometer, m_regFix, m_location, m_date);
    }
    auto Tied() const
    {
        return std::tie(m_name, m_filmKind, m_actFeat, m_filmType, m_densitometer, m_fixer, m_manufacturer,
                        m_regDev, m_devTime, m_machine, m_developer, m_sensitometer, m_regFix, m_location, m_date);
    }

    double m_emptyDate;
    QString m_name;
    int32_t m_filmKind = -1;
    int32_t m_actFeat = 0;
    QString m_filmType, m_densitometer, m_fixer, m_manufacturer, m_regDev, m_devTime, m_machine, m_developer,
        m_sensitometer, m_regFix, m_location;
    double m_date;
};

#endif
