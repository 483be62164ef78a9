// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTest>

#include "globals.h"
#include "hostinstallfixture.h"
#include "logging.h"
#include "qlhostapi.h"
#include "qlregistry.h"

namespace {

// Runs the trace log and the error log against real files in a temporary installation and checks
// what ends up in them: which messages pass the mask, how a line is built, and what happens when a
// file cannot be opened. The logs are state shared by the whole process, and both have fixed
// default file names, so cleanup closes and deletes them after each test and each data row. A test
// usually opens a log, writes, closes it and reads the file back through readLines, with traceLine
// giving the expected form of a trace line.
QStringList readLines(const QString &path)
{
    QFile file(path);
    // A missing file gives the same empty list as an empty one, so a test that expects no lines
    // has to check separately that the log was open.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    // Splitting an empty file gives one empty piece, which is removed below, so no content means
    // no lines. Only one piece goes: "a\n\n" still gives "a" and an empty line.
    QStringList lines = text.split(QLatin1Char('\n'));
    // A file that ends in a line end leaves an empty last piece.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Level word, German short date and long time, ": ", text.
QRegularExpression traceLine(const QString &level, const QString &text)
{
    // Level and text are escaped to match literally. A carriage return would stay at the end of a
    // line from readLines and make the match fail.
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(level)
                              + QStringLiteral(" \\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d: ")
                              + QRegularExpression::escape(text) + QStringLiteral("$"));
}

} // namespace

// QTest runs the slots in the order of their declaration, which the test of the untouched state
// relies on.
class TestLogging : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;
    // Must end in a separator, because the log names are appended to it directly.
    QString m_instPath;

    QString quil3Log() const { return m_instPath + QStringLiteral("quil3.log"); }
    QString errorLog() const { return m_instPath + QStringLiteral("quilerr.log"); }

private slots:
    void initTestCase()
    {
        // The expected patterns need dates such as 05.03.24, so the locale is fixed here and not
        // taken from the machine.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        m_instPath = UseTemporaryInstallation(m_temp);
        QVERIFY(!m_instPath.isEmpty());
        QCOMPARE(InstallationDirectory(), m_instPath);
    }

    // Runs after a failed test too. The error log appends, so a file left behind would add its
    // lines to the count of the next test.
    void cleanup()
    {
        CloseLogFile();
        CloseErrorLog();
        QFile::remove(quil3Log());
        QFile::remove(errorLog());
    }

    // Must run first: the state before anything opened the log.
    void closedLogWritesNothing()
    {
        QCOMPARE(LogMask(), DefaultLogMask);
        QCOMPARE(DefaultLogMask, uint32_t(LOG_ERROR | LOG_FATAL));
        QVERIFY(!IsLogFileOpen());
        LogMessage(LOG_ERROR, "nowhere");
        // The whole folder is listed, so a log created under some other name would be noticed as
        // well.
        QVERIFY(QDir(m_instPath).entryList(QDir::Files).isEmpty());
    }

    void commandLineWithoutDashL_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no arguments") << QStringList{QStringLiteral("Quillane3")};
        QTest::newRow("other option") << QStringList{QStringLiteral("Quillane3"), QStringLiteral("-x")};
        // The switch counts only directly after the program name; here it comes second.
        QTest::newRow("-l not first") << QStringList{QStringLiteral("Quillane3"), QStringLiteral("x"),
                                                     QStringLiteral("-l")};
        QTest::newRow("-L upper case") << QStringList{QStringLiteral("Quillane3"), QStringLiteral("-L")};
    }

    void commandLineWithoutDashL()
    {
        QFETCH(QStringList, arguments);
        QVERIFY(!ParseLogCommandLine(arguments));
        // An error lies within the default mask, so it is the closed log that holds the message
        // back.
        LogMessageS(LOG_ERROR, QStringLiteral("not written"));
        QVERIFY(!IsLogFileOpen());
        QVERIFY(!QFile::exists(quil3Log()));
    }

    void dashLAloneReplacesLogInInstallationDirectory()
    {
        {
            // The block closes the old file, so its line is on disk before the log is opened over
            // it.
            QFile old(quil3Log());
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("a line of an earlier run\n");
        }
        QVERIFY(ParseLogCommandLine({QStringLiteral("Quillane3"), QStringLiteral("-l")}));
        QCOMPARE(LogMask(), CommandLineLogMask);
        QCOMPARE(CommandLineLogMask, uint32_t(15));
        LogMessage(LOG_WARN, "zweite Zeile");
        CloseLogFile();
        const QStringList lines = readLines(quil3Log());
        // The start line and the warning; a third line would mean that the old log was appended
        // to, not replaced.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(traceLine(QStringLiteral("INFO "), QStringLiteral("Quillane started")).match(lines.at(0)).hasMatch(),
                 qPrintable(lines.at(0)));
        QVERIFY2(traceLine(QStringLiteral("WARN "), QStringLiteral("zweite Zeile")).match(lines.at(1)).hasMatch(),
                 qPrintable(lines.at(1)));
    }

    void dashLWithFileName()
    {
        const QString path = m_temp.filePath(QStringLiteral("trace/own.log"));
        // The log does not create missing folders, so this one has to exist beforehand.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(ParseLogCommandLine({QStringLiteral("Quillane3"), QStringLiteral("-l"), path}));
        CloseLogFile();
        QVERIFY(!QFile::exists(quil3Log()));
        const QStringList lines = readLines(path);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(traceLine(QStringLiteral("INFO "), QStringLiteral("Quillane started")).match(lines.at(0)).hasMatch(),
                 qPrintable(lines.at(0)));
    }

    void levelsAndMask_data()
    {
        // The type is a set of bits: 1 info, 2 warn, 4 error, 8 fatal, 16 debug. A message needs a
        // bit in common with the mask, and debug alone is not written even then. The level word
        // appears only if the type is exactly one known level.
        QTest::addColumn<uint>("type");
        QTest::addColumn<uint>("mask");
        QTest::addColumn<QString>("level");   // empty: nothing is written

        QTest::newRow("info") << 1u << 15u << "INFO ";
        QTest::newRow("warn") << 2u << 15u << "WARN ";
        QTest::newRow("error") << 4u << 15u << "ERROR";
        QTest::newRow("fatal") << 8u << 15u << "FATAL";
        QTest::newRow("two bits: five blanks") << 3u << 15u << "     ";
        // 33 is 32 + 1: the 1 passes mask 15, but the type as a whole is no single level, so
        // blanks take the place of the word.
        QTest::newRow("unknown bit with a known one") << 33u << 15u << "     ";
        QTest::newRow("debug, mask 15") << 16u << 15u << "";
        // 16 & 31 is 16, so the mask would let it through; it is dropped for being debug alone.
        QTest::newRow("debug, mask with debug") << 16u << 31u << "";
        QTest::newRow("debug, every bit") << 16u << 0xFFFFFFFFu << "";
        QTest::newRow("debug with info, mask 31") << 17u << 31u << "     ";
        QTest::newRow("info outside default mask") << 1u << 12u << "";
        QTest::newRow("warn outside default mask") << 2u << 12u << "";
        QTest::newRow("error in default mask") << 4u << 12u << "ERROR";
        QTest::newRow("no common bit") << 32u << 15u << "";
        QTest::newRow("type 0") << 0u << 15u << "";
    }

    void levelsAndMask()
    {
        QFETCH(uint, type);
        QFETCH(uint, mask);
        QFETCH(QString, level);
        OpenLogFile(quil3Log(), mask);
        QVERIFY(IsLogFileOpen());
        // The non-ASCII letters show that the text goes into the file as UTF-8, which is how
        // readLines decodes it.
        LogMessage(type, "Meßwert übernommen");
        CloseLogFile();
        const QStringList lines = readLines(quil3Log());
        if (level.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            QCOMPARE(lines.size(), 1);
            QVERIFY2(traceLine(level, QStringLiteral("Meßwert übernommen")).match(lines.at(0)).hasMatch(),
                     qPrintable(lines.at(0)));
        }
    }

    // Each line is in the file as soon as LogMessage returns, with "\n" only.
    void linesAreWrittenThrough()
    {
        OpenLogFile(quil3Log(), 15);
        LogMessage(LOG_INFO, "eins");
        QFile file(quil3Log());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.endsWith(": eins\n"));
        QVERIFY(!bytes.contains('\r'));
        // Still open, so the bytes read above did not get there through a close.
        QVERIFY(IsLogFileOpen());
    }

    void logThatCannotBeCreatedStaysClosed()
    {
        const QString path = m_temp.filePath(QStringLiteral("missing-folder/quil3.log"));
        OpenLogFile(path, 15);
        QVERIFY(!IsLogFileOpen());
        // The mask is taken over even though the file could not be opened.
        QCOMPARE(LogMask(), uint32_t(15));
        LogMessage(LOG_ERROR, "dropped");
        QVERIFY(!QFile::exists(path));
    }

    void nullTextIsAnEmptyMessage()
    {
        OpenLogFile(quil3Log(), 15);
        LogMessage(LOG_INFO, nullptr);
        CloseLogFile();
        const QStringList lines = readLines(quil3Log());
        QCOMPARE(lines.size(), 1);
        // Level, date and time are still written; the blank after the colon remains because
        // readLines does not trim.
        QVERIFY2(lines.at(0).endsWith(QStringLiteral(": ")), qPrintable(lines.at(0)));
    }

    void errorsGoToQuilerrLog()
    {
        OpenLogFile(quil3Log(), 15);
        // Nobody opened the error log: the first error opens it.
        LogError(QStringLiteral("Fehler beim Lesen"));
        QVERIFY(IsErrorLogOpen());
        CloseErrorLog();
        // A later run appends.
        QVERIFY(OpenErrorLog());
        LogError(QStringLiteral("zweiter Fehler"));
        CloseErrorLog();
        CloseLogFile();

        // Lines of the error log carry no level word. Without a match captured(1) is empty, so the
        // comparisons below fail as they should.
        const QRegularExpression errorLine(
            QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d \\d\\d:\\d\\d:\\d\\d: (.*)$"));
        const QStringList errors = readLines(errorLog());
        QCOMPARE(errors.size(), 2);
        QCOMPARE(errorLine.match(errors.at(0)).captured(1), QStringLiteral("Fehler beim Lesen"));
        QCOMPARE(errorLine.match(errors.at(1)).captured(1), QStringLiteral("zweiter Fehler"));

        const QStringList trace = readLines(quil3Log());
        // The trace log stayed open throughout, so it received both errors, including the one
        // written after the error log was reopened.
        QCOMPARE(trace.size(), 2);
        QVERIFY2(traceLine(QStringLiteral("ERROR"), QStringLiteral("Fehler beim Lesen")).match(trace.at(0)).hasMatch(),
                 qPrintable(trace.at(0)));
    }

    // A folder or file other users can reach is named once and left so.
    void openToOthersNamedOnce()
    {
        const QString shared = m_temp.filePath(QStringLiteral("shared"));
        const QString own = m_temp.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkdir(shared));
        QVERIFY(QDir().mkdir(own));
        const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        // Permissions are set explicitly, so the umask of the machine does not decide the outcome.
        QVERIFY(QFile::setPermissions(shared, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                  | QFileDevice::ReadOther | QFileDevice::ExeOther));
        QVERIFY(QFile::setPermissions(own, ownerOnly));
        // Only the first path may produce a line: the second is closed to others and the third
        // does not exist.
        LogOpenToOthers({shared, own, m_temp.filePath(QStringLiteral("missing"))});
        // A second call for the same path must add nothing, so the paths already named are
        // remembered between calls.
        LogOpenToOthers({shared});
        CloseErrorLog();
        const QStringList errors = readLines(errorLog());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).contains(shared), qPrintable(errors.at(0)));
        // Others can still read and enter the folder: it was reported, not changed.
        QCOMPARE(QFileInfo(shared).permissions() & (QFileDevice::ReadOther | QFileDevice::ExeOther),
                 QFileDevice::ReadOther | QFileDevice::ExeOther);
    }

    void errorLogThatCannotBeOpened()
    {
        // Unlike a log nobody has opened, one whose opening failed is not opened at its default
        // place by the next LogError.
        QVERIFY(!OpenErrorLog(m_temp.filePath(QStringLiteral("missing-folder/quilerr.log"))));
        QVERIFY(!IsErrorLogOpen());
        LogError(QStringLiteral("dropped"));   // must not crash, nor fall back elsewhere
        QVERIFY(!QFile::exists(errorLog()));
    }

    void debugServicesDoNothing()
    {
        // Every mask bit is set, so the mask cannot be what keeps the file empty.
        OpenLogFile(quil3Log(), 0xFFFFFFFFu);
        QCOMPARE(DbgIsDebugApp(), false);
        DbgDebugMsg("trace");
        DbgDebugMsg(nullptr);
        DbgDebugDialog(1);
        DebugMsg(QStringLiteral("trace"));
        CloseLogFile();
        // Opening alone writes nothing either; the start line comes from ParseLogCommandLine.
        QCOMPARE(QFileInfo(quil3Log()).size(), qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestLogging)
#include "tst_logging.moc"
