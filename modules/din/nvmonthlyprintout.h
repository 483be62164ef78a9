// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVMONTHLYPRINTOUT_H
#define QL_NVMONTHLYPRINTOUT_H

#include "nvprintsheet.h"

#include <memory>
#include <vector>

class QlDataSet;
class TQlMetCanvas;

namespace Norv {

// One page of the monthly form sheet: a unit, one of its reference records
// and the year's monthly tests of that record, in date order.
class TMonthlyPageItem
{
public:
    TNorvMammo Mammo;
    TNorvNom Nom;

    void AddMonthly(QlDataSet &row);
    int MonthlyCount() const { return int(m_monthlies.size()); }
    const TNorvMonthly &GetMonthly(int i) const { return *m_monthlies[size_t(i)]; }

private:
    std::vector<std::unique_ptr<TNorvMonthly>> m_monthlies;
};

// The form sheet "Monatliche Prüfungen" of a year: one portrait page per
// reference record with monthly tests in the year, for each unit of the
// range.
class TNorvMonthlyPrintout : public TNorvSheet
{
public:
    explicit TNorvMonthlyPrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TNorvMonthlyPrintout() override;

    // Day numbers: 1 January of the year and of the next year.
    double FromDate = 0;
    double ToDate = 0;
    void SetYear(int year);

    void GeneratePageItems();
    const std::vector<std::unique_ptr<TMonthlyPageItem>> &PageItems() const { return m_items; }
    // Rebuilds the items; 0 before GenerateMList.
    int CalcPageCount();
    void PrintPage(TQlMetCanvas &canvas, int pageNo);

private:
    std::vector<std::unique_ptr<TMonthlyPageItem>> m_items;
};

} // namespace Norv

#endif
