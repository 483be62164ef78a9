// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_GRIDFIXTURE_PHANTOM_H
#define QL_GRIDFIXTURE_PHANTOM_H

// A small fixture for the collections and the overview grids: group 1, unit
// 11, reference value 101 (OD 1.20, mAs 30.0, targets Dmin 0.20 and Dmax
// 3.86, OD 20/45/65 at 1.40/1.50/1.60, image contrast 1.10) with
//   daily 1000 (2 Mar 2024): wedge Wedge, OD 1.20, mAs 31.5, 28.5 °C, step 1
//   daily 1001 (3 Mar 2024): no OD, no mAs, no wedge
//   daily 1002 (5 Mar 2024): Wedge with step 0 at 0.30, OD 1.45
//   weekly 2000 (30 Dec 2008): every value set, OD20 1.42
//   weekly 2001 (6 Jan 2009): nothing measured
// and feature configuration 1 holding features 1..12 at positions 1..12,
// positions 8 and 9 with key steps.

#include "testutil_phantom.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "varmeltglobals.h"
#include "vkcollections.h"

#include <QDate>
#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <array>

namespace gridfixture {

// The start and the end of a test over the module's tables: German numbers,
// a temporary home (for the whole run of the test's process) and the
// module's texts in German (LC) while the test runs.
inline bool Start()
{
    static const QTemporaryDir home;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    if (!UseTemporaryHome(home))
        return false;
    Varm::LC = new TLangCache(3, QStringLiteral("QuilDB"));
    Varm::LC->SetLanguage(1);
    return true;
}

inline void End()
{
    delete Varm::LC;
    Varm::LC = nullptr;
    QlDatabase::closeAll();
}

// Saves what widget (a window) shows as file name in the folder that
// QL_SCREENSHOT_DIR names, when it names one.
template <class W>
void SaveScreenshot(W *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("QL_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        QVERIFY(widget->grab().save(QDir(dir).filePath(name)));
}

inline const std::array<int, 22> Wedge = {20,  21,  22,  24,  27,  32,  40,  52,  70,  95,  125,
                                          160, 200, 240, 275, 305, 330, 350, 365, 375, 382, 386};

inline double Day(int y, int m, int d) { return QlTDateTime::fromDate(QDate(y, m, d)); }
inline QString SqlDay(int y, int m, int d) { return QString::number(Day(y, m, d) + 0.25, 'f', 10); }

inline QString Hex(const QByteArray &bytes) { return QStringLiteral("x'%1'").arg(QString::fromLatin1(bytes.toHex())); }

inline QByteArray Values(std::initializer_list<int> values, int count)
{
    QByteArray bytes;
    int n = 0;
    for (int v : values) {
        bytes += Int16Bytes({v});
        ++n;
    }
    for (; n < count; ++n)
        bytes += Int16Bytes({-1});
    return bytes;
}

inline QByteArray WedgeBytes(int step0)
{
    QByteArray bytes;
    for (size_t i = 0; i < Wedge.size(); ++i)
        bytes += Int16Bytes({i == 0 ? step0 : Wedge[i]});
    return bytes;
}

// Fills the tables; fixedSteps: the reference value's stored key steps
// (empty for none).
inline bool Fill(const QByteArray &fixedSteps = {})
{
    for (const char *table : {"mag", "maanl", "maem", "man", "mad", "maw", "macconf"})
        if (!ExecSql(QStringLiteral("delete from %1").arg(QLatin1String(table))))
            return false;
    QString conf = QStringLiteral("insert into macconf (CfID, CfNumFeatures");
    QString values = QStringLiteral(") values (1, 12");
    for (int n = 1; n <= 12; ++n) {
        conf += QStringLiteral(", CfID%1, CfName%1, CfFS%1").arg(n);
        values += QStringLiteral(", %1, 'F%1', %2").arg(n).arg(n == 8 || n == 9 ? 2 : 0);
    }
    const QByteArray target = Values({-1, 20, 386}, 20);
    const QByteArray stored = fixedSteps.isEmpty() ? Values({}, 24) : fixedSteps;
    return ExecSql(conf + values + u')')
           && ExecSql(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Klinik', 0)"))
           && ExecSql(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaDeleted) values (11, 1, 'Mammo 1', 0)"))
           && ExecSql(QStringLiteral("insert into man (MnID, MnFkmaID, MnDate, MnOD, MnmAs, MnOD20, MnOD45, MnOD65, "
                                     "MnBildkontrast, MnFVTarget, MnFVFSteps, MnDeleted) values "
                                     "(101, 11, %1, 120, 3000, 140, 150, 160, 110, %2, %3, 0)")
                          .arg(SqlDay(2024, 3, 1), Hex(target), Hex(stored)))
           && ExecSql(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDate, MdOD, MdmAs, MdFVTemp, MdKorrStufe, "
                                     "MdFVSteps, MdDeleted) values "
                                     "(1000, 101, %1, 120, 3150, 28.5, 1, %2, 0), "
                                     "(1001, 101, %3, -1, -100, -1, 0, null, 0), "
                                     "(1002, 101, %4, 145, 3000, 29.0, 0, %5, 0)")
                          .arg(SqlDay(2024, 3, 2), Hex(WedgeBytes(20)), SqlDay(2024, 3, 3), SqlDay(2024, 3, 5),
                               Hex(WedgeBytes(30))))
           && ExecSql(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwLKHorz, MwHKAufl, MwHKVert, MwLKVert, "
                                     "MwNutzstrahlenfeld, MwNKSichtbarkeit, MwLKPunkte, MwOD20, MwOD45, MwOD65, "
                                     "MwmAs20, MwmAs45, MwmAs65, MwDeleted) values "
                                     "(2000, 101, %1, 7, 8, 9, 6, 25, 3, 12, 142, 151, -1, 2050, 4000, 6100, 0), "
                                     "(2001, 101, %2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -100, -100, -100, 0)")
                          .arg(SqlDay(2008, 12, 30), SqlDay(2009, 1, 6)))
           && ExecSql(QStringLiteral("update maconf set mintval=0 where mname='actfeat'"));
}

// The fixture's month of daily tests (its empty days filled with fill) and
// its year of weekly tests, each read through a navigator of its own; the
// collections read the navigator's unit and reference value, so a test may
// set its tolerances or feature choice afterwards.
struct GridMonth
{
    Varm::TVKNav nav{QStringLiteral("QuilDB")};
    Varm::TVKNewDailyMonth month;

    explicit GridMonth(bool fill = false)
    {
        month.SetFill(fill);
        month.RefreshData(&nav);
    }
};

struct GridYear
{
    Varm::TVKNav nav{QStringLiteral("QuilDB")};
    Varm::TVKNewWeeklyYear year;

    GridYear() { year.RefreshData(&nav); }
};

} // namespace gridfixture

#endif
