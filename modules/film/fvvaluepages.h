// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVVALUEPAGES_H
#define QL_FVVALUEPAGES_H

#include "fvfeaturetable.h"
#include "fvrecords.h"

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class TQlDateEdit;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class TQlValueBinder;

namespace Korv {

class TFVNav;
class TFVNom;
class TFVTrendChart;

// A box for a density, a feature value or a tolerance in hundredths, read by
// the shared rule of density boxes ("0,29" is 29; empty, "*" or "*,**" is no
// value). The pages' binding table fills it and writes what the user types
// into the record; a text that is no value yet shows on a red background.
class TDensityEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDensityEdit(QWidget *parent = nullptr);
    // The typed value: -1 for no value, nothing while the text is no density.
    std::optional<int> Value() const;

protected:
    // The no-value hint follows the program language.
    void changeEvent(QEvent *event) override;
};

// A temperature box (degrees Celsius, up to two decimals typed, one shown;
// empty is no temperature).
class TTempEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TTempEdit(QWidget *parent = nullptr);

protected:
    // The no-value hint follows the program language.
    void changeEvent(QEvent *event) override;
};

// The value pages of the film-processing main window, the page control
// `PageControl1` with, in this order: "Meßwerte" (TabSheet1), "Stufenkurve"
// (TabSheet2), "Bezugswerte" (TabSheet3), "Verlaufsgrafik" (TabSheet4),
// "Konfiguration" (TabSheet5 with `PageControl2`: "Filmdaten",
// "Anzeigeoptionen Merkmale", "Referenzmessung", "Referenzkurve") and
// "Einzelmessung" (TabSheet6 with `PageControl3`: "Messung",
// "Stufenkurve").
//
// Every box writes its value straight into the navigator's current record
// when the user changes it, and only the box the user changed; filling a
// page from a record raises the record's update lock, so filling never marks
// a record changed. Saving is the window's business (autosave).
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

    // Captions from the module's language table, the film-type lists and
    // the step-box hints.
    void Translate();
    // Refills the film-type lists of the configuration and the single
    // measurement in the current language, keeping their selection.
    void TranslateFilmcombos();

    QTabWidget *PageControl() const { return m_pages; }
    QTabWidget *PageControl2() const { return m_pages2; }
    QTabWidget *PageControl3() const { return m_pages3; }
    QWidget *ActPage() const { return m_actPage; }
    QWidget *ActCurvePage() const { return m_actCurvePage; }
    QWidget *NomPage() const { return m_nomPage; }
    QWidget *CombPage() const { return m_combPage; }
    QWidget *FilmDataPage() const { return m_filmPage; }
    QWidget *SinglePage() const { return m_singlePage; }
    QWidget *SingleMeasPage() const { return m_singleMeasPage; }
    TFVTrendChart *TrendChart() const { return m_chart; }
    // A reading from the instrument for the density box `control`: written
    // into its record as if typed; the box then shows the record. False when
    // the box is no bound box or its record takes no edit.
    bool Enter(const QString &control, int hundredths);

    // The step-curve pages ("Stufenkurve", "Referenzkurve" and the single
    // measurement's "Stufenkurve"), each with an empty box layout for the
    // window's curve frame.
    QWidget *CombCurvePage() const { return m_combCurvePage; }
    QWidget *SingleCurvePage() const { return m_singleCurvePage; }
    QPushButton *CalcButton() const { return m_calcButton; }

    TFVFeatureModel *ActFeatureModel() const { return m_actFeatures; }
    TFVFeatureModel *ComparFeatureModel() const { return m_comparFeatures; }
    TFVFeatureModel *SingleFeatureModel() const { return m_singleFeatures; }

    // The 22 step boxes of the measurement, the reference measurement and
    // the single measurement (box k holds step k - 1).
    const std::array<TDensityEdit *, 22> &ActStepEdits() const { return m_actStepEdits; }
    const std::array<TDensityEdit *, 22> &ComparStepEdits() const { return m_comparStepEdits; }
    const std::array<TDensityEdit *, 22> &SingleStepEdits() const { return m_singleStepEdits; }

signals:
    // The user changed a record through a box (after the record took it);
    // for a step box the window redraws the level's step curve.
    void RecordEdited(TFVDataLevel level);
    // "Bezugswerte ermitteln" was clicked.
    void CalcNomClicked();

private:
    // The names of the bound boxes, written here only: the pages make their
    // boxes under these names and the binding table finds the boxes by them.
    // They are the window's old control names (tests and saved dialog
    // settings look them up). A numbered box is its prefix and a number
    // from 1: the step (plus one), the feature or the text field.
    static constexpr char ActStepName[] = "StepEdit";
    static constexpr char ComparStepName[] = "ComparEdit";
    static constexpr char SingleStepName[] = "EZMEdit";
    static constexpr char TargetName[] = "TargetEdit";
    static constexpr char PlusName[] = "PlusEdit";
    static constexpr char MinusName[] = "MinusEdit";
    static constexpr char CEditName[] = "CEdit";
    static constexpr char ActTempName[] = "ActTempEdit";
    static constexpr char EmulsionName[] = "EmulsionEdit";
    static constexpr char NomTempName[] = "NomTempEdit";
    static constexpr char CMemoName[] = "CMemo";
    static constexpr char CombTempName[] = "TempEdit1";
    static constexpr char SingleTempName[] = "SingleTempEdit";
    // The name of numbered box n, and the binding table's pattern for them.
    static QString BoxName(const char *prefix, int n) { return QLatin1String(prefix) + QString::number(n); }
    static QString BoxPattern(const char *prefix) { return QLatin1String(prefix) + QLatin1String("%1"); }

    struct TNomRow
    {
        QLabel *label = nullptr;
        TDensityEdit *target = nullptr;
        QLabel *plusSign = nullptr;
        TDensityEdit *plus = nullptr;
        QLabel *minusSign = nullptr;
        TDensityEdit *minus = nullptr;
        QLineEdit *fix[2] = {nullptr, nullptr};
    };

    void BuildActPage();
    void BuildNomPage();
    void BuildCombPage();
    void BuildSinglePage();
    QWidget *BuildStepBoxes(QWidget *parent, const char *panelName, const char *boxPrefix,
                            std::array<TDensityEdit *, 22> &boxes);
    // The pages' binding table: each box's field and conversion.
    void BindTables();
    void SetStepHints();
    // The steps record of a level (measurement, configuration's reference
    // measurement, single), null without a current record.
    TFVDataRecord *EditableRecord(TFVDataLevel level) const;
    void ActMarksChanged();
    void ExpireChanged();
    void FixedStepEdited(int row, int box);
    void CombFilmKindChosen();
    void CombDateChanged();
    void FeatCBClick(int feature);
    void SingleFilmKindChosen();
    void ShowExpireLabel(const TFVNom *nom);
    void ShowNomTempLabel(const TFVNom *nom);
    void FillFeatures();
    void Edited(TFVDataLevel level);
    static void SelectFilmKind(QComboBox *combo, int32_t filmKind);

    TFVNav *m_nav = nullptr;
    TQlValueBinder *m_binder = nullptr;
    int m_actGroup = 0, m_nomGroup = 0, m_combGroup = 0, m_singleGroup = 0;
    bool m_frozen = false;
    bool m_filling = false;
    QTabWidget *m_pages = nullptr;
    QTabWidget *m_pages2 = nullptr;
    QTabWidget *m_pages3 = nullptr;
    QWidget *m_actPage = nullptr;
    QWidget *m_actCurvePage = nullptr;
    QWidget *m_nomPage = nullptr;
    QWidget *m_combPage = nullptr;
    QWidget *m_filmPage = nullptr;
    QWidget *m_featOptPage = nullptr;
    QWidget *m_comparPage = nullptr;
    QWidget *m_combCurvePage = nullptr;
    QWidget *m_singlePage = nullptr;
    QWidget *m_singleMeasPage = nullptr;
    QWidget *m_singleCurvePage = nullptr;
    TFVTrendChart *m_chart = nullptr;

    TFVFeatureModel *m_actFeatures = nullptr;
    TFVFeatureModel *m_comparFeatures = nullptr;
    TFVFeatureModel *m_singleFeatures = nullptr;

    // Measurement page.
    std::array<TDensityEdit *, 22> m_actStepEdits{};
    TTempEdit *m_actTemp = nullptr;
    QLabel *m_nomTempLabel = nullptr;
    QLabel *m_expireLabel = nullptr;
    QList<QCheckBox *> m_marks;
    // Reference-value page.
    QLineEdit *m_emulsion = nullptr;
    QCheckBox *m_expireCheck = nullptr;
    TQlDateEdit *m_expirePicker = nullptr;
    TTempEdit *m_nomTemp = nullptr;
    std::array<TNomRow, 12> m_nomRows;
    QPushButton *m_calcButton = nullptr;
    // Configuration pages: CEdit1..CEdit11 at index 1..11.
    std::array<QLineEdit *, 12> m_cEdits{};
    QComboBox *m_cCombo = nullptr;
    QPlainTextEdit *m_cMemo = nullptr;
    TQlDateEdit *m_cDate = nullptr;
    std::array<TDensityEdit *, 22> m_comparStepEdits{};
    TTempEdit *m_tempEdit1 = nullptr;
    std::array<QCheckBox *, 12> m_featCBs{};
    std::array<QLabel *, 12> m_featCBLabels{};
    // Single-measurement page.
    std::array<TDensityEdit *, 22> m_singleStepEdits{};
    TTempEdit *m_singleTemp = nullptr;
    QComboBox *m_singleFK = nullptr;
};

} // namespace Korv

#endif
