// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLMETCANVAS_H
#define QL_QLMETCANVAS_H

#include "qllib_export.h"

#include "qlcanvas.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

// A printout page laid out in millimetres, drawn on any TQlCanvas: a bitmap
// for the screen preview, a printer, a PDF writer or a recorder for tests.
//
// Page code gives every coordinate in millimetres measured from the top-left
// corner of the printable area (inside the page borders), y downwards. The
// canvas adds the borders and scales to the target's device units, which are
// dotsPerMm per millimetre of the paper. A recording canvas at 1 dot per
// millimetre therefore records paper millimetres: a line from (0, 0) to
// (10, 0) on a page with a left border of 20 and a top border of 15 records
// as "line 20,15 30,15".
//
// Like a printer's device context the canvas keeps a current pen, brush,
// font, text colour and text alignment; every drawing call uses them.
class QL_LIB_EXPORT TQlMetCanvas
{
public:
    // printableMm: the printable area in millimetres of the paper (its left
    // and top are the left and top border). The target is not owned.
    TQlMetCanvas(TQlCanvas &target, double dotsPerMmX, double dotsPerMmY, const QRectF &printableMm);

    TQlCanvas &Target() { return m_target; }

    // Width and height of the printable area in whole millimetres.
    int XSize() const;
    int YSize() const;
    QRectF PrintableArea() const { return m_printable; }
    double DotsPerMmX() const { return m_dpmX; }
    double DotsPerMmY() const { return m_dpmY; }

    // Millimetres to device units and back (lengths, no border offset).
    double xToPix(double mm) const { return mm * m_dpmX; }
    double yToPix(double mm) const { return mm * m_dpmY; }
    double xToMet(double pixels) const { return m_dpmX > 0 ? pixels / m_dpmX : 0.0; }
    double yToMet(double pixels) const { return m_dpmY > 0 ? pixels / m_dpmY : 0.0; }

    // ---- Drawing state. Defaults: black pen of width 0 (the thinnest line
    // the device draws), no brush, Arial 3 mm, black text, left/top.

    void SetPenColor(const QColor &color) { m_penColor = color; }
    QColor PenColor() const { return m_penColor; }
    // Width in millimetres; 0 is one device pixel.
    void SetPenWidth(double mm) { m_penWidth = mm; }
    double PenWidth() const { return m_penWidth; }
    // An invalid colour is no brush: rectangles and ellipses are not filled.
    void SetBrushColor(const QColor &color) { m_brushColor = color; }
    QColor BrushColor() const { return m_brushColor; }
    void SetFont(const QFont &font) { m_font = font; }
    const QFont &Font() const { return m_font; }
    void SetTextColor(const QColor &color) { m_textColor = color; }
    QColor TextColor() const { return m_textColor; }
    // Where MetText's point lies on the text's line box: Qt::AlignLeft,
    // AlignRight or AlignHCenter with Qt::AlignTop or AlignBottom (the bottom
    // of the line box, descenders included).
    void SetTextAlign(Qt::Alignment alignment) { m_align = alignment; }
    Qt::Alignment TextAlign() const { return m_align; }

    // A font of the family whose characters are heightMm high (the em height
    // without the line's internal leading), of the weight given (400 normal,
    // 700 bold). It is sized in points, so it has that height on every
    // device whose resolution matches the canvas.
    static QFont MetFont(const QString &family, double heightMm, int weight = 400);

    // ---- Drawing, in millimetres of the printable area.

    void MetText(double x, double y, const QString &text);
    void MetLine(double x1, double y1, double x2, double y2);
    // Outline with the pen, inside with the brush.
    void MetRect(double x1, double y1, double x2, double y2);
    void MetEllipse(double x1, double y1, double x2, double y2);
    // Limits drawing to the rectangle until CancelClip or the next MetClip.
    void MetClip(double x1, double y1, double x2, double y2);
    void CancelClip();
    // Text extent in millimetres with the current font.
    double MetTextWidth(const QString &text) const;
    double MetTextHeight(const QString &text) const;
    // text as it fits widthMm with the current font: whole, or cut at its
    // end with an ellipsis ("…"), or empty when not even that fits.
    QString MetElided(const QString &text, double widthMm) const;
    // Text broken at blanks into lines that fit the rectangle's width, from
    // its top-left corner downwards (a word wider than the rectangle stands
    // on a line of its own, cut with "…" at the edge), clipped to the
    // rectangle (within a MetClip in force, which holds again afterwards).
    // Explicit line breaks are kept. Lines that do not stand in the
    // rectangle (all but the descenders' part of their line) are left out,
    // and the last line shown ends with "…".
    void MetTextRect(double x1, double y1, double x2, double y2, const QString &text);

    // A point and a rectangle of the printable area in device units.
    QPointF ToDevice(double x, double y) const;
    QRectF ToDevice(double x1, double y1, double x2, double y2) const;

private:
    void ApplyClip(const std::optional<QRectF> &deviceRect);
    QPen CurrentPen() const;
    QBrush CurrentBrush() const;

    TQlCanvas &m_target;
    double m_dpmX;
    double m_dpmY;
    QRectF m_printable;
    QColor m_penColor = Qt::black;
    double m_penWidth = 0.0;
    QColor m_brushColor;
    QFont m_font;
    QColor m_textColor = Qt::black;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignTop;
    std::optional<QRectF> m_clip;   // of MetClip, in device units
};

// The height in millimetres that TQlMetCanvas::MetTextRect takes for text in
// a rectangle width millimetres wide with the canvas's present font: lines
// broken at blanks, a word wider than the width on a line of its own,
// explicit line breaks kept. Empty text takes no height.
QL_LIB_EXPORT double QlMetTextRectHeight(const TQlMetCanvas &canvas, double width, const QString &text);

#endif
