// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvfullprintout.h"

#include "fvcurveprintout.h"
#include "fvstepcurve.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace Korv {

namespace {

// Plans and draws a printout of configurations, their reference sets and their measurements.
// BuildCombList copies the configurations, CalcPageCount turns them and the queried measurements
// into entries with page numbers, and PrintPage draws the entries of one page. They have to run in
// that order, as each works on what the one before left in the object, and an option changed after
// planning needs a new plan. While planning, m_p is the page being filled and m_h tells that its
// upper half is taken. Positions are in millimetres, and each block hands back the y where the
// next one may start.
constexpr double L = 3.5;   // line height, mm

// Ties go to the even number in the default rounding mode: 79.5 becomes 80, but 62.5 becomes 62.
double roundMm(double value)
{
    return std::nearbyint(value);
}

QString shortDate(double day)
{
    return QlDayText(day);
}

} // namespace

// An entry without a record ends at dlGroup too, since dynamic_cast of a null pointer gives null.
// PrintEntry then draws nothing and leaves y as it was.
TFVDataLevel fvfull::TPageEntry::GetDataLevel() const
{
    if (GetCombRec())
        return dlComb;
    if (GetNomRec())
        return dlNom;
    if (GetActRec())
        return dlAct;
    return dlGroup;
}

// ---------------------------------------------------------------------------
// TFVFullPrintout

TFVFullPrintout::TFVFullPrintout()
    : m_normalFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.0, 400)),
      m_smallFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400)),
      m_boldFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.5, 700))
{
}

// Defined here because the header only declares TFVNav, and the unique_ptr to it needs the
// complete type to delete it.
TFVFullPrintout::~TFVFullPrintout() = default;

// The navigator is created on the first call and kept for later ones. The list holds copies of its
// records, so the entries planned from them share ownership of their data and do not point into
// the navigator's list.
void TFVFullPrintout::BuildCombList()
{
    m_combs.clear();
    if (!m_nav)
        m_nav = std::make_unique<TFVNav>(QStringLiteral("QuilDB"));
    TFVRecordList list = m_nav->GetCombRange(GroupID, FirstCombID, LastCombID);
    for (TFVDataRecord *record : list) {
        auto comb = std::make_shared<TFVComb>();
        // The cast is unchecked and relies on GetCombRange answering configurations and no other
        // kind of record.
        auto *src = static_cast<TFVComb *>(record);
        // Assign leaves the note out; the printout needs it.
        comb->Assign(*src);
        comb->Note() = src->Note();
        m_combs.append(comb);
    }
}

// Gives the entry the page being filled, then moves on. The entry comes by value, so a caller can
// alter its own one and place it again, as is done for the curve pages. A full block does not
// close a half-filled page here; the caller has to do that first.
void TFVFullPrintout::Place(TFullPageEntry entry, bool fullPage)
{
    entry.SetPageNo(m_p);
    m_entries.append(entry);
    // Two half blocks on page 3: the first finds m_h false and sets it, the second finds it true,
    // so m_p goes to 4 and m_h is cleared.
    if (fullPage || m_h || OneBlockPerPage) {
        ++m_p;
        m_h = false;
    } else {
        m_h = true;
    }
}

// Each configuration contributes its own block if wanted, then its measurements, with a reference
// set's block ahead of the measurements that use it. The page numbers given to the entry
// constructors are provisional, as Place sets the final one.
int TFVFullPrintout::CalcPageCount()
{
    m_entries.clear();
    m_p = 1;
    m_h = false;
    const double fromDay = QlTDateTime::fromDateTime(QDateTime(FromDate, QTime(0, 0)));
    // The last millisecond of the day is taken so that measurements made at any time on ToDate
    // still fall into the range; midnight would cut that day off.
    const double toDay = QlTDateTime::fromDateTime(QDateTime(ToDate, QTime(23, 59, 59, 999)));
    for (const std::shared_ptr<TFVComb> &comb : m_combs) {
        // A configuration starts on a fresh page, even if the one before left its lower half free.
        if (m_h) {
            ++m_p;
            m_h = false;
        }
        const QString combTitle = FVPrintCaption("comb") + QStringLiteral(": ") + comb->DisplayName();
        if (CombData) {
            TFullPageEntry entry(m_p, comb);
            entry.SetDisplayTitle(combTitle);
            Place(entry, true);
            if (NomCurve && LargeCurves) {
                // The entry placed above is a copy and keeps CurveOnly false, so the same record
                // now gets a second entry with the same title.
                entry.SetCurveOnly(true);
                Place(entry, true);
            }
        }

        QlQuery acts(QStringLiteral("QuilDB"));
        // Sorting by afknid first keeps the measurements of one reference set together. The loop
        // below compares with the previous row alone, so in another order the same set would be
        // printed several times.
        acts.setSql(QStringLiteral("select * from fvact.db where adeleted=0 and afkcid=:cid: and adate>=:fdate: "
                                   "and adate<=:tdate: order by afknid, adate, anumber"));
        acts.setParam(QStringLiteral("cid"), comb->ID());
        acts.setParam(QStringLiteral("fdate"), fromDay);
        acts.setParam(QStringLiteral("tdate"), toDay);
        acts.open();
        QlQuery noms(QStringLiteral("QuilDB"));
        // Deleted sets are left out, so a measurement that refers to one is treated like one whose
        // set no longer exists.
        noms.setSql(QStringLiteral("select * from fvnom.db where ndeleted=0 and nfkcid=:cid: order by nid"));
        noms.setParam(QStringLiteral("cid"), comb->ID());
        noms.open();

        std::shared_ptr<TFVNom> nom;
        int32_t lastNid = -2;
        for (acts.first(); !acts.eof(); acts.next()) {
            const int32_t nid = acts.fieldByName(QStringLiteral("AFkNID")).asInteger();
            // The test for a null nom makes the first measurement open a reference block whatever
            // its id is. Sets enter the plan through measurements alone: one without a measurement
            // in the date range is not printed.
            if (!nom || nid != lastNid) {
                lastNid = nid;
                nom = std::make_shared<TFVNom>();
                // A measurement whose reference set is gone gets an empty
                // one: another set's targets would judge it wrongly.
                if (noms.locate({QStringLiteral("NID")}, {nid}))
                    nom->ReadFields(noms);
                TFullPageEntry entry(m_p, nom);
                entry.SetDisplayTitle(FVPrintCaption("target") + QStringLiteral(": ") + nom->DisplayName()
                                      + QStringLiteral(" (") + FVPrintCaption("comb") + QStringLiteral(": ")
                                      + comb->DisplayName() + QStringLiteral(")"));
                entry.SetParentComb(comb);
                Place(entry, false);
            }
            auto act = std::make_shared<TFVAct>();
            act->ReadFields(acts);
            TFullPageEntry entry(m_p, act);
            entry.SetDisplayTitle(FVPrintCaption("messwert") + QStringLiteral(": ") + act->DisplayName()
                                  + QStringLiteral(" (") + FVPrintCaption("target") + QStringLiteral(": ")
                                  + nom->DisplayName() + QStringLiteral(", ") + FVPrintCaption("comb")
                                  + QStringLiteral(": ") + comb->DisplayName() + QStringLiteral(")"));
            entry.SetParentComb(comb);
            entry.SetParentNom(nom);
            Place(entry, false);
            if (StepCurve && LargeCurves) {
                // The large curve needs a page of its own, and Place would put it on a half-filled
                // one. With the measurement's values on the upper half of page 4, the curve goes
                // to page 5.
                if (m_h || OneBlockPerPage) {
                    ++m_p;
                    m_h = false;
                }
                entry.SetCurveOnly(true);
                Place(entry, true);
            }
        }
        acts.close();
        noms.close();
    }
    // m_p is the next page to fill and counts only if its upper half is taken. After one full
    // block m_p is 2 and the count 1; a half block more leaves m_p at 2 with m_h set, and the
    // count is 2. Without entries it is 0.
    m_pageCount = m_h ? m_p : m_p - 1;
    return m_pageCount;
}

void TFVFullPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo)
{
    int index = 0;
    // Entries stand in rising page order, because m_p never goes back while planning, so the first
    // one that is not too low marks the place to start.
    while (index < m_entries.size() && m_entries[index].PageNo() < pageNo)
        ++index;
    // Beyond the last planned entry nothing is drawn, not even head and footer.
    if (index >= m_entries.size())
        return;
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    canvas.SetFont(m_normalFont);
    FVPrintPageHead(canvas, FVPrintDatedTitle(InstName, Today), FVPrintCaption("page"), pageNo, m_pageCount);
    FVPrintFooter(canvas);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);

    // Only blocks planned for this page: the first entry found may belong to
    // a later page when this one was left empty.
    double y = 10;
    for (int i = index; i < m_entries.size() && m_entries[i].PageNo() == pageNo; ++i)
        y = PrintEntry(canvas, m_entries[i], y);
}

// Answers y unchanged: the space below the title is added by the blocks, which differ in it. The
// normal font is set again for the text that follows.
double TFVFullPrintout::PrintTitle(TQlMetCanvas &canvas, const QString &title, double y)
{
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(m_boldFont);
    canvas.MetText(0, y, title);
    canvas.SetFont(m_normalFont);
    canvas.MetLine(0, y + 4, canvas.XSize(), y + 4);
    return y;
}

double TFVFullPrintout::PrintEntry(TQlMetCanvas &canvas, const TFullPageEntry &entry, double y)
{
    const int xSize = canvas.XSize();
    const int ySize = canvas.YSize();
    switch (entry.GetDataLevel()) {
    case dlComb:
        if (entry.CurveOnly()) {
            PrintTitle(canvas, entry.DisplayTitle(), y);
            PrintCurve(canvas, entry.GetCombRec()->Compar(), 0, y + 10, xSize - 3, ySize - 10);
            return ySize - 10;
        }
        return PrintCombBlock(canvas, *entry.GetCombRec(), entry.DisplayTitle(), y);
    case dlNom:
        return PrintNomBlock(canvas, entry, *entry.GetNomRec(), y);
    case dlAct:
        if (entry.CurveOnly()) {
            PrintTitle(canvas, entry.DisplayTitle(), y);
            PrintCurve(canvas, entry.GetActRec()->Steps(), 0, y + 10, xSize - 3, ySize - 10);
            return ySize - 10;
        }
        return PrintActBlock(canvas, entry, *entry.GetActRec(), y);
    default:
        return y;
    }
}

// Draws the configuration's data as numbered rows, then its step and feature tables and its curve
// side by side as the options ask, and the note below whichever reaches further down.
double TFVFullPrintout::PrintCombBlock(TQlMetCanvas &canvas, const TFVComb &comb, const QString &title, double y)
{
    PrintTitle(canvas, title, y);
    y += 10;
    // A null key leaves out the caption, an empty value the text, so a heading and the lines
    // beside it can be written by separate calls. y is captured by reference: the rows must be
    // drawn before it moves on.
    auto row = [&](int r, const char *key, const QString &value) {
        if (key)
            canvas.MetText(0, y + r * L, FVPrintCaption(key) + QStringLiteral(":"));
        if (!value.isEmpty())
            canvas.MetText(40, y + r * L, value);
    };
    row(0, "name", comb.Name());
    row(1, "filmtyp", QString());
    row(2, "film", comb.FilmType());
    row(3, "hersteller", comb.Manufacturer());
    row(4, "entwickler", comb.Developer());
    row(5, "fixierer", comb.Fixer());
    row(6, "entwmaschine", comb.Machine());
    const QStringList location = comb.Location().split(u'\n');
    row(7, "standort", QString());
    // Three rows are reserved for the location, 7 to 9. A fourth line is dropped, and a shorter
    // text leaves rows blank, so the densitometer stays in row 10.
    for (int i = 0; i < 3 && i < location.size(); ++i)
        row(7 + i, nullptr, location[i].trimmed());
    row(10, "densitometer", comb.Densitometer());
    row(11, "sensitometer", comb.Sensitometer());
    row(12, "date", comb.Date() > 0 ? shortDate(comb.Date()) : QString());
    const QString mlm = QStringLiteral(" ml/m²");
    row(13, "regenerierraten", comb.RegDev() + mlm);
    row(14, nullptr, comb.RegFix() + mlm);
    row(15, "durchlaufzeit", comb.DevTime() + QStringLiteral(" s"));
    // Row 15 is the last, so 17 lines leave one blank. For a block begun at 10, y is 20 here and
    // becomes 79.5, rounded to 80.
    y = roundMm(y + 17 * L);

    double bottom = y;
    if (NomValues) {
        PrintStepTable(canvas, comb.Compar(), y);
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        canvas.MetText(0, y + 37,
                       FVPrintCaption("temp") + QStringLiteral(": ") + TempToStr(comb.Temp()) + QStringLiteral(" °C"));
        TFVFixedSteps fixed;
        // The fixed steps are worked out from this curve itself, whereas PrintActBlock takes those
        // stored in the reference set.
        CalcFSteps(comb.Compar(), fixed);
        TFVFeatures features;
        CalcFeatures(comb.Compar(), fixed, comb.FilmKind(), features);
        const double ty = y + 42;
        canvas.MetText(0, ty, FVPrintCaption("merkmal"));
        canvas.MetText(50, ty, FVPrintCaption("wert"));
        for (int k = 1; k <= 9; ++k) {
            canvas.MetText(0, ty + k * L, GetText(QStringLiteral("feat%1").arg(k)));
            canvas.MetText(50, ty + k * L, DensToStr(features.GetFeatures(k)));
        }
        canvas.MetLine(0, ty + L, 60, ty + L);
        canvas.MetLine(45, ty, 45, ty + 10 * L);
        bottom = ty + 11 * L;
    }
    if (NomCurve) {
        PrintCurve(canvas, comb.Compar(), 80, y, canvas.XSize() - 3, y + 80);
        // With the values printed as well, their table ends at y + 42 + 38.5 and so reaches just
        // below the curve; without them the curve alone sets the bottom.
        bottom = std::max(bottom, y + 80);
    }
    y = bottom + 2 * L;
    return PrintNote(canvas, comb, y);
}

// Answers y unchanged if notes are off or the record has none, so no gap is left.
double TFVFullPrintout::PrintNote(TQlMetCanvas &canvas, const TFVDataRecord &rec, double y)
{
    QString note = rec.NoteText();
    // Trailing line breaks go first, so that a note made up of nothing else counts as empty.
    while (note.endsWith(u'\n') || note.endsWith(u'\r'))
        note.chop(1);
    if (!Notes || note.isEmpty())
        return y;
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, y, FVPrintCaption("note") + QStringLiteral(":"));
    canvas.MetTextRect(0, y + 1.5 * L, canvas.XSize(), y + 6.5 * L, note);
    // The height is fixed, whatever the length of the text: one line of caption, a box of five
    // lines and the spaces around them, 7.5 * 3.5 = 26.25 mm.
    return y + 7.5 * L;
}

// Draws steps 1 to 21 in three bands of seven, number above density. The bands are 12 mm apart and
// 8 mm high, so the last line lies at y + 36, which is why the callers write the temperature at y
// + 37. Small font and centring are undone at the end, as the callers go on with normal,
// left-aligned text.
void TFVFullPrintout::PrintStepTable(TQlMetCanvas &canvas, const TFVSteps &steps, double y)
{
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, y, FVPrintCaption("stufenwerte") + QStringLiteral(":"));
    canvas.SetFont(m_smallFont);
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    for (int band = 0; band < 3; ++band) {
        const double top = y + 4 + 12 * band;
        for (int c = 0; c < 7; ++c) {
            // The last cell, band 2 and column 6, gives 2 * 7 + 6 + 1 = 21.
            const int step = band * 7 + c + 1;
            canvas.MetText(5 + 10 * c, top + 0.25, QString::number(step));
            canvas.MetText(5 + 10 * c, top + 4.25, DensToStr(steps.GetSteps(step)));
        }
        for (int c = 0; c <= 7; ++c)
            canvas.MetLine(10 * c, top, 10 * c, top + 8);
        canvas.MetLine(0, top, 70, top);
        canvas.MetLine(0, top + 4, 70, top + 4);
        canvas.MetLine(0, top + 8, 70, top + 8);
    }
    canvas.SetFont(m_normalFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
}

double TFVFullPrintout::PrintNomBlock(TQlMetCanvas &canvas, const TFullPageEntry &entry, const TFVNom &nom, double y)
{
    PrintTitle(canvas, entry.DisplayTitle(), y);
    y = roundMm(y + 2 * L);
    canvas.MetText(0, y, FVPrintCaption("emulsion") + QStringLiteral(": ") + nom.Emulsion());
    canvas.MetText(50, y,
                   FVPrintCaption("temp") + QStringLiteral(": ") + TempToStr(nom.Temp()) + QStringLiteral(" °C"));
    canvas.MetText(100, y, FVPrintCaption("expire") + QStringLiteral(": ")
                               + (nom.HasExpire() ? shortDate(nom.Expire()) : QStringLiteral("---")));
    y = roundMm(y + 2 * L);

    canvas.MetText(0, y, FVPrintCaption("merkmal"));
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText(50, y, FVPrintCaption("wert"));
    canvas.MetText(70, y, FVPrintCaption("tolplus"));
    canvas.MetText(90, y, FVPrintCaption("tolminus"));
    canvas.MetText(110, y, FVPrintCaption("stufen"));
    const TFVFixedSteps &fixed = nom.FixedSteps();
    for (int k = 1; k <= 9; ++k) {
        const double ry = y + k * L;
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        canvas.MetText(0, ry, GetText(QStringLiteral("feat%1").arg(k)));
        canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        // Target and tolerances of a reference set are indexed from 0, so feature 1 is at 0;
        // computed features, as in PrintActBlock, are indexed from 1.
        canvas.MetText(50, ry, DensToStr(nom.Target().GetFeatures(k - 1)));
        canvas.MetText(70, ry, DensToStr(nom.Plus().GetFeatures(k - 1)));
        canvas.MetText(90, ry, DensToStr(nom.Minus().GetFeatures(k - 1)));
        // Two fixed steps per feature, from index 2k: the speed step of the
        // speed index sits at 16, the contrast step at 18.
        // 0 is no step, and neither is -1 (no value).
        const int a = 2 * k, b = 2 * k + 1;
        if (b < int(fixed.size())) {
            if (fixed[a] > 0)
                canvas.MetText(107, ry, QString::number(fixed[a]));
            if (fixed[b] > 0)
                canvas.MetText(113, ry, QString::number(fixed[b]));
        }
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetLine(0, y + L, 120, y + L);
    // The line at 110 runs through the middle of the last column and parts the two fixed steps,
    // centred at 107 and 113.
    for (double x : {40.0, 60.0, 80.0, 100.0, 110.0})
        canvas.MetLine(x, y, x, y + 10 * L);
    y = roundMm(y + 11 * L);
    return PrintNote(canvas, nom, y);
}

// Judges the measurement's features against its reference set. The features are computed with the
// set's fixed steps and the configuration's film kind, so the entry must carry both parents to
// give meaningful values.
double TFVFullPrintout::PrintActBlock(TQlMetCanvas &canvas, const TFullPageEntry &entry, const TFVAct &act, double y)
{
    PrintTitle(canvas, entry.DisplayTitle(), y);
    y = roundMm(y + 2 * L);
    const double top = y;
    PrintStepTable(canvas, act.Steps(), y);
    canvas.MetText(0, y + 37,
                   FVPrintCaption("temp") + QStringLiteral(": ") + TempToStr(act.Temp()) + QStringLiteral(" °C"));

    // Stands in when the entry has no reference set, so the code below can read targets and
    // tolerances without null checks. It must live as long as the reference nom, hence its place
    // at function level.
    TFVNom emptyNom;
    const TFVNom &nom = entry.ParentNom() ? *entry.ParentNom() : emptyNom;
    const int32_t filmKind = entry.ParentComb() ? entry.ParentComb()->FilmKind() : -1;
    TFVFeatures features;
    CalcFeatures(act.Steps(), nom.FixedSteps(), filmKind, features);

    y += 42;
    canvas.MetText(0, y, FVPrintCaption("merkmal"));
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText(40, y, GetLText(302));
    canvas.MetText(50, y, GetLText(303));
    canvas.MetText(60, y, GetLText(304));
    for (int k = 1; k <= 9; ++k) {
        const double ry = y + k * L;
        const int value = features.GetFeatures(k);
        const int target = nom.Target().GetFeatures(k - 1);
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        canvas.MetText(0, ry, GetText(QStringLiteral("feat%1").arg(k)));
        canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        // A feature or target without a value has no difference and no
        // tolerance verdict: -1 would read as a measured density.
        const bool judged = value >= 0 && target >= 0;
        const int d = value - target;
        const int minus = nom.Minus().GetFeatures(k - 1);
        const int plus = nom.Plus().GetFeatures(k - 1);
        // The box of a value out of tolerance goes under its text: drawn
        // over it, its filling would hide the very value to be seen.
        if (judged && ((minus >= 0 && d < -minus) || (plus >= 0 && d > plus)))
            canvas.MetRect(36, ry + 0.3, 44, ry + L - 0.2);
        canvas.MetText(40, ry, DensToStr(value));
        canvas.MetText(50, ry, DensToStr(target));
        if (!judged)
            continue;
        // The sign is drawn apart because DensToStr takes -1 for no value: a difference of -1
        // would come out as "*,**" instead of one hundredth. It also keeps the digits centred in
        // their column.
        if (d < 0) {
            canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
            canvas.MetText(55.5, ry, QStringLiteral("-"));
            canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        }
        canvas.MetText(60, ry, DensToStr(std::abs(d)));
    }
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetLine(34.5, y, 34.5, y + 10 * L);
    canvas.MetLine(44.5, y, 44.5, y + 10 * L);
    // The table ends 42 + 38.5 = 80.5 mm below top, just past the small curve's 80, so the curve
    // does not lengthen the block. Changing either height shifts what follows on the page.
    double bottom = y + 11 * L;
    if (StepCurve && !LargeCurves) {
        PrintCurve(canvas, act.Steps(), 80, top, canvas.XSize() - 3, top + 80);
        bottom = std::max(bottom, top + 80);
    }
    return PrintNote(canvas, act, bottom);
}

// x2 stays 3 mm inside the page so that the last step number, centred on
// the plot's right edge, is not cut.
void TFVFullPrintout::PrintCurve(TQlMetCanvas &canvas, const TFVSteps &steps, double x1, double y1, double x2,
                                 double y2)
{
    TKurve curve;
    curve.Steps().Assign(steps);
    curve.SetColor(Coloured ? QColor(255, 0, 0) : QColor(Qt::black));
    // Dividing by 100 turns hundredths into the unit of the axis, and the added 1 keeps its top
    // above the highest step. It must be set before the grid is drawn, which reads the same scale.
    curve.SetMaxGraphDensity(curve.GetMaxDensity() / 100 + 1);
    // Rounded once and used for grid and curve alike, so that the two lie exactly on each other.
    TQlChartRect r{int(roundMm(x1)), int(roundMm(y1)), int(roundMm(x2)), int(roundMm(y2))};
    FVPrintCurveGrid(canvas, r, false, curve.MaxGraphDensity());
    canvas.SetPenWidth(0.25);
    curve.SetPrintBounds(r);
    curve.Print(canvas, true, Coloured);
    // PrintPage sets the pen once for the whole page, so it is put back here; otherwise the lines
    // of the next block would keep the curve's width.
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
}

} // namespace Korv
