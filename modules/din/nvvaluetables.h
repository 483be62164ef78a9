// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVVALUETABLES_H
#define QL_NVVALUETABLES_H

#include "mammostrip.h"
#include "nvtypes.h"
#include "qlvaluebinding.h"

namespace Norv {

// The value pages' binding table, one list of rows per record: filled while
// the boxes are built from its rows (a box takes its row's name, and its
// kind from the row's conversion), then bound (nvvalueedits.cpp).
struct TNorvValueTables
{
    QList<TQlFieldRow<TNorvMammo>> unit, ref;
    QList<TQlFieldRow<TNorvDaily>> daily;
    QList<TQlFieldRow<TNorvWeekly>> weekly;
    QList<TQlFieldRow<TNorvMonthly>> monthly;
    QList<TQlFieldRow<TNorvNom>> nom;
};

} // namespace Norv

#endif
