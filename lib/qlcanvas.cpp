// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlcanvas.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>

// Converts between packed colour values and QColor, and carries out or records drawing calls. The
// painter canvas sets the pen, brush or font a call needs on the caller's QPainter just before it
// draws. The recording canvas appends one TQlCanvasOp per drawing or clipping call instead, and
// lines() later turns the list into text through toString and the small formatting helpers. Both
// measure text themselves, one with real font metrics and one with a fixed character size, so
// layout code gets an extent without drawing.
QColor QlColorFromBGR(quint32 value)
{
    // Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. The top byte is
    // ignored.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

QColor QlColorFromARGB(quint32 value)
{
    return QColor::fromRgba(value);
}

quint32 QlColorToBGR(const QColor &color)
{
    // rgb() answers 8-bit channels whatever colour model the QColor uses; red 255, green 128, blue
    // 0 packs to 0x000080FF.
    const QRgb rgb = color.rgb();
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16);
}

TQlCanvas::~TQlCanvas() = default;

void TQlCanvas::drawPolygon(const QPolygonF &points, const QPen &pen, const QBrush &)
{
    if (points.isEmpty())
        return;
    // Works on a copy with the first point repeated at the end, so three corners become four
    // points and the polyline draws the last side too. A polygon that is closed already gets no
    // extra point.
    QPolygonF closed = points;
    if (closed.first() != closed.last())
        closed << closed.first();
    drawPolyline(closed, pen);
}

// ---- TQlPainterCanvas ------------------------------------------------------

TQlPainterCanvas::TQlPainterCanvas(QPainter &painter, const QSize &size)
    : m_painter(painter), m_size(size), m_hadClip(painter.hasClipping())
{
    if (m_size.isEmpty() && painter.device())
        m_size = QSize(painter.device()->width(), painter.device()->height());
    // The path is in the painter's coordinates at this moment. resetClip sets it again under the
    // transformation of that later time, so a caller that moves or scales the painter in between
    // would move the clip with it.
    if (m_hadClip)
        m_initialClip = painter.clipPath();
}

QSize TQlPainterCanvas::size() const
{
    return m_size;
}

QSize TQlPainterCanvas::textExtent(const QString &text, const QFont &font) const
{
    // Measured for the painter's device, so that a point-sized font has the
    // extent it gets on a 96-dpi bitmap or a 600-dpi printer alike.
    const QFontMetrics metrics(font, m_painter.device());
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

void TQlPainterCanvas::drawLine(const QPointF &from, const QPointF &to, const QPen &pen)
{
    m_painter.setPen(pen);
    m_painter.drawLine(from, to);
}

void TQlPainterCanvas::drawPolyline(const QPolygonF &points, const QPen &pen)
{
    m_painter.setPen(pen);
    m_painter.drawPolyline(points);
}

void TQlPainterCanvas::drawRect(const QRectF &rect, const QPen &pen, const QBrush &brush)
{
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
    m_painter.drawRect(rect);
}

void TQlPainterCanvas::drawEllipse(const QRectF &box, const QPen &pen, const QBrush &brush)
{
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
    m_painter.drawEllipse(box);
}

void TQlPainterCanvas::drawPolygon(const QPolygonF &points, const QPen &pen, const QBrush &brush)
{
    m_painter.setPen(pen);
    m_painter.setBrush(brush);
    m_painter.drawPolygon(points);
}

void TQlPainterCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_painter.fillRect(rect, color);
}

void TQlPainterCanvas::drawText(const QPointF &origin, const QString &text, const QFont &font,
                               const QColor &color, qreal angle)
{
    // translate and rotate add to the painter's transformation; without save and restore every
    // later call would be drawn shifted and turned.
    m_painter.save();
    m_painter.setFont(font);
    m_painter.setPen(color);
    m_painter.translate(origin);
    // QPainter turns clockwise for positive angles (its y axis points down).
    m_painter.rotate(-angle);
    const QFontMetricsF metrics(font, m_painter.device());
    // QPainter puts the baseline at the given point, so the ascent moves the line box's top to
    // origin. At angle 90 this shift runs to the right on screen, because the axes are already
    // turned.
    m_painter.drawText(QPointF(0, metrics.ascent()), text);
    m_painter.restore();
}

void TQlPainterCanvas::setClipRect(const QRectF &rect)
{
    // Replaces the current clip instead of cutting it down, so a second rectangle does not have to
    // lie inside the first, nor inside the initial clip.
    m_painter.setClipRect(rect);
}

void TQlPainterCanvas::resetClip()
{
    if (m_hadClip)
        m_painter.setClipPath(m_initialClip);
    else
        m_painter.setClipping(false);
}

// ---- TQlRecordingCanvas ----------------------------------------------------

namespace {

// Twelve significant digits without trailing zeros: 50.0 gives 50, and 0.1 + 0.2 gives 0.3 without
// the rounding noise of a double.
QString num(qreal value)
{
    return QString::number(value, 'g', 12);
}

QString point(const QPointF &p)
{
    return num(p.x()) + QLatin1Char(',') + num(p.y());
}

QString edges(const QRectF &r)
{
    return num(r.left()) + QLatin1Char(',') + num(r.top()) + QLatin1Char(',') + num(r.right())
           + QLatin1Char(',') + num(r.bottom());
}

QString colour(const QColor &c)
{
    if (!c.isValid())
        return QStringLiteral("none");
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

QString penText(const TQlCanvasOp &op)
{
    return colour(op.color) + QStringLiteral(" w") + num(op.width);
}

// An invalid QColor stands for no outline, which colour() writes as none. The pen width is
// recorded all the same, so such an op reads none w1 for a pen of width 1.
QColor penColour(const QPen &pen)
{
    return pen.style() == Qt::NoPen ? QColor() : pen.color();
}

QColor brushColour(const QBrush &brush)
{
    return brush.style() == Qt::NoBrush ? QColor() : brush.color();
}

}

QString TQlCanvasOp::toString() const
{
    switch (kind) {
    case Line:
        return QStringLiteral("line %1 %2 %3").arg(point(points.value(0)), point(points.value(1)), penText(*this));
    case Polyline: {
        QStringList parts;
        for (const QPointF &p : points)
            parts << point(p);
        return QStringLiteral("polyline %1 %2").arg(parts.join(QLatin1Char(' ')), penText(*this));
    }
    case Rect:
        return QStringLiteral("rect %1 %2 brush %3").arg(edges(rect), penText(*this), colour(brush));
    case Ellipse:
        return QStringLiteral("ellipse %1 %2 brush %3").arg(edges(rect), penText(*this), colour(brush));
    case Fill:
        return QStringLiteral("fill %1 %2").arg(edges(rect), colour(color));
    case Text: {
        // All three texts go into one arg call, so a marker such as %3 inside the drawn text stays
        // as it is.
        QString out = QStringLiteral("text %1 \"%2\" %3").arg(point(points.value(0)), text, colour(color));
        if (angle != 0)
            out += QStringLiteral(" a") + num(angle);
        return out;
    }
    case Polygon: {
        QStringList parts;
        for (const QPointF &p : points)
            parts << point(p);
        return QStringLiteral("polygon %1 %2 brush %3").arg(parts.join(QLatin1Char(' ')), penText(*this), colour(brush));
    }
    case Clip:
        return QStringLiteral("clip ") + edges(rect);
    case ResetClip:
        return QStringLiteral("noclip");
    }
    return QString();
}

TQlRecordingCanvas::TQlRecordingCanvas(const QSize &size, int charWidth, int lineHeight)
    : m_size(size), m_charWidth(charWidth), m_lineHeight(lineHeight)
{
}

QStringList TQlRecordingCanvas::lines() const
{
    QStringList out;
    out.reserve(m_ops.size());
    for (const TQlCanvasOp &op : m_ops)
        out << op.toString();
    return out;
}

QSize TQlRecordingCanvas::size() const
{
    return m_size;
}

// Counts UTF-16 units: 5,00 with the default sizes is 24 wide and 13 high, and a character outside
// the basic plane counts twice.
QSize TQlRecordingCanvas::textExtent(const QString &text, const QFont &) const
{
    return QSize(int(text.size()) * m_charWidth, m_lineHeight);
}

void TQlRecordingCanvas::drawLine(const QPointF &from, const QPointF &to, const QPen &pen)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Line;
    op.points << from << to;
    op.color = penColour(pen);
    op.width = pen.widthF();
    m_ops << op;
}

void TQlRecordingCanvas::drawPolyline(const QPolygonF &points, const QPen &pen)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Polyline;
    op.points = points;
    op.color = penColour(pen);
    op.width = pen.widthF();
    m_ops << op;
}

void TQlRecordingCanvas::drawRect(const QRectF &rect, const QPen &pen, const QBrush &brush)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Rect;
    op.rect = rect;
    op.color = penColour(pen);
    op.width = pen.widthF();
    op.brush = brushColour(brush);
    m_ops << op;
}

void TQlRecordingCanvas::drawEllipse(const QRectF &box, const QPen &pen, const QBrush &brush)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Ellipse;
    op.rect = box;
    op.color = penColour(pen);
    op.width = pen.widthF();
    op.brush = brushColour(brush);
    m_ops << op;
}

void TQlRecordingCanvas::drawPolygon(const QPolygonF &points, const QPen &pen, const QBrush &brush)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Polygon;
    op.points = points;
    op.color = penColour(pen);
    op.width = pen.widthF();
    op.brush = brushColour(brush);
    m_ops << op;
}

void TQlRecordingCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Fill;
    op.rect = rect;
    op.color = color;
    m_ops << op;
}

void TQlRecordingCanvas::drawText(const QPointF &origin, const QString &text, const QFont &font,
                                 const QColor &color, qreal angle)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Text;
    op.points << origin;
    op.text = text;
    // Kept in the op but not written by toString, so only a look at ops() shows a difference in
    // font.
    op.font = font;
    op.color = color;
    op.angle = angle;
    m_ops << op;
}

// Recorded like a drawing call; it does not drop or cut the ops that follow.
void TQlRecordingCanvas::setClipRect(const QRectF &rect)
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::Clip;
    op.rect = rect;
    m_ops << op;
}

void TQlRecordingCanvas::resetClip()
{
    TQlCanvasOp op;
    op.kind = TQlCanvasOp::ResetClip;
    m_ops << op;
}
