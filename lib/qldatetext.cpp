// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qldatetext.h"

#include "qltdatetime.h"

#include <QLocale>

QString QlDateFormat()
{
    return QLocale().language() == QLocale::German ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd/MM/yyyy");
}

QString QlDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QlDateFormat()) : QString();
}

QString QlDayText(double dayNumber)
{
    return QlDateText(QlTDateTime::toDate(dayNumber));
}

QString QlDateTimeText(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toString(QlDateFormat() + QStringLiteral(" HH:mm")) : QString();
}
