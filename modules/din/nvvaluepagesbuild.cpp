// SPDX-License-Identifier: LicenseRef-Proprietary
// The controls of the value pages and where they stand.
#include "nvvaluepages.h"

#include "mammoprocpage.h"
#include "normeltglobals.h"
#include "nvcurves.h"
#include "nvdialogs.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Norv {

namespace {

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

// A caption: the form layout's own captions are fixed German texts; the
// others carry a text number and follow the program language (the German
// text stands until the window is translated).
struct TCaption
{
    TCaption(const char *german, int number = 0) : german(german), number(number) {}
    const char *german;
    int number;
};

QLabel *caption(QWidget *page, const TCaption &text, const QString &name = {})
{
    auto *label = new QLabel(de(text.german), page);
    if (!name.isEmpty())
        label->setObjectName(name);
    if (text.number > 0)
        label->setProperty("tag", text.number);
    return label;
}

const char *const K10Hints[3] = {"D4 (Hellste Kontraststufe)", "D6 (Zweitdunkelste Kontraststufe)",
                                 "D7 (Dunkelste Kontraststufe)"};

// ---------------------------------------------------------------------------
// The unit's film processors for the shared processor page.
class TNorvProcessorSource : public TQlProcessorSourceOf<TNorvNav, TNorvEntw>
{
public:
    explicit TNorvProcessorSource(TNorvNav *nav)
        : TQlProcessorSourceOf(nav, QStringLiteral("QuilDB"),
                               QStringLiteral("select count(*) as cnt from did where ddfkdeid=:deid: and dddeleted=0"),
                               QStringLiteral("update diem set dedeleted=1 where deid=:deid:"))
    {
    }

    bool FilmModuleLoaded() const override { return FVLoaded; }
    intptr_t SelectConfiguration(QWidget *owner) override
    {
        if (!FVLoaded || !QlHostApp::ModManSendMessage)
            return -1;
        intptr_t result = -1;
        if (QlHostApp::ModManSendMessage(msgQueue, 1, MM_SELECT_CONFIGURATION, reinterpret_cast<intptr_t>(owner),
                                         &result) != MOD_SEND_DELIVERED)
            return -1;
        return result;
    }
    QString Text(int number) const override { return GetLText(number); }
    QString SubText(int number, const QString &s) const override { return GetLSubText(number, s); }
    void ShowError(const QString &text) override
    {
        if (NorvProcessorAnswers::ShowError)
            NorvProcessorAnswers::ShowError(text);
        else
            ErrorBox(text);
    }
    bool Confirm(const QString &text) override
    {
        if (NorvProcessorAnswers::Confirm)
            return NorvProcessorAnswers::Confirm(text);
        return YesNoBox(text);
    }
    bool NewName(QWidget *parent, QString &name) override
    {
        if (NorvProcessorAnswers::NewName)
            return NorvProcessorAnswers::NewName(parent, name);
        TNorvEntwNameDialog dialog(parent);
        dialog.CreateMode = true;
        if (dialog.exec() != QDialog::Accepted)
            return false;
        name = dialog.Name();
        return true;
    }

protected:
    int MammoLevel() const override { return dlMammo; }
    int EntwLevel() const override { return dlEntw; }
    void StoreNew(TNorvEntw &em) override
    {
        em.SetIsNew(true);
        em.SaveChanges(m_dbName);
    }
};

// Rows of caption and control in column pairs.
class TForm
{
public:
    // Each caption stays beside its control: the width the page has to
    // spare goes to the right of the last pair.
    explicit TForm(QWidget *page) : m_page(page), m_grid(new QGridLayout)
    {
        m_grid->setHorizontalSpacing(12);
        m_grid->setColumnStretch(8, 1);
    }
    QGridLayout *Grid() const { return m_grid; }
    void Add(const TCaption &german, QWidget *control, int column = 0)
    {
        int &row = m_rows[column];
        // A caption beside a text box stands at its first line.
        const Qt::Alignment at = qobject_cast<QPlainTextEdit *>(control) ? Qt::AlignTop : Qt::Alignment();
        m_grid->addWidget(caption(m_page, german), row, column * 2, at);
        m_grid->addWidget(control, row, column * 2 + 1);
        ++row;
    }
    void AddLabelled(QLabel *label, QWidget *control, int column = 0)
    {
        int &row = m_rows[column];
        m_grid->addWidget(label, row, column * 2);
        m_grid->addWidget(control, row, column * 2 + 1);
        ++row;
    }

private:
    QWidget *m_page;
    QGridLayout *m_grid;
    int m_rows[4] = {0, 0, 0, 0};
};

QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    if (!layout)
        layout = new QVBoxLayout(page);
    return layout;
}

// The values at the top left, the step curve over the aluminium curve
// taking the rest.
QHBoxLayout *valuesBesideCurves(QGridLayout *values, QWidget *steps, QWidget *aluminium)
{
    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(values);
    left->addStretch(1);
    auto *right = new QVBoxLayout;
    right->addWidget(steps, 3);
    right->addWidget(aluminium, 2);
    row->addLayout(left);
    row->addLayout(right, 1);
    return row;
}

template <class Frame>
Frame *frame(QWidget *page, const char *name)
{
    auto *f = new Frame(page);
    f->setObjectName(QString::fromLatin1(name));
    f->setMinimumSize(240, 160);
    return f;
}

} // namespace

void TNorvValuePages::BuildMammo(QWidget *page)
{
    TForm form(page);
    auto text = [page](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    auto combo = [this, page](const char *name, std::initializer_list<const char *> items) {
        auto *c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        for (const char *item : items)
            c->addItem(de(item));
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, c] { UnitComboChange(c); });
        return c;
    };
    form.Add({"Name", 12430}, text("MkEdit1"));
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("MkMemo1"));
    memo->setMaximumHeight(60);
    form.Add({"Betreiber", 12431}, memo);
    form.Add({"Hersteller", 12432}, text("MkEdit2"));
    form.Add({"Modell", 12433}, text("MkEdit3"));
    form.Add({"Seriennummer", 12434}, text("MkEdit4"));
    form.Add({"Röhrenspannung", 12435}, text("MkEdit5"));
    form.Add({"Prüfkörper", 12436}, text("MkEdit7"));
    form.Add({"Kassette", 12437}, text("MkEdit12"));
    form.Add({"Folie", 12438}, text("MkEdit13"));
    form.Add({"Film", 12439}, text("MkEdit14"));
    form.Add({"Anodentarget", 12440}, text("MkEdit15"), 1);
    form.Add({"Filter", 12441}, text("MkEdit16"), 1);
    form.Add({"Densitometer", 12442}, text("MkEdit17"), 1);
    form.Add({"Dosimeter", 12443}, text("MkEdit18"), 1);
    form.Add({"Messfeldposition", 12444}, text("MkEdit19"), 1);
    form.Add({"Belichtungsautomatik", 12445}, combo("MkCombo2", {"Ja", "Nein"}), 1);
    form.Add({"Aufnahmesystem", 12446}, combo("MkCombo3", {"Kassette", "Folie"}), 1);
    form.Add({"Prüfintervall", 12447}, combo("MkCombo4", {"Täglich", "Wöchentlich"}), 1);
    m_mkCombo1 = combo("MkCombo1", {});
    // As wide as the longest processor name: a name is never cut off.
    m_mkCombo1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_mkCombo1->setMinimumContentsLength(12);
    form.Add({"Standard-Entwicklungsmaschine", 12448}, m_mkCombo1, 1);
    form.Add({"Korrektur von", 12449}, AddEdit(page, QStringLiteral("MkEdit8")), 2);
    form.Add({"OD von", 12450}, AddEdit(page, QStringLiteral("MkEdit9")),
             2);
    form.Add({"Korrektur bis", 12451}, AddEdit(page, QStringLiteral("MkEdit10")), 2);
    form.Add({"OD bis", 12452}, AddEdit(page, QStringLiteral("MkEdit11")), 2);
    for (int i = 0; i < 9; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("KorrEdit%1").arg(i + 1));
        // Switch position 0 changes nothing: its offset is always 0.
        e->setReadOnly(i == 4);
        m_korrEdits.append(e);
        auto *label = new QLabel(QStringLiteral("%1%2").arg(i > 4 ? QStringLiteral("+") : QString()).arg(i - 4), page);
        label->setObjectName(QStringLiteral("KorrCaption%1").arg(i + 1));
        form.AddLabelled(label, e, 2);
    }
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    layout->addStretch(1);
}

void TNorvValuePages::BuildRef(QWidget *page)
{
    auto *grid = new QGridLayout;
    for (int i = 0; i < 22; ++i) {
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Dmin") : QString::number(i), page), i, 0);
        QLineEdit *e = AddEdit(page, QStringLiteral("MStufenEdit%1").arg(i + 1));
        m_refStepEdits.append(e);
        grid->addWidget(e, i, 1);
    }
    int row = 0;
    grid->addWidget(caption(page, {"OD Referenzpunkt", 12453}), row, 2);
    grid->addWidget(AddEdit(page, QStringLiteral("ODRefEdit")),
                    row++, 3);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("MK10Edit%1").arg(i + 1));
        e->setToolTip(de(K10Hints[i]));
        m_refK10Edits.append(e);
        grid->addWidget(new QLabel(QStringLiteral("D%1").arg(i == 0 ? 4 : i + 5), page), row, 2);
        grid->addWidget(e, row++, 3);
    }
    grid->addWidget(caption(page, "Dmin"), row, 2);
    grid->addWidget(caption(page, "", QStringLiteral("RefDminLabel")), row++, 3);
    grid->addWidget(caption(page, "", QStringLiteral("Label114")), row, 2);
    grid->addWidget(caption(page, "", QStringLiteral("RefEmpfLabel")), row++, 3);
    grid->addWidget(caption(page, "", QStringLiteral("Label120")), row, 2);
    grid->addWidget(caption(page, "", QStringLiteral("RefKontrastLabel")), row++, 3);
    grid->addWidget(caption(page, "", QStringLiteral("Label115")), row, 2);
    grid->addWidget(caption(page, "", QStringLiteral("RefGradLabel")), row++, 3);
    m_refCurve = frame<TNorvStufenKurveFrame>(page, "MammoRef21Kurve");
    // The unit's own reference curve is blue, apart from the tests' red.
    m_refCurve->MainCurve()->SetColor(QColor(0, 0, 255));
    m_refAlCurve = frame<TNorvAlukeilKurveFrame>(page, "MammoRef10Kurve");
    pageLayout(page)->addLayout(valuesBesideCurves(grid, m_refCurve, m_refAlCurve), 1);
}

void TNorvValuePages::BuildProcessors(QWidget *page)
{
    TQlProcessorPage::Options options;
    options.nameDelayMs = 250;
    m_processorPage = new TQlProcessorPage(std::make_unique<TNorvProcessorSource>(m_nav), options, page);
    pageLayout(page)->addWidget(m_processorPage);
    connect(m_processorPage, &TQlProcessorPage::ProcessorRenamed, this, &TNorvValuePages::RenameProcessor);
    // A new processor joins the unit's other lists; a deleted one leaves
    // them with the unit read again.
    connect(m_processorPage, &TQlProcessorPage::ProcessorAdded, this, [this] { FillProcessorCombos(); });
    connect(m_processorPage, &TQlProcessorPage::UnitReloaded, this, [this] { SetMammoValues(); });
    connect(m_processorPage, &TQlProcessorPage::ConfigurationChanged, this, [this] { SetNomValues(); });
}

void TNorvValuePages::BuildDaily(QWidget *page)
{
    auto *grid = new QGridLayout;
    for (int i = 0; i < 22; ++i) {
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Dmin") : QString::number(i), page), i, 0);
        QLineEdit *e = AddEdit(page, QStringLiteral("StepEdit%1").arg(i + 1));
        m_stepEdits.append(e);
        grid->addWidget(e, i, 1);
    }
    TForm form(page);
    form.Add("OD", AddEdit(page, QStringLiteral("ODEdit")));
    for (int i = 0; i < 3; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("K10Edit%1").arg(i + 1));
        e->setToolTip(de(K10Hints[i]));
        m_k10Edits.append(e);
        form.AddLabelled(new QLabel(QStringLiteral("D%1").arg(i == 0 ? 4 : i + 5), page), e);
    }
    form.Add("mAs", AddEdit(page, QStringLiteral("mAsEdit")));
    auto *condition = new QLineEdit(page);
    condition->setObjectName(QStringLiteral("ConditionEdit"));
    form.Add({"Bedingungen", 12454}, condition);
    form.Add({"Korrekturstufe", 12455}, AddEdit(page, QStringLiteral("KorrStufeEdit")));
    auto *cassette = new QLineEdit(page);
    cassette->setObjectName(QStringLiteral("KassettenNrEdit"));
    form.Add({"Kassetten-Nr.", 12456}, cassette);
    m_emDaily = new QComboBox(page);
    m_emDaily->setObjectName(QStringLiteral("EMDailyCombo"));
    m_emDaily->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_emDaily->setMinimumContentsLength(12);
    connect(m_emDaily, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { EMDailyComboChange(); });
    form.Add({"Entwicklungsmaschine", 12457}, m_emDaily);
    form.Add("Dmin", caption(page, "", QStringLiteral("DMinLabel")), 1);
    form.AddLabelled(caption(page, "", QStringLiteral("Label69")), caption(page, "", QStringLiteral("EmpfLabel")), 1);
    form.AddLabelled(caption(page, "", QStringLiteral("Label70")), caption(page, "", QStringLiteral("KontrastLabel")),
                     1);
    form.AddLabelled(caption(page, "", QStringLiteral("Label111")), caption(page, "", QStringLiteral("Label112")), 1);
    form.Add({"Bildkontrast", 12458}, caption(page, "", QStringLiteral("BildKontrastLabel")), 1);
    form.Add("D6 - D4", caption(page, "", QStringLiteral("Diff1Label")), 1);
    form.Add("D7 - D4", caption(page, "", QStringLiteral("Diff2Label")), 1);
    grid->addLayout(form.Grid(), 0, 2, 12, 1, Qt::AlignTop);
    m_dailyCurve = frame<TNorvStufenKurveFrame>(page, "NorvStufenKurveFrame1");
    m_dailyAlCurve = frame<TNorvAlukeilKurveFrame>(page, "NorvAlukeilKurveFrame1");
    pageLayout(page)->addLayout(valuesBesideCurves(grid, m_dailyCurve, m_dailyAlCurve), 1);
}

void TNorvValuePages::BuildWeekly(QWidget *page)
{
    TForm form(page);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("WK10Edit%1").arg(i + 1));
        e->setToolTip(de(K10Hints[i]));
        m_wk10Edits.append(e);
        form.AddLabelled(new QLabel(QStringLiteral("D%1").arg(i == 0 ? 4 : i + 5), page), e);
    }
    const struct
    {
        const char *name;
        TCaption german;
        int column;
    } edits[] = {
        {"WODEdit", {"OD Referenzpunkt", 12453}, 0},
        {"WOD20Edit", "OD 20 mm", 1},
        {"WOD40Edit", "OD 40 mm", 1},
        {"WOD60Edit", "OD 60 mm", 1},
        {"WOD260Edit", "OD 60 mm (2)", 1},
        {"WmAsEdit", "mAs", 0},
        {"WOSEdit", {"Ortsauflösung senkrecht", 12459}, 2},
        {"WOPEdit", {"Ortsauflösung parallel", 12460}, 2},
        {"WKontrAuflEdit", {"Kontrastauflösung", 12461}, 2},
    };
    for (const auto &e : edits)
        form.Add(e.german, AddEdit(page, QString::fromLatin1(e.name)),
                 e.column);
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    layout->addStretch(1);
}

void TNorvValuePages::BuildMonthly(QWidget *page)
{
    TForm form(page);
    form.Add("OD", AddEdit(page, QStringLiteral("MoODEdit")));
    form.Add("mAs", AddEdit(page, QStringLiteral("MomAsEdit")));
    form.Add({"Dosis", 12462}, AddEdit(page, QStringLiteral("MoDosisEdit")));
    auto *combo = new QComboBox(page);
    combo->setObjectName(QStringLiteral("MoSichtCombo"));
    // "OK" and "not OK": their texts come with the language (Translate).
    combo->addItems({QString(), QString()});
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, combo] { SichtComboChange(combo); });
    form.Add({"Sicht- und Funktionsprüfung", 12463}, combo);
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("MoBemerkMemo"));
    form.Add({"Bemerkung", 12464}, memo);
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    layout->addStretch(1);
}

void TNorvValuePages::BuildNom(QWidget *daily, QWidget *weekly, QWidget *monthly)
{
    auto edit = [this](QWidget *page, const char *name) {
        return AddEdit(page, QString::fromLatin1(name));
    };
    auto text = [](QWidget *page, const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    {
        TForm form(daily);
        form.Add("Optische Dichte", edit(daily, "NomEdit1"));
        form.Add("mAs Aufnahmeeinheit", edit(daily, "NomEdit2"));
        form.Add("Korrekturschalterwert", edit(daily, "NomEdit3"));
        form.Add("D6 - D4", edit(daily, "NomDiff1Edit"));
        form.Add("D7 - D4", edit(daily, "NomDiff2Edit"));
        form.Add("Dmin", edit(daily, "NomEdit7"), 1);
        form.Add("Dichte Stufe 21", edit(daily, "NomEdit16"), 1);
        form.AddLabelled(caption(daily, "", QStringLiteral("Label45")), edit(daily, "NomEdit8"), 1);
        form.AddLabelled(caption(daily, "", QStringLiteral("Label46")), edit(daily, "NomEdit9"), 1);
        form.AddLabelled(caption(daily, "", QStringLiteral("Label110")), edit(daily, "NomEdit18"),
                         1);
        m_fvNomButton = new QPushButton(de("Werte aus FV übernehmen"), daily);
        m_fvNomButton->setObjectName(QStringLiteral("FVNomButton"));
        m_fvNomButton->hide();
        auto *layout = pageLayout(daily);
        layout->addLayout(form.Grid());
        layout->addWidget(m_fvNomButton, 0, Qt::AlignLeft);
        layout->addStretch(1);
    }
    {
        TForm form(weekly);
        form.Add({"Ortsauflösung senkrecht", 12459}, edit(weekly, "NomEdit4"));
        form.Add({"Ortsauflösung parallel", 12460}, edit(weekly, "NomEdit5"));
        form.Add({"Kontrastauflösung", 12461}, edit(weekly, "NomEdit13"));
        const char *const kv[4] = {"kV120Edit", "kv140Edit", "kv160Edit", "kv260Edit"};
        const char *const anode[4] = {"Anode120Edit", "Anode140Edit", "Anode160Edit", "Anode260Edit"};
        const char *const filter[4] = {"Filter120Edit", "Filter140Edit", "Filter160Edit", "Filter260Edit"};
        const char *const rows[4] = {"20 mm", "40 mm", "60 mm", "60 mm (2)"};
        auto *grid = new QGridLayout;
        grid->addWidget(caption(weekly, "kV"), 0, 1);
        grid->addWidget(caption(weekly, {"Anode", 12471}), 0, 2);
        grid->addWidget(caption(weekly, {"Filter", 12441}), 0, 3);
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(caption(weekly, rows[i]), i + 1, 0);
            grid->addWidget(edit(weekly, kv[i]), i + 1, 1);
            grid->addWidget(text(weekly, anode[i]), i + 1, 2);
            grid->addWidget(text(weekly, filter[i]), i + 1, 3);
        }
        grid->setColumnStretch(4, 1);
        auto *layout = pageLayout(weekly);
        layout->addLayout(form.Grid());
        layout->addLayout(grid);
        layout->addStretch(1);
    }
    {
        TForm form(monthly);
        form.Add("Optische Dichte", edit(monthly, "NomMoODEdit"));
        form.Add("mAs", edit(monthly, "NomMomAsEdit"));
        form.Add({"Dosis", 12462}, edit(monthly, "NomMoDosisEdit"));
        // The form's one caption over the four steel-ball counts.
        form.AddLabelled(caption(monthly, "Stahlkugeln"), new QWidget(monthly), 1);
        form.Add({"außen links", 12467}, edit(monthly, "KugelEditAL"), 1);
        form.Add({"außen rechts", 12468}, edit(monthly, "KugelEditAR"), 1);
        form.Add({"innen links", 12469}, edit(monthly, "KugelEditIL"), 1);
        form.Add({"innen rechts", 12470}, edit(monthly, "KugelEditIR"), 1);
        auto *layout = pageLayout(monthly);
        layout->addLayout(form.Grid());
        layout->addStretch(1);
    }
}

} // namespace Norv
