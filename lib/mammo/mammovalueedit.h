// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOVALUEEDIT_H
#define QL_MAMMOVALUEEDIT_H

#include "qlmammo_export.h"

#include <QString>

class QLineEdit;

// Writes a text without letting the edit's change handler run: filling is
// no edit.
QL_MAMMO_EXPORT void QlPutText(QLineEdit *edit, const QString &text);

#endif
