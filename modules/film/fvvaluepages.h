// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVVALUEPAGES_H
#define QL_FVVALUEPAGES_H

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class TFVDataRecord;
class TFVNav;
class TFVNom;
class TFVSteps;
class TFVTrendChart;

// The 22 densities of a strip (step 0 = base density) as an editable column.
// Edits go straight into the record's step container, so the record marks
// itself changed; filling a page never edits.
class TFVStepsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TFVStepsModel(QObject *parent = nullptr);
    // steps may be nullptr (no record): the column shows "no value".
    void SetSteps(TFVSteps *steps, bool editable);
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
signals:
    void StepsEdited();
private:
    TFVSteps *m_steps = nullptr;
    bool m_editable = false;
};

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

// The value pages of the film-processing main window: measurement
// ("Meßwerte"), reference values ("Bezugswerte"), trend chart
// ("Verlaufsgrafik"), configuration ("Konfiguration") and single measurement
// ("Einzelmessung"), each a frame the main window puts into its page control
// (Page*()), or the whole tab widget (PageControl()).
class TFVValuePages : public QWidget
{
    Q_OBJECT
public:
    explicit TFVValuePages(QWidget *parent = nullptr);
    ~TFVValuePages() override;

    // Shows everything the navigator has current (all levels). The
    // navigator is kept for the change handlers until the next ShowData or
    // SetNav(nullptr); it must outlive this widget or be reset.
    void ShowData(TFVNav &nav);
    void SetNav(TFVNav *nav);
    TFVNav *Nav() const { return m_nav; }

    // Refresh of one level's page from the navigator's current record.
    void SetActValues();
    void SetNomValues();
    void SetCombValues();
    void SetSingleValues();

    // While frozen, refreshes only enable or disable the pages.
    void SetFrozen(bool frozen) { m_frozen = frozen; }
    bool Frozen() const { return m_frozen; }

    // Captions from the module's language table.
    void Translate();

    QTabWidget *PageControl() const { return m_pages; }
    QWidget *ActPage() const { return m_actPage; }
    QWidget *NomPage() const { return m_nomPage; }
    QWidget *CombPage() const { return m_combPage; }
    QWidget *SinglePage() const { return m_singlePage; }
    TFVTrendChart *TrendChart() const { return m_chart; }

    TFVFeatureModel *ActFeatureModel() const { return m_actFeatures; }
    TFVFeatureModel *NomFeatureModel() const { return m_nomFeatures; }
    TFVFeatureModel *ComparFeatureModel() const { return m_comparFeatures; }
    TFVFeatureModel *SingleFeatureModel() const { return m_singleFeatures; }
    TFVStepsModel *ActStepsModel() const { return m_actSteps; }

private:
    void BuildActPage();
    void BuildNomPage();
    void BuildCombPage();
    void BuildSinglePage();
    void ActMarksChanged();
    void FillFeatures();

    TFVNav *m_nav = nullptr;
    bool m_frozen = false;
    QTabWidget *m_pages = nullptr;
    QWidget *m_actPage = nullptr;
    QWidget *m_nomPage = nullptr;
    QWidget *m_combPage = nullptr;
    QWidget *m_singlePage = nullptr;
    TFVTrendChart *m_chart = nullptr;

    TFVStepsModel *m_actSteps = nullptr;
    TFVStepsModel *m_comparSteps = nullptr;
    TFVStepsModel *m_singleSteps = nullptr;
    TFVFeatureModel *m_actFeatures = nullptr;
    TFVFeatureModel *m_nomFeatures = nullptr;
    TFVFeatureModel *m_comparFeatures = nullptr;
    TFVFeatureModel *m_singleFeatures = nullptr;

    QLabel *m_actTempLabel = nullptr;
    QLabel *m_nomTempLabel = nullptr;
    QLabel *m_expireLabel = nullptr;
    QList<QCheckBox *> m_marks;
    QLabel *m_nomInfo = nullptr;
    QLabel *m_combInfo = nullptr;
    QLabel *m_singleInfo = nullptr;
};

#endif
