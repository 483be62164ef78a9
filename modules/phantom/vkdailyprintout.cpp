// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkdailyprintout.h"

#include "calendarweek.h"
#include "datechart.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "vkcalc.h"
#include "vkcollections.h"
#include "vkprocs.h"
#include "qldatetext.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Varm {

namespace {

// Every test of the month's last day up to its last millisecond.
constexpr double OneMs = 1.0 / 86400000.0;
// A day without a correction step in the step list.
constexpr int NoKorrStufe = -32001;

// Formats with the application's default QLocale, so the decimal separator follows it; 12.34 comes
// out as 12.3 or 12,3.
QString oneDecimal(double value)
{
    return QLocale().toString(value, 'f', 1);
}

} // namespace

// Features and Texts are parallel: Texts[i] labels Features[i]. A number outside 0 to 3 gives all
// zeros, which FillDailyMonth treats as no feature, storing -1 for the day and setting no
// tolerance lines.
TVKFeatureSet VKFeatureSetOf(int actFeat)
{
    switch (actFeat) {
    case 0: return {{3, 4, 0}, {264, 265, 0}};                // LE, LK
    case 1: return {{8, 9, 0}, {266, 267, 0}};                // EmpfIdx, KontrastIdx
    case 2: return {{5, 6, 0}, {268, 269, 0}};                // relEmpf, Gradient
    case 3: return {{10, 11, 12}, {472, 473, 474}};           // Speed, Mgrad, Grad12
    default: return {{0, 0, 0}, {0, 0, 0}};
    }
}

// ---------------------------------------------------------------------------
// TVKDailyPrintout

TVKDailyPrintout::TVKDailyPrintout(const QString &dbName) : m_dbName(dbName), m_nav(dbName)
{
    // The feature set is read once, here. Every unit of the range is printed with it, whichever
    // record PrintPage later moves the navigator to, and PagesPerUnit stays the same for all
    // units.
    m_actFeat = m_nav.MammoRec()->ActFeat();
    for (size_t i = 0; i < m_charts.size(); ++i) {
        auto chart = std::make_unique<TDateChart>();
        chart->SetAALevel(0);
        chart->SetBGColor(Qt::white);
        const double today = std::floor(QlTDateTime::fromDate(QDate::currentDate()));
        chart->SetXStartValue(today - 1);
        chart->SetTargetValue(3.25);
        chart->SetUpperLimitValue(3.35);
        chart->SetLowerLimitValue(3.15);
        chart->SetCurrentX(today);
        // The mAs chart is scaled by its largest values and gets an empty limit set;
        // FillDailyMonth later gives it a target but no tolerance lines, unlike the density and
        // feature charts.
        if (i == dcmAs) {
            chart->SetScaleType(dcsMaxValues);
            chart->SetLimits(TChartLimits{});
        } else {
            chart->SetScaleType(dcsBothLimits);
            chart->SetLimits(TChartLimits(clUpper) | clLower);
        }
        chart->SetPaintPoints(true);
        chart->SetDrawXDescription(false);
        chart->SetTitle(QString());
        chart->SetDrawTitle(false);
        chart->SetDrawXGrid(true);
        chart->SetScaleOverhang(0.2);
        chart->AddGraph(QString());
        m_charts[i] = std::move(chart);
    }
    m_artefacts.fill(QString());
}

TVKDailyPrintout::~TVKDailyPrintout()
{
    // The unit records behind m_units are released here. The class cannot be copied, so no second
    // object can release the same records.
    TVKNav::FreeRangeList(m_units);
}

// Must run before PageCount or PrintPage, and again after Month or the range has changed. Without
// a valid Month the current month is used.
void TVKDailyPrintout::GenerateMList()
{
    const QDate first = QlFirstOfMonth(Month.isValid() ? Month : QDate::currentDate());
    m_firstDay = QlTDateTime::fromDate(first);
    // Day numbers count whole days, so the first of the next month less 1 is the month's last day
    // at midnight: for February 2024 that is 1 March less 1, the 29th.
    m_lastDay = QlTDateTime::fromDate(first.addMonths(1)) - 1;
    m_units = QlRangeBelow(m_nav, dlGroup, GroupID, dlMammo, Mammo1ID, Mammo2ID);
    m_hasList = true;
    // FillDailyMonth compares only the unit's ID with m_loadedId, not the month. Resetting it here
    // makes the next page load again even when the same unit is printed for another month.
    m_loadedId = -1;
}

QList<int32_t> TVKDailyPrintout::UnitIDs() const
{
    return QlRecordIDs(m_units);
}

// Must agree with the page order in PrintPage: main page, artefact page, chart pages. With both
// options on, feature set 3 gives 1 + 1 + 3 = 5 pages and the other sets give 1 + 1 + 2 = 4.
int TVKDailyPrintout::PagesPerUnit() const
{
    return 1 + (ArtefactPage ? 1 : 0) + (ChartPages ? (m_actFeat == 3 ? 3 : 2) : 0);
}

int TVKDailyPrintout::PageCount() const
{
    return m_hasList ? int(m_units.size()) * PagesPerUnit() : 0;
}

// The array has 32 entries so that the day of the month is the index directly; entry 0 is not
// filled by a test. A day outside the array gives an empty text.
QString TVKDailyPrintout::ArtefactText(int day) const
{
    return day >= 0 && day < int(m_artefacts.size()) ? m_artefacts[size_t(day)] : QString();
}

// A step of 0 is a real value, so a missing step has its own marker instead. When the answer is
// false, step is left untouched.
bool TVKDailyPrintout::KorrStufe(int day, int &step) const
{
    if (day < 0 || day >= int(m_korrStufen.size()) || m_korrStufen[size_t(day)] == NoKorrStufe)
        return false;
    step = m_korrStufen[size_t(day)];
    return true;
}

// Reads the unit's tests of the month into the day arrays, then fills the charts from them.
// PrintPage calls it for every page, but the pages of one unit share a single load. The reference
// record has to be read before the tests, because the features of each day are calculated against
// it.
void TVKDailyPrintout::FillDailyMonth(const TVKMammo &unit)
{
    if (unit.ID() == m_loadedId)
        return;
    // Days without a test are not touched by the loop below, so the values of the unit loaded
    // before must be cleared first.
    m_artefacts.fill(QString());
    m_korrStufen.fill(NoKorrStufe);
    m_month.Clear();
    m_month.SetCurrentMonth(m_firstDay);
    m_month.SetCurMammoRec(&unit);
    m_month.SetCurNomRec(&m_nom);

    QlQuery query(m_dbName);
    // A test belongs to a unit only through its reference record: mad.db points to man.db, which
    // points to the unit. Tests marked as deleted are left out.
    query.setSql(QStringLiteral("select * from mad.db, man.db where mddeleted=0 and mdfkmnid=mnid and "
                                "mnfkmaid=:maid: and mddate>=:fdate: and mddate<=:tdate:"));
    query.setParam(0, unit.ID());
    query.setParam(1, m_firstDay);
    query.setParam(2, m_lastDay + 1 - OneMs);
    query.open();
    m_loadedId = unit.ID();

    // The month's reference record (that of its first test) first: the
    // features of a day may take its stored key steps.
    int32_t nomId = -1;
    if (!query.isEmpty()) {
        query.first();
        nomId = query.fieldByName(QStringLiteral("mdfkmnid")).asInteger();
    }
    QlQuery nomQuery(m_dbName);
    nomQuery.setSql(QStringLiteral("select * from man.db where mnid=:mnid:"));
    nomQuery.setParam(0, nomId);
    nomQuery.open();
    // Clearing m_nom keeps the reference values of the unit loaded before from being used for this
    // one.
    if (nomQuery.isEmpty())
        m_nom.ClearRecord();
    else
        m_nom.ReadFields(nomQuery);

    const TVKFeatureSet set = VKFeatureSetOf(m_actFeat);
    auto column = [&](const char *name) { return query.fieldByName(QString::fromLatin1(name)); };
    for (query.first(); !query.eof(); query.next()) {
        // The time of day is dropped here, so tests of the same day share one index, and a later
        // row overwrites the values set for that day by an earlier one.
        const int day = QlTDateTime::toDate(column("mddate").asTDateTime()).day();
        TVKSteps steps;
        steps.FromBytes(column("mdfvsteps").asBytes());
        // An empty column is no value, never 0.
        m_month.SetOD(day, column("mdod").isNull() ? -1 : column("mdod").asInteger());
        // The column holds hundredths: 1250 becomes 12.5 mAs. A null or negative entry becomes -1,
        // the mark for no value that the tables and charts skip.
        m_month.SetmAs(day, column("mdmas").isNull() || column("mdmas").asInteger() < 0
                                ? -1.0 : column("mdmas").asInteger() / 100.0);
        m_month.SetTemp(day, column("mdfvtemp").isNull() ? -1.0 : column("mdfvtemp").asFloat());
        m_month.SetDmin(day, steps.GetSteps(0));
        m_month.SetD21(day, steps.GetSteps(21));
        // Feature number 0 means the set has no feature in that place. It gives -1, so its cells
        // stay blank and its chart gets no samples.
        const int feats[3] = {
            set.Features[0] ? VKFeatureOfWedge(&m_nav, &m_nom, steps, set.Features[0]) : -1,
            set.Features[1] ? VKFeatureOfWedge(&m_nav, &m_nom, steps, set.Features[1]) : -1,
            set.Features[2] ? VKFeatureOfWedge(&m_nav, &m_nom, steps, set.Features[2]) : -1};
        m_month.SetFeat1(day, feats[0]);
        m_month.SetFeat2(day, feats[1]);
        m_month.SetFeat3(day, feats[2]);
        if (!column("mdartefakte").isNull())
            m_artefacts[size_t(day)] = column("mdartefakte").asMemo();
        const QlField korr = column("mdkorrstufe");
        // Steps are held to the range -4 to 4, so a stored 6 prints as 4, while a null column
        // keeps the marker for no step.
        m_korrStufen[size_t(day)] = korr.isNull() ? NoKorrStufe : std::clamp(korr.asInteger(), -4, 4);
    }

    // The samples below go to graph 0, so a graph is added again after each Clear.
    for (auto &chart : m_charts)
        chart->Clear(), chart->AddGraph(QString());
    for (int day = 1; day <= 31; ++day) {
        // A day without a value adds no sample at all; passing the negative marker on would draw a
        // false point and stretch the scale.
        auto add = [&](int chart, bool present, double value) {
            if (present)
                m_charts[size_t(chart)]->AddSample(0, day, value);
        };
        // Densities and features are kept as whole hundredths and divided for the chart, so 325 is
        // drawn at 3.25. The mAs value was already scaled when it was read and is passed on as it
        // is.
        add(dcOD, m_month.GetOD(day) >= 0, m_month.GetOD(day) / 100.0);
        add(dcmAs, m_month.GetmAs(day) >= 0, m_month.GetmAs(day));
        add(dcDmin, m_month.GetDmin(day) >= 0, m_month.GetDmin(day) / 100.0);
        add(dcD21, m_month.GetD21(day) >= 0, m_month.GetD21(day) / 100.0);
        add(dcFeat1, m_month.GetFeat1(day) >= 0, m_month.GetFeat1(day) / 100.0);
        add(dcFeat2, m_month.GetFeat2(day) >= 0, m_month.GetFeat2(day) / 100.0);
        add(dcFeat3, m_month.GetFeat3(day) >= 0, m_month.GetFeat3(day) / 100.0);
    }

    const TVKTols &tols = m_nav.Tols();
    // The reference OD is in hundredths like the daily values and is divided the same way, so the
    // target line and the samples share one scale.
    VKSetTolLines(*m_charts[dcOD], m_nom.OD() / 100.0, &tols, TolODRef);
    m_charts[dcmAs]->SetTargetValue(m_nom.mAs());
    VKSetTolLines(*m_charts[dcDmin], m_nom.Target().GetFeaturesF(1), &tols, TolDmin);
    VKSetTolLines(*m_charts[dcD21], m_nom.Target().GetFeaturesF(2), &tols, TolD21);
    // dcFeat1 + f relies on the three feature charts following one another in TVKDailyChart.
    for (int f = 0; f < 3; ++f)
        if (set.Features[f])
            VKSetTolLines(*m_charts[size_t(dcFeat1 + f)], m_nom.Target().GetFeaturesF(set.Features[f]), &tols,
                          VKFeatureTolNo(set.Features[f]));
    // Comes last, so that the limits are worked out with the samples, targets and tolerance lines
    // already in place.
    for (auto &chart : m_charts)
        chart->RecalcLimits();
}

// PrintPage calls this before any drawing, since the Draw methods select these member fonts. The
// fonts do not depend on the canvas.
void TVKDailyPrintout::SetFonts(TQlMetCanvas &canvas)
{
    Q_UNUSED(canvas);
    m_titleFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 4, 700);
    m_bodyFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400);
    m_boldFont = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 700);
    m_narrowFont = TQlMetCanvas::MetFont(QStringLiteral("Arial Narrow"), 2.5, 400);
    m_narrowBoldFont = TQlMetCanvas::MetFont(QStringLiteral("Arial Narrow"), 2.5, 700);
}

// Draws one page, counted from 1, and leaves the canvas untouched for a number out of range.
// Integer division picks the unit and the remainder the page within it: with 5 pages per unit,
// page 7 gives 6 / 5 = 1, the second unit, and 6 % 5 = 1, its artefact page.
void TVKDailyPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo)
{
    const int perUnit = PagesPerUnit();
    if (!m_hasList || pageNo < 1 || pageNo > PageCount())
        return;   // an empty unit list draws nothing
    auto *unit = static_cast<TVKMammo *>(m_units[(pageNo - 1) / perUnit]);
    int rank = (pageNo - 1) % perUnit;
    // The navigator must stand on the unit before FillDailyMonth runs, which takes the tolerances
    // from it and passes it to the feature calculation.
    m_nav.GotoID(dlMammo, unit->ID());
    FillDailyMonth(*unit);

    SetFonts(canvas);
    // The width less 25 mm for the row labels on the left and 25 mm on the right is shared by 31
    // days; on a sheet 297 mm wide that is 247 / 31, about 7.97 mm. The table and chart methods
    // all use m_d, so it must be set before them.
    m_d = (canvas.XSize() - 50) / 31.0;
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    canvas.SetBrushColor(QColor());
    DrawHeader(canvas, *unit);
    if (rank == 0) {
        DrawMainPage(canvas, *unit);
        return;
    }
    // DrawChartPage counts its pages from 1. With an artefact page in between, rank 2 has to
    // become chart page 1; without one, rank 1 already is.
    if (ArtefactPage) {
        if (rank == 1) {
            DrawArtefactPage(canvas);
            return;
        }
        --rank;
    }
    DrawChartPage(canvas, rank);
}

void TVKDailyPrintout::DrawHeader(TQlMetCanvas &canvas, TVKMammo &unit)
{
    const double w = canvas.XSize();
    const double third = w / 3;
    canvas.SetFont(m_titleFont);
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText(w / 2, 0, GetLSubText(367, unit.KV()));

    // Three equal boxes, the last one split again 30 mm in for its labels and at 31 mm down for
    // the machine line. At a width of 270 the dividers stand at 90, 180 and 210.
    canvas.MetRect(0, 20, w, 35);
    canvas.MetLine(third, 20, third, 35);
    canvas.MetLine(2 * third, 20, 2 * third, 35);
    canvas.MetLine(2 * third + 30, 20, 2 * third + 30, 35);
    canvas.MetLine(2 * third + 30, 31, w, 31);

    canvas.SetFont(m_narrowBoldFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(1, 21, GetLText(368));
    canvas.MetText(third + 1, 21, GetLText(369));
    canvas.MetText(2 * third + 1, 21, GetLText(370));

    canvas.SetFont(m_narrowFont);
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    canvas.MetText(2 * third + 29, 24, GetLText(371));
    canvas.MetText(2 * third + 29, 31, GetLText(372));

    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetTextRect(21, 21, third - 1, 34, unit.Betreiber());
    canvas.MetText(third + 30, 21, unit.DisplayName());
    canvas.MetText(third + 30, 24, unit.Hersteller());
    canvas.MetText(third + 30, 27, unit.Modell());
    canvas.MetText(third + 30, 30, unit.SN());
    // The standard processor is read for the page: the range list holds the
    // units without their processors.
    if (unit.EMList().empty())
        unit.ReadEMList();
    // A unit without a standard processor leaves this box empty apart from its labels.
    if (const TVKEntw *entw = unit.GetStdEM()) {
        canvas.MetTextRect(2 * third + 31, 21, w - 1, 30, entw->location());
        canvas.MetText(2 * third + 31, 31, entw->Manufacturer() + QLatin1Char(' ') + entw->Machine());
    }
}

// The row count includes the heading row with the day numbers, so 4 rows of 5.25 mm reach from 43
// to 64. The table has 31 columns whatever the month. The canvas is left with left-top alignment,
// which DrawMainPage needs for its row labels.
void TVKDailyPrintout::DrawDayTable(TQlMetCanvas &canvas, int rows)
{
    const double w = canvas.XSize();
    const double bottom = 43 + rows * 5.25;
    canvas.MetRect(0, 43, w - 25, bottom);
    for (int r = 1; r < rows; ++r)
        canvas.MetLine(0, 43 + r * 5.25, w - 25, 43 + r * 5.25);
    canvas.MetLine(25, 43, 25, bottom);
    // Thirty lines are enough to part 31 columns, as the frame closes the last one.
    for (int day = 1; day <= 30; ++day)
        canvas.MetLine(25 + day * m_d, 43, 25 + day * m_d, bottom);
    canvas.SetFont(m_bodyFont);
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    for (int day = 1; day <= 31; ++day)
        canvas.MetText(25 + (day - 0.5) * m_d, 44, QString::number(day));
    canvas.SetFont(m_boldFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(1, 44, GetLText(375) + QStringLiteral(" (")
                              + QlTDateTime::toDate(m_firstDay).toString(QStringLiteral("M.yyyy")) + u')');
}

void TVKDailyPrintout::DrawMainPage(TQlMetCanvas &canvas, const TVKMammo &unit)
{
    const double w = canvas.XSize();
    canvas.SetFont(m_boldFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(1, 38, GetLText(476) + GetLText(unit.AEC() ? 141 : 140));

    DrawDayTable(canvas, 4);
    canvas.SetFont(m_boldFont);
    canvas.MetText(1, 49.25, GetLText(376));
    canvas.MetText(1, 54.5, GetLText(377));
    canvas.MetText(1, 59.75, GetLText(513));

    // The correction steps have a strip of their own between the two charts, with the same column
    // edges as the day table, so that a day lines up down the whole page.
    canvas.MetRect(25, 124, w - 25, 129.25);
    for (int day = 1; day <= 30; ++day)
        canvas.MetLine(25 + day * m_d, 124, 25 + day * m_d, 129.25);

    canvas.SetFont(m_titleFont);
    canvas.MetText(5, 69, GetLText(378));
    canvas.MetText(5, 119, GetLText(379));
    canvas.MetText(5, 134, GetLText(380));

    canvas.SetFont(m_narrowFont);
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    for (int day = 1; day <= 31; ++day) {
        // Values are right-aligned 1 mm inside the right edge of their day's column.
        const double x = 25 + day * m_d - 1;
        if (m_month.GetOD(day) >= 0)
            canvas.MetText(x, 49.25, DensToStr(m_month.GetOD(day)));
        if (m_month.GetmAs(day) >= 0)
            canvas.MetText(x, 54.5, oneDecimal(m_month.GetmAs(day)));
        if (m_month.GetTemp(day) >= 0)
            canvas.MetText(x, 59.75, oneDecimal(m_month.GetTemp(day)));
        int step = 0;
        // Unlike the values above, a missing step prints a dash, so it can be told from step 0;
        // this also covers days the month does not have.
        canvas.MetText(x, 125, KorrStufe(day, step) ? QString::number(step) : QStringLiteral("-"));
    }
    DrawChart(canvas, dcOD, 74, 114);
    DrawChart(canvas, dcmAs, 139, 179);
}

// Chart page 1 shows Dmin and D21, page 2 the first two features and page 3 the third feature
// alone. PagesPerUnit asks for page 3 only with feature set 3.
void TVKDailyPrintout::DrawChartPage(TQlMetCanvas &canvas, int chartPage)
{
    const TVKFeatureSet set = VKFeatureSetOf(m_actFeat);
    struct Row
    {
        int text;
        int chart;
    };
    Row rows[2] = {{163, dcDmin}, {170, dcD21}};
    int rowCount = 2;
    if (chartPage == 2) {
        rows[0] = {set.Texts[0], dcFeat1};
        rows[1] = {set.Texts[1], dcFeat2};
    } else if (chartPage == 3) {
        rows[0] = {474, dcFeat3};
        rowCount = 1;
    }
    // Always three rows high, so on page 3 the last row stays empty.
    DrawDayTable(canvas, 3);
    canvas.SetFont(m_boldFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    for (int r = 0; r < rowCount; ++r)
        canvas.MetText(1, 43 + (r + 1) * 5.25 + 1, GetLText(rows[r].text));
    canvas.SetFont(m_titleFont);
    // Each title stands 5 mm above the top of its chart: 69 for the chart at 74 and 134 for the
    // one at 139.
    for (int r = 0; r < rowCount; ++r)
        canvas.MetText(5, r == 0 ? 69 : 134, GetLText(rows[r].text));

    canvas.SetFont(m_narrowFont);
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    for (int r = 0; r < rowCount; ++r) {
        for (int day = 1; day <= 31; ++day) {
            int value = -1;
            switch (rows[r].chart) {
            case dcDmin: value = m_month.GetDmin(day); break;
            case dcD21: value = m_month.GetD21(day); break;
            case dcFeat1: value = m_month.GetFeat1(day); break;
            case dcFeat2: value = m_month.GetFeat2(day); break;
            default: value = m_month.GetFeat3(day); break;
            }
            if (value >= 0)
                canvas.MetText(25 + day * m_d - 1, 43 + (r + 1) * 5.25 + 1, DensToStr(value));
        }
    }
    for (int r = 0; r < rowCount; ++r)
        DrawChart(canvas, rows[r].chart, r == 0 ? 74 : 139, r == 0 ? 114 : 179);
}

void TVKDailyPrintout::DrawArtefactPage(TQlMetCanvas &canvas)
{
    const double w = canvas.XSize();
    canvas.SetFont(m_titleFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 43, GetLText(373));
    canvas.SetFont(m_bodyFont);
    double y = 48;
    bool any = false;
    const QDate first = QlTDateTime::toDate(m_firstDay);
    // Uses the real length of the month, because a date is built for each day; the tables always
    // show 31 columns.
    const int days = first.daysInMonth();
    for (int day = 1; day <= days; ++day) {
        const QString text = m_artefacts[size_t(day)];
        if (text.isEmpty())
            continue;
        any = true;
        canvas.MetText(0, y, QlDateText(first.addDays(day - 1)));
        // The height of the wrapped text decides where the next day starts.
        const double bottom = y + QlMetTextRectHeight(canvas, w - 1 - 15, text);
        canvas.MetTextRect(15, y, w - 1, bottom, text);
        y = bottom;
    }
    // A month without any artefact text gets one sentence naming its first and last day instead of
    // a blank page.
    if (!any) {
        const QString from = QlDateText(first);
        const QString to = QlDayText(m_lastDay);
        canvas.MetText(0, 48, GetL2SubText(374, from, to));
    }
}

// With a start at 25 - m_d / 2 and m_d per day, day 1 falls at 25 + m_d / 2, the middle of its
// column, so each point lies under the day number that DrawDayTable centres there.
void TVKDailyPrintout::DrawChart(TQlMetCanvas &canvas, int index, double top, double bottom)
{
    TDateChart &chart = *m_charts[size_t(index)];
    chart.SetDrawXDescription(false);
    VKPrintChart(chart, canvas, {double(canvas.XSize() - 25), top, bottom, 25 - m_d / 2, 0, m_d}, ColouredCharts);
}

} // namespace Varm
