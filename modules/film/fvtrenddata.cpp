// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvtrenddata.h"

#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "qldataset.h"
#include "qlregistry.h"
#include "qlrowview.h"
#include "qltdatetime.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace Korv {

namespace {

// Reads the stored choice of trend charts, gives a chart its starting look and fills a list of
// charts from the database. FVFillTrendCharts first sets titles and limits from the reference
// values, then runs one query whose rows feed the charts together, and last places the date mark
// and chooses the scale. Days are whole numbers, so readings of one day share an x position;
// values come as hundredths and are divided by 100.0 for the charts.
const QString SettingsKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\FV");
constexpr int ChartCount = 3;

double WholeDay(double date)
{
    return std::floor(date);
}

double Today()
{
    return QlTDateTime::fromDate(QDate::currentDate());
}

} // namespace

TFVTrendSettings FVReadTrendSettings()
{
    TFVTrendSettings settings;
    QlRegistry registry;
    if (!registry.openKey(SettingsKey, true))
        return settings;
    settings.Averaged = registry.readBool(QStringLiteral("AvgGraphs"), true);
    // Clamping keeps the loop within three entries: a stored 7 reads as 3, a negative number as 0,
    // which the repair below replaces.
    const int num = std::clamp(registry.readInteger(QStringLiteral("NumGraphs"), 0), 0, ChartCount);
    for (int i = 0; i < num; ++i) {
        const QString name = QStringLiteral("Graph%1").arg(i);
        if (registry.valueExists(name))
            settings.Features.push_back(registry.readInteger(name, i));
    }
    // With NumGraphs 2 but no Graph1, one feature is found, 1 < 2, and the whole list becomes 0,
    // 1, 2, dropping the one that was read.
    if (num == 0 || int(settings.Features.size()) < num) {
        settings.Features = {0, 1, 2};
        for (int i = 0; i < ChartCount; ++i)
            registry.writeInteger(QStringLiteral("Graph%1").arg(i), i);
        registry.writeInteger(QStringLiteral("NumGraphs"), ChartCount);
    }
    return settings;
}

void FVInitTrendChart(TDateChart &chart, const QColor &background)
{
    chart.SetAALevel(0);
    chart.SetBGColor(background);
    chart.SetGraphBGColor(QColor(0xF0, 0xF0, 0xF0));
    chart.SetCurrentMarkColor(QColor(0xFF, 0x00, 0x00, 0x20));
    chart.SetXStartValue(Today() - 1);
    chart.SetTargetValue(3.25);
    chart.SetUpperLimitValue(3.35);
    chart.SetLowerLimitValue(3.15);
    chart.SetCurrentX(Today());
    chart.SetScaleType(dcsBothLimits);
    chart.SetPaintPoints(true);
    chart.SetDrawXDescription(false);
    chart.SetTitle(QString());
    chart.SetDrawTitle(true);
    chart.SetDrawXGrid(true);
    chart.SetScaleOverhang(0.2);
    chart.SetBounds({0, 0, 100, 100});
    chart.SetBorder({50, 20, 10, 40});
    chart.SetPaintAverage(false);
    chart.RecalcLimits();
}

std::optional<TFVTrendFill> FVFillTrendCharts(const TFVNav &nav, const std::vector<TDateChart *> &charts,
                                              const std::vector<int> &features, bool averaged, double currentDate)
{
    // This check comes before the charts are touched, so a caller that gets nullopt still has
    // their former contents.
    if (!nav.GetFeatureDef(2))
        return std::nullopt;
    const TFVNom *nom = nav.NomRec();
    const TFVComb *comb = nav.CombRec();
    const int count = std::min(int(features.size()), int(charts.size()));
    for (int i = 0; i < count; ++i) {
        TDateChart &chart = *charts[size_t(i)];
        const int f = features[size_t(i)];
        chart.SetPaintAverage(averaged);
        chart.Clear();
        chart.SetTitle(FVLText(118 + f, QStringLiteral("Merkmal %1").arg(f + 1)));
        TChartLimits limits;
        const int target = nom->Target().GetFeatures(f);
        const int plus = nom->Plus().GetFeatures(f);
        const int minus = nom->Minus().GetFeatures(f);
        // A negative tolerance means no limit on that side. With target 325, plus 10 and minus -1
        // the upper line stands at 3.35, and clUpper is the lone flag set.
        if (plus >= 0) {
            chart.SetUpperLimitValue((target + plus) / 100.0);
            limits |= clUpper;
        }
        chart.SetTargetValue(target / 100.0);
        if (minus >= 0) {
            chart.SetLowerLimitValue((target - minus) / 100.0);
            limits |= clLower;
        }
        chart.SetLimits(limits);
    }

    double earliest = QL_CHART_START_FIRST_DATE;
    double latest = QL_CHART_START_LAST_DATE;
    int rows = 0;
    QlQuery query(nav.dbName());
    // The chart needs the wedge and the day of each measurement, nothing
    // else; the rows go straight from SQLite into the charts.
    query.setSql(QStringLiteral("select ASteps, ADate from fvact where adeleted=0 and afknid=:nid: order by adate"));
    query.setParam(0, nav.NomID());
    query.forEachRow([&](const QlRowView &row) {
        ++rows;
        TFVSteps steps;
        steps.FromBytes(row.asBytes(0));
        const double day = WholeDay(row.asTDateTime(1));
        earliest = std::min(earliest, day);
        latest = std::max(latest, day);
        for (int i = 0; i < count; ++i) {
            const TConf *def = nav.GetFeatureDef(features[size_t(i)]);
            if (!def)
                continue;   // no definition: the chart stays without samples
            // A negative result means the reading gives no value for this feature; the row still
            // counts in rows and widens the day range.
            const int value = CalcFeature(def->ID, steps, nom->FixedSteps(), comb->FilmKind());
            if (value >= 0)
                charts[size_t(i)]->AddSample(day, value / 100.0);
        }
    });

    const TFVAct *act = nav.ActRec();
    // Without a valid measurement the mark stays at the caller's date, which is taken as given and
    // not cut to a whole day.
    const double current = act && act->IsValid() ? WholeDay(act->Date()) : currentDate;
    for (int i = 0; i < count; ++i) {
        TDateChart &chart = *charts[size_t(i)];
        // One day before the earliest keeps the first sample off the left edge.
        chart.SetXStartValue(earliest - 1);
        chart.SetCurrentX(current);
        const TChartLimits l = chart.Limits();
        if (l.testFlag(clUpper) && l.testFlag(clLower))
            chart.SetScaleType(dcsBothLimits);
        else if (l.testFlag(clLower))
            chart.SetScaleType(dcsBottomLimit);
        else if (l.testFlag(clUpper))
            chart.SetScaleType(dcsTopLimit);
        else
            chart.SetScaleType(dcsMaxValues);
        // Comes last, when samples, limit flags and scale type are all in place.
        chart.RecalcLimits();
    }

    return TFVTrendFill{earliest, latest, rows, current};
}

} // namespace Korv
