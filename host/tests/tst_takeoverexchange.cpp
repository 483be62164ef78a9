// SPDX-License-Identifier: LicenseRef-Proprietary
// A store taken over from an older installation takes the exports of every
// module: each folder the take-over tests start from is taken over, then a
// film, a phantom and a DIN export that the real modules wrote (through
// their export wizards, from a store of their own) are imported through the
// modules' import wizards into a new group each, and the database check
// finds nothing in the store (id counters, orphans).
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <memory>

#include "globals.h"
#include "legacyfixture.h"
#include "legacyimport.h"
#include "legacylocation.h"
#include "mainform.h"
#include "modulemanage.h"
#include "shippedmodules.h"
#include "qldatabase.h"
#include "qlexportwizard.h"
#include "qlimportwizard.h"
#include "qlmodulemsg.h"

namespace {

// Module ids and the tables whose rows an import adds.
struct ModuleRows
{
    int module;
    const char *name;
    const char *count;   // rows the export carries, counted in the store
};

const ModuleRows kModules[] = {
    {1, "film", "SELECT (SELECT count(*) FROM fvgroup) || ',' || (SELECT count(*) FROM fvcomb) || ',' || "
                "(SELECT count(*) FROM fvnom) || ',' || (SELECT count(*) FROM fvact)"},
    {3, "phantom", "SELECT (SELECT count(*) FROM mag) || ',' || (SELECT count(*) FROM maanl) || ',' || "
                   "(SELECT count(*) FROM man) || ',' || (SELECT count(*) FROM mad) || ',' || (SELECT count(*) FROM maw)"},
    {4, "DIN", "SELECT (SELECT count(*) FROM dig) || ',' || (SELECT count(*) FROM dianl) || ',' || "
               "(SELECT count(*) FROM din) || ',' || (SELECT count(*) FROM did) || ',' || (SELECT count(*) FROM dimo)"},
};

void exec(const QString &sql)
{
    QSqlQuery query(QlDatabase::connection());
    QVERIFY2(query.exec(sql), qPrintable(sql + QStringLiteral(": ") + query.lastError().text()));
}

// The source store's rows: one group of each module with one item, its
// reference values and tests. Their ids are those the take-over's folders
// use, so that an import that kept them would clash.
void seedSource()
{
    for (const char *table : {"fvgroup", "fvcomb", "fvnom", "fvact", "mag", "maanl", "maem", "man", "mad", "maw",
                              "dig", "dianl", "diem", "din", "did", "diw", "dimo"})
        exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    exec(QStringLiteral("INSERT INTO fvgroup (GrpID, GrpName, GrpDeleted) VALUES (1, 'Filmgruppe', 0)"));
    exec(QStringLiteral("INSERT INTO fvcomb (CID, CFkGroup, CName, CDeleted, CFilmkind, CTemp, CDate) "
                        "VALUES (10, 1, 'Entwickler N', 0, 1, -1, 0)"));
    exec(QStringLiteral("INSERT INTO fvnom (NID, NFkCID, NDate, NFkConfID, NFSteps, NTarget, NPlus, NMinus, NTemp, "
                        "NActfeat, NDeleted) VALUES (100, 10, 45900, 1, zeroblob(48), zeroblob(24), zeroblob(24), "
                        "zeroblob(24), -1, 511, 0)"));
    exec(QStringLiteral("INSERT INTO fvact (AID, AFkNID, AFkCID, ADate, ANumber, ASteps, ATemp, Amarks, ADeleted) "
                        "VALUES (1000, 100, 10, 45901.25, 1, zeroblob(44), -1, 0, 0), "
                        "(1001, 100, 10, 45902.25, 1, zeroblob(44), -1, 0, 0)"));
    exec(QStringLiteral("UPDATE fvnum SET ntgid=2, ntcid=11, ntnid=101, ntaid=1002"));

    exec(QStringLiteral("INSERT INTO mag (MgID, MgName, MgDeleted) VALUES (1, 'Phantomgruppe', 0)"));
    exec(QStringLiteral("INSERT INTO maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaTaeglich, MaHersteller, MaDeleted) "
                        "VALUES (1, 1, 'Anlage P', 1, 0, 'Röntgenbau', 0)"));
    exec(QStringLiteral("INSERT INTO maem (MeID, MeFkmaid, MeName, MeDeleted) VALUES (1, 1, 'EM P', 0)"));
    exec(QStringLiteral("INSERT INTO man (MnID, MnFkmaID, MnDate, MnDeleted) VALUES (1, 1, 45900, 0)"));
    exec(QStringLiteral("INSERT INTO mad (MdID, MdFkMnID, MdFkMeID, MdDate, MdOD, MdmAs, MdFVTemp, MdDeleted) "
                        "VALUES (1, 1, 1, 45901.3, 150, 250000, -1, 0)"));
    exec(QStringLiteral("INSERT INTO maw (MwID, MwFkMnID, MwDate, MwDeleted) VALUES (1, 1, 45903.4, 0)"));

    exec(QStringLiteral("INSERT INTO dig (DgID, DgName, DgDeleted) VALUES (1, 'DIN-Gruppe', 0)"));
    exec(QStringLiteral("INSERT INTO dianl (DaID, DaFkdgID, DaName, DaStdEntw, DaDeleted) VALUES (1, 1, 'Anlage D', 1, 0)"));
    exec(QStringLiteral("INSERT INTO diem (DeID, DeFkDaid, DeName, DeDeleted) VALUES (1, 1, 'EM D', 0)"));
    exec(QStringLiteral("INSERT INTO din (DnID, DnFkDaID, DnDate, DnOD, DnmAs, DnDeleted) VALUES (1, 1, 45900, 145, 8000, 0)"));
    exec(QStringLiteral("INSERT INTO did (DdID, DdFkDnID, DdFkDeID, DdDate, DdOD, DdmAs, DdKorrStufe, DdDeleted) "
                        "VALUES (1, 1, 1, 45901.3, 146, 8100, 0, 0)"));
    exec(QStringLiteral("INSERT INTO diw (DwID, DwFkDnID, DwDate, DwOD, DwDeleted) VALUES (1, 1, 45903.4, 144, 0)"));
    exec(QStringLiteral("INSERT INTO dimo (DmoID, DmoFkDnID, DmoDate, DmoDosis, DmoDeleted) VALUES (1, 1, 45905.5, 123, 0)"));
    exec(QStringLiteral("UPDATE manum SET ntgid=2, ntmid=2, ntnid=2, ntdid=2, ntwid=2, nteid=2"));
    exec(QStringLiteral("UPDATE dinum SET ntgid=2, ntmid=2, ntnid=2, ntdid=2, ntwid=2, ntmoid=2, nteid=2"));
}

// The texts of a dialog that is no wizard (a message or a question).
QString dialogText(QWidget *dialog)
{
    QStringList texts{dialog->windowTitle()};
    for (QLabel *label : dialog->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(u' ');
}

// Leads the module's export or import wizard through its pages: the target
// file on the export's target page, the file on the import's first page and
// a new group of groupName on its options page. Any other dialog is noted
// and closed.
class WizardDriver : public QObject
{
public:
    QString file;
    QString groupName;
    QStringList otherDialogs;
    int wizardsSeen = 0;

    WizardDriver() { connect(&m_poll, &QTimer::timeout, this, &WizardDriver::step); }
    void start() { m_poll.start(5); }
    void stop() { m_poll.stop(); }

private:
    QTimer m_poll;
    QPointer<QWidget> m_lastWizard;
    bool m_browsing = false;   // Browse was pressed, its dialog not yet seen
    bool m_pressing = false;   // Next is about to be pressed
    static constexpr int MaxPresses = 20;
    int m_pressedPage = -1;
    int m_pressesHere = 0;     // Next pressed on that page

    void step()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *browse = qobject_cast<QFileDialog *>(modal)) {
            m_browsing = false;
            browse->selectFile(file);
            QMetaObject::invokeMethod(browse, "accept");
            return;
        }
        auto *wizard = qobject_cast<TQlExchangeWizard *>(modal);
        if (!wizard) {
            otherDialogs << dialogText(modal);
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            return;
        }
        if (wizard != m_lastWizard) {
            m_lastWizard = wizard;
            ++wizardsSeen;
        }
        if (wizard->WorkRunning())
            return;
        auto *edit = wizard->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *import = qobject_cast<TQlImportWizard *>(wizard);
        if (import && wizard->PageIndex() == TQlImportWizard::PageFile
            && QDir::fromNativeSeparators(edit->text()) != file) {
            // Browse, as the user does (the box takes no typing).
            if (!m_browsing)
                QMetaObject::invokeMethod(wizard->findChild<QPushButton *>(QStringLiteral("Button4")), "click",
                                          Qt::QueuedConnection);
            m_browsing = true;
            return;
        }
        auto *next = wizard->findChild<QPushButton *>(QStringLiteral("Button1"));
        if (import && wizard->PageIndex() == TQlImportWizard::PageImport && !import->Imported()) {
            // The import failed: the wizard stays on its page with what it
            // says.
            otherDialogs << dialogText(wizard);
            wizard->reject();
            return;
        }
        if (!next || !next->isVisible() || !next->isEnabled())
            return;
        if (qobject_cast<TQlExportWizard *>(wizard) && wizard->PageIndex() == TQlExportWizard::PageTarget
            && edit->text() != file) {
            wizard->findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
            edit->setText(file);
        }
        if (import && wizard->PageIndex() == TQlImportWizard::PageOptions) {
            wizard->findChild<QRadioButton *>(QStringLiteral("QLRadioButton1"))->setChecked(true);
            wizard->findChild<QLineEdit *>(QStringLiteral("QLEdit1"))->setText(groupName);
        }
        // Pressed once this step has returned: a box the step opens runs
        // its own loop, in which the driver must go on.
        // A page that Next does not leave says why in a box (noted above);
        // pressed again and again it would hold the test up.
        const int page = wizard->PageIndex();
        m_pressesHere = page == m_pressedPage ? m_pressesHere + 1 : 1;
        m_pressedPage = page;
        if (m_pressesHere > MaxPresses) {
            otherDialogs << QStringLiteral("%1 stays on page %2").arg(QLatin1String(wizard->metaObject()->className())).arg(page);
            wizard->reject();
            return;
        }
        if (!m_pressing) {
            m_pressing = true;
            QMetaObject::invokeMethod(
                this,
                [this, button = QPointer<QPushButton>(next)] {
                    m_pressing = false;
                    if (button)
                        button->click();
                },
                Qt::QueuedConnection);
        }
    }
};

} // namespace

class TestTakeOverExchange : public LegacyHomeTest
{
    Q_OBJECT

    std::unique_ptr<TMainForm> m_form;
    QString m_exports;   // folder of the modules' exports

    // The module's window, opened or brought forward by its button.
    QWidget *window(int module)
    {
        m_form->ModuleButtonClick(module);
        QApplication::processEvents();
        QMdiSubWindow *sub = m_form->mdiArea()->currentSubWindow();
        return sub ? (sub->widget() ? sub->widget() : sub) : nullptr;
    }

    // Sends the window message that the main window's exchange menu sends,
    // with the driver leading the wizard it opens.
    void runWizard(int module, int message, const QString &file, const QString &groupName, QStringList &other)
    {
        QWidget *w = window(module);
        QVERIFY(w);
        WizardDriver driver;
        driver.file = file;
        driver.groupName = groupName;
        driver.start();
        QlSendMessage(w, message, 0, 0);
        driver.stop();
        QCOMPARE(driver.wizardsSeen, 1);
        other << driver.otherDialogs;
    }

    QString exportFile(int module) const { return QDir(m_exports).filePath(QStringLiteral("export%1.ql3").arg(module)); }

    void closeWindows()
    {
        m_form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        QCOMPARE(m_form->mdiArea()->subWindowList().size(), 0);
    }

private slots:
    void initTestCase()
    {
        setUpHome();
        InitGlobals();
        SetModuleDirectory(QStringLiteral(QL_BINARY_DIR));
        QlDatabase::setDatabaseFile(m_home.filePath(QStringLiteral("quelle.sqlite")));
        QlDatabase::connection(QlDatabase::AliasName);
        seedSource();
        m_form = std::make_unique<TMainForm>();
        m_form->resize(1200, 800);
        QCOMPARE(LoadShippedModules(), QString());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));

        m_exports = newDir(QStringLiteral("exporte"));
        QVERIFY(QDir().mkpath(m_exports));
        QStringList other;
        for (const ModuleRows &m : kModules) {
            runWizard(m.module, WM_EXPORTDATA, exportFile(m.module), QString(), other);
            QVERIFY2(QFileInfo::exists(exportFile(m.module)), m.name);
        }
        QVERIFY2(other.isEmpty(), qPrintable(other.join(u'\n')));
    }

    // Each row starts without a store, as the take-over needs.
    void init()
    {
        m_form->mdiArea()->closeAllSubWindows();
        QApplication::processEvents();
        QlDatabase::closeAll();
        QlDatabase::setDatabaseFile(QString());
        setLocation(QString());
    }

    void cleanupTestCase()
    {
        m_form.reset();
        QlDatabase::closeAll();
    }

    void exportsArriveInTheStore_data()
    {
        QTest::addColumn<int>("options");
        QTest::newRow("film, phantom and DIN tables") << int(WithUnitTables);
        QTest::newRow("film tables only") << 0;
        QTest::newRow("orphan and lost memos") << int(WithUnitTables | WithOrphan | WithLostMemos);
    }

    void exportsArriveInTheStore()
    {
        QFETCH(int, options);
        const QString dir = newDir(QStringLiteral("alt"));
        createFixture(dir, options);
        const QString store = m_home.filePath(QStringLiteral("neu%1.sqlite").arg(m_number));
        setLocation(store);
        Answers answers;
        const int code = RunLegacyImport(
            LegacyImport::FindLegacySource({QStringLiteral("Quillane3"), QStringLiteral("--import-legacy"), dir}), std::ref(answers));
        QVERIFY2(code == 0, qPrintable(answers.messages.join(QStringLiteral("\n---\n"))));
        QCOMPARE(QlDatabase::databaseFile(), store);
        QVERIFY2(storeCheckReport().isEmpty(), qPrintable(storeCheckReport().join(u'\n')));

        QStringList other;
        for (const ModuleRows &m : kModules) {
            const QString before = column(QLatin1String(m.count)).value(0).toString();
            runWizard(m.module, WM_IMPORTDATA, exportFile(m.module), QStringLiteral("Eingang %1").arg(m.name), other);
            const QString after = column(QLatin1String(m.count)).value(0).toString();
            // One group more, with the item, its reference values and tests.
            const QStringList b = before.split(u','), a = after.split(u',');
            QCOMPARE(a.size(), b.size());
            for (qsizetype i = 0; i < a.size(); ++i)
                QVERIFY2(a[i].toInt() > b[i].toInt(), qPrintable(QStringLiteral("%1: %2 -> %3").arg(
                                                          QLatin1String(m.name), before, after)));
        }
        QVERIFY2(other.isEmpty(), qPrintable(other.join(u'\n')));
        closeWindows();
        // Nothing for the program's own check: every counter above the ids
        // in use, no orphan.
        const QStringList report = storeCheckReport();
        QVERIFY2(report.isEmpty(), qPrintable(report.join(u'\n')));
    }
};

QTEST_MAIN(TestTakeOverExchange)
#include "tst_takeoverexchange.moc"
