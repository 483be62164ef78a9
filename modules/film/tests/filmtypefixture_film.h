// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FILMTYPEFIXTURE_FILM_H
#define QL_FILMTYPEFIXTURE_FILM_H

// The film types' fixture: film type 1 "Grün" / "Green" with key points i x 10 (key point 6
// = 0.60, 7 = 0.70, 12 = 1.20, 13 = 1.30), film type 2 "Blau" / "Blue" with
// key points 2.00, 0.25, 0.40, 0.10 and 0 elsewhere.
// The tolerances of table config start out unset; the contrast-index method
// is 2.

#include <QTest>

#include "filmfixture_film.h"
#include "fvfilmtypes.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "testutil_film.h"

namespace filmtypefixture {

using namespace Korv;
using namespace filmfixture;

inline QString filmName(int fid, int lang)
{
    return scalar(QStringLiteral("select FdFilmname from fvfilmd where FdFkFID=%1 and FdFkLangID=%2")
                      .arg(fid)
                      .arg(lang))
        .toString();
}

inline void insertFilm(int fid, const QString &de, const QString &en, const TFVFixedSteps &points)
{
    exec(QStringLiteral("insert into fvfilm (FID, FFilmname, FFSteps) values (%1, '%2', X'%3')")
             .arg(fid)
             .arg(de, QString::fromLatin1(FVValuesToBytes(points.data(), 24).toHex())));
    exec(QStringLiteral("insert into fvfilmd (FdFkFID, FdFkLangID, FdFilmname) values (%1, 1, '%2'), (%1, 2, '%3')")
             .arg(fid)
             .arg(de, en));
}

inline TFVFixedSteps keyPoints(int fid)
{
    const std::optional<TFVFixedSteps> points = FVReadFilmKeyPoints(QStringLiteral("Quil3"), fid);
    if (!points) {
        TFVFixedSteps none;
        none.fill(-99);
        return none;
    }
    return *points;
}

inline QVector<int> edited(int fid)
{
    const TFVFixedSteps k = keyPoints(fid);
    return {k[6], k[7], k[12], k[13]};
}

inline TFVFixedSteps film1Points()
{
    TFVFixedSteps k;
    for (int i = 0; i < 24; ++i)
        k[i] = int16_t(10 * i);
    return k;
}

// The fixture afresh, before every test case.
inline void StoreFilmTypes()
{
    exec(QStringLiteral("delete from fvfilm"));
    exec(QStringLiteral("delete from fvfilmd"));
    exec(QStringLiteral("delete from ldef where ldid > 2"));
    exec(QStringLiteral("delete from config where Key like 'p%' or Key like 'm%' or Key = 'KontFixSteps'"));
    TFVFixedSteps blue;
    blue.fill(0);
    blue[6] = 200;
    blue[7] = 25;
    blue[12] = 40;
    blue[13] = 10;
    insertFilm(1, QStringLiteral("Grün"), QStringLiteral("Green"), film1Points());
    insertFilm(2, QStringLiteral("Blau"), QStringLiteral("Blue"), blue);
    LastKPointID = -1;
    KontFixSteps = 2;
}

} // namespace filmtypefixture

#endif
