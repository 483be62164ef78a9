// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlmetcanvas.h"

#include <QPen>
#include <QStringList>

#include <algorithm>
#include <cmath>

// Draws a page laid out in millimetres on a target that works in device units. Positions go
// through ToDevice, which adds the border and scales, while text extents come back from the target
// and are turned into millimetres, so line breaking and shortening are decided in page units. Pen,
// brush, font and alignment are kept as state and read at each drawing call. The clip is kept too,
// so that MetTextRect can narrow it and then put it back. QlMetTextRectHeight repeats the line
// breaking of MetTextRect without drawing, so the two loops must change together.
TQlMetCanvas::TQlMetCanvas(TQlCanvas &target, double dotsPerMmX, double dotsPerMmY, const QRectF &printableMm)
    : m_target(target), m_dpmX(dotsPerMmX), m_dpmY(dotsPerMmY), m_printable(printableMm),
      m_font(MetFont(QStringLiteral("Arial"), 3.0))
{
}

int TQlMetCanvas::XSize() const
{
    // The small addition keeps rounding error from costing a millimetre: 169.9999999999 counts as
    // 170, while 170.6 still gives 170.
    return int(std::floor(m_printable.width() + 1e-9));
}

int TQlMetCanvas::YSize() const
{
    return int(std::floor(m_printable.height() + 1e-9));
}

QFont TQlMetCanvas::MetFont(const QString &family, double heightMm, int weight)
{
    QFont font(family);
    // 72 points to the inch; Qt's point size is the em height, as a negative
    // character height is on a printer.
    font.setPointSizeF(heightMm * 72.0 / 25.4);
    // The number is cast, not converted, so it must already be on QFont's own weight scale.
    font.setWeight(QFont::Weight(weight));
    font.setStyleStrategy(QFont::PreferQuality);
    return font;
}

QPointF TQlMetCanvas::ToDevice(double x, double y) const
{
    // The border is added before scaling because it is in millimetres too: x = 10 with a left
    // border of 20 at 4 dots per millimetre gives 120.
    return QPointF((m_printable.left() + x) * m_dpmX, (m_printable.top() + y) * m_dpmY);
}

QRectF TQlMetCanvas::ToDevice(double x1, double y1, double x2, double y2) const
{
    // Normalizing lets callers name any two opposite corners; the width and height never come out
    // negative.
    return QRectF(ToDevice(x1, y1), ToDevice(x2, y2)).normalized();
}

QPen TQlMetCanvas::CurrentPen() const
{
    QPen pen(m_penColor);
    // One resolution serves both directions, so a line is equally thick in device units whichever
    // way it runs. Width 0 stays 0, which Qt draws one pixel wide.
    pen.setWidthF(m_penWidth * m_dpmY);
    // Flat caps end a line exactly at its end points; QPen's default square cap would lengthen it
    // by half the pen width at both ends.
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QBrush TQlMetCanvas::CurrentBrush() const
{
    return m_brushColor.isValid() ? QBrush(m_brushColor) : QBrush(Qt::NoBrush);
}

void TQlMetCanvas::MetText(double x, double y, const QString &text)
{
    // The extent is in device units, so it is subtracted after the point has been converted:
    // right-aligned text 120 units wide at device x 400 starts at 280.
    const QSize extent = m_target.textExtent(text, m_font);
    QPointF origin = ToDevice(x, y);
    if (m_align & Qt::AlignRight)
        origin.rx() -= extent.width();
    else if (m_align & Qt::AlignHCenter)
        origin.rx() -= extent.width() / 2.0;
    if (m_align & Qt::AlignBottom)
        origin.ry() -= extent.height();
    m_target.drawText(origin, text, m_font, m_textColor);
}

void TQlMetCanvas::MetLine(double x1, double y1, double x2, double y2)
{
    m_target.drawLine(ToDevice(x1, y1), ToDevice(x2, y2), CurrentPen());
}

void TQlMetCanvas::MetRect(double x1, double y1, double x2, double y2)
{
    m_target.drawRect(ToDevice(x1, y1, x2, y2), CurrentPen(), CurrentBrush());
}

void TQlMetCanvas::MetEllipse(double x1, double y1, double x2, double y2)
{
    m_target.drawEllipse(ToDevice(x1, y1, x2, y2), CurrentPen(), CurrentBrush());
}

void TQlMetCanvas::ApplyClip(const std::optional<QRectF> &deviceRect)
{
    if (deviceRect)
        m_target.setClipRect(*deviceRect);
    else
        m_target.resetClip();
}

void TQlMetCanvas::MetClip(double x1, double y1, double x2, double y2)
{
    // A new clip replaces the earlier one; the two are not intersected.
    m_clip = ToDevice(x1, y1, x2, y2);
    ApplyClip(m_clip);
}

void TQlMetCanvas::CancelClip()
{
    m_clip.reset();
    ApplyClip(m_clip);
}

double TQlMetCanvas::MetTextWidth(const QString &text) const
{
    return xToMet(m_target.textExtent(text, m_font).width());
}

double TQlMetCanvas::MetTextHeight(const QString &text) const
{
    return yToMet(m_target.textExtent(text, m_font).height());
}

QString TQlMetCanvas::MetElided(const QString &text, double widthMm) const
{
    if (MetTextWidth(text) <= widthMm)
        return text;
    const QChar ellipsis(0x2026);
    // The longest start that fits with the ellipsis: the width grows with
    // the length, so halve the range.
    qsizetype low = 0;
    // Throughout the search, no length above high fits, and low is either 0 or a length that was
    // measured and fits.
    qsizetype high = text.size();
    while (low < high) {
        // Rounding up guarantees progress: with low 3 and high 4 it tries 4, whereas rounding down
        // would try 3 again and never end.
        const qsizetype mid = (low + high + 1) / 2;
        if (MetTextWidth(text.left(mid).trimmed() + ellipsis) <= widthMm)
            low = mid;
        else
            high = mid - 1;
    }
    // Length 0 is never measured in the loop, so the ellipsis alone still has to be checked here.
    if (low == 0 && MetTextWidth(QString(ellipsis)) > widthMm)
        return {};
    return text.left(low).trimmed() + ellipsis;
}

void TQlMetCanvas::MetTextRect(double x1, double y1, double x2, double y2, const QString &text)
{
    const double width = x2 - x1;
    QStringList lines;
    QString normalized = text;
    // The pair must be replaced before the single character, or each "\r\n" would turn into two
    // line breaks.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    for (const QString &paragraph : normalized.split(u'\n')) {
        QString line;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // The first word of a line is taken unmeasured, so a word that is too wide still gets
            // a line and no empty line precedes it.
            if (line.isEmpty() || MetTextWidth(candidate) <= width) {
                line = candidate;
            } else {
                lines << line;
                line = word;
            }
        }
        // This also runs for a paragraph without words, so an empty line in the text keeps its
        // place.
        lines << line;
    }

    const Qt::Alignment saved = m_align;
    // MetText reads the alignment from the member, and the loop below passes it top-left corners.
    m_align = Qt::AlignLeft | Qt::AlignTop;
    // The text's own rectangle, inside the clipping the page has set.
    const QRectF box = ToDevice(x1, y1, x2, y2);
    ApplyClip(m_clip ? box.intersected(*m_clip) : box);
    const double lineHeight = MetTextHeight(QStringLiteral("Mg"));
    // The lines that stand in the rectangle, all but the lowest part of
    // their line box (where only descenders reach), the first one always;
    // when some are left over, the last one shown ends with "…": the text
    // is never cut off unmarked.
    qsizetype shown = lines.size();
    // With a height of 10 and a line height of 4, (10 - 3.4) / 4 = 1.65 gives 1 + 1 = 2 lines; a
    // third would need 11.4. A line height of 0 skips the division and keeps all lines.
    if (lineHeight > 0)
        shown = std::min(shown, std::max<qsizetype>(
                                    1, qsizetype(std::floor((y2 - y1 - 0.85 * lineHeight) / lineHeight + 1e-6)) + 1));
    const QChar ellipsis(0x2026);
    double y = y1;
    for (qsizetype i = 0; i < shown; ++i) {
        QString line = lines.at(i);
        if (i == shown - 1 && shown < lines.size()) {
            while (!line.isEmpty() && MetTextWidth(line + ellipsis) > width)
                line.chop(1);
            line = line.trimmed() + ellipsis;
        }
        // A word wider than the rectangle ends with "…" at its edge.
        line = MetElided(line, width);
        // An empty line draws nothing but still moves y down.
        if (!line.isEmpty())
            MetText(x1, y, line);
        y += lineHeight;
    }
    // m_clip was not changed above, so this restores the page's clip, or removes clipping when
    // there is none.
    ApplyClip(m_clip);
    m_align = saved;
}

double QlMetTextRectHeight(const TQlMetCanvas &canvas, double width, const QString &text)
{
    // Splitting an empty string still yields one paragraph, which would count as a line.
    if (text.isEmpty())
        return 0.0;
    int lines = 0;
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(u'\r', u'\n');
    for (const QString &paragraph : normalized.split(u'\n')) {
        QString line;
        // Starts at 1 because even a paragraph without words takes a line: "a", an empty line and
        // "b" make 3 lines, 12 mm at a line height of 4.
        int count = 1;
        for (const QString &word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && canvas.MetTextWidth(candidate) > width) {
                ++count;
                line = word;
            } else {
                line = candidate;
            }
        }
        lines += count;
    }
    return lines * canvas.MetTextHeight(QStringLiteral("Mg"));
}
