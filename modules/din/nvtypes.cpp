// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvtypes.h"

#include "calendarweek.h"
#include "mammotol.h"
#include "normeltglobals.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmoduleprocs.h"
#include "qltdatetime.h"
#include "qlvaluebytes.h"
#include "qldatetext.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <type_traits>

namespace Norv {

namespace {

// The column helpers take the name as a plain literal and wrap it as Latin-1, byte for byte, so a
// column name passed here has to stay within that character set.
QString S(QlDataSet &ds, const char *column)
{
    return ds.fieldByName(QLatin1String(column)).asString();
}

int32_t I(QlDataSet &ds, const char *column)
{
    return ds.fieldByName(QLatin1String(column)).asInteger();
}

// Dates are kept as TDateTime doubles: the whole part counts days and the fraction is the time of
// day, so a fraction of .75 is 18:00. setD writes the same form back.
double D(QlDataSet &ds, const char *column)
{
    return ds.fieldByName(QLatin1String(column)).asTDateTime();
}

void setS(QlDataSet &ds, const char *column, const QString &v)
{
    ds.fieldByName(QLatin1String(column)).setAsString(v);
}

void setI(QlDataSet &ds, const char *column, int32_t v)
{
    ds.fieldByName(QLatin1String(column)).setAsInteger(v);
}

void setD(QlDataSet &ds, const char *column, double v)
{
    ds.fieldByName(QLatin1String(column)).setAsTDateTime(v);
}

void setB(QlDataSet &ds, const char *column, const QByteArray &v)
{
    ds.fieldByName(QLatin1String(column)).setAsBytes(v);
}

// A container column read inside the record's guard: a failure flags the
// database and goes on to the record, which then clears itself.
template <class Read>
void readContainer(Read read)
{
    try {
        read();
    } catch (...) {
        SetRepairState();
        // The bare throw passes on the original exception with its type, so the guard of the
        // record sees the real cause.
        throw;
    }
}

// A correction table of ten 16-bit values; null: every entry empty.
void readKorr(QlDataSet &ds, const char *column, std::array<int16_t, 10> &table)
{
    const QlField field = ds.fieldByName(QLatin1String(column));
    if (field.isNull()) {
        // Null is a regular state, not a failure: the table is filled with NoKorr and the repair
        // flag stays untouched, because readContainer is not entered.
        table.fill(NoKorr);
        return;
    }
    // The count has to match both the array size and the ten values that TNorvMammo::WriteFields
    // packs.
    readContainer([&] { QlValuesFromBytes(field.asBytes(), table.data(), 10); });
}

QString shortDate(double date)
{
    return QlDayText(date);
}

// Shows just the time part, in the short format of the default locale, so the same value can read
// 18:00 on one machine and 6:00 PM on another.
QString timeText(double date)
{
    return QLocale().toString(QlTDateTime::toDateTime(date).time(), QLocale::ShortFormat);
}

// Holds a correction step within -4 to 4: 7 becomes 4, -9 becomes -4, and 3 passes unchanged. The
// two SetKorrStufe setters use it; values read from the database do not pass through here.
int32_t limitStep(int32_t v)
{
    return std::clamp(v, -4, 4);
}

} // namespace

// ---------------------------------------------------------------------------
// Tolerances

namespace {

// Ties one tolerance to its definition. A pointer to member, unlike an address, belongs to no
// particular object, so a single static table serves any TNorvTols; At applies it to the set at
// hand.
struct NorvTolRow
{
    TNorvTol TNorvTols::*member;
    TQlTolDef def;
};

// One row per tolerance, in the order of the columns of table dit. The
// compensation ODs add their plus to and take their minus from the target;
// every other tolerance reads its type. Speed has no dialog row of its own:
// it takes the LE row.
const auto &norvTolRows()
{
    using R = TQlTolRule;
    using T = TNorvTols;
    // The position in this array is the index that At takes and IndexOf returns, and Table copies
    // the definitions in the same order. It is not the second value of a definition: Speed stands
    // at position 12 but carries 6 like LE, and Mgrad at position 13 carries 12. A row moved or
    // inserted shifts the index of those behind it.
    static const auto rows = std::to_array<NorvTolRow>({
        {&T::ODRef, {"DtODRef", 0, {159, "Optische Dichte im Referenzpunkt", "ComboBox1", "Edit1", "Edit2", false}, 0,
                     QlTolDailyChart(0) | QlTolWeeklyChart(0), R::ByType}},
        {&T::OD20, {"DtOD20", 1, {160, "Optische Dichte (20 mm)", "ComboBox2", "Edit3", "Edit4", true}, 0,
                    QlTolWeeklyChart(1), R::PlainRelative}},
        {&T::OD40, {"DtOD40", 2, {161, "Optische Dichte (40 mm)", "ComboBox3", "Edit5", "Edit6", true}, 0,
                    QlTolWeeklyChart(2), R::PlainRelative}},
        // The 60 mm OD stands on both tables' charts.
        {&T::OD60, {"DtOD60", 3, {162, "Optische Dichte (60 mm)", "ComboBox4", "Edit7", "Edit8", true}, 0,
                    QlTolWeeklyChart(3) | QlTolWeeklyChart(4), R::PlainRelative}},
        {&T::Dmin, {"DtDmin", 4, {163, "Dmin", "ComboBox5", "Edit9", "Edit10", false}, 0, QlTolDailyChart(2), R::ByType}},
        {&T::D21, {"DtD21", 5, {170, "Dichte Stufe 21", "ComboBox6", "Edit11", "Edit12", false}, 0, QlTolDailyChart(3),
                   R::ByType}},
        {&T::LE, {"DtLE", 6, {164, "LE", "ComboBox7", "Edit13", "Edit14", false}, 3, 0, R::ByType}},
        {&T::LK, {"DtLK", 7, {165, "LK", "ComboBox8", "Edit15", "Edit16", false}, 4, 0, R::ByType}},
        {&T::EmpfIdx, {"DtEmpfIdx", 8, {166, "Empfindlichkeitsindex", "ComboBox9", "Edit17", "Edit18", false}, 8, 0,
                       R::ByType}},
        {&T::KontrastIdx, {"DtKontrastIdx", 9, {167, "KontrastIndex", "ComboBox10", "Edit19", "Edit20", false}, 9, 0,
                           R::ByType}},
        {&T::relEmpf, {"DtrelEmpf", 10, {168, "relative Empfindlichkeit", "ComboBox11", "Edit21", "Edit22", false}, 5,
                       0, R::ByType}},
        {&T::Gradient, {"DtGradient", 11, {169, "mittlerer Gradient", "ComboBox12", "Edit23", "Edit24", false}, 6, 0,
                        R::ByType}},
        {&T::Speed, {"DtSpeed", 6, {}, 10, 0, R::ByType}},
        {&T::Mgrad, {"DtMgrad", 12, {473, "mean Gradient (Mgrad)", "ComboBox13", "Edit25", "Edit26", false}, 11, 0,
                     R::ByType}},
        {&T::Grad12, {"DtGrad12", 13, {474, "mid. Gradien (Grad 1,2)", "ComboBox14", "Edit27", "Edit28", false}, 12, 0,
                      R::ByType}},
    });
    // A tolerance is a member of the set and a row here: one without the
    // other does not compile.
    static_assert(std::tuple_size_v<std::remove_cvref_t<decltype(rows)>> * sizeof(TNorvTol) == sizeof(TNorvTols));
    return rows;
}

} // namespace

// Built on the first call and shared from then on. The lambda drops the member pointers and keeps
// the definitions in row order, so index i of the table and At(i) mean the same tolerance. Being
// local to the function, the table is ready even if another static initialiser asks for it.
const TQlTolTable &TNorvTols::Table()
{
    static const TQlTolTable table("dit", TQlTolSides::NotNegative, [] {
        std::vector<TQlTolDef> defs;
        for (const NorvTolRow &row : norvTolRows())
            defs.push_back(row.def);
        return defs;
    }());
    return table;
}

// Takes the row position, 0 to 14. The checked at() throws std::out_of_range for anything else; a
// negative index is caught too, since the cast to size_t turns -1 into a huge number.
TNorvTol &TNorvTols::At(int i)
{
    return this->*norvTolRows().at(size_t(i)).member;
}

const TNorvTol &TNorvTols::At(int i) const
{
    return this->*norvTolRows().at(size_t(i)).member;
}

// The reverse of At: compares the member pointers row by row. For Speed it gives 12, the row
// position, not the 6 it shares with LE. The -1 for a member without a row must be tested before
// it is used as an index, because At throws on it.
int TNorvTols::IndexOf(TNorvTol TNorvTols::*member)
{
    const auto &rows = norvTolRows();
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].member == member)
            return int(i);
    return -1;
}

TQlTolColumns TNorvTols::Columns()
{
    // The lambda hands out addresses inside this very set, so what is written through them lands
    // here. They hold only as long as this object lives and stays where it is.
    return Table().Columns([this](int i) { return &At(i); });
}

// ---------------------------------------------------------------------------
// Group

void TNorvGroup::ReadFields(QlDataSet &ds)
{
    // The group has no parent and always reads its key.
    const bool keepIds = m_noIdRead;
    m_noIdRead = false;
    ReadWith(ds, [&] {
        // The key is fetched directly, not with ReadKeys as in the other records, because ReadKeys
        // also takes the name of a parent column and a group has none.
        m_id = I(ds, "DgID");
        m_name = S(ds, "DgName");
        ReadNote(ds, QStringLiteral("DgNote"));
    });
    // The override of the flag is meant for this one read, so the caller's setting is put back
    // afterwards.
    m_noIdRead = keepIds;
}

void TNorvGroup::WriteFields(QlDataSet &ds)
{
    // The write methods of these records share this order: first the base class, then the test of
    // the dataset's state, then the columns. If the dataset is not being edited after the base
    // call, no column is touched.
    TNorvDataRecord::WriteFields(ds);
    if (!IsEditing(ds))
        return;
    // The empty last argument takes the place of the parent column that the other records name
    // here.
    WriteKeys(ds, QStringLiteral("DgDeleted"), QStringLiteral("DgID"), {});
    setS(ds, "DgName", m_name);
    WriteNote(ds, QStringLiteral("DgNote"));
}

// ---------------------------------------------------------------------------
// Processor

namespace {

// Describes the processor table to the shared base class: table, column prefix, parent key and the
// two callbacks. FVLoaded sits in a lambda so that its value is read at the time of each call, not
// fixed at program start. As an object at namespace scope this must be initialised before the
// first TNorvEntw is constructed, so none should be created by a static initialiser of another
// file.
const TQlMammoProcessorBinding entwBinding{
    QStringLiteral("diem"), QStringLiteral("De"), QStringLiteral("DeFkDaid"), TQlExportLink::Empty,
    /*storeGoneRowAgain=*/false, /*clearWithoutRow=*/false, &GetCombName, [] { return FVLoaded; }};

} // namespace

TNorvEntw::TNorvEntw() : TQlMammoProcessor(entwBinding)
{
    ClearRecord();
    // Set after ClearRecord, so whatever the clearing does to the flags, a fresh object counts as
    // neither new nor changed.
    m_isNew = m_hasChanged = false;
}

// Looks up a combination together with its group and returns "group: name", so a group A with a
// combination B gives "A: B". It opens the database Quil3 by name, independent of the database of
// the record. An unknown id and a failed query both give an empty string, so a caller cannot tell
// the two apart.
QString GetCombName(int32_t combId)
{
    try {
        QlQuery query(QStringLiteral("Quil3"));
        query.setSql(QStringLiteral("select * from fvcomb, fvgroup where cfkgroup=grpid and cid=:cid:"));
        query.setParam(QStringLiteral("cid"), combId);
        query.open();
        if (query.isEmpty())
            return {};
        return query.fieldByName(QStringLiteral("grpName")).asString() + QStringLiteral(": ")
               + query.fieldByName(QStringLiteral("cName")).asString();
    } catch (const std::exception &) {
        // Covers exceptions derived from std::exception; anything else still reaches the caller.
        return {};
    }
}

// ---------------------------------------------------------------------------
// Unit

TNorvMammo::TNorvMammo() : TQlMammoUnitSetUp(this, QStringLiteral("Da"))
{
    // Done here and not left to the base classes: while those are being constructed, a virtual
    // call would not yet reach TNorvMammo::ClearFields.
    ClearRecord();
    m_isNew = m_hasChanged = false;
}

TNorvMammo::~TNorvMammo() = default;

// Resets the data of the unit but does not touch m_tols and m_actFeat. These are settings the main
// window hands to the unit, not columns of its row.
void TNorvMammo::ClearFields()
{
    ClearEMList();
    ClearUnitSetUp();
    m_messfeldpos.clear();
    m_densitometer.clear();
    m_filter.clear();
    m_dosimeter.clear();
    m_anodentarget.clear();
    m_ref21.Clear();
    m_ref4.Clear();
    // -1 stands for "no value" in the integer fields; GetCalcRefSteps passes it on unchanged.
    m_odRef = -1;
    m_korrAnlage.fill(NoKorr);
    m_korrRelOD.fill(NoKorr);
    // Entry 4 is the fixed point of both tables, so a cleared unit has 0 there and NoKorr in the
    // other nine. The zeros have to follow the two fill calls, which would overwrite them.
    m_korrAnlage[4] = 0;
    m_korrRelOD[4] = 0;
}

void TNorvMammo::ReadFailed(const std::exception &e)
{
    // what() is a plain char string, so it is decoded with the local 8-bit encoding before it is
    // shown.
    MdMessageDlg(QString::fromLocal8Bit(e.what()), mtError, mbOK, 0);
}

void TNorvMammo::ReadFields(QlDataSet &ds)
{
    // Noted before ReadWith starts, so that nothing done during the read can change the decision
    // taken at the end.
    const bool withEntw = !m_noIdRead;
    bool full = false;
    ReadWith(ds, [&] {
        ReadKeys(ds, QStringLiteral("DaID"), QStringLiteral("DaFkdgID"));
        ReadUnitName(ds);
        ReadNote(ds, QStringLiteral("DaNote"));
        // Leaves just the lambda, with key, name and note read. ReadFields goes on behind
        // ReadWith, where full is still false and the processors are therefore not loaded.
        if (m_displayOnly)
            return;
        // Says that a full read was begun, not that it succeeded; the IsValid test below covers a
        // read that failed half way.
        full = true;
        // Both step tables are emptied before ReadUnitSetUp, so they keep no steps of an earlier
        // row if that call throws.
        m_ref21.Clear();
        m_ref4.Clear();
        ReadUnitSetUp(ds);
        m_odRef = I(ds, "DaODRef");
        m_ref21.ReadSteps(ds.fieldByName(QLatin1String("DaRef21")));
        m_ref4.ReadSteps(ds.fieldByName(QLatin1String("DaRef4")));
        m_messfeldpos = S(ds, "DaMessfeldpos");
        m_densitometer = S(ds, "DaDensitometer");
        m_filter = S(ds, "DaFilter");
        m_dosimeter = S(ds, "DaDosimeter");
        m_anodentarget = S(ds, "DaAnodentarget");
        readKorr(ds, "DaKorrAnlage", m_korrAnlage);
        readKorr(ds, "DaKorrRelOD", m_korrRelOD);
    });
    // The processors come from a query of their own that selects by m_id, so they can be loaded
    // only once the key is in place and the record is valid. A caller that has set m_noIdRead does
    // not trigger this load.
    if (full && withEntw && IsValid())
        ReadEMList();
}

void TNorvMammo::WriteFields(QlDataSet &ds)
{
    TNorvDataRecord::WriteFields(ds);
    if (!IsEditing(ds))
        return;
    WriteKeys(ds, QStringLiteral("DaDeleted"), QStringLiteral("DaID"), QStringLiteral("DaFkdgID"));
    WriteUnitSetUp(ds);
    m_ref21.WriteSteps(ds.fieldByName(QLatin1String("DaRef21")));
    m_ref4.WriteSteps(ds.fieldByName(QLatin1String("DaRef4")));
    setS(ds, "DaMessfeldpos", m_messfeldpos);
    setS(ds, "DaDensitometer", m_densitometer);
    setS(ds, "DaFilter", m_filter);
    setS(ds, "DaDosimeter", m_dosimeter);
    setS(ds, "DaAnodentarget", m_anodentarget);
    setI(ds, "DaODRef", m_odRef);
    WriteNote(ds, QStringLiteral("DaNote"));
    // Reading a null column leaves NoKorr in entry 4, and SetKorrRelOD accepts index 4 as well.
    // Setting it here makes sure the stored table has its fixed point at 0.
    m_korrRelOD[4] = 0;
    setB(ds, "DaKorrAnlage", QlValuesToBytes(m_korrAnlage.data(), 10));
    setB(ds, "DaKorrRelOD", QlValuesToBytes(m_korrRelOD.data(), 10));
    // Storing the unit also stores its processors, but just those that are new or changed;
    // SaveEntw calls SaveChanges without this test.
    for (const auto &em : m_emList)
        if (em->IsNew() || em->HasChanged())
            em->SaveChanges(m_dbName);
}

// Copies the keys too, so afterwards this object stands for the same row as the source;
// TNorvDaily::Assign, in contrast, keeps its own keys. A source of another type is ignored without
// an error, as the cast of a pointer gives null. m_calcRefSteps is left out because
// GetCalcRefSteps fills it anew.
void TNorvMammo::Assign(const TNorvDataRecord &source)
{
    const auto *s = dynamic_cast<const TNorvMammo *>(&source);
    if (!s)
        return;
    m_id = s->m_id;
    m_parentId = s->m_parentId;
    m_note = s->m_note;
    AssignUnitSetUp(*s);
    m_tols.Assign(s->m_tols);
    m_actFeat = s->m_actFeat;
    m_ref21.Assign(s->m_ref21);
    m_ref4.Assign(s->m_ref4);
    m_korrAnlage = s->m_korrAnlage;
    m_korrRelOD = s->m_korrRelOD;
    m_odRef = s->m_odRef;
    m_messfeldpos = s->m_messfeldpos;
    m_densitometer = s->m_densitometer;
    m_filter = s->m_filter;
    m_dosimeter = s->m_dosimeter;
    m_anodentarget = s->m_anodentarget;
}

// Needs a valid m_id. Rows marked as deleted are left out, and the order of the list is that of
// the processor names.
void TNorvMammo::ReadEMList()
{
    QlQuery query(m_dbName);
    query.setSql(QStringLiteral("select * from diem where dedeleted=0 and defkdaid=:daid: order by dename"));
    query.setParam(QStringLiteral("daid"), m_id);
    query.open();
    ReadEMRows(query);
}

void TNorvMammo::SaveEntw()
{
    for (const auto &em : m_emList)
        em->SaveChanges(m_dbName);
}

void TNorvMammo::UndoEntw()
{
    for (const auto &em : m_emList)
        em->UndoChanges(m_dbName);
}

// Merges the reference steps with the reference OD, which takes position 1: steps 10, 20, 30 and
// an OD of 15 give 10, 15, 20, 30. The result is a member that is refilled on each call, so a
// reference kept from earlier shows the new values, and changes made through it are lost.
TNorvAlSteps &TNorvMammo::GetCalcRefSteps()
{
    m_calcRefSteps.Set(0, m_ref4.Get(0));
    // m_odRef has 32 bits, while a step is kept within the 16-bit range: 40000 goes in as 32767.
    m_calcRefSteps.Set(1, std::clamp(m_odRef, -32768, 32767));
    m_calcRefSteps.Set(2, m_ref4.Get(1));
    m_calcRefSteps.Set(3, m_ref4.Get(2));
    return m_calcRefSteps;
}

// The table holds hundredths, so a stored 125 is returned as 1.25. An index outside 0 to 9 gives
// NoFloat, the same answer as an empty entry; the index is tested first, so the array is not read
// out of bounds.
double TNorvMammo::GetKorrAnlage(int i) const
{
    if (i < 0 || i > 9 || m_korrAnlage[size_t(i)] < -32000)
        return NoFloat;
    return m_korrAnlage[size_t(i)] / 100.0;
}

// Returns the stored integer without the division by 100 that GetKorrAnlage does. Anything below
// -32000 counts as empty and comes back as exactly NoKorr, so callers can compare with that one
// value.
int32_t TNorvMammo::GetKorrRelOD(int i) const
{
    if (i < 0 || i > 9 || m_korrRelOD[size_t(i)] < -32000)
        return NoKorr;
    return m_korrRelOD[size_t(i)];
}

// Stricter than the getters: a bad index throws here, because a value silently dropped would look
// as if it had been stored.
void TNorvMammo::SetKorrRelOD(int i, int32_t v)
{
    if (i < 0 || i > 9)
        throw QlException(QStringLiteral("Range check error: correction step index %1.").arg(i));
    // Values below -30000 become the empty mark before the 16-bit check sees them, so -40000 is
    // stored as NoKorr, while 40000 is left to QlCheckedInt16.
    m_korrRelOD[size_t(i)] = v < -30000 ? NoKorr : QlCheckedInt16(v);
    InvalidateRecord();
}

int32_t TNorvMammo::GetKorrVorschlag(int32_t dOD) const
{
    // Passes the raw table, not the results of GetKorrRelOD, so the helper meets empty entries in
    // their stored form.
    return QlKorrVorschlag(m_korrRelOD.data(), dOD);
}

// ---------------------------------------------------------------------------
// Reference values

void TNorvNom::ClearFields()
{
    m_date = 0;
    m_komp20kV = m_komp40kV = m_komp60kV = m_kontrAufl = m_ortsAuflSenk = m_ortsAuflPar = -1;
    m_mAs = -1.0;
    m_target.Clear();
    m_actFeat = m_actFeatCount = 0;
    m_od = m_diffD7D4 = m_diffD6D4 = -1;
    // -1 cannot mean "no value" here, since it is a valid step; the cleared value is 0, the middle
    // of the range -4 to 4.
    m_korrStufe = 0;
    m_kugelnAL = m_kugelnAR = m_kugelnIL = m_kugelnIR = 0.0;
    m_momAs = m_moDosis = -1.0;
    m_moOD = m_abkV20 = m_abkV40 = m_abkV60 = m_ab2kV60 = -1;
    // The loop runs over addresses so that the members themselves are cleared, not copies of them.
    for (QString *s : {&m_ab2Anode60, &m_abFilter20, &m_abAnode40, &m_ab2Filter60, &m_abAnode60, &m_abAnode20,
                       &m_abFilter60, &m_abFilter40})
        s->clear();
}

QString TNorvNom::DisplayName() const
{
    // A negative id means there is no stored row, and so no date worth showing.
    return m_id < 0 ? QString() : shortDate(m_date);
}

void TNorvNom::ReadFields(QlDataSet &ds)
{
    ReadWith(ds, [&] {
        ReadKeys(ds, QStringLiteral("DnID"), QStringLiteral("DnFkDaID"));
        ReadNote(ds, QStringLiteral("DnNote"));
        m_date = D(ds, "DnDate");
        m_komp20kV = I(ds, "DnKomp20kV");
        m_komp40kV = I(ds, "DnKomp40kV");
        m_komp60kV = I(ds, "DnKomp60kV");
        m_kontrAufl = I(ds, "DnKontrAufl");
        m_ortsAuflSenk = I(ds, "DnOrtsAuflSenk");
        m_ortsAuflPar = I(ds, "DnOrtsAuflPar");
        // A column read with ReadHundredths has to be written with WriteHundredths, and a plain
        // integer column with setI. Mixing the two for one column would shift its value by a
        // factor of 100.
        m_mAs = ReadHundredths(ds, QStringLiteral("DnmAs"));
        m_target.ReadFeatures(ds.fieldByName(QLatin1String("DnFVTarget")));
        m_od = I(ds, "DnOD");
        m_diffD6D4 = I(ds, "DnDiffD6D4");
        m_diffD7D4 = I(ds, "DnDiffD7D4");
        m_korrStufe = I(ds, "DnKorrStufe");
        m_kugelnAL = ReadHundredths(ds, QStringLiteral("DnKugelnAL"));
        m_kugelnAR = ReadHundredths(ds, QStringLiteral("DnKugelnAR"));
        m_kugelnIL = ReadHundredths(ds, QStringLiteral("DnKugelnIL"));
        m_kugelnIR = ReadHundredths(ds, QStringLiteral("DnKugelnIR"));
        m_momAs = ReadHundredths(ds, QStringLiteral("DnMomAs"));
        m_moDosis = ReadHundredths(ds, QStringLiteral("DnMoDosis"));
        m_moOD = I(ds, "DnMoOD");
        m_abkV20 = I(ds, "DnAbkV20");
        m_abkV40 = I(ds, "DnAbkV40");
        m_abkV60 = I(ds, "DnAbkV60");
        m_ab2kV60 = I(ds, "DnAb2kV60");
        m_abAnode20 = S(ds, "DnAbAnode20");
        m_abAnode40 = S(ds, "DnAbAnode40");
        m_abAnode60 = S(ds, "DnAbAnode60");
        m_ab2Anode60 = S(ds, "DnAb2Anode60");
        m_abFilter20 = S(ds, "DnAbFilter20");
        m_abFilter40 = S(ds, "DnAbFilter40");
        m_abFilter60 = S(ds, "DnAbFilter60");
        m_ab2Filter60 = S(ds, "DnAb2Filter60");
    });
}

void TNorvNom::WriteFields(QlDataSet &ds)
{
    TNorvDataRecord::WriteFields(ds);
    if (!IsEditing(ds))
        return;
    WriteKeys(ds, QStringLiteral("DnDeleted"), QStringLiteral("DnID"), QStringLiteral("DnFkDaID"));
    setD(ds, "DnDate", m_date);
    WriteNote(ds, QStringLiteral("DnNote"));
    setI(ds, "DnKomp20kV", m_komp20kV);
    setI(ds, "DnKomp40kV", m_komp40kV);
    setI(ds, "DnKomp60kV", m_komp60kV);
    setI(ds, "DnKontrAufl", m_kontrAufl);
    setI(ds, "DnOrtsAuflSenk", m_ortsAuflSenk);
    setI(ds, "DnOrtsAuflPar", m_ortsAuflPar);
    WriteHundredths(ds, QStringLiteral("DnmAs"), m_mAs);
    m_target.WriteFeatures(ds.fieldByName(QLatin1String("DnFVTarget")));
    setI(ds, "DnOD", m_od);
    setI(ds, "DnDiffD6D4", m_diffD6D4);
    setI(ds, "DnDiffD7D4", m_diffD7D4);
    setI(ds, "DnKorrStufe", m_korrStufe);
    WriteHundredths(ds, QStringLiteral("DnKugelnAL"), m_kugelnAL);
    WriteHundredths(ds, QStringLiteral("DnKugelnAR"), m_kugelnAR);
    WriteHundredths(ds, QStringLiteral("DnKugelnIL"), m_kugelnIL);
    WriteHundredths(ds, QStringLiteral("DnKugelnIR"), m_kugelnIR);
    WriteHundredths(ds, QStringLiteral("DnMomAs"), m_momAs);
    WriteHundredths(ds, QStringLiteral("DnMoDosis"), m_moDosis);
    setI(ds, "DnMoOD", m_moOD);
    setI(ds, "DnAbkV20", m_abkV20);
    setI(ds, "DnAbkV40", m_abkV40);
    setI(ds, "DnAbkV60", m_abkV60);
    setI(ds, "DnAb2kV60", m_ab2kV60);
    setS(ds, "DnAbAnode20", m_abAnode20);
    setS(ds, "DnAbAnode40", m_abAnode40);
    setS(ds, "DnAbAnode60", m_abAnode60);
    setS(ds, "DnAb2Anode60", m_ab2Anode60);
    setS(ds, "DnAbFilter20", m_abFilter20);
    setS(ds, "DnAbFilter40", m_abFilter40);
    setS(ds, "DnAbFilter60", m_abFilter60);
    setS(ds, "DnAb2Filter60", m_ab2Filter60);
}

// v is a bit mask, and the count of its set bits is kept beside it: 22, binary 10110, gives 3.
// Both have to change together, so m_actFeat should not be set without the count. The cast is
// needed because std::popcount accepts unsigned types only; with it, -1 counts as 32 bits.
void TNorvNom::SetActFeat(int32_t v)
{
    m_actFeat = v;
    m_actFeatCount = std::popcount(uint32_t(v));
    InvalidateRecord();
}

void TNorvNom::SetKorrStufe(int32_t v)
{
    // Limited before Store gets it, so a 9 is compared and kept as 4.
    Store(m_korrStufe, limitStep(v));
}

// ---------------------------------------------------------------------------
// Daily test

void TNorvDaily::ClearFields()
{
    m_artefakte.clear();
    m_fvSteps.Clear();
    m_alSteps.Clear();
    m_od = -1;
    m_mAs = -1.0;
    m_conditions.clear();
    m_kassettenNr.clear();
    m_korrStufe = 0;
    m_entwMasch = -1;
    // The date stays: an empty day of a month view keeps its day.
}

QString TNorvDaily::DisplayName() const
{
    if (m_id < 0)
        return {};
    return shortDate(m_date) + QStringLiteral(" (") + timeText(m_date) + QStringLiteral(")");
}

void TNorvDaily::ReadFields(QlDataSet &ds)
{
    ReadWith(ds, [&] {
        ReadKeys(ds, QStringLiteral("DdID"), QStringLiteral("DdFkDnID"));
        ReadNote(ds, QStringLiteral("DdNote"));
        m_entwMasch = I(ds, "DdFkDeID");
        m_date = D(ds, "DdDate");
        const QlField art = ds.fieldByName(QStringLiteral("DdArtefakte"));
        // A null column gives an empty list without going through SplitLines. WriteFields does the
        // reverse and stores an empty text as null.
        m_artefakte = art.isNull() ? QStringList() : SplitLines(art.asString());
        m_fvSteps.ReadSteps(ds.fieldByName(QLatin1String("DdFVSteps")));
        m_od = I(ds, "DdOD");
        m_mAs = ReadHundredths(ds, QStringLiteral("DdmAs"));
        m_conditions = S(ds, "DdConditions");
        m_korrStufe = I(ds, "DdKorrStufe");
        m_alSteps.ReadSteps(ds.fieldByName(QLatin1String("DdAlSteps")));
        m_kassettenNr = S(ds, "DdKassettenNr");
    });
}

void TNorvDaily::WriteFields(QlDataSet &ds)
{
    TNorvDataRecord::WriteFields(ds);
    if (!IsEditing(ds))
        return;
    WriteKeys(ds, QStringLiteral("DdDeleted"), QStringLiteral("DdID"), QStringLiteral("DdFkDnID"));
    setI(ds, "DdFkDeID", m_entwMasch);
    setD(ds, "DdDate", m_date);
    WriteNote(ds, QStringLiteral("DdNote"));
    const QString art = JoinLines(m_artefakte);
    if (art.isEmpty())
        ds.fieldByName(QStringLiteral("DdArtefakte")).clear();
    else
        setS(ds, "DdArtefakte", art);
    m_fvSteps.WriteSteps(ds.fieldByName(QLatin1String("DdFVSteps")));
    setI(ds, "DdOD", m_od);
    WriteHundredths(ds, QStringLiteral("DdmAs"), m_mAs);
    setS(ds, "DdConditions", m_conditions);
    setI(ds, "DdKorrStufe", m_korrStufe);
    m_alSteps.WriteSteps(ds.fieldByName(QLatin1String("DdAlSteps")));
    setS(ds, "DdKassettenNr", m_kassettenNr);
}

// Compares content and keys, so two days with equal measurements still differ if they are
// different rows. The date counts with its time of day, and the artefacts are compared as joined
// text. m_calcSteps is left out, being derived from values already compared. A record of another
// type counts as different.
bool TNorvDaily::IsDifferent(const TNorvDataRecord &other) const
{
    const auto *o = dynamic_cast<const TNorvDaily *>(&other);
    if (!o)
        return true;
    return m_id != o->m_id || m_parentId != o->m_parentId || NoteText() != o->NoteText() || m_date != o->m_date
           || JoinLines(m_artefakte) != JoinLines(o->m_artefakte) || m_fvSteps.IsDifferent(o->m_fvSteps)
           || m_od != o->m_od || m_mAs != o->m_mAs || m_conditions != o->m_conditions
           || m_korrStufe != o->m_korrStufe || m_alSteps.IsDifferent(o->m_alSteps)
           || m_entwMasch != o->m_entwMasch || m_kassettenNr != o->m_kassettenNr;
}

// Takes over the content but leaves m_id and m_parentId alone, so the target goes on standing for
// its own row. IsDifferent can therefore still be true right after a copy.
void TNorvDaily::Assign(const TNorvDataRecord &source)
{
    const auto *s = dynamic_cast<const TNorvDaily *>(&source);
    if (!s)
        return;
    m_entwMasch = s->m_entwMasch;
    m_note = s->m_note;
    m_date = s->m_date;
    m_artefakte = s->m_artefakte;
    m_fvSteps.Assign(s->m_fvSteps);
    m_od = s->m_od;
    m_mAs = s->m_mAs;
    m_conditions = s->m_conditions;
    m_korrStufe = s->m_korrStufe;
    m_alSteps.Assign(s->m_alSteps);
    m_kassettenNr = s->m_kassettenNr;
    // The fields above are set directly, past the setters, so the record is told once at the end.
    InvalidateRecord();
}

// Uses the layout of TNorvMammo::GetCalcRefSteps, with the OD at position 1 between the first and
// second step, so an index means the same step in both results. It too refills one member on each
// call.
TNorvAlSteps &TNorvDaily::GetCalcSteps()
{
    m_calcSteps.Set(0, m_alSteps.Get(0));
    // Clamped to the 16-bit range as in the unit; an OD of -1, "no value", passes through
    // unchanged.
    m_calcSteps.Set(1, std::clamp(m_od, -32768, 32767));
    m_calcSteps.Set(2, m_alSteps.Get(1));
    m_calcSteps.Set(3, m_alSteps.Get(2));
    return m_calcSteps;
}

void TNorvDaily::SetKorrStufe(int32_t v)
{
    Store(m_korrStufe, limitStep(v));
}

// ---------------------------------------------------------------------------
// Weekly test

void TNorvWeekly::ClearFields()
{
    // Unlike the daily test, a cleared weekly test loses its date as well.
    m_date = 0;
    m_alSteps.Clear();
    m_komp40OD = m_ortsAuflPar = m_komp60OD = m_od = m_kontrAufl = m_ortsAuflSenk = m_komp20OD = m_komp260OD = -1;
    m_mAs = -1.0;
}

// Drops the time of day and returns the week without its year, so tests of different years can
// share a number.
uint16_t TNorvWeekly::GetKW() const
{
    return DateToWeek(QlTDateTime::toDate(m_date)).week;
}

QString TNorvWeekly::DisplayName() const
{
    // Tested before GetKW is called, so a cleared date of 0 is not turned into a week number.
    if (m_id < 0)
        return {};
    // The form is date, week, time, for example "date (KW: 12) (time)".
    return shortDate(m_date) + QStringLiteral(" (KW: ") + QString::number(GetKW()) + QStringLiteral(") (")
           + timeText(m_date) + QStringLiteral(")");
}

void TNorvWeekly::ReadFields(QlDataSet &ds)
{
    ReadWith(ds, [&] {
        ReadKeys(ds, QStringLiteral("DwID"), QStringLiteral("DwFkDnID"));
        ReadNote(ds, QStringLiteral("DwNote"));
        m_date = D(ds, "DwDate");
        m_alSteps.ReadSteps(ds.fieldByName(QLatin1String("DwAlSteps")));
        m_komp20OD = I(ds, "DwKomp20OD");
        m_komp40OD = I(ds, "DwKomp40OD");
        m_komp60OD = I(ds, "DwKomp60OD");
        m_komp260OD = I(ds, "DwKomp260OD");
        m_kontrAufl = I(ds, "DwKontrAufl");
        m_ortsAuflSenk = I(ds, "DwOrtsAuflSenk");
        m_ortsAuflPar = I(ds, "DwOrtsAuflPar");
        m_mAs = ReadHundredths(ds, QStringLiteral("DwmAs"));
        m_od = I(ds, "DwOD");
    });
}

void TNorvWeekly::WriteFields(QlDataSet &ds)
{
    TNorvDataRecord::WriteFields(ds);
    if (!IsEditing(ds))
        return;
    WriteKeys(ds, QStringLiteral("DwDeleted"), QStringLiteral("DwID"), QStringLiteral("DwFkDnID"));
    WriteNote(ds, QStringLiteral("DwNote"));
    setD(ds, "DwDate", m_date);
    m_alSteps.WriteSteps(ds.fieldByName(QLatin1String("DwAlSteps")));
    setI(ds, "DwKomp20OD", m_komp20OD);
    setI(ds, "DwKomp40OD", m_komp40OD);
    setI(ds, "DwKomp60OD", m_komp60OD);
    setI(ds, "DwKomp260OD", m_komp260OD);
    setI(ds, "DwKontrAufl", m_kontrAufl);
    setI(ds, "DwOrtsAuflSenk", m_ortsAuflSenk);
    setI(ds, "DwOrtsAuflPar", m_ortsAuflPar);
    WriteHundredths(ds, QStringLiteral("DwmAs"), m_mAs);
    setI(ds, "DwOD", m_od);
}

// Takes over the date and the measured values; the keys and the note of the target stay as they
// are.
void TNorvWeekly::Assign(const TNorvDataRecord &source)
{
    const auto *s = dynamic_cast<const TNorvWeekly *>(&source);
    if (!s)
        return;
    m_date = s->m_date;
    m_mAs = s->m_mAs;
    m_komp40OD = s->m_komp40OD;
    m_ortsAuflPar = s->m_ortsAuflPar;
    m_komp60OD = s->m_komp60OD;
    m_od = s->m_od;
    m_kontrAufl = s->m_kontrAufl;
    m_ortsAuflSenk = s->m_ortsAuflSenk;
    m_komp20OD = s->m_komp20OD;
    m_komp260OD = s->m_komp260OD;
    m_alSteps.Assign(s->m_alSteps);
}

// ---------------------------------------------------------------------------
// Monthly test

void TNorvMonthly::ClearFields()
{
    m_date = 0;
    m_mAs = m_dosis = -1.0;
    // Starts at 0, not at the -1 that marks a missing value in m_od.
    m_sichtFunktion = 0;
    m_od = -1;
    m_bemerkung.clear();
}

QString TNorvMonthly::DisplayName() const
{
    if (m_id < 0)
        return {};
    return shortDate(m_date) + QStringLiteral(" (") + timeText(m_date) + QStringLiteral(")");
}

void TNorvMonthly::ReadFields(QlDataSet &ds)
{
    ReadWith(ds, [&] {
        ReadKeys(ds, QStringLiteral("DmoID"), QStringLiteral("DmoFkDnID"));
        ReadNote(ds, QStringLiteral("DmoNote"));
        m_date = D(ds, "DmoDate");
        m_mAs = ReadHundredths(ds, QStringLiteral("DmomAs"));
        m_dosis = ReadHundredths(ds, QStringLiteral("DmoDosis"));
        m_sichtFunktion = I(ds, "DmoSichtFunktion");
        m_od = I(ds, "DmoOD");
        // The remark is a column of its own beside the note in DmoNote; the two are read and
        // written separately.
        m_bemerkung = S(ds, "DmoBemerkung");
    });
}

void TNorvMonthly::WriteFields(QlDataSet &ds)
{
    TNorvDataRecord::WriteFields(ds);
    if (!IsEditing(ds))
        return;
    WriteKeys(ds, QStringLiteral("DmoDeleted"), QStringLiteral("DmoID"), QStringLiteral("DmoFkDnID"));
    WriteNote(ds, QStringLiteral("DmoNote"));
    setD(ds, "DmoDate", m_date);
    WriteHundredths(ds, QStringLiteral("DmomAs"), m_mAs);
    WriteHundredths(ds, QStringLiteral("DmoDosis"), m_dosis);
    setI(ds, "DmoSichtFunktion", m_sichtFunktion);
    setI(ds, "DmoOD", m_od);
    setS(ds, "DmoBemerkung", m_bemerkung);
}

} // namespace Norv
