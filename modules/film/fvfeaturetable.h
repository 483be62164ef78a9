// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVFEATURETABLE_H
#define QL_FVFEATURETABLE_H

#include <QAbstractTableModel>
#include <QString>

#include <vector>

namespace Korv {

class TFVNav;

// A feature's name in the current language ("Merkmal n").
QString FVFeatureName(int n);

// One row of a feature table: feature number n (1..12), its computed value and
// the reference values it is judged by (all hundredths, -1 = no value).
struct TFVFeatureRow
{
    int Feature = 0;
    QString Name;
    int Value = -1;
    int Target = -1;
    int Plus = -1;
    int Minus = -1;
    int Fix1 = -1;         // fixed steps shown beside the value (-1: none)
    int Fix2 = -1;
    int Index = 0;         // position among the configuration's features (row colour)
    bool Out = false;      // out of tolerance
};

// Feature tables. Compare: name, value, target, deviation, +tolerance,
// -tolerance; rows out of tolerance get a reddish background, the others
// alternate grey. Reference: name, target, +tolerance, -tolerance, fixed
// steps. Values: name, value, fixed steps (reference measurement, single
// measurement). Values are shown with DensToStr, so -1 reads "*,**".
class TFVFeatureModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Kind { Compare, Reference, Values };
    explicit TFVFeatureModel(Kind kind, QObject *parent = nullptr);
    Kind kind() const { return m_kind; }
    void SetRows(std::vector<TFVFeatureRow> rows);
    const std::vector<TFVFeatureRow> &Rows() const { return m_rows; }
    void SetHeaders(const QStringList &headers);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
private:
    Kind m_kind;
    QStringList m_headers;
    std::vector<TFVFeatureRow> m_rows;
};

// The feature comparison of the measurement page: each feature the
// configuration selects (in its order) that has a definition, computed from
// the measurement's steps with the reference record's fixed steps and the
// configuration's film type, judged against the reference values.
std::vector<TFVFeatureRow> FVActFeatureRows(const TFVNav &nav);
// The reference values of every selected, defined feature with its stored
// fixed steps (pair n of the reference record's fixed steps).
std::vector<TFVFeatureRow> FVNomFeatureRows(const TFVNav &nav);
// Features of a strip with its own fixed steps (CalcFSteps): the reference
// measurement of the configuration (every defined feature; value and fixed
// steps only for selected ones) or the single measurement (its own list).
std::vector<TFVFeatureRow> FVComparFeatureRows(const TFVNav &nav);
std::vector<TFVFeatureRow> FVSingleFeatureRows(const TFVNav &nav);

// The fixed steps of reference-page row i (feature i + 1) are pair i + 1 of
// the record's 24 entries: entries 2i + 2 and 2i + 3. The last row has no
// pair of its own: -1 there.
int FVFixedStepEntry(int row, int box);

} // namespace Korv

#endif
