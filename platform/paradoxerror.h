// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXERROR_H
#define QL_PARADOXERROR_H

#include "qlplatform_export.h"

#include "qlexception.h"

// A fault found in a Paradox table file. The code says what kind of fault it
// is, with the numbers the table check uses to decide what can be repaired
// (a damaged header can be borrowed from a backup, a damaged data area can be
// rebuilt); paradoxutil.h gives the text of each code.
class QL_PLATFORM_EXPORT QlPxError : public QlException
{
public:
    enum Code {
        HeaderCorrupt = 8961,   // the header of a table or index file
        FileCorrupt = 8962,     // the data blocks of a table or index file
        MemoCorrupt = 8963,     // the memo file (.MB) or a memo pointer
        IndexCorrupt = 8965,    // the primary index disagrees with the data
        Protected = 10025,      // the data blocks are enciphered
        Unsupported = 10030,    // a field type or size this layer does not write
        KeyViolation = 9729,    // two records with the same key in a keyed table
        FileIo = 11010,         // a file cannot be opened, read or written
    };

    QlPxError(Code code, const QString &message) : QlException(message), m_code(code) {}
    Code code() const noexcept { return m_code; }

private:
    Code m_code;
};

#endif
