// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_EDITFIXTURE_FILM_H
#define QL_EDITFIXTURE_FILM_H

// The records the record commands and the editing dialogs work on:
//   groups   1 "Alpha", 2 "Beta" (no configurations)
//   configs  of 1: 10 "Film A" (comparison steps 20 + 12 i), 11 "Film B"
//            (no steps, no reference values)
//   refs     of 10: 100 (1 Mar 2024, targets 10 k + 1, speed step 5),
//            101 (1 Jan 2024, speed step 7)
//   meas.    of 100: 1000 (2 Mar 08:00 #1), 1001 (2 Mar 09:00 #2),
//            1002 (2 Mar 10:00 #3), 1009 (2 Mar, #7, deleted);
//            1003 of 101 (5 Jan 2024 #1); steps 30 + 11 i
//   singles  1 "Probe" (10 Feb 2024)
// New keys start at 5000. German texts and locale.

#include <QDateTime>
#include <QTest>

#include "filmfixture_film.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "testutil_film.h"

namespace editfixture {

using namespace Korv;
using namespace filmfixture;

// A day number as SQL text, exactly.
inline QString num(double v) { return QString::number(v, 'f', 10); }

inline QString hex(const QVector<int> &values)
{
    QVector<int16_t> v(values.begin(), values.end());
    return QStringLiteral("X'%1'").arg(QString::fromLatin1(FVValuesToBytes(v.data(), int(v.size())).toHex()));
}

inline QVector<int> ramp(int count, int base, int step)
{
    QVector<int> v;
    for (int i = 0; i < count; ++i)
        v.append(base + step * i);
    return v;
}

inline QList<int> ids(const TFVNav &nav, TFVDataLevel level)
{
    TFVRecordList list = nav.GetCurRangeList(level);
    QList<int> result;
    for (TFVDataRecord *record : std::as_const(list))
        result.append(record->ID());
    TFVNav::FreeRangeList(list);
    return result;
}

// The records above, afresh.
inline void StoreEditRecords()
{
    ClearFilmTables();
    exec(QStringLiteral("update fvconf set CfNumFeatures=9 where CfID=1"));
    exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Alpha', 0), (2, 'Beta', 0)"));
    exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CCompar, CFilmkind, CDeleted) values "
                        "(10, 1, 'Film A', %1, 1, 0), (11, 1, 'Film B', NULL, 1, 0)")
             .arg(hex(ramp(22, 20, 12))));
    QVector<int> targets = ramp(12, 1, 10);
    exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NTarget, NFSteps, NDeleted) values "
                        "(100, 10, %1, %3, %4, 0), (101, 10, %2, NULL, %5, 0)")
             .arg(num(day(2024, 3, 1)), num(day(2024, 1, 1)), hex(targets), fixedStepsHex(fixedSteps(5, 9)),
                  fixedStepsHex(fixedSteps(7, 11))));
    const QString steps = hex(ramp(22, 30, 11));
    exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) values "
                        "(1000, 100, 10, %1, 1, %6, 0), (1001, 100, 10, %2, 2, %6, 0), "
                        "(1002, 100, 10, %3, 3, %6, 0), (1009, 100, 10, %4, 7, %6, 1), "
                        "(1003, 101, 10, %5, 1, %6, 0)")
             .arg(num(day(2024, 3, 2, 8)), num(day(2024, 3, 2, 9)), num(day(2024, 3, 2, 10)),
                  num(day(2024, 3, 2, 11)), num(day(2024, 1, 5)), steps));
    exec(QStringLiteral("insert into fvezm (EmID, EmName, EmDate, EmTime, EmDeleted) values (1, 'Probe', %1, 0, 0)")
             .arg(num(day(2024, 2, 10))));
}

} // namespace editfixture

#endif
