// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkvaluepages.h"

#include "mammovaluetext.h"

#include "vkcalc.h"
#include "vkeditdialogs.h"
#include "vknav.h"
#include "varmeltglobals.h"
#include "vkprocs.h"
#include "vkrecords.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace Varm {

namespace {

using TNoUpdate = TQlFillLock;

void put(QLineEdit *edit, const QString &text)
{
    QlPutText(edit, text);
}

void putDens(QLineEdit *edit, int value)
{
    put(edit, DensToStr(value));
}

int dens(const QLineEdit *edit)
{
    return StrToDens(edit->text());
}

// The pages' captions by their text numbers; the German text stands until
// the module's texts are loaded.
struct TCaption
{
    int id;
    const char *german;
};
const TCaption Captions[] = {
    {11800, "OD"},
    {11801, "mAs"},
    {11802, "Bedingungen"},
    {11803, "Korrekturstufe"},
    {11804, "Temperatur"},
    {11805, "Bildkontrast"},
    {11806, "Linienpaare horizontal"},
    {11807, "Linienpaare vertikal"},
    {11808, "Punkte"},
    {11809, "Hochkontrast Auflösung"},
    {11810, "Hochkontrast vertikal"},
    {11811, "Niedrigkontrast Details"},
    {11812, "Nutzstrahlenfeld"},
    {11813, "Dichte Stufe 21"},
    {11814, "Stufe"},
    {11815, "Hochkontrast"},
    {11816, "Nutzfeld"},
    {11817, "Name"},
    {11818, "Hersteller"},
    {11819, "Modell"},
    {11820, "Seriennummer"},
    {11821, "Röhrenspannung"},
    {11822, "Prüfkörper"},
    {11823, "Kassette"},
    {11824, "Folie"},
    {11825, "Film"},
    {11826, "Korrektur von"},
    {11827, "Korrektur bis"},
    {11828, "OD von"},
    {11829, "OD bis"},
    {11830, "Betreiber"},
    {11831, "Standard-Entwicklungsmaschine"},
    {11832, "Belichtungsautomatik"},
    {11833, "Aufnahmesystem"},
    {11834, "10-Stufenkeil messen?"},
    {11835, "Korrekturtabelle"},
    {11836, "Ja"},
    {11837, "Nein"},
    {11838, "mAs 20 mm"},
    {11839, "mAs 45 mm"},
    {11840, "mAs 65 mm"},
    {11841, "OD 20 mm"},
    {11842, "OD 45 mm"},
    {11843, "OD 65 mm"},
    {11844, "Dmin"},
    {11845, "Täglich"},
    {11846, "Wöchentlich"},
};

int captionId(const QString &german)
{
    for (const TCaption &c : Captions)
        if (german == QString::fromUtf8(c.german))
            return c.id;
    return 0;
}

QString text(const char *german)
{
    const QString g = QString::fromUtf8(german);
    const int id = captionId(g);
    return id > 0 ? VKLText(id, g) : g;
}

// A caption with a text number is translated with the window; values and
// step numbers are no captions.
QLabel *caption(QWidget *page, const QString &name, const QString &german)
{
    const int id = captionId(german);
    auto *label = new QLabel(id > 0 ? VKLText(id, german) : german, page);
    label->setObjectName(name);
    if (id > 0)
        label->setProperty("tag", id);
    return label;
}

// The row label texts of the displayed-feature settings.
const int PairTexts[4][3] = {{333, 334, 0}, {335, 336, 0}, {337, 338, 0}, {472, 473, 474}};
const char *PairGerman[4][3] = {{"LE", "LK", ""},
                                {"Empfindlichkeitsindex", "Kontrastindex", ""},
                                {"relative Empfindlichkeit", "mittlerer Gradient", ""},
                                {"Speed", "mittlerer Gradient (Mgrad)", "mittlerer Gradient (Grad 1,2)"}};

int roundHalfEven(double v)
{
    return int(std::nearbyint(v));   // the default rounding mode rounds halves to even
}

} // namespace

// ---------------------------------------------------------------- helpers

bool VKKeyAccepted(TVKKeyKind kind, const QString &text, QChar key)
{
    switch (kind) {
    case TVKKeyKind::Int:
        return QlKeyAccepted(TQlKeyKind::DigitsOrStar, text, key);
    case TVKKeyKind::Float:
        return QlKeyAccepted(TQlKeyKind::Float, text, key);
    case TVKKeyKind::Korr:
        return QlKeyAccepted(TQlKeyKind::SignedFloat, text, key);
    case TVKKeyKind::KorrStufe:
        return QlKeyAccepted(TQlKeyKind::Signed, text, key);
    }
    return false;
}

QString VKIntText(int value)
{
    return QlCountText(value);
}

QString VKMaskText(double value, int decimals)
{
    return QlMeasureText(value, decimals);
}

QString VKKorrRangeText(double value)
{
    return QlUnitNumberText(value);
}

QString VKKorrCellText(int value)
{
    return QlSignedDensText(value);
}

double VKTextToFloat(const QString &text, double fallback)
{
    bool ok = false;
    const QString t = text.trimmed();
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    return ok && std::isfinite(v) ? v : fallback;
}

double VKTextToDecimal(const QString &text, double fallback)
{
    int hundredths = 0;
    return VKTextToHundredths(text, hundredths) ? hundredths / 100.0 : fallback;
}

int VKTextToTenths(const QString &text, int fallback)
{
    int hundredths = 0;
    return VKTextToHundredths(text, hundredths) ? hundredths / 10 : fallback;
}

int VKTextToInt(const QString &text, int fallback)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

QList<int> VKFeaturePositions(int actFeat)
{
    switch (actFeat) {
    case 1: return {1, 8, 9};
    case 2: return {1, 5, 6};
    case 3: return {1, 10, 11, 12};
    default: return {1, 3, 4};
    }
}

// ---------------------------------------------------------------- pages

TVKValuePages::TVKValuePages(QObject *parent) : QObject(parent)
{
    BuildDaily();
    BuildWeekly();
    BuildNom();
    BuildMammo();
    BuildRef();
    SetFeatureLabels();
}

TVKValuePages::~TVKValuePages()
{
    // Pages the window did not take in are ours.
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(),
                          m_refPage.data()})
        if (page && !page->parent())
            delete page;
}

QLineEdit *TVKValuePages::AddEdit(QWidget *page, const QString &name, void (TVKValuePages::*handler)())
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    return edit;
}

void TVKValuePages::SetKeyKind(QLineEdit *edit, TVKKeyKind kind)
{
    edit->setProperty("vkKeyKind", int(kind));
    edit->installEventFilter(this);
}

bool TVKValuePages::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        if (edit && !key->text().isEmpty() && !(key->modifiers() & Qt::ControlModifier)) {
            const QChar c = key->key() == Qt::Key_Backspace ? QChar(8) : key->text().at(0);
            if (!VKKeyAccepted(TVKKeyKind(edit->property("vkKeyKind").toInt()), edit->text(), c))
                return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

QLineEdit *TVKValuePages::Edit(const QString &name) const
{
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(), m_refPage.data()})
        if (page)
            if (auto *e = page->findChild<QLineEdit *>(name))
                return e;
    return nullptr;
}

QLabel *TVKValuePages::Label(const QString &name) const
{
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(), m_refPage.data()})
        if (page)
            if (auto *l = page->findChild<QLabel *>(name))
                return l;
    return nullptr;
}

QComboBox *TVKValuePages::Combo(const QString &name) const
{
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(), m_refPage.data()})
        if (page)
            if (auto *c = page->findChild<QComboBox *>(name))
                return c;
    return nullptr;
}

void TVKValuePages::BuildDaily()
{
    m_dailyPage = new QWidget;
    m_dailyPage->setObjectName(QStringLiteral("DailyValuesPanel"));
    auto *g = new QGridLayout(m_dailyPage);
    g->addWidget(caption(m_dailyPage, QStringLiteral("DailyMammoLabel"), {}), 0, 0, 4, 2);
    for (int i = 0; i < 22; ++i) {
        g->addWidget(caption(m_dailyPage, QStringLiteral("DailyStepCaption%1").arg(i + 1),
                             i == 0 ? QStringLiteral("Dmin") : QString::number(i)),
                     i, 2);
        QLineEdit *e = AddEdit(m_dailyPage, QStringLiteral("StepEdit%1").arg(i + 1), &TVKValuePages::S21EditChange);
        m_stepEdits.append(e);
        g->addWidget(e, i, 3);
    }
    for (int i = 0; i < 10; ++i) {
        QLineEdit *e = AddEdit(m_dailyPage, QStringLiteral("K10Edit%1").arg(i + 1), &TVKValuePages::S10EditChange);
        m_k10Edits.append(e);
        g->addWidget(e, i, 4);
    }
    int r = 4;
    auto row = [&](const char *name, const char *german, TVKKeyKind kind, bool filtered) {
        g->addWidget(caption(m_dailyPage, QString::fromLatin1(name).replace(QLatin1String("Edit"), QLatin1String("Caption")),
                             QString::fromUtf8(german)),
                     r, 0);
        QLineEdit *e = AddEdit(m_dailyPage, QString::fromLatin1(name), &TVKValuePages::DailyEditChange);
        if (filtered)
            SetKeyKind(e, kind);
        g->addWidget(e, r++, 1);
        return e;
    };
    row("ODEdit", "OD", TVKKeyKind::Float, false);
    row("mAsEdit", "mAs", TVKKeyKind::Float, true);
    row("ConditionEdit", "Bedingungen", TVKKeyKind::Float, false)->setMaximumWidth(QWIDGETSIZE_MAX);
    row("KorrStufeEdit", "Korrekturstufe", TVKKeyKind::KorrStufe, true);
    row("TempEdit", "Temperatur", TVKKeyKind::Float, false);
    m_emDaily = new QComboBox(m_dailyPage);
    m_emDaily->setObjectName(QStringLiteral("EMDailyCombo"));
    connect(m_emDaily, &QComboBox::currentIndexChanged, this, [this] {
        if (m_nav && !m_nav->DailyRec()->NoUpdate() && m_emDaily->currentIndex() >= 0)
            m_nav->DailyRec()->SetEntwMasch(m_emDaily->currentData().toInt());
    });
    g->addWidget(m_emDaily, r++, 1);
    const char *labels[] = {"Label69", "Label70", "Label111"};
    const char *values[] = {"EmpfLabel", "KontrastLabel", "Label112"};
    g->addWidget(caption(m_dailyPage, QStringLiteral("DMinCaption"), QStringLiteral("Dmin")), r, 0);
    g->addWidget(caption(m_dailyPage, QStringLiteral("DMinLabel"), DensToStr(-1)), r++, 1);
    for (int i = 0; i < 3; ++i) {
        g->addWidget(caption(m_dailyPage, QString::fromLatin1(labels[i]), {}), r, 0);
        g->addWidget(caption(m_dailyPage, QString::fromLatin1(values[i]), DensToStr(-1)), r++, 1);
    }
    g->addWidget(caption(m_dailyPage, QStringLiteral("BildKontrastCaption"), QStringLiteral("Bildkontrast")), r, 0);
    g->addWidget(caption(m_dailyPage, QStringLiteral("BildKontrastLabel"), DensToStr(-1)), r++, 1);
}

void TVKValuePages::BuildWeekly()
{
    m_weeklyPage = new QWidget;
    m_weeklyPage->setObjectName(QStringLiteral("WeeklyValuesPanel"));
    auto *g = new QGridLayout(m_weeklyPage);
    for (int i = 0; i < 10; ++i) {
        QLineEdit *e = AddEdit(m_weeklyPage, QStringLiteral("WK10Edit%1").arg(i + 1), &TVKValuePages::S10EditChange);
        m_wk10Edits.append(e);
        g->addWidget(e, i, 4);
    }
    const struct { const char *name, *german; int kind; } rows[] = {
        {"OD20Edit", "OD 20 mm", -1}, {"OD45Edit", "OD 45 mm", -1}, {"OD65Edit", "OD 65 mm", -1},
        {"mAs20Edit", "mAs 20 mm", 1}, {"mAs45Edit", "mAs 45 mm", 1}, {"mAs65Edit", "mAs 65 mm", 1},
        {"HorzEdit", "Linienpaare horizontal", 0}, {"VertEdit", "Linienpaare vertikal", 0},
        {"PunktEdit", "Punkte", 0}, {"HKAuflEdit", "Hochkontrast Auflösung", 0},
        {"HKVertEdit", "Hochkontrast vertikal", 0}, {"NKDetailsEdit", "Niedrigkontrast Details", 0},
        {"NutzstrahlenEdit", "Nutzstrahlenfeld", 1}};
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(caption(m_weeklyPage, QStringLiteral("WCaption%1").arg(r), QString::fromUtf8(row.german)), r, 0);
        QLineEdit *e = AddEdit(m_weeklyPage, QString::fromLatin1(row.name), &TVKValuePages::WeeklyEditChange);
        if (row.kind >= 0)
            SetKeyKind(e, row.kind == 0 ? TVKKeyKind::Int : TVKKeyKind::Float);
        g->addWidget(e, r++, 1);
    }
    g->addWidget(caption(m_weeklyPage, QStringLiteral("WKontrastCaption"), QStringLiteral("Bildkontrast")), r, 0);
    g->addWidget(caption(m_weeklyPage, QStringLiteral("WKontrastLabel"), DensToStr(-1)), r, 1);
}

void TVKValuePages::BuildNom()
{
    m_nomPage = new QWidget;
    m_nomPage->setObjectName(QStringLiteral("NomValuesPanel"));
    auto *g = new QGridLayout(m_nomPage);
    const struct { const char *name, *german; int kind; } rows[] = {
        {"NomEdit1", "OD", -1}, {"NomEdit2", "mAs", 1}, {"NomEdit3", "Bildkontrast", 1},
        {"NomEdit4", "OD 20 mm", -1}, {"NomEdit5", "OD 45 mm", -1}, {"NomEdit6", "OD 65 mm", -1},
        {"NomEdit7", "Dmin", -1}, {"NomEdit16", "Dichte Stufe 21", -1},
        {"NomEdit8", "", -1}, {"NomEdit9", "", -1}, {"NomEdit18", "", -1},
        {"FStep11Edit", "Stufe", 0}, {"FStep21Edit", "Stufe", 0}, {"FStep22Edit", "Stufe", 0},
        {"NomEdit10", "Linienpaare horizontal", 0}, {"NomEdit11", "Linienpaare vertikal", 0},
        {"NomEdit12", "Punkte", 0}, {"NomEdit13", "Hochkontrast", 0}, {"NomEdit17", "Hochkontrast vertikal", 0},
        {"NomEdit14", "Niedrigkontrast Details", 0}, {"NomEdit15", "Nutzfeld", 1}};
    int r = 0;
    for (const auto &row : rows) {
        QString capName = QStringLiteral("NomCaption%1").arg(r);
        if (r == 8) capName = QStringLiteral("Label45");
        if (r == 9) capName = QStringLiteral("Label46");
        if (r == 10) capName = QStringLiteral("Label110");
        g->addWidget(caption(m_nomPage, capName, QString::fromUtf8(row.german)), r, 0);
        QLineEdit *e = AddEdit(m_nomPage, QString::fromLatin1(row.name), &TVKValuePages::NomEditChange);
        if (row.kind >= 0)
            SetKeyKind(e, row.kind == 0 ? TVKKeyKind::Int : TVKKeyKind::Float);
        g->addWidget(e, r++, 1);
    }
    auto *fvNom = new QPushButton(VKLText(11848, QStringLiteral("Werte aus FV übernehmen")), m_nomPage);
    fvNom->setObjectName(QStringLiteral("FVNomButton"));
    fvNom->setProperty("tag", 11848);
    fvNom->setVisible(false);
    connect(fvNom, &QPushButton::clicked, this, [this] {
        if (m_onFVNom)
            m_onFVNom();
    });
    g->addWidget(fvNom, r, 0, 1, 2);
    // The edits stand next to their captions and the rows at the top,
    // whatever rows are hidden.
    g->setColumnStretch(2, 1);
    g->setRowStretch(r + 1, 1);
}

void TVKValuePages::UpdateFVNomButton()
{
    auto *button = m_nomPage ? m_nomPage->findChild<QPushButton *>(QStringLiteral("FVNomButton")) : nullptr;
    if (!button || !m_nav)
        return;
    const TVKMammo *unit = m_nav->MammoRec();
    button->setVisible(FVLoaded && unit->IsValid() && unit->CurrentEM() && unit->CurrentEM()->FVConfID() > -1);
}

void TVKValuePages::BuildMammo()
{
    m_mammoPage = new QWidget;
    m_mammoPage->setObjectName(QStringLiteral("MammoValuesPanel"));
    auto *g = new QGridLayout(m_mammoPage);
    const struct { const char *name, *german; } rows[] = {
        {"MkEdit1", "Name"}, {"MkEdit2", "Hersteller"}, {"MkEdit3", "Modell"}, {"MkEdit4", "Seriennummer"},
        {"MkEdit5", "Röhrenspannung"}, {"MkEdit7", "Prüfkörper"}, {"MkEdit12", "Kassette"},
        {"MkEdit13", "Folie"}, {"MkEdit14", "Film"}, {"MkEdit8", "Korrektur von"}, {"MkEdit10", "Korrektur bis"},
        {"MkEdit9", "OD von"}, {"MkEdit11", "OD bis"}};
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(caption(m_mammoPage, QStringLiteral("MkCaption%1").arg(r), QString::fromUtf8(row.german)), r, 0);
        QLineEdit *e = AddEdit(m_mammoPage, QString::fromLatin1(row.name), &TVKValuePages::MammoEditChange);
        // Names and descriptions are read whole; only numbers stay narrow.
        if (r < 9) {
            e->setMaximumWidth(QWIDGETSIZE_MAX);
            e->setMinimumWidth(320);
        }
        g->addWidget(e, r++, 1);
    }
    g->addWidget(caption(m_mammoPage, QStringLiteral("MkOperatorCaption"), QStringLiteral("Betreiber")), r, 0);
    m_operator = new QPlainTextEdit(m_mammoPage);
    m_operator->setObjectName(QStringLiteral("MkMemo1"));
    m_operator->setMaximumHeight(60);
    connect(m_operator, &QPlainTextEdit::textChanged, this, [this] { MammoEditChange(); });
    g->addWidget(m_operator, r++, 1);
    const struct { const char *name, *german; QStringList items; } combos[] = {
        {"MkCombo1", "Standard-Entwicklungsmaschine", {}},
        {"MkCombo2", "Belichtungsautomatik", {VKLText(140, QStringLiteral("Ja")), VKLText(141, QStringLiteral("Nein"))}},
        {"MkCombo3", "Aufnahmesystem", {text("Kassette"), text("Folie")}},
        {"MkCombo4", "10-Stufenkeil messen?", {VKLText(450, QStringLiteral("Ja")), VKLText(451, QStringLiteral("Nein"))}}};
    for (const auto &c : combos) {
        auto *label = caption(m_mammoPage, QStringLiteral("MkComboCaption%1").arg(r), QString::fromUtf8(c.german));
        auto *combo = new QComboBox(m_mammoPage);
        combo->setObjectName(QString::fromLatin1(c.name));
        combo->addItems(c.items);
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { MammoEditChange(); });
        m_unitCombos.append(combo);
        g->addWidget(label, r, 0);
        g->addWidget(combo, r++, 1);
        if (QLatin1String(c.name) == QLatin1String("MkCombo3")) {
            label->setVisible(false);
            combo->setVisible(false);
        }
    }
    m_mkCombo1 = m_unitCombos.first();
    g->addWidget(caption(m_mammoPage, QStringLiteral("KorrCaption"), QStringLiteral("Korrekturtabelle")), r++, 0);
    for (int i = 0; i < 9; ++i) {
        g->addWidget(caption(m_mammoPage, QStringLiteral("KorrStepCaption%1").arg(i + 1), QString::number(i - 4)), r + i, 0);
        QLineEdit *e = AddEdit(m_mammoPage, QStringLiteral("KorrEdit%1").arg(i + 1), &TVKValuePages::KorrEditChange);
        SetKeyKind(e, TVKKeyKind::Korr);
        if (i == 4) {
            e->setEnabled(false);
            e->setReadOnly(true);
        }
        m_korrEdits.append(e);
        g->addWidget(e, r + i, 1);
    }
}

void TVKValuePages::BuildRef()
{
    m_refPage = new QWidget;
    m_refPage->setObjectName(QStringLiteral("RefValuesPanel"));
    auto *g = new QGridLayout(m_refPage);
    for (int i = 0; i < 22; ++i) {
        QLineEdit *e = AddEdit(m_refPage, QStringLiteral("MStufenEdit%1").arg(i + 1), &TVKValuePages::MS21EditChange);
        m_mStufenEdits.append(e);
        g->addWidget(e, i % 11, 2 + i / 11);
    }
    for (int i = 0; i < 10; ++i) {
        QLineEdit *e = AddEdit(m_refPage, QStringLiteral("MK10Edit%1").arg(i + 1), &TVKValuePages::MS10EditChange);
        m_mk10Edits.append(e);
        g->addWidget(e, i, 4);
    }
    const char *labels[] = {"RefDminCaption", "Label114", "Label120", "Label115", "RefBildkontrastCaption"};
    const char *values[] = {"RefDminLabel", "RefEmpfLabel", "RefKontrastLabel", "RefGradLabel", "RefBildkontrastLabel"};
    for (int i = 0; i < 5; ++i) {
        g->addWidget(caption(m_refPage, QString::fromLatin1(labels[i]),
                             i == 0 ? QStringLiteral("Dmin") : i == 4 ? QStringLiteral("Bildkontrast") : QString()),
                     i, 0);
        g->addWidget(caption(m_refPage, QString::fromLatin1(values[i]), DensToStr(-1)), i, 1);
    }
}

int TVKValuePages::ActFeat() const
{
    return m_nav ? std::clamp(m_nav->MammoRec()->ActFeat(), 0, 3) : 0;
}

// ---------------------------------------------------------------- filling

void TVKValuePages::SetFeatureLabels()
{
    const int a = ActFeat();
    const QStringList groups[] = {{QStringLiteral("Label45"), QStringLiteral("Label46"), QStringLiteral("Label110")},
                                  {QStringLiteral("Label69"), QStringLiteral("Label70"), QStringLiteral("Label111")},
                                  {QStringLiteral("Label114"), QStringLiteral("Label120"), QStringLiteral("Label115")}};
    for (const QStringList &names : groups)
        for (int i = 0; i < 3; ++i) {
            QLabel *l = Label(names[i]);
            if (PairTexts[a][i] > 0) {
                l->setProperty("tag", PairTexts[a][i]);
                l->setText(VKLText(PairTexts[a][i], QString::fromUtf8(PairGerman[a][i])));
            }
            if (i == 2)
                l->setVisible(a == 3);
        }
    for (const char *n : {"NomEdit18", "Label112", "RefGradLabel"}) {
        if (QLineEdit *e = Edit(QString::fromLatin1(n)))
            e->setVisible(a == 3);
        else if (QLabel *l = Label(QString::fromLatin1(n)))
            l->setVisible(a == 3);
    }
    // The fixed key steps and their captions show only for the features
    // that use them.
    for (const char *n : {"FStep11Edit", "FStep21Edit", "FStep22Edit"})
        Edit(QString::fromLatin1(n))->setVisible(a == 1);
    for (int row = 11; row <= 13; ++row)
        Label(QStringLiteral("NomCaption%1").arg(row))->setVisible(a == 1);
}

void TVKValuePages::TranslateChoices()
{
    const struct { int combo, yes, no; } choices[] = {{1, 140, 141}, {3, 450, 451}};
    for (const auto &c : choices) {
        QComboBox *combo = m_unitCombos[c.combo];
        const QSignalBlocker block(combo);
        const int index = combo->currentIndex();
        combo->clear();
        combo->addItems({VKLText(c.yes, QStringLiteral("Ja")), VKLText(c.no, QStringLiteral("Nein"))});
        combo->setCurrentIndex(index);
    }
}

QString TVKValuePages::FeatureText(int pos, const TVKSteps &steps, bool useFixed) const
{
    const TConf *def = m_nav->GetFeatureDef(pos - 1);
    if (!def)
        return {};
    TVKKeySteps keys{};
    const auto &fixed = m_nav->NomRec()->FixedSteps();
    if (useFixed && def->FS > 0 && 2 * pos < int(fixed.size()) && fixed[size_t(2 * pos)] >= 0) {
        for (size_t i = 0; i < keys.size() && i < fixed.size(); ++i)
            keys[i] = fixed[i];
    } else {
        CalcFSteps(steps, keys);
    }
    return DensToStr(CalcFeature(def->ID, steps, keys, 0));
}

void TVKValuePages::SetDailyLabels()
{
    if (!m_nav)
        return;
    const TVKDaily *daily = m_nav->DailyRec();
    const QList<int> pos = VKFeaturePositions(ActFeat());
    const char *targets[] = {"DMinLabel", "EmpfLabel", "KontrastLabel", "Label112"};
    for (int i = 0; i < pos.size(); ++i) {
        const QString t = FeatureText(pos[i], daily->FVSteps(), true);
        if (!t.isNull())
            Label(QString::fromLatin1(targets[i]))->setText(t);
    }
    Label(QStringLiteral("BildKontrastLabel"))
        ->setText(DensToStr(roundHalfEven(daily->AlSteps().BildkontrastNeu(daily->FVSteps()) * 100.0)));
}

void TVKValuePages::SetRefLabels()
{
    if (!m_nav)
        return;
    const TVKMammo *mammo = m_nav->MammoRec();
    const QList<int> pos = VKFeaturePositions(ActFeat());
    const char *targets[] = {"RefDminLabel", "RefEmpfLabel", "RefKontrastLabel", "RefGradLabel"};
    for (int i = 0; i < pos.size(); ++i) {
        const QString t = FeatureText(pos[i], mammo->Ref21(), false);
        if (!t.isNull())
            Label(QString::fromLatin1(targets[i]))->setText(t);
    }
    Label(QStringLiteral("RefBildkontrastLabel"))
        ->setText(DensToStr(roundHalfEven(mammo->Ref10().BildkontrastNeu(mammo->Ref21()) * 100.0)));
}

void TVKValuePages::SetMammoValues()
{
    if (!m_nav)
        return;
    TVKMammo *m = m_nav->MammoRec();
    m_mammoPage->setEnabled(m->IsValid());
    m_refPage->setEnabled(m->IsValid());
    if (Busy())
        return;
    TNoUpdate quiet(m);
    const QSignalBlocker b1(m_operator), b2(m_mkCombo1);
    Label(QStringLiteral("DailyMammoLabel"))
        ->setText(QStringList{m->DisplayName(), m->Hersteller(), m->Modell(), m->SN()}.join(QLatin1Char('\n')));
    put(Edit(QStringLiteral("MkEdit1")), m->Name());
    m_operator->setPlainText(m->Betreiber());
    put(Edit(QStringLiteral("MkEdit2")), m->Hersteller());
    put(Edit(QStringLiteral("MkEdit3")), m->Modell());
    put(Edit(QStringLiteral("MkEdit4")), m->SN());
    put(Edit(QStringLiteral("MkEdit5")), m->KV());
    put(Edit(QStringLiteral("MkEdit7")), m->Pruefkoerper());
    put(Edit(QStringLiteral("MkEdit12")), m->ASysKassette());
    put(Edit(QStringLiteral("MkEdit13")), m->ASysFolie());
    put(Edit(QStringLiteral("MkEdit14")), m->ASysFilm());
    const int combos[] = {m->AEC(), m->AufnahmeSys(), m->Taeglich()};
    for (int i = 0; i < 3; ++i) {
        const QSignalBlocker b(m_unitCombos[i + 1]);
        m_unitCombos[i + 1]->setCurrentIndex(combos[i]);
    }
    put(Edit(QStringLiteral("MkEdit8")), VKKorrRangeText(m->KorrVon()));
    put(Edit(QStringLiteral("MkEdit10")), VKKorrRangeText(m->KorrBis()));
    putDens(Edit(QStringLiteral("MkEdit9")), m->KorrODVon());
    putDens(Edit(QStringLiteral("MkEdit11")), m->KorrODBis());
    // The processor lists: the standard processor is the last with its id.
    const QSignalBlocker b3(m_emDaily);
    m_emDaily->clear();
    m_mkCombo1->clear();
    int std = -1;
    for (const auto &em : m->EMList()) {
        m_emDaily->addItem(em->DisplayName(), em->ID());
        m_mkCombo1->addItem(em->DisplayName(), em->ID());
        if (em->ID() == m->StdEntw())
            std = m_mkCombo1->count() - 1;
    }
    if (std >= 0)
        m_mkCombo1->setCurrentIndex(std);
    for (int i = 0; i < 22; ++i)
        putDens(m_mStufenEdits[i], m->Ref21().GetSteps(i));
    for (int i = 0; i < 10; ++i)
        putDens(m_mk10Edits[i], m->Ref10().GetSteps(i));
    SetRefLabels();
    for (QLineEdit *e : std::as_const(m_k10Edits))
        e->setEnabled(m->Taeglich() == 0);
    for (int i = 0; i < 9; ++i)
        put(m_korrEdits[i], VKKorrCellText(m->KorrRelOD()[size_t(i)]));
}

void TVKValuePages::SetNomValues()
{
    if (!m_nav)
        return;
    TVKNom *n = m_nav->NomRec();
    m_nomPage->setEnabled(n->IsValid());
    if (Busy())
        return;
    TNoUpdate quiet(n);
    putDens(Edit(QStringLiteral("NomEdit1")), n->OD());
    put(Edit(QStringLiteral("NomEdit2")), VKMaskText(n->mAs(), 1));
    putDens(Edit(QStringLiteral("NomEdit3")), n->Bildkontrast());
    putDens(Edit(QStringLiteral("NomEdit4")), n->OD20());
    putDens(Edit(QStringLiteral("NomEdit5")), n->OD45());
    putDens(Edit(QStringLiteral("NomEdit6")), n->OD65());
    putDens(Edit(QStringLiteral("NomEdit7")), n->Target().GetFeatures(1));
    putDens(Edit(QStringLiteral("NomEdit16")), n->Target().GetFeatures(2));
    const QList<int> pos = VKFeaturePositions(ActFeat());
    putDens(Edit(QStringLiteral("NomEdit8")), n->Target().GetFeatures(pos[1]));
    putDens(Edit(QStringLiteral("NomEdit9")), n->Target().GetFeatures(pos[2]));
    if (pos.size() > 3)
        putDens(Edit(QStringLiteral("NomEdit18")), n->Target().GetFeatures(pos[3]));
    if (ActFeat() == 1) {
        put(Edit(QStringLiteral("FStep11Edit")), VKIntText(n->FixedSteps()[16]));
        put(Edit(QStringLiteral("FStep21Edit")), VKIntText(n->FixedSteps()[18]));
        put(Edit(QStringLiteral("FStep22Edit")), VKIntText(n->FixedSteps()[19]));
    }
    put(Edit(QStringLiteral("NomEdit10")), VKIntText(n->LKHorz()));
    put(Edit(QStringLiteral("NomEdit11")), VKIntText(n->LKVert()));
    put(Edit(QStringLiteral("NomEdit12")), VKIntText(n->LKPunkte()));
    put(Edit(QStringLiteral("NomEdit13")), VKIntText(n->HK()));
    put(Edit(QStringLiteral("NomEdit17")), VKIntText(n->HKvert()));
    put(Edit(QStringLiteral("NomEdit14")), VKIntText(n->NKDetails()));
    put(Edit(QStringLiteral("NomEdit15")), VKMaskText(n->Nutzfeld() < 0 ? -1.0 : n->Nutzfeld() / 10.0, 1));
    UpdateFVNomButton();
}

void TVKValuePages::SetDailyValues()
{
    if (!m_nav)
        return;
    TVKDaily *d = m_nav->DailyRec();
    m_dailyPage->setEnabled(d->IsValid());
    SetDailyLabels();
    if (Busy())
        return;
    {
        TNoUpdate quiet(d);
        putDens(Edit(QStringLiteral("ODEdit")), d->OD());
        put(Edit(QStringLiteral("ConditionEdit")), d->Conditions());
        put(Edit(QStringLiteral("mAsEdit")), d->mAs() >= 0 ? QLocale().toString(d->mAs(), 'f', 1) : QStringLiteral("*"));
        for (int i = 0; i < 22; ++i)
            putDens(m_stepEdits[i], d->FVSteps().GetSteps(i));
        for (int i = 0; i < 10; ++i)
            putDens(m_k10Edits[i], d->AlSteps().GetSteps(i));
        put(Edit(QStringLiteral("KorrStufeEdit")), QString::number(d->KorrStufe()));
        put(Edit(QStringLiteral("TempEdit")), d->Temp() < 0 ? QStringLiteral("*") : QLocale().toString(d->Temp(), 'f', 1));
    }
    const QSignalBlocker block(m_emDaily);
    m_emDaily->setCurrentIndex(-1);
    for (int i = 0; i < m_emDaily->count(); ++i)
        if (m_emDaily->itemData(i).toInt() == d->EntwMasch())
            m_emDaily->setCurrentIndex(i);
}

void TVKValuePages::SetWeeklyValues()
{
    if (!m_nav)
        return;
    TVKWeekly *w = m_nav->WeeklyRec();
    m_weeklyPage->setEnabled(w->IsValid());
    if (Busy())
        return;
    TNoUpdate quiet(w);
    for (int i = 0; i < 10; ++i)
        putDens(m_wk10Edits[i], w->AlSteps().GetSteps(i));
    const double k = w->GetBildkontrast();
    Label(QStringLiteral("WKontrastLabel"))->setText(VKMaskText(k, 2));
    putDens(Edit(QStringLiteral("OD20Edit")), w->OD20());
    putDens(Edit(QStringLiteral("OD45Edit")), w->OD45());
    putDens(Edit(QStringLiteral("OD65Edit")), w->OD65());
    put(Edit(QStringLiteral("mAs20Edit")), VKMaskText(w->mAs20(), 1));
    put(Edit(QStringLiteral("mAs45Edit")), VKMaskText(w->mAs45(), 1));
    put(Edit(QStringLiteral("mAs65Edit")), VKMaskText(w->mAs65(), 1));
    put(Edit(QStringLiteral("HorzEdit")), VKIntText(w->LKHorz()));
    put(Edit(QStringLiteral("VertEdit")), VKIntText(w->LKVert()));
    put(Edit(QStringLiteral("PunktEdit")), VKIntText(w->LKPunkte()));
    put(Edit(QStringLiteral("HKAuflEdit")), VKIntText(w->HKAufl()));
    put(Edit(QStringLiteral("HKVertEdit")), VKIntText(w->HKVert()));
    put(Edit(QStringLiteral("NKDetailsEdit")), VKIntText(w->NKSichtbarkeit()));
    put(Edit(QStringLiteral("NutzstrahlenEdit")),
        VKMaskText(w->Nutzstrahlenfeld() < 0 ? -1.0 : w->Nutzstrahlenfeld() / 10.0, 1));
}

// ---------------------------------------------------------------- typing

void TVKValuePages::S21EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    TVKDaily *d = m_nav ? m_nav->DailyRec() : nullptr;
    if (!e || !d || d->NoUpdate())
        return;
    if (m_onDailyEdited)
        m_onDailyEdited();
    d->FVSteps().SetSteps(int(m_stepEdits.indexOf(e)), dens(e));
    SetDailyLabels();
    if (m_onCurves)
        m_onCurves();
}

void TVKValuePages::S10EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    if (!e || !m_nav)
        return;
    const int daily = int(m_k10Edits.indexOf(e)), weekly = int(m_wk10Edits.indexOf(e));
    if (daily >= 0 && !m_nav->DailyRec()->NoUpdate()) {
        if (m_onDailyEdited)
            m_onDailyEdited();
        m_nav->DailyRec()->AlSteps().SetSteps(daily, dens(e));
    }
    if (weekly >= 0 && !m_nav->WeeklyRec()->NoUpdate()) {
        if (m_onWeeklyEdited)
            m_onWeeklyEdited();
        m_nav->WeeklyRec()->AlSteps().SetSteps(weekly, dens(e));
    }
    SetDailyLabels();
    if (m_onCurves)
        m_onCurves();
}

void TVKValuePages::DailyEditChange()
{
    TVKDaily *d = m_nav ? m_nav->DailyRec() : nullptr;
    if (!d || d->NoUpdate())
        return;
    if (m_onDailyEdited)
        m_onDailyEdited();
    const QString name = sender() ? sender()->objectName() : QString();
    const QString text = qobject_cast<QLineEdit *>(sender()) ? static_cast<QLineEdit *>(sender())->text() : QString();
    if (name == QLatin1String("ODEdit"))
        d->SetOD(StrToDens(text));
    else if (name == QLatin1String("mAsEdit"))
        d->SetmAs(VKTextToDecimal(text, -1.0));
    else if (name == QLatin1String("ConditionEdit"))
        d->SetConditions(text);
    else if (name == QLatin1String("KorrStufeEdit"))
        d->SetKorrStufe(VKTextToInt(text, 0));
    else if (name == QLatin1String("TempEdit"))
        d->SetTemp(VKTextToFloat(text, -1.0));
}

void TVKValuePages::WeeklyEditChange()
{
    TVKWeekly *w = m_nav ? m_nav->WeeklyRec() : nullptr;
    if (!w || w->NoUpdate())
        return;
    if (m_onWeeklyEdited)
        m_onWeeklyEdited();
    auto t = [this](const char *n) { return Edit(QString::fromLatin1(n))->text(); };
    for (int i = 0; i < 10; ++i)
        w->AlSteps().SetSteps(i, dens(m_wk10Edits[i]));
    w->SetOD20(StrToDens(t("OD20Edit")));
    w->SetOD45(StrToDens(t("OD45Edit")));
    w->SetOD65(StrToDens(t("OD65Edit")));
    w->SetmAs20(VKTextToDecimal(t("mAs20Edit"), -1.0));
    w->SetmAs45(VKTextToDecimal(t("mAs45Edit"), -1.0));
    w->SetmAs65(VKTextToDecimal(t("mAs65Edit"), -1.0));
    w->SetLKHorz(VKTextToInt(t("HorzEdit"), -1));
    w->SetLKVert(VKTextToInt(t("VertEdit"), -1));
    w->SetLKPunkte(VKTextToInt(t("PunktEdit"), -1));
    w->SetHKAufl(VKTextToInt(t("HKAuflEdit"), -1));
    w->SetHKVert(VKTextToInt(t("HKVertEdit"), -1));
    w->SetNKSichtbarkeit(VKTextToInt(t("NKDetailsEdit"), -1));
    w->SetNutzstrahlenfeld(VKTextToTenths(t("NutzstrahlenEdit"), -10));
}

void TVKValuePages::NomEditChange()
{
    TVKNom *n = m_nav ? m_nav->NomRec() : nullptr;
    if (!n || n->NoUpdate())
        return;
    if (m_onDailyEdited)
        m_onDailyEdited();
    if (m_onWeeklyEdited)
        m_onWeeklyEdited();
    auto t = [this](const char *name) { return Edit(QString::fromLatin1(name))->text(); };
    n->SetOD(StrToDens(t("NomEdit1")));
    n->SetmAs(VKTextToDecimal(t("NomEdit2"), -1.0));
    n->SetBildkontrast(StrToDens(t("NomEdit3")));
    n->SetOD20(StrToDens(t("NomEdit4")));
    n->SetOD45(StrToDens(t("NomEdit5")));
    n->SetOD65(StrToDens(t("NomEdit6")));
    n->Target().SetFeatures(1, StrToDens(t("NomEdit7")));
    n->Target().SetFeatures(2, StrToDens(t("NomEdit16")));
    const QList<int> pos = VKFeaturePositions(ActFeat());
    n->Target().SetFeatures(pos[1], StrToDens(t("NomEdit8")));
    n->Target().SetFeatures(pos[2], StrToDens(t("NomEdit9")));
    if (pos.size() > 3)
        n->Target().SetFeatures(pos[3], StrToDens(t("NomEdit18")));
    if (ActFeat() == 1) {
        TVKNom::FixedStepsArray fixed = n->FixedSteps();
        fixed[16] = int16_t(VKTextToInt(t("FStep11Edit"), -1));
        fixed[18] = int16_t(VKTextToInt(t("FStep21Edit"), -1));
        fixed[19] = int16_t(VKTextToInt(t("FStep22Edit"), -1));
        n->SetFixedSteps(fixed);
    }
    n->SetLKHorz(VKTextToInt(t("NomEdit10"), -1));
    n->SetLKVert(VKTextToInt(t("NomEdit11"), -1));
    n->SetLKPunkte(VKTextToInt(t("NomEdit12"), -1));
    n->SetHK(VKTextToInt(t("NomEdit13"), -1));
    n->SetHKvert(VKTextToInt(t("NomEdit17"), -1));
    n->SetNKDetails(VKTextToInt(t("NomEdit14"), -1));
    n->SetNutzfeld(VKTextToTenths(t("NomEdit15"), -10));
}

void TVKValuePages::MammoEditChange()
{
    TVKMammo *m = m_nav ? m_nav->MammoRec() : nullptr;
    if (!m || m->NoUpdate())
        return;
    auto t = [this](const char *name) { return Edit(QString::fromLatin1(name))->text(); };
    m->SetName(t("MkEdit1"));
    m->SetBetreiber(m_operator->toPlainText());
    m->SetHersteller(t("MkEdit2"));
    m->SetModell(t("MkEdit3"));
    m->SetSN(t("MkEdit4"));
    m->SetKV(t("MkEdit5"));
    m->SetPruefkoerper(t("MkEdit7"));
    m->SetASysKassette(t("MkEdit12"));
    m->SetASysFolie(t("MkEdit13"));
    m->SetASysFilm(t("MkEdit14"));
    m->SetAEC(m_unitCombos[1]->currentIndex());
    m->SetAufnahmeSys(m_unitCombos[2]->currentIndex());
    m->SetTaeglich(m_unitCombos[3]->currentIndex());
    if (m_mkCombo1->currentIndex() >= 0)
        m->SetStdEntw(m_mkCombo1->currentData().toInt());
    m->SetKorrVon(VKTextToFloat(t("MkEdit8"), VKNoFloat));
    m->SetKorrBis(VKTextToFloat(t("MkEdit10"), VKNoFloat));
    m->SetKorrODVon(StrToDens(t("MkEdit9")));
    m->SetKorrODBis(StrToDens(t("MkEdit11")));
    for (QLineEdit *e : std::as_const(m_k10Edits))
        e->setEnabled(m->Taeglich() == 0);
}

void TVKValuePages::KorrEditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    TVKMammo *m = m_nav ? m_nav->MammoRec() : nullptr;
    if (!e || !m || m->NoUpdate())
        return;
    // The hundredths as typed ("-0,57" is -57); an empty cell or text that
    // is no number is "no value", which the record keeps as empty.
    int hundredths = 0;
    if (!VKTextToHundredths(e->text(), hundredths) || hundredths < -30000)
        hundredths = -32000;
    m->SetKorrRelOD(int(m_korrEdits.indexOf(e)), hundredths);
}

void TVKValuePages::MS21EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    if (!e || !m_nav || !m_nav->MammoRec()->IsValid())
        return;
    m_nav->MammoRec()->Ref21().SetSteps(int(m_mStufenEdits.indexOf(e)), dens(e));
    SetRefLabels();
    if (m_onCurves)
        m_onCurves();
}

void TVKValuePages::MS10EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    if (!e || !m_nav || !m_nav->MammoRec()->IsValid())
        return;
    m_nav->MammoRec()->Ref10().SetSteps(int(m_mk10Edits.indexOf(e)), dens(e));
    SetRefLabels();
    if (m_onCurves)
        m_onCurves();
}

} // namespace Varm
