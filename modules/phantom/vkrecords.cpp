// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkrecords.h"

#include "qldataset.h"
#include "qlexception.h"
#include "qlhostapp.h"
#include "varmeltglobals.h"
#include "vkprocs.h"


#include <bit>
#include <cmath>
#include <typeinfo>

namespace {

const QString Quil3 = QStringLiteral("Quil3");

QByteArray korrBytes(const TVKMammo::KorrArray &values)
{
    return VKValuesToBytes(values.data(), TVKMammo::KorrCount);
}

} // namespace

// ---- TVKDataRecord

void TVKDataRecord::read_expv4_Fields(QlDataSet &)
{
    throw QlException(QStringLiteral("This record has no reader for export format 4."));
}

void TVKDataRecord::read_expv5_Fields(QlDataSet &)
{
    throw QlException(QStringLiteral("This record has no reader for export format 5."));
}

void TVKDataRecord::Assign(const TQlDataRecord &)
{
    throw QlException(QStringLiteral("This record cannot be copied."));
}

bool TVKDataRecord::HasRowToRead(const QlDataSet &dataSet) const
{
    return dataSet.isActive() && !dataSet.isEmpty() && !dataSet.eof();
}

int32_t VKBitCount(int32_t mask)
{
    return std::popcount(uint32_t(mask));
}

// ---- TVKGroup

void TVKGroup::ReadFields(QlDataSet &dataSet)
{
    ReadWith(dataSet, [&] {
        ReadKeys(dataSet, QStringLiteral("MgID"), QString());
        m_name = dataSet.fieldByName(QStringLiteral("MgName")).asString();
        ReadNote(dataSet, QStringLiteral("MgNote"));
    });
}

void TVKGroup::ReadNoRow()
{
    m_id = -1;
    m_name.clear();
    m_note.clear();
}

void TVKGroup::ReadFailed(const std::exception &)
{
    ReadNoRow();
    m_isNew = false;
    m_hasChanged = false;
}

void TVKGroup::WriteFields(QlDataSet &dataSet)
{
    TVKDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    dataSet.fieldByName(QStringLiteral("MgDeleted")).setAsInteger(0);
    dataSet.fieldByName(QStringLiteral("MgID")).setAsInteger(m_id);
    dataSet.fieldByName(QStringLiteral("MgName")).setAsString(m_name);
    WriteNote(dataSet, QStringLiteral("MgNote"));
}

// ---- TVKEntw

namespace {

const QlMammoProcessorBinding entwBinding{
    QStringLiteral("maem.db"), QStringLiteral("Me"), QStringLiteral("MeFkmaid"), QlExportLink::Keep,
    /*storeGoneRowAgain=*/true, /*clearWithoutRow=*/true, &GetFVConfName, [] { return FVLoaded; }};

} // namespace

TVKEntw::TVKEntw() : QlMammoProcessor(entwBinding) {}

void TVKEntw::SaveChanges()
{
    SaveRow(Quil3);
}

void TVKEntw::UndoChanges()
{
    UndoRow(Quil3);
}

// ---- TVKMammo

std::function<void(const QString &)> TVKMammo::ShowReadError = [](const QString &message) {
    if (QlHostApp::MdMessageDlgEx)
        QlHostApp::MdMessageDlgEx(message.toUtf8().constData(), mtError, mbSet(mbOK), 0);
};

TVKMammo::TVKMammo()
{
    ClearFields();
}

TVKMammo::~TVKMammo() = default;

void TVKMammo::ClearFields()
{
    ClearEMList();
    m_name.clear();
    m_betreiber.clear();
    m_belKorr.clear();
    m_hersteller.clear();
    m_sn.clear();
    m_kv.clear();
    m_modell.clear();
    m_pruefkoerper.clear();
    m_aSysFolie.clear();
    m_aSysKassette.clear();
    m_aSysFilm.clear();
    m_stdEntw = -1;
    m_aufnahmeSys = 0;
    m_taeglich = 0;
    m_aec = 0;
    m_korrVon = VKNoFloat;
    m_korrBis = VKNoFloat;
    m_korrODVon = -1;
    m_korrODBis = -1;
    m_ref21.Clear();
    m_ref10.Clear();
    m_korrAnlage.fill(VKNoKorr);
    m_korrRelOD.fill(VKNoKorr);
    m_korrAnlage[4] = 0;
    m_korrRelOD[4] = 0;
}

void TVKMammo::ReadFailed(const std::exception &error)
{
    ClearRecord();
    if (ShowReadError)
        ShowReadError(QString::fromUtf8(error.what()));
}

void TVKMammo::ReadKorr(QlDataSet &dataSet, const QString &column, KorrArray &values)
{
    const QlField field = dataSet.fieldByName(column);
    if (field.isNull()) {
        values.fill(VKNoKorr);
        return;
    }
    KorrArray read;
    VKValuesFromBytes(field.asBytes(), read.data(), KorrCount);
    values = read;
}

void TVKMammo::ReadColumns(QlDataSet &dataSet)
{
    ClearEMList();
    const bool readKeysAndList = !m_noIdRead;
    ReadKeys(dataSet, QStringLiteral("MaID"), QStringLiteral("MaFkmgID"));
    m_name = dataSet.fieldByName(QStringLiteral("MaName")).asString();
    ReadNote(dataSet, QStringLiteral("MaNote"));
    if (m_displayOnly)
        return;
    auto field = [&](const char *column) { return dataSet.fieldByName(QString::fromLatin1(column)); };
    m_stdEntw = field("MaStdEntw").asInteger();
    m_aufnahmeSys = field("MaAufnahmeSys").asInteger();
    m_taeglich = field("MaTaeglich").asInteger();
    m_aec = field("MaAEC").asInteger();
    m_betreiber = field("MaBetreiber").asString();
    m_belKorr = field("MaBelKorr").asString();
    m_hersteller = field("MaHersteller").asString();
    m_sn = field("MaSN").asString();
    m_kv = field("MaKV").asString();
    m_modell = field("MaModell").asString();
    m_pruefkoerper = field("MaPruefkoerper").asString();
    m_aSysFolie = field("MaASysFolie").asString();
    m_aSysKassette = field("MaASysKassette").asString();
    m_aSysFilm = field("MaASysFilm").asString();
    m_korrVon = field("MaKorrVon").asFloat();
    m_korrBis = field("MaKorrBis").asFloat();
    m_korrODVon = field("MaKorrODVon").asInteger();
    m_korrODBis = field("MaKorrODBis").asInteger();
    m_ref21.Clear();
    m_ref10.Clear();
    m_ref21.ReadSteps(field("MaRef21"));
    m_ref10.ReadSteps(field("MaRef10"));
    ReadKorr(dataSet, QStringLiteral("MaKorrAnlage"), m_korrAnlage);
    ReadKorr(dataSet, QStringLiteral("MaKorrRelOD"), m_korrRelOD);
    if (readKeysAndList)
        ReadEMList();
}

void TVKMammo::ReadFields(QlDataSet &dataSet)
{
    ReadWith(dataSet, [&] { ReadColumns(dataSet); });
}

void TVKMammo::read_expv4_Fields(QlDataSet &dataSet)
{
    ReadFields(dataSet);
    if (m_korrVon >= -30000 && m_korrBis >= -30000) {
        m_korrRelOD[4] = 0;
        for (int k = 1; k <= 4; ++k) {
            m_korrRelOD[4 - k] = int16_t(std::nearbyint(-(m_korrODVon * k / 4.0)));
            m_korrRelOD[4 + k] = int16_t(std::nearbyint(m_korrODBis * k / 4.0));
        }
    } else {
        m_korrRelOD.fill(VKNoKorr);
        m_korrRelOD[4] = 0;
    }
}

void TVKMammo::WriteFields(QlDataSet &dataSet)
{
    TVKDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    auto field = [&](const char *column) { return dataSet.fieldByName(QString::fromLatin1(column)); };
    field("MaDeleted").setAsInteger(0);
    field("MaID").setAsInteger(m_id);
    field("MaFkmgID").setAsInteger(m_parentId);
    field("MaName").setAsString(m_name);
    field("MaStdEntw").setAsInteger(m_stdEntw);
    field("MaAufnahmeSys").setAsInteger(m_aufnahmeSys);
    field("MaTaeglich").setAsInteger(m_taeglich);
    field("MaAEC").setAsInteger(m_aec);
    field("MaBetreiber").setAsString(m_betreiber);
    field("MaBelKorr").setAsString(m_belKorr);
    field("MaHersteller").setAsString(m_hersteller);
    field("MaSN").setAsString(m_sn);
    field("MaKV").setAsString(m_kv);
    field("MaModell").setAsString(m_modell);
    field("MaPruefkoerper").setAsString(m_pruefkoerper);
    m_ref21.WriteSteps(field("MaRef21"));
    m_ref10.WriteSteps(field("MaRef10"));
    field("MaASysFolie").setAsString(m_aSysFolie);
    field("MaASysKassette").setAsString(m_aSysKassette);
    field("MaASysFilm").setAsString(m_aSysFilm);
    field("MaKorrVon").setAsFloat(m_korrVon);
    field("MaKorrBis").setAsFloat(m_korrBis);
    field("MaKorrODVon").setAsInteger(m_korrODVon);
    field("MaKorrODBis").setAsInteger(m_korrODBis);
    WriteNote(dataSet, QStringLiteral("MaNote"));
    field("MaKorrAnlage").setAsBytes(korrBytes(m_korrAnlage));
    field("MaKorrRelOD").setAsBytes(korrBytes(m_korrRelOD));
}

void TVKMammo::Assign(const TQlDataRecord &other)
{
    const auto *source = dynamic_cast<const TVKMammo *>(&other);
    if (!source)
        return;
    m_id = source->m_id;
    m_parentId = source->m_parentId;
    m_note = source->m_note;
    m_name = source->m_name;
    m_stdEntw = source->m_stdEntw;
    m_aufnahmeSys = source->m_aufnahmeSys;
    m_taeglich = source->m_taeglich;
    m_aec = source->m_aec;
    m_betreiber = source->m_betreiber;
    m_belKorr = source->m_belKorr;
    m_hersteller = source->m_hersteller;
    m_sn = source->m_sn;
    m_kv = source->m_kv;
    m_modell = source->m_modell;
    m_pruefkoerper = source->m_pruefkoerper;
    m_aSysFolie = source->m_aSysFolie;
    m_aSysKassette = source->m_aSysKassette;
    m_aSysFilm = source->m_aSysFilm;
    m_tols.Assign(source->m_tols);
    m_actFeat = source->m_actFeat;
    m_korrVon = source->m_korrVon;
    m_korrBis = source->m_korrBis;
    m_korrODVon = source->m_korrODVon;
    m_korrODBis = source->m_korrODBis;
    m_ref21.TVKSteps::Assign(source->m_ref21);
    m_ref10.TVKAlSteps::Assign(source->m_ref10);
    m_korrAnlage = source->m_korrAnlage;
    m_korrRelOD = source->m_korrRelOD;
}

double TVKMammo::GetKorrAnlage(int step) const
{
    if (step < 0 || step >= KorrCount || m_korrAnlage[step] == VKNoKorr)
        return VKNoFloat;
    return m_korrAnlage[step] / 100.0;
}

void TVKMammo::SetKorrAnlage(int step, int value)
{
    if (step < 0 || step >= KorrCount)
        return;
    m_korrAnlage[step] = value < -30000 ? VKNoKorr : VKCheckedInt16(value);
    InvalidateRecord();
}

int TVKMammo::GetKorrRelOD(int step) const
{
    if (step < 0 || step >= KorrCount)
        return VKNoKorr;
    return m_korrRelOD[step];
}

void TVKMammo::SetKorrRelOD(int step, int value)
{
    if (step < 0 || step >= KorrCount)
        return;
    m_korrRelOD[step] = value < -30000 ? VKNoKorr : VKCheckedInt16(value);
    InvalidateRecord();
}

int TVKMammo::GetKorrVorschlag(int odDiff) const
{
    auto isSet = [&](int k) { return m_korrRelOD[k] > -32000; };
    int lo = 4;
    for (int k = 0; k <= 4; ++k) {
        if (isSet(k)) {
            lo = k;
            break;
        }
    }
    int hi = 4;
    for (int k = 8; k >= 4; --k) {
        if (isSet(k)) {
            hi = k;
            break;
        }
    }
    if (hi == lo)
        return VKNoKorr;
    for (int k = lo; k < hi; ++k) {
        if (m_korrRelOD[k] >= m_korrRelOD[k + 1])
            return VKNoKorr;
    }
    if (odDiff < m_korrRelOD[lo])
        return lo - 4;
    if (odDiff > m_korrRelOD[hi])
        return hi - 4;
    int best = lo;
    for (int k = lo + 1; k <= hi; ++k) {
        if (std::abs(m_korrRelOD[k] - odDiff) < std::abs(m_korrRelOD[best] - odDiff))
            best = k;
    }
    return best - 4;
}

void TVKMammo::ReadEMList()
{
    QlQuery query(Quil3);
    query.setSql(QStringLiteral("select * from maem where medeleted=0 and mefkmaid=:maid: order by MeName"));
    query.setParam(0, m_id);
    query.open();
    ReadEMRows(query);
}

void TVKMammo::SaveEntw()
{
    for (const auto &entw : m_emList)
        entw->SaveChanges();
}

void TVKMammo::UndoEntw()
{
    for (const auto &entw : m_emList)
        entw->UndoChanges();
}
