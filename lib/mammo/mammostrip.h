// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOSTRIP_H
#define QL_MAMMOSTRIP_H

#include "mammodailyfields.h"
#include "qldensointake.h"
#include "qlmammo_export.h"
#include "qlmodulemsg.h"
#include "qlvaluebinding.h"

#include <QList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

// Where a densitometer strip goes in the mammography modules, and how it is
// stored there: no widget is involved. The new-scan dialog (mammoscan.h)
// asks the user; the strip store writes the steps into the records through
// the rows of the pages' binding table, and the window shows the records.

// What the new-scan dialog needs of a module's navigator: three levels
// (unit, reference values, daily test) it can list and move on, and the
// unit's processors. An adapter over the module's own navigator.
class QL_MAMMO_EXPORT TQlScanNav
{
public:
    enum Level { slUnit = 1, slNom = 2, slDaily = 3 };
    struct Item
    {
        QString Caption;
        int32_t ID = -1;
    };
    struct Processor
    {
        QString Name;
        int32_t ID = -1;
        int32_t FVConfID = -1;   // linked film-processing configuration, -1 none
    };

    virtual ~TQlScanNav() = default;
    virtual bool IsValid(int level) const = 0;
    virtual int32_t ID(int level) const = 0;
    virtual QString DisplayName(int level) const = 0;
    // The records of the level's current range (under the current parent).
    virtual QList<Item> RangeList(int level) const = 0;
    // Moves; the adapter reports every level that changed through
    // OnDataChange.
    virtual void GotoID(int level, int32_t id) = 0;
    virtual QList<Processor> Processors() const = 0;
    virtual int32_t StdProcessor() const = 0;

    std::function<void(int level)> OnDataChange;
};

// Destinations of a strip, as ScanTarget keeps them.
enum TQlScanTarget : uint8_t { stNone = 0, stNewDaily = 1, stOverwriteDaily = 2, stReference = 3 };

// What the user chose for a strip, read from the dialog after OK.
struct TQlScanChoice
{
    TQlScanTarget Target = stNone;
    int32_t UnitID = -1;
    int32_t NomID = -1;
    int32_t DailyID = -1;
    double ActDate = 0;
    int32_t ProcessorID = -1;
    int32_t FVConfID = -1;
    bool TransferToFilm = false;
};

// The rows of a module's binding table that a strip's steps go into, step
// 0 (the base density) first: the unit's reference curve and a daily
// test's step wedge.
template <class Unit, class Daily>
struct TQlStripRows
{
    QList<TQlFieldRow<Unit>> reference;
    QList<TQlFieldRow<Daily>> daily;
};

// The step rows of a mammography module's binding tables: the unit's
// reference curve (Ref21) in the boxes "MStufenEdit0".., a daily test's step
// wedge (FVSteps) in "StepEdit0"...
template <class Unit>
QList<TQlFieldRow<Unit>> QlMammoRefStepFields()
{
    using Steps = std::decay_t<decltype(std::declval<Unit &>().Ref21())>;
    return QlStepFields<Unit>(QStringLiteral("MStufenEdit%1"), Steps::Count,
                              [](auto &r) -> auto & { return r.Ref21(); });
}

template <class Daily>
QList<TQlFieldRow<Daily>> QlMammoDailyStepFields()
{
    using Steps = std::decay_t<decltype(std::declval<Daily &>().FVSteps())>;
    return QlMammoDailyStepRows<Daily>(Steps::Count);
}

template <class Unit, class Daily>
TQlStripRows<Unit, Daily> QlMammoStripRows()
{
    return {QlMammoRefStepFields<Unit>(), QlMammoDailyStepFields<Daily>()};
}

// What a window does around a strip stored by QlMammoStoreScan.
struct TQlScanStoreHooks
{
    // A step went into the record through the row of the box `control`:
    // the box shows it, and what follows an edit of it (labels, curves)
    // follows.
    std::function<void(const QString &control)> Entered;
    // The navigator's current records were stored or replaced at level.
    std::function<void(int level)> DataChanged;
    // The daily test is about to be written (the page keeps it as edited).
    std::function<void()> DailyEdited;
    // No new daily test on that day: the module tells the user.
    std::function<void()> DayTaken;
    // The measurement for the film-processing module (MM_ADD_FILM_MEASUREMENT).
    std::function<void(TAddActDataRec &record)> SendToFilm;
    // Shows the page of the steps just stored: the reference curve or the
    // daily test.
    std::function<void(bool reference)> ShowSteps;
};

namespace QlMammoStrip {

// Steps 1 to 21 replace the record's values, step 0 only with a base
// density read before it; a step outside its field's range, or a record
// that takes no edit (being filled), keeps what it has.
template <class R>
void PutSteps(const QList<TQlFieldRow<R>> &rows, R &record, const TQlDensoStrip &steps,
              const TQlScanStoreHooks &hooks)
{
    const auto put = [&](int i) {
        if (i >= rows.size() || record.NoUpdate() || !QlFieldTakes(rows[i].format, double(steps[size_t(i)])))
            return;
        rows[i].set(record, double(steps[size_t(i)]));
        if (hooks.Entered)
            hooks.Entered(rows[i].control);
    };
    for (int i = 1; i < 22; ++i)
        put(i);
    if (steps[0] > -1)
        put(0);
}

} // namespace QlMammoStrip

// Stores a strip where the new-scan dialog said, on the window's navigator
// nav (levels 1 to 3: unit, reference value, daily test), through the
// binding table's step rows: the reference curve goes into the unit (marked
// changed; its autosave keeps it); a daily test, new or overwritten, is
// saved at once, and goes to film processing as well when chosen. False
// when no new daily test could be made (the day has one).
template <class Nav, class Unit, class Daily>
bool QlMammoStoreScan(Nav &nav, const TQlScanChoice &choice, const TQlDensoStrip &steps,
                      const TQlStripRows<Unit, Daily> &rows, const TQlScanStoreHooks &hooks)
{
    if (choice.Target == stReference) {
        nav.GotoID(TQlScanNav::slUnit, choice.UnitID);
        QlMammoStrip::PutSteps(rows.reference, *nav.MammoRec(), steps, hooks);
        hooks.ShowSteps(true);
        return true;
    }
    hooks.DailyEdited();
    nav.GotoID(TQlScanNav::slUnit, choice.UnitID);
    nav.GotoID(TQlScanNav::slNom, choice.NomID);
    if (choice.Target == stNewDaily) {
        const int32_t processor = nav.MammoRec()->StdEntw();
        if (!nav.NewDaily(std::floor(choice.ActDate), processor)) {
            hooks.DayTaken();
            return false;
        }
        auto *daily = nav.DailyRec();
        daily->SetParentID(nav.NomRec()->ID());
        daily->SetDate(choice.ActDate);
        daily->SetEntwMasch(processor);
        nav.SaveData(false);
        hooks.DataChanged(TQlScanNav::slDaily);
    } else {
        nav.GotoID(TQlScanNav::slDaily, choice.DailyID);
    }
    QlMammoStrip::PutSteps(rows.daily, *nav.DailyRec(), steps, hooks);
    nav.SaveData(false);
    hooks.DataChanged(TQlScanNav::slDaily);
    if (choice.TransferToFilm) {
        // The film-processing module's answer is not examined.
        TAddActDataRec record{};
        record.CombID = choice.FVConfID;
        record.Date = choice.ActDate;
        for (int i = 0; i < 22; ++i)
            record.Steps[i] = nav.DailyRec()->FVSteps().GetSteps(i);
        hooks.SendToFilm(record);
    }
    hooks.ShowSteps(false);
    return true;
}

#endif
