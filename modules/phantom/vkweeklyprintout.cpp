// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkweeklyprintout.h"

#include "datechart.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "vkprocs.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Varm {

namespace {

// Prints weekly tests as one sheet per reference record of a unit, split over further sheets when
// the tests outnumber the columns. GenerateMList fetches the units, CalcPageCount then turns them
// into page entries, and PrintPage works from those entries, so the calls are needed in that
// order. For a page, FillWeeklyYear loads the tests into the shared year table, the charts and the
// reference record, and DrawPage lays these out. The loaded page's index is remembered, so that
// printing the same page again runs no query; whatever renumbers the pages must reset it.
constexpr double OneMs = 1.0 / 86400000.0;
constexpr double HeadBoxGap = 1.0;   // mm between the unit's last line and the head box's bottom

// A negative value means "no value" and leaves the cell empty; 0 is a reading and prints as "0".
QString intText(int value)
{
    return value < 0 ? QString() : QString::number(value);
}

QString oneDecimal(double value)
{
    return value < 0 ? QString() : QLocale().toString(value, 'f', 1);
}

// Takes hundredths, so 123 stands for density 1.23; a negative value gives an empty cell.
QString densText(int value)
{
    return value < 0 ? QString() : DensToStr(value);
}

} // namespace

TVKWeeklyPrintout::TVKWeeklyPrintout(const QString &dbName) : m_dbName(dbName), m_nav(dbName)
{
    // Indexed by chart number: the order must match the wc constants, by which the charts are
    // filled and drawn.
    const int titles[wcChartCount] = {381, 382, 383, 384};
    for (size_t i = 0; i < m_charts.size(); ++i) {
        auto chart = std::make_unique<TDateChart>();
        chart->SetAALevel(0);
        chart->SetBGColor(Qt::white);
        const double today = std::floor(QlTDateTime::fromDate(QDate::currentDate()));
        chart->SetXStartValue(0);
        // Only starting values: FillWeeklyYear replaces target and limits with those of the page's
        // reference record.
        chart->SetTargetValue(3.25);
        chart->SetUpperLimitValue(3.35);
        chart->SetLowerLimitValue(3.15);
        chart->SetCurrentX(today);
        chart->SetScaleType(dcsBothLimits);
        chart->SetLimits(TChartLimits(clUpper) | clLower);
        chart->SetPaintPoints(true);
        chart->SetDrawXDescription(false);
        chart->SetTitle(GetLText(titles[i]));
        chart->SetDrawTitle(i != wcContrast);
        chart->SetDrawXGrid(true);
        chart->SetScaleOverhang(0.2);
        chart->AddGraph(QString());
        m_charts[i] = std::move(chart);
    }
}

TVKWeeklyPrintout::~TVKWeeklyPrintout()
{
    // The unit records belong to this object and are freed here; the page entries only point to
    // them.
    TVKNav::FreeRangeList(m_units);
}

double TVKWeeklyPrintout::FromDay() const
{
    // Midnight at the start of the first day. Without a valid date it is today, so with neither
    // date set the period is just today.
    return QlTDateTime::fromDate(FromDate.isValid() ? FromDate : QDate::currentDate());
}

// The queries compare with <=, so the end is the last millisecond of the day: for 10 March the
// next midnight less OneMs, which is 10 March 23:59:59.999.
double TVKWeeklyPrintout::ToDay() const
{
    // Tests of the last day count whatever their time of day.
    return QlTDateTime::fromDate((ToDate.isValid() ? ToDate : QDate::currentDate()).addDays(1)) - OneMs;
}

void TVKWeeklyPrintout::GenerateMList()
{
    // The page entries hold plain pointers to these records, so CalcPageCount has to run after a
    // new list before anything is printed.
    m_units = QlRangeBelow(m_nav, dlGroup, GroupID, dlMammo, Mammo1ID, Mammo2ID);
    m_hasList = true;
    m_loadedIndex = -1;
}

QList<int32_t> TVKWeeklyPrintout::UnitIDs() const
{
    return QlRecordIDs(m_units);
}

int TVKWeeklyPrintout::CalcPageCount()
{
    // Without a list one page is reported, but no entry is made for it.
    if (!m_hasList)
        return 1;
    m_pages.clear();
    // The indices are about to stand for other entries; a kept index could make FillWeeklyYear
    // take old data for the new page.
    m_loadedIndex = -1;
    QlQuery query(m_dbName);
    // One row per reference record with tests in the period. A unit without such tests gets no
    // page, and tests against different references never share one. The conditions must stay the
    // same as in FillWeeklyYear, or the page count no longer fits the rows read there.
    query.setSql(QStringLiteral("select count(*) as cnt, mwfkmnid from maw.db, man.db where mwdeleted=0 and "
                                "mwfkmnid=mnid and mnfkmaid=:maid: and mwdate>=:fdate: and mwdate<=:tdate: "
                                "group by mwfkmnid"));
    for (TVKDataRecord *record : m_units) {
        // The cast holds because GenerateMList asks for records of the level dlMammo.
        auto *unit = static_cast<TVKMammo *>(record);
        query.close();
        query.setParam(0, unit->ID());
        query.setParam(1, FromDay());
        query.setParam(2, ToDay());
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            const int32_t nomId = query.fieldByName(QStringLiteral("mwfkmnid")).asInteger();
            int lfdNr = 0;
            // Rounds up to whole pages: were ColumnsPerPage 10, 23 tests would give entries with
            // LfdNr 0, 1 and 2, the last one with 3 tests.
            for (int count = query.fieldByName(QStringLiteral("cnt")).asInteger(); count > 0;
                 count -= ColumnsPerPage) {
                auto entry = std::make_unique<TPageEntry>(int(m_pages.size()) + 1, nomId);
                entry->SetLfdNr(lfdNr++);
                entry->SetParentMammo(unit);
                m_pages.push_back(std::move(entry));
            }
        }
    }
    return int(m_pages.size());
}

void TVKWeeklyPrintout::FillWeeklyYear(int pageIndex)
{
    if (pageIndex == m_loadedIndex || pageIndex < 0 || pageIndex >= int(m_pages.size()))
        return;
    // The samples go to graph 0, so each cleared chart gets a new graph before any is added.
    for (auto &chart : m_charts)
        chart->Clear(), chart->AddGraph(QString());
    m_year.Clear();
    m_loadedIndex = pageIndex;
    const TPageEntry &entry = *m_pages[size_t(pageIndex)];

    QlQuery query(m_dbName);
    // The date order decides which page and column a test falls into. Parameters are set by
    // position: unit, reference, first and last day.
    query.setSql(QStringLiteral("select * from maw.db, man.db where mwdeleted=0 and mwfkmnid=mnid and "
                                "mnfkmaid=:maid: and mwfkmnid=:mnid: and mwdate>=:fdate: and mwdate<=:tdate: "
                                "order by mwdate"));
    query.setParam(0, entry.ParentMammo ? entry.ParentMammo->ID() : -1);
    query.setParam(1, entry.ID);
    query.setParam(2, FromDay());
    query.setParam(3, ToDay());
    query.open();
    const int first = entry.LfdNr * ColumnsPerPage;
    int row = 0;
    bool haveNom = false;
    TVKWeekly weekly;
    for (query.first(); !query.eof(); query.next(), ++row) {
        // Read before the page's rows are picked out, so that a later page takes it from the very
        // first row, which it otherwise skips.
        if (!haveNom) {
            // Every row carries the same reference record.
            m_nom.ReadFields(query);
            haveNom = true;
        }
        // Keeps only this page's share of the rows: with 10 columns, LfdNr 2 keeps rows 20 to 29,
        // and row 23 goes into column 3.
        if (row < first || row >= first + ColumnsPerPage)
            continue;
        const int s = row - first;
        // Samples start at 1, not 0, because DrawChart sets the chart's left edge half a column
        // before the first column.
        const double x = s + 1;
        weekly.ReadFields(query);
        const double contrast = weekly.GetBildkontrast();
        if (contrast >= 0)
            m_charts[wcContrast]->AddSample(0, x, contrast);
        if (weekly.OD20() >= 0)
            m_charts[wcOD20]->AddSample(0, x, weekly.OD20() / 100.0);
        if (weekly.OD45() >= 0)
            m_charts[wcOD45]->AddSample(0, x, weekly.OD45() / 100.0);
        if (weekly.OD65() >= 0)
            m_charts[wcOD65]->AddSample(0, x, weekly.OD65() / 100.0);
        m_year.SetDate(s, weekly.Date());
        m_year.SetHorz(s, weekly.LKHorz());
        m_year.SetVert(s, weekly.LKVert());
        m_year.SetPunkte(s, weekly.LKPunkte());
        m_year.SetAufloesung(s, weekly.HKAufl());
        m_year.SetHKVert(s, weekly.HKVert());
        m_year.SetDetails(s, weekly.NKSichtbarkeit());
        m_year.SetKugeln(s, weekly.Nutzstrahlenfeld());
        m_year.SetmAs20(s, weekly.mAs20());
        m_year.SetmAs45(s, weekly.mAs45());
        m_year.SetmAs65(s, weekly.mAs65());
        m_year.SetOD20(s, weekly.OD20());
        m_year.SetOD45(s, weekly.OD45());
        m_year.SetOD65(s, weekly.OD65());
        // The table holds hundredths: a contrast of 3.256 is stored as 326, and a missing one as
        // -1.
        m_year.SetBildkontrast(s, contrast < 0 ? -1 : int(std::nearbyint(contrast * 100)));
    }
    // Otherwise the reference of the page loaded before would still set the targets.
    if (!haveNom)
        m_nom.ClearRecord();

    // Hundredths to density, 135 becoming 1.35; a missing reference value gives the target 0.0.
    auto target = [](int value) { return value < 0 ? 0.0 : value / 100.0; };
    const TVKTols &tols = m_nav.Tols();
    TDateChart &contrastChart = *m_charts[wcContrast];
    const double contrastTarget = target(m_nom.Bildkontrast());
    VKSetTolLines(contrastChart, contrastTarget, &tols, TolBildKontrast);
    // The sheet's OD charts all stand against the reference point's
    // tolerance.
    const int ods[3] = {m_nom.OD20(), m_nom.OD45(), m_nom.OD65()};
    for (int i = 0; i < 3; ++i)
        VKSetTolLines(*m_charts[size_t(wcOD20 + i)], target(ods[i]), &tols, TolODRef);
    // Comes last, as the scale depends on both the samples and the limit lines set above.
    for (auto &chart : m_charts)
        chart->RecalcLimits();
}

void TVKWeeklyPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo)
{
    if (pageNo < 1 || pageNo > int(m_pages.size()))
        return;   // without such an entry the page stays empty
    const TPageEntry &entry = *m_pages[size_t(pageNo - 1)];
    if (!entry.ParentMammo)
        return;
    // Pages count from 1, entries from 0. The data must be loaded before DrawPage, which only
    // reads the year table and the charts.
    FillWeeklyYear(pageNo - 1);
    DrawPage(canvas, *entry.ParentMammo);
}

void TVKWeeklyPrintout::DrawPage(TQlMetCanvas &canvas, const TVKMammo &unit)
{
    m_titleFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 4, 700);
    m_bodyFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400);
    m_narrowFont = TQlMetCanvas::MetFont(QStringLiteral("Arial Narrow"), 2.5, 400);
    m_narrowBoldFont = TQlMetCanvas::MetFont(QStringLiteral("Arial Narrow"), 2.5, 700);

    const double w = canvas.XSize();
    const double hp = canvas.YSize();
    canvas.SetFont(m_bodyFont);
    const double h = canvas.MetTextHeight(QStringLiteral("Mg"));
    const double k = canvas.MetTextWidth(QStringLiteral("Woche (KW)  "));
    // The caption column takes k and the test columns share the rest, so the last one ends exactly
    // at the right edge w.
    const double c = (w - k) / ColumnsPerPage;
    // Tops of the blocks from above, in text lines h except for the fixed 20 and 45. With h = 3: a
    // = 20, b = 41, cc = 50, d = 59, e0 = 68, e = 113 and t = 137. Each top counts the lines its
    // block draws, so a new row in one block means changing the offset after it.
    const double a = 20, b = a + 7 * h, cc = b + 3 * h, d = cc + 3 * h, e0 = d + 3 * h, e = e0 + 45;
    const double t = e + 8 * h;
    // The three density charts share what is left: with hp = 287 and t = 137 each gets 140 / 3,
    // and the last ends at t + 3 * hc + h = 280.
    const double hc = (hp - t - 10) / 3;

    // Header.
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    canvas.SetBrushColor(QColor());
    canvas.SetFont(m_titleFont);
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText(w / 2, 0, GetLSubText(385, unit.KV()));
    // The unit's four lines go in the narrow font, whose lines may be
    // higher than the body font's; the box keeps a gap under the last one
    // so that it does not stand on the box's bottom line.
    canvas.SetFont(m_narrowFont);
    const double hn = std::max(h, canvas.MetTextHeight(QStringLiteral("Mg")));
    // The first table heading stands at the fixed height a = 20, so the box stays above it only
    // while hn is at most 3.5.
    const double boxBottom = 5 + 4 * hn + HeadBoxGap;
    canvas.SetFont(m_bodyFont);
    canvas.MetRect(0, 5, w, boxBottom);
    canvas.MetLine(w / 2, 5, w / 2, boxBottom);
    canvas.SetFont(m_narrowBoldFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 5, GetLText(386));
    canvas.MetText(w / 2 + 0.5, 5, GetLText(387));
    canvas.SetFont(m_narrowFont);
    canvas.MetTextRect(20, 5, w / 2 - 2, 5 + 4 * hn, unit.Betreiber());
    canvas.MetText(w / 2 + 20, 5, unit.DisplayName());
    canvas.MetText(w / 2 + 20, 5 + hn, unit.Hersteller());
    canvas.MetText(w / 2 + 20, 5 + 2 * hn, unit.Modell());
    canvas.MetText(w / 2 + 20, 5 + 3 * hn, unit.SN());
    canvas.SetPenWidth(0.25);

    // Table labels and grids.
    canvas.SetFont(m_bodyFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, a, GetLText(388));
    canvas.MetText(0, a + h, GetLText(389));
    // Captions inside a table keep clear of its left line, which would
    // otherwise merge with their first letter.
    const double pad = 0.5;
    const int aRows[4] = {390, 391, 392, 393};
    for (int i = 0; i < 4; ++i)
        canvas.MetText(pad, a + (2 + i) * h, GetLText(aRows[i]));
    const struct
    {
        double top;
        int title, value;
    } small[3] = {{b, 394, 395}, {cc, 396, 397}, {d, 398, 399}};
    for (const auto &block : small) {
        canvas.MetText(0, block.top + h, GetLText(block.title));
        canvas.MetText(pad, block.top + 2 * h, GetLText(block.value));
    }
    canvas.MetText(0, e + h, GetLText(400));
    const int eRows[6] = {401, 402, 403, 382, 383, 384};
    for (int i = 0; i < 6; ++i)
        canvas.MetText(pad, e + (2 + i) * h, GetLText(eRows[i]));

    // Draws rows + 1 horizontal lines, the left edge, and a vertical line on both sides of every
    // test column; empty columns keep their grid.
    auto grid = [&](double top, int rows) {
        const double bottom = top + rows * h;
        for (int r = 0; r <= rows; ++r)
            canvas.MetLine(0, top + r * h, w, top + r * h);
        canvas.MetLine(0, top, 0, bottom);
        for (int j = 0; j <= ColumnsPerPage; ++j)
            canvas.MetLine(k + j * c, top, k + j * c, bottom);
    };
    grid(a + 2 * h, 4);
    grid(b + 2 * h, 1);
    grid(cc + 2 * h, 1);
    grid(d + 2 * h, 1);
    grid(e + 2 * h, 6);

    canvas.MetText(0, e0 + h, GetLText(404));
    // Each density chart's title stands below the chart above it, in the
    // room the chart leaves above its plot.
    canvas.MetText(0, t + h + 0.5, GetLText(405));
    canvas.MetText(0, t + hc + h + 0.5, GetLText(406));
    canvas.MetText(0, t + 2 * hc + h + 0.5, GetLText(407));

    // Values.
    for (int j = 0; j < ColumnsPerPage; ++j) {
        const int kw = m_year.GetKW(j);
        if (kw < 0)
            continue;   // no test in this column
        canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        canvas.MetText(k + (j + 0.5) * c, a + 2 * h, QString::number(kw));
        canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
        // Right edge for the numbers, 0.5 short of the column's right line so that they do not
        // touch it.
        const double x = k + (j + 1) * c - 0.5;
        canvas.MetText(x, a + 3 * h, intText(m_year.GetHorz(j)));
        canvas.MetText(x, a + 4 * h, intText(m_year.GetVert(j)));
        canvas.MetText(x, a + 5 * h, intText(m_year.GetPunkte(j)));
        canvas.MetText(x, b + 2 * h, intText(m_year.GetAufloesung(j)));
        canvas.MetText(x, cc + 2 * h, intText(m_year.GetDetails(j)));
        // Stored in tenths: 12 prints as 1.2, with the locale's decimal sign.
        canvas.MetText(x, d + 2 * h, m_year.GetKugeln(j) < 0 ? QString() : oneDecimal(m_year.GetKugeln(j) / 10.0));
        canvas.MetText(x, e + 2 * h, oneDecimal(m_year.GetmAs20(j)));
        canvas.MetText(x, e + 3 * h, oneDecimal(m_year.GetmAs45(j)));
        canvas.MetText(x, e + 4 * h, oneDecimal(m_year.GetmAs65(j)));
        canvas.MetText(x, e + 5 * h, densText(m_year.GetOD20(j)));
        canvas.MetText(x, e + 6 * h, densText(m_year.GetOD45(j)));
        canvas.MetText(x, e + 7 * h, densText(m_year.GetOD65(j)));
    }

    // The contrast chart draws no title of its own; its plot starts below
    // the caption, so that its axis does not strike the caption through.
    DrawChart(canvas, wcContrast, e0 + h, e - h, k, c, h + 1);
    DrawChart(canvas, wcOD20, t + h, t + hc + h, k, c, 3 * h);
    DrawChart(canvas, wcOD45, t + hc + h, t + 2 * hc + h, k, c, 3 * h);
    DrawChart(canvas, wcOD65, t + 2 * hc + h, t + 3 * hc + h, k, c, 3 * h);
}

void TVKWeeklyPrintout::DrawChart(TQlMetCanvas &canvas, int index, double top, double bottom, double k, double c,
                                  double topBorder)
{
    // Starting at k - c / 2 with c per unit, sample x = 1 lands at k + c / 2, the middle of the
    // first column, so each point stands in line with its test's column in the tables.
    VKPrintChart(*m_charts[size_t(index)], canvas, {double(canvas.XSize()), top, bottom, k - c / 2, topBorder, c},
                 ColouredCharts);
}

} // namespace Varm
