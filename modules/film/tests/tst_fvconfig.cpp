// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "fvconfig.h"
#include "korveltglobals.h"
#include "qlcipher.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "storedcipher.h"
#include "testutil_film.h"

using namespace Korv;

// The module's TConfig over table "config": plain values, the stored-value
// cipher and the library cipher, each written, stored and read back.
class TestFVConfig : public QObject
{
    Q_OBJECT

private:
    // Holds the databases for the whole run. It is removed with the test object, after
    // cleanupTestCase has closed them.
    QTemporaryDir m_home;

    // Selects the pair of TConfig methods under test: Str for Plain, CrStr for Stored and Cr2Str
    // for Library, with matching ones for integers. The data rows carry it as int.
    enum Strength { Plain, Stored, Library };

    // Reads the raw text with its own query, past TConfig, so a test can see how a value lies in
    // the table. The markers in angle brackets make a missing or repeated key fail a comparison
    // with a readable text.
    static QString stored(const QString &key)
    {
        QlQuery q(QStringLiteral("QuilDB"));
        // The inner query counts the rows of the key. Without it a second row would go unnoticed,
        // since only the first is read.
        q.setSql(QStringLiteral("select Value, (select count(*) from config where Key=:k:) as n "
                                "from config where Key=:k:"));
        q.setParam(QStringLiteral("k"), key);
        q.open();
        if (q.isEmpty())
            return QStringLiteral("<missing>");
        if (q.fieldByName(QStringLiteral("n")).asInteger() != 1)
            return QStringLiteral("<duplicate>");
        return q.fieldByName(QStringLiteral("Value")).asString();
    }

private slots:
    void initTestCase() { QVERIFY(UseTemporaryHome(m_home)); }

    // Open connections would hold on to files in the temporary folder, so they are closed before
    // it is removed.
    void cleanupTestCase() { QlDatabase::closeAll(); }

    void strengths_data()
    {
        QTest::addColumn<int>("strength");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << int(Plain) << "Klinikum Süd";
        QTest::newRow("stored-value cipher") << int(Stored) << "smtp.example.org";
        QTest::newRow("stored-value cipher, short") << int(Stored) << "ab";
        QTest::newRow("library cipher") << int(Library) << "Röntgenstraße 1";
    }

    void strengths()
    {
        QFETCH(int, strength);
        QFETCH(QString, value);
        // The row's name is part of the key, so each row starts without an entry and the second
        // write is the only replacement.
        const QString key = QStringLiteral("Test_%1").arg(QTest::currentDataTag());
        TConfig config(QStringLiteral("QuilDB"));
        // Written twice: the second value replaces the first row.
        for (const QString &v : {QStringLiteral("first"), value}) {
            if (strength == Plain)
                config.SetStrValue(key, v);
            else if (strength == Stored)
                config.SetCrStrValue(key, v);
            else
                config.SetCr2StrValue(key, v);
        }
        const QString raw = stored(key);
        QString plain;
        switch (strength) {
        case Plain:
            QCOMPARE(raw, value);
            QCOMPARE(config.GetStrValue(key), value);
            break;
        case Stored:
            QVERIFY(raw.startsWith(QStringLiteral("42")));
            // The raw text is deciphered directly first, then read through TConfig below, so an
            // error in writing can be told from one in reading.
            QVERIFY(DeCrypt(raw, plain));
            QCOMPARE(plain, value);
            // Short values are padded, so their length does not show.
            QVERIFY(raw.size() >= 2 + 2 * 11 + 2);
            QCOMPARE(config.GetCrStrValue(key), value);
            break;
        case Library:
            // Umlauts and plain letters alike must not be readable in the table, so the value is
            // searched for as a whole.
            QVERIFY(!raw.contains(value));
            QCOMPARE(QLDecryptString(raw), value);
            QCOMPARE(config.GetCr2StrValue(key), value);
            break;
        }
    }

    void integers_data()
    {
        QTest::addColumn<int>("strength");
        QTest::newRow("plain") << int(Plain);
        QTest::newRow("stored-value cipher") << int(Stored);
        QTest::newRow("library cipher") << int(Library);
    }

    void integers()
    {
        QFETCH(int, strength);
        const QString key = QStringLiteral("Int_%1").arg(QTest::currentDataTag());
        // Written under the name "Quil3" but read by stored() under "QuilDB": both names have to
        // reach the same config table.
        TConfig config(QStringLiteral("Quil3"));
        if (strength == Plain) {
            // The negative number checks that the sign survives the way through text.
            config.SetIntValue(key, -42);
            QCOMPARE(stored(key), QStringLiteral("-42"));
            QCOMPARE(config.GetIntValue(key), -42);
        } else if (strength == Stored) {
            config.SetCrIntValue(key, 1234);
            QCOMPARE(config.GetCrIntValue(key), 1234);
        } else {
            config.SetCr2IntValue(key, 7);
            QCOMPARE(config.GetCr2IntValue(key), 7);
        }
    }

    void missingKey()
    {
        TConfig config(QStringLiteral("QuilDB"));
        const QString key = QStringLiteral("NoSuchKey");
        QCOMPARE(config.GetStrValue(key), QString());
        QCOMPARE(config.GetIntValue(key), 0);
        QCOMPARE(config.GetCrStrValue(key), QString());
        QCOMPARE(config.GetCrIntValue(key), 0);
        QCOMPARE(config.GetCr2StrValue(key), QString());
        // Reading a missing key must not create it, so the row is still absent after five reads
        // with different methods.
        QCOMPARE(stored(key), QStringLiteral("<missing>"));
    }

    void wrongStrength()
    {
        TConfig config(QStringLiteral("QuilDB"));
        // The value is written without a cipher, and then read by the methods that expect one.
        config.SetStrValue(QStringLiteral("PlainText"), QStringLiteral("hello"));
        // A value not enciphered the way it is read comes back empty.
        QCOMPARE(config.GetCrStrValue(QStringLiteral("PlainText")), QString());
        QCOMPARE(config.GetCrIntValue(QStringLiteral("PlainText")), 0);
        QCOMPARE(config.GetCr2StrValue(QStringLiteral("PlainText")), QString());
    }

    void notAnInteger_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("word") << "abc";
        // A decimal is not cut to 6; the whole text has to be an integer, otherwise the result is
        // 0.
        QTest::newRow("decimal") << "6.5";
        QTest::newRow("empty") << "";
    }

    void notAnInteger()
    {
        QFETCH(QString, value);
        TConfig config(QStringLiteral("QuilDB"));
        config.SetStrValue(QStringLiteral("BadInt"), value);
        QCOMPARE(config.GetIntValue(QStringLiteral("BadInt")), 0);
        // The same text goes through each cipher under its own key, so it deciphers correctly and
        // fails only at the conversion to a number.
        config.SetCr2StrValue(QStringLiteral("BadInt2"), value);
        QCOMPARE(config.GetCr2IntValue(QStringLiteral("BadInt2")), 0);
        config.SetCrStrValue(QStringLiteral("BadInt3"), value);
        QCOMPARE(config.GetCrIntValue(QStringLiteral("BadInt3")), 0);
        // The text itself is still there for a reader that wants it.
        QCOMPARE(config.GetStrValue(QStringLiteral("BadInt")), value);
    }

    void badKontFixStepsKeepsInstitution()
    {
        TConfig config(QStringLiteral("QuilDB"));
        config.SetStrValue(QStringLiteral("KontFixSteps"), QStringLiteral("zwei"));
        config.SetCr2StrValue(QStringLiteral("InstName"), QStringLiteral("Praxis Nord"));
        // Starting from 5 shows that loading really sets the global to 0 and does not just leave
        // it alone.
        KontFixSteps = 5;
        LoadConfigGlobals(QStringLiteral("QuilDB"));
        QCOMPARE(KontFixSteps, 0);
        // The unusable number must not stop the loading, so the institution's name still arrives.
        QCOMPARE(InstName, QStringLiteral("Praxis Nord"));
    }

    void globalsFromConfig()
    {
        TConfig config(QStringLiteral("QuilDB"));
        config.SetIntValue(QStringLiteral("KontFixSteps"), 2);
        config.SetCr2StrValue(QStringLiteral("InstName"), QStringLiteral("Praxis Dr. Ärztin"));
        config.SetCr2StrValue(QStringLiteral("InstAddr3"), QStringLiteral("12345 Ort"));
        LoadConfigGlobals(QStringLiteral("QuilDB"));
        QCOMPARE(KontFixSteps, 2);
        QCOMPARE(InstName, QStringLiteral("Praxis Dr. Ärztin"));
        // No InstAddr1 is written, so it loads as an empty text while InstAddr3 is still filled: a
        // gap does not end the reading.
        QCOMPARE(InstAddr1, QString());
        QCOMPARE(InstAddr3, QStringLiteral("12345 Ort"));
    }
};

// No widget is used, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestFVConfig)
#include "tst_fvconfig.moc"
