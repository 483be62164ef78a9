// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMODAILYWIZARD_H
#define QL_MAMMODAILYWIZARD_H

#include "mammodailyfields.h"
#include "mammowizard.h"
#include "qlexception.h"
#include "qlmoduleentry.h"
#include "qlnumberinput.h"

#include <QLineEdit>

#include <array>
#include <cstdint>

class QGridLayout;
class QPlainTextEdit;
class QRadioButton;
class TQlMammoProcessorSetUp;

// The daily constancy test of a unit, page by page, as both mammography
// modules run it: processor, 21-step wedge, zeroing of the measuring arm,
// optical density at the reference point with the correction step, the
// module's contrast page, mAs and working conditions, artefacts, done. It
// computes nothing and stores nothing itself: the boxes write through their
// rows, and the module's StoreTest copies the rows into a new daily test.
// The module decides what differs: extra rows under the correction step,
// the contrast page, whether the unit measures the contrast daily, and its
// processors.
//
// Labels are named Label1, Label2, ... in the order they are made, the
// module's own included (nextLabel).
class QL_MAMMO_EXPORT TQlMammoDailyWizard : public TQlMammoWizard
{
    Q_OBJECT

public:
    // The modal result of "Wöchentliche Prüfung": store, then run the weekly test.
    static constexpr int mrWeekly = 5;
    static constexpr int LastPage = 7;

    QListWidget *ListBox1 = nullptr;
    std::array<QLineEdit *, 22> StepEdit{};   // StepEdit1 (Dmin) .. StepEdit22
    QPushButton *Button1 = nullptr;           // "Werte von Densitometer auslesen"
    QCheckBox *CheckBox1 = nullptr;           // hand the wedge to film processing
    QLabel *Label5 = nullptr;                 // the zeroing reading
    QLineEdit *DensityEdit1 = nullptr;
    QLineEdit *KorrStufeEdit = nullptr;
    QLineEdit *Edit1 = nullptr;               // mAs
    QLineEdit *Edit2 = nullptr;               // working conditions
    QRadioButton *RadioButton1 = nullptr;     // "Ja"
    QRadioButton *RadioButton2 = nullptr;     // "Nein"
    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *Button6 = nullptr;           // "Wöchentliche Prüfung"

    void Button1Click();   // strip, a second later its base density
    // Offers the hand-over to film processing when the chosen processor is
    // linked to a film configuration.
    void CheckForFVConf();

protected:
    // correctionCaption: the text number of "verwendete Korrektur:".
    TQlMammoDailyWizard(QWidget *owner, const TQlModuleContext &context, int correctionCaption);

    // Makes the pages and the buttons and binds their boxes through their
    // rows to a new daily test of type D; the module's constructor calls it
    // once its own part can answer the calls below. The artefacts'
    // description is kept by `artefacts` (its text) and `setArtefacts`.
    template <class D>
    void BuildPages(std::function<QString(const D &)> artefacts, std::function<void(D &, const QString &)> setArtefacts)
    {
        TQlDailyPageRows rows;
        for (TQlFieldRow<D> &step : QlMammoDailyStepRows<D>(int(StepEdit.size())))
            rows.steps.append(QlWizardRow(std::move(step)));
        rows.od = QlWizardRow(QlMammoDailyODRow<D>(TQlDailyForm::Wizard));
        rows.korrStufe = QlWizardRow(QlMammoKorrStufeRow<D>());
        rows.mAs = QlWizardRow(QlMammoDailymAsRow<D>(TQlDailyForm::Wizard));
        rows.conditions = QlWizardRow(QlMammoDailyConditionsRow<D>(TQlDailyForm::Wizard));
        rows.artefacts = QlWizardRow(TQlFieldRow<D>{
            QStringLiteral("Memo1"), TQlFieldFormat::Text(),
            [artefacts](const D &d) { return TQlFieldValue(artefacts(d)); },
            [setArtefacts](D &d, const TQlFieldValue &v) { setArtefacts(d, std::get<QString>(v)); }});
        buildPages(std::move(rows));
        BindValues<D>();
    }
    // Rows of page 3 under the correction step (the grid's rows 0 and 1
    // are taken).
    virtual void BuildDensityRows(QGridLayout *grid, QWidget *page);
    // Page 4: the contrast measurement; answers the box that takes the
    // focus there.
    virtual QWidget *BuildContrastPage(QVBoxLayout *layout, QWidget *page) = 0;
    // False when the unit does not measure the contrast daily (page 4 is skipped).
    virtual bool MeasuresContrastDaily() const = 0;
    // The processor chosen on page 0, null without one.
    virtual const TQlMammoProcessorSetUp *ChosenProcessor() const = 0;

    // What a new daily test takes of the chosen processor, read before it
    // is saved: saving may read the unit's processors again.
    struct TQlChosenProcessorIds
    {
        int32_t entw = -1;
        int32_t conf = -1;
    };
    // Throws, with nothing stored, when no processor is chosen.
    template <class Entw>
    static TQlChosenProcessorIds TakeChosenProcessor(const Entw *entw)
    {
        if (!entw)
            throw QlException(QStringLiteral("No film processor chosen for the daily test."));
        return {entw->ID(), entw->FVConfID()};
    }
    // After the test is stored: hands its wedge to film processing
    // (configuration confId) when the check box asks for it.
    template <class Steps>
    void HandOverWedge(int32_t confId, double date, const Steps &steps) const
    {
        if (!handOverWanted(CheckBox1))
            return;
        std::array<int, 22> wedge{};
        for (int i = 0; i < 22; ++i)
            wedge[size_t(i)] = steps.GetSteps(i);
        QlSendFilmMeasurement(Context().MsgQueue, confId, date, wedge);
    }

    // A label named after the ones made before it.
    QLabel *nextLabel(int tag, const QString &german, QWidget *parent);
    // A new page led by its text (a label named as nextLabel names it).
    QVBoxLayout *textPage(const char *name, int tag, const QString &german);

    int NextPage(int index) override;
    void UpdateButtons() override;
    void HandleDenso(const TResponse &response) override;
    void showEvent(QShowEvent *event) override;

private:
    // The rows of the shared pages' boxes.
    struct TQlDailyPageRows
    {
        QList<TQlFieldRow<TQlDataRecord>> steps;
        TQlFieldRow<TQlDataRecord> od, korrStufe, mAs, conditions, artefacts;
    };
    void buildPages(TQlDailyPageRows rows);
    void Notebook1PageChanged(int index);

    int m_correctionCaption;
    int m_labels = 0;
    QWidget *m_contrastFocus = nullptr;
};

#endif
