// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVPRINTMONTHLY_H
#define QL_NVPRINTMONTHLY_H

#include "nvprintframe.h"
#include "nvprintsheet.h"

#include <QDialog>

#include <functional>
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

// "Druckvorschau - Monatliche Überprüfung" around the sheet.
class TNorvPrintMonthlyForm : public TNorvPrintForm
{
    Q_OBJECT

public:
    explicit TNorvPrintMonthlyForm(QWidget *owner = nullptr);
    ~TNorvPrintMonthlyForm() override;
    TNorvMonthlyPrintout &Printout() { return *m_printout; }

protected:
    void Prepare() override { m_printout->GenerateMList(); }
    int CalcPageCount() override { return m_printout->CalcPageCount(); }
    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override;

private:
    std::unique_ptr<TNorvMonthlyPrintout> m_printout;
};

// How a print command shows its windows and tells that there is nothing to
// print; by default modally and in a message box.
struct TNorvPrintRun
{
    std::function<int(QDialog &)> Run;
    std::function<void(const QString &)> Notice;
};

// The main window's print commands: the options dialog on nav, then the
// sheet's preview. A sheet without pages says so instead of an empty
// preview; nothing happens on "Abbruch".
void NorvPrintDaily(QWidget *owner, TNorvNav *nav, const TNorvPrintRun &run = {});
void NorvPrintMonthly(QWidget *owner, TNorvNav *nav, const TNorvPrintRun &run = {});

} // namespace Norv

#endif
