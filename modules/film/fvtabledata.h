// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVTABLEDATA_H
#define QL_FVTABLEDATA_H

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Korv {

class TFVNav;

// The free-standing table of the film module: the comparison steps or
// features of the configurations of a group, the target features of the
// reference values of a configuration, or the steps or features of all
// measurements of a configuration, one row per record.
//
// Filling the table is separate from showing it: FVFillGrid computes a
// TFVTableData from a navigator, TFVTableModel shows it, TFVGeneralTable is
// the window around them.

// What the table shows: one row per record, in the navigator's order; the
// record's display name heads the row. Values are hundredths (-1: no value).
struct TFVTableData
{
    // Feature columns (turned headings) rather than step columns.
    bool Features = false;
    QStringList ColumnHeads;
    QStringList RowNames;
    // One entry per row; a row without values shows empty cells.
    QVector<QVector<int>> Values;
};

// "Datentyp" (ComboBox1) and "dargestellte Werte" (ComboBox2).
enum TFVTableDataType { tdComb = 0, tdNom = 1, tdAct = 2 };

// Configurations of the current group: steps 1 to 21 of their comparison
// strip (step 0 is not shown).
TFVTableData FVFillCombStep(const TFVNav &nav);
// Configurations of the current group: the features of their comparison
// strip, from its own fixed steps and the configuration's film kind; a
// feature the navigator's feature configuration does not define is -1.
TFVTableData FVFillCombFeat(const TFVNav &nav);
// Reference values of the current configuration: their nine target
// features. Without reference values one row says so (text 362).
TFVTableData FVFillNomFeat(const TFVNav &nav);
// Measurements of the navigator's measurement range: their features, from
// the fixed steps of the reference values each measurement belongs to and
// the current configuration's film kind.
TFVTableData FVFillActFeat(const TFVNav &nav);
// Measurements of the navigator's measurement range: steps 1 to 21.
TFVTableData FVFillActStep(const TFVNav &nav);
// The fill for data type and value type (ComboBox1, ComboBox2); a
// combination without a fill gives an empty table. Every table has at least
// one (empty) row.
TFVTableData FVFillGrid(const TFVNav &nav, int dataType, int valueType);

// The model of TabGrid: values shown as densities ("*,**" for no value),
// centred; the heading row is the horizontal header, the records' names the
// vertical header. Read-only, no sorting: rows stay in record order.
class TFVTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TFVTableModel(QObject *parent = nullptr);

    void SetTableData(const TFVTableData &data);
    const TFVTableData &TableData() const { return m_data; }
    // The stored value of a cell; -1 for an empty cell.
    int Value(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    TFVTableData m_data;
};

// The text a copy puts on the clipboard for the cell range top..bottom,
// left..right of the model: each cell's text followed by a tab, each row
// ended by CR LF.
QString FVCopyRangeText(const QAbstractItemModel &model, int top, int left, int bottom, int right);

} // namespace Korv

#endif
