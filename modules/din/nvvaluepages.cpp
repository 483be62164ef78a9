// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvvaluepages.h"

#include "mammoprocpage.h"
#include "normeltglobals.h"
#include "nvcalc.h"
#include "nvcurves.h"
#include "nvnav.h"
#include "nvprocs.h"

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
// Conversions

double NorvTextToFloat(const QString &text, double fallback)
{
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(v) ? v : fallback;
}

int32_t NorvTextToInt(const QString &text, int32_t fallback)
{
    bool ok = false;
    const int32_t v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

int32_t NorvKorrTextToHundredths(const QString &text)
{
    constexpr int32_t none = -32000;
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t.remove(0, 1);
    }
    const QString sep = QLocale().decimalPoint();
    const int at = t.indexOf(sep);
    const QString whole = at < 0 ? t : t.left(at);
    const QString fraction = at < 0 ? QString() : t.mid(at + sep.size());
    if (whole.isEmpty() && fraction.isEmpty())
        return none;
    int64_t value = 0;
    for (QChar c : whole) {
        if (c < u'0' || c > u'9')
            return none;
        value = value * 10 + (c.unicode() - u'0');
        if (value > 1000000)
            return none;
    }
    for (int i = 0; i < fraction.size(); ++i) {
        const QChar c = fraction.at(i);
        if (c < u'0' || c > u'9')
            return none;
        if (i < 2)
            value = value * 10 + (c.unicode() - u'0');
    }
    // Fewer than two decimals typed: scale up to hundredths.
    for (int i = int(fraction.size()); i < 2; ++i)
        value *= 10;
    return int32_t(negative ? -value : value);
}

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

// An edit of one value, its keys filtered by kind. It never gets narrower
// than a signed density with room to spare, so that a crowded page scrolls
// rather than cutting the value off.
QLineEdit *valueEdit(QWidget *page, const QString &name, TQlKeyKind kind, QObject *keyFilter)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setProperty("nvKeyKind", int(kind));
    edit->installEventFilter(keyFilter);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00,000")) + 12);
    edit->setMaximumWidth(110);
    return edit;
}

} // namespace

QLineEdit *TNorvValuePages::AddEdit(QWidget *page, const QString &name, TQlKeyKind kind,
                                    void (TNorvValuePages::*handler)(QObject *))
{
    QLineEdit *edit = valueEdit(page, name, kind, this);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, handler] { (this->*handler)(edit); });
    return edit;
}

QLineEdit *TNorvValuePages::AddEdit(QWidget *page, const QString &name, TQlKeyKind kind,
                                    void (TNorvValuePages::*handler)())
{
    QLineEdit *edit = valueEdit(page, name, kind, this);
    connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    return edit;
}

bool TNorvValuePages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (edit && edit->property("nvKeyKind").isValid() && !key->text().isEmpty() &&
            !(key->modifiers() & Qt::ControlModifier)) {
            const QChar c = key->key() == Qt::Key_Backspace ? QChar(8) : key->text().at(0);
            if (c.isPrint() || c == QChar(8))
                if (!QlKeyAccepted(TQlKeyKind(edit->property("nvKeyKind").toInt()), edit->text(), c))
                    return true;
        }
    }
    return QObject::eventFilter(watched, event);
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
        put(Edit(QStringLiteral("ODRefEdit")), DensToStr(unit->ODRef()));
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
            {"MkEdit8", QlUnitNumberText(unit->KorrVon())},
            {"MkEdit10", QlUnitNumberText(unit->KorrBis())},
            {"MkEdit9", DensToStr(unit->KorrODVon())},
            {"MkEdit11", DensToStr(unit->KorrODBis())},
        };
        for (const auto &t : texts)
            put(Edit(QString::fromLatin1(t.name)), t.value);
        put(Memo(QStringLiteral("MkMemo1")), unit->Betreiber());
        putIndex(Combo(QStringLiteral("MkCombo2")), unit->AEC());
        putIndex(Combo(QStringLiteral("MkCombo3")), unit->AufnahmeSys());
        putIndex(Combo(QStringLiteral("MkCombo4")), unit->Taeglich());
        for (int i = 0; i < m_refStepEdits.size(); ++i)
            put(m_refStepEdits[i], DensToStr(unit->Ref21().GetSteps(i)));
        for (int i = 0; i < m_refK10Edits.size(); ++i)
            put(m_refK10Edits[i], DensToStr(unit->Ref4().GetSteps(i)));
        for (int i = 0; i < m_korrEdits.size(); ++i)
            put(m_korrEdits[i], QlSignedDensText(unit->GetKorrRelOD(i)));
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
    set("NomEdit1", DensToStr(nom->OD()));
    set("NomEdit2", QlMeasureText(nom->mAs(), 1));
    set("NomEdit3", QString::number(nom->KorrStufe()));
    set("NomEdit4", QString::number(nom->OrtsAuflSenk()));
    set("NomEdit5", QString::number(nom->OrtsAuflPar()));
    set("NomEdit13", QString::number(nom->KontrAufl()));
    set("kV120Edit", QString::number(nom->AbkV20()));
    set("kv140Edit", QString::number(nom->AbkV40()));
    set("kv160Edit", QString::number(nom->AbkV60()));
    set("kv260Edit", QString::number(nom->Ab2kV60()));
    set("Anode120Edit", nom->AbAnode20());
    set("Anode140Edit", nom->AbAnode40());
    set("Anode160Edit", nom->AbAnode60());
    set("Anode260Edit", nom->Ab2Anode60());
    set("Filter120Edit", nom->AbFilter20());
    set("Filter140Edit", nom->AbFilter40());
    set("Filter160Edit", nom->AbFilter60());
    set("Filter260Edit", nom->Ab2Filter60());
    const QLocale locale;
    set("KugelEditAL", locale.toString(nom->KugelnAL(), 'f', 1));
    set("KugelEditAR", locale.toString(nom->KugelnAR(), 'f', 1));
    set("KugelEditIL", locale.toString(nom->KugelnIL(), 'f', 1));
    set("KugelEditIR", locale.toString(nom->KugelnIR(), 'f', 1));
    set("NomDiff1Edit", DensToStr(nom->DiffD6D4()));
    set("NomDiff2Edit", DensToStr(nom->DiffD7D4()));
    set("NomMoODEdit", DensToStr(nom->MoOD()));
    set("NomMomAsEdit", QlMeasureText(nom->MomAs(), 1));
    set("NomMoDosisEdit", QlMeasureText(nom->MoDosis(), 1));
    set("NomEdit7", DensToStr(nom->Target().GetFeatures(1)));
    set("NomEdit16", DensToStr(nom->Target().GetFeatures(2)));
    // A feature set the pages do not know leaves the pair as it is.
    const QList<int> pair = NorvFeaturePair(ActFeat());
    const char *const pairEdits[3] = {"NomEdit8", "NomEdit9", "NomEdit18"};
    for (int i = 0; i < pair.size(); ++i)
        set(pairEdits[i], DensToStr(nom->Target().GetFeatures(pair[i])));
}

void TNorvValuePages::SetDailyValues()
{
    SetDailyLabels();
    if (Busy())
        return;
    TNorvDaily *daily = m_nav->DailyRec();
    {
        TNoUpdate lock(daily);
        put(Edit(QStringLiteral("ODEdit")), DensToStr(daily->OD()));
        put(Edit(QStringLiteral("ConditionEdit")), daily->Conditions());
        put(Edit(QStringLiteral("mAsEdit")),
            daily->mAs() >= 0 ? QLocale().toString(daily->mAs(), 'f', 1) : QStringLiteral("*"));
        for (int i = 0; i < m_stepEdits.size(); ++i)
            put(m_stepEdits[i], DensToStr(daily->FVSteps().GetSteps(i)));
        for (int i = 0; i < m_k10Edits.size(); ++i)
            put(m_k10Edits[i], DensToStr(daily->AlSteps().GetSteps(i)));
        put(Edit(QStringLiteral("KorrStufeEdit")), QString::number(daily->KorrStufe()));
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
        put(m_wk10Edits[i], DensToStr(weekly->AlSteps().GetSteps(i)));
    put(Edit(QStringLiteral("WODEdit")), DensToStr(weekly->OD()));
    put(Edit(QStringLiteral("WOD20Edit")), DensToStr(weekly->Komp20OD()));
    put(Edit(QStringLiteral("WOD40Edit")), DensToStr(weekly->Komp40OD()));
    put(Edit(QStringLiteral("WOD60Edit")), DensToStr(weekly->Komp60OD()));
    put(Edit(QStringLiteral("WOD260Edit")), DensToStr(weekly->Komp260OD()));
    put(Edit(QStringLiteral("WmAsEdit")), QlMeasureText(weekly->mAs(), 1));
    put(Edit(QStringLiteral("WOSEdit")), QlCountText(weekly->OrtsAuflSenk()));
    put(Edit(QStringLiteral("WOPEdit")), QlCountText(weekly->OrtsAuflPar()));
    put(Edit(QStringLiteral("WKontrAuflEdit")), QlCountText(weekly->KontrAufl()));
}

void TNorvValuePages::SetMonthlyValues()
{
    if (Busy())
        return;
    TNorvMonthly *monthly = m_nav->MonthlyRec();
    TNoUpdate lock(monthly);
    put(Memo(QStringLiteral("MoBemerkMemo")), monthly->Bemerkung());
    putIndex(Combo(QStringLiteral("MoSichtCombo")), monthly->SichtFunktion());
    put(Edit(QStringLiteral("MoODEdit")), DensToStr(monthly->OD()));
    put(Edit(QStringLiteral("MomAsEdit")), QLocale().toString(monthly->mAs(), 'f', 1));
    put(Edit(QStringLiteral("MoDosisEdit")), QLocale().toString(monthly->Dosis(), 'f', 1));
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
