// SPDX-License-Identifier: LicenseRef-Proprietary
// The complete-data printout: the run of configurations between the two
// chosen ones, page planning (half-page blocks, one block per page, curve
// pages, a fresh page per configuration, the unused last page), what the
// blocks draw (configuration rows, note with umlauts, reference table with
// fixed steps, measurement table with the difference sign and the
// out-of-tolerance box); on the recording canvas, without a window.
#include "fullfixture_film.h"
#include "fvfeatures.h"
#include "fvfullprintout.h"
#include "fvnav.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace Korv;
using namespace fullfixture;

class TestFVFullPrintout : public QObject, protected fullfixture::TFullFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void combRange_data();
    void combRange();
    void combRangeOfAnotherGroup();
    void planning_data();
    void planning();
    void configurationPage();
    void referenceAndMeasurementBlocks();
    void pageWithoutBlocksStaysEmpty();
    void missingReferenceSetJudgesNothing();

private:
    QList<int> combIds(TFVFullPrintout &p, int group, int first, int last);
};

// The configurations p lists for group from first to last.
QList<int> TestFVFullPrintout::combIds(TFVFullPrintout &p, int group, int first, int last)
{
    setup(p, first, last);
    p.GroupID = group;
    p.BuildCombList();
    QList<int> ids;
    for (const auto &comb : p.CombList())
        ids.append(comb->ID());
    return ids;
}

void TestFVFullPrintout::combRange_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int>>("combs");

    QTest::newRow("one") << 1 << 12 << 12 << QList<int>{12};
    QTest::newRow("chosen backwards") << 1 << 13 << 11 << QList<int>{11, 12, 13};
    QTest::newRow("umlaut sorts after B") << 1 << 12 << 13 << QList<int>{12, 13};
    QTest::newRow("neither found") << 1 << 98 << 99 << QList<int>{};
    QTest::newRow("group missing") << 7 << 11 << 13 << QList<int>{};
}

void TestFVFullPrintout::combRange()
{
    QFETCH(int, group);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, combs);
    TFVFullPrintout p;
    QCOMPARE(combIds(p, group, first, last), combs);
    if (combs.isEmpty())
        QCOMPARE(p.CalcPageCount(), 0);
}

// The printout's navigator opens on the first group ("Röntgen Süd"); the
// configurations of another live group are read where it stands, those of a
// deleted group not at all.
void TestFVFullPrintout::combRangeOfAnotherGroup()
{
    storeGroup(2, QStringLiteral("Zweigstelle"));
    storeGroup(3, QStringLiteral("Altbau"));
    QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvgroup set GrpDeleted=1 where GrpID=3"));
    const auto cleanup = qScopeGuard([] {
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from fvgroup where GrpID in (2, 3)"));
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("delete from fvcomb where CID in (71, 72, 81)"));
    });
    const struct { int id, group; const char *name; } combs[] = {{71, 2, "Zeta"}, {72, 2, "Eta"}, {81, 3, "Theta"}};
    for (const auto &c : combs) {
        TFVComb comb;
        comb.SetID(c.id);
        comb.SetParentID(c.group);
        comb.SetName(QString::fromLatin1(c.name));
        store(comb, QStringLiteral("fvcomb"));
    }
    auto read = [this](int group, int first, int last) {
        TFVFullPrintout p;
        return combIds(p, group, first, last);
    };
    QCOMPARE(read(2, 71, 72), (QList<int>{72, 71}));
    QCOMPARE(read(3, 81, 81), QList<int>{});
    QCOMPARE(read(1, 71, 72), QList<int>{});   // neither is in the first group
}

void TestFVFullPrintout::planning_data()
{
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("combData");
    QTest::addColumn<bool>("combCurve");
    QTest::addColumn<bool>("stepCurve");
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("onePerPage");
    QTest::addColumn<QString>("plan");
    QTest::addColumn<int>("pages");

    // Two blocks share a page; the reference set starts the run of its
    // measurements; April and the deleted measurement stay out.
    QTest::newRow("half pages") << 11 << false << false << false << false << false
                                << "n21@1 a31@1 a32@2 n22@2 a33@3" << 3;
    // The sixth page was opened by the last block but never used.
    QTest::newRow("one block per page") << 11 << false << false << false << false << true
                                        << "n21@1 a31@2 a32@3 n22@4 a33@5" << 5;
    QTest::newRow("configuration with its curve page") << 11 << true << true << false << true << false
                                                       << "c11@1 c11k@2 n21@3 a31@3 a32@4 n22@4 a33@5" << 5;
    QTest::newRow("small reference curve takes no page") << 11 << true << true << false << false << false
                                                         << "c11@1 n21@2 a31@2 a32@3 n22@3 a33@4" << 4;
    QTest::newRow("every measurement followed by its curve")
        << 11 << false << false << true << true << false << "n21@1 a31@1 a31k@2 a32@3 a32k@4 n22@5 a33@5 a33k@6" << 6;
    // Alpha ends in the upper half of page 3: Beta starts on page 4; its
    // measurements of the first minute and the last evening both count.
    QTest::newRow("next configuration on a fresh page")
        << 12 << false << false << false << false << false << "n21@1 a31@1 a32@2 n22@2 a33@3 n23@4 a37@4 a36@5" << 5;
}

void TestFVFullPrintout::planning()
{
    QFETCH(int, last);
    QFETCH(bool, combData);
    QFETCH(bool, combCurve);
    QFETCH(bool, stepCurve);
    QFETCH(bool, large);
    QFETCH(bool, onePerPage);
    QFETCH(QString, plan);
    QFETCH(int, pages);

    TFVFullPrintout p;
    setup(p, 11, last);
    p.CombData = combData;
    p.NomCurve = combCurve;
    p.StepCurve = stepCurve;
    p.LargeCurves = large;
    p.OneBlockPerPage = onePerPage;
    p.BuildCombList();
    QCOMPARE(p.CalcPageCount(), pages);
    QStringList got;
    for (const auto &e : p.Entries())
        got.append(entryText(e));
    QCOMPARE(got.join(u' '), plan);
    // Planning again gives the same plan, not a longer one.
    QCOMPARE(p.CalcPageCount(), pages);
    QCOMPARE(p.Entries().size(), got.size());
}

void TestFVFullPrintout::configurationPage()
{
    TFVFullPrintout p;
    setup(p, 11, 11);
    p.CombData = true;
    p.NomValues = true;
    p.Notes = true;
    p.BuildCombList();
    QCOMPARE(p.CalcPageCount(), 4);
    RecordedPage page;
    p.PrintPage(page.canvas, 1);
    const QStringList lines = page.recording.lines();
    const QString all = lines.join(u'\n');

    // Header and footer (the printable area starts at 20, 15).
    QVERIFY(lines.contains(QStringLiteral("text 20,15 \"Klinik Nord    ( Datum: 13.06.2024 )\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 182,15 \"Seite 1/4\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("line 20,19 200,19 #000000 w0.15")));
    QVERIFY(all.contains(QStringLiteral("\"Quillane 3 Filmverarbeitung\"")));
    // Title at y 10 without a doubled colon, rows from y 20 every 3.5 mm,
    // labels at x 0 and values at x 40.
    QVERIFY(lines.contains(QStringLiteral("text 20,25 \"Konfiguration: Alpha\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 20,35 \"Name:\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 60,35 \"Alpha\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 20,38.5 \"Filmtyp:\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 60,42 \"HD-Film\" #000000")));
    // Three lines of the location, not the fourth.
    QVERIFY(lines.contains(QStringLiteral("text 60,59.5 \"Haus B\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 60,66.5 \"Keller\" #000000")));
    QVERIFY(!all.contains(QStringLiteral("vierte Zeile")));
    QVERIFY(lines.contains(QStringLiteral("text 60,80.5 \"40 ml/m²\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 60,84 \"60 ml/m²\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 60,87.5 \"90 s\" #000000")));
    // Steps table from y round(20 + 59.5) = 80: step 1 and its density.
    QVERIFY(lines.contains(QStringLiteral("text 20,95 \"Stufenwerte:\" #000000")));
    QVERIFY(all.contains(QStringLiteral("\"0,19\"")));
    QVERIFY(lines.contains(QStringLiteral("text 20,132 \"Temperatur: 34,5 °C\" #000000")));
    // The note with its umlauts, without the trailing line break.
    QVERIFY(all.contains(QStringLiteral("\"Notiz:\"")));
    QVERIFY(all.contains(QStringLiteral("Prüfröhre getauscht, Größe geändert.")));
}

void TestFVFullPrintout::referenceAndMeasurementBlocks()
{
    TFVFullPrintout p;
    setup(p, 11, 11);
    p.BuildCombList();
    QCOMPARE(p.CalcPageCount(), 3);
    RecordedPage page;
    p.PrintPage(page.canvas, 1);
    const QStringList lines = page.recording.lines();
    const QString all = lines.join(u'\n');

    QVERIFY(lines.contains(QStringLiteral("text 20,25 \"Bezugswert: 10.01.2024 (Konfiguration: Alpha)\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 20,32 \"Emulsion: E-77\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 120,32 \"Verfallsdatum: ---\" #000000")));
    // Fixed steps two per feature from index 2k, centred at x 107 and 113
    // (paper 127 and 133 at 2 mm per character); steps without a value
    // print nothing.
    TFVSteps steps;
    for (int i = 0; i < 22; ++i)
        steps.SetSteps(i, ReferenceSteps[i]);
    TFVFixedSteps fixed;
    CalcFSteps(steps, fixed);
    QStringList fixedTexts;
    for (const TQlCanvasOp &op : page.recording.ops())
        if (op.kind == TQlCanvasOp::Text) {
            const double centre = op.points.value(0).x() + op.text.size();
            if (centre == 127 || centre == 133)
                fixedTexts.append(QStringLiteral("%1@%2").arg(op.text).arg(centre));
        }
    QStringList expectedFixed;
    for (int k = 1; k <= 9; ++k)
        for (int j = 0; j < 2; ++j)
            if (fixed[2 * k + j] > 0)
                expectedFixed.append(QStringLiteral("%1@%2").arg(fixed[2 * k + j]).arg(j ? 133 : 127));
    QVERIFY(expectedFixed.size() >= 3);
    QCOMPARE(fixedTexts, expectedFixed);
    QVERIFY(!all.contains(QStringLiteral("\"-1\"")));

    // The measurement: D min 0,19 against target 0,09 out of tolerance
    // (boxed); step 21 3,66 below the target 3,68 within tolerance
    // ("-" at x 55.5, no box).
    int boxes = 0;
    QRectF box;
    QBrush boxFilling;
    qsizetype boxAt = -1;
    const QList<TQlCanvasOp> &ops = page.recording.ops();
    for (qsizetype i = 0; i < ops.size(); ++i)
        if (ops[i].kind == TQlCanvasOp::Rect) {
            ++boxes;
            box = ops[i].rect;
            boxFilling = ops[i].brush;
            boxAt = i;
        }
    QCOMPARE(boxes, 1);
    // The boxed value stays readable: a filled box is drawn before it.
    qsizetype valueAt = -1;
    for (qsizetype i = 0; i < ops.size(); ++i)
        if (ops[i].kind == TQlCanvasOp::Text && ops[i].text == QLatin1String("0,19") &&
            qAbs(ops[i].points.value(0).y() - (box.top() - 0.3)) < 0.01)
            valueAt = i;
    QVERIFY(valueAt >= 0);
    QVERIFY2(boxFilling.style() == Qt::NoBrush || valueAt > boxAt, "the box covers its value");
    QCOMPARE(box.left(), 56.0);
    QCOMPARE(box.right(), 64.0);
    const double rowTop = box.top() - 0.3;
    QVERIFY2(lines.contains(QStringLiteral("text 20,%1 \"D min\" #000000").arg(rowTop)), qPrintable(all));
    QVERIFY(lines.contains(QStringLiteral("text 75.5,%1 \"-\" #000000").arg(rowTop + 3.5)));
    QVERIFY(all.contains(QStringLiteral("\"Messwert: 05.03.2024 #1 (12:00) (Bezugswert: 10.01.2024, Konfiguration: Alpha)\"")));
}

void TestFVFullPrintout::pageWithoutBlocksStaysEmpty()
{
    TFVFullPrintout p;
    setup(p, 11, 11);
    p.BuildCombList();
    p.CalcPageCount();
    RecordedPage page;
    p.PrintPage(page.canvas, 4);
    QVERIFY(page.recording.lines().isEmpty());
}

void TestFVFullPrintout::missingReferenceSetJudgesNothing()
{
    TFVFullPrintout p;
    setup(p, 13, 13);
    p.BuildCombList();
    QCOMPARE(p.CalcPageCount(), 1);
    QCOMPARE(p.Entries().size(), 2);
    // Not the configuration's other set (there is none) nor any row the
    // query happened to stand on: an empty set.
    QCOMPARE(p.Entries()[0].GetDataLevel(), dlNom);
    QCOMPARE(p.Entries()[0].Rec()->ID(), -1);
    RecordedPage page;
    p.PrintPage(page.canvas, 1);
    for (const TQlCanvasOp &op : page.recording.ops())
        QVERIFY(op.kind != TQlCanvasOp::Rect);
    QVERIFY(page.recording.lines().join(u'\n').contains(QStringLiteral("Konfiguration: Übung")));
}

QTEST_MAIN(TestFVFullPrintout)
#include "tst_fvfullprintout.moc"
