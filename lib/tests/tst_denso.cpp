// SPDX-License-Identifier: LicenseRef-Proprietary
#include "denso.h"
#include "qlcp1252.h"

#include <QDate>
#include <QLocale>
#include <QTest>

// Exercises TDenso's text protocol with literal frames and no device attached: building commands,
// checking checksums, splitting replies and decoding them into a TResponse. The table-driven tests
// come in pairs, where the _data function fills named columns and its partner fetches them by the
// same names and types, once per row. Some rows spell out their checksum digits and others get
// them from a helper that does not call the codec, so an error in the codec's sum cannot confirm
// itself. Tests build their own TDenso and TResponse objects; the state they share is Qt's default
// locale, which is restored after each run.
Q_DECLARE_METATYPE(TCommand)

namespace {

// The checksum written out independently of the codec: the sum of the
// Windows-1252 bytes from "<" through ")" as three digits, then ">".
QString framed(const QString &body)
{
    // For "<10D()" the sum is 60+49+48+68+40+41 = 306, and 306 % 256 = 50, which gives
    // "<10D()050>".
    int sum = 0;
    // Plain char may be signed, so without the uchar cast a byte such as 0x80 could count as -128
    // instead of 128.
    for (const char byte : QlCp1252::fromUnicode(body))
        sum += uchar(byte);
    // arg() applies to the literal alone, before the concatenation, so a percent sign in the body
    // would not be taken for a placeholder. The body must already end in ")", because nothing here
    // adds it.
    return body + QStringLiteral("%1>").arg(sum % 256, 3, 10, QLatin1Char('0'));
}

// 21 fields of 8 characters: "#nn:" and the density with two decimals.
QString stepPayload(const QList<QString> &values)
{
    // The list needs at least 21 entries of exactly 4 characters each; a longer or shorter one
    // would shift every later field off its 8-character boundary.
    QString data;
    for (int i = 0; i < 21; ++i)
        data += QStringLiteral("#%1:").arg(i + 1, 2, 10, QLatin1Char('0')) + values.at(i);
    return data;
}

} // namespace

class TestDenso : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test run, including one that failed and returned early, so the
    // German locale set by one test cannot leak into the next.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void generateCmd_data();
    void generateCmd();
    void scanTypeGoesIntoCommands();
    void intToDensnum_data();
    void intToDensnum();
    void checkResponse_data();
    void checkResponse();
    void splitResponse();
    void commEvent_data();
    void commEvent();
    void commEventUnderGermanLocale();
    void stepsReply_data();
    void stepsReply();
    void badChecksumLeavesResponse();
    void directPortMethodsNeverConnect();
};

void TestDenso::generateCmd_data()
{
    // Column cells are stored as QVariant, which is why TCommand needs the metatype declaration
    // above.
    QTest::addColumn<TCommand>("cmd");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dcGetSteps") << dcGetSteps << "<10D()050>\r\n";
    QTest::newRow("dcGetFeatures") << dcGetFeatures << "<10K()057>\r\n";
    QTest::newRow("dcSoftRev") << dcSoftRev << "<10V()068>\r\n";
    QTest::newRow("dcBattery") << dcBattery << "<10B()048>\r\n";
    QTest::newRow("dcLock") << dcLock << "<10S()065>\r\n";
    QTest::newRow("dcUnlock") << dcUnlock << "<10L()058>\r\n";
    QTest::newRow("dcLastDens") << dcLastDens << "<10M()059>\r\n";
    // The commands from here on have no frame to send, and an empty string is the expected answer.
    QTest::newRow("dcError") << dcError << "";
    QTest::newRow("dcRevDate") << dcRevDate << "";
    QTest::newRow("dcswitchOff") << dcswitchOff << "";
    QTest::newRow("dcDmin") << dcDmin << "";
}

void TestDenso::generateCmd()
{
    QFETCH(TCommand, cmd);
    QFETCH(QString, expected);
    TDenso denso;
    QCOMPARE(denso.GenerateCmd(cmd), expected);
    // chopped(2) drops the CR LF, so the generated command must also pass the codec's own check as
    // a bare frame.
    if (!expected.isEmpty())
        QVERIFY(TDenso::CheckResponse(expected.chopped(2)));
}

void TestDenso::scanTypeGoesIntoCommands()
{
    TDenso denso;
    QCOMPARE(denso.ComPort(), 2);
    QCOMPARE(denso.ScanType(), QStringLiteral("10"));
    // The scan type is part of the summed text: "5" is 4 higher than "1", so the checksum moves
    // from 050 to 054.
    denso.SetScanType(QStringLiteral("50"));
    QCOMPARE(denso.GenerateCmd(dcGetSteps), QStringLiteral("<50D()054>\r\n"));

    QString frame = QStringLiteral("<10M(1.23)");
    // Completes the frame in place, adding the three digits, ">" and CR LF. The bytes here add up
    // to 511, and 511 % 256 = 255, the largest value the field can hold.
    TDenso::CalcCheckSum(frame);
    QCOMPARE(frame, QStringLiteral("<10M(1.23)255>\r\n"));
}

void TestDenso::intToDensnum_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << "000";
    QTest::newRow("5") << 5 << "005";
    QTest::newRow("50") << 50 << "050";
    QTest::newRow("255") << 255 << "255";
    // Three digits is a minimum width, not a limit: a longer number keeps all its digits.
    QTest::newRow("1000") << 1000 << "1000";
}

void TestDenso::intToDensnum()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(TDenso::IntToDensnum(n), expected);
}

void TestDenso::checkResponse_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("ok");
    QTest::newRow("command") << "<10D()050>" << true;
    QTest::newRow("with CR LF") << "<10D()050>\r\n" << true;
    // The ">" in the garbage must not end the frame; both the search for the end and the sum begin
    // at "<".
    QTest::newRow("garbage before <") << "xy>z<10M(1.23)255>" << true;
    // The transmitted number is itself reduced modulo 256 before the comparison, so 306 matches
    // 50.
    QTest::newRow("306 is 50 modulo 256") << "<10D()306>" << true;
    QTest::newRow("wrong sum") << "<10D()051>" << false;
    QTest::newRow("no <") << "10D()050>" << false;
    QTest::newRow("no >") << "<10D()050" << false;
    QTest::newRow("no checksum digits") << "<10V(1)>" << false;
    QTest::newRow("empty") << "" << false;
    // Without ")" the sum stops at the last character, so no checksum digits
    // follow it.
    QTest::newRow("no )") << "<10D(050>" << false;
    // A character outside ASCII counts with its Windows-1252 code (0x80 for €).
    QTest::newRow("euro sign") << QStringLiteral("<10V(\u20AC)196>") << true;
    // Summing the code point 0x20AC (8364) instead of the byte 128 would give 8688, and 8688 % 256
    // = 240.
    QTest::newRow("euro sign, Unicode sum") << QStringLiteral("<10V(\u20AC)240>") << false;
}

void TestDenso::checkResponse()
{
    QFETCH(QString, frame);
    QFETCH(bool, ok);
    QCOMPARE(TDenso::CheckResponse(frame), ok);
}

void TestDenso::splitResponse()
{
    QString devType, data, letter;
    TDenso::SplitResponse(QStringLiteral("junk<10K(#03:0.19)123>"), devType, data, letter);
    QCOMPARE(devType, QStringLiteral("10"));
    QCOMPARE(letter, QStringLiteral("K"));
    QCOMPARE(data, QStringLiteral("#03:0.19"));

    // The same three strings are reused on purpose, so each call has to overwrite what the
    // previous one left.
    TDenso::SplitResponse(QStringLiteral("<10D()050>"), devType, data, letter);
    QCOMPARE(letter, QStringLiteral("D"));
    QVERIFY(data.isEmpty());

    // Too short for a payload: nothing, and no out-of-range read.
    TDenso::SplitResponse(QStringLiteral("<1>"), devType, data, letter);
    // The device type is simply the two characters after "<", even when one of them is the closing
    // ">". The letter still held "D" from the call before and must be cleared.
    QCOMPARE(devType, QStringLiteral("1>"));
    QVERIFY(letter.isEmpty());
    QVERIFY(data.isEmpty());
}

void TestDenso::commEvent_data()
{
    QTest::addColumn<QString>("frame");
    // True means the frame passed its checksum, not that its payload was usable: an unreadable
    // version or date still returns true, with the kind dcError.
    QTest::addColumn<bool>("result");
    QTest::addColumn<TCommand>("kind");
    QTest::addColumn<int>("value");   // Value, or the day number for dcRevDate

    // Densities in M replies are stored in ten-thousandths, so 1.23 becomes 12300; an unreadable
    // one becomes -1 while the kind stays dcLastDens.
    QTest::newRow("M 1.23") << "<10M(1.23)255>" << true << dcLastDens << 12300;
    QTest::newRow("M comma") << framed("<10M(1,23)") << true << dcLastDens << 12300;
    QTest::newRow("M no reading") << framed("<10M(-.--)") << true << dcLastDens << -1;
    // 0.12345 is 1234.5 ten-thousandths and goes to the even 1234, while 0.12355 is 1235.5 and
    // goes to 1236. Anything past the half, as in 0.123451, rounds up.
    QTest::newRow("M half to even down") << framed("<10M(0.12345)") << true << dcLastDens << 1234;
    QTest::newRow("M half to even up") << framed("<10M(0.12355)") << true << dcLastDens << 1236;
    QTest::newRow("M above half") << framed("<10M(0.123451)") << true << dcLastDens << 1235;
    QTest::newRow("M blanks") << framed("<10M( 2.5 )") << true << dcLastDens << 25000;
    QTest::newRow("M not a number") << framed("<10M(abc)") << true << dcLastDens << -1;
    // 999999.0 would be 9999990000 ten-thousandths, more than a 32-bit integer holds, so it counts
    // as no reading.
    QTest::newRow("M too large") << framed("<10M(999999.0)") << true << dcLastDens << -1;
    // Only the field marked #03 is used, and in hundredths: 0.19 becomes 19. The other fields are
    // there to catch a wrong pick.
    QTest::newRow("K") << "<10K(#01:0.10#02:0.20#03:0.19#04:1.00)061>" << true << dcDmin << 19;
    QTest::newRow("K comma") << framed("<10K(#03:0,29)") << true << dcDmin << 29;
    QTest::newRow("K no marker") << framed("<10K(#01:0.10)") << true << dcDmin << -1;
    QTest::newRow("K marker at end") << framed("<10K(#03:)") << true << dcDmin << -1;
    QTest::newRow("V 1") << "<10V(1)117>" << true << dcSoftRev << 1;
    QTest::newRow("V 205") << framed("<10V(205)") << true << dcSoftRev << 205;
    QTest::newRow("V letter") << "<10V(a)165>" << true << dcError << 0;
    QTest::newRow("V decimal") << framed("<10V(1.5)") << true << dcError << 0;
    QTest::newRow("V empty") << "<10V()068>" << true << dcError << 0;
    // Dates are day numbers with day 0 on 30 December 1899, so 24 December 2003 is 37979.
    QTest::newRow("U") << "<10U(24.12.2003)045>" << true << dcRevDate << 37979;
    QTest::newRow("U other separators") << framed("<10U(24/12/2003)") << true << dcRevDate << 37979;
    QTest::newRow("U 31 February") << framed("<10U(31.02.2003)") << true << dcError << 0;
    QTest::newRow("U letters") << framed("<10U(xx.12.2003)") << true << dcError << 0;
    QTest::newRow("U short") << framed("<10U(24.12)") << true << dcError << 0;
    QTest::newRow("unknown letter") << "<10X()070>" << true << dcError << 0;
    QTest::newRow("K command echo, other device") << framed("<50K(#03:0.25)") << true << dcDmin << 25;
    QTest::newRow("bad checksum") << "<10M(1.23)254>" << false << dcError << 0;
    QTest::newRow("garbage only") << "hello" << false << dcError << 0;
}

void TestDenso::commEvent()
{
    QFETCH(QString, frame);
    QFETCH(bool, result);
    QFETCH(TCommand, kind);
    QFETCH(int, value);

    TDenso denso;
    TResponse response;
    // No row expects dcBattery, so a kind left untouched fails the comparison below.
    response.Kind = dcBattery;   // CommEvent must set the kind in every case
    QCOMPARE(denso.CommEvent(response, frame), result);
    QCOMPARE(response.Kind, kind);
    // The value column means something different per kind, and for dcError it is a filler that is
    // not compared.
    if (kind == dcRevDate)
        QCOMPARE(response.Date, double(value));
    else if (kind != dcError)
        QCOMPARE(response.Value, value);
}

void TestDenso::commEventUnderGermanLocale()
{
    // The frames carry a point whatever the user's locale says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TDenso denso;
    TResponse response;
    QVERIFY(denso.CommEvent(response, QStringLiteral("<10M(1.23)255>")));
    QCOMPARE(response.Kind, dcLastDens);
    QCOMPARE(response.Value, 12300);
    QVERIFY(denso.CommEvent(response, framed(QStringLiteral("<10K(#03:0.29)"))));
    QCOMPARE(response.Value, 29);
}

void TestDenso::stepsReply_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<QList<int>>("expected");

    QList<QString> values;
    QList<int> expected;
    for (int i = 1; i <= 21; ++i) {
        // Steps of 15 hundredths make every field different, so a swapped or shifted field shows
        // up. Field 1 is 25 ("0.25") and field 21 is 325 ("3.25").
        const int hundredths = 10 + 15 * i;   // 0.25 ... 3.25
        values << QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        expected << hundredths;
    }
    QTest::newRow("21 steps") << stepPayload(values) << expected;

    QList<QString> commas = values;
    for (QString &v : commas)
        v.replace(QLatin1Char('.'), QLatin1Char(','));
    QTest::newRow("decimal commas") << stepPayload(commas) << expected;

    // 0.29 must be 29: read from the text, not through a double.
    QList<QString> tricky = values;
    QList<int> trickyExpected = expected;
    tricky[0] = QStringLiteral("0.29");
    trickyExpected[0] = 29;
    // In binary floating point 1.15 * 100 falls just under 115, so truncating it would give 114.
    tricky[1] = QStringLiteral("1.15");
    trickyExpected[1] = 115;
    // A field without a number yields -1 for itself only; the fields after it must still decode to
    // their usual values.
    tricky[2] = QStringLiteral("-.--");
    trickyExpected[2] = -1;
    tricky[3] = QStringLiteral("x.yz");
    trickyExpected[3] = -1;
    QTest::newRow("exact decimals and bad fields") << stepPayload(tricky) << trickyExpected;

    // A payload that stops after 3 fields: the rest have no value.
    QList<int> shortExpected(21, -1);
    shortExpected[0] = 25;
    shortExpected[1] = 40;
    shortExpected[2] = 55;
    // 24 characters are exactly three 8-character fields.
    QTest::newRow("short payload") << stepPayload(values).left(24) << shortExpected;
}

void TestDenso::stepsReply()
{
    QFETCH(QString, data);
    QFETCH(QList<int>, expected);

    TDenso denso;
    TResponse response;
    response.Steps[0] = 777;   // the base density stays as it was
    QVERIFY(denso.CommEvent(response, framed(QStringLiteral("<10D(") + data + QLatin1Char(')'))));
    QCOMPARE(response.Kind, dcGetSteps);
    QCOMPARE(response.Steps[0], int16_t(777));
    // Steps is indexed by the field number, 1 to 21, while the expected list starts at 0, hence
    // the offset. The cast gives both sides the type int that QCOMPARE compares.
    for (int i = 1; i <= 21; ++i)
        QCOMPARE(int(response.Steps[i]), expected.at(i - 1));
}

void TestDenso::badChecksumLeavesResponse()
{
    TDenso denso;
    TResponse response;
    response.Kind = dcDmin;
    response.Value = 42;
    // The correct checksum is 705 % 256 = 193, so 000 is rejected. The payload itself is well
    // formed, which shows that it is not decoded before the check: only the kind changes.
    QVERIFY(!denso.CommEvent(response, QStringLiteral("<10K(#03:0.19)000>")));
    QCOMPARE(response.Kind, dcError);
    QCOMPARE(response.Value, 42);
}

void TestDenso::directPortMethodsNeverConnect()
{
    TDenso denso;
    QVERIFY(!denso.Connected());
    QVERIFY(!denso.Connect());
    // The name follows the port number, which starts at 2 and is changed by SetComPort without any
    // connection.
    QCOMPARE(denso.PortName(), QStringLiteral("COM2"));
    denso.SetComPort(3);

    TResponse response;
    response.Kind = dcSoftRev;
    response.Value = 7;
    // Sending without a connection must leave the response as the caller filled it.
    denso.SendCommand(dcGetSteps, response);
    QVERIFY(!denso.Connected());
    QCOMPARE(denso.PortName(), QStringLiteral("COM3"));
    QCOMPARE(response.Kind, dcSoftRev);
    QCOMPARE(response.Value, 7);

    int32_t port = 4;
    denso.SearchScanner(port);
    // The port number goes in by reference and must come back unchanged when no scanner is found.
    QCOMPARE(port, 4);
    // Starts non-empty so that the test can tell a cleared string from one left alone.
    QString line = QStringLiteral("x");
    denso.RecvString(line);
    QVERIFY(line.isEmpty());
}

// Runs on QCoreApplication, so no display is needed. The moc output has to be included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDenso)
#include "tst_denso.moc"
