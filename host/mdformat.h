// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MDFORMAT_H
#define QL_MDFORMAT_H

#include <QString>

#include <span>

#include "qlhostapi.h"

// Formats like the classic Format routine of the modules' language:
// "%" [index ":"] ["-"] [width] ["." precision] type, width and precision as
// digits or "*" (taken from the next integer argument), types d u x (integers;
// precision = least digits), e f g n (floating point; e and g: significant
// digits, default 15; f and n: decimals, default 2; n groups thousands), s
// (text; precision = most characters), p (address) and "%%". Decimal and group
// separators are those of the default QLocale. Throws QlException with a clear
// text when the format is malformed or an argument is missing or of the wrong
// type.
QString FormatVarRec(const QString &fmt, std::span<const TVarRec> args);

#endif
