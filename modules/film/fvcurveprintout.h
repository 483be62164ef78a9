// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVCURVEPRINTOUT_H
#define QL_FVCURVEPRINTOUT_H

#include "datechart.h"
#include "fvprintout.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>
#include <memory>

class TQlMetCanvas;
class QlTable;

namespace Korv {

class TKurve;
class TStufenKurveFrame;

// The curve grid of the printouts on R (millimetres of the printable area,
// changed in place to the plot rectangle left inside the labels): vertical
// lines per step (halfSteps: per half step), "Dmin" and the step numbers
// below, horizontal lines every 0.2 density (halfSteps: 0.1) with their
// densities on the left, up to density d at the top. A d below 1 counts as
// 5 (a scale of no density units would divide by zero). The text alignment
// in force before is kept.
void FVPrintCurveGrid(TQlMetCanvas &canvas, TQlChartRect &r, bool halfSteps, double d);

// The step-curve printout: a data page (one column per curve with the
// record's data and features, and a small plot of all curves) and/or a page
// with a large plot. Inputs are set by the caller before the pages are
// drawn; the curves are not owned.
class TFVCurvePrintout
{
public:
    // Opens the four lookup tables on "Quil3" (fvezm, fvact, fvcomb, fvnom).
    // Database failures are thrown.
    TFVCurvePrintout();
    ~TFVCurvePrintout();
    TFVCurvePrintout(const TFVCurvePrintout &) = delete;
    TFVCurvePrintout &operator=(const TFVCurvePrintout &) = delete;

    // The curves to print, main curve first; never empty when pages are
    // drawn by the form (the caller adds at least a main curve).
    QList<TKurve *> Curves;
    bool LargeCurve = false;
    bool SmallCurveWithData = false;
    bool Points = false;
    // Both pages draw their grid in any case; Grid and Colour are kept for
    // the option dialog's sake.
    bool Grid = false;
    bool Colour = false;
    // The date printed in the header.
    QDate Today = QDate::currentDate();

    // Film-type names in language langId, each with its film-type id.
    QList<QPair<QString, int32_t>> FilmNames;
    void LoadFilmNames(int32_t langId);
    // The name of film type filmKind; empty when there is none.
    QString FilmName(int32_t filmKind) const;

    // 1 with only the large curve or only the data page, 2 with both (data
    // page first), 0 with neither.
    int PageCount() const;
    // Header, footer and the page's body, in millimetres of the printable
    // area. Fonts are Arial, 3 mm normal and 3.5 mm bold.
    void PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount);

    void PrintHeader(TQlMetCanvas &canvas, int pageNo, int pageCount);
    void PrintDataPage(TQlMetCanvas &canvas);
    void PrintLargeCurvePage(TQlMetCanvas &canvas);

private:
    void PrintColumn(TQlMetCanvas &canvas, const TKurve &curve, double x, double nextX);

    std::unique_ptr<QlTable> m_singleLookup;
    std::unique_ptr<QlTable> m_actLookup;
    std::unique_ptr<QlTable> m_combLookup;
    std::unique_ptr<QlTable> m_nomLookup;
    QFont m_normalFont;
    QFont m_boldFont;
};

} // namespace Korv

#endif
