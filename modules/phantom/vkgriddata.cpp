// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkgriddata.h"

#include "datechart.h"
#include "vkcollections.h"
#include "vkprocs.h"

#include <QLocale>

namespace Varm {

namespace {

// Turns the collections of daily and weekly tests into captions, cell texts, tolerance results,
// chart lines and chart samples for the two overviews. Both classes read through m_data: SlotCount
// answers 0 without it, and the methods that take a slot index expect one below that count.
// Negative stored values count as not measured and yield no chart sample. The weekly overview also
// computes its own geometry, so Layout must run before section or caption positions are asked for.
// The numbers here are the captions of daily rows 0 to 4, in the order of the cases in CellText.
const std::array<int, 5> FixedRowTitles = {260, 261, 262, 263, 513};

} // namespace

// The five fixed rows come before the features.
TVKDailyOverview::TVKDailyOverview() : TQlMammoDataOf(&GetLText, 5) {}

bool TVKDailyOverview::HasUnit() const { return m_data && m_data->CurMammoRec(); }
// Going through HasUnit avoids touching a missing collection or a missing unit; -1 is the answer
// for both.
int TVKDailyOverview::ActFeat() const { return HasUnit() ? m_data->CurMammoRec()->ActFeat() : -1; }

int TVKDailyOverview::SlotCount() const { return m_data ? m_data->GetCount() : 0; }
// Does not check m_data; a caller that stays below SlotCount() never gets here without it.
double TVKDailyOverview::SlotDate(int index) const { return m_data->GetDailyRec(index)->Date(); }

QString TVKDailyOverview::RowCaption(int row) const
{
    const int text = RowTitle(row);
    return text > 0 ? GetLText(text) : QString();
}

int TVKDailyOverview::KorrVorschlag(int index) const { return m_data->GetKorrVorschlag(index); }
int TVKDailyOverview::KorrStufe(int index) const { return m_data->GetDailyRec(index)->KorrStufe(); }

void TVKDailyOverview::SetupChart(int k, TDateChart &chart) const
{
    // Without a current reference value there is nothing to compare with, and the chart is left as
    // it is.
    const TVKNom *nom = m_data->CurNomRec();
    if (!nom)
        return;
    const TVKMammo *unit = m_data->CurMammoRec();
    // Target and limit lines: the reference value and the stored plus and
    // minus of its tolerance, in density units.
    auto setLines = [&](double target, int tolNo) {
        // The tolerances belong to the unit, so a null pointer goes on when no unit is current.
        VKSetTolLines(chart, target, unit ? &unit->Tols() : nullptr, tolNo);
    };
    switch (k) {
    // OD is stored in hundredths, so 125 becomes a target of 1.25. The features below come from
    // GetFeaturesF in density units already and must not be divided again.
    case 0: setLines(nom->OD() / 100.0, TolODRef); break;
    case 1:
        // The mAs chart gets a target line and a lower limit of 0 but no tolerance lines.
        chart.SetTargetValue(nom->mAs());
        chart.SetLowerLimitValue(0);
        break;
    // Reference features 1 and 2 are the counterparts of the measured steps 0 and 21, which
    // ChartSample returns for charts 2 and 3.
    case 2: setLines(nom->Target().GetFeaturesF(1), TolDmin); break;
    case 3: setLines(nom->Target().GetFeaturesF(2), TolD21); break;
    default:
        // Chart numbers run one behind row numbers from here on, because row 4, the temperature,
        // has no chart: chart 4 shows row 5 and chart 6 shows row 7. ChartSample uses the same
        // shift. Without a feature for the row the chart gets neither lines nor title.
        if (const int feature = RowFeature(k + 1); feature > 0) {
            setLines(nom->Target().GetFeaturesF(feature), VKFeatureTolNo(feature));
            SetFeatureChartTitle(k, chart);
        }
        break;
    }
}

std::optional<double> TVKDailyOverview::ChartSample(int k, int index) const
{
    const TVKDaily *daily = m_data->GetDailyRec(index);
    // Converts hundredths to density units. A measured 0 is a valid sample, while a negative value
    // leaves a gap in the curve.
    auto density = [](int v) { return v >= 0 ? std::optional<double>(v / 100.0) : std::nullopt; };
    switch (k) {
    case 0: return density(daily->OD());
    case 1: return daily->mAs() >= 0 ? std::optional<double>(daily->mAs()) : std::nullopt;
    case 2: return density(daily->FVSteps().GetSteps(0));
    case 3: return density(daily->FVSteps().GetSteps(21));
    default: {
        const int feature = RowFeature(k + 1);
        if (feature <= 0)
            return std::nullopt;
        // The feature is derived from the measured steps with the help of the current reference
        // value, and then scaled from hundredths like the other densities.
        return density(VKFeatureOfWedge(m_data->Nav(), m_data->CurNomRec(), daily->FVSteps(), feature));
    }
    }
}

int TVKDailyOverview::RowTitle(int row) const
{
    // The range check comes before the cast, since a negative row would turn into a huge index.
    // Other rows take their caption from the unit's feature set.
    if (row >= 0 && row < 5)
        return FixedRowTitles[size_t(row)];
    return FeatureCaption(row);
}

QString TVKDailyOverview::TempToStr(double value) { return mAsToStr(value); }

QString TVKDailyOverview::CellText(int row, int index) const
{
    const TVKDaily *daily = m_data ? m_data->GetDailyRec(index) : nullptr;
    // Covers both a missing collection and a slot without a test; either leaves the cell empty.
    if (!daily)
        return {};
    switch (row) {
    case 0: return DensToStr(daily->OD());
    case 1: return mAsToStr(daily->mAs());
    case 2: return DensToStr(daily->FVSteps().GetSteps(0));
    case 3: return DensToStr(daily->FVSteps().GetSteps(21));
    case 4: return TempToStr(daily->Temp());
    case 5: case 6: case 7: {
        // RowFeature answers 0 or less when the feature set has nothing for this row, and the cell
        // then stays empty.
        const int feature = RowFeature(row);
        return feature > 0 ? DensToStr(m_data->GetFeat(index, feature)) : QString();
    }
    default: return {};
    }
}

int TVKDailyOverview::CellCheck(int row, int index) const
{
    if (!m_data)
        return -1;
    // Rows 1 and 4, mAs and temperature, have no tolerance check and fall through to -1, as does a
    // row without a feature.
    switch (row) {
    case 0: return m_data->GetODTolOver(index);
    case 2: return m_data->GetDMinTolOver(index);
    case 3: return m_data->GetDMaxTolOver(index);
    case 5: case 6: case 7: {
        const int feature = RowFeature(row);
        return feature > 0 ? m_data->GetFeatTolOver(index, feature) : -1;
    }
    default: return -1;
    }
}

// ---------------------------------------------------------------------------

namespace {

// A deviation at or below this has no value.
constexpr int NoVarBound = -1073741823;

// Headings of sections 0 to 3. Section 5 has its own number in SectionHeading, and sections 4 and
// 6 hold the charts and have no heading.
const std::array<int, 4> SectionCaptions = {342, 347, 349, 351};
const std::array<int, 4> ChartCaptions = {290, 291, 292, 293};

} // namespace

int TVKWeeklyOverview::Layout(int rowHeight, int graphHeight)
{
    // Must come first, because the lines below read GraphHeight() back.
    SetLayoutSizes(rowHeight, graphHeight);
    const int rh = rowHeight;
    // Each section with values takes its RowCountOf plus two rows, so 3 rows need 5 and 9 need 11;
    // a change there must be repeated here. With a row height of 20 and a graph height of 100 the
    // tops are 0, 100, 180, 240, 300, 440 and 660, and the total height is 1080.
    m_sectionTop[0] = 0;
    m_sectionTop[1] = m_sectionTop[0] + 5 * rh;
    m_sectionTop[2] = m_sectionTop[1] + 4 * rh;
    m_sectionTop[3] = m_sectionTop[2] + 3 * rh;
    m_sectionTop[4] = m_sectionTop[3] + 3 * rh;
    m_sectionTop[5] = m_sectionTop[4] + GraphHeight() + 2 * rh;
    m_sectionTop[6] = m_sectionTop[5] + 11 * rh;
    return m_sectionTop[6] + 3 * (GraphHeight() + rh) + 3 * rh;
}

int TVKWeeklyOverview::ChartCaptionTop(int k) const
{
    // Chart 0 stands alone in section 4, the others are stacked in section 6. With the sizes of 20
    // and 100 they start at 660, 800 and 940. The fixed gap of 20 occurs twice and has to fit into
    // the three spare rows that Layout adds at the end.
    return k == 0 ? m_sectionTop[4] : m_sectionTop[6] + (k - 1) * (GraphHeight() + 20 + RowHeight());
}

int TVKWeeklyOverview::SlotCount() const { return m_data ? m_data->GetCount() : 0; }
double TVKWeeklyOverview::SlotDate(int index) const { return m_data->GetWeeklyRec(index)->Date(); }
int TVKWeeklyOverview::SlotWeek(int index) const { return m_data->GetWeeklyRec(index)->GetKW(); }

QString TVKWeeklyOverview::SectionHeading(int section) const
{
    if (section >= 0 && section < 4)
        return GetLText(SectionCaptions[size_t(section)]);
    return section == 5 ? GetLText(353) : QString();
}

QString TVKWeeklyOverview::RowCaption(int section, int row) const { return GetLText(RowTitle(section, row)); }
QString TVKWeeklyOverview::ChartTitle(int k) const { return GetLText(ChartCaptions[size_t(k)]); }

void TVKWeeklyOverview::SetupChart(int k, TDateChart &chart) const
{
    const TVKNom *nom = m_data->CurNomRec();
    if (!nom)
        return;
    const TVKMammo *unit = m_data->CurMammoRec();
    // Charts 0 to 3 are the image contrast and the densities OD20, OD45 and OD65. ChartSample and
    // ChartCaptions keep the same order, so a new chart has to be added in all three.
    const int od = k == 0 ? nom->Bildkontrast() : k == 1 ? nom->OD20() : k == 2 ? nom->OD45() : nom->OD65();
    // Reference values are stored in hundredths. The 1 added turns the table's answer into the
    // tolerance number that VKSetTolLines takes.
    VKSetTolLines(chart, od / 100.0, unit ? &unit->Tols() : nullptr, VKTolTable().OfWeeklyChart(k) + 1);
}

std::optional<double> TVKWeeklyOverview::ChartSample(int k, int index) const
{
    const TVKWeekly *weekly = m_data->GetWeeklyRec(index);
    if (k == 0) {
        // GetBildkontrast already answers in density units, unlike the stored densities below,
        // which are divided by 100.
        const double contrast = weekly->GetBildkontrast();
        return contrast >= 0 ? std::optional<double>(contrast) : std::nullopt;
    }
    const int od = k == 1 ? weekly->OD20() : k == 2 ? weekly->OD45() : weekly->OD65();
    return od >= 0 ? std::optional<double>(od / 100.0) : std::nullopt;
}

QString TVKWeeklyOverview::mAsToStr(double value)
{
    return value < 0 ? QString() : QLocale().toString(value, 'f', 1);
}

QString TVKWeeklyOverview::IntToStr(int value) { return value < 0 ? QString() : QString::number(value); }

QString TVKWeeklyOverview::VarToStr(int value)
{
    // A deviation may well be negative, so the test is against the bound and not against 0: -12
    // gives "-12%".
    return value <= NoVarBound ? QStringLiteral("-") : QString::number(value) + u'%';
}

int TVKWeeklyOverview::RowCountOf(int section)
{
    switch (section) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    case 3: return 1;
    case 5: return 9;
    default: return 0;
    }
}

int TVKWeeklyOverview::RowTitle(int section, int row)
{
    // Rows count from 1 and the array from 0: section 5, row 5 reads index 4 and gives 479, the
    // title shared by the three deviation rows. The check against RowCountOf keeps the access
    // within the filled entries; anything else answers 0.
    static const int titles[6][9] = {
        {344, 345, 346}, {344, 345}, {350}, {352}, {}, {354, 355, 356, 382, 479, 383, 479, 384, 479}};
    return section >= 0 && section <= 5 && row >= 1 && row <= RowCountOf(section) ? titles[section][row - 1] : 0;
}

QString TVKWeeklyOverview::CellText(int section, int row, int index) const
{
    TVKWeekly *w = m_data ? m_data->GetWeeklyRec(index) : nullptr;
    if (!w)
        return {};
    // Section and row are merged into one number, so section 5, row 4 is case 54. This stays
    // unambiguous only while no section has more than 9 rows: row 11 of section 0 would collide
    // with row 1 of section 1.
    switch (section * 10 + row) {
    case 1: return IntToStr(w->LKHorz());
    case 2: return IntToStr(w->LKVert());
    case 3: return IntToStr(w->LKPunkte());
    case 11: return IntToStr(w->HKAufl());
    case 12: return IntToStr(w->HKVert());
    case 21: return IntToStr(w->NKSichtbarkeit());
    // Stored in tenths, so 253 is shown as 25.3 with the decimal sign of the locale.
    case 31: return w->Nutzstrahlenfeld() < 0 ? QString() : mAsToStr(w->Nutzstrahlenfeld() / 10.0);
    case 51: return mAsToStr(w->mAs20());
    case 52: return mAsToStr(w->mAs45());
    case 53: return mAsToStr(w->mAs65());
    case 54: return DensToStr(w->OD20());
    case 55: return VarToStr(w->GetOD20Var());
    case 56: return DensToStr(w->OD45());
    case 57: return VarToStr(w->GetOD45Var());
    case 58: return DensToStr(w->OD65());
    case 59: return VarToStr(w->GetOD65Var());
    default: return {};
    }
}

} // namespace Varm
