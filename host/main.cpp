// SPDX-License-Identifier: LicenseRef-Proprietary
#include "globals.h"
#include "mainform.h"

#include <QMessageBox>

#include "qldatabase.h"
#include "qlexception.h"

int main(int argc, char *argv[])
{
    THostApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tarnvik"));
    QApplication::setApplicationName(QStringLiteral("Quillane30"));

    // Open (and on first start create) the database before any window needs it,
    // so that a database that cannot be used stops the program with a message
    // instead of failing later in the middle of some work. The message is in
    // both languages: the language texts live in that database.
    try {
        QlDatabase::connection(QlDatabase::AliasName);
    } catch (const QlException &e) {
        QMessageBox::critical(nullptr, ApplicationTitle(),
                              QStringLiteral("Die Datenbank kann nicht geöffnet werden.\n\n"
                                             "The database cannot be opened.\n\n%1")
                                  .arg(e.message()));
        return 1;
    }

    return RunHost(app);
}
