// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkvalues.h"

#include "datechart.h"

#include "qldataset.h"
#include "qlexception.h"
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
    m_typ = other.m_typ;
    m_minus = other.m_minus;
    m_plus = other.m_plus;
}

TQlTol TVKTol::ToQl() const
{
    TQlTol tol;
    tol.Plus = m_plus;
    tol.Minus = m_minus;
    tol.Typ = m_typ;
    return tol;
}

double TVKTol::GetPlusValue(double ref) const
{
    return ToQl().GetPlusValue(ref);
}

double TVKTol::GetMinusValue(double ref) const
{
    return ToQl().GetMinusValue(ref);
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

QString VKTolPrefix(int no)
{
    static const char *const prefixes[TVKTols::Count] = {
        "MtODRef", "MtOD65", "MtOD45", "MtOD20", "MtDmin", "MtLE", "MtEmpfIdx", "MtKontrastIdx",
        "MtrelEmpf", "MtLK", "MtGradient", "MtD21", "MtSpeed", "MtGrad12", "MtMgrad", "MtBildKontrast"};
    return no >= 1 && no <= TVKTols::Count ? QString::fromLatin1(prefixes[no - 1]) : QString();
}

void ReadVKTols(QlDataSet &dataSet, TVKTols &tols)
{
    for (int no = 1; no <= TVKTols::Count; ++no) {
        const QString prefix = VKTolPrefix(no);
        TVKTol &tol = *tols.Tol(no);
        switch (dataSet.fieldByName(prefix + u'T').asInteger()) {
        case 0:
            tol.SetTyp(ttPercent);
            break;
        case 1:
            tol.SetTyp(ttAbsolute);
            break;
        case 2:
            tol.SetTyp(ttRelative);
            break;
        default:
            break;   // an unknown code keeps the kind
        }
        tol.SetMinus(dataSet.fieldByName(prefix + u'M').asInteger() / 100.0);
        tol.SetPlus(dataSet.fieldByName(prefix + u'P').asInteger() / 100.0);
    }
}

namespace {

int storedLimit(double value)
{
    const double rounded = std::nearbyint(value * 100.0);
    if (!std::isfinite(rounded) || rounded < -2147483648.0 || rounded > 2147483647.0)
        throw QlException(QStringLiteral("Range check error: %1 is not a tolerance.").arg(value));
    return int(rounded);
}

} // namespace

void WriteVKTols(QlDataSet &dataSet, const TVKTols &tols)
{
    for (int no = 1; no <= TVKTols::Count; ++no) {
        const QString prefix = VKTolPrefix(no);
        const TVKTol &tol = *tols.Tol(no);
        const int code = tol.Typ() == ttPercent ? 0 : tol.Typ() == ttRelative ? 2 : 1;
        dataSet.fieldByName(prefix + u'T').setAsInteger(code);
        dataSet.fieldByName(prefix + u'M').setAsInteger(storedLimit(tol.Minus()));
        dataSet.fieldByName(prefix + u'P').setAsInteger(storedLimit(tol.Plus()));
    }
}

void VKSetLimitLines(TDateChart &chart, double target, const TVKTol *tol, bool byType)
{
    chart.SetTargetValue(target);
    if (!tol)
        return;
    TChartLimits sides;
    if (tol->Plus() > -1.0) {
        sides |= clUpper;
        chart.SetUpperLimitValue(byType ? tol->GetPlusValue(target) : target + tol->Plus());
    }
    if (tol->Minus() > -1.0) {
        sides |= clLower;
        chart.SetLowerLimitValue(byType ? tol->GetMinusValue(target) : target - tol->Minus());
    }
    chart.SetLimits(sides);
}

} // namespace Varm
