// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammovalueedit.h"

#include <QLineEdit>
#include <QSignalBlocker>

// Fills a line edit with its signals blocked during the change.
void QlPutText(QLineEdit *edit, const QString &text)
{
    const QSignalBlocker block(edit);
    edit->setText(text);
}
