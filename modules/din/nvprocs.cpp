// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprocs.h"

#include "normeltglobals.h"
#include "nvtypes.h"
#include "qldensitytext.h"
#include "qlmodulelangcache.h"

#include <QFontMetrics>
#include <QPainter>

namespace Norv {

int32_t TextWidth(QPainter *dc, const QString &text)
{
    if (!dc || !dc->isActive())
        return 0;
    return dc->fontMetrics().horizontalAdvance(text);
}

int32_t TextHeight(QPainter *dc, const QString &text)
{
    if (!dc || !dc->isActive())
        return 0;
    return dc->fontMetrics().boundingRect(text).height() > 0 ? dc->fontMetrics().height() : 0;
}

void TextOutS(QPainter *dc, int32_t x, int32_t y, const QString &text)
{
    if (!dc || !dc->isActive())
        return;
    dc->drawText(x, y + dc->fontMetrics().ascent(), text);
}

void Line(QPainter *dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (!dc || !dc->isActive())
        return;
    dc->drawLine(x1, y1, x2, y2);
}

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

QString GetLText(int32_t id)
{
    if (!LC)
        return QStringLiteral("## %1 ##").arg(id);
    return LC->GetText(id);
}

QString GetLSubText(int32_t id, const QString &s)
{
    return QlSubText(GetLText(id), s);
}

QString GetL2SubText(int32_t id, const QString &s1, const QString &s2)
{
    return QlSub2Text(GetLText(id), s1, s2);
}

QString Get2SubText(const QString &t, const QString &a, const QString &b)
{
    return a + t + b;
}

} // namespace Norv
