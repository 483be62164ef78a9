// SPDX-License-Identifier: LicenseRef-Proprietary
// Switching between the real module windows with the main window's module
// buttons: the window opened or brought forward becomes the active child,
// also after a modal dialog of the window it came from; the Datei menu
// offers its exchange items and the tool bar its densitometer buttons, and
// the next densitometer frame goes to it.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <memory>

#include "densolink.h"
#include "globals.h"
#include "mainform.h"
#include "modulemanage.h"
#include "shippedmodules.h"
#include "qldatabase.h"
#include "qlmodulemsg.h"
#include "qltestsupport.h"

namespace {

// The module window of an MDI child.
QWidget *moduleWindowOf(QMdiSubWindow *sub)
{
    return sub ? (sub->widget() ? sub->widget() : sub) : nullptr;
}

// Records the window each densitometer frame is handed to, and keeps the
// frame from it (the window would ask where a strip goes).
class FrameCatcher : public QObject
{
public:
    QList<QPointer<QObject>> receivers;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == TQlMessageEvent::eventType()
            && static_cast<TQlMessageEvent *>(event)->message() == WM_DENSO) {
            receivers << watched;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

class TestModuleSwitch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<TMainForm> m_form;
    QHash<int, QPointer<QWidget>> m_windows;   // by module id

    // Presses the module's button; answers the module's window.
    QWidget *press(int module)
    {
        m_form->ModuleButtonClick(module);
        QApplication::processEvents();
        QWidget *window = moduleWindowOf(m_form->mdiArea()->currentSubWindow());
        if (!m_windows.value(module))
            for (QMdiSubWindow *sub : m_form->mdiArea()->subWindowList())
                if (!std::any_of(m_windows.cbegin(), m_windows.cend(),
                                 [&](const QPointer<QWidget> &w) { return w == moduleWindowOf(sub); }))
                    m_windows[module] = moduleWindowOf(sub);
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(UseShippedModulesHome(m_home));
        m_form = std::make_unique<TMainForm>();
        m_form->resize(1200, 800);
        QCOMPARE(LoadShippedModules(), QString());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        // Every module window once, so that each row meets open windows.
        for (int module : {1, 3, 4})
            QVERIFY(press(module));
        QCOMPARE(m_windows.size(), 3);
    }

    void cleanupTestCase()
    {
        m_form.reset();
        QlDatabase::closeAll();
    }

    void switches_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("dialogFirst");   // a modal dialog of the first window ran
        QTest::newRow("film to phantom") << 1 << 3 << false;
        QTest::newRow("film to DIN") << 1 << 4 << false;
        QTest::newRow("film to phantom after a dialog") << 1 << 3 << true;
        QTest::newRow("film to DIN after a dialog") << 1 << 4 << true;
        QTest::newRow("phantom to film") << 3 << 1 << false;
        QTest::newRow("phantom to DIN after a dialog") << 3 << 4 << true;
        QTest::newRow("DIN to phantom") << 4 << 3 << false;
        QTest::newRow("DIN to phantom after a dialog") << 4 << 3 << true;
        QTest::newRow("phantom to film after a dialog") << 3 << 1 << true;
        QTest::newRow("DIN to film after a dialog") << 4 << 1 << true;
    }

    void switches()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, dialogFirst);
        QCOMPARE(press(from), m_windows.value(from).data());
        if (dialogFirst) {
            QDialog dialog(m_windows.value(from));
            QTimer::singleShot(0, &dialog, &QDialog::accept);
            dialog.exec();
        }
        QWidget *pressed = press(to);
        QCOMPARE(pressed, m_windows.value(to).data());
        // What happens after the click (focus, activation events) leaves
        // the window in front.
        QTest::qWait(0);
        QApplication::processEvents();
        QCOMPARE(moduleWindowOf(m_form->mdiArea()->currentSubWindow()), m_windows.value(to).data());
        QVERIFY(m_form->windowTitle().contains(m_windows.value(to)->windowTitle()));

        // Every module window asks for import and export and for the
        // densitometer buttons: the window left must not take them away from
        // the one in front, whichever was opened first.
        for (const char *name : {"Import1", "EMailDatenimport1", "Export1", "EMailDatenexport1", "N2"}) {
            auto *item = m_form->findChild<QAction *>(QLatin1String(name));
            QVERIFY2(item && item->isVisible(), name);
        }
        for (const char *name : {"SpeedButton3", "SpeedButton4"}) {
            auto *button = m_form->findChild<QToolButton *>(QLatin1String(name));
            QVERIFY2(button && !button->isHidden(), name);
        }

        // A frame from the densitometer goes to the window in front.
        FrameCatcher catcher;
        qApp->installEventFilter(&catcher);
        TDensoLink *link = m_form->densoLink();
        link->setReaderProtocol(1);
        link->ComPort1RxChar("<10M(1.23)254>\r\n");
        link->Timer1Timer();
        QApplication::processEvents();
        qApp->removeEventFilter(&catcher);
        QCOMPARE(catcher.receivers.size(), 1);
        QCOMPARE(catcher.receivers.first().data(), static_cast<QObject *>(m_windows.value(to)));
    }
};

QTEST_MAIN(TestModuleSwitch)
#include "tst_moduleswitch.moc"
