// SPDX-License-Identifier: LicenseRef-Proprietary
// The single-measurement printout: both pages of one measurement recorded
// exactly against the references in data/, the range of measurements in
// either order and the page count with and without the large curve, the
// temperature and missing densities as printed, the note, the option
// dialog, and the pages rendered as PNG.
//
// The references data/singleprint-page1.txt (data page) and
// data/singleprint-page2.txt (large curve) hold every call of the pages of
// "Probe A" below, recorded at 1 dot per millimetre with 2 mm per character
// and 4 mm per line. They change only on purpose: run the test with
// QL_UPDATE_REFERENCES=1 to rewrite them, then review the difference.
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

namespace {

double day(int y, int m, int d, int h = 0, int min = 0)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

// Single measurements in the navigator's order (by name): "Probe A" (51,
// step 5 without value, a note of three lines), "Probe B" (52, no note,
// temperature 0), "Probe C" (53, no temperature).
void storeSingle(int id, const QString &name, double temp, int offset, int gapStep, const QString &note)
{
    TFVSingle single;
    single.SetID(id);
    single.SetName(name);
    single.SetDate(day(2024, 3, 6, 8, 0));
    single.SetTemp(temp);
    single.SetFilmKind(1);
    for (int i = 0; i < 22; ++i)
        single.Steps().SetSteps(i, i == gapStep ? -1 : ReferenceSteps[i] + offset);
    if (!note.isEmpty())
        single.SetNoteText(note);
    store(single, QStringLiteral("fvezm"));
}

} // namespace

class TestFVPrintSingle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void pagesMatchTheReferences_data();
    void pagesMatchTheReferences();
    void rangeAndPageCount_data();
    void rangeAndPageCount();
    void largeCurvePageOfTheSecond();
    void temperatureText_data();
    void temperatureText();
    void optionDialog();
    void pngOfThePrintout();

private:
    QStringList printPage(int fromId, int toId, bool largeCurve, int pageNo);

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
};

void TestFVPrintSingle::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);
    InstName = QStringLiteral("Klinik Nord");
    storeSingle(51, QStringLiteral("Probe A"), 33.5, -3, 5,
                QStringLiteral("Entwickler frisch angesetzt\nFixierer alt\nMaschine gereinigt"));
    storeSingle(52, QStringLiteral("Probe B"), 0.0, 0, -1, QString());
    storeSingle(53, QStringLiteral("Probe C"), -1.0, 5, -1, QString());
}

void TestFVPrintSingle::cleanupTestCase()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

QStringList TestFVPrintSingle::printPage(int fromId, int toId, bool largeCurve, int pageNo)
{
    TFVSinglePrintout printout;
    printout.FromID = fromId;
    printout.ToID = toId;
    printout.LargeCurve = largeCurve;
    printout.Today = QDate(2024, 6, 13);
    printout.GenerateSList();
    RecordedPage page;
    printout.PrintPage(page.canvas, pageNo, printout.PageCount());
    return page.recording.lines();
}

void TestFVPrintSingle::pagesMatchTheReferences_data()
{
    QTest::addColumn<int>("pageNo");
    QTest::newRow("data page") << 1;
    QTest::newRow("large curve") << 2;
}

void TestFVPrintSingle::pagesMatchTheReferences()
{
    QFETCH(int, pageNo);
    const QStringList lines = printPage(51, 51, true, pageNo);

    const QString path = QStringLiteral(QL_TEST_SOURCE_DIR "/data/singleprint-page%1.txt").arg(pageNo);
    CompareWithReference(lines, path);
    if (QTest::currentTestFailed())
        return;

    if (pageNo == 1) {
        // Independently of the reference: step 5 has no value and prints
        // "*,**" below its number (band 1, cell 5: centre 20 + 45, text 8 mm
        // wide; step table at 41 mm, density row 8.25 below, top border 15).
        QVERIFY(lines.contains(QStringLiteral("text 61,64.25 \"*,**\" #000000")));
        QVERIFY(lines.contains(QStringLiteral("text 60,42 \"33,5 °C\" #000000")));
        QVERIFY(lines.contains(QStringLiteral("text 20,148 \"Notiz:\" #000000")));
        QVERIFY(lines.contains(QStringLiteral("text 20,153.25 \"Entwickler frisch angesetzt\" #000000")));
        // The feature table: "Wert" and the nine values end 1 mm before the
        // table's right end (20 + 60) and start right of the column line
        // (20 + 45), at 2 mm a character.
        // The table's rows: "Wert" at 103 mm, then 3.5 mm apart.
        const QRegularExpression text(QStringLiteral("^text ([0-9.]+),([0-9.]+) \"([^\"]*)\" "));
        int inColumn = 0;
        for (const QString &line : lines) {
            const QRegularExpressionMatch m = text.match(line);
            if (!m.hasMatch())
                continue;
            const double left = m.captured(1).toDouble();
            const double right = left + 2 * m.captured(3).size();
            const double row = (m.captured(2).toDouble() - 103) / 3.5;
            const bool tableRow = row > -1e-6 && row < 9 + 1e-6 && std::abs(row - std::round(row)) < 1e-6;
            if (tableRow && left < 80 && right > 60) {
                QVERIFY2(std::abs(right - 79) < 1e-6 || left + 2 * m.captured(3).size() <= 65, qPrintable(line));
                if (std::abs(right - 79) < 1e-6) {
                    QVERIFY2(left > 65, qPrintable(line));
                    ++inColumn;
                }
            }
        }
        QCOMPARE(inColumn, 10);
    } else {
        QVERIFY(!lines.contains(QStringLiteral("text 20,56 \"Stufenwerte:\" #000000")));
    }
}

void TestFVPrintSingle::rangeAndPageCount_data()
{
    QTest::addColumn<int>("fromId");
    QTest::addColumn<int>("toId");
    QTest::addColumn<bool>("largeCurve");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("A to C") << 51 << 53 << false << 3 << QList<int>{51, 52, 53};
    QTest::newRow("C to A") << 53 << 51 << false << 3 << QList<int>{51, 52, 53};
    QTest::newRow("A to C, large curve") << 51 << 53 << true << 6 << QList<int>{51, 52, 53};
    QTest::newRow("B to C") << 52 << 53 << false << 2 << QList<int>{52, 53};
    QTest::newRow("B alone") << 52 << 52 << false << 1 << QList<int>{52};
    QTest::newRow("B alone, large curve") << 52 << 52 << true << 2 << QList<int>{52};
    QTest::newRow("unknown measurement") << 99 << 98 << false << 0 << QList<int>{};
}

void TestFVPrintSingle::rangeAndPageCount()
{
    QFETCH(int, fromId);
    QFETCH(int, toId);
    QFETCH(bool, largeCurve);
    QFETCH(int, pages);
    QFETCH(QList<int>, ids);
    TFVSinglePrintout printout;
    printout.FromID = fromId;
    printout.ToID = toId;
    printout.LargeCurve = largeCurve;
    QCOMPARE(printout.PageCount(), largeCurve ? 2 : 1);   // before the list is made
    printout.GenerateSList();
    QCOMPARE(printout.PageCount(), pages);
    QList<int> got;
    for (const TFVDataRecord *r : printout.SList())
        got.append(r->ID());
    QCOMPARE(got, ids);
}

void TestFVPrintSingle::largeCurvePageOfTheSecond()
{
    // Three measurements with the large curve: page 4 is the large curve of
    // "Probe B": its title, no step table, and no note anywhere.
    const QStringList lines = printPage(51, 53, true, 4);
    QVERIFY(lines.contains(QStringLiteral("text 20,25 \"Einzelmessung: Probe B\" #000000")));
    QVERIFY(lines.contains(QStringLiteral("text 182,15 \"Seite 4/6\" #000000")));
    for (const QString &line : lines) {
        QVERIFY2(!line.contains(QStringLiteral("Stufenwerte")), qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("Notiz")), qPrintable(line));
    }
    // Its data page (3) has no note heading either: "Probe B" has no note.
    for (const QString &line : printPage(51, 53, true, 3))
        QVERIFY2(!line.contains(QStringLiteral("Notiz")), qPrintable(line));
}

void TestFVPrintSingle::temperatureText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("33.5") << 51 << QStringLiteral("33,5 °C");
    QTest::newRow("zero") << 52 << QStringLiteral("0,0 °C");
    QTest::newRow("none") << 53 << QStringLiteral("**.* °C");
}

void TestFVPrintSingle::temperatureText()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    const QStringList lines = printPage(id, id, false, 1);
    // Value column at 40 mm, third row of the title block (10 + 10 + 7 mm).
    QVERIFY2(lines.contains(QStringLiteral("text 60,42 \"%1\" #000000").arg(text)),
             qPrintable(lines.filter(QStringLiteral(",42 ")).join(u'\n')));
}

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
    dialog.FillList(dialog.Single2List);
    QCOMPARE(dialog.Single2List->count(), 3);
    QCOMPARE(dialog.Single2List->CurrentID(), 52);
    dialog.Single2List->setCurrentIndex(2);
    QCOMPARE(dialog.Single2List->CurrentID(), 53);
    QCOMPARE(nav.SingleID(), 52);
    QVERIFY(dialog.grab().save(PrintSampleFolder(m_home)
                               + QStringLiteral("/singleprint-dialog.png")));

    // The large-curve choice is kept with the dialog's settings.
    dialog.QLCheckBox1->setChecked(true);
    dialog.accept();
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
    form.Prepare();
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    QCOMPARE(preview->PageCount(), 4);
    for (int pageNo = 1; pageNo <= 2; ++pageNo) {
        const QImage image = preview->PageImage(pageNo, 6.0);
        QVERIFY(!image.isNull());
        const int dark = DarkPixels(image);
        QVERIFY2(dark > 1000, qPrintable(QString::number(dark)));
        QVERIFY(image.save(folder + QStringLiteral("/singleprint-page%1.png").arg(pageNo)));
    }
}

QTEST_MAIN(TestFVPrintSingle)
#include "tst_fvprintsingle.moc"
