// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOTESTEXCHANGE_H
#define QL_MAMMOTESTEXCHANGE_H

#include "mammotestexchangefixture.h"

#include <QString>
#include <QStringList>

#include <cstdint>

class QPushButton;
class TQlMammoExportDialog;
class TQlMammoImportDialog;

// The checks the DIN and the phantom exchange tests make alike on the export
// and import wizards of both mammography modules (their shared base). Each
// module's fixture (TQlMammoExchangeFixture) has units 10 "Anlage A" and 11
// "Anlage B" of group 1 with tests in March 2024.

// Runs the export wizard (on the source database) to a file: units 11 to 10
// (the last chosen first gives the same range), 1 March 2024 12:00 to
// 31 March 06:00, the work folder made and its size shown on both pages,
// the container copied to target, the work folder gone, the container
// naming both units and the module moduleId; the pages are saved as
// screenshots "<shots>-0-range" and so on.
void QlMammoCheckExportToFile(TQlMammoExportDialog &dialog, const QString &target, uint32_t moduleId,
                              const QString &shots);

// The export of unit `unit` by mail through the loopback server on port
// (the mail settings switched on), up to the mail page: its "Weiter"
// button, null when the wizard did not get there; the work folder in temp.
QPushButton *QlMammoExportToMailPage(TQlMammoExportDialog &dialog, uint16_t port, int32_t unit, QString &temp);

// The import wizard given the file at path refuses it on its first page,
// also asked again, with a failure that starts with message, imports
// nothing and changes no row of `tables`.
void QlMammoCheckImportRefused(TQlMammoImportDialog &dialog, const QString &path, const QString &message,
                               const QStringList &tables);

#endif
