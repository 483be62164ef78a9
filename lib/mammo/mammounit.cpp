// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammounit.h"

#include "qldatarecord.h"
#include "qldataset.h"

// Moves a mammography unit's set-up between its members and the prefixed columns of a data set,
// and clears or copies it as a whole. These bulk steps assign the members directly, while the
// setters in the class go through StorePart. A full load needs both ReadUnitName and
// ReadUnitSetUp; a single WriteUnitSetUp writes the name along with the rest.
TQlMammoUnitSetUp::TQlMammoUnitSetUp(TQlDataRecord *owner, QString prefix)
    : TQlRecordPart(owner), m_prefix(std::move(prefix))
{
}

void TQlMammoUnitSetUp::ReadUnitName(QlDataSet &dataSet)
{
    m_name = dataSet.fieldByName(UnitColumn("Name")).asString();
}

// Leaves m_name as it is, since ReadUnitName fills that.
void TQlMammoUnitSetUp::ReadUnitSetUp(QlDataSet &dataSet)
{
    // Puts the prefix before the name: with "Ma", "StdEntw" reads the column MaStdEntw.
    auto field = [&](const char *name) { return dataSet.fieldByName(UnitColumn(name)); };
    m_stdEntw = field("StdEntw").asInteger();
    m_aufnahmeSys = field("AufnahmeSys").asInteger();
    m_taeglich = field("Taeglich").asInteger();
    m_aec = field("AEC").asInteger();
    m_betreiber = field("Betreiber").asString();
    m_belKorr = field("BelKorr").asString();
    m_hersteller = field("Hersteller").asString();
    m_sn = field("SN").asString();
    m_kv = field("KV").asString();
    m_modell = field("Modell").asString();
    m_pruefkoerper = field("Pruefkoerper").asString();
    m_aSysFolie = field("ASysFolie").asString();
    m_aSysKassette = field("ASysKassette").asString();
    m_aSysFilm = field("ASysFilm").asString();
    m_korrVon = field("KorrVon").asFloat();
    m_korrBis = field("KorrBis").asFloat();
    m_korrODVon = field("KorrODVon").asInteger();
    m_korrODBis = field("KorrODBis").asInteger();
}

// Sets field values and does not post the record. A field added here needs its counterpart in
// ReadUnitSetUp.
void TQlMammoUnitSetUp::WriteUnitSetUp(QlDataSet &dataSet) const
{
    auto field = [&](const char *name) { return dataSet.fieldByName(UnitColumn(name)); };
    field("Name").setAsString(m_name);
    field("StdEntw").setAsInteger(m_stdEntw);
    field("AufnahmeSys").setAsInteger(m_aufnahmeSys);
    field("Taeglich").setAsInteger(m_taeglich);
    field("AEC").setAsInteger(m_aec);
    field("Betreiber").setAsString(m_betreiber);
    field("BelKorr").setAsString(m_belKorr);
    field("Hersteller").setAsString(m_hersteller);
    field("SN").setAsString(m_sn);
    field("KV").setAsString(m_kv);
    field("Modell").setAsString(m_modell);
    field("Pruefkoerper").setAsString(m_pruefkoerper);
    field("ASysFolie").setAsString(m_aSysFolie);
    field("ASysKassette").setAsString(m_aSysKassette);
    field("ASysFilm").setAsString(m_aSysFilm);
    field("KorrVon").setAsFloat(m_korrVon);
    field("KorrBis").setAsFloat(m_korrBis);
    field("KorrODVon").setAsInteger(m_korrODVon);
    field("KorrODBis").setAsInteger(m_korrODBis);
}

// Restores the values the members have at construction; m_prefix stays, as the column names depend
// on it.
void TQlMammoUnitSetUp::ClearUnitSetUp()
{
    for (QString *s : {&m_name, &m_betreiber, &m_belKorr, &m_hersteller, &m_sn, &m_kv, &m_modell, &m_pruefkoerper,
                       &m_aSysFolie, &m_aSysKassette, &m_aSysFilm})
        s->clear();
    m_stdEntw = -1;
    m_aufnahmeSys = m_taeglich = m_aec = 0;
    m_korrVon = m_korrBis = NoRange;
    m_korrODVon = m_korrODBis = -1;
}

void TQlMammoUnitSetUp::AssignUnitSetUp(const TQlMammoUnitSetUp &source)
{
    // Assigning one tuple of references to another copies the members behind them. m_prefix is not
    // in Tied, so the target keeps its own column names; a new field must be added there to be
    // copied.
    Tied() = source.Tied();
}
