// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlscreenfit.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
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

    // A window whose title would be cut in its title bar is widened to show
    // it whole (within the screen); a window of fixed width keeps it.
    void longTitleWidensWindow()
    {
        QlInstallScreenFit(qApp);
        const QString title = QStringLiteral("Ausdruck - Formblatt Tägliche/Wöchentliche Überprüfung");
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int needed = QFontMetrics(bold).horizontalAdvance(title);
        QDialog dialog;
        dialog.setWindowTitle(title);
        dialog.resize(200, 150);
        dialog.show();
        QVERIFY2(dialog.width() > needed, qPrintable(QString::number(dialog.width())));
        QCOMPARE(dialog.height(), 150);

        QDialog fixed;
        fixed.setWindowTitle(title);
        fixed.setFixedSize(200, 150);
        fixed.show();
        QCOMPARE(fixed.size(), QSize(200, 150));
    }
};

QTEST_MAIN(TestQlScreenFit)
#include "tst_qlscreenfit.moc"
