// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkdailygrid.h"

#include "datechart.h"
#include "vkcollections.h"
#include "vkprocs.h"

#include <array>

namespace Varm {

namespace {

const std::array<int, 5> FixedRowTitles = {260, 261, 262, 263, 513};

} // namespace

TVKDailyOverviewFrame::TVKDailyOverviewFrame(QWidget *parent) : TQlMammoGridOf(1, &GetLText, parent)
{
    RecalcBounds();
}

TVKDailyOverviewFrame::~TVKDailyOverviewFrame() = default;

int TVKDailyOverviewFrame::actFeat() const
{
    return m_data && m_data->CurMammoRec() ? m_data->CurMammoRec()->ActFeat() : -1;
}

int TVKDailyOverviewFrame::SlotCount() const { return m_data ? m_data->GetCount() : 0; }
double TVKDailyOverviewFrame::SlotDate(int index) const { return m_data->GetDailyRec(index)->Date(); }

int TVKDailyOverviewFrame::ComputeRowCount() const
{
    if (!m_data || !m_data->CurMammoRec())
        return 5;
    return actFeat() == 3 ? 8 : 7;
}

QString TVKDailyOverviewFrame::RowCaption(int row) const
{
    const int text = RowTitle(row);
    return text > 0 ? GetLText(text) : QString();
}

int TVKDailyOverviewFrame::KorrVorschlag(int index) const { return m_data->GetKorrVorschlag(index); }
int TVKDailyOverviewFrame::KorrStufe(int index) const { return m_data->GetDailyRec(index)->KorrStufe(); }

QString TVKDailyOverviewFrame::ChartCaption(int k) const
{
    const int text = k < 4 ? FixedRowTitles[size_t(k)] : k < 6 ? RowTitle(k + 1) : 502;
    return text > 0 ? GetLText(text) : QString();
}

void TVKDailyOverviewFrame::SetupChart(int k, TDateChart &chart) const
{
    const TVKNom *nom = m_data->CurNomRec();
    if (!nom)
        return;
    const TVKMammo *unit = m_data->CurMammoRec();
    // Target and limit lines: the reference value and the stored plus and
    // minus of its tolerance, in density units.
    auto setLines = [&](double target, int tolNo) {
        VKSetTolLines(chart, target, unit ? &unit->Tols() : nullptr, tolNo);
    };
    const TQlMammoFeatureSet *set = QlMammoFeatureSet(actFeat());
    switch (k) {
    case 0: setLines(nom->OD() / 100.0, TolODRef); break;
    case 1:
        chart.SetTargetValue(nom->mAs());
        chart.SetLowerLimitValue(0);
        break;
    case 2: setLines(nom->Target().GetFeaturesF(1), TolDmin); break;
    case 3: setLines(nom->Target().GetFeaturesF(2), TolD21); break;
    default:
        if (set && set->features[size_t(k - 4)] > 0) {
            const int feature = set->features[size_t(k - 4)];
            setLines(nom->Target().GetFeaturesF(feature), VKFeatureTolNo(feature));
            chart.SetTitle(GetLText(set->chartTitles[size_t(k - 4)]));
        }
        break;
    }
}

std::optional<double> TVKDailyOverviewFrame::ChartSample(int k, int index) const
{
    const TVKDaily *daily = m_data->GetDailyRec(index);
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
        return density(VKFeatureOfWedge(m_data->Nav(), m_data->CurNomRec(), daily->FVSteps(), feature));
    }
    }
}

int TVKDailyOverviewFrame::RowFeature(int row) const
{
    const TQlMammoFeatureSet *set = QlMammoFeatureSet(actFeat());
    return row >= 5 && row <= 7 && set ? set->features[size_t(row - 5)] : 0;
}

int TVKDailyOverviewFrame::RowTitle(int row) const
{
    if (row >= 0 && row < 5)
        return FixedRowTitles[size_t(row)];
    const TQlMammoFeatureSet *set = QlMammoFeatureSet(actFeat());
    return row >= 5 && row <= 7 && set ? set->captions[size_t(row - 5)] : 0;
}

QString TVKDailyOverviewFrame::TempToStr(double value) { return mAsToStr(value); }

QString TVKDailyOverviewFrame::CellText(int row, int index) const
{
    const TVKDaily *daily = m_data ? m_data->GetDailyRec(index) : nullptr;
    if (!daily)
        return {};
    switch (row) {
    case 0: return DensToStr(daily->OD());
    case 1: return mAsToStr(daily->mAs());
    case 2: return DensToStr(daily->FVSteps().GetSteps(0));
    case 3: return DensToStr(daily->FVSteps().GetSteps(21));
    case 4: return TempToStr(daily->Temp());
    case 5: case 6: case 7: {
        const int feature = RowFeature(row);
        return feature > 0 ? DensToStr(m_data->GetFeat(index, feature)) : QString();
    }
    default: return {};
    }
}

int TVKDailyOverviewFrame::CellCheck(int row, int index) const
{
    if (!m_data)
        return -1;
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

} // namespace Varm
