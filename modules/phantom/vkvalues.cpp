// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkvalues.h"

#include "datechart.h"
#include "mammogriddata.h"

#include "qldataset.h"
#include "vkprocs.h"
#include "vkrecords.h"

#include <cmath>

namespace Varm {

// ---- image contrast

double LogExposureOfDensity(const TVKSteps &steps, double d)
{
    // The first two neighbouring readings that bracket the density, the
    // wedge read from its base or from its top.
    int previous = -1;
    for (int i = 0; i <= 21; ++i) {
        if (steps.GetSteps(i) < 0)
            continue;
        if (previous >= 0) {
            const double low = steps.GetStepsF(previous);
            const double high = steps.GetStepsF(i);
            if ((low <= d && d <= high) || (high <= d && d <= low)) {
                // The density falls where a step has no reading to place it by.
                if (i - previous > 1)
                    return -1.0;
                const double fraction = high == low ? 0.5 : (d - low) / (high - low);
                const double x = previous + fraction;
                return 3.0 - x / 21.0 * 3.0;
            }
        }
        previous = i;
    }
    return 0.0;
}

double TVKAlSteps::BildkontrastNeu(const TVKSteps &steps21) const
{
    double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
    for (int i = 0; i < Count; ++i) {
        // A step without a reading has no density to place on the wedge:
        // no contrast, rather than one from the no-value marker.
        if (GetSteps(i) < 0)
            return -1.0;
        const double y = LogExposureOfDensity(steps21, GetStepsF(i));
        if (y < 0)
            return -1.0;
        const double x = 3.0 - i / 9.0 * 2.25;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    if (std::fabs(sxy) < 0.00001)
        return -1.0;
    const double det = 10.0 * sxx - sx * sx;
    if (det == 0.0)
        return -1.0;
    // Read from its thin or its thick end, the aluminium wedge has the same
    // contrast: the slope's sign only says which end came first.
    const double slope = std::fabs((10.0 * sxy - sx * sy) / det);
    return std::isfinite(slope) ? slope : -1.0;
}

// ---- tolerances

void TVKTol::Assign(const TVKTol &other)
{
    m_tol = other.m_tol;
}

double TVKTol::GetPlusValue(double ref) const
{
    return m_tol.GetPlusValue(ref);
}

double TVKTol::GetMinusValue(double ref) const
{
    return m_tol.GetMinusValue(ref);
}

TVKTols::TVKTols()
{
    for (auto &tol : m_tols)
        tol = std::make_unique<TVKTol>();
}

TVKTols::TVKTols(const TVKTols &source)
    : TVKTols()
{
    Assign(source);
}

void TVKTols::Assign(const TVKTols &other)
{
    for (int i = 0; i < Count; ++i)
        m_tols[i]->Assign(*other.m_tols[i]);
}

TVKTol *TVKTols::Tol(int no)
{
    return no >= 1 && no <= Count ? m_tols[no - 1].get() : nullptr;
}

const TVKTol *TVKTols::Tol(int no) const
{
    return no >= 1 && no <= Count ? m_tols[no - 1].get() : nullptr;
}

TQlTolColumns TVKTols::Columns()
{
    return VKTolTable().Columns([this](int index) { return &m_tols[size_t(index)]->Ql(); });
}

const TQlTolTable &VKTolTable()
{
    using R = TQlTolRule;
    // The image contrast reads its type; every other tolerance adds its
    // plus to and takes its minus from the target. Speed has no dialog row
    // of its own: it takes the LE row.
    static const TQlTolTable table("mat.db", TQlTolSides::AboveMinusOne, {
        {"MtODRef", 0, {159, "Optische Dichte im Referenzpunkt", "ComboBox1", "Edit1", "Edit5", false}, 0,
         QlTolDailyChart(0), R::PlainRelative},
        {"MtOD65", 3, {162, "Optische Dichte (65 mm)", "ComboBox4", "Edit4", "Edit8", false}, 0,
         QlTolWeeklyChart(3), R::PlainRelative},
        {"MtOD45", 2, {161, "Optische Dichte (45 mm)", "ComboBox3", "Edit3", "Edit7", false}, 0,
         QlTolWeeklyChart(2), R::PlainRelative},
        {"MtOD20", 1, {160, "Optische Dichte (20 mm)", "ComboBox2", "Edit2", "Edit6", false}, 0,
         QlTolWeeklyChart(1), R::PlainRelative},
        {"MtDmin", 4, {163, "Dmin", "ComboBox5", "Edit9", "Edit10", false}, 0, QlTolDailyChart(2), R::PlainRelative},
        {"MtLE", 6, {164, "LE", "ComboBox6", "Edit11", "Edit12", true}, 3, 0, R::PlainRelative},
        {"MtEmpfIdx", 8, {166, "Empfindlichkeitsindex", "ComboBox8", "Edit15", "Edit16", true}, 8, 0, R::PlainRelative},
        {"MtKontrastIdx", 9, {167, "KontrastIndex", "ComboBox9", "Edit17", "Edit18", true}, 9, 0, R::PlainRelative},
        {"MtrelEmpf", 10, {168, "relative Empfindlichkeit", "ComboBox10", "Edit19", "Edit20", true}, 5, 0,
         R::PlainRelative},
        {"MtLK", 7, {165, "LK", "ComboBox7", "Edit13", "Edit14", true}, 4, 0, R::PlainRelative},
        {"MtGradient", 11, {169, "mittlerer Gradient", "ComboBox11", "Edit21", "Edit22", true}, 6, 0, R::PlainRelative},
        {"MtD21", 5, {170, "Dichte Stufe 21", "ComboBox12", "Edit23", "Edit24", false}, 0, QlTolDailyChart(3),
         R::PlainRelative},
        {"MtSpeed", 6, {}, 10, 0, R::PlainRelative},
        {"MtGrad12", 13, {474, "mid. Gradien (Grad 1,2)", "ComboBox14", "Edit27", "Edit28", true}, 12, 0,
         R::PlainRelative},
        {"MtMgrad", 12, {473, "mean Gradient (Mgrad)", "ComboBox13", "Edit25", "Edit26", true}, 11, 0, R::PlainRelative},
        {"MtBildKontrast", 14, {21, "Bildkontrast", "ComboBox15", "Edit29", "Edit30", true}, 0, QlTolWeeklyChart(0),
         R::ByType},
    });
    return table;
}

QString VKTolPrefix(int no)
{
    return no >= 1 && no <= TVKTols::Count ? QString::fromLatin1(VKTolTable().Def(no - 1).column) : QString();
}

void ReadVKTols(QlDataSet &dataSet, TVKTols &tols)
{
    QlReadTolFields(dataSet, tols.Columns());
}

void WriteVKTols(QlDataSet &dataSet, const TVKTols &tols)
{
    TVKTols copy(tols);
    QlWriteTolFields(dataSet, copy.Columns());
}

void VKSetLimitLines(TDateChart &chart, double target, const TVKTol *tol, TQlTolRule rule)
{
    // The lines of both modules' charts: a side that is no limit neither
    // draws a line nor keeps a value another chart left there.
    QlMammoLimitLines(chart, target,
                      tol ? std::optional(QlTolLimits(tol->ToQl(), target, rule, VKTolTable().Sides())) : std::nullopt);
}

void VKSetTolLines(TDateChart &chart, double target, const TVKTols *tols, int no)
{
    const TVKTol *tol = tols && no >= 1 && no <= TVKTols::Count ? tols->Tol(no) : nullptr;
    VKSetLimitLines(chart, target, tol, tol ? VKTolTable().Def(no - 1).rule : TQlTolRule::PlainRelative);
}

} // namespace Varm
