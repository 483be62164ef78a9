// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVREQUESTS_H
#define QL_FVREQUESTS_H

#include "qlmodulemsg.h"

#include <cstdint>

namespace Korv {

class TFVNav;

// The module's work behind the host's and the other modules' requests that
// needs no window.

// MM_ADD_FILM_MEASUREMENT: stores the record's 22 step densities, dated as
// the record says, as a new measurement under the newest reference value of
// configuration rec.CombID, numbered after the live measurements of that
// reference value on the same calendar day. The new measurement's id; -1
// when the configuration is not live (missing, deleted, in a deleted group),
// has no reference value, the date is no finite number, a density lies
// outside -32768..32767 (nothing is stored then), or no new id could be had.
// Database failures are thrown; a half-made measurement is never written.
int32_t AddActData(const TAddActDataRec &rec);

// The group of configuration combId ("fvcomb".CFkGroup), 0 when there is no
// such configuration.
int32_t GroupOfComb(int32_t combId);

// Puts nav on configuration combId; false when it is not among the live
// configurations of a live group.
bool FVGotoComb(TFVNav &nav, int32_t combId);

// Dispatcher function 1: removes for good every measurement, reference
// value, configuration and group that is marked as deleted or lies below
// one that is, with the documentation rows of the measurements and
// reference values. Single measurements stay. Sends HM_PROGRESS_START and
// HM_PROGRESS_END to the host first. A database failure is thrown; what was
// removed before it stays removed.
void PurgeDeletedRecords();

} // namespace Korv

#endif
