// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVPROCS_H
#define QL_NVPROCS_H

#include <QString>

#include <cstdint>

class QWidget;

// Text and density routines of the DIN module.
namespace Norv {

// A negative density: "*,**" with the locale's separator; else the value
// with two decimals.
QString DensToStr(int32_t density);
// Two decimals, negative values included (differences).
QString RelDensToStr(int32_t density);
// The text as hundredths read exactly, digits beyond the second decimal cut
// off toward zero ("1,239" is 123); -1 when it is not a number.
int32_t StrToDens(const QString &text);

// Module texts by number in the current language ("## n ##" when missing or
// before the module has started), with the first "{1}" (and "{2}") replaced.
QString GetLText(int32_t id);
QString GetLSubText(int32_t id, const QString &s);
QString GetL2SubText(int32_t id, const QString &s1, const QString &s2);
// The text, or fallback when the language table lacks it.
QString GetLTextOr(int32_t id, const QString &fallback);
// a + t + b.
QString Get2SubText(const QString &t, const QString &a, const QString &b);

// The three contrast steps of the aluminium wedge (D4, D6, D7) that the
// reference, daily and weekly values keep: the caption of step 0 to 2 and
// the hint of its box in the program language.
constexpr int ContrastStepCount = 3;
QString ContrastStepCaption(int step);
QString ContrastStepHint(int step);

} // namespace Norv

#endif
