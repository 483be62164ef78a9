// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprocs.h"

#include "normeltglobals.h"
#include "nvtypes.h"
#include "qldensitytext.h"
#include "qlmodulelangcache.h"
#include "qlmoduletexts.h"

namespace Norv {

// Forwards density formatting and parsing to the shared routines, and serves the captions and
// hints of the wedge's contrast steps from one table. Densities are whole hundredths, so 123
// stands for 1,23.
QString DensToStr(int32_t density)
{
    return QlDensToStr(density);
}

QString RelDensToStr(int32_t density)
{
    return QlRelDensToStr(density);
}

int32_t StrToDens(const QString &text)
{
    return QlStrToDens(text, TQlDensDigits::Truncate);
}

QL_DEFINE_MODULE_TEXTS();

// The first argument ends up in the middle: t "-" with a "1" and b "2" gives "1-2".
QString Get2SubText(const QString &t, const QString &a, const QString &b)
{
    return a + t + b;
}

namespace {

// Each contrast step's place on the wedge, and its hint's number and
// German text.
struct TContrastStep
{
    int wedgeStep;
    int32_t hint;
    const char *german;
};
const TContrastStep ContrastSteps[ContrastStepCount] = {
    {4, 11703, "D4 (Hellste Kontraststufe)"},
    {6, 11704, "D6 (Zweitdunkelste Kontraststufe)"},
    {7, 11705, "D7 (Dunkelste Kontraststufe)"},
};

} // namespace

// step indexes the table directly and must be 0 to 2; step 1 gives "D6", not "D1".
QString ContrastStepCaption(int step)
{
    return QStringLiteral("D%1").arg(ContrastSteps[step].wedgeStep);
}

QString ContrastStepHint(int step)
{
    return GetLTextOr(ContrastSteps[step].hint, QString::fromUtf8(ContrastSteps[step].german));
}

} // namespace Norv
