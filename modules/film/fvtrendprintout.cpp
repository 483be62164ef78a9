// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvtrendprintout.h"

#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "overviewgridcalc.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>

#include <cmath>

namespace Korv {

namespace {

// Prints date charts of the selected features, per configuration and reference set. GenerateLists
// must run first: it loads the sets that have readings in the date range and cuts them into page
// entries. PageCount reports the pages, and PrintPage draws the head and foot, has FillCharts load
// the page's readings when another page was filled last, and then draws the charts. An empty title
// marks a chart with nothing to print, and m_filledPage tells which page the charts hold. Line
// widths are at least one pixel, so thin lines don't vanish at low resolution.
int pixWidth(const TQlMetCanvas &canvas, double mm)
{
    return std::max(1, int(std::lround(canvas.yToPix(mm))));
}

// The measurements of a configuration are selected by whole days: from the
// start of the first day up to (not including) the day after the last, so
// that readings taken during the last day count as well.
double dayStart(const QDate &date)
{
    return QlTDateTime::fromDate(date);
}

double dayAfter(const QDate &date)
{
    return QlTDateTime::fromDate(date.addDays(1));
}

} // namespace

void TNomPerComb::Add(std::unique_ptr<TFVNom> nom)
{
    m_noms.push_back(std::move(nom));
}

TFVNom *TNomPerComb::Item(int index) const
{
    // An index out of range gives null, which FillCharts relies on when a configuration has fewer
    // sets than the page asks for. The set stays owned here.
    return index >= 0 && index < Count() ? m_noms[size_t(index)].get() : nullptr;
}

// ---------------------------------------------------------------------------

TFVTrendPrintout::TFVTrendPrintout(const QString &dbName) : TFVCombRangePrintout(dbName)
{
}

TFVTrendPrintout::~TFVTrendPrintout() = default;

void TFVTrendPrintout::GenerateLists()
{
    m_noms.clear();
    m_pages.clear();
    // The charts may still hold a page of the old list, so the next PrintPage has to fill them
    // again.
    m_filledPage = -1;
    ReadCombRange();

    int selected = 0;
    for (bool f : Features)
        selected += f ? 1 : 0;
    const int perPage = std::clamp(ChartsPerPage, 3, 5);

    QlQuery q(m_dbName);
    q.setSql(QLatin1String(NomsInRangeSql));
    for (int c = 0; c < m_combs.size(); ++c) {
        auto noms = std::make_unique<TNomPerComb>();
        // One query serves all configurations: it is closed, given new parameters in the order
        // they appear in the SQL, and opened again.
        q.close();
        q.setParam(0, m_combs.at(c)->ID());
        q.setParam(1, dayStart(FromDate));
        q.setParam(2, dayAfter(ToDate));
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            auto nom = std::make_unique<TFVNom>();
            nom->ReadFields(q);
            noms->Add(std::move(nom));
        }
        for (int n = 0; n < noms->Count(); ++n) {
            int k = 0;
            // The do loop gives a reference set at least one page, even with no feature selected.
            // With 7 selected and 3 to a page, the entries start at features 0, 3 and 6.
            do {
                m_pages.append({c, n, k});
                k += perPage;
            } while (k < selected);
        }
        // Added for a configuration without sets too, so that m_noms keeps the same indexes as
        // m_combs.
        m_noms.push_back(std::move(noms));
    }
}

const TNomPerComb *TFVTrendPrintout::NomsOf(int comb) const
{
    return comb >= 0 && comb < int(m_noms.size()) ? m_noms[size_t(comb)].get() : nullptr;
}

// An empty list still makes one page, which PrintPage draws with head and foot but no charts.
int TFVTrendPrintout::PageCount()
{
    m_selected = 0;
    for (bool f : Features)
        m_selected += f ? 1 : 0;
    return m_hasList && !m_pages.isEmpty() ? int(m_pages.size()) : 1;
}

// Counts through the selected features: seen rises at selected ones alone, as && stops before it
// otherwise. With features 2, 5 and 7 selected, k = 1 passes feature 2 and returns 5.
int TFVTrendPrintout::FeatureNo(int k) const
{
    int seen = 0;
    for (int i = 0; i < 9; ++i)
        if (Features[i] && seen++ == k)
            return i + 1;
    return 1;
}

void TFVTrendPrintout::FillCharts(int pageNo)
{
    const int perPage = std::clamp(ChartsPerPage, 3, 5);
    // Charts are kept from page to page and added when ChartsPerPage grows; surplus ones are
    // cleared below but not drawn.
    while (int(m_charts.size()) < perPage) {
        auto chart = QlPlaceholderChart(QlTDateTime::fromDate(Today), Qt::white);
        chart->SetDrawXDescription(true);
        chart->SetDrawTitle(true);
        m_charts.push_back(std::move(chart));
    }
    m_chartFeature = QList<int>(perPage, 0);
    m_chartNom = QList<int32_t>(perPage, -1);
    m_chartLastDay = QList<double>(perPage, 0);
    for (auto &chart : m_charts) {
        chart->Clear();
        chart->AddGraph(QString());
        chart->SetTitle(QString());
        // 0 stands for no start yet; the first reading replaces it.
        chart->SetXStartValue(0);
    }
    if (pageNo < 1 || pageNo > m_pages.size())
        return;
    const TFVTrendPageEntry entry = m_pages.at(pageNo - 1);
    int c = entry.comb;
    int k = entry.firstFeature;
    QlQuery q(m_dbName);
    q.setSql(QStringLiteral("select * from fvact, fvnom where adeleted=0 and afkcid=:cid: and ndeleted=0 "
                            "and adate>=:fdate: and adate<:tdate: and afknid=nid and afknid=:nid: order by adate"));
    for (int pos = 0; pos < perPage; ++pos) {
        if (c < 0 || c >= m_combs.size())
            break;
        const int f = FeatureNo(k);
        const TConf *def = m_nav.GetFeatureDef(f - 1);
        if (!def)
            break;   // the charts filled so far are printed, the rest stay untitled
        const auto *comb = dynamic_cast<const TFVComb *>(m_combs.at(c));
        const TFVNom *nom = m_noms[size_t(c)]->Item(entry.nom);
        // A configuration with fewer reference sets than this page's index
        // leaves its position empty.
        if (comb && nom) {
            TDateChart &chart = *m_charts[size_t(pos)];
            m_chartFeature[pos] = f;
            m_chartNom[pos] = nom->ID();
            q.close();
            q.setParam(0, comb->ID());
            q.setParam(1, dayStart(FromDate));
            q.setParam(2, dayAfter(ToDate));
            q.setParam(3, nom->ID());
            q.open();
            bool first = true;
            for (q.first(); !q.eof(); q.next()) {
                TFVAct act;
                act.ReadFields(q);
                const int value = CalcFeature(def->ID, act.Steps(), nom->FixedSteps(), comb->FilmKind());
                const double day = std::floor(act.Date());
                if (chart.XStartValue() == 0)
                    chart.SetXStartValue(day - 1);
                // Rows come in date order, so the last one read leaves the latest day, with or
                // without a value for the feature.
                m_chartLastDay[pos] = day;
                // Title and limits wait for a reading, so a chart without readings stays untitled
                // and PrintPage passes over it.
                if (first) {
                    first = false;
                    chart.SetTitle(GetText(QStringLiteral("feat") + QString::number(f)) + QStringLiteral(" ( ")
                                   + GetLText(372) + QStringLiteral(": ") + comb->DisplayName()
                                   + QStringLiteral(" )"));
                    FVSetChartLimits(chart, *nom, f);
                }
                if (value >= 0)
                    chart.AddSample(0, day, value / 100.0);
            }
            chart.RecalcLimits();
        }
        // When the selected features are used up, the next position goes on with the first one of
        // the next configuration, at the same set index. With 4 selected and 3 to a page, a page
        // starting at k = 3 does so after one chart.
        if (++k >= m_selected) {
            k = 0;
            ++c;
        }
    }
}

void TFVTrendPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    DrawnCharts.clear();
    const QFont normal = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400);
    const QFont bold = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 700);
    const int xs = canvas.XSize();
    const int ys = canvas.YSize();
    const QString today = QlDateText(Today);

    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.25);
    canvas.SetFont(normal);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    // The date's text may carry its own colon; the header puts exactly one.
    QString dateText = GetText(QStringLiteral("date"));
    while (dateText.endsWith(QLatin1Char(':')))
        dateText.chop(1);
    canvas.MetText(0, 0, InstName + QStringLiteral("    ( ") + dateText + QStringLiteral(": ")
                             + today + QStringLiteral(" )"));
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    canvas.MetText(xs, 0, GetText(QStringLiteral("page")) + QStringLiteral(" ") + QString::number(pageNo)
                              + QStringLiteral("/") + QString::number(pageCount));
    canvas.MetLine(0, 4, xs, 4);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(bold);
    canvas.MetText(0, 7, GetText(QStringLiteral("institut")));
    canvas.MetText(30, 7, InstName);
    canvas.MetText(0, 10, GetText(QStringLiteral("date")));
    canvas.MetText(30, 10, today);
    canvas.SetFont(normal);
    FVPrintFooter(canvas);

    const int perPage = std::clamp(ChartsPerPage, 3, 5);
    // The head takes 14 and the foot 10. On a page of height 270 with 3 charts, each gets (270 -
    // 24) / 3 = 82, and they start at 14, 96 and 178.
    const double h = (ys - 10.0 - 14.0) / perPage;
    // A page drawn again reuses its charts instead of reading the database twice. Changed settings
    // therefore need a new call of GenerateLists, which resets m_filledPage.
    if (pageNo != m_filledPage) {
        m_selected = 0;
        for (bool f : Features)
            m_selected += f ? 1 : 0;
        FillCharts(pageNo);
        m_filledPage = pageNo;
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    for (int i = 0; i < perPage && i < int(m_charts.size()); ++i) {
        TDateChart &chart = *m_charts[size_t(i)];
        if (chart.Title().isEmpty())
            continue;
        chart.SetPaintAverage(Averaged);
        chart.SetDataPointSize(std::max(1, int(std::lround(canvas.yToPix(0.45)))));
        chart.SetAxisPen(TChartLine(Qt::black, pixWidth(canvas, 0.25)));
        chart.SetGridPen(TChartLine(Qt::gray, pixWidth(canvas, 0.15)));
        chart.SetTargetPen(TChartLine(Qt::green, pixWidth(canvas, 0.15)));
        chart.SetLimitPen(TChartLine(Qt::red, pixWidth(canvas, 0.15)));
        chart.SetFont(normal);
        if (TChartGraph *graph = chart.Graph(0))
            graph->SetGraphPen(TChartLine(Qt::black, pixWidth(canvas, 0.25)));
        const double top = 14 + i * h;
        const QRectF dev = canvas.ToDevice(0, top, xs, top + h);
        const TQlChartRect bounds{int(std::lround(dev.left())), int(std::lround(dev.top())),
                                int(std::lround(dev.right())), int(std::lround(dev.bottom()))};
        const TQlChartRect border{int(std::lround(canvas.xToPix(15))), int(std::lround(canvas.yToPix(10))), 0,
                                int(std::lround(canvas.yToPix(10)))};
        chart.SetBounds(bounds);
        chart.SetBorder(border);
        chart.RecalcLimits();
        // Every day with a reading has its place, also one whose reading
        // gives this feature no value: the chart starts at the first
        // reading, and a later one must not fall past its right edge.
        const double span = std::max(0.0, m_chartLastDay.value(i) - (chart.XStartValue() + 1));
        // XStartValue is the day before the first reading, so span is the days from first to last
        // reading, and 2 more leave a day of room at both ends. Readings on days 45000 to 45010
        // give span 10 and a twelfth of the width per day; a lone reading gives half the width.
        chart.SetXStep((bounds.Width() - border.Left - border.Right) / (span + 2));
        chart.RecalcLimits();
        chart.Print(canvas.Target());
        canvas.MetText(0, top + 5, chart.Title());

        TFVDrawnChart drawn;
        drawn.slot = i;
        drawn.featNo = m_chartFeature.value(i);
        drawn.nomId = m_chartNom.value(i);
        drawn.title = chart.Title();
        drawn.target = chart.TargetValue();
        drawn.upper = chart.UpperLimitValue();
        drawn.lower = chart.LowerLimitValue();
        drawn.limits = chart.Limits();
        drawn.scaleType = chart.ScaleType();
        drawn.left = 0;
        drawn.right = xs;
        if (const TChartGraph *graph = chart.Graph(0))
            for (int s = 0; s < graph->Count(); ++s)
                drawn.samples.append({graph->Sample(s)->Date(), graph->Sample(s)->Average()});
        DrawnCharts.append(drawn);
    }
}

} // namespace Korv
