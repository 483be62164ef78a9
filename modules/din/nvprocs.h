// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVPROCS_H
#define QL_NVPROCS_H

#include <QString>

#include <cstdint>

class QPainter;
class QWidget;

// Text and density routines of the DIN module.
namespace Norv {

// Text and lines on a painter (the sheets and curve frames), in its current
// font and pen. The measures are 0 when the painter is not active.
int32_t TextWidth(QPainter *dc, const QString &text);
int32_t TextHeight(QPainter *dc, const QString &text);
// The text with its top-left corner at (x, y).
void TextOutS(QPainter *dc, int32_t x, int32_t y, const QString &text);
void Line(QPainter *dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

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
// a + t + b.
QString Get2SubText(const QString &t, const QString &a, const QString &b);

} // namespace Norv

#endif
