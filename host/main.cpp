// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mainform.h"

#include <QApplication>
#include <QMessageBox>

#include "globals.h"
#include "langcache.h"
#include "logging.h"
#include "mdmessagedlg.h"
#include "qldatabase.h"
#include "qlexception.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarnvik"));
    QApplication::setApplicationName(QStringLiteral("Quillane30"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quillane 3.0"));

    // Open (and on first start create) the database before any window needs it,
    // so that a database that cannot be used stops the program with a message
    // instead of failing later in the middle of some work. The message is in
    // both languages: the language texts live in that database.
    try {
        QlDatabase::connection(QlDatabase::AliasName);
    } catch (const QlException &e) {
        QMessageBox::critical(nullptr, QStringLiteral("Quillane 3.0"),
                              QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n\n"
                                             "The database cannot be opened.\n\n%1")
                                  .arg(e.message()));
        return 1;
    }

    InitGlobals();
    OpenErrorLog();
    ParseLogCommandLine(QCoreApplication::arguments());
    if (LoadLanguage(DefaultLanguage()) != 0)
        LogError(QStringLiteral("The language texts could not be read."));
    LoadDialogTexts();

    int result = 0;
    {
        TMainForm mainForm;
        TranslateForm(&mainForm);
        mainForm.show();
        result = app.exec();
    }

    FreeLanguage();
    CloseLogFile();
    CloseErrorLog();
    DoneGlobals();
    QlDatabase::closeAll();
    return result;
}
