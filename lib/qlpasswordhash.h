// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPASSWORDHASH_H
#define QL_QLPASSWORDHASH_H

#include "qllib_export.h"

#include <QString>

// The start-up password is kept as a salted hash, never reversibly:
//     "pbkdf2-sha256$<iterations>$<salt>$<hash>"
// PBKDF2 with HMAC-SHA-256 over the UTF-8 bytes of the password, 16 random
// bytes of salt, a 32-byte hash; salt and hash in standard Base64.
constexpr int QL_PASSWORD_HASH_ITERATIONS = 100000;

// A new hash of password with a fresh salt. Throws QlException only when the
// cipher library fails.
QL_LIB_EXPORT QString QlHashPassword(const QString &password);
// Whether stored has the hash form above (any iteration count from 1).
QL_LIB_EXPORT bool QlIsPasswordHash(const QString &stored);
// Whether password gives the hash stored; false for anything that is not of
// the hash form. The comparison takes the same time wherever the hashes
// differ.
QL_LIB_EXPORT bool QlVerifyPasswordHash(const QString &stored, const QString &password);

#endif
