// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKWEEKLYWIZARD_H
#define QL_VKWEEKLYWIZARD_H

#include "mammoweeklywizard.h"
#include "vkwizardbase.h"

#include <array>

namespace Varm {

// The weekly constancy test with the test phantom, page by page: resolution
// of the contrast chips, low-contrast visibility and useful beam field, the
// 10-step aluminium wedge, and the compensation of object densities. It
// computes nothing; the weekly page and the year grid evaluate what it stores.
class TVKWeeklyWizard : public TQlMammoWeeklyWizard
{
    Q_OBJECT

public:
    explicit TVKWeeklyWizard(QWidget *owner);

    QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr, *Edit5 = nullptr;
    QLineEdit *Edit6 = nullptr, *Edit7 = nullptr, *Edit8 = nullptr, *Edit9 = nullptr, *Edit10 = nullptr;
    std::array<QLineEdit *, 10> K10Edit{};
    QLineEdit *DensityEdit2 = nullptr, *DensityEdit3 = nullptr, *DensityEdit4 = nullptr;

    // Writes the pages into a new weekly test of nav's reference record and
    // saves it. Throws when no test could be created or saved.
    void StoreTest(TVKNav *nav);
};

// The weekly test of nav's current reference record, as the main window's
// command runs it: refused with a message while today has no daily test,
// else the wizard runs modally and "Speichern" stores it. Answers the modal
// result (QDialog::Rejected when nothing ran). Storing failures are thrown.
int VKRunWeeklyTest(QWidget *owner, TVKNav *nav, const TVKWizardLinks &links);

} // namespace Varm

#endif
