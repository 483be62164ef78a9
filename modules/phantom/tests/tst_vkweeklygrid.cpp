// SPDX-License-Identifier: LicenseRef-Proprietary
#include "gridfixture_phantom.h"
#include "varmeltglobals.h"
#include "vkcollections.h"
#include "vkweeklygrid.h"

#include "datechart.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QTest>

using namespace Varm;

using namespace gridfixture;

class TestVKWeeklyGrid : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void saveScreenshot(QWidget *widget, const QString &name)
    {
        const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            QVERIFY(widget->grab().save(QDir(dir).filePath(name)));
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(UseTemporaryHome(m_home));
        LC = new TLangCache(3, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
    }

    void cleanupTestCase()
    {
        delete LC;
        LC = nullptr;
        QlDatabase::closeAll();
    }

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

    void layout()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewWeeklyYear year;
        year.RefreshData(&nav);
        TVKWeeklyOverviewFrame frame;
        frame.SetRowHeight(10);
        frame.SetData(&year);
        const QList<int> tops = {0, 50, 90, 120, 150, 270, 380};
        for (int s = 0; s < 7; ++s)
            QCOMPARE(frame.SectionTop(s), tops[s]);
        QCOMPARE(frame.ChartTop(0), 160);
        QCOMPARE(frame.ChartCaptionTop(2), 380 + 130);
        QCOMPARE(frame.HRange(), 3 * frame.ColWidth());
        QCOMPARE(frame.VRange(), 380 + 3 * 110 + 30);
    }

    void cells_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("empty");
        QTest::newRow("line pairs horizontal") << 0 << 1 << "7" << "";
        QTest::newRow("points") << 0 << 3 << "12" << "";
        QTest::newRow("high-contrast vertical") << 1 << 2 << "9" << "";
        QTest::newRow("useful field / 10") << 3 << 1 << "2,5" << "";
        QTest::newRow("mAs 20") << 5 << 1 << "20,5" << "";
        QTest::newRow("OD 20") << 5 << 4 << "1,42" << "-";
        QTest::newRow("OD 65 missing") << 5 << 8 << "-" << "-";
        QTest::newRow("deviation without daily test") << 5 << 5 << "-" << "-";
    }

    void cells()
    {
        QFETCH(int, section);
        QFETCH(int, row);
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewWeeklyYear year;
        year.RefreshData(&nav);
        TVKWeeklyOverviewFrame frame;
        frame.SetData(&year);
        QTEST(frame.CellText(section, row, 0), "full");
        QTEST(frame.CellText(section, row, 1), "empty");
    }

    void deviationFormat()
    {
        QCOMPARE(TVKWeeklyOverviewFrame::VarToStr(-7), QStringLiteral("-7%"));
        QCOMPARE(TVKWeeklyOverviewFrame::VarToStr(-1073741823), QStringLiteral("-"));
    }

    void charts()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        nav.MammoRec()->Tols().Tol(4)->SetMinus(0.10);   // OD 20
        nav.MammoRec()->Tols().Tol(4)->SetPlus(0.20);
        TVKNewWeeklyYear year;
        year.RefreshData(&nav);
        TVKWeeklyOverviewFrame frame;
        frame.SetData(&year);
        frame.FillGraphs();
        QCOMPARE(int(frame.Graphs().size()), 4);
        const TDateChart &od20 = *frame.Graphs()[1];
        QCOMPARE(od20.TargetValue(), 1.40);
        QCOMPARE(od20.UpperLimitValue(), 1.60);
        QCOMPARE(od20.LowerLimitValue(), 1.30);
        QCOMPARE(od20.Graph(0)->Count(), 1);   // the empty week adds nothing
        QCOMPARE(od20.Graph(0)->Sample(0)->Date(), 1.0);
        QVERIFY(!frame.Graphs()[3]->HasData());   // OD 65 never measured
        QVERIFY(!frame.Graphs()[0]->HasData());   // no daily test for the contrast
    }

    void headAndCurrentDate()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewWeeklyYear year;
        year.RefreshData(&nav);
        QCOMPARE(year.GetWeeklyRec(0)->GetKW(), 1);   // 30 Dec 2008 belongs to 2009
        TVKWeeklyOverviewFrame frame;
        frame.SetData(&year);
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
        saveScreenshot(&frame, QStringLiteral("vkweeklygrid.png"));
    }
};

QTEST_MAIN(TestVKWeeklyGrid)
#include "tst_vkweeklygrid.moc"
