// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QtTest>

#include "nvcollections.h"
#include "qldatabase.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "testutil_din.h"

using namespace Norv;
using namespace dintest;

Q_DECLARE_METATYPE(TQlTolType)

// The month view of daily tests and the year view of weekly tests of one
// reference: unit 1 with a correction table, reference 10 (OD 1,40, target
// features 1 = 0,20, 2 = 3,35, 3 = 2,15), daily tests on 3 and 6 March.
class TestNvCollections : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        const QString failed = FillUnitAndReference();
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        // 3 March: in tolerance. 6 March: base 0,26, top 3,10, OD 1,62.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdFVSteps, DdDeleted) values "
                            "(100, 10, %1, 140, %2, 0), (101, 10, %3, 162, %4, 0)")
                 .arg(day(2026, 3, 3) + 0.3)
                 .arg(wedge(20, 335))
                 .arg(day(2026, 3, 6) + 0.3)
                 .arg(wedge(26, 310)));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwDeleted) values (200, 10, %1, 0), "
                            "(201, 10, %2, 0)")
                 .arg(day(2026, 1, 2))
                 .arg(day(1899, 12, 30)));
        // Relative tolerances: OD 0,20; base +0,03 and no lower limit; top
        // 0,15; LE 0,15.
        exec(QStringLiteral("update dit set DtODRefT=2, DtODRefM=20, DtODRefP=20, DtDminT=2, DtDminM=-100, "
                            "DtDminP=3, DtD21T=2, DtD21M=15, DtD21P=15, DtLET=0, DtLEM=15, DtLEP=15"));
    }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void holes()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewDailyMonth month;
        QCOMPARE(month.Count(), 0);
        QVERIFY(!month.DailyRec(0));
        month.RefreshData(&nav);
        QCOMPARE(month.Count(), 2);
        month.SetFillHoles(true);
        month.RefreshData(&nav);
        QCOMPARE(month.Count(), 4);
        QList<double> days;
        for (int i = 0; i < month.Count(); ++i)
            days << std::floor(month.DailyRec(i)->Date());
        QCOMPARE(days, QList<double>({day(2026, 3, 3), day(2026, 3, 4), day(2026, 3, 5), day(2026, 3, 6)}));
        QCOMPARE(month.DailyRec(1)->ID(), -1);
        // A filled-in day has no densities: no proposal, no checks.
        QCOMPARE(month.GetKorrVorschlag(1), -32000);
        QCOMPARE(month.GetODTolOver(1), -1);
        QCOMPARE(month.GetDMinTolOver(1), -1);
    }

    void overruns_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("od");
        QTest::addColumn<int>("dmin");
        QTest::addColumn<int>("dmax");
        QTest::addColumn<int>("leValue");
        QTest::addColumn<int>("le");
        QTest::addColumn<int>("korr");
        QTest::newRow("in tolerance") << 0 << 0 << 0 << 0 << 215 << 0 << 0;
        // OD 1,62 > 1,40 + 0,20; base 0,26 > 0,20 + 0,03; top 3,10 < 3,35 -
        // 0,15; LE 2,09 (position 3 in the configuration) within 0,15; the
        // OD difference -22 lies below the lowest entry -20: step -2.
        QTest::newRow("beyond") << 1 << 1 << 1 << 1 << 209 << 0 << -2;
    }

    void overruns()
    {
        QFETCH(int, slot);
        QFETCH(int, od);
        QFETCH(int, dmin);
        QFETCH(int, dmax);
        QFETCH(int, leValue);
        QFETCH(int, le);
        QFETCH(int, korr);
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewDailyMonth month;
        month.RefreshData(&nav);
        QCOMPARE(month.GetODTolOver(slot), od);
        QCOMPARE(month.GetDMinTolOver(slot), dmin);
        QCOMPARE(month.GetDMaxTolOver(slot), dmax);
        QCOMPARE(month.GetFeat(slot, 3), leValue);
        QCOMPARE(month.GetFeatTolOver(slot, 3), le);
        QCOMPARE(month.GetKorrVorschlag(slot), korr);
    }

    // The limits follow the tolerance's type (6 March: OD 1,62 against
    // 1,40, base 0,26 against 0,20, top 3,10 against 3,35), as the charts
    // draw them; a side that is not set (negative) is no limit, for the OD
    // as well.
    void overrunsByType_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<TQlTolType>("typ");
        QTest::addColumn<double>("minus");
        QTest::addColumn<double>("plus");
        QTest::addColumn<int>("expected");
        // 20 % of 1,40 is 0,28: up to 1,68 (read plainly 0,20 would end at 1,60).
        QTest::newRow("OD, percent, within") << "od" << ttPercent << 0.2 << 0.2 << 0;
        QTest::newRow("OD, percent, beyond") << "od" << ttPercent << 0.1 << 0.1 << 1;
        // Absolute limits 1,00 .. 1,60 (read plainly: 0,40 .. 3,00).
        QTest::newRow("OD, absolute, beyond") << "od" << ttAbsolute << 1.0 << 1.6 << 1;
        QTest::newRow("OD, absolute, within") << "od" << ttAbsolute << 1.0 << 1.7 << 0;
        QTest::newRow("OD, not set (stored -1)") << "od" << ttRelative << -0.01 << -0.01 << 0;
        QTest::newRow("OD, upper side not set") << "od" << ttRelative << 0.1 << -1.0 << 0;
        QTest::newRow("OD, lower side not set, upper 0") << "od" << ttRelative << -0.01 << 0.0 << 1;
        QTest::newRow("Dmin, absolute upper 0,25") << "dmin" << ttAbsolute << 0.0 << 0.25 << 1;
        QTest::newRow("Dmin, absolute upper 0,26") << "dmin" << ttAbsolute << 0.0 << 0.26 << 0;
        // 10 % below 3,35 is 3,015.
        QTest::newRow("Dmax, percent 10") << "dmax" << ttPercent << 0.1 << 0.1 << 0;
        QTest::newRow("Dmax, percent 5") << "dmax" << ttPercent << 0.05 << 0.05 << 1;
        QTest::newRow("Dmax, lower side not set") << "dmax" << ttPercent << -0.01 << 0.05 << 0;
    }

    void overrunsByType()
    {
        QFETCH(QString, quantity);
        QFETCH(TQlTolType, typ);
        QFETCH(double, minus);
        QFETCH(double, plus);
        QFETCH(int, expected);
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewDailyMonth month;
        month.RefreshData(&nav);
        TNorvTols &tols = nav.MammoRec()->Tols();
        TNorvTol &tol = quantity == u"od" ? tols.ODRef : quantity == u"dmin" ? tols.Dmin : tols.D21;
        tol = TNorvTol{plus, minus, typ};
        const int got = quantity == u"od" ? month.GetODTolOver(1)
                        : quantity == u"dmin" ? month.GetDMinTolOver(1)
                                              : month.GetDMaxTolOver(1);
        QCOMPARE(got, expected);
    }

    void missingValues()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewDailyMonth month;
        month.RefreshData(&nav);
        // The reference has no target for feature 4 (LK): nothing to check.
        QCOMPARE(month.GetFeatTolOver(0, 4), -1);
        // Positions without a tolerance and outside the configuration.
        QCOMPARE(month.GetFeatTolOver(0, 7), -1);
        QCOMPARE(month.GetFeat(0, 13), -1);
        QCOMPARE(month.GetODTolOver(2), -1);
        QCOMPARE(month.GetODTolOver(-1), -1);
    }

    void refreshRecord()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewDailyMonth month;
        month.RefreshData(&nav);
        TNorvDaily changed;
        changed.Assign(*month.DailyRec(0));
        changed.SetNoUpdate(true);
        changed.SetID(month.DailyRec(0)->ID());
        changed.SetParentID(10);
        QVERIFY(!month.RefreshRecord(changed));
        changed.SetOD(150);
        QVERIFY(month.RefreshRecord(changed));
        QCOMPARE(month.DailyRec(0)->OD(), 150);
        changed.SetDate(day(2026, 3, 4));
        QVERIFY(!month.RefreshRecord(changed));
    }

    void weeks()
    {
        TNorvNav nav(QStringLiteral("Quil3"));
        TNorvNewWeeklyYear year;
        year.RefreshData(&nav);
        QCOMPARE(year.Count(), 2);
        // Ordered by date: the undated test first.
        QCOMPARE(year.GetKW(0), -1);
        QCOMPARE(year.GetKW(1), 1);
        QCOMPARE(year.GetKW(2), -1);
    }
};

QTEST_GUILESS_MAIN(TestNvCollections)
#include "tst_nvcollections.moc"
