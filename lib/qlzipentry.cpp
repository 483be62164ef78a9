// SPDX-License-Identifier: LicenseRef-Proprietary
// The libzip functions that packing, unpacking and the database backup call,
// bound to libzip on the first call (see qllazylibrary.h): the program starts
// without libzip and the OpenSSL library it pulls in. Hidden, so that they
// stand in for libzip in the library or program they are built into (both
// QlCore and the host have a copy). Without libzip an archive cannot be
// opened or made, with "libzip is not available" as the reason.

// zip.h marks its functions as exported unless told otherwise; these are
// hidden.
#define ZIP_EXTERN
#include <zip.h>

#include "qllazylibrary.h"

namespace {

const char *const Zip = "libzip.so.4";
const char *const NotAvailable = "libzip is not available";

} // namespace

QL_LAZY_ENTRY zip_t *zip_open(const char *path, int flags, int *error)
{
    static const auto real = QlLazyFunction<decltype(&zip_open)>(Zip, "zip_open");
    if (real)
        return real(path, flags, error);
    if (error)
        *error = ZIP_ER_INTERNAL;
    return nullptr;
}

QL_LAZY_ENTRY int zip_close(zip_t *archive)
{
    QL_LAZY_CALL(Zip, zip_close, -1, archive);
}

QL_LAZY_ENTRY void zip_discard(zip_t *archive)
{
    QL_LAZY_DO(Zip, zip_discard, archive);
}

QL_LAZY_ENTRY const char *zip_strerror(zip_t *archive)
{
    QL_LAZY_CALL(Zip, zip_strerror, NotAvailable, archive);
}

QL_LAZY_ENTRY zip_error_t *zip_get_error(zip_t *archive)
{
    QL_LAZY_CALL(Zip, zip_get_error, nullptr, archive);
}

QL_LAZY_ENTRY void zip_error_init_with_code(zip_error_t *error, int code)
{
    QL_LAZY_DO(Zip, zip_error_init_with_code, error, code);
}

QL_LAZY_ENTRY const char *zip_error_strerror(zip_error_t *error)
{
    QL_LAZY_CALL(Zip, zip_error_strerror, NotAvailable, error);
}

QL_LAZY_ENTRY void zip_error_fini(zip_error_t *error)
{
    QL_LAZY_DO(Zip, zip_error_fini, error);
}

QL_LAZY_ENTRY zip_int64_t zip_get_num_entries(zip_t *archive, zip_flags_t flags)
{
    QL_LAZY_CALL(Zip, zip_get_num_entries, -1, archive, flags);
}

QL_LAZY_ENTRY zip_int64_t zip_name_locate(zip_t *archive, const char *name, zip_flags_t flags)
{
    QL_LAZY_CALL(Zip, zip_name_locate, -1, archive, name, flags);
}

QL_LAZY_ENTRY void zip_stat_init(zip_stat_t *stat)
{
    QL_LAZY_DO(Zip, zip_stat_init, stat);
}

QL_LAZY_ENTRY int zip_stat_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags, zip_stat_t *stat)
{
    QL_LAZY_CALL(Zip, zip_stat_index, -1, archive, index, flags, stat);
}

QL_LAZY_ENTRY zip_file_t *zip_fopen_index(zip_t *archive, zip_uint64_t index, zip_flags_t flags)
{
    QL_LAZY_CALL(Zip, zip_fopen_index, nullptr, archive, index, flags);
}

QL_LAZY_ENTRY zip_int64_t zip_fread(zip_file_t *file, void *buffer, zip_uint64_t size)
{
    QL_LAZY_CALL(Zip, zip_fread, -1, file, buffer, size);
}

QL_LAZY_ENTRY int zip_fclose(zip_file_t *file)
{
    QL_LAZY_CALL(Zip, zip_fclose, -1, file);
}

QL_LAZY_ENTRY const char *zip_file_strerror(zip_file_t *file)
{
    QL_LAZY_CALL(Zip, zip_file_strerror, NotAvailable, file);
}

QL_LAZY_ENTRY zip_source_t *zip_source_buffer(zip_t *archive, const void *data, zip_uint64_t size, int freeData)
{
    QL_LAZY_CALL(Zip, zip_source_buffer, nullptr, archive, data, size, freeData);
}

QL_LAZY_ENTRY zip_source_t *zip_source_file(zip_t *archive, const char *path, zip_uint64_t start, zip_int64_t length)
{
    QL_LAZY_CALL(Zip, zip_source_file, nullptr, archive, path, start, length);
}

QL_LAZY_ENTRY void zip_source_free(zip_source_t *source)
{
    QL_LAZY_DO(Zip, zip_source_free, source);
}

QL_LAZY_ENTRY zip_int64_t zip_file_add(zip_t *archive, const char *name, zip_source_t *source, zip_flags_t flags)
{
    QL_LAZY_CALL(Zip, zip_file_add, -1, archive, name, source, flags);
}

QL_LAZY_ENTRY zip_int64_t zip_dir_add(zip_t *archive, const char *name, zip_flags_t flags)
{
    QL_LAZY_CALL(Zip, zip_dir_add, -1, archive, name, flags);
}

QL_LAZY_ENTRY int zip_set_file_compression(zip_t *archive, zip_uint64_t index, zip_int32_t method, zip_uint32_t level)
{
    QL_LAZY_CALL(Zip, zip_set_file_compression, -1, archive, index, method, level);
}

QL_LAZY_ENTRY int zip_register_progress_callback_with_state(zip_t *archive, double precision,
                                                          zip_progress_callback callback, void (*free)(void *),
                                                          void *state)
{
    QL_LAZY_CALL(Zip, zip_register_progress_callback_with_state, -1, archive, precision, callback, free, state);
}

QL_LAZY_ENTRY int zip_register_cancel_callback_with_state(zip_t *archive, zip_cancel_callback callback,
                                                        void (*free)(void *), void *state)
{
    QL_LAZY_CALL(Zip, zip_register_cancel_callback_with_state, -1, archive, callback, free, state);
}
