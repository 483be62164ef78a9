// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_CHARTFIXTURE_FILM_H
#define QL_CHARTFIXTURE_FILM_H

// The trend chart page's fixture: reference value 100 of configuration 11
// with three measurements of strip A (base plus fog 0.20) shifted by 0.00 and
// 0.04 on 2 January (one day) and by 0.02 on 5 January, plus a deleted one;
// the charts' features as the settings hold them. For the tests of the
// charts' contents without a window and for those of the page.

#include "filmfixture_film.h"
#include "fvfeatures.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qlregistry.h"
#include "qltdatetime.h"
#include "testutil_film.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <QVector>

namespace chartfixture {

using namespace Korv;
using namespace filmfixture;

inline const QString Key = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\FV");

inline void writeGraphs(int num, const QList<int> &graphs)
{
    QlRegistry registry;
    registry.openKey(Key, true);
    for (int i = 0; i < 3; ++i)
        registry.deleteValue(QStringLiteral("Graph%1").arg(i));
    registry.deleteValue(QStringLiteral("NumGraphs"));
    if (num >= 0)
        registry.writeInteger(QStringLiteral("NumGraphs"), num);
    for (int i = 0; i < graphs.size(); ++i)
        registry.writeInteger(QStringLiteral("Graph%1").arg(i), graphs.at(i));
}

// Features of the charts: 1 (D min) 0.20 +0.05 -0.05; 2 (D 21) 3.50
// +0.20 -0.10; 8 (speed index) 1.20, no plus tolerance, -0.15. The settings
// name num charts of the features (index = feature - 1) graphs.
inline void setUpData(bool withActs, int num = 3, const QList<int> &graphs = {0, 1, 7})
{
    writeGraphs(num, graphs);
    StoreMachineConfig({"fvgroup", "fvcomb", "fvnom", "fvact"});
    exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NTarget, NPlus, NMinus, NFSteps, NDeleted) "
                        "values (100, 11, %1, %2, %3, %4, %5, 0)")
             .arg(day(2024, 1, 1))
             .arg(featuresHex({20, 350, 235, -1, 85, 250, 120, 120, 135, -1, -1, -1}),
                  featuresHex({5, 20, -1, 5, 5, 5, 5, -1, 0, -1, -1, -1}),
                  featuresHex({5, 10, -1, 5, 5, -1, 5, 15, 0, -1, -1, -1}),
                  fixedStepsHex(fixedSteps(5, 9))));
    if (!withActs)
        return;
    const auto act = [](int id, double date, int number, int shift, int deleted) {
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) "
                            "values (%1, 100, 11, %2, %3, %4, %5)")
                 .arg(id)
                 .arg(QString::number(date, 'g', 17))
                 .arg(number)
                 .arg(stepsHex(shifted(shift)))
                 .arg(deleted));
    };
    act(1001, day(2024, 1, 2) + 0.25, 1, 0, 0);
    act(1002, day(2024, 1, 2) + 0.75, 2, 4, 0);
    act(1003, day(2024, 1, 5) + 0.5, 1, 2, 0);
    act(1004, day(2024, 1, 7) + 0.5, 1, 90, 1);
}

// The home with the standard film type and the German number format, for a
// test class to derive from.
class TChartFixture
{
protected:
    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!UseTemporaryHome(m_home))
            return false;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        StoreStandardFilm();
        return true;
    }

    void StopFixture() { QlDatabase::closeAll(); }

    QTemporaryDir m_home;
};

} // namespace chartfixture

#endif
