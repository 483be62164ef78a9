// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "langcache.h"
#include "mdmessagedlg.h"
#include "qlhostapi.h"
#include "qltestpluginhost.h"
#include "testutil_phantom.h"

// The built plug-in Varmelt.so as the host meets it: loaded and started by
// the host's module manager, asked through the host's message routing, its
// dispatcher called, and freed. This test plays the host, so it links the
// host's code and reaches the module only through the plug-in.

namespace {

intptr_t send(intptr_t code, intptr_t param)
{
    return SendToModule(3, code, param);
}

}

class TestVKModuleHost : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QWidget m_mainForm;
    TMdModule *m_module = nullptr;
    TestPluginHost m_host;
    ModalWatcher m_modals;

    static void exec(const QString &sql) { QVERIFY2(ExecSql(sql), qPrintable(sql)); }

private slots:
    void initTestCase()
    {
        QVERIFY(UseTemporaryHome(m_home));
        m_modals.start();
        m_host.start(&m_mainForm);
        // A new database has the module installed.
        QCOMPARE(Scalar(QStringLiteral("select ModInstalled from modules where modID=3")).toInt(), 1);
        QCOMPARE(ReadModuleList(), 0);
        QVERIFY(RegisteredModuleCount() >= 1);
    }

    void cleanupTestCase() { TestPluginHost::stop(); }

    void loadsAndStarts()
    {
        QString versionText, name;
        QCOMPARE(LoadModule(QStringLiteral("Varmelt.so"), versionText, name), 0);
        m_module = LoadedModule(LoadedModuleCount() - 1);
        QVERIFY(m_module);
        QCOMPARE(m_module->ModID(), 3);
        QCOMPARE(m_module->Token(), SenderToken(3));
        QCOMPARE(m_module->InterfaceVersion(), 1);
        QCOMPARE(name, QStringLiteral("Mammographie Varenkel"));
        QCOMPARE(m_module->GetMode(), 2);
        // It started in the host's language.
        QCOMPARE(m_host.requests.value(0), (QPair<intptr_t, intptr_t>(HM_GET_LANGUAGE, 0)));
        CompareModuleVersion(m_module);
    }

    void messages()
    {
        QVERIFY(m_module);
        QCOMPARE(send(MM_CHECK_FILE_VERSION, 2), intptr_t(-1));
        QCOMPARE(send(MM_CHECK_FILE_VERSION, 6), intptr_t(0));
        QCOMPARE(send(MM_CHECK_FILE_VERSION, 7), intptr_t(1));
        QCOMPARE(send(4711, 0), intptr_t(0));
        QCOMPARE(BroadcastMessage(MM_LANGUAGE_CHANGED, 1), intptr_t(0));
    }

    void dispatcher()
    {
        QVERIFY(m_module);
        // Function 0 opens the module's main window; without a host window it
        // stands on its own. It goes before the module is freed: its code
        // lives in the plug-in.
        const int topLevels = QApplication::topLevelWidgets().size();
        QCOMPARE(CallModuleFunction(3, 0), 0);
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("VKMainForm"))
                window = w;
        QVERIFY(window);
        // A second call brings the same window forward instead of a new one.
        const int withWindow = QApplication::topLevelWidgets().size();
        QCOMPARE(CallModuleFunction(3, 0), 0);
        QCOMPARE(QApplication::topLevelWidgets().size(), withWindow);
        delete window;
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevels);
        // The window made the group every unit needs; the purge below starts
        // from marked rows only.
        exec(QStringLiteral("delete from mag"));

        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (1, 'Weg', 1)"));
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaDeleted) values (10, 1, 'A', 0)"));
        exec(QStringLiteral("insert into man (MnID, MnFkmaID, MnDeleted) values (100, 10, 0)"));
        exec(QStringLiteral("insert into mad (MdID, MdFkMnID, MdDeleted) values (1000, 100, 0)"));
        QCOMPARE(CallModuleFunction(3, 1), 0);
        for (const char *table : {"mag", "maanl", "man", "mad"})
            QCOMPARE(Scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(), 0);
    }

    // The processor page's boxes on deleting are the program's: titled in
    // the program language, owned by the module's window, with the
    // program's buttons; the standard processor stays, No keeps the other
    // one and Yes deletes it.
    void processorPageAsksWithTheProgramsBox()
    {
        QVERIFY(m_module);
        QCOMPARE(LoadLanguage(1), 0);
        LoadDialogTexts();
        exec(QStringLiteral("insert into mag (MgID, MgName, MgDeleted) values (2, 'Werk', 0)"));
        exec(QStringLiteral("insert into maanl (MaID, MaFkmgID, MaName, MaStdEntw, MaDeleted) "
                            "values (20, 2, 'Anlage', 50, 0)"));
        exec(QStringLiteral("insert into maem (MeID, MeFkmaid, MeName, MeDeleted) values "
                            "(50, 20, 'Abend', 0), (51, 20, 'Morgen', 0)"));
        QCOMPARE(CallModuleFunction(3, 0), 0);
        QWidget *window = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("VKMainForm"))
                window = w;
        QVERIFY(window);
        const std::unique_ptr<QWidget> closeWindow(window);
        QWidget *page = nullptr;
        for (QWidget *w : window->findChildren<QWidget *>())
            if (w->inherits("TQlProcessorPage"))
                page = w;
        QVERIFY(page);
        auto *select = page->findChild<QComboBox *>(QStringLiteral("EMSelectCombo"));
        QCOMPARE(select->currentText(), QStringLiteral("Abend"));

        struct Shown
        {
            QString title;
            const QWindow *owner = nullptr;
            QStringList buttons;
        } shown;
        const auto answer = [&](const char *button) {
            m_modals.onModal([&, button](QWidget *modal) {
                shown = {modal->windowTitle(), modal->windowHandle()->transientParent(), {}};
                for (QPushButton *b : modal->findChildren<QPushButton *>())
                    shown.buttons << b->text();
                if (qobject_cast<TMdMessageForm *>(modal))
                    modal->findChild<QPushButton *>(QLatin1String(button))->click();
                else if (auto *other = qobject_cast<QDialog *>(modal))
                    other->reject();   // not the program's box
            });
        };
        const auto deleted = [] {
            return Scalar(QStringLiteral("select MeDeleted from maem where MeID=51")).toInt();
        };
        // The user works in the window again after each box.
        const auto pressDelete = [&] {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            page->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
        };

        answer("OK");
        pressDelete();
        QCOMPARE(m_modals.seen(), 1);
        QCOMPARE(shown.title, GetText(10193));
        QVERIFY(!shown.title.startsWith(QStringLiteral("##")));
        QCOMPARE(shown.owner, window->windowHandle());
        QCOMPARE(shown.buttons, QStringList{GetText(10183)});
        QCOMPARE(Scalar(QStringLiteral("select MeDeleted from maem where MeID=50")).toInt(), 0);

        QTest::keyClick(select, Qt::Key_Down);
        QCOMPARE(select->currentText(), QStringLiteral("Morgen"));
        answer("No");
        pressDelete();
        QCOMPARE(m_modals.seen(), 1);
        QCOMPARE(shown.title, GetText(10195));
        QCOMPARE(shown.owner, window->windowHandle());
        QCOMPARE(shown.buttons, (QStringList{GetText(10181), GetText(10182)}));
        QCOMPARE(deleted(), 0);
        answer("Yes");
        pressDelete();
        QCOMPARE(m_modals.seen(), 1);
        QCOMPARE(deleted(), 1);
        m_modals.onModal(nullptr);
    }

    void failureStaysInModule()
    {
        // A database failure in the purge does not cross into the host: the
        // user sees it in an error box.
        QVERIFY(m_module);
        exec(QStringLiteral("drop table maw"));
        QStringList texts;
        m_modals.onModal([&](QWidget *box) {
            const auto *label = box->findChild<QLabel *>(QStringLiteral("Message"));
            texts << (label ? label->text() : box->windowTitle());
            box->close();
        });
        QCOMPARE(CallModuleFunction(3, 1), 0);
        m_modals.onModal(nullptr);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QStringLiteral("maw"), Qt::CaseInsensitive), qPrintable(texts[0]));
    }
};

QTEST_MAIN(TestVKModuleHost)
#include "tst_vkmodulehost.moc"
