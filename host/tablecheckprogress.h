// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_TABLECHECKPROGRESS_H
#define QL_TABLECHECKPROGRESS_H

#include "tablecheck.h"

// The value a table bar shows for a table-level report (before negative
// values become 0): the percentage; for a verification only while it reads
// records or the index, else -1; for a packing text without "Reading",
// "Writing" and "Sorting" the record number at its end as a percentage of
// the record count.
int RbldTableProgressValue(const TRbldTableProgress &report);

#endif
