// SPDX-License-Identifier: LicenseRef-Proprietary
#include "storedcipher.h"

#include <QByteArray>

#include "qlcp1252.h"

namespace {

// Fixed: every stored value of this form depends on it. One digit per half
// byte, used cyclically.
constexpr char kPassPhrase[] = "51730862419736085241907365281409";
constexpr int kPassPhraseLength = sizeof(kPassPhrase) - 1;
static_assert(kPassPhraseLength == 32);

constexpr unsigned char kPadByte = 0xFF;

class PassPhraseCursor
{
public:
    int next()
    {
        const int code = static_cast<unsigned char>(kPassPhrase[m_index]);
        m_index = (m_index + 1) % kPassPhraseLength;
        return code;
    }

private:
    int m_index = 0;
};

} // namespace

QString EnCrypt(const QString &s, int len)
{
    QByteArray bytes = QlCp1252::fromUnicode(s);
    if (len > 0 && bytes.size() < len)
        bytes.append(len - bytes.size() + 1, char(kPadByte));

    QByteArray out("42");
    out.reserve(2 + 2 * bytes.size() + 2);
    PassPhraseCursor phrase;
    unsigned sum = 0;
    for (char ch : bytes) {
        const unsigned c = static_cast<unsigned char>(ch);
        sum += c;
        out.append(char((phrase.next() ^ int(c & 15)) + 17));
        out.append(char((phrase.next() ^ int(c >> 4)) + 17));
    }
    out.append(char((sum & 15) + 65));
    out.append(char(((sum & 240) >> 4) + 65));
    return QString::fromLatin1(out);
}

namespace {

// The deciphered bytes without padding, and whether the check letters match;
// false without touching out on a bad length.
bool decipherBytes(const QByteArray &bytes, QByteArray &out)
{
    const qsizetype n = bytes.size();
    if (n < 2 || n % 2 != 0)
        return false;

    int dataOffset = 32;
    int checkOffset = 32;
    qsizetype p = 0;
    if (bytes.startsWith("42")) {
        // The prefix alone has no room for the check letters.
        if (n < 4)
            return false;
        dataOffset = 17;
        checkOffset = 65;
        p = 2;
    }

    auto code = [&bytes](qsizetype i) { return int(static_cast<unsigned char>(bytes.at(i))); };

    out.clear();
    out.reserve(n / 2);
    PassPhraseCursor phrase;
    unsigned sum = 0;
    // A letter outside the expected range gives some other byte here and
    // then, almost surely, a failed check; masking keeps every result a byte.
    for (; p < n - 2; p += 2) {
        const int lo = (code(p) - dataOffset) ^ phrase.next();
        const int hi = (code(p + 1) - dataOffset) ^ phrase.next();
        const unsigned b = unsigned(hi * 16 + lo) & 0xFF;
        sum += b;
        if (b < kPadByte)
            out.append(char(b));
    }

    const int lo = code(p) - checkOffset;
    const int hi = code(p + 1) - checkOffset;
    return (unsigned(hi * 16 + lo) & 0xFF) == (sum & 0xFF);
}

} // namespace

bool DeCrypt(const QString &s, QString &plain)
{
    const QByteArray bytes = QlCp1252::fromUnicode(s);
    if (bytes.size() < 2 || bytes.size() % 2 != 0 || (bytes.startsWith("42") && bytes.size() < 4))
        return false;
    QByteArray out;
    const bool ok = decipherBytes(bytes, out);
    plain = QlCp1252::toUnicode(out);
    return ok;
}

namespace {

bool inRange(char c, char low, char high)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= static_cast<unsigned char>(low) && u <= static_cast<unsigned char>(high);
}

// A byte that shows as a character in Windows-1252: no control code and none
// of the five bytes that code page leaves undefined.
bool isPrintableCp1252(unsigned char b)
{
    if (b < 0x20 || b == 0x7F)
        return false;
    return b != 0x81 && b != 0x8D && b != 0x8F && b != 0x90 && b != 0x9D;
}

} // namespace

bool QlDeCryptOlderValue(const QString &s, QString &plain)
{
    plain.clear();
    // Characters outside Latin-1 cannot be letters of either form.
    for (QChar c : s)
        if (c.unicode() > 0x7F)
            return false;
    const QByteArray bytes = s.toLatin1();
    const qsizetype n = bytes.size();
    if (n < 2 || n % 2 != 0)
        return false;
    const bool prefixed = bytes.startsWith("42") && n >= 4;
    const qsizetype first = prefixed ? 2 : 0;
    const char dataLow = prefixed ? 'A' : 'P';
    const char dataHigh = prefixed ? 'P' : '_';
    const char checkLow = prefixed ? 'A' : ' ';
    const char checkHigh = prefixed ? 'P' : '/';
    for (qsizetype i = first; i < n - 2; ++i)
        if (!inRange(bytes.at(i), dataLow, dataHigh))
            return false;
    if (!inRange(bytes.at(n - 2), checkLow, checkHigh) || !inRange(bytes.at(n - 1), checkLow, checkHigh))
        return false;

    QByteArray text;
    if (!decipherBytes(bytes, text))
        return false;
    for (char c : text)
        if (!isPrintableCp1252(static_cast<unsigned char>(c)))
            return false;
    plain = QlCp1252::toUnicode(text);
    return true;
}
