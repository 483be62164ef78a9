// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include "printfixture_vkdaily.h"
#include "printpreview.h"
#include "qldateedit.h"
#include "vkprintdaily.h"

using namespace Varm;
using namespace vkdailytest;

// The phantom daily sheet's preview and option dialogs.
class TestVKPrintDaily : public QObject, protected VKPrintDailyFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }
    void optionDialogKeepsChoices();
    void rangeListShowsWholeName();
    void renderedPages();
};

// Two dialogs are made one after the other. The first is destroyed at the end of its round, so
// what the second shows must have outlived the first dialog object.
void TestVKPrintDaily::optionDialogKeepsChoices()
{
    for (int round = 0; round < 2; ++round) {
        TVKOptPrnDailyDialog dialog;
        dialog.FormShow();
        if (round == 0) {
            QCOMPARE(dialog.GroupList->ID(), 1);
            QCOMPARE(dialog.Mammo1List->ID(), 10);
            QCOMPARE(dialog.Mammo2List->ID(), 10);
            QVERIFY(!dialog.Mammo1List->isEnabled());
            // Nothing printed before: the month picker opens on this month
            // (not on the unit's first test, the 5 March 2024), and shows
            // the month alone.
            QCOMPARE(dialog.Month->date(), QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1));
            QCOMPARE(dialog.Month->displayFormat(), QlMonthFormat());
            // The picker holds months, so any day falls back to the first: the 17th set here reads
            // back as 1 February 2024. The second round expects that same date.
            dialog.Month->setDate(QDate(2024, 2, 17));
            QCOMPARE(dialog.Month->date(), QDate(2024, 2, 1));
            dialog.QLCheckBox1->setChecked(true);
            dialog.QLCheckBox3->setChecked(false);
            dialog.show();
            SaveSample(dialog.grab().toImage(), QStringLiteral("vkprintdaily-options"));
            // Accepting is what hands the choices on. The second round then opens on February 2024
            // instead of the current month, with the first box checked and the third not.
            dialog.accept();
        } else {
            QCOMPARE(dialog.Month->date(), QDate(2024, 2, 1));
            QVERIFY(dialog.QLCheckBox1->isChecked());
            QVERIFY(!dialog.QLCheckBox3->isChecked());
        }
    }
}

void TestVKPrintDaily::rangeListShowsWholeName()
{
    // The dialog fills its lists only as it is shown, after its first size.
    const QString name = QStringLiteral("Anlage Haus B Raum 2.14 Mammographie links, zweite Etage");
    // The long name has to be in the table before the dialog is made, as its lists are filled from
    // there. The inner block ends the dialog before the short name is put back for the tests that
    // follow.
    QVERIFY(ExecSql(QStringLiteral("update maanl set MaName='%1' where MaID=10").arg(name)));
    {
        TVKOptPrnDailyDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *box = dialog.Mammo1List->findChild<QComboBox *>(QStringLiteral("Box"));
        QVERIFY(box);
        QCOMPARE(box->currentText(), name);
        // The width may settle only after further events, so this polls while the event loop runs
        // instead of checking once.
        QTRY_VERIFY(box->width() >= box->fontMetrics().horizontalAdvance(name));
    }
    QVERIFY(ExecSql(QStringLiteral("update maanl set MaName='A-Anlage' where MaID=10")));
}

void TestVKPrintDaily::renderedPages()
{
    SetActFeat(0);
    TVKPrintDailyForm form;
    // This is a reference to the form's own printout, so the choices below reach the preview. They
    // are set before show(), and the page count is read after it.
    TVKDailyPrintout &p = form.Printout();
    p.GroupID = 1;
    p.Mammo1ID = 10;
    p.Mammo2ID = 10;
    p.Month = QDate(2024, 3, 1);
    p.ArtefactPage = true;
    p.ChartPages = true;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TPrintPreview *preview = form.Preview();
    QCOMPARE(preview->PageCount(), 4);
    QVERIFY(preview->PaperSize().width() > preview->PaperSize().height());   // landscape
    // Page 4 is counted above but gets no sample image.
    for (int pageNo : {1, 2, 3}) {
        const QImage image = preview->PageImage(pageNo, 4.0);
        QVERIFY(!image.isNull());
        SaveSample(image, QStringLiteral("vkprintdaily-page%1").arg(pageNo));
    }
    SaveSample(form.grab().toImage(), QStringLiteral("vkprintdaily-form"));
}

QTEST_MAIN(TestVKPrintDaily)
#include "tst_vkprintdaily.moc"
