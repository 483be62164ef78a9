// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TESTUTIL_DIN_H
#define QL_TESTUTIL_DIN_H

#include "qltdatetime.h"
#include "qltestsupport.h"

#include <QDate>
#include <QString>

// Fixtures of the DIN module's tests over the module's tables.
namespace dintest {

inline double day(int y, int m, int d)
{
    return QlTDateTime::fromDate(QDate(y, m, d));
}

inline QString hexBytes(const QByteArray &b)
{
    return QStringLiteral("x'%1'").arg(QString::fromLatin1(b.toHex()));
}

// A wedge of 0,20 + 0,15 i with step 0 and step 21 as given.
inline QString wedge(int base, int top)
{
    QByteArray b;
    for (int i = 0; i <= 21; ++i)
        b += QlInt16Bytes({i == 0 ? base : i == 21 ? top : 20 + 15 * i});
    return hexBytes(b);
}

// Empties the module's tables, then group 1, its unit 1 with a correction
// table (-0,20 .. +0,20 around step 0) and the unit's reference 10 of
// 1 January 2026: OD 1,40, mAs as given (hundredths, SQL text), target
// features 1 = 0,20, 2 = 3,35, 3 = 2,15. The first failing statement is
// answered.
inline QString FillUnitAndReference(const QString &nomMAs = QStringLiteral("null"))
{
    QStringList sql;
    for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
        sql << QStringLiteral("delete from %1").arg(QLatin1String(t));
    sql << QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'G', 0)");
    sql << QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaKorrRelOD, DaDeleted) values (1, 1, 'U', %1, 0)")
               .arg(hexBytes(QlInt16Bytes({-32001, -32001, -20, -10, 0, 10, 20, -32001, -32001, -32001})));
    QByteArray target = QlInt16Bytes({-1, 20, 335, 215, -1, -1, -1, -1, -1, -1, -1, -1, -1});
    target += QByteArray(80 - target.size(), '\0');
    sql << QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnOD, DnmAs, DnFVTarget, DnDeleted) values "
                          "(10, 1, %1, 140, %2, %3, 0)")
               .arg(day(2026, 1, 1))
               .arg(nomMAs, hexBytes(target));
    for (const QString &s : sql)
        if (!QlExecSql(s))
            return s;
    return {};
}

} // namespace dintest

#endif
