// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FULLFIXTURE_FILM_H
#define QL_FULLFIXTURE_FILM_H

// The rows and texts the full printout is drawn from, for its tests on the
// recording canvas and for those of its preview form and option dialog.

#include "fvfeatures.h"
#include "fvfullprintout.h"
#include "fvnav.h"
#include "fvrecords.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace fullfixture {

using namespace Korv;
using namespace filmfixture;

// Stores a small set of rows under ids chosen by hand and points a full printout at them, so that
// a test can compare what is drawn with known entries. StartFixture makes the home, then writes a
// group, its configurations and their reference values and measurements; setup afterwards limits a
// printout to that group and to March 2024, a range that some of the rows miss. entryText puts a
// page entry into a short form for comparing: measurement 31, curve only, on page 2 reads
// "a31k@2".
inline QString entryText(const TFullPageEntry &e)
{
    const QChar kind = e.GetDataLevel() == dlComb ? u'c' : e.GetDataLevel() == dlNom ? u'n' : u'a';
    return QStringLiteral("%1%2%3@%4")
        .arg(kind)
        .arg(e.Rec()->ID())
        .arg(e.CurveOnly() ? QStringLiteral("k") : QString())
        .arg(e.PageNo());
}


// The fixture's home, texts and rows, for a test class to derive from.
class TFullFixture : protected TFilmPrintFixture
{
protected:
    // Within the class this hides filmfixture's day, whose hour defaults to 0. Here a date given
    // without an hour means noon, well away from both ends of its day.
    static double day(int y, int m, int d, int h = 12)
    {
        return QlTDateTime::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, 0)));
    }

    // The id comes from the caller, unlike filmfixture's addComb, which draws a new key; the tests
    // can therefore name rows by number.
    static void addComb(int id, const QString &name, const QString &note = QString())
    {
        TFVComb comb;
        SetPrintoutComb(comb, id, 1, name);
        comb.Setlocation(QStringLiteral("Haus B\nRaum 12\nKeller\nvierte Zeile"));
        comb.SetDensitometer(QStringLiteral("DM 5"));
        comb.SetSensitometer(QStringLiteral("SM 3"));
        comb.SetDate(day(2024, 1, 2));
        comb.SetDevTime(QStringLiteral("90"));
        comb.SetRegDev(QStringLiteral("40"));
        comb.SetRegFix(QStringLiteral("60"));
        if (!note.isEmpty())
            comb.SetNoteText(note);
        store(comb, QStringLiteral("fvcomb"));
    }

    static void addNom(int id, int combId, int m, int d)
    {
        TFVNom nom;
        nom.SetID(id);
        nom.SetParentID(combId);
        nom.SetDate(day(2024, m, d));
        nom.SetTemp(34.0);
        nom.SetEmulsion(QStringLiteral("E-77"));
        // D min: target 0.10 below the measurements' 0.19, plus tolerance 0.05
        // (out of tolerance); density of step 21: target 0.03 above, minus
        // tolerance 0.05 (within).
        for (int k = 0; k < 9; ++k) {
            // All nine features start at -1, so that only features 0 and 1, filled in below, carry
            // a target and tolerances.
            nom.Target().SetFeatures(k, -1);
            nom.Plus().SetFeatures(k, -1);
            nom.Minus().SetFeatures(k, -1);
        }
        // In hundredths the upper limit is 9 + 5 = 14, which the measured 19 exceeds.
        nom.Target().SetFeatures(0, 9);
        nom.Plus().SetFeatures(0, 5);
        nom.Minus().SetFeatures(0, 5);
        // The lower limit is 368 - 5 = 363, so a measured 365 still passes.
        nom.Target().SetFeatures(1, 368);
        nom.Plus().SetFeatures(1, 5);
        nom.Minus().SetFeatures(1, 5);
        // Reference value 21 alone gets fixed steps, calculated from the reference strip; 22 and
        // 23 keep what a new TFVNom holds.
        if (id == 21) {
            TFVSteps steps;
            for (int i = 0; i < 22; ++i)
                steps.SetSteps(i, ReferenceSteps[i]);
            TFVFixedSteps fixed;
            CalcFSteps(steps, fixed);
            nom.SetFixedSteps(fixed);
        }
        store(nom, QStringLiteral("fvnom"));
    }

    static void addAct(int id, int nomId, int combId, double date, int number)
    {
        TFVAct act;
        act.SetID(id);
        act.SetParentID(nomId);
        act.SetParentCombID(combId);
        act.SetDate(date);
        act.SetNumber(number);
        act.SetTemp(34.0);
        // Each step lies 1 above the reference strip and the last one, i = 21, lies 3 above it.
        // The limits in addNom are set against these values, so the two must change together.
        for (int i = 0; i < 22; ++i)
            act.Steps().SetSteps(i, ReferenceSteps[i] + 1 + (i == 21 ? 2 : 0));
        store(act, QStringLiteral("fvact"));
    }

    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!StartHome())
            return false;
        storeGroup(1, QStringLiteral("Röntgen Süd"));
        addComb(11, QStringLiteral("Alpha"), QStringLiteral("Prüfröhre getauscht, Größe geändert.\n"));
        addComb(12, QStringLiteral("Beta"));
        addComb(13, QStringLiteral("Übung"));
        addNom(21, 11, 1, 10);
        addNom(22, 11, 2, 10);
        addNom(23, 12, 1, 11);
        addAct(31, 21, 11, day(2024, 3, 5), 1);
        addAct(32, 21, 11, day(2024, 3, 6), 1);
        addAct(33, 22, 11, day(2024, 3, 7), 1);
        addAct(34, 21, 11, day(2024, 4, 10), 1);   // after the range
        addAct(35, 21, 11, day(2024, 3, 8), 1);    // deleted
        QlDatabase::execSql(QStringLiteral("Quil3"), QStringLiteral("update fvact set ADeleted=1 where AID=35"));
        // At 23:00 this would fall out if the end of the range were taken as midnight at the start
        // of 31 March. It also has a lower id than 37 but a later date, so id order and date order
        // differ.
        addAct(36, 23, 12, day(2024, 3, 31, 23), 1);   // the last evening of the range
        addAct(37, 23, 12, day(2024, 3, 1, 0), 2);     // the first minute
        addAct(38, 999, 13, day(2024, 3, 9), 1);       // its reference set is gone
        return true;
    }

    void setup(TFVFullPrintout &p, int first, int last);
};

// first and last are configuration ids such as 11 and 13. Today is fixed as well, so that the
// result does not depend on the day the test runs.
inline void TFullFixture::setup(TFVFullPrintout &p, int first, int last)
{
    p.GroupID = 1;
    p.FirstCombID = first;
    p.LastCombID = last;
    p.FromDate = QDate(2024, 3, 1);
    p.ToDate = QDate(2024, 3, 31);
    p.Today = QDate(2024, 6, 13);
}

} // namespace fullfixture

#endif
