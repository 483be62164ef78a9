// SPDX-License-Identifier: LicenseRef-Proprietary
// The strip store: where a densitometer strip's steps go, written into the
// records through the binding table's rows, without a widget.
#include <QTest>

#include "mammostrip.h"
#include "qldatarecord.h"
#include "qlvaluerow.h"

namespace {

using Steps = TQlValues<TQlRowKind::Steps, 22>;

// A record reduced to an id and 22 steps, each preset to 5. The strips built below hold 30 to 230
// and bases of -1, 17 or 19, so a 5 found afterwards means the store left that step alone.
class StripRecord : public TQlDataRecord
{
public:
    explicit StripRecord(int32_t id)
    {
        SetID(id);
        SetIsNew(false);
        for (int i = 0; i < 22; ++i)
            m_steps.SetSteps(i, 5);
        // Comes after the steps are filled: the test takes HasChanged() as proof that the store
        // wrote, so the set-up may not leave it raised.
        SetHasChanged(false);
    }
    void ReadFields(QlDataSet &) override {}
    QString DisplayName() const override { return {}; }
    Steps &FVSteps() { return m_steps; }
    const Steps &FVSteps() const { return m_steps; }

protected:
    void ClearFields() override {}

private:
    Steps m_steps{this};
};

struct Unit : StripRecord
{
    using StripRecord::StripRecord;
    // The value a new daily test is expected to take over through SetEntwMasch().
    int32_t StdEntw() const { return 50; }
};

struct Daily : StripRecord
{
    using StripRecord::StripRecord;
    double date = 0;
    int32_t processor = -1;
    void SetDate(double d) { date = d; }
    void SetEntwMasch(int32_t p) { processor = p; }
};

// The navigator's three levels as the store walks them.
struct Nav
{
    Unit unit{10};
    StripRecord nom{100};
    Daily existing{1000};
    Daily created{1001};
    // Points into this same object, so a Nav must not be copied: the copy's pointer would still
    // lead to the first one's record.
    Daily *daily = &existing;
    bool dayFree = true;
    double newDay = -1;
    int saves = 0;
    QList<QPair<int, int32_t>> moves;

    // Only logs the request. The records handed out stay the same whatever id is asked for.
    void GotoID(int level, int32_t id) { moves.append({level, id}); }
    Unit *MammoRec() { return &unit; }
    StripRecord *NomRec() { return &nom; }
    Daily *DailyRec() { return daily; }
    bool NewDaily(double day, int32_t)
    {
        // Noted before the refusal, so the day asked for is known even when it is taken.
        newDay = day;
        if (!dayFree)
            return false;
        // From here on DailyRec() hands out the new record, which is how later writes reach it.
        daily = &created;
        return true;
    }
    bool SaveData(bool) { ++saves; return true; }
};

// Turns each callback of the store into a list entry or a count. The functions from make() capture
// this object, so it has to outlive them and stay in place.
struct Hooks
{
    QStringList entered;
    QList<int> changed;
    QList<bool> shown;
    QList<TAddActDataRec> film;
    int dayTaken = 0;
    TQlScanStoreHooks make()
    {
        TQlScanStoreHooks h;
        h.Entered = [this](const QString &control) { entered << control; };
        h.DataChanged = [this](int level) { changed << level; };
        h.DailyEdited = [] {};
        h.DayTaken = [this] { ++dayTaken; };
        h.SendToFilm = [this](TAddActDataRec &r) { film << r; };
        h.ShowSteps = [this](bool reference) { shown << reference; };
        return h;
    }
};

// Rows for both records, with boxes numbered from 1: step 0 belongs to RefBox1 or DayBox1, step 21
// to box 22. The accessors return references, so a row writes into the record itself and not into
// a copy.
TQlStripRows<Unit, Daily> rows()
{
    return {QlStepFields<Unit>(QStringLiteral("RefBox%1"), 22, [](auto &r) -> auto & { return r.FVSteps(); }),
            QlStepFields<Daily>(QStringLiteral("DayBox%1"), 22, [](auto &r) -> auto & { return r.FVSteps(); })};
}

// Slot 0 is the base density, -1 for none. Step i is 20 + 10 * i, so step 1 is 30 and step 21 is
// 230.
TQlDensoStrip strip(int base)
{
    TQlDensoStrip s{};
    s[0] = base;
    for (int i = 1; i < 22; ++i)
        s[size_t(i)] = 20 + 10 * i;
    return s;
}

QList<int> stepsOf(const StripRecord &r)
{
    QList<int> v;
    for (int i = 0; i < 22; ++i)
        v << r.FVSteps().GetSteps(i);
    return v;
}

QList<int> expected(int base)
{
    QList<int> v{base};
    for (int i = 1; i < 22; ++i)
        v << 20 + 10 * i;
    return v;
}

// The ids are those of the records in Nav. The date carries a fraction, so a test can tell the
// bare day from the full value.
TQlScanChoice choice(TQlScanTarget target, bool film = false)
{
    TQlScanChoice c;
    c.Target = target;
    c.UnitID = 10;
    c.NomID = 100;
    c.DailyID = 1000;
    c.ActDate = 46000.75;
    c.FVConfID = 7;
    c.TransferToFilm = film;
    return c;
}

} // namespace

// QtTest keeps a column's values by metatype, so the enum needs one to be a column.
Q_DECLARE_METATYPE(TQlScanTarget)

class TestMammoStrip : public QObject
{
    Q_OBJECT
private slots:
    void stepsGoToTheTarget_data();
    void stepsGoToTheTarget();
    void dayTakenStoresNothing();
    void stepOutsideItsRangeKept();
};

void TestMammoStrip::stepsGoToTheTarget_data()
{
    QTest::addColumn<TQlScanTarget>("target");
    QTest::addColumn<int>("base");
    QTest::addColumn<bool>("film");
    // Step 0 changes only with a base density read before the strip.
    QTest::newRow("reference with base") << stReference << 17 << false;
    QTest::newRow("reference without base") << stReference << -1 << false;
    QTest::newRow("new daily test, to film processing too") << stNewDaily << 19 << true;
    QTest::newRow("new daily test") << stNewDaily << -1 << false;
    QTest::newRow("overwritten daily test") << stOverwriteDaily << -1 << false;
}

// Runs one strip through the store, then checks the steps, the boxes named, the moves and saves,
// and for a daily test the new record and the film copy.
void TestMammoStrip::stepsGoToTheTarget()
{
    QFETCH(TQlScanTarget, target);
    QFETCH(int, base);
    QFETCH(bool, film);
    Nav nav;
    Hooks hooks;
    QVERIFY(QlMammoStoreScan(nav, choice(target, film), strip(base), rows(), hooks.make()));

    const bool reference = target == stReference;
    // Without a base, step 0 has to keep the preset 5.
    QList<int> want = expected(base > -1 ? base : 5);
    // DailyRec() is asked after the store has run, so for a new test this is the created record
    // and not the existing one.
    StripRecord &written = reference ? static_cast<StripRecord &>(nav.unit) : *nav.DailyRec();
    QCOMPARE(stepsOf(written), want);
    QVERIFY(written.HasChanged());
    // Nothing else was touched.
    const StripRecord *records[] = {&nav.unit, &nav.existing, &nav.created};
    for (const StripRecord *other : records)
        if (other != &written)
            QCOMPARE(stepsOf(*other), QList<int>(22, 5));

    // Every step written names its box, steps 1 to 21 first.
    const QString box = reference ? QStringLiteral("RefBox%1") : QStringLiteral("DayBox%1");
    QStringList entered;
    // Box numbers are one above the step index: step 1 is box 2. Box 1, the base, is expected last
    // and only when there is one.
    for (int i = 2; i <= 22; ++i)
        entered << box.arg(i);
    if (base > -1)
        entered << box.arg(1);
    QCOMPARE(hooks.entered, entered);
    QCOMPARE(hooks.shown, QList<bool>{reference});

    if (reference) {
        // The unit's autosave keeps the curve; nothing is saved here.
        QCOMPARE(nav.saves, 0);
        QCOMPARE(nav.moves, (QList<QPair<int, int32_t>>{{TQlScanNav::slUnit, 10}}));
        return;
    }
    QCOMPARE(nav.DailyRec()->ID(), target == stNewDaily ? 1001 : 1000);
    // Only the last report is fixed; earlier ones for other levels are allowed.
    QCOMPARE(hooks.changed.last(), int(TQlScanNav::slDaily));
    QVERIFY(nav.saves >= 1);
    if (target == stNewDaily) {
        // The day asked for is 46000.75 cut to 46000.0, while the record below keeps the fraction.
        QCOMPARE(nav.newDay, 46000.0);
        QCOMPARE(nav.created.ParentID(), 100);
        QCOMPARE(nav.created.date, 46000.75);
        QCOMPARE(nav.created.processor, 50);
    }
    QCOMPARE(hooks.film.size(), film ? 1 : 0);
    if (film) {
        QCOMPARE(hooks.film[0].CombID, 7);
        QCOMPARE(hooks.film[0].Date, 46000.75);
        for (int i = 0; i < 22; ++i)
            QCOMPARE(hooks.film[0].Steps[i], want[i]);
    }
}

// A refused day must end the store before anything is written, saved or sent, although film
// processing was asked for. The caller learns of it from the false result and one DayTaken call.
void TestMammoStrip::dayTakenStoresNothing()
{
    Nav nav;
    nav.dayFree = false;
    Hooks hooks;
    QVERIFY(!QlMammoStoreScan(nav, choice(stNewDaily, true), strip(19), rows(), hooks.make()));
    QCOMPARE(hooks.dayTaken, 1);
    QVERIFY(hooks.entered.isEmpty());
    QVERIFY(hooks.film.isEmpty());
    QCOMPARE(nav.saves, 0);
    QCOMPARE(stepsOf(nav.existing), QList<int>(22, 5));
}

void TestMammoStrip::stepOutsideItsRangeKept()
{
    // A density the box would refuse (above 327,67) stays out of the
    // record, as a typed one would.
    Nav nav;
    Hooks hooks;
    TQlDensoStrip s = strip(-1);
    // Step 3 would have been 50; 40000 hundredths are 400,00. Step 4 must still arrive as 20 + 40
    // = 60, so one refused step does not stop the rest, and the store still returns true.
    s[3] = 40000;
    QVERIFY(QlMammoStoreScan(nav, choice(stOverwriteDaily), s, rows(), hooks.make()));
    QCOMPARE(nav.existing.FVSteps().GetSteps(3), 5);
    QCOMPARE(nav.existing.FVSteps().GetSteps(4), 60);
    QVERIFY(!hooks.entered.contains(QStringLiteral("DayBox4")));

    // A record being filled takes nothing.
    Nav filling;
    Hooks quiet;
    // Blocks the record before the store runs. The store still reports success, but no step
    // changes and no box is named.
    filling.existing.SetNoUpdate(true);
    QVERIFY(QlMammoStoreScan(filling, choice(stOverwriteDaily), strip(-1), rows(), quiet.make()));
    filling.existing.SetNoUpdate(false);
    QCOMPARE(stepsOf(filling.existing), QList<int>(22, 5));
    QVERIFY(quiet.entered.isEmpty());
}

QTEST_GUILESS_MAIN(TestMammoStrip)
#include "tst_mammostrip.moc"
