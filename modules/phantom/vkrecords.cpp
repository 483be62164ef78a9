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

namespace Varm {

namespace {

// Moves groups, film processors and mammography units between database rows and memory. Each write
// starts with the base class and goes on only if the data set is then being edited. A unit also
// holds its processors: a full read that takes the keys reloads them with a separate query, and
// they are saved or undone apart from the unit's own row. Both correction tables mark an empty
// cell with VKNoKorr and keep step 0 at index 4.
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
    // std::popcount accepts only unsigned types, hence the cast; a mask of -1 counts as 32 bits.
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
    // The error is neither shown nor passed on here, unlike in TVKMammo; the caller can tell only
    // from the emptied group with id -1. The flags are reset separately because ReadNoRow leaves
    // them alone.
    ReadNoRow();
    m_isNew = false;
    m_hasChanged = false;
}

void TVKGroup::WriteFields(QlDataSet &dataSet)
{
    TVKDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    // Storing a group marks its row as live, whatever the flag held before.
    dataSet.fieldByName(QStringLiteral("MgDeleted")).setAsInteger(0);
    dataSet.fieldByName(QStringLiteral("MgID")).setAsInteger(m_id);
    dataSet.fieldByName(QStringLiteral("MgName")).setAsString(m_name);
    WriteNote(dataSet, QStringLiteral("MgNote"));
}

// ---- TVKEntw

namespace {

// The last entry is a function, so FVLoaded is read when it is called and not when this constant
// is built at program start.
const TQlMammoProcessorBinding entwBinding{
    QStringLiteral("maem.db"), QStringLiteral("Me"), QStringLiteral("MeFkmaid"), TQlExportLink::Keep,
    /*storeGoneRowAgain=*/true, /*clearWithoutRow=*/true, &GetFVConfName, [] { return FVLoaded; }};

} // namespace

TVKEntw::TVKEntw() : TQlMammoProcessor(entwBinding) {}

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
    // Without a host dialog hook the message is dropped.
    if (QlHostApp::MdMessageDlgEx)
        QlHostApp::MdMessageDlgEx(message.toUtf8().constData(), mtError, QlMbSet(mbOK), 0);
};

TVKMammo::TVKMammo() : TQlMammoUnitSetUp(this, QStringLiteral("Ma"))
{
    ClearFields();
}

TVKMammo::~TVKMammo() = default;

void TVKMammo::ClearFields()
{
    ClearEMList();
    ClearUnitSetUp();
    m_ref21.Clear();
    m_ref10.Clear();
    m_korrAnlage.fill(VKNoKorr);
    m_korrRelOD.fill(VKNoKorr);
    // Index 4 is correction step 0, which means no correction and is therefore 0 rather than
    // empty.
    m_korrAnlage[4] = 0;
    m_korrRelOD[4] = 0;
}

void TVKMammo::ReadFailed(const std::exception &error)
{
    // Cleared before the message appears, so the unit is already emptied while the dialog is open.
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
    // Read into a local array first: if the conversion throws, values keeps its previous contents.
    KorrArray read;
    VKValuesFromBytes(field.asBytes(), read.data(), KorrCount);
    values = read;
}

void TVKMammo::ReadColumns(QlDataSet &dataSet)
{
    ClearEMList();
    // Taken before ReadKeys, so the decision at the end rests on the flag as it was on entry.
    const bool readKeysAndList = !m_noIdRead;
    ReadKeys(dataSet, QStringLiteral("MaID"), QStringLiteral("MaFkmgID"));
    ReadUnitName(dataSet);
    ReadNote(dataSet, QStringLiteral("MaNote"));
    // A display-only read ends with keys, name and note. The remaining values keep what they held,
    // and the processor list stays cleared.
    if (m_displayOnly)
        return;
    auto field = [&](const char *column) { return dataSet.fieldByName(QString::fromLatin1(column)); };
    ReadUnitSetUp(dataSet);
    m_ref21.Clear();
    m_ref10.Clear();
    m_ref21.ReadSteps(field("MaRef21"));
    m_ref10.ReadSteps(field("MaRef10"));
    ReadKorr(dataSet, QStringLiteral("MaKorrAnlage"), m_korrAnlage);
    ReadKorr(dataSet, QStringLiteral("MaKorrRelOD"), m_korrRelOD);
    // Must follow ReadKeys, because the query selects by m_id. If the row's id was not taken over,
    // m_id does not stand for this row and no processors are loaded.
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
    // Both ends of the exposure range must be set; otherwise only step 0 gets a value.
    if (KorrVon() >= -30000 && KorrBis() >= -30000) {
        m_korrRelOD[4] = 0;
        // Spreads each OD range evenly over four steps on its side of index 4. With KorrODVon 20
        // and KorrODBis 40, indexes 3 to 0 get -5, -10, -15, -20 and indexes 5 to 8 get 10, 20,
        // 30, 40. Index 9 is not touched and keeps what ReadFields left there.
        for (int k = 1; k <= 4; ++k) {
            m_korrRelOD[4 - k] = int16_t(std::nearbyint(-(KorrODVon() * k / 4.0)));
            m_korrRelOD[4 + k] = int16_t(std::nearbyint(KorrODBis() * k / 4.0));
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
    WriteUnitSetUp(dataSet);
    m_ref21.WriteSteps(field("MaRef21"));
    m_ref10.WriteSteps(field("MaRef10"));
    WriteNote(dataSet, QStringLiteral("MaNote"));
    field("MaKorrAnlage").setAsBytes(korrBytes(m_korrAnlage));
    field("MaKorrRelOD").setAsBytes(korrBytes(m_korrRelOD));
}

void TVKMammo::Assign(const TQlDataRecord &other)
{
    const auto *source = dynamic_cast<const TVKMammo *>(&other);
    // A record of another type is ignored without an error, whereas the base version throws.
    if (!source)
        return;
    m_id = source->m_id;
    m_parentId = source->m_parentId;
    m_note = source->m_note;
    AssignUnitSetUp(*source);
    m_tols.Assign(source->m_tols);
    m_actFeat = source->m_actFeat;
    // The qualified names choose the Assign of the plain step classes, even if the database step
    // types declare their own.
    m_ref21.TVKSteps::Assign(source->m_ref21);
    m_ref10.TVKAlSteps::Assign(source->m_ref10);
    m_korrAnlage = source->m_korrAnlage;
    m_korrRelOD = source->m_korrRelOD;
}

double TVKMammo::GetKorrAnlage(int step) const
{
    // The range test must come first, since it guards the array access after it. A stored 150 is
    // returned as 1.5.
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
    // VKNoKorr itself lies below the limit, so a value from GetKorrRelOD can be passed back
    // unchanged and an empty cell stays empty.
    m_korrRelOD[step] = value < -30000 ? VKNoKorr : VKCheckedInt16(value);
    InvalidateRecord();
}

int TVKMammo::GetKorrVorschlag(int odDiff) const
{
    return QlKorrVorschlag(m_korrRelOD.data(), odDiff);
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
    // Goes in list order; an exception ends the loop before the later processors are reached.
    for (const auto &entw : m_emList)
        entw->SaveChanges();
}

void TVKMammo::UndoEntw()
{
    for (const auto &entw : m_emList)
        entw->UndoChanges();
}

} // namespace Varm
