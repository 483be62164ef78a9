// SPDX-License-Identifier: LicenseRef-Proprietary
#include "profilefixture.h"
#include "qlprofile.h"

#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Counters for the calibration: the reference counter advances by one on
// every read, and each tick adds the cycles of the current round. A round is
// counted by the two cycle reads it makes.
class FakeCounters final : public TQlProfCounters
{
public:
    // The list needs at least one entry, because Counter falls back on its last one.
    FakeCounters(quint64 frequency, QList<quint64> cyclesPerTick)
        : m_frequency(frequency), m_cyclesPerTick(std::move(cyclesPerTick)) {}

    quint64 Counter() override
    {
        // Two cycle reads make a round, so reads 0 and 1 belong to round 0, and 2 and 3 to round
        // 1. Past the end the last entry repeats: {1800, 2200, 2000} gives 2000 from the third
        // round on.
        const qsizetype round = std::min<qsizetype>(m_cycleReads / 2, m_cyclesPerTick.size() - 1);
        m_cycles += m_cyclesPerTick[round];
        return ++m_counter;
    }
    quint64 CounterFrequency() override { return m_frequency; }
    // Reading the cycles adds none; they grow only with the reference counter. The cycles between
    // two reads are thus exactly the ticks between them times the rate of the round.
    quint64 Cycles() override
    {
        ++m_cycleReads;
        return m_cycles;
    }
    // Integer division leaves out a round that has made only one of its two reads.
    int rounds() const { return m_cycleReads / 2; }

private:
    quint64 m_frequency;
    QList<quint64> m_cyclesPerTick;
    quint64 m_counter = 1000000;
    quint64 m_cycles = 0;
    int m_cycleReads = 0;
};

// Stands for the profiling functions that take an id, so badIds can name them in its data table.
enum class Call { Start, End, Detail, Summary, Clear, Free };

// Only the error matters to the caller, so the returned lists are dropped.
void callWith(Call call, int id)
{
    switch (call) {
    case Call::Start: QLProfStartSection(id, QStringLiteral("a")); break;
    case Call::End: QLProfEndSection(id, QStringLiteral("a")); break;
    case Call::Detail: QLProfGetDetailList(id); break;
    case Call::Summary: QLProfGetSummaryList(id); break;
    case Call::Clear: QLProfClear(id); break;
    case Call::Free: QLProfFree(id); break;
    }
}

} // namespace

// Needed for QTest to store a Call in a data column; it has to stand at global scope.
Q_DECLARE_METATYPE(Call)

class TestQlProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void init();
    void cleanupTestCase();

    void idsAreReusedFromTheEnd();
    void badIds_data();
    void badIds();
    void detailList();
    void endSection_data();
    void endSection();
    void summaryList();
    void unknownRateGivesZero();
    void clearKeepsId();
    void nestedSectionsFromTwoThreads();
    void idsTakenAndFreedFromTwoThreads();

    void snapMHz_data();
    void snapMHz();
    void clockMHz_data();
    void clockMHz();
    void calibrate_data();
    void calibrate();
    void realClocks();
};

// QTest runs this before every test and every data row. The tests rely on it: several expect the
// first id to be 0, and unknownRateGivesZero leaves a clock of another rate installed.
void TestQlProfile::init()
{
    startFakeProfiling();
}

void TestQlProfile::cleanupTestCase()
{
    stopFakeProfiling();
}

void TestQlProfile::idsAreReusedFromTheEnd()
{
    QCOMPARE(QLProfInit(), 0);
    QCOMPARE(QLProfInit(), 1);
    QCOMPARE(QLProfInit(), 2);

    QLProfFree(1);
    QCOMPARE(QlProfTableSize(), 3); // a free id in the middle stays
    // The table still holds 0, the free 1 and 2, so the next id is its size, 3. Only trailing free
    // ids are given back.
    QCOMPARE(QLProfInit(), 3);       // and is not handed out again

    // Freeing 3 shortens the table to three entries. Freeing 2 then removes the free 1 along with
    // it, which leaves id 0 alone.
    QLProfFree(3);
    QLProfFree(2);
    QCOMPARE(QlProfTableSize(), 1); // 3, 2 and the free 1 are trailing
    QCOMPARE(QLProfInit(), 1);

    // Id 1 is still in use behind it, so this alone does not shrink the table; freeing 1 then
    // empties it.
    QLProfFree(0);
    QLProfFree(1);
    QCOMPARE(QlProfTableSize(), 0);
    QCOMPARE(QLProfInit(), 0);
}

void TestQlProfile::badIds_data()
{
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");

    const QString invalid = QStringLiteral("Invalid Profiling ID");
    const QString freed = QStringLiteral("Profiling ID not initialized");
    const QList<std::pair<const char *, Call>> calls = {
        {"start", Call::Start},     {"end", Call::End},     {"detail list", Call::Detail},
        {"summary list", Call::Summary}, {"clear", Call::Clear}, {"free", Call::Free}};
    for (const auto &[name, call] : calls) {
        // Ids 0 and 1 make up the table, so 2 is the first number past its end.
        QTest::addRow("%s, beyond the table", name) << call << 2 << invalid;
        QTest::addRow("%s, negative", name) << call << -1 << invalid;
        // Id 0 keeps its place because id 1 behind it is in use. That is why its message differs
        // from the one for an id outside the table.
        QTest::addRow("%s, freed", name) << call << 0 << freed;
    }
}

void TestQlProfile::badIds()
{
    QFETCH(Call, call);
    QFETCH(int, id);
    QFETCH(QString, message);

    // Id 0 freed, id 1 in use, id 2 never handed out.
    checkBadId([call](int i) { callWith(call, i); }, id, message);
}

void TestQlProfile::detailList()
{
    const int id = QLProfInit();
    t_timeOfDay = 0.5; // noon
    // Under the clock that init installs, one count is a microsecond: load runs from 100 to 1100
    // and lasts 1000, parse from 150 to 400 and lasts 250.
    t_now = 100;
    QLProfStartSection(id, QStringLiteral("load"), QStringLiteral("first file"));
    // Changed between the two starts, so each row shows whether it kept the time of day of its own
    // start.
    t_timeOfDay = 0.75;
    t_now = 150;
    QLProfStartSection(id, QStringLiteral("parse"));
    t_now = 400;
    QLProfEndSection(id, QStringLiteral("parse"));
    t_now = 1100;
    QLProfEndSection(id, QStringLiteral("load"));

    const QList<TQLProfSection> rows = QLProfGetDetailList(id);
    // Rows come in the order the sections started. The inner parse ends first and still stands
    // second.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Name, QStringLiteral("load"));
    QCOMPARE(rows[0].Remark, QStringLiteral("first file"));
    QCOMPARE(rows[0].StartTime, 0.5);
    QCOMPARE(rows[0].Duration, 1000 * Microsecond);
    QCOMPARE(rows[0].Count, 1);
    QCOMPARE(rows[1].Name, QStringLiteral("parse"));
    QCOMPARE(rows[1].Remark, QString());
    QCOMPARE(rows[1].StartTime, 0.75);
    QCOMPARE(rows[1].Duration, 250 * Microsecond);
}

void TestQlProfile::endSection_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("microseconds");

    // A script step is S or E for start or end, then the section name and the clock count at which
    // it happens.
    QTest::newRow("a name never started changes nothing")
        << "S a 0; E a 20; E x 90" << QStringList{"a"} << QList<int>{20};
    // The end at 30 closes the section begun at 10, which gives 20; the end at 100 closes the one
    // begun at 0. The rows stay in start order, hence 100 before 20.
    QTest::newRow("nested under the same name: inner ends first")
        << "S f 0; S f 10; E f 30; E f 100" << QStringList{"f", "f"} << QList<int>{100, 20};
    QTest::newRow("an ended section does not end again")
        << "S a 0; E a 10; E a 50" << QStringList{"a"} << QList<int>{10};
    // An open section stays in the list with duration 0, while the later b still gets its 9 - 7 =
    // 2.
    QTest::newRow("a section never ended lasts 0")
        << "S a 5; S b 7; E b 9" << QStringList{"a", "b"} << QList<int>{0, 2};
    // Ends are matched by name, not by nesting: a lasts 20 - 0 and b lasts 50 - 5, although a ends
    // inside b.
    QTest::newRow("interleaved names")
        << "S a 0; S b 5; E a 20; E b 50" << QStringList{"a", "b"} << QList<int>{20, 45};
    QTest::newRow("the same name again after an end")
        << "S a 0; E a 10; S a 30; E a 60" << QStringList{"a", "a"} << QList<int>{10, 30};
}

void TestQlProfile::endSection()
{
    QFETCH(QString, script);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, microseconds);

    const int id = QLProfInit();
    runScript(id, script);
    const QList<TQLProfSection> rows = QLProfGetDetailList(id);
    // A wrong number of rows ends the test here, before the loop could index past the expected
    // lists.
    QCOMPARE(rows.size(), names.size());
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].Name, names[i]);
        QCOMPARE(rows[i].Duration, microseconds[i] * Microsecond);
    }
}

void TestQlProfile::summaryList()
{
    const int id = QLProfInit();
    runScript(id, "S read 0; E read 30;"
                  "S write 40; E write 50;"
                  "S read 60; E read 70;"
                  "S check 80; E check 200;"
                  "S read 300; E read 320");
    const QList<TQLProfSection> rows = QLProfGetSummaryList(id);
    QCOMPARE(rows.size(), 3);
    // Sorted by name: read started first but follows check. Here the longest total also leads, so
    // nestedSectionsFromTwoThreads, where the totals grow with the names, settles that it is the
    // name that counts.
    QCOMPARE(rows[0].Name, QStringLiteral("check"));
    QCOMPARE(rows[0].Count, 1);
    QCOMPARE(rows[0].Duration, 120 * Microsecond);
    QCOMPARE(rows[1].Name, QStringLiteral("read"));
    QCOMPARE(rows[1].Count, 3);
    // Three runs of 30, 10 and 20 microseconds give 60 in all, with 10 the shortest and 30 the
    // longest.
    QCOMPARE(rows[1].Duration, 60 * Microsecond);
    QCOMPARE(rows[1].MinDuration, 10 * Microsecond);
    QCOMPARE(rows[1].MaxDuration, 30 * Microsecond);
    QCOMPARE(rows[2].Name, QStringLiteral("write"));
    QCOMPARE(rows[2].Count, 1);
    QCOMPARE(rows[2].MinDuration, 10 * Microsecond);
    QCOMPARE(rows[2].MaxDuration, 10 * Microsecond);
}

void TestQlProfile::unknownRateGivesZero()
{
    QlProfSetClock(std::make_shared<FakeClock>(0.0));
    const int id = QLProfInit();
    runScript(id, "S a 0; E a 5000");
    // A rate of 0 MHz has to give 0, not the infinity that dividing by it would produce.
    QCOMPARE(QLProfGetDetailList(id).at(0).Duration, 0.0);
    QCOMPARE(QLProfGetSummaryList(id).at(0).Duration, 0.0);

    // A 2000 MHz counter: 5000 counts are 2.5 microseconds.
    QlProfSetClock(std::make_shared<FakeClock>(2000.0));
    // The section was recorded under the previous clock and only the rate has changed since.
    // Counts are therefore stored raw and turned into time when a list is asked for.
    QCOMPARE(QLProfGetDetailList(id).at(0).Duration, 2.5 * Microsecond);
}

void TestQlProfile::clearKeepsId()
{
    const int id = QLProfInit();
    runScript(id, "S a 0; E a 5");
    QLProfClear(id);
    QVERIFY(QLProfGetDetailList(id).isEmpty());
    QVERIFY(QLProfGetSummaryList(id).isEmpty());
    // Uses the id again without another QLProfInit: clearing drops the sections but does not free
    // the id.
    runScript(id, "S b 0; E b 7");
    QCOMPARE(QLProfGetDetailList(id).size(), 1);
    QCOMPARE(QLProfGetDetailList(id).at(0).Duration, 7 * Microsecond);
}

// Two threads record nested sections under one id at the same time; every
// section must be kept, with its exact duration.
void TestQlProfile::nestedSectionsFromTwoThreads()
{
    constexpr int Rounds = 2000;
    const int id = QLProfInit();
    // Both threads set t_now without a lock and expect exact durations, so each must have its own
    // t_now.
    auto work = [id](const QString &prefix, quint64 innerLength) {
        const QString outer = prefix + QStringLiteral("-outer");
        const QString inner = prefix + QStringLiteral("-inner");
        quint64 t = 0;
        for (int i = 0; i < Rounds; ++i) {
            t_now = t;
            QLProfStartSection(id, outer);
            t_now = t + 1;
            QLProfStartSection(id, inner);
            t_now = t + 1 + innerLength;
            QLProfEndSection(id, inner);
            // The outer section begins one count before the inner and ends one after it, so it
            // lasts 2 more: 3 gives 5 and 7 gives 9.
            t_now = t + 2 + innerLength;
            QLProfEndSection(id, outer);
            t += 1000;
        }
    };
    std::thread first(work, QStringLiteral("a"), 3);
    std::thread second(work, QStringLiteral("b"), 7);
    // Both threads must have finished before the lists are read, or the counts would be
    // incomplete.
    first.join();
    second.join();

    // Two threads with two sections per round make 4 * 2000 = 8000 rows.
    QCOMPARE(QLProfGetDetailList(id).size(), 4 * Rounds);
    const QList<TQLProfSection> rows = QLProfGetSummaryList(id);
    QCOMPARE(rows.size(), 4);
    const QList<std::pair<QString, int>> expected = {
        {"a-inner", 3}, {"a-outer", 5}, {"b-inner", 7}, {"b-outer", 9}};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(rows[i].Name, expected[i].first);
        QCOMPARE(rows[i].Count, Rounds);
        QCOMPARE(rows[i].MinDuration, expected[i].second * Microsecond);
        QCOMPARE(rows[i].MaxDuration, expected[i].second * Microsecond);
        // The total is count times length, 6000 microseconds for a-inner. An end matched to the
        // wrong start would change it, or the shortest or longest value.
        QCOMPARE(rows[i].Duration, Rounds * expected[i].second * Microsecond);
    }
}

// Ids are taken and freed while the other thread uses its own: the table
// grows and shrinks under a reader.
void TestQlProfile::idsTakenAndFreedFromTwoThreads()
{
    constexpr int Rounds = 500;
    // The QTest macros are kept out of the threads: failures are counted atomically and checked
    // after the joins.
    std::atomic<int> failures{0};
    auto work = [&failures](quint64 length) {
        for (int i = 0; i < Rounds; ++i) {
            const int id = QLProfInit();
            const int spare = QLProfInit();
            t_now = 10;
            QLProfStartSection(id, QStringLiteral("s"));
            t_now = 10 + length;
            QLProfEndSection(id, QStringLiteral("s"));
            // Freed while id is still in use, so the table may change around a section that has
            // yet to be read.
            QLProfFree(spare);
            const QList<TQLProfSection> rows = QLProfGetSummaryList(id);
            // The size is tested first, so an empty list counts as a failure instead of being
            // indexed.
            if (rows.size() != 1 || rows[0].Count != 1
                || !qFuzzyCompare(rows[0].Duration, length * Microsecond))
                ++failures;
            QLProfFree(id);
        }
    };
    // Different lengths, so a thread that was handed the other's section would notice.
    std::thread first(work, 4);
    std::thread second(work, 9);
    first.join();
    second.join();

    QCOMPARE(failures.load(), 0);
    // With every id freed the table has to be empty again, whatever order the threads freed them
    // in.
    QCOMPARE(QlProfTableSize(), 0);
}

void TestQlProfile::snapMHz_data()
{
    QTest::addColumn<int>("mhz");
    QTest::addColumn<int>("snapped");

    QTest::newRow("1999 goes up to 2000") << 1999 << 2000;
    QTest::newRow("1966 stays") << 1966 << 1966;
    QTest::newRow("1958 goes to 1960") << 1958 << 1960;
    QTest::newRow("1933 stays") << 1933 << 1933;
    QTest::newRow("2001 goes down to 2000") << 2001 << 2000;
    // 1910 lies 10 from both 1900 and 1920. Ties go to the higher value here and in the three rows
    // below.
    QTest::newRow("tie between 0 and 20 goes up") << 1910 << 1920;
    QTest::newRow("tie between 60 and 66 goes up") << 1963 << 1966;
    QTest::newRow("tie between 80 and 90 goes up") << 1985 << 1990;
    QTest::newRow("tie between 90 and 100 goes up") << 1995 << 2000;
    // 427 is 7 above 420 but only 6 below 433, so the nearer value wins.
    QTest::newRow("27 goes to 33") << 427 << 433;
    // 98 goes up to the next full hundred, which shows that the rule needs no leading hundreds.
    QTest::newRow("small clock") << 98 << 100;
    QTest::newRow("no clock") << 0 << 0;
}

void TestQlProfile::snapMHz()
{
    QFETCH(int, mhz);
    QFETCH(int, snapped);
    QCOMPARE(QlProfSnapMHz(mhz), snapped);
}

void TestQlProfile::clockMHz_data()
{
    QTest::addColumn<quint64>("cycles");
    QTest::addColumn<quint64>("microseconds");
    QTest::addColumn<int>("mhz");

    // Cycles per microsecond are megahertz: 1999000 / 1000 = 1999, which is then snapped to 2000.
    QTest::newRow("1999 MHz reported as 2000") << quint64(1999000) << quint64(1000) << 2000;
    QTest::newRow("1966 MHz reported as 1966") << quint64(19660000) << quint64(10000) << 1966;
    QTest::newRow("1958 MHz reported as 1960") << quint64(1958000) << quint64(1000) << 1960;
    // 1962.5 rounds half to even, to 1962, which lies nearer to 1960 than
    // to 1966; rounding half up would have given the tie 1963 and 1966.
    QTest::newRow("a half rounds to even") << quint64(3925000) << quint64(2000) << 1960;
    // 1966.4 rounds down to 1966, a value that snapping leaves alone.
    QTest::newRow("fraction below a half") << quint64(1966400) << quint64(1000) << 1966;
    // No elapsed time gives 0 instead of a division by zero.
    QTest::newRow("no time measured") << quint64(5000) << quint64(0) << 0;
}

void TestQlProfile::clockMHz()
{
    QFETCH(quint64, cycles);
    QFETCH(quint64, microseconds);
    QFETCH(int, mhz);
    QCOMPARE(QlProfClockMHz(cycles, microseconds), mhz);
}

void TestQlProfile::calibrate_data()
{
    QTest::addColumn<quint64>("frequency");
    QTest::addColumn<QList<quint64>>("cyclesPerTick");
    QTest::addColumn<int>("mhz");
    QTest::addColumn<int>("rounds");

    // At 1 MHz a tick is a microsecond: the cycles per tick are the rate.
    QTest::newRow("steady rate: three rounds")
        << quint64(1000000) << QList<quint64>{1999} << 2000 << 3;
    // The rounds at 1800 and 2200 spoil any three in a row that include them. Rounds 3 to 5 all
    // see 2000, so the fifth is the first that can settle.
    QTest::newRow("settles after two noisy rounds")
        << quint64(1000000) << QList<quint64>{1800, 2200, 2000} << 2000 << 5;
    // The mean is 1966 and the outer two lie exactly 1 away, so the limit itself still counts as
    // settled.
    QTest::newRow("within 1 MHz of the mean counts as settled")
        << quint64(1000000) << QList<quint64>{1965, 1966, 1967} << 1966 << 3;
    // Ten rounds of each rate average 2000, the expected result. The closing 5000 would be used
    // only by a 21st round and so betray one round too many.
    QTest::newRow("never settles: twenty rounds")
        << quint64(1000000)
        << QList<quint64>{1900, 2100, 1900, 2100, 1900, 2100, 1900, 2100, 1900, 2100,
                          1900, 2100, 1900, 2100, 1900, 2100, 1900, 2100, 1900, 2100, 5000}
        << 2000 << 20;
    // At 10 MHz a tick is a tenth of a microsecond.
    QTest::newRow("10 MHz counter") << quint64(10000000) << QList<quint64>{300} << 3000 << 3;
    // A frequency of 0 means that ticks cannot be turned into time, so it must return 0 without a
    // single round.
    QTest::newRow("no counter") << quint64(0) << QList<quint64>{1000} << 0 << 0;
}

void TestQlProfile::calibrate()
{
    QFETCH(quint64, frequency);
    QFETCH(QList<quint64>, cyclesPerTick);
    QFETCH(int, mhz);
    QFETCH(int, rounds);

    FakeCounters counters(frequency, cyclesPerTick);
    QCOMPARE(QlProfCalibrateMHz(counters), mhz);
    // Has to follow the calibration, which makes the reads counted here.
    QCOMPARE(counters.rounds(), rounds);
}

void TestQlProfile::realClocks()
{
    const auto steady = QlProfSteadyClock();
    // 1000 MHz means one count per nanosecond, so the sleep of 2 ms below must add at least
    // 2000000 counts.
    QCOMPARE(steady->MHz(), 1000.0);
    const quint64 before = steady->Cycles();
    QTest::qSleep(2);
    QVERIFY(steady->Cycles() >= before + 2000000);
    // The time of day is a fraction of a day, so 1 itself is out of range.
    QVERIFY(steady->TimeOfDay() >= 0 && steady->TimeOfDay() < 1);

    const auto cycles = QlProfCycleClock();
    // The cycle clock can be null. QSKIP then leaves the test, so the lines below can use the
    // pointer.
    if (!cycles)
        QSKIP("no cycle counter on this processor");
    // Any real processor runs well above 100 MHz; the rate is snapped.
    const double mhz = cycles->MHz();
    QVERIFY2(mhz > 100, qPrintable(QString::number(mhz)));
    // Snapping a rate that is already snapped must change nothing.
    QCOMPARE(QlProfSnapMHz(int(mhz)), int(mhz));
}

// No widgets are involved, so an application object without a GUI will do.
QTEST_GUILESS_MAIN(TestQlProfile)
#include "tst_qlprofile.moc"
