// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlnamecollator.h"

#include <QLocale>

QCollator QlNameCollator()
{
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // Making a collator loads the locale's rules, which costs more than
    // ordering a level's names: copies of one collator per thread and
    // locale share them.
    thread_local QCollator kept;
    thread_local QLocale keptLocale;
    thread_local bool have = false;
    if (!have || keptLocale != locale) {
        QCollator collator{locale};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        kept = collator;
        keptLocale = locale;
        have = true;
    }
    return kept;
}
