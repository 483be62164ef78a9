// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvcurveprintout.h"

#include "fvstepcurve.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>

#include <cmath>

namespace Korv {

namespace {

// Rounds to the nearest whole number in the current floating-point rounding mode. In the default
// mode a tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The plot edges are put on
// whole millimetres with it.
int roundInt(double value)
{
    return int(std::nearbyint(value));
}

// A density with one decimal and thousands separators, as the scales show it.
QString densityLabel(double value)
{
    return QLocale().toString(value, 'f', 1);
}

QString shortDate(double day)
{
    return QlDayText(day);
}

// The unit is added whatever TempToStr returns, so the temperature row carries at least " °C" once
// a record was found.
QString celsius(double temp)
{
    return TempToStr(temp) + QStringLiteral(" °C");
}

// Row positions of the data page, millimetres from the printable area's top.
constexpr double RowComb = 30;
constexpr double RowFilmType = 34;
constexpr double RowFilm = 38;
constexpr double RowManufacturer = 42;
constexpr double RowDeveloper = 46;
constexpr double RowFixer = 50;
constexpr double RowMachine = 54;
constexpr double RowLocation = 58;
constexpr double RowLocationEnd = 69.5;   // room for three lines
constexpr double RowDevTime = 70;
constexpr double RowRegDev = 74;
constexpr double RowRegFix = 78;
constexpr double RowDate = 86;
constexpr double RowTemp = 90;
constexpr double RowFeature = 98;
// The ninth feature row starts at 102 + 8 * 4 = 134, above the small plot, whose rectangle begins
// at 142. More rows or a wider spacing need that plot moved as well.
constexpr double RowFirstFeature = 102;
constexpr double FeatureSpacing = 4;
// Width kept free for the row labels. The curve columns share what is left of the page to its
// right.
constexpr double LabelColumn = 30;

} // namespace

// ---------------------------------------------------------------------------

void FVPrintCurveGrid(TQlMetCanvas &canvas, TQlChartRect &r, bool halfSteps, double d)
{
    // The test is on the truncated value because the line count below is built from it: 0.9
    // truncates to 0, which would make m zero and the divisions by m invalid.
    if (std::trunc(d) < 1)
        d = 5.0;
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    // The left margin is measured from the label of the top density, plus 5 mm. The margins are
    // taken out of the caller's rectangle, which afterwards is the area the curves must be drawn
    // in.
    r.Left += roundInt(canvas.MetTextWidth(densityLabel(d))) + 5;
    const double h = canvas.MetTextHeight(QStringLiteral("Mg"));
    r.Bottom -= roundInt(2.5 * h);

    // Dmin sits on the left edge and step i at i * s, so 21 steps fill the width exactly. With a
    // plot 210 mm wide s is 10 mm; half steps give 42 intervals of 5 mm.
    const double s = (r.Right - r.Left) / 21.0;
    const int verticals = halfSteps ? 42 : 21;
    const double vStep = halfSteps ? s / 2 : s;
    for (int i = 0; i <= verticals; ++i)
        canvas.MetLine(r.Left + i * vStep, r.Top, r.Left + i * vStep, r.Bottom);

    const Qt::Alignment saved = canvas.TextAlign();
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText(r.Left, r.Bottom + 1, QStringLiteral("Dmin"));
    for (int i = 1; i <= 21; ++i)
        canvas.MetText(r.Left + i * s, r.Bottom + 1, QString::number(i));

    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    // The number of density intervals. For d = 4 it is 20, which makes 0.2 per line, or 40 with
    // half steps, which makes 0.1 per line.
    const int m = int(std::trunc(d)) * (halfSteps ? 10 : 5);
    const double dy = double(r.Bottom - r.Top) / m;
    for (int j = 0; j <= m; ++j) {
        const double y = r.Top + j * dy;
        canvas.MetLine(r.Left, y, r.Right, y);
        canvas.MetText(r.Left - 1, y - h / 2, densityLabel(d / m * (m - j)));
    }
    canvas.SetTextAlign(saved);
}

// ---------------------------------------------------------------------------
// TFVCurvePrintout

TFVCurvePrintout::TFVCurvePrintout()
    : m_singleLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvezm.DB"))),
      m_actLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvact.DB"))),
      m_combLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvcomb.DB"))),
      m_nomLookup(std::make_unique<QlTable>(QStringLiteral("Quil3"), QStringLiteral("fvnom.DB"))),
      m_normalFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.0, 400)),
      m_boldFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.5, 700))
{
    // The tables stay open as long as the object lives, since PrintColumn looks up a record for
    // each curve. If one of these calls throws, the table objects already built are still released
    // by their unique_ptr members.
    m_singleLookup->open();
    m_actLookup->open();
    m_combLookup->open();
    m_nomLookup->open();
}

// Defined here and not in the header, where QlTable is only declared: unique_ptr needs the
// complete type to delete it.
TFVCurvePrintout::~TFVCurvePrintout() = default;

void TFVCurvePrintout::LoadFilmNames(int32_t langId)
{
    // Emptied first, so that loading a second language replaces the names and does not add to
    // them.
    FilmNames.clear();
    QlQuery query(QStringLiteral("QuilDB"));
    // The join yields only film types that have a name in the wanted language. For the others
    // FilmName finds no entry and the printed row stays empty.
    query.setSql(QStringLiteral(
        "select * from fvfilm, fvfilmd where fid=fdfkfid and fdfklangid=:langid: order by FID"));
    query.setParam(QStringLiteral("langid"), langId);
    query.open();
    for (query.first(); !query.eof(); query.next())
        FilmNames.append({query.fieldByName(QStringLiteral("FdFilmname")).asString(),
                          query.fieldByName(QStringLiteral("FID")).asInteger()});
    query.close();
}

QString TFVCurvePrintout::FilmName(int32_t filmKind) const
{
    for (const auto &entry : FilmNames)
        if (entry.second == filmKind)
            return entry.first;
    return QString();
}

int TFVCurvePrintout::PageCount() const
{
    return (SmallCurveWithData ? 1 : 0) + (LargeCurve ? 1 : 0);
}

void TFVCurvePrintout::PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.25);
    canvas.SetFont(m_normalFont);
    PrintHeader(canvas, pageNo, pageCount);
    FVPrintFooter(canvas);
    // The page numbers follow PageCount: page 1 is the data page when it is wanted, otherwise the
    // large plot, and page 2 exists only when both are wanted. Page 2 does not test LargeCurve
    // again, so the caller must not go beyond PageCount.
    if (pageNo == 1) {
        if (SmallCurveWithData)
            PrintDataPage(canvas);
        else if (LargeCurve)
            PrintLargeCurvePage(canvas);
    } else if (pageNo == 2) {
        PrintLargeCurvePage(canvas);
    }
}

// Leaves the canvas with the normal font and left-top alignment. The bold font is used only for
// the two header lines, with captions at 0 and values at 32 mm.
void TFVCurvePrintout::PrintHeader(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    FVPrintPageHead(canvas, InstName, GetText(QStringLiteral("page")), pageNo, pageCount);
    canvas.SetFont(m_boldFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 10, GetText(QStringLiteral("institut")));
    canvas.MetText(32, 10, InstName);
    canvas.MetText(0, 15, GetText(QStringLiteral("date")));
    canvas.MetText(32, 15, QlDateText(Today));
    canvas.SetFont(m_normalFont);
}

// Works from top to bottom: the row labels, then one clipped column per curve through PrintColumn,
// then the small plot of all curves below the feature rows.
void TFVCurvePrintout::PrintDataPage(TQlMetCanvas &canvas)
{
    const int xSize = canvas.XSize();
    const int ySize = canvas.YSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    auto label = [&canvas](double y, const char *key) { canvas.MetText(0, y, GetText(QString::fromLatin1(key))); };
    label(RowComb, "comb");
    canvas.MetLine(0, RowFilmType, xSize, RowFilmType);
    label(RowFilmType, "filmtyp");
    label(RowFilm, "film");
    label(RowManufacturer, "hersteller");
    label(RowDeveloper, "entwickler");
    label(RowFixer, "fixierer");
    label(RowMachine, "entwmaschine");
    label(RowLocation, "standort");
    label(RowDevTime, "durchlaufzeit");
    label(RowRegDev, "regentwickler");
    label(RowRegFix, "regfixierer");
    label(RowDate, "istwertvom");
    label(RowTemp, "entwtemp");
    label(RowFeature, "merkmal");
    canvas.MetLine(0, RowFirstFeature, xSize, RowFirstFeature);
    // The byte array behind constData() is a temporary that lives until the end of the full
    // expression, which is long enough for the call. The pointer must not be kept in a variable.
    for (int k = 1; k <= 9; ++k)
        label(RowFirstFeature + FeatureSpacing * (k - 1), QStringLiteral("feat%1").arg(k).toLatin1().constData());

    // Without curves the labels alone are printed. The return must come before the division by n
    // and before Curves.first(), neither of which is valid for an empty list.
    const int n = int(Curves.size());
    if (n == 0)
        return;
    // Whole millimetres: a width of 190 with three curves gives (190 - 30) / 3 = 53, and the odd
    // millimetre stays unused at the right.
    const int w = (xSize - int(LabelColumn)) / n;
    for (int i = 0; i < n; ++i) {
        const double x = LabelColumn + i * w;
        // Long names are cut at the column's edge and do not run into the next one. The clip is
        // cancelled after the loop because the plot reaches across the columns.
        canvas.MetClip(x, 0, x + w - 0.25, ySize);
        PrintColumn(canvas, *Curves[i], x, x + w);
        // The curve's colour marks its column.
        canvas.SetPenColor(Curves[i]->Color());
        canvas.SetPenWidth(0.25);
        // The length comes from a quarter of the column area, whatever the number of curves. With
        // a width of 190 the line runs from x + 5 to x + 30; with six curves the columns are 26 mm
        // wide and the clip ends it at x + 25.75.
        canvas.MetLine(x + 5, 100, x + (xSize - int(LabelColumn)) / 4 - 10, 100);
        canvas.SetPenColor(Qt::black);
    }
    canvas.CancelClip();

    // The middle two thirds of the width: 190 gives 32 to 158.
    TQlChartRect r{roundInt(xSize / 6.0), 142, roundInt(5.0 * xSize / 6.0), ySize - 10};
    // Must run before SetPrintBounds, since it shrinks r to the plot inside the labels. The scale
    // is taken from the main curve. It also leaves a pen of 0.15, hence the new width after it.
    FVPrintCurveGrid(canvas, r, false, Curves.first()->MaxGraphDensity());
    canvas.SetPenWidth(0.25);
    // Drawn from last to first, so that the main curve comes last and lies on top of the
    // comparison curves.
    for (int i = n - 1; i >= 0; --i) {
        Curves[i]->SetPrintBounds(r);
        Curves[i]->Print(canvas, Points, Colour);
    }
}

// Looks up the curve's record by level and ID, prints its rows and collects steps, fixed steps and
// film type, from which the features are calculated at the end.
void TFVCurvePrintout::PrintColumn(TQlMetCanvas &canvas, const TKurve &curve, double x, double nextX)
{
    const double tx = x + 2;
    TFVSteps steps;
    TFVFixedSteps fixed;
    // Cleared up front because a measurement whose reference record is not found goes into
    // CalcFeatures with these values.
    FVClearFixedSteps(fixed);
    int32_t filmKind = -1;
    bool haveFeatures = false;

    auto combRows = [&](const TFVComb &comb) {
        canvas.MetText(tx, RowComb, comb.Name());
        canvas.MetText(tx, RowFilmType, FilmName(comb.FilmKind()));
        canvas.MetText(tx, RowFilm, comb.FilmType());
        canvas.MetText(tx, RowManufacturer, comb.Manufacturer());
        canvas.MetText(tx, RowDeveloper, comb.Developer());
        canvas.MetText(tx, RowFixer, comb.Fixer());
        canvas.MetText(tx, RowMachine, comb.Machine());
        canvas.MetTextRect(tx, RowLocation, nextX - 1, RowLocationEnd, comb.Location());
        canvas.MetText(tx, RowDevTime, comb.DevTime());
        canvas.MetText(tx, RowRegDev, comb.RegDev());
        canvas.MetText(tx, RowRegFix, comb.RegFix());
    };

    // A record that is not found leaves its column empty: the lookup must
    // not print whatever row the table happens to stand on.
    switch (curve.DataLevel()) {
    case dlSingle: {
        TFVSingle single;
        if (!m_singleLookup->findKey({curve.ID()}))
            break;
        single.ReadFields(*m_singleLookup);
        canvas.MetText(tx, RowComb, single.Name());
        canvas.MetText(tx, RowFilmType, FilmName(single.FilmKind()));
        canvas.MetText(tx, RowDate, shortDate(single.Date()) + QStringLiteral(" (")
                                        + GetText(QStringLiteral("einzelmessung")) + QStringLiteral(")"));
        canvas.MetText(tx, RowTemp, celsius(single.Temp()));
        steps.Assign(single.Steps());
        // Single measurements and reference steps get the fixed steps calculated from their own
        // steps; a dlAct record takes them from its reference record.
        CalcFSteps(steps, fixed);
        filmKind = single.FilmKind();
        haveFeatures = true;
        break;
    }
    case dlComb: {
        TFVComb comb;
        if (!m_combLookup->findKey({curve.ID()}))
            break;
        comb.ReadFields(*m_combLookup);
        combRows(comb);
        canvas.MetText(tx, RowDate, GetText(QStringLiteral("refsteps")));
        canvas.MetText(tx, RowTemp, celsius(comb.Temp()));
        steps.Assign(comb.Compar());
        CalcFSteps(steps, fixed);
        filmKind = comb.FilmKind();
        haveFeatures = true;
        break;
    }
    case dlAct: {
        TFVAct act;
        if (!m_actLookup->findKey({curve.ID()}))
            break;
        act.ReadFields(*m_actLookup);
        TFVComb comb;
        // If the configuration is not found its rows stay empty, but date, temperature and
        // features are still printed. The film type then is the one a freshly built TFVComb holds.
        if (m_combLookup->findKey({act.ParentCombID()})) {
            comb.ReadFields(*m_combLookup);
            combRows(comb);
        }
        canvas.MetText(tx, RowDate, shortDate(act.Date()));
        canvas.MetText(tx, RowTemp, celsius(act.Temp()));
        TFVNom nom;
        if (m_nomLookup->findKey({act.ParentID()})) {
            nom.ReadFields(*m_nomLookup);
            fixed = nom.FixedSteps();
        }
        steps.Assign(act.Steps());
        filmKind = comb.FilmKind();
        haveFeatures = true;
        break;
    }
    case dlGroup:
    case dlNom:
        // Groups and reference values have no steps of their own.
        break;
    }

    // A failed lookup leaves the switch and arrives here too. CalcFeatures is then skipped and the
    // rows show the untouched features object.
    TFVFeatures features;
    if (haveFeatures)
        CalcFeatures(steps, fixed, filmKind, features);
    for (int k = 1; k <= 9; ++k)
        canvas.MetText(tx, RowFirstFeature + FeatureSpacing * (k - 1), DensToEmptyStr(features.GetFeatures(k)));
}

void TFVCurvePrintout::PrintLargeCurvePage(TQlMetCanvas &canvas)
{
    // The page then consists of header and footer only, as the grid needs a first curve for its
    // scale.
    if (Curves.isEmpty())
        return;
    TQlChartRect r{0, 30, canvas.XSize(), canvas.YSize() - 10};
    FVPrintCurveGrid(canvas, r, true, Curves.first()->MaxGraphDensity());
    canvas.SetPenWidth(0.25);
    for (int i = int(Curves.size()) - 1; i >= 0; --i) {
        Curves[i]->SetPrintBounds(r);
        Curves[i]->Print(canvas, Points, Colour);
    }
}

} // namespace Korv
