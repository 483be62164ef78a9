// SPDX-License-Identifier: LicenseRef-Proprietary
// The trend printout's preview form and option dialog.
#include "trendfixture_film.h"
#include <QTest>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include "fvfeatures.h"
#include "fvprinttrend.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

using namespace Korv;
using namespace trendfixture;

// Checks the trend printout's preview and its option dialog on the fixture's records. The preview
// test fills the form's printout, shows the form and looks for red and green pixels on the first
// page. The dialog test changes two settings, accepts, and opens a second dialog to see which of
// them survives. Images go to the folder that PrintSampleFolder returns.
class TestFVPrintTrend : public QObject, protected trendfixture::TTrendFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void renderedPage();
    void optionDialog();
};

void TestFVPrintTrend::renderedPage()
{
    TFVPrintChartForm form;
    // The printout is filled before FormShow, and the page count is read after it.
    choose(form.Printout(), 3, 11, 11, QDate(2024, 3, 1), QDate(2024, 3, 31), {1, 2, 5});
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    QCOMPARE(preview->PageCount(), 2);
    const QString folder = PrintSampleFolder(m_home);
    const QImage image = preview->PageImage(1, 5.0);
    QVERIFY(image.save(folder + QStringLiteral("/trendprint-page1.png")));
    const int red = RedPixels(image);
    const int green = GreenPixels(image);
    // The colours are counted apart, so a page that lacks one of them fails even if the other is
    // drawn; the count found is the failure message.
    QVERIFY2(red > 100, qPrintable(QString::number(red)));
    QVERIFY2(green > 100, qPrintable(QString::number(green)));
}

void TestFVPrintTrend::optionDialog()
{
    TFVNav start(QStringLiteral("QuilDB"));
    start.GotoID(dlGroup, 3);
    start.GotoID(dlComb, 11);
    {
        // The inner block destroys the first dialog before the second is created, so whatever the
        // second one shows was stored outside the dialog.
        TFVOptPrnChartDialog dialog;
        dialog.SetStartNav(&start);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.Comb1List->CurrentID(), 11);
        QCOMPARE(dialog.Comb2List->CurrentID(), 11);
        QCOMPARE(dialog.ComboBox1->currentText(), QStringLiteral("3"));
        dialog.CheckBox[4]->setChecked(true);
        // Moves away from the starting entry at index 0, so that the return to it in the next
        // dialog can be seen.
        dialog.ComboBox1->setCurrentIndex(2);
        const QString folder = PrintSampleFolder(m_home);
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/trendprint-dialog.png")));
        dialog.accept();
    }
    // The feature choice is kept; the charts per page start at 3 again.
    TFVOptPrnChartDialog again;
    again.SetStartNav(&start);
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(again.CheckBox[4]->isChecked());
    // Index 0 is the entry "3" that the first dialog also opened with.
    QCOMPARE(again.ComboBox1->currentIndex(), 0);
}

QTEST_MAIN(TestFVPrintTrend)
#include "tst_fvprinttrend.moc"
