// SPDX-License-Identifier: LicenseRef-Proprietary
#include "profilefixture.h"
#include "qlprofilewindow.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>
#include <QTest>

// The window that shows the profiling results of an id.
class TestQlProfileWindow : public QObject
{
    Q_OBJECT

private slots:
    // The expected durations below use a decimal point, so the default locale is pinned before a
    // window exists rather than taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanupTestCase();

    void badIds_data();
    void badIds();
    void resultWindow();
};

// Qt Test calls this before every test function and every data row, while stopFakeProfiling runs
// once at the end. The fake is therefore started again several times without a stop in between.
void TestQlProfileWindow::init()
{
    startFakeProfiling();
}

void TestQlProfileWindow::cleanupTestCase()
{
    stopFakeProfiling();
}

void TestQlProfileWindow::badIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");

    const QString invalid = QStringLiteral("Invalid Profiling ID");
    QTest::addRow("show result, beyond the table") << 2 << invalid;
    QTest::addRow("show result, negative") << -1 << invalid;
    // A freed id still lies inside the table, so it gets its own message; the ids outside it on
    // either side share the other one.
    QTest::addRow("show result, freed") << 0 << QStringLiteral("Profiling ID not initialized");
}

// An unknown id throws before a window exists.
void TestQlProfileWindow::badIds()
{
    QFETCH(int, id);
    QFETCH(QString, message);

    // Id 0 freed, id 1 in use, id 2 never handed out.
    checkBadId([](int i) { QLProfShowResult(i); }, id, message);
}

void TestQlProfileWindow::resultWindow()
{
    const int id = QLProfInit();
    // Time of day as a fraction of a day: 13:05:09 is 47109 seconds, and 47109 / 86400 is about
    // 0.5452. It has to be set before the script runs, as the "Started at" column is checked
    // against it.
    t_timeOfDay = (13 * 3600 + 5 * 60 + 9) / 86400.0;
    // One unit is a microsecond: load lasts 1000 and shows as 0.00100000. The first parse, 250
    // long, is nested inside load; the second, 50 long, starts after load has ended.
    runScript(id, "S load 0; S parse 100; E parse 350; E load 1000; S parse 2000; E parse 2050");

    QPointer<QWidget> window = QLProfShowResult(id);
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isWindow());
    QVERIFY(!window->isModal());
    QCOMPARE(window->windowTitle(), QStringLiteral("Profiling results"));
    QCOMPARE(window->size(), QSize(600, 400));

    auto *details = window->findChild<QTreeWidget *>(QStringLiteral("DetailList"));
    QVERIFY(details);
    QCOMPARE(details->columnCount(), 4);
    const QStringList detailHeaders = {"Single Section", "Duration", "Started at", "Remarks"};
    const QList<int> detailWidths = {200, 100, 100, 500};
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(details->headerItem()->text(c), detailHeaders[c]);
        QCOMPARE(details->columnWidth(c), detailWidths[c]);
    }
    // One row per run, not per section. The load row is first because it started first, although
    // the first parse ended before it.
    QCOMPARE(details->topLevelItemCount(), 3);
    QTreeWidgetItem *load = details->topLevelItem(0);
    QCOMPARE(load->text(0), QStringLiteral("load"));
    QCOMPARE(load->text(1), QStringLiteral("0.00100000"));
    QCOMPARE(load->text(2), QStringLiteral("13:05:09"));
    QCOMPARE(load->text(3), QStringLiteral("remark load"));

    auto *summary = window->findChild<QTreeWidget *>(QStringLiteral("SummaryList"));
    QVERIFY(summary);
    QCOMPARE(summary->height(), 200);
    QCOMPARE(summary->geometry().bottom(), window->rect().bottom());
    // The detail list takes the rest of the window above it.
    QCOMPARE(details->geometry(), QRect(0, 0, 600, 200));
    const QStringList summaryHeaders = {"Section Summary", "Duration", "Count",
                                        "Average", "Minimal", "Maximal"};
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(summary->headerItem()->text(c), summaryHeaders[c]);
        QCOMPARE(summary->columnWidth(c), c == 0 ? 200 : 75);
    }
    QCOMPARE(summary->topLevelItemCount(), 2);
    // The two parse runs fold into one row: 250 + 50 = 300 in total, 300 / 2 = 150 on average, 50
    // as the minimum and 250 as the maximum.
    QTreeWidgetItem *parse = summary->topLevelItem(1);
    QCOMPARE(parse->text(0), QStringLiteral("parse"));
    QCOMPARE(parse->text(1), QStringLiteral("0.00030000"));
    QCOMPARE(parse->text(2), QStringLiteral("2"));
    QCOMPARE(parse->text(3), QStringLiteral("0.00015000"));
    QCOMPARE(parse->text(4), QStringLiteral("0.00005000"));
    QCOMPARE(parse->text(5), QStringLiteral("0.00025000"));


    // The same id can be shown again while its first window is still open; a caption passed in
    // replaces the default title.
    QPointer<QWidget> captioned = QLProfShowResult(id, QStringLiteral("Import"));
    QCOMPARE(captioned->windowTitle(), QStringLiteral("Import"));

    // The windows belong to nobody: they delete themselves when closed.
    window->close();
    captioned->close();
    // Deletion on close is deferred to the event loop, so the check has to keep processing events
    // until the QPointer turns null.
    QTRY_VERIFY(window.isNull());
    QTRY_VERIFY(captioned.isNull());
}

QTEST_MAIN(TestQlProfileWindow)
#include "tst_qlprofilewindow.moc"
