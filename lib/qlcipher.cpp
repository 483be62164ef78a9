// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlcipher.h"

#include "qlfailuretext.h"
#include "qlpasswordhash.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringList>
#include <QStringDecoder>

#include <gcrypt.h>

#include <cstring>
#include <mutex>

#include "qlcp1252.h"
#include "qlexception.h"

namespace {

// Fixed for ever: every value already stored was enciphered with a key made
// from it. Host and modules share it through this library.
constexpr char kPassPhrase[] = "ibl80iw6jrj1tz5h8j48uv7b5kb47ztbgglefk6iivr4x";
// sizeof counts the closing zero byte, so this pins 45 characters: a character lost or added in an
// edit stops the build instead of changing every key.
static_assert(sizeof(kPassPhrase) - 1 == 45);

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
static_assert(sizeof(kAlphabet) - 1 == 64);

// Both the Twofish-256 key length and the length of a SHA-256 digest; deriveKey lets the hash
// write straight into a buffer of this size.
constexpr int kKeySize = 32;
constexpr int kBlockSize = 16;
constexpr int kMinFrameLength = 10;
constexpr int kFrameLengthChoices = 10;   // L runs from 10 to 19

QlCipherDetail::RandomSource &randomSourceOverride()
{
    static QlCipherDetail::RandomSource source;
    return source;
}

quint32 drawBelow(quint32 bound)
{
    const auto &source = randomSourceOverride();
    if (source) {
        const quint32 value = source(bound);
        // Keeps a replaced source inside the range: 70 for bound 64 becomes 6, so the alphabet is
        // never read past its end.
        return value < bound ? value : value % bound;
    }
    return QRandomGenerator::system()->bounded(bound);
}

char drawAlphabetCharacter()
{
    return kAlphabet[drawBelow(64)];
}

// The test against 128 comes first because memchr looks at one byte only: U+0141 would otherwise
// pass as A (0x41). The count of 64 leaves out the closing zero.
bool isAlphabetCharacter(QChar c)
{
    return c.unicode() < 128 && std::memchr(kAlphabet, c.unicode(), 64) != nullptr;
}

// Keys and plain texts do not outlive the call in our own buffers.
void wipe(QByteArray &bytes)
{
    // explicit_bzero is not optimised away as a plain memset before a release can be. data()
    // detaches a shared array, so this reaches the real bytes only when no other QByteArray shares
    // them.
    if (!bytes.isEmpty())
        explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

// Must run before any other use of the library here. If the set-up throws, call_once leaves the
// flag unset and the next call tries again.
void ensureGcrypt()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // When the program has set the library up itself, keep its choices.
        if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P))
            return;
        if (!gcry_check_version(GCRYPT_VERSION))
            throw QlException(QStringLiteral("The cipher library is older than the one the program was built with."));
        gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
        gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    });
}

[[noreturn]] void throwCipherError(const char *step, gcry_error_t error)
{
    throw QlException(QlLibraryFailure(QStringLiteral("String cipher: %1").arg(QLatin1String(step)),
                                       QString::fromUtf8(gcry_strerror(error)),
                                       QlLibraryStepText(TQlLibraryStep::CipherFailed)));
}

// Owns one cipher handle; closing it wipes the library's key schedule.
class CipherHandle
{
public:
    CipherHandle(int mode, const QByteArray &key)
    {
        gcry_error_t err = gcry_cipher_open(&m_handle, GCRY_CIPHER_TWOFISH, mode, 0);
        if (err)
            throwCipherError("open", err);
        err = gcry_cipher_setkey(m_handle, key.constData(), size_t(key.size()));
        // The destructor does not run for an object whose constructor throws, so the handle is
        // closed here by hand.
        if (err) {
            gcry_cipher_close(m_handle);
            throwCipherError("set key", err);
        }
    }
    ~CipherHandle() { gcry_cipher_close(m_handle); }
    CipherHandle(const CipherHandle &) = delete;
    CipherHandle &operator=(const CipherHandle &) = delete;

    gcry_cipher_hd_t get() const { return m_handle; }

private:
    gcry_cipher_hd_t m_handle = nullptr;
};

// Hashes 47 bytes for a two-character salt, 45 of pass phrase and 2 of salt. The caller has to
// wipe the returned key.
QByteArray deriveKey(const QByteArray &salt)
{
    QByteArray material = QByteArray(kPassPhrase) + salt;
    QByteArray key(kKeySize, '\0');
    gcry_md_hash_buffer(GCRY_MD_SHA256, key.data(), material.constData(), size_t(material.size()));
    wipe(material);
    return key;
}

// Twofish in 8-bit cipher feedback over the whole buffer, in place. The
// feedback register starts as a block of 0xFF bytes enciphered with the key.
void twofishCfb8(QByteArray &buffer, const QByteArray &key, bool encipher)
{
    unsigned char iv[kBlockSize];
    {
        CipherHandle ecb(GCRY_CIPHER_MODE_ECB, key);
        std::memset(iv, 0xFF, sizeof iv);
        const gcry_error_t err = gcry_cipher_encrypt(ecb.get(), iv, sizeof iv, nullptr, 0);
        if (err)
            throwCipherError("initialisation vector", err);
    }
    CipherHandle cfb(GCRY_CIPHER_MODE_CFB8, key);
    gcry_error_t err = gcry_cipher_setiv(cfb.get(), iv, sizeof iv);
    explicit_bzero(iv, sizeof iv);
    if (err)
        throwCipherError("set initialisation vector", err);
    if (buffer.isEmpty())
        return;
    auto *data = reinterpret_cast<unsigned char *>(buffer.data());
    // A null input with length 0 tells libgcrypt to work in place; CFB-8 needs no block padding,
    // so the buffer keeps its length.
    err = encipher ? gcry_cipher_encrypt(cfb.get(), data, size_t(buffer.size()), nullptr, 0)
                   : gcry_cipher_decrypt(cfb.get(), data, size_t(buffer.size()), nullptr, 0);
    if (err)
        throwCipherError(encipher ? "encipher" : "decipher", err);
}

} // namespace

namespace QlCipherDetail {

void setRandomSource(RandomSource source)
{
    randomSourceOverride() = std::move(source);
}

} // namespace QlCipherDetail

QString QLEncryptString(const QString &plain)
{
    ensureGcrypt();

    QByteArray salt;
    salt.append(drawAlphabetCharacter());
    salt.append(drawAlphabetCharacter());
    QByteArray key = deriveKey(salt);

    // Older installations framed every text as Windows-1252 bytes and still
    // read only that; UTF-8 carries what that code page cannot hold.
    QByteArray text = QlCp1252::canEncode(plain) ? QlCp1252::fromUnicode(plain) : plain.toUtf8();
    const int frameLength = kMinFrameLength + int(drawBelow(kFrameLengthChoices));
    // For abc and L = 12 the padding is 9 and the third byte is 73; the frame has 3 + 3 + 9 = 15
    // bytes, and the result 2 + 20 = 22 characters. A text of L or more bytes gets padding 0 and
    // the byte 64.
    const int padding = text.size() < frameLength ? frameLength - int(text.size()) : 0;

    QByteArray framed;
    // Room for the whole frame at once: a reallocation while appending would leave a copy of the
    // plain text in released memory that wipe cannot reach.
    framed.reserve(3 + text.size() + padding);
    framed.append("@A");
    framed.append(char(64 + padding));
    framed.append(text);
    for (int i = 0; i < padding; ++i)
        framed.append(drawAlphabetCharacter());
    wipe(text);

    try {
        twofishCfb8(framed, key, true);
    } catch (...) {
        wipe(key);
        wipe(framed);
        throw;
    }
    wipe(key);
    return QString::fromLatin1(salt + framed.toBase64());
}

bool QlTryDecryptString(const QString &cipher, QString &plain)
{
    // Cleared first, so every return of false leaves it empty; QLDecryptString relies on that and
    // ignores the result.
    plain.clear();
    if (cipher.size() < 3)
        return false;
    // Anything else cannot have come from QLEncryptString.
    if (!isAlphabetCharacter(cipher.at(0)) || !isAlphabetCharacter(cipher.at(1)))
        return false;
    const QString body = cipher.mid(2);
    for (QChar c : body) {
        if (c.unicode() >= 128)
            return false;
    }
    auto decoded = QByteArray::fromBase64Encoding(body.toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;

    ensureGcrypt();
    QByteArray framed = std::move(decoded.decoded);
    QByteArray key = deriveKey(cipher.left(2).toLatin1());
    try {
        twofishCfb8(framed, key, false);
    } catch (...) {
        wipe(key);
        wipe(framed);
        throw;
    }
    wipe(key);

    bool ok = false;
    // The two fixed characters serve as the check of the key: bytes deciphered with a wrong one
    // match them only by chance, about once in 65536.
    if (framed.size() > 3 && framed.startsWith("@A")) {
        // Unsigned first, since char may be signed and a byte above 127 would turn negative. The
        // byte 73 gives 9, and a frame of 15 bytes then holds 15 - 3 - 9 = 3 bytes of text.
        const int padding = int(static_cast<unsigned char>(framed.at(2))) - 64;
        const qsizetype textLength = framed.size() - 3 - padding;
        // A pad count the encipher cannot have written means another key or
        // damaged data: answer nothing rather than a cut of random bytes.
        if (padding >= 0 && textLength >= 0) {
            // Values of older installations hold Windows-1252 bytes; those are
            // hardly ever valid UTF-8 unless they are plain ASCII, where both
            // readings agree.
            QByteArray bytes = framed.sliced(3, textLength);
            QStringDecoder toUtf16(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            // hasError tells something only after this conversion has run. The bytes 0xE9 0x74, ét
            // in Windows-1252, are not valid UTF-8, so they set the error and the second reading
            // is used.
            const QString text = toUtf16(bytes);
            plain = toUtf16.hasError() ? QlCp1252::toUnicode(bytes) : text;
            wipe(bytes);
            ok = true;
        }
    }
    wipe(framed);
    return ok;
}

QString QLDecryptString(const QString &cipher)
{
    QString plain;
    QlTryDecryptString(cipher, plain);
    return plain;
}

namespace {

constexpr char kHashScheme[] = "pbkdf2-sha256";
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// Far above what any stored value uses; keeps a damaged count from holding
// the program for hours.
constexpr qint64 kMaxIterations = 10000000;

QByteArray pbkdf2(const QString &password, const QByteArray &salt, unsigned long iterations)
{
    ensureGcrypt();
    QByteArray pass = password.toUtf8();
    QByteArray hash(kHashBytes, '\0');
    const gcry_error_t err = gcry_kdf_derive(pass.constData(), size_t(pass.size()), GCRY_KDF_PBKDF2,
                                             GCRY_MD_SHA256, salt.constData(), size_t(salt.size()), iterations,
                                             size_t(hash.size()), hash.data());
    wipe(pass);
    if (err)
        throwCipherError("password hash", err);
    return hash;
}

// Filled by parseHash and valid only when that answers true; on false the salt may already be set.
struct ParsedHash
{
    unsigned long iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool parseHash(const QString &stored, ParsedHash &parsed)
{
    const QStringList parts = stored.split(u'$');
    // Base64 text holds no $, so a well-formed value splits into exactly four parts: scheme,
    // count, salt, hash.
    if (parts.size() != 4 || parts.at(0) != QLatin1String(kHashScheme))
        return false;
    bool ok = false;
    const qint64 iterations = parts.at(1).toLongLong(&ok, 10);
    // Checked as a 64-bit number before the cast, so the count fits unsigned long even where that
    // has 32 bits.
    if (!ok || iterations < 1 || iterations > kMaxIterations)
        return false;
    const auto decode = [](const QString &text, QByteArray &out) {
        const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!result || result.decoded.isEmpty())
            return false;
        out = result.decoded;
        return true;
    };
    if (!decode(parts.at(2), parsed.salt) || !decode(parts.at(3), parsed.hash))
        return false;
    parsed.iterations = static_cast<unsigned long>(iterations);
    return true;
}

} // namespace

QString QlHashPassword(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    ensureGcrypt();
    gcry_randomize(salt.data(), size_t(salt.size()), GCRY_STRONG_RANDOM);
    // The count is written next to the salt, so values made with another count still verify:
    // QlVerifyPasswordHash takes it from the text, not from the constant.
    const QByteArray hash = pbkdf2(password, salt, QL_PASSWORD_HASH_ITERATIONS);
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QLatin1String(kHashScheme))
        .arg(QL_PASSWORD_HASH_ITERATIONS)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

// Looks at the form only, without the slow derivation.
bool QlIsPasswordHash(const QString &stored)
{
    ParsedHash parsed;
    return parseHash(stored, parsed);
}

bool QlVerifyPasswordHash(const QString &stored, const QString &password)
{
    ParsedHash parsed;
    if (!parseHash(stored, parsed))
        return false;
    const QByteArray computed = pbkdf2(password, parsed.salt, parsed.iterations);
    // Keeps the loop below inside both arrays; a stored hash that is not 32 bytes long never
    // matches.
    if (computed.size() != parsed.hash.size())
        return false;
    unsigned char difference = 0;
    // Gathers the differences of all bytes instead of stopping at the first, so the running time
    // does not tell how much of the hash matched.
    for (qsizetype i = 0; i < computed.size(); ++i)
        difference |= static_cast<unsigned char>(computed.at(i) ^ parsed.hash.at(i));
    return difference == 0;
}
