// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLLANGUAGEFILE_H
#define QL_QLLANGUAGEFILE_H

#include "qlplatform_export.h"

#include <QList>
#include <QString>
#include <QStringList>

// The language files of the data folder (data/lang/*.tsv), as a new
// database's table "lang" is filled from them: module <TAB> language <TAB>
// number <TAB> text, one text per line, '#' lines are comments.
namespace QlLanguageFile {

// One text of a language file.
struct Row
{
    int module = 0;
    int language = 0;
    int id = 0;
    QString text;
};

// The rows of one language file, in file order. Throws QlDatabaseError when
// it cannot be read or a line is malformed.
QL_PLATFORM_EXPORT QList<Row> read(const QString &path);
// The language files of the data folder, in file-name order.
QL_PLATFORM_EXPORT QStringList files();

} // namespace QlLanguageFile

#endif
