// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlvaluebytes.h"

#include "qldatabase.h"
#include "qlexception.h"

#include <QString>
#include <QtEndian>

#include <cmath>

// Converts 16-bit values to and from the little-endian bytes of a database column, and narrows
// doubles and ints to 16 bits, throwing where a value would wrap.
QByteArray QlValuesToBytes(const int16_t *values, int count)
{
    QByteArray bytes(2 * count, '\0');
    for (int i = 0; i < count; ++i)
        qToLittleEndian<qint16>(values[i], bytes.data() + 2 * i);
    return bytes;
}

void QlValuesFromBytes(const QByteArray &bytes, int16_t *values, int count)
{
    // Has to come before the size check, which would reject zero bytes for any count above 0.
    if (bytes.isEmpty()) {
        for (int i = 0; i < count; ++i)
            values[i] = -1;
        return;
    }
    if (bytes.size() != 2 * count)
        throw QlDatabaseError(QStringLiteral("A value column holds %1 bytes instead of %2.")
                                  .arg(bytes.size())
                                  .arg(2 * count));
    for (int i = 0; i < count; ++i)
        values[i] = qFromLittleEndian<qint16>(bytes.constData() + 2 * i);
}

int16_t QlHundredthsOf(double value)
{
    // nearbyint rounds half to even in the default rounding mode.
    const double rounded = std::nearbyint(value * 100.0);
    // The test runs on the rounded number: 327.67 gives 32767 and passes, 327.68 gives 32768 and
    // throws. NaN needs isfinite, as both comparisons are false for it.
    if (!std::isfinite(rounded) || rounded < -32768.0 || rounded > 32767.0)
        throw QlException(QStringLiteral("Range check error: %1 is not a density or feature value.").arg(value));
    return int16_t(rounded);
}

int16_t QlCheckedInt16(int value)
{
    if (value < -32768 || value > 32767)
        throw QlException(QStringLiteral("Range check error: %1 is not a density or feature value.").arg(value));
    return int16_t(value);
}
