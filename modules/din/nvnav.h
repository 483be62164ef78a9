// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVNAV_H
#define QL_NVNAV_H

#include "nvtypes.h"
#include "qlexception.h"
#include "mammonav.h"
#include "qlnavigator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Norv {

// The data levels. The first six have a table; dlYear is a view level of
// the windows and dlEntw (film processor) only a counter.
enum TNorvDataLevel { dlGroup, dlMammo, dlNom, dlDaily, dlWeekly, dlMonthly, dlYear, dlEntw };

using TNorvSaveConfirm = TQlSaveConfirm;

// A failure of the navigator that carries a code.
class ENorvNavException : public QlException
{
public:
    explicit ENorvNavException(int code, const QString &message = {})
        : QlException(message.isEmpty() ? QStringLiteral("Navigator error %1").arg(code) : message), m_code(code)
    {
    }
    int Code() const { return m_code; }

private:
    int m_code;
};

// The DIN module's navigator: the shared navigator over dig > dianl > din >
// did, diw and dimo, with ids from dinum, plus the unit's processors, the
// tolerances (dit) and the feature configuration (dicconf, diconf).
class TNorvNav : public TQlMammoNavigator<TNorvMammo, dlMammo>
{
public:
    // Opens the levels on the database ("Quil3" or "QuilDB"), reads the
    // displayed feature pair ("actfeat" of diconf, 0 without the row), the
    // tolerances and feature configuration 1, and places every level: first
    // group, its first unit, that unit's newest reference and the newest
    // daily, weekly and monthly test of it.
    explicit TNorvNav(const QString &dbName);
    // A second navigator on the source's database standing on the source's
    // current records where they are stored and in range; without a source,
    // on "QuilDB" from the first records. Handlers are not taken over.
    explicit TNorvNav(const TNorvNav *source);
    explicit TNorvNav(const TNorvNav &source) : TNorvNav(&source) {}
    // Settles pending changes with SaveData(true) first; failures there are
    // swallowed (a destructor must not throw).
    ~TNorvNav() override;

    TNorvGroup *GroupRec() const { return static_cast<TNorvGroup *>(Record(dlGroup)); }
    TNorvMammo *MammoRec() const { return static_cast<TNorvMammo *>(Record(dlMammo)); }
    TNorvNom *NomRec() const { return static_cast<TNorvNom *>(Record(dlNom)); }
    TNorvDaily *DailyRec() const { return static_cast<TNorvDaily *>(Record(dlDaily)); }
    TNorvWeekly *WeeklyRec() const { return static_cast<TNorvWeekly *>(Record(dlWeekly)); }
    TNorvMonthly *MonthlyRec() const { return static_cast<TNorvMonthly *>(Record(dlMonthly)); }

    TNorvTols &Tols() { return m_tols; }

    // dlEntw draws from the processor counter "nteid".
    int32_t NewID(int level) override;

    // As the shared NewRecord; a new unit also gets a standard processor
    // id, and with withStdEntw that processor's row is stored at once (named
    // by text 423, dated today). False, with nothing changed, when an id
    // cannot be had.
    bool NewRecord(int level, bool withStdEntw);
    bool NewRecord(int level) override { return NewRecord(level, false); }
    // A reference of the current unit on the day of date, a daily test (with
    // its processor) of the current reference, a weekly test in the calendar
    // week of date, a monthly test in its month; saved at once. False, with
    // nothing created, when there is no current parent, the period already
    // has one, or no id can be had.
    bool NewNom(double date);
    bool NewDaily(double date, int32_t entwId);
    bool NewWeekly(double date);
    bool NewMonthly(double date);

    // Units are read display-only (name and note) unless editable.
    TQlRecordList GetCurRangeList(int level, bool editable) const;

    // ---- Tolerances (the one row of dit); both copy them into the unit.
    void ReadTols();
    void WriteTols();

    // ---- Feature configuration (dicconf): an unknown id leaves none.
    void GetConf(int32_t confId);
    const TConf *GetFeatureDef(int index) const;
    int32_t NumFeatures() const { return int32_t(m_conf.size()); }

private:
    void ReadActFeat();

    TNorvTols m_tols;
    TQlConfList m_conf;
};

} // namespace Norv

#endif
