// SPDX-License-Identifier: LicenseRef-Proprietary
// The table printout: the pages of every table type recorded exactly against
// the references in data/, pagination of long ranges, the range of
// configurations in either order, the date range (the whole "to" day, no
// deleted rows, order by reference set and date), empty cells for missing
// values; on the recording canvas, without a window.
//
// The references data/tableprint-type<N>.txt hold every call of page 1 of
// the small fixture below, recorded at 1 dot per millimetre with 2 mm per
// character and 4 mm per line. They change only on purpose: run the test
// with QL_UPDATE_REFERENCES=1 to rewrite them, then review the difference.
#include "tablefixture_film.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvrecords.h"
#include "fvtableprintout.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Korv;
using namespace tablefixture;

class TestFVTablePrintout : public QObject, protected tablefixture::TTableFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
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
};

void TestFVTablePrintout::pagesMatchTheReferences_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("1 reference steps") << 1;
    QTest::newRow("2 reference features") << 2;
    QTest::newRow("4 reference values") << 4;
    QTest::newRow("6 measurement features") << 6;
    QTest::newRow("7 measurement steps") << 7;
}

void TestFVTablePrintout::pagesMatchTheReferences()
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

void TestFVTablePrintout::pageCount_data()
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

void TestFVTablePrintout::pageCount()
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

void TestFVTablePrintout::rangeInEitherOrder()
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

void TestFVTablePrintout::dateRangeAndOrder_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("ids");
    // Set 301 before 302 although 402 is later; 405 at 23:30 of the last
    // day is in; 406 (deleted) and 407 (next day) are not.
    QTest::newRow("6 measurement features") << 6 << QList<int>{403, 401, 402, 404, 405};
    QTest::newRow("7 measurement steps") << 7 << QList<int>{403, 401, 402, 404, 405};
    QTest::newRow("4 reference values by date") << 4 << QList<int>{302, 301, 303};
}

void TestFVTablePrintout::dateRangeAndOrder()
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

void TestFVTablePrintout::rowsShareTheirRecords()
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

void TestFVTablePrintout::missingValuesPrintEmptyCells()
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
void TestFVTablePrintout::longRowLabelKeepsToItsColumn()
{
    const QString name = QStringLiteral("Röntgenabteilung Nord, Entwicklungsmaschine 3 im Keller links");
    storeGroup(5, QStringLiteral("Lang"));
    storeComb(501, 5, name);
    const auto printout = printoutOf(5, 501, 501, 2);
    QCOMPARE(printout->CalcPageCount(), 1);
    RecordedPage page{QSize(297, 297)};
    printout->PrintPage(page.canvas, 1, 1);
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

QTEST_MAIN(TestFVTablePrintout)
#include "tst_fvtableprintout.moc"
