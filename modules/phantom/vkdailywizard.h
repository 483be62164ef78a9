// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDAILYWIZARD_H
#define QL_VKDAILYWIZARD_H

#include "mammodailywizard.h"
#include "vkwizardbase.h"

#include <array>

namespace Varm {

class TVKEntw;

// The daily constancy test of a phantom unit: the shared daily pages and the
// 10-step aluminium wedge. The daily page and the month grid evaluate what
// StoreTest stores.
class TVKDailyWizard : public TQlMammoDailyWizard
{
    Q_OBJECT

public:
    explicit TVKDailyWizard(QWidget *owner);

    TVKNav *Nav = nullptr;

    std::array<QLineEdit *, 10> K10Edit{};

    // The unit's processors in list order; the unit's standard one selected.
    void FillProcessors();
    TVKEntw *SelectedProcessor() const;

    // Writes the pages into a new daily test of the navigator's reference
    // record and saves it; then hands the wedge to film processing when the
    // check box asks for it. Throws when no test could be created or saved.
    void StoreTest(double temp);

protected:
    QWidget *BuildContrastPage(QVBoxLayout *layout, QWidget *page) override;
    bool MeasuresContrastDaily() const override;
    const TQlMammoProcessorSetUp *ChosenProcessor() const override;
};

// The daily test of nav's current reference record, as the main window's
// command runs it: refused with a message when today's test exists, else the
// wizard runs modally and its result is stored. Answers the modal result
// (QDialog::Rejected when nothing ran); on mrWeekly the caller starts the
// weekly test. Storing failures are thrown.
int VKRunDailyTest(QWidget *owner, TVKNav *nav, const TVKWizardLinks &links);

} // namespace Varm

#endif
