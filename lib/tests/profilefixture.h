// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_PROFILEFIXTURE_H
#define QL_PROFILEFIXTURE_H

// A clock the profiling tests set themselves, and scripts of sections run
// on it.
#include "qlprofile.h"

#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

// Each thread keeps its own "now", so that sections recorded from several
// threads at once still have exactly the durations the test chose.
inline thread_local quint64 t_now = 0;
inline thread_local double t_timeOfDay = 0;

class FakeClock final : public TQlProfClock
{
public:
    explicit FakeClock(double mhz) : m_mhz(mhz) {}
    quint64 Cycles() override { return t_now; }
    double MHz() override { return m_mhz; }
    double TimeOfDay() override { return t_timeOfDay; }

private:
    double m_mhz;
};

// Each test starts with no ids taken, on a fake clock of 1 MHz at 0.
inline void startFakeProfiling()
{
    QlProfReset();
    QlProfSetClock(std::make_shared<FakeClock>(1.0));
    t_now = 0;
    t_timeOfDay = 0;
}

// Leaves no ids and no clock behind.
inline void stopFakeProfiling()
{
    QlProfReset();
    QlProfSetClock(nullptr);
}

// Takes ids 0 (and frees it again) and 1, then checks that call with id
// throws message and leaves both ids in the table.
inline void checkBadId(const std::function<void(int)> &call, int id, const QString &message)
{
    QCOMPARE(QLProfInit(), 0);
    QCOMPARE(QLProfInit(), 1);
    QLProfFree(0);

    try {
        call(id);
        QFAIL("no exception");
    } catch (const EQLProfException &e) {
        QCOMPARE(e.message(), message);
    }
    QCOMPARE(QlProfTableSize(), 2);
}

// At 1 MHz a count is a microsecond.
inline constexpr double Microsecond = 1e-6;

// Runs a script of steps "S name time", "E name time" separated by ";"
// on id, moving the fake clock to each time first.
inline void runScript(int id, const QString &script)
{
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QCOMPARE(parts.size(), 3);
        t_now = parts[2].toULongLong();
        if (parts[0] == QLatin1String("S"))
            QLProfStartSection(id, parts[1], QStringLiteral("remark ") + parts[1]);
        else
            QLProfEndSection(id, parts[1]);
    }
}

#endif
