// SPDX-License-Identifier: LicenseRef-Proprietary
#include "densolink.h"
#include "denso.h"
#include "qlexception.h"
#include "qlexchange.h"
#include "qlmodulemsg.h"
#include "qlregistry.h"
#include "qltestdenso.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// Settings key holding the per-port device overrides: value COM3Device, for example, replaces the
// default path of port 3. The tests share this key within one process, so each one that writes a
// value also deletes it.
const QString GlobalKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\Global");
// Key of the list of folders still to be removed: values TDN1, TDN2 and so on hold scrambled
// paths, and TDC holds how many entries are to be looked at.
const QString TempDirKey = QStringLiteral("\\Software\\Tarnvik\\Quillane30\\MT");

// A report page of protocol 2 as the instrument prints it: one line per
// step, CR LF, a form feed at the end.
QByteArray reportPage(const QMap<int, QString> &steps)
{
    // QMap iterates in ascending key order, so the step lines come out numerically whatever order
    // the steps were inserted in.
    QByteArray page = "Density report\r\n";
    for (auto it = steps.cbegin(); it != steps.cend(); ++it)
        page += "step " + QByteArray::number(it.key()) + " = " + it.value().toLatin1() + "\r\n";
    // The form feed is what completes a page for the link; without it the text would just stay in
    // the receive buffer.
    return page + "\f";
}

// Gives a complete page of readings, steps 1 to 21. A test then changes or removes single entries
// to get its special case.
QMap<int, QString> allSteps(const QString &value)
{
    QMap<int, QString> steps;
    for (int i = 1; i <= 21; ++i)
        steps.insert(i, value);
    return steps;
}

// Both frames end in a three-digit checksum: the sum of the character codes from "<" to ")" modulo
// 256. For the step frame that is 8521, and 8521 - 33 * 256 = 73, written as 073.
const QString StepFrame025 = QStringLiteral(
    "<50D(#01:0.25#02:0.25#03:0.25#04:0.25#05:0.25#06:0.25#07:0.25#08:0.25#09:0.25#10:0.25"
    "#11:0.25#12:0.25#13:0.25#14:0.25#15:0.25#16:0.25#17:0.25#18:0.25#19:0.25#20:0.25#21:0.25)"
    "073>");
// Carries the reading of step 1 under the number #03. Its character codes add up to 706, and 706 -
// 2 * 256 = 194.
const QString BaseFrame025 = QStringLiteral("<50K(#03:0.25)194>");

// Replaces the whole list, so entries of an earlier test can't leak in. The count is passed
// separately because a test may need it to be larger than the number of paths. QVERIFY returns
// from this helper alone: after a failure here the test is marked failed, but the calling function
// carries on.
void writeTempDirList(const QStringList &paths, int count)
{
    QlRegistry reg;
    QVERIFY(reg.openKey(TempDirKey, true));
    for (const QString &name : reg.valueNames())
        reg.deleteValue(name);
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY(reg.writeString(QStringLiteral("TDN%1").arg(i + 1),
                                TDensoLink::ScrambleTempDir(paths.at(i))));
    QVERIFY(reg.writeInteger(QStringLiteral("TDC"), count));
}

} // namespace

// Qt Test runs the private slots in declaration order in one process, each with its own link
// object. What they share is the settings, the environment variables and the default locale, so a
// test that changes one of these has to put it back.
class TestDensoLink : public QObject
{
    Q_OBJECT

private:
    // Root of the files the tests create, settings included. It is deleted together with the test
    // object.
    QTemporaryDir m_home;

private slots:
    void initTestCase();
    void cleanup();

    void defaults();
    void devicePathSetting();
    void serialDevicesInFolder();
    void protocol1JoinsReceptions();
    void protocol1TakesEveryFrame();
    void partialFrameGoesAfterSilence();
    void framesReachTargetOnePerTick();
    void framesWithoutTargetAreDropped();
    void otherProtocolIgnoresData();
    void protocol2PageGivesTwoFrames();
    void protocol2PageUnderGermanLocale();
    void protocol2Pages_data();
    void protocol2Pages();
    void protocol2BadStepNumber();
    void reopenKeepsBufferClearsLines();
    void sendWithoutPortDoesNothing();
    void serialRoundTrip();
    void serialFraming();
    void openFailsForMissingDevice();
    void tempDirsAllGone();
    void tempDirNotRemovableStaysListed();
    void addPendingTempDirScrambles();
    void leftWorkFoldersRemovedAtStart();
};

// Runs once before the first test. It must redirect the settings before a registry object is used,
// or the tests would read and change the settings of the user running them.
void TestDensoLink::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
}

// Runs after each test, also after one that failed and returned early, so the German locale set in
// one test can't reach the next.
void TestDensoLink::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// The intervals are in milliseconds. A fresh link has no port open and no pacing timer running;
// both start on demand.
void TestDensoLink::defaults()
{
    TDensoLink link;
    QCOMPARE(link.timer1Interval(), 1000);
    QCOMPARE(link.clearBufferInterval(), 1000);
    QCOMPARE(link.readerProtocol(), 1);
    QCOMPARE(link.portName(), QStringLiteral("COM2"));
    QVERIFY(!link.isPortOpen());
    QVERIFY(!link.isTimer1Active());
}

// Port n maps to /dev/ttyS(n-1), so 1 gives ttyS0 and 4 gives ttyS3, unless a COMnDevice setting
// names another device. Port 0 has no device and gives an empty path.
void TestDensoLink::devicePathSetting()
{
    QCOMPARE(TDensoLink::DevicePath(1), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(TDensoLink::DevicePath(4), QStringLiteral("/dev/ttyS3"));
    QVERIFY(TDensoLink::DevicePath(0).isEmpty());

    QlRegistry reg;
    QVERIFY(reg.openKey(GlobalKey, true));
    QVERIFY(reg.writeString(QStringLiteral("COM3Device"), QStringLiteral("/dev/ttyUSB0")));
    QCOMPARE(TDensoLink::DevicePath(3), QStringLiteral("/dev/ttyUSB0"));
    // The override of port 3 must not affect its neighbour, which still gets the default path.
    QCOMPARE(TDensoLink::DevicePath(2), QStringLiteral("/dev/ttyS1"));
    reg.deleteValue(QStringLiteral("COM3Device"));

    TDensoLink link;
    link.setPortNumber(4);
    QCOMPARE(link.portName(), QStringLiteral("COM4"));
}

// The USB and modem-class devices of a folder, a link to a
// pseudo-terminal among them; other entries stay out.
void TestDensoLink::serialDevicesInFolder()
{
    // Plain files are enough here, because the entries are picked by name and not by opening them
    // as devices.
    QTemporaryDir dev;
    QVERIFY(dev.isValid());
    for (const char *name : {"ttyUSB1", "ttyACM0", "ttyS0", "tty1", "null"}) {
        QFile file(dev.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A folder whose name fits the pattern must still be left out.
    QVERIFY(QDir(dev.path()).mkdir(QStringLiteral("ttyUSBdir")));
    // The link is listed under its own name, although its target tty1 is not listed itself.
    QVERIFY(QFile::link(dev.filePath(QStringLiteral("tty1")), dev.filePath(QStringLiteral("ttyUSB9"))));
    // Full paths in name order: ttyACM0 comes first although ttyUSB1 was created before it.
    QCOMPARE(QlSerialDevicesIn(dev.path()),
             (QStringList{dev.filePath(QStringLiteral("ttyACM0")), dev.filePath(QStringLiteral("ttyUSB1")),
                          dev.filePath(QStringLiteral("ttyUSB9"))}));
}

void TestDensoLink::protocol1JoinsReceptions()
{
    TDensoLink link;
    link.ComPort1RxChar("<abc");
    QVERIFY(link.receivedLines().isEmpty());
    QCOMPARE(link.receiveBuffer(), QByteArray("<abc"));
    // The pacing timer starts with the first complete frame; a partial one doesn't start it.
    QVERIFY(!link.isTimer1Active());

    // This piece closes the waiting frame: "<abc" and "def>" give "<abcdef>". The CR LF between
    // frames is thrown away, and "<x" waits for its end.
    link.ComPort1RxChar("def>\r\n<x");
    QCOMPARE(link.receivedLines(), QStringList{QStringLiteral("<abcdef>")});
    QCOMPARE(link.receiveBuffer(), QByteArray("<x"));
    QVERIFY(link.isTimer1Active());
}

// One reception can hold several frames, and all complete ones must be queued at once. If just the
// first were taken, the second would be stuck until the instrument sent something more.
void TestDensoLink::protocol1TakesEveryFrame()
{
    TDensoLink link;
    link.ComPort1RxChar("<10M(1.23)255>\r\n<10V(1)117>\r\n<1");
    QCOMPARE(link.receivedLines(),
             (QStringList{QStringLiteral("<10M(1.23)255>"), QStringLiteral("<10V(1)117>")}));
    QCOMPARE(link.receiveBuffer(), QByteArray("<1"));
    QVERIFY(link.isTimer1Active());

    // The rest of the third frame completes it, with nothing else arriving.
    link.ComPort1RxChar("0K()057>");
    QCOMPARE(link.receivedLines().size(), 3);
    QCOMPARE(link.receivedLines().at(2), QStringLiteral("<10K()057>"));
    QVERIFY(link.receiveBuffer().isEmpty());
}

void TestDensoLink::partialFrameGoesAfterSilence()
{
    TDensoLink link;
    // The first interval paces the frames, the second is the silence after which an unfinished
    // frame is dropped. The long first one keeps "<a>" in the queue while the 50 ms run out, so
    // that it can be checked afterwards.
    link.setTimerIntervals(1000, 50);
    link.ComPort1RxChar("<a><10M(1.");
    QCOMPARE(link.receiveBuffer(), QByteArray("<10M(1."));
    QVERIFY(link.isClearBufferTimerActive());
    // QTRY_VERIFY runs the event loop while it waits; without that the silence timer could not
    // fire.
    QTRY_VERIFY(!link.isClearBufferTimerActive());
    QVERIFY(link.receiveBuffer().isEmpty());
    // Complete frames are not touched.
    QCOMPARE(link.receivedLines(), QStringList{QStringLiteral("<a>")});

    // The next frame is read on its own, not behind the broken one.
    link.ComPort1RxChar("<10V(1)117>");
    // Had the broken text stayed, the last entry would be "<10M(1.<10V(1)117>".
    QCOMPARE(link.receivedLines().last(), QStringLiteral("<10V(1)117>"));

    // The same for half a report page.
    link.setReaderProtocol(2);
    // Has no form feed, so it is an unfinished page, and the same silence of 50 ms clears it.
    link.ComPort1RxChar("step 1 = 0.25\r\nstep 2 =");
    QTRY_VERIFY(link.receiveBuffer().isEmpty());
}

void TestDensoLink::framesReachTargetOnePerTick()
{
    // Declared before the link, so it is destroyed after it and the pointer returned by the
    // provider stays valid for the life of the link.
    TQlMessageCatcher window;
    TDensoLink link;
    // The pacing timer waits a day here: only the ticks the test gives send.
    link.setTimerIntervals(24 * 3600 * 1000, 200);
    // The link gets a function that returns the window, not the window itself, so the target can
    // change while the link is in use.
    link.setTargetProvider([&window] { return &window; });

    // A byte outside ASCII travels as its Windows-1252 code.
    const QStringList frames{QStringLiteral("<10M(1.23)255>"), QStringLiteral("<10V(1)117>"),
                             QStringLiteral("<10X(\u00E9)x>")};
    link.ComPort1RxChar("<10M(1.23)255><10V(1)117>");
    // The hex escape ends at ")", which is no hex digit, so this is the single byte 0xE9. It is
    // queued as U+00E9 and must leave as the same byte again.
    link.ComPort1RxChar("<10X(\xE9)x>");
    QCOMPARE(link.receivedLines(), frames);
    QVERIFY(link.isTimer1Active());
    // Pending events are handled before counting, so that a frame posted too early would show up
    // here.
    QCoreApplication::processEvents();
    QCOMPARE(window.frames.size(), 0);   // nothing leaves before the first tick

    // The tick is called directly, which makes the count exact. Three frames need four ticks:
    // three that send and one that finds the queue empty.
    for (int i = 0; i < 3; ++i) {
        link.Timer1Timer();
        QCoreApplication::processEvents();
        QCOMPARE(window.frames.size(), i + 1);   // one frame per tick
        const TQlMessageCatcher::Frame &f = window.frames.at(i);
        QCOMPARE(f.message, uint32_t(WM_DENSO));
        QCOMPARE(f.wParam, intptr_t(0));
        QCOMPARE(f.data, TDenso::ToWire(frames.at(i)));
        // Still active after the third tick, although that tick sent the last frame.
        QVERIFY(link.isTimer1Active());
    }
    // The tick after the last frame finds the queue empty and stops.
    link.Timer1Timer();
    QVERIFY(!link.isTimer1Active());
    QCoreApplication::processEvents();
    QCOMPARE(window.frames.size(), 3);

    // The timer itself gives the ticks.
    TQlMessageCatcher other;
    TDensoLink paced;
    paced.setTimerIntervals(1, 200);
    paced.setTargetProvider([&other] { return &other; });
    paced.ComPort1RxChar("<10M(1.23)255><10V(1)117>");
    // With a 1 ms interval two frames take a few milliseconds; the 10 seconds are just room for a
    // slow machine.
    QTRY_COMPARE_WITH_TIMEOUT(other.frames.size(), 2, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!paced.isTimer1Active(), 10000);
    QCOMPARE(other.frames.at(1).data, TDenso::ToWire(frames.at(1)));
}

void TestDensoLink::framesWithoutTargetAreDropped()
{
    TDensoLink link;
    link.setTimerIntervals(20, 20);
    // The provider lambda captures this variable by reference, so the assignment further down
    // changes the target without a new provider being set.
    QObject *target = nullptr;
    link.setTargetProvider([&target] { return target; });
    link.ComPort1RxChar("<a>");
    link.ComPort1RxChar("<b>");
    QCOMPARE(link.receivedLines().size(), 2);
    // With a null target the ticks still take frames off the queue and discard them. Otherwise a
    // window opened later would be flooded with old readings.
    QTRY_VERIFY(link.receivedLines().isEmpty());
    QTRY_VERIFY(!link.isTimer1Active());

    // A window that opens later gets only what arrives from then on.
    TQlMessageCatcher window;
    target = &window;
    link.ComPort1RxChar("<c>");
    QTRY_COMPARE(window.frames.size(), 1);
    QCOMPARE(window.frames.at(0).data, QByteArray("<c>"));
}

// Text that is valid for protocol 1 and for protocol 2 is sent together. Under number 3 neither is
// queued, and nothing is left in the buffer that could be read after a change of protocol.
void TestDensoLink::otherProtocolIgnoresData()
{
    TDensoLink link;
    link.setReaderProtocol(3);
    link.ComPort1RxChar("<10V(1)117>" + reportPage(allSteps(QStringLiteral("0.25"))));
    QVERIFY(link.receivedLines().isEmpty());
    QVERIFY(link.receiveBuffer().isEmpty());
}

void TestDensoLink::protocol2PageGivesTwoFrames()
{
    TDensoLink link;
    link.setReaderProtocol(2);
    const QByteArray page = reportPage(allSteps(QStringLiteral("0.25")));
    // The page arrives in two pieces; nothing happens before the form feed.
    link.ComPort1RxChar(page.left(40));
    QVERIFY(link.receivedLines().isEmpty());
    link.ComPort1RxChar(page.mid(40) + "\r\n");
    // One page gives two frames, the step readings first and then the base value taken from step
    // 1.
    QCOMPARE(link.receivedLines(), (QStringList{StepFrame025, BaseFrame025}));
    QVERIFY(link.receivedLines().at(0).startsWith(QStringLiteral("<50D(#01:0.25#02:0.25")));
    QVERIFY(link.isTimer1Active());
    // The parsed page has left the buffer; the line end after it stays.
    QCOMPARE(link.receiveBuffer(), QByteArray("  "));

    // The modules read both frames with the codec.
    TDenso denso;
    // One response object serves both calls; each must set the kind and the values anew.
    TResponse response;
    QVERIFY(denso.CommEvent(response, link.receivedLines().at(0)));
    QCOMPARE(response.Kind, dcGetSteps);
    // Steps is indexed from 1, and readings are in hundredths, so 0.25 is 25. The cast is there
    // because QCOMPARE wants both sides to have the same type.
    for (int i = 1; i <= 21; ++i)
        QCOMPARE(response.Steps[i], int16_t(25));
    QVERIFY(denso.CommEvent(response, link.receivedLines().at(1)));
    QCOMPARE(response.Kind, dcDmin);
    QCOMPARE(response.Value, 25);
}

void TestDensoLink::protocol2PageUnderGermanLocale()
{
    // German writes 0,25. The frames must keep the decimal point, and the page must be read with
    // one, whatever the default locale is.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TDensoLink link;
    link.setReaderProtocol(2);
    link.ComPort1RxChar(reportPage(allSteps(QStringLiteral("0.25"))));
    QCOMPARE(link.receivedLines(), (QStringList{StepFrame025, BaseFrame025}));
}

void TestDensoLink::protocol2Pages_data()
{
    // The column names and types must match the QFETCH calls in protocol2Pages.
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QStringList>("expected");

    // An incomplete page gives no frames at all rather than a step frame with a gap.
    QMap<int, QString> noStep21 = allSteps(QStringLiteral("0.25"));
    noStep21.remove(21);
    QTest::newRow("step 21 missing") << reportPage(noStep21) << QStringList();

    // A reading of 0,00 (or one cut to 0 hundredths) is a reading.
    QMap<int, QString> zero = allSteps(QStringLiteral("0.25"));
    zero[1] = QStringLiteral("0.00");
    // 0.004 is cut to 0.00. It must count as present, so a value of 0 can't serve as the mark for
    // a missing step.
    zero[7] = QStringLiteral("0.004");
    // The expected frame is built without its checksum; QlDensoChecksummed appends that and the
    // closing bracket.
    QString zeroSteps = QStringLiteral("<50D(#01:0.00");
    for (int i = 2; i <= 21; ++i)
        zeroSteps += QStringLiteral("#%1:%2").arg(i, 2, 10, QLatin1Char('0'))
                         .arg(i == 7 ? QStringLiteral("0.00") : QStringLiteral("0.25"));
    QTest::newRow("readings of 0")
        << reportPage(zero)
        << QStringList{QlDensoChecksummed(zeroSteps + QLatin1Char(')')),
                       QlDensoChecksummed(QStringLiteral("<50K(#03:0.00)"))};

    // Readings are cut after the second decimal, read from the text; step
    // numbers beyond 21 are ignored; a stray "=" is waited for.
    QMap<int, QString> exact = allSteps(QStringLiteral("1.00"));
    // In binary floating point 0.29 * 100 is slightly below 29 and would be cut to 28. Working on
    // the digits of the text gives 0.29.
    exact[1] = QStringLiteral("0.29");
    // Cut, not rounded: 1.159 gives 1.15 and not 1.16.
    exact[2] = QStringLiteral("1.159");
    exact[3] = QStringLiteral("2");
    // Must neither appear in the frame nor spoil the page.
    exact[22] = QStringLiteral("9.99");
    QByteArray exactPage = reportPage(exact);
    // Puts words between the step number and the "=", which the parser has to skip. Step 14 is not
    // changed, because "step 14 =" doesn't contain "step 4 =".
    exactPage.replace("step 4 =", "step 4 (mean) =");
    QString steps = QStringLiteral("<50D(#01:0.29#02:1.15#03:2.00");
    for (int i = 4; i <= 21; ++i)
        steps += QStringLiteral("#%1:1.00").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("exact readings")
        << exactPage
        << QStringList{QlDensoChecksummed(steps + QLatin1Char(')')), QlDensoChecksummed(QStringLiteral("<50K(#03:0.29)"))};

    // Two pages in one reception are both read, in order.
    const QByteArray twoPages =
        reportPage(allSteps(QStringLiteral("0.25"))) + reportPage(allSteps(QStringLiteral("0.25")));
    // Four frames are expected, steps and base of the first page before those of the second.
    QTest::newRow("two pages")
        << twoPages << QStringList{StepFrame025, BaseFrame025, StepFrame025, BaseFrame025};
}

// Runs once for each data row with a new link, so no row sees the buffer of another.
void TestDensoLink::protocol2Pages()
{
    QFETCH(QByteArray, received);
    QFETCH(QStringList, expected);
    TDensoLink link;
    link.setReaderProtocol(2);
    link.ComPort1RxChar(received);
    QCOMPARE(link.receivedLines(), expected);
    // The page is used up in all rows, including the one where step 21 is missing and no frame
    // results.
    QVERIFY(!link.receiveBuffer().contains('\f'));
}

void TestDensoLink::protocol2BadStepNumber()
{
    TDensoLink link;
    link.setReaderProtocol(2);
    QByteArray bad = reportPage(allSteps(QStringLiteral("0.25")));
    bad.replace("step 5 =", "step five =");
    // The step number can't be read, so the exception comes out of the receive call itself. Steps
    // 1 to 4 were fine by then, yet nothing of the page may be queued.
    QVERIFY_THROWS_EXCEPTION(QlException, link.ComPort1RxChar(bad));
    QVERIFY(link.receivedLines().isEmpty());

    // The damaged page is gone: the next one is read on its own.
    link.ComPort1RxChar(reportPage(allSteps(QStringLiteral("0.25"))));
    QCOMPARE(link.receivedLines(), (QStringList{StepFrame025, BaseFrame025}));
}

// Reopening throws away the queued frames but keeps the unfinished text, even when the device
// can't be opened. Emptying the buffer takes a separate call.
void TestDensoLink::reopenKeepsBufferClearsLines()
{
    TDensoLink link;
    link.setPortNumber(9);   // /dev/ttyS8: not there
    link.ComPort1RxChar("<a><b");
    QCOMPARE(link.receivedLines().size(), 1);
    link.ReopenComPort();
    QVERIFY(link.receivedLines().isEmpty());
    QCOMPARE(link.receiveBuffer(), QByteArray("<b"));
    QVERIFY(!link.isPortOpen());

    link.clearReceiveBuffer();
    QVERIFY(link.receiveBuffer().isEmpty());
}

void TestDensoLink::sendWithoutPortDoesNothing()
{
    TDensoLink link;
    QVERIFY(!link.isPortOpen());
    // No port: nothing to write to, and the caller learns why.
    QCOMPARE(link.SendDensitometerCmd(0), TDensoLink::SendResult::PortClosed);
    // An unknown code is reported as such even with the port closed, so the caller can tell a
    // wrong code from a missing connection.
    QCOMPARE(link.SendDensitometerCmd(3), TDensoLink::SendResult::NotACommand);
    QVERIFY(!link.isPortOpen());
}

void TestDensoLink::serialRoundTrip()
{
    // The test plays the instrument on one end of the pseudo-terminal, while the link opens the
    // other end like a serial device.
    TQlPseudoTerminal pty;
    QVERIFY(pty.isValid());
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(GlobalKey, true));
        // Must be stored before openPort, which finds the device of port 1 through this setting.
        QVERIFY(reg.writeString(QStringLiteral("COM1Device"), pty.slavePath()));
    }

    TQlMessageCatcher window;
    TDensoLink link;
    link.setTimerIntervals(20, 20);
    link.setTargetProvider([&window] { return &window; });
    link.setPortNumber(1);
    QVERIFY(link.openPort());
    QVERIFY(link.isPortOpen());

    // The instrument answers; the frame is queued and reaches the window.
    QVERIFY(pty.write("<10M(1.23)255>\r\n"));
    QTRY_COMPARE(window.frames.size(), 1);
    QCOMPARE(window.frames.at(0).data, QByteArray("<10M(1.23)255>"));

    // Code 3 is no command; code 0 asks for the steps.
    QCOMPARE(link.SendDensitometerCmd(3), TDensoLink::SendResult::NotACommand);
    QCOMPARE(link.SendDensitometerCmd(0), TDensoLink::SendResult::Sent);
    // Ten characters and CR LF make 12 bytes. The codes of "<10D()" add up to 306, and 306 - 256
    // gives the checksum 050. Anything written for code 3 would have come before it.
    QCOMPARE(pty.read(12, 5000), QByteArray("<10D()050>\r\n"));
    // Waits briefly for one more byte and expects none, so exactly one command went out.
    QCOMPARE(pty.read(1, 200), QByteArray());

    link.SendDensitometerCmd(1);
    link.SendDensitometerCmd(2);
    // Code 1 sends K and code 2 sends M, each 12 bytes long and in the order of the calls.
    QCOMPARE(pty.read(24, 5000), QByteArray("<10K()057>\r\n<10M()059>\r\n"));

    // A reset closes and opens the same device again and still receives.
    link.ReopenComPort();
    QVERIFY(link.isPortOpen());
    QVERIFY(pty.write("<10V(1)117>"));
    QTRY_COMPARE(window.frames.size(), 2);
    QCOMPARE(window.frames.at(1).data, QByteArray("<10V(1)117>"));

    link.closePort();
    QVERIFY(!link.isPortOpen());
    QlRegistry reg;
    QVERIFY(reg.openKey(GlobalKey, true));
    // Port 1 goes back to its default path for the tests that follow.
    reg.deleteValue(QStringLiteral("COM1Device"));
}

void TestDensoLink::serialFraming()
{
    TQlPseudoTerminal pty;
    QVERIFY(pty.isValid());
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(GlobalKey, true));
        QVERIFY(reg.writeString(QStringLiteral("COM1Device"), pty.slavePath()));
    }
    // A failed QVERIFY returns from the function at once. The guard deletes the setting on that
    // way out too, so later tests don't get the path of a closed pseudo-terminal.
    const auto forgetDevice = qScopeGuard([] {
        QlRegistry reg;
        if (reg.openKey(GlobalKey, true))
            reg.deleteValue(QStringLiteral("COM1Device"));
    });

    TQlMessageCatcher window;
    TDensoLink link;
    // Long enough a silence that the broken frame is seen waiting first.
    link.setTimerIntervals(20, 400);
    link.setTargetProvider([&window] { return &window; });
    link.setPortNumber(1);
    QVERIFY(link.openPort());

    // Two answers in one burst: both reach the window, with nothing more
    // arriving on the line.
    QVERIFY(pty.write("<10M(1.23)255>\r\n<10V(1)117>\r\n"));
    QTRY_COMPARE(window.frames.size(), 2);
    QCOMPARE(window.frames.at(0).data, QByteArray("<10M(1.23)255>"));
    QCOMPARE(window.frames.at(1).data, QByteArray("<10V(1)117>"));

    // A frame broken off by silence is dropped; the next answer arrives
    // whole and alone.
    QVERIFY(pty.write("<10D(#01:0.2"));
    // First waits until the fragment has really arrived. An empty buffer checked right after the
    // write could simply mean that nothing was read yet.
    QTRY_COMPARE(link.receiveBuffer(), QByteArray("<10D(#01:0.2"));
    // The next answer must not be written before this, or it would be joined to the fragment.
    QTRY_VERIFY(link.receiveBuffer().isEmpty());
    QVERIFY(pty.write("<10K()057>\r\n"));
    QTRY_COMPARE(window.frames.size(), 3);
    QCOMPARE(window.frames.at(2).data, QByteArray("<10K()057>"));
    // About five ticks of 20 ms, enough for a leftover or doubled frame to reach the window.
    QTest::qWait(100);
    QCOMPARE(window.frames.size(), 3);
    link.closePort();
}

void TestDensoLink::openFailsForMissingDevice()
{
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(GlobalKey, true));
        // The path lies in the test's own folder and is never created, so the result doesn't
        // depend on the serial ports of the machine.
        QVERIFY(reg.writeString(QStringLiteral("COM2Device"),
                                m_home.filePath(QStringLiteral("no-such-tty"))));
    }
    TDensoLink link;
    QVERIFY(!link.openPort());
    QVERIFY(!link.isPortOpen());
    // Port 0 has an empty device path, so opening fails without a device to try.
    link.setPortNumber(0);
    QVERIFY(!link.openPort());

    QlRegistry reg;
    QVERIFY(reg.openKey(GlobalKey, true));
    reg.deleteValue(QStringLiteral("COM2Device"));
}

void TestDensoLink::tempDirsAllGone()
{
    // Neither folder exists. An entry whose folder is already gone counts as done and must leave
    // the list, or it would be tried again at each start.
    writeTempDirList({m_home.filePath(QStringLiteral("gone1")), m_home.filePath(QStringLiteral("gone2"))}, 2);
    TDensoLink::RemovePendingTempDirs();

    QlRegistry reg;
    QVERIFY(reg.openKey(TempDirKey, false));
    QVERIFY(!reg.valueExists(QStringLiteral("TDN1")));
    QVERIFY(!reg.valueExists(QStringLiteral("TDN2")));
    // The default of -1 tells a count that was written as 0 from one that is missing.
    QCOMPARE(reg.readInteger(QStringLiteral("TDC"), -1), 0);
}

void TestDensoLink::tempDirNotRemovableStaysListed()
{
    const QString empty = m_home.filePath(QStringLiteral("QL3empty"));
    const QString full = m_home.filePath(QStringLiteral("QL3full"));
    QVERIFY(QDir().mkpath(empty));
    QVERIFY(QDir().mkpath(full));
    // The file in it keeps this folder from being removed, while its empty neighbour can go.
    QFile file(full + QStringLiteral("/left.db"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    // Entry 2 is missing: it is skipped; the count still covers 3 entries.
    writeTempDirList({full, empty}, 3);
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(TempDirKey, false));
        // Moves entry 2 to place 3, which leaves TDN1 = full, TDN3 = empty and TDC = 3. Stopping
        // at the gap would leave the empty folder behind.
        QVERIFY(reg.writeString(QStringLiteral("TDN3"), reg.readString(QStringLiteral("TDN2"))));
        QVERIFY(reg.deleteValue(QStringLiteral("TDN2")));
    }
    TDensoLink::RemovePendingTempDirs();

    QVERIFY(!QFileInfo::exists(empty));
    QVERIFY(QFileInfo::exists(full));
    QlRegistry reg;
    QVERIFY(reg.openKey(TempDirKey, false));
    // The list is closed up: the folder that stayed is entry 1, the count drops from 3 to 1, and
    // the old places 2 and 3 are deleted.
    QCOMPARE(reg.readInteger(QStringLiteral("TDC"), -1), 1);
    // Scrambling a second time gives the path back, so the same function serves for reading.
    QCOMPARE(TDensoLink::ScrambleTempDir(reg.readString(QStringLiteral("TDN1"))), full);
    QVERIFY(!reg.valueExists(QStringLiteral("TDN2")));
    QVERIFY(!reg.valueExists(QStringLiteral("TDN3")));

    // Once the folder is empty, the next start removes it and the list.
    QVERIFY(QFile::remove(full + QStringLiteral("/left.db")));
    TDensoLink::RemovePendingTempDirs();
    QVERIFY(!QFileInfo::exists(full));
    QlRegistry again;
    QVERIFY(again.openKey(TempDirKey, false));
    QCOMPARE(again.readInteger(QStringLiteral("TDC"), -1), 0);
    QVERIFY(!again.valueExists(QStringLiteral("TDN1")));
}

void TestDensoLink::leftWorkFoldersRemovedAtStart()
{
    const QString temp = m_home.filePath(QStringLiteral("tmp"));
    QVERIFY(QDir().mkpath(temp));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Sends the search for left folders into the test's own folder instead of the real temporary
    // folder of the machine.
    qputenv("TMPDIR", QFile::encodeName(temp));

    // An import killed during an earlier run left its unpacked tables; no
    // list names the folder.
    const QString left = QDir(temp).filePath(QStringLiteral("QL3k7Qp2x"));
    QVERIFY(QDir().mkpath(left));
    // The file has to be created before the folder's time is set back, since creating an entry
    // makes the folder's modification time current again.
    QFile table(left + QStringLiteral("/expact.db"));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.close();
    // Access time and modification time, both 3600 seconds back, so that the folder looks
    // abandoned.
    const timeval anHourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    QCOMPARE(::utimes(QFile::encodeName(left).constData(), anHourAgo), 0);
    // A folder in use right now, and one of another name.
    const QString inUse = QlMakeExchangeDir();
    // Also shows that the new TMPDIR is in effect.
    QVERIFY(inUse.startsWith(temp));
    const QString other = QDir(temp).filePath(QStringLiteral("QL3-keep"));
    QVERIFY(QDir().mkpath(other));
    // As old as the first folder, so its name is what must save it.
    QCOMPARE(::utimes(QFile::encodeName(other).constData(), anHourAgo), 0);

    TDensoLink::RemovePendingTempDirs();
    QVERIFY(!QFileInfo::exists(left));
    QVERIFY(QFileInfo::exists(inUse));
    QVERIFY(QFileInfo::exists(other));

    QVERIFY(QlRemoveExchangeDir(inUse, 0));
    // qgetenv gives a null array for a variable that was not set. Then it is removed again,
    // because setting it to an empty text would not be the same state.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}

void TestDensoLink::addPendingTempDirScrambles()
{
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(TempDirKey, true));
        // Starts from an empty list, so the two folders added below become entries 1 and 2.
        for (const QString &name : reg.valueNames())
            reg.deleteValue(name);
    }
    QCOMPARE(TDensoLink::ScrambleTempDir(QStringLiteral("/tmp")), QStringLiteral("\u00D1\u008A\u0093\u008E"));

    // Letters that turn into control characters, one that turns into 0, and
    // characters beyond Latin-1 must survive the settings file.
    const QString first = QStringLiteral("/tmp/QL3\u00E4\u00FE\u20AC\U0001F600x");
    const QString second = QStringLiteral("/var/tmp/QL3abc");
    TDensoLink::AddPendingTempDir(first);
    TDensoLink::AddPendingTempDir(second);

    // Read back from a copy of the settings file, so that the values come
    // from the file and not from the settings cache of this process.
    QTemporaryDir copyHome;
    QVERIFY(copyHome.isValid());
    QVERIFY(QDir().mkpath(copyHome.filePath(QStringLiteral("Tarnvik"))));
    // The copy has the same relative path as the original, so the registry finds it under the new
    // config home. It holds the entries only if AddPendingTempDir has already written them to
    // disk.
    QVERIFY(QFile::copy(QlRegistry::userFilePath(),
                        copyHome.filePath(QStringLiteral("Tarnvik/Quillane30.ini"))));
    const QByteArray home = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", copyHome.path().toUtf8());
    // Puts the variable back when the function ends, also after a failed check. It refers to home,
    // which is declared earlier and therefore still exists when the guard runs.
    const auto restoreHome = qScopeGuard([&home] { qputenv("XDG_CONFIG_HOME", home); });

    // Opened after the variable was switched, so that it reads the copy.
    QlRegistry reg;
    QVERIFY(reg.openKey(TempDirKey, false));
    QCOMPARE(reg.readInteger(QStringLiteral("TDC"), -1), 2);
    const QString stored = reg.readString(QStringLiteral("TDN1"));
    // The path isn't stored as plain text. The checks after it show that scrambling gives the same
    // result each time and that applying it again restores the path, characters beyond Latin-1
    // included.
    QVERIFY(stored != first);
    QCOMPARE(stored, TDensoLink::ScrambleTempDir(first));
    QCOMPARE(TDensoLink::ScrambleTempDir(stored), first);
    QCOMPARE(TDensoLink::ScrambleTempDir(reg.readString(QStringLiteral("TDN2"))), second);
}

// Creates a QCoreApplication without a display; the timers and the event handling in these tests
// need its event loop.
QTEST_GUILESS_MAIN(TestDensoLink)
#include "tst_densolink.moc"
