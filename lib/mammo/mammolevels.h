// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOLEVELS_H
#define QL_MAMMOLEVELS_H

#include "qlmammo_export.h"

#include "qllevelwindow.h"

// The levels of the mammography modules' windows - group, unit, reference
// values, daily, weekly and (DIN) monthly tests - as both modules show
// them: the strips' names and captions, the record menus with their texts
// and the titles of the delete and note dialogs. A module adds its dialogs
// (and the names its form gives the captions).
enum TQlMammoLevel { mlGroup, mlMammo, mlNom, mlDaily, mlWeekly, mlMonthly };

// The level's row; a monthly level has texts of its own.
QL_MAMMO_EXPORT TQlWindowLevel QlMammoWindowLevel(int level);

#endif
