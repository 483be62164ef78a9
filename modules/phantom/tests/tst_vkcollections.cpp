// SPDX-License-Identifier: LicenseRef-Proprietary
#include "gridfixture_phantom.h"
#include "varmeltglobals.h"
#include "vkcalc.h"
#include "vkcollections.h"

#include "qldatabase.h"
#include "qlmodulelangcache.h"

#include <QTest>

using namespace Varm;

using namespace gridfixture;

class TestVKCollections : public QObject
{
    Q_OBJECT

private:
    static void setTol(TVKNav &nav, int no, double minus, double plus)
    {
        nav.MammoRec()->Tols().Tol(no)->SetMinus(minus);
        nav.MammoRec()->Tols().Tol(no)->SetPlus(plus);
    }

private slots:
    void initTestCase() { QVERIFY(Start()); }

    void cleanupTestCase() { End(); }

    void init() { QVERIFY(Fill()); }

    void emptyBeforeFirstReload()
    {
        TVKNewDailyMonth month;
        TVKNewWeeklyYear year;
        QCOMPARE(month.GetCount(), 0);
        QCOMPARE(month.GetDailyRec(0), nullptr);
        QCOMPARE(month.GetODTolOver(0), -1);
        QCOMPARE(month.GetKorrVorschlag(0), VKNoKorrProposal);
        QCOMPARE(year.GetCount(), 0);
        QCOMPARE(year.GetWeeklyRec(0), nullptr);
    }

    void reloadTakesTheReferenceRange()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        TVKNewWeeklyYear year;
        month.RefreshData(&nav);
        year.RefreshData(&nav);
        QCOMPARE(month.GetCount(), 3);
        QCOMPARE(month.GetDailyRec(0)->ID(), 1000);
        QCOMPARE(month.GetDailyRec(2)->ID(), 1002);
        QCOMPARE(month.CurNomRec(), nav.NomRec());
        QCOMPARE(month.CurMammoRec(), nav.MammoRec());
        QCOMPARE(year.GetCount(), 2);
        QCOMPARE(year.GetWeeklyRec(1)->ID(), 2001);

        // A deleted test leaves the next reload.
        QVERIFY(ExecSql(QStringLiteral("update mad set MdDeleted=1 where MdID=1001")));
        month.RefreshData(&nav);
        QCOMPARE(month.GetCount(), 2);
        QCOMPARE(month.GetDailyRec(1)->ID(), 1002);
    }

    void holeFilling()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        QVERIFY(!month.Fill());
        month.SetFill(true);
        month.RefreshData(&nav);
        QCOMPARE(month.GetCount(), 4);   // 2, 3, (4), 5 March
        const TVKDaily *empty = month.GetDailyRec(2);
        QCOMPARE(empty->Date(), Day(2024, 3, 4));
        QCOMPARE(empty->OD(), -1);
        QCOMPARE(empty->FVSteps().GetSteps(0), -1);
        QCOMPARE(month.GetKorrVorschlag(2), VKNoKorrProposal);
        QCOMPARE(month.GetODTolOver(2), -1);
        QCOMPARE(month.GetDailyRec(3)->ID(), 1002);
    }

    // The feature's bound: target - lower x 100 is inside, one hundredth
    // further is outside; -1 switches a side off.
    void featureTolerance_data()
    {
        QTest::addColumn<int>("offset");   // target - value
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<int>("expected");
        QTest::newRow("on the lower bound") << 10 << 0.10 << 0.10 << 0;
        QTest::newRow("a hundredth below") << 11 << 0.10 << 0.10 << 1;
        QTest::newRow("on the upper bound") << -10 << 0.10 << 0.10 << 0;
        QTest::newRow("a hundredth above") << -11 << 0.10 << 0.10 << 1;
        QTest::newRow("upper side off") << -50 << 0.10 << -1.0 << 0;
        QTest::newRow("lower side off") << 50 << -1.0 << 0.10 << 0;
        QTest::newRow("plus 0, any value above") << -1 << 0.10 << 0.0 << 1;
        // Limits that are no exact binary fractions: a value on them is in.
        QTest::newRow("on a lower bound of 0,57") << 57 << 0.57 << 0.10 << 0;
        QTest::newRow("on an upper bound of 0,29") << -29 << 0.10 << 0.29 << 0;
        QTest::newRow("beyond a bound of 0,57") << 58 << 0.57 << 0.10 << 1;
    }

    void featureTolerance()
    {
        QFETCH(int, offset);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(int, expected);
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        const int v = month.GetFeat(0, 3);
        QVERIFY(v > 0);
        nav.NomRec()->Target().SetFeatures(3, v + offset);
        setTol(nav, 6, minus, plus);   // MtLE
        QCOMPARE(month.GetFeatTolOver(0, 3), expected);
        // A test without a wedge and a missing target give no verdict.
        QCOMPARE(month.GetFeatTolOver(1, 3), -1);
        QCOMPARE(month.GetFeatTolOver(7, 3), -1);
        nav.NomRec()->Target().SetFeatures(3, -1);
        QCOMPARE(month.GetFeatTolOver(0, 3), -1);
    }

    // A test whose wedge misses the step below the speed level (step 10):
    // the speed has no value and the cell no verdict, instead of a value
    // computed from a density of -0,01 and marked as exceeded.
    void missingStepGivesNoFeature()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        const int full = month.GetFeat(0, 3);
        QVERIFY(full > 0);
        nav.NomRec()->Target().SetFeatures(3, full);
        setTol(nav, 6, 0.10, 0.10);   // MtLE
        QCOMPARE(month.GetFeatTolOver(0, 3), 0);

        QByteArray steps = WedgeBytes(20);
        steps.replace(2 * 10, 2, Int16Bytes({-1}));
        QVERIFY(ExecSql(QStringLiteral("update mad set MdFVSteps=%1 where MdID=1000").arg(Hex(steps))));
        month.RefreshData(&nav);
        QCOMPARE(month.GetFeat(0, 3), -1);
        QCOMPARE(month.GetFeatTolOver(0, 3), -1);
        // The base and the maximum density are still read.
        QCOMPARE(month.GetFeat(0, 1), 20);
        QCOMPARE(month.GetFeat(0, 2), 386);
    }

    // An empty limit (-1) is no limit for the OD either.
    void odTolerance_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<int>("expected");
        QTest::newRow("equal OD inside") << 0 << 0.10 << 0.10 << 0;
        QTest::newRow("0.25 above, plus 0.20") << 2 << 0.20 << 0.20 << 1;
        QTest::newRow("0.25 above, plus 0.25") << 2 << 0.20 << 0.25 << 0;
        QTest::newRow("lower -1 is no limit") << 2 << -1.0 << 5.0 << 0;
        QTest::newRow("upper -1 is no limit") << 2 << 0.20 << -1.0 << 0;
        QTest::newRow("lower switched off") << 2 << -1073741824.0 << 5.0 << 0;
        QTest::newRow("test without OD") << 1 << 0.10 << 0.10 << -1;
    }

    void odTolerance()
    {
        QFETCH(int, index);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(int, expected);
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        setTol(nav, 1, minus, plus);
        QCOMPARE(month.GetODTolOver(index), expected);
    }

    // OD 0,43 against a reference of 1,00 with minus 0,57 lies on the limit.
    void odOnItsLimit()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        const int od = month.GetDailyRec(0)->OD();
        QVERIFY(od >= 0);
        nav.NomRec()->SetOD(od + 57);
        setTol(nav, 1, 0.57, 0.10);
        QCOMPARE(month.GetODTolOver(0), 0);
        nav.NomRec()->SetOD(od + 58);
        QCOMPARE(month.GetODTolOver(0), 1);
    }

    void baseAndMaximumDensity()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        setTol(nav, 5, 0.05, 0.05);    // Dmin, target 0.20
        setTol(nav, 12, 0.10, 0.10);   // D21, target 3.86
        QCOMPARE(month.GetDMinTolOver(0), 0);
        QCOMPARE(month.GetDMinTolOver(2), 1);   // 0.30
        QCOMPARE(month.GetDMinTolOver(1), -1);
        QCOMPARE(month.GetDMaxTolOver(0), 0);
        QCOMPARE(month.GetDMaxTolOver(1), -1);
    }

    void correctionProposal()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        QCOMPARE(month.GetKorrVorschlag(1), VKNoKorrProposal);   // test without OD
        // With a table: OD steps of 0.10 per correction step.
        for (int k = 0; k < 9; ++k)
            nav.MammoRec()->SetKorrRelOD(k, (k - 4) * 10);
        QCOMPARE(month.GetKorrVorschlag(0), 0);                 // same OD
        nav.NomRec()->SetOD(122);                                // difference -0.23
        QCOMPARE(month.GetKorrVorschlag(2), nav.MammoRec()->GetKorrVorschlag(122 - 145));
        QCOMPARE(month.GetKorrVorschlag(2), -2);
    }

    // Stored key steps of the reference fix the contrast steps of every test.
    void storedKeySteps()
    {
        TVKKeySteps stored;
        stored.fill(-1);
        stored[16] = 10;
        stored[18] = 15;
        stored[19] = 10;
        QByteArray bytes;
        for (int16_t v : stored)
            bytes += Int16Bytes({v});
        QVERIFY(Fill(bytes));
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);

        TVKSteps wedge;
        for (int i = 0; i < 22; ++i)
            wedge.SetSteps(i, Wedge[size_t(i)]);
        TVKKeySteps own;
        CalcFSteps(wedge, own);
        QVERIFY(own[18] != 15);   // the wedge alone would choose another step
        QCOMPARE(month.GetFeat(0, 9), CalcFeature(9, wedge, stored));
        QVERIFY(month.GetFeat(0, 9) != CalcFeature(9, wedge, own));
        // Without stored steps the wedge's own are used.
        QVERIFY(Fill());
        TVKNav plain(QStringLiteral("QuilDB"));
        month.RefreshData(&plain);
        QCOMPARE(month.GetFeat(0, 9), CalcFeature(9, wedge, own));
        // A position without a definition has no value.
        QCOMPARE(month.GetFeat(0, 13), -1);
    }

    void refreshDailyRecord()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        TVKDaily copy;
        copy.Assign(*month.GetDailyRec(2));
        QVERIFY(!month.RefreshRecord(copy));   // no difference
        copy.SetOD(150);
        QVERIFY(month.RefreshRecord(copy));
        QCOMPARE(month.GetDailyRec(2)->OD(), 150);
        copy.SetDate(Day(2024, 3, 4));
        QVERIFY(!month.RefreshRecord(copy));   // no test that day
    }

    void refreshReferenceRecord()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        TVKNewDailyMonth month;
        month.RefreshData(&nav);
        // A copy as the main window's display holds it: same date, new OD.
        TVKNom copy;
        copy.SetDate(nav.NomRec()->Date());
        copy.SetmAs(nav.NomRec()->mAs());
        copy.SetOD(130);
        QVERIFY(month.RefreshRecord(copy));
        QCOMPARE(month.CurNomRec()->OD(), 130);
        QVERIFY(!month.RefreshRecord(copy));
        copy.Target().SetFeatures(3, 250);
        QVERIFY(month.RefreshRecord(copy));
        QCOMPARE(month.CurNomRec()->Target().GetFeatures(3), 250);
        copy.SetDate(Day(2024, 4, 1));
        copy.SetOD(140);
        QVERIFY(!month.RefreshRecord(copy));   // another reference date
        QCOMPARE(month.CurNomRec()->OD(), 130);
    }
};

QTEST_GUILESS_MAIN(TestVKCollections)
#include "tst_vkcollections.moc"
