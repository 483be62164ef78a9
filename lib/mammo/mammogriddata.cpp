// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammogriddata.h"

#include "datechart.h"
#include "overviewgridcalc.h"

#include <QLocale>

// Supplies the data side of the mammography overviews: limit lines for the date charts, caption
// and title numbers, and formatted cell texts. A chart passes through MakeChart() once, which
// shapes and titles it, and then through FillChart() each time the bound data is to be shown.
// FillChart() asks the derived class for target and limits through SetupChart() and for one
// optional sample per slot. The value rows and the feature charts of the month overview draw on
// the same feature table, chosen by the unit's feature choice, so captions, positions and titles
// stay in step.
void QlMammoLimitLines(TDateChart &chart, double target, const TQlTolTable &table, int index, const TQlTol *tol)
{
    QlMammoLimitLines(chart, target,
                      tol && index >= 0 ? std::optional(table.Limits(index, *tol, target)) : std::nullopt);
}

// Starts both sides at the target and moves only those in use. With target 100 and only an upper
// limit of 120, the lower value becomes 2 * 100 - 120 = 80, so the target stays in the middle
// while only the upper line is flagged.
void QlMammoLimitLines(TDateChart &chart, double target, const std::optional<TQlTolLimits> &limits)
{
    chart.SetTargetValue(target);
    TChartLimits sides;
    double upper = target;
    double lower = target;
    if (limits) {
        if (limits->upperInUse) {
            sides |= clUpper;
            upper = limits->upper;
        }
        if (limits->lowerInUse) {
            sides |= clLower;
            lower = limits->lower;
        }
    }
    // A side that is not set is no limit: it draws no line, and the chart
    // reaches as far below (above) the target as the set side above
    // (below), never by a value another chart left there. Without any
    // limit the chart scales to its values.
    if (!sides.testFlag(clUpper))
        upper = 2 * target - lower;
    // Runs after the upper side is settled. If neither side is in use, both mirrored values come
    // out as the target itself, and the empty flags below select dcsMaxValues.
    if (!sides.testFlag(clLower))
        lower = 2 * target - upper;
    chart.SetUpperLimitValue(upper);
    chart.SetLowerLimitValue(lower);
    chart.SetLimits(sides);
    chart.SetScaleType(!sides ? dcsMaxValues : dcsBothLimits);
}

// The returned pointer refers to a static table, so callers may keep it and must not delete it.
// Only choice 3 has a third feature; the others hold 0 there, which RowFeature() and
// FeatureCaption() pass on as "none".
const TQlMammoFeatureSet *QlMammoFeatureSet(int actFeat)
{
    static const std::array<TQlMammoFeatureSet, 4> sets = {{
        {{3, 4, 0}, {264, 265, 0}, {271, 274, 474}},
        {{8, 9, 0}, {266, 267, 0}, {272, 275, 474}},
        {{5, 6, 0}, {268, 269, 0}, {273, 276, 474}},
        {{10, 11, 12}, {472, 473, 502}, {472, 473, 474}},
    }};
    // The range is tested before the cast, since a choice of -1 (no unit) would turn into a huge
    // index.
    return actFeat >= 0 && actFeat <= 3 ? &sets[size_t(actFeat)] : nullptr;
}

int QlMammoDailyChartTitle(int k)
{
    static const std::array<int, 7> titles = {284, 285, 286, 287, 288, 289, 474};
    return k >= 0 && k < 7 ? titles[size_t(k)] : 0;
}

// ---------------------------------------------------------------------------

TQlMammoChartData::~TQlMammoChartData() = default;

// The caller owns the chart. It holds no samples yet; these come with FillChart().
std::unique_ptr<TDateChart> TQlMammoChartData::MakeChart(int k, int width, int height, int axisWidth,
                                                         const QColor &background) const
{
    auto chart = QlOverviewChart(width, height, axisWidth, background);
    ShapeChart(k, *chart);
    chart->SetTitle(ChartTitle(k));
    return chart;
}

// Can be repeated on the same chart, because the old samples are cleared first. Without data the
// chart stays empty, but its x axis and limits are still brought up to date.
void TQlMammoChartData::FillChart(int k, TDateChart &chart, int xStep) const
{
    chart.SetXStep(xStep);
    chart.Clear();
    if (HasData()) {
        SetupChart(k, chart);
        // Samples by slot, not by date: the columns are slots, not days.
        for (int i = 0; i < SlotCount(); ++i)
            if (const std::optional<double> v = ChartSample(k, i))
                chart.AddSample(i + 1, *v);
    }
    chart.SetCurrentX(-1);
    chart.SetXStartValue(0);
    chart.RecalcLimits();
}

// Takes hundredths: 123 becomes 1.23, with the decimal sign of the default locale. Zero is a value
// and is shown as 0.00; only negative numbers give "-".
QString TQlMammoChartData::DensToStr(int value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value / 100.0, 'f', 2);
}

QString TQlMammoChartData::mAsToStr(double value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value, 'f', 1);
}

// ---------------------------------------------------------------------------

TQlMammoDailyData::TQlMammoDailyData(TTextFn text, int featureRow) : m_text(text), m_featureRow(featureRow) {}

TQlMammoDailyData::~TQlMammoDailyData() = default;

// Feature rows count only when both data and a unit are bound. With 6 fixed rows, choice 3 gives 9
// rows and choices 0 to 2 give 8.
int TQlMammoDailyData::RowCount() const
{
    if (!HasData() || !HasUnit())
        return m_featureRow;
    return m_featureRow + (ActFeat() == 3 ? 3 : 2);
}

// Turns the row into an index within the feature set. With m_featureRow 6 and choice 3, row 8
// gives index 2 and so feature 12; with choice 0 the same row gives 0.
int TQlMammoDailyData::RowFeature(int row) const
{
    const TQlMammoFeatureSet *set = QlMammoFeatureSet(ActFeat());
    const int f = row - m_featureRow;
    return f >= 0 && f < 3 && set ? set->features[size_t(f)] : 0;
}

int TQlMammoDailyData::FeatureCaption(int row) const
{
    const TQlMammoFeatureSet *set = QlMammoFeatureSet(ActFeat());
    const int f = row - m_featureRow;
    return f >= 0 && f < 3 && set ? set->captions[size_t(f)] : 0;
}

QString TQlMammoDailyData::RowCaption(int row) const
{
    const int text = FeatureCaption(row);
    return text > 0 ? m_text(text) : QString();
}

// The step is printed as stored, so the "-" for a missing value exists only for the proposal:
// -30000 gives "-", while -29999 is still printed as a number.
QString TQlMammoDailyData::KorrText(bool proposal, int index) const
{
    if (!proposal)
        return QString::number(KorrStufe(index));
    const int value = KorrVorschlag(index);
    return value <= -30000 ? QStringLiteral("-") : QString::number(value);
}

QString TQlMammoDailyData::KorrCaption(bool proposal) const { return m_text(proposal ? 509 : 510); }

QString TQlMammoDailyData::ChartCaption(int k) const
{
    // OD, mAs, Dmin and Dmax, then the features of the first two feature
    // rows and the third feature's fixed caption.
    if (k < 4)
        return m_text(260 + k);
    // Charts 4 and 5 borrow the captions of the first two feature rows. For choice 1, chart 5 maps
    // to row m_featureRow + 1 and thus to text 267.
    if (k < 6) {
        const int text = FeatureCaption(m_featureRow + k - 4);
        return text > 0 ? m_text(text) : QString();
    }
    return m_text(502);
}

QString TQlMammoDailyData::ChartTitle(int k) const { return m_text(QlMammoDailyChartTitle(k)); }

void TQlMammoDailyData::ShapeChart(int k, TDateChart &chart) const
{
    // The mAs chart scales to its data and has no limit lines.
    if (k == 1) {
        chart.SetScaleType(dcsMaxValues);
        chart.SetLimits({});
    }
}

// Valid for k from 4 to 6 only, as k - 4 indexes the titles unchecked. Choice 2 and chart 5 give
// text 276. Without a feature choice the title set earlier stays.
void TQlMammoDailyData::SetFeatureChartTitle(int k, TDateChart &chart) const
{
    if (const TQlMammoFeatureSet *set = QlMammoFeatureSet(ActFeat()))
        chart.SetTitle(m_text(set->chartTitles[size_t(k - 4)]));
}

// ---------------------------------------------------------------------------

TQlMammoWeeklyData::~TQlMammoWeeklyData() = default;

QStringList TQlMammoWeeklyData::Captions() const
{
    QStringList captions;
    for (int section = 0; section < Sections(); ++section) {
        captions << SectionHeading(section);
        // Rows count from 1 because row 0 of a section is its heading line.
        for (int row = 1; row <= SectionRows(section); ++row)
            captions << RowCaption(section, row);
    }
    for (int k = 0; k < ChartCount(); ++k)
        captions << ChartTitle(k) << ChartHeading(k);
    return captions;
}

// ChartTop() adds the row height stored here to the top of the heading line, so Layout() has to
// pass on its sizes; until then the default of 20 applies.
void TQlMammoWeeklyData::SetLayoutSizes(int rowHeight, int graphHeight)
{
    m_rowHeight = rowHeight;
    m_graphHeight = graphHeight;
}
