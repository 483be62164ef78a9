// SPDX-License-Identifier: LicenseRef-Proprietary
#include "testutil_phantom.h"
#include "vkconfig.h"
#include "vkprocs.h"

#include "qldatabase.h"
#include "qlregistry.h"

#include <QLocale>
#include <QTest>

using namespace Varm;

// Checks the density, text and config helpers against a database in a temporary home. initTestCase
// has to run first: it prepares the home that the SQL and config calls work on, and it makes
// German the default locale, on which the decimal comma of the density cases depends. Slots with a
// _data partner are table driven, while the others store a row or a config key and read it back.
// Stored rows stay for the whole run, so a new slot needs keys and IDs that are not used yet.
class TestVKProcs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void densToStr_data();
    void densToStr();
    void strToDens_data();
    void strToDens();
    void lineBreak_data();
    void lineBreak();
    void getText();
    void configGettersNeverThrow();
    void configRoundTrips();
    void repairState();
    void fvConfName();

private:
    QTemporaryDir m_home;
};

void TestVKProcs::initTestCase()
{
    QVERIFY(UseTemporaryHome(m_home));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestVKProcs::cleanupTestCase()
{
    // Closed while the directory still exists, since m_home is removed only when the test object
    // is destroyed.
    QlDatabase::closeAll();
}

void TestVKProcs::densToStr_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // -1 stands for an empty density and gives the mask text, while 0 is a real value and gives
    // 0,00.
    QTest::newRow("empty") << -1 << "*,**";
    QTest::newRow("five hundredths") << 5 << "0,05";
    // The integer counts hundredths: 123 / 100 is written as 1,23.
    QTest::newRow("above one") << 123 << "1,23";
    QTest::newRow("zero") << 0 << "0,00";
}

void TestVKProcs::densToStr()
{
    QFETCH(int, value);
    QFETCH(QString, text);
    QCOMPARE(DensToStr(value), text);
}

void TestVKProcs::strToDens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    // Ties go to the even neighbour: 1,235 is 123.5 hundredths and becomes 124, while 1,225 is
    // 122.5 and becomes 122.
    QTest::newRow("half up to even") << "1,235" << 124;
    QTest::newRow("half down to even") << "1,225" << 122;
    // In binary floating point 0.29 * 100 lies just below 29, so cutting off the fraction would
    // give 28.
    QTest::newRow("exact") << "0,29" << 29;
    QTest::newRow("no number") << "abc" << -1;
    QTest::newRow("empty mask") << "*,**" << -1;
    QTest::newRow("wrong separator") << "1.5" << -1;
}

void TestVKProcs::strToDens()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(StrToDens(text), value);
}

void TestVKProcs::lineBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("two lines") << "a\r\nb" << QStringList{"a", "b"};
    // A break at the end yields one more, empty line, whereas an empty text yields no line at all.
    QTest::newRow("trailing break") << "a\r\n" << QStringList{"a", ""};
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("one line") << "abc" << QStringList{"abc"};
}

void TestVKProcs::lineBreak()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The list starts filled to show that LineBreak appends to it and keeps what was there.
    QStringList list{"before"};
    LineBreak(text, list);
    QCOMPARE(list, QStringList{"before"} + lines);
}

void TestVKProcs::getText()
{
    QVERIFY(ExecSql("INSERT INTO fvl (Key, Value, NewID) VALUES ('vktest', 'Prüfwert', 9999)"));
    QCOMPARE(GetText("vktest"), QStringLiteral("Prüfwert"));
    // A key without a row comes back as the text itself.
    QCOMPARE(GetText("no such key"), QStringLiteral("no such key"));
    QCOMPARE(Get2SubText("x", "<", ">"), QStringLiteral("<x>"));
}

void TestVKProcs::configGettersNeverThrow()
{
    TConfig config("Quil3");
    config.SetStrValue("vkText", "zwölf");
    QCOMPARE(config.GetStrValue("vkMissing"), QString());
    QCOMPARE(config.GetIntValue("vkMissing"), 0);
    // Text that is not a number reads as 0, the same result as for a missing key.
    QCOMPARE(config.GetIntValue("vkText"), 0);
    // Plain text is no enciphered value.
    QCOMPARE(config.GetCrStrValue("vkText"), QString());
    QCOMPARE(config.GetCr2IntValue("vkText"), 0);
    QCOMPARE(config.GetCrIntValue("vkMissing"), 0);
}

void TestVKProcs::configRoundTrips()
{
    TConfig config("Quil3");
    config.SetIntValue("vkInt", 42);
    QCOMPARE(config.GetIntValue("vkInt"), 42);
    config.SetIntValue("vkInt", -7);   // an existing row is edited
    QCOMPARE(Scalar("select count(*) from config where Key='vkInt'").toInt(), 1);
    QCOMPARE(config.GetIntValue("vkInt"), -7);

    config.SetCrStrValue("vkCr", "geheim");
    // The raw value has to differ from the plain text, otherwise the round trip would also pass if
    // nothing were enciphered.
    QVERIFY(config.GetStrValue("vkCr") != QStringLiteral("geheim"));
    QCOMPARE(config.GetCrStrValue("vkCr"), QStringLiteral("geheim"));
    config.SetCrIntValue("vkCrInt", 815);
    QCOMPARE(config.GetCrIntValue("vkCrInt"), 815);

    config.SetCr2StrValue("vkCr2", "Institut");
    QVERIFY(config.GetStrValue("vkCr2") != QStringLiteral("Institut"));
    QCOMPARE(config.GetCr2StrValue("vkCr2"), QStringLiteral("Institut"));
    config.SetCr2IntValue("vkCr2Int", 12);
    QCOMPARE(config.GetCr2IntValue("vkCr2Int"), 12);
}

void TestVKProcs::repairState()
{
    ClearRepairFlag();
    QCOMPARE(RepairFlag(), 0);
    SetRepairState();
    QCOMPARE(RepairFlag(), 1);
    ClearRepairFlag();
}

void TestVKProcs::fvConfName()
{
    QVERIFY(ExecSql("INSERT INTO fvgroup (GrpID, GrpName, GrpDeleted) VALUES (71, 'Röntgen', 0)"));
    QVERIFY(ExecSql("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted) VALUES (72, 71, 'Prozessor A', 0)"));
    // The result joins group and combination as "group: name", found through CFkGroup 71.
    QCOMPARE(GetFVConfName(72), QStringLiteral("Röntgen: Prozessor A"));
    QCOMPARE(GetFVConfName(9999), QString());
}

QTEST_GUILESS_MAIN(TestVKProcs)
#include "tst_vkprocs.moc"
