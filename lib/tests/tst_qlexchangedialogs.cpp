// SPDX-License-Identifier: LicenseRef-Proprietary
// The dialogs that ask what becomes of an imported row whose name or date
// is taken already.
#include "qlexchangedialogs.h"

#include "qldateedit.h"
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

// One dialog object is driven through several choices in a row, so the answers must follow its
// present state and not the first one.
class TestQlExchangeDialogs : public QObject
{
    Q_OBJECT

private slots:
    void clashDialogsAnswer();
};

void TestQlExchangeDialogs::clashDialogsAnswer()
{
    TQlNameClashDialog names;
    names.SetName(QStringLiteral("Raum 1"));
    // Only "Raum 2" counts as taken for the check.
    names.SetTakenCheck([](const QString &name) { return name == QLatin1String("Raum 2"); });
    QVERIFY(!names.Edit1->isEnabled());
    QVERIFY(!names.Refused());
    names.RadioButton2->setChecked(true);
    QVERIFY(names.Edit1->isEnabled());
    names.Edit1->setText(QStringLiteral("Raum 2"));
    QVERIFY(names.Refused());
    names.Edit1->setText(QStringLiteral("  "));
    QVERIFY(names.Refused());
    // The blanks around the name are dropped before it is judged and returned, so the answer below
    // is "Raum 3".
    names.Edit1->setText(QStringLiteral(" Raum 3 "));
    QVERIFY(!names.Refused());
    // Closing without accepting means Skip and hands out no name, although the field still holds
    // one.
    names.reject();
    QCOMPARE(names.Answer().action, TQlClashAnswer::Skip);
    QCOMPARE(names.Answer().Name, QString());
    names.accept();
    QCOMPARE(names.Answer().action, TQlClashAnswer::Rename);
    QCOMPARE(names.Answer().Name, QStringLiteral("Raum 3"));
    // The answer is read from the buttons when asked for, so no second accept is needed.
    names.RadioButton1->setChecked(true);
    QCOMPARE(names.Answer().action, TQlClashAnswer::Insert);

    TQlDateClashDialog dates;
    const double day = 45000.5;
    dates.SetDate(day);
    // Dates are compared by their QlMsKey and not as raw doubles.
    dates.SetTakenCheck([&](double d) { return QlMsKey(d) == QlMsKey(day); });
    QVERIFY(!dates.Refused());
    dates.RadioButton2->setChecked(true);
    QVERIFY(dates.Refused());
    dates.SetDate(day + 1);
    QVERIFY(!dates.Refused());
    dates.accept();
    QCOMPARE(dates.Answer().action, TQlClashAnswer::Rename);
    QCOMPARE(QlMsKey(dates.Answer().Date), QlMsKey(day + 1));
}

QTEST_MAIN(TestQlExchangeDialogs)
#include "tst_qlexchangedialogs.moc"
