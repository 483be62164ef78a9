// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVWEEKLYWIZARD_H
#define QL_NVWEEKLYWIZARD_H

#include "mammoweeklywizard.h"

#include <array>

namespace Norv {

class TNorvNav;

// The weekly constancy test, page by page: spatial resolution and
// low-contrast objects; the three contrast steps with the optical density at
// the reference point and the mAs (which can be taken from today's daily
// test); the object and tube-voltage compensation densities. It computes
// nothing; StoreTest writes its values into a new weekly test.
class TNorvWeeklyWizard : public TQlMammoWeeklyWizard
{
    Q_OBJECT

public:
    explicit TNorvWeeklyWizard(QWidget *owner);

    QLineEdit *zWOSEdit = nullptr, *zWOPEdit = nullptr, *zWKontrAuflEdit = nullptr;
    std::array<QLineEdit *, 3> zK10Edit{};   // D4, D6, D7
    QLineEdit *zWODEdit = nullptr, *zWmAsEdit = nullptr;
    QLineEdit *zWOD20Edit = nullptr, *zWOD40Edit = nullptr, *zWOD60Edit = nullptr, *zWOD260Edit = nullptr;

    // Writes the pages into a new weekly test of nav's reference record,
    // dated now, and saves it. Throws, with nothing stored, when there is no
    // reference or no new id.
    void StoreTest(TNorvNav *nav);

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace Norv

#endif
