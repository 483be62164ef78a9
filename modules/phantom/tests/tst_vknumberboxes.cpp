// SPDX-License-Identifier: LicenseRef-Proprietary
// Every number box of the module's value pages, wizards and dialogs, typed
// and pasted in both program languages, on machines under the C and the
// de_DE locale: what a box shows is what is kept, or the input is refused
// with its reason and nothing is kept from it.
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "mammotestseed.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"
#include "qltestwidgets.h"
#include "testutil_phantom.h"
#include "varmeltglobals.h"
#include "vkdailywizard.h"
#include "vkexport.h"
#include "vknav.h"
#include "vktoldialogs.h"
#include "vkvaluepages.h"
#include "vkweeklywizard.h"

using namespace Varm;

namespace {

int32_t NoHost(int32_t, int32_t, intptr_t code, intptr_t, intptr_t *result)
{
    *result = code == HM_GET_LANGUAGE ? 1 : 0;
    return MOD_SEND_NO_TARGET;
}

QString sqlDay(int y, int m, int d)
{
    return QString::number(QlTDateTime::fromDate(QDate(y, m, d)), 'f', 10);
}

} // namespace

class TestVKNumberBoxes : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;

    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        msgQueue = SenderToken(VKModuleID);
        QlHostApp::ModManSendMessage = &NoHost;
        LC = new TLangCache(VKModuleID, QStringLiteral("QuilDB"));
    }

    void cleanupTestCase()
    {
        delete LC;
        LC = nullptr;
        QlHostApp::ModManSendMessage = nullptr;
        QlDatabase::closeAll();
        UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de"));
    }

    void everyNumberBox_data() { AddWindowLanguageRows({"value pages", "daily wizard", "weekly wizard", "tolerances"}); }

    void everyNumberBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        QFETCH(QString, machine);
        // A unit with a reference, a daily and a weekly test to edit; the
        // readings with a place more than their boxes show.
        for (const char *t : {"mag", "maanl", "maem", "man", "mad", "maw"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        const TQlMammoExchangeTables &tables = VKExchangeTables();
        QlMammoSeedGroup(tables, 1, QStringLiteral("Werk"));
        QlMammoSeedUnit(tables, 1, 10, QStringLiteral("Anlage A"), 50, {{50, QStringLiteral("EM 1")}});
        QlMammoSeedReference(tables, 10, 100, QDateTime(QDate(2024, 3, 1), QTime()));
        exec(QStringLiteral("update man set MnmAs=1234 where MnID=100"));
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdFkMeID, MdDate, MdOD, MdmAs, MdFVTemp, MdDeleted) "
                            "values (1000, 100, 50, %1, -1, -100, 20.25, 0)")
                 .arg(sqlDay(2024, 3, 2)));
        exec(QStringLiteral("insert into maw (MwID, MwFkMnID, MwDate, MwmAs20, MwmAs45, MwmAs65, MwDeleted) "
                            "values (2000, 100, %1, 1234, 123456, 55, 0)")
                 .arg(sqlDay(2024, 3, 4)));
        UseLanguageOnMachine(machine, language);
        LC->SetLanguage(language == QLatin1String("de") ? 1 : 2);

        TVKNav nav(QStringLiteral("QuilDB"));
        TVKValuePages pages;
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("value pages")) {
            // The pages side by side, as the main window places them.
            pages.SetNav(&nav);
            w = std::make_unique<QWidget>();
            auto *layout = new QHBoxLayout(w.get());
            for (QWidget *page : {pages.DailyPage(), pages.WeeklyPage(), pages.NomPage(), pages.MammoPage(), pages.RefPage()})
                layout->addWidget(page);
            pages.SetFeatureLabels();
            pages.SetMammoValues();
            pages.SetNomValues();
            pages.SetDailyValues();
            pages.SetWeeklyValues();
        } else if (window == QLatin1String("daily wizard")) {
            auto wizard = std::make_unique<TVKDailyWizard>(nullptr);
            wizard->Nav = &nav;
            wizard->FillProcessors();
            w = std::move(wizard);
        } else if (window == QLatin1String("weekly wizard")) {
            auto wizard = std::make_unique<TVKWeeklyWizard>(nullptr);
            wizard->NomID = 100;
            w = std::move(wizard);
        } else {
            auto dialog = std::make_unique<TVKMammoTolDialog>();
            dialog->FormShow();
            w = std::move(dialog);
        }
        // The value pages' boxes are found through their binding.
        const bool main = window == QLatin1String("value pages");
        const QStringList rounded = {"TempEdit", "mAs20Edit", "mAs45Edit", "mAs65Edit", "NomEdit2"};
        const QString faults = SweepFaults(w.get(), main, &pages, main ? rounded : QStringList());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        if (window == QLatin1String("value pages"))
            nav.SaveData(false);
        w.reset();
        LC->SetLanguage(1);
    }
};

QTEST_MAIN(TestVKNumberBoxes)
#include "tst_vknumberboxes.moc"
