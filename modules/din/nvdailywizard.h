// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVDAILYWIZARD_H
#define QL_NVDAILYWIZARD_H

#include "mammodailywizard.h"

#include <array>

namespace Norv {

class TNorvNav;
class TNorvEntw;

// The daily constancy test of a DIN unit: the shared daily pages, the
// cassette under the correction step, and the three contrast steps.
// StoreTest writes its values into a new daily test.
class TNorvDailyWizard : public TQlMammoDailyWizard
{
    Q_OBJECT

public:
    explicit TNorvDailyWizard(QWidget *owner);

    // Given by the caller before showing: its current unit's processors.
    TNorvNav *Nav = nullptr;

    QLineEdit *KassNrEdit = nullptr;
    std::array<QLineEdit *, 3> K10Edit{};     // D4, D6, D7

    // The unit's processors in list order; the unit's standard one selected.
    void FillProcessors();
    TNorvEntw *SelectedProcessor() const;

    // Writes the pages into a new daily test of the navigator's reference
    // record, dated now, and saves it; then hands the wedge to film
    // processing when the check box asks for it. Throws, with nothing
    // stored, when there is no reference, no processor or no new id.
    void StoreTest();

protected:
    void BuildDensityRows(QGridLayout *grid, QWidget *page) override;
    QWidget *BuildContrastPage(QVBoxLayout *layout, QWidget *page) override;
    bool MeasuresContrastDaily() const override;
    const TQlMammoProcessorSetUp *ChosenProcessor() const override;
};

} // namespace Norv

#endif
