// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TABLEFIXTURE_FILM_H
#define QL_TABLEFIXTURE_FILM_H

// The rows and texts the table printout is drawn from, for its tests on the
// recording canvas and for those of its preview form and option dialog.

#include "fvfeatures.h"
#include "fvnav.h"
#include "fvrecords.h"
#include "fvtableprintout.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"
#include "filmfixture_film.h"

#include <QFile>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace tablefixture {

using namespace Korv;
using namespace filmfixture;

// Group "Nord" (3) with 45 configurations K01 .. K45 (ids 101 .. 145);
// group "Süd" (4) with "Alpha" (201, step 5 without value) and "Beta" (202).
constexpr int NordGroup = 3;
constexpr int SuedGroup = 4;

// The fixture's home, texts and rows, for a test class to derive from.
class TTableFixture : protected TFilmPrintFixture
{
protected:
    static void storeComb(int id, int group, const QString &name, int gapStep = -1)
    {
        TFVComb comb;
        comb.SetID(id);
        comb.SetParentID(group);
        comb.SetName(name);
        for (int i = 0; i < 22; ++i)
            comb.Compar().SetSteps(i, i == gapStep ? -1 : ReferenceSteps[i]);
        comb.SetTemp(34.5);
        comb.SetFilmKind(1);
        store(comb, QStringLiteral("fvcomb"));
    }

    static void storeNom(int id, int comb, double date)
    {
        TFVNom nom;
        nom.SetID(id);
        nom.SetParentID(comb);
        nom.SetDate(date);
        TFVSteps steps;
        for (int i = 0; i < 22; ++i)
            steps.SetSteps(i, ReferenceSteps[i]);
        TFVFixedSteps fixed;
        CalcFSteps(steps, fixed);
        nom.SetFixedSteps(fixed);
        TFVFeatures target;
        for (int k = 0; k < 9; ++k)
            target.SetFeatures(k, k == 3 ? -1 : 100 + 10 * k);
        nom.SetTarget(target);
        store(nom, QStringLiteral("fvnom"));
    }

    static void storeAct(int id, int nom, int comb, double date, int number, int offset)
    {
        TFVAct act;
        act.SetID(id);
        act.SetParentID(nom);
        act.SetParentCombID(comb);
        act.SetDate(date);
        act.SetNumber(number);
        act.SetTemp(34.0);
        for (int i = 0; i < 22; ++i)
            act.Steps().SetSteps(i, ReferenceSteps[i] + offset);
        store(act, QStringLiteral("fvact"));
    }

    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!StartHome())
            return false;
        storeGroup(NordGroup, QStringLiteral("Nord"));
        storeGroup(SuedGroup, QStringLiteral("Süd"));
        for (int i = 1; i <= 45; ++i)
            storeComb(100 + i, NordGroup, QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0')));

        storeComb(201, SuedGroup, QStringLiteral("Alpha"), 5);
        storeComb(202, SuedGroup, QStringLiteral("Beta"));
        // Two reference sets of Alpha, one of Beta; one set out of the range.
        storeNom(301, 201, day(2024, 2, 1));
        storeNom(302, 201, day(2024, 1, 10));
        storeNom(303, 202, day(2024, 3, 31, 15, 0));
        storeNom(304, 202, day(2024, 4, 1));
        // Measurements: of set 302 later than of set 301 so that the order by
        // reference set shows; 405 late on the last day; 406 deleted; 407 after
        // the range.
        storeAct(401, 301, 201, day(2024, 2, 20, 8, 0), 1, 4);
        storeAct(402, 302, 201, day(2024, 3, 2, 9, 30), 1, 2);
        storeAct(403, 301, 201, day(2024, 2, 5, 10, 0), 2, 8);
        storeAct(404, 303, 202, day(2024, 3, 31, 0, 0), 1, 0);
        storeAct(405, 303, 202, day(2024, 3, 31, 23, 30), 2, 6);
        storeAct(406, 303, 202, day(2024, 3, 15, 12, 0), 3, 9);
        storeAct(407, 304, 202, day(2024, 4, 1, 6, 0), 1, 1);
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvact set ADeleted=1 where AID=406"));
        return true;
    }

    // The table of type `type` of configurations comb1 .. comb2 of group
    // over the first quarter of 2024, its configurations listed.
    static std::unique_ptr<TFVTablePrintout> printoutOf(int group, int comb1, int comb2, uint8_t type);
    static std::unique_ptr<TFVTablePrintout> suedPrintout(uint8_t type) { return printoutOf(SuedGroup, 201, 202, type); }
};

inline std::unique_ptr<TFVTablePrintout> TTableFixture::printoutOf(int group, int comb1, int comb2, uint8_t type)
{
    auto printout = std::make_unique<TFVTablePrintout>();
    printout->GroupID = group;
    printout->Comb1ID = comb1;
    printout->Comb2ID = comb2;
    printout->FromDate = day(2024, 1, 1);
    printout->ToDate = day(2024, 3, 31);
    printout->TableType = type;
    printout->RowsPerPage = TFVTablePrintout::RowsPerPageOf(type);
    printout->Today = QDate(2024, 6, 13);
    printout->GenerateCList();
    return printout;
}

} // namespace tablefixture

#endif
