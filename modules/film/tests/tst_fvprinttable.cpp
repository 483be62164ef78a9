// SPDX-License-Identifier: LicenseRef-Proprietary
// The table printout's preview form and option dialog.
#include "tablefixture_film.h"
#include <QHash>
#include <QSet>
#include <QTest>
#include "qldateedit.h"
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <memory>
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprinttable.h"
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
using namespace tablefixture;

// Checks how the table printout's form and option dialog react to the table type. Data rows feed
// one type after another to the form and compare paper orientation, rows per page and page count.
// The dialog test maps radio buttons to table types and follows a change of group through the
// lists. The last test renders two types to images and checks their shape and ink. The fixture's
// two groups, Nord and Süd, supply the records for all of them.
class TestFVPrintTable : public QObject, protected tablefixture::TTableFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void orientationFollowsTheTableType_data();
    void orientationFollowsTheTableType();
    void optionDialog();
    void pngOfThePrintout();
};

void TestFVPrintTable::orientationFollowsTheTableType_data()
{
    // Both enumerated values travel as plain int, which the test data table can hold without
    // further registration.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("orientation");
    QTest::newRow("steps: landscape") << 1 << int(QPageLayout::Landscape);
    QTest::newRow("features: portrait") << 2 << int(QPageLayout::Portrait);
    QTest::newRow("measurement steps: landscape") << 7 << int(QPageLayout::Landscape);
}

void TestFVPrintTable::orientationFollowsTheTableType()
{
    QFETCH(int, type);
    QFETCH(int, orientation);
    auto form = std::make_unique<TFVPrintTabForm>();
    QPrinter &printer = form->FVPrintFrame1->PrintPreview1->Printer();
    // Starts from portrait, so that for types 1 and 7 it is Prepare that has to turn the paper.
    printer.setPageOrientation(QPageLayout::Portrait);
    TFVTablePrintout &printout = form->Printout();
    // Configurations 101 to 140 are the 40 of group Nord.
    printout.GroupID = NordGroup;
    printout.Comb1ID = 101;
    printout.Comb2ID = 140;
    printout.TableType = uint8_t(type);
    form->Prepare();
    QCOMPARE(int(printer.pageLayout().orientation()), orientation);
    // 40 configurations are one more than the 39 rows of a landscape page, so the step table needs
    // a second page; the 66 rows of a portrait page hold them all on one.
    QCOMPARE(printout.RowsPerPage, type == 2 ? 66 : 39);
    // 40 configurations: two pages of steps, one of features; Nord has no measurements.
    QCOMPARE(form->FVPrintFrame1->PrintPreview1->PageCount(), type == 1 ? 2 : 1);
    // Does not disturb the next data row, which sets portrait again before it prepares its form.
    printer.setPageOrientation(QPageLayout::Landscape);
    form.reset();
}

void TestFVPrintTable::optionDialog()
{
    TFVNav nav(QStringLiteral("QuilDB"));
    nav.GotoID(dlGroup, SuedGroup);
    nav.GotoID(dlComb, 202);
    TFVOptPrnTableDialog dialog;
    dialog.SourceNav = &nav;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Druckvorschau - Tabelle"));
    QCOMPARE(dialog.GroupList->CurrentID(), SuedGroup);
    QCOMPARE(dialog.Comb1List->CurrentID(), 202);
    QCOMPARE(dialog.Comb2List->CurrentID(), 202);
    // Nothing printed before: the from-date is the day of the configuration's
    // oldest live measurement (31 March 2024; the deleted one of 15 March
    // does not count), not today.
    QCOMPARE(dialog.fromDatePicker->date(), QDate(2024, 3, 31));

    // Radio button -> table type, and the date pickers with the types that
    // select by date.
    const QList<std::tuple<QRadioButton *, int, bool>> cases = {
        {dialog.RadioButton1, 2, false}, {dialog.RadioButton2, 1, false}, {dialog.RadioButton3, 4, true},
        {dialog.RadioButton5, 6, true},  {dialog.RadioButton6, 7, true}};
    // The button numbers do not match the type numbers: RadioButton1 stands for type 2 and
    // RadioButton2 for type 1. The visibility checks need the dialog to be on screen, because a
    // child widget of a hidden window reports itself as not visible.
    for (const auto &[button, type, dates] : cases) {
        button->setChecked(true);
        QCOMPARE(int(dialog.TableType()), type);
        QCOMPARE(dialog.fromDatePicker->isVisible(), dates);
        QCOMPARE(dialog.toDatePicker->isVisible(), dates);
    }
    // Buttons 4 and 7 are hidden from the user, which is why they are missing from the cases
    // above.
    QVERIFY(!dialog.RadioButton4->isVisible());
    QVERIFY(!dialog.RadioButton7->isVisible());

    // Choosing another group moves the dialog's navigator, not the caller's,
    // and the configuration lists follow.
    dialog.FillList(dialog.GroupList, dlGroup);
    const int nordIndex = dialog.GroupList->findData(NordGroup);
    QVERIFY(nordIndex >= 0);
    dialog.GroupList->setCurrentIndex(nordIndex);
    // Qt sends activated when the user picks an entry, not when setCurrentIndex is called from
    // code, so the test emits it to set off the dialog's reaction.
    emit dialog.GroupList->activated(nordIndex);
    // K01 belongs to group Nord, so the configuration list has left configuration 202 of the old
    // group.
    QCOMPARE(dialog.Comb1List->currentText(), QStringLiteral("K01"));
    QCOMPARE(nav.GroupID(), SuedGroup);
    QVERIFY(dialog.grab().save(PrintSampleFolder(m_home) + QStringLiteral("/tableprint-dialog.png")));
    dialog.reject();
}

void TestFVPrintTable::pngOfThePrintout()
{
    const QString folder = PrintSampleFolder(m_home);
    // One landscape and one portrait type, each with a new form, so nothing set for the first
    // carries over to the second.
    for (int type : {1, 6}) {
        TFVPrintTabForm form;
        TFVTablePrintout &printout = form.Printout();
        printout.GroupID = SuedGroup;
        printout.Comb1ID = 201;
        printout.Comb2ID = 202;
        // The date range covers the first quarter of 2024, including the measurement of 31 March.
        printout.FromDate = day(2024, 1, 1);
        printout.ToDate = day(2024, 3, 31);
        printout.TableType = uint8_t(type);
        form.Prepare();
        form.FormShow();
        TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
        QCOMPARE(preview->PageCount(), 1);
        const QImage image = preview->PageImage(1, 6.0);
        QVERIFY(!image.isNull());
        // Landscape paper for the step table, portrait for the features.
        QCOMPARE(image.width() > image.height(), type == 1);
        const int dark = DarkPixels(image);
        // The dark pixel count becomes the failure message.
        QVERIFY2(dark > 1000, qPrintable(QString::number(dark)));
        QVERIFY(image.save(folder + QStringLiteral("/tableprint-type%1.png").arg(type)));
    }
}

QTEST_MAIN(TestFVPrintTable)
#include "tst_fvprinttable.moc"
