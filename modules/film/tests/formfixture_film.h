// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FORMFIXTURE_FILM_H
#define QL_FORMFIXTURE_FILM_H

// The film window on the fake host, for the tests of the main form and of
// its value pages: a temporary home with a database of its own for every
// test function, the module's texts, and modal windows answered.

#include "fvmainform.h"
#include "fvmodule.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qlhostapp.h"
#include "qlmodulelangcache.h"
#include "qlmodulemsg.h"
#include "qltestfakehost.h"
#include "qltestwidgets.h"
#include "testutil_film.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

// For a test class to derive from.
class TFilmFormFixture
{
protected:
    // The home, the module's sender token and window factory, the host's
    // messages to the fake host, and the modal windows to m_onModal.
    // Answers false when the home cannot be made.
    bool StartOnFakeHost()
    {
        using namespace Korv;
        if (!UseTemporaryHome(m_home))
            return false;
        msgQueue = SenderToken(FVModuleID);
        SetMainWindowFactory(&FVOpenKorveltForm);
        QlHostApp::ModManSendMessage = &FakeHostSendMessage;
        AnswerNextModal(m_modalTimer, m_onModal);
        return true;
    }

    // A database file of its own for the coming test, its language tables
    // closed first.
    void NextDatabase()
    {
        using namespace Korv;
        CloseLangTables();
        QlDatabase::setDatabaseFile(m_home.filePath(QStringLiteral("quil3-%1.sqlite").arg(++m_dbNumber)));
    }

    // The module's texts in language 1, read afresh.
    static void LoadModuleTexts()
    {
        using namespace Korv;
        delete LC;
        LC = new TLangCache(FVModuleID, QStringLiteral("QuilDB"));
        LC->SetLanguage(1);
    }

    QTemporaryDir m_home;
    int m_dbNumber = 0;
    std::unique_ptr<QMainWindow> m_host;
    QTimer m_modalTimer;
    std::function<void(QWidget *)> m_onModal;
};

#endif
