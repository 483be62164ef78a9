// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvscan.h"

#include "denso.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecordcommands.h"
#include "qldecimal.h"
#include "qlexception.h"
#include "qltdatetime.h"

#include <QDateTime>

namespace Korv {

namespace {

// Turns a densitometer reply or typed texts into a strip of 22 densities in hundredths and stores
// it at a chosen destination through a navigator. Both sources yield the same strip type, with -1
// for no value, so the storing path needs no knowledge of where the numbers came from. Storing
// walks the navigator to the chosen record, parent levels first, or creates a new record, and then
// writes the strip into whatever record is current. That is why the position is confirmed before
// the first write.
void writeStrip(TFVSteps &steps, const TFVScanStrip &strip)
{
    for (int i = 1; i < TFVSteps::Count; ++i)
        steps.SetSteps(i, strip.Steps[size_t(i)]);
    if (strip.Steps[0] >= 0)
        steps.SetSteps(0, strip.Steps[0]);
}

// Puts the level on record id; true when it stands there. GotoID keeps the
// level where it was for an id outside its range, so the check is what keeps
// a strip out of a record the user did not choose.
bool reach(TFVNav &nav, TFVDataLevel level, int32_t id)
{
    // Ids the choice left at their default of -1 stop here, before they could match a record whose
    // own id is negative.
    if (id < 0)
        return false;
    if (nav.Record(level)->ID() != id)
        nav.GotoID(level, id);
    return nav.Record(level)->ID() == id;
}

QString densityError(int index, const QString &text)
{
    if (index == 0)
        return FVLText(1714, QStringLiteral("Grundschleier: \"{1}\" ist kein gültiger Dichtewert."))
            .replace(QStringLiteral("{1}"), text);
    // The typed text goes in last, so a "{1}" typed by the user is not mistaken for the step
    // placeholder.
    return FVLText(1713, QStringLiteral("Stufe {1}: \"{2}\" ist kein gültiger Dichtewert."))
        .replace(QStringLiteral("{1}"), QString::number(index))
        .replace(QStringLiteral("{2}"), text);
}

} // namespace

// ---------------------------------------------------------------------------
// Strips

TFVScanStrip FVStripFromResponse(const TResponse &response, int pendingBase)
{
    TFVScanStrip strip;
    for (int i = 1; i < TFVSteps::Count; ++i)
        strip.Steps[size_t(i)] = response.Steps[i];
    // The range is tested before narrowing to 16 bits: 40000 would wrap to -25536. A base turned
    // into -1 leaves the destination's step 0 alone.
    strip.Steps[0] = int16_t(pendingBase >= 0 && pendingBase <= 32767 ? pendingBase : -1);
    return strip;
}

TFVScanStrip FVStripFromTexts(const QStringList &texts)
{
    if (texts.size() != 21 && texts.size() != 22)
        throw QlException(QStringLiteral("A strip has 21 steps and an optional base density; %1 values given.")
                              .arg(texts.size()));
    TFVScanStrip strip;
    // With 21 texts the first one lands on index 1 and index 0 keeps its -1; with 22 the first one
    // is the base density.
    const int first = texts.size() == 22 ? 0 : 1;
    for (int i = 0; i < texts.size(); ++i) {
        const int index = first + i;
        const QString &text = texts.at(i);
        const QlDecimal::Hundredths parsed = QlDecimal::parseHundredths(text);
        if (parsed.isNoValue())
            continue;
        // The value is in hundredths, so the largest density that fits is 327.67.
        if (!parsed.ok() || parsed.value < 0 || parsed.value > 32767)
            throw QlException(densityError(index, text.trimmed()));
        strip.Steps[size_t(index)] = int16_t(parsed.value);
    }
    return strip;
}

bool FVAssignScan(TFVNav &nav, const TFVScanChoice &choice, const TFVScanStrip &strip, double now)
{
    switch (choice.Mode) {
    case smNewAct:
        if (!reach(nav, dlComb, choice.CombID) || !reach(nav, dlNom, choice.NomID))
            return false;
        if (!FVNewAct(nav, choice.ActDate))
            return false;
        writeStrip(nav.ActRec()->Steps(), strip);
        break;
    case smAct:
        if (!reach(nav, dlComb, choice.CombID) || !reach(nav, dlNom, choice.NomID)
            || !reach(nav, dlAct, choice.ActID))
            return false;
        writeStrip(nav.ActRec()->Steps(), strip);
        break;
    case smComb:
        if (!reach(nav, dlComb, choice.CombID))
            return false;
        writeStrip(nav.CombRec()->Compar(), strip);
        break;
    case smNewSingle:
        if (!FVNewSingle(nav, choice.SingleName, now))
            return false;
        writeStrip(nav.SingleRec()->Steps(), strip);
        break;
    case smSingle:
        if (!reach(nav, dlSingle, choice.SingleID))
            return false;
        writeStrip(nav.SingleRec()->Steps(), strip);
        break;
    default:
        return false;
    }
    // One save serves all destinations; each failing branch has returned before any step was
    // written.
    nav.SaveData(false);
    return true;
}

bool FVAssignTypedScan(TFVNav &nav, const TFVScanChoice &choice, const QStringList &texts, double now)
{
    const TFVScanStrip strip = FVStripFromTexts(texts);
    return FVAssignScan(nav, choice, strip, now);
}

} // namespace Korv
