// SPDX-License-Identifier: LicenseRef-Proprietary
// The aluminium-wedge curve frame: ten points labelled 1 to 10, gaps
// bridged, and a cross-hair reading density and aluminium thickness.
#include "qlcanvas.h"
#include "qlmodulelangcache.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkcurve.h"

#include <QImage>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace Varm;

namespace {

const QColor Red = QlColorFromBGR(0x0000FF);

// Looks at the 3 by 3 block around the truncated point and accepts one nearly pure red pixel. The
// loose colour limits and the one pixel of slack absorb antialiasing and rounding, so a thin line
// need not hit the point exactly.
bool redAround(const QImage &image, QPointF p)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QColor c = image.pixelColor(int(p.x()) + dx, int(p.y()) + dy);
            if (c.red() > 200 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

} // namespace

// Checks the curve frame in two ways. Drawing onto a recording canvas gives the texts and their
// positions exactly, while a grab of the shown window proves that the line across the gap really
// reaches the pixels. The cross-hair cases need no visible window: they size the curve window,
// call the chart's PaintCross and compare every text it draws. The language cache and the German
// locale are set once for all tests.
class TestVKCurveAl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void labelsAndGap();
    void crossReadsThickness_data();
    void crossReadsThickness();

private:
    QTemporaryDir m_home;
};

void TestVKCurveAl::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    // The expected texts use a decimal comma, as in "3,00", so the locale has to be set before
    // anything is formatted.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // LC is a global pointer; this class owns the object and deletes it in cleanupTestCase.
    LC = new TLangCache(3, QStringLiteral("QuilDB"));
    LC->SetLanguage(1);
}

void TestVKCurveAl::cleanupTestCase()
{
    delete LC;
    LC = nullptr;
}

void TestVKCurveAl::labelsAndGap()
{
    TVKAlukeilKurveFrame frame;
    frame.resize(300, 260);   // narrow: still all ten step numbers
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    TVKAlSteps steps;
    for (int i = 0; i < TVKAlSteps::Count; ++i) {
        // Indices 3 and 4 stay unset to make the gap. The others rise by 20 per index, from 60 at
        // index 0 to 240 at index 9.
        if (i != 3 && i != 4)
            steps.SetSteps(i, 60 + 20 * i);
    }
    frame.SetAlStepData(steps, QStringLiteral("Alukeil"));
    QCOMPARE(frame.MainCurve()->MaxGraphDensity(), 3.0);
    // Index 10 is one past the last of the ten points; it has to answer -1.
    QCOMPARE(frame.MainCurve()->GetSteps(10), -1);

    const QSize size = frame.AlCurveWin()->size();
    TQlRecordingCanvas recording(size);
    frame.Chart().PaintCurveBmp(recording);
    QStringList labels;
    for (const TQlCanvasOp &op : recording.ops()) {
        // Picks out the step numbers by their height, 20 pixels above the lower edge. value(0)
        // gives a null point for an operation without points, where an index would assert.
        if (op.kind == TQlCanvasOp::Text && op.points.value(0).y() == size.height() - 20)
            labels << op.text;
    }
    QCOMPARE(labels, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // Steps 3 and 4 (index) empty: one segment from index 2 to index 5.
    const QImage image = frame.AlCurveWin()->grab().toImage();
    const QPointF a = frame.MainCurve()->PointOf(2);
    const QPointF b = frame.MainCurve()->PointOf(5);
    // Ten points leave nine equal gaps across the width less 45 pixels of margin. Index 2 to index
    // 5 spans three of them.
    QCOMPARE(b.x() - a.x(), 3 * (size.width() - 45) / 9.0);
    // The empty steps would sit at 1/3 and 2/3 of the way, so the three samples fall into three
    // different gaps: a break in any one of them fails.
    for (double t : {0.2, 0.5, 0.8})
        QVERIFY2(redAround(image, a + t * (b - a)), qPrintable(QString::number(t)));
    const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(frame.grab().save(dir + QStringLiteral("/vkcurveal.png")));
}

void TestVKCurveAl::crossReadsThickness_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("thickness");
    // Thickness falls by 0,25 per step, from 3,00 at the first to 0,75 at the tenth. An x of 0
    // lies left of the plot, which starts at 25, and must read the first step.
    QTest::newRow("left end") << 0 << QStringLiteral("3,00");
    // 25 + 3 * 30 = 115 is exactly the fourth step: 3,00 - 3 * 0,25 = 2,25.
    QTest::newRow("fourth step") << 25 + 3 * 30 << QStringLiteral("2,25");
    // Far beyond the 315 pixel wide window, so the reading has to hold at the last step.
    QTest::newRow("right end") << 1000 << QStringLiteral("0,75");
}

void TestVKCurveAl::crossReadsThickness()
{
    QFETCH(int, x);
    QFETCH(QString, thickness);
    TVKAlukeilKurveFrame frame;
    frame.AlCurveWin()->resize(25 + 270 + 20, 245);   // 30 pixels per step
    TQlRecordingCanvas recording(frame.AlCurveWin()->size(), 6, 13);
    frame.Chart().PaintCross(recording, QPoint(x, 20 + 100), Qt::white);
    QStringList texts;
    for (const TQlCanvasOp &op : recording.ops()) {
        if (op.kind == TQlCanvasOp::Text)
            texts << op.text;
    }
    // 200 pixels of plot for 3.0 density: 100 pixels below the top is 1.50.
    QCOMPARE(texts, (QStringList{QStringLiteral("Dichte: 1,50"), QStringLiteral("mm Al: ") + thickness}));
}

QTEST_MAIN(TestVKCurveAl)
#include "tst_vkcurveal.moc"
