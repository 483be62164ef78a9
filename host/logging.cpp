// SPDX-License-Identifier: LicenseRef-Proprietary
#include "logging.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <memory>

#include "globals.h"
#include "qlhostapi.h"
#include "qlpaths.h"

namespace {

// Modules may log from wherever they are called; one lock keeps a line whole
// and the file handle consistent.
QMutex g_logMutex;
std::unique_ptr<QFile> g_traceLog;
uint32_t g_logMask = DefaultLogMask;

QMutex g_errorMutex;
std::unique_ptr<QFile> g_errorLog;
bool g_errorLogTried = false;

// The locale's long time format names the time zone ("HH:mm:ss t"); a log line
// only wants the clock time.
QString longTimeFormat(const QLocale &locale)
{
    static const QRegularExpression zone(QStringLiteral("\\s*(?<![A-Za-z'])t+(?![A-Za-z'])"));
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(zone);
    return format.trimmed();
}

// "<short date> <long time>" of now, in the user's locale.
QString timeStamp()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    return locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(now.time(), longTimeFormat(locale));
}

std::unique_ptr<QFile> openUnbuffered(const QString &fileName, QIODevice::OpenMode mode)
{
    auto file = std::make_unique<QFile>(fileName);
    // Unbuffered: each write goes straight to the file, so a line survives a
    // crash of the program that follows it.
    if (!file->open(mode | QIODevice::Unbuffered))
        return nullptr;
    return file;
}

} // namespace

QString LogLevelWord(uint32_t type)
{
    switch (type) {
    case LOG_INFO: return QStringLiteral("INFO ");
    case LOG_WARN: return QStringLiteral("WARN ");
    case LOG_ERROR: return QStringLiteral("ERROR");
    case LOG_FATAL: return QStringLiteral("FATAL");
    case LOG_DEBUG: return QStringLiteral("DEBUG");
    default: return QStringLiteral("     ");
    }
}

void OpenLogFile(const QString &fileName, uint32_t mask)
{
    QMutexLocker lock(&g_logMutex);
    g_traceLog.reset();
    g_logMask = mask;
    g_traceLog = openUnbuffered(fileName, QIODevice::WriteOnly | QIODevice::Truncate);
}

void CloseLogFile()
{
    QMutexLocker lock(&g_logMutex);
    g_traceLog.reset();
}

bool IsLogFileOpen()
{
    QMutexLocker lock(&g_logMutex);
    return g_traceLog != nullptr;
}

uint32_t LogMask()
{
    QMutexLocker lock(&g_logMutex);
    return g_logMask;
}

bool ParseLogCommandLine(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1) != QLatin1String("-l"))
        return IsLogFileOpen();
    const QString fileName = arguments.size() > 2
                                 ? arguments.at(2)
                                 : InstallationDirectory() + QStringLiteral("quil3.log");
    OpenLogFile(fileName, CommandLineLogMask);
    LogMessageS(LOG_INFO, QStringLiteral("Quillane started"));
    return IsLogFileOpen();
}

void LogMessageS(uint32_t type, const QString &text)
{
    QMutexLocker lock(&g_logMutex);
    if (!g_traceLog || (type & g_logMask) == 0 || type == LOG_DEBUG)
        return;
    const QString line = LogLevelWord(type) + QLatin1Char(' ') + timeStamp()
                         + QStringLiteral(": ") + text + QLatin1Char('\n');
    // Write errors are not reported: the trace log must never disturb the program.
    g_traceLog->write(line.toUtf8());
}

void DebugMsg(const QString &text)
{
    Q_UNUSED(text);
}

bool OpenErrorLog(const QString &fileName)
{
    QMutexLocker lock(&g_errorMutex);
    g_errorLog.reset();
    g_errorLogTried = true;
    QString name = fileName;
    if (name.isEmpty()) {
        try {
            name = InstallationDirectory() + QStringLiteral("quilerr.log");
        } catch (...) {
            return false;
        }
    }
    g_errorLog = openUnbuffered(name, QIODevice::WriteOnly | QIODevice::Append);
    return g_errorLog != nullptr;
}

void CloseErrorLog()
{
    QMutexLocker lock(&g_errorMutex);
    g_errorLog.reset();
    g_errorLogTried = false;
}

bool IsErrorLogOpen()
{
    QMutexLocker lock(&g_errorMutex);
    return g_errorLog != nullptr;
}

void LogError(const QString &text)
{
    {
        QMutexLocker lock(&g_errorMutex);
        // A failure caught before the main window opened the error log is still
        // recorded; a log that could not be opened is not tried again for every
        // line.
        if (!g_errorLog && !g_errorLogTried) {
            lock.unlock();
            OpenErrorLog();
            lock.relock();
        }
        if (g_errorLog)
            g_errorLog->write((timeStamp() + QStringLiteral(": ") + text + QLatin1Char('\n')).toUtf8());
    }
    // The trace log gets the plain text: it adds its own time stamp and line end.
    LogMessageS(LOG_ERROR, text);
}

void LogOpenToOthers(const QStringList &paths)
{
    static QSet<QString> named;
    static QMutex mutex;
    for (const QString &path : paths) {
        if (!QlPaths::isOpenToOthers(path))
            continue;
        {
            QMutexLocker lock(&mutex);
            if (named.contains(path))
                continue;
            named.insert(path);
        }
        LogError(QStringLiteral("\"%1\" can be read by other users of this computer; it is left as it is.").arg(path));
    }
}

// ---------------------------------------------------------------------------
// Exports for the plug-ins. Nothing may be thrown across them.

#define QL_HOST_EXPORT extern "C" __attribute__((visibility("default")))

QL_HOST_EXPORT void LogMessage(uint32_t type, const char *msg)
{
    try {
        LogMessageS(type, msg ? QString::fromUtf8(msg) : QString());
    } catch (...) {
        // Logging a failure of the log would only fail again.
    }
}

QL_HOST_EXPORT bool DbgIsDebugApp()
{
    return false;
}

QL_HOST_EXPORT void DbgDebugMsg(const char *msg)
{
    Q_UNUSED(msg);
}

QL_HOST_EXPORT void DbgDebugDialog(int32_t value)
{
    Q_UNUSED(value);
}
