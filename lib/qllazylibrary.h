// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QLLAZYLIBRARY_H
#define QLLAZYLIBRARY_H

#include "qllib_export.h"

// A system library that only some work needs (mail transport, mail
// parsing) is loaded on its first use rather than with the program: each
// library the program links is loaded and bound at every start, with all
// the libraries it pulls in, and the mail libraries pull in dozens (TLS,
// Kerberos, LDAP, GIO ...), which made up much of a start-up's work.
//
// The address of symbol in the shared library soname ("libcurl.so.4"),
// loaded once on the first call; nullptr, with a warning that names the
// reason, when the library or the symbol is missing.
QL_LIB_EXPORT void *QlLazySymbol(const char *soname, const char *symbol);

// The address of symbol, resolved once: `static auto f = QlLazyFunction<
// decltype(&curl_easy_init)>("libcurl.so.4", "curl_easy_init");`.
template <typename Function>
Function QlLazyFunction(const char *soname, const char *symbol)
{
    return reinterpret_cast<Function>(QlLazySymbol(soname, symbol));
}

#endif
