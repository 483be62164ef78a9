// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_LANGCACHE_H
#define QL_LANGCACHE_H

#include <QString>

// The host's own texts (module 0 of table "lang") in the current language,
// held for the whole run. The host's windows take them by the text numbers
// they carry (langcachewidgets.h).

// Replaces the texts by those of a language: 0 on success, not 0 when the
// texts could not be read (`reason`, when given, then says why).
int LoadLanguage(int languageId, QString *reason = nullptr);
void FreeLanguage();
// The host's texts of a language as the program ships them (the language
// files of the data folder), for a run that has no database to read them
// from: the take-over of an older installation. 0 on success. Replaced by
// the next LoadLanguage.
int LoadShippedLanguage(int languageId);
// The text with this number, or "## <id> ##" when there is none.
QString GetText(int id);
QString UnescapeText(const QString &text);

#endif
