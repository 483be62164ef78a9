// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlscreenfit.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

// Windows and dialogs open inside the screen they open on.
class TestQlScreenFit : public QObject
{
    Q_OBJECT

private slots:
    // Every top-level window shown is made to fit its screen; a window that
    // fits keeps its size.
    void shownWindowsFit()
    {
        QlInstallScreenFit(qApp);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QDialog big;
        big.resize(available.width() + 300, available.height() + 200);
        big.show();
        QVERIFY(big.width() <= available.width());
        QVERIFY(big.height() <= available.height());
        QVERIFY(big.frameGeometry().height() <= available.height());

        QDialog small;
        small.resize(300, 200);
        small.show();
        QCOMPARE(small.size(), QSize(300, 200));
    }
};

QTEST_MAIN(TestQlScreenFit)
#include "tst_qlscreenfit.moc"
