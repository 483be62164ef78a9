// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvtabledata.h"

#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "qldataset.h"

#include <QHash>

#include <algorithm>

namespace Korv {

namespace {

// Entry c belongs to text number 353 + c in featureHeads, so the order must not change on one side
// alone. FVFeatureCount may not exceed the nine entries. The names hold a non-ASCII letter and are
// therefore decoded as UTF-8.
const char *const FeatureNamesDe[9] = {
    "D min", "Dichte Stufe 21", "LE", "LK", "relative Empfindlichkeit", "mittlerer Gradient",
    "Fußgradient", "Empfindlichkeitsindex", "Kontrastindex"};

// Starts at step 1 just as stepsOf does; both must cover the same steps, or values would stand
// under the wrong heading.
QStringList stepHeads()
{
    QStringList heads;
    for (int i = 1; i < TFVSteps::Count; ++i)
        heads.append(QString::number(i));
    return heads;
}

QStringList featureHeads()
{
    QStringList heads;
    for (int c = 0; c < FVFeatureCount; ++c)
        heads.append(FVLText(353 + c, QString::fromUtf8(FeatureNamesDe[c])));
    return heads;
}

// Column c holds step c + 1. Steps without a value are kept as stored, not skipped, so the columns
// after them do not shift.
QVector<int> stepsOf(const TFVSteps &steps)
{
    QVector<int> values;
    for (int i = 1; i < TFVSteps::Count; ++i)
        values.append(steps.GetSteps(i));
    return values;
}

// Features 1..9 of a strip by the navigator's feature definitions: column c
// holds the definition c - 1, -1 where there is none.
QVector<int> featuresOf(const TFVNav &nav, const TFVSteps &steps, const TFVFixedSteps &fSteps, int filmKind)
{
    QVector<int> values;
    for (int c = 0; c < FVFeatureCount; ++c) {
        const TConf *def = nav.GetFeatureDef(c);
        // The calculation goes by the definition's ID, not by the column. A missing definition
        // still fills its column, which keeps the later ones in place.
        values.append(def ? CalcFeature(def->ID, steps, fSteps, filmKind) : -1);
    }
    return values;
}

// Every fill shows at least one row.
void atLeastOneRow(TFVTableData &data)
{
    // A name and an empty value list are added together, because RowNames and Values must stay
    // equally long: the model counts its rows by the names and then indexes Values with them.
    if (data.RowNames.isEmpty()) {
        data.RowNames.append(QString());
        data.Values.append(QVector<int>());
    }
}

// The fixed steps of reference values nomId as stored, for a measurement
// whose reference values are not in the navigator's range (marked deleted).
TFVFixedSteps storedFixedSteps(const QString &dbName, int32_t nomId)
{
    TFVFixedSteps steps;
    // Cleared first, so that a missing record or a null field answers cleared steps instead of
    // uninitialised ones.
    FVClearFixedSteps(steps);
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select NFSteps from fvnom where nid=:nid:"));
    query.setParam(0, nomId);
    query.open();
    // The field is looked at only once a row is known to exist.
    if (!query.isEmpty() && !query.field(0).isNull())
        FVValuesFromBytes(query.field(0).asBytes(), steps.data(), int(steps.size()));
    query.close();
    return steps;
}

class RangeList
{
public:
    RangeList(const TFVNav &nav, TFVDataLevel level) : m_list(nav.GetCurRangeList(level)) {}
    RangeList(const RangeList &) = delete;
    RangeList &operator=(const RangeList &) = delete;
    const TFVRecordList &list() const { return m_list; }

private:
    TFVRecordList m_list;
};

} // namespace

// ---------------------------------------------------------------------------
// Fills

TFVTableData FVFillCombStep(const TFVNav &nav)
{
    TFVTableData data;
    data.ColumnHeads = stepHeads();
    const RangeList combs(nav, dlComb);
    for (const TFVDataRecord *record : combs.list()) {
        // The cast holds because the range was read for dlComb; the other fills depend on their
        // own level in the same way.
        const auto *comb = static_cast<const TFVComb *>(record);
        data.RowNames.append(comb->DisplayName());
        data.Values.append(stepsOf(comb->Compar()));
    }
    atLeastOneRow(data);
    return data;
}

TFVTableData FVFillCombFeat(const TFVNav &nav)
{
    TFVTableData data;
    data.Features = true;
    data.ColumnHeads = featureHeads();
    const RangeList combs(nav, dlComb);
    for (const TFVDataRecord *record : combs.list()) {
        const auto *comb = static_cast<const TFVComb *>(record);
        TFVFixedSteps fSteps;
        // The fixed steps come from the same comparison strip and must be ready before featuresOf
        // reads them.
        CalcFSteps(comb->Compar(), fSteps);
        data.RowNames.append(comb->DisplayName());
        data.Values.append(featuresOf(nav, comb->Compar(), fSteps, comb->FilmKind()));
    }
    atLeastOneRow(data);
    return data;
}

TFVTableData FVFillNomFeat(const TFVNav &nav)
{
    TFVTableData data;
    data.Features = true;
    data.ColumnHeads = featureHeads();
    const RangeList noms(nav, dlNom);
    for (const TFVDataRecord *record : noms.list()) {
        const auto *nom = static_cast<const TFVNom *>(record);
        QVector<int> values;
        for (int c = 0; c < FVFeatureCount; ++c)
            values.append(nom->Target().GetFeatures(c));
        data.RowNames.append(nom->DisplayName());
        data.Values.append(values);
    }
    // The message row takes the place of atLeastOneRow and likewise adds to both lists.
    if (data.RowNames.isEmpty()) {
        data.RowNames.append(FVLText(362, QStringLiteral("keine Bezugswerte vorhanden")));
        data.Values.append(QVector<int>());
    }
    return data;
}

TFVTableData FVFillActFeat(const TFVNav &nav)
{
    TFVTableData data;
    data.Features = true;
    data.ColumnHeads = featureHeads();
    // Needs a current configuration in the navigator; its film kind applies to every row below.
    const int filmKind = nav.CombRec()->FilmKind();
    // A measurement's features rest on the fixed steps of its own reference
    // values; the range may hold measurements of several of them.
    QHash<int32_t, TFVFixedSteps> fixedSteps;
    {
        // The fixed steps are copied into the hash, so the reference value list is needed no
        // longer than this block.
        const RangeList noms(nav, dlNom);
        for (const TFVDataRecord *record : noms.list()) {
            const auto *nom = static_cast<const TFVNom *>(record);
            fixedSteps.insert(nom->ID(), nom->FixedSteps());
        }
    }
    const RangeList acts(nav, dlAct);
    for (const TFVDataRecord *record : acts.list()) {
        const auto *act = static_cast<const TFVAct *>(record);
        auto found = fixedSteps.constFind(act->ParentID());
        // Reference values outside the range are read from the database once and then kept in the
        // hash. Ten measurements that share such a parent cost one query, not ten.
        if (found == fixedSteps.constEnd())
            found = fixedSteps.insert(act->ParentID(), storedFixedSteps(nav.dbName(), act->ParentID()));
        data.RowNames.append(act->DisplayName());
        // found stays valid here because nothing is inserted between the lookup and this use.
        data.Values.append(featuresOf(nav, act->Steps(), found.value(), filmKind));
    }
    atLeastOneRow(data);
    return data;
}

TFVTableData FVFillActStep(const TFVNav &nav)
{
    TFVTableData data;
    data.ColumnHeads = stepHeads();
    const RangeList acts(nav, dlAct);
    for (const TFVDataRecord *record : acts.list()) {
        const auto *act = static_cast<const TFVAct *>(record);
        data.RowNames.append(act->DisplayName());
        data.Values.append(stepsOf(act->Steps()));
    }
    atLeastOneRow(data);
    return data;
}

// The meaning of valueType depends on the data type: 0 is steps for configurations but features
// for measurements, and 1 the reverse. Reference values have only 0.
TFVTableData FVFillGrid(const TFVNav &nav, int dataType, int valueType)
{
    if (dataType == tdComb && valueType == 0)
        return FVFillCombStep(nav);
    if (dataType == tdComb && valueType == 1)
        return FVFillCombFeat(nav);
    if (dataType == tdNom && valueType == 0)
        return FVFillNomFeat(nav);
    if (dataType == tdAct && valueType == 0)
        return FVFillActFeat(nav);
    if (dataType == tdAct && valueType == 1)
        return FVFillActStep(nav);
    // No headings are set, so the model shows one row and no columns.
    TFVTableData data;
    atLeastOneRow(data);
    return data;
}

// ---------------------------------------------------------------------------
// TFVTableModel

TFVTableModel::TFVTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TFVTableModel::SetTableData(const TFVTableData &data)
{
    // Step and feature tables differ in their columns, so the whole model is reset; views drop
    // their old indexes and ask for the counts again.
    beginResetModel();
    m_data = data;
    endResetModel();
}

// Row and column are both checked, so out-of-range positions are allowed. The answer -1 does not
// tell them apart from a stored missing value.
int TFVTableModel::Value(int row, int column) const
{
    if (row < 0 || row >= m_data.Values.size())
        return -1;
    const QVector<int> &values = m_data.Values.at(row);
    return column >= 0 && column < values.size() ? values.at(column) : -1;
}

int TFVTableModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent answers 0, as Qt expects of table models.
    return parent.isValid() ? 0 : int(m_data.RowNames.size());
}

int TFVTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_data.ColumnHeads.size());
}

QVariant TFVTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QVector<int> &values = m_data.Values.at(index.row());
    // A row may be shorter than the headings, as the placeholder row is. Its cells stay blank,
    // while a stored -1 still goes through DensToStr.
    const bool hasValue = index.column() < values.size();
    switch (role) {
    case Qt::DisplayRole:
        return hasValue ? DensToStr(values.at(index.column())) : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::UserRole:
        // Gives the raw hundredths, so a caller need not parse the displayed text.
        return hasValue ? QVariant(values.at(index.column())) : QVariant();
    default:
        return {};
    }
}

QVariant TFVTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        // Sections count from 0, so in a step table section 0 carries the heading "1".
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < m_data.ColumnHeads.size() ? m_data.ColumnHeads.at(section) : QVariant();
        return section >= 0 && section < m_data.RowNames.size() ? m_data.RowNames.at(section) : QVariant();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(orientation == Qt::Horizontal ? Qt::AlignCenter
                                                                               : Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags TFVTableModel::flags(const QModelIndex &index) const
{
    // The editable flag is left out, which keeps views from opening an editor.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// Both ends of the range are included. Two cells A and B in one row give A, tab, B, tab, CR LF, so
// the last cell has its tab too. With bottom above top the text is empty.
QString FVCopyRangeText(const QAbstractItemModel &model, int top, int left, int bottom, int right)
{
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column)
            text += model.index(row, column).data(Qt::DisplayRole).toString() + u'\t';
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace Korv
