// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLCANVAS_H
#define QL_QLCANVAS_H

#include "qllib_export.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Colours stored or written as Windows colour values are 0x00BBGGRR (0x0000FF
// is red); 32-bit bitmap colours are 0xAARRGGBB. Everything inside the program
// is a QColor: convert at the point where such a constant enters.
QL_LIB_EXPORT QColor QlColorFromBGR(quint32 value);
QL_LIB_EXPORT QColor QlColorFromARGB(quint32 value);
// The Windows colour value of color; its alpha is dropped.
QL_LIB_EXPORT quint32 QlColorToBGR(const QColor &color);

// One drawing surface for charts and printouts: a QPainter on a QImage, a
// printer or a PDF writer (TQlPainterCanvas), or a recorder for tests
// (TQlRecordingCanvas). Coordinates are device units of the surface (pixels of
// a bitmap, printer dots); a page that lays out in millimetres converts before
// it calls. Pixel (x, y) covers [x, x + 1) x [y, y + 1).
//
// Every call carries its own pen, brush, font and colour, so that a recording
// shows each drawn item completely and a caller never inherits a state that a
// previous caller left behind.
class QL_LIB_EXPORT TQlCanvas
{
public:
    virtual ~TQlCanvas();

    // Width and height of the surface in device units.
    virtual QSize size() const = 0;

    // Width of text along its reading direction and the height of its line
    // (ascent + descent) in device units, whatever angle it is drawn at.
    virtual QSize textExtent(const QString &text, const QFont &font) const = 0;

    virtual void drawLine(const QPointF &from, const QPointF &to, const QPen &pen) = 0;
    virtual void drawPolyline(const QPolygonF &points, const QPen &pen) = 0;
    // Outline with pen (Qt::NoPen for none), inside with brush (Qt::NoBrush for none).
    virtual void drawRect(const QRectF &rect, const QPen &pen, const QBrush &brush) = 0;
    virtual void drawEllipse(const QRectF &box, const QPen &pen, const QBrush &brush) = 0;
    // A closed polygon, outlined with pen and filled with brush. A surface
    // that cannot fill draws the outline (the default).
    virtual void drawPolygon(const QPolygonF &points, const QPen &pen, const QBrush &brush);
    // Fills the pixels of rect: its left and top edge are inside, its right
    // and bottom edge outside. A colour with alpha below 255 is blended over
    // what is there.
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    // origin is the top-left corner of the text's line box in its own reading
    // direction; angle turns the text counterclockwise about it in degrees.
    // At 90 the text reads from bottom to top: it runs upward from origin and
    // its line box lies to the right of origin.
    virtual void drawText(const QPointF &origin, const QString &text, const QFont &font,
                          const QColor &color, qreal angle = 0) = 0;

    // Limits every following call to rect until resetClip, which returns to
    // the clipping the surface had when the canvas was made.
    virtual void setClipRect(const QRectF &rect) = 0;
    virtual void resetClip() = 0;
};

// Draws through a QPainter the caller owns and keeps active. The painter's
// render hints are left as they are: without antialiasing, lines and fills at
// whole coordinates hit exact pixels.
class QL_LIB_EXPORT TQlPainterCanvas : public TQlCanvas
{
public:
    // size is the surface in the painter's coordinates; an empty size takes
    // the size of the painter's device.
    explicit TQlPainterCanvas(QPainter &painter, const QSize &size = QSize());

    QSize size() const override;
    QSize textExtent(const QString &text, const QFont &font) const override;
    void drawLine(const QPointF &from, const QPointF &to, const QPen &pen) override;
    void drawPolyline(const QPolygonF &points, const QPen &pen) override;
    void drawRect(const QRectF &rect, const QPen &pen, const QBrush &brush) override;
    void drawEllipse(const QRectF &box, const QPen &pen, const QBrush &brush) override;
    void drawPolygon(const QPolygonF &points, const QPen &pen, const QBrush &brush) override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void drawText(const QPointF &origin, const QString &text, const QFont &font,
                  const QColor &color, qreal angle = 0) override;
    void setClipRect(const QRectF &rect) override;
    void resetClip() override;

private:
    QPainter &m_painter;
    QSize m_size;
    bool m_hadClip;
    QPainterPath m_initialClip;
};

// One recorded call of a TQlRecordingCanvas.
struct QL_LIB_EXPORT TQlCanvasOp
{
    enum Kind { Line, Polyline, Rect, Ellipse, Fill, Text, Clip, ResetClip, Polygon };

    Kind kind = Line;
    QPolygonF points;   // Line: from, to; Polyline, Polygon: every point
    QRectF rect;        // Rect, Ellipse, Fill, Clip
    QColor color;       // pen colour (invalid for Qt::NoPen), fill or text colour
    qreal width = 0;    // pen width
    QColor brush;       // Rect, Ellipse, Polygon: invalid for Qt::NoBrush
    QString text;
    QFont font;
    qreal angle = 0;

    // One line that names the call and its geometry in device units, e.g.
    // "line 50,0 50,120 #000000 w1", "fill 0,0,200,140 #ffffff" (left, top,
    // right, bottom), "text 22,54 \"5,00\" #000000" with " a90" when turned.
    // Colours with alpha below 255 are written #aarrggbb.
    QString toString() const;
};

// Records every call instead of drawing, so that tests can compare what a
// chart or a page draws exactly. Text is measured with a fixed monospaced
// model (every character charWidth wide, every line lineHeight high, whatever
// the font), so that a test knows each text's extent without a font engine.
class QL_LIB_EXPORT TQlRecordingCanvas : public TQlCanvas
{
public:
    explicit TQlRecordingCanvas(const QSize &size, int charWidth = 6, int lineHeight = 13);

    const QList<TQlCanvasOp> &ops() const { return m_ops; }
    // Every recorded call as TQlCanvasOp::toString, in order.
    QStringList lines() const;
    void clear() { m_ops.clear(); }

    QSize size() const override;
    QSize textExtent(const QString &text, const QFont &font) const override;
    void drawLine(const QPointF &from, const QPointF &to, const QPen &pen) override;
    void drawPolyline(const QPolygonF &points, const QPen &pen) override;
    void drawRect(const QRectF &rect, const QPen &pen, const QBrush &brush) override;
    void drawEllipse(const QRectF &box, const QPen &pen, const QBrush &brush) override;
    void drawPolygon(const QPolygonF &points, const QPen &pen, const QBrush &brush) override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void drawText(const QPointF &origin, const QString &text, const QFont &font,
                  const QColor &color, qreal angle = 0) override;
    void setClipRect(const QRectF &rect) override;
    void resetClip() override;

private:
    QSize m_size;
    int m_charWidth;
    int m_lineHeight;
    QList<TQlCanvasOp> m_ops;
};

#endif
