// SPDX-License-Identifier: LicenseRef-Proprietary
// The exchange skeleton's guards against files that are not what they claim:
// names that would leave the work folder, and archives that are not whole.
#include "qlexchange.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestQlExchange : public QObject
{
    Q_OBJECT

private slots:
    void safeFileName_data();
    void safeFileName();
    void unzipRefusesNamesOutsideTheFolder_data();
    void unzipRefusesNamesOutsideTheFolder();
};

void TestQlExchange::safeFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain, lower-cased") << QStringLiteral("EXPMA.DB") << QStringLiteral("expma.db");
    QTest::newRow("parent folder") << QStringLiteral("..") << QString();
    QTest::newRow("path") << QStringLiteral("../expma.db") << QString();
    QTest::newRow("windows path") << QStringLiteral("c:\\expma.db") << QString();
    QTest::newRow("control character") << QStringLiteral("exp\nma.db") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestQlExchange::safeFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, safe);
    QCOMPARE(QlSafeFileName(name), safe);
}

void TestQlExchange::unzipRefusesNamesOutsideTheFolder_data()
{
    QTest::addColumn<QByteArray>("entryName");
    QTest::newRow("unchanged") << QByteArray("expma.db");
    QTest::newRow("parent folder") << QByteArray("../ma.db");
    QTest::newRow("absolute") << QByteArray("/tmp/x.d");
}

void TestQlExchange::unzipRefusesNamesOutsideTheFolder()
{
    QFETCH(QByteArray, entryName);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath(QStringLiteral("expma.db"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("rows");
    file.close();
    const QString zip = dir.filePath(QStringLiteral("data.zip"));
    QlPackZip(zip, {source});
    QFile::remove(source);

    // The name stands in the local header and in the central directory; the
    // checksums do not cover it.
    QFile archive(zip);
    QVERIFY(archive.open(QIODevice::ReadOnly));
    QByteArray bytes = archive.readAll();
    archive.close();
    QCOMPARE(bytes.count("expma.db"), 2);
    bytes.replace("expma.db", entryName);
    QVERIFY(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archive.write(bytes);
    archive.close();

    const QString target = dir.filePath(QStringLiteral("out/in"));
    QVERIFY(QDir().mkpath(target));
    if (entryName == "expma.db") {
        QlUnzip(zip, target);
        QFile out(QDir(target).filePath(QStringLiteral("expma.db")));
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(out.readAll(), QByteArray("rows"));
        return;
    }
    QVERIFY_THROWS_EXCEPTION(TQlDamagedExport, QlUnzip(zip, target));
    // A module names the refused entry in its own text.
    try {
        QlUnzip(zip, target);
        QFAIL("an unsafe entry name was unpacked");
    } catch (const TQlUnsafeFileName &e) {
        QCOMPARE(e.Name(), QString::fromUtf8(entryName));
    }
    QCOMPARE(QDir(target).entryList(QDir::Files), QStringList());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out/ma.db"))));
}

QTEST_MAIN(TestQlExchange)
#include "tst_qlexchange.moc"
