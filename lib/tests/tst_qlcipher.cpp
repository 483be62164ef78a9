// SPDX-License-Identifier: LicenseRef-Proprietary
// The library string cipher. Its output is checked against a cipher built
// here from Twofish in ECB mode, so that the key, the initialisation vector
// and the 8-bit feedback are proven, not only the round trip.
#include <QTest>

#include <gcrypt.h>

#include <deque>

#include "qlcipher.h"
#include "qlcp1252.h"

namespace {

// The library's pass phrase. Stored values depend on it for ever; this copy
// makes any change to it fail here.
const QByteArray kPassPhrase("ibv72ya8lxv4et5b2s36ei6d7jo02iteztkjhs7ecoh7t");
const QByteArray kAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

QByteArray sha256(const QByteArray &data)
{
    QByteArray digest(32, '\0');
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest.data(), data.constData(), size_t(data.size()));
    return digest;
}

QByteArray twofishBlock(const QByteArray &key, const QByteArray &block)
{
    gcry_cipher_hd_t h = nullptr;
    if (gcry_cipher_open(&h, GCRY_CIPHER_TWOFISH, GCRY_CIPHER_MODE_ECB, 0))
        return {};
    QByteArray out(16, '\0');
    const bool ok = !gcry_cipher_setkey(h, key.constData(), size_t(key.size()))
                    && !gcry_cipher_encrypt(h, out.data(), 16, block.constData(), 16);
    gcry_cipher_close(h);
    return ok ? out : QByteArray();
}

// 8-bit cipher feedback from single block encipherings: the register starts
// as 0xFF..FF enciphered with the key; each byte is XOR-ed with the first
// byte of the enciphered register, and the cipher text byte is shifted in.
QByteArray cfb8(const QByteArray &key, const QByteArray &input, bool encipher)
{
    QByteArray reg = twofishBlock(key, QByteArray(16, '\xFF'));
    QByteArray out;
    for (char c : input) {
        const char o = char(c ^ twofishBlock(key, reg).at(0));
        reg = reg.mid(1) + (encipher ? o : c);
        out += o;
    }
    return out;
}

// The bytes the frame carries: Windows-1252 where the code page holds every
// character, else UTF-8.
QByteArray framedText(const QString &plain)
{
    return QlCp1252::canEncode(plain) ? QlCp1252::fromUnicode(plain) : plain.toUtf8();
}

QByteArray keyFor(const QByteArray &passPhrase, const QByteArray &salt)
{
    return sha256(passPhrase + salt);
}

QString independentEncipher(const QByteArray &framed, const QByteArray &salt,
                            const QByteArray &passPhrase = kPassPhrase)
{
    return QString::fromLatin1(salt + cfb8(keyFor(passPhrase, salt), framed, true).toBase64());
}

QByteArray independentDecipher(const QString &cipher)
{
    const QByteArray salt = cipher.left(2).toLatin1();
    return cfb8(keyFor(kPassPhrase, salt), QByteArray::fromBase64(cipher.mid(2).toLatin1()), false);
}

// Feeds the cipher's random draws from a list and records the bounds asked.
struct ScriptedRandom
{
    std::deque<quint32> values;
    QList<quint32> bounds;
};

void useScript(ScriptedRandom &script)
{
    QlCipherDetail::setRandomSource([&script](quint32 bound) -> quint32 {
        script.bounds.append(bound);
        if (script.values.empty())
            return 0;
        const quint32 v = script.values.front();
        script.values.pop_front();
        return v;
    });
}

} // namespace

class TestQlCipher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void twoEncipheringsDiffer();
    void systemRandomPaddingLength();
    void padding_data();
    void padding();
    void pinnedVector();
    void decipherOfIndependentCipher_data();
    void decipherOfIndependentCipher();
    void foreignText_data();
    void foreignText();
    void olderInstallationValue();
};

void TestQlCipher::initTestCase()
{
    QVERIFY(gcry_check_version(nullptr));
}

void TestQlCipher::cleanup()
{
    QlCipherDetail::setRandomSource({});
}

void TestQlCipher::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("one character") << QStringLiteral("x");
    QTest::newRow("ascii") << QStringLiteral("smtp.example.org");
    QTest::newRow("18 characters") << QStringLiteral("abcdefghijklmnopqr");
    QTest::newRow("19 characters") << QStringLiteral("abcdefghijklmnopqrs");
    QTest::newRow("umlauts") << QStringLiteral("Grüße aus Köln, Straße 5 – ÄÖÜ");
    QTest::newRow("euro and dashes") << QStringLiteral("€ 12,50 — „gut“");
    QTest::newRow("beyond windows-1252") << QStringLiteral("Łódź, Ελλάδα");
    QTest::newRow("marker inside") << QStringLiteral("@A@A@");
    QTest::newRow("outside the BMP") << QStringLiteral("Labor \U0001F52C");
    QTest::newRow("long text") << QStringLiteral("Röntgenfilm ").repeated(200);
}

void TestQlCipher::roundTrip()
{
    QFETCH(QString, plain);
    const QString cipher = QLEncryptString(plain);
    QCOMPARE(QLDecryptString(cipher), plain);

    // Shape: two salt characters of the alphabet, then Base64 of at least
    // the 13 framed bytes and of no more than 22 or the text plus frame.
    QVERIFY(kAlphabet.contains(cipher.at(0).toLatin1()));
    QVERIFY(kAlphabet.contains(cipher.at(1).toLatin1()));
    auto body = QByteArray::fromBase64Encoding(cipher.mid(2).toLatin1(),
                                               QByteArray::AbortOnBase64DecodingErrors);
    QVERIFY(body);
    const qsizetype m = framedText(plain).size();
    QVERIFY(body.decoded.size() >= qMax<qsizetype>(13, m + 3));
    QVERIFY(body.decoded.size() <= qMax<qsizetype>(22, m + 3));
}

void TestQlCipher::twoEncipheringsDiffer()
{
    const QString plain = QStringLiteral("mail.tarnvik.example");
    const QString first = QLEncryptString(plain);
    const QString second = QLEncryptString(plain);
    QVERIFY2(first != second, qPrintable(first));
    QCOMPARE(QLDecryptString(first), plain);
    QCOMPARE(QLDecryptString(second), plain);
}

void TestQlCipher::systemRandomPaddingLength()
{
    // With the system's source, an empty text gets 10 to 19 padding
    // characters, and the length is really drawn (not always the same).
    QSet<int> seen;
    for (int i = 0; i < 300; ++i) {
        const QByteArray framed = independentDecipher(QLEncryptString(QString()));
        QVERIFY(framed.startsWith("@A"));
        const int pad = framed.at(2) - 64;
        QVERIFY2(pad >= 10 && pad <= 19, qPrintable(QString::number(pad)));
        QCOMPARE(framed.size(), 3 + pad);
        for (char c : framed.mid(3))
            QVERIFY(kAlphabet.contains(c));
        seen.insert(pad);
    }
    QVERIFY(seen.size() > 1);
}

void TestQlCipher::padding_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<quint32>("lengthDraw");   // L - 10
    QTest::addColumn<int>("expectedPadding");
    QTest::addColumn<QByteArray>("expectedText");

    QTest::newRow("empty, L 10") << QString() << 0u << 10 << QByteArray("");
    QTest::newRow("empty, L 19") << QString() << 9u << 19 << QByteArray("");
    QTest::newRow("3 characters, L 10") << QStringLiteral("abc") << 0u << 7 << QByteArray("abc");
    QTest::newRow("9 characters, L 10") << QStringLiteral("123456789") << 0u << 1 << QByteArray("123456789");
    QTest::newRow("10 characters, L 10") << QStringLiteral("1234567890") << 0u << 0 << QByteArray("1234567890");
    QTest::newRow("10 characters, L 19") << QStringLiteral("1234567890") << 9u << 9 << QByteArray("1234567890");
    QTest::newRow("18 characters, L 19") << QStringLiteral("abcdefghijklmnopqr") << 9u << 1 << QByteArray("abcdefghijklmnopqr");
    QTest::newRow("19 characters, L 19") << QStringLiteral("abcdefghijklmnopqrs") << 9u << 0 << QByteArray("abcdefghijklmnopqrs");
    QTest::newRow("25 characters, L 15") << QStringLiteral("abcdefghijklmnopqrstuvwxy") << 5u << 0 << QByteArray("abcdefghijklmnopqrstuvwxy");
    // The frame counts bytes: umlauts are one Windows-1252 byte each, and a
    // text the code page cannot hold goes as UTF-8 (7 bytes here).
    QTest::newRow("umlauts, L 10") << QStringLiteral("äöü") << 0u << 7 << QByteArray("\xE4\xF6\xFC");
    QTest::newRow("beyond windows-1252, L 10") << QStringLiteral("Łódź") << 0u << 3
                                               << QByteArray("\xC5\x81\xC3\xB3\x64\xC5\xBA");
}

void TestQlCipher::padding()
{
    QFETCH(QString, plain);
    QFETCH(quint32, lengthDraw);
    QFETCH(int, expectedPadding);
    QFETCH(QByteArray, expectedText);

    ScriptedRandom script;
    script.values = {3, 60, lengthDraw};
    QByteArray expectedPad;
    for (int i = 0; i < expectedPadding; ++i) {
        script.values.push_back(quint32(i * 7 % 64));
        expectedPad += kAlphabet.at(i * 7 % 64);
    }
    useScript(script);
    const QString cipher = QLEncryptString(plain);

    QCOMPARE(cipher.left(2), QStringLiteral("D8"));
    const QByteArray framed = independentDecipher(cipher);
    QCOMPARE(framed, QByteArray("@A") + char(64 + expectedPadding) + expectedText + expectedPad);
    QCOMPARE(QLDecryptString(cipher), plain);

    QList<quint32> expectedBounds = {64, 64, 10};
    for (int i = 0; i < expectedPadding; ++i)
        expectedBounds.append(64);
    QCOMPARE(script.bounds, expectedBounds);
}

void TestQlCipher::pinnedVector()
{
    ScriptedRandom script;
    // Salt "Qx", L = 12, padding "A/B+eF"; "Müller" is six Windows-1252 bytes.
    script.values = {16, 49, 2, 0, 63, 1, 62, 30, 5};
    useScript(script);
    const QString plain = QStringLiteral("Müller");
    const QString cipher = QLEncryptString(plain);

    const QByteArray framed = QByteArray("@AFM\xFCllerA/B+eF");
    QCOMPARE(cipher, independentEncipher(framed, "Qx"));
    // The same value as a literal, so that a change in hashing, framing or
    // Base64 shows even if the construction above changed with it.
    QCOMPARE(cipher, QStringLiteral("QxCIs5KG5Om8PpfelMlllS"));
    QCOMPARE(QLDecryptString(cipher), plain);
}

void TestQlCipher::decipherOfIndependentCipher_data()
{
    QTest::addColumn<QByteArray>("framed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no padding") << QByteArray("@A@x") << QStringLiteral("x");
    QTest::newRow("padding dropped") << QByteArray("@AChiABC") << QStringLiteral("hi");
    QTest::newRow("utf-8") << (QByteArray("@AA") + QStringLiteral("Köln").toUtf8() + "Z")
                           << QStringLiteral("Köln");
    QTest::newRow("exactly the frame") << QByteArray("@A@") << QString();
    QTest::newRow("no marker") << QByteArray("xA@hello") << QString();
    QTest::newRow("pad count below 0") << QByteArray("@A?hello") << QString();
    QTest::newRow("pad count longer than the text") << QByteArray("@AOabc") << QString();
    // Older installations framed Windows-1252 bytes, not Latin-1: 0x80 is the euro.
    QTest::newRow("windows-1252") << QByteArray("@A@M\xFCller \x80") << QStringLiteral("Müller €");
    QTest::newRow("broken utf-8 read as windows-1252") << QByteArray("@A@\xC3\x28\xFF")
                                                       << QStringLiteral("Ã(ÿ");
}

void TestQlCipher::decipherOfIndependentCipher()
{
    QFETCH(QByteArray, framed);
    QFETCH(QString, expected);
    QCOMPARE(QLDecryptString(independentEncipher(framed, "k9")), expected);
}

void TestQlCipher::foreignText_data()
{
    QTest::addColumn<QString>("cipher");

    // A fixed value, so that every row gives the same answer on every run.
    const QString valid = independentEncipher(QByteArray("@AE") + QStringLiteral("Müller").toUtf8()
                                                  + "A/B+e",
                                              "Qx");
    QCOMPARE(QLDecryptString(valid), QStringLiteral("Müller"));
    QString otherSalt = valid;
    otherSalt[0] = QLatin1Char('R');
    // The first Base64 character carries the first framed byte, the marker.
    QString damagedMarker = valid;
    damagedMarker[2] = valid.at(2) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');

    QTest::newRow("empty") << QString();
    QTest::newRow("two characters") << QStringLiteral("AB");
    QTest::newRow("plain value") << QStringLiteral("smtp.example.org");
    QTest::newRow("stored-value cipher") << QStringLiteral("42EFBEAA");
    QTest::newRow("salt changed") << otherSalt;
    QTest::newRow("marker damaged") << damagedMarker;
    QTest::newRow("cut to the frame") << valid.left(6);
    QTest::newRow("not base64") << QStringLiteral("AB!!!!");
    QTest::newRow("salt outside the alphabet") << (QStringLiteral("-") + valid.mid(1));
    QTest::newRow("non-ascii") << QStringLiteral("ÄÖÜäöü");
    QTest::newRow("another pass phrase")
        << independentEncipher(QByteArray("@A@someone else's value"), "Zz",
                               "0000000000aaaaaaaaaa0000000000aaaaaaaaaa00000");
}

void TestQlCipher::foreignText()
{
    QFETCH(QString, cipher);
    QCOMPARE(QLDecryptString(cipher), QString());
}

void TestQlCipher::olderInstallationValue()
{
    // A value as an older installation wrote it: "Müller" framed as its
    // Windows-1252 bytes, with the padding that installation drew.
    const QString stored = independentEncipher(QByteArray("@AFM\xFCllerQ7x+Za"), "Hb");
    QCOMPARE(QLDecryptString(stored), QStringLiteral("Müller"));
    // What this library writes for it now, that installation reads back.
    const QByteArray framed = independentDecipher(QLEncryptString(QStringLiteral("Müller")));
    QCOMPARE(framed.mid(3, 6), QByteArray("M\xFCller"));
}

QTEST_GUILESS_MAIN(TestQlCipher)
#include "tst_qlcipher.moc"
