// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LEGACYIMPORT_H
#define QL_LEGACYIMPORT_H

#include "legacysource.h"

#include <functional>

class TDBUpgradeDialog;

// Starting on an older installation's database (see legacysource.h): the
// program takes it over into a new store instead of starting as usual (see
// TDBUpgradeDialog::setTakeOver).
namespace LegacyImport {

// Loads the host's texts for the take-over's message boxes from the texts
// the program ships, in the start language.
void LoadTakeOverTexts();

// Runs the take-over and upgrade dialog modally; answers the program's exit
// code: 0 when the store was taken over and brought to the current version,
// 1 otherwise. `prepare` is called with the dialog before it is shown
// (tests answer its questions there).
int RunLegacyImport(const TLegacySource &source,
                    const std::function<void(TDBUpgradeDialog &)> &prepare = {});

} // namespace LegacyImport

#endif
