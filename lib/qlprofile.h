// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_QLPROFILE_H
#define QL_QLPROFILE_H

#include "qllib_export.h"

#include "qlexception.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <memory>

// Profiling: time named sections of code and list the results (the window
// that shows them is in qlprofilewindow.h).
//
// Each caller takes an id with QLProfInit and records sections under it:
// QLProfStartSection opens one, QLProfEndSection closes the latest open
// section of that name, so sections may nest, also under the same name (a
// recursive routine). The table of ids is process-wide, like the code being
// timed; every call is guarded by one mutex, so ids may be taken, used and
// freed from several threads at once.
//
// Every call with an id throws EQLProfException: "Invalid Profiling ID" for
// an id that was never handed out (or was removed from the table), "Profiling
// ID not initialized" for a freed one.

class QL_LIB_EXPORT EQLProfException : public QlException
{
public:
    using QlException::QlException;
};

// One row of the result lists. A detail row is one section: Count 1 and its
// duration also as minimum and maximum. A summary row gathers every section
// of one name: Duration is their total.
struct QL_LIB_EXPORT TQLProfSection
{
    QString Name;
    QString Remark;
    // Time of day the section started, as a fraction of a day.
    double StartTime = 0;
    // Seconds.
    double Duration = 0;
    int Count = 0;
    double MinDuration = 0;
    double MaxDuration = 0;
};

// Where the profiler takes its time from. Cycles and TimeOfDay are called
// from whichever thread records a section.
class QL_LIB_EXPORT TQlProfClock
{
public:
    virtual ~TQlProfClock();
    // A count that never goes back.
    virtual quint64 Cycles() = 0;
    // Counts per microsecond; 0 when unknown, which makes every duration 0.
    virtual double MHz() = 0;
    // The wall-clock time of day, as a fraction of a day.
    virtual double TimeOfDay() = 0;
};

// The default clock: std::chrono::steady_clock in nanoseconds, whose rate is
// known exactly and needs no calibration.
QL_LIB_EXPORT std::shared_ptr<TQlProfClock> QlProfSteadyClock();

// The processor's time-stamp counter, calibrated against steady_clock the
// first time its rate is asked for. nullptr where the processor has none
// that user code can read.
QL_LIB_EXPORT std::shared_ptr<TQlProfClock> QlProfCycleClock();

// Replaces the clock of the profiler (nullptr: the steady clock). Durations
// are computed with the clock in use when the lists are taken, so set it
// before recording.
QL_LIB_EXPORT void QlProfSetClock(std::shared_ptr<TQlProfClock> clock);

// A new id with an empty section log; -1 when no log can be created.
QL_LIB_EXPORT int QLProfInit();
QL_LIB_EXPORT void QLProfStartSection(int id, const QString &name,
                                                               const QString &remark = QString());
// Closes the latest still open section of that name. A name with no open
// section changes nothing.
QL_LIB_EXPORT void QLProfEndSection(int id, const QString &name);
// One row per section, in the order they were started. A section that was
// never closed has the duration 0.
QL_LIB_EXPORT QList<TQLProfSection> QLProfGetDetailList(int id);
// One row per distinct name, sorted by name.
QL_LIB_EXPORT QList<TQLProfSection> QLProfGetSummaryList(int id);
// Drops the recorded sections; the id stays valid.
QL_LIB_EXPORT void QLProfClear(int id);
// Drops the log and frees the id. Free ids at the end of the table are
// removed, so their numbers are handed out again.
QL_LIB_EXPORT void QLProfFree(int id);
// Number of entries in the id table, free ones in between included.
QL_LIB_EXPORT int QlProfTableSize();
// Frees every id: the state of a process that never profiled.
QL_LIB_EXPORT void QlProfReset();

// Clock calibration, for a counter of unknown rate (Cycles) measured against
// one of known frequency (Counter).
class QL_LIB_EXPORT TQlProfCounters
{
public:
    virtual ~TQlProfCounters();
    virtual quint64 Counter() = 0;
    // Counter ticks per second; 0 when there is no such counter.
    virtual quint64 CounterFrequency() = 0;
    virtual quint64 Cycles() = 0;
};

// Measures rounds of 1000 counter ticks (after waiting 50) until the last
// three rates agree with their mean within 1 MHz, at least 3 and at most 20
// rounds, and answers QlProfClockMHz over all of them; 0 without a counter.
QL_LIB_EXPORT int QlProfCalibrateMHz(TQlProfCounters &counters);
// The clock speed of cycles counted over microseconds, in whole MHz snapped
// to a usual ending (QlProfSnapMHz); 0 for no time.
QL_LIB_EXPORT int QlProfClockMHz(quint64 cycles, quint64 microseconds);
// Moves mhz to the nearest of the endings 0, 20, 33, 50, 60, 66, 80, 90, 100
// within its hundred (ties upwards): 1999 gives 2000, 1958 gives 1960.
QL_LIB_EXPORT int QlProfSnapMHz(int mhz);

#endif
