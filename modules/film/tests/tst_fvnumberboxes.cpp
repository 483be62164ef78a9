// SPDX-License-Identifier: LicenseRef-Proprietary
// Every number box of the module's value pages and dialogs, typed
// and pasted in both program languages, on machines under the C and the
// de_DE locale: what a box shows is what is kept, or the input is refused
// with its reason and nothing is kept from it.
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "fvcalcoptions.h"
#include "fvnav.h"
#include "fvprintmonth.h"
#include "fvrecords.h"
#include "fvvaluepages.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qlmodulelangcache.h"
#include "qltdatetime.h"
#include "qltestwidgets.h"
#include "testutil_film.h"

using namespace Korv;

class TestFVNumberBoxes : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<TLangCache> m_lc;

    static void exec(const QString &sql) { QVERIFY2(QlDatabase::execSql(QStringLiteral("Quil3"), sql) >= 0, qPrintable(sql)); }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        LoadGermanTexts(m_lc);
        StoreStandardFilm();
    }

    void cleanupTestCase()
    {
        UnloadTexts(m_lc);
        QlDatabase::closeAll();
        UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de"));
    }

    void everyNumberBox_data() { AddWindowLanguageRows({"value pages", "calculation options", "monthly printout"}); }

    void everyNumberBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        QFETCH(QString, machine);
        // A configuration with a reference value and a measurement to edit.
        for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "fvezm"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
        exec(QStringLiteral("insert into fvgroup (GrpID, GrpName, GrpDeleted) values (1, 'Gruppe', 0)"));
        // The temperatures with a place more than their boxes show.
        exec(QStringLiteral("insert into fvcomb (CID, CFkGroup, CName, CFilmkind, CTemp, CDeleted) "
                            "values (11, 1, 'A-Maschine', 1, 20.25, 0)"));
        exec(QStringLiteral("insert into fvnom (NID, NFkCID, NDate, NEmulsion, NTarget, NPlus, NMinus, NTemp, NDeleted) "
                            "values (100, 11, %1, 'E-100', %2, %3, %3, 31.5, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2024, 1, 1)))
                 .arg(featuresHex({20, 350, 235, -1, 85, 250, 120, 120, 135, -1, -1, -1}),
                      featuresHex({5, 10, -1, 5, 5, 5, 5, -1, 0, -1, -1, -1})));
        TFVSteps steps;
        for (int i = 0; i < 22; ++i)
            steps.SetSteps(i, 20 + 16 * i);
        exec(QStringLiteral("insert into fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ATemp, ADeleted) "
                            "values (1001, 100, 11, %1, 1, %2, 30.25, 0)")
                 .arg(QlTDateTime::fromDate(QDate(2024, 1, 2)) + 0.5)
                 .arg(hexOf(steps.ToBytes())));
        UseLanguageOnMachine(machine, language);
        m_lc->SetLanguage(language == QLatin1String("de") ? 1 : 2);

        TFVNav nav(QStringLiteral("Quil3"));
        nav.GotoID(dlComb, 11);
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("value pages")) {
            auto pages = std::make_unique<TFVValuePages>();
            pages->ShowData(nav);
            w = std::move(pages);
        } else if (window == QLatin1String("calculation options")) {
            w = std::make_unique<TFVCalcOptDialog>();
        } else {
            auto dialog = std::make_unique<TFVOptPrnMonthDialog>();
            dialog->SetStartNav(&nav);
            w = std::move(dialog);
        }
        // The value pages' boxes are found through their binding.
        const bool pages = window == QLatin1String("value pages");
        const QString faults = SweepFaults(w.get(), pages, nullptr,
                                           pages ? QStringList{"TempEdit1", "ActTempEdit"} : QStringList());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        w.reset();
        m_lc->SetLanguage(1);
    }
};

QTEST_MAIN(TestFVNumberBoxes)
#include "tst_fvnumberboxes.moc"
