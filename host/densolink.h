// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DENSOLINK_H
#define QL_DENSOLINK_H

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <functional>

class QlException;
class QSerialPort;
class QTimer;

// The serial link to the densitometer, owned by the main window: it cuts the
// received characters into frames, queues them and hands one a second to the
// active module window as a WM_DENSO message event; it writes the commands
// the modules ask for. Also keeps the list of temporary folders that could not
// be removed, for deletion at the next start.
class TDensoLink : public QObject
{
    Q_OBJECT

public:
    explicit TDensoLink(QObject *parent = nullptr);
    ~TDensoLink() override;

    // The window that receives the frames (the active module window), or
    // nullptr when no module window is open: the frame is then dropped.
    void setTargetProvider(std::function<QObject *()> provider);

    // "dmtype": 1 or 2; other values ignore received data.
    void setReaderProtocol(int protocol);
    int readerProtocol() const;

    // "COM1".."COM4" from "dmcom": the name is "COM" followed by the number
    // as given (the start-up maps values outside 1..4 to 1 before calling).
    // openPort opens the device that DevicePath names for it, 9600 baud 8N1
    // with RTS/CTS flow control and DTR on; it answers false when the port
    // cannot be opened (true when it is open already).
    void setPortNumber(int comNumber);
    QString portName() const;
    bool openPort();
    void closePort();
    bool isPortOpen() const;
    // The device of COM n: the string "COM<n>Device" under the user's key
    // "\Software\Tarnvik\Quillane30\Global", by default /dev/ttyS<n-1>;
    // empty for n < 1. Read anew at every openPort.
    static QString DevicePath(int comNumber);

    // What became of a command.
    enum class SendResult { Sent, NotACommand, PortClosed, WriteFailed };
    // HM_DENSO_COMMAND: 0 the step densities, 1 the features, 2 the last
    // single density; other codes send nothing. A closed port or a failed
    // write is answered, so that the caller can tell the user why the
    // instrument stays silent.
    SendResult SendDensitometerCmd(int code);
    void ReopenComPort();                 // HM_DENSO_RESET
    // The receive event; tests feed characters here directly. Protocol 1
    // queues every frame that the buffer completes; what follows the last
    // ">" waits for more characters.
    void ComPort1RxChar(const QByteArray &received);
    void Timer1Timer();
    void clearReceiveBuffer();
    // ClearBufferTimer's tick: after that much silence on the line the
    // characters still waiting in the buffer are a broken frame or page (the
    // instrument was switched off in the middle, a cable was pulled); they go,
    // so that they never end up in front of the next frame.
    void ClearBufferTimerTimer();
    bool isClearBufferTimerActive() const;
    // Protocol 2: turns one report page (read up to its first form feed) into
    // a step frame and a base-density frame and queues both. A page that
    // lacks a step gives nothing; a reading of 0,00 is a reading like any
    // other. Throws QlException for a step number or value that is not a
    // number; nothing of that page is queued then.
    void ParseReportPage(const QString &buffer);

    QStringList receivedLines() const;
    QByteArray receiveBuffer() const;

    // Timer1 posts one queued frame per tick; ClearBufferTimer runs after
    // every reception. Both 1000 ms unless changed (tests use short ones).
    void setTimerIntervals(int timer1Ms, int clearBufferMs);
    int timer1Interval() const;
    int clearBufferInterval() const;
    bool isTimer1Active() const;

    // A failure while handling data that arrived at the port (a damaged
    // report page) goes to this handler, the main window's exception handler;
    // without one it is written to the error log.
    void setErrorHandler(std::function<void(const QlException &)> handler);

    static void AddPendingTempDir(const QString &path);   // HM_REGISTER_TEMP_DIR
    // Removes the registered folders that are empty, then the work folders
    // that killed imports and exports left (QlRemoveStaleExchangeDirs).
    static void RemovePendingTempDirs();
    // The stored form of a path in that list: every UTF-16 code unit of the
    // text XOR 0xFE. Applying it twice gives the text back.
    static QString ScrambleTempDir(const QString &text);

private:
    void onReadyRead();
    void startTimer1();

    struct Private;
    Private *d;
};

// The USB serial adapters and modem-class devices in folder dir (ttyUSB*,
// ttyACM*; a link there to a pseudo-terminal counts), as paths, by name.
QStringList QlSerialDevicesIn(const QString &dir);

#endif
