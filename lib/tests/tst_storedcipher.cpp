// SPDX-License-Identifier: LicenseRef-Proprietary
// The older cipher of stored values. The fixed vectors were worked out by
// hand from the digit pass phrase ("5", "1", ... for the first half bytes),
// so they pin the format that old databases hold.
#include <QTest>

#include "storedcipher.h"

class TestStoredCipher : public QObject
{
    Q_OBJECT

private slots:
    void vectors_data();
    void vectors();
    void roundTrip_data();
    void roundTrip();
    void changedLetterFailsCheck();
    void mismatchKeepsDeciphered();
    void badLength_data();
    void badLength();
    void earlierForm_data();
    void earlierForm();
    void olderValue_data();
    void olderValue();
};

namespace {

// A text of the "42" form whose data letters are `data` and whose check
// letters are the pair that DeCrypt's check accepts, in range or not.
QString withMatchingCheck(const QString &data)
{
    for (char lo = 'A'; lo <= 'P'; ++lo)
        for (char hi = 'A'; hi <= 'P'; ++hi) {
            const QString candidate = data + QLatin1Char(lo) + QLatin1Char(hi);
            QString plain;
            if (DeCrypt(candidate, plain))
                return candidate;
        }
    return {};
}

} // namespace

void TestStoredCipher::vectors_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("len");
    QTest::addColumn<QString>("cipher");

    QTest::newRow("empty") << QString() << 0 << QStringLiteral("42AA");
    // 'A' = 0x41: (0x35 xor 1) + 17 = 'E', (0x31 xor 4) + 17 = 'F'; sum 0x41.
    QTest::newRow("one letter") << QStringLiteral("A") << 0 << QStringLiteral("42EFBE");
    // 'ä' is one Windows-1252 byte, 0xE4.
    QTest::newRow("umlaut as one byte") << QStringLiteral("ä") << 0 << QStringLiteral("42BPEO");
    // Len 1: "" becomes two padding bytes 0xFF; sum 0x1FE.
    QTest::newRow("padded empty") << QString() << 1 << QStringLiteral("42KOIMOP");
}

void TestStoredCipher::vectors()
{
    QFETCH(QString, plain);
    QFETCH(int, len);
    QFETCH(QString, cipher);
    QCOMPARE(EnCrypt(plain, len), cipher);
    QString back = QStringLiteral("unchanged");
    QVERIFY(DeCrypt(cipher, back));
    QCOMPARE(back, plain);
}

void TestStoredCipher::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("cipherLength");

    QTest::newRow("abc, padded to 11 bytes") << QStringLiteral("abc") << 10 << 2 + 2 * 11 + 2;
    QTest::newRow("nine characters, padded") << QStringLiteral("123456789") << 10 << 2 + 2 * 11 + 2;
    QTest::newRow("ten characters, no padding") << QStringLiteral("0123456789") << 10 << 2 + 2 * 10 + 2;
    QTest::newRow("longer, no padding") << QStringLiteral("pop3.tarnvik.example") << 10 << 2 + 2 * 20 + 2;
    QTest::newRow("without padding") << QStringLiteral("abc") << 0 << 2 + 2 * 3 + 2;
    QTest::newRow("umlauts and euro") << QStringLiteral("Müller & Söhne €") << 10 << 2 + 2 * 16 + 2;
    QTest::newRow("long text") << QStringLiteral("Entwicklungsmaschine ").repeated(40) << 10
                               << 2 + 2 * 840 + 2;
}

void TestStoredCipher::roundTrip()
{
    QFETCH(QString, plain);
    QFETCH(int, len);
    QFETCH(int, cipherLength);

    const QString cipher = EnCrypt(plain, len);
    QCOMPARE(cipher.size(), cipherLength);
    QVERIFY(cipher.startsWith(QLatin1String("42")));
    for (QChar c : cipher.mid(2))
        QVERIFY2(c >= QLatin1Char('A') && c <= QLatin1Char('P'), qPrintable(cipher));

    QString back;
    QVERIFY(DeCrypt(cipher, back));
    QCOMPARE(back, plain);
}

void TestStoredCipher::changedLetterFailsCheck()
{
    // Any single letter replaced by another from "A" to "P" changes one half
    // byte, so the check letters no longer match, also in the padding and in
    // the check letters themselves.
    const QString cipher = EnCrypt(QStringLiteral("secret"), 10);
    for (qsizetype pos = 2; pos < cipher.size(); ++pos) {
        for (char letter = 'A'; letter <= 'P'; ++letter) {
            if (cipher.at(pos) == QLatin1Char(letter))
                continue;
            QString changed = cipher;
            changed[pos] = QLatin1Char(letter);
            QString plain;
            QVERIFY2(!DeCrypt(changed, plain), qPrintable(changed));
        }
    }
}

void TestStoredCipher::mismatchKeepsDeciphered()
{
    QString cipher = EnCrypt(QStringLiteral("abc"), 0);
    cipher[cipher.size() - 1] = QLatin1Char('P');
    QString plain = QStringLiteral("before");
    QVERIFY(!DeCrypt(cipher, plain));
    QCOMPARE(plain, QStringLiteral("abc"));
}

void TestStoredCipher::badLength_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::newRow("empty") << QString();
    QTest::newRow("one character") << QStringLiteral("A");
    QTest::newRow("odd length") << QStringLiteral("42EFB");
    // The prefix alone has no check letters to compare.
    QTest::newRow("prefix only") << QStringLiteral("42");
}

void TestStoredCipher::badLength()
{
    QFETCH(QString, cipher);
    QString plain = QStringLiteral("kept");
    QVERIFY(!DeCrypt(cipher, plain));
    QCOMPARE(plain, QStringLiteral("kept"));
}

void TestStoredCipher::earlierForm_data()
{
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("plain");

    // Data characters offset from a space: (0x35 xor 1) + 32 = 'T',
    // (0x31 xor 4) + 32 = 'U'; check characters 1 + 32 = '!', 4 + 32 = '$'.
    QTest::newRow("one letter") << QStringLiteral("TU!$") << true << QStringLiteral("A");
    QTest::newRow("empty") << QStringLiteral("  ") << true << QString();
    // A padding byte 0xFF: 'Z', '^', sum 0xFF gives "//"; the byte is dropped.
    QTest::newRow("padding dropped") << QStringLiteral("Z^//") << true << QString();
    QTest::newRow("check does not match") << QStringLiteral("TU!%") << false << QStringLiteral("A");
}

void TestStoredCipher::earlierForm()
{
    QFETCH(QString, cipher);
    QFETCH(bool, valid);
    QFETCH(QString, plain);
    QString back;
    QCOMPARE(DeCrypt(cipher, back), valid);
    QCOMPARE(back, plain);
}

void TestStoredCipher::olderValue_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("checkAccepts");   // what DeCrypt's check letters say
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("plain");

    QTest::newRow("padded") << EnCrypt(QStringLiteral("mail.example"), 10) << true << true
                            << QStringLiteral("mail.example");
    QTest::newRow("umlauts and euro") << EnCrypt(QStringLiteral("Müller & Söhne €"), 0) << true << true
                                      << QStringLiteral("Müller & Söhne €");
    QTest::newRow("empty") << EnCrypt(QString(), 0) << true << true << QString();
    QTest::newRow("earlier form") << QStringLiteral("TU!$") << true << true << QStringLiteral("A");
    // Foreign texts whose check letters happen to match: letters outside
    // "A".."P" (a cipher text of the current form, a plain word).
    QTest::newRow("letters out of range") << withMatchingCheck(QStringLiteral("42XyZz")) << true << false << QString();
    QTest::newRow("digits out of range") << withMatchingCheck(QStringLiteral("420123")) << true << false << QString();
    // In range, but the text is no text: control characters.
    QTest::newRow("control character") << EnCrypt(QStringLiteral("a\x01b"), 0) << true << false << QString();
    QTest::newRow("undefined byte") << EnCrypt(QString(QChar(0x81)), 0) << true << false << QString();
    QTest::newRow("check mismatch") << QStringLiteral("42AAAB") << false << false << QString();
    QTest::newRow("not a cipher") << QStringLiteral("Praxis Dr. Nord") << false << false << QString();
}

void TestStoredCipher::olderValue()
{
    QFETCH(QString, stored);
    QFETCH(bool, checkAccepts);
    QFETCH(bool, accepted);
    QFETCH(QString, plain);
    QVERIFY(!stored.isEmpty());
    QString loose;
    QCOMPARE(DeCrypt(stored, loose), checkAccepts);
    QString back = QStringLiteral("before");
    QCOMPARE(QlDeCryptOlderValue(stored, back), accepted);
    QCOMPARE(back, plain);
}

QTEST_GUILESS_MAIN(TestStoredCipher)
#include "tst_storedcipher.moc"
