// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_NVVALUEPAGES_H
#define QL_NVVALUEPAGES_H

#include "mammounitfields.h"
#include "mammovaluetext.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TQlProcessorPage;
class TQlValueBinder;

namespace Norv {

class TNorvAlukeilKurveFrame;
class TNorvNav;
class TNorvStufenKurveFrame;
struct TNorvValueTables;

// The feature numbers of the feature pair (and third feature) that a
// unit's feature set shows: 0 LE/LK (3, 4), 1 (8, 9), 2 (5, 6), 3 (10, 11,
// 12); empty for a set the pages do not know.
QList<int> NorvFeaturePair(int actFeat);

// The name of a new processor on the processor page; tests replace it.
// Empty: the module's name dialog.
struct NorvProcessorAnswers
{
    static std::function<bool(QWidget *, QString &)> NewName;
};


// The value pages of the DIN window: the unit with its reference curves and
// film processors, the reference values, the daily, weekly and monthly
// test. The controls live on the window's pages (found by their names under
// root). Filling them never runs a change handler; a change of a control
// writes that control's value, and only that one, into the navigator's
// current record. Saving is the window's business.
class TNorvValuePages : public QObject
{
    Q_OBJECT
public:
    // root holds the pages TabSheet3 .. TabSheet17; nav must outlive us.
    TNorvValuePages(TNorvNav *nav, QWidget *root, QObject *parent = nullptr);
    ~TNorvValuePages() override;

    // While busy (the window saves) the fillers leave the controls alone.
    void SetBusyQuery(std::function<bool()> busy) { m_busy = std::move(busy); }

    // ---- Filling (navigator to controls)
    void Fill(int level);
    void SetMammoValues();
    void SetNomValues();
    void SetDailyValues();
    void SetWeeklyValues();
    void SetMonthlyValues();
    void SetDailyLabels();
    void SetRefLabels();
    void SetFeatureLabels();
    // Every box, read-out and curve legend again from the records, as the
    // program language's notation writes them; the choices stay as they are.
    void ShowValues();
    // The texts the pages take from the module's texts, in the current
    // language: the feature captions and the daily steps' hints.
    void Translate();
    // The film kinds of the processor page, from the film-processing tables.
    void FillFilmKinds(int language);

    // ---- Change handlers (controls to the current records)
    void EMDailyComboChange();
    // A reading from the instrument for the density box `control`: written
    // into its record as if typed; the box then shows the record. False when
    // the box is no bound box or its record takes no edit.
    bool Enter(const QString &control, int hundredths);
    // A value went into the box's field through its row (a stored strip):
    // the box shows it and the labels and curves follow.
    void Entered(const QString &control);
    // Whether the box holds a density (by the binding table).
    bool IsDensityBox(const QString &control) const;

    // Set by every change on the daily and reference pages; never reset.
    bool DailyChanged() const { return m_dailyChanged; }
    void SetDailyChanged() { m_dailyChanged = true; }

    // Controls by their form names (tests and the window reach them here).
    QLineEdit *Edit(const QString &name) const;
    QLabel *Label(const QString &name) const;
    QComboBox *Combo(const QString &name) const;
    QPlainTextEdit *Memo(const QString &name) const;
    QWidget *Control(const QString &name) const;
    TQlProcessorPage *ProcessorPage() const { return m_processorPage; }
    QPushButton *FVNomButton() const { return m_fvNomButton; }

    // The curve frames: the daily test's step and aluminium wedges, each
    // with the unit's reference wedge as comparison curve 0, and the unit's
    // reference wedges on "Referenzkurven".
    TNorvStufenKurveFrame *DailyCurve() const { return m_dailyCurve; }
    TNorvAlukeilKurveFrame *DailyAlCurve() const { return m_dailyAlCurve; }
    TNorvStufenKurveFrame *RefCurve() const { return m_refCurve; }
    TNorvAlukeilKurveFrame *RefAlCurve() const { return m_refAlCurve; }

signals:
    // A weekly value was typed: the weekly overview follows.
    void WeeklyEdited();
    // The reference page should be filled again (the processor's link to
    // film processing changed).
    void NomPageStale();

protected:

private:
    void BuildMammo(QWidget *page);
    void BuildRef(QWidget *page);
    void BuildProcessors(QWidget *page);
    void BuildDaily(QWidget *page);
    void BuildWeekly(QWidget *page);
    void BuildMonthly(QWidget *page);
    void BuildNom(QWidget *daily, QWidget *weekly, QWidget *monthly);
    // Binds the pages' binding table (filled while the boxes were built from
    // its rows).
    void BindTables();
    void RefreshGroup(int group);
    void UnitComboChange(QComboBox *combo);
    void SichtComboChange(QComboBox *combo);
    void FillProcessorCombos();
    // The unit's reference wedges into their frames and, as comparison
    // curve 0, into the daily frames; the daily wedges into the daily frames
    // (with the legend when given).
    QString RefCurveName() const;
    void ShowRefCurve();
    void ShowRefAlCurve();
    void ShowDailyCurve(const QString &title = {});
    void ShowDailyAlCurve(const QString &title = {});
    bool Busy() const { return m_busy && m_busy(); }
    int ActFeat() const;

    TNorvNav *m_nav;
    QWidget *m_root;
    std::function<bool()> m_busy;
    std::unique_ptr<TNorvValueTables> m_tables;
    TQlValueBinder *m_binder = nullptr;
    int m_mammoGroup = 0, m_refGroup = 0, m_dailyGroup = 0, m_weeklyGroup = 0, m_monthlyGroup = 0, m_nomGroup = 0;
    bool m_dailyChanged = false;
    QList<QLineEdit *> m_stepEdits, m_k10Edits, m_refStepEdits, m_refK10Edits, m_wk10Edits, m_korrEdits;
    QComboBox *m_mkCombo1 = nullptr, *m_emDaily = nullptr, *m_sichtCombo = nullptr;
    // The unit's choices kept as an index (automatic exposure, recording
    // system, test interval): the box, what it shows and what it writes.
    struct TIndexCombo
    {
        QComboBox *combo;
        TQlMammoUnitChoice choice;
    };
    QList<TIndexCombo> m_indexCombos;
    // The feature pair's captions (pages Nom, Daily, Ref) and the values of
    // the daily and the reference wedge (Dmin, the pair, the third feature).
    std::array<std::array<QLabel *, 3>, 3> m_featureCaptions{};
    std::array<QLabel *, 4> m_dailyFeatures{}, m_refFeatures{};
    QLabel *m_imageContrast = nullptr, *m_diff1 = nullptr, *m_diff2 = nullptr;
    QLineEdit *m_thirdFeatureEdit = nullptr;   // the third feature's reference value
    TQlProcessorPage *m_processorPage = nullptr;
    QPushButton *m_fvNomButton = nullptr;
    TNorvStufenKurveFrame *m_dailyCurve = nullptr, *m_refCurve = nullptr;
    TNorvAlukeilKurveFrame *m_dailyAlCurve = nullptr, *m_refAlCurve = nullptr;
};

} // namespace Norv

#endif
