// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlfitrect.h"

#include <QTest>

// The geometry a window keeps inside the screen it opens on.
class TestQlFitRect : public QObject
{
    Q_OBJECT

private slots:
    void fitRect_data()
    {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("fitted");
        // A screen of 1366 x 768 less a panel of 28 at the bottom; frames of
        // 4 around and a title bar of 30.
        QTest::newRow("fits: unchanged") << QRect(100, 80, 800, 500) << QRect(100, 80, 800, 500);
        QTest::newRow("preview of 800 x 900: as high as the screen allows")
            << QRect(283, 30, 800, 900) << QRect(283, 30, 800, 740 - 34);
        QTest::newRow("too wide and too high") << QRect(0, 0, 2000, 1000) << QRect(4, 30, 1358, 706);
        QTest::newRow("off the right and bottom edges: moved back")
            << QRect(1000, 600, 500, 300) << QRect(1366 - 4 - 500, 740 - 4 - 300, 500, 300);
        QTest::newRow("title bar above the screen: moved down") << QRect(200, 5, 400, 300) << QRect(200, 30, 400, 300);
    }

    void fitRect()
    {
        QFETCH(QRect, geometry);
        QFETCH(QRect, fitted);
        QCOMPARE(QlFitRect(geometry, QMargins(4, 30, 4, 4), QRect(0, 0, 1366, 740)), fitted);
    }
};

QTEST_GUILESS_MAIN(TestQlFitRect)
#include "tst_qlfitrect.moc"
