// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QTest>

#include "filmtypefixture_film.h"
#include "testutil_film.h"

using namespace Korv;
using namespace filmtypefixture;

// The film types with their key points and names (tables fvfilm and
// fvfilmd) in the store, and the keys of the default tolerances.
// Fixture: filmtypefixture_film.h.
class TestFVFilmTypes : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object: the directory is deleted only after cleanupTestCase has
    // closed the databases.
    QTemporaryDir m_home;

private slots:
    void initTestCase() { QVERIFY(UseTemporaryHome(m_home)); }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    // Runs before each test function, so a test may change or empty the tables without upsetting
    // the next.
    void init() { StoreFilmTypes(); }

    // ---- The store.
    void newFilmTypeHasZeroKeyPointsAndOneNamePerLanguage()
    {
        // A third language makes the expected name count differ from that of a two-language store.
        exec(QStringLiteral("insert into ldef (ldid, ldISO, ldBeschreibung) values (3, 'fr', 'Français')"));
        QCOMPARE(FVCreateFilmType(QStringLiteral("QuilDB"), QStringLiteral("Mammo")), 3);
        TFVFixedSteps zeros;
        zeros.fill(0);
        QCOMPARE(keyPoints(3), zeros);
        QCOMPARE(scalar(QStringLiteral("select FFilmname from fvfilm where FID=3")).toString(), QStringLiteral("Mammo"));
        QCOMPARE(scalar(QStringLiteral("select count(*) from fvfilmd where FdFkFID=3")).toInt(), 3);
        for (int lang : {1, 2, 3})
            QCOMPARE(filmName(3, lang), QStringLiteral("Mammo"));

        // With both tables emptied, numbering starts again at 1; above, two stored types led to 3.
        exec(QStringLiteral("delete from fvfilm"));
        exec(QStringLiteral("delete from fvfilmd"));
        QCOMPARE(FVCreateFilmType(QStringLiteral("QuilDB"), QStringLiteral("Erster")), 1);
    }

    // Key points 6, 7, 12 and 13 change, the others stay, and the next
    // calculation reads the new points rather than the cached ones.
    void keyPointsWritten()
    {
        TFVFixedSteps before;
        // This first read is needed: without it nothing would be cached for film type 1, and the
        // second read could not reveal stale points.
        GetKPoints(1, before);
        QCOMPARE(before, film1Points());
        QVERIFY(FVWriteFilmKeyPoints(QStringLiteral("Quil3"), 1, 215, 30, 45, 12));
        // Starting from the stored points lets the whole-array comparison also prove that the
        // other entries were left alone.
        TFVFixedSteps expected = film1Points();
        expected[6] = 215;
        expected[7] = 30;
        expected[12] = 45;
        expected[13] = 12;
        QCOMPARE(keyPoints(1), expected);
        TFVFixedSteps after;
        GetKPoints(1, after);
        QCOMPARE(after, expected);
        // An unknown film type is reported as false.
        QVERIFY(!FVWriteFilmKeyPoints(QStringLiteral("Quil3"), 99, 1, 2, 3, 4));
    }

    void renameInOneLanguage()
    {
        QVERIFY(FVRenameFilmType(QStringLiteral("Quil3"), 1, 1, QStringLiteral("Grünlich")));
        QCOMPARE(filmName(1, 1), QStringLiteral("Grünlich"));
        QCOMPARE(filmName(1, 2), QStringLiteral("Green"));
        // Film type 1 has no name in language 3, so there is nothing to rename and the call
        // returns false.
        QVERIFY(!FVRenameFilmType(QStringLiteral("Quil3"), 1, 3, QStringLiteral("Vert")));
    }

    void filmTypeListInALanguage()
    {
        const QVector<TFVFilmType> english = FVFilmTypeList(QStringLiteral("Quil3"), 2);
        QCOMPARE(english.size(), 2);
        QCOMPARE(english.at(0).id, 1);
        QCOMPARE(english.at(0).name, QStringLiteral("Green"));
        // Green comes before Blue, so the list is not sorted by name.
        QCOMPARE(english.at(1).name, QStringLiteral("Blue"));
        // Types without a name in the language are left out, with no fallback to another language.
        QVERIFY(FVFilmTypeList(QStringLiteral("Quil3"), 3).isEmpty());
    }

    void toleranceKeys()
    {
        // The key is "p" for true or "m" for false, then the feature's stem: false with 9 gives
        // "m" + "kontrind". Number 10 lies past the last feature and gives an empty string.
        QCOMPARE(FVToleranceKey(true, 1), QStringLiteral("pdmin"));
        QCOMPARE(FVToleranceKey(false, 9), QStringLiteral("mkontrind"));
        QCOMPARE(FVToleranceKey(true, 10), QString());
    }
};

QTEST_GUILESS_MAIN(TestFVFilmTypes)
#include "tst_fvfilmtypes.moc"
