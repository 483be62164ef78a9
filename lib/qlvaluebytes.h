// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLVALUEBYTES_H
#define QL_QLVALUEBYTES_H

#include "qllib_export.h"

#include <QByteArray>

#include <cstdint>

// Densities and features are 16-bit hundredths; their columns hold the
// values in index order, little-endian, without header. Every module stores
// them the same way.
// Little-endian bytes of count values, and back. QlValuesFromBytes throws
// QlDatabaseError when the byte count is not 2 x count (a damaged column);
// empty bytes (a null column) give all -1.
QL_LIB_EXPORT QByteArray QlValuesToBytes(const int16_t *values, int count);
QL_LIB_EXPORT void QlValuesFromBytes(const QByteArray &bytes, int16_t *values, int count);

// Round(value x 100), half to even. Throws QlException (a range error) for a
// result outside -32768..32767 or a value that is not a number.
QL_LIB_EXPORT int16_t QlHundredthsOf(double value);
// Throws QlException (a range error) for a value outside -32768..32767, so
// that an out-of-range integer never wraps into a wrong density.
QL_LIB_EXPORT int16_t QlCheckedInt16(int value);


#endif
