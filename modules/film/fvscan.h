// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVSCAN_H
#define QL_FVSCAN_H

#include "fvrecords.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct TResponse;

namespace Korv {

class TFVNav;


// Where a scanned sensitometer strip goes, and storing it there.
//
// The scan dialog asks the user for the destination; FVAssignScan stores the
// strip through the main window's navigator. The strip's densities are
// hundredths with -1 for "no value"; they come from the densitometer (a "D"
// reply, with a base density from a "K" reply when one was received) or are
// typed by the user.

// The destinations, numbered as the main window keeps its scan mode.
enum TFVScanMode {
    smNone = 0,
    smNewAct = 1,      // a new measurement of the chosen reference values
    smAct = 2,         // overwrite the chosen measurement
    smComb = 3,        // the comparison steps of the chosen configuration
    smNewSingle = 4,   // a new single measurement
    smSingle = 5,      // overwrite the chosen single measurement
};

// What the dialog returns after OK.
struct TFVScanChoice
{
    TFVScanMode Mode = smNone;
    int32_t CombID = -1;
    int32_t NomID = -1;
    int32_t ActID = -1;
    int32_t SingleID = -1;
    // Date and time of a new measurement (day number).
    double ActDate = 0.0;
    // Name of a new single measurement.
    QString SingleName;
};

// 22 densities: index 0 base plus fog (-1: none received, the destination's
// keeps its value), 1 to 21 the steps (-1: no value, stored as such).
struct TFVScanStrip
{
    TFVScanStrip() { Steps.fill(-1); }
    std::array<int16_t, 22> Steps;
};

// Steps 1..21 of a "D" reply, and the base density pendingBase (hundredths,
// -1 when the instrument sent none).
TFVScanStrip FVStripFromResponse(const TResponse &response, int pendingBase);

// Densities typed by the user: 21 texts (steps 1 to 21) or 22 (base plus fog,
// then steps 1 to 21), in the number format of the current locale; an empty
// text, "*" or "-.--" is "no value". The decimal text is read exactly into
// hundredths. A text that is no density (not a number, negative, too large)
// throws QlException with a message that names the step and the text;
// a wrong number of texts throws as well.
TFVScanStrip FVStripFromTexts(const QStringList &texts);

// Stores the strip at the chosen destination through the navigator:
//  - smNewAct: a new measurement of reference values NomID of configuration
//    CombID, dated ActDate and numbered after that day's measurements;
//  - smAct: measurement ActID (of NomID, CombID);
//  - smComb: the comparison steps of configuration CombID;
//  - smNewSingle: a new single measurement named SingleName, dated now,
//    film kind 1;
//  - smSingle: single measurement SingleID.
// Steps 1 to 21 are written, step 0 only when the strip carries a base
// density; then the navigator saves without asking and stands on the
// destination. Answers false, having stored nothing, when the destination
// cannot be reached (a record that no longer exists or no longer belongs
// where it was chosen) or no new key can be had. Database failures are
// thrown.
bool FVAssignScan(TFVNav &nav, const TFVScanChoice &choice, const TFVScanStrip &strip, double now);
// The same for typed densities: all texts are checked before anything is
// stored, so an invalid one throws (see FVStripFromTexts) with nothing
// changed.
bool FVAssignTypedScan(TFVNav &nav, const TFVScanChoice &choice, const QStringList &texts, double now);

} // namespace Korv

#endif
