// SPDX-License-Identifier: LicenseRef-Proprietary
// The full printout's preview form and option dialog.
#include "fullfixture_film.h"
#include <QTest>
#include <QCheckBox>
#include "qldateedit.h"
#include <QImage>
#include <QTemporaryDir>
#include <memory>
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprintfull.h"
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
using namespace fullfixture;

// Runs the full printout's option dialog and its preview form against the shared fixture, which is
// started once before the tests and stopped after them. One test works the dialog's boxes, lists
// and date pickers and reads the outcome from the printout object that ApplyTo fills. The other
// sets up the form's own printout directly, counts the pages and looks for ink in rendered images.
// Both save PNG files to the folder named by QL_PNG_DIR, or to the system's temporary folder if
// that variable is not set.
class TestFVPrintFull : public QObject, protected fullfixture::TFullFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void dialogCouplesTheCheckBoxes();
    void renderToPng();
};

void TestFVPrintFull::dialogCouplesTheCheckBoxes()
{
    // Declared before the dialog, which is handed its address, so it is destroyed after the
    // dialog.
    TFVNav nav(QStringLiteral("QuilDB"));
    nav.GotoID(dlGroup, 1);
    nav.GotoID(dlComb, 12);
    TFVOptPrnDataDialog dialog;
    dialog.SetSourceNav(&nav);
    dialog.show();
    QCOMPARE(dialog.GroupList->CurrentID(), 1);
    QCOMPARE(dialog.Comb1List->CurrentID(), 12);
    QCOMPARE(dialog.Comb2List->CurrentID(), 12);
    QVERIFY(dialog.grab().save(qEnvironmentVariable("QL_PNG_DIR", QDir::tempPath())
                               + QStringLiteral("/fvoptprndata.png")));

    // Boxes 2 and 3 depend on box 1: clearing box 1 clears both of them, and ticking box 3 later
    // ticks box 1 again.
    dialog.CheckBox[1]->setChecked(true);
    dialog.CheckBox[2]->setChecked(true);
    dialog.CheckBox[3]->setChecked(true);
    dialog.CheckBox[1]->setChecked(false);
    QVERIFY(!dialog.CheckBox[2]->isChecked());
    QVERIFY(!dialog.CheckBox[3]->isChecked());
    dialog.CheckBox[3]->setChecked(true);
    QVERIFY(dialog.CheckBox[1]->isChecked());

    // The choices reach the printout; the measurement box is not passed.
    dialog.CheckBox[10]->setChecked(true);
    dialog.fromDatePicker->setDate(QDate(2024, 3, 1));
    dialog.toDatePicker->setDate(QDate(2024, 3, 31));
    TFVFullPrintout p;
    dialog.ApplyTo(p);
    QCOMPARE(p.GroupID, 1);
    QCOMPARE(p.FirstCombID, 12);
    QVERIFY(p.CombData && p.NomCurve && !p.NomValues && p.OneBlockPerPage);
    QCOMPARE(p.ToDate, QDate(2024, 3, 31));
    // The main window's navigator did not move with the dialog.
    dialog.ChooseGroup(1);
    // Configuration 12 is where the test put this navigator before the dialog was opened.
    QCOMPARE(nav.CombID(), 12);
    dialog.accept();
}

void TestFVPrintFull::renderToPng()
{
    TFVPrintFullForm form;
    // A reference to the form's own printout, so the options set through it are the ones the
    // preview lays out.
    TFVFullPrintout &p = form.Printout();
    setup(p, 11, 12);
    p.CombData = p.NomValues = p.NomCurve = p.Notes = p.StepCurve = p.Coloured = true;
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    // Runs after the options are set, so that the page count belongs to them.
    preview->CalcPageCount();
    QCOMPARE(preview->PageCount(), 7);
    const QString dir = qEnvironmentVariable("QL_PNG_DIR", QDir::tempPath());
    for (int page : {1, 2}) {
        const QImage image = preview->PageImage(page, 4.0);
        QVERIFY(!image.isNull());
        // Something is drawn besides the white paper.
        bool ink = false;
        // Looks at each third pixel in both directions; the ink test in both loop conditions ends
        // the search at the first pixel that is not white.
        for (int y = 0; y < image.height() && !ink; y += 3)
            for (int x = 0; x < image.width() && !ink; x += 3)
                ink = image.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(ink);
        QVERIFY(image.save(QStringLiteral("%1/fvprintfull-page%2.png").arg(dir).arg(page)));
    }
}

QTEST_MAIN(TestFVPrintFull)
#include "tst_fvprintfull.moc"
