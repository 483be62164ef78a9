// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TRENDFIXTURE_FILM_H
#define QL_TRENDFIXTURE_FILM_H

// The rows and texts the trend printout is drawn from, for its tests on the
// recording canvas and for those of its preview form and option dialog.

#include "fvfeatures.h"
#include "fvrecords.h"
#include "fvtrendprintout.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"
#include "filmfixture_film.h"

#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace trendfixture {

using namespace Korv;
using namespace filmfixture;

// The fixture's home, texts and rows, for a test class to derive from.
class TTrendFixture : protected TFilmPrintFixture
{
protected:
    static void storeComb(int id, const QString &name, int group = 3)
    {
        TFVComb comb;
        comb.SetID(id);
        comb.SetParentID(group);
        comb.SetName(name);
        comb.SetFilmKind(1);
        store(comb, QStringLiteral("fvcomb"));
    }

    static void storeNom(int nid, int cid, int plus, int minus)
    {
        TFVNom nom;
        nom.SetID(nid);
        nom.SetParentID(cid);
        nom.SetDate(day(2024, 1, 15));
        SetReferenceTargets(nom, plus, minus);
        store(nom, QStringLiteral("fvnom"));
    }

    static void storeAct(int aid, int nid, int cid, double date, int offset, bool noBase = false)
    {
        TFVAct act;
        act.SetID(aid);
        act.SetParentID(nid);
        act.SetParentCombID(cid);
        act.SetDate(date);
        act.SetNumber(aid);
        for (int i = 0; i < 22; ++i)
            act.Steps().SetSteps(i, i == 0 && noBase ? -1 : ReferenceSteps[i] + offset);
        store(act, QStringLiteral("fvact"));
    }

    // Selects on p configurations comb1 .. comb2 of group, the days from ..
    // to, features (1 .. 9) and charts per page; the lists are the caller's.
    static void choose(TFVTrendPrintout &p, int group, int comb1, int comb2, const QDate &from, const QDate &to,
                       const QList<int> &features, int perPage = 3)
    {
        p.GroupID = group;
        p.Comb1ID = comb1;
        p.Comb2ID = comb2;
        p.FromDate = from;
        p.ToDate = to;
        for (int f : features)
            p.Features[f - 1] = true;
        p.ChartsPerPage = perPage;
    }

    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!StartHome())
            return false;
        storeGroup(3, QStringLiteral("Röntgen"));
        storeComb(11, QStringLiteral("A Entwickler"));
        storeComb(12, QStringLiteral("B Entwickler"));
        storeNom(21, 11, 10, 15);
        storeNom(22, 11, -1, 20);
        storeNom(23, 12, 5, -1);
        // Set 21: three days, the third without base plus fog (no D min); set
        // 22: one day; set 23 of configuration 12: one measurement late on the
        // last day of the range.
        storeAct(31, 21, 11, day(2024, 3, 5, 8, 0), 2);
        storeAct(32, 21, 11, day(2024, 3, 6, 9, 0), 4);
        storeAct(33, 21, 11, day(2024, 3, 7, 9, 0), 6, true);
        storeAct(34, 22, 11, day(2024, 3, 10, 9, 0), 1);
        storeAct(35, 23, 12, day(2024, 3, 31, 18, 30), 3);
        storeAct(36, 23, 12, day(2024, 4, 1, 0, 30), 3);   // outside the range
        return true;
    }

    QStringList record(TFVTrendPrintout &p, int pageNo);
};

inline QStringList TTrendFixture::record(TFVTrendPrintout &p, int pageNo)
{
    return RecordPage(p, pageNo, RecordedPage{QSize(210, 297), 1, 3});
}

} // namespace trendfixture

#endif
