// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKTOLLIMITS_H
#define QL_VKTOLLIMITS_H

#include <QString>

#include "mammotollimits.h"
#include "vkvalues.h"

namespace Varm {

// The kind combo boxes list "Prozentual", "Absolut", "Relativ" - not the
// order of TVKTolType but that of the stored type codes, so every crossing
// goes through these two.
inline int VKTolTypeToIndex(TVKTolType typ)
{
    return QlTolTypeCode(typ);
}
// False for an index outside 0..2 (the kind then stays as it was).
inline bool VKTolIndexToType(int index, TVKTolType &typ)
{
    return QlTolTypeFromCode(index, typ);
}

// A limit as its edit shows it: a percentage without decimals for
// ttPercent (0.15 -> "15"), else two decimals in the program language; a
// negative limit ("no value") is an empty text.
QString VKTolLimitText(double limit, TVKTolType typ);
// The edit's text back to a limit: a percentage is divided by 100; a text
// that is no number (also an empty one) or a limit too large for table mat
// gives -1.0.
double VKTolLimitValue(const QString &text, TVKTolType typ);

} // namespace Varm

#endif
