// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnomdocprintout.h"

#include "fvfeatures.h"
#include "fvnomcalculation.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"

#include "../../lib/qlmetcanvas.h"
#include "../../platform/qldatabase.h"
#include "../../platform/qldataset.h"
#include "../../platform/qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace Korv {

namespace {

// Prints a one-page record of how a reference value was determined. CalcPageCount has to run
// before PrintPage: it loads the documentation rows of NomID, sorts the measurements into a
// previous and a new pack, and has ReadPack recompute their features and sums through three lookup
// tables kept open by the object. PrintPage then draws from those packs alone, with the previous
// pack's rows delegated to PrintPack. The figures come from the records as they stand when
// CalcPageCount runs, not from a stored result.
const QString DbName = QStringLiteral("Quil3");

// The table's first row, 4 mm per measurement row below it.
constexpr double TableTop = 70.0;
// Measurement row k is printed at R + 4 * k, so the first one starts at 86 and the tenth at 122.
constexpr double R = 82.0;
// An eleventh row would start at 126, beyond the rule at R + 43 = 125 that opens the results.
// Further measurements are not printed but still count in the sums and means.
constexpr int MaxRows = 10;

QString Text(const char *key)
{
    return GetText(QString::fromLatin1(key));
}

QString DateText(double day)
{
    return QlDayText(day);
}

// A fixed-step cell, centred on x; the left/top alignment is restored.
void StepCell(TQlMetCanvas &canvas, double x, double y, const QString &text)
{
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText(x, y, text);
    // Callers go on printing left-aligned cells after a step cell without setting the alignment
    // again.
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
}

QString StepText(int step)
{
    // A number outside 1 to 20 gives an empty text, which ReadPack uses to tell whether a step is
    // present.
    return step >= 1 && step <= 20 ? QString::number(step) : QString();
}

} // namespace

int TFVNomDocPack::Mean8() const
{
    // -1 for an empty pack makes NewTarget answer "no value"; FVRoundMean with n = 0 would return
    // the sum 0, which passes as a value.
    return lines.isEmpty() ? -1 : FVRoundMean(sum8, int(lines.size()));
}

int TFVNomDocPack::Mean9() const
{
    return lines.isEmpty() ? -1 : FVRoundMean(sum9, int(lines.size()));
}

TFVNomDocPrintout::TFVNomDocPrintout()
    : m_actLookup(std::make_unique<QlTable>(DbName, QStringLiteral("fvact"))),
      m_combLookup(std::make_unique<QlTable>(DbName, QStringLiteral("fvcomb"))),
      m_nomLookup(std::make_unique<QlTable>(DbName, QStringLiteral("fvnom")))
{
    // Opened once and kept open, because ReadPack looks up records in all three for each
    // measurement.
    m_actLookup->open();
    m_combLookup->open();
    m_nomLookup->open();
}

// Destroying the unique_ptr members needs the complete QlTable type, which is known here.
TFVNomDocPrintout::~TFVNomDocPrintout() = default;

namespace {

// Mirrors the overlap formula of the determination on the means of the printed packs: target 150,
// new mean 142 and previous mean 147 give 145. A negative input stands for "no value" and makes
// the result -1.
int NewTarget(int target, int newMean, int prevMean)
{
    if (target < 0 || newMean < 0 || prevMean < 0)
        return -1;
    return target + newMean - prevMean;
}

} // namespace

int TFVNomDocPrintout::NewTarget8() const
{
    return NewTarget(m_prev.target8, m_new.Mean8(), m_prev.Mean8());
}

int TFVNomDocPrintout::NewTarget9() const
{
    return NewTarget(m_prev.target9, m_new.Mean9(), m_prev.Mean9());
}

int TFVNomDocPrintout::CalcPageCount()
{
    // Everything a previous call collected is reset, so the object can be used again with another
    // NomID.
    m_prev = TFVNomDocPack();
    m_new = TFVNomDocPack();
    m_overlap = false;
    m_hasComb = false;
    m_location.clear();
    m_machine.clear();
    m_devTime.clear();

    QlQuery rows(DbName);
    // Sorting by the reference value's date first keeps the measurements of one pack together and
    // puts the older pack in front, which the split below relies on. The ID settles equal dates.
    rows.setSql(QStringLiteral("select NdFkAID, NdParentNID, NdOverlap from fvnomdoc where NdFkNID=:nid: "
                               "order by NdNomDate, NdActDate, NdFkAID"));
    rows.setParam(0, NomID);
    rows.open();
    struct DocRow
    {
        int32_t actId;
        int32_t parent;
    };
    // The rows are collected first because the split needs m_overlap, which is known only after
    // the last row has been read.
    QVector<DocRow> docRows;
    for (rows.first(); !rows.eof(); rows.next()) {
        docRows.append({rows.field(0).asInteger(), rows.field(1).asInteger()});
        m_overlap = rows.field(2).asInteger() == 1;   // the last row's flag counts
    }
    // Without overlap every row is a measurement of the new pack: they all
    // share one reference record, and splitting at a change of it would put
    // them all into the previous pack and print an empty determination.
    bool changed = !m_overlap;
    // Once the parent changes, all later rows go to the new pack. With overlap and parents 7, 7, 9
    // the first two measurements land in m_prev and the third in m_new.
    for (int i = 0; i < docRows.size(); ++i) {
        if (i > 0 && docRows[i].parent != docRows[i - 1].parent)
            changed = true;
        (changed ? m_new : m_prev).actIds.append(docRows[i].actId);
    }
    // The order matters: the processor details come from the first measurement that can be read,
    // so with overlap the previous pack has precedence.
    ReadPack(m_prev);
    ReadPack(m_new);
    return 1;
}

void TFVNomDocPrintout::ReadPack(TFVNomDocPack &pack)
{
    for (int32_t actId : pack.actIds) {
        // A measurement whose own record, reference value or film combination is not found is left
        // out completely and does not count in the divisor of the means either.
        if (!m_actLookup->findKey({actId}))
            continue;
        TFVAct act;
        act.ReadFields(*m_actLookup);
        if (!m_nomLookup->findKey({act.ParentID()}))
            continue;
        TFVNom nom;
        nom.ReadFields(*m_nomLookup);
        if (!m_combLookup->findKey({act.ParentCombID()}))
            continue;
        TFVComb comb;
        comb.ReadFields(*m_combLookup);

        TFVFeatures features;
        // Uses the fixed steps of the measurement's own reference value, so the two packs may be
        // evaluated with different steps.
        CalcFeatures(act.Steps(), nom.FixedSteps(), comb.FilmKind(), features);
        TFVNomDocLine line;
        line.actId = actId;
        line.date = act.Date();
        // Computed features sit at the index of their number, unlike the targets read further
        // down.
        line.feat8 = features.GetFeatures(8);
        line.feat9 = features.GetFeatures(9);
        const TFVFixedSteps &fs = nom.FixedSteps();
        line.step8 = StepText(fs[FVSpeedStepIndex]);
        const QString a = StepText(fs[FVContrastStepIndex]);
        const QString b = StepText(fs[FVSpeedStepCopyIndex]);
        // Both steps give a text such as "14 - 10"; if one is missing the other stands alone,
        // without the dash.
        line.step9 = !a.isEmpty() && !b.isEmpty() ? a + QStringLiteral(" - ") + b : a + b;
        // A value that cannot be computed (-1) must not lower the sum; the
        // mean still divides by every measurement, as the determination did.
        if (line.feat8 > 0)
            pack.sum8 += line.feat8;
        if (line.feat9 > 0)
            pack.sum9 += line.feat9;
        // Appended even if both features are missing, because the number of lines is the divisor
        // of the means.
        pack.lines.append(line);

        // The first measurement that can be read supplies the reference data for the whole pack;
        // the ID set here keeps later ones from replacing it.
        if (pack.nomId < 0) {
            pack.nomId = nom.ID();
            pack.emulsion = nom.Emulsion();
            // A date counts only with both the flag and a positive value; otherwise the page shows
            // "---".
            pack.hasExpire = nom.HasExpire() && nom.Expire() > 0;
            pack.expire = nom.Expire();
            // Targets hold feature k at index k - 1.
            pack.target8 = nom.Target().GetFeatures(7);
            pack.target9 = nom.Target().GetFeatures(8);
        }
        if (!m_hasComb) {
            m_hasComb = true;
            m_location = comb.Location();
            m_machine = comb.Machine();
            m_devTime = comb.DevTime();
        }
    }
}

// Draws the row labels and two column groups, whose left edges are x8 and x9. Within a group the
// date starts at one e, the value at three, and the step is centred on five.
void TFVNomDocPrintout::PrintPack(TQlMetCanvas &canvas, const TFVNomDocPack &pack, double x8, double x9, double e)
{
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    for (int k = 1; k <= pack.lines.size() && k <= MaxRows; ++k) {
        const TFVNomDocLine &line = pack.lines[k - 1];
        const double y = R + 4 * k;
        canvas.MetText(0, y, QString::number(k) + QStringLiteral(". ") + Text("messung"));
        canvas.MetText(x8 + e, y, DateText(line.date));
        canvas.MetText(x8 + 3 * e, y, DensToStr(line.feat8));
        StepCell(canvas, x8 + 5 * e, y, line.step8);
        canvas.MetText(x9 + e, y, DateText(line.date));
        canvas.MetText(x9 + 3 * e, y, DensToStr(line.feat9));
        StepCell(canvas, x9 + 5 * e, y, line.step9);
    }
}

void TFVNomDocPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    const QFont normal = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 400);
    QFont underlined = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 2.5, 700);
    underlined.setUnderline(true);
    const QFont title = TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.5, 700);

    const int w = canvas.XSize();
    // The left third holds the labels, the rest four groups of about a sixth of the width each.
    // For a width of 180 the edges are 60, 90, 120 and 150, and e is 5.
    const double c1 = std::round(w / 3.0);
    const double c2 = std::round(w / 2.0);
    const double c3 = std::round(2.0 * w / 3.0);
    const double c4 = std::round(5.0 * w / 6.0);
    const double e = (c2 - c1) / 6.0;

    canvas.SetPenWidth(0.25);
    canvas.SetPenColor(Qt::black);
    canvas.SetBrushColor(QColor());
    canvas.SetTextColor(Qt::black);
    canvas.SetFont(normal);

    // Header and footer.
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, 0, InstName);
    canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
    canvas.MetText(w, 0, Text("page") + QStringLiteral(" ") + QString::number(pageNo) + QStringLiteral("/")
                             + QString::number(pageCount));
    canvas.MetLine(0, 4, w, 4);
    FVPrintFooter(canvas);

    // Title.
    canvas.SetFont(title);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignBottom);
    canvas.MetText(0, 19.5, Text("bezugswertermittlung"));

    // Institution.
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(underlined);
    canvas.MetText(0, 24, FVPrintLabel("institut"));
    canvas.MetText(0, 28, FVPrintLabel("ort"));
    canvas.SetFont(normal);
    canvas.MetText(2 * e, 24, InstName);
    canvas.MetText(2 * e, 28, InstAddr1);
    canvas.MetText(2 * e, 32, InstAddr2);
    canvas.MetText(2 * e, 36, InstAddr3);

    // Processor.
    if (m_hasComb) {
        // m_hasComb is false when no measurement could be read; the processor block is then left
        // out.
        canvas.SetFont(underlined);
        canvas.MetText(c1, 24, Text("entwmaschinelong"));
        canvas.MetText(c1, 28, FVPrintLabel("standort"));
        canvas.MetText(c1, 44, FVPrintLabel("typ"));
        canvas.MetText(c1, 48, FVPrintLabel("durchlaufzeit"));
        canvas.SetFont(normal);
        // The pair \r\n comes first in the pattern, so it counts as one line break and produces no
        // empty line in between.
        const QStringList location = m_location.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
        // Four lines fill the heights 28 to 40; a fifth would fall on the type label at 44.
        for (int i = 0; i < location.size() && i < 4; ++i)
            canvas.MetText(c1 + 4 * e, 28 + 4 * i, location[i]);
        canvas.MetText(c1 + 4 * e, 44, m_machine);
        canvas.MetText(c1 + 4 * e, 48, m_devTime + QStringLiteral(" s"));
    }

    // The film packs.
    canvas.SetFont(normal);
    auto packLine = [&](double y, const char *key, const TFVNomDocPack &pack) {
        canvas.MetText(0, y, FVPrintLabel(key));
        canvas.MetText(c1 - 4 * e, y, pack.emulsion);
        canvas.MetText(c1, y, FVPrintLabel("expire"));
        canvas.MetText(c1 + 4 * e, y, pack.hasExpire ? DateText(pack.expire) : QStringLiteral("---"));
    };
    if (m_overlap)
        packLine(58, "bisheremulsion", m_prev);
    // Stays at height 62 without overlap too, leaving the line above it empty.
    packLine(62, "neueemulsion", m_new);

    // Table heads and rules.
    canvas.SetPenWidth(0.5);
    canvas.MetLine(c1, TableTop, w, TableTop);
    canvas.MetLine(c1, R, w, R);
    // Runs from the left margin, unlike the rules above, because the result labels stand in the
    // left third.
    canvas.MetLine(0, R + 43, w, R + 43);
    // The pack columns part below the feature heads, so that a head spans
    // both packs of its feature.
    for (double x : {c1, c3})
        canvas.MetLine(x, TableTop, x, R + 68);
    for (double x : {c2, c4})
        canvas.MetLine(x, TableTop + 4, x, R + 68);
    canvas.MetLine(w, TableTop, w, R + 68);
    canvas.SetPenWidth(0.25);
    canvas.MetLine(c1, TableTop + 4, w, TableTop + 4);
    canvas.SetFont(underlined);
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    canvas.MetText((c1 + c3) / 2, TableTop + 0.5, FVPrintCaption("feat8"));
    canvas.MetText((c3 + w) / 2, TableTop + 0.5, FVPrintCaption("feat9"));
    canvas.SetFont(normal);
    const double groups[4] = {c1, c2, c3, c4};
    for (int g = 0; g < 4; ++g) {
        const double x = groups[g];
        const double next = g < 3 ? groups[g + 1] : w;
        canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        // Even groups belong to the previous pack and odd ones to the new pack, matching c1 and c3
        // against c2 and c4 in the rows below.
        canvas.MetText((x + next) / 2, TableTop + 4.5, FVPrintCaption(g % 2 == 0 ? "bisherige" : "neue"));
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        canvas.MetText(x + e, TableTop + 8.5, FVPrintCaption("date"));
        canvas.MetText(x + 3 * e, TableTop + 8.5, FVPrintCaption("wert"));
        // Steps are centred on their column: "14 - 10" of the last group
        // would run past the page's edge if it started there.
        canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        canvas.MetText(x + 5 * e, TableTop + 8.5, FVPrintCaption("stufe"));
    }

    // Rows.
    if (m_overlap) {
        PrintPack(canvas, m_prev, c1, c3, e);
    } else {
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        canvas.MetText(c1 + 3 * e, R + 4, QStringLiteral("---"));
        canvas.MetText(c3 + 3 * e, R + 4, QStringLiteral("---"));
    }
    // The new pack's rows below the previous pack's, so that neither hides
    // the other's row labels.
    {
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        const int prevRows = m_overlap ? int(std::min<qsizetype>(m_prev.lines.size(), MaxRows)) : 0;
        for (int k = 1; k <= m_new.lines.size() && k <= MaxRows; ++k) {
            const TFVNomDocLine &line = m_new.lines[k - 1];
            // Both packs use the same row heights and differ only in their columns.
            const double y = R + 4 * k;
            // PrintPack has already labelled the first prevRows rows. With 3 previous and 5 new
            // measurements, only labels 4 and 5 are added here.
            if (k > prevRows)
                canvas.MetText(0, y, QString::number(k) + QStringLiteral(". ") + Text("messung"));
            canvas.MetText(c2 + e, y, DateText(line.date));
            canvas.MetText(c2 + 3 * e, y, DensToStr(line.feat8));
            StepCell(canvas, c2 + 5 * e, y, line.step8);
            canvas.MetText(c4 + e, y, DateText(line.date));
            canvas.MetText(c4 + 3 * e, y, DensToStr(line.feat9));
            StepCell(canvas, c4 + 5 * e, y, line.step9);
        }
    }

    // Results.
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.MetText(0, R + 44, Text("summe"));
    canvas.MetText(0, R + 48, Text("mittelwert"));
    auto value = [&](double x, double y, const QString &text) { canvas.MetText(x + 3 * e, y, text); };
    auto sums = [&](const TFVNomDocPack &pack, double x8, double x9) {
        value(x8, R + 44, DensToStr(pack.sum8));
        value(x9, R + 44, DensToStr(pack.sum9));
        // An empty pack shows its sum but no mean, since Mean8 and Mean9 would give -1.
        if (!pack.lines.isEmpty()) {
            value(x8, R + 48, DensToStr(pack.Mean8()));
            value(x9, R + 48, DensToStr(pack.Mean9()));
        }
    };
    // The new pack keeps its columns in both cases; without overlap the previous pack's columns
    // get dashes instead.
    sums(m_new, c2, c4);
    if (m_overlap) {
        sums(m_prev, c1, c3);
        canvas.MetText(0, R + 52, Text("bisherbezug"));
        canvas.MetText(0, R + 56, Text("plusneumittel"));
        canvas.MetText(0, R + 60, Text("minusaltmittel"));
        canvas.SetFont(underlined);
        canvas.MetText(0, R + 64, Text("neuebezug"));
        canvas.SetFont(normal);
        // The correction is laid out as a sum down the new pack's columns: previous target, plus
        // new mean, minus previous mean, then the new target.
        value(c2, R + 52, DensToStr(m_prev.target8));
        value(c4, R + 52, DensToStr(m_prev.target9));
        value(c2, R + 56, DensToStr(m_new.Mean8()));
        value(c4, R + 56, DensToStr(m_new.Mean9()));
        value(c2, R + 60, DensToStr(m_prev.Mean8()));
        value(c4, R + 60, DensToStr(m_prev.Mean9()));
        canvas.SetFont(underlined);
        // Recomputed from the figures printed above it, not read from the targets stored with the
        // reference value.
        value(c2, R + 64, DensToStr(NewTarget8()));
        value(c4, R + 64, DensToStr(NewTarget9()));
        canvas.SetFont(normal);
    } else {
        for (double x : {c1, c3}) {
            value(x, R + 44, QStringLiteral("---"));
            value(x, R + 48, QStringLiteral("---"));
        }
    }
}

} // namespace Korv
