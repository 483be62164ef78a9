// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QComboBox>
#include "qldateedit.h"
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "printfixture_vkweekly.h"
#include "printpreview.h"
#include "vkprintweekly.h"

using namespace Varm;
using namespace vkweeklytest;

// The phantom weekly sheet's preview and option dialogs.
class TestVKPrintWeekly : public QObject, protected VKPrintWeeklyFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }
    void renderedPage();
    void stripSpeaksTheLanguage();
    void dialogsKeepTheirOwnDates();
};

// The range is set on the form's own printout before show(). The year 2023 for unit 10 fills four
// portrait pages, of which the first is saved as a sample.
void TestVKPrintWeekly::renderedPage()
{
    TVKPrintWeeklyForm form;
    TVKWeeklyPrintout &p = form.Printout();
    p.GroupID = 1;
    p.Mammo1ID = 10;
    p.Mammo2ID = 10;
    p.FromDate = QDate(2023, 1, 1);
    p.ToDate = QDate(2023, 12, 31);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Preview()->PageCount(), 4);
    QVERIFY(form.Preview()->PaperSize().height() > form.Preview()->PaperSize().width());   // portrait
    const QImage image = form.Preview()->PageImage(1, 4.0);
    QVERIFY(!image.isNull());
    SaveSample(image, QStringLiteral("vkprintweekly-page1"));
}

void TestVKPrintWeekly::stripSpeaksTheLanguage()
{
    LC->SetLanguage(2);
    TVKPrintWeeklyForm form;
    form.FormShow();
    // English is needed just while the form is built and FormShow runs. Setting German again
    // before the checks keeps a failing one from leaving English to the next test, and shows that
    // the texts were fixed when the form was prepared.
    LC->SetLanguage(1);
    TVKPrintFrame *frame = form.VKPrintFrame1();
    QCOMPARE(frame->objectName(), QStringLiteral("VKPrintFrame1"));
    QCOMPARE(frame->Label1->text(), QStringLiteral("Page"));
    QCOMPARE(frame->Label2->text(), QStringLiteral("of"));
    QCOMPARE(frame->SpeedButton2->text(), QStringLiteral("Close"));
    QCOMPARE(frame->ComboBox1->itemText(0), QStringLiteral("Whole page"));
    QCOMPARE(frame->ComboBox1->itemText(2), QStringLiteral("100%"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Print preview - Weekly test"));
}

// Weekly and notes dialogs each remember their own range. The notes dialog is accepted last with 5
// May 2020, so a shared store would show that date in the weekly dialog instead of 1 January 2023.
void TestVKPrintWeekly::dialogsKeepTheirOwnDates()
{
    {
        TVKOptPrnWeeklyDialog weekly;
        weekly.FormShow();
        weekly.fromDatePicker->setDate(QDate(2023, 1, 1));
        weekly.toDatePicker->setDate(QDate(2023, 12, 31));
        weekly.accept();
        TVKOptPrnNotesDialog notes;
        notes.FormShow();
        QVERIFY(notes.GroupBox2 == nullptr);   // no options on the notes dialog
        notes.fromDatePicker->setDate(QDate(2020, 5, 5));
        notes.accept();
    }
    // The first pair of dialogs is gone by now, so these dates can come only from what accept()
    // left behind.
    TVKOptPrnWeeklyDialog weekly;
    weekly.FormShow();
    QCOMPARE(weekly.fromDatePicker->date(), QDate(2023, 1, 1));
    QCOMPARE(weekly.toDatePicker->date(), QDate(2023, 12, 31));
    TVKOptPrnNotesDialog notes;
    notes.FormShow();
    QCOMPARE(notes.fromDatePicker->date(), QDate(2020, 5, 5));
}

QTEST_MAIN(TestVKPrintWeekly)
#include "tst_vkprintweekly.moc"
