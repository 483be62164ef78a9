// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PARADOXPROTECT_H
#define QL_PARADOXPROTECT_H

#include "qlplatform_export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Password protection of Paradox tables.
//
// A protected table keeps a 32-bit code of its master password in its header;
// a password is right when its code equals that one. Installations could add
// a protection key through an outside protection library, applied before the
// code is computed. That library does not exist here: its place is taken by a
// backend whose one operation applies a key (or resets it) and answers 0 on
// success. The built-in backend keeps the key and always succeeds; a key then
// has no effect on the codes, which are those of the plain passwords.

// The 32-bit code of a password, as the header of a table protected with it
// holds it. The text is taken in Windows-1252 and cut at 256 characters; an
// empty password has the code 0, the code of an unprotected table.
QL_PLATFORM_EXPORT quint32 QlPxPasswordCode(const QString &password);

// What the outside protection library did.
class QL_PLATFORM_EXPORT QlPxProtectionBackend
{
public:
    virtual ~QlPxProtectionBackend();
    // Applies a key; nullptr resets it. 0 on success, else an error number.
    virtual int protect(const char *key) = 0;
};

namespace QlPxProtection {

// Makes the backend when the protection is first used; a loader that answers
// nullptr stands for a library that cannot be loaded. The default loader
// makes the built-in backend. Setting a loader releases a loaded backend.
using Loader = std::function<std::unique_ptr<QlPxProtectionBackend>()>;
QL_PLATFORM_EXPORT void setLoader(Loader loader);

// Applies a protection key, or resets it when the key is empty. Loads the
// backend on first use: QlException with text 2301 when that fails, with
// text 2300 and the number when the backend answers one that is not 0.
QL_PLATFORM_EXPORT void applyKey(const QString &key);
QL_PLATFORM_EXPORT void resetKey();
// The key last applied with success; empty when none is applied.
QL_PLATFORM_EXPORT QString currentKey();
QL_PLATFORM_EXPORT bool isLoaded();
// Frees the backend; the next use loads it again.
QL_PLATFORM_EXPORT void release();

// Tries the keys in order: applies each non-empty one, compares the
// password's code with the table's code, and resets the key it applied. The
// index of the first key that matches; -1 when none does or the password is
// empty. Throws what applyKey throws.
QL_PLATFORM_EXPORT int matchPassword(const QStringList &keys,
                                                         const QString &password,
                                                         quint32 encryptionCode);

}

#endif
