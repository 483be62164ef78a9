// SPDX-License-Identifier: LicenseRef-Proprietary
#include "benchmammo.h"

#include "qldatabase.h"
#include "qldataset.h"

#include <algorithm>

namespace QlBench {

bool MammoGenerator::run(const QStringList &args)
{
    GenerateArgs a;
    if (!generateArgs(args, program, "units", seed, a))
        return false;
    // This one generator feeds every unit in turn, so an extra or reordered draw shifts all later
    // values for the same seed.
    m_random = std::make_unique<Random>(a.seed);
    QlDatabase::setDatabaseFile(a.out);

    // The end date is fixed, so the run's date does not matter; one year spans 2025-07-01 to
    // 2026-06-30.
    const QDate last(2026, 6, 30);
    const QDate first = last.addYears(-a.years).addDays(1);
    m_nextId = QVector<int32_t>(tables.size(), 5000);
    m_rows = QVector<int>(tables.size(), 0);
    m_deletedDailies.clear();
    m_units = a.groups * a.count;

    QlDatabase::runExclusive(QStringLiteral("Quil3"), [&] {
        // Opened in the order of tables, so that one index fits m_tables, m_nextId and m_rows
        // alike.
        for (const QString &table : std::as_const(tables))
            m_tables.push_back(appendTable(table));
        for (int g = 0; g < a.groups; ++g) {
            const int32_t groupId = group(*this, g);
            for (int u = 0; u < a.count; ++u) {
                MammoUnit one;
                one.groupId = groupId;
                one.index = u;
                unit(*this, one);
                days(one, first, last);
            }
        }
        // By now m_nextId holds the first unused id of each table, 5000 where none was taken.
        storeDeletedAndCounters(deleteSql, m_deletedDailies, counterSql, m_nextId);
        m_tables.clear();
    });
    finishGenerated();
    return true;
}

void MammoGenerator::days(MammoUnit &unit, const QDate &first, const QDate &last)
{
    Random &r = random();
    unit.drift = r.real(-0.3, 0.3);
    unit.gain = r.real(0.9, 1.1);
    unit.nomId = -1;
    QDate nomEnd;
    int lastMonth = -1;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        unit.drift = std::clamp(unit.drift + r.normal(0.01), -1.5, 1.5);
        unit.day = day;
        unit.date = dayNumber(day.year(), day.month(), day.day());
        // The invalid nomEnd makes the first working day draw a value, so nomId is set before any
        // test. The end is exclusive: 30 days from 1 July bring the next on 31 July, or on the
        // Monday after a weekend.
        if (!nomEnd.isValid() || day >= nomEnd) {
            // A new reference value: the curve jumps a little.
            nomEnd = day.addDays(r.range(nomDaysLow, nomDaysHigh));
            unit.drift += r.normal(0.15);
            unit.gain = std::clamp(unit.gain + r.normal(0.03), 0.8, 1.2);
            unit.nomId = nom(*this, unit);
        }
        const int32_t dailyId = daily(*this, unit);
        if (r.chance(0.003))
            m_deletedDailies.append(dailyId);
        if (day.dayOfWeek() == 1)
            weekly(*this, unit);
        // Set after daily and weekly, which still see the previous working day's flag; lastMonth
        // of -1 makes the first day count as a new month.
        unit.newMonth = day.month() != lastMonth;
        lastMonth = day.month();
        if (otherTests)
            otherTests(*this, unit);
    }
}

} // namespace QlBench
