// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_SINGLEFIXTURE_FILM_H
#define QL_SINGLEFIXTURE_FILM_H

// The rows and texts the single printout is drawn from, for its tests on the
// recording canvas and for those of its preview form and option dialog.

#include "fvnav.h"
#include "fvrecords.h"
#include "fvsingleprintout.h"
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
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>

namespace singlefixture {

using namespace Korv;
using namespace filmfixture;

// Single measurements in the navigator's order (by name): "Probe A" (51,
// step 5 without value, a note of three lines), "Probe B" (52, no note,
// temperature 0), "Probe C" (53, no temperature).
inline void storeSingle(int id, const QString &name, double temp, int offset, int gapStep, const QString &note)
{
    TFVSingle single;
    single.SetID(id);
    single.SetName(name);
    single.SetDate(day(2024, 3, 6, 8, 0));
    single.SetTemp(temp);
    single.SetFilmKind(1);
    for (int i = 0; i < 22; ++i)
        single.Steps().SetSteps(i, i == gapStep ? -1 : ReferenceSteps[i] + offset);
    if (!note.isEmpty())
        single.SetNoteText(note);
    store(single, QStringLiteral("fvezm"));
}


// The fixture's home, texts and rows, for a test class to derive from.
class TSingleFixture : protected TFilmPrintFixture
{
protected:
    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!StartHome())
            return false;
        storeSingle(51, QStringLiteral("Probe A"), 33.5, -3, 5,
                    QStringLiteral("Entwickler frisch angesetzt\nFixierer alt\nMaschine gereinigt"));
        storeSingle(52, QStringLiteral("Probe B"), 0.0, 0, -1, QString());
        storeSingle(53, QStringLiteral("Probe C"), -1.0, 5, -1, QString());
        return true;
    }

    QStringList printPage(int fromId, int toId, bool largeCurve, int pageNo);
};

inline QStringList TSingleFixture::printPage(int fromId, int toId, bool largeCurve, int pageNo)
{
    TFVSinglePrintout printout;
    printout.FromID = fromId;
    printout.ToID = toId;
    printout.LargeCurve = largeCurve;
    printout.Today = QDate(2024, 6, 13);
    printout.GenerateSList();
    return RecordPage(printout, pageNo);
}

} // namespace singlefixture

#endif
