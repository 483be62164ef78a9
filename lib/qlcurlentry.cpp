// SPDX-License-Identifier: LicenseRef-Proprietary
// The libcurl functions the mail clients call, bound to libcurl on the
// first call (see qllazylibrary.h): the program starts without libcurl and
// the TLS, Kerberos and LDAP libraries it pulls in. Hidden, so that they
// stand in for libcurl in this library only. Without libcurl a transfer
// fails as libcurl itself fails to start one.

// The type checks of curl.h turn these names into macros.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "qllazylibrary.h"

#include <cstdarg>

namespace {

const char *const Curl = "libcurl.so.4";

} // namespace

QL_LAZY_ENTRY CURLcode curl_global_init(long flags)
{
    QL_LAZY_CALL(Curl, curl_global_init, CURLE_FAILED_INIT, flags);
}

QL_LAZY_ENTRY CURL *curl_easy_init()
{
    QL_LAZY_CALL(Curl, curl_easy_init, nullptr);
}

QL_LAZY_ENTRY CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    static const auto real = QlLazyFunction<decltype(&curl_easy_setopt)>(Curl, "curl_easy_setopt");
    if (!real)
        return CURLE_FAILED_INIT;
    // The value's type follows from the option's number, as libcurl reads it.
    va_list args;
    va_start(args, option);
    CURLcode code = CURLE_OK;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = real(curl, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = real(curl, option, va_arg(args, void *));
    else if (option < CURLOPTTYPE_OFF_T)
        code = real(curl, option, va_arg(args, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        code = real(curl, option, va_arg(args, curl_off_t));
    else
        code = real(curl, option, va_arg(args, void *));
    va_end(args);
    return code;
}

QL_LAZY_ENTRY CURLcode curl_easy_perform(CURL *curl)
{
    QL_LAZY_CALL(Curl, curl_easy_perform, CURLE_FAILED_INIT, curl);
}

QL_LAZY_ENTRY CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    static const auto real = QlLazyFunction<decltype(&curl_easy_getinfo)>(Curl, "curl_easy_getinfo");
    if (!real)
        return CURLE_FAILED_INIT;
    // Every piece of information is handed back through a pointer.
    va_list args;
    va_start(args, info);
    void *result = va_arg(args, void *);
    va_end(args);
    return real(curl, info, result);
}

QL_LAZY_ENTRY void curl_easy_cleanup(CURL *curl)
{
    static const auto real = QlLazyFunction<decltype(&curl_easy_cleanup)>(Curl, "curl_easy_cleanup");
    if (real)
        real(curl);
}

QL_LAZY_ENTRY const char *curl_easy_strerror(CURLcode code)
{
    QL_LAZY_CALL(Curl, curl_easy_strerror, "libcurl is not available", code);
}

QL_LAZY_ENTRY CURLM *curl_multi_init()
{
    QL_LAZY_CALL(Curl, curl_multi_init, nullptr);
}

QL_LAZY_ENTRY CURLMcode curl_multi_add_handle(CURLM *multi, CURL *curl)
{
    QL_LAZY_CALL(Curl, curl_multi_add_handle, CURLM_INTERNAL_ERROR, multi, curl);
}

QL_LAZY_ENTRY CURLMcode curl_multi_remove_handle(CURLM *multi, CURL *curl)
{
    QL_LAZY_CALL(Curl, curl_multi_remove_handle, CURLM_INTERNAL_ERROR, multi, curl);
}

QL_LAZY_ENTRY CURLMcode curl_multi_perform(CURLM *multi, int *running)
{
    QL_LAZY_CALL(Curl, curl_multi_perform, CURLM_INTERNAL_ERROR, multi, running);
}

QL_LAZY_ENTRY CURLMsg *curl_multi_info_read(CURLM *multi, int *queued)
{
    QL_LAZY_CALL(Curl, curl_multi_info_read, nullptr, multi, queued);
}

QL_LAZY_ENTRY CURLMcode curl_multi_cleanup(CURLM *multi)
{
    QL_LAZY_CALL(Curl, curl_multi_cleanup, CURLM_INTERNAL_ERROR, multi);
}

QL_LAZY_ENTRY curl_mime *curl_mime_init(CURL *curl)
{
    QL_LAZY_CALL(Curl, curl_mime_init, nullptr, curl);
}

QL_LAZY_ENTRY void curl_mime_free(curl_mime *mime)
{
    static const auto real = QlLazyFunction<decltype(&curl_mime_free)>(Curl, "curl_mime_free");
    if (real)
        real(mime);
}

QL_LAZY_ENTRY curl_mimepart *curl_mime_addpart(curl_mime *mime)
{
    QL_LAZY_CALL(Curl, curl_mime_addpart, nullptr, mime);
}

QL_LAZY_ENTRY CURLcode curl_mime_data(curl_mimepart *part, const char *data, size_t size)
{
    QL_LAZY_CALL(Curl, curl_mime_data, CURLE_FAILED_INIT, part, data, size);
}

QL_LAZY_ENTRY CURLcode curl_mime_type(curl_mimepart *part, const char *type)
{
    QL_LAZY_CALL(Curl, curl_mime_type, CURLE_FAILED_INIT, part, type);
}

QL_LAZY_ENTRY CURLcode curl_mime_filedata(curl_mimepart *part, const char *file)
{
    QL_LAZY_CALL(Curl, curl_mime_filedata, CURLE_FAILED_INIT, part, file);
}

QL_LAZY_ENTRY CURLcode curl_mime_filename(curl_mimepart *part, const char *name)
{
    QL_LAZY_CALL(Curl, curl_mime_filename, CURLE_FAILED_INIT, part, name);
}

QL_LAZY_ENTRY CURLcode curl_mime_encoder(curl_mimepart *part, const char *encoding)
{
    QL_LAZY_CALL(Curl, curl_mime_encoder, CURLE_FAILED_INIT, part, encoding);
}

QL_LAZY_ENTRY curl_slist *curl_slist_append(curl_slist *list, const char *text)
{
    QL_LAZY_CALL(Curl, curl_slist_append, nullptr, list, text);
}

QL_LAZY_ENTRY void curl_slist_free_all(curl_slist *list)
{
    static const auto real = QlLazyFunction<decltype(&curl_slist_free_all)>(Curl, "curl_slist_free_all");
    if (real)
        real(list);
}
