// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_CURVEFIXTURE_FILM_H
#define QL_CURVEFIXTURE_FILM_H

// The records the step-curve printout is drawn from (a configuration, its
// reference values, a measurement and a single measurement) and its three
// curves, for its tests on the recording canvas and for those of its preview
// form.

#include "fvcurveprintout.h"
#include "fvfeatures.h"
#include "fvrecords.h"
#include "fvstepcurve.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"
#include "filmfixture_film.h"

#include <QColor>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace curvefixture {

using namespace Korv;
using namespace filmfixture;

// Stores a linked set of records in a temporary home and builds three curves for the printout.
// StartFixture must run first, and StopFixture unloads the texts and closes the database. The
// curves are computed from ReferenceSteps, not read back from the stored records; they share only
// the record keys. The fixture owns them and the printout holds plain pointers, so the fixture
// must outlive the printout's use of them.
class TCurveFixture
{
protected:
    void StartFixture()
    {
        // On failure QVERIFY returns from this function only; the caller still runs on, without
        // the records.
        QVERIFY(UseTemporaryHome(m_home));
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        LoadGermanTexts(m_lc);
        InstName = QStringLiteral("Klinik Nord");

        // Film 2 is the film kind of the single measurement below, named differently in languages
        // 1 and 2.
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("insert into fvfilm (FID, FFilmname) values (2, 'MG')"));
        QlDatabase::execSql(QStringLiteral("Quil3"),
                            QStringLiteral("insert into fvfilmd (FdFkFID, FdFkLangID, FdFilmname) values (2, 1, 'Mammo HD')"));
        QlDatabase::execSql(QStringLiteral("Quil3"),
                            QStringLiteral("insert into fvfilmd (FdFkFID, FdFkLangID, FdFilmname) values (2, 2, 'Mammo HD en')"));

        TFVComb comb;
        SetPrintoutComb(comb, 11, 3, QStringLiteral("Entwickler A"));
        comb.Setlocation(QStringLiteral("Haus B Raum 12 Keller links neben dem Aufzug hinten"));
        comb.SetDevTime(QStringLiteral("90 s"));
        comb.SetRegDev(QStringLiteral("40 ml"));
        comb.SetRegFix(QStringLiteral("60 ml"));
        store(comb, QStringLiteral("fvcomb"));

        TFVNom nom;
        nom.SetID(21);
        nom.SetParentID(11);
        nom.SetDate(day(2024, 1, 15));
        TFVFixedSteps fixed;
        // Derived from the configuration's comparison steps, so comb must be filled before this
        // point.
        CalcFSteps(comb.Compar(), fixed);
        nom.SetFixedSteps(fixed);
        store(nom, QStringLiteral("fvnom"));

        TFVAct act;
        act.SetID(31);
        act.SetParentID(21);
        act.SetParentCombID(11);
        act.SetDate(day(2024, 3, 5, 9, 30));
        act.SetNumber(1);
        act.SetTemp(34.0);
        // Steps 0 to 10 lie 0.01 above the reference and steps 11 to 21 lie 0.06 above it, so the
        // difference is not uniform.
        for (int i = 0; i < 22; ++i)
            act.Steps().SetSteps(i, ReferenceSteps[i] + (i > 10 ? 6 : 1));
        store(act, QStringLiteral("fvact"));

        TFVSingle single;
        single.SetID(41);
        single.SetName(QStringLiteral("Probe Süd"));
        single.SetDate(day(2024, 3, 6, 8, 0));
        single.SetTemp(33.5);
        single.SetFilmKind(2);
        // Step 5 is stored as -1, no value, which leaves a gap; the other steps lie 0.03 below the
        // reference.
        for (int i = 0; i < 22; ++i)
            single.Steps().SetSteps(i, i == 5 ? -1 : ReferenceSteps[i] - 3);
        store(single, QStringLiteral("fvezm"));
    }

    void StopFixture()
    {
        UnloadTexts(m_lc);
        QlDatabase::closeAll();
    }

    std::unique_ptr<TKurve> makeCurve(TFVDataLevel level, int id, const QColor &color, int offset)
    {
        auto curve = std::make_unique<TKurve>();
        curve->SetDataLevel(level);
        curve->SetID(id);
        curve->SetColor(color);
        // The sign of offset also decides on the gap: with -3, step 5 becomes -1, while with 0 or
        // 6 all 22 steps have values.
        for (int i = 0; i < 22; ++i)
            curve->Steps().SetSteps(i, i == 5 && offset < 0 ? -1 : ReferenceSteps[i] + offset);
        curve->SetMaxGraphDensity(4.0);
        return curve;
    }

    // Measurement (main curve, red), then the reference steps (blue) and the
    // single measurement with its gap at step 5 (green).
    void fillCurves(TFVCurvePrintout &printout)
    {
        // This destroys the curves of an earlier call, so pointers handed out then become invalid;
        // the printout's list is rebuilt below.
        m_curves.clear();
        m_curves.push_back(makeCurve(dlAct, 31, QColor(255, 0, 0), 6));
        m_curves.push_back(makeCurve(dlComb, 11, QColor(0, 0, 255), 0));
        m_curves.push_back(makeCurve(dlSingle, 41, QColor(0, 128, 0), -3));
        printout.Curves.clear();
        for (const auto &curve : m_curves)
            printout.Curves.append(curve.get());
        // A fixed day keeps the result independent of when the tests run.
        printout.Today = QDate(2024, 6, 13);
    }

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;
    std::vector<std::unique_ptr<TKurve>> m_curves;
};

} // namespace curvefixture

#endif
