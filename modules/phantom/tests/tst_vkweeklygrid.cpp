// SPDX-License-Identifier: LicenseRef-Proprietary
#include "gridfixture_phantom.h"
#include "vkcollections.h"
#include "vkgrids.h"

#include "datechart.h"

#include <QAbstractScrollArea>
#include <QTest>

using namespace Varm;

using namespace gridfixture;

class TestVKWeeklyGrid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(Start()); }

    void cleanupTestCase() { End(); }

    void init() { QVERIFY(Fill()); }

    void withoutCollection()
    {
        TVKWeeklyOverviewFrame frame;
        QCOMPARE(frame.HRange(), 0);
        QCOMPARE(frame.VRange(), 0);
        frame.resize(400, 300);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QVERIFY(frame.Graphs().empty());   // nothing painted, nothing built
    }

    // The grid lays its data out for its row height (the layout itself:
    // tst_vkgriddata) and scrolls over the tests and what they laid out.
    void layout()
    {
        GridYear m;
        TVKWeeklyOverviewFrame frame;
        frame.SetRowHeight(10);
        frame.SetData(&m.year);
        QCOMPARE(frame.SectionTop(6), 380);
        QCOMPARE(frame.ChartTop(0), 160);
        QCOMPARE(frame.HRange(), 3 * frame.ColWidth());
        QCOMPARE(frame.VRange(), 380 + 3 * 110 + 30);
    }

    // The grid makes one chart per quantity when first filled.
    void charts()
    {
        GridYear m;
        TVKWeeklyOverviewFrame frame;
        frame.SetData(&m.year);
        frame.FillGraphs();
        QCOMPARE(int(frame.Graphs().size()), 4);
        QCOMPARE(frame.Graphs()[1]->Graph(0)->Count(), 1);
    }

    void headAndCurrentDate()
    {
        GridYear m;
        QCOMPARE(m.year.GetWeeklyRec(0)->GetKW(), 1);   // 30 Dec 2008 belongs to 2009
        TVKWeeklyOverviewFrame frame;
        frame.SetData(&m.year);
        frame.resize(600, 500);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Only the exact date highlights; the same week does not.
        frame.SetCurrentDate(Day(2009, 1, 1));
        QImage head = frame.HeadWin()->grab().toImage();
        const QColor normal = frame.HeadWin()->palette().color(QPalette::Window);
        QCOMPARE(head.pixelColor(1, 2), normal);
        frame.SetCurrentDate(Day(2008, 12, 30));
        head = frame.HeadWin()->grab().toImage();
        QCOMPARE(head.pixelColor(1, 2), QlDarkerByLightness(normal));
        QCOMPARE(head.pixelColor(frame.ColWidth() + 1, 2), normal);
        SaveScreenshot(&frame, QStringLiteral("vkweeklygrid.png"));
    }
};

QTEST_MAIN(TestVKWeeklyGrid)
#include "tst_vkweeklygrid.moc"
