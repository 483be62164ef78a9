// SPDX-License-Identifier: LicenseRef-Proprietary
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include "qlhostapi.h"
#include "qltestpluginhost.h"
#include "qltestsupport.h"

// The built plug-in Normelt.so as the host meets it: loaded and started by
// the host's module manager, asked through the host's message routing, its
// dispatcher called, and freed. This test plays the host, so it links the
// host's code and reaches the module only through the plug-in.

namespace {

intptr_t send(intptr_t code, intptr_t param)
{
    return SendToModule(4, code, param);
}

}

class TestNvModuleHost : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QMainWindow m_mainForm;
    QMdiArea *m_area = nullptr;
    TMdModule *m_module = nullptr;
    TestPluginHost m_host;

    QWidget *moduleWindow() const { return m_mainForm.findChild<QWidget *>(QStringLiteral("NorvMainForm")); }

private slots:
    void initTestCase()
    {
        QVERIFY(QlUseTemporaryHome(m_home));
        m_area = new QMdiArea(&m_mainForm);
        m_mainForm.setCentralWidget(m_area);
        m_host.start(&m_mainForm);
        QVERIFY(QlExecSql(QStringLiteral("update modules set ModInstalled=1 where modID=4")));
        QCOMPARE(ReadModuleList(), 0);
    }

    void cleanupTestCase() { TestPluginHost::stop(); }

    void loadsAndStarts()
    {
        QString versionText, name;
        QCOMPARE(LoadModule(QStringLiteral("Normelt.so"), versionText, name), 0);
        m_module = LoadedModule(LoadedModuleCount() - 1);
        QVERIFY(m_module);
        QCOMPARE(m_module->ModID(), 4);
        QCOMPARE(m_module->Token(), SenderToken(4));
        QCOMPARE(m_module->InterfaceVersion(), 1);
        QCOMPARE(name, QStringLiteral("Normiva"));
        QCOMPARE(m_module->GetMode(), 2);
        QCOMPARE(m_host.requests.value(0), (QPair<intptr_t, intptr_t>(HM_GET_LANGUAGE, 0)));
        CompareModuleVersion(m_module);
    }

    void messages_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("answer");
        QTest::newRow("older format") << int(MM_CHECK_FILE_VERSION) << 4 << -1;
        QTest::newRow("own format") << int(MM_CHECK_FILE_VERSION) << 5 << 0;
        QTest::newRow("newer format") << int(MM_CHECK_FILE_VERSION) << 6 << 1;
        QTest::newRow("host sized") << int(MM_HOST_SIZED) << 2 << 0;
        // Not taken: the host keeps the file and says so.
        QTest::newRow("file of the mail import") << int(MM_IMPORT_FILE) << 0 << -1;
        QTest::newRow("institute without window") << int(MM_INSTITUTE_CHANGED) << 0 << 0;
        QTest::newRow("unknown") << 4711 << 0 << 0;
    }

    void messages()
    {
        QFETCH(int, code);
        QFETCH(int, param);
        QFETCH(int, answer);
        QVERIFY(m_module);
        QCOMPARE(send(code, param), intptr_t(answer));
    }

    void languageChange()
    {
        // The host's own notice request is answered by the host; the module
        // reloads its texts and answers 0.
        QVERIFY(m_module);
        QCOMPARE(BroadcastMessage(MM_LANGUAGE_CHANGED, 1), intptr_t(0));
    }

    void dispatcher()
    {
        QVERIFY(m_module);
        // Other function numbers open nothing.
        QCOMPARE(CallModuleFunction(4, 1), 0);
        QCOMPARE(CallModuleFunction(4, 7), 0);
        QVERIFY(!moduleWindow());

        // Function 0 opens one window as an MDI child; a second call only
        // brings it forward.
        QCOMPARE(CallModuleFunction(4, 0), 0);
        QWidget *window = moduleWindow();
        QVERIFY(window);
        QCOMPARE(m_area->subWindowList().size(), 1);
        QVERIFY(m_area->subWindowList().first()->isMaximized());
        QCOMPARE(window->windowTitle(), QStringLiteral("Normiva"));
        QCOMPARE(CallModuleFunction(4, 0), 0);
        QCOMPARE(m_area->subWindowList().size(), 1);

        // The institution change reaches the open window.
        QVERIFY(QlExecSql(QStringLiteral("delete from config where Key='InstName'")));
        QCOMPARE(send(MM_INSTITUTE_CHANGED, 0), intptr_t(0));
        auto *label = window->findChild<QLabel *>(QStringLiteral("DailyBetrLabel"));
        QVERIFY(label);
        // Name and three address lines, one line feed between them.
        QCOMPARE(label->text().count(QChar(10)), 3);
        QCOMPARE(label->text().section(QChar(10), 0, 0), QString());
    }

    void freeClosesWindow()
    {
        QVERIFY(m_module);
        QPointer<QWidget> window = moduleWindow();
        QVERIFY(window);
        // The window's code lives in the package: freeing the module closes
        // it before the package goes.
        ResetModuleManager();
        m_module = nullptr;
        QVERIFY(window.isNull());
        QCOMPARE(m_area->subWindowList().size(), 0);
    }
};

QTEST_MAIN(TestNvModuleHost)
#include "tst_nvmodulehost.moc"
