// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vktestrecords.h"

#include "calendarweek.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qltdatetime.h"
#include "vkprocs.h"
#include "qldatetext.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <exception>

namespace Varm {

namespace {

QString shortDate(double day)
{
    return QlDayText(day);
}

// The time is the fraction of the day number: 45000.75 stands for 18:00. A default constructed
// QLocale supplies the short format, so the text follows the application's locale and suits
// display only.
QString shortTime(double day)
{
    return QLocale().toString(QlTDateTime::toDateTime(day).time(), QLocale::ShortFormat);
}

double readmAs(QlDataSet &dataSet, const QString &column, bool asStored)
{
    const int stored = dataSet.fieldByName(column).asInteger();
    return asStored ? double(stored) : stored / 100.0;
}

// Day numbers count whole days from 30 December 1899; the date part drops
// the time of day.
double datePart(double day)
{
    // Truncation goes toward zero, so 45000.75 becomes 45000.0 and -1.25 becomes -1.0. In this
    // numbering the fraction of a negative day number counts as time too, which floor would turn
    // into the day before.
    return std::trunc(day);
}

} // namespace

int32_t VKmAsToColumn(double mAs)
{
    // Truncated to hundredths; but a value typed with two decimals (0.29)
    // lies a rounding error below its hundredths (28.999...) and is that
    // number of hundredths, not one less.
    const double exact = mAs * 100.0;
    // For 0.29 the product is just below 29 and nearest is 29, well inside the tolerance, so 29 is
    // stored. For 0.295 nearest is half a unit away from 29.5, so the value is truncated to 29.
    // The tolerance is relative above 1 because the rounding error of the product grows with its
    // size; below 1 it is a fixed 1e-9.
    const double nearest = std::nearbyint(exact);
    const double scaled =
        std::fabs(exact - nearest) <= 1e-9 * std::max(1.0, std::fabs(exact)) ? nearest : std::trunc(exact);
    // The test must come before the cast, since converting a double outside the 32-bit range to an
    // integer is undefined. NaN and infinity fail the tolerance comparison above, pass through
    // trunc unchanged and are caught here by isfinite.
    if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0)
        throw QlException(QStringLiteral("Range check error: %1 is not an mAs value.").arg(mAs));
    return int32_t(scaled);
}

// ---- TVKNom

TVKNom::TVKNom()
{
    // This is needed although the members have initialisers: m_fixedSteps starts as zeros there,
    // and only ClearFields sets it to -1. A virtual call in a constructor runs this class's own
    // version.
    ClearFields();
}

// Returns the measured values to their "none" state, which is -1 for numbers and 0 for dates and
// the feature mask. The ids and the note are not touched here.
void TVKNom::ClearFields()
{
    m_date = 0.0;
    m_temp = -1.0;
    m_actFeat = 0;
    m_actFeatCount = 0;
    m_emulsion.clear();
    m_expire = 0.0;
    m_minus.Clear();
    m_plus.Clear();
    m_target.Clear();
    m_fixedSteps.fill(-1);
    m_od45 = m_od65 = m_od20 = m_od = -1;
    m_mAs = -1.0;
    m_bildkontrast = m_lkVert = m_lkHorz = m_hk = m_lkPunkte = m_nutzfeld = m_nkDetails = m_hkVert = -1;
}

// The count is derived from the mask, so both change together, and the count is brought up to date
// before the record is invalidated. Neither value has a column in ReadAs or WriteFields.
void TVKNom::SetActFeat(int32_t value)
{
    m_actFeat = value;
    CalcActFeatCount();
    InvalidateRecord();
}

// Shared reader behind the three public read methods. The formats differ in two places only: Exp4
// takes the mAs column as whole mAs, and just Current looks for the fixed steps. A column added to
// the table later needs a similar distinction here if old exports lack it.
void TVKNom::ReadAs(QlDataSet &dataSet, Format format)
{
    ReadWith(dataSet, [&] {
        auto field = [&](const char *column) { return dataSet.fieldByName(QLatin1StringView(column)); };
        ReadKeys(dataSet, QStringLiteral("MnID"), QStringLiteral("MnFkmaID"));
        m_date = field("MnDate").asTDateTime();
        m_target.ReadFeatures(field("MnFVTarget"));
        m_plus.ReadFeatures(field("MnFVPlus"));
        m_minus.ReadFeatures(field("MnFVMinus"));
        m_emulsion = field("MnEmulsion").asString();
        m_expire = field("MnExpire").asTDateTime();
        m_temp = field("MnTemp").asFloat();
        m_od45 = field("MnOD45").asInteger();
        m_od65 = field("MnOD65").asInteger();
        m_mAs = readmAs(dataSet, QStringLiteral("MnmAs"), format == Format::Exp4);
        m_od20 = field("MnOD20").asInteger();
        m_od = field("MnOD").asInteger();
        m_bildkontrast = field("MnBildkontrast").asInteger();
        m_lkVert = field("MnLKVert").asInteger();
        m_lkHorz = field("MnLKHorz").asInteger();
        m_hk = field("MnHK").asInteger();
        m_hkVert = field("MnHKvert").asInteger();
        m_lkPunkte = field("MnLKPunkte").asInteger();
        m_nutzfeld = field("MnNutzfeld").asInteger();
        m_nkDetails = field("MnNKDetails").asInteger();
        // Done for each format and before the attempt below, so that a record object used for
        // several rows never keeps the steps of the previous row when this one has none.
        m_fixedSteps.fill(-1);
        if (format == Format::Current) {
            // Exports before the fixed steps existed may lack the column: the
            // reference values are usable without them.
            try {
                // The bytes are decoded into a local array and copied to the member only after
                // everything succeeded. If the column is missing or decoding throws, m_fixedSteps
                // stays at -1 throughout instead of being half filled.
                FixedStepsArray steps;
                const QlField fixed = field("MnFVFSteps");
                VKValuesFromBytes(fixed.isNull() ? QByteArray() : fixed.asBytes(), steps.data(), int(steps.size()));
                m_fixedSteps = steps;
            } catch (const std::exception &) {
            }
        }
        ReadNote(dataSet, QStringLiteral("MnNote"));
    });
}

void TVKNom::ReadFields(QlDataSet &dataSet)
{
    ReadAs(dataSet, Format::Current);
}

void TVKNom::read_expv5_Fields(QlDataSet &dataSet)
{
    ReadAs(dataSet, Format::Exp5);
}

void TVKNom::read_expv4_Fields(QlDataSet &dataSet)
{
    ReadAs(dataSet, Format::Exp4);
}

// Writes the current format only, so a record read from an old export with 120 whole mAs goes out
// as 12000 hundredths. If the data set is not in an editing state after the base class call, the
// method returns without touching a column and without reporting it.
void TVKNom::WriteFields(QlDataSet &dataSet)
{
    TVKDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    auto field = [&](const char *column) { return dataSet.fieldByName(QLatin1StringView(column)); };
    // Each write sets this column to 0, whatever the row held before.
    field("MnDeleted").setAsInteger(0);
    field("MnID").setAsInteger(m_id);
    field("MnFkmaID").setAsInteger(m_parentId);
    field("MnDate").setAsTDateTime(m_date);
    m_target.WriteFeatures(field("MnFVTarget"));
    m_plus.WriteFeatures(field("MnFVPlus"));
    m_minus.WriteFeatures(field("MnFVMinus"));
    field("MnEmulsion").setAsString(m_emulsion);
    field("MnExpire").setAsTDateTime(m_expire);
    field("MnTemp").setAsFloat(m_temp);
    field("MnOD45").setAsInteger(m_od45);
    field("MnOD65").setAsInteger(m_od65);
    // This conversion throws for a value outside the column's range; the columns above are then
    // already set in the data set and those below are not.
    field("MnmAs").setAsInteger(VKmAsToColumn(m_mAs));
    field("MnOD20").setAsInteger(m_od20);
    field("MnOD").setAsInteger(m_od);
    field("MnBildkontrast").setAsInteger(m_bildkontrast);
    field("MnLKVert").setAsInteger(m_lkVert);
    field("MnLKHorz").setAsInteger(m_lkHorz);
    field("MnHK").setAsInteger(m_hk);
    field("MnHKvert").setAsInteger(m_hkVert);
    field("MnLKPunkte").setAsInteger(m_lkPunkte);
    field("MnNutzfeld").setAsInteger(m_nutzfeld);
    field("MnNKDetails").setAsInteger(m_nkDetails);
    field("MnFVFSteps").setAsBytes(VKValuesToBytes(m_fixedSteps.data(), int(m_fixedSteps.size())));
    WriteNote(dataSet, QStringLiteral("MnNote"));
}

QString TVKNom::DisplayName() const
{
    return m_id < 0 ? QString() : shortDate(m_date);
}

// ---- TVKDaily

TVKDaily::TVKDaily()
{
    ClearFields();
    // ClearFields leaves the date alone, so the constructor has to set it itself.
    m_date = 0.0;
}

void TVKDaily::ClearFields()
{
    // The date stays: a cleared test keeps the day it was made for.
    m_fvSteps.Clear();
    m_temp = -1.0;
    m_od = -1;
    m_mAs = -1.0;
    m_entwMasch = -1;
    m_alSteps.Clear();
    m_artefakte.clear();
    m_conditions.clear();
    m_korrStufe = 0;
}

// Shared reader for three formats, where each older one offers less. Exp4 drops the time of day,
// takes mAs as whole numbers and has no correction step, which becomes 0; Exp3 additionally leaves
// the conditions empty. The columns an old format lacks are not looked up at all.
void TVKDaily::ReadAs(QlDataSet &dataSet, Format format)
{
    ReadWith(dataSet, [&] {
        auto field = [&](const char *column) { return dataSet.fieldByName(QLatin1StringView(column)); };
        ReadKeys(dataSet, QStringLiteral("MdID"), QStringLiteral("MdFkMnID"));
        m_entwMasch = field("MdFkMeID").asInteger();
        const double date = field("MdDate").asTDateTime();
        // For an old export 45000.75 becomes 45000.0, so DisplayName shows midnight as the time of
        // such a test.
        m_date = format == Format::Current ? date : datePart(date);
        m_fvSteps.ReadSteps(field("MdFVSteps"));
        m_alSteps.ReadSteps(field("MdAlSteps"));
        m_temp = field("MdFVTemp").asFloat();
        m_od = field("MdOD").asInteger();
        m_mAs = readmAs(dataSet, QStringLiteral("MdmAs"), format != Format::Current);
        m_korrStufe = format == Format::Current ? field("MdKorrStufe").asInteger() : 0;
        m_conditions = format == Format::Exp3 ? QString() : field("MdConditions").asString();
        ReadNote(dataSet, QStringLiteral("MdNote"));
        // A null memo means no artefacts and gives an empty list; WriteFields stores an empty text
        // as null to match.
        const QlField artefacts = field("MdArtefakte");
        m_artefakte = artefacts.isNull() ? QStringList() : SplitLines(artefacts.asMemo());
    });
}

void TVKDaily::ReadFields(QlDataSet &dataSet)
{
    ReadAs(dataSet, Format::Current);
}

void TVKDaily::read_expv4_Fields(QlDataSet &dataSet)
{
    ReadAs(dataSet, Format::Exp4);
}

void TVKDaily::ReadExp3Fields(QlDataSet &dataSet)
{
    ReadAs(dataSet, Format::Exp3);
}

void TVKDaily::WriteFields(QlDataSet &dataSet)
{
    TVKDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    auto field = [&](const char *column) { return dataSet.fieldByName(QLatin1StringView(column)); };
    field("MdDeleted").setAsInteger(0);
    field("MdID").setAsInteger(m_id);
    field("MdFkMnID").setAsInteger(m_parentId);
    field("MdFkMeID").setAsInteger(m_entwMasch);
    field("MdDate").setAsTDateTime(m_date);
    m_fvSteps.WriteSteps(field("MdFVSteps"));
    m_alSteps.WriteSteps(field("MdAlSteps"));
    field("MdFVTemp").setAsFloat(m_temp);
    field("MdOD").setAsInteger(m_od);
    field("MdmAs").setAsInteger(VKmAsToColumn(m_mAs));
    field("MdKorrStufe").setAsInteger(m_korrStufe);
    field("MdConditions").setAsString(m_conditions);
    WriteNote(dataSet, QStringLiteral("MdNote"));
    const QString artefacts = ArtefakteText();
    if (artefacts.isEmpty())
        field("MdArtefakte").clear();
    else
        field("MdArtefakte").setAsMemo(artefacts);
}

QString TVKDaily::DisplayName() const
{
    if (m_id < 0)
        return {};
    return shortDate(m_date) + QStringLiteral(" (") + shortTime(m_date) + u')';
}

// A record of another type counts as different. The doubles are compared exactly, so even a
// rounding difference in the date or mAs is a change. Artefacts are compared as joined text, the
// form in which they are stored.
bool TVKDaily::IsDifferent(const TQlDataRecord &other) const
{
    const auto *o = dynamic_cast<const TVKDaily *>(&other);
    if (!o || TVKDataRecord::IsDifferent(other))
        return true;
    return m_id != o->m_id || m_parentId != o->m_parentId || NoteText() != o->NoteText() || m_date != o->m_date
           || m_fvSteps.IsDifferent(o->m_fvSteps) || m_temp != o->m_temp || m_od != o->m_od || m_mAs != o->m_mAs
           || m_entwMasch != o->m_entwMasch || m_alSteps.IsDifferent(o->m_alSteps)
           || ArtefakteText() != o->ArtefakteText() || m_conditions != o->m_conditions
           || m_korrStufe != o->m_korrStufe;
}

// Copies the values member by member without calling the base class, and ignores a record of
// another type. A new member must be added here as well as in IsDifferent, ClearFields, ReadAs and
// WriteFields, or copies and comparisons will miss it.
void TVKDaily::Assign(const TQlDataRecord &other)
{
    const auto *o = dynamic_cast<const TVKDaily *>(&other);
    if (!o)
        return;
    m_id = o->m_id;
    m_parentId = o->m_parentId;
    m_note = o->m_note;
    m_date = o->m_date;
    // The qualified name selects the Assign of TVKSteps itself, even where TVKDBSteps has its own
    // version. The same holds for the aluminium steps below.
    m_fvSteps.TVKSteps::Assign(o->m_fvSteps);
    m_temp = o->m_temp;
    m_od = o->m_od;
    m_mAs = o->m_mAs;
    m_entwMasch = o->m_entwMasch;
    m_alSteps.TVKAlSteps::Assign(o->m_alSteps);
    m_artefakte = o->m_artefakte;
    m_conditions = o->m_conditions;
    m_korrStufe = o->m_korrStufe;
}

// ---- TVKWeekly

TVKWeekly::TVKWeekly()
{
    ClearFields();
}

// Unlike the daily test, this also clears the date. The cached deviations are left as they are.
void TVKWeekly::ClearFields()
{
    m_date = 0.0;
    m_lkHorz = m_hkAufl = m_lkVert = m_od65 = -1;
    m_mAs45 = m_mAs20 = m_mAs65 = -1.0;
    m_nutzstrahlenfeld = m_nkSichtbarkeit = m_bildkontrast = m_lkPunkte = m_od45 = m_od20 = m_hkVert = -1;
    m_alSteps.Clear();
    m_korrStufe = 0;
}

void TVKWeekly::ReadAs(QlDataSet &dataSet, bool exp4)
{
    ReadWith(dataSet, [&] {
        auto field = [&](const char *column) { return dataSet.fieldByName(QLatin1StringView(column)); };
        ReadKeys(dataSet, QStringLiteral("MwID"), QStringLiteral("MwFkMnID"));
        ReadNote(dataSet, QStringLiteral("MwNote"));
        const double date = field("MwDate").asTDateTime();
        m_date = exp4 ? datePart(date) : date;
        m_lkHorz = field("MwLKHorz").asInteger();
        m_hkAufl = field("MwHKAufl").asInteger();
        m_hkVert = field("MwHKVert").asInteger();
        m_lkVert = field("MwLKVert").asInteger();
        m_nutzstrahlenfeld = field("MwNutzstrahlenfeld").asInteger();
        m_nkSichtbarkeit = field("MwNKSichtbarkeit").asInteger();
        m_bildkontrast = field("MwBildkontrast").asInteger();
        m_lkPunkte = field("MwLKPunkte").asInteger();
        m_od20 = field("MwOD20").asInteger();
        m_od45 = field("MwOD45").asInteger();
        m_od65 = field("MwOD65").asInteger();
        m_mAs20 = readmAs(dataSet, QStringLiteral("MwmAs20"), exp4);
        m_mAs45 = readmAs(dataSet, QStringLiteral("MwmAs45"), exp4);
        m_mAs65 = readmAs(dataSet, QStringLiteral("MwmAs65"), exp4);
        // Here the presence of the column decides, not the export format, so tables without it
        // read as step 0 in either format.
        m_korrStufe = dataSet.hasField(QStringLiteral("MwKorrStufe")) ? field("MwKorrStufe").asInteger() : 0;
        m_alSteps.ReadSteps(field("MwAlSteps"));
    });
}

void TVKWeekly::ReadFields(QlDataSet &dataSet)
{
    ReadAs(dataSet, false);
}

void TVKWeekly::read_expv4_Fields(QlDataSet &dataSet)
{
    ReadAs(dataSet, true);
}

void TVKWeekly::WriteFields(QlDataSet &dataSet)
{
    TVKDataRecord::WriteFields(dataSet);
    if (!IsEditing(dataSet))
        return;
    auto field = [&](const char *column) { return dataSet.fieldByName(QLatin1StringView(column)); };
    field("MwDeleted").setAsInteger(0);
    field("MwID").setAsInteger(m_id);
    field("MwFkMnID").setAsInteger(m_parentId);
    WriteNote(dataSet, QStringLiteral("MwNote"));
    field("MwDate").setAsTDateTime(m_date);
    field("MwLKHorz").setAsInteger(m_lkHorz);
    field("MwHKAufl").setAsInteger(m_hkAufl);
    field("MwHKVert").setAsInteger(m_hkVert);
    field("MwLKVert").setAsInteger(m_lkVert);
    field("MwNutzstrahlenfeld").setAsInteger(m_nutzstrahlenfeld);
    field("MwNKSichtbarkeit").setAsInteger(m_nkSichtbarkeit);
    field("MwBildkontrast").setAsInteger(m_bildkontrast);
    field("MwLKPunkte").setAsInteger(m_lkPunkte);
    field("MwOD20").setAsInteger(m_od20);
    field("MwOD45").setAsInteger(m_od45);
    field("MwOD65").setAsInteger(m_od65);
    field("MwmAs20").setAsInteger(VKmAsToColumn(m_mAs20));
    field("MwmAs45").setAsInteger(VKmAsToColumn(m_mAs45));
    field("MwmAs65").setAsInteger(VKmAsToColumn(m_mAs65));
    // Tables of older installations lack the column.
    if (dataSet.hasField(QStringLiteral("MwKorrStufe")))
        field("MwKorrStufe").setAsInteger(m_korrStufe);
    m_alSteps.WriteSteps(field("MwAlSteps"));
}

// Only the week number is returned, without its year, so tests from the same week of different
// years give the same value.
int TVKWeekly::GetKW() const
{
    return DateToWeek(QlTDateTime::toDate(m_date)).week;
}

QString TVKWeekly::DisplayName() const
{
    if (m_id < 0)
        return {};
    return shortDate(m_date) + QStringLiteral(" (KW: ") + QString::number(GetKW()) + QStringLiteral(") (")
           + shortTime(m_date) + u')';
}

// Looks up the daily test afresh on each call and does not use the deviation cache. A missing test
// and a failed lookup both give -1.0. The result is computed from the steps and is independent of
// the stored m_bildkontrast.
double TVKWeekly::GetBildkontrast() const
{
    try {
        TVKDaily daily;
        if (!FindDailyOfDay(m_parentId, daily, m_date))
            return -1.0;
        return m_alSteps.BildkontrastNeu(daily.FVSteps());
    } catch (const std::exception &) {
        return -1.0;
    }
}

// Computes the rounded percentage by which value differs from the daily density: 132 against 120
// gives 10, and 115 against 120 gives -4. In the default rounding mode halves go to the even
// number, so 225 against 200 is 12.5 and gives 12. The argument which is the cache slot, must lie
// in 0..2 and is not checked.
int32_t TVKWeekly::Deviation(int which, int32_t value)
{
    // A hit returns the kept number without looking at value. After a setter, a new read or a
    // change to the daily test, the old result therefore remains until ResetVarCache is called.
    if (m_cacheOn && m_cacheValid[which])
        return m_cache[which];
    int32_t result = VKNoVar;
    try {
        TVKDaily daily;
        // A weekly value that was not measured has no deviation, rather than
        // one of about -100 %.
        if (value >= 0 && FindDailyOfDay(m_parentId, daily, m_date) && daily.OD() > 0)
            result = int32_t(std::nearbyint((value - daily.OD()) / double(daily.OD()) * 100.0));
    } catch (const std::exception &) {
        result = VKNoVar;
    }
    if (m_cacheOn) {
        // VKNoVar is kept like any other result, also after an exception, so a daily test added
        // later is not noticed before a reset. That is why validity has its own flag instead of
        // being read from the number.
        m_cache[which] = result;
        m_cacheValid[which] = true;
    }
    return result;
}

// The slot numbers 0, 1 and 2 belong to OD20, OD45 and OD65; two getters sharing one would return
// each other's cached result.
int32_t TVKWeekly::GetOD20Var()
{
    return Deviation(0, m_od20);
}

int32_t TVKWeekly::GetOD45Var()
{
    return Deviation(1, m_od45);
}

int32_t TVKWeekly::GetOD65Var()
{
    return Deviation(2, m_od65);
}

} // namespace Varm
