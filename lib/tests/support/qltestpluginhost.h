// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLTESTPLUGINHOST_H
#define QL_QLTESTPLUGINHOST_H

// The host's side of a test that loads a built plug-in through the host's
// module manager. Such a test links the host's code (QuillaneHost) and
// reaches the module only through the plug-in, so this part of the test
// support is inline: the support library itself links no host code.

#include "modulemanage.h"
#include "qldatabase.h"
#include "qlmodulemsg.h"
#include "versioninfo.h"

#include <QApplication>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QWidget>
#include <QTest>

#include <functional>

// Sends code with param from the host (token 0) to the module modId; its
// answer, 4242 when it set none.
inline intptr_t SendToModule(int32_t modId, intptr_t code, intptr_t param)
{
    intptr_t answer = 4242;
    const int32_t status = ModManSendMessage(0, modId, code, param, &answer);
    if (status != MOD_SEND_DELIVERED)
        qWarning("not delivered: %d", status);
    return answer;
}

// The host as a module asks it: language 2 and mainForm as the main window;
// every request is noted. start() also points the module manager at the
// built plug-ins; stop() forgets the modules and closes the database.
class TestPluginHost
{
public:
    QList<QPair<intptr_t, intptr_t>> requests;

    void start(QWidget *mainForm)
    {
        SetHostRequestHandler([this, mainForm](intptr_t code, intptr_t param) -> intptr_t {
            requests.append({code, param});
            switch (code) {
            case HM_GET_LANGUAGE:
                return 2;
            case HM_GET_MAIN_FORM:
                return reinterpret_cast<intptr_t>(mainForm);
            default:
                return 0;
            }
        });
        SetModuleDirectory(QStringLiteral(QL_BINARY_DIR));
    }

    static void stop()
    {
        ResetModuleManager();
        SetHostRequestHandler({});
        QlDatabase::closeAll();
    }
};

// Runs an action on each visible modal window while the test waits (looked
// for every 10 ms once started) and counts the windows it was run on.
class ModalWatcher
{
public:
    ModalWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || !m_action)
                return;
            ++m_seen;
            m_action(modal);
        });
    }

    void start() { m_timer.start(10); }
    // The action from now on (none: modal windows are left alone); the count
    // starts again.
    void onModal(std::function<void(QWidget *)> action)
    {
        m_seen = 0;
        m_action = std::move(action);
    }
    int seen() const { return m_seen; }

private:
    QTimer m_timer;
    std::function<void(QWidget *)> m_action;
    int m_seen = 0;
};

// The version a loaded module reports is the one its file carries.
inline void CompareModuleVersion(TMdModule *module)
{
    QVERIFY(module);
    TdfsVersionInfoResource info;
    info.SetFilename(module->PackagePath());
    const TVersionNumberInformation *file = info.FileVersion();
    QVERIFY(file->Valid());
    QCOMPARE(module->GetVersion(), int32_t((file->GetVersionNumber(0) << 16) + file->GetVersionNumber(1)));
    QCOMPARE(module->GetPatchversion(), int32_t(file->GetVersionNumber(2)));
    QCOMPARE(module->GetReleaseLevel(), int32_t(file->GetVersionNumber(3)));
}

#endif
