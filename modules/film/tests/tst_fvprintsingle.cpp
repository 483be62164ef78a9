// SPDX-License-Identifier: LicenseRef-Proprietary
// The single printout's preview form and option dialog.
#include "singlefixture_film.h"
#include <QTest>
#include <cmath>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include "fvnav.h"
#include "fvprintsingle.h"
#include "fvrecords.h"
#include "fvselectdialogs.h"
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
using namespace singlefixture;

// Checks the single printout's option dialog and preview form on the fixture's measurements. The
// dialog test starts from a navigator, changes one of the two measurement lists and then opens a
// second dialog to see what was kept. The preview test sets a range of measurements, prepares and
// shows the form, and counts dark pixels on rendered pages. Both save their images to the folder
// that PrintSampleFolder returns.
class TestFVPrintSingle : public QObject, protected singlefixture::TSingleFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void optionDialog();
    void pngOfThePrintout();
};

void TestFVPrintSingle::optionDialog()
{
    TFVNav nav(QStringLiteral("QuilDB"));
    nav.GotoID(dlSingle, 52);
    TFVOptPrnSingleDialog dialog;
    dialog.SourceNav = &nav;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Ausdruck - Einzelmessung"));
    QCOMPARE(dialog.Single1List->CurrentID(), 52);
    QCOMPARE(dialog.Single2List->CurrentID(), 52);
    // Filling the list brings in all three measurements but leaves 52 as the current one.
    dialog.FillList(dialog.Single2List);
    QCOMPARE(dialog.Single2List->count(), 3);
    QCOMPARE(dialog.Single2List->CurrentID(), 52);
    // Index 2 is the third entry, measurement 53; the caller's navigator stays on 52.
    dialog.Single2List->setCurrentIndex(2);
    QCOMPARE(dialog.Single2List->CurrentID(), 53);
    QCOMPARE(nav.SingleID(), 52);
    QVERIFY(dialog.grab().save(PrintSampleFolder(m_home)
                               + QStringLiteral("/singleprint-dialog.png")));

    // The large-curve choice is kept with the dialog's settings.
    dialog.QLCheckBox1->setChecked(true);
    dialog.accept();
    // This dialog gets no navigator, so the ticked box can only come from the settings kept when
    // the first one was accepted.
    TFVOptPrnSingleDialog again;
    again.show();
    QVERIFY(again.QLCheckBox1->isChecked());
    again.reject();
}

void TestFVPrintSingle::pngOfThePrintout()
{
    const QString folder = PrintSampleFolder(m_home);
    TFVPrintSingleForm form;
    form.Printout().FromID = 51;
    form.Printout().ToID = 52;
    form.Printout().LargeCurve = true;
    // The range and the curve option are set first, then the form is prepared and shown; the page
    // count is read after that.
    form.Prepare();
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    QCOMPARE(preview->PageCount(), 4);
    for (int pageNo = 1; pageNo <= 2; ++pageNo) {
        const QImage image = preview->PageImage(pageNo, 6.0);
        QVERIFY(!image.isNull());
        const int dark = DarkPixels(image);
        // The count is passed as the message, so a failure reports how many dark pixels were
        // found.
        QVERIFY2(dark > 1000, qPrintable(QString::number(dark)));
        QVERIFY(image.save(folder + QStringLiteral("/singleprint-page%1.png").arg(pageNo)));
    }
}

QTEST_MAIN(TestFVPrintSingle)
#include "tst_fvprintsingle.moc"
