// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXTEXTS_H
#define QL_PARADOXTEXTS_H

#include "qlplatform_export.h"

#include <QString>

// The fixed English texts of the table check and its Paradox services, by
// their numbers (2001 ...). Placeholders are those of the classic format
// routine ("%s", "%d", "%0:s"). The check runs when the database, and with it
// the language table, may be unusable, so these texts are built in.
namespace QlPxTexts {

// Empty for a number without text.
QL_PLATFORM_EXPORT QString text(int id);

}

#endif
