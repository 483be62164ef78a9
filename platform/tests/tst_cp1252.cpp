// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlcp1252.h"

#include <QTest>

// Checks the conversion between code page 1252 bytes and QString in both directions, together with
// canEncode(), which must tell whether a text survives the trip. Qt Test runs each _data slot
// first and then its test slot once per row, so the tables hold the cases and the slots hold the
// checks. Single bytes and the sweep over all 256 values cover the lossless side; the last pair
// covers text that has no byte and comes out as question marks.
class TestCp1252 : public QObject
{
    Q_OBJECT

private slots:
    void byteToCharacter_data();
    void byteToCharacter();
    void allBytesRoundTrip();
    void everyByteMapsToADistinctCharacter();
    void text_data();
    void text();
    void unencodableBecomesQuestionMark_data();
    void unencodableBecomesQuestionMark();
};

void TestCp1252::byteToCharacter_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    QTest::newRow("A") << 0x41 << 0x41;
    QTest::newRow("NUL") << 0x00 << 0x00;
    QTest::newRow("euro") << 0x80 << 0x20AC;
    QTest::newRow("low quote") << 0x82 << 0x201A;
    QTest::newRow("S caron") << 0x8A << 0x0160;
    QTest::newRow("en dash") << 0x96 << 0x2013;
    QTest::newRow("trade mark") << 0x99 << 0x2122;
    QTest::newRow("Y diaeresis") << 0x9F << 0x0178;
    // A byte without a character of its own becomes the control code of the same value: 0x81 gives
    // U+0081 and can be turned back.
    QTest::newRow("undefined 81") << 0x81 << 0x81;
    QTest::newRow("undefined 8D") << 0x8D << 0x8D;
    QTest::newRow("undefined 8F") << 0x8F << 0x8F;
    QTest::newRow("undefined 90") << 0x90 << 0x90;
    QTest::newRow("undefined 9D") << 0x9D << 0x9D;
    QTest::newRow("nbsp") << 0xA0 << 0xA0;
    QTest::newRow("A umlaut") << 0xC4 << 0xC4;
    QTest::newRow("o umlaut") << 0xF6 << 0xF6;
    QTest::newRow("sharp s") << 0xDF << 0xDF;
    QTest::newRow("y diaeresis") << 0xFF << 0xFF;
}

void TestCp1252::byteToCharacter()
{
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    // Count first, then the fill byte: the row NUL gives an array of size 1 holding a zero byte,
    // not an empty array.
    const QByteArray bytes(1, char(byte));
    const QString text = QlCp1252::toUnicode(bytes);
    QCOMPARE(text.size(), 1);
    QCOMPARE(int(text.at(0).unicode()), codePoint);
    QCOMPARE(QlCp1252::fromUnicode(text), bytes);
    QVERIFY(QlCp1252::canEncode(text));
}

void TestCp1252::allBytesRoundTrip()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = QlCp1252::toUnicode(all);
    QCOMPARE(text.size(), 256);
    QVERIFY(QlCp1252::canEncode(text));
    QCOMPARE(QlCp1252::fromUnicode(text), all);
}

void TestCp1252::everyByteMapsToADistinctCharacter()
{
    QSet<char16_t> seen;
    for (int b = 0; b < 256; ++b) {
        const QString c = QlCp1252::toUnicode(QByteArray(1, char(b)));
        // If two bytes shared a character, fromUnicode() could not give both of them back.
        QVERIFY2(!seen.contains(c.at(0).unicode()), qPrintable(QString::number(b, 16)));
        seen.insert(c.at(0).unicode());
    }
}

void TestCp1252::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("umlauts") << QStringLiteral("Größe Übung Äpfel")
                             << QByteArray("Gr\xF6\xDF" "e \xDC" "bung \xC4pfel");
    QTest::newRow("euro amount") << QStringLiteral("12,50 €") << QByteArray("12,50 \x80");
    // The literal is split after \x84 because a hex escape takes in all hex digits that follow,
    // and the F of Film is one.
    QTest::newRow("quotes") << QStringLiteral("„Film“ – ‚ok‘")
                            << QByteArray("\x84" "Film\x93 \x96 \x82ok\x91");
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestCp1252::text()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QlCp1252::fromUnicode(text), bytes);
    QCOMPARE(QlCp1252::toUnicode(bytes), text);
    QVERIFY(QlCp1252::canEncode(text));
}

void TestCp1252::unencodableBecomesQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("cyrillic") << QStringLiteral("aЖb") << QByteArray("a?b");
    // Byte 0x80 stands for the euro sign, so the character U+0080 has no byte left.
    QTest::newRow("C1 control with a mapped byte") << QString(QChar(0x80)) << QByteArray("?");
    QTest::newRow("C1 control 9F") << QString(QChar(0x9F)) << QByteArray("?");
    QTest::newRow("CJK") << QStringLiteral("漢字") << QByteArray("??");
    // The two UTF-16 units of a surrogate pair give one question mark, not two.
    QTest::newRow("emoji is one character") << QStringLiteral("x😀y") << QByteArray("x?y");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
}

void TestCp1252::unencodableBecomesQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(QlCp1252::fromUnicode(text), bytes);
    QVERIFY(!QlCp1252::canEncode(text));
}

QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
