// SPDX-License-Identifier: LicenseRef-Proprietary
// The film value pages' binding table, and the refresh of each page from
// the navigator's records.
#include "fvvaluepages.h"

#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "fvtrendchart.h"
#include "qltdatetime.h"
#include "qlvaluebinder.h"

#include <QCheckBox>
#include <QComboBox>
#include "qldateedit.h"
#include <QLabel>
#include <QPlainTextEdit>

#include <cmath>

namespace Korv {

// Ties the boxes of the value pages to the fields of four record types and refills the pages from
// the navigator's current records. BindTables builds one binder group per record type, and the
// groups must exist before a refresh uses them. Each refresh first enables or disables its page,
// stops when the pages are frozen or there is no navigator, has the binder fill the bound boxes,
// and then sets the remaining widgets by hand. During that last part the record's no-update switch
// and the shared m_filling flag are set, so that filling stays distinct from editing.
void TFVValuePages::BindTables()
{
    m_binder = new TQlValueBinder(this);
    // A record without a row shows empty boxes.
    m_binder->SetBlankWithoutRow(true);
    const TQlFieldFormat text = TQlFieldFormat::Text();
    // Densities show an empty box for no value (the box's hint reads "*,**").
    const TQlFieldFormat dens = TQlFieldFormat::Density().EmptyForNone();
    // A processor's temperature, typed with up to two decimals, shown with one.
    const TQlFieldFormat temp =
        TQlFieldFormat::Value(TQlNumberRule::Decimal(2, 0.0, 100.0, true)).EmptyForNone().ShownWith(1);
    // Returns a reference, so a written step lands in the record's own container and not in a
    // copy. Being generic, it serves both the measurement and the single measurement.
    auto steps = [](auto &r) -> auto & { return r.Steps(); };

    QList<TQlFieldRow<TFVAct>> act = QlStepFields<TFVAct>(BoxPattern(ActStepName), 22, steps, dens);
    act += QlFieldRow<TFVAct>(QLatin1String(ActTempName), temp, &TFVAct::Temp, &TFVAct::SetTemp);
    // The record is looked up through the navigator each time the lambda runs, not captured here.
    // The group therefore follows the current record, and binding works while m_nav is still null.
    m_actGroup = m_binder->Bind<TFVAct>(this, [this] { return m_nav ? m_nav->ActRec() : nullptr; }, act,
                                        [this](const QString &control) {
                                            // The feature table follows the edited strip at once.
                                            if (control != QLatin1String(ActTempName))
                                                m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
                                            Edited(dlAct);
                                        });

    // The reference values: target, plus and minus tolerance of each feature.
    QList<TQlFieldRow<TFVNom>> nom = {
        QlFieldRow<TFVNom>(QLatin1String(EmulsionName), text, &TFVNom::Emulsion, &TFVNom::SetEmulsion),
        QlFieldRow<TFVNom>(QLatin1String(NomTempName), temp, &TFVNom::Temp, &TFVNom::SetTemp)};
    const auto get = [](const TFVDBFeatures &f, int i) { return f.GetFeatures(i); };
    const auto put = [](TFVDBFeatures &f, int i, int v) { f.SetFeatures(i, v); };
    // Indices 0 to 11 hold features 1 to 12, because stored targets and tolerances keep feature k
    // at index k - 1.
    nom += QlIndexedFields<TFVNom>(BoxPattern(TargetName), 0, 12, dens,
                                   [](auto &r) -> auto & { return r.Target(); }, get, put);
    nom += QlIndexedFields<TFVNom>(BoxPattern(PlusName), 0, 12, dens,
                                   [](auto &r) -> auto & { return r.Plus(); }, get, put);
    nom += QlIndexedFields<TFVNom>(BoxPattern(MinusName), 0, 12, dens,
                                   [](auto &r) -> auto & { return r.Minus(); }, get, put);
    m_nomGroup = m_binder->Bind<TFVNom>(this, [this] { return m_nav ? m_nav->NomRec() : nullptr; }, nom,
                                        [this](const QString &control) {
                                            // The temperature only renews its label and the
                                            // emulsion needs no recalculation. What remains are
                                            // targets and tolerances, which the measurement's
                                            // feature table is built with, so its rows are made
                                            // anew.
                                            if (control == QLatin1String(NomTempName))
                                                ShowNomTempLabel(m_nav->NomRec());
                                            else if (control != QLatin1String(EmulsionName))
                                                m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
                                            Edited(dlNom);
                                        });

    // The configuration's texts: CEdit1 .. CEdit11 and the location memo.
    using P = TQlProcessorSetUp;
    QList<TQlFieldRow<TFVComb>> comb = {
        QlFieldRow<TFVComb>(QLatin1String(CMemoName), text, &P::Location, &P::Setlocation),
        QlFieldRow<TFVComb>(BoxName(CEditName, 1), text, &P::Name, &P::SetName),
        QlFieldRow<TFVComb>(BoxName(CEditName, 2), text, &P::Manufacturer, &P::SetManufacturer),
        QlFieldRow<TFVComb>(BoxName(CEditName, 3), text, &P::Developer, &P::SetDeveloper),
        QlFieldRow<TFVComb>(BoxName(CEditName, 4), text, &P::Fixer, &P::SetFixer),
        QlFieldRow<TFVComb>(BoxName(CEditName, 5), text, &P::Machine, &P::SetMachine),
        QlFieldRow<TFVComb>(BoxName(CEditName, 6), text, &P::Densitometer, &P::SetDensitometer),
        QlFieldRow<TFVComb>(BoxName(CEditName, 7), text, &P::Sensitometer, &P::SetSensitometer),
        QlFieldRow<TFVComb>(BoxName(CEditName, 8), text, &P::DevTime, &P::SetDevTime),
        QlFieldRow<TFVComb>(BoxName(CEditName, 9), text, &P::RegDev, &P::SetRegDev),
        QlFieldRow<TFVComb>(BoxName(CEditName, 10), text, &P::RegFix, &P::SetRegFix),
        QlFieldRow<TFVComb>(BoxName(CEditName, 11), text, &P::FilmType, &P::SetFilmType),
        QlFieldRow<TFVComb>(QLatin1String(CombTempName), temp, &TFVComb::Temp, &TFVComb::SetTemp)};
    comb += QlStepFields<TFVComb>(BoxPattern(ComparStepName), 22, [](auto &r) -> auto & { return r.Compar(); },
                                  dens);
    m_combGroup = m_binder->Bind<TFVComb>(this, [this] { return m_nav ? m_nav->CombRec() : nullptr; }, comb,
                                          [this](const QString &control) {
                                              // Step boxes share this prefix and differ in what
                                              // follows it, so one test covers all 22. The texts,
                                              // the memo and the temperature skip the table and
                                              // only report the edit.
                                              if (control.startsWith(QLatin1String(ComparStepName)))
                                                  m_comparFeatures->SetRows(FVComparFeatureRows(*m_nav));
                                              Edited(dlComb);
                                          });

    QList<TQlFieldRow<TFVSingle>> single = QlStepFields<TFVSingle>(BoxPattern(SingleStepName), 22, steps, dens);
    single += QlFieldRow<TFVSingle>(QLatin1String(SingleTempName), temp, &TFVSingle::Temp, &TFVSingle::SetTemp);
    m_singleGroup = m_binder->Bind<TFVSingle>(this, [this] { return m_nav ? m_nav->SingleRec() : nullptr; }, single,
                                              [this](const QString &control) {
                                                  // Everything bound here except the temperature is a
                                                  // step. A further row that is not a step would also
                                                  // rebuild the table unless it is excluded here.
                                                  if (control != QLatin1String(SingleTempName))
                                                      m_singleFeatures->SetRows(FVSingleFeatureRows(*m_nav));
                                                  Edited(dlSingle);
                                              });
}

bool TFVValuePages::Enter(const QString &control, int hundredths)
{
    // The number is passed on unscaled: a density of 2.35 comes in as 235 and reaches the binder
    // as 235.0.
    return m_binder->Enter(control, double(hundredths));
}

// ---------------------------------------------------------------- page refresh

void TFVValuePages::SetActValues()
{
    TFVAct *act = m_nav ? m_nav->ActRec() : nullptr;
    const bool valid = act && act->IsValid();
    // Enabling comes before the frozen test, so the pages follow the record's validity even while
    // their contents are held.
    m_actPage->setEnabled(valid);
    m_actCurvePage->setEnabled(valid);
    m_chart->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    m_binder->Refresh(m_actGroup);
    // Filling never counts as an edit of the record.
    act->SetNoUpdate(true);
    // setChecked signals a change of state just as a click does; the flag marks such changes as
    // coming from the refresh.
    m_filling = true;
    const int marks = valid ? act->Marks() : 0;
    // Bit i belongs to check box i: marks of 5 (binary 101) check boxes 0 and 2 and clear the
    // others. An invalid record counts as 0 and clears them all.
    for (int i = 0; i < m_marks.size(); ++i)
        m_marks[i]->setChecked(marks & (1 << i));
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    if (valid) {
        // The whole part of the date is the day and the fraction the time, so 45000.75 moves the
        // chart to day 45000. Without a valid record the chart keeps its date.
        m_chart->SetCurrentDate(std::floor(act->Date()));
        m_chart->SyncGraphs();
    }
    m_filling = false;
    act->SetNoUpdate(false);
}

void TFVValuePages::SetNomValues()
{
    TFVNom *nom = m_nav ? m_nav->NomRec() : nullptr;
    const bool valid = nom && nom->IsValid();
    m_nomPage->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    m_binder->Refresh(m_nomGroup);
    nom->SetNoUpdate(true);
    // The earlier state is kept and put back at the end, so a call made during another fill does
    // not clear the flag too soon.
    const bool filling = m_filling;
    m_filling = true;
    ShowExpireLabel(nom);
    const bool expires = valid && nom->HasExpire() && nom->Expire() > 0;
    m_expireCheck->setChecked(expires);
    // Without an expiry date the disabled picker shows today instead of the previous record's
    // date.
    m_expirePicker->setDate(expires ? QlTDateTime::toDate(nom->Expire()) : QDate::currentDate());
    m_expirePicker->setEnabled(expires);
    ShowNomTempLabel(nom);

    const TFVComb *comb = m_nav->CombRec();
    const TFVFixedSteps &fs = nom->FixedSteps();
    for (int i = 0; i < 12; ++i) {
        TNomRow &row = m_nomRows[size_t(i)];
        const TConf *def = m_nav->GetFeatureDef(i);
        // A row shows only if the configuration is valid, selects the feature and a definition
        // exists. Since visible implies def, the later reads of def->FS are guarded by testing
        // visible first.
        const bool visible = comb->IsValid() && comb->GetFeatSelected(i) && def;
        for (QWidget *w : {static_cast<QWidget *>(row.label), static_cast<QWidget *>(row.target),
                           static_cast<QWidget *>(row.plusSign), static_cast<QWidget *>(row.plus),
                           static_cast<QWidget *>(row.minusSign), static_cast<QWidget *>(row.minus)})
            w->setVisible(visible);
        for (int b = 0; b < 2; ++b) {
            const int entry = FVFixedStepEntry(i, b);
            // An FS of 1 shows the first box only, 2 shows both. A negative entry means there is
            // no fixed step for this box, and it must be ruled out before it is used as an array
            // index.
            row.fix[b]->setVisible(visible && def->FS >= b + 1 && entry >= 0);
            // Cleared first, so a box without a step does not keep the number of the record shown
            // before.
            row.fix[b]->clear();
            // -1 stands for no step and leaves the box empty, while step 0 is a real value and is
            // shown.
            if (visible && entry >= 0 && valid && fs[size_t(entry)] >= 0)
                row.fix[b]->setText(QString::number(fs[size_t(entry)]));
        }
        if (visible)
            row.label->setText(FVFeatureName(i + 1));
    }
    // The measurement's table and the charts are renewed here too, so a change of reference value
    // reaches them without a call of SetActValues.
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    m_chart->FillChartGraphs(*m_nav);
    m_filling = filling;
    nom->SetNoUpdate(false);
}

void TFVValuePages::SetCombValues()
{
    TFVComb *comb = m_nav ? m_nav->CombRec() : nullptr;
    const bool valid = comb && comb->IsValid();
    m_combPage->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    m_binder->Refresh(m_combGroup);
    comb->SetNoUpdate(true);
    m_filling = true;
    // A date of 0 counts as none, and the picker then falls back to its minimum date.
    m_cDate->setDate(valid && comb->Date() > 0 ? QlTDateTime::toDate(comb->Date()) : m_cDate->minimumDate());
    SelectFilmKind(m_cCombo, valid ? comb->FilmKind() : -1);
    for (int i = 0; i < 12; ++i) {
        const bool defined = m_nav->GetFeatureDef(i) != nullptr;
        // Visibility depends on the definition alone. A defined but unselected feature stays
        // visible here, unchecked, whereas the reference page hides its row.
        m_featCBs[size_t(i)]->setVisible(defined);
        m_featCBLabels[size_t(i)]->setVisible(defined);
        m_featCBs[size_t(i)]->setChecked(valid && comb->GetFeatSelected(i));
    }
    m_comparFeatures->SetRows(FVComparFeatureRows(*m_nav));
    m_filling = false;
    comb->SetNoUpdate(false);
}

void TFVValuePages::SetSingleValues()
{
    TFVSingle *single = m_nav ? m_nav->SingleRec() : nullptr;
    const bool valid = single && single->IsValid();
    m_singlePage->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    m_binder->Refresh(m_singleGroup);
    single->SetNoUpdate(true);
    m_filling = true;
    // An invalid record passes -1 in place of a film kind, as on the configuration page.
    SelectFilmKind(m_singleFK, valid ? single->FilmKind() : -1);
    m_singleFeatures->SetRows(FVSingleFeatureRows(*m_nav));
    m_filling = false;
    single->SetNoUpdate(false);
}

} // namespace Korv
