// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlcp1252.h"

#include <QStringView>

namespace {

// 0x80..0x9F. Zero marks the five bytes that Windows-1252 leaves undefined;
// they map to the C1 control of the same number so that no byte is lost.
constexpr char16_t highTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char16_t byteToUnicode(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0) {
        const char16_t mapped = highTable[byte - 0x80];
        return mapped ? mapped : char16_t(byte);
    }
    return char16_t(byte);   // ASCII and Latin-1 0xA0..0xFF are the same code points
}

// The byte of a code point, or -1 when Windows-1252 has none.
int unicodeToByte(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return int(codePoint);
    if (codePoint >= 0x80 && codePoint < 0xA0) {
        // Only the C1 controls that stand for the undefined bytes.
        return highTable[codePoint - 0x80] == 0 ? int(codePoint) : -1;
    }
    for (int i = 0; i < 32; ++i) {
        if (highTable[i] != 0 && highTable[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

// Walks the code points of a text; a lone surrogate counts as one
// unencodable character.
template<typename Fn>
void forEachCodePoint(const QString &text, Fn fn)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            fn(QChar::surrogateToUcs4(c, text.at(i + 1)));
            ++i;
        } else {
            fn(char32_t(c.unicode()));
        }
    }
}

} // namespace

namespace QlCp1252 {

QString toUnicode(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(byteToUnicode(static_cast<unsigned char>(bytes.at(i))));
    return text;
}

QByteArray fromUnicode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    forEachCodePoint(text, [&bytes](char32_t codePoint) {
        const int byte = unicodeToByte(codePoint);
        bytes.append(byte < 0 ? '?' : char(byte));
    });
    return bytes;
}

bool canEncode(const QString &text)
{
    bool ok = true;
    forEachCodePoint(text, [&ok](char32_t codePoint) {
        if (unicodeToByte(codePoint) < 0)
            ok = false;
    });
    return ok;
}

} // namespace QlCp1252
