// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_EXCHANGEFIXTURE_PHANTOM_H
#define QL_EXCHANGEFIXTURE_PHANTOM_H

// The phantom module's side of the shared exchange fixture
// (mammotestexchangefixture.h): its export and import steps and the values
// its rows carry, for the exchange logic test and the wizards' test.
#include "mammotestexchangefixture.h"
#include "qltestsupport.h"
#include "vkexport.h"
#include "vkimport.h"

#include <QString>
#include <QStringList>

namespace phantomexchange {

inline TQlMammoExchangeModule Module()
{
    using namespace Varm;
    TQlMammoExchangeModule m;
    m.Tables = &VKExchangeTables();
    m.ModuleId = 3;
    m.Format = VKExportFormat;
    m.UnitList = &VKUnitList;
    m.WriteTables = [](const QString &db, const QString &dir, const QVector<TQlExportItem> &units, double from, double to,
                       const TQlMisfitCheck &check) { VKWriteExportTables(db, dir, units, from, to, {}, check); };
    m.Build = [](const QString &dir, const QStringList &names, double from, double to) {
        VKBuildContainer(dir, names, from, to);
    };
    m.ReadHeader = &VKReadFileHeader;
    m.LoadSource = [](const QString &dir, int format) { return VKLoadImportSource(dir, format); };
    return m;
}

// The wedge of daily test 1000: 17 steps, the last five not measured.
inline QByteArray Steps()
{
    return QlInt16Bytes({12, 25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, -1, -1, -1, -1, -1});
}

// The values of the fixture's rows: unit 10 with its note and serial
// number, processor 70 linked to film-processing configuration 33, the
// reference values' and tests' densities and mAs.
inline QStringList Values()
{
    return {
        QStringLiteral("update maanl set MaNote='Raum 3', MaSN='SN-1' where MaID=10"),
        QStringLiteral("update maanl set MaSN='SN-2' where MaID=11"),
        QStringLiteral("update maem set MeDate=%1").arg(QlSqlDayNumber(2023, 12, 1)),
        QStringLiteral("update maem set MeFilmType='HT', MeFVConfID=33 where MeID=70"),
        QStringLiteral("update man set MnNote='Bezug A', MnOD45=145, MnmAs=8000 where MnID=100"),
        QStringLiteral("update man set MnOD45=150, MnmAs=9000 where MnID=101"),
        QStringLiteral("update man set MnOD45=160, MnmAs=7000 where MnID=102"),
        QStringLiteral("update mad set MdNote='gut', MdFVSteps=%1, MdOD=145, MdmAs=8100, MdKorrStufe=1, "
                       "MdConditions='28 kV', MdArtefakte='Staub' where MdID=1000").arg(QlSqlBytes(Steps())),
        QStringLiteral("update mad set MdOD=146, MdmAs=8200, MdKorrStufe=0 where MdID=1001"),
        QStringLiteral("update mad set MdOD=147, MdmAs=8300, MdKorrStufe=0 where MdID=1002"),
        QStringLiteral("update mad set MdOD=151, MdmAs=9100, MdKorrStufe=0 where MdID=1003"),
        QStringLiteral("update mad set MdOD=148, MdmAs=8400, MdKorrStufe=0 where MdID=1004"),
        QStringLiteral("update maw set MwNote='Woche', MwOD45=144 where MwID=2000"),
    };
}

} // namespace phantomexchange

#endif
