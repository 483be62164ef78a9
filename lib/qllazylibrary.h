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

// A function of a library bound on first use, defined under the library's
// own name (`extern "C"`, hidden, so that it stands in for the library only
// in the library or program it is built into):
//
//   QL_LAZY_ENTRY CURL *curl_easy_init() { QL_LAZY_CALL("libcurl.so.4", curl_easy_init, nullptr); }
//
// QL_LAZY_CALL looks the function up once, with the signature the
// library's header declares, calls it with the arguments after `fallback`
// and answers its result; without the function it answers `fallback`.
// QL_LAZY_DO is the same for a function without a result.
#define QL_LAZY_ENTRY extern "C" __attribute__((visibility("hidden")))
#define QL_LAZY_CALL(soname, name, fallback, ...)                                                \
    static const auto real = QlLazyFunction<decltype(&name)>(soname, #name);                     \
    return real ? real(__VA_ARGS__) : fallback
#define QL_LAZY_DO(soname, name, ...)                                                           \
    static const auto real = QlLazyFunction<decltype(&name)>(soname, #name);                     \
    if (real)                                                                                   \
        real(__VA_ARGS__)

#endif
