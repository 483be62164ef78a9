// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvvaluepages.h"

#include "mammoprocpage.h"
#include "normeltglobals.h"
#include "nvcalc.h"
#include "nvcurves.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "nvvaluetables.h"
#include "qlnumberinput.h"
#include "qlvaluebinder.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace Norv {

namespace {

using TNoUpdate = TQlFillLock;

// Sets the choice with the combo's signals blocked, so that filling does not look like an edit. An
// index the list does not hold becomes -1, no choice: with two entries, 1 is selected, while 2 and
// -1 both leave the combo empty.
void putIndex(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// The captions of the pair: texts 333/334, 335/336, 337/338, 472/473 (474).
const int PairTexts[4][2] = {{333, 334}, {335, 336}, {337, 338}, {472, 473}};

} // namespace

// Starts out empty. Calling an empty std::function throws, so it must be set or tested before use.
std::function<bool(QWidget *, QString &)> NorvProcessorAnswers::NewName;

// ---------------------------------------------------------------------------
// Feature pairs

QList<int> NorvFeaturePair(int actFeat)
{
    // The numbers count features from 1, so showFeatures looks up the definition one below. Only
    // set 3 has a third feature. An unknown set gives an empty list, and featureLabels then shows
    // feature 1 alone.
    switch (actFeat) {
    case 0: return {3, 4};
    case 1: return {8, 9};
    case 2: return {5, 6};
    case 3: return {10, 11, 12};
    default: return {};
    }
}

// ---------------------------------------------------------------------------
// Building

TNorvValuePages::TNorvValuePages(TNorvNav *nav, QWidget *root, QObject *parent)
    : QObject(parent), m_nav(nav), m_root(root), m_tables(std::make_unique<TNorvValueTables>())
{
    // Each page must already exist below the root under its object name. The assertion checks this
    // in debug builds only.
    auto sheet = [root](const char *name) {
        QWidget *w = root->findChild<QWidget *>(QString::fromLatin1(name));
        Q_ASSERT(w);
        return w;
    };
    BuildMammo(sheet("TabSheet10"));
    BuildRef(sheet("TabSheet11"));
    BuildProcessors(sheet("TabSheet12"));
    BuildDaily(sheet("TabSheet7"));
    BuildWeekly(sheet("TabSheet3"));
    BuildMonthly(sheet("TabSheet13"));
    BuildNom(sheet("TabSheet15"), sheet("TabSheet16"), sheet("TabSheet17"));
    // Runs after all the builders, because it binds the rows they entered, and before the reset,
    // because it dereferences m_tables. It also sets the group numbers that the Set...Values
    // methods pass to Refresh.
    BindTables();
    // The rows live on in the binder.
    m_tables.reset();
    // Comes last because it writes into the boxes, combo entries and captions built above. It also
    // reads the current unit through the navigator, which must be ready by now.
    Translate();
}

// Only overwrites texts of existing controls, so it can be repeated, for instance after a change
// of language, without adding anything.
void TNorvValuePages::Translate()
{
    // The daily steps' hints: step 0 text 56, step i text 414 and i.
    for (int i = 0; i < m_stepEdits.size(); ++i)
        m_stepEdits[i]->setToolTip(i == 0 ? GetLText(56) : GetLText(414) + QLatin1Char(' ') + QString::number(i));
    // The contrast steps' hints on the reference, daily and weekly pages.
    for (const QList<QLineEdit *> *edits : {&m_refK10Edits, &m_k10Edits, &m_wk10Edits})
        for (int i = 0; i < edits->size(); ++i)
            (*edits)[i]->setToolTip(ContrastStepHint(i));
    // Renames the entries in place, which keeps their number and the current choice. Entry 0 has
    // its own text and the later ones share the other.
    for (int i = 0; i < m_sichtCombo->count(); ++i)
        m_sichtCombo->setItemText(i, GetLText(i == 0 ? 12465 : 12466));
    SetFeatureLabels();
}

// The root must still exist here, as its children are searched to cut their connections.
TNorvValuePages::~TNorvValuePages()
{
    // The boxes outlive us too, and one with the focus loses it as the
    // window goes: it must reach neither us nor the navigator's records.
    if (m_binder)
        m_binder->Release();
    // The controls may outlive us for a moment (the window deletes its
    // children after its members): their signals must not reach us.
    for (QObject *control : m_root->findChildren<QObject *>())
        control->disconnect(this);
}


// Searches the whole tree below the root, not just direct children, and returns null when no
// widget has the name.
QWidget *TNorvValuePages::Control(const QString &name) const
{
    return m_root->findChild<QWidget *>(name);
}

// Also null when the name belongs to a control of another type; the same holds for the other typed
// lookups below.
QLineEdit *TNorvValuePages::Edit(const QString &name) const
{
    return m_root->findChild<QLineEdit *>(name);
}

QLabel *TNorvValuePages::Label(const QString &name) const
{
    return m_root->findChild<QLabel *>(name);
}

QComboBox *TNorvValuePages::Combo(const QString &name) const
{
    return m_root->findChild<QComboBox *>(name);
}

QPlainTextEdit *TNorvValuePages::Memo(const QString &name) const
{
    return m_root->findChild<QPlainTextEdit *>(name);
}

// ---------------------------------------------------------------------------
// Filling

int TNorvValuePages::ActFeat() const
{
    return m_nav->MammoRec()->ActFeat();
}

void TNorvValuePages::Fill(int level)
{
    switch (level) {
    case dlMammo:
        SetMammoValues();
        break;
    case dlNom:
        SetNomValues();
        break;
    case dlDaily:
        SetDailyValues();
        break;
    case dlWeekly:
        SetWeeklyValues();
        break;
    case dlMonthly:
        SetMonthlyValues();
        break;
    default:
        break;
    }
}

// Rebuilds both lists from the unit's processors, with the processor's ID as item data, which the
// change handlers store in the records. Signals are blocked because clearing a combo and adding
// its first entry move the current index, which would pass for a user's choice.
void TNorvValuePages::FillProcessorCombos()
{
    TNorvMammo *unit = m_nav->MammoRec();
    const QSignalBlocker blockStd(m_mkCombo1);
    const QSignalBlocker blockDaily(m_emDaily);
    m_mkCombo1->clear();
    m_emDaily->clear();
    int standard = -1;
    for (const auto &em : unit->EMList()) {
        m_emDaily->addItem(em->DisplayName(), em->ID());
        m_mkCombo1->addItem(em->DisplayName(), em->ID());
        if (em->ID() == unit->StdEntw())
            standard = m_mkCombo1->count() - 1;
    }
    // Stays -1, no choice, when no processor has the stored standard ID. With IDs 4, 7, 9 and
    // standard 7, the count is 2 at the match, giving index 1.
    m_mkCombo1->setCurrentIndex(standard);
    const int32_t entw = m_nav->DailyRec()->IsValid() ? m_nav->DailyRec()->EntwMasch() : -1;
    m_emDaily->setCurrentIndex(m_emDaily->findData(entw));
}

void TNorvValuePages::SetMammoValues()
{
    if (Busy())
        return;
    TNorvMammo *unit = m_nav->MammoRec();
    m_binder->Refresh(m_mammoGroup);
    m_binder->Refresh(m_refGroup);
    {
        // Covers the index combos only; FillProcessorCombos blocks the signals of its own combos.
        TNoUpdate lock(unit);
        for (const TIndexCombo &c : m_indexCombos)
            putIndex(c.combo, (unit->*c.choice.get)());
    }
    FillProcessorCombos();
    // Drops the previous selection before the processor page is filled anew.
    unit->SetCurrentEM(nullptr);
    m_processorPage->FillProcessors();
    ShowRefAlCurve();
    ShowRefCurve();
    SetRefLabels();
}

void TNorvValuePages::SetNomValues()
{
    TNorvMammo *unit = m_nav->MammoRec();
    // Set before the Busy check, so the button follows the selected processor even when the boxes
    // are not refreshed. A configuration ID of 0 counts as present.
    m_fvNomButton->setVisible(FVLoaded && unit->IsValid() && unit->CurrentEM() &&
                              unit->CurrentEM()->FVConfID() > -1);
    if (Busy())
        return;
    m_binder->Refresh(m_nomGroup);
}

void TNorvValuePages::SetDailyValues()
{
    // The computed labels are brought up to date even while Busy holds back the boxes and curves.
    SetDailyLabels();
    if (Busy())
        return;
    TNorvDaily *daily = m_nav->DailyRec();
    m_binder->Refresh(m_dailyGroup);
    const QString title = daily->DisplayName() + QStringLiteral(" (") + m_nav->MammoRec()->DisplayName() +
                          QLatin1Char(')');
    ShowDailyCurve(title);
    ShowDailyAlCurve(title);
    const QSignalBlocker block(m_emDaily);
    m_emDaily->setCurrentIndex(daily->IsValid() ? m_emDaily->findData(daily->EntwMasch()) : -1);
}

void TNorvValuePages::SetWeeklyValues()
{
    if (Busy())
        return;
    m_binder->Refresh(m_weeklyGroup);
}

void TNorvValuePages::SetMonthlyValues()
{
    if (Busy())
        return;
    TNorvMonthly *monthly = m_nav->MonthlyRec();
    m_binder->Refresh(m_monthlyGroup);
    TNoUpdate lock(monthly);
    putIndex(m_sichtCombo, monthly->SichtFunktion());
}

void TNorvValuePages::ShowValues()
{
    if (Busy())
        return;
    // Refreshes all groups at once; SetDailyValues then adds the daily labels, curves and
    // processor choice, which are not bound boxes.
    m_binder->Refresh();
    SetRefLabels();
    // The curves' legends name the tests by their dates.
    ShowRefAlCurve();
    ShowRefCurve();
    SetDailyValues();
}

void TNorvValuePages::SetFeatureLabels()
{
    const int set = ActFeat();
    // PairTexts has four rows, so any other set leaves the captions and their visibility as they
    // were.
    if (set < 0 || set > 3)
        return;
    const bool third = set == 3;
    for (const std::array<QLabel *, 3> &captions : m_featureCaptions) {
        captions[0]->setText(GetLText(PairTexts[set][0]));
        captions[1]->setText(GetLText(PairTexts[set][1]));
        if (third)
            captions[2]->setText(GetLText(474));
        captions[2]->setVisible(third);
    }
    m_thirdFeatureEdit->setVisible(third);
    m_dailyFeatures[3]->setVisible(third);
    m_refFeatures[3]->setVisible(third);
}

namespace {

// The features of a wedge as the labels show them: feature n (1..12) by the
// navigator's feature definition n-1; a position without a definition
// leaves its label as it is.
void showFeatures(const TNorvNav &nav, const TNorvSteps &steps, const QList<QPair<int, QLabel *>> &labels)
{
    // The derived steps are computed once per wedge and shared by all its features.
    TFSteps fSteps;
    CalcFSteps(steps, fSteps);
    for (const auto &[n, label] : labels) {
        const TConf *def = nav.GetFeatureDef(n - 1);
        if (def && label)
            label->setText(DensToStr(CalcFeature(def->ID, steps, fSteps)));
    }
}

// Feature n of a wedge for each of its labels: Dmin (feature 1), then the
// set's pair and its third feature.
QList<QPair<int, QLabel *>> featureLabels(int actFeat, const std::array<QLabel *, 4> &labels)
{
    // Label 0 is for feature 1 and pair entry i goes to label i + 1. Set 3 gives 1, 10, 11, 12 on
    // labels 0 to 3; set 0 gives 1, 3, 4 and leaves label 3 unused. A set with more than three
    // entries would run past the array.
    QList<QPair<int, QLabel *>> shown{{1, labels[0]}};
    const QList<int> pair = NorvFeaturePair(actFeat);
    for (int i = 0; i < pair.size(); ++i)
        shown.append({pair[i], labels[size_t(i + 1)]});
    return shown;
}

} // namespace

void TNorvValuePages::SetDailyLabels()
{
    TNorvDaily *daily = m_nav->DailyRec();
    showFeatures(*m_nav, daily->FVSteps(), featureLabels(ActFeat(), m_dailyFeatures));
    // No image contrast is computed for a daily test: the label shows that
    // there is no value.
    m_imageContrast->setText(DensToStr(-1));
    // With D4 at 120 and D6 at 150 the label shows the difference 30; if either is negative, it
    // gets -1 like the image contrast above.
    m_diff1->setText(DensToStr(daily->AlSteps().ShownDiff(1)));
    m_diff2->setText(DensToStr(daily->AlSteps().ShownDiff(2)));
}

void TNorvValuePages::SetRefLabels()
{
    showFeatures(*m_nav, m_nav->MammoRec()->Ref21(), featureLabels(ActFeat(), m_refFeatures));
}

QString TNorvValuePages::RefCurveName() const
{
    // "Übung (Referenz)": the text follows the name after a blank.
    return m_nav->MammoRec()->DisplayName() + QLatin1Char(' ') + GetLText(283).trimmed();
}

void TNorvValuePages::ShowRefCurve()
{
    TNorvMammo *unit = m_nav->MammoRec();
    const QString name = RefCurveName();
    m_refCurve->SetStepData(unit->Ref21(), name);
    // The reference is curve 0 of the daily chart. It is removed before being added again, so that
    // repeated calls replace it.
    m_dailyCurve->DeleteCurve(0);
    m_dailyCurve->AddCurve(unit->Ref21(), name);
}

void TNorvValuePages::ShowRefAlCurve()
{
    // Both charts draw the unit's calculated steps, not the stored Ref4 values.
    TNorvAlSteps &steps = m_nav->MammoRec()->GetCalcRefSteps();
    const QString name = RefCurveName();
    m_refAlCurve->SetAlStepData(steps, name);
    m_dailyAlCurve->DeleteCurve(0);
    m_dailyAlCurve->AddCurve(steps, name);
}

void TNorvValuePages::ShowDailyCurve(const QString &title)
{
    TNorvDaily *daily = m_nav->DailyRec();
    // SetDailyValues passes a title that is never empty, as it contains at least the brackets;
    // other callers may leave the name out.
    if (title.isEmpty())
        m_dailyCurve->SetStepData(daily->FVSteps());
    else
        m_dailyCurve->SetStepData(daily->FVSteps(), title);
}

void TNorvValuePages::ShowDailyAlCurve(const QString &title)
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (title.isEmpty())
        m_dailyAlCurve->SetAlStepData(daily->GetCalcSteps());
    else
        m_dailyAlCurve->SetAlStepData(daily->GetCalcSteps(), title);
}

void TNorvValuePages::FillFilmKinds(int language)
{
    m_processorPage->SetFilmKinds(QlReadFilmKinds(QStringLiteral("QuilDB"), language));
}

} // namespace Norv
