// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvsingleprintout.h"

#include "datechart.h"
#include "fvcurveprintout.h"
#include "fvstepcurve.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qlmetcanvas.h"
#include "qldatetext.h"

#include <cmath>

namespace Korv {

namespace {

// Under the default rounding mode ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The
// block bottoms and the curve's rectangle pass through here, so they land on whole millimetres.
int roundInt(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

// ---------------------------------------------------------------------------
// TFVSinglePrintout

TFVSinglePrintout::TFVSinglePrintout(const QString &dbName)
    : m_nav(std::make_unique<TFVNav>(dbName)),
      m_normalFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.0, 400)),
      m_smallFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400))
{
}

// The body runs before the members are destroyed, so the navigator the list came from still exists
// when the list is released.
TFVSinglePrintout::~TFVSinglePrintout()
{
    TFVNav::FreeRangeList(m_sList);
}

// FromID and ToID are read here only; changing them later has no effect on the pages until this
// runs again.
void TFVSinglePrintout::GenerateSList()
{
    TFVNav::FreeRangeList(m_sList);
    m_sList = m_nav->GetCurRangeList(dlSingle);
    // From here on PageCount trusts the list's size, so a range trimmed to nothing gives 0 pages.
    m_haveSList = true;
    QlTrimRange(m_sList, FromID, ToID);
}

// Until the list is generated one measurement is assumed. Afterwards three measurements give 3
// pages, or 6 with LargeCurve.
int TFVSinglePrintout::PageCount() const
{
    const int count = m_haveSList ? int(m_sList.size()) : 1;
    return LargeCurve ? 2 * count : count;
}

void TFVSinglePrintout::PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    m_rowHeight = 3.5;
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.25);
    canvas.SetFont(m_normalFont);
    const int xSize = canvas.XSize();
    FVPrintPageHead(canvas, FVPrintDatedTitle(InstName, Today), GetText(QStringLiteral("page")), pageNo, pageCount);
    double y = 10;
    FVPrintFooter(canvas);

    // pageNo counts from 1. With LargeCurve pages 1 and 2 both give index 0, pages 3 and 4 index
    // 1; without it page 3 gives index 2.
    const int index = LargeCurve ? (pageNo - 1) / 2 : pageNo - 1;
    // A page past the list, or one printed before GenerateSList, keeps just its head and footer.
    if (index < 0 || index >= m_sList.size())
        return;
    // The cast is unchecked and rests on GenerateSList having asked for dlSingle records.
    const auto &single = *static_cast<const TFVSingle *>(m_sList[index]);
    y = PrintTitle(canvas, single, y);
    // With LargeCurve odd pages carry the data and even ones the curve, which starts one row above
    // the returned y and stops 10 mm short of the page's end.
    if (!LargeCurve || pageNo % 2 == 1)
        PrintDataPage(canvas, single, y);
    else
        PrintCurve(canvas, single.Steps(), 0, y - m_rowHeight, xSize, canvas.YSize() - 10, true);
}

// Answers where the next block starts. From y = 10 the rule lies at 14, the labels begin at 20,
// and six rows of 3.5 mm lead to 41.
double TFVSinglePrintout::PrintTitle(TQlMetCanvas &canvas, const TFVSingle &single, double y)
{
    const int xSize = canvas.XSize();
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetPenWidth(0.15);
    canvas.MetText(0, y, GetText(QStringLiteral("einzelmessung")) + QStringLiteral(": ") + single.Name());
    canvas.MetLine(0, y + 4, xSize, y + 4);
    y += 10;
    canvas.MetText(0, y, GetText(QStringLiteral("name")));
    canvas.MetText(0, y + m_rowHeight, GetText(QStringLiteral("filmtyp")));
    canvas.MetText(0, y + 2 * m_rowHeight, GetText(QStringLiteral("temp")));
    canvas.MetText(40, y, single.Name());
    const double temp = single.Temp();
    canvas.MetText(40, y + 2 * m_rowHeight, TempToStr(temp) + QStringLiteral(" °C"));
    return roundInt(y + 6 * m_rowHeight);
}

// Each block is placed by the bottom of the one before. From y = 41 the step table ends at 81, the
// features run from 88 to 126, and the note starts at 133. The small curve stands to their right,
// from 38 down to 126.
void TFVSinglePrintout::PrintDataPage(TQlMetCanvas &canvas, const TFVSingle &single, double y)
{
    const int xSize = canvas.XSize();
    const int stepsBottom = PrintStepTable(canvas, 0, y, single.Steps());
    TFVFixedSteps fixed;
    // CalcFeatures takes the fixed steps as input, so they have to be computed first.
    CalcFSteps(single.Steps(), fixed);
    TFVFeatures features;
    CalcFeatures(single.Steps(), fixed, single.FilmKind(), features);
    const int featuresBottom = PrintFeatureTable(canvas, 0, stepsBottom + 7, features);
    PrintCurve(canvas, single.Steps(), 80, y - m_rowHeight, xSize, featuresBottom, false);
    y = roundInt(featuresBottom + 7);

    if (single.HasNote()) {
        // PrintCurve leaves the pen at 0.5 mm, so the width is set anew.
        canvas.SetPenWidth(0.15);
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        canvas.MetText(0, y, GetText(QStringLiteral("note")) + QStringLiteral(":"));
        // The note has a box of five lines; what does not fit is cut off.
        canvas.SetFont(m_normalFont);
        // Rows 1.5 to 6.5 make the five lines, 17.5 mm in all.
        canvas.MetTextRect(0, y + 1.5 * m_rowHeight, xSize, y + 6.5 * m_rowHeight, single.Note().join(u'\n'));
    }
}

int TFVSinglePrintout::PrintStepTable(TQlMetCanvas &canvas, double x, double y, const TFVSteps &steps)
{
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(x, y, GetText(QStringLiteral("stufenwerte")) + QStringLiteral(":"));
    // The three bands repeat every 12 mm: 8 mm of cells, then a 4 mm gap.
    for (int band = 0; band < 3; ++band) {
        const double top = y + 4 + 12 * band;
        for (int i = 0; i <= 7; ++i)
            canvas.MetLine(x + 10 * i, top, x + 10 * i, top + 8);
    }
    // The nine lines at 4, 8, ... 36 mm are exactly the top, middle and bottom of each band.
    for (int i = 1; i <= 9; ++i)
        canvas.MetLine(x, y + 4 * i, x + 70, y + 4 * i);
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    for (int i = 0; i <= 6; ++i) {
        const double cx = x + 10 * i + 5;
        for (int band = 0; band < 3; ++band) {
            // Seven steps to a band: i = 2 in band 1 is step 10, with its number in the upper cell
            // and its density in the lower one. Step 0 is not printed.
            const int n = i + 1 + 7 * band;
            canvas.MetText(cx, y + 4.25 + 12 * band, QString::number(n));
            canvas.MetText(cx, y + 8.25 + 12 * band, DensToStr(steps.GetSteps(n)));
        }
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    return roundInt(y + 40);
}

int TFVSinglePrintout::PrintFeatureTable(TQlMetCanvas &canvas, double x, double y, const TFVFeatures &features)
{
    // Two columns split by the line at 45 mm: names left of it, values
    // right-aligned inside the value column that ends at 60 mm.
    constexpr double Split = 45;
    constexpr double End = 60;
    constexpr double Pad = 1;
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(x, y, GetText(QStringLiteral("merkmal")));
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    canvas.MetText(x + End - Pad, y, GetText(QStringLiteral("wert")));
    for (int k = 1; k <= 9; ++k) {
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        canvas.MetText(x, y + k * m_rowHeight, GetText(QStringLiteral("feat%1").arg(k)));
        canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
        canvas.MetText(x + End - Pad, y + k * m_rowHeight, DensToStr(features.GetFeatures(k)));
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetLine(x, y + m_rowHeight, x + End, y + m_rowHeight);
    // Ten rows high: the heading and the nine features.
    canvas.MetLine(x + Split, y, x + Split, y + 10 * m_rowHeight);
    return roundInt(y + 11 * m_rowHeight);
}

void TFVSinglePrintout::PrintCurve(TQlMetCanvas &canvas, const TFVSteps &steps, double x1, double y1, double x2,
                                   double y2, bool halfSteps)
{
    TKurve curve;
    curve.SetColor(Qt::black);
    curve.Steps().Assign(steps);
    // The scale must be fixed before the grid is drawn, because the grid's labelling and the curve
    // both follow it. A maximum of 285 hundredths gives 2 + 1 = 3.
    curve.SetMaxGraphDensity(curve.GetMaxDensity() / 100 + 1);
    TQlChartRect r{roundInt(x1), roundInt(y1), roundInt(x2), roundInt(y2)};
    if (!halfSteps)
        canvas.SetFont(m_smallFont);
    FVPrintCurveGrid(canvas, r, halfSteps, curve.MaxGraphDensity());
    // Undoes the small font, since the data page goes on to print the note.
    canvas.SetFont(m_normalFont);
    canvas.SetPenWidth(0.25);
    curve.SetPrintBounds(r);
    curve.Print(canvas, false, true);
}

} // namespace Korv
