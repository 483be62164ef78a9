// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTDENSO_H
#define QL_QLTESTDENSO_H

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>

// The densitometer as a test plays it: its frames, written out here
// independently of the program's parser, the serial line it writes them
// into, and a window that notes what reaches it.

// The frame with its checksum: the sum of the Windows-1252 bytes from "<"
// through ")" modulo 256 as three digits, then ">".
QString QlDensoChecksummed(const QString &body);
// The frame as a WM_DENSO event carries it to a module window.
QByteArray QlDensoFrame(const QString &body);
// The frame as the instrument writes it into the line, CR LF after it.
QByteArray QlDensoLine(const QString &body);
// A strip reply without its checksum ("<10D(#01:0.25#02:0.35...)"): step i
// (1..21) reads first + 10 (i - 1) hundredths.
QString QlDensoStripBody(int first);
// That strip as a WM_DENSO event carries it.
QByteArray QlDensoStripFrame(int first);
// That strip read with base density `base`: step 0 the base, then 1..21.
QList<int> QlDensoStripValues(int base, int first);
// The steps of a stored strip: its signed 16-bit little-endian values, at
// most 22.
QList<int> QlStoredSteps(const QByteArray &blob);

// Sends the frame to a window as the host hands it over (WM_DENSO).
void QlPostDenso(QObject *to, const QByteArray &wire);

// A module window as far as the sender sees it: it notes every message
// event (TQlMessageEvent) that reaches it.
class TQlMessageCatcher : public QObject
{
public:
    struct Frame
    {
        uint32_t message;
        intptr_t wParam;
        QByteArray data;
    };
    QList<Frame> frames;
    // The data of each noted event, in order.
    QList<QByteArray> data() const;

protected:
    bool event(QEvent *e) override;
};

// The other end of a serial line: a pseudo-terminal whose slave the program
// opens as its port, while the test plays the instrument on the master.
class TQlPseudoTerminal
{
public:
    TQlPseudoTerminal();
    ~TQlPseudoTerminal();
    TQlPseudoTerminal(const TQlPseudoTerminal &) = delete;
    TQlPseudoTerminal &operator=(const TQlPseudoTerminal &) = delete;

    bool isValid() const { return m_master >= 0 && !m_slavePath.isEmpty(); }
    QString slavePath() const { return m_slavePath; }
    bool write(const QByteArray &bytes);
    // Collects what the port writes until `count` bytes are there or the
    // time is up, keeping the event loop running (the port writes from it).
    QByteArray read(qsizetype count, int timeoutMs);

private:
    int m_master = -1;
    QString m_slavePath;
};

#endif
