// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDAILYPRINTOUT_H
#define QL_NVDAILYPRINTOUT_H

#include "nvprintsheet.h"

#include <QDate>

#include <memory>
#include <vector>

class QlDataSet;
class TQlMetCanvas;

namespace Norv {

// One sheet of the daily and weekly form: a unit, one of its reference
// records and the month's daily and weekly tests of that record.
class TPageItem
{
public:
    TPageItem();
    ~TPageItem();

    TNorvMammo Mammo;
    TNorvNom Nom;

    // A test read from the query's current row, appended.
    void AddDaily(QlDataSet &row);
    void AddWeekly(QlDataSet &row);
    int DailyCount() const { return int(m_dailies.size()); }
    const TNorvDaily &GetDaily(int i) const { return *m_dailies[size_t(i)]; }
    int WeeklyCount() const { return int(m_weeklies.size()); }
    const TNorvWeekly &GetWeekly(int i) const { return *m_weeklies[size_t(i)]; }

private:
    std::vector<std::unique_ptr<TNorvDaily>> m_dailies;
    std::vector<std::unique_ptr<TNorvWeekly>> m_weeklies;
};

// The form sheet "Tägliche und wöchentliche Prüfungen" of one month: one
// portrait page per unit and reference record with tests in the month (the
// unit's block, the daily and the weekly table, the compensation tables),
// each followed by a page of the month's artefact notes on request.
class TNorvDailyPrintout : public TNorvSheet
{
public:
    explicit TNorvDailyPrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TNorvDailyPrintout() override;

    QDate MonthDate;   // any day of the month
    bool WithArtefacts = false;

    // The first and the last day of the month (day numbers, 00:00).
    double FromDate() const;
    double ToDate() const;

    // One item per unit and reference record, those with daily tests first.
    void GeneratePageItems();
    const std::vector<std::unique_ptr<TPageItem>> &PageItems() const { return m_items; }
    int PagesPerItem() const { return WithArtefacts ? 2 : 1; }
    // Rebuilds the items; 0 before GenerateMList.
    int CalcPageCount();
    // Page pageNo (from 1) of the items built last; nothing outside them.
    void PrintPage(TQlMetCanvas &canvas, int pageNo);

    // Feature n (1..12) of a daily test's strip by the navigator's feature
    // definition n - 1, in hundredths; -1 without a definition.
    int32_t DailyFeature(const TNorvDaily &daily, int n);

private:
    void DrawMainPage(TQlMetCanvas &canvas, const Fonts &fonts, const TPageItem &item, double y, double lh);
    void DrawArtefactPage(TQlMetCanvas &canvas, const Fonts &fonts, const TPageItem &item, double y);

    std::vector<std::unique_ptr<TPageItem>> m_items;
};

} // namespace Norv

#endif
