// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnav.h"

#include "fvconfig.h"
#include "fvnewid.h"
#include "fvprocs.h"
#include "qldataset.h"
#include "qlmoduleprocs.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cmath>

namespace Korv {

namespace {

// The configuration keys of the default tolerances of a new reference value,
// feature 1 to 9.
const char *const PlusKeys[9] = {"pdmin", "pd21", "ple", "plk", "prelempf", "pmittlgrad", "pfussgrad", "pempfind", "pkontrind"};
const char *const MinusKeys[9] = {"mdmin", "md21", "mle", "mlk", "mrelempf", "mmittlgrad", "mfussgrad", "mempfind", "mkontrind"};

template <class Rec>
std::function<std::unique_ptr<TQlDataRecord>()> make()
{
    return [] { return std::make_unique<Rec>(); };
}

TQlNavLevel level(const char *table, const char *id, const char *parent, int parentLevel, const char *deleted,
                  const char *order, bool byName, TFVDataLevel self,
                  std::function<std::unique_ptr<TQlDataRecord>()> factory)
{
    TQlNavLevel l = QlNavLevelOf(table, id, parent, parentLevel, deleted, order, byName, FVCounterColumn(self),
                                 std::move(factory));
    // No parent record: nothing to show, not the rows that lost theirs.
    l.emptyWithoutParent = true;
    return l;
}

std::vector<TQlNavLevel> levels()
{
    TQlNavLevel single = level("fvezm", "EmID", "", -1, "EmDeleted", "EmName", true, dlSingle, make<TFVSingle>());
    // Equal names by day plus time of day.
    single.tieBreak = [](QlDataSet &row) {
        const double day = row.fieldByName(QStringLiteral("EmDate")).asTDateTime();
        const double time = row.fieldByName(QStringLiteral("EmTime")).asTDateTime();
        return std::floor(day) + (time - std::floor(time));
    };
    return {level("fvgroup", "GrpID", "", -1, "GrpDeleted", "GrpName", true, dlGroup, make<TFVGroup>()),
            level("fvcomb", "CID", "CFkGroup", dlGroup, "CDeleted", "CName", true, dlComb, make<TFVComb>()),
            level("fvnom", "NID", "NFkCID", dlComb, "NDeleted", "NDate", false, dlNom, make<TFVNom>()),
            level("fvact", "AID", "AFkNID", dlNom, "ADeleted", "ADate", false, dlAct, make<TFVAct>()),
            single};
}

} // namespace

// ---------------------------------------------------------------- creation

TFVNav::TFVNav(const QString &dbName) : TQlNavigator(dbName, levels(), QStringLiteral("fvnum"))
{
    SetRefreshKeepsLevelsBelow(true);
    Open();
    GetConf(1);
}

TFVNav::TFVNav(const TFVNav *source) : TFVNav(source ? source->dbName() : QStringLiteral("QuilDB"))
{
    if (!source)
        return;
    for (int l = dlGroup; l <= dlSingle; ++l) {
        const int32_t id = source->Record(l)->ID();
        if (id != -1)
            GotoID(l, id);   // a row out of range leaves the level where it is
    }
}

std::unique_ptr<TFVNav> TFVNav::CopyOrNew(const TFVNav *source, const QString &dbName)
{
    if (source)
        return std::make_unique<TFVNav>(source);
    return std::make_unique<TFVNav>(dbName);
}

TFVNav::~TFVNav()
{
    try {
        SaveData(true);
    } catch (...) {
        // Nothing can be reported from here; the pending change is lost as it
        // would be by an undo.
    }
}

void TFVNav::SetOnDataChange(DataChangeHandler handler)
{
    TQlNavigator::SetOnDataChange(QlDataChangeOf(std::move(handler)));
}

void TFVNav::SetOnSaveConfirmation(SaveConfirmationHandler handler)
{
    TQlNavigator::SetOnSaveConfirmation(QlSaveConfirmationOf(std::move(handler)));
}

void TFVNav::AfterPost(int level)
{
    if (m_afterPost)
        m_afterPost(this, TFVDataLevel(level));
}

TSaveConfirm TFVNav::AskSaveConfirmation(TFVNav *)
{
    const uint16_t buttons = QlMbSet(mbYes) | QlMbSet(mbNo) | QlMbSet(mbCancel);
    switch (MdMessageDlg(GetLText(950), mtConfirmation, buttons, 0)) {
    case mrNo:
        return scUndo;
    case mrCancel:
        return scCancel;
    default:
        return scSave;
    }
}

// ---------------------------------------------------------------- ranges

int32_t TFVNav::RangeParent(int level) const
{
    if (level == dlComb && m_listGroup != -1)
        return m_listGroup;
    if (level == dlAct && m_combActMode)
        return CombID();
    return TQlNavigator::RangeParent(level);
}

void TFVNav::SetCombActMode(bool value)
{
    m_combActMode = value;
    QlTable &table = Table(dlAct);
    const QString index = value ? QStringLiteral("PrnIdx") : QStringLiteral("NavIdx");
    if (table.indexName().compare(index, Qt::CaseInsensitive) != 0) {
        if (IsPending(dlAct))
            PostLevel(dlAct);
        // Reopened on the new index within the new range (an index change of
        // an open table would read every row first).
        table.close();
        table.setIndexName(index);
    }
    SyncDown(dlNom);
}

QStringList TFVNav::RangePlan(int level) const
{
    return Table(level).queryPlan();
}

// ---------------------------------------------------------------- changing

bool TFVNav::NewRecord(int level)
{
    // The default tolerances are read first: a damaged value stops here,
    // before a key is spent or a record touched.
    std::array<int, 9> plus{};
    std::array<int, 9> minus{};
    if (level == dlNom) {
        TConfig config(dbName());
        // A default never set is no tolerance, not a tolerance of 0,00 that
        // every value but the target would break.
        const auto tolerance = [&config](const char *key) {
            const QString text = config.GetStrValue(QLatin1String(key)).trimmed();
            return text.isEmpty() ? -1 : TConfig::ToInt(text);
        };
        for (int i = 0; i < 9; ++i) {
            plus[i] = tolerance(PlusKeys[i]);
            minus[i] = tolerance(MinusKeys[i]);
        }
    }
    if (!TQlNavigator::NewRecord(level))
        return false;
    switch (level) {
    case dlComb:
        CombRec()->SetActFeat(FVAllFeatures);
        break;
    case dlNom:
        for (int i = 0; i < 9; ++i) {
            NomRec()->Plus().SetFeatures(i, plus[i]);
            NomRec()->Minus().SetFeatures(i, minus[i]);
        }
        break;
    case dlAct:
        ActRec()->SetParentCombID(CombID());
        break;
    default:
        break;
    }
    return true;
}

void TFVNav::DeleteRecord(int level, int32_t id)
{
    TFVDataRecord *record = Record(level);
    if (record && record->ID() == id && IsPending(level)) {
        // Saving this change later would write the row back as live.
        Table(level).cancel();
        PlaceAt(level, Position(level));
        ReadRecData(level);
        FireDataChange(level);
        if (record->ID() != id)
            SyncDown(level);
    }
    TQlNavigator::DeleteRecord(level, id);
}

// ---------------------------------------------------------------- lists

TFVRecordList TFVNav::GetCurRangeList(int level) const
{
    return TQlNavigator::GetCurRangeList(level);
}

TFVRecordList TFVNav::GetCombRange(int32_t groupId, int32_t firstId, int32_t lastId) const
{
    // A group the group level does not hold (deleted, or never stored) has
    // no configurations to give.
    const TFVRecordList groups = GetCurRangeList(dlGroup);
    if (std::none_of(groups.begin(), groups.end(), [&](const TFVDataRecord *group) { return group->ID() == groupId; }))
        return {};
    m_listGroup = groupId;
    const auto back = qScopeGuard([this] { m_listGroup = -1; });
    TFVRecordList list = GetCurRangeList(dlComb);
    QlTrimRange(list, firstId, lastId);
    return list;
}

// ---------------------------------------------------------------- features

void TFVNav::GetConf(int32_t confID)
{
    // A feature container holds twelve values: more definitions than that
    // have nowhere to go.
    m_featureDefs = QlReadConf(dbName(), QStringLiteral("fvconf"), confID, TFVFeatures::Count);
}

const TConf *TFVNav::GetFeatureDef(int index) const
{
    return QlConfAt(m_featureDefs, index);
}

} // namespace Korv
