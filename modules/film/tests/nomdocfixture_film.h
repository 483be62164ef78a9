// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NOMDOCFIXTURE_FILM_H
#define QL_NOMDOCFIXTURE_FILM_H

#include "fvfeatures.h"
#include "fvnomdocprintout.h"
#include "fvvalues.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qldatabase.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "testutil_film.h"
#include "filmfixture_film.h"

#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <memory>
#include <tuple>

namespace nomdocfixture {

using namespace Korv;
using namespace filmfixture;

// The documentation page of a reference-value determination. Fixture:
//   configuration 10 (location "Raum 4" / "Keller", machine "M-100", 90 s)
//   previous reference values 100 (1 Jan 2024, emulsion "E-1", targets
//     feature 8 = 1,20 and feature 9 = 1,50) with measurements 2000, 2001
//   new reference values 101 (1 Mar 2024, emulsion "E-2") with 2010..2012
// Every reference record has speed step 10 and contrast steps 14 - 10; a
// measurement with strip base + 10 i has feature 8 = base + 100 and feature
// 9 = 0,40. Bases: previous 10, 12; new 20, 23, 25.
class TNomDocFixture : protected TFilmPrintFixture
{
protected:
    // Answers false when the temporary home cannot be made.
    bool StartFixture()
    {
        if (!StartHome())
            return false;
        KontFixSteps = 2;
        InstAddr1 = QStringLiteral("Hafenstr. 1");
        return true;
    }

    // The configuration and both reference records, before each test.
    static void ResetRows()
    {
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvnomdoc"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CLocation, CMachine, CDevTime, "
                            "CDeleted) values (10, 1, 'Film A', 1, 'Raum 4' || char(13, 10) || 'Keller', 'M-100', "
                            "'90', 0)"));
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NFSteps, NTarget, NEmulsion, NExpir, NDeleted) "
                            "values (100, 10, %1, %3, %4, 'E-1', %5, 0), (101, 10, %2, %3, %6, 'E-2', NULL, 0)")
                 .arg(num(day(2024, 1, 1)))
                 .arg(num(day(2024, 3, 1)))
                 .arg(fixedStepsHex(fixedSteps(10, 14)))
                 .arg(targets(120, 150))
                 .arg(num(day(2024, 6, 30)))
                 .arg(targets(-1, -1)));
    }

    // Overlapping means: both packs, sums, means and the new targets
    // 1,20 + 1,23 - 1,11 = 1,32 and 1,50 + 0,40 - 0,40 = 1,50.

    static QString num(double v) { return QString::number(v, 'f', 6); }

    static QString strip(int base)
    {
        TFVSteps steps;
        for (int i = 0; i < TFVSteps::Count; ++i)
            steps.SetSteps(i, base + 10 * i);
        return hexOf(steps.ToBytes());
    }

    static QString targets(int f8, int f9)
    {
        std::array<int16_t, 12> t;
        t.fill(-1);
        t[7] = int16_t(f8);
        t[8] = int16_t(f9);
        return hexOf(FVValuesToBytes(t.data(), 12));
    }

    static void addAct(int id, int nomId, int base, int dayOfMonth, int month)
    {
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ADeleted) "
                            "values (%1, %2, 10, %3, 1, %4, 0)")
                 .arg(id)
                 .arg(nomId)
                 .arg(num(day(2024, month, dayOfMonth, 8)))
                 .arg(strip(base)));
    }

    static void addDoc(int actId, int parent, int overlap, int dayOfMonth, int month)
    {
        const double nomDate = parent == 100 ? day(2024, 1, 1) : day(2024, 3, 1);
        exec(QStringLiteral("insert into fvnomdoc (NdFkNID, NdOverlap, NdFkAID, NdParentNID, NdNomDate, NdActDate) "
                            "values (101, %1, %2, %3, %4, %5)")
                 .arg(overlap)
                 .arg(actId)
                 .arg(parent)
                 .arg(num(nomDate))
                 .arg(num(day(2024, month, dayOfMonth, 8))));
    }

    static void addOverlapFixture()
    {
        addAct(2000, 100, 10, 2, 2);
        addAct(2001, 100, 12, 3, 2);
        addAct(2010, 101, 20, 2, 3);
        addAct(2011, 101, 23, 3, 3);
        addAct(2012, 101, 25, 4, 3);
        for (auto [act, parent, d, m] : {std::tuple{2000, 100, 2, 2}, {2001, 100, 3, 2}, {2010, 101, 2, 3},
                                          {2011, 101, 3, 3}, {2012, 101, 4, 3}})
            addDoc(act, parent, 1, d, m);
    }

    // Texts the page draws, with their position in paper millimetres
    // (printable area at 20, 15 of a landscape A4 sheet).
    struct PageText
    {
        QPointF at;
        QString text;
    };

    static QList<PageText> draw(TFVNomDocPrintout &printout)
    {
        TQlRecordingCanvas recording(QSize(297, 210), 1, 3);
        TQlMetCanvas canvas(recording, 1.0, 1.0, QRectF(20, 15, 267, 180));
        printout.PrintPage(canvas, 1, printout.CalcPageCount());
        QList<PageText> texts;
        for (const TQlCanvasOp &op : recording.ops())
            if (op.kind == TQlCanvasOp::Text)
                texts.append({op.points.value(0), op.text});
        return texts;
    }

    static QStringList textsOf(const QList<PageText> &texts)
    {
        QStringList result;
        for (const PageText &t : texts)
            result.append(t.text);
        return result;
    }

    // The texts of one table row (top at y mm of the printable area) from
    // left to right.
    static QStringList row(const QList<PageText> &texts, double y)
    {
        QList<PageText> hits;
        for (const PageText &t : texts)
            if (qAbs(t.at.y() - (15 + y)) < 0.01)
                hits.append(t);
        std::sort(hits.begin(), hits.end(), [](const PageText &a, const PageText &b) { return a.at.x() < b.at.x(); });
        return textsOf(hits);
    }

};

} // namespace nomdocfixture

#endif
