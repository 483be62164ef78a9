// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QTemporaryDir>
#include <QtTest>

#include "qldatabase.h"
#include "testutil_phantom.h"
#include "vkcalc.h"
#include "vknav.h"
#include "vkprocs.h"

using namespace Varm;

// A database as the program creates it on its first start: the module is
// installed, its feature configuration gives the pages their features, the
// tolerances have values, and its texts exist in German and English.
class TestVKNewDatabase : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase() { QVERIFY(UseTemporaryHome(m_home)); }

    void cleanupTestCase() { QlDatabase::closeAll(); }

    void moduleIsInstalled()
    {
        QCOMPARE(Scalar(QStringLiteral("select ModInstalled from modules where modID=3")).toInt(), 1);
        QCOMPARE(Scalar(QStringLiteral("select modDLLName from modules where modID=3")).toString(),
                 QStringLiteral("Varmelt.so"));
    }

    // Every position the four displayed-feature settings show has its
    // definition, and the definition computes that feature.
    void featuresOfTheDisplayedSettings_data()
    {
        QTest::addColumn<int>("actFeat");
        QTest::newRow("LE / LK") << 0;
        QTest::newRow("indexes") << 1;
        QTest::newRow("relative sensitivity / gradient") << 2;
        QTest::newRow("Speed / Mgrad / Grad 1,2") << 3;
    }

    void featuresOfTheDisplayedSettings()
    {
        QFETCH(int, actFeat);
        TVKNav nav(QStringLiteral("QuilDB"));
        QCOMPARE(nav.NumFeatures(), 12);
        TVKSteps wedge;
        for (int i = 0; i < 22; ++i)
            wedge.SetSteps(i, 18 + i * 18);   // base 0,18, maximum 3,96
        TVKKeySteps keys{};
        CalcFSteps(wedge, keys);
        for (int position : VKFeaturePositions(actFeat)) {
            const TConf *def = nav.GetFeatureDef(position - 1);
            QVERIFY(def);
            QCOMPARE(def->ID, position);
            QVERIFY(!def->Name.isEmpty());
            QVERIFY2(CalcFeature(def->ID, wedge, keys, 0) >= 0, qPrintable(def->Name));
        }
        // The sensitivity and contrast indexes may use the reference
        // record's fixed steps.
        QVERIFY(nav.GetFeatureDef(7)->FS > 0);
        QVERIFY(nav.GetFeatureDef(8)->FS > 0);
    }

    void tolerancesHaveValues()
    {
        TVKNav nav(QStringLiteral("QuilDB"));
        for (int no = 1; no <= TVKTols::Count; ++no) {
            const TVKTol *tol = nav.Tols().Tol(no);
            QCOMPARE(tol->Typ(), ttRelative);
            QCOMPARE(tol->Minus(), 0.15);
            QCOMPARE(tol->Plus(), 0.15);
        }
        QCOMPARE(Scalar(QStringLiteral("select mintval from maconf where mname='actfeat'")).toInt(), 0);
    }

    // The module's texts come in both languages, each number in each.
    void textsInGermanAndEnglish()
    {
        QCOMPARE(Scalar(QStringLiteral("select count(*) from lang l1 where lfkmodid=3 and not exists (select 1 "
                                       "from lang l2 where l2.lfkmodid=3 and l2.lid=l1.lid and l2.llang<>l1.llang)"))
                     .toInt(),
                 0);
        QVERIFY(Scalar(QStringLiteral("select count(*) from lang where lfkmodid=3 and llang=1")).toInt() > 400);
        auto text = [](int lang, int id) {
            return Scalar(QStringLiteral("select ltext from lang where lfkmodid=3 and llang=%1 and lid=%2")
                              .arg(lang)
                              .arg(id))
                .toString();
        };
        QCOMPARE(text(1, 140), QStringLiteral("Ja"));
        QCOMPARE(text(1, 141), QStringLiteral("Nein"));
        QCOMPARE(text(2, 140), QStringLiteral("Yes"));
        QCOMPARE(text(2, 141), QStringLiteral("No"));
        QCOMPARE(text(1, 503), QStringLiteral("Scanergebnis"));
    }
};

QTEST_GUILESS_MAIN(TestVKNewDatabase)
#include "tst_vknewdatabase.moc"
