// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_STOREDCIPHER_H
#define QL_STOREDCIPHER_H

#include "qllib_export.h"

#include <QString>

// The older cipher of stored values: databases before version 5 keep their
// mail server settings in it, and the film module's configuration still
// writes some values with it. It keeps values from being read at a glance
// in the table and nothing more.
//
// The text is handled as Windows-1252 bytes, as the stored values always
// were; characters that code page cannot hold become '?'. Each byte becomes
// two letters "A".."P" (its half bytes XOR-ed with a cyclic digit pass
// phrase), behind the prefix "42" and followed by two check letters that
// carry the byte sum modulo 256. The byte 0xFF pads and is dropped again on
// deciphering (so a "ÿ" in a value is lost).

// With len > 0 a text shorter than len bytes is padded with 0xFF to len + 1
// bytes; EnCrypt("", 0) is "42AA".
QL_LIB_EXPORT QString EnCrypt(const QString &s, int len);

// True when s has an even length, at least 2 (4 with the "42" prefix) and
// its check letters match; plain then holds the text without padding bytes.
// On a bad length the answer is false and plain is left as it was; on a
// check mismatch it is false and plain holds what was deciphered. A text
// without the "42" prefix is read in the earliest form, whose characters are
// offset from a space.
QL_LIB_EXPORT bool DeCrypt(const QString &s, QString &plain);

// DeCrypt for a value that may just as well be something else: the fallback
// of readers whose values are kept in the library string cipher now. The
// check letters alone let about one in 256 foreign texts of even length
// through, so here every letter must also lie in its form's range ("A".."P"
// behind "42"; data "P".."_" and check " ".."/" in the earliest form) and
// the result must be printable Windows-1252 text. False (plain cleared)
// otherwise.
QL_LIB_EXPORT bool QlDeCryptOlderValue(const QString &s, QString &plain);

#endif
