// SPDX-License-Identifier: LicenseRef-Proprietary
// The table printout: the pages of every table type recorded exactly against
// the references in data/, pagination of long ranges, the range of
// configurations in either order, the date range (the whole "to" day, no
// deleted rows, order by reference set and date), empty cells for missing
// values, the printer's orientation, the option dialog, and the pages
// rendered as PNG.
//
// The references data/tableprint-type<N>.txt hold every call of page 1 of
// the small fixture below, recorded at 1 dot per millimetre with 2 mm per
// character and 4 mm per line. They change only on purpose: run the test
// with QL_UPDATE_REFERENCES=1 to rewrite them, then review the difference.
#include <QHash>
#include <QSet>
#include <QTest>

#include <QDateEdit>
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

namespace {

// Group "Nord" (3) with 45 configurations K01 .. K45 (ids 101 .. 145);
// group "Süd" (4) with "Alpha" (201, step 5 without value) and "Beta" (202).
constexpr int NordGroup = 3;
constexpr int SuedGroup = 4;

double day(int y, int m, int d, int h = 0, int min = 0)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

void storeComb(int id, int group, const QString &name, int gapStep = -1)
{
    TFVComb comb;
    comb.SetID(id);
    comb.SetParentID(group);
    comb.SetName(name);
    for (int i = 0; i < 22; ++i)
        comb.Compar().SetSteps(i, i == gapStep ? -1 : ReferenceSteps[i]);
    comb.SetTemp(34.5);
    comb.SetFilmKind(1);
    store(comb, QStringLiteral("fvcomb"));
}

void storeNom(int id, int comb, double date)
{
    TFVNom nom;
    nom.SetID(id);
    nom.SetParentID(comb);
    nom.SetDate(date);
    TFVSteps steps;
    for (int i = 0; i < 22; ++i)
        steps.SetSteps(i, ReferenceSteps[i]);
    TFVFixedSteps fixed;
    CalcFSteps(steps, fixed);
    nom.SetFixedSteps(fixed);
    TFVFeatures target;
    for (int k = 0; k < 9; ++k)
        target.SetFeatures(k, k == 3 ? -1 : 100 + 10 * k);
    nom.SetTarget(target);
    store(nom, QStringLiteral("fvnom"));
}

void storeAct(int id, int nom, int comb, double date, int number, int offset)
{
    TFVAct act;
    act.SetID(id);
    act.SetParentID(nom);
    act.SetParentCombID(comb);
    act.SetDate(date);
    act.SetNumber(number);
    act.SetTemp(34.0);
    for (int i = 0; i < 22; ++i)
        act.Steps().SetSteps(i, ReferenceSteps[i] + offset);
    store(act, QStringLiteral("fvact"));
}

} // namespace

class TestFVPrintTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pagesMatchTheReferences_data();
    void pagesMatchTheReferences();
    void pageCount_data();
    void pageCount();
    void rangeInEitherOrder();
    void dateRangeAndOrder_data();
    void dateRangeAndOrder();
    void rowsShareTheirRecords();
    void missingValuesPrintEmptyCells();
    void longRowLabelKeepsToItsColumn();
    void orientationFollowsTheTableType_data();
    void orientationFollowsTheTableType();
    void optionDialog();
    void pngOfThePrintout();

private:
    std::unique_ptr<TFVTablePrintout> suedPrintout(uint8_t type);

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
};

void TestFVPrintTable::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);
    InstName = QStringLiteral("Klinik Nord");

    storeGroup(NordGroup, QStringLiteral("Nord"));
    storeGroup(SuedGroup, QStringLiteral("Süd"));
    for (int i = 1; i <= 45; ++i)
        storeComb(100 + i, NordGroup, QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')));

    storeComb(201, SuedGroup, QStringLiteral("Alpha"), 5);
    storeComb(202, SuedGroup, QStringLiteral("Beta"));
    // Two reference sets of Alpha, one of Beta; one set out of the range.
    storeNom(301, 201, day(2024, 2, 1));
    storeNom(302, 201, day(2024, 1, 10));
    storeNom(303, 202, day(2024, 3, 31, 15, 0));
    storeNom(304, 202, day(2024, 4, 1));
    // Measurements: of set 302 later than of set 301 so that the order by
    // reference set shows; 405 late on the last day; 406 deleted; 407 after
    // the range.
    storeAct(401, 301, 201, day(2024, 2, 20, 8, 0), 1, 4);
    storeAct(402, 302, 201, day(2024, 3, 2, 9, 30), 1, 2);
    storeAct(403, 301, 201, day(2024, 2, 5, 10, 0), 2, 8);
    storeAct(404, 303, 202, day(2024, 3, 31, 0, 0), 1, 0);
    storeAct(405, 303, 202, day(2024, 3, 31, 23, 30), 2, 6);
    storeAct(406, 303, 202, day(2024, 3, 15, 12, 0), 3, 9);
    storeAct(407, 304, 202, day(2024, 4, 1, 6, 0), 1, 1);
    QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvact set ADeleted=1 where AID=406"));
}

void TestFVPrintTable::cleanupTestCase()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

std::unique_ptr<TFVTablePrintout> TestFVPrintTable::suedPrintout(uint8_t type)
{
    auto printout = std::make_unique<TFVTablePrintout>();
    printout->GroupID = SuedGroup;
    printout->Comb1ID = 201;
    printout->Comb2ID = 202;
    printout->FromDate = day(2024, 1, 1);
    printout->ToDate = day(2024, 3, 31);
    printout->TableType = type;
    printout->RowsPerPage = TFVTablePrintout::RowsPerPageOf(type);
    printout->Today = QDate(2024, 6, 13);
    printout->GenerateCList();
    return printout;
}

void TestFVPrintTable::pagesMatchTheReferences_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("1 reference steps") << 1;
    QTest::newRow("2 reference features") << 2;
    QTest::newRow("4 reference values") << 4;
    QTest::newRow("6 measurement features") << 6;
    QTest::newRow("7 measurement steps") << 7;
}

void TestFVPrintTable::pagesMatchTheReferences()
{
    QFETCH(int, type);
    auto printout = suedPrintout(uint8_t(type));
    QCOMPARE(printout->CalcPageCount(), 1);
    RecordedPage page{QSize(297, 297)};
    printout->PrintPage(page.canvas, 1, 1);
    const QStringList lines = page.recording.lines();

    const QString path = QStringLiteral(QL_TEST_SOURCE_DIR "/data/tableprint-type%1.txt").arg(type);
    CompareWithReference(lines, path);
    if (QTest::currentTestFailed())
        return;
}

void TestFVPrintTable::pageCount_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("lastComb");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("rowsOnLastPage");
    QTest::newRow("39 step rows fill one page") << 1 << 139 << 1 << 39;
    QTest::newRow("40 step rows") << 1 << 140 << 2 << 1;
    QTest::newRow("45 feature rows") << 2 << 145 << 1 << 45;
    QTest::newRow("hidden type: no rows") << 3 << 145 << 1 << 0;
}

void TestFVPrintTable::pageCount()
{
    QFETCH(int, type);
    QFETCH(int, lastComb);
    QFETCH(int, pages);
    QFETCH(int, rowsOnLastPage);
    TFVTablePrintout printout;
    printout.GroupID = NordGroup;
    printout.Comb1ID = 101;
    printout.Comb2ID = lastComb;
    printout.TableType = uint8_t(type);
    printout.RowsPerPage = TFVTablePrintout::RowsPerPageOf(uint8_t(type));
    printout.GenerateCList();
    QCOMPARE(printout.CalcPageCount(), pages);

    // The rows of the last page, counted on the page drawn: a row is a rule
    // from the left edge across the table, between the titles' rule at 55 mm
    // (15 + 25 below the 15 mm top border) and the closing rule.
    RecordedPage page{QSize(297, 297)};
    printout.PrintPage(page.canvas, pages, pages);
    const double right = 20 + 66 + (type == 1 ? 21 : 9) * 8.5;
    int rows = 0;
    for (const TQlCanvasOp &op : page.recording.ops())
        if (op.kind == TQlCanvasOp::Line && op.points[0].x() == 20 && op.points[1].x() == right
            && op.points[0].y() == op.points[1].y())
            ++rows;
    QCOMPARE(rows - 1, type == 3 ? -1 : rowsOnLastPage);   // less the closing rule; type 3 draws none
    if (type == 1 && pages == 2) {
        QCOMPARE(printout.PageEntries().back()->Comb->Name(), QStringLiteral("K40"));
        QCOMPARE(printout.PageEntries().back()->PageNo, 2);
    }
}

void TestFVPrintTable::rangeInEitherOrder()
{
    QStringList names[2];
    for (int reversed = 0; reversed < 2; ++reversed) {
        TFVTablePrintout printout;
        printout.GroupID = NordGroup;
        printout.Comb1ID = reversed ? 112 : 110;
        printout.Comb2ID = reversed ? 110 : 112;
        printout.GenerateCList();
        for (const TFVDataRecord *r : printout.CList())
            names[reversed].append(r->DisplayName());
    }
    QCOMPARE(names[0], (QStringList{"K10", "K11", "K12"}));
    QCOMPARE(names[1], names[0]);

    // A configuration of another group is not in the range: nothing prints.
    TFVTablePrintout foreign;
    foreign.GroupID = NordGroup;
    foreign.Comb1ID = foreign.Comb2ID = 201;
    foreign.GenerateCList();
    QVERIFY(foreign.CList().isEmpty());
    QCOMPARE(foreign.CalcPageCount(), 1);
}

void TestFVPrintTable::dateRangeAndOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("ids");
    // Set 301 before 302 although 402 is later; 405 at 23:30 of the last
    // day is in; 406 (deleted) and 407 (next day) are not.
    QTest::newRow("6 measurement features") << 6 << QList<int>{403, 401, 402, 404, 405};
    QTest::newRow("7 measurement steps") << 7 << QList<int>{403, 401, 402, 404, 405};
    QTest::newRow("4 reference values by date") << 4 << QList<int>{302, 301, 303};
}

void TestFVPrintTable::dateRangeAndOrder()
{
    QFETCH(int, type);
    QFETCH(QList<int>, ids);
    auto printout = suedPrintout(uint8_t(type));
    printout->CalcPageCount();
    QList<int> got;
    for (const auto &entry : printout->PageEntries()) {
        got.append(type == 4 ? entry->Nom->ID() : entry->Act->ID());
        QCOMPARE(entry->Comb->ID(), got.last() == 404 || got.last() == 405 || got.last() == 303 ? 202 : 201);
    }
    QCOMPARE(got, ids);
}

void TestFVPrintTable::rowsShareTheirRecords()
{
    // The rows are read once, and a measurement row carries its own set's
    // values: the rows of one configuration share its record, those of one
    // reference-value set share that set's record.
    auto printout = suedPrintout(6);
    printout->CalcPageCount();
    const auto &entries = printout->PageEntries();
    QCOMPARE(int(entries.size()), 5);
    QSet<const TFVComb *> combs;
    QHash<int, const TFVNom *> noms;
    for (const auto &entry : entries) {
        QCOMPARE(entry->Nom->ID(), entry->Act->ParentID());
        combs.insert(entry->Comb.get());
        const TFVNom *&nom = noms[entry->Nom->ID()];
        if (nom)
            QCOMPARE(entry->Nom.get(), nom);
        nom = entry->Nom.get();
    }
    QCOMPARE(combs.size(), 2);
    QCOMPARE(noms.size(), 3);
}

void TestFVPrintTable::missingValuesPrintEmptyCells()
{
    // Alpha's step 5 has no value: its cell (right edge 66 + 5 x 8.5 mm)
    // holds an empty text, and no "*,**" appears anywhere.
    auto printout = suedPrintout(1);
    printout->CalcPageCount();
    RecordedPage page{QSize(297, 297)};
    printout->PrintPage(page.canvas, 1, 1);
    const QStringList lines = page.recording.lines();
    QVERIFY(lines.contains(QStringLiteral("text 127.5,55.05 \"\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 128,55.05 \"0,38\" #000000")));   // step 6
    for (const QString &line : lines)
        QVERIFY2(!line.contains(QStringLiteral("*")), qPrintable(line));

    // The reference values' fourth target value is missing too.
    auto nominal = suedPrintout(4);
    nominal->CalcPageCount();
    RecordedPage nomPage{QSize(297, 297)};
    nominal->PrintPage(nomPage.canvas, 1, 1);
    QVERIFY(nomPage.recording.lines().contains(QStringLiteral("text 119,55.05 \"\" #000000")));
    QVERIFY(nomPage.recording.lines().contains(QStringLiteral("text 102.5,55.05 \"1,20\" #000000")));
}

// A row label longer than the first column (66 mm, at 2 mm a character
// here) is cut with an ellipsis inside it instead of running over the D min
// and D 21 columns.
void TestFVPrintTable::longRowLabelKeepsToItsColumn()
{
    const QString name = QStringLiteral("Röntgenabteilung Nord, Entwicklungsmaschine 3 im Keller links");
    storeGroup(5, QStringLiteral("Lang"));
    storeComb(501, 5, name);
    TFVTablePrintout printout;
    printout.GroupID = 5;
    printout.Comb1ID = 501;
    printout.Comb2ID = 501;
    printout.FromDate = day(2024, 1, 1);
    printout.ToDate = day(2024, 3, 31);
    printout.TableType = 2;
    printout.RowsPerPage = TFVTablePrintout::RowsPerPageOf(2);
    printout.Today = QDate(2024, 6, 13);
    printout.GenerateCList();
    QCOMPARE(printout.CalcPageCount(), 1);
    RecordedPage page{QSize(297, 297)};
    printout.PrintPage(page.canvas, 1, 1);
    QString label;
    for (const TQlCanvasOp &op : page.recording.ops())
        if (op.kind == TQlCanvasOp::Text && op.text.startsWith(QStringLiteral("Röntgen")))
            label = op.text;
    QVERIFY(!label.isEmpty());
    QVERIFY2(label.endsWith(QChar(0x2026)), qPrintable(label));
    // Left edge at the printable area's 20 mm; the column's line at 20 + 66.
    QVERIFY2(2 * label.size() <= 65, qPrintable(label));
    QVERIFY(name.startsWith(label.chopped(1).trimmed()));
}

void TestFVPrintTable::orientationFollowsTheTableType_data()
{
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
    printer.setPageOrientation(QPageLayout::Portrait);
    TFVTablePrintout &printout = form->Printout();
    printout.GroupID = NordGroup;
    printout.Comb1ID = 101;
    printout.Comb2ID = 140;
    printout.TableType = uint8_t(type);
    form->Prepare();
    QCOMPARE(int(printer.pageLayout().orientation()), orientation);
    QCOMPARE(printout.RowsPerPage, type == 2 ? 66 : 39);
    // 40 configurations: two pages of steps, one of features; Nord has no measurements.
    QCOMPARE(form->FVPrintFrame1->PrintPreview1->PageCount(), type == 1 ? 2 : 1);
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
    for (const auto &[button, type, dates] : cases) {
        button->setChecked(true);
        QCOMPARE(int(dialog.TableType()), type);
        QCOMPARE(dialog.fromDatePicker->isVisible(), dates);
        QCOMPARE(dialog.toDatePicker->isVisible(), dates);
    }
    QVERIFY(!dialog.RadioButton4->isVisible());
    QVERIFY(!dialog.RadioButton7->isVisible());

    // Choosing another group moves the dialog's navigator, not the caller's,
    // and the configuration lists follow.
    dialog.FillList(dialog.GroupList, dlGroup);
    const int nordIndex = dialog.GroupList->findData(NordGroup);
    QVERIFY(nordIndex >= 0);
    dialog.GroupList->setCurrentIndex(nordIndex);
    emit dialog.GroupList->activated(nordIndex);
    QCOMPARE(dialog.Comb1List->currentText(), QStringLiteral("K01"));
    QCOMPARE(nav.GroupID(), SuedGroup);
    QVERIFY(dialog.grab().save(PrintSampleFolder(m_home) + QStringLiteral("/tableprint-dialog.png")));
    dialog.reject();
}

void TestFVPrintTable::pngOfThePrintout()
{
    const QString folder = PrintSampleFolder(m_home);
    for (int type : {1, 6}) {
        TFVPrintTabForm form;
        TFVTablePrintout &printout = form.Printout();
        printout.GroupID = SuedGroup;
        printout.Comb1ID = 201;
        printout.Comb2ID = 202;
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
        QVERIFY2(dark > 1000, qPrintable(QString::number(dark)));
        QVERIFY(image.save(folder + QStringLiteral("/tableprint-type%1.png").arg(type)));
    }
}

QTEST_MAIN(TestFVPrintTable)
#include "tst_fvprinttable.moc"
