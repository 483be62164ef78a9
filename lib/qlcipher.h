// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLCIPHER_H
#define QL_QLCIPHER_H

#include "qllib_export.h"

#include <QString>
#include <QtGlobal>

#include <functional>

// The salted string cipher for values that host and modules keep enciphered
// in table "config" and in the settings store.
//
// Enciphered text: two salt characters, then the standard Base64 text (with
// "=" padding) of the Twofish-256 CFB-8 cipher text of the framed plain text:
//     "@A", chr(64 + n), the plain text bytes, n padding characters
// where n = L - m for a plain text of m < L bytes, else 0, and L is drawn
// from 10 to 19 on every call, so short values do not reveal their length.
// Salt and padding characters come from the 64 characters A-Z a-z 0-9 + /.
// The key is SHA-256 of the library's pass phrase followed by the salt; the
// initialisation vector is a block of 0xFF bytes enciphered with that key.
// The plain text bytes are Windows-1252 when every character has a byte
// there (as older installations wrote and still read them), else UTF-8;
// deciphering reads them as UTF-8 when they are valid UTF-8, else as
// Windows-1252.
// The pass phrase lives in this library only, so host and every module read
// each other's values.

// Never empty for any input; throws QlException only when the cipher library
// itself fails.
QL_LIB_EXPORT QString QLEncryptString(const QString &plain);

// The plain text, or the empty string for anything that was not enciphered
// by QLEncryptString with this pass phrase (wrong shape, damaged Base64,
// another key, plain text, fewer than three characters).
QL_LIB_EXPORT QString QLDecryptString(const QString &cipher);
// The same, telling a value that deciphers to the empty text (true) from one
// that does not decipher at all (false, plain empty).
QL_LIB_EXPORT bool QlTryDecryptString(const QString &cipher, QString &plain);

namespace QlCipherDetail {

// Draws a number in [0, bound). QLEncryptString draws in this order: the two
// salt characters (bound 64 each), L - 10 (bound 10), then each padding
// character (bound 64); a character is the alphabet entry at that index.
using RandomSource = std::function<quint32(quint32 bound)>;

// Replaces the random source, so that a test can pin salt and padding; an
// empty function restores the system's cryptographic source.
QL_LIB_EXPORT void setRandomSource(RandomSource source);

}

#endif
