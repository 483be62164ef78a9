// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NOMCALCFIXTURE_FILM_H
#define QL_NOMCALCFIXTURE_FILM_H

// The determination of reference values from chosen measurements.
//
// The strips are shifts of reference strip A (filmfixture_film.h).
// A shift of the whole strip by s keeps features 3 to 7 and adds s to 1, 2
// and 8. Means are worked out by hand below each case.

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

#include "filmfixture_film.h"
#include "fvfeatures.h"
#include "fvnomcalculation.h"
#include "fvprocs.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qltdatetime.h"
#include "testutil_film.h"

namespace nomcalcfixture {

using namespace Korv;
using namespace filmfixture;

inline TFVFixedSteps standardKPoints()
{
    TFVFixedSteps k;
    k.fill(-1);
    k[6] = 200;
    k[7] = 25;
    k[12] = 40;
    k[13] = 10;
    return k;
}

inline Values valuesOf(const TFVFeatures &features)
{
    Values v;
    for (int i = 0; i < TFVFeatures::Count; ++i)
        v << features.GetFeatures(i);
    return v;
}

inline Values valuesOf(const TFVFixedSteps &steps)
{
    return Values(steps.begin(), steps.end());
}

inline TFVFeatures targetOf(const Values &values)
{
    TFVFeatures f;
    for (int i = 0; i < values.size(); ++i)
        f.SetFeatures(i, values.at(i));
    return f;
}

// The fvnomdoc rows of a determination, ordered by measurement.
inline QList<TFVNomDocRow> docRows(int nid)
{
    QlQuery q(QStringLiteral("Quil3"));
    q.setSql(QStringLiteral("select * from fvnomdoc where NdFkNID=:nid: order by NdFkAID"));
    q.setParam(0, nid);
    q.open();
    QList<TFVNomDocRow> rows;
    for (q.first(); !q.eof(); q.next())
        rows.append({q.fieldByName(QStringLiteral("NdFkNID")).asInteger(),
                     int16_t(q.fieldByName(QStringLiteral("NdOverlap")).asInteger()),
                     q.fieldByName(QStringLiteral("NdFkAID")).asInteger(),
                     q.fieldByName(QStringLiteral("NdParentNID")).asInteger(),
                     q.fieldByName(QStringLiteral("NdNomDate")).asTDateTime(),
                     q.fieldByName(QStringLiteral("NdActDate")).asTDateTime()});
    return rows;
}

// Film type 1 "Standard" with the standard key points (0 where there is none).
inline void StoreStandardFilmType()
{
    TFVFixedSteps k = standardKPoints();
    for (int16_t &v : k)
        if (v < 0)
            v = 0;
    exec(QStringLiteral("insert into fvfilm (FID, FFilmname, FFSteps) values (1, 'Standard', %1)")
             .arg(hexOf(FVValuesToBytes(k.data(), 24))));
}

// The home with film type 1 "Standard", for a test class to derive from.
class TNomCalcFixture
{
protected:
    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!UseTemporaryHome(m_home))
            return false;
        StoreStandardFilmType();
        return true;
    }

    void StopFixture() { QlDatabase::closeAll(); }

    QTemporaryDir m_home;
};

} // namespace nomcalcfixture

// Lets a failed comparison of documentation rows show them.
inline char *toString(const Korv::TFVNomDocRow &row)
{
    return QTest::toString(QStringLiteral("(nom %1, overlap %2, act %3, parent %4, nom date %5, act date %6)")
                               .arg(row.nomId)
                               .arg(row.overlap)
                               .arg(row.actId)
                               .arg(row.parentNomId)
                               .arg(row.nomDate, 0, 'f', 6)
                               .arg(row.actDate, 0, 'f', 6));
}

#endif
