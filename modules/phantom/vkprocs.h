// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKPROCS_H
#define QL_VKPROCS_H

#include "qlnavigator.h"

#include <QString>
#include <QStringList>

#include <cstdint>


namespace Varm {

class TVKDaily;

// Marks the database for a check at the host's next start: "DBRepair" = 1
// under "\Software\Tarnvik\Quillane30" of the user's settings.
void SetRepairState();

// The module's text by number (the language cache), and the same with the
// first "{1}" (and then the first "{2}") replaced. A text without the
// placeholder comes back unchanged.
QString GetLText(int32_t id);
QString GetLSubText(int32_t id, const QString &sub);
QString GetL2SubText(int32_t id, const QString &sub1, const QString &sub2);
// The text, or fallback when the language table lacks it.
QString GetLTextOr(int32_t id, const QString &fallback);
// The Value of the row of table fvl whose Key is key; key itself when there
// is no such row or the table cannot be read.
QString GetText(const QString &key);
// before + s + after.
QString Get2SubText(const QString &s, const QString &before, const QString &after);

// Hundredths as density text with the locale's decimal separator: 5 gives
// "0,05" (German); a negative value "*,**".
QString DensToStr(int d);
// Density text to hundredths, rounded half to even; -1 when the text is no
// number (or an empty mask such as "*,**").
int StrToDens(const QString &s);

// Appends the lines of s, split at CR LF, to list. An empty s appends
// nothing; a trailing CR LF appends a final empty line.
void LineBreak(const QString &s, QStringList &list);

// "group name: configuration name" of a film-processing configuration, ""
// when there is none with that id. Throws QlDatabaseError when the
// film-processing tables cannot be read.
QString GetFVConfName(int32_t confId);

// Reads into daily the earliest live daily test of the reference value
// referenceId on the day of date (a day number) and answers whether there is
// one. Without one, daily holds the next later test of that reference value
// or is empty.
bool FindDailyOfDay(int32_t referenceId, TVKDaily &daily, double date);

// One feature definition of a feature configuration: its name, its feature
// number and the number of fixed steps it needs.
using TConf = TQlConf;

} // namespace Varm

#endif
