// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvfeaturetable.h"

#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "korveltglobals.h"

#include <QColor>

namespace Korv {

namespace {

// Row backgrounds: grey within tolerance, light red outside, alternating.
const QColor RowEven(0xD0, 0xD0, 0xD0);
const QColor RowOdd(0xE0, 0xE0, 0xE0);
const QColor RowOutEven(0xFF, 0xD0, 0xD0);
const QColor RowOutOdd(0xFF, 0xE0, 0xE0);

// A deviation keeps its sign in front of the magnitude; without a value or a
// target there is nothing to subtract.
QString DeviationText(const TFVFeatureRow &row)
{
    if (row.Value < 0 || row.Target < 0)
        return DensToStr(-1);
    const int dev = row.Value - row.Target;
    // The sign is added by hand because DensToStr is given -1 to show a missing value. A true
    // deviation of -1 would otherwise look like no value at all.
    return dev < 0 ? QStringLiteral("-") + DensToStr(-dev) : DensToStr(dev);
}

QString FixText(int step)
{
    // Step 0 is shown as a number; only negative entries leave the cell empty.
    return step >= 0 ? QString::number(step) : QString();
}

// Fixed steps shown beside a strip's own features: only real steps 1..20, the
// second one only where the contrast index is built from two steps.
void ShowFixedSteps(TFVFeatureRow &row, const TConf &def, const TFVFixedSteps &fs)
{
    // Feature 8 uses entries 16 and 17, feature 9 entries 18 and 19. This matches the places where
    // CalcFSteps stores the speed step, the contrast step and the copy of the speed step.
    const int pair = row.Feature;   // pair n of the 24 entries
    const int a = 2 * pair, b = 2 * pair + 1;
    // The index is compared with the array size before it is used. An entry that fails the tests
    // leaves Fix1 at its initial value.
    if (def.FS >= 1 && a < int(fs.size()) && fs[size_t(a)] >= 1 && fs[size_t(a)] <= 20)
        row.Fix1 = fs[size_t(a)];
    if (def.FS >= 2 && KontFixSteps >= 2 && b < int(fs.size()) && fs[size_t(b)] >= 1 && fs[size_t(b)] <= 20)
        row.Fix2 = fs[size_t(b)];
}

} // namespace

QString FVFeatureName(int n)
{
    // Feature 1 has text number 118 and feature 9 has 126. The numbered German name is the
    // fallback.
    return FVLText(117 + n, QStringLiteral("Merkmal %1").arg(n));
}

// ---------------------------------------------------------------- TFVFeatureModel

TFVFeatureModel::TFVFeatureModel(Kind kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind) {}

void TFVFeatureModel::SetRows(std::vector<TFVFeatureRow> rows)
{
    // The rows are exchanged between the two reset calls, so attached views drop their old indexes
    // and read the row count anew. Changing m_rows outside such a pair would leave them with stale
    // rows.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TFVFeatureModel::SetHeaders(const QStringList &headers)
{
    m_headers = headers;
    // Announces all columns of this kind of table, even if fewer headers were given; headerData
    // returns an empty text for the rest.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TFVFeatureModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a flat table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TFVFeatureModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // The count includes the name column and must agree with the column cases in data: a column
    // counted here without a case there stays blank.
    switch (m_kind) {
    case Compare:
        return 6;
    case Reference:
        return 6;
    case Values:
        return 4;
    }
    return 0;
}

QVariant TFVFeatureModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const TFVFeatureRow &row = m_rows[size_t(index.row())];
    const int col = index.column();
    if (role == Qt::BackgroundRole) {
        // The shade follows the row's stored Index and not its position in the view, so the
        // functions that build the rows decide the alternation.
        const bool even = row.Index % 2 == 0;
        // Only the comparison table marks rows in red; the other kinds ignore Out.
        if (m_kind == Compare && row.Out)
            return even ? RowOutEven : RowOutOdd;
        return even ? RowEven : RowOdd;
    }
    // The row colours are fixed and light, so the text is fixed to black too. A light text colour
    // from a dark desktop theme would be hard to read on them.
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    if (role == Qt::TextAlignmentRole)
        return int((col == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (col == 0)
        return row.Name;
    switch (m_kind) {
    case Compare:
        switch (col) {
        case 1: return DensToStr(row.Value);
        case 2: return DensToStr(row.Target);
        case 3: return DeviationText(row);
        case 4: return QStringLiteral("+ ") + DensToStr(row.Plus);
        case 5: return QStringLiteral("- ") + DensToStr(row.Minus);
        }
        break;
    case Reference:
        switch (col) {
        case 1: return DensToStr(row.Target);
        case 2: return QStringLiteral("+ ") + DensToStr(row.Plus);
        case 3: return QStringLiteral("- ") + DensToStr(row.Minus);
        case 4: return FixText(row.Fix1);
        case 5: return FixText(row.Fix2);
        }
        break;
    case Values:
        switch (col) {
        // -2 marks a feature that is not selected and gives an empty cell, while -1 still goes
        // through DensToStr as a missing value.
        case 1: return row.Value == -2 ? QString() : DensToStr(row.Value);
        case 2: return FixText(row.Fix1);
        case 3: return FixText(row.Fix2);
        }
        break;
    }
    return {};
}

QVariant TFVFeatureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section < m_headers.size() ? m_headers.at(section) : QString();
}

// ---------------------------------------------------------------- feature rows

std::vector<TFVFeatureRow> FVActFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVComb *comb = nav.CombRec();
    const TFVNom *nom = nav.NomRec();
    const TFVAct *act = nav.ActRec();
    // Without a usable reference value and measurement there is nothing to compare, and the table
    // is empty.
    if (!comb || !nom || !act || !nom->IsValid() || !act->IsValid())
        return rows;
    for (int i = 0; i < comb->ActFeatCount(); ++i) {
        const int n = comb->GetFeatID(i);
        // Feature numbers start at 1, definitions at 0. A feature without a definition is left out
        // of the table.
        const TConf *def = nav.GetFeatureDef(n - 1);
        if (!def)
            continue;
        TFVFeatureRow row;
        row.Feature = n;
        // Index is the place in the configuration's list, not in rows. If a feature is skipped the
        // numbering has a gap, and two neighbouring rows can get the same shade.
        row.Index = i;
        row.Name = FVFeatureName(n);
        // The measured strip is evaluated at the fixed steps of the reference value, so features 8
        // and 9 compare densities at the same steps as the reference.
        row.Value = CalcFeature(def->ID, act->Steps(), nom->FixedSteps(), comb->FilmKind());
        row.Target = nom->Target().GetFeatures(n - 1);
        row.Plus = nom->Plus().GetFeatures(n - 1);
        row.Minus = nom->Minus().GetFeatures(n - 1);
        // Stays false where the value or the target is missing, so such a row is not marked red.
        row.Out = FVOutOfTolerance(row.Value, row.Target, row.Plus, row.Minus);
        rows.push_back(row);
    }
    return rows;
}

std::vector<TFVFeatureRow> FVNomFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVComb *comb = nav.CombRec();
    const TFVNom *nom = nav.NomRec();
    if (!comb || !nom || !comb->IsValid() || !nom->IsValid())
        return rows;
    // These are the steps stored with the reference value; they are not calculated again from its
    // strip.
    const TFVFixedSteps &fs = nom->FixedSteps();
    for (int i = 0; i < TFVFeatures::Count; ++i) {
        const int n = i + 1;
        const TConf *def = nav.GetFeatureDef(i);
        if (!def || !comb->GetFeatSelected(i))
            continue;
        TFVFeatureRow row;
        row.Feature = n;
        // Counts only rows already added, so the shades alternate without gaps even when features
        // are skipped.
        row.Index = int(rows.size());
        row.Name = FVFeatureName(n);
        row.Target = nom->Target().GetFeatures(i);
        row.Plus = nom->Plus().GetFeatures(i);
        row.Minus = nom->Minus().GetFeatures(i);
        // Pair n of the stored fixed steps; a negative entry is "not set".
        const int a = 2 * n, b = 2 * n + 1;
        // Entries are taken as stored, without the 1 to 20 limit of ShowFixedSteps, and the second
        // one does not depend on KontFixSteps.
        if (def->FS >= 1 && a < int(fs.size()))
            row.Fix1 = fs[size_t(a)];
        if (def->FS >= 2 && b < int(fs.size()))
            row.Fix2 = fs[size_t(b)];
        rows.push_back(row);
    }
    return rows;
}

std::vector<TFVFeatureRow> FVComparFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVComb *comb = nav.CombRec();
    if (!comb || !comb->IsValid())
        return rows;
    TFVFixedSteps fs;
    // The comparison strip supplies its own fixed steps, unlike a measurement, which uses those of
    // the reference value.
    CalcFSteps(comb->Compar(), fs);
    for (int i = 0; i < TFVFeatures::Count; ++i) {
        const TConf *def = nav.GetFeatureDef(i);
        if (!def)
            continue;
        TFVFeatureRow row;
        row.Feature = i + 1;
        row.Index = int(rows.size());
        row.Name = FVFeatureName(i + 1);
        // An unselected feature keeps its row and name, so the table shows every defined feature
        // in its usual place. Neither its value nor its fixed steps are worked out.
        if (comb->GetFeatSelected(i)) {
            row.Value = CalcFeature(def->ID, comb->Compar(), fs, comb->FilmKind());
            ShowFixedSteps(row, *def, fs);
        } else {
            row.Value = -2;   // not selected: nothing is shown
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<TFVFeatureRow> FVSingleFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVSingle *single = nav.SingleRec();
    if (!single || !single->IsValid())
        return rows;
    TFVFixedSteps fs;
    // A single strip has no reference value, so its fixed steps come from the strip itself. If its
    // base plus fog is missing they are all -1, and feature 8 then has no value.
    CalcFSteps(single->Steps(), fs);
    for (int i = 0; i < single->ActFeatCount(); ++i) {
        const int n = single->GetFeatID(i);
        const TConf *def = nav.GetFeatureDef(n - 1);
        if (!def)
            continue;
        TFVFeatureRow row;
        row.Feature = n;
        row.Index = int(rows.size());
        row.Name = FVFeatureName(n);
        row.Value = CalcFeature(def->ID, single->Steps(), fs, single->FilmKind());
        ShowFixedSteps(row, *def, fs);
        rows.push_back(row);
    }
    return rows;
}

int FVFixedStepEntry(int row, int box)
{
    // Row counts from 0 and box picks the first (0) or second (1) entry of the pair. Row 7, box 0
    // gives 16 and row 8, box 1 gives 19. Row 11, box 0 would be 24, past the last entry, 23, so
    // it gives -1, which callers must check before using it as an index.
    const int entry = 2 * (row + 1) + box;
    return entry < int(std::tuple_size<TFVFixedSteps>::value) ? entry : -1;
}

} // namespace Korv
