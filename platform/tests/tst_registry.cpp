// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlpaths.h"
#include "qlregistry.h"

#include <QDir>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks how settings are written to a per-user file and read back, how the read-only machine
// defaults behind them answer, and which folders both live in. The tests steer the code through
// environment variables: initTestCase sets the shared ones, and init then points the config folder
// at a fresh directory, so what one test stores is not there for the next. A typical test writes
// through one QlRegistry and reads through another, or looks at the file itself, so that a value
// remembered only inside one object does not pass. Reads pass a default that differs from the
// expected value wherever a silent fallback has to show. Tests that change further variables put
// them back before later tests run, since the environment belongs to the whole process.
class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void userFileFollowsEnvironment();
    void typedRoundTrip_data();
    void typedRoundTrip();
    void stringRoundTrip_data();
    void stringRoundTrip();
    void dateTimeRoundTrip_data();
    void dateTimeRoundTrip();
    void missingOrMistypedValueGivesDefault();
    void keyPathIgnoresCase();
    void newNamesKeepTheirCase();
    void deleteValue();
    void openWithoutCreateOnMissingKeyFails();
    void writeIsSeenByAnotherInstance();
    void severalIntegersAtOnce();
    void shippedMachineDefaults_data();
    void shippedMachineDefaults();
    void machineScopeIsReadOnly();
    void dataDirFollowsEnvironmentElseSources();
    void userDataDirIsCreated();

private:
    // Root of the files these tests make; QTemporaryDir removes it with its contents when the test
    // object is destroyed.
    QTemporaryDir m_tmp;
    // Raised by init and used to build unique names, such as config3 and, in the same round,
    // machine3.ini or home3.
    int m_round = 0;
    // A plain char pointer, so callers wrap it in QString::fromLatin1. The leading backslash is
    // optional to openKey and does not appear in currentPath.
    static constexpr const char *globalKey = "\\Software\\Tarnvik\\Quillane30\\Global";
};

void TestRegistry::initTestCase()
{
    // Without a valid temporary folder the paths below would not lead into it, so the run stops
    // here.
    QVERIFY(m_tmp.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("data"))));
    // A value inherited from the caller's shell would replace the shipped defaults file that
    // shippedMachineDefaults expects.
    qunsetenv("QL_MACHINE_DEFAULTS");
}

// Every test writes into a config folder of its own.
void TestRegistry::init()
{
    // Qt Test calls init before each data row too, not just before each test function, so the rows
    // of a _data table do not see each other's values either. The first call gives config1, the
    // second config2.
    ++m_round;
    const QString dir = m_tmp.filePath(QStringLiteral("config%1").arg(m_round));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir));
}

void TestRegistry::userFileFollowsEnvironment()
{
    const QString dir = m_tmp.filePath(QStringLiteral("elsewhere"));
    // Replaces the folder init has just set. The path must follow the variable as it stands at the
    // call, not as it stood when the process started.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir));
    QCOMPARE(QlRegistry::userFilePath(), dir + QStringLiteral("/Tarnvik/Quillane30.ini"));

    QlRegistry reg;
    QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
    QVERIFY(reg.writeInteger(QStringLiteral("dmcom"), 3));
    QFile file(dir + QStringLiteral("/Tarnvik/Quillane30.ini"));
    // The file is read while reg is still alive with its key open, so the write must have reached
    // the disk without closeKey or the destructor.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("dmcom=3"));
    // The file and the folders the settings made are their user's alone,
    // also after the next write.
    QVERIFY(reg.writeInteger(QStringLiteral("dmcom"), 4));
    // On Unix, Qt reports the rights of the current user beside those of the owner, so both sets
    // of flags are needed for an exact match. Any right for the group or for others makes the
    // comparison fail.
    const auto user = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    const auto enter = QFileDevice::ExeOwner | QFileDevice::ExeUser;
    QCOMPARE(file.permissions(), user);
    // A folder also needs the execute right to be entered, so the expected mode is 0700 where the
    // file has 0600.
    QCOMPARE(QFileInfo(dir + QStringLiteral("/Tarnvik")).permissions(), user | enter);
    QCOMPARE(QFileInfo(dir).permissions(), user | enter);
}

void TestRegistry::typedRoundTrip_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("int") << "int" << QVariant(42);
    // The smallest 32-bit integer is written as a subtraction because 2147483648 does not fit an
    // int, which would give the literal another type before the minus is applied.
    QTest::newRow("int negative") << "int" << QVariant(-2147483647 - 1);
    QTest::newRow("int max") << "int" << QVariant(2147483647);
    QTest::newRow("bool true") << "bool" << QVariant(true);
    QTest::newRow("bool false") << "bool" << QVariant(false);
}

void TestRegistry::typedRoundTrip()
{
    QFETCH(QString, kind);
    QFETCH(QVariant, value);
    {
        // The writer lives in a block of its own and is gone before the reader is made, so the
        // reader can only get the value from what was stored.
        QlRegistry reg;
        QVERIFY(reg.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), true));
        if (kind == QLatin1String("int"))
            QVERIFY(reg.writeInteger(QStringLiteral("V"), value.toInt()));
        else
            QVERIFY(reg.writeBool(QStringLiteral("V"), value.toBool()));
    }
    QlRegistry reg;
    QVERIFY(reg.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false));
    if (kind == QLatin1String("int")) {
        // The default 7 is in none of the rows, so a value that was not found cannot pass for a
        // stored one.
        QCOMPARE(reg.readInteger(QStringLiteral("V"), 7), value.toInt());
    } else {
        // The default is the opposite of the stored value; with a fixed default, one of the two
        // rows would pass even if nothing had been stored.
        QCOMPARE(reg.readBool(QStringLiteral("V"), !value.toBool()), value.toBool());
        // A boolean is an integer value, as in the registry.
        QCOMPARE(reg.readInteger(QStringLiteral("V"), 7), value.toBool() ? 1 : 0);
    }
}

void TestRegistry::stringRoundTrip_data()
{
    QTest::addColumn<QString>("value");
    // The rows hold text that an ini file could change on the way: a backslash at the very end,
    // separators, outer blanks, quotes and an equals sign. The last row must come back as 007,
    // with its zeros, and not as the number 7.
    QTest::newRow("path with spaces and backslashes") << QStringLiteral("C:\\Program Files\\Quil 3\\");
    QTest::newRow("unix path") << QStringLiteral("/opt/quillane 3/modules/");
    QTest::newRow("commas and semicolons") << QStringLiteral("a, b; c");
    QTest::newRow("leading and trailing blanks") << QStringLiteral("  x  ");
    QTest::newRow("leading at sign") << QStringLiteral("@Variant(abc)");
    QTest::newRow("quotes and equals") << QStringLiteral("k=\"v\"");
    QTest::newRow("umlauts and euro") << QStringLiteral("Größe ÄÖÜ €");
    QTest::newRow("empty") << QString();
    QTest::newRow("number-like") << QStringLiteral("007");
}

void TestRegistry::stringRoundTrip()
{
    QFETCH(QString, value);
    {
        QlRegistry reg;
        // Written through a path without the leading backslash and read below through one with it,
        // so both spellings must lead to the same key.
        QVERIFY(reg.openKey(QStringLiteral("Software\\Tarnvik\\Quillane30"), true));
        QVERIFY(reg.writeString(QStringLiteral("INSTPATH"), value));
    }
    QlRegistry reg;
    QVERIFY(reg.openKey(QStringLiteral("\\Software\\Tarnvik\\Quillane30"), false));
    // Matters for the empty row: an empty text is a value that exists, so the read below must
    // return it and not the default.
    QVERIFY(reg.valueExists(QStringLiteral("INSTPATH")));
    QCOMPARE(reg.readString(QStringLiteral("INSTPATH"), QStringLiteral("default")), value);
}

void TestRegistry::dateTimeRoundTrip_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::newRow("local with ms")
        << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 987), Qt::LocalTime);
    QTest::newRow("utc with ms")
        << QDateTime(QDate(1999, 12, 31), QTime(0, 0, 0, 1), Qt::UTC);
    // The offset is in seconds: 7200 is two hours east, so 12:30:15.500 here is the instant
    // 10:30:15.500 UTC.
    QTest::newRow("offset") << QDateTime(QDate(2010, 6, 1), QTime(12, 30, 15, 500),
                                         Qt::OffsetFromUTC, 7200);
}

void TestRegistry::dateTimeRoundTrip()
{
    QFETCH(QDateTime, value);
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
        QVERIFY(reg.writeDateTime(QStringLiteral("Stamp"), value));
    }
    QlRegistry reg;
    QVERIFY(reg.openKey(QString::fromLatin1(globalKey), false));
    const QDateTime read = reg.readDateTime(QStringLiteral("Stamp"));
    QVERIFY(read.isValid());
    // QDateTime compares instants, so the value may come back in another time zone than it was
    // written in and still be equal.
    QCOMPARE(read, value);   // the same instant, milliseconds included
    // Compares the milliseconds alone, since the hour may differ between time zones while the
    // fraction of the second does not.
    QCOMPARE(read.time().msec(), value.time().msec());
    QCOMPARE(read.toMSecsSinceEpoch(), value.toMSecsSinceEpoch());
}

void TestRegistry::missingOrMistypedValueGivesDefault()
{
    QlRegistry reg;
    QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
    const QDateTime fallback(QDate(2001, 1, 1), QTime(1, 2, 3, 4));
    QCOMPARE(reg.readInteger(QStringLiteral("dmtype"), 1), 1);
    QCOMPARE(reg.readBool(QStringLiteral("NavWindowVisible"), true), true);
    QCOMPARE(reg.readString(QStringLiteral("MODDIR"), QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(reg.readDateTime(QStringLiteral("Stamp"), fallback), fallback);
    // The reads above returned their defaults; they must not have stored them as values.
    QVERIFY(!reg.valueExists(QStringLiteral("dmtype")));

    // The value exists but is neither a number, a boolean nor a date, so each typed read must give
    // its default, just as for a missing value.
    QVERIFY(reg.writeString(QStringLiteral("Text"), QStringLiteral("abc")));
    QCOMPARE(reg.readInteger(QStringLiteral("Text"), -1), -1);
    QCOMPARE(reg.readBool(QStringLiteral("Text"), true), true);
    QCOMPARE(reg.readDateTime(QStringLiteral("Text"), fallback), fallback);

    // Without an open key nothing is read or written.
    reg.closeKey();
    // The value is still in the file, so getting the default shows that the closed key is what
    // stops the read.
    QCOMPARE(reg.readString(QStringLiteral("Text"), QStringLiteral("d")), QStringLiteral("d"));
    QVERIFY(!reg.writeInteger(QStringLiteral("dmcom"), 1));
}

void TestRegistry::keyPathIgnoresCase()
{
    {
        QlRegistry reg;
        QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
        QVERIFY(reg.writeInteger(QStringLiteral("dmcom"), 4));
    }
    QlRegistry reg;
    QVERIFY(reg.keyExists(QStringLiteral("\\software\\TARNVIK\\quillane30\\global")));
    QVERIFY(reg.openKey(QStringLiteral("\\software\\TARNVIK\\quillane30\\global"), false));
    // The path comes back in the spelling it was created with, not in the one it was just opened
    // with.
    QCOMPARE(reg.currentPath(), QStringLiteral("Software/Tarnvik/Quillane30/Global"));
    QVERIFY(reg.valueExists(QStringLiteral("DMCOM")));
    QCOMPARE(reg.readInteger(QStringLiteral("DMCOM"), 0), 4);

    // Writing under another case changes the one value, it adds no second.
    QVERIFY(reg.openKey(QStringLiteral("SOFTWARE\\tarnvik\\QUILLANE30\\GLOBAL"), true));
    QVERIFY(reg.writeInteger(QStringLiteral("DmCom"), 1));
    // The first spelling stays: dmcom was written first, so writing DmCom changes its value from 4
    // to 1 and leaves the name alone.
    QCOMPARE(reg.valueNames(), QStringList{QStringLiteral("dmcom")});
    QlRegistry other;
    QVERIFY(other.openKey(QString::fromLatin1(globalKey), false));
    QCOMPARE(other.readInteger(QStringLiteral("dmcom"), 0), 1);
}

void TestRegistry::newNamesKeepTheirCase()
{
    QlRegistry reg;
    QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
    QVERIFY(reg.writeInteger(QStringLiteral("PrnLeft"), 20));
    // Only the last part is new. The parts that exist take their stored spelling, while MT keeps
    // the case it is given here.
    QVERIFY(reg.openKey(QStringLiteral("\\software\\tarnvik\\quillane30\\MT"), true));
    QCOMPARE(reg.currentPath(), QStringLiteral("Software/Tarnvik/Quillane30/MT"));
    QVERIFY(reg.writeString(QStringLiteral("TDC1"), QStringLiteral("/tmp/x")));

    QFile file(QlRegistry::userFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file separates the parts of a key with single backslashes, doubled here only for C++. On
    // failure the whole file text is printed, which shows the spelling that was written instead.
    QVERIFY2(text.contains("Tarnvik\\Quillane30\\MT\\TDC1="), text.constData());
    QVERIFY2(text.contains("Tarnvik\\Quillane30\\Global\\PrnLeft=20"), text.constData());
}

void TestRegistry::deleteValue()
{
    QlRegistry reg;
    QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
    QVERIFY(reg.writeInteger(QStringLiteral("PrnTop"), 15));
    QVERIFY(reg.writeInteger(QStringLiteral("PrnBottom"), 15));
    // Deleted under another case than it was written in, so deleting must match names the way
    // reading does.
    QVERIFY(reg.deleteValue(QStringLiteral("PRNTOP")));
    QVERIFY(!reg.valueExists(QStringLiteral("PrnTop")));
    QVERIFY(!reg.deleteValue(QStringLiteral("PrnTop")));   // already gone

    QlRegistry other;
    QVERIFY(other.openKey(QString::fromLatin1(globalKey), false));
    QVERIFY(!other.valueExists(QStringLiteral("PrnTop")));
    QCOMPARE(other.readInteger(QStringLiteral("PrnTop"), -1), -1);
    // The neighbour written beside it must survive, so deleting takes out one value and not the
    // key.
    QCOMPARE(other.readInteger(QStringLiteral("PrnBottom"), -1), 15);
}

void TestRegistry::openWithoutCreateOnMissingKeyFails()
{
    QlRegistry reg;
    // Holds only because init gave this test an empty config folder; the same key is created by
    // other tests.
    QVERIFY(!reg.keyExists(QString::fromLatin1(globalKey)));
    QVERIFY(!reg.openKey(QString::fromLatin1(globalKey), false));
    QVERIFY(!reg.writeInteger(QStringLiteral("dmcom"), 2));   // nothing open

    QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
    QVERIFY(reg.writeInteger(QStringLiteral("dmcom"), 2));
    // A failed open leaves the key open before it as it was.
    QVERIFY(!reg.openKey(QStringLiteral("\\Software\\Tarnvik\\Missing"), false));
    QCOMPARE(reg.currentPath(), QStringLiteral("Software/Tarnvik/Quillane30/Global"));
    QCOMPARE(reg.readInteger(QStringLiteral("dmcom"), 0), 2);

    QlRegistry other;
    // This key holds no value of its own, only the key Global below it, and still counts as
    // existing.
    QVERIFY(other.keyExists(QStringLiteral("\\Software\\Tarnvik\\Quillane30")));
    QVERIFY(!other.keyExists(QStringLiteral("\\Software\\Tarnvik\\Missing")));
}

void TestRegistry::writeIsSeenByAnotherInstance()
{
    QlRegistry reader;
    QlRegistry writer;
    QVERIFY(writer.openKey(QString::fromLatin1(globalKey), true));
    QVERIFY(writer.writeInteger(QStringLiteral("dmtype"), 1));
    // The reader opens its key between the two writes and is not reopened, so the second read must
    // fetch the 2 from the store and not repeat the 1 it has already seen.
    QVERIFY(reader.openKey(QString::fromLatin1(globalKey), false));
    QCOMPARE(reader.readInteger(QStringLiteral("dmtype"), 0), 1);
    QVERIFY(writer.writeInteger(QStringLiteral("dmtype"), 2));
    QCOMPARE(reader.readInteger(QStringLiteral("dmtype"), 0), 2);
}

void TestRegistry::severalIntegersAtOnce()
{
    QlRegistry reg;
    QVERIFY(!reg.writeIntegers({{QStringLiteral("MWL"), 1}}));   // nothing open
    QVERIFY(reg.openKey(QString::fromLatin1(globalKey), true));
    // Stored in lower case first, so that MWL in the list below meets an existing name while MWT
    // is new. The file then holds mwl=10 and MWT=-20.
    QVERIFY(reg.writeInteger(QStringLiteral("mwl"), 9));
    QVERIFY(reg.writeIntegers({{QStringLiteral("MWL"), 10}, {QStringLiteral("MWT"), -20}}));
    // In the file as single writes put them: a name there keeps its spelling.
    {
        QFile file(QlRegistry::userFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(text.contains("Global\\mwl=10"), text.constData());
        QVERIFY2(text.contains("Global\\MWT=-20"), text.constData());
    }
    // A name that is no value name stops the writing; the ones before it
    // are written.
    QVERIFY(!reg.writeIntegers({{QStringLiteral("MWW"), 300}, {QStringLiteral("a\\b"), 1},
                                {QStringLiteral("MWH"), 200}}));
    QlRegistry other;
    QVERIFY(other.openKey(QString::fromLatin1(globalKey), false));
    QCOMPARE(other.readInteger(QStringLiteral("MWW"), 0), 300);
    QVERIFY(!other.valueExists(QStringLiteral("MWH")));

    QlRegistry machine(QlRegistry::Scope::Machine);
    QVERIFY(!machine.writeIntegers({{QStringLiteral("dmcom"), 1}}));
}

void TestRegistry::shippedMachineDefaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("expected");
    QTest::newRow("dmcom") << "dmcom" << 2;
    QTest::newRow("PrnLeft") << "PrnLeft" << 20;
    QTest::newRow("PrnTop") << "PrnTop" << 15;
    QTest::newRow("PrnRight") << "PrnRight" << 10;
    QTest::newRow("PrnBottom") << "PrnBottom" << 15;
}

void TestRegistry::shippedMachineDefaults()
{
    QFETCH(QString, name);
    QFETCH(int, expected);
    // Relies on QL_MACHINE_DEFAULTS being unset; the file is then looked for in the data folder.
    QCOMPARE(QlRegistry::machineFilePath(),
             QStringLiteral(QL_SOURCE_DATA_DIR "/machine-defaults.ini"));
    QlRegistry machine(QlRegistry::Scope::Machine);
    QVERIFY(machine.openKeyReadOnly(QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Quillane30")));
    QVERIFY(!machine.valueExists(QStringLiteral("MODDIR")));
    QVERIFY(machine.openKeyReadOnly(QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Quillane30\\Global")));
    QVERIFY(machine.valueExists(name));
    // The default -1 is none of the expected numbers, so a value missing from the shipped file
    // fails here.
    QCOMPARE(machine.readInteger(name, -1), expected);
    // Without the prefix the same key is reached.
    QVERIFY(machine.openKeyReadOnly(QStringLiteral("\\Software\\Tarnvik\\Quillane30\\global")));
    // Both the key, with its small g, and the value name in capitals differ in case from the
    // opening above, so case is ignored in the machine scope as well.
    QCOMPARE(machine.readInteger(name.toUpper(), -1), expected);
}

void TestRegistry::machineScopeIsReadOnly()
{
    const QString copy = m_tmp.filePath(QStringLiteral("machine%1.ini").arg(m_round));
    QVERIFY(QFile::copy(QStringLiteral(QL_SOURCE_DATA_DIR "/machine-defaults.ini"), copy));
    // QFile::copy takes over the permissions of its source, which may be read-only. With the copy
    // made writable, a refused write comes from QlRegistry and not from the file system.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QFile original(copy);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The bytes are kept for the comparison at the end, which also catches a rewrite that leaves
    // the values equal but changes the layout.
    const QByteArray before = original.readAll();
    original.close();

    qputenv("QL_MACHINE_DEFAULTS", QFile::encodeName(copy));
    {
        QlRegistry machine(QlRegistry::Scope::Machine);
        QCOMPARE(QlRegistry::machineFilePath(), copy);
        // Asking to create a missing key fails here, while the same request for an existing key
        // below succeeds, because nothing has to be written for it.
        QVERIFY(!machine.openKey(QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Other"), true));
        QVERIFY(!machine.keyExists(QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Other")));
        QVERIFY(machine.openKey(QStringLiteral("\\.DEFAULT\\Software\\Tarnvik\\Quillane30\\Global"), true));
        QVERIFY(!machine.writeInteger(QStringLiteral("dmcom"), 4));
        QVERIFY(!machine.writeInteger(QStringLiteral("NewValue"), 4));
        QVERIFY(!machine.writeString(QStringLiteral("dmcom"), QStringLiteral("4")));
        QVERIFY(!machine.writeBool(QStringLiteral("dmcom"), true));
        QVERIFY(!machine.writeDateTime(QStringLiteral("dmcom"), QDateTime::currentDateTime()));
        QVERIFY(!machine.deleteValue(QStringLiteral("dmcom")));
        QCOMPARE(machine.readInteger(QStringLiteral("dmcom"), -1), 2);
    }
    qunsetenv("QL_MACHINE_DEFAULTS");

    // Compared after the block has ended, so a write made while the machine object is destroyed
    // would be noticed too.
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
    // The user's scope was not touched either.
    QVERIFY(!QFile::exists(QlRegistry::userFilePath()));
}

// The machine defaults live in the data folder, which the build tree takes
// from the sources.
void TestRegistry::dataDirFollowsEnvironmentElseSources()
{
    const QByteArray saved = qgetenv("QL_DATA_DIR");
    const QString custom = m_tmp.filePath(QStringLiteral("customdata"));
    qputenv("QL_DATA_DIR", QFile::encodeName(custom));
    // The custom folder is never created, so the path is answered from the variable without the
    // folder having to exist.
    QCOMPARE(QlPaths::dataDir(), custom);
    QCOMPARE(QlRegistry::machineFilePath(), custom + QStringLiteral("/machine-defaults.ini"));

    qunsetenv("QL_DATA_DIR");
    // The answer is kept and the variable written back before anything is compared, because a
    // failing QCOMPARE leaves the function at once and would skip the restoring.
    const QString fromSources = QlPaths::dataDir();
    qputenv("QL_DATA_DIR", saved);
    // Both sides are compared in cleaned form, so a doubled slash or a .. in the configured path
    // makes no difference.
    QCOMPARE(fromSources, QDir::cleanPath(QStringLiteral(QL_SOURCE_DATA_DIR)));
    QVERIFY(QFile::exists(fromSources + QStringLiteral("/machine-defaults.ini")));
}

void TestRegistry::userDataDirIsCreated()
{
    const QString dataHome = m_tmp.filePath(QStringLiteral("datahome%1").arg(m_round));
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome));
    // The call itself makes the folder, along with the missing data home above it, so it has to
    // come before the checks on the disk.
    QCOMPARE(QlPaths::userDataDir(), dataHome + QStringLiteral("/quillane3"));
    QVERIFY(QFileInfo(dataHome + QStringLiteral("/quillane3")).isDir());
    // The folders it made are its user's alone.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                           | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    QCOMPARE(QFileInfo(dataHome + QStringLiteral("/quillane3")).permissions(), ownerOnly);
    QCOMPARE(QFileInfo(dataHome).permissions(), ownerOnly);

    // Without the variable: below the home folder (pointed at the temporary
    // folder, so that the real one stays untouched).
    const QByteArray savedHome = qgetenv("HOME");
    const QString home = m_tmp.filePath(QStringLiteral("home%1").arg(m_round));
    qputenv("HOME", QFile::encodeName(home));
    // HOME counts only while this variable is unset, so both have to change before the call.
    qunsetenv("XDG_DATA_HOME");
    const QString fallback = QlPaths::userDataDir();
    // Both variables are restored before the result is checked, so a failure below does not leave
    // the process with a false home. XDG_DATA_HOME goes back to the folder from initTestCase, not
    // to the one set at the top of this test.
    qputenv("HOME", savedHome);
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_tmp.filePath(QStringLiteral("data"))));
    QCOMPARE(fallback, home + QStringLiteral("/.local/share/quillane3"));
    QVERIFY(QFileInfo(fallback).isDir());
}

// Runs the private slots in the order they are declared, under a QCoreApplication, so no display
// is needed.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
