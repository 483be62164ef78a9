// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlprocessor.h"

#include "qldatarecord.h"
#include "qldataset.h"

#include <bit>

// Moves the fields of a film processor between the object, a second object and a data set row. A
// Columns value, here built from a prefix, ties each field to its column, and reading and writing
// go through the same binding. Reading, clearing and copying assign the members directly, so the
// owner hears nothing. The feature selection takes part in copying and comparing, but not in
// reading, writing or clearing.
TQlProcessorSetUp::Columns TQlProcessorSetUp::Columns::Prefixed(const QString &prefix)
{
    auto c = [&](const char *suffix) { return prefix + QLatin1String(suffix); };
    return {c("Name"),  c("Date"),     c("Filmkind"), c("FilmType"), c("Manufacturer"),
            c("Developer"), c("Fixer"), c("Machine"), c("Location"), c("DevTime"),
            c("RegDev"), c("RegFix"), c("Densitometer"), c("Sensitometer")};
}

TQlProcessorSetUp::TQlProcessorSetUp(TQlDataRecord *owner, double emptyDate)
    : TQlRecordPart(owner), m_emptyDate(emptyDate), m_date(emptyDate)
{
}

int32_t TQlProcessorSetUp::ActFeatCount() const
{
    // std::popcount accepts unsigned types only, hence the cast. A selection of 11 (bits 0, 1 and
    // 3) gives 3.
    return std::popcount(uint32_t(m_actFeat));
}

void TQlProcessorSetUp::AssignProcessor(const TQlProcessorSetUp &source)
{
    // Tied() holds references, so assigning the tuple writes through to the members. m_emptyDate
    // is not in it, so this object keeps its own empty date.
    Tied() = source.Tied();
}

bool TQlProcessorSetUp::ProcessorDiffers(const TQlProcessorSetUp &other) const
{
    return Tied() != other.Tied();
}

void TQlProcessorSetUp::ReadProcessor(QlDataSet &dataSet, const Columns &c)
{
    auto text = [&](const QString &column) { return dataSet.fieldByName(column).asString(); };
    m_name = text(c.name);
    // Fields are set one after another, so a throw at a missing column leaves the earlier ones
    // already overwritten.
    m_date = dataSet.fieldByName(c.date).asTDateTime();
    m_filmKind = dataSet.fieldByName(c.filmKind).asInteger();
    m_filmType = text(c.filmType);
    m_manufacturer = text(c.manufacturer);
    m_developer = text(c.developer);
    m_fixer = text(c.fixer);
    m_machine = text(c.machine);
    m_location = text(c.location);
    m_devTime = text(c.devTime);
    m_regDev = text(c.regDev);
    m_regFix = text(c.regFix);
    m_densitometer = text(c.densitometer);
    m_sensitometer = text(c.sensitometer);
}

void TQlProcessorSetUp::WriteProcessor(QlDataSet &dataSet, const Columns &c) const
{
    auto set = [&](const QString &column, const QString &value) { dataSet.fieldByName(column).setAsString(value); };
    set(c.name, m_name);
    dataSet.fieldByName(c.date).setAsTDateTime(m_date);
    dataSet.fieldByName(c.filmKind).setAsInteger(m_filmKind);
    set(c.filmType, m_filmType);
    set(c.manufacturer, m_manufacturer);
    set(c.developer, m_developer);
    set(c.fixer, m_fixer);
    set(c.machine, m_machine);
    set(c.location, m_location);
    set(c.devTime, m_devTime);
    set(c.regDev, m_regDev);
    set(c.regFix, m_regFix);
    set(c.densitometer, m_densitometer);
    set(c.sensitometer, m_sensitometer);
}

void TQlProcessorSetUp::ClearProcessor()
{
    m_name.clear();
    for (QString *s : {&m_filmType, &m_densitometer, &m_fixer, &m_manufacturer, &m_regDev, &m_devTime, &m_machine,
                       &m_developer, &m_sensitometer, &m_regFix, &m_location})
        s->clear();
    // Same value as in a newly built object.
    m_filmKind = -1;
    m_date = m_emptyDate;
}
