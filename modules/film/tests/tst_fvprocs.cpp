// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "filmfixture_film.h"
#include "testutil_film.h"

using namespace Korv;
using namespace filmfixture;

// Density and temperature texts in both number formats, typed densities,
// the module's texts by number and by key name, the key points of film
// types and the repair flag.
class TestFVProcs : public QObject
{
    Q_OBJECT

private:
    // The folder is removed together with the test object, which is after cleanupTestCase has
    // closed the databases.
    QTemporaryDir m_home;
    // Owns the text cache; the global LC is a plain pointer to it.
    std::unique_ptr<TLangCache> m_lc;

    // Writes the key points of one film type: zero everywhere except at index 6, which carries the
    // value the tests look for.
    static void setKeyPoints(int fid, int point6)
    {
        TFVFixedSteps points;
        points.fill(0);
        points[6] = int16_t(point6);
        QlTable t(QStringLiteral("Quil3"), QStringLiteral("fvfilm"));
        t.open();
        // An existing row is edited and a missing one inserted with its key, so the helper can be
        // called again for the same film type, as keyPoints does.
        if (t.findKey({fid})) {
            t.edit();
        } else {
            t.insert();
            t.fieldByName(QStringLiteral("FID")).setAsInteger(fid);
        }
        t.fieldByName(QStringLiteral("FFSteps")).setAsBytes(FVValuesToBytes(points.data(), 24));
        t.post();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        // Text 9004 is stored under module 2 and the others under module 1, which makes it a
        // number that exists but must not be found.
        exec(QStringLiteral("insert into lang (lfkmodid, llang, lid, ltext, lislong) values "
                            "(1, 1, 9001, 'Seite {1} von {2}', 0), (1, 1, 9002, '{2} vor {1}', 0), "
                            "(1, 1, 9003, 'ohne Platzhalter', 0), (2, 1, 9004, 'anderes Modul', 0)"));
        // Links key names to text numbers. The row 'testpage' also has a text of its own, 'Seite',
        // yet namedTexts expects the text of number 9001.
        exec(QStringLiteral("insert into fvl (Key, Value, NewID) values ('testpage', 'Seite', 9001), "
                            "('swapped', '', 9002), ('foreign', '', 9004)"));
        LoadGermanTexts(m_lc);
    }

    void cleanupTestCase()
    {
        // Clears the global pointer first, then closes the language tables and finally the
        // databases; the cache object itself lives on until the test object is destroyed.
        LC = nullptr;
        CloseLangTables();
        QlDatabase::closeAll();
    }

    // Runs after each test function and each data row, so a German or American locale does not
    // leak into the next one.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void densityText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("density");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("orEmpty");
        // Densities are whole hundredths: 235 is shown as 2,35 and 5 as 0,05. Zero is a real
        // density, while a negative number means no value and gives the star mask or an empty
        // text.
        QTest::newRow("de 2,35") << "de_DE" << 235 << "2,35" << "2,35";
        QTest::newRow("en 2.35") << "en_US" << 235 << "2.35" << "2.35";
        QTest::newRow("de zero") << "de_DE" << 0 << "0,00" << "0,00";
        QTest::newRow("de five hundredths") << "de_DE" << 5 << "0,05" << "0,05";
        QTest::newRow("de largest") << "de_DE" << 32767 << "327,67" << "327,67";
        QTest::newRow("de no value") << "de_DE" << -1 << "*,**" << "";
        QTest::newRow("en no value") << "en_US" << -1 << "*.**" << "";
        QTest::newRow("de negative") << "de_DE" << -250 << "*,**" << "";
    }

    void densityText()
    {
        QFETCH(QString, locale);
        QFETCH(int, density);
        QFETCH(QString, text);
        QFETCH(QString, orEmpty);
        // The conversion functions take no locale argument, so the number format is chosen through
        // the default locale before they are called.
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(DensToStr(density), text);
        QCOMPARE(DensToEmptyStr(density), orEmpty);
        // The text reads back as the same density ("no value" as -1).
        QCOMPARE(StrToDens(text), density < 0 ? -1 : density);
    }

    void temperatureText_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("temperature");
        QTest::addColumn<QString>("text");
        QTest::newRow("de") << "de_DE" << 34.5 << "34,5";
        QTest::newRow("en") << "en_US" << 34.5 << "34.5";
        // One decimal is shown, so 20.04 becomes 20,0. Unlike zero, -1 stands for no temperature
        // and gives a mask with the locale's separator.
        QTest::newRow("de rounded") << "de_DE" << 20.04 << "20,0";
        QTest::newRow("de zero") << "de_DE" << 0.0 << "0,0";
        QTest::newRow("de thousands") << "de_DE" << 1234.5 << "1.234,5";
        QTest::newRow("en thousands") << "en_US" << 1234.5 << "1,234.5";
        QTest::newRow("de none") << "de_DE" << -1.0 << "**,*";
        QTest::newRow("en none") << "en_US" << -1.0 << "**.*";
    }

    void temperatureText()
    {
        QFETCH(QString, locale);
        QFETCH(double, temperature);
        QFETCH(QString, text);
        QLocale::setDefault(QLocale(locale));
        QCOMPARE(TempToStr(temperature), text);
    }

    void typedDensity_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("density");
        // 0.29 times 100 is slightly below 29 in binary floating point, and 1.15 times 100
        // slightly below 115; cutting off the decimals would give 28 and 114.
        QTest::newRow("0,29 exactly") << "de_DE" << "0,29" << 29;
        QTest::newRow("1.15 exactly") << "en_US" << "1.15" << 115;
        QTest::newRow("whole number") << "de_DE" << "3" << 300;
        // 1,145 lies halfway between 114 and 115 and goes to the even 114; 1,155 lies halfway
        // between 115 and 116 and goes to the even 116.
        QTest::newRow("third decimal, half to even down") << "de_DE" << "1,145" << 114;
        QTest::newRow("third decimal, half to even up") << "de_DE" << "1,155" << 116;
        QTest::newRow("blanks") << "de_DE" << " 2,5 " << 250;
        QTest::newRow("star") << "de_DE" << "*" << -1;
        QTest::newRow("empty mask") << "de_DE" << "*,**" << -1;
        QTest::newRow("not a number") << "de_DE" << "abc" << -2;
        // The point is not the German decimal separator, so the text is refused instead of being
        // read as some other density.
        QTest::newRow("other separator") << "de_DE" << "2.35" << -2;
        // An empty text is an error, unlike a star, which is the way to type "no value".
        QTest::newRow("empty") << "de_DE" << "" << -2;
    }

    void typedDensity()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(int, density);
        QLocale::setDefault(QLocale(locale));
        // -2 is a mark used in this table for "must throw"; -1 is a real result of StrToDens.
        if (density == -2)
            QVERIFY_THROWS_EXCEPTION(QlException, StrToDens(typed));
        else
            QCOMPARE(StrToDens(typed), density);
    }

    void numberedTexts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::newRow("both placeholders") << 9001 << "Seite 3 von 7";
        // The placeholders are filled by their number and not by their position: {1} is 3 and {2}
        // is 7 although {2} comes first.
        QTest::newRow("{2} before {1}") << 9002 << "7 vor 3";
        QTest::newRow("no placeholder") << 9003 << "ohne Platzhalter";
        QTest::newRow("missing number") << 9999 << "## 9999 ##";
        // The row exists, but under module 2, so the result looks the same as for a number that is
        // not there.
        QTest::newRow("another module's number") << 9004 << "## 9004 ##";
    }

    void numberedTexts()
    {
        QFETCH(int, id);
        QFETCH(QString, text);
        QCOMPARE(GetL2SubText(id, QStringLiteral("3"), QStringLiteral("7")), text);
    }

    void namedTexts()
    {
        QCOMPARE(GetText(QStringLiteral("testpage")), QStringLiteral("Seite {1} von {2}"));
        // With one value given, {1} is replaced and {2} stays in the text as it is.
        QCOMPARE(Get1SubText(QStringLiteral("testpage"), QStringLiteral("1")), QStringLiteral("Seite 1 von {2}"));
        QCOMPARE(Get2SubText(QStringLiteral("swapped"), QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("b vor a"));
        QCOMPARE(GetText(QStringLiteral("nokey")), QStringLiteral("## nokey ##"));
        QCOMPARE(Get2SubText(QStringLiteral("nokey"), QStringLiteral("a"), QStringLiteral("b")),
                 QStringLiteral("## nokey ##"));
        // The key is known here but its text number is not available, so the marker shows the
        // number; for an unknown key it shows the key name.
        QCOMPARE(GetText(QStringLiteral("foreign")), QStringLiteral("## 9004 ##"));
    }

    void textsBeforeTheModuleStarted()
    {
        // Without a cache the lookups must return the marker instead of following the null
        // pointer.
        LC = nullptr;
        QCOMPARE(GetLText(9001), QStringLiteral("## 9001 ##"));
        QCOMPARE(GetLSubText(9001, QStringLiteral("x")), QStringLiteral("## 9001 ##"));
        // The other tests share this pointer, so it is set back to the cache.
        LC = m_lc.get();
    }

    void keyPoints()
    {
        setKeyPoints(1, 25);
        setKeyPoints(2, 40);
        // Marks the cache as empty, so that the first call reads film type 1 from the table.
        LastKPointID = -1;
        TFVFixedSteps points;
        GetKPoints(1, points);
        QCOMPARE(points[6], int16_t(25));
        QCOMPARE(points[0], int16_t(0));
        QCOMPARE(LastKPointID, 1);

        // The last film type's points are cached until another one is asked for.
        setKeyPoints(1, 30);
        GetKPoints(1, points);
        QCOMPARE(points[6], int16_t(25));
        // The cache holds one film type, so asking for type 2 pushes out type 1; the next request
        // for type 1 reads the table again and finds 30 instead of 25.
        GetKPoints(2, points);
        QCOMPARE(points[6], int16_t(40));
        GetKPoints(1, points);
        QCOMPARE(points[6], int16_t(30));

        // A film type that does not exist has no key points; none of
        // another film type's are taken for it.
        GetKPoints(77, points);
        // The array still holds the values of film type 1 at this point, so the comparison with -1
        // throughout shows that the call overwrites each of them.
        TFVFixedSteps none;
        none.fill(-1);
        QCOMPARE(points, none);
        // The missing film type is not remembered as the cached one.
        QCOMPARE(LastKPointID, -1);
    }

    void repairFlag()
    {
        // Cleared first, so the test does not depend on a flag left from before.
        ClearRepairFlag();
        QCOMPARE(RepairFlag(), 0);
        SetRepairState();
        QCOMPARE(RepairFlag(), 1);
    }
};

// Nothing here opens a window, so the tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestFVProcs)
#include "tst_fvprocs.moc"
