// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVPRINTDAILY_H
#define QL_NVPRINTDAILY_H

#include "nvdailyprintout.h"
#include "nvprintframe.h"

#include <memory>

namespace Norv {

// "Druckvorschau - Tägliche Überprüfung" around the sheet.
class TNorvPrintDailyForm : public TNorvPrintForm
{
    Q_OBJECT

public:
    explicit TNorvPrintDailyForm(QWidget *owner = nullptr);
    ~TNorvPrintDailyForm() override;
    // The form keeps ownership of the sheet, so the reference is valid only while the form exists.
    // Settings such as the period belong on this object, since counting and drawing both use it.
    TNorvDailyPrintout &Printout() { return *m_printout; }

protected:
    void Prepare() override { m_printout->GenerateMList(); }
    int CalcPageCount() override { return m_printout->CalcPageCount(); }
    void PrintPage(TQlMetCanvas &canvas, int pageNo, bool printing) override;

private:
    // Created in the constructor and not replaced afterwards, so the overrides above use it
    // without a null check.
    std::unique_ptr<TNorvDailyPrintout> m_printout;
};

} // namespace Norv

#endif
