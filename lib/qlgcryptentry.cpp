// SPDX-License-Identifier: LicenseRef-Proprietary
// The libgcrypt functions the cipher and the password hash call, bound to
// libgcrypt on the first call (see qllazylibrary.h): a start that enciphers
// nothing (most do) loads neither libgcrypt nor libgpg-error. Hidden, so
// that they stand in for libgcrypt in this library only. Without libgcrypt
// the version check fails, and with it every cipher and hash, before any
// key is made.

#include <gcrypt.h>

#include "qllazylibrary.h"

#include <cstdarg>

namespace {

const char *const Gcrypt = "libgcrypt.so.20";
constexpr gcry_error_t NotAvailable = GPG_ERR_NOT_SUPPORTED;

} // namespace

QL_LAZY_ENTRY const char *gcry_check_version(const char *required)
{
    QL_LAZY_CALL(Gcrypt, gcry_check_version, nullptr, required);
}

QL_LAZY_ENTRY gcry_error_t gcry_control(enum gcry_ctl_cmds command, ...)
{
    static const auto real = QlLazyFunction<decltype(&gcry_control)>(Gcrypt, "gcry_control");
    if (!real)
        return NotAvailable;
    // The commands the cipher sends (whether set up, no secure memory, set
    // up now) take at most one integer, which the library reads only where
    // the command has one.
    va_list args;
    va_start(args, command);
    const int value = va_arg(args, int);
    va_end(args);
    return real(command, value);
}

QL_LAZY_ENTRY const char *gcry_strerror(gcry_error_t error)
{
    QL_LAZY_CALL(Gcrypt, gcry_strerror, "libgcrypt is not available", error);
}

QL_LAZY_ENTRY gcry_error_t gcry_cipher_open(gcry_cipher_hd_t *handle, int algorithm, int mode, unsigned int flags)
{
    QL_LAZY_CALL(Gcrypt, gcry_cipher_open, NotAvailable, handle, algorithm, mode, flags);
}

QL_LAZY_ENTRY void gcry_cipher_close(gcry_cipher_hd_t handle)
{
    QL_LAZY_DO(Gcrypt, gcry_cipher_close, handle);
}

QL_LAZY_ENTRY gcry_error_t gcry_cipher_setkey(gcry_cipher_hd_t handle, const void *key, size_t length)
{
    QL_LAZY_CALL(Gcrypt, gcry_cipher_setkey, NotAvailable, handle, key, length);
}

QL_LAZY_ENTRY gcry_error_t gcry_cipher_setiv(gcry_cipher_hd_t handle, const void *iv, size_t length)
{
    QL_LAZY_CALL(Gcrypt, gcry_cipher_setiv, NotAvailable, handle, iv, length);
}

QL_LAZY_ENTRY gcry_error_t gcry_cipher_encrypt(gcry_cipher_hd_t handle, void *out, size_t outLength, const void *in,
                                               size_t inLength)
{
    QL_LAZY_CALL(Gcrypt, gcry_cipher_encrypt, NotAvailable, handle, out, outLength, in, inLength);
}

QL_LAZY_ENTRY gcry_error_t gcry_cipher_decrypt(gcry_cipher_hd_t handle, void *out, size_t outLength, const void *in,
                                               size_t inLength)
{
    QL_LAZY_CALL(Gcrypt, gcry_cipher_decrypt, NotAvailable, handle, out, outLength, in, inLength);
}

QL_LAZY_ENTRY void gcry_md_hash_buffer(int algorithm, void *digest, const void *buffer, size_t length)
{
    QL_LAZY_DO(Gcrypt, gcry_md_hash_buffer, algorithm, digest, buffer, length);
}

QL_LAZY_ENTRY gpg_error_t gcry_kdf_derive(const void *passphrase, size_t passphraseLength, int algorithm,
                                          int subalgorithm, const void *salt, size_t saltLength,
                                          unsigned long iterations, size_t keySize, void *keyBuffer)
{
    QL_LAZY_CALL(Gcrypt, gcry_kdf_derive, NotAvailable, passphrase, passphraseLength, algorithm, subalgorithm, salt,
                 saltLength, iterations, keySize, keyBuffer);
}

QL_LAZY_ENTRY void gcry_randomize(void *buffer, size_t length, enum gcry_random_level level)
{
    QL_LAZY_DO(Gcrypt, gcry_randomize, buffer, length, level);
}
