// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MONTHFIXTURE_FILM_H
#define QL_MONTHFIXTURE_FILM_H

// The rows and texts the month printout is drawn from, for its tests on the
// recording canvas and for those of its preview form and option dialog.

#include "fvfeatures.h"
#include "fvmonthprintout.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qlnumbertext.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "testutil_film.h"
#include "filmfixture_film.h"

#include <QImage>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace monthfixture {

using namespace Korv;
using namespace filmfixture;

// The fixture's home, texts and rows, for a test class to derive from.
class TMonthFixture : protected TFilmPrintFixture
{
protected:
    static void storeComb(int id, const QString &name, const QString &filmType)
    {
        TFVComb comb;
        comb.SetID(id);
        comb.SetParentID(3);
        comb.SetName(name);
        for (int i = 0; i < 22; ++i)
            comb.Compar().SetSteps(i, ReferenceSteps[i]);
        comb.SetFilmKind(1);
        comb.SetFilmType(filmType);
        comb.SetMachine(QStringLiteral("Maschine 7"));
        comb.Setlocation(QStringLiteral("Haus B\nRaum 12"));
        comb.SetDevTime(QStringLiteral("90"));
        store(comb, QStringLiteral("fvcomb"));
    }

    // Reference set nid of comb 11; plus < 0 switches the upper limit off.
    static void storeNom(int nid, int plus, const QString &emulsion)
    {
        TFVNom nom;
        nom.SetID(nid);
        nom.SetParentID(11);
        nom.SetDate(day(2024, 1, 15));
        nom.SetEmulsion(emulsion);
        nom.SetTemp(34.5);
        SetReferenceTargets(nom, plus, 15);
        store(nom, QStringLiteral("fvnom"));
    }

    static void storeAct(int aid, int nid, double date, int number, double temp, int marks, int offset)
    {
        TFVAct act;
        act.SetID(aid);
        act.SetParentID(nid);
        act.SetParentCombID(11);
        act.SetDate(date);
        act.SetNumber(number);
        act.SetTemp(temp);
        act.SetMarks(marks);
        for (int i = 0; i < 22; ++i)
            act.Steps().SetSteps(i, ReferenceSteps[i] + (i > 0 ? offset : 0));
        store(act, QStringLiteral("fvact"));
    }

    // Selects on p configurations comb1 .. comb2 of group 3 from startMonth
    // on; features, when given, take the first feature bands' places.
    static void choose(TFVMonthPrintout &p, int comb1, int comb2, const QDate &startMonth,
                       const QList<int> &features = {})
    {
        p.GroupID = 3;
        p.Comb1ID = comb1;
        p.Comb2ID = comb2;
        p.StartMonth = startMonth;
        for (int i = 0; i < features.size(); ++i)
            p.Features[i] = features.at(i);
    }

    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!StartHome())
            return false;
        storeGroup(3, QStringLiteral("Röntgen"));
        storeComb(11, QStringLiteral("A Entwickler"), QStringLiteral("HD-Film"));
        storeComb(12, QStringLiteral("B Entwickler"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTU"));
        storeComb(13, QStringLiteral("C Entwickler"), QStringLiteral("X"));
        storeNom(21, 10, QStringLiteral("E-21"));
        storeNom(22, -1, QStringLiteral("E-22"));
        // March 2024: two readings on the 5th (marks of the first count), one on
        // the 12th for set 21, one on the 20th for set 22; one in April.
        storeAct(31, 21, day(2024, 3, 5, 8, 0), 1, 34.0, 0b00101, 2);
        storeAct(32, 21, day(2024, 3, 5, 14, 0), 2, 35.0, 0b11111, 4);
        storeAct(33, 21, day(2024, 3, 12, 9, 0), 3, 33.0, 0b10000, 8);
        storeAct(34, 22, day(2024, 3, 20, 9, 0), 4, -1, 0, 3);
        storeAct(35, 21, day(2024, 4, 2, 9, 0), 5, 34.0, 0, 1);
        return true;
    }

    QStringList record(TFVMonthPrintout &p, int pageNo);
};

inline QStringList TMonthFixture::record(TFVMonthPrintout &p, int pageNo)
{
    return RecordPage(p, pageNo, RecordedPage{QSize(297, 210), 1, 3, QRectF(15, 10, 267, 185)});
}

} // namespace monthfixture

#endif
