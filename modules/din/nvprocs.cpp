// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprocs.h"

#include "normeltglobals.h"
#include "nvtypes.h"
#include "qldensitytext.h"
#include "qlmodulelangcache.h"
#include "qlmoduletexts.h"

namespace Norv {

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

QString Get2SubText(const QString &t, const QString &a, const QString &b)
{
    return a + t + b;
}

} // namespace Norv
