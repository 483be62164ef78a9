// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_GLOBALS_H
#define QL_GLOBALS_H

#include <QString>
#include <QStringList>
#include <cstdint>

// The settings the host reads before anything else. InitGlobals() runs once
// at program start (tests call it after pointing the settings and database at
// temporary places); DoneGlobals() clears them at the end.
void InitGlobals();
void DoneGlobals();

// The program's title, "Quillane 3.0": the caption of boxes without a type
// of their own. It is not Qt's application display name, which the window
// system would append to every window's caption.
QString ApplicationTitle();

// "INSTPATH" of the user's key, or the user's data folder under the XDG data
// home; always ends in a path separator.
QString InstallationDirectory();
// "DEFLANG" of the user's key, 1 when missing.
int DefaultLanguage();
// ldISO of table "ldef" for the default language; empty without such a row.
QString LanguageCode();
// What ModManGetAppDBConnection answers: -1.
intptr_t SharedConnectionValue();
// Table passwords of the database session. SQLite has no table passwords;
// the list is kept for opening password-protected tables of older
// installations.
QStringList SessionPasswords();

#endif
