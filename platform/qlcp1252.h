// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLCP1252_H
#define QL_QLCP1252_H

#include "qlplatform_export.h"

#include <QByteArray>
#include <QString>

// Windows-1252, the code page of the byte formats the program exchanges
// (Paradox tables, export containers, densitometer frames, stored ciphers).
namespace QlCp1252 {

// The five undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1
// control characters of the same number, so every byte string round-trips.
QL_PLATFORM_EXPORT QString toUnicode(const QByteArray &bytes);
// Characters that Windows-1252 cannot hold become '?'.
QL_PLATFORM_EXPORT QByteArray fromUnicode(const QString &text);
QL_PLATFORM_EXPORT bool canEncode(const QString &text);

}

#endif
