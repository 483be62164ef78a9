// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVPROCS_H
#define QL_FVPROCS_H

#include "fvvalues.h"

#include <QString>

#include <cstdint>


namespace Korv {

// Services every part of the film-processing module leans on: the repair
// flag, density and temperature texts, the key points of film types, the
// module's texts and a few drawing helpers.

// Writes "DBRepair" = 1 under "\Software\Tarnvik\Quillane30" of the user's
// settings; the host offers the database check at its next start.
void SetRepairState();

// ---- Densities (hundredths) and temperatures (degrees Celsius) as text, in
// the number format of the current locale (QLocale()).

// T >= 0: one decimal ("20,5"); T < 0 (no temperature): "**" + separator + "*".
QString TempToStr(double t);
// D >= 0: D / 100 with two decimals ("2,35"); D < 0 (no value): "*" +
// separator + "**".
QString DensToStr(int d);
// As DensToStr, but empty for D < 0.
QString DensToEmptyStr(int d);
// -1 when the text contains "*"; otherwise the typed number in hundredths,
// read digit by digit with the locale's decimal separator and rounded half
// to even beyond the second decimal. Throws QlException (a conversion error)
// for a text that is no number, the empty text included.
int StrToDens(const QString &s);

// ---- Key points of film types (table fvfilm, column FFSteps): 24 values,
// hundredths of density above base plus fog.

// The film type whose key points GetKPoints read last; -1 forces the next
// call to read the table (set it after changing a film type's key points).
extern int LastKPointID;
// The key points of film type filmId. The last film type's points are
// cached. A film type that does not exist gives 24 times -1 ("no value"),
// so that no other film type's points are taken for it. Database failures
// are thrown.
void GetKPoints(int filmId, TFVFixedSteps &kPoints);

// ---- Texts. Numbered texts come from the module's language cache LC;
// named texts from table "fvl" (key name -> text number).

// Text number id of LC ("## id ##" when missing or before the module started).
QString GetLText(int32_t id);
// The text with its first "{1}" replaced by s1.
QString GetLSubText(int32_t id, const QString &s1);
// Then also the first "{2}" replaced by s2.
QString GetL2SubText(int32_t id, const QString &s1, const QString &s2);
// The text, or fallback when the language table lacks it.
QString GetLTextOr(int32_t id, const QString &fallback);
// The text of the key name; "## key ##" when fvl has no such key, so that a
// missing entry shows in the interface.
QString GetText(const QString &key);
QString Get1SubText(const QString &key, const QString &s1);
QString Get2SubText(const QString &key, const QString &s1, const QString &s2);
// The key table is opened on first use and kept open; CloseLangTables
// releases it (module end, or after the database file changed).
void CloseLangTables();

// The text of number id in the module's language: the language cache's text
// when the module's texts are loaded, else germanDefault.
QString FVLText(int32_t id, const QString &germanDefault);

} // namespace Korv

#endif
