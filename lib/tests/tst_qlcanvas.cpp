// SPDX-License-Identifier: LicenseRef-Proprietary
// The drawing surface shared by charts and printouts: colour constants, the
// painter canvas on a bitmap (exact pixels, turned text, clipping) and the
// recording canvas that tests compare against.
#include <QTest>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "qlcanvas.h"

// Paints small pictures through the painter canvas and compares pixels, or compares the text lines
// noted by the recording canvas. Each test builds its own images and canvases, so nothing passes
// from one to the next and their order does not matter. Where pixels are read, the painting stands
// in an inner block, so that the painter has finished with the image first. Text cannot be
// compared pixel by pixel, since its shape depends on the font; inkBounds reduces it to the box
// around its dark pixels, which is held against the measured extent.
class TestQlCanvas : public QObject
{
    Q_OBJECT

private slots:
    void colourConstants_data();
    void colourConstants();
    void fillCoversLeftAndTopEdgesOnly();
    void linesIncludeBothEnds();
    void textExtentMeasuresForTheDevice();
    void turnedTextReadsUpwardRightOfOrigin();
    void resetClipReturnsToTheInitialClip();
    void recordedCalls();

private:
    static QRect inkBounds(const QImage &image);
};

// Starts from a null rectangle and adds each dark pixel, so a picture without ink gives a null
// rectangle. The limit of 160 leaves out the lightest smoothed edges of letters.
QRect TestQlCanvas::inkBounds(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

void TestQlCanvas::colourConstants_data()
{
    QTest::addColumn<quint32>("bgr");
    QTest::addColumn<QColor>("colour");

    // Red sits in the lowest byte and blue in the highest, the reverse of the usual RGB order.
    QTest::newRow("$0000FF is red") << 0x0000FFu << QColor(255, 0, 0);
    QTest::newRow("$008000 is green") << 0x008000u << QColor(0, 128, 0);
    QTest::newRow("$FF0000 is blue") << 0xFF0000u << QColor(0, 0, 255);
    // Low byte FF is red, and the two CC bytes are green and blue. A swap of red and blue would
    // show here.
    QTest::newRow("$CCCCFF is light red") << 0xCCCCFFu << QColor(255, 204, 204);
    QTest::newRow("$F0F0F0") << 0xF0F0F0u << QColor(240, 240, 240);
}

void TestQlCanvas::colourConstants()
{
    QFETCH(quint32, bgr);
    QFETCH(QColor, colour);
    QCOMPARE(QlColorFromBGR(bgr), colour);
    // Each row is converted in both directions, so the two functions must undo each other.
    QCOMPARE(QlColorToBGR(colour), bgr);
    // The BGR number has no place for transparency, so the colour must come out opaque.
    QCOMPARE(QlColorFromBGR(bgr).alpha(), 255);
    // Here the top byte is the alpha value and the lowest byte is blue, where the BGR form has
    // red.
    QCOMPARE(QlColorFromARGB(0x200000FF), QColor(0, 0, 255, 0x20));
}

void TestQlCanvas::fillCoversLeftAndTopEdgesOnly()
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TQlPainterCanvas canvas(painter);
        QCOMPARE(canvas.size(), QSize(20, 20));
        // From (5, 6) to (10, 12) the fill covers columns 5 to 9 and rows 6 to 11. Column 10 and
        // row 12 stay white, so fills that share an edge do not overlap.
        canvas.fillRect(QRectF(QPointF(5, 6), QPointF(10, 12)), QColor(0, 0, 255));
        canvas.fillRect(QRectF(QPointF(0, 0), QPointF(4, 4)), QColor(255, 0, 0, 0x80));
    }
    QCOMPARE(image.pixelColor(5, 6), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(9, 11), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(10, 11), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(9, 12), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(4, 6), QColor(255, 255, 255));
    // A translucent fill blends.
    const QColor blended = image.pixelColor(1, 1);
    QCOMPARE(blended.red(), 255);
    // Half-transparent red over white keeps red at 255 and leaves about half of the green, near
    // 127. The wide range allows for rounding.
    QVERIFY2(blended.green() > 100 && blended.green() < 160, qPrintable(blended.name()));
}

void TestQlCanvas::linesIncludeBothEnds()
{
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TQlPainterCanvas canvas(painter);
        // Unlike a fill, the line includes its last point: rows 4 to 9 are black, rows 3 and 10
        // stay white.
        canvas.drawLine(QPointF(3, 4), QPointF(3, 9), QPen(Qt::black, 1));
        canvas.drawPolyline(QPolygonF{QPointF(10, 2), QPointF(15, 2), QPointF(15, 6)}, QPen(Qt::red, 1));
    }
    QCOMPARE(image.pixelColor(3, 3), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(3, 4), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(3, 9), QColor(0, 0, 0));
    QCOMPARE(image.pixelColor(3, 10), QColor(255, 255, 255));
    QCOMPARE(image.pixelColor(10, 2), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(15, 6), QColor(255, 0, 0));
    // Lies where a line from the last point back to the first would pass, so the polyline is
    // neither closed nor filled.
    QCOMPARE(image.pixelColor(12, 4), QColor(255, 255, 255));
}

void TestQlCanvas::textExtentMeasuresForTheDevice()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(10);
    QImage image(50, 50, QImage::Format_ARGB32);
    QPainter painter(&image);
    TQlPainterCanvas canvas(painter);
    // Measured for the same image, because the pixel size of a point-sized font depends on the
    // device's resolution.
    const QFontMetrics metrics(font, &image);
    QCOMPARE(canvas.textExtent(QStringLiteral("01.01."), font),
             QSize(metrics.horizontalAdvance(QStringLiteral("01.01.")), metrics.height()));

    // A bitmap of twice the resolution measures a point-sized font twice as high.
    QImage fine(50, 50, QImage::Format_ARGB32);
    // The resolution is set before a painter is opened on the image, so the painter works with it
    // from the start.
    fine.setDotsPerMeterX(image.dotsPerMeterX() * 2);
    fine.setDotsPerMeterY(image.dotsPerMeterY() * 2);
    QPainter finePainter(&fine);
    TQlPainterCanvas fineCanvas(finePainter);
    const int coarseHeight = canvas.textExtent(QStringLiteral("0"), font).height();
    const int fineHeight = fineCanvas.textExtent(QStringLiteral("0"), font).height();
    // Heights are whole pixels, so doubling may be off by a little.
    QVERIFY2(std::abs(fineHeight - 2 * coarseHeight) <= 2,
             qPrintable(QStringLiteral("%1 vs %2").arg(fineHeight).arg(coarseHeight)));
}

void TestQlCanvas::turnedTextReadsUpwardRightOfOrigin()
{
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the picture independent of the image's resolution.
    font.setPixelSize(14);
    const QString text = QStringLiteral("01.01.2024");

    QImage flat(200, 200, QImage::Format_ARGB32);
    flat.fill(Qt::white);
    // Copied while still blank, so both directions start from the same white picture.
    QImage turned = flat;
    QSize extent;
    {
        QPainter painter(&flat);
        TQlPainterCanvas canvas(painter);
        extent = canvas.textExtent(text, font);
        canvas.drawText(QPointF(20, 30), text, font, Qt::black);
    }
    {
        QPainter painter(&turned);
        TQlPainterCanvas canvas(painter);
        canvas.drawText(QPointF(100, 150), text, font, Qt::black, 90);
    }

    // Flat: ink inside the line box right of and below the origin.
    const QRect flatInk = inkBounds(flat);
    // One extra pixel on each side allows for smoothed edges.
    QVERIFY(QRect(20, 30, extent.width() + 1, extent.height() + 1).contains(flatInk));
    QVERIFY(flatInk.width() > flatInk.height());

    // Turned: the line box lies right of the origin and runs upward from it.
    const QRect turnedInk = inkBounds(turned);
    // Width and height change places: the box is one line height wide, and it extends upward from
    // y = 150 by the length of the text.
    QVERIFY2(QRect(100, 150 - extent.width() - 1, extent.height() + 1, extent.width() + 2).contains(turnedInk),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(turnedInk.x()).arg(turnedInk.y())
                            .arg(turnedInk.width()).arg(turnedInk.height())));
    QVERIFY(turnedInk.height() > turnedInk.width());
    // Reading from bottom to top: the heavy start of the text lies low.
    QImage start(200, 200, QImage::Format_ARGB32);
    // The box alone cannot tell upward from downward reading, so this text is heavy at its start
    // and light at its end.
    start.fill(Qt::white);
    {
        QPainter painter(&start);
        TQlPainterCanvas canvas(painter);
        canvas.drawText(QPointF(100, 150), QStringLiteral("MMMM...."), font, Qt::black, 90);
    }
    const QRect box = inkBounds(start);
    // Dark pixels are counted on both sides of the middle of the ink. If the text read downward,
    // the four M would fall into the upper half.
    int lower = 0;
    int upper = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (qGray(start.pixel(x, y)) < 160)
                (y > box.center().y() ? lower : upper) += 1;
    QVERIFY2(lower > upper, qPrintable(QStringLiteral("%1 low, %2 high").arg(lower).arg(upper)));
}

void TestQlCanvas::resetClipReturnsToTheInitialClip()
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Set before the canvas is made, so this is the clip that resetClip() has to bring back.
        painter.setClipRect(QRect(0, 0, 30, 40));
        TQlPainterCanvas canvas(painter);
        canvas.setClipRect(QRectF(0, 0, 10, 10));
        // Asks for the whole image, but only the 10 x 10 corner may turn red.
        canvas.fillRect(QRectF(0, 0, 40, 40), Qt::red);
        canvas.resetClip();
        canvas.fillRect(QRectF(0, 20, 40, 5), Qt::blue);
    }
    QCOMPARE(image.pixelColor(5, 5), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(15, 5), QColor(255, 255, 255));   // outside the canvas clip
    // Column 25 is painted and column 35 is not: the reset lifts the canvas's clip but keeps the
    // painter's limit at 30.
    QCOMPARE(image.pixelColor(25, 22), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(35, 22), QColor(255, 255, 255));  // outside the painter's own clip
}

void TestQlCanvas::recordedCalls()
{
    // 5 units per character and 12 per line, whatever fonts are installed: "abcd" measures 20 x
    // 12.
    TQlRecordingCanvas canvas(QSize(300, 200), 5, 12);
    QCOMPARE(canvas.size(), QSize(300, 200));
    QCOMPARE(canvas.textExtent(QStringLiteral("abcd"), QFont()), QSize(20, 12));

    canvas.drawLine(QPointF(1, 2), QPointF(3.5, 4), QPen(QColor(255, 0, 0), 2));
    canvas.drawPolyline(QPolygonF{QPointF(0, 0), QPointF(1, 1), QPointF(2, 0)}, QPen(QColor(0, 0, 0), 0.5));
    canvas.drawRect(QRectF(QPointF(10, 20), QPointF(30, 40)), QPen(QColor(0, 0, 0), 1), Qt::NoBrush);
    // Without a pen the outline is written as "none", though the pen's width of 1 still appears.
    canvas.drawEllipse(QRectF(QPointF(1, 1), QPointF(5, 5)), Qt::NoPen, QColor(0, 255, 0));
    // A translucent colour is written with its alpha value in front, #200000ff; opaque ones have
    // six digits.
    canvas.fillRect(QRectF(QPointF(0, 0), QPointF(10, 10)), QColor(0, 0, 255, 0x20));
    canvas.drawText(QPointF(7, 8), QStringLiteral("Seite 1"), QFont(), QColor(0, 0, 0));
    // Turned text gets its angle at the end of the line, a90; the flat text before it has none.
    canvas.drawText(QPointF(7, 80), QStringLiteral("01.01."), QFont(), QColor(0, 0, 0), 90);
    canvas.setClipRect(QRectF(QPointF(1, 2), QPointF(3, 4)));
    canvas.resetClip();

    const QStringList expected{
        "line 1,2 3.5,4 #ff0000 w2",
        "polyline 0,0 1,1 2,0 #000000 w0.5",
        "rect 10,20,30,40 #000000 w1 brush none",
        "ellipse 1,1,5,5 none w1 brush #00ff00",
        "fill 0,0,10,10 #200000ff",
        "text 7,8 \"Seite 1\" #000000",
        "text 7,80 \"01.01.\" #000000 a90",
        "clip 1,2,3,4",
        "noclip",
    };
    QCOMPARE(canvas.lines(), expected);
    // Entry 6 is the turned text, the seventh call. The entries keep the values themselves as well
    // as the text line.
    QCOMPARE(canvas.ops().at(6).angle, 90.0);
    canvas.clear();
    QVERIFY(canvas.ops().isEmpty());
}

QTEST_MAIN(TestQlCanvas)
#include "tst_qlcanvas.moc"
