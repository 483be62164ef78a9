// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVSINGLEPRINTOUT_H
#define QL_FVSINGLEPRINTOUT_H

#include "fvnav.h"
#include "fvprintout.h"

#include <QDate>
#include <QFont>
#include <QString>

#include <cstdint>
#include <memory>

class TQlMetCanvas;


namespace Korv {

class TFVSingle;

// The single-measurement printout without its window: the single
// measurements from one chosen to the other, one data page each (title,
// step table, features, small curve, note), followed by a page with a large
// curve when LargeCurve is set.
class TFVSinglePrintout
{
public:
    // A navigator on dbName of its own. Database failures are thrown.
    explicit TFVSinglePrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TFVSinglePrintout();
    TFVSinglePrintout(const TFVSinglePrintout &) = delete;
    TFVSinglePrintout &operator=(const TFVSinglePrintout &) = delete;

    int32_t FromID = -1;
    int32_t ToID = -1;
    bool LargeCurve = false;
    // The date printed in the header.
    QDate Today = QDate::currentDate();

    // The single measurements from FromID to ToID (either order, both
    // included) in the navigator's order; empty when either is missing.
    void GenerateSList();
    const TFVRecordList &SList() const { return m_sList; }

    // One page per measurement, two with LargeCurve; 1 before GenerateSList.
    int PageCount() const;
    void PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount);

    // The parts of a page; each answers its bottom (millimetres).
    int PrintStepTable(TQlMetCanvas &canvas, double x, double y, const TFVSteps &steps);
    int PrintFeatureTable(TQlMetCanvas &canvas, double x, double y, const TFVFeatures &features);
    void PrintCurve(TQlMetCanvas &canvas, const TFVSteps &steps, double x1, double y1, double x2, double y2,
                    bool halfSteps);

private:
    double PrintTitle(TQlMetCanvas &canvas, const TFVSingle &single, double y);
    void PrintDataPage(TQlMetCanvas &canvas, const TFVSingle &single, double y);

    std::unique_ptr<TFVNav> m_nav;
    TFVRecordList m_sList;
    bool m_haveSList = false;
    QFont m_normalFont;
    QFont m_smallFont;
    double m_rowHeight = 3.5;
};

} // namespace Korv

#endif
