// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "printfixture_vknotes.h"
#include "printpreview.h"
#include "vkprintnotes.h"

using namespace Varm;
using namespace vknotestest;

// The phantom notes sheet's preview and option dialogs.
class TestVKPrintNotes : public QObject, protected VKPrintNotesFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { InitFixture(); }
    void cleanupTestCase() { CleanupFixture(); }
    void renderedPage();
};

void TestVKPrintNotes::renderedPage()
{
    TVKPrintNotesForm form;
    // The reference stays tied to the form, so after show() the same object gives the notes that
    // the preview was made from.
    TVKNotesPrintout &p = form.Printout();
    p.GroupID = 1;
    p.FromMammoID = 10;
    p.ToMammoID = 12;
    p.FromDate = QDate(2024, 1, 1);
    p.ToDate = QDate(2024, 6, 30);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Units 10 to 12 have five notes in the first half of 2024, and they all fit on one page. A
    // change to the fixture's notes has to be followed in both numbers.
    QCOMPARE(form.Preview()->PageCount(), 1);
    QCOMPARE(int(p.Notes().size()), 5);
    const QImage image = form.Preview()->PageImage(1, 4.0);
    QVERIFY(!image.isNull());
    SaveSample(image, QStringLiteral("vkprintnotes-page1"));
}

QTEST_MAIN(TestVKPrintNotes)
#include "tst_vkprintnotes.moc"
