// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_EXCHANGEFIXTURE_DIN_H
#define QL_EXCHANGEFIXTURE_DIN_H

// The DIN module's side of the shared exchange fixture
// (mammotestexchangefixture.h): its export and import steps and the values
// its rows carry, for the exchange logic test and the wizards' test.
#include "mammotestexchangefixture.h"
#include "normeltglobals.h"
#include "nvexport.h"
#include "nvimport.h"
#include "qltestsupport.h"

#include <QString>
#include <QStringList>

namespace dinexchange {


inline TQlMammoExchangeModule Module()
{
    using namespace Norv;
    TQlMammoExchangeModule m;
    m.Tables = &NVExchangeTables();
    m.ModuleId = 4;
    m.Format = 5;
    m.UnitList = &NVUnitList;
    m.WriteTables = [](const QString &db, const QString &dir, const QVector<TQlExportItem> &units, double from, double to,
                       const TQlMisfitCheck &check) { NVWriteExportTables(db, dir, units, from, to, {}, check); };
    m.Build = [](const QString &dir, const QStringList &names, double from, double to) {
        NVBuildContainer(dir, names, from, to);
    };
    m.ReadHeader = &NVReadFileHeader;
    m.LoadSource = [](const QString &dir, int format) { return NVLoadImportSource(dir, format); };
    return m;
}

// The wedge of unit 10's reference curve and of daily test 1000: 0,20 +
// 0,15 per step.
inline QByteArray Ref21()
{
    QByteArray ref21;
    for (int i = 0; i <= 21; ++i)
        ref21 += QlInt16Bytes({20 + 15 * i});
    return ref21;
}

// The values of the fixture's rows: unit 10 with its note, serial number and
// reference wedges, processor 70 linked to film-processing configuration
// 33, the reference values' and tests' densities and mAs, and a weekly
// aluminium wedge.
inline QStringList Values()
{
    const QString ref21 = QlSqlBytes(Ref21());
    return {
        QStringLiteral("update dianl set DaNote='Raum 3', DaSN='SN-1', DaRef21=%1, DaRef4=%2 where DaID=10")
            .arg(ref21, QlSqlBytes(QlInt16Bytes({120, 140, 160, -1}))),
        QStringLiteral("update dianl set DaSN='SN-2' where DaID=11"),
        QStringLiteral("update diem set DeDate=%1").arg(QlSqlDayNumber(2023, 12, 1)),
        QStringLiteral("update diem set DeFilmType='HT', DeFVConfID=33 where DeID=70"),
        QStringLiteral("update din set DnNote='Bezug A', DnOD=145, DnmAs=8000 where DnID=100"),
        QStringLiteral("update din set DnOD=150, DnmAs=9000 where DnID=101"),
        QStringLiteral("update din set DnOD=160, DnmAs=7000 where DnID=102"),
        QStringLiteral("update did set DdNote='gut', DdFVSteps=%1, DdOD=145, DdmAs=8100, DdKorrStufe=1, "
                       "DdConditions='28 kV', DdArtefakte='Staub' where DdID=1000").arg(ref21),
        QStringLiteral("update did set DdOD=146, DdmAs=8200, DdKorrStufe=0 where DdID=1001"),
        QStringLiteral("update did set DdOD=147, DdmAs=8300, DdKorrStufe=0 where DdID=1002"),
        QStringLiteral("update did set DdOD=151, DdmAs=9100, DdKorrStufe=0 where DdID=1003"),
        QStringLiteral("update did set DdOD=148, DdmAs=8400, DdKorrStufe=0 where DdID=1004"),
        QStringLiteral("update diw set DwNote='Woche', DwOD=144, DwAlSteps=%1 where DwID=2000")
            .arg(QlSqlBytes(QlInt16Bytes({110, 130, 150, -1}))),
        QStringLiteral("update dimo set DmoDosis=123, DmoBemerkung='Monat ok' where DmoID=3000"),
    };
}

} // namespace dinexchange

#endif
