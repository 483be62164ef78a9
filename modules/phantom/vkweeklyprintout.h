// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKWEEKLYPRINTOUT_H
#define QL_VKWEEKLYPRINTOUT_H

#include "vknav.h"
#include "vkprintout.h"
#include "vkreportdata.h"
#include "vktestrecords.h"

#include <QDate>
#include <QFont>

#include <array>
#include <memory>
#include <vector>

class TQlMetCanvas;
class TDateChart;

namespace Varm {

// One printed page of the weekly sheet: up to 20 weekly tests of one
// reference record (ID), the LfdNr-th such page of that record.
class TPageEntry
{
public:
    TPageEntry(int pageNo, int32_t id) : ID(id), PageNo(pageNo) {}
    void SetID(int32_t value) { ID = value; }
    void SetLfdNr(int value) { LfdNr = value; }
    void SetPageNo(int value) { PageNo = value; }
    void SetParentMammo(TVKMammo *value) { ParentMammo = value; }

    int32_t ID;
    int PageNo;
    TVKMammo *ParentMammo = nullptr;   // not owned
    int LfdNr = 0;
};

// The charts of the weekly sheet, in this order.
enum TVKWeeklyChart { wcContrast, wcOD20, wcOD45, wcOD65, wcChartCount };

// The sheet of weekly tests ("Formblatt Wöchentliche Überprüfung") over a
// date range: per unit and reference record pages of up to 20 tests, each a
// portrait table with one column per test and four charts.
class TVKWeeklyPrintout
{
public:
    static constexpr int ColumnsPerPage = 20;

    explicit TVKWeeklyPrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TVKWeeklyPrintout();
    TVKWeeklyPrintout(const TVKWeeklyPrintout &) = delete;
    TVKWeeklyPrintout &operator=(const TVKWeeklyPrintout &) = delete;

    int32_t GroupID = -1;
    int32_t Mammo1ID = -1;
    int32_t Mammo2ID = -1;
    QDate FromDate;
    QDate ToDate;
    bool ColouredCharts = true;

    void GenerateMList();
    QList<int32_t> UnitIDs() const;
    // Builds the page list afresh; 1 before the unit list exists.
    int CalcPageCount();
    const std::vector<std::unique_ptr<TPageEntry>> &Pages() const { return m_pages; }
    void PrintPage(TQlMetCanvas &canvas, int pageNo);

    // Loads the tests of page index (page number - 1).
    void FillWeeklyYear(int pageIndex);
    const TVKWeeklyYear &Year() const { return m_year; }
    const TVKNom &Nom() const { return m_nom; }
    TDateChart &Chart(int index) { return *m_charts[size_t(index)]; }

private:
    double FromDay() const;
    double ToDay() const;
    void DrawPage(TQlMetCanvas &canvas, const TVKMammo &unit);
    void DrawChart(TQlMetCanvas &canvas, int index, double top, double bottom, double k, double c, double topBorder);

    QString m_dbName;
    TVKNav m_nav;
    TVKNom m_nom;
    TVKWeeklyYear m_year;
    std::array<std::unique_ptr<TDateChart>, wcChartCount> m_charts;
    TVKRecordList m_units;
    bool m_hasList = false;
    std::vector<std::unique_ptr<TPageEntry>> m_pages;
    int m_loadedIndex = -1;
    QFont m_titleFont, m_bodyFont, m_narrowFont, m_narrowBoldFont;
};

} // namespace Varm

#endif
