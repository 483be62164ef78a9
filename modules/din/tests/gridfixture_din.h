// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_GRIDFIXTURE_DIN_H
#define QL_GRIDFIXTURE_DIN_H

#include "nvcollections.h"
#include "testutil_din.h"

#include <QLocale>
#include <QTemporaryDir>

// The month and year overviews' tests over one reference: unit 1, reference
// 10 (OD 1,40, mAs 30,0, target Dmin 0,20, Dmax 3,35, feature 3 2,15),
// daily tests on 3 March (in tolerance, contrast steps 0,50 / 0,80 / 1,20,
// step 1) and 6 March (OD 1,62, Dmin 0,26, Dmax 3,10, no mAs, no contrast
// steps), weekly tests on 30 December 2008 (all measured) and 6 January
// 2009 (nothing measured); a second unit with one reference and one daily
// test. Relative tolerances: OD 0,20; Dmin +0,03 and no lower limit; Dmax
// 0,15; LE 0,15; OD at 20 mm 0,05. A percent tolerance of 10 on the
// reference point's OD is only read by the weekly chart.
namespace dintest {

// Fills the tables; the first failing statement is answered.
inline QString FillGrids()
{
    const QString failed = FillUnitAndReference(QStringLiteral("3000"));
    if (!failed.isEmpty())
        return failed;
    const QStringList sql = {
        QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdmAs, DdKorrStufe, DdFVSteps, "
                       "DdAlSteps, DdDeleted) values "
                       "(100, 10, %1, 140, 3000, 1, %2, %3, 0), (101, 10, %4, 162, -100, 0, %5, null, 0)")
            .arg(day(2026, 3, 3) + 0.3)
            .arg(wedge(20, 335))
            .arg(hexBytes(QlInt16Bytes({50, 80, 120, -1})))
            .arg(day(2026, 3, 6) + 0.3)
            .arg(wedge(26, 310)),
        QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwOD, DwmAs, DwAlSteps, DwOrtsAuflSenk, "
                       "DwOrtsAuflPar, DwKontrAufl, DwKomp20OD, DwKomp40OD, DwKomp60OD, DwKomp260OD, "
                       "DwDeleted) values "
                       "(200, 10, %1, 150, 4250, %2, 12, -1, 5, 130, 145, 152, 160, 0), "
                       "(201, 10, %3, -1, -100, null, -1, -1, -1, -1, -1, -1, -1, 0)")
            .arg(day(2008, 12, 30))
            .arg(hexBytes(QlInt16Bytes({50, 80, 120, -1})))
            .arg(day(2009, 1, 6)),
        QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaDeleted) values (2, 1, 'V', 0)"),
        QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnDeleted) values (20, 2, %1, 150, 0)")
            .arg(day(2026, 1, 1)),
        QStringLiteral("insert into did (DdID, DdFkDnID, DdDate, DdOD, DdDeleted) values (110, 20, %1, 150, 0)")
            .arg(day(2026, 5, 5) + 0.5),
        QStringLiteral("update dit set DtODRefT=2, DtODRefM=20, DtODRefP=20, DtDminT=2, DtDminM=-100, "
                       "DtDminP=3, DtD21T=2, DtD21M=15, DtD21P=15, DtLET=0, DtLEM=15, DtLEP=15, "
                       "DtOD20T=0, DtOD20M=5, DtOD20P=5"),
    };
    for (const QString &s : sql)
        if (!QlExecSql(s))
            return s;
    return {};
}

// The start of a grid test: German numbers, the temporary home and the
// tables filled. The failure, empty for none.
inline QString StartGrids(const QTemporaryDir &home)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (!QlUseTemporaryHome(home))
        return QStringLiteral("no temporary home");
    return FillGrids();
}

// The month of unit 1's reference under feature choice actFeat, its empty
// days filled with holes.
struct GridMonth
{
    Norv::TNorvNav nav{QStringLiteral("Quil3")};
    Norv::TNorvNewDailyMonth month;

    explicit GridMonth(int actFeat = 0, bool holes = false)
    {
        nav.MammoRec()->SetActFeat(actFeat);
        month.SetFillHoles(holes);
        month.RefreshData(&nav);
    }
};

// The year of unit 1's reference.
struct GridYear
{
    Norv::TNorvNav nav{QStringLiteral("Quil3")};
    Norv::TNorvNewWeeklyYear year;

    GridYear() { year.RefreshData(&nav); }
};

} // namespace dintest

#endif
