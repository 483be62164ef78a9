// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprintframe.h"

#include "qltesttaborder.h"

#include <QTest>

#include <memory>

using namespace Norv;

// The module's option dialogs: the order Tab takes through the controls and
// the one default button.
class TestNorvForms : public QObject
{
    Q_OBJECT

private slots:
    void tabOrderAndDefault_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("tabOrder");
        const QStringList buttons{"Button1", "Button2", "Button3"};
        // The daily sheet has no colour or film-processing charts to offer.
        QTest::newRow("daily sheet") << "daily" << QStringList{"Month", "QLCheckBox1"} + buttons;
        QTest::newRow("monthly sheet") << "monthly" << QStringList{"Jahr"} + buttons;
    }

    void tabOrderAndDefault()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, tabOrder);
        std::unique_ptr<TQlOptPrnDialog> dialog;
        if (kind == QLatin1String("daily"))
            dialog = std::make_unique<TNorvOptPrnDailyDialog>();
        else
            dialog = std::make_unique<TNorvOptPrnMonthlyDialog>();
        QCOMPARE(TabOrderOf(dialog.get()), tabOrder);
        QCOMPARE(DefaultButtonsOf(dialog.get()), QStringList{QStringLiteral("Button1")});
    }
};

QTEST_MAIN(TestNorvForms)
#include "tst_nvforms.moc"
