// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <memory>

#include "qlnumbertext.h"

#include "fvfeatures.h"
#include "fvprintmonth.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "printpreview.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlregistry.h"
#include "fvdialogsettings.h"
#include "qltdatetime.h"
#include "qltestwidgets.h"
#include "testutil_film.h"

using namespace Korv;

namespace {

double day(int y, int m, int d, int h = 0, int min = 0)
{
    return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min)));
}

void storeComb(int id, const QString &name, const QString &filmType)
{
    TFVComb comb;
    comb.SetID(id);
    comb.SetParentID(3);
    comb.SetName(name);
    for (int i = 0; i < 22; ++i)
        comb.Compar().SetSteps(i, ReferenceSteps[i]);
    comb.SetFilmKind(1);
    comb.SetFilmType(filmType);
    comb.SetMachine(QStringLiteral("Maschine 7"));
    comb.Setlocation(QStringLiteral("Haus B\nRaum 12"));
    comb.SetDevTime(QStringLiteral("90"));
    store(comb, QStringLiteral("fvcomb"));
}

// Reference set nid of comb 11; plus < 0 switches the upper limit off.
void storeNom(int nid, int plus, const QString &emulsion)
{
    TFVNom nom;
    nom.SetID(nid);
    nom.SetParentID(11);
    nom.SetDate(day(2024, 1, 15));
    nom.SetEmulsion(emulsion);
    nom.SetTemp(34.5);
    SetReferenceTargets(nom, plus, 15);
    store(nom, QStringLiteral("fvnom"));
}

void storeAct(int aid, int nid, double date, int number, double temp, int marks, int offset)
{
    TFVAct act;
    act.SetID(aid);
    act.SetParentID(nid);
    act.SetParentCombID(11);
    act.SetDate(date);
    act.SetNumber(number);
    act.SetTemp(temp);
    act.SetMarks(marks);
    for (int i = 0; i < 22; ++i)
        act.Steps().SetSteps(i, ReferenceSteps[i] + (i > 0 ? offset : 0));
    store(act, QStringLiteral("fvact"));
}

} // namespace

class TestFVPrintMonth : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void markAveragesTheDay();
    void markAveragesOnlyReadings_data();
    void markAveragesOnlyReadings();
    void combRange_data();
    void combRange();
    void pagesRunThroughMonthsAndSheets();
    void chartSheetRecordsDaysBandsAndLimits();
    void withoutAveragingTheLastReadingCounts();
    void textSheetListsTheMeasurements();
    void longTableContinuesOnFurtherTextSheet();
    void emptyMonthPrintsFrameOnly();
    void longFilmTypeIsCut();
    void renderedPage();
    void optionDialog();
    void monthCountTypedOrPasted_data();
    void monthCountTypedOrPasted();

private:
    QStringList record(TFVMonthPrintout &p, int pageNo);

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
};

void TestFVPrintMonth::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    LoadGermanTexts(m_lc);
    InstName = QStringLiteral("Klinik Nord");

    storeGroup(3, QStringLiteral("Röntgen"));
    storeComb(11, QStringLiteral("A Entwickler"), QStringLiteral("HD-Film"));
    storeComb(12, QStringLiteral("B Entwickler"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
    storeComb(13, QStringLiteral("C Entwickler"), QStringLiteral("X"));
    storeNom(21, 10, QStringLiteral("E-21"));
    storeNom(22, -1, QStringLiteral("E-22"));
    // March 2024: two readings on the 5th (marks of the first count), one on
    // the 12th for set 21, one on the 20th for set 22; one in April.
    storeAct(31, 21, day(2024, 3, 5, 8, 0), 1, 34.0, 0b00101, 2);
    storeAct(32, 21, day(2024, 3, 5, 14, 0), 2, 35.0, 0b11111, 4);
    storeAct(33, 21, day(2024, 3, 12, 9, 0), 3, 33.0, 0b10000, 8);
    storeAct(34, 22, day(2024, 3, 20, 9, 0), 4, -1, 0, 3);
    storeAct(35, 21, day(2024, 4, 2, 9, 0), 5, 34.0, 0, 1);
}

void TestFVPrintMonth::cleanupTestCase()
{
    UnloadTexts(m_lc);
    QlDatabase::closeAll();
}

QStringList TestFVPrintMonth::record(TFVMonthPrintout &p, int pageNo)
{
    RecordedPage page{QSize(297, 210), 1, 3, QRectF(15, 10, 267, 185)};
    p.PrintPage(page.canvas, pageNo, p.PageCount());
    return page.recording.lines();
}

void TestFVPrintMonth::markAveragesTheDay()
{
    TActMark mark(day(2024, 3, 5), 5);
    QCOMPARE(mark.GetTemp(), -1.0);
    mark.SetTemp(34.0);
    QCOMPARE(mark.GetTemp(), 34.0);
    mark.AddTemp(35.0);
    mark.AddTemp(36.5);
    QCOMPARE(mark.GetTemp(), (34.0 + 35.0 + 36.5) / 3);
}

void TestFVPrintMonth::markAveragesOnlyReadings_data()
{
    QTest::addColumn<double>("first");
    QTest::addColumn<QList<double>>("added");
    QTest::addColumn<double>("expected");
    QTest::newRow("first without reading") << -1.0 << QList<double>{35.0, 36.0} << 35.5;
    QTest::newRow("later without reading") << 34.0 << QList<double>{-1.0, 36.0} << 35.0;
    QTest::newRow("no reading at all") << -1.0 << QList<double>{-1.0} << -1.0;
}

void TestFVPrintMonth::markAveragesOnlyReadings()
{
    QFETCH(double, first);
    QFETCH(QList<double>, added);
    QFETCH(double, expected);
    TActMark mark(day(2024, 3, 5), 0);
    mark.SetTemp(first);
    for (double t : added)
        mark.AddTemp(t);
    QCOMPARE(mark.GetTemp(), expected);
}

void TestFVPrintMonth::combRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<QList<int32_t>>("expected");
    QTest::newRow("in order") << 11 << 13 << QList<int32_t>{11, 12, 13};
    QTest::newRow("reversed") << 13 << 11 << QList<int32_t>{11, 12, 13};
    QTest::newRow("one") << 12 << 12 << QList<int32_t>{12};
    QTest::newRow("only one found") << 99 << 12 << QList<int32_t>{12};
    QTest::newRow("none found") << 98 << 99 << QList<int32_t>{};
}

void TestFVPrintMonth::combRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(QList<int32_t>, expected);
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = first;
    p.Comb2ID = last;
    p.TextSheet = false;
    p.BuildCombList();
    QCOMPARE(p.CombIDs(), expected);
    QCOMPARE(p.PageCount(), int(expected.size()));
}

void TestFVPrintMonth::pagesRunThroughMonthsAndSheets()
{
    double start = 0, end = 0;
    FVMonthBounds(QDate(2024, 12, 17), start, end);
    QCOMPARE(QlTDateTime::toDateTime(start), QDateTime(QDate(2024, 12, 1), QTime(0, 0)));
    QCOMPARE(QlTDateTime::toDateTime(end), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)));

    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = 11;
    p.Comb2ID = 12;
    p.StartMonth = QDate(2024, 11, 1);
    p.Months = 3;
    p.TextSheet = false;
    p.BuildCombList();
    QCOMPARE(p.PageCount(), 6);
    // Page 3: the third month of the first configuration runs into January.
    const QStringList page3 = record(p, 3);
    QVERIFY(page3.join('\n').contains(QStringLiteral("\"von: 01.01.2025\"")));
    QVERIFY(page3.join('\n').contains(QStringLiteral("\"bis: 31.01.2025\"")));

    p.Months = 1;
    p.TextSheet = true;
    QCOMPARE(p.PageCount(), 4);
    // Page 4 is the text sheet of the second configuration ("Maschine 7" in
    // its left column and the table header, no chart bands).
    const QString page4 = record(p, 4).join('\n');
    QVERIFY(page4.contains(QStringLiteral("ABCDEFGHIJKLMNOPQR...")));
    QVERIFY(page4.contains(QStringLiteral("\"Datum:\"")));
}

void TestFVPrintMonth::chartSheetRecordsDaysBandsAndLimits()
{
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = 11;
    p.Comb2ID = 11;
    p.StartMonth = QDate(2024, 3, 1);
    p.Features[0] = 1;
    p.Features[1] = 3;
    p.Features[2] = 8;
    p.Averaged = true;
    p.BuildCombList();
    const QString page = record(p, 1).join('\n');

    // Check band: one mark per day and reference set, in date order.
    QCOMPARE(p.DrawnMarks.size(), 3);
    QCOMPARE(p.DrawnMarks[0].nomId, 21);
    QCOMPARE(QlTDateTime::toDate(p.DrawnMarks[0].date), QDate(2024, 3, 5));
    QCOMPARE(p.DrawnMarks[0].temp, 34.5);
    QCOMPARE(p.DrawnMarks[0].value, 0b00101);
    QCOMPARE(QlTDateTime::toDate(p.DrawnMarks[1].date), QDate(2024, 3, 12));
    QCOMPARE(p.DrawnMarks[2].nomId, 22);
    QCOMPARE(p.DrawnMarks[2].temp, -1.0);
    // The marks lie within their chart, the second chart right of the first.
    QVERIFY(p.DrawnMarks[1].x > p.DrawnMarks[0].x);
    QVERIFY(p.DrawnMarks[2].x > p.DrawnMarks[1].x);
    // Dates and temperatures run upwards; the first day's crosses (rows 1
    // and 3) are diagonals of their squares.
    QVERIFY(page.contains(QStringLiteral("\"05.03.\" #000000 a90")));
    QVERIFY(page.contains(QStringLiteral("\"34,5 °C\" #000000 a90")));
    QVERIFY(!page.contains(QStringLiteral("\"-1,0 °C\"")));
    QVERIFY(page.contains(QStringLiteral("\"Kontrollen\"")));

    // Three feature bands with two charts each (sets 21 and 22).
    QCOMPARE(p.DrawnCharts.size(), 6);
    const TFVDrawnChart &c21 = p.DrawnCharts[0];
    QCOMPARE(c21.nomId, 21);
    QCOMPARE(c21.featNo, 1);
    QCOMPARE(c21.samples.size(), 3);
    QCOMPARE(c21.samples[0].second, 0.18);
    QCOMPARE(c21.limits, TChartLimits(clUpper | clLower));
    QCOMPARE(c21.scaleType, dcsBothLimits);
    QCOMPARE(c21.upper, c21.target + 0.10);
    QCOMPARE(c21.lower, c21.target - 0.15);
    const TFVDrawnChart &c22 = p.DrawnCharts[1];
    QCOMPARE(c22.nomId, 22);
    QCOMPARE(c22.samples.size(), 1);
    QCOMPARE(c22.limits, TChartLimits(clLower));
    QCOMPARE(c22.scaleType, dcsBottomLimit);
    QCOMPARE(c21.left, 57.0);
    QCOMPARE(c22.left, c21.right);
    // Feature 8 (one fixed step) names its step beside the emulsion.
    const TFVDrawnChart &speed = p.DrawnCharts[4];
    QCOMPARE(speed.featNo, 8);
    QCOMPARE(speed.samples.size(), 3);
    QVERIFY(page.contains(QStringLiteral("\"E-21  Stufe ")));
    // Left column: the reference values of the last chart drawn.
    QVERIFY(page.contains(QStringLiteral("\"E-22\"")));
    QVERIFY(page.contains(QStringLiteral("\"34,5\"")));
}

void TestFVPrintMonth::withoutAveragingTheLastReadingCounts()
{
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = 11;
    p.Comb2ID = 11;
    p.StartMonth = QDate(2024, 3, 1);
    p.Averaged = false;
    p.BuildCombList();
    record(p, 1);
    QVERIFY(!p.DrawnMarks.isEmpty());
    QCOMPARE(p.DrawnMarks[0].temp, 35.0);
    QCOMPARE(p.DrawnMarks[0].value, 0b00101);
}

void TestFVPrintMonth::textSheetListsTheMeasurements()
{
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = 11;
    p.Comb2ID = 11;
    p.StartMonth = QDate(2024, 3, 1);
    p.Features[0] = 1;
    p.BuildCombList();
    const QString page = record(p, 2).join('\n');
    QVERIFY(p.DrawnCharts.isEmpty());
    QVERIFY(page.contains(QStringLiteral("\"05.03.2024 #1\"")));
    QVERIFY(page.contains(QStringLiteral("\"05.03.2024 #2\"")));
    QVERIFY(page.contains(QStringLiteral("\"20.03.2024 #4\"")));
    QVERIFY(!page.contains(QStringLiteral("#5\"")));   // April
    QVERIFY(page.contains(QStringLiteral("\"0,18    ( 0,18 )\"")));
}

void TestFVPrintMonth::longTableContinuesOnFurtherTextSheet()
{
    // June 2024: 60 measurements, two a day; a text sheet holds 55.
    for (int i = 0; i < 60; ++i)
        storeAct(100 + i, 21, day(2024, 6, 1 + i / 2, 8 + 6 * (i % 2)), i + 1, 34.0, 0, 2);
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = 11;
    p.Comb2ID = 11;
    p.StartMonth = QDate(2024, 6, 1);
    p.BuildCombList();
    QCOMPARE(p.PageCount(), 3);
    const QString first = record(p, 2).join('\n');
    QVERIFY(first.contains(QStringLiteral("\"01.06.2024 #1\"")));
    QVERIFY(first.contains(QStringLiteral("\"28.06.2024 #55\"")));
    QVERIFY(!first.contains(QStringLiteral("#56\"")));
    const QString second = record(p, 3).join('\n');
    QVERIFY(p.DrawnCharts.isEmpty());
    QVERIFY(second.contains(QStringLiteral("\"Datum:\"")));
    QVERIFY(second.contains(QStringLiteral("\"Maschine 7\"")));
    QVERIFY(!second.contains(QStringLiteral("#55\"")));
    for (int n = 56; n <= 60; ++n)
        QVERIFY2(second.contains(QStringLiteral(" #%1\"").arg(n)), qPrintable(QString::number(n)));
    // Without text sheets the month is one chart sheet.
    p.TextSheet = false;
    QCOMPARE(p.PageCount(), 1);
}

void TestFVPrintMonth::emptyMonthPrintsFrameOnly()
{
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = 11;
    p.Comb2ID = 11;
    p.StartMonth = QDate(2024, 2, 1);
    p.BuildCombList();
    QCOMPARE(p.PageCount(), 2);
    const QString chart = record(p, 1).join('\n');
    QVERIFY(p.DrawnCharts.isEmpty());
    QVERIFY(p.DrawnMarks.isEmpty());
    QVERIFY(chart.contains(QStringLiteral("\"Maschine 7\"")));
    const QString text = record(p, 2).join('\n');
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\\d #\\d+\""))));
    QVERIFY(text.contains(QStringLiteral("\"Datum:\"")));

    // No configuration at all: a page count of 0 and nothing to fail on.
    TFVMonthPrintout none;
    none.GroupID = 3;
    none.Comb1ID = 98;
    none.Comb2ID = 99;
    none.BuildCombList();
    QCOMPARE(none.PageCount(), 0);
    record(none, 1);
    QVERIFY(none.DrawnCharts.isEmpty());
}

void TestFVPrintMonth::longFilmTypeIsCut()
{
    TFVMonthPrintout p;
    p.GroupID = 3;
    p.Comb1ID = 12;
    p.Comb2ID = 12;
    p.StartMonth = QDate(2024, 3, 1);
    p.BuildCombList();
    const QString page = record(p, 1).join('\n');
    QVERIFY(page.contains(QStringLiteral("\"ABCDEFGHIJKLMNOPQR...\"")));
    QVERIFY(!page.contains(QStringLiteral("ABCDEFGHIJKLMNOPQRS")));
}

void TestFVPrintMonth::renderedPage()
{
    TFVPrintMonthForm form;
    TFVMonthPrintout &p = form.Printout();
    p.GroupID = 3;
    p.Comb1ID = 11;
    p.Comb2ID = 11;
    p.StartMonth = QDate(2024, 3, 1);
    p.Features[0] = 1;
    p.Features[1] = 3;
    p.Features[2] = 8;
    form.FormShow();
    TPrintPreview *preview = form.FVPrintFrame1->PrintPreview1;
    QCOMPARE(preview->PageCount(), 2);
    const QString folder = PrintSampleFolder(m_home);
    for (int pageNo = 1; pageNo <= 2; ++pageNo) {
        const QImage image = preview->PageImage(pageNo, 5.0);
        QVERIFY(image.width() > image.height());   // landscape
        QVERIFY(image.save(folder + QStringLiteral("/monthprint-page%1.png").arg(pageNo)));
        const int red = RedPixels(image);
        // The limit lines show on the chart sheet only.
        if (pageNo == 1)
            QVERIFY2(red > 100, qPrintable(QString::number(red)));
        else
            QCOMPARE(red, 0);
    }
}

void TestFVPrintMonth::optionDialog()
{
    TFVNav start(QStringLiteral("QuilDB"));
    start.GotoID(dlGroup, 3);
    start.GotoID(dlComb, 12);
    TFVOptPrnMonthDialog dialog;
    dialog.SetStartNav(&start);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Both configuration lists start at the caller's configuration; the
    // feature selectors at their first, third and fourth feature.
    QCOMPARE(dialog.GroupList->CurrentID(), 3);
    QCOMPARE(dialog.Comb1List->CurrentID(), 12);
    QCOMPARE(dialog.Comb2List->CurrentID(), 12);
    QCOMPARE(dialog.FeatureNo(0), 1);
    QCOMPARE(dialog.FeatureNo(1), 3);
    QCOMPARE(dialog.FeatureNo(2), 4);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->isEnabled());
    dialog.ComboBox2->setCurrentIndex(-1);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("Button1"))->isEnabled());
    dialog.ComboBox2->setCurrentIndex(7);
    dialog.Month->setDate(QDate(2024, 3, 17));
    QCOMPARE(dialog.Month->date(), QDate(2024, 3, 1));
    // The month in the program language's order, also in English.
    QlSetProgramLanguage(QStringLiteral("de"));
    QCOMPARE(dialog.Month->text(), QStringLiteral("03.2024"));
    QlSetProgramLanguage(QStringLiteral("en"));
    QCOMPARE(dialog.Month->text(), QStringLiteral("03/2024"));
    QlSetProgramLanguage(QStringLiteral("de"));
    dialog.Edit1->setText(QStringLiteral("0"));
    QCOMPARE(dialog.MonthCount(), 1);
    const QString folder = PrintSampleFolder(m_home);
    QVERIFY(dialog.grab().save(folder + QStringLiteral("/monthprint-dialog.png")));
    dialog.accept();
    QlRegistry reg;
    QVERIFY(reg.openKey(TDialogSettings::KeyPath(QStringLiteral("OptPrnMonth")), false));
    QCOMPARE(reg.readInteger(QStringLiteral("Combo2"), -5), 7);
}

// The number of months typed or pasted on a machine whose locale is C or
// de_DE, in either program language: the box takes whole months from 1 to
// 1200, typed key by key or pasted whole, and the printout runs through what
// it shows (the box opens at 1, the count it keeps while it is emptied).
void TestFVPrintMonth::monthCountTypedOrPasted_data()
{
    AddBoxInputRows({
        {"-5", "-5", "1"},
        {"12abc", "12abc", "1"},
        {"abc", "abc", "1"},
        {"", "", "1"},
        {"99999999999", "99999999999", "1"},
        {"1e308", "1e308", "1"},
        {"0,17", "0,17", "1"},
        {"0.25", "0,25", "1"},
        {"1200", "1200", "1200"},
        {"1201", "1201", "1"},
        {"7", "7", "7"},
    });
}

void TestFVPrintMonth::monthCountTypedOrPasted()
{
    const TQlBoxInputRow row;
    TFVOptPrnMonthDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("1"));
    TypeOrPaste(dialog.Edit1, row.input, row.paste);
    QCOMPARE(dialog.Edit1->text(), row.shown);
    QCOMPARE(dialog.MonthCount(), row.stored.toInt());
    // Leaving the box keeps what it shows, or the count it held.
    dialog.ComboBox1->setFocus();
    QCOMPARE(dialog.Edit1->text(), row.stored);
}

QTEST_MAIN(TestFVPrintMonth)
#include "tst_fvprintmonth.moc"
