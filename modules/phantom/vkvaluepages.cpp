// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkvaluepages.h"

#include "mammovaluetext.h"

#include "vkcalc.h"
#include "vkeditdialogs.h"
#include "vknav.h"
#include "varmeltglobals.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "qlnumberinput.h"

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
#include <optional>

namespace Varm {

namespace {

using TNoUpdate = TQlFillLock;

void put(QLineEdit *edit, const QString &text)
{
    QlPutText(edit, text);
}

void putDens(QLineEdit *edit, int value)
{
    const auto *rule = qobject_cast<const TQlNumberValidator *>(edit->validator());
    put(edit, rule ? QlNumberEditText(value < 0 ? qint64(-1) : qint64(value), rule->Rule()) : DensToStr(value));
}

// What each number box of the pages takes (qlnumberinput.h); text boxes
// have no rule.
std::optional<TQlNumberRule> ruleFor(const QString &name)
{
    static const QStringList densities = {
        QStringLiteral("ODEdit"),   QStringLiteral("OD20Edit"), QStringLiteral("OD45Edit"),
        QStringLiteral("OD65Edit"), QStringLiteral("NomEdit1"), QStringLiteral("NomEdit3"),
        QStringLiteral("NomEdit4"), QStringLiteral("NomEdit5"), QStringLiteral("NomEdit6"),
        QStringLiteral("NomEdit7"), QStringLiteral("NomEdit8"), QStringLiteral("NomEdit9"),
        QStringLiteral("NomEdit16"), QStringLiteral("NomEdit18"), QStringLiteral("MkEdit9"),
        QStringLiteral("MkEdit11"),
    };
    static const QStringList wedges = {QStringLiteral("StepEdit"), QStringLiteral("K10Edit"), QStringLiteral("WK10Edit"),
                                       QStringLiteral("MStufenEdit"), QStringLiteral("MK10Edit")};
    static const QStringList measures = {QStringLiteral("mAsEdit"), QStringLiteral("mAs20Edit"),
                                         QStringLiteral("mAs45Edit"), QStringLiteral("mAs65Edit"),
                                         QStringLiteral("NomEdit2")};
    static const QStringList counts = {
        QStringLiteral("HorzEdit"),      QStringLiteral("VertEdit"),    QStringLiteral("PunktEdit"),
        QStringLiteral("HKAuflEdit"),    QStringLiteral("HKVertEdit"),  QStringLiteral("NKDetailsEdit"),
        QStringLiteral("NomEdit10"),     QStringLiteral("NomEdit11"),   QStringLiteral("NomEdit12"),
        QStringLiteral("NomEdit13"),     QStringLiteral("NomEdit17"),   QStringLiteral("NomEdit14"),
        QStringLiteral("FStep11Edit"),   QStringLiteral("FStep21Edit"), QStringLiteral("FStep22Edit"),
    };
    if (densities.contains(name))
        return TQlNumberRule::Density();
    for (const QString &w : wedges)
        if (name.startsWith(w) && name.mid(w.size()).toInt() > 0)
            return TQlNumberRule::Density();
    if (measures.contains(name))
        return TQlNumberRule::Hundredths(true);
    if (counts.contains(name))
        return TQlNumberRule::Whole(0, 32767, true);
    // Tenths of a 16-bit column.
    if (name == QLatin1String("NutzstrahlenEdit") || name == QLatin1String("NomEdit15"))
        return TQlNumberRule::Decimal(1, 0.0, 3276.7, true);
    // A processor's temperature in degrees Celsius.
    if (name == QLatin1String("TempEdit"))
        return TQlNumberRule::Decimal(1, 0.0, 100.0, true);
    if (name == QLatin1String("MkEdit8") || name == QLatin1String("MkEdit10"))
        return TQlNumberRule::Decimal(2, -1000.0, 1000.0, true);
    // The offsets are 16-bit hundredths below which -30000 means none.
    if (name.startsWith(QLatin1String("KorrEdit")))
        return TQlNumberRule::Decimal(2, -300.0, 327.67, true);
    if (name == QLatin1String("KorrStufeEdit"))
        return TQlNumberRule::Whole(-4, 4);
    return std::nullopt;
}

// A number into its box by the box's rule: the stored decimals, the
// no-value form for "no value".
void putNumber(QLineEdit *edit, double value)
{
    const auto *rule = qobject_cast<const TQlNumberValidator *>(edit->validator());
    put(edit, rule ? QlNumberEditText(value, rule->Rule()) : QString::number(value));
}

// The box's number; false (nothing written) while its text is not one.
bool boxNumber(const QLineEdit *edit, TQlNumberRead &r)
{
    r = QlEditNumber(edit);
    return r.ok();
}

// Densities and counts: the units read, -1 for no value.
int units(const TQlNumberRead &r)
{
    return r.isNoValue() ? -1 : int(r.units);
}

// Measures: the value, -1 for no value.
double measure(const TQlNumberRead &r)
{
    return r.isNoValue() ? -1.0 : r.value;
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
    const TQlNumberRead r = QlReadNumber(text, TQlNumberRule::Decimal(4, -1e9, 1e9));
    return r.isValue() ? r.value : fallback;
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
    if (const std::optional<TQlNumberRule> rule = ruleFor(name))
        QlNumberEdit(edit, *rule);
    connect(edit, &QLineEdit::textChanged, this, [this, handler] { (this->*handler)(); });
    return edit;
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
    auto row = [&](const char *name, const char *german) {
        g->addWidget(caption(m_dailyPage, QString::fromLatin1(name).replace(QLatin1String("Edit"), QLatin1String("Caption")),
                             QString::fromUtf8(german)),
                     r, 0);
        QLineEdit *e = AddEdit(m_dailyPage, QString::fromLatin1(name), &TVKValuePages::DailyEditChange);
        g->addWidget(e, r++, 1);
        return e;
    };
    row("ODEdit", "OD");
    row("mAsEdit", "mAs");
    row("ConditionEdit", "Bedingungen")->setMaximumWidth(QWIDGETSIZE_MAX);
    row("KorrStufeEdit", "Korrekturstufe");
    row("TempEdit", "Temperatur");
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
    // The correction range: empty while it is not set.
    for (const auto &[name, value] : {std::pair{"MkEdit8", m->KorrVon()}, std::pair{"MkEdit10", m->KorrBis()}})
        if (value < -1073741823.5)
            put(Edit(QString::fromLatin1(name)), QString());
        else
            putNumber(Edit(QString::fromLatin1(name)), value);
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
        if (m->KorrRelOD()[size_t(i)] < -30000)
            put(m_korrEdits[i], QString());
        else
            putNumber(m_korrEdits[i], m->KorrRelOD()[size_t(i)] / 100.0);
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
    putNumber(Edit(QStringLiteral("NomEdit2")), n->mAs());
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
        putNumber(Edit(QStringLiteral("FStep11Edit")), n->FixedSteps()[16]);
        putNumber(Edit(QStringLiteral("FStep21Edit")), n->FixedSteps()[18]);
        putNumber(Edit(QStringLiteral("FStep22Edit")), n->FixedSteps()[19]);
    }
    putNumber(Edit(QStringLiteral("NomEdit10")), n->LKHorz());
    putNumber(Edit(QStringLiteral("NomEdit11")), n->LKVert());
    putNumber(Edit(QStringLiteral("NomEdit12")), n->LKPunkte());
    putNumber(Edit(QStringLiteral("NomEdit13")), n->HK());
    putNumber(Edit(QStringLiteral("NomEdit17")), n->HKvert());
    putNumber(Edit(QStringLiteral("NomEdit14")), n->NKDetails());
    putNumber(Edit(QStringLiteral("NomEdit15")), n->Nutzfeld() < 0 ? -1.0 : n->Nutzfeld() / 10.0);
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
        putNumber(Edit(QStringLiteral("mAsEdit")), d->mAs());
        for (int i = 0; i < 22; ++i)
            putDens(m_stepEdits[i], d->FVSteps().GetSteps(i));
        for (int i = 0; i < 10; ++i)
            putDens(m_k10Edits[i], d->AlSteps().GetSteps(i));
        putNumber(Edit(QStringLiteral("KorrStufeEdit")), d->KorrStufe());
        putNumber(Edit(QStringLiteral("TempEdit")), d->Temp());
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
    putNumber(Edit(QStringLiteral("mAs20Edit")), w->mAs20());
    putNumber(Edit(QStringLiteral("mAs45Edit")), w->mAs45());
    putNumber(Edit(QStringLiteral("mAs65Edit")), w->mAs65());
    putNumber(Edit(QStringLiteral("HorzEdit")), w->LKHorz());
    putNumber(Edit(QStringLiteral("VertEdit")), w->LKVert());
    putNumber(Edit(QStringLiteral("PunktEdit")), w->LKPunkte());
    putNumber(Edit(QStringLiteral("HKAuflEdit")), w->HKAufl());
    putNumber(Edit(QStringLiteral("HKVertEdit")), w->HKVert());
    putNumber(Edit(QStringLiteral("NKDetailsEdit")), w->NKSichtbarkeit());
    putNumber(Edit(QStringLiteral("NutzstrahlenEdit")), w->Nutzstrahlenfeld() < 0 ? -1.0 : w->Nutzstrahlenfeld() / 10.0);
}

// ---------------------------------------------------------------- typing

void TVKValuePages::S21EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    TVKDaily *d = m_nav ? m_nav->DailyRec() : nullptr;
    TQlNumberRead r;
    if (!e || !d || d->NoUpdate() || !boxNumber(e, r))
        return;
    if (m_onDailyEdited)
        m_onDailyEdited();
    d->FVSteps().SetSteps(int(m_stepEdits.indexOf(e)), units(r));
    SetDailyLabels();
    if (m_onCurves)
        m_onCurves();
}

void TVKValuePages::S10EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    TQlNumberRead r;
    if (!e || !m_nav || !boxNumber(e, r))
        return;
    const int daily = int(m_k10Edits.indexOf(e)), weekly = int(m_wk10Edits.indexOf(e));
    if (daily >= 0 && !m_nav->DailyRec()->NoUpdate()) {
        if (m_onDailyEdited)
            m_onDailyEdited();
        m_nav->DailyRec()->AlSteps().SetSteps(daily, units(r));
    }
    if (weekly >= 0 && !m_nav->WeeklyRec()->NoUpdate()) {
        if (m_onWeeklyEdited)
            m_onWeeklyEdited();
        m_nav->WeeklyRec()->AlSteps().SetSteps(weekly, units(r));
    }
    SetDailyLabels();
    if (m_onCurves)
        m_onCurves();
}

// Each handler below writes the value of the control that changed, and only
// that one: a text a page shows rounded is never read back over the value.

void TVKValuePages::DailyEditChange()
{
    TVKDaily *d = m_nav ? m_nav->DailyRec() : nullptr;
    auto *e = qobject_cast<QLineEdit *>(sender());
    if (!d || d->NoUpdate() || !e)
        return;
    const QString name = e->objectName();
    if (name == QLatin1String("ConditionEdit")) {
        if (m_onDailyEdited)
            m_onDailyEdited();
        d->SetConditions(e->text());
        return;
    }
    TQlNumberRead r;
    if (!boxNumber(e, r))
        return;
    if (m_onDailyEdited)
        m_onDailyEdited();
    if (name == QLatin1String("ODEdit"))
        d->SetOD(units(r));
    else if (name == QLatin1String("mAsEdit"))
        d->SetmAs(measure(r));
    else if (name == QLatin1String("KorrStufeEdit"))
        d->SetKorrStufe(int(r.units));
    else if (name == QLatin1String("TempEdit"))
        d->SetTemp(measure(r));
}

void TVKValuePages::WeeklyEditChange()
{
    TVKWeekly *w = m_nav ? m_nav->WeeklyRec() : nullptr;
    auto *e = qobject_cast<QLineEdit *>(sender());
    TQlNumberRead r;
    if (!w || w->NoUpdate() || !e || !boxNumber(e, r))
        return;
    if (m_onWeeklyEdited)
        m_onWeeklyEdited();
    const QString name = e->objectName();
    using IntSetter = void (TVKWeekly::*)(int);
    using FloatSetter = void (TVKWeekly::*)(double);
    static const QList<QPair<QString, IntSetter>> ints = {
        {QStringLiteral("OD20Edit"), &TVKWeekly::SetOD20},     {QStringLiteral("OD45Edit"), &TVKWeekly::SetOD45},
        {QStringLiteral("OD65Edit"), &TVKWeekly::SetOD65},     {QStringLiteral("HorzEdit"), &TVKWeekly::SetLKHorz},
        {QStringLiteral("VertEdit"), &TVKWeekly::SetLKVert},   {QStringLiteral("PunktEdit"), &TVKWeekly::SetLKPunkte},
        {QStringLiteral("HKAuflEdit"), &TVKWeekly::SetHKAufl}, {QStringLiteral("HKVertEdit"), &TVKWeekly::SetHKVert},
        {QStringLiteral("NKDetailsEdit"), &TVKWeekly::SetNKSichtbarkeit},
    };
    static const QList<QPair<QString, FloatSetter>> floats = {
        {QStringLiteral("mAs20Edit"), &TVKWeekly::SetmAs20},
        {QStringLiteral("mAs45Edit"), &TVKWeekly::SetmAs45},
        {QStringLiteral("mAs65Edit"), &TVKWeekly::SetmAs65},
    };
    for (const auto &[control, setter] : ints)
        if (name == control)
            return (w->*setter)(units(r));
    for (const auto &[control, setter] : floats)
        if (name == control)
            return (w->*setter)(measure(r));
    // Tenths; -10 is no value.
    if (name == QLatin1String("NutzstrahlenEdit"))
        w->SetNutzstrahlenfeld(r.isNoValue() ? -10 : int(r.units));
}

void TVKValuePages::NomEditChange()
{
    TVKNom *n = m_nav ? m_nav->NomRec() : nullptr;
    auto *e = qobject_cast<QLineEdit *>(sender());
    TQlNumberRead r;
    if (!n || n->NoUpdate() || !e || !boxNumber(e, r))
        return;
    if (m_onDailyEdited)
        m_onDailyEdited();
    if (m_onWeeklyEdited)
        m_onWeeklyEdited();
    const QString name = e->objectName();
    using IntSetter = void (TVKNom::*)(int);
    static const QList<QPair<QString, IntSetter>> ints = {
        {QStringLiteral("NomEdit1"), &TVKNom::SetOD},         {QStringLiteral("NomEdit3"), &TVKNom::SetBildkontrast},
        {QStringLiteral("NomEdit4"), &TVKNom::SetOD20},       {QStringLiteral("NomEdit5"), &TVKNom::SetOD45},
        {QStringLiteral("NomEdit6"), &TVKNom::SetOD65},       {QStringLiteral("NomEdit10"), &TVKNom::SetLKHorz},
        {QStringLiteral("NomEdit11"), &TVKNom::SetLKVert},    {QStringLiteral("NomEdit12"), &TVKNom::SetLKPunkte},
        {QStringLiteral("NomEdit13"), &TVKNom::SetHK},        {QStringLiteral("NomEdit17"), &TVKNom::SetHKvert},
        {QStringLiteral("NomEdit14"), &TVKNom::SetNKDetails},
    };
    for (const auto &[control, setter] : ints)
        if (name == control)
            return (n->*setter)(units(r));
    if (name == QLatin1String("NomEdit2"))
        return n->SetmAs(measure(r));
    if (name == QLatin1String("NomEdit15"))
        return n->SetNutzfeld(r.isNoValue() ? -10 : int(r.units));
    // The features the page shows: Dmin, step 21 and the set's pair (and
    // third feature).
    const QList<int> pos = VKFeaturePositions(ActFeat());
    const QList<QPair<QString, int>> features = {
        {QStringLiteral("NomEdit7"), 1}, {QStringLiteral("NomEdit16"), 2}, {QStringLiteral("NomEdit8"), pos[1]},
        {QStringLiteral("NomEdit9"), pos[2]}, {QStringLiteral("NomEdit18"), pos.size() > 3 ? pos[3] : -1}};
    for (const auto &[control, feature] : features)
        if (name == control) {
            if (feature > 0)
                n->Target().SetFeatures(feature, units(r));
            return;
        }
    const QList<QPair<QString, int>> fixedSteps = {
        {QStringLiteral("FStep11Edit"), 16}, {QStringLiteral("FStep21Edit"), 18}, {QStringLiteral("FStep22Edit"), 19}};
    for (const auto &[control, index] : fixedSteps)
        if (name == control && ActFeat() == 1) {
            TVKNom::FixedStepsArray fixed = n->FixedSteps();
            fixed[size_t(index)] = int16_t(units(r));
            n->SetFixedSteps(fixed);
        }
}

void TVKValuePages::MammoEditChange()
{
    TVKMammo *m = m_nav ? m_nav->MammoRec() : nullptr;
    QObject *s = sender();
    if (!m || m->NoUpdate() || !s)
        return;
    if (s == m_operator) {
        m->SetBetreiber(m_operator->toPlainText());
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(s)) {
        if (combo == m_mkCombo1) {
            if (combo->currentIndex() >= 0)
                m->SetStdEntw(combo->currentData().toInt());
        } else if (combo == m_unitCombos[1]) {
            m->SetAEC(combo->currentIndex());
        } else if (combo == m_unitCombos[2]) {
            m->SetAufnahmeSys(combo->currentIndex());
        } else if (combo == m_unitCombos[3]) {
            m->SetTaeglich(combo->currentIndex());
            for (QLineEdit *e : std::as_const(m_k10Edits))
                e->setEnabled(m->Taeglich() == 0);
        }
        return;
    }
    auto *e = qobject_cast<QLineEdit *>(s);
    if (!e)
        return;
    const QString name = e->objectName();
    using TextSetter = void (*)(TVKMammo &, const QString &);
    static const QList<QPair<QString, TextSetter>> texts = {
        {QStringLiteral("MkEdit1"), [](TVKMammo &u, const QString &t) { u.SetName(t); }},
        {QStringLiteral("MkEdit2"), [](TVKMammo &u, const QString &t) { u.SetHersteller(t); }},
        {QStringLiteral("MkEdit3"), [](TVKMammo &u, const QString &t) { u.SetModell(t); }},
        {QStringLiteral("MkEdit4"), [](TVKMammo &u, const QString &t) { u.SetSN(t); }},
        {QStringLiteral("MkEdit5"), [](TVKMammo &u, const QString &t) { u.SetKV(t); }},
        {QStringLiteral("MkEdit7"), [](TVKMammo &u, const QString &t) { u.SetPruefkoerper(t); }},
        {QStringLiteral("MkEdit12"), [](TVKMammo &u, const QString &t) { u.SetASysKassette(t); }},
        {QStringLiteral("MkEdit13"), [](TVKMammo &u, const QString &t) { u.SetASysFolie(t); }},
        {QStringLiteral("MkEdit14"), [](TVKMammo &u, const QString &t) { u.SetASysFilm(t); }},
    };
    for (const auto &[control, setter] : texts)
        if (name == control)
            return setter(*m, e->text());
    TQlNumberRead r;
    if (!boxNumber(e, r))
        return;
    if (name == QLatin1String("MkEdit8"))
        m->SetKorrVon(r.isNoValue() ? VKNoFloat : r.value);
    else if (name == QLatin1String("MkEdit10"))
        m->SetKorrBis(r.isNoValue() ? VKNoFloat : r.value);
    else if (name == QLatin1String("MkEdit9"))
        m->SetKorrODVon(units(r));
    else if (name == QLatin1String("MkEdit11"))
        m->SetKorrODBis(units(r));
}

void TVKValuePages::KorrEditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    TVKMammo *m = m_nav ? m_nav->MammoRec() : nullptr;
    TQlNumberRead r;
    if (!e || !m || m->NoUpdate() || !boxNumber(e, r))
        return;
    // The hundredths as typed ("-0,57" is -57); an empty cell is "no value",
    // which the record keeps as empty.
    m->SetKorrRelOD(int(m_korrEdits.indexOf(e)), r.isNoValue() ? -32000 : int(r.units));
}

void TVKValuePages::MS21EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    TQlNumberRead r;
    if (!e || !m_nav || !m_nav->MammoRec()->IsValid() || !boxNumber(e, r))
        return;
    m_nav->MammoRec()->Ref21().SetSteps(int(m_mStufenEdits.indexOf(e)), units(r));
    SetRefLabels();
    if (m_onCurves)
        m_onCurves();
}

void TVKValuePages::MS10EditChange()
{
    auto *e = qobject_cast<QLineEdit *>(sender());
    TQlNumberRead r;
    if (!e || !m_nav || !m_nav->MammoRec()->IsValid() || !boxNumber(e, r))
        return;
    m_nav->MammoRec()->Ref10().SetSteps(int(m_mk10Edits.indexOf(e)), units(r));
    SetRefLabels();
    if (m_onCurves)
        m_onCurves();
}

} // namespace Varm
