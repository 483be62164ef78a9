// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_DENSO_H
#define QL_DENSO_H

#include "qllib_export.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// The densitometer's framed text protocol: command building, checksum, frame
// check, splitting and parsing of replies.
//
// A frame is one line: "<", the two-character device type, a letter, "(",
// the payload, ")", a three-digit checksum and ">"; commands end with CR LF,
// received frames reach the parser without them. The checksum is the sum of
// the character codes from "<" through ")" modulo 256. Character codes are
// those of Windows-1252, the encoding of the frames on the wire: inside the
// program frames are QStrings, and FromWire/ToWire convert at the port or at
// the WM_DENSO event (whose data() holds the frame's bytes).
//
// The host owns the serial port and writes the commands built here; the
// modules parse the frames the host hands them with CommEvent. Every module
// and the host create their own TDenso with the default constructor.

// What a command asks for, and the kind of a parsed reply. One byte.
enum TCommand : uint8_t {
    dcError = 0,        // no command; a reply that failed or is not understood
    dcGetSteps = 1,     // "D()", reply "D": the 21 step densities
    dcGetFeatures = 2,  // "K()"; its reply is reported as dcDmin
    dcSoftRev = 3,      // "V()", reply "V": software revision
    dcRevDate = 4,      // reply "U": revision date
    dcBattery = 5,      // "B()"
    dcLock = 6,         // "S()"
    dcUnlock = 7,       // "L()"
    dcswitchOff = 8,    // no command text
    dcLastDens = 9,     // "M()", reply "M": last single density
    dcDmin = 10,        // reply "K": base density
};

// A parsed reply. Value and Steps share their place, as they always have:
// a reply fills one of them, and Kind says which. Steps are densities in
// hundredths; a "D" reply fills entries 1 to 21 and leaves entry 0 as it was
// (the base density comes from a "K" reply, as dcDmin). The date of a "U"
// reply has a place of its own behind them, so that it is an ordinary aligned
// double; nothing reads a date through the steps.
struct QL_LIB_EXPORT TResponse
{
    TResponse() : Kind(dcError), Steps{}, Date(0) {}

    TCommand Kind;
    union {
        int32_t Value;       // "M", "K" and "V" replies
        int16_t Steps[22];   // "D" replies
    };
    double Date;             // "U" replies, days since 30 December 1899
};

static_assert(offsetof(TResponse, Kind) == 0);
static_assert(offsetof(TResponse, Value) == 4);
static_assert(offsetof(TResponse, Steps) == 4);
static_assert(sizeof(TResponse::Steps) == 44);

class QL_LIB_EXPORT TDenso
{
public:
    // ComPort 2, ScanType "10", not connected.
    TDenso();
    // Calls DisConnect when connected.
    ~TDenso();

    int32_t ComPort() const { return FComPort; }
    QString ScanType() const { return FScanType; }
    int32_t PortHandle() const { return FPortHandle; }
    bool Connected() const { return FConnected; }
    void SetComPort(int32_t n) { FComPort = n; }
    void SetScanType(const QString &text) { FScanType = text; }

    // The command frame with CR LF: "<" + ScanType + "D()" and its checksum
    // for dcGetSteps, likewise "K()", "V()", "B()", "S()", "L()" and "M()";
    // the empty text for every command that has no frame.
    QString GenerateCmd(TCommand cmd) const;
    // Appends the three-digit sum of the frame's character codes (modulo
    // 256), ">" and CR LF.
    static void CalcCheckSum(QString &frame);
    // The decimal text of n, padded with zeros to three characters when it
    // has one or two.
    static QString IntToDensnum(int n);

    // The checksum test of a received frame. Text before the first "<" is
    // ignored. The sum runs from "<" through the first ")" (without a ")",
    // through the last character but one with 41 added); the digits that
    // follow, taken modulo 256, must equal it. A frame without "<", without
    // ">" or without checksum digits fails.
    static bool CheckResponse(const QString &frame);
    // Cuts a frame (text before "<" ignored): devType = characters 2 and 3,
    // letter = character 4, data = the payload between "(" and ")", found by
    // position (from character 6, length - 10 characters).
    static void SplitResponse(const QString &frame, QString &devType, QString &data,
                              QString &letter);
    // Reads 21 fields of 8 characters into steps[1..21]: characters 5 to 8 of
    // each field are the density, stored in hundredths. steps[0] is not
    // touched. A field that is missing or holds no number gives -1.
    static void ExtractSteps(const QString &data, int16_t steps[22]);

    // Parses one received frame into response. Kind is dcError and the answer
    // false when the checksum fails (the rest of the response is not
    // touched). Otherwise the answer is true and Kind tells what was read:
    //   "M" dcLastDens, Value = density x 10000 ("-.--" gives -1)
    //   "K" dcDmin,     Value = the 4 characters after "#03:" x 100
    //   "D" dcGetSteps, Steps[1..21] as ExtractSteps
    //   "V" dcSoftRev,  Value = the payload as an integer
    //   "U" dcRevDate,  Date from "dd.mm.yyyy" (separators not examined)
    // Numbers are read exactly from their decimal text, rounded half to even,
    // with "." or "," as decimal separator whatever the user's locale. A
    // number of "M", "K" or "D" that cannot be read gives -1 and the kind is
    // kept; a "V" or "U" payload that is no integer or no valid date, and any
    // other letter, give dcError with the answer true. Nothing throws.
    bool CommEvent(TResponse &response, const QString &frame) const;

    // Wire bytes (Windows-1252) to frame text and back.
    static QString FromWire(const QByteArray &bytes);
    static QByteArray ToWire(const QString &frame);

    // The direct port methods. The host owns the serial port, so this class
    // never opens one: Connect forms the port name ("COM" + ComPort) and
    // answers Connected, which stays false; DisConnect clears Connected;
    // SendCommand, reaching only Connect, sends nothing and leaves the
    // response as it was; RecvString answers the empty line; SearchScanner
    // leaves the port number as it was.
    bool Connect();
    void DisConnect();
    void SendCommand(TCommand cmd, TResponse &response);
    void RecvString(QString &line);
    void SearchScanner(int32_t &port);
    // The name Connect formed last ("COM2" after a Connect with the default).
    QString PortName() const { return FPortName; }

private:
    int32_t FComPort = 2;
    QString FScanType = QStringLiteral("10");
    int32_t FPortHandle = 0;
    bool FConnected = false;
    QString FPortName;
};

#endif
