// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QTTRANSLATIONS_H
#define QL_QTTRANSLATIONS_H

#include <QString>

// Qt's own texts (the buttons and captions of the file, print and page
// set-up dialogs, standard buttons, context menus of edits) in the program
// language: Qt's translation catalogue of that language (ISO code, any case)
// replaces the one installed before. English is Qt's own language and needs
// none. Answers whether a catalogue is installed now.
bool InstallQtTranslations(const QString &isoCode);

#endif
