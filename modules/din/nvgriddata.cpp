// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvgriddata.h"

#include "datechart.h"
#include "nvcollections.h"
#include "nvprocs.h"

#include <functional>
#include <vector>

namespace Norv {

namespace {

// Turns collected mammography tests into what the overview grids and date charts show: cell texts,
// tolerance verdicts, limit lines and chart points. TNorvDailyOverview serves a month of daily
// tests, TNorvWeeklyOverview a year of weekly ones; both read records by slot index through
// m_data, which may be unset. Chart targets come from the reference record, tolerances from the
// unit and the table of TNorvTols. The weekly class works from tables of captions and functions,
// and its positions are meaningful only after Layout() has run.
std::optional<double> density(int32_t value)
{
    // Densities are kept in whole hundredths: 145 gives 1.45. A negative value means not entered
    // and gives no point, while 0 counts as a reading.
    return value >= 0 ? std::optional<double>(value / 100.0) : std::nullopt;
}

bool valid(const TQlDataRecord *rec)
{
    return rec && rec->IsValid();
}

} // namespace

// The six fixed rows come before the features.
TNorvDailyOverview::TNorvDailyOverview() : TQlMammoDataOf(&GetLText, 6) {}

bool TNorvDailyOverview::HasUnit() const { return m_data && valid(m_data->MammoRec()); }
// -1 stands for no unit; HasUnit() has to be asked first, as it guards both pointers followed
// here.
int TNorvDailyOverview::ActFeat() const { return HasUnit() ? m_data->MammoRec()->ActFeat() : -1; }

// Without data the count is 0, so no index is valid. SlotDate() and ChartSample() rely on that:
// they follow the slot's record unchecked.
int TNorvDailyOverview::SlotCount() const { return m_data ? m_data->Count() : 0; }
double TNorvDailyOverview::SlotDate(int index) const { return m_data->DailyRec(index)->Date(); }

QString TNorvDailyOverview::RowCaption(int row) const
{
    switch (row) {
    case 0: return GetLText(260);
    case 1: return GetLText(261);
    case 2: return QStringLiteral("D6-D4");
    case 3: return QStringLiteral("D7-D4");
    case 4: return GetLText(262);
    case 5: return GetLText(263);
    default: return TQlMammoDailyData::RowCaption(row);
    }
}

QString TNorvDailyOverview::CellText(int row, int index) const
{
    const TNorvDaily *d = m_data ? m_data->DailyRec(index) : nullptr;
    // Covers both unset data and a slot without a record: the cell stays empty.
    if (!d)
        return {};
    switch (row) {
    case 0: return DensToStr(d->OD());
    case 1: return mAsToStr(d->mAs());
    case 2: return DensToStr(d->GetDiff1());
    case 3: return DensToStr(d->GetDiff2());
    case 4: return DensToStr(d->FVSteps().GetSteps(0));
    case 5: return DensToStr(d->FVSteps().GetSteps(21));
    default: {
        const int feature = RowFeature(row);
        return feature > 0 ? DensToStr(m_data->GetFeat(index, feature)) : QString();
    }
    }
}

int TNorvDailyOverview::CellCheck(int row, int index) const
{
    if (!m_data)
        return -1;
    switch (row) {
    case 0: return m_data->GetODTolOver(index);
    case 4: return m_data->GetDMinTolOver(index);
    case 5: return m_data->GetDMaxTolOver(index);
    // Rows 1 to 3 (mAs and the two differences) have no tolerance check of their own; they end
    // here, where a row without a feature answers -1, no verdict.
    default: {
        const int feature = RowFeature(row);
        return feature > 0 ? m_data->GetFeatTolOver(index, feature) : -1;
    }
    }
}

int TNorvDailyOverview::KorrVorschlag(int index) const { return m_data->GetKorrVorschlag(index); }
int TNorvDailyOverview::KorrStufe(int index) const { return m_data->DailyRec(index)->KorrStufe(); }

// Three features make 6 + 3 = 9 rows and charts 0 to 6; two features make 8 rows and charts 0 to
// 5.
int TNorvDailyOverview::DrawnCharts() const
{
    // Chart 6 belongs to the third feature, which only the fourth feature
    // choice has: without it the chart would stand there with placeholder
    // lines and no points.
    return RowCount() >= 9 ? 7 : std::min(RowCount(), 6);
}

void TNorvDailyOverview::SetupChart(int k, TDateChart &chart) const
{
    const TNorvNom *nom = m_data->NomRec();
    if (!valid(nom))
        return;
    TNorvMammo *unit = valid(m_data->MammoRec()) ? m_data->MammoRec() : nullptr;
    // The lines stand where the cells' tints change: both by the table.
    const TQlTolTable &table = TNorvTols::Table();
    // A table index below 0 means the chart has no tolerance; the test on tol keeps it from being
    // used as an index into the unit's tolerances. Without a unit the null pointer is passed as
    // well.
    auto lines = [&](double target, int tol) {
        QlMammoLimitLines(chart, target, table, tol, unit && tol >= 0 ? &unit->Tols().At(tol) : nullptr);
    };
    // The two differences have no chart, so chart and row numbers part: charts 2 and 3 show Dmin
    // and Dmax, which are rows 4 and 5, and from chart 4 on the row is k + 2, so chart 4 is row 6,
    // the first feature. ChartSample() must keep the same order.
    switch (k) {
    case 0: lines(nom->OD() / 100.0, table.OfDailyChart(0)); break;
    case 1:
        chart.SetTargetValue(nom->mAs());
        chart.SetLowerLimitValue(0);
        break;
    case 2: lines(nom->Target().GetFeaturesF(1), table.OfDailyChart(2)); break;
    case 3: lines(nom->Target().GetFeaturesF(2), table.OfDailyChart(3)); break;
    default: {
        const int feature = RowFeature(k + 2);
        if (feature <= 0)
            break;
        lines(nom->Target().GetFeaturesF(feature), table.OfFeature(feature));
        SetFeatureChartTitle(k, chart);
        break;
    }
    }
}

std::optional<double> TNorvDailyOverview::ChartSample(int k, int index) const
{
    const TNorvDaily *d = m_data->DailyRec(index);
    switch (k) {
    case 0: return density(d->OD());
    // mAs is not kept in hundredths, so it bypasses density(): 80 is drawn as 80.
    case 1: return d->mAs() >= 0 ? std::optional<double>(d->mAs()) : std::nullopt;
    case 2: return density(d->FVSteps().GetSteps(0));
    case 3: return density(d->FVSteps().GetSteps(21));
    default: {
        const int feature = RowFeature(k + 2);
        return feature > 0 ? density(m_data->GetFeat(index, feature)) : std::nullopt;
    }
    }
}

// ---------------------------------------------------------------------------

namespace {

struct WeeklyRow
{
    const char *caption;
    std::function<QString(const TNorvWeekly &)> text;
};

// A whole number not entered (-1) shows as the grid's other empty cells.
QString whole(int32_t v) { return v < 0 ? QStringLiteral("-") : QString::number(v); }

const std::array<const char *, 4> SectionHeadings = {
    "Optische Dichte und Bildkontrast", "Ortsauflösung - senkrecht und parallel zur Thoraxseite",
    "Kontrastauflösung", "Objekt- und Röhrenspannungskompensation"};

// The table is built once, at the first call, and gives the weekly grid its row counts, captions
// and cell texts alike, so a row added here appears in all three. The section must be 0 to 3;
// Layout() has the heights fixed separately and must be adapted too.
const std::vector<WeeklyRow> &sectionRows(int section)
{
    using D = TQlMammoChartData;
    static const std::array<std::vector<WeeklyRow>, 4> rows = {{
        {{"ODRef", [](const TNorvWeekly &w) { return D::DensToStr(w.OD()); }},
         {"mAs", [](const TNorvWeekly &w) { return D::mAsToStr(w.mAs()); }},
         {"Bildkontr. D6-D4", [](const TNorvWeekly &w) { return D::DensToStr(w.GetDiff1()); }},
         {"Bildkontr. D7-D4", [](const TNorvWeekly &w) { return D::DensToStr(w.GetDiff2()); }}},
        {{"senkrecht", [](const TNorvWeekly &w) { return whole(w.OrtsAuflSenk()); }},
         {"parallel", [](const TNorvWeekly &w) { return whole(w.OrtsAuflPar()); }}},
        {{"Anzahl", [](const TNorvWeekly &w) { return whole(w.KontrAufl()); }}},
        {{"OD (20 mm, AT1)", [](const TNorvWeekly &w) { return D::DensToStr(w.Komp20OD()); }},
         {"OD (40 mm, AT1)", [](const TNorvWeekly &w) { return D::DensToStr(w.Komp40OD()); }},
         {"OD (60 mm, AT1)", [](const TNorvWeekly &w) { return D::DensToStr(w.Komp60OD()); }},
         {"OD (60 mm, AT2)", [](const TNorvWeekly &w) { return D::DensToStr(w.Komp260OD()); }}},
    }};
    return rows[size_t(section)];
}

// Titles, headings and the values in ChartSample() share the chart number as index; reorder them
// only together.
const std::array<const char *, 5> ChartTitles = {"ODRef", "OD (20 mm, AT1)", "OD (40 mm, AT1)", "OD (60 mm, AT1)",
                                                 "OD (60 mm, AT2)"};
const std::array<const char *, 5> ChartHeadings = {
    "Optische Dichte (Referenzpunkt)", "Optische Dichte (20 mm) Aufnahmetisch 1",
    "Optische Dichte (40 mm) Aufnahmetisch 1", "Optische Dichte (60 mm) Aufnahmetisch 1",
    "Optische Dichte (60 mm) Aufnahmetisch 2"};

} // namespace

// Each section takes two row heights more than it has values: 4, 2, 1 and 4 rows give 6, 4, 3 and
// 6. With rows of 20 and GraphHeight() at 100 the sections start at 0, 120, 200 and 260, the
// charts at 380, the two marks lie at 520 and 740, and the result is 3 * 120 + 740 + 60 = 1160.
int TNorvWeeklyOverview::Layout(int rowHeight, int graphHeight)
{
    SetLayoutSizes(rowHeight, graphHeight);
    const int rh = rowHeight;
    m_sectTop[0] = 0;
    m_sectTop[1] = m_sectTop[0] + 6 * rh;
    m_sectTop[2] = m_sectTop[1] + 4 * rh;
    m_sectTop[3] = m_sectTop[2] + 3 * rh;
    m_sectTop[4] = m_sectTop[3] + 6 * rh;
    m_sectTop[5] = m_sectTop[4] + GraphHeight() + 2 * rh;
    m_sectTop[6] = m_sectTop[5] + 11 * rh;
    return 3 * (GraphHeight() + rh) + m_sectTop[6] + 3 * rh;
}

int TNorvWeeklyOverview::SectionRows(int section) const { return int(sectionRows(section).size()); }
// The charts are spaced by a fixed 20 beyond the graph height, whatever the row height: with
// graphs of 100, chart 2 starts 240 below the first.
int TNorvWeeklyOverview::ChartCaptionTop(int k) const { return m_sectTop[4] + k * (GraphHeight() + 20); }
int TNorvWeeklyOverview::SlotCount() const { return m_data ? m_data->Count() : 0; }
double TNorvWeeklyOverview::SlotDate(int index) const { return m_data->WeeklyRec(index)->Date(); }
int TNorvWeeklyOverview::SlotWeek(int index) const { return m_data->GetKW(index); }
QString TNorvWeeklyOverview::SectionHeading(int section) const { return QString::fromUtf8(SectionHeadings[size_t(section)]); }

QString TNorvWeeklyOverview::RowCaption(int section, int row) const
{
    // Rows count from 1 in the weekly sections, the table from 0.
    return QString::fromUtf8(sectionRows(section)[size_t(row - 1)].caption);
}

QString TNorvWeeklyOverview::CellText(int section, int row, int index) const
{
    const TNorvWeekly *w = m_data ? m_data->WeeklyRec(index) : nullptr;
    // The order matters: SectionRows() looks the section up in the table, so its range must have
    // been tested before.
    if (!w || section < 0 || section >= SectionCount || row < 1 || row > SectionRows(section))
        return {};
    return sectionRows(section)[size_t(row - 1)].text(*w);
}

QString TNorvWeeklyOverview::ChartTitle(int k) const { return QString::fromUtf8(ChartTitles[size_t(k)]); }
QString TNorvWeeklyOverview::ChartHeading(int k) const { return QString::fromUtf8(ChartHeadings[size_t(k)]); }

void TNorvWeeklyOverview::SetupChart(int k, TDateChart &chart) const
{
    TNorvNav *nav = m_data->Nav();
    const TNorvNom *nom = nav ? nav->NomRec() : nullptr;
    if (!valid(nom))
        return;
    TNorvMammo *unit = valid(nav->MammoRec()) ? nav->MammoRec() : nullptr;
    const double target = nom->OD() / 100.0;
    // Without a unit there are no tolerances to draw limits from, so the chart gets the target
    // line alone. The target is the reference's OD for all five charts; only the tolerance differs
    // by chart.
    if (!unit) {
        chart.SetTargetValue(target);
        return;
    }
    const TQlTolTable &table = TNorvTols::Table();
    const int tol = table.OfWeeklyChart(k);
    QlMammoLimitLines(chart, target, table, tol, tol >= 0 ? &unit->Tols().At(tol) : nullptr);
}

std::optional<double> TNorvWeeklyOverview::ChartSample(int k, int index) const
{
    const TNorvWeekly *w = m_data->WeeklyRec(index);
    const std::array<int32_t, 5> values = {w->OD(), w->Komp20OD(), w->Komp40OD(), w->Komp60OD(), w->Komp260OD()};
    return density(values[size_t(k)]);
}

} // namespace Norv
