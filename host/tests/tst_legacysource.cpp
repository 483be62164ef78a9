// SPDX-License-Identifier: LicenseRef-Proprietary
// Where the take-over of an older installation's database starts from: the
// command line's folder or the database location setting naming a folder,
// and the store the take-over then creates.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "legacylocation.h"
#include "legacysource.h"
#include "qldatabase.h"
#include "qlpaths.h"

using namespace LegacyImport;

// Checks how FindLegacySource combines the command line with the location setting into a source
// folder, a store file and a flag telling whether the setting named the folder. The rows of
// findSource_data hold placeholders, since their folder does not exist yet; findSource creates it,
// puts its path into arguments and setting, stores the setting and only then asks for the source.
// initTestCase first points the XDG folders into the temporary home, and init clears the database
// file and the location before each row, so that no row inherits the setting of the one before.
class TestLegacySource : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    int m_number = 0;

    // Gives a path only and creates nothing; the counter keeps names apart, so the stem "alt"
    // yields alt1, then alt2.
    QString newDir(const QString &stem) { return m_home.filePath(QStringLiteral("%1%2").arg(stem).arg(++m_number)); }
    QString defaultStore() const { return QlPaths::userDataDir() + QStringLiteral("/quil3.sqlite"); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    }

    void init()
    {
        QlDatabase::setDatabaseFile(QString());
        setLocation(QString());
    }

    void findSource_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("setting");   // "<dir>": the legacy folder
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("store");     // "<default>" or "<setting>"
        QTest::addColumn<bool>("fromSetting");
        QTest::newRow("nothing") << QStringList{"Quillane3"} << QString() << false << QString() << false;
        QTest::newRow("option") << QStringList{"Quillane3", "-l", "--import-legacy", "<dir>"} << QString() << true
                                << "<default>" << false;
        QTest::newRow("option=") << QStringList{"Quillane3", "--import-legacy=<dir>"} << QString() << true
                                 << "<default>" << false;
        // The option supplies the folder while the setting, a file path, supplies the store, so
        // fromSetting stays false.
        QTest::newRow("option, store set") << QStringList{"Quillane3", "--import-legacy", "<dir>"}
                                           << m_home.filePath("eigene.sqlite") << true << "<setting>" << false;
        QTest::newRow("setting names the folder") << QStringList{"Quillane3"} << "<dir>" << true << "<default>" << true;
        // No folder is created under that name, so the setting does not count as a source.
        QTest::newRow("setting names a store") << QStringList{"Quillane3"} << m_home.filePath("eigene.sqlite")
                                               << false << QString() << false;
    }

    void findSource()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, setting);
        QFETCH(bool, found);
        QFETCH(QString, store);
        QFETCH(bool, fromSetting);
        // Only whether the location is a folder counts here; the tables in
        // it are read by the take-over.
        const QString dir = newDir(QStringLiteral("alt"));
        QVERIFY(QDir().mkpath(dir));
        // Replaces within each string too, so the "option=" row keeps its path in the same
        // argument as the option.
        arguments.replaceInStrings(QStringLiteral("<dir>"), dir);
        setLocation(setting == QStringLiteral("<dir>") ? dir : setting);

        const TLegacySource source = FindLegacySource(arguments);
        QCOMPARE(source.isValid(), found);
        // Rows without a source leave the store column empty, so nothing further can be compared.
        if (!found)
            return;
        QCOMPARE(source.directory, dir);
        QCOMPARE(source.storeFile, store == QStringLiteral("<default>") ? defaultStore() : setting);
        QCOMPARE(source.fromSetting, fromSetting);
    }
};

QTEST_GUILESS_MAIN(TestLegacySource)
#include "tst_legacysource.moc"
