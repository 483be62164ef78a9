// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammotestseed.h"

#include "qltdatetime.h"
#include "qltestsupport.h"

#include <QTest>

namespace {

// Inserts groups, units with their processors, and reference values into a module's tables, under
// the names given by TQlMammoExchangeTables. Names pass through quoted, which doubles single
// quotes, so O'Neil becomes 'O''Neil'. Rows get the deleted flag 0; a caller that wants a deleted
// one updates it afterwards.
QString quoted(const QString &text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

void QlMammoSeedGroup(const TQlMammoExchangeTables &t, int id, const QString &name)
{
    QlExecChecked(QStringLiteral("insert into %1 (%2, %3, %4) values (%5, %6, 0)")
             .arg(t.GroupTable, t.GroupId, t.GroupName, t.GroupDeleted, QString::number(id), quoted(name)));
}

void QlMammoSeedUnit(const TQlMammoExchangeTables &t, int group, int id, const QString &name, int stdProcessor,
                     const QList<std::pair<int, QString>> &processors)
{
    // The first call fills nine markers and the second puts stdProcessor into %10, as given, even
    // -1.
    QlExecChecked(QStringLiteral("insert into %1 (%2, %3, %4, %5, %6) values (%7, %8, %9, %10, 0)")
             .arg(t.UnitTable, t.UnitId, t.UnitParent, t.UnitName, t.UnitStdEntw, t.UnitDeleted, QString::number(id),
                  QString::number(group), quoted(name))
             .arg(stdProcessor));
    // An empty list leaves the unit without processors.
    for (const auto &[processor, processorName] : processors)
        QlExecChecked(QStringLiteral("insert into %1 (%2, %3, %4, %5) values (%6, %7, %8, 0)")
                 .arg(t.EntwTable, t.EntwId, t.EntwParent, t.EntwName, t.EntwDeleted, QString::number(processor),
                      QString::number(id), quoted(processorName)));
}

void QlMammoSeedReference(const TQlMammoExchangeTables &t, int unit, int id, const QDateTime &taken)
{
    // Seventeen significant digits bring a double back exactly, so the time of day survives the
    // way through SQL text.
    QlExecChecked(QStringLiteral("insert into %1 (%2, %3, %4, %5) values (%6, %7, %8, 0)")
             .arg(t.NomTable, t.NomId, t.NomParent, t.NomDate, t.NomDeleted, QString::number(id),
                  QString::number(unit), QString::number(QlTDateTime::fromDateTime(taken), 'g', 17)));
}
