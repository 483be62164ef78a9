// SPDX-License-Identifier: LicenseRef-Proprietary
// The single-measurement printout: both pages of one measurement recorded
// exactly against the references in data/, the range of measurements in
// either order and the page count with and without the large curve, the
// temperature and missing densities as printed, the note; on the recording
// canvas, without a window.
//
// The references data/singleprint-page1.txt (data page) and
// data/singleprint-page2.txt (large curve) hold every call of the pages of
// "Probe A" below, recorded at 1 dot per millimetre with 2 mm per character
// and 4 mm per line. They change only on purpose: run the test with
// QL_UPDATE_REFERENCES=1 to rewrite them, then review the difference.
#include "singlefixture_film.h"
#include "fvnav.h"
#include "fvrecords.h"
#include "fvsingleprintout.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

using namespace Korv;
using namespace singlefixture;

class TestFVSinglePrintout : public QObject, protected singlefixture::TSingleFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    void pagesMatchTheReferences_data();
    void pagesMatchTheReferences();
    void rangeAndPageCount_data();
    void rangeAndPageCount();
    void largeCurvePageOfTheSecond();
    void temperatureText_data();
    void temperatureText();
};

void TestFVSinglePrintout::pagesMatchTheReferences_data()
{
    QTest::addColumn<int>("pageNo");
    QTest::newRow("data page") << 1;
    QTest::newRow("large curve") << 2;
}

void TestFVSinglePrintout::pagesMatchTheReferences()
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

void TestFVSinglePrintout::rangeAndPageCount_data()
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

void TestFVSinglePrintout::rangeAndPageCount()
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

void TestFVSinglePrintout::largeCurvePageOfTheSecond()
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

void TestFVSinglePrintout::temperatureText_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("33.5") << 51 << QStringLiteral("33,5 °C");
    QTest::newRow("zero") << 52 << QStringLiteral("0,0 °C");
    QTest::newRow("none") << 53 << QStringLiteral("**,* °C");
}

void TestFVSinglePrintout::temperatureText()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    const QStringList lines = printPage(id, id, false, 1);
    // Value column at 40 mm, third row of the title block (10 + 10 + 7 mm).
    QVERIFY2(lines.contains(QStringLiteral("text 60,42 \"%1\" #000000").arg(text)),
             qPrintable(lines.filter(QStringLiteral(",42 ")).join(u'\n')));
}

QTEST_MAIN(TestFVSinglePrintout)
#include "tst_fvsingleprintout.moc"
