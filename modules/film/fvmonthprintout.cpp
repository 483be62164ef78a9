// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvmonthprintout.h"

#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>

#include <cmath>

namespace Korv {

namespace {

// Prints the monthly constancy sheets for a range of configurations, as charts with a check band
// and, if wanted, as tables of measurements. BuildCombList reads the range, PageCount turns it
// into a list of pages, and PrintPage looks its page up there, sets the month's bounds and draws
// the frame and the contents. The drawing methods share the fonts, the bounds and the emulsion,
// expiry and temperature members, which PrintPage resets for each page. DrawCharts fills those
// three and DrawLeftValues prints them, so on a chart sheet the charts must come first.
// DrawnCharts and DrawnMarks keep a record of what the latest page shows.
constexpr double LeftWidth = 55;
constexpr double LeftTop = 45;
constexpr double ChartLeft = 57;
constexpr double SheetBottom = 179;
// Four bands fill the sheet exactly: 4 x 44.75 = 179 = SheetBottom. Three hold charts, the fourth
// the check marks.
constexpr double Band = 44.75;
constexpr double ValueX = 45;
constexpr double UnitX = 46;
// Dates are counted in days, so a millisecond is 1/86400000 of one.
constexpr double OneMs = 1.0 / 86400000.0;
// Row k belongs to CheckTexts[k] and to bit k of a measurement's marks, so the two tables must
// keep the same order. The rows are 3 apart and their boxes 2.5 high.
const double CheckRows[5] = {152.25, 155.25, 158.25, 161.25, 164.25};
const int CheckTexts[5] = {421, 422, 456, 457, 556};

QString oneDecimal(double v)
{
    return QLocale().toString(v, 'f', 1);
}

QString shortDate(double day)
{
    return QlDayText(day);
}

int pixWidth(const TQlMetCanvas &canvas, double mm)
{
    // At least one pixel, so that a thin line does not round away on a coarse canvas: 0.15 at 2
    // pixels per unit gives 0.3, which rounds to 0 and is raised to 1.
    return std::max(1, int(std::lround(canvas.yToPix(mm))));
}

QFont labelFont()
{
    QFont f = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 700);
    f.setUnderline(true);
    return f;
}

} // namespace

// ---------------------------------------------------------------------------

void TActMark::AddTemp(double temp)
{
    // A negative temperature is no reading: it must not pull the mean down.
    if (temp < 0)
        return;
    // Kept as whole hundredths: 34.56 becomes 3456. GetTemp divides by 100 again.
    m_extra.append(int(std::lround(temp * 100)));
}

// The mean of the first temperature and the added ones. With 34.0 first and 34.5 and 35.0 added it
// is (3450 + 3500 + 3400) / 100 / 3 = 34.5. With nothing added the first comes back as it is, even
// a negative one, so callers test for >= 0.
double TActMark::GetTemp() const
{
    if (m_extra.isEmpty())
        return m_temp;
    double sum = 0;
    for (int t : m_extra)
        sum += t;
    int count = int(m_extra.size());
    // A negative first temperature is no reading: it enters neither the sum nor the count. The
    // list is not empty here, so the count is at least 1.
    if (m_temp >= 0) {
        sum += m_temp * 100;
        ++count;
    }
    return sum / 100.0 / count;
}

// Any day of the month will do as input. The end is the last millisecond before the next month,
// because the queries compare with <= and a reading at midnight on the 1st must not count twice.
// February 2024 runs from the 1st, 00:00, to the 29th, 23:59:59.999.
void FVMonthBounds(const QDate &month, double &start, double &end)
{
    const QDate first(month.year(), month.month(), 1);
    start = QlTDateTime::fromDate(first);
    end = QlTDateTime::fromDate(first.addMonths(1)) - OneMs;
}

TDCScaleType FVScaleTypeOf(TChartLimits limits)
{
    const bool upper = limits.testFlag(clUpper);
    const bool lower = limits.testFlag(clLower);
    if (upper && lower)
        return dcsBothLimits;
    if (lower)
        return dcsBottomLimit;
    if (upper)
        return dcsTopLimit;
    return dcsMaxValues;
}

// featNo counts from 1, the stored features from 0. Tolerances are hundredths relative to the
// target: a target of 1.20 with plus 15 and minus 10 gives limits of 1.35 and 1.10. A negative
// tolerance means no limit on that side, while 0 puts the limit on the target itself.
void FVSetChartLimits(TDateChart &chart, const TFVNom &nom, int featNo)
{
    TChartLimits limits;
    const double target = nom.Target().GetFeaturesF(featNo - 1);
    const int plus = nom.Plus().GetFeatures(featNo - 1);
    const int minus = nom.Minus().GetFeatures(featNo - 1);
    chart.SetTargetValue(target);
    if (plus >= 0) {
        chart.SetUpperLimitValue(target + plus / 100.0);
        limits |= clUpper;
    }
    if (minus >= 0) {
        chart.SetLowerLimitValue(target - minus / 100.0);
        limits |= clLower;
    }
    // The flags are replaced as a whole: a chart used again for another feature may still hold an
    // old limit value, and the flags tell that it does not apply.
    chart.SetLimits(limits);
    chart.SetScaleType(FVScaleTypeOf(limits));
}

// ---------------------------------------------------------------------------

TFVCombRangePrintout::TFVCombRangePrintout(const QString &dbName) : m_dbName(dbName), m_nav(dbName)
{
}

TFVCombRangePrintout::~TFVCombRangePrintout()
{
    // The records in the list belong to this object.
    TFVNav::FreeRangeList(m_combs);
}

void TFVCombRangePrintout::ReadCombRange()
{
    // A range read earlier is freed first, so the method can be called again after the ids have
    // changed.
    TFVNav::FreeRangeList(m_combs);
    m_combs = m_nav.GetCombRange(GroupID, Comb1ID, Comb2ID);
    // An empty range counts as read too: Pages then gives no page at all, whereas without a read
    // it gives the pages of one blank form.
    m_hasList = true;
}

QList<int32_t> TFVCombRangePrintout::CombIDs() const
{
    QList<int32_t> ids;
    for (const TFVDataRecord *r : m_combs)
        ids.append(r->ID());
    return ids;
}

// ---------------------------------------------------------------------------

TFVMonthPrintout::TFVMonthPrintout(const QString &dbName) : TFVCombRangePrintout(dbName)
{
}

TFVMonthPrintout::~TFVMonthPrintout() = default;

void TFVMonthPrintout::BuildCombList()
{
    ReadCombRange();
}

// Counts one configuration's measurements in each of the months from StartMonth on. months must be
// at least 1, since the first and last bounds are taken from the lists; Pages sees to that.
QVector<int> TFVMonthPrintout::MeasurementCounts(int32_t combId, int months) const
{
    // One read of the dates over all the months, counted month by month as
    // the month's bounds take them.
    QVector<double> starts(months);
    QVector<double> ends(months);
    for (int m = 0; m < months; ++m)
        FVMonthBounds(StartMonth.addMonths(m), starts[m], ends[m]);
    QVector<int> counts(months, 0);
    QlQuery q(m_dbName);
    // The conditions have to match those of DrawTable's query, or the number of text sheets would
    // not fit the rows they list.
    q.setSql(QStringLiteral("select adate from fvact, fvnom where afknid=nid and ndeleted=0 and adeleted=0 "
                            "and afkcid=:cid: and adate>=:fdate: and adate<=:tdate:"));
    q.setParam(0, combId);
    q.setParam(1, starts.first());
    q.setParam(2, ends.last());
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const double date = q.field(0).asFloat();
        for (int m = 0; m < months; ++m) {
            if (date >= starts.at(m) && date <= ends.at(m)) {
                ++counts[m];
                // The months do not overlap, so the first that fits is the only one.
                break;
            }
        }
    }
    q.close();
    return counts;
}

// For each configuration and month there is a chart sheet, numbered 0, followed by its text sheets
// from 1 on. Two months with one text sheet each give the sheets 0, 1, 0, 1 for every
// configuration.
QList<TFVMonthPrintout::Page> TFVMonthPrintout::Pages() const
{
    const int months = std::max(1, Months);
    QList<Page> pages;
    // Without a list one configuration is assumed; PrintPage finds no record for it and draws the
    // empty frame.
    const int combs = m_hasList ? int(m_combs.size()) : 1;
    for (int c = 0; c < combs; ++c) {
        const QVector<int> counts =
            TextSheet && m_hasList ? MeasurementCounts(m_combs.at(c)->ID(), months) : QVector<int>(months, 0);
        for (int m = 0; m < months; ++m) {
            pages.append({c, m, 0});
            if (!TextSheet)
                continue;
            // The measurement table goes on over as many sheets as it fills.
            const int sheets = std::max(1, (counts.at(m) + TextRowsPerSheet - 1) / TextRowsPerSheet);
            for (int k = 1; k <= sheets; ++k)
                pages.append({c, m, k});
        }
    }
    return pages;
}

int TFVMonthPrintout::PageCount() const
{
    // The pages are worked out here, once per count; the pages drawn after
    // it take their place from this list.
    m_pages = Pages();
    m_pagesCounted = true;
    return int(m_pages.size());
}

void TFVMonthPrintout::VerticalText(TQlMetCanvas &canvas, double x, double y, const QString &text, bool centred)
{
    // Rotated text runs upwards from its point with its line box to the
    // right; centred, its middle lies on the point.
    QPointF origin = canvas.ToDevice(x, y);
    // Device y grows downwards and the text runs upwards, so the start moves down by half the
    // text's length: a text 80 pixels long starts 40 below the point and ends 40 above it.
    if (centred)
        origin.ry() += canvas.Target().textExtent(text, m_vertical).width() / 2.0;
    canvas.Target().drawText(origin, text, m_vertical, Qt::black, 90);
}

// Draws the name with the font set on the canvas and breaks it to LeftWidth, calling itself for
// the rest 6 further down. "Institut Nord", if too wide, is cut after its blank: "Institut " stays
// on this line and "Nord" goes to the next.
void TFVMonthPrintout::DrawInstName(TQlMetCanvas &canvas, const QString &text, double y)
{
    if (text.isEmpty())
        return;
    if (canvas.MetTextWidth(text) <= LeftWidth) {
        canvas.MetText(0, y, text);
        return;
    }
    // Cut after the last blank that lets the first line fit; without one,
    // after the last character that does.
    for (int pass = 0; pass < 2; ++pass) {
        // Starting one short of the full length leaves at least one character for the next line
        // and makes the rest shorter each time, which ends the recursion.
        for (int i = int(text.size()) - 1; i >= 4; --i) {
            const bool blank = text.at(i - 1) == QLatin1Char(' ');
            // The blank at the cut is left out of the measuring, since it may reach past the edge
            // unseen.
            if ((pass == 0 && !blank) || canvas.MetTextWidth(text.left(i - 1)) > LeftWidth)
                continue;
            canvas.MetText(0, y, text.left(i));
            DrawInstName(canvas, text.mid(i), y + 6);
            return;
        }
    }
}

void TFVMonthPrintout::DrawFrame(TQlMetCanvas &canvas, bool chartSheet)
{
    const int xs = canvas.XSize();
    canvas.SetPenWidth(0.25);
    canvas.MetRect(0, LeftTop, LeftWidth, SheetBottom);
    canvas.MetRect(ChartLeft, 0, xs, SheetBottom);
    canvas.SetPenWidth(0.1);
    for (double y : {70.0, 110.0, 125.0, 143.0, 157.0, 165.0})
        canvas.MetLine(0, y, LeftWidth, y);
    // Only chart sheets are divided into bands; on a text sheet the lines would run through the
    // table.
    if (chartSheet)
        for (double y : {Band, 2 * Band, 3 * Band})
            canvas.MetLine(ChartLeft, y, xs, y);

    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(m_title);
    // Wrapped lines stand at 0, 6, 12 and 18, so four of them fit above the heading at 25.
    DrawInstName(canvas, InstName, 0);
    canvas.MetText(0, 25, GetText(QStringLiteral("konstanzpruefung")));
    canvas.MetText(0, 32, GetText(QStringLiteral("derfilmverarbeitung")));
    canvas.SetFont(m_normal);
    canvas.MetText(0, 39, GetText(QStringLiteral("entsprechenddin")));

    // The fixed labels of the left column. Their y positions are matched by those in
    // DrawLeftValues, so a row has to be moved in both places.
    struct Row { double y; const char *key; bool label; const char *unit; };
    static const Row rows[] = {
        {47, "institut", true, nullptr},        {55, "ort", false, nullptr},
        {72, "entwmaschinelong", true, nullptr}, {80, "standort", false, nullptr},
        {96, "typ", false, nullptr},             {100, "durchlaufzeit", false, "s"},
        {104, "entwtemp", false, "°C"},          {112, "filmtyp", true, nullptr},
        {116, "emulsion", false, nullptr},       {120, "expire", false, nullptr},
        {127, "entwicklertyp", true, nullptr},   {131, "regenerierrate", false, "ml/m²"},
        {135, "fixierertyp", true, nullptr},     {139, "regenerierrate", false, "ml/m²"},
        {145, "densitometer", true, nullptr},    {151, "sensitometer", true, nullptr},
        {167, "pruefer", true, nullptr},
    };
    for (const Row &row : rows) {
        canvas.SetFont(row.label ? m_label : m_normal);
        canvas.MetText(2, row.y, FVPrintLabel(row.key));
        if (row.unit) {
            canvas.SetFont(m_normal);
            canvas.MetText(UnitX, row.y, QString::fromUtf8(row.unit));
        }
    }
    canvas.SetFont(m_normal);
}

// Fills in the values beside the labels of DrawFrame. Emulsion, expiry and temperature come from
// members that DrawCharts sets; where it has not run or found no measurement they still hold the
// reset values, and their places stay blank.
void TFVMonthPrintout::DrawLeftValues(TQlMetCanvas &canvas, const TFVComb &comb)
{
    canvas.SetFont(m_normal);
    // Long values are cut just inside the frame at 55 instead of running into the charts. The clip
    // is widened again at the end, as the table is drawn to the right of it afterwards.
    canvas.MetClip(0, 0, 54, SheetBottom);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(canvas.MetTextWidth(FVPrintLabel("institut") + QStringLiteral("  ")) + 2, 47, InstName);
    canvas.MetText(13, 55, InstAddr1);
    canvas.MetText(13, 59, InstAddr2);
    canvas.MetText(13, 63, InstAddr3);
    QString location = comb.Location();
    // Both kinds of line end are brought to one before splitting, or a carriage return would stay
    // at the end of each line.
    location.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = location.split(QLatin1Char('\n'));
    // Four lines stand at 80, 84, 88 and 92; a fifth would fall on the type row at 96.
    for (int i = 0; i < std::min<qsizetype>(4, lines.size()); ++i)
        canvas.MetText(13, 80 + 4 * i, lines.at(i));

    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    canvas.MetText(ValueX, 96, comb.Machine());
    canvas.MetText(ValueX, 100, comb.DevTime());
    if (m_devTemp > 0)
        canvas.MetText(ValueX, 104, oneDecimal(m_devTemp));
    QString film = comb.FilmType();
    // A name of 25 characters is printed as its first 18 and three dots; up to 20 are printed in
    // full.
    if (film.size() > 20)
        film = film.left(18) + QStringLiteral("...");
    canvas.MetText(ValueX, 112, film);
    canvas.MetText(ValueX, 116, m_emulsion);
    if (m_expire > 0)
        canvas.MetText(ValueX, 120, shortDate(m_expire));
    canvas.MetText(ValueX, 127, comb.Developer());
    canvas.MetText(ValueX, 131, comb.RegDev());
    canvas.MetText(ValueX, 135, comb.Fixer());
    canvas.MetText(ValueX, 139, comb.RegFix());
    canvas.MetText(ValueX, 145, comb.Densitometer());
    canvas.MetText(ValueX, 151, comb.Sensitometer());

    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(2, 159, GetText(QStringLiteral("von")) + QStringLiteral(": ") + shortDate(m_monthStart));
    canvas.MetText(27.5, 159, GetText(QStringLiteral("bis")) + QStringLiteral(": ") + shortDate(m_monthEnd));
    canvas.MetClip(0, 0, canvas.XSize(), SheetBottom);
}

// Draws the three feature bands and the check band for one month. Each reference set with
// measurements in the month gets its own chart, side by side in the order of their first readings,
// and the same charts are refilled for each band. The measurements are read once and gone through
// again for every feature.
void TFVMonthPrintout::DrawCharts(TQlMetCanvas &canvas, const TFVComb &comb)
{
    struct NidRec
    {
        int32_t nid;
        double minDate;
        double maxDate = 0;   // the last reading of the month
        TFVNom nom;
        std::unique_ptr<TDateChart> chart;
        // One mark for each day with a reading, not one for each reading.
        QList<TActMark> marks;
        double left = 0;
    };
    std::vector<std::unique_ptr<NidRec>> recs;
    {
        QlQuery q(m_dbName);
        // One row for each reference set that has live measurements in the month; mindate gives
        // the charts their order from left to right.
        q.setSql(QStringLiteral("select afknid, count(afknid) as cnt, min(adate) as mindate from fvact, fvnom "
                                "where adeleted=0 and afknid=nid and ndeleted=0 and afkcid=:cid: "
                                "and adate>=:fdate: and adate<=:tdate: group by afknid order by mindate"));
        q.setParam(0, comb.ID());
        q.setParam(1, m_monthStart);
        q.setParam(2, m_monthEnd);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            auto rec = std::make_unique<NidRec>();
            rec->nid = q.fieldByName(QStringLiteral("afknid")).asInteger();
            rec->minDate = q.fieldByName(QStringLiteral("mindate")).asFloat();
            QlQuery nq(m_dbName);
            nq.setSql(QStringLiteral("select * from fvnom where NID=:nid:"));
            nq.setParam(0, rec->nid);
            nq.open();
            if (!nq.isEmpty())
                rec->nom.ReadFields(nq);
            recs.push_back(std::move(rec));
        }
    }
    // A month without measurements leaves the bands empty. It also keeps totalDays, a divisor
    // below, from being 0.
    if (recs.empty())
        return;

    const QFont chartFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400);
    for (auto &rec : recs) {
        auto chart = std::make_unique<TDateChart>();
        chart->SetAALevel(0);
        chart->SetBGColor(Qt::white);
        chart->SetXStartValue(m_monthStart - 1);
        // Target, limits and x start are only starting values: they are set anew for each feature
        // when the set's rows are plotted.
        chart->SetTargetValue(3.25);
        chart->SetUpperLimitValue(3.35);
        chart->SetLowerLimitValue(3.15);
        chart->SetCurrentX(m_monthStart);
        chart->SetScaleType(dcsBothLimits);
        chart->SetPaintPoints(true);
        // The charts write no dates of their own; the check band puts them at the foot of the
        // sheet.
        chart->SetDrawXDescription(false);
        chart->SetTitle(QString());
        chart->SetDrawTitle(true);
        chart->SetDrawXGrid(true);
        chart->SetScaleOverhang(0.2);
        chart->RecalcLimits();
        rec->chart = std::move(chart);
    }
    auto recOf = [&](int32_t nid) -> NidRec * {
        for (auto &rec : recs)
            if (rec->nid == nid)
                return rec.get();
        return nullptr;
    };

    // The month's measurements with their reference sets.
    struct Row
    {
        int32_t nid;
        double date;
        double temp;
        int32_t marks;
        TFVSteps steps;
    };
    QList<Row> rows;
    {
        QlQuery q(m_dbName);
        // Sorted by date, which the grouping by day below relies on: readings of one set on the
        // same day follow each other among that set's rows.
        q.setSql(QStringLiteral("select * from fvact, fvnom where afknid=nid and ndeleted=0 and adeleted=0 "
                                "and afkcid=:cid: and adate>=:fdate: and adate<=:tdate: order by adate,afknid"));
        q.setParam(0, comb.ID());
        q.setParam(1, m_monthStart);
        q.setParam(2, m_monthEnd);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            TFVAct act;
            act.ReadFields(q);
            Row row{act.ParentID(), act.Date(), act.Temp(), act.Marks(), TFVSteps()};
            row.steps.Assign(act.Steps());
            rows.append(row);
            if (NidRec *rec = recOf(row.nid))
                rec->maxDate = std::max(rec->maxDate, row.date);
        }
    }

    const int xs = canvas.XSize();
    for (int s = 0; s < 3; ++s) {
        const int f = Features[s];
        const TConf *def = (f >= 1 && f <= 9) ? m_nav.GetFeatureDef(f - 1) : nullptr;
        if (!def)
            continue;   // no definition: the band stays empty (for the first, without check band)
        for (auto &rec : recs) {
            // The previous band's samples have to go, or two features would be mixed in one graph.
            rec->chart->Clear();
            rec->chart->AddGraph(QString());
        }
        for (const Row &row : rows) {
            NidRec *rec = recOf(row.nid);
            if (!rec)
                continue;
            // Marks and temperatures do not depend on the feature, so they are collected in the
            // first pass only; later passes would add them again.
            if (s == 0) {
                // Whole days are compared, so further readings on a day join its mark, which keeps
                // the time and check marks of the first. For 34.0, -1 and 34.6 on one day the mark
                // shows 34.3 when averaged, otherwise the last real reading, 34.6.
                if (!rec->marks.isEmpty() && std::floor(rec->marks.last().Date()) == std::floor(row.date)) {
                    // A reading without temperature (-1) leaves the day's
                    // temperature as it is.
                    if (Averaged)
                        rec->marks.last().AddTemp(row.temp);
                    else if (row.temp >= 0)
                        rec->marks.last().SetTemp(row.temp);
                } else {
                    TActMark mark(row.date, row.marks);
                    mark.SetTemp(row.temp);
                    rec->marks.append(mark);
                }
            }
            TDateChart &chart = *rec->chart;
            // Starting a day early keeps the first reading clear of the left axis.
            chart.SetXStartValue(rec->minDate - 1);
            FVSetChartLimits(chart, rec->nom, f);
            const int value = CalcFeature(def->ID, row.steps, rec->nom.FixedSteps(), comb.FilmKind());
            // -1 is "no value": plotting it would pull the scale down to 0.
            if (value >= 0)
                chart.AddSample(0, row.date, value / 100.0);
        }

        // Pens, fonts and the horizontal share of every chart by its days.
        int n = int(recs.size());
        QList<double> days;
        double totalDays = 0;
        for (auto &rec : recs) {
            TDateChart &chart = *rec->chart;
            chart.SetPaintAverage(Averaged);
            chart.SetDataPointSize(std::max(1, int(std::lround(canvas.yToPix(0.45)))));
            chart.SetAxisPen(TChartLine(Qt::black, pixWidth(canvas, 0.25)));
            chart.SetGridPen(TChartLine(Qt::gray, pixWidth(canvas, 0.15)));
            chart.SetTargetPen(TChartLine(Qt::green, pixWidth(canvas, 0.15)));
            chart.SetLimitPen(TChartLine(Qt::red, pixWidth(canvas, 0.15)));
            chart.SetFont(chartFont);
            if (TChartGraph *graph = chart.Graph(0))
                graph->SetGraphPen(TChartLine(Qt::black, pixWidth(canvas, 0.25)));
            chart.RecalcLimits();
            // Every day with a reading has its place, also one whose reading
            // gives this feature no value: the chart starts at the first
            // reading, and a later one must not fall past its right edge.
            const double d = std::floor(rec->maxDate) - std::floor(rec->minDate) + 1;
            days.append(d);
            totalDays += d;
        }
        // Each chart first gets a fixed 25 for its borders, 20 left and 5 right as set below; the
        // rest is shared out by days. On a sheet 257 wide, two charts of 5 and 15 days share 257 -
        // 57 - 50 = 150. The first ends at 57 + 25 + 37.5 = 119.5, the second at 119.5 + 25 +
        // 112.5 = 257, the right edge.
        const double w = xs - ChartLeft - 25.0 * n;
        double x = ChartLeft;
        const double top = Band * s;
        for (int i = 0; i < n; ++i) {
            NidRec &rec = *recs[size_t(i)];
            TDateChart &chart = *rec.chart;
            const double right = x + 25 + days[i] * w / totalDays;
            rec.left = x;
            const QRectF dev = canvas.ToDevice(x, top, right, top + Band);
            chart.SetBounds({int(std::lround(dev.left())), int(std::lround(dev.top())), int(std::lround(dev.right())),
                             int(std::lround(dev.bottom()))});
            chart.SetBorder({int(std::lround(canvas.xToPix(20))), int(std::lround(canvas.yToPix(5))),
                             int(std::lround(canvas.xToPix(5))), int(std::lround(canvas.yToPix(10)))});
            // One step for all charts, so a day is equally wide in each. The n + 1 in the divisor
            // makes room for the day before each chart's first reading: with 150 to share, 2
            // charts and 20 days it is 150 / 23, about 6.5, instead of 7.5.
            chart.SetXStep(canvas.xToPix(w / (n + totalDays + 1)));
            try {
                chart.SetScaleType(FVScaleTypeOf(chart.Limits()));
                chart.RecalcLimits();
                chart.Print(canvas.Target());
                // The band's title appears once, at its leftmost chart. Feature f has text 117 +
                // f, as in the table's heading.
                if (i == 0) {
                    canvas.SetFont(m_label);
                    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
                    canvas.MetText(x + 2, top + 1, GetLText(117 + f));
                }
                QString caption = rec.nom.Emulsion();
                const TFVFixedSteps &fs = rec.nom.FixedSteps();
                // A feature's fixed steps lie in pairs at 2f and 2f + 1: feature 3 uses entries 6
                // and 7. With one step only the first is printed, with more a range such as 11-13.
                // The size is checked before the list is read.
                if (def->FS == 1 && 2 * f < int(fs.size()))
                    caption += QStringLiteral("  ") + GetLText(539) + QStringLiteral(" ") + QString::number(fs[2 * f]);
                else if (def->FS > 1 && 2 * f + 1 < int(fs.size()))
                    caption += QStringLiteral("  ") + GetLText(540) + QStringLiteral(" ") + QString::number(fs[2 * f])
                               + QStringLiteral("-") + QString::number(fs[2 * f + 1]);
                VerticalText(canvas, x + 6, top + Band / 2, caption, true);
                // Each chart overwrites these, so the left column ends up with the data of the
                // last chart drawn, that is the set whose first reading is the latest.
                m_emulsion = rec.nom.Emulsion();
                m_expire = rec.nom.HasExpire() ? rec.nom.Expire() : -1;
                m_devTemp = rec.nom.Temp();

                // Recorded after printing, so the entry holds the scale and the averaged samples
                // as the chart has them, and a chart that failed to print leaves none.
                TFVDrawnChart drawn;
                drawn.slot = s;
                drawn.featNo = f;
                drawn.nomId = rec.nid;
                drawn.target = chart.TargetValue();
                drawn.upper = chart.UpperLimitValue();
                drawn.lower = chart.LowerLimitValue();
                drawn.limits = chart.Limits();
                drawn.scaleType = chart.ScaleType();
                drawn.left = x;
                drawn.right = right;
                if (const TChartGraph *graph = chart.Graph(0))
                    for (int k = 0; k < graph->Count(); ++k)
                        drawn.samples.append({graph->Sample(k)->Date(), graph->Sample(k)->Average()});
                DrawnCharts.append(drawn);

                if (s == 0) {
                    canvas.SetPenWidth(0.25);
                    if (i == 0) {
                        canvas.SetFont(m_label);
                        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
                        canvas.MetText(x + 2, 135.25, GetLText(548));
                    }
                    canvas.SetFont(m_normal);
                    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
                    for (int k = 0; k < 5; ++k)
                        canvas.MetText(x + 18, CheckRows[k], GetLText(CheckTexts[k]));
                    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
                    for (const TActMark &mark : rec.marks) {
                        // The mark takes its x from the chart itself, so boxes, date and
                        // temperature stand exactly under the plotted point. Taking off the left
                        // edge of the printable area turns the position into the one the drawing
                        // calls expect.
                        const double mx = canvas.xToMet(chart.xPix(mark.Date())) - canvas.PrintableArea().left();
                        VerticalText(canvas, mx - 1.25, 178,
                                     QlTDateTime::toDate(mark.Date()).toString(QStringLiteral("dd.MM.")), false);
                        // A day without any temperature reading shows none, rather than -1.
                        if (mark.GetTemp() >= 0)
                            VerticalText(canvas, mx - 1.25, 149.25,
                                         oneDecimal(mark.GetTemp()) + QStringLiteral(" ") + GetLText(13), false);
                        for (int k = 0; k < 5; ++k) {
                            const double y = CheckRows[k];
                            canvas.MetRect(mx - 1.25, y, mx + 1.25, y + 2.5);
                            // Bit k crosses box k: a value of 5 has bits 0 and 2 set and crosses
                            // the boxes at 152.25 and 158.25.
                            if (mark.Value() & (1 << k)) {
                                canvas.MetLine(mx - 0.75, y + 0.5, mx + 0.75, y + 2.0);
                                canvas.MetLine(mx - 0.75, y + 2.0, mx + 0.75, y + 0.5);
                            }
                        }
                        DrawnMarks.append({rec.nid, mark.Date(), mark.GetTemp(), mark.Value(), mx});
                    }
                }
            } catch (...) {
                // One chart that cannot be drawn must not cost the others.
            }
            // Stands outside the try, so a chart that failed keeps its place empty and the next
            // ones do not move.
            x = right;
        }
    }
}

// Lists the month's measurements with the three features, each followed by its target in brackets.
// sheet counts from 1 and tells which part of the rows to draw.
void TFVMonthPrintout::DrawTable(TQlMetCanvas &canvas, const TFVComb &comb, int sheet)
{
    // Each column starts 2 to the right of its dividing line at 100, 130 or 160.
    const double cols[3] = {102, 132, 162};
    canvas.SetFont(m_normal);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetPenWidth(0.1);
    canvas.MetText(77, 6, GetText(QStringLiteral("date")));
    for (int s = 0; s < 3; ++s)
        canvas.MetText(cols[s], 6, GetLText(117 + Features[s]));
    canvas.MetLine(77, 10, 222, 10);
    for (double sx : {100.0, 130.0, 160.0, 190.0})
        canvas.MetLine(sx, 6, sx, 12);

    QlQuery q(m_dbName);
    q.setSql(QStringLiteral("select * from fvact, fvnom where afknid=nid and ndeleted=0 and adeleted=0 "
                            "and afkcid=:cid: and adate>=:fdate: and adate<=:tdate: order by adate,afknid"));
    q.setParam(0, comb.ID());
    q.setParam(1, m_monthStart);
    q.setParam(2, m_monthEnd);
    q.open();
    // Text sheet k lists rows (k-1) x TextRowsPerSheet on; what does not fit
    // goes on the next text sheet.
    q.first();
    for (int skip = (std::max(1, sheet) - 1) * TextRowsPerSheet; skip > 0 && !q.eof(); --skip)
        q.next();
    // Rows are 3 high, so row 4 starts at y = 12, where the dividing lines of the heading end.
    int r = 4;
    for (; !q.eof() && r < 4 + TextRowsPerSheet; q.next(), ++r) {
        TFVAct act;
        act.ReadFields(q);
        TFVNom nom;
        // The joined row holds both records, so the reference set needs no query of its own.
        nom.ReadFields(q);
        const double y = 3.0 * r;
        canvas.MetText(77, y, shortDate(act.Date()) + QStringLiteral(" #") + QString::number(act.Number()));
        for (int s = 0; s < 3; ++s) {
            const int f = Features[s];
            const TConf *def = (f >= 1 && f <= 9) ? m_nav.GetFeatureDef(f - 1) : nullptr;
            if (!def)
                continue;
            const int value = CalcFeature(def->ID, act.Steps(), nom.FixedSteps(), comb.FilmKind());
            canvas.MetText(cols[s], y, DensToStr(value) + QStringLiteral("    ( ") + DensToStr(nom.Target().GetFeatures(f - 1))
                                           + QStringLiteral(" )"));
        }
        // Every row draws its own piece of the dividing lines, so they reach just as far down as
        // the rows do.
        for (double sx : {100.0, 130.0, 160.0, 190.0})
            canvas.MetLine(sx, y, sx, y + 3);
    }
}

// Draws one page, counted from 1, on the canvas. What earlier pages left behind is cleared first,
// so no page shows the emulsion, expiry or temperature of another one.
void TFVMonthPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    Q_UNUSED(pageCount);
    DrawnCharts.clear();
    DrawnMarks.clear();
    m_emulsion.clear();
    m_expire = -1;
    m_devTemp = -1;
    m_vertical = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400);
    m_normal = m_vertical;
    m_label = labelFont();
    m_title = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 5, 700);

    // Allows a page to be drawn without a count before it; Pages must not run again for each page,
    // as it may query the database.
    if (!m_pagesCounted)
        PageCount();
    const QList<Page> &pages = m_pages;
    // A page number outside the list gets a configuration index one past the end. The check below
    // then stops after the frame, and an empty form for the first month is drawn.
    const Page page = pageNo >= 1 && pageNo <= pages.size() ? pages.at(pageNo - 1) : Page{int(m_combs.size()), 0, 0};
    const bool textSheet = page.sheet > 0;
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.25);
    FVMonthBounds(StartMonth.addMonths(page.month), m_monthStart, m_monthEnd);
    canvas.SetFont(m_normal);
    DrawFrame(canvas, !textSheet);

    const int index = page.comb;
    if (index < 0 || index >= m_combs.size())
        return;
    // The list holds general data records, so the type is checked before the configuration's
    // fields are used.
    const auto *comb = dynamic_cast<const TFVComb *>(m_combs.at(index));
    if (!comb)
        return;
    if (!textSheet) {
        // This order matters: the charts find the emulsion, expiry and temperature that the left
        // column prints.
        DrawCharts(canvas, *comb);
        DrawLeftValues(canvas, *comb);
    } else {
        DrawLeftValues(canvas, *comb);
        DrawTable(canvas, *comb, page.sheet);
    }
}

} // namespace Korv
