// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QMdiArea>
#include <QtTest>

#include "mainform.h"

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void hasMdiArea()
    {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.centralWidget(), form.mdiArea());
        QVERIFY(form.mdiArea()->subWindowList().isEmpty());
    }
};

QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
