// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvvaluepages.h"

#include "mammoprocpage.h"
#include "normeltglobals.h"
#include "nvcalc.h"
#include "nvcurves.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "qlnumberinput.h"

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

void put(QLineEdit *edit, const QString &text)
{
    QlPutText(edit, text);
}

// A number into its box by the box's rule: no group separators, the
// stored decimals, the no-value form for "no value" (never "-1").
void putNumber(QLineEdit *edit, double value)
{
    const auto *rule = qobject_cast<const TQlNumberValidator *>(edit->validator());
    put(edit, rule ? QlNumberEditText(value, rule->Rule()) : QString::number(value));
}

// A density (or count) in hundredths; below 0 no value.
void putDens(QLineEdit *edit, int32_t hundredths)
{
    putNumber(edit, hundredths < 0 ? -1.0 : hundredths / 100.0);
}

void put(QPlainTextEdit *memo, const QString &text)
{
    const QSignalBlocker block(memo);
    memo->setPlainText(text);
}

void putIndex(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// The captions of the pair: texts 333/334, 335/336, 337/338, 472/473 (474).
const int PairTexts[4][2] = {{333, 334}, {335, 336}, {337, 338}, {472, 473}};

} // namespace

std::function<void(const QString &)> NorvProcessorAnswers::ShowError;
std::function<bool(const QString &)> NorvProcessorAnswers::Confirm;
std::function<bool(QWidget *, QString &)> NorvProcessorAnswers::NewName;

// ---------------------------------------------------------------------------
// Feature pairs

QList<int> NorvFeaturePair(int actFeat)
{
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
    : QObject(parent), m_nav(nav), m_root(root)
{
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
    Translate();
}

void TNorvValuePages::Translate()
{
    // The daily steps' hints: step 0 text 56, step i text 414 and i.
    for (int i = 0; i < m_stepEdits.size(); ++i)
        m_stepEdits[i]->setToolTip(i == 0 ? GetLText(56) : GetLText(414) + QLatin1Char(' ') + QString::number(i));
    SetFeatureLabels();
}

TNorvValuePages::~TNorvValuePages()
{
    // The controls may outlive us for a moment (the window deletes its
    // children after its members): their signals must not reach us.
    for (QObject *control : m_root->findChildren<QObject *>())
        control->disconnect(this);
}

namespace {

// What a number box takes (see qlnumberinput.h): densities 0 to 327,67 or
// no value; mAs, dose and sphere readings in hundredths of a 32-bit column;
// the correction step -4 to +4; the correction offsets and range signed;
// resolutions and kV whole numbers.
TQlNumberRule ruleFor(const QString &name, TQlKeyKind kind)
{
    static const QStringList hundredths = {
        QStringLiteral("mAsEdit"),      QStringLiteral("WmAsEdit"),       QStringLiteral("MomAsEdit"),
        QStringLiteral("MoDosisEdit"),  QStringLiteral("NomEdit2"),       QStringLiteral("NomMomAsEdit"),
        QStringLiteral("NomMoDosisEdit"), QStringLiteral("KugelEditAL"), QStringLiteral("KugelEditAR"),
        QStringLiteral("KugelEditIL"),  QStringLiteral("KugelEditIR"),
    };
    switch (kind) {
    case TQlKeyKind::Float:
        return hundredths.contains(name) ? TQlNumberRule::Hundredths(true) : TQlNumberRule::Density();
    case TQlKeyKind::SignedFloat:
        // The offsets are 16-bit hundredths below which -30000 means none.
        return name.startsWith(QLatin1String("KorrEdit")) ? TQlNumberRule::Decimal(2, -300.0, 327.67, true)
                                                          : TQlNumberRule::Decimal(2, -1000.0, 1000.0, true);
    case TQlKeyKind::Signed:
        return TQlNumberRule::Whole(-4, 4);
    case TQlKeyKind::Digits:
    case TQlKeyKind::DigitsOrStar:
        return TQlNumberRule::Whole(0, 32767, true);
    }
    return TQlNumberRule::Density();
}

// An edit of one number, judged by its rule on every change. It never gets
// narrower than a signed density with room to spare, so that a crowded page
// scrolls rather than cutting the value off.
QLineEdit *valueEdit(QWidget *page, const QString &name, TQlKeyKind kind)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    QlNumberEdit(edit, ruleFor(name, kind));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00,000")) + 12);
    edit->setMaximumWidth(110);
    return edit;
}

} // namespace

QLineEdit *TNorvValuePages::AddEdit(QWidget *page, const QString &name, TQlKeyKind kind,
                                    void (TNorvValuePages::*handler)(QObject *))
{
    QLineEdit *edit = valueEdit(page, name, kind);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, handler] { (this->*handler)(edit); });
    return edit;
}

QLineEdit *TNorvValuePages::AddEdit(QWidget *page, const QString &name, TQlKeyKind kind,
                                    void (TNorvValuePages::*handler)())
{
    QLineEdit *edit = valueEdit(page, name, kind);
    connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    return edit;
}

QWidget *TNorvValuePages::Control(const QString &name) const
{
    return m_root->findChild<QWidget *>(name);
}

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
    m_mkCombo1->setCurrentIndex(standard);
    const int32_t entw = m_nav->DailyRec()->IsValid() ? m_nav->DailyRec()->EntwMasch() : -1;
    m_emDaily->setCurrentIndex(m_emDaily->findData(entw));
}

void TNorvValuePages::RenameProcessor(int32_t id, const QString &name)
{
    const int at = m_mkCombo1->findData(id);
    if (at < 0)
        return;
    const QSignalBlocker block(m_mkCombo1);
    m_mkCombo1->setItemText(at, name);
}

void TNorvValuePages::SetMammoValues()
{
    if (Busy())
        return;
    TNorvMammo *unit = m_nav->MammoRec();
    {
        TNoUpdate lock(unit);
        putDens(Edit(QStringLiteral("ODRefEdit")), unit->ODRef());
        const struct
        {
            const char *name;
            QString value;
        } texts[] = {
            {"MkEdit1", unit->Name()},          {"MkEdit2", unit->Hersteller()},
            {"MkEdit3", unit->Modell()},        {"MkEdit4", unit->SN()},
            {"MkEdit5", unit->KV()},            {"MkEdit7", unit->Pruefkoerper()},
            {"MkEdit12", unit->ASysKassette()}, {"MkEdit13", unit->ASysFolie()},
            {"MkEdit14", unit->ASysFilm()},     {"MkEdit15", unit->Anodentarget()},
            {"MkEdit16", unit->Filter()},       {"MkEdit17", unit->Densitometer()},
            {"MkEdit18", unit->Dosimeter()},    {"MkEdit19", unit->Messfeldpos()},
        };
        for (const auto &t : texts)
            put(Edit(QString::fromLatin1(t.name)), t.value);
        // The correction range: empty while it is not set.
        for (const auto &[name, value] : {std::pair{"MkEdit8", unit->KorrVon()}, std::pair{"MkEdit10", unit->KorrBis()}})
            if (value < -1073741823.5)
                put(Edit(QString::fromLatin1(name)), QString());
            else
                putNumber(Edit(QString::fromLatin1(name)), value);
        putDens(Edit(QStringLiteral("MkEdit9")), unit->KorrODVon());
        putDens(Edit(QStringLiteral("MkEdit11")), unit->KorrODBis());
        put(Memo(QStringLiteral("MkMemo1")), unit->Betreiber());
        putIndex(Combo(QStringLiteral("MkCombo2")), unit->AEC());
        putIndex(Combo(QStringLiteral("MkCombo3")), unit->AufnahmeSys());
        putIndex(Combo(QStringLiteral("MkCombo4")), unit->Taeglich());
        for (int i = 0; i < m_refStepEdits.size(); ++i)
            putDens(m_refStepEdits[i], unit->Ref21().GetSteps(i));
        for (int i = 0; i < m_refK10Edits.size(); ++i)
            putDens(m_refK10Edits[i], unit->Ref4().GetSteps(i));
        for (int i = 0; i < m_korrEdits.size(); ++i)
            if (unit->GetKorrRelOD(i) < -30000)
                put(m_korrEdits[i], QString());
            else
                putNumber(m_korrEdits[i], unit->GetKorrRelOD(i) / 100.0);
    }
    FillProcessorCombos();
    unit->SetCurrentEM(nullptr);
    m_processorPage->FillProcessors();
    ShowRefAlCurve();
    ShowRefCurve();
    SetRefLabels();
}

void TNorvValuePages::SetNomValues()
{
    TNorvMammo *unit = m_nav->MammoRec();
    m_fvNomButton->setVisible(FVLoaded && unit->IsValid() && unit->CurrentEM() &&
                              unit->CurrentEM()->FVConfID() > -1);
    if (Busy())
        return;
    TNorvNom *nom = m_nav->NomRec();
    TNoUpdate lock(nom);
    auto set = [this](const char *name, const QString &value) { put(Edit(QString::fromLatin1(name)), value); };
    auto number = [this](const char *name, double value) { putNumber(Edit(QString::fromLatin1(name)), value); };
    auto dens = [this](const char *name, int32_t value) { putDens(Edit(QString::fromLatin1(name)), value); };
    dens("NomEdit1", nom->OD());
    number("NomEdit2", nom->mAs());
    number("NomEdit3", nom->KorrStufe());
    // Counts: "*" for no value, never "-1".
    number("NomEdit4", nom->OrtsAuflSenk());
    number("NomEdit5", nom->OrtsAuflPar());
    number("NomEdit13", nom->KontrAufl());
    number("kV120Edit", nom->AbkV20());
    number("kv140Edit", nom->AbkV40());
    number("kv160Edit", nom->AbkV60());
    number("kv260Edit", nom->Ab2kV60());
    set("Anode120Edit", nom->AbAnode20());
    set("Anode140Edit", nom->AbAnode40());
    set("Anode160Edit", nom->AbAnode60());
    set("Anode260Edit", nom->Ab2Anode60());
    set("Filter120Edit", nom->AbFilter20());
    set("Filter140Edit", nom->AbFilter40());
    set("Filter160Edit", nom->AbFilter60());
    set("Filter260Edit", nom->Ab2Filter60());
    number("KugelEditAL", nom->KugelnAL());
    number("KugelEditAR", nom->KugelnAR());
    number("KugelEditIL", nom->KugelnIL());
    number("KugelEditIR", nom->KugelnIR());
    dens("NomDiff1Edit", nom->DiffD6D4());
    dens("NomDiff2Edit", nom->DiffD7D4());
    dens("NomMoODEdit", nom->MoOD());
    number("NomMomAsEdit", nom->MomAs());
    number("NomMoDosisEdit", nom->MoDosis());
    dens("NomEdit7", nom->Target().GetFeatures(1));
    dens("NomEdit16", nom->Target().GetFeatures(2));
    // A feature set the pages do not know leaves the pair as it is.
    const QList<int> pair = NorvFeaturePair(ActFeat());
    const char *const pairEdits[3] = {"NomEdit8", "NomEdit9", "NomEdit18"};
    for (int i = 0; i < pair.size(); ++i)
        dens(pairEdits[i], nom->Target().GetFeatures(pair[i]));
}

void TNorvValuePages::SetDailyValues()
{
    SetDailyLabels();
    if (Busy())
        return;
    TNorvDaily *daily = m_nav->DailyRec();
    {
        TNoUpdate lock(daily);
        putDens(Edit(QStringLiteral("ODEdit")), daily->OD());
        put(Edit(QStringLiteral("ConditionEdit")), daily->Conditions());
        putNumber(Edit(QStringLiteral("mAsEdit")), daily->mAs());
        for (int i = 0; i < m_stepEdits.size(); ++i)
            putDens(m_stepEdits[i], daily->FVSteps().GetSteps(i));
        for (int i = 0; i < m_k10Edits.size(); ++i)
            putDens(m_k10Edits[i], daily->AlSteps().GetSteps(i));
        putNumber(Edit(QStringLiteral("KorrStufeEdit")), daily->KorrStufe());
        put(Edit(QStringLiteral("KassettenNrEdit")), daily->KassettenNr());
    }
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
    TNorvWeekly *weekly = m_nav->WeeklyRec();
    TNoUpdate lock(weekly);
    for (int i = 0; i < m_wk10Edits.size(); ++i)
        putDens(m_wk10Edits[i], weekly->AlSteps().GetSteps(i));
    putDens(Edit(QStringLiteral("WODEdit")), weekly->OD());
    putDens(Edit(QStringLiteral("WOD20Edit")), weekly->Komp20OD());
    putDens(Edit(QStringLiteral("WOD40Edit")), weekly->Komp40OD());
    putDens(Edit(QStringLiteral("WOD60Edit")), weekly->Komp60OD());
    putDens(Edit(QStringLiteral("WOD260Edit")), weekly->Komp260OD());
    putNumber(Edit(QStringLiteral("WmAsEdit")), weekly->mAs());
    putNumber(Edit(QStringLiteral("WOSEdit")), weekly->OrtsAuflSenk());
    putNumber(Edit(QStringLiteral("WOPEdit")), weekly->OrtsAuflPar());
    putNumber(Edit(QStringLiteral("WKontrAuflEdit")), weekly->KontrAufl());
}

void TNorvValuePages::SetMonthlyValues()
{
    if (Busy())
        return;
    TNorvMonthly *monthly = m_nav->MonthlyRec();
    TNoUpdate lock(monthly);
    put(Memo(QStringLiteral("MoBemerkMemo")), monthly->Bemerkung());
    putIndex(Combo(QStringLiteral("MoSichtCombo")), monthly->SichtFunktion());
    putDens(Edit(QStringLiteral("MoODEdit")), monthly->OD());
    putNumber(Edit(QStringLiteral("MomAsEdit")), monthly->mAs());
    putNumber(Edit(QStringLiteral("MoDosisEdit")), monthly->Dosis());
}

void TNorvValuePages::SetFeatureLabels()
{
    const int set = ActFeat();
    if (set < 0 || set > 3)
        return;
    const char *const first[3] = {"Label45", "Label69", "Label114"};
    const char *const second[3] = {"Label46", "Label70", "Label120"};
    for (int i = 0; i < 3; ++i) {
        Label(QString::fromLatin1(first[i]))->setText(GetLText(PairTexts[set][0]));
        Label(QString::fromLatin1(second[i]))->setText(GetLText(PairTexts[set][1]));
    }
    const bool third = set == 3;
    for (const char *name : {"Label110", "Label111", "Label115"}) {
        QLabel *label = Label(QString::fromLatin1(name));
        if (third)
            label->setText(GetLText(474));
        label->setVisible(third);
    }
    for (const char *name : {"NomEdit18", "Label112", "RefGradLabel"})
        Control(QString::fromLatin1(name))->setVisible(third);
}

namespace {

// The features of a wedge as the labels show them: feature n (1..12) by the
// navigator's feature definition n-1; a position without a definition
// leaves its label as it is.
void showFeatures(const TNorvNav &nav, const TNorvSteps &steps, const QList<QPair<int, QLabel *>> &labels)
{
    TFSteps fSteps;
    CalcFSteps(steps, fSteps);
    for (const auto &[n, label] : labels) {
        const TConf *def = nav.GetFeatureDef(n - 1);
        if (def && label)
            label->setText(DensToStr(CalcFeature(def->ID, steps, fSteps)));
    }
}

} // namespace

void TNorvValuePages::SetDailyLabels()
{
    TNorvDaily *daily = m_nav->DailyRec();
    QList<QPair<int, QLabel *>> labels{{1, Label(QStringLiteral("DMinLabel"))}};
    const QList<int> pair = NorvFeaturePair(ActFeat());
    const char *const names[3] = {"EmpfLabel", "KontrastLabel", "Label112"};
    for (int i = 0; i < pair.size(); ++i)
        labels.append({pair[i], Label(QString::fromLatin1(names[i]))});
    showFeatures(*m_nav, daily->FVSteps(), labels);
    // No image contrast is computed for a daily test: the label shows that
    // there is no value.
    Label(QStringLiteral("BildKontrastLabel"))->setText(DensToStr(-1));
    Label(QStringLiteral("Diff1Label"))->setText(DensToStr(daily->AlSteps().ShownDiff(1)));
    Label(QStringLiteral("Diff2Label"))->setText(DensToStr(daily->AlSteps().ShownDiff(2)));
}

void TNorvValuePages::SetRefLabels()
{
    QList<QPair<int, QLabel *>> labels{{1, Label(QStringLiteral("RefDminLabel"))}};
    const QList<int> pair = NorvFeaturePair(ActFeat());
    const char *const names[3] = {"RefEmpfLabel", "RefKontrastLabel", "RefGradLabel"};
    for (int i = 0; i < pair.size(); ++i)
        labels.append({pair[i], Label(QString::fromLatin1(names[i]))});
    showFeatures(*m_nav, m_nav->MammoRec()->Ref21(), labels);
}

QString TNorvValuePages::RefCurveName() const
{
    return m_nav->MammoRec()->DisplayName() + GetLText(283);
}

void TNorvValuePages::ShowRefCurve()
{
    TNorvMammo *unit = m_nav->MammoRec();
    const QString name = RefCurveName();
    m_refCurve->SetStepData(unit->Ref21(), name);
    m_dailyCurve->DeleteCurve(0);
    m_dailyCurve->AddCurve(unit->Ref21(), name);
}

void TNorvValuePages::ShowRefAlCurve()
{
    TNorvAlSteps &steps = m_nav->MammoRec()->GetCalcRefSteps();
    const QString name = RefCurveName();
    m_refAlCurve->SetAlStepData(steps, name);
    m_dailyAlCurve->DeleteCurve(0);
    m_dailyAlCurve->AddCurve(steps, name);
}

void TNorvValuePages::ShowDailyCurve(const QString &title)
{
    TNorvDaily *daily = m_nav->DailyRec();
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
