// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LOGGING_H
#define QL_LOGGING_H

#include <QString>
#include <QStringList>
#include <cstdint>

// Two log files of the host, both in the installation directory by default:
//  - the trace log "quil3.log", opened only when the program is started with
//    "-l" [file]; host and modules write to it through LogMessage with a level
//    bit (LOG_INFO ... LOG_DEBUG of qlhostapi.h), filtered by a level mask;
//  - the error log "quilerr.log", appended to for the whole run, which
//    records every failure the host catches (LogError).
// Every line is written with one write call on an unbuffered file, so a line
// that was logged is in the file even when the program dies right after.

// The level mask before any log is opened: ERROR and FATAL.
constexpr uint32_t DefaultLogMask = 12;
// The mask of the trace log opened from the command line: INFO to FATAL.
constexpr uint32_t CommandLineLogMask = 15;

// Creates the trace log anew (an existing file is replaced) and sets the level
// mask. When the file cannot be created the log stays closed and later
// messages are dropped; the mask is set all the same.
void OpenLogFile(const QString &fileName, uint32_t mask);
void CloseLogFile();
bool IsLogFileOpen();
uint32_t LogMask();

// Reads the command line: when the first argument after the program name is
// exactly "-l", opens the trace log with mask 15, in the file named by the next
// argument or else in InstallationDirectory() + "quil3.log", and writes the
// line "Quillane started" (INFO). `arguments` is the whole list as
// QCoreApplication::arguments() gives it, the program name first. Answers
// whether the trace log is open afterwards.
bool ParseLogCommandLine(const QStringList &arguments);

// One line of the trace log, when the log is open and type shares a bit with
// the mask: level word (five characters), date, time, ": ", text. DEBUG (16)
// is never written.
void LogMessageS(uint32_t type, const QString &text);

// Internal debug trace; writes nothing in this program.
void DebugMsg(const QString &text);

// The error log. OpenErrorLog opens (creating when missing) the file for
// appending; an empty name means InstallationDirectory() + "quilerr.log".
// Answers false when it cannot be opened.
bool OpenErrorLog(const QString &fileName = QString());
void CloseErrorLog();
bool IsErrorLogOpen();
// Appends date, " ", time, ": ", text to the error log (opened on first use
// when nobody opened it yet) and passes the text to the trace log as ERROR.
void LogError(const QString &text);

// Names in the error log each of the paths (files or folders) that other
// users of the computer may read, write or enter, once per path and run;
// the program leaves them as they are (a location the user chose).
void LogOpenToOthers(const QStringList &paths);

// The level word of a type: "INFO ", "WARN ", "ERROR", "FATAL", "DEBUG", or
// five blanks for any other value.
QString LogLevelWord(uint32_t type);

#endif
