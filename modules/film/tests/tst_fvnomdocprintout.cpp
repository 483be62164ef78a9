// SPDX-License-Identifier: LicenseRef-Proprietary
// The documentation page of a reference-value determination on the
// recording canvas, without a window (fixture: nomdocfixture_film.h).
#include "nomdocfixture_film.h"

#include <QTest>

using namespace Korv;
using namespace nomdocfixture;

// Both tests print the documentation of reference value 101, one with and one without a previous
// pack. Each checks the packs the printout collected and then the texts found at fixed heights on
// the drawn page.
class TestFVNomDocPrintout : public QObject, protected nomdocfixture::TNomDocFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(StartFixture()); }
    void cleanupTestCase() { StopFixture(); }
    // Both tests use reference value 101, so rows left from one would enter the sums of the other.
    void init() { ResetRows(); }

    void overlapPage()
    {
        addOverlapFixture();

        TFVNomDocPrintout printout;
        printout.NomID = 101;
        // The packs, sums and targets below are read only after this call. newPackOnly keeps the
        // same order although it drops the returned count.
        QCOMPARE(printout.CalcPageCount(), 1);
        QVERIFY(printout.Overlap());
        QCOMPARE(printout.Previous().actIds, (QVector<int32_t>{2000, 2001}));
        QCOMPARE(printout.New().actIds, (QVector<int32_t>{2010, 2011, 2012}));
        QCOMPARE(printout.Previous().sum8, 222);
        QCOMPARE(printout.New().sum8, 368);
        QCOMPARE(printout.New().Mean8(), 123);   // 122,67 rounded before the target is formed
        // Previous target plus new mean minus previous mean: 120 + 123 - 111 = 132, where 111 is
        // 222 / 2.
        QCOMPARE(printout.NewTarget8(), 132);
        // Both packs have the mean 0,40 for this feature, so the previous target stays: 150 + 40 -
        // 40 = 150.
        QCOMPARE(printout.NewTarget9(), 150);

        const QList<PageText> texts = draw(printout);
        const QStringList all = textsOf(texts);
        for (const QString &t : {QStringLiteral("Seite 1/1"), QStringLiteral("Ermittlung der Bezugswerte"),
                                 QStringLiteral("Klinik Nord"), QStringLiteral("Hafenstr. 1"), QStringLiteral("Raum 4"),
                                 QStringLiteral("Keller"), QStringLiteral("M-100"), QStringLiteral("90 s"),
                                 QStringLiteral("Institut:"), QStringLiteral("Ort:"), QStringLiteral("E-1"),
                                 QStringLiteral("E-2"), QStringLiteral("30.06.2024")})
            QVERIFY2(all.contains(t), qPrintable(t));
        QVERIFY(!all.contains(QStringLiteral("Institut::")));

        // R = 82: rows at 86, 90, 94; results from 126.
        QCOMPARE(row(texts, 86), (QStringList{"1. Messung", "02.02.2024", "1,10", "10", "02.03.2024", "1,20", "10",
                                              "02.02.2024", "0,40", "14 - 10", "02.03.2024", "0,40", "14 - 10"}));
        // The previous pack has only two measurements, so the third row holds the new pack's
        // values alone and leaves no placeholder for the other side.
        QCOMPARE(row(texts, 94), (QStringList{"3. Messung", "04.03.2024", "1,25", "10", "04.03.2024", "0,40", "14 - 10"}));
        QCOMPARE(row(texts, 126), (QStringList{"Summe", "2,22", "3,68", "0,80", "1,20"}));
        QCOMPARE(row(texts, 130), (QStringList{"Mittelwert", "1,11", "1,23", "0,40", "0,40"}));
        QCOMPARE(row(texts, 134), (QStringList{"Bisheriger Bezugswert", "1,20", "1,50"}));
        QCOMPARE(row(texts, 146), (QStringList{"Neuer Bezugswert", "1,32", "1,50"}));
    }

    // Without overlap all rows are the new pack; more than ten measurements
    // print ten rows but all count; a row whose measurement is gone is
    // skipped.
    void newPackOnly()
    {
        for (int i = 0; i < 12; ++i) {
            addAct(2100 + i, 101, 20 + i, 2 + i, 3);
            addDoc(2100 + i, 101, 0, 2 + i, 3);
        }
        // Only the documentation row is stored here, with no matching addAct. Its ID still counts
        // in actIds (13), but it yields no line (12) and adds nothing to the sums.
        addDoc(2999, 101, 0, 20, 3);   // measurement no longer there

        TFVNomDocPrintout printout;
        printout.NomID = 101;
        printout.CalcPageCount();
        QVERIFY(!printout.Overlap());
        QVERIFY(printout.Previous().actIds.isEmpty());
        QCOMPARE(printout.New().actIds.size(), 13);
        QCOMPARE(printout.New().lines.size(), 12);
        int sum = 0;
        for (int i = 0; i < 12; ++i)
            sum += 120 + i;
        // Twelve values from 120 to 131 give 1506. The ten printed rows alone would give 1245, so
        // this shows that the sum does not stop at the printed ones.
        QCOMPARE(printout.New().sum8, sum);
        QCOMPARE(printout.New().Mean8(), 126);   // 125,5 half to even

        const QList<PageText> texts = draw(printout);
        const QStringList all = textsOf(texts);
        QCOMPARE(all.count(QStringLiteral("10. Messung")), 1);
        QVERIFY(!all.contains(QStringLiteral("11. Messung")));
        QVERIFY(!all.contains(QStringLiteral("Neuer Bezugswert")));
        QVERIFY(!all.contains(QStringLiteral("Bisherige Emulsion:")));
        QVERIFY(all.contains(QStringLiteral("Neue Emulsion:")));
        QVERIFY(all.contains(QStringLiteral("M-100")));   // processor from the new pack
        // A pack without measurements prints dashes instead of a zero sum. 4,80 is twelve times
        // 0,40.
        QCOMPARE(row(texts, 126), (QStringList{"Summe", "---", QStringLiteral("15,06"), "---", "4,80"}));
        QCOMPARE(row(texts, 130), (QStringList{"Mittelwert", "---", "1,26", "---", "0,40"}));
    }
};

QTEST_MAIN(TestFVNomDocPrintout)
#include "tst_fvnomdocprintout.moc"
