// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qltestmodule.h"

#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"

#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <dlfcn.h>
#include <limits>

// Runs a module inside the test process against the fake host and holds checks that the tests of
// several modules share. Starting points the host's function pointers at the fakes and gives the
// context a language cache; stopping undoes both and closes the databases. The checks on messages
// read the global list of sent messages, so it has to be empty or freshly cleared when they begin.
// A failed check returns only from the helper, and the calling test continues.
void QlStartModuleOnFakeHost(TQlModuleContext &context, const char *unstartedTest)
{
    if (QByteArray(QTest::currentTestFunction()) == unstartedTest)
        return;
    QlHostApp::ModManSendMessage = &FakeHostSendMessage;
    // An existing cache is kept, so this can run before every test without building a new one.
    if (!context.LC) {
        context.LC = new TLangCache(context.ModuleID, QStringLiteral("QuilDB"));
        context.LC->SetLanguage(1);
    }
}

void QlRunModuleOnFakeHost(TQlModuleContext &context, int language)
{
    // Fixes the default locale, so that numbers and dates formatted with it do not depend on the
    // machine running the test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    context.MsgQueue = SenderToken(context.ModuleID);
    QlHostApp::ModManSendMessage = &FakeHostSendMessage;
    QlHostApp::MdMessageDlgEx = &FakeHostMessageDlg;
    ResetFakeHost();
    // Drops the cache of an earlier run so that the new one starts with the requested language; on
    // the first run the pointer is null and the delete does nothing.
    delete context.LC;
    context.LC = new TLangCache(context.ModuleID, QStringLiteral("QuilDB"));
    context.LC->SetLanguage(language);
}

void QlStopModuleOnFakeHost(TQlModuleContext &context, int32_t (*moduleFree)())
{
    // The module is freed while the fake host is still connected, so messages it sends on its way
    // out have a receiver. Without a moduleFree the cache is deleted here and set to null, or the
    // next QlRunModuleOnFakeHost would delete it twice.
    if (moduleFree) {
        moduleFree();
    } else {
        delete context.LC;
        context.LC = nullptr;
    }
    QlHostApp::ModManSendMessage = nullptr;
    QlHostApp::MdMessageDlgEx = nullptr;
    QlDatabase::closeAll();
}

void QlCheckStartFailsWithoutHost(const TQlModuleContext &context, QlModuleInitProc moduleInit)
{
    QVERIFY(!context.LC);
    // dlopen with a null name gives a handle to the running program itself. The start must answer
    // -1 and leave the context unstarted, with version 0.
    QCOMPARE(moduleInit(dlopen(nullptr, RTLD_NOW), SenderToken(context.ModuleID)), -1);
    QVERIFY(!context.Started());
    QCOMPARE(context.Version(), 0);
}

void QlCheckPluginExports(void *plugin, const char *hiddenSymbol)
{
    const char *names[] = {"ModModuleInit", "ModModuleFree", "ModModuleInterfaceVersion",
                           "ModModuleVersion", "ModModulePatchversion", "ModModuleReleaseLevel",
                           "ModModuleID", "ModModuleName", "ModModuleMode",
                           "ModModuleFunctionDispatcher", "ModModuleTransactionCommitted",
                           "ModModuleTransactionRolledBack", "ModModuleReceiveMsg"};
    for (const char *name : names)
        QVERIFY2(dlsym(plugin, name), name);
    // The opposite check: this symbol must not be found, and its name is the text shown if it is.
    QVERIFY2(!dlsym(plugin, hiddenSymbol), hiddenSymbol);
}

void QlFileVersionRows(int firstReadable, int lastReadable)
{
    QTest::addColumn<qint64>("format");
    QTest::addColumn<qint64>("answer");
    // With readable formats 2 to 3 the rows are 0 and 1 answering -1, 2 and 3 answering 0, and 4
    // answering 1. With firstReadable 0 there are no "older" rows, while the negative one remains.
    for (int f = 0; f < firstReadable; ++f)
        QTest::addRow("older %d", f) << qint64(f) << qint64(-1);
    QTest::newRow("negative") << qint64(-1) << qint64(-1);
    for (int f = firstReadable; f <= lastReadable; ++f)
        QTest::addRow("readable %d", f) << qint64(f) << qint64(0);
    QTest::addRow("newer %d", lastReadable + 1) << qint64(lastReadable + 1) << qint64(1);
    QTest::newRow("huge") << qint64(std::numeric_limits<int32_t>::max()) << qint64(1);
}

void QlCheckFileVersionAnswer(QlReceiveMsgProc receive)
{
    // Takes the columns that QlFileVersionRows adds, so the test's data function must call that
    // one.
    QFETCH(qint64, format);
    QFETCH(qint64, answer);
    QCOMPARE(qint64(receive(MM_CHECK_FILE_VERSION, intptr_t(format))), answer);
    // The answer has to come from the module alone, without a message to the host.
    QVERIFY(sentMessages.isEmpty());
}

void QlOtherFunctionRows()
{
    QTest::addColumn<int>("function");
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
    QTest::newRow("4") << 4;
}

void QlCheckOpenedAsMdiChild(QMdiArea *area, QWidget *form, QWidget *formWindow, const QString &title)
{
    QVERIFY(form);
    QCOMPARE(area->subWindowList().size(), 1);
    QMdiSubWindow *sub = area->subWindowList().first();
    QCOMPARE(sub->widget(), form);
    QCOMPARE(formWindow, sub);
    QVERIFY(sub->isMaximized());
    QCOMPARE(area->activeSubWindow(), sub);
    QCOMPARE(sub->windowTitle(), title);
    // Activation tells the host which commands apply: import and export both,
    // so that a file another installation exported can be read from here.
    QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 1));
    QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 3));
}

void QlCheckReopenedAndDeactivated(QMdiArea *area, QWidget *form, const std::function<QWidget *()> &open)
{
    QVERIFY(!area->subWindowList().isEmpty());
    QMdiSubWindow *sub = area->subWindowList().first();
    // Minimized first, so that the second open() has to bring the existing window back and not
    // merely leave it as it was.
    sub->showMinimized();
    QCOMPARE(open(), form);
    QCOMPARE(area->subWindowList().size(), 1);
    QVERIFY(!sub->isMinimized());

    // Forgets the messages from opening and restoring, so that those found below come from the
    // deactivation.
    sentMessages.clear();
    area->addSubWindow(new QWidget)->show();
    // The list is in creation order by default, so last() is the window just added. It stays in
    // the area, which then holds two windows, so QlCheckOpenedAsMdiChild would no longer pass on
    // it.
    area->setActiveSubWindow(area->subWindowList().last());
    QVERIFY(sent(HM_SHOW_DENSO_BUTTONS, 0));
    QVERIFY(sent(HM_SET_EXCHANGE_MENUS, 0));
}
