// SPDX-License-Identifier: LicenseRef-Proprietary
// Every number box of the module's windows, wizards and dialogs, typed
// and pasted in both program languages, on machines under the C and the
// de_DE locale: what a box shows is what is kept, or the input is refused
// with its reason and nothing is kept from it.
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include "normeltglobals.h"
#include "nvdailywizard.h"
#include "nvmainform.h"
#include "nvnav.h"
#include "nvtoldialog.h"
#include "nvvaluepages.h"
#include "nvweeklywizard.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qlnumbertext.h"
#include "qltdatetime.h"
#include "qltestsupport.h"
#include "qltestwidgets.h"
#include "testutil_din.h"

using namespace Norv;

namespace {

// Stands in for the host's message function. The language query gets 1, the number this test gives
// LC for German; any other message gets 0. The result is filled in although the return value says
// that no target was reached.
int32_t NoHost(int32_t, int32_t, intptr_t code, intptr_t, intptr_t *result)
{
    *result = code == HM_GET_LANGUAGE ? 1 : 0;
    return MOD_SEND_NO_TARGET;
}

} // namespace

// One test, run once per data row: it refills the tables, builds one window in the row's language
// and locale, and hands it to SweepFaults. The faults come back as one text, and an empty text
// passes.
class TestNvNumberBoxes : public QObject
{
    Q_OBJECT

private:
    // The directory goes when the test object dies, so cleanupTestCase closes the databases first.
    QTemporaryDir m_home;

    // A failing statement fails the test with its own text, but QVERIFY2 leaves only this helper:
    // the caller runs on.
    static void exec(const QString &sql) { QVERIFY2(QlExecSql(sql), qPrintable(sql)); }

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        msgQueue = SenderToken(ModuleID);
        // Installed before the cache is made, so that a message sent while it is built already
        // finds NoHost.
        QlHostApp::ModManSendMessage = &NoHost;
        LC = new TLangCache(ModuleID, QStringLiteral("QuilDB"));
    }

    void cleanupTestCase()
    {
        delete LC;
        LC = nullptr;
        QlHostApp::ModManSendMessage = nullptr;
        QlDatabase::closeAll();
        UseLanguageOnMachine(QStringLiteral("de_DE"), QStringLiteral("de"));
    }

    // The names must match the strings compared in everyNumberBox: a name unknown there falls
    // through to the tolerance dialog.
    void everyNumberBox_data() { AddWindowLanguageRows({"main window", "daily wizard", "weekly wizard", "tolerances"}); }

    void everyNumberBox()
    {
        QFETCH(QString, window);
        QFETCH(QString, language);
        QFETCH(QString, machine);
        // A unit with a reference and a test of every level to edit; the
        // readings (hundredths) with a place more than their boxes show.
        for (const char *t : {"dig", "dianl", "din", "did", "diw", "dimo", "diem"})
            exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        // The ids are fixed and the test runs once per row, so without the deletes above the
        // second row would insert the same ids again.
        exec(QStringLiteral("insert into dig (DgID, DgName, DgDeleted) values (1, 'G', 0)"));
        exec(QStringLiteral("insert into dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaDeleted) values "
                            "(11, 1, 'Anlage', 50, 0)"));
        exec(QStringLiteral("insert into diem (DeID, DeFkDaid, DeName, DeDeleted) values (50, 11, 'EM A', 0)"));
        // 2534 hundredths are 25.34, which a box with one decimal shows as 25.3: kept and shown
        // value differ from the start.
        exec(QStringLiteral("insert into din (DnID, DnFkDaID, DnDate, DnmAs, DnMomAs, DnMoDosis, DnKugelnAL, DnDeleted) "
                            "values (101, 11, %1, 2534, 1234, 123456, 1234, 0)")
                 .arg(dintest::day(2025, 6, 1)));
        // The daily, weekly and monthly tests all hang on reference 101, which belongs to unit 11
        // of group 1.
        exec(QStringLiteral("insert into did (DdID, DdFkDnID, DdFkDeID, DdDate, DdmAs, DdDeleted) values (200, 101, 50, %1, 1234, 0)")
                 .arg(dintest::day(2025, 12, 30)));
        exec(QStringLiteral("insert into diw (DwID, DwFkDnID, DwDate, DwmAs, DwDeleted) values (300, 101, %1, 1234, 0)")
                 .arg(dintest::day(2025, 12, 29)));
        exec(QStringLiteral("insert into dimo (DmoID, DmoFkDnID, DmoDate, DmomAs, DmoDosis, DmoDeleted) values (400, 101, %1, 1234, 55555, 0)")
                 .arg(dintest::day(2025, 12, 15)));
        // Locale and language are set before any window exists, so that each is built under the
        // row's settings.
        UseLanguageOnMachine(machine, language);
        LC->SetLanguage(language == QLatin1String("de") ? 1 : 2);

        // Declared before w, and so destroyed after it: the daily wizard keeps a pointer to this
        // object.
        TNorvNav nav(QStringLiteral("QuilDB"));
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("main window")) {
            auto form = std::make_unique<TNorvMainForm>();
            // A timed save must not come between typing into a box and checking what was kept.
            form->AutosaveTimer()->stop();
            w = std::move(form);
        } else if (window == QLatin1String("daily wizard")) {
            auto wizard = std::make_unique<TNorvDailyWizard>(nullptr);
            wizard->Nav = &nav;
            wizard->FillProcessors();
            w = std::move(wizard);
        } else if (window == QLatin1String("weekly wizard")) {
            auto wizard = std::make_unique<TNorvWeeklyWizard>(nullptr);
            // The reference inserted above, whose values the wizard's tests are held against.
            wizard->NomID = 101;
            w = std::move(wizard);
        } else {
            auto dialog = std::make_unique<TNorvTolDialog>();
            dialog->FormShow();
            w = std::move(dialog);
        }
        // The value pages' boxes are found through their binding.
        const bool main = window == QLatin1String("main window");
        // These boxes show fewer decimals than are kept, so their text alone does not give the
        // stored value. Only the main window passes the list; the others pass an empty one.
        const QStringList rounded = {"mAsEdit",   "WmAsEdit",     "MomAsEdit",      "MoDosisEdit",
                                     "NomEdit2",  "NomMomAsEdit", "NomMoDosisEdit", "KugelEditAL"};
        const QString faults = SweepFaults(w.get(), main, nullptr, main ? rounded : QStringList());
        QVERIFY2(faults.isEmpty(), qPrintable(faults));
        LC->SetLanguage(1);
    }
};

QTEST_MAIN(TestNvNumberBoxes)
#include "tst_nvnumberboxes.moc"
