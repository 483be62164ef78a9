// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKVALUEPAGES_H
#define QL_VKVALUEPAGES_H

#include "qlvaluebinding.h"
#include "vkvalues.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TQlValueBinder;

namespace Varm {

class TVKNav;
struct TVKValueTables;

// Text of the pages' value conventions and their way back.
QString VKIntText(int value);                      // "*" below 0
QString VKMaskText(double value, int decimals);    // "*,*" style mask below 0
QString VKKorrRangeText(double value);             // empty for the "no value" mark
QString VKKorrCellText(int value);                 // empty below -30000

// The value pages of the phantom main window: daily test, weekly test,
// reference values, the unit and its reference curves. Each page is a widget
// the window puts into its places (DailyPage() ...). The pages show the
// current records of the navigator and write what the user types straight
// back into them; nothing is saved here: the navigator saves on its moves.
class TVKValuePages : public QObject
{
    Q_OBJECT
public:
    explicit TVKValuePages(QObject *parent = nullptr);
    ~TVKValuePages() override;

    // The navigator must outlive the pages or be reset to null.
    void SetNav(TVKNav *nav) { m_nav = nav; }
    TVKNav *Nav() const { return m_nav; }
    // While busy (the window saves) the fill procedures only enable pages.
    void SetBusyQuery(std::function<bool()> busy) { m_busy = std::move(busy); }
    // Called when a daily (reference: both) or weekly value was typed.
    void SetOnDailyEdited(std::function<void()> f) { m_onDailyEdited = std::move(f); }
    void SetOnWeeklyEdited(std::function<void()> f) { m_onWeeklyEdited = std::move(f); }
    // Called after a wedge was edited so that the window's curves follow.
    void SetOnCurvesChanged(std::function<void()> f) { m_onCurves = std::move(f); }
    // "Werte aus FV übernehmen" on the reference page.
    void SetOnFVNom(std::function<void()> f) { m_onFVNom = std::move(f); }
    // The button shows while the film-processing module is loaded and the
    // unit's shown processor is linked to one of its configurations.
    void UpdateFVNomButton();

    QWidget *DailyPage() const { return m_dailyPage; }
    QWidget *WeeklyPage() const { return m_weeklyPage; }
    QWidget *NomPage() const { return m_nomPage; }
    QWidget *MammoPage() const { return m_mammoPage; }
    QWidget *RefPage() const { return m_refPage; }

    void SetMammoValues();
    void SetNomValues();
    void SetDailyValues();
    void SetDailyLabels();
    void SetWeeklyValues();
    void SetRefLabels();
    void SetFeatureLabels();
    // Every box and read-out again from the records, as the program
    // language's notation writes them; the choices stay as they are.
    void ShowValues();
    // The answers of the unit page's choices in the current language: the
    // automatic exposure control "Ja"/"Nein" (texts 140, 141) and the daily
    // aluminium wedge "Ja"/"Nein" (450, 451); each keeps its choice.
    void TranslateChoices();

    // Controls by their form names (tests and the window reach them here).
    QLineEdit *Edit(const QString &name) const;
    // The temperature a new daily test starts from (-1.0 for none), through
    // the temperature box's row: the shown daily test's, or, while the page
    // shows none, what the box's text writes into that field.
    double Temperature() const;
    QLabel *Label(const QString &name) const;
    QComboBox *Combo(const QString &name) const;
    // A value from the instrument for a density box: written into the
    // box's field as if typed, the box then shows the record. False when the
    // box is no bound box or its record takes no edit.
    bool Enter(const QString &control, int hundredths);
    bool IsBound(const QString &control) const;
    // A value went into the box's field through its row (a stored strip):
    // the box shows it and the labels and curves follow.
    void Entered(const QString &control);
    // Whether the box holds a density (by the binding table): a single
    // reading of the densitometer goes into it.
    bool IsDensityBox(const QString &control) const;

private:
    void BuildDaily();
    void BuildWeekly();
    void BuildNom();
    void BuildMammo();
    void BuildRef();
    QLineEdit *AddEdit(QWidget *page, const QString &name);
    // A box made from its row, the row going into the table.
    template <class R>
    QLineEdit *AddBox(QWidget *page, QList<TQlFieldRow<R>> &table, TQlFieldRow<R> row);
    bool Busy() const { return m_busy && m_busy(); }
    int ActFeat() const;
    void SetWeeklyLabels();
    QString FeatureText(int pos, const TVKSteps &steps, bool useFixed) const;

    // The pages' binding tables: each box's field and conversion.
    void BindTables();
    void UnitComboChanged(QComboBox *combo);

    TVKNav *m_nav = nullptr;
    std::function<bool()> m_busy;
    std::function<void()> m_onDailyEdited, m_onWeeklyEdited, m_onCurves, m_onFVNom;
    // The window may delete the pages it took in before it deletes us.
    QPointer<QWidget> m_dailyPage, m_weeklyPage, m_nomPage, m_mammoPage, m_refPage;
    QList<QLineEdit *> m_stepEdits, m_k10Edits, m_wk10Edits, m_mStufenEdits, m_mk10Edits, m_korrEdits;
    QPlainTextEdit *m_operator = nullptr;
    QLineEdit *m_tempEdit = nullptr;
    std::unique_ptr<TVKValueTables> m_tables;   // while the pages are built
    TQlValueBinder *m_binder = nullptr;
    int m_dailyGroup = 0, m_weeklyGroup = 0, m_nomGroup = 0, m_mammoGroup = 0, m_refGroup = 0;
    QComboBox *m_emDaily = nullptr, *m_mkCombo1 = nullptr;
    // The feature pair's captions (pages Nom, Daily, Ref) and the values of
    // the daily and the reference wedge (Dmin, the pair, the third feature).
    std::array<std::array<QLabel *, 3>, 3> m_featureCaptions{};
    std::array<QLabel *, 4> m_dailyFeatures{}, m_refFeatures{};
    QLabel *m_dailyMammo = nullptr, *m_imageContrast = nullptr, *m_refImageContrast = nullptr,
           *m_weeklyImageContrast = nullptr;
    QLineEdit *m_thirdFeatureEdit = nullptr;
    // The fixed key steps of the reference values and their captions.
    QList<QWidget *> m_fixedSteps;
    QList<QComboBox *> m_unitCombos;
};

} // namespace Varm

#endif
