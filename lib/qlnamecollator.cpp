// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnamecollator.h"

#include <QLocale>

QCollator QlNameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator{locale};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
