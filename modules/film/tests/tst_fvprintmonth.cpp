// SPDX-License-Identifier: LicenseRef-Proprietary
// The month printout's preview form and option dialog.
#include "monthfixture_film.h"
#include <QTest>
#include <QComboBox>
#include "qldateedit.h"
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <memory>
#include "qlnumbertext.h"
#include "fvfeatures.h"
#include "fvprintmonth.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlregistry.h"
#include "fvdialogsettings.h"
#include "qltdatetime.h"
#include "qltestwidgets.h"
#include "testutil_film.h"

using namespace Korv;
using namespace monthfixture;

class TestFVPrintMonth : public QObject, protected monthfixture::TMonthFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void renderedPage();
    void optionDialog();
    void monthCountTypedOrPasted_data();
    void monthCountTypedOrPasted();
};

void TestFVPrintMonth::renderedPage()
{
    TFVPrintMonthForm form;
    TFVMonthPrintout &p = form.Printout();
    choose(p, 11, 11, QDate(2024, 3, 1), {1, 3, 8});
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    QCOMPARE(preview->PageCount(), 2);
    const QString folder = PrintSampleFolder(m_home);
    for (int pageNo = 1; pageNo <= 2; ++pageNo) {
        const QImage image = preview->PageImage(pageNo, 5.0);
        QVERIFY(image.width() > image.height());   // landscape
        QVERIFY(image.save(folder + QStringLiteral("/monthprint-page%1.png").arg(pageNo)));
        const int red = RedPixels(image);
        // The limit lines show on the chart sheet only.
        if (pageNo == 1)
            QVERIFY2(red > 100, qPrintable(QString::number(red)));
        else
            QCOMPARE(red, 0);
    }
}

void TestFVPrintMonth::optionDialog()
{
    TFVNav start(QStringLiteral("QuilDB"));
    start.GotoID(dlGroup, 3);
    start.GotoID(dlComb, 12);
    TFVOptPrnMonthDialog dialog;
    dialog.SetStartNav(&start);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Both configuration lists start at the caller's configuration; the
    // feature selectors at their first, third and fourth feature.
    QCOMPARE(dialog.GroupList->CurrentID(), 3);
    QCOMPARE(dialog.Comb1List->CurrentID(), 12);
    QCOMPARE(dialog.Comb2List->CurrentID(), 12);
    QCOMPARE(dialog.FeatureNo(0), 1);
    QCOMPARE(dialog.FeatureNo(1), 3);
    QCOMPARE(dialog.FeatureNo(2), 4);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->isEnabled());
    dialog.ComboBox2->setCurrentIndex(-1);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->isEnabled());
    dialog.ComboBox2->setCurrentIndex(7);
    dialog.Month->setDate(QDate(2024, 3, 17));
    QCOMPARE(dialog.Month->date(), QDate(2024, 3, 1));
    // The month in the program language's order, also in English.
    QlSetProgramLanguage(QStringLiteral("de"));
    QCOMPARE(dialog.Month->text(), QStringLiteral("03.2024"));
    QlSetProgramLanguage(QStringLiteral("en"));
    QCOMPARE(dialog.Month->text(), QStringLiteral("03/2024"));
    QlSetProgramLanguage(QStringLiteral("de"));
    dialog.Edit1->setText(QStringLiteral("0"));
    QCOMPARE(dialog.MonthCount(), 1);
    const QString folder = PrintSampleFolder(m_home);
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/monthprint-dialog.png")));
    dialog.accept();
    QlRegistry reg;
    QVERIFY(reg.openKey(TDialogSettings::KeyPath(QStringLiteral("OptPrnMonth")), false));
    QCOMPARE(reg.readInteger(QStringLiteral("Combo2"), -5), 7);
}

// The number of months typed or pasted on a machine whose locale is C or
// de_DE, in either program language: the box takes whole months from 1 to
// 1200, typed key by key or pasted whole, and the printout runs through what
// it shows (the box opens at 1, the count it keeps while it is emptied).
void TestFVPrintMonth::monthCountTypedOrPasted_data()
{
    AddBoxInputRows({
        {"-5", "-5", "1"},
        {"12abc", "12abc", "1"},
        {"abc", "abc", "1"},
        {"", "", "1"},
        {"99999999999", "99999999999", "1"},
        {"1e308", "1e308", "1"},
        {"0,17", "0,17", "1"},
        {"0.25", "0,25", "1"},
        {"1200", "1200", "1200"},
        {"1201", "1201", "1"},
        {"7", "7", "7"},
    });
}

void TestFVPrintMonth::monthCountTypedOrPasted()
{
    const TQlBoxInputRow row;
    TFVOptPrnMonthDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("1"));
    TypeOrPaste(dialog.Edit1, row.input, row.paste);
    QCOMPARE(dialog.Edit1->text(), row.shown);
    QCOMPARE(dialog.MonthCount(), row.stored.toInt());
    // Leaving the box keeps what it shows, or the count it held.
    dialog.ComboBox1->setFocus();
    QCOMPARE(dialog.Edit1->text(), row.stored);
}

QTEST_MAIN(TestFVPrintMonth)
#include "tst_fvprintmonth.moc"
