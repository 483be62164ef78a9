// SPDX-License-Identifier: LicenseRef-Proprietary
// The complete-data printout: the run of configurations between the two
// chosen ones, page planning (half-page blocks, one block per page, curve
// pages, a fresh page per configuration, the unused last page), what the
// blocks draw (configuration rows, note with umlauts, reference table with
// fixed steps, measurement table with the difference sign and the
// out-of-tolerance box), the option dialog's check-box coupling, and the
// pages rendered to PNG.
#include <QTest>

#include <QCheckBox>
#include <QDateEdit>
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

namespace {

double day(int y, int m, int d, int h = 12)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, 0)));
}

void addComb(int id, const QString &name, const QString &note = QString())
{
    TFVComb comb;
    comb.SetID(id);
    comb.SetParentID(1);
    comb.SetName(name);
    for (int i = 0; i < 22; ++i)
        comb.Compar().SetSteps(i, ReferenceSteps[i]);
    comb.SetTemp(34.5);
    comb.SetFilmKind(2);
    comb.SetFilmType(QStringLiteral("HD-Film"));
    comb.SetManufacturer(QStringLiteral("Nordfilm"));
    comb.SetDeveloper(QStringLiteral("Dev 2"));
    comb.SetFixer(QStringLiteral("Fix 1"));
    comb.SetMachine(QStringLiteral("Maschine 7"));
    comb.Setlocation(QStringLiteral("Haus B\nRaum 12\nKeller\nvierte Zeile"));
    comb.SetDensitometer(QStringLiteral("DM 5"));
    comb.SetSensitometer(QStringLiteral("SM 3"));
    comb.SetDate(day(2024, 1, 2));
    comb.SetDevTime(QStringLiteral("90"));
    comb.SetRegDev(QStringLiteral("40"));
    comb.SetRegFix(QStringLiteral("60"));
    if (!note.isEmpty())
        comb.SetNoteText(note);
    store(comb, QStringLiteral("fvcomb"));
}

void addNom(int id, int combId, int m, int d)
{
    TFVNom nom;
    nom.SetID(id);
    nom.SetParentID(combId);
    nom.SetDate(day(2024, m, d));
    nom.SetTemp(34.0);
    nom.SetEmulsion(QStringLiteral("E-77"));
    // D min: target 0.10 below the measurements' 0.19, plus tolerance 0.05
    // (out of tolerance); density of step 21: target 0.03 above, minus
    // tolerance 0.05 (within).
    for (int k = 0; k < 9; ++k) {
        nom.Target().SetFeatures(k, -1);
        nom.Plus().SetFeatures(k, -1);
        nom.Minus().SetFeatures(k, -1);
    }
    nom.Target().SetFeatures(0, 9);
    nom.Plus().SetFeatures(0, 5);
    nom.Minus().SetFeatures(0, 5);
    nom.Target().SetFeatures(1, 368);
    nom.Plus().SetFeatures(1, 5);
    nom.Minus().SetFeatures(1, 5);
    if (id == 21) {
        TFVSteps steps;
        for (int i = 0; i < 22; ++i)
            steps.SetSteps(i, ReferenceSteps[i]);
        TFVFixedSteps fixed;
        CalcFSteps(steps, fixed);
        nom.SetFixedSteps(fixed);
    }
    store(nom, QStringLiteral("fvnom"));
}

void addAct(int id, int nomId, int combId, double date, int number)
{
    TFVAct act;
    act.SetID(id);
    act.SetParentID(nomId);
    act.SetParentCombID(combId);
    act.SetDate(date);
    act.SetNumber(number);
    act.SetTemp(34.0);
    for (int i = 0; i < 22; ++i)
        act.Steps().SetSteps(i, ReferenceSteps[i] + 1 + (i == 21 ? 2 : 0));
    store(act, QStringLiteral("fvact"));
}

QString entryText(const TFullPageEntry &e)
{
    const QChar kind = e.GetDataLevel() == dlComb ? u'c' : e.GetDataLevel() == dlNom ? u'n' : u'a';
    return QStringLiteral("%1%2%3@%4")
        .arg(kind)
        .arg(e.Rec()->ID())
        .arg(e.CurveOnly() ? QStringLiteral("k") : QString())
        .arg(e.PageNo());
}

} // namespace

class TestFVPrintFull : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void combRange_data();
    void combRange();
    void planning_data();
    void planning();
    void configurationPage();
    void referenceAndMeasurementBlocks();
    void pageWithoutBlocksStaysEmpty();
    void missingReferenceSetJudgesNothing();
    void dialogCouplesTheCheckBoxes();
    void renderToPng();

private:
    void setup(TFVFullPrintout &p, int first, int last);
    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
};

void TestFVPrintFull::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);
    InstName = QStringLiteral("Klinik Nord");

    storeGroup(1, QStringLiteral("Röntgen Süd"));
    addComb(11, QStringLiteral("Alpha"), QStringLiteral("Prüfröhre getauscht, Größe geändert.\n"));
    addComb(12, QStringLiteral("Beta"));
    addComb(13, QStringLiteral("Übung"));
    addNom(21, 11, 1, 10);
    addNom(22, 11, 2, 10);
    addNom(23, 12, 1, 11);
    addAct(31, 21, 11, day(2024, 3, 5), 1);
    addAct(32, 21, 11, day(2024, 3, 6), 1);
    addAct(33, 22, 11, day(2024, 3, 7), 1);
    addAct(34, 21, 11, day(2024, 4, 10), 1);   // after the range
    addAct(35, 21, 11, day(2024, 3, 8), 1);    // deleted
    QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvact set ADeleted=1 where AID=35"));
    addAct(36, 23, 12, day(2024, 3, 31, 23), 1);   // the last evening of the range
    addAct(37, 23, 12, day(2024, 3, 1, 0), 2);     // the first minute
    addAct(38, 999, 13, day(2024, 3, 9), 1);       // its reference set is gone
}

void TestFVPrintFull::cleanupTestCase()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

void TestFVPrintFull::setup(TFVFullPrintout &p, int first, int last)
{
    p.GroupID = 1;
    p.FirstCombID = first;
    p.LastCombID = last;
    p.FromDate = QDate(2024, 3, 1);
    p.ToDate = QDate(2024, 3, 31);
    p.Today = QDate(2024, 6, 13);
}

void TestFVPrintFull::combRange_data()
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

void TestFVPrintFull::combRange()
{
    QFETCH(int, group);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int>, combs);
    TFVFullPrintout p;
    setup(p, first, last);
    p.GroupID = group;
    p.BuildCombList();
    QList<int> ids;
    for (const auto &comb : p.CombList())
        ids.append(comb->ID());
    QCOMPARE(ids, combs);
    if (combs.isEmpty())
        QCOMPARE(p.CalcPageCount(), 0);
}

void TestFVPrintFull::planning_data()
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

void TestFVPrintFull::planning()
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

void TestFVPrintFull::configurationPage()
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

void TestFVPrintFull::referenceAndMeasurementBlocks()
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

void TestFVPrintFull::pageWithoutBlocksStaysEmpty()
{
    TFVFullPrintout p;
    setup(p, 11, 11);
    p.BuildCombList();
    p.CalcPageCount();
    RecordedPage page;
    p.PrintPage(page.canvas, 4);
    QVERIFY(page.recording.lines().isEmpty());
}

void TestFVPrintFull::missingReferenceSetJudgesNothing()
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

void TestFVPrintFull::dialogCouplesTheCheckBoxes()
{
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
    QCOMPARE(nav.CombID(), 12);
    dialog.accept();
}

void TestFVPrintFull::renderToPng()
{
    TFVPrintFullForm form;
    TFVFullPrintout &p = form.Printout();
    setup(p, 11, 12);
    p.CombData = p.NomValues = p.NomCurve = p.Notes = p.StepCurve = p.Coloured = true;
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    preview->CalcPageCount();
    QCOMPARE(preview->PageCount(), 7);
    const QString dir = qEnvironmentVariable("QL_PNG_DIR", QDir::tempPath());
    for (int page : {1, 2}) {
        const QImage image = preview->PageImage(page, 4.0);
        QVERIFY(!image.isNull());
        // Something is drawn besides the white paper.
        bool ink = false;
        for (int y = 0; y < image.height() && !ink; y += 3)
            for (int x = 0; x < image.width() && !ink; x += 3)
                ink = image.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(ink);
        QVERIFY(image.save(QStringLiteral("%1/fvprintfull-page%2.png").arg(dir).arg(page)));
    }
}

QTEST_MAIN(TestFVPrintFull)
#include "tst_fvprintfull.moc"
