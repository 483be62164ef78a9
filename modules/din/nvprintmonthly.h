// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVPRINTMONTHLY_H
#define QL_NVPRINTMONTHLY_H

#include "nvmonthlyprintout.h"
#include "nvprintframe.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>


namespace Norv {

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
