// SPDX-License-Identifier: LicenseRef-Proprietary
#include "qlprofile.h"

#include <QTime>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <new>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
// Records named, timed sections in one log per profiling id and turns them into lists with
// durations in seconds. QLProfInit hands out the id, start and end calls append and close records
// holding raw cycle counts, and the list functions convert those with the MHz of the current
// clock. The clock is exchangeable, and a calibration at the end works out the rate of a processor
// cycle counter. Table, logs and clock are shared by the process and used under one mutex.
#define QL_HAVE_TSC 1
#endif

namespace {

struct SectionRecord
{
    QString name;
    QString remark;
    double startTime = 0;
    quint64 startCycles = 0;
    quint64 endCycles = 0;
    bool open = true;
};

struct SectionLog
{
    std::vector<SectionRecord> sections;
};

// The process-wide id table. One mutex guards the table and every log: a
// lookup must not race with another thread growing the table, and the lock
// is cheap next to what is usually being timed.
struct ProfilerState
{
    std::mutex mutex;
    // The index is the id. A freed log leaves a null slot, so the ids behind it stay valid.
    std::vector<std::unique_ptr<SectionLog>> table;
    std::shared_ptr<TQlProfClock> clock;
};

ProfilerState &state()
{
    static ProfilerState profiler;
    return profiler;
}

double wallTimeOfDay()
{
    // A fraction of the day: noon is 43200000 ms and gives 0.5.
    return QTime::currentTime().msecsSinceStartOfDay() / 86400000.0;
}

class SteadyClock final : public TQlProfClock
{
public:
    quint64 Cycles() override
    {
        return quint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    }
    // Cycles() counts nanoseconds, 1000 in a microsecond, which is a rate of 1000 MHz.
    double MHz() override { return 1000.0; }
    double TimeOfDay() override { return wallTimeOfDay(); }
};

// Callers hold the mutex.
TQlProfClock &clockLocked(ProfilerState &profiler)
{
    // The default clock is made on first use, also after QlProfSetClock was given null.
    if (!profiler.clock)
        profiler.clock = QlProfSteadyClock();
    return *profiler.clock;
}

SectionLog &logLocked(ProfilerState &profiler, int id)
{
    if (id < 0 || size_t(id) >= profiler.table.size())
        throw EQLProfException(QStringLiteral("Invalid Profiling ID"));
    SectionLog *log = profiler.table[size_t(id)].get();
    if (!log)
        throw EQLProfException(QStringLiteral("Profiling ID not initialized"));
    return *log;
}

double durationSeconds(const SectionRecord &section, double mhz)
{
    // A clock that stepped back (or a section still open) counts as no time,
    // rather than as an unsigned wrap-around of centuries.
    if (mhz <= 0 || section.endCycles <= section.startCycles)
        return 0;
    // MHz times a million is cycles per second: 2500000000 cycles at 1000 MHz are 2.5 s.
    return double(section.endCycles - section.startCycles) / (mhz * 1000000.0);
}

#ifdef QL_HAVE_TSC
class SteadyMicroseconds final : public TQlProfCounters
{
public:
    quint64 Counter() override
    {
        return quint64(std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count());
    }
    quint64 CounterFrequency() override { return 1000000; }
    quint64 Cycles() override { return __rdtsc(); }
};

class CycleClock final : public TQlProfClock
{
public:
    quint64 Cycles() override { return __rdtsc(); }
    double MHz() override
    {
        // Calibration busy-waits for some milliseconds, so it runs once, on the first request for
        // the rate. The list functions make that request with the profiler mutex held, so other
        // threads' profiling calls wait meanwhile.
        std::call_once(m_calibrated, [this] {
            SteadyMicroseconds counters;
            m_mhz = QlProfCalibrateMHz(counters);
        });
        return m_mhz;
    }
    double TimeOfDay() override { return wallTimeOfDay(); }

private:
    std::once_flag m_calibrated;
    double m_mhz = 0;
};
#endif

} // namespace

TQlProfClock::~TQlProfClock() = default;
TQlProfCounters::~TQlProfCounters() = default;

std::shared_ptr<TQlProfClock> QlProfSteadyClock()
{
    return std::make_shared<SteadyClock>();
}

std::shared_ptr<TQlProfClock> QlProfCycleClock()
{
#ifdef QL_HAVE_TSC
    return std::make_shared<CycleClock>();
#else
    // Without a cycle counter the caller gets null; handed on to QlProfSetClock, that selects the
    // steady clock.
    return nullptr;
#endif
}

void QlProfSetClock(std::shared_ptr<TQlProfClock> clock)
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    // Recorded sections keep the cycles of the clock they were taken with, while the lists use the
    // rate of the current one. Set the clock before the first section starts.
    profiler.clock = std::move(clock);
}

int QLProfInit()
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    try {
        profiler.table.push_back(std::make_unique<SectionLog>());
    } catch (const std::bad_alloc &) {
        // -1 is no valid id: the calls that take an id throw EQLProfException for it.
        return -1;
    }
    return int(profiler.table.size()) - 1;
}

void QLProfStartSection(int id, const QString &name, const QString &remark)
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    SectionLog &log = logLocked(profiler, id);
    TQlProfClock &clock = clockLocked(profiler);
    SectionRecord section;
    section.name = name;
    section.remark = remark;
    section.startTime = clock.TimeOfDay();
    // Read after the strings and the time of day, so that their cost is not counted in the
    // section.
    section.startCycles = clock.Cycles();
    // A section still open thus has equal counts and a duration of 0.
    section.endCycles = section.startCycles;
    log.sections.push_back(std::move(section));
}

void QLProfEndSection(int id, const QString &name)
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    SectionLog &log = logLocked(profiler, id);
    // Only an open section can end: with nested sections of one name the
    // inner one ends first, and ending it again would steal the outer one's
    // end.
    auto it = std::find_if(log.sections.rbegin(), log.sections.rend(),
                           [&name](const SectionRecord &s) { return s.open && s.name == name; });
    // An end without an open section of that name is ignored.
    if (it == log.sections.rend())
        return;
    it->endCycles = clockLocked(profiler).Cycles();
    it->open = false;
}

QList<TQLProfSection> QLProfGetDetailList(int id)
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    const SectionLog &log = logLocked(profiler, id);
    const double mhz = clockLocked(profiler).MHz();
    QList<TQLProfSection> rows;
    rows.reserve(qsizetype(log.sections.size()));
    for (const SectionRecord &section : log.sections) {
        TQLProfSection row;
        row.Name = section.name;
        row.Remark = section.remark;
        row.StartTime = section.startTime;
        row.Duration = durationSeconds(section, mhz);
        row.Count = 1;
        row.MinDuration = row.Duration;
        row.MaxDuration = row.Duration;
        rows.append(row);
    }
    return rows;
}

QList<TQLProfSection> QLProfGetSummaryList(int id)
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    const SectionLog &log = logLocked(profiler, id);
    const double mhz = clockLocked(profiler).MHz();
    std::map<QString, TQLProfSection> byName;
    for (const SectionRecord &section : log.sections) {
        const double duration = durationSeconds(section, mhz);
        // One row per name. StartTime stays that of the first section recorded under it, while
        // later ones only add to the count and durations.
        auto [it, inserted] = byName.try_emplace(section.name);
        TQLProfSection &row = it->second;
        if (inserted) {
            row.Name = section.name;
            row.StartTime = section.startTime;
            // Both limits start from a real duration, so that the initial value of a fresh row
            // can't win as minimum or maximum. An open section enters with 0 and pulls the minimum
            // down to that.
            row.MinDuration = duration;
            row.MaxDuration = duration;
        }
        ++row.Count;
        row.Duration += duration;
        row.MinDuration = std::min(row.MinDuration, duration);
        row.MaxDuration = std::max(row.MaxDuration, duration);
    }
    QList<TQLProfSection> rows;
    for (auto &entry : byName)
        rows.append(entry.second);
    // The map is ordered by plain QString comparison; the lists are wanted in the order of the
    // locale. Names the locale holds equal keep their map order.
    std::stable_sort(rows.begin(), rows.end(), [](const TQLProfSection &a, const TQLProfSection &b) {
        return QString::localeAwareCompare(a.Name, b.Name) < 0;
    });
    return rows;
}

void QLProfClear(int id)
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    // The id stays valid and can take new sections.
    logLocked(profiler, id).sections.clear();
}

void QLProfFree(int id)
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    // Called for its check alone: an unknown or already freed id throws before the table is
    // touched.
    logLocked(profiler, id);
    profiler.table[size_t(id)].reset();
    // Only empty slots at the end are dropped, as removing one in the middle would shift the ids
    // behind it. With ids 0, 1 and 2, freeing 1 keeps three slots; freeing 2 then drops both, and
    // the next QLProfInit answers 1 again.
    while (!profiler.table.empty() && !profiler.table.back())
        profiler.table.pop_back();
}

int QlProfTableSize()
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    return int(profiler.table.size());
}

void QlProfReset()
{
    ProfilerState &profiler = state();
    std::lock_guard lock(profiler.mutex);
    // Every id given out so far becomes invalid, but the clock stays set.
    profiler.table.clear();
}

int QlProfSnapMHz(int mhz)
{
    static constexpr int endings[] = {0, 20, 33, 50, 60, 66, 80, 90, 100};
    if (mhz <= 0)
        return 0;
    const int r = mhz % 100;
    int best = endings[0];
    for (int ending : endings) {
        // Ascending endings and "<=" make a tie go to the higher one.
        if (std::abs(ending - r) <= std::abs(best - r))
            best = ending;
    }
    // The ending 100 carries into the next hundred: 2797 has r = 97, nearest to 100, and gives
    // 2800. A tie such as 2810 goes up to 2820, and rates below 10 snap to 0.
    return mhz - r + best;
}

int QlProfClockMHz(quint64 cycles, quint64 microseconds)
{
    if (microseconds == 0)
        return 0;
    int mhz = int(std::nearbyint(double(cycles) / double(microseconds)));
    // The same quotient in tenths, rounded up when the hundredths digit is
    // above 5, catches a rate just below a half that the whole-MHz rounding
    // dropped.
    quint64 tenths = cycles * 10 / microseconds;
    if ((cycles * 100 / microseconds) % 10 > 5)
        ++tenths;
    if (double(tenths) - 10.0 * mhz > 5)
        ++mhz;
    return QlProfSnapMHz(mhz);
}

int QlProfCalibrateMHz(TQlProfCounters &counters)
{
    const quint64 frequency = counters.CounterFrequency();
    if (frequency == 0)
        return 0;
    std::vector<double> rates;
    quint64 totalCycles = 0;
    double totalMicroseconds = 0;
    for (int round = 0; round < 20; ++round) {
        // The short wait starts the measurement right at a tick boundary.
        const quint64 waitStart = counters.Counter();
        // The waits count ticks of the counter, not microseconds; at 1000000 ticks a second they
        // last 50 µs and 1 ms. The counter must advance, or the loops don't end.
        while (counters.Counter() - waitStart < 50) {
        }
        const quint64 counterStart = counters.Counter();
        const quint64 cyclesStart = counters.Cycles();
        quint64 counterEnd = counterStart;
        while ((counterEnd = counters.Counter()) - counterStart < 1000) {
        }
        const quint64 cycles = counters.Cycles() - cyclesStart;
        // The ticks really elapsed are used, since the loop may overshoot 1000: 1003 ticks at a
        // frequency of 1000000 are 1003 µs.
        const double microseconds = double(counterEnd - counterStart) * 1000000.0 / double(frequency);
        totalCycles += cycles;
        totalMicroseconds += microseconds;
        rates.push_back(double(cycles) / microseconds);
        if (rates.size() >= 3) {
            const double a = rates[rates.size() - 3];
            const double b = rates[rates.size() - 2];
            const double c = rates[rates.size() - 1];
            const double mean = (a + b + c) / 3;
            // Stops once the last three rates lie within 1 MHz of their mean, as 2999.6, 3000.1
            // and 3000.3 do; otherwise all 20 rounds run.
            if (std::abs(a - mean) <= 1 && std::abs(b - mean) <= 1 && std::abs(c - mean) <= 1)
                break;
        }
    }
    // The totals of all rounds decide, not just the last three: 9000000 cycles in 3000 µs give
    // 3000 MHz.
    return QlProfClockMHz(totalCycles, quint64(std::llround(totalMicroseconds)));
}
