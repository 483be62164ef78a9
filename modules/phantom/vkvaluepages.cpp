// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkvaluepages.h"

#include "mammodailyfields.h"
#include "mammofeaturelabels.h"
#include "mammovaluetext.h"

#include "vkcalc.h"
#include "vkcollections.h"
#include "vkeditdialogs.h"
#include "mammostrip.h"
#include "vktestrecords.h"
#include "vknav.h"
#include "varmeltglobals.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "mammounitfields.h"
#include "qlnumberinput.h"
#include "qlvaluebinder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace Varm {

namespace {

using TNoUpdate = TQlFillLock;

// The pages' captions by their text numbers; the German text stands until
// the module's texts are loaded.
struct TCaption
{
    // Must be above 0, because captionId() gives 0 for "not found" and its callers test for id >
    // 0.
    int id;
    const char *german;
};
// The lookup goes by the German text, so each entry must match the literal used in the Build
// methods letter for letter, umlauts included. A caption missing here gets no text number and
// stays German. Two entries with the same text would leave the second one unreachable.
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

// Linear search, first match wins. Step numbers such as "7" and the empty caption are not in the
// table and give 0, which caption() takes as "show as it is".
int captionId(const QString &german)
{
    for (const TCaption &c : Captions)
        if (german == QString::fromUtf8(c.german))
            return c.id;
    return 0;
}

// For texts that are not labels, such as combo items. No tag is stored, so the caller has to set
// these texts again after a language change, as TranslateChoices() does.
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
    // The tag keeps the text number on the label itself. SetFeatureLabels() overwrites it when a
    // caption changes its meaning with the feature set.
    const int id = captionId(german);
    auto *label = new QLabel(id > 0 ? VKLText(id, german) : german, page);
    label->setObjectName(name);
    if (id > 0)
        label->setProperty("tag", id);
    return label;
}

// The row label texts of the displayed-feature settings.
const int PairTexts[4][3] = {{333, 334, 0}, {335, 336, 0}, {337, 338, 0}, {472, 473, 474}};
// Parallel to PairTexts: the row is ActFeat() (0 to 3), the column the caption's place. An empty
// string stands where the number is 0; only row 3 has a third feature.
const char *PairGerman[4][3] = {{"LE", "LK", ""},
                                {"Empfindlichkeitsindex", "Kontrastindex", ""},
                                {"relative Empfindlichkeit", "mittlerer Gradient", ""},
                                {"Speed", "mittlerer Gradient (Mgrad)", "mittlerer Gradient (Grad 1,2)"}};

// The pages' boxes' formats.
const TQlFieldFormat Dens = TQlFieldFormat::Density();
// The upper end is the largest signed 16-bit value. The fixed key steps are cast to int16_t when
// they are stored, and this range keeps that cast from overflowing.
const TQlFieldFormat Count = TQlFieldFormat::Whole(0, 32767);
// mAs readings: one decimal with thousands separators ("2.500,0"), no
// value "*,*".
const TQlFieldFormat Measure = TQlFieldFormat::Measure();
// Tenths of a 16-bit column; -10 is no value.
const TQlFieldFormat Tenths = TQlFieldFormat::Units(TQlNumberRule::Decimal(1, 0.0, 3276.7, true)).NoneAs(-10, 0);

// Turns an image contrast scaled by 100 into whole hundredths. 112.5 gives 112 and 113.5 gives
// 114, whereas std::round would give 113 for the first.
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


// ---------------------------------------------------------------- pages

// The pages' binding table, one list of rows per record: filled while the
// boxes are built from its rows (a box takes its row's name), then bound.
struct TVKValueTables
{
    QList<TQlFieldRow<TVKDaily>> daily;
    QList<TQlFieldRow<TVKWeekly>> weekly;
    QList<TQlFieldRow<TVKNom>> nom;
    // Both lists hold rows of the same record type but stay apart, as they belong to two pages and
    // are bound as two groups with different reactions to an edit.
    QList<TQlFieldRow<TVKMammo>> unit, ref;
};

// The order of the calls matters. Each Build method creates the boxes of one page and collects
// their rows in m_tables; BindTables() then hands page and rows to the binder, so it needs them
// all and must run before the tables are dropped. SetFeatureLabels() comes last because it touches
// captions and boxes of the daily, nominal and reference pages. Afterwards the Set...Values()
// methods fill the pages from the navigator's records, and edits travel back through the binder.
// The combo boxes, apart from the binder, have their own handlers.
TVKValuePages::TVKValuePages(QObject *parent) : QObject(parent), m_tables(std::make_unique<TVKValueTables>())
{
    BuildDaily();
    BuildWeekly();
    BuildNom();
    BuildMammo();
    BuildRef();
    BindTables();
    // The rows live on in the binder.
    m_tables.reset();
    SetFeatureLabels();
}

// A page that was put into a window has a parent, and Qt deletes it together with that parent.
// Only pages still without one are deleted here, and a page that is already gone is skipped.
TVKValuePages::~TVKValuePages()
{
    // A box with the focus loses it as its page goes (here or with the
    // window): it must reach neither us nor the navigator's records.
    if (m_binder)
        m_binder->Release();
    // Pages the window did not take in are ours.
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(),
                          m_refPage.data()})
        if (page && !page->parent())
            delete page;
}

// The object name is the key to the box: Edit() finds it by that name, and the row bound to it
// carries the same one. The width of 90 suits numbers; callers lift it for longer texts.
QLineEdit *TVKValuePages::AddEdit(QWidget *page, const QString &name)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setMaximumWidth(90);
    return edit;
}

template <class R>
QLineEdit *TVKValuePages::AddBox(QWidget *page, QList<TQlFieldRow<R>> &table, TQlFieldRow<R> row)
{
    // The name is read before the row is moved into the table; the other way round it would be
    // taken from a moved-from row.
    QLineEdit *edit = AddEdit(page, row.control);
    table.append(std::move(row));
    return edit;
}

// Searches the pages in the order daily, weekly, nominal, unit, reference and returns the first
// hit. Box names therefore have to be unique across all five pages, or the later box cannot be
// reached. The result is null for an unknown name.
QLineEdit *TVKValuePages::Edit(const QString &name) const
{
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(), m_refPage.data()})
        if (page)
            if (auto *e = page->findChild<QLineEdit *>(name))
                return e;
    return nullptr;
}

// Same search order as Edit(), with the same need for unique names; null when no page has such a
// label.
QLabel *TVKValuePages::Label(const QString &name) const
{
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(), m_refPage.data()})
        if (page)
            if (auto *l = page->findChild<QLabel *>(name))
                return l;
    return nullptr;
}

// Same search as Edit(), for combo boxes; null when none has the name.
QComboBox *TVKValuePages::Combo(const QString &name) const
{
    for (QWidget *page : {m_dailyPage.data(), m_weeklyPage.data(), m_nomPage.data(), m_mammoPage.data(), m_refPage.data()})
        if (page)
            if (auto *c = page->findChild<QComboBox *>(name))
                return c;
    return nullptr;
}

// Columns 0 and 1 hold the unit's label and the captioned single values, columns 2 and 3 the
// captioned wedge steps, column 4 the boxes of the 10-step wedge.
void TVKValuePages::BuildDaily()
{
    m_dailyPage = new QWidget;
    m_dailyPage->setObjectName(QStringLiteral("DailyValuesPanel"));
    auto *g = new QGridLayout(m_dailyPage);
    // Empty for now: SetMammoValues() writes four lines into it (name, maker, model, serial
    // number), so it spans four grid rows.
    m_dailyMammo = caption(m_dailyPage, QStringLiteral("DailyMammoLabel"), {});
    g->addWidget(m_dailyMammo, 0, 0, 4, 2);
    using D = TVKDaily;
    QList<TQlFieldRow<D>> &table = m_tables->daily;
    // A step of either wedge changes the labels and the curves.
    const auto wedgeEdited = [this] {
        // The labels are calculated from the record's wedge steps, not from the boxes, so they
        // have to be renewed after a step has changed. The curves callback is optional.
        SetDailyLabels();
        if (m_onCurves)
            m_onCurves();
    };
    const QList<TQlFieldRow<D>> steps = QlThen(QlMammoDailyStepFields<TVKDaily>(), wedgeEdited);
    for (int i = 0; i < steps.size(); ++i) {
        // The object names count from 1 but the shown steps from 0: DailyStepCaption1 reads
        // "Dmin", DailyStepCaption2 reads "1".
        g->addWidget(caption(m_dailyPage, QStringLiteral("DailyStepCaption%1").arg(i + 1),
                             i == 0 ? QStringLiteral("Dmin") : QString::number(i)),
                     i, 2);
        QLineEdit *e = AddBox(m_dailyPage, table, steps[i]);
        m_stepEdits.append(e);
        g->addWidget(e, i, 3);
    }
    // These boxes can be locked: SetMammoValues() and UnitComboChanged() enable them only while
    // the unit's Taeglich() is 0. That is why they are kept in m_k10Edits.
    const QList<TQlFieldRow<D>> k10 =
        QlThen(QlMammoAlStepRows<D>(10), wedgeEdited);
    for (int i = 0; i < k10.size(); ++i) {
        QLineEdit *e = AddBox(m_dailyPage, table, k10[i]);
        m_k10Edits.append(e);
        g->addWidget(e, i, 4);
    }
    // Rows 0 to 3 of the two left columns are taken by the unit's label.
    int r = 4;
    auto row = [&](TQlFieldRow<D> field, const char *german) {
        // The caption's name is derived from the box's: "TempEdit" gives "TempCaption". This must
        // happen before the field is moved into AddBox(). The lambda returns the box so that a
        // caller can keep or widen it.
        g->addWidget(caption(m_dailyPage, QString(field.control).replace(QLatin1String("Edit"), QLatin1String("Caption")),
                             QString::fromUtf8(german)),
                     r, 0);
        QLineEdit *e = AddBox(m_dailyPage, table, std::move(field));
        g->addWidget(e, r++, 1);
        return e;
    };
    row(QlMammoDailyODRow<D>(TQlDailyForm::Page), "OD");
    row(QlMammoDailymAsRow<D>(TQlDailyForm::Page), "mAs");
    row(QlMammoDailyConditionsRow<D>(TQlDailyForm::Page), "Bedingungen")
        ->setMaximumWidth(QWIDGETSIZE_MAX);
    row(QlMammoKorrStufeRow<D>(), "Korrekturstufe");
    // A processor's temperature in degrees Celsius.
    m_tempEdit = row(QlFieldRow<D>(QStringLiteral("TempEdit"), TQlFieldFormat::Value(TQlNumberRule::Decimal(1, 0.0, 100.0, true)),
                      &D::Temp, &D::SetTemp),
        "Temperatur");
    m_emDaily = new QComboBox(m_dailyPage);
    m_emDaily->setObjectName(QStringLiteral("EMDailyCombo"));
    connect(m_emDaily, &QComboBox::currentIndexChanged, this, [this] {
        // Only a choice by the user may reach the record. A locked record means the page is being
        // filled, and index -1 means that nothing is selected. The item data is the processor's
        // id, put there by SetMammoValues().
        if (m_nav && !m_nav->DailyRec()->NoUpdate() && m_emDaily->currentIndex() >= 0)
            m_nav->DailyRec()->SetEntwMasch(m_emDaily->currentData().toInt());
    });
    g->addWidget(m_emDaily, r++, 1);
    // Place 0 is the constant Dmin caption; places 1 to 3 are captions that change with the
    // feature set and go to m_featureCaptions[1] as 0 to 2. The first index there is the page: 0
    // nominal, 1 daily, 2 reference.
    for (int i = 0; i < 4; ++i) {
        QLabel *name = i == 0 ? caption(m_dailyPage, QStringLiteral("DMinCaption"), QStringLiteral("Dmin"))
                              : (m_featureCaptions[1][size_t(i - 1)] = caption(
                                     m_dailyPage, QlFeatureCaptionName(TQlFeaturePage::Daily, i - 1), {}));
        m_dailyFeatures[size_t(i)] =
            caption(m_dailyPage, QlFeatureValueName(TQlFeaturePage::Daily, i), DensToStr(-1));
        g->addWidget(name, r, 0);
        g->addWidget(m_dailyFeatures[size_t(i)], r++, 1);
    }
    g->addWidget(caption(m_dailyPage, QStringLiteral("BildKontrastCaption"), QStringLiteral("Bildkontrast")), r, 0);
    // Calculated, never typed in: SetDailyLabels() fills it from both wedges.
    m_imageContrast = caption(m_dailyPage, QlDailyImageContrastName(), DensToStr(-1));
    g->addWidget(m_imageContrast, r++, 1);
}

void TVKValuePages::BuildWeekly()
{
    m_weeklyPage = new QWidget;
    m_weeklyPage->setObjectName(QStringLiteral("WeeklyValuesPanel"));
    auto *g = new QGridLayout(m_weeklyPage);
    using W = TVKWeekly;
    QList<TQlFieldRow<W>> &table = m_tables->weekly;
    const QList<TQlFieldRow<W>> k10 =
        QlThen(QlMammoWeeklyAlStepRows<W>(10),
               [this] {
                   SetDailyLabels();
                   if (m_onCurves)
                       m_onCurves();
               });
    for (int i = 0; i < k10.size(); ++i) {
        QLineEdit *e = AddBox(m_weeklyPage, table, k10[i]);
        m_wk10Edits.append(e);
        g->addWidget(e, i, 4);
    }
    // The position in this array is both the grid row and the number in the caption's name
    // (WCaption0 is "OD 20 mm"). A row put in between shifts the names of all captions after it.
    const struct { TQlFieldRow<W> field; const char *german; } rows[] = {
        {QlFieldRow<W>(QStringLiteral("OD20Edit"), Dens, &W::OD20, &W::SetOD20), "OD 20 mm"},
        {QlFieldRow<W>(QStringLiteral("OD45Edit"), Dens, &W::OD45, &W::SetOD45), "OD 45 mm"},
        {QlFieldRow<W>(QStringLiteral("OD65Edit"), Dens, &W::OD65, &W::SetOD65), "OD 65 mm"},
        {QlFieldRow<W>(QStringLiteral("mAs20Edit"), Measure, &W::mAs20, &W::SetmAs20), "mAs 20 mm"},
        {QlFieldRow<W>(QStringLiteral("mAs45Edit"), Measure, &W::mAs45, &W::SetmAs45), "mAs 45 mm"},
        {QlFieldRow<W>(QStringLiteral("mAs65Edit"), Measure, &W::mAs65, &W::SetmAs65), "mAs 65 mm"},
        {QlFieldRow<W>(QStringLiteral("HorzEdit"), Count, &W::LKHorz, &W::SetLKHorz), "Linienpaare horizontal"},
        {QlFieldRow<W>(QStringLiteral("VertEdit"), Count, &W::LKVert, &W::SetLKVert), "Linienpaare vertikal"},
        {QlFieldRow<W>(QStringLiteral("PunktEdit"), Count, &W::LKPunkte, &W::SetLKPunkte), "Punkte"},
        {QlFieldRow<W>(QStringLiteral("HKAuflEdit"), Count, &W::HKAufl, &W::SetHKAufl), "Hochkontrast Auflösung"},
        {QlFieldRow<W>(QStringLiteral("HKVertEdit"), Count, &W::HKVert, &W::SetHKVert), "Hochkontrast vertikal"},
        {QlFieldRow<W>(QStringLiteral("NKDetailsEdit"), Count, &W::NKSichtbarkeit, &W::SetNKSichtbarkeit),
         "Niedrigkontrast Details"},
        {QlFieldRow<W>(QStringLiteral("NutzstrahlenEdit"), Tenths, &W::Nutzstrahlenfeld, &W::SetNutzstrahlenfeld),
         "Nutzstrahlenfeld"}};
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(caption(m_weeklyPage, QStringLiteral("WCaption%1").arg(r), QString::fromUtf8(row.german)), r, 0);
        QLineEdit *e = AddBox(m_weeklyPage, table, row.field);
        g->addWidget(e, r++, 1);
    }
    g->addWidget(caption(m_weeklyPage, QStringLiteral("WKontrastCaption"), QStringLiteral("Bildkontrast")), r, 0);
    m_weeklyImageContrast = caption(m_weeklyPage, QStringLiteral("WKontrastLabel"), DensToStr(-1));
    g->addWidget(m_weeklyImageContrast, r, 1);
}

void TVKValuePages::BuildNom()
{
    m_nomPage = new QWidget;
    m_nomPage->setObjectName(QStringLiteral("NomValuesPanel"));
    auto *g = new QGridLayout(m_nomPage);
    using N = TVKNom;
    QList<TQlFieldRow<N>> &table = m_tables->nom;
    // The features the page shows: Dmin, step 21 and the unit's pair (and
    // third feature); a position the set has not is no box.
    auto feature = [this](const QString &control, int slot) {
        // A negative slot names a fixed position: -1 gives 1 (Dmin), -2 gives 2 (step 21). A
        // positive slot is looked up in the positions of the present feature set. With three
        // positions, slot 3 is past the end and gives -1. The lookup runs on each read and write,
        // so the same box follows a change of the unit's feature set without being bound again.
        auto at = [this, slot] {
            const QList<int> pos = VKFeaturePositions(ActFeat());
            return slot < 0 ? -slot : slot < pos.size() ? pos[slot] : -1;
        };
        // Without a position the box reads -1, and a write is dropped instead of landing on
        // another feature.
        return QlFieldRow<N>(control, Dens, [at](const N &n) { return at() > 0 ? n.Target().GetFeatures(at()) : -1; },
                             [at](N &n, int v) {
                                 if (at() > 0)
                                     n.Target().SetFeatures(at(), v);
                             });
    };
    // The fixed key steps are written only while the features use them.
    auto fixed = [this](const QString &control, int index) {
        // The index is the place in the record's array of fixed steps, not a row of the page.
        return QlFieldRow<N>(control, Count, [index](const N &n) { return n.FixedSteps()[size_t(index)]; },
                             [this, index](N &n, int v) {
                                 // The box is hidden for the other feature sets, but a write could
                                 // still arrive through the binding; it must not change the steps
                                 // then.
                                 if (ActFeat() != 1)
                                     return;
                                 // The record takes the array only as a whole, so a copy is
                                 // changed at one place and written back. The other steps keep
                                 // their values.
                                 N::FixedStepsArray steps = n.FixedSteps();
                                 steps[size_t(index)] = int16_t(v);
                                 n.SetFixedSteps(steps);
                             });
    };
    // The order is fixed by the loop below, which knows rows 8 to 10 and 11 to 13 by number. A row
    // added or removed before them requires those numbers to be changed too. The captions of rows
    // 8 to 10 are empty because SetFeatureLabels() sets them.
    const struct { TQlFieldRow<N> field; const char *german; } rows[] = {
        {QlFieldRow<N>(QStringLiteral("NomEdit1"), Dens, &N::OD, &N::SetOD), "OD"},
        {QlFieldRow<N>(QStringLiteral("NomEdit2"), Measure, &N::mAs, &N::SetmAs), "mAs"},
        {QlFieldRow<N>(QStringLiteral("NomEdit3"), Dens, &N::Bildkontrast, &N::SetBildkontrast), "Bildkontrast"},
        {QlFieldRow<N>(QStringLiteral("NomEdit4"), Dens, &N::OD20, &N::SetOD20), "OD 20 mm"},
        {QlFieldRow<N>(QStringLiteral("NomEdit5"), Dens, &N::OD45, &N::SetOD45), "OD 45 mm"},
        {QlFieldRow<N>(QStringLiteral("NomEdit6"), Dens, &N::OD65, &N::SetOD65), "OD 65 mm"},
        {feature(QStringLiteral("NomEdit7"), -1), "Dmin"},
        {feature(QStringLiteral("NomEdit16"), -2), "Dichte Stufe 21"},
        {feature(QStringLiteral("NomEdit8"), 1), ""},
        {feature(QStringLiteral("NomEdit9"), 2), ""},
        {feature(QStringLiteral("NomEdit18"), 3), ""},
        {fixed(QStringLiteral("FStep11Edit"), 16), "Stufe"},
        {fixed(QStringLiteral("FStep21Edit"), 18), "Stufe"},
        {fixed(QStringLiteral("FStep22Edit"), 19), "Stufe"},
        {QlFieldRow<N>(QStringLiteral("NomEdit10"), Count, &N::LKHorz, &N::SetLKHorz), "Linienpaare horizontal"},
        {QlFieldRow<N>(QStringLiteral("NomEdit11"), Count, &N::LKVert, &N::SetLKVert), "Linienpaare vertikal"},
        {QlFieldRow<N>(QStringLiteral("NomEdit12"), Count, &N::LKPunkte, &N::SetLKPunkte), "Punkte"},
        {QlFieldRow<N>(QStringLiteral("NomEdit13"), Count, &N::HK, &N::SetHK), "Hochkontrast"},
        {QlFieldRow<N>(QStringLiteral("NomEdit17"), Count, &N::HKvert, &N::SetHKvert), "Hochkontrast vertikal"},
        {QlFieldRow<N>(QStringLiteral("NomEdit14"), Count, &N::NKDetails, &N::SetNKDetails), "Niedrigkontrast Details"},
        {QlFieldRow<N>(QStringLiteral("NomEdit15"), Tenths, &N::Nutzfeld, &N::SetNutzfeld), "Nutzfeld"}};
    int r = 0;
    for (const auto &row : rows) {
        // Rows 8 to 10 are the feature pair and the third feature, 11 to 13
        // the fixed key steps.
        const bool pair = r >= 8 && r <= 10;
        QLabel *name = caption(m_nomPage,
                               pair ? QlFeatureCaptionName(TQlFeaturePage::Nom, r - 8)
                                    : QStringLiteral("NomCaption%1").arg(r),
                               QString::fromUtf8(row.german));
        // Page index 0 is the nominal page; rows 8, 9 and 10 become places 0, 1 and 2, matching
        // the columns of PairTexts.
        if (pair)
            m_featureCaptions[0][size_t(r - 8)] = name;
        g->addWidget(name, r, 0);
        QLineEdit *e = AddBox(m_nomPage, table, row.field);
        // Kept apart because SetFeatureLabels() shows this box only for feature set 3.
        if (r == 10)
            m_thirdFeatureEdit = e;
        // Caption and box go into the same list so that they are shown and hidden together.
        if (r >= 11 && r <= 13)
            m_fixedSteps << name << e;
        g->addWidget(e, r++, 1);
    }
    // The text is not in the Captions table, so its number is given and stored as the tag by hand.
    // The button stays hidden until UpdateFVNomButton() finds a unit that qualifies.
    auto *fvNom = new QPushButton(VKLText(11848, QStringLiteral("Werte aus FV übernehmen")), m_nomPage);
    fvNom->setObjectName(QStringLiteral("FVNomButton"));
    fvNom->setProperty("tag", 11848);
    fvNom->setVisible(false);
    connect(fvNom, &QPushButton::clicked, this, [this] {
        if (m_onFVNom)
            m_onFVNom();
    });
    // After the loop r is the first free row, so the button sits below all values and spans
    // caption and box. The row after it takes up the spare height.
    g->addWidget(fvNom, r, 0, 1, 2);
    // The edits stand next to their captions and the rows at the top,
    // whatever rows are hidden.
    g->setColumnStretch(2, 1);
    g->setRowStretch(r + 1, 1);
}

// Depends on the unit and its current processor, so it has to be called again when either changes;
// SetNomValues() does so at its end.
void TVKValuePages::UpdateFVNomButton()
{
    auto *button = m_nomPage ? m_nomPage->findChild<QPushButton *>(QStringLiteral("FVNomButton")) : nullptr;
    if (!button || !m_nav)
        return;
    const TVKMammo *unit = m_nav->MammoRec();
    // The processor may be missing and is tested before its configuration id is read. An id of 0
    // counts as a configuration, only negative ones do not.
    button->setVisible(FVLoaded && unit->IsValid() && unit->CurrentEM() && unit->CurrentEM()->FVConfID() > -1);
}

void TVKValuePages::BuildMammo()
{
    m_mammoPage = new QWidget;
    m_mammoPage->setObjectName(QStringLiteral("MammoValuesPanel"));
    auto *g = new QGridLayout(m_mammoPage);
    using M = TVKMammo;
    QList<TQlFieldRow<M>> &table = m_tables->unit;
    // Has to live until the loop below is done: the entries of rows hold references into it, not
    // copies. AddBox() then takes a copy of each row for the table.
    const TQlMammoUnitRows<M> u = QlMammoUnitRows<M>();
    const struct { const TQlFieldRow<M> &field; const char *german; } rows[] = {
        {u.name, "Name"}, {u.maker, "Hersteller"}, {u.model, "Modell"}, {u.serial, "Seriennummer"},
        {u.voltage, "Röhrenspannung"}, {u.phantom, "Prüfkörper"}, {u.cassette, "Kassette"},
        {u.screen, "Folie"}, {u.film, "Film"}, {u.corrFrom, "Korrektur von"}, {u.corrTo, "Korrektur bis"},
        {u.odFrom, "OD von"}, {u.odTo, "OD bis"}};
    int r = 0;
    for (const auto &row : rows) {
        g->addWidget(caption(m_mammoPage, QStringLiteral("MkCaption%1").arg(r), QString::fromUtf8(row.german)), r, 0);
        QLineEdit *e = AddBox(m_mammoPage, table, row.field);
        // Names and descriptions are read whole; only numbers stay narrow.
        if (r < 9) {
            // Rows 0 to 8 run from the name to the film. From row 9 on come the correction and
            // density ranges, which keep the narrow width from AddEdit().
            e->setMaximumWidth(QWIDGETSIZE_MAX);
            e->setMinimumWidth(320);
        }
        g->addWidget(e, r++, 1);
    }
    g->addWidget(caption(m_mammoPage, QStringLiteral("MkOperatorCaption"), QStringLiteral("Betreiber")), r, 0);
    // Several lines of text need another widget than AddBox() makes, so its two steps are done by
    // hand: the widget takes the row's name, and the row joins the table. Without either, the note
    // would not be bound like the other fields.
    m_operator = new QPlainTextEdit(m_mammoPage);
    m_operator->setObjectName(u.operatorNote.control);
    table.append(u.operatorNote);
    m_operator->setMaximumHeight(60);
    g->addWidget(m_operator, r++, 1);
    // The standard processor, then the unit's choices kept as an index;
    // this module shows no recording system.
    const QList<TQlMammoUnitChoice> choices = QlMammoUnitChoices();
    // The standard processor must stay first and the three choices must follow in the order of
    // QlMammoUnitChoices(). SetMammoValues() and UnitComboChanged() rely on combo i + 1 belonging
    // to choice i.
    const struct { const char *name, *german; QStringList items; bool shown; } combos[] = {
        {"MkCombo1", "Standard-Entwicklungsmaschine", {}, true},
        {choices[0].control, "Belichtungsautomatik",
         {VKLText(140, QStringLiteral("Ja")), VKLText(141, QStringLiteral("Nein"))}, true},
        {choices[1].control, "Aufnahmesystem", {text("Kassette"), text("Folie")}, false},
        {choices[2].control, "10-Stufenkeil messen?",
         {VKLText(450, QStringLiteral("Ja")), VKLText(451, QStringLiteral("Nein"))}, true}};
    for (const auto &c : combos) {
        auto *label = caption(m_mammoPage, QStringLiteral("MkComboCaption%1").arg(r), QString::fromUtf8(c.german));
        auto *combo = new QComboBox(m_mammoPage);
        combo->setObjectName(QString::fromLatin1(c.name));
        combo->addItems(c.items);
        // Connected only after the items are in: the first item added to an empty combo box
        // becomes the current one and would otherwise call the handler at once.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo] { UnitComboChanged(combo); });
        m_unitCombos.append(combo);
        g->addWidget(label, r, 0);
        g->addWidget(combo, r++, 1);
        // Hidden, but still created and filled like the others, so that the positions in
        // m_unitCombos keep matching the choices.
        if (!c.shown) {
            label->setVisible(false);
            combo->setVisible(false);
        }
    }
    // This list starts empty; SetMammoValues() fills it with the unit's processors.
    m_mkCombo1 = m_unitCombos.first();
    g->addWidget(caption(m_mammoPage, QStringLiteral("KorrCaption"), QStringLiteral("Korrekturtabelle")), r++, 0);
    // The correction table's offsets are 16-bit hundredths; below -30000 is
    // no value, which shows as an empty cell.
    const QList<TQlFieldRow<M>> korr = QlIndexedFields<M>(
        QStringLiteral("KorrEdit%1"), 0, 9,
        TQlFieldFormat::Units(TQlNumberRule::Decimal(2, -300.0, 327.67, true)).NoneAs(-32000, -30000).EmptyForNone(),
        [](auto &unit) -> auto & { return unit; }, [](const M &unit, int i) { return unit.KorrRelOD()[size_t(i)]; },
        [](M &unit, int i, int v) { unit.SetKorrRelOD(i, v); });
    // Nine boxes for the steps -4 to 4: i = 0 is captioned "-4", i = 4 "0", i = 8 "4". r stays on
    // the first of these rows and i is added to it.
    for (int i = 0; i < korr.size(); ++i) {
        g->addWidget(caption(m_mammoPage, QStringLiteral("KorrStepCaption%1").arg(i + 1), QString::number(i - 4)), r + i, 0);
        QLineEdit *e = AddBox(m_mammoPage, table, korr[i]);
        // The middle box, step 0, is for display only. A widget disabled by itself stays so when
        // SetMammoValues() enables the whole page.
        if (i == 4) {
            e->setEnabled(false);
            e->setReadOnly(true);
        }
        m_korrEdits.append(e);
        g->addWidget(e, r + i, 1);
    }
}

// Shows the unit's reference wedges. The boxes write to the same record as the unit page, but an
// edit here also renews the reference labels and the curves.
void TVKValuePages::BuildRef()
{
    m_refPage = new QWidget;
    m_refPage->setObjectName(QStringLiteral("RefValuesPanel"));
    auto *g = new QGridLayout(m_refPage);
    using M = TVKMammo;
    QList<TQlFieldRow<M>> &table = m_tables->ref;
    const QList<TQlFieldRow<M>> steps = QlMammoRefStepFields<TVKMammo>();
    for (int i = 0; i < steps.size(); ++i) {
        QLineEdit *e = AddBox(m_refPage, table, steps[i]);
        m_mStufenEdits.append(e);
        // Eleven boxes to a column: i = 10 lands in row 10 of column 2, i = 11 in row 0 of column
        // 3. Two columns hold 22 steps; a further one would fall into column 4, where the 10-step
        // wedge stands.
        g->addWidget(e, i % 11, 2 + i / 11);
    }
    const QList<TQlFieldRow<M>> k10 =
        QlStepFields<M>(QStringLiteral("MK10Edit%1"), 10, [](auto &r) -> auto & { return r.Ref10(); });
    for (int i = 0; i < k10.size(); ++i) {
        QLineEdit *e = AddBox(m_refPage, table, k10[i]);
        m_mk10Edits.append(e);
        g->addWidget(e, i, 4);
    }
    // Same pattern as on the daily page: place 0 is Dmin, and the other three captions go to page
    // index 2 of m_featureCaptions.
    for (int i = 0; i < 4; ++i) {
        QLabel *name = i == 0 ? caption(m_refPage, QStringLiteral("RefDminCaption"), QStringLiteral("Dmin"))
                              : (m_featureCaptions[2][size_t(i - 1)] =
                                     caption(m_refPage, QlFeatureCaptionName(TQlFeaturePage::Ref, i - 1), {}));
        m_refFeatures[size_t(i)] = caption(m_refPage, QlFeatureValueName(TQlFeaturePage::Ref, i), DensToStr(-1));
        g->addWidget(name, i, 0);
        g->addWidget(m_refFeatures[size_t(i)], i, 1);
    }
    g->addWidget(caption(m_refPage, QStringLiteral("RefBildkontrastCaption"), QStringLiteral("Bildkontrast")), 4, 0);
    m_refImageContrast = caption(m_refPage, QStringLiteral("RefBildkontrastLabel"), DensToStr(-1));
    g->addWidget(m_refImageContrast, 4, 1);
}

// The limits 0 to 3 make the result usable as a row index of PairTexts and PairGerman whatever the
// record holds; a stored 7 gives 3. Without a navigator it is 0, which lets the constructor set
// the labels before there is a unit.
int TVKValuePages::ActFeat() const
{
    return m_nav ? std::clamp(m_nav->MammoRec()->ActFeat(), 0, 3) : 0;
}

// ---------------------------------------------------------------- filling

void TVKValuePages::SetFeatureLabels()
{
    // The filling methods below do not call this, so a change of the unit's feature set needs its
    // own call here before the captions fit the values.
    const int a = ActFeat();
    for (const std::array<QLabel *, 3> &captions : m_featureCaptions)
        for (int i = 0; i < 3; ++i) {
            QLabel *l = captions[size_t(i)];
            // A 0 leaves the caption as it was. That concerns only the third one, which is hidden
            // for those feature sets anyway, so an old text is not seen.
            if (PairTexts[a][i] > 0) {
                // The tag must change with the text; otherwise a later translation would bring
                // back the caption of the former feature set.
                l->setProperty("tag", PairTexts[a][i]);
                l->setText(VKLText(PairTexts[a][i], QString::fromUtf8(PairGerman[a][i])));
            }
            if (i == 2)
                l->setVisible(a == 3);
        }
    // The third value is hidden along with its caption on all three pages, otherwise a value
    // without a name would remain.
    for (QWidget *third : {static_cast<QWidget *>(m_thirdFeatureEdit), static_cast<QWidget *>(m_dailyFeatures[3]),
                           static_cast<QWidget *>(m_refFeatures[3])})
        third->setVisible(a == 3);
    // The fixed key steps and their captions show only for the features
    // that use them.
    for (QWidget *w : m_fixedSteps)
        w->setVisible(a == 1);
}

// Replaces the items of the three choice combos in the current language. Combo 0 is left out
// because its items are the names of processors, not translated texts.
void TVKValuePages::TranslateChoices()
{
    const struct { int combo, first, second; const char *firstDe, *secondDe; } choices[] = {
        {1, 140, 141, "Ja", "Nein"}, {2, 11823, 11824, "Kassette", "Folie"}, {3, 450, 451, "Ja", "Nein"}};
    for (const auto &c : choices) {
        QComboBox *combo = m_unitCombos[c.combo];
        // Clearing and refilling moves the current index. Unblocked, this would run
        // UnitComboChanged() and write those passing values into the unit.
        const QSignalBlocker block(combo);
        // The choice is kept as an index, so it survives the new texts. An index of -1 is restored
        // as well and leaves the combo without a selection.
        const int index = combo->currentIndex();
        combo->clear();
        combo->addItems({VKLText(c.first, QString::fromUtf8(c.firstDe)), VKLText(c.second, QString::fromUtf8(c.secondDe))});
        combo->setCurrentIndex(index);
    }
}

// Positions count from 1, definitions from 0: position 1 needs definition 0. Without a definition
// the result is a null string, which the callers take as "leave the label alone". The nominal
// record is passed on only for useFixed, otherwise null. Needs a navigator; the callers check
// that.
QString TVKValuePages::FeatureText(int pos, const TVKSteps &steps, bool useFixed) const
{
    if (!m_nav->GetFeatureDef(pos - 1))
        return {};
    return DensToStr(VKFeatureOfWedge(m_nav, useFixed ? m_nav->NomRec() : nullptr, steps, pos));
}

void TVKValuePages::SetDailyLabels()
{
    if (!m_nav)
        return;
    const TVKDaily *daily = m_nav->DailyRec();
    const QList<int> pos = VKFeaturePositions(ActFeat());
    // pos may have at most four entries, the number of value labels. Labels past its end keep
    // their old text; SetFeatureLabels() hides the fourth one when the feature set has no third
    // feature.
    for (int i = 0; i < pos.size(); ++i) {
        const QString t = FeatureText(pos[i], daily->FVSteps(), true);
        if (!t.isNull())
            m_dailyFeatures[size_t(i)]->setText(t);
    }
    // The contrast comes from both wedges together, so a change of either makes it stale. It is
    // brought to hundredths before the conversion: 0.625 becomes 62.5 and then 62.
    m_imageContrast->setText(DensToStr(roundHalfEven(daily->AlSteps().BildkontrastNeu(daily->FVSteps()) * 100.0)));
}

// Like SetDailyLabels(), but for the unit's reference wedges and without the nominal record, so no
// fixed key steps are taken from there.
void TVKValuePages::SetRefLabels()
{
    if (!m_nav)
        return;
    const TVKMammo *mammo = m_nav->MammoRec();
    const QList<int> pos = VKFeaturePositions(ActFeat());
    for (int i = 0; i < pos.size(); ++i) {
        const QString t = FeatureText(pos[i], mammo->Ref21(), false);
        if (!t.isNull())
            m_refFeatures[size_t(i)]->setText(t);
    }
    m_refImageContrast->setText(DensToStr(roundHalfEven(mammo->Ref10().BildkontrastNeu(mammo->Ref21()) * 100.0)));
}

// Fills the unit page and the reference page, and also the parts of the daily page that depend on
// the unit: its label, the processor list and the locking of the 10-step boxes.
void TVKValuePages::SetMammoValues()
{
    if (!m_nav)
        return;
    TVKMammo *m = m_nav->MammoRec();
    // Set before the test for Busy(), so the pages are locked or released even when their contents
    // are left alone.
    m_mammoPage->setEnabled(m->IsValid());
    m_refPage->setEnabled(m->IsValid());
    if (Busy())
        return;
    m_binder->Refresh(m_mammoGroup);
    m_binder->Refresh(m_refGroup);
    // Locks the record while the widgets are filled. UnitComboChanged() returns when the record
    // reports NoUpdate().
    TNoUpdate quiet(m);
    m_dailyMammo->setText(QStringList{m->DisplayName(), m->Hersteller(), m->Modell(), m->SN()}.join(QLatin1Char('\n')));
    const QList<TQlMammoUnitChoice> choices = QlMammoUnitChoices();
    for (int i = 0; i < choices.size(); ++i) {
        // Setting the index from the record is no choice by the user and must not be written back.
        // The i + 1 skips the standard processor's combo.
        const QSignalBlocker b(m_unitCombos[i + 1]);
        m_unitCombos[i + 1]->setCurrentIndex((m->*choices[i].get)());
    }
    // The processor lists: the standard processor is the last with its id.
    const QSignalBlocker b2(m_mkCombo1), b3(m_emDaily);
    // Emptying this list drops the day's selection, which is not restored here. SetDailyValues()
    // looks the processor up among these items, so it has to run after this method.
    m_emDaily->clear();
    m_mkCombo1->clear();
    int std = -1;
    // Both lists get the same processors with the id as item data. The handlers and
    // SetDailyValues() work with that id, so the display names need not be unique.
    for (const auto &em : m->EMList()) {
        m_emDaily->addItem(em->DisplayName(), em->ID());
        m_mkCombo1->addItem(em->DisplayName(), em->ID());
        if (em->ID() == m->StdEntw())
            std = m_mkCombo1->count() - 1;
    }
    if (std >= 0)
        m_mkCombo1->setCurrentIndex(std);
    SetRefLabels();
    // Repeated in UnitComboChanged(), as both a new unit and a new choice can change Taeglich().
    for (QLineEdit *e : std::as_const(m_k10Edits))
        e->setEnabled(m->Taeglich() == 0);
}

// Only the enabled state is renewed while Busy(); boxes and button wait for the next call.
void TVKValuePages::SetNomValues()
{
    if (!m_nav)
        return;
    m_nomPage->setEnabled(m_nav->NomRec()->IsValid());
    if (Busy())
        return;
    m_binder->Refresh(m_nomGroup);
    UpdateFVNomButton();
}

// The labels are renewed even while Busy(), since they are calculated from the record and nobody
// types into them. Boxes and combo are left alone then.
void TVKValuePages::SetDailyValues()
{
    if (!m_nav)
        return;
    TVKDaily *d = m_nav->DailyRec();
    m_dailyPage->setEnabled(d->IsValid());
    SetDailyLabels();
    if (Busy())
        return;
    m_binder->Refresh(m_dailyGroup);
    const QSignalBlocker block(m_emDaily);
    // Cleared first, so that a processor missing from the list shows as no selection instead of
    // the one of the day shown before.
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
    // Boxes first, then the contrast label; both read the same weekly record.
    m_binder->Refresh(m_weeklyGroup);
    SetWeeklyLabels();
}

// Does not test for a navigator itself. SetWeeklyValues() and ShowValues() do so before they call
// it, and a new caller must too.
void TVKValuePages::SetWeeklyLabels()
{
    m_weeklyImageContrast->setText(VKMaskText(m_nav->WeeklyRec()->GetBildkontrast(), 2));
}

// Renews the boxes of all groups and the calculated labels. The combos, the enabled state of the
// pages and the FV button are not touched; these need the Set...Values() methods.
void TVKValuePages::ShowValues()
{
    if (!m_nav || Busy())
        return;
    m_binder->Refresh();
    SetDailyLabels();
    SetRefLabels();
    SetWeeklyLabels();
}

// Writes a choice on the unit page to the unit's record; all combos of that page share this
// handler.
void TVKValuePages::UnitComboChanged(QComboBox *combo)
{
    TVKMammo *m = m_nav ? m_nav->MammoRec() : nullptr;
    if (!m || m->NoUpdate())
        return;
    // The standard processor is stored by its id, the other combos by their index. For those,
    // position i in m_unitCombos belongs to choice i - 1: the combo at 3 writes through choice 2.
    // The test i > 0 also drops a combo that is not in the list, for which indexOf() gives -1.
    if (combo == m_mkCombo1) {
        // An empty selection has no item data, and toInt() would turn that into id 0.
        if (combo->currentIndex() >= 0)
            m->SetStdEntw(combo->currentData().toInt());
    } else if (const qsizetype i = m_unitCombos.indexOf(combo); i > 0) {
        (m->*QlMammoUnitChoices()[i - 1].set)(combo->currentIndex());
        // The daily aluminium wedge is measured only with a daily contrast.
        for (QLineEdit *e : std::as_const(m_k10Edits))
            e->setEnabled(m->Taeglich() == 0);
    }
}

// The number is widened to double but not scaled: 125 is handed on as 125.0, still in hundredths.
bool TVKValuePages::Enter(const QString &control, int hundredths)
{
    return m_binder->Enter(control, double(hundredths));
}

// With a valid daily record the bound field's value counts. Without one the box itself is read, so
// a temperature typed in is available before a day exists. -1.0 stands for no box, no value or a
// value that is not a double.
double TVKValuePages::Temperature() const
{
    if (!m_tempEdit)
        return -1.0;
    const QString control = m_tempEdit->objectName();
    const std::optional<TQlFieldValue> value = m_nav && m_nav->DailyRec()->IsValid() ? m_binder->FieldValue(control)
                                                                                     : m_binder->BoxValue(control);
    // The field's value is a variant; get_if gives null for any other type instead of throwing.
    const double *temp = value ? std::get_if<double>(&*value) : nullptr;
    return temp ? *temp : -1.0;
}

bool TVKValuePages::IsBound(const QString &control) const
{
    return m_binder->IsBound(control);
}

void TVKValuePages::Entered(const QString &control)
{
    m_binder->Entered(control);
}

bool TVKValuePages::IsDensityBox(const QString &control) const
{
    return m_binder->IsDensity(control);
}

// ---------------------------------------------------------------- binding

void TVKValuePages::BindTables()
{
    // Has to run before the constructor drops m_tables, as t refers to them.
    m_binder = new TQlValueBinder(this);
    TVKValueTables &t = *m_tables;
    // These functions ask the navigator anew on each call instead of keeping a record pointer, so
    // the binding holds when the navigator is set or changes after the constructor. Without a
    // navigator they give null.
    auto daily = [this] { return m_nav ? m_nav->DailyRec() : nullptr; };
    auto weekly = [this] { return m_nav ? m_nav->WeeklyRec() : nullptr; };
    auto nom = [this] { return m_nav ? m_nav->NomRec() : nullptr; };
    auto mammo = [this] { return m_nav ? m_nav->MammoRec() : nullptr; };
    // Captures only this, so the reference group's callback can hold its own copy after the method
    // has returned.
    auto curves = [this] {
        if (m_onCurves)
            m_onCurves();
    };
    // The group returned here is what SetDailyValues() refreshes. The callback reports an edit on
    // this page; the wedge rows carry their own reaction for labels and curves from BuildDaily().
    m_dailyGroup = m_binder->Bind<TVKDaily>(m_dailyPage, daily, t.daily, [this](const QString &) {
        if (m_onDailyEdited)
            m_onDailyEdited();
    });
    m_weeklyGroup = m_binder->Bind<TVKWeekly>(m_weeklyPage, weekly, t.weekly, [this](const QString &) {
        if (m_onWeeklyEdited)
            m_onWeeklyEdited();
    });
    // The nominal record has counterparts in both others, such as OD and mAs for the day and OD20
    // or LKHorz for the week, so an edit is reported to both listeners.
    m_nomGroup = m_binder->Bind<TVKNom>(m_nomPage, nom, t.nom, [this](const QString &) {
        if (m_onDailyEdited)
            m_onDailyEdited();
        if (m_onWeeklyEdited)
            m_onWeeklyEdited();
    });
    m_mammoGroup = m_binder->Bind<TVKMammo>(m_mammoPage, mammo, t.unit);
    // The labels are renewed before the curves callback runs, so a listener that looks at the page
    // finds them matching the edited step.
    m_refGroup = m_binder->Bind<TVKMammo>(m_refPage, mammo, t.ref, [this, curves](const QString &) {
        SetRefLabels();
        curves();
    });
}

} // namespace Varm
