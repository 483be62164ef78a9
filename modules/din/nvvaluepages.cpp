// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvvaluepages.h"

#include "mammoprocpage.h"
#include "normeltglobals.h"
#include "nvcalc.h"
#include "nvdialogs.h"
#include "nvnav.h"
#include "nvprocs.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmodulemsg.h"
#include "qltdatetime.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace Norv {

namespace {

QString de(const char *text)
{
    return QString::fromUtf8(text);
}

// Keeps a record's setters quiet while its page is filled, also when a fill
// step throws.
class TNoUpdate
{
public:
    explicit TNoUpdate(TQlDataRecord *r) : m_r(r) { m_r->SetNoUpdate(true); }
    ~TNoUpdate() { m_r->SetNoUpdate(false); }
    TNoUpdate(const TNoUpdate &) = delete;
    TNoUpdate &operator=(const TNoUpdate &) = delete;

private:
    TQlDataRecord *m_r;
};

// Filling is no edit: the change handlers do not run.
void put(QLineEdit *edit, const QString &text)
{
    const QSignalBlocker block(edit);
    edit->setText(text);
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

int dens(const QLineEdit *edit)
{
    return StrToDens(edit->text());
}

// A caption of the form layout (fixed German text).
QLabel *caption(QWidget *page, const char *german, const QString &name = {})
{
    auto *label = new QLabel(de(german), page);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

// The feature numbers of the feature pair (and third feature) that the
// unit's active set shows; empty for a set the pages do not know.
QList<int> pairOf(int actFeat)
{
    switch (actFeat) {
    case 0: return {3, 4};
    case 1: return {8, 9};
    case 2: return {5, 6};
    case 3: return {10, 11, 12};
    default: return {};
    }
}

// The captions of the pair: texts 333/334, 335/336, 337/338, 472/473 (474).
const int PairTexts[4][2] = {{333, 334}, {335, 336}, {337, 338}, {472, 473}};

// The daily page's edit hints: step 0 text 56, step i text 414 and i.
QString stepHint(int i)
{
    return i == 0 ? GetLText(56) : GetLText(414) + QLatin1Char(' ') + QString::number(i);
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
            QMessageBox::critical(nullptr, QString(), text, QMessageBox::Ok);
    }
    bool Confirm(const QString &text) override
    {
        if (NorvProcessorAnswers::Confirm)
            return NorvProcessorAnswers::Confirm(text);
        return QMessageBox::question(nullptr, QString(), text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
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
    SetFeatureLabels();
}

TNorvValuePages::~TNorvValuePages()
{
    // The controls may outlive us for a moment (the window deletes its
    // children after its members): their signals must not reach us.
    for (QObject *control : m_root->findChildren<QObject *>())
        control->disconnect(this);
}

QLineEdit *TNorvValuePages::AddEdit(QWidget *page, const QString &name, TQlKeyKind kind,
                                    void (TNorvValuePages::*handler)(QObject *))
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setProperty("nvKeyKind", int(kind));
    edit->installEventFilter(this);
    edit->setMaximumWidth(110);
    connect(edit, &QLineEdit::textChanged, this, [this, edit, handler] { (this->*handler)(edit); });
    return edit;
}

QLineEdit *TNorvValuePages::AddEdit(QWidget *page, const QString &name, TQlKeyKind kind,
                                    void (TNorvValuePages::*handler)())
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(name);
    edit->setProperty("nvKeyKind", int(kind));
    edit->installEventFilter(this);
    edit->setMaximumWidth(110);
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

namespace {

// Rows of caption and control in column pairs.
class TForm
{
public:
    explicit TForm(QWidget *page) : m_page(page), m_grid(new QGridLayout) {}
    QGridLayout *Grid() const { return m_grid; }
    void Add(const char *german, QWidget *control, int column = 0)
    {
        int &row = m_rows[column];
        m_grid->addWidget(caption(m_page, german), row, column * 2);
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

QWidget *place(QWidget *page, const char *name)
{
    auto *w = new QWidget(page);
    w->setObjectName(QString::fromLatin1(name));
    w->setMinimumSize(240, 160);
    (new QVBoxLayout(w))->setContentsMargins(0, 0, 0, 0);
    return w;
}

} // namespace

void TNorvValuePages::BuildMammo(QWidget *page)
{
    TForm form(page);
    auto text = [this, page](const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::textChanged, this, [this, e] { MammoEditChange(e); });
        return e;
    };
    auto combo = [this, page](const char *name, std::initializer_list<const char *> items) {
        auto *c = new QComboBox(page);
        c->setObjectName(QString::fromLatin1(name));
        for (const char *item : items)
            c->addItem(de(item));
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, c] { MammoEditChange(c); });
        return c;
    };
    form.Add("Name", text("MkEdit1"));
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("MkMemo1"));
    memo->setMaximumHeight(60);
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { MammoEditChange(memo); });
    form.Add("Betreiber", memo);
    form.Add("Hersteller", text("MkEdit2"));
    form.Add("Modell", text("MkEdit3"));
    form.Add("Seriennummer", text("MkEdit4"));
    form.Add("Röhrenspannung", text("MkEdit5"));
    form.Add("Prüfkörper", text("MkEdit7"));
    form.Add("Kassette", text("MkEdit12"));
    form.Add("Folie", text("MkEdit13"));
    form.Add("Film", text("MkEdit14"));
    form.Add("Anodentarget", text("MkEdit15"), 1);
    form.Add("Filter", text("MkEdit16"), 1);
    form.Add("Densitometer", text("MkEdit17"), 1);
    form.Add("Dosimeter", text("MkEdit18"), 1);
    form.Add("Messfeldposition", text("MkEdit19"), 1);
    form.Add("Belichtungsautomatik", combo("MkCombo2", {"Ja", "Nein"}), 1);
    form.Add("Aufnahmesystem", combo("MkCombo3", {"Kassette", "Folie"}), 1);
    form.Add("Prüfintervall", combo("MkCombo4", {"Täglich", "Wöchentlich"}), 1);
    m_mkCombo1 = combo("MkCombo1", {});
    form.Add("Standard-Entwicklungsmaschine", m_mkCombo1, 1);
    form.Add("Korrektur von", AddEdit(page, QStringLiteral("MkEdit8"), TQlKeyKind::SignedFloat,
                                      &TNorvValuePages::MammoEditChange), 2);
    form.Add("OD von", AddEdit(page, QStringLiteral("MkEdit9"), TQlKeyKind::Float, &TNorvValuePages::MammoEditChange),
             2);
    form.Add("Korrektur bis", AddEdit(page, QStringLiteral("MkEdit10"), TQlKeyKind::SignedFloat,
                                      &TNorvValuePages::MammoEditChange), 2);
    form.Add("OD bis", AddEdit(page, QStringLiteral("MkEdit11"), TQlKeyKind::Float,
                               &TNorvValuePages::MammoEditChange), 2);
    for (int i = 0; i < 9; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("KorrEdit%1").arg(i + 1), TQlKeyKind::SignedFloat,
                               &TNorvValuePages::MammoEditChange);
        m_korrEdits.append(e);
        auto *label = new QLabel(QStringLiteral("%1%2").arg(i > 4 ? QStringLiteral("+") : QString()).arg(i - 4), page);
        label->setObjectName(QStringLiteral("KorrCaption%1").arg(i + 1));
        form.AddLabelled(label, e, 3);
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
        QLineEdit *e = AddEdit(page, QStringLiteral("MStufenEdit%1").arg(i + 1), TQlKeyKind::Float,
                               &TNorvValuePages::MS21EditChange);
        m_refStepEdits.append(e);
        grid->addWidget(e, i, 1);
    }
    int row = 0;
    grid->addWidget(caption(page, "OD Referenzpunkt"), row, 2);
    grid->addWidget(AddEdit(page, QStringLiteral("ODRefEdit"), TQlKeyKind::Float, &TNorvValuePages::MS10EditChange),
                    row++, 3);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("MK10Edit%1").arg(i + 1), TQlKeyKind::Float,
                               &TNorvValuePages::MS10EditChange);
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
    m_refCurvePlace = place(page, "MammoRef21KurvePlace");
    m_refAlCurvePlace = place(page, "MammoRef10KurvePlace");
    grid->addWidget(m_refCurvePlace, 0, 4, 14, 1);
    grid->addWidget(m_refAlCurvePlace, 14, 4, 8, 1);
    grid->setColumnStretch(4, 1);
    pageLayout(page)->addLayout(grid);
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
        QLineEdit *e = AddEdit(page, QStringLiteral("StepEdit%1").arg(i + 1), TQlKeyKind::Float,
                               &TNorvValuePages::S21EditChange);
        e->setToolTip(stepHint(i));
        m_stepEdits.append(e);
        grid->addWidget(e, i, 1);
    }
    TForm form(page);
    form.Add("OD", AddEdit(page, QStringLiteral("ODEdit"), TQlKeyKind::Float, &TNorvValuePages::ODEditChange));
    for (int i = 0; i < 3; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("K10Edit%1").arg(i + 1), TQlKeyKind::Float,
                               &TNorvValuePages::S10EditChange);
        e->setToolTip(de(K10Hints[i]));
        m_k10Edits.append(e);
        form.AddLabelled(new QLabel(QStringLiteral("D%1").arg(i == 0 ? 4 : i + 5), page), e);
    }
    form.Add("mAs", AddEdit(page, QStringLiteral("mAsEdit"), TQlKeyKind::Float, &TNorvValuePages::mAsEditChange));
    auto *condition = new QLineEdit(page);
    condition->setObjectName(QStringLiteral("ConditionEdit"));
    connect(condition, &QLineEdit::textChanged, this, [this] { ConditionEditChange(); });
    form.Add("Bedingungen", condition);
    form.Add("Korrekturstufe", AddEdit(page, QStringLiteral("KorrStufeEdit"), TQlKeyKind::Signed,
                                       &TNorvValuePages::KorrStufeEditChange));
    auto *cassette = new QLineEdit(page);
    cassette->setObjectName(QStringLiteral("KassettenNrEdit"));
    connect(cassette, &QLineEdit::textChanged, this, [this] { KassettenNrEditChange(); });
    form.Add("Kassetten-Nr.", cassette);
    m_emDaily = new QComboBox(page);
    m_emDaily->setObjectName(QStringLiteral("EMDailyCombo"));
    connect(m_emDaily, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { EMDailyComboChange(); });
    form.Add("Entwicklungsmaschine", m_emDaily);
    form.Add("Dmin", caption(page, "", QStringLiteral("DMinLabel")), 1);
    form.AddLabelled(caption(page, "", QStringLiteral("Label69")), caption(page, "", QStringLiteral("EmpfLabel")), 1);
    form.AddLabelled(caption(page, "", QStringLiteral("Label70")), caption(page, "", QStringLiteral("KontrastLabel")),
                     1);
    form.AddLabelled(caption(page, "", QStringLiteral("Label111")), caption(page, "", QStringLiteral("Label112")), 1);
    form.Add("Bildkontrast", caption(page, "", QStringLiteral("BildKontrastLabel")), 1);
    form.Add("D6 - D4", caption(page, "", QStringLiteral("Diff1Label")), 1);
    form.Add("D7 - D4", caption(page, "", QStringLiteral("Diff2Label")), 1);
    grid->addLayout(form.Grid(), 0, 2, 12, 1, Qt::AlignTop);
    m_dailyCurvePlace = place(page, "NorvStufenKurvePlace");
    m_dailyAlCurvePlace = place(page, "NorvAlukeilKurvePlace");
    grid->addWidget(m_dailyCurvePlace, 0, 3, 14, 1);
    grid->addWidget(m_dailyAlCurvePlace, 14, 3, 8, 1);
    grid->setColumnStretch(3, 1);
    pageLayout(page)->addLayout(grid);
}

void TNorvValuePages::BuildWeekly(QWidget *page)
{
    TForm form(page);
    for (int i = 0; i < 3; ++i) {
        QLineEdit *e = AddEdit(page, QStringLiteral("WK10Edit%1").arg(i + 1), TQlKeyKind::Float,
                               &TNorvValuePages::WeeklyEditChange);
        e->setToolTip(de(K10Hints[i]));
        m_wk10Edits.append(e);
        form.AddLabelled(new QLabel(QStringLiteral("D%1").arg(i == 0 ? 4 : i + 5), page), e);
    }
    const struct
    {
        const char *name, *german;
        TQlKeyKind kind;
        int column;
    } edits[] = {
        {"WODEdit", "OD Referenzpunkt", TQlKeyKind::Float, 0},
        {"WOD20Edit", "OD 20 mm", TQlKeyKind::Float, 1},
        {"WOD40Edit", "OD 40 mm", TQlKeyKind::Float, 1},
        {"WOD60Edit", "OD 60 mm", TQlKeyKind::Float, 1},
        {"WOD260Edit", "OD 60 mm (2)", TQlKeyKind::Float, 1},
        {"WmAsEdit", "mAs", TQlKeyKind::Float, 0},
        {"WOSEdit", "Ortsauflösung senkrecht", TQlKeyKind::Digits, 2},
        {"WOPEdit", "Ortsauflösung parallel", TQlKeyKind::Digits, 2},
        {"WKontrAuflEdit", "Kontrastauflösung", TQlKeyKind::Digits, 2},
    };
    for (const auto &e : edits)
        form.Add(e.german, AddEdit(page, QString::fromLatin1(e.name), e.kind, &TNorvValuePages::WeeklyEditChange),
                 e.column);
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    layout->addStretch(1);
}

void TNorvValuePages::BuildMonthly(QWidget *page)
{
    TForm form(page);
    form.Add("OD", AddEdit(page, QStringLiteral("MoODEdit"), TQlKeyKind::Float, &TNorvValuePages::MonthlyEditChange));
    form.Add("mAs", AddEdit(page, QStringLiteral("MomAsEdit"), TQlKeyKind::Float,
                            &TNorvValuePages::MonthlyEditChange));
    form.Add("Dosis", AddEdit(page, QStringLiteral("MoDosisEdit"), TQlKeyKind::Float,
                              &TNorvValuePages::MonthlyEditChange));
    auto *combo = new QComboBox(page);
    combo->setObjectName(QStringLiteral("MoSichtCombo"));
    combo->addItems({QStringLiteral("OK"), QStringLiteral("nicht OK")});
    connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, combo] { MonthlyEditChange(combo); });
    form.Add("Sicht- und Funktionsprüfung", combo);
    auto *memo = new QPlainTextEdit(page);
    memo->setObjectName(QStringLiteral("MoBemerkMemo"));
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] { MonthlyEditChange(memo); });
    form.Add("Bemerkung", memo);
    auto *layout = pageLayout(page);
    layout->addLayout(form.Grid());
    layout->addStretch(1);
}

void TNorvValuePages::BuildNom(QWidget *daily, QWidget *weekly, QWidget *monthly)
{
    auto edit = [this](QWidget *page, const char *name, TQlKeyKind kind) {
        return AddEdit(page, QString::fromLatin1(name), kind, &TNorvValuePages::NormEditChange);
    };
    auto text = [this](QWidget *page, const char *name) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QString::fromLatin1(name));
        connect(e, &QLineEdit::textChanged, this, [this, e] { NormEditChange(e); });
        return e;
    };
    {
        TForm form(daily);
        form.Add("Optische Dichte", edit(daily, "NomEdit1", TQlKeyKind::Float));
        form.Add("mAs Aufnahmeeinheit", edit(daily, "NomEdit2", TQlKeyKind::Float));
        form.Add("Korrekturschalterwert", edit(daily, "NomEdit3", TQlKeyKind::Signed));
        form.Add("D6 - D4", edit(daily, "NomDiff1Edit", TQlKeyKind::Float));
        form.Add("D7 - D4", edit(daily, "NomDiff2Edit", TQlKeyKind::Float));
        form.Add("Dmin", edit(daily, "NomEdit7", TQlKeyKind::Float), 1);
        form.Add("Dichte Stufe 21", edit(daily, "NomEdit16", TQlKeyKind::Float), 1);
        form.AddLabelled(caption(daily, "", QStringLiteral("Label45")), edit(daily, "NomEdit8", TQlKeyKind::Float), 1);
        form.AddLabelled(caption(daily, "", QStringLiteral("Label46")), edit(daily, "NomEdit9", TQlKeyKind::Float), 1);
        form.AddLabelled(caption(daily, "", QStringLiteral("Label110")), edit(daily, "NomEdit18", TQlKeyKind::Float),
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
        form.Add("Ortsauflösung senkrecht", edit(weekly, "NomEdit4", TQlKeyKind::Digits));
        form.Add("Ortsauflösung parallel", edit(weekly, "NomEdit5", TQlKeyKind::Digits));
        form.Add("Kontrastauflösung", edit(weekly, "NomEdit13", TQlKeyKind::Digits));
        const char *const kv[4] = {"kV120Edit", "kv140Edit", "kv160Edit", "kv260Edit"};
        const char *const anode[4] = {"Anode120Edit", "Anode140Edit", "Anode160Edit", "Anode260Edit"};
        const char *const filter[4] = {"Filter120Edit", "Filter140Edit", "Filter160Edit", "Filter260Edit"};
        const char *const rows[4] = {"20 mm", "40 mm", "60 mm", "60 mm (2)"};
        auto *grid = new QGridLayout;
        grid->addWidget(caption(weekly, "kV"), 0, 1);
        grid->addWidget(caption(weekly, "Anode"), 0, 2);
        grid->addWidget(caption(weekly, "Filter"), 0, 3);
        for (int i = 0; i < 4; ++i) {
            grid->addWidget(caption(weekly, rows[i]), i + 1, 0);
            grid->addWidget(edit(weekly, kv[i], TQlKeyKind::Digits), i + 1, 1);
            grid->addWidget(text(weekly, anode[i]), i + 1, 2);
            grid->addWidget(text(weekly, filter[i]), i + 1, 3);
        }
        auto *layout = pageLayout(weekly);
        layout->addLayout(form.Grid());
        layout->addLayout(grid);
        layout->addStretch(1);
    }
    {
        TForm form(monthly);
        form.Add("Optische Dichte", edit(monthly, "NomMoODEdit", TQlKeyKind::Float));
        form.Add("mAs", edit(monthly, "NomMomAsEdit", TQlKeyKind::Float));
        form.Add("Dosis", edit(monthly, "NomMoDosisEdit", TQlKeyKind::Float));
        form.Add("Stahlkugeln außen links", edit(monthly, "KugelEditAL", TQlKeyKind::Float), 1);
        form.Add("Stahlkugeln außen rechts", edit(monthly, "KugelEditAR", TQlKeyKind::Float), 1);
        form.Add("Stahlkugeln innen links", edit(monthly, "KugelEditIL", TQlKeyKind::Float), 1);
        form.Add("Stahlkugeln innen rechts", edit(monthly, "KugelEditIR", TQlKeyKind::Float), 1);
        auto *layout = pageLayout(monthly);
        layout->addLayout(form.Grid());
        layout->addStretch(1);
    }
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
    emit RefCurveChanged();
    emit RefAlCurveChanged();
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
    const QList<int> pair = pairOf(ActFeat());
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
    emit DailyCurveChanged();
    emit DailyAlCurveChanged();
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
    const QList<int> pair = pairOf(ActFeat());
    const char *const names[3] = {"EmpfLabel", "KontrastLabel", "Label112"};
    for (int i = 0; i < pair.size(); ++i)
        labels.append({pair[i], Label(QString::fromLatin1(names[i]))});
    showFeatures(*m_nav, daily->FVSteps(), labels);
    // No image contrast is computed for a daily test: the label shows that
    // there is no value.
    Label(QStringLiteral("BildKontrastLabel"))->setText(DensToStr(-1));
    Label(QStringLiteral("Diff1Label"))->setText(DensToStr(daily->GetDiff1()));
    Label(QStringLiteral("Diff2Label"))->setText(DensToStr(daily->GetDiff2()));
}

void TNorvValuePages::SetRefLabels()
{
    QList<QPair<int, QLabel *>> labels{{1, Label(QStringLiteral("RefDminLabel"))}};
    const QList<int> pair = pairOf(ActFeat());
    const char *const names[3] = {"RefEmpfLabel", "RefKontrastLabel", "RefGradLabel"};
    for (int i = 0; i < pair.size(); ++i)
        labels.append({pair[i], Label(QString::fromLatin1(names[i]))});
    showFeatures(*m_nav, m_nav->MammoRec()->Ref21(), labels);
}

void TNorvValuePages::FillFilmKinds(int language)
{
    m_processorPage->SetFilmKinds(QlReadFilmKinds(QStringLiteral("QuilDB"), language));
}

// ---------------------------------------------------------------------------
// Change handlers: each writes the value of the control that changed.

void TNorvValuePages::MammoEditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    if (unit->NoUpdate() || !sender)
        return;
    const QString name = sender->objectName();
    if (const int korr = m_korrEdits.indexOf(qobject_cast<QLineEdit *>(sender)); korr >= 0) {
        unit->SetKorrRelOD(korr, NorvKorrTextToHundredths(m_korrEdits[korr]->text()));
        return;
    }
    if (name == QLatin1String("MkMemo1")) {
        unit->SetBetreiber(Memo(name)->toPlainText());
        return;
    }
    if (auto *combo = qobject_cast<QComboBox *>(sender)) {
        if (combo == m_mkCombo1) {
            // No line chosen: the stored standard processor stays.
            if (combo->currentIndex() >= 0)
                unit->SetStdEntw(combo->currentData().toInt());
        } else if (name == QLatin1String("MkCombo2")) {
            unit->SetAEC(combo->currentIndex());
        } else if (name == QLatin1String("MkCombo3")) {
            unit->SetAufnahmeSys(combo->currentIndex());
        } else if (name == QLatin1String("MkCombo4")) {
            unit->SetTaeglich(combo->currentIndex());
        }
        return;
    }
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    const QString t = edit->text();
    using Setter = void (TNorvMammo::*)(const QString &);
    static const QList<QPair<QString, Setter>> texts = {
        {QStringLiteral("MkEdit1"), &TNorvMammo::SetName},
        {QStringLiteral("MkEdit2"), &TNorvMammo::SetHersteller},
        {QStringLiteral("MkEdit3"), &TNorvMammo::SetModell},
        {QStringLiteral("MkEdit4"), &TNorvMammo::SetSN},
        {QStringLiteral("MkEdit5"), &TNorvMammo::SetKV},
        {QStringLiteral("MkEdit7"), &TNorvMammo::SetPruefkoerper},
        {QStringLiteral("MkEdit12"), &TNorvMammo::SetASysKassette},
        {QStringLiteral("MkEdit13"), &TNorvMammo::SetASysFolie},
        {QStringLiteral("MkEdit14"), &TNorvMammo::SetASysFilm},
        {QStringLiteral("MkEdit15"), &TNorvMammo::SetAnodentarget},
        {QStringLiteral("MkEdit16"), &TNorvMammo::SetFilter},
        {QStringLiteral("MkEdit17"), &TNorvMammo::SetDensitometer},
        {QStringLiteral("MkEdit18"), &TNorvMammo::SetDosimeter},
        {QStringLiteral("MkEdit19"), &TNorvMammo::SetMessfeldpos},
    };
    for (const auto &[control, setter] : texts)
        if (name == control) {
            (unit->*setter)(t);
            if (name == QLatin1String("MkEdit1"))
                if (auto *list = m_root->window()->findChild<QComboBox *>(QStringLiteral("MammoList")))
                    list->setItemText(list->currentIndex(), t);
            return;
        }
    if (name == QLatin1String("MkEdit8"))
        unit->SetKorrVon(NorvTextToFloat(t, NoFloat));
    else if (name == QLatin1String("MkEdit10"))
        unit->SetKorrBis(NorvTextToFloat(t, NoFloat));
    else if (name == QLatin1String("MkEdit9"))
        unit->SetKorrODVon(StrToDens(t));
    else if (name == QLatin1String("MkEdit11"))
        unit->SetKorrODBis(StrToDens(t));
}

void TNorvValuePages::MS21EditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    const int i = m_refStepEdits.indexOf(qobject_cast<QLineEdit *>(sender));
    if (i < 0)
        return;
    unit->Ref21().SetSteps(i, dens(m_refStepEdits[i]));
    SetRefLabels();
    emit RefCurveChanged();
}

void TNorvValuePages::MS10EditChange(QObject *sender)
{
    TNorvMammo *unit = m_nav->MammoRec();
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (!edit)
        return;
    if (edit->objectName() == QLatin1String("ODRefEdit"))
        unit->SetODRef(dens(edit));
    else if (const int i = m_refK10Edits.indexOf(edit); i >= 0)
        unit->Ref4().SetSteps(i, dens(edit));
    emit RefAlCurveChanged();
}

void TNorvValuePages::S21EditChange(QObject *sender)
{
    TNorvDaily *daily = m_nav->DailyRec();
    const int i = m_stepEdits.indexOf(qobject_cast<QLineEdit *>(sender));
    if (i < 0)
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->FVSteps().SetSteps(i, dens(m_stepEdits[i]));
    SetDailyLabels();
    emit DailyCurveChanged();
}

void TNorvValuePages::S10EditChange(QObject *sender)
{
    TNorvDaily *daily = m_nav->DailyRec();
    const int i = m_k10Edits.indexOf(qobject_cast<QLineEdit *>(sender));
    if (i < 0)
        return;
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->AlSteps().SetSteps(i, dens(m_k10Edits[i]));
    emit DailyAlCurveChanged();
    SetDailyLabels();
}

void TNorvValuePages::ODEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetOD(dens(Edit(QStringLiteral("ODEdit"))));
    emit DailyAlCurveChanged();
    SetDailyLabels();
}

void TNorvValuePages::mAsEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetmAs(NorvTextToFloat(Edit(QStringLiteral("mAsEdit"))->text(), -1.0));
}

void TNorvValuePages::ConditionEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetConditions(Edit(QStringLiteral("ConditionEdit"))->text());
}

void TNorvValuePages::KorrStufeEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetKorrStufe(NorvTextToInt(Edit(QStringLiteral("KorrStufeEdit"))->text(), 0));
}

void TNorvValuePages::KassettenNrEditChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    if (!daily->NoUpdate())
        m_dailyChanged = true;
    daily->SetKassettenNr(Edit(QStringLiteral("KassettenNrEdit"))->text());
}

void TNorvValuePages::EMDailyComboChange()
{
    TNorvDaily *daily = m_nav->DailyRec();
    // No line chosen: the test keeps its processor.
    if (daily->NoUpdate() || m_emDaily->currentIndex() < 0)
        return;
    daily->SetEntwMasch(m_emDaily->currentData().toInt());
}

void TNorvValuePages::WeeklyEditChange(QObject *sender)
{
    TNorvWeekly *weekly = m_nav->WeeklyRec();
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (weekly->NoUpdate() || !edit)
        return;
    const QString name = edit->objectName();
    const QString t = edit->text();
    if (const int i = m_wk10Edits.indexOf(edit); i >= 0)
        weekly->AlSteps().SetSteps(i, dens(edit));
    else if (name == QLatin1String("WODEdit"))
        weekly->SetOD(StrToDens(t));
    else if (name == QLatin1String("WOD20Edit"))
        weekly->SetKomp20OD(StrToDens(t));
    else if (name == QLatin1String("WOD40Edit"))
        weekly->SetKomp40OD(StrToDens(t));
    else if (name == QLatin1String("WOD60Edit"))
        weekly->SetKomp60OD(StrToDens(t));
    else if (name == QLatin1String("WOD260Edit"))
        weekly->SetKomp260OD(StrToDens(t));
    else if (name == QLatin1String("WmAsEdit"))
        weekly->SetmAs(NorvTextToFloat(t, -1.0));
    else if (name == QLatin1String("WOSEdit"))
        weekly->SetOrtsAuflSenk(NorvTextToInt(t, -1));
    else if (name == QLatin1String("WOPEdit"))
        weekly->SetOrtsAuflPar(NorvTextToInt(t, -1));
    else if (name == QLatin1String("WKontrAuflEdit"))
        weekly->SetKontrAufl(NorvTextToInt(t, -1));
    if (weekly->IsValid())
        emit WeeklyEdited();
}

void TNorvValuePages::MonthlyEditChange(QObject *sender)
{
    TNorvMonthly *monthly = m_nav->MonthlyRec();
    if (monthly->NoUpdate() || !sender)
        return;
    const QString name = sender->objectName();
    if (name == QLatin1String("MoSichtCombo")) {
        monthly->SetSichtFunktion(Combo(name)->currentIndex());
        return;
    }
    if (name == QLatin1String("MoBemerkMemo")) {
        monthly->SetBemerkung(Memo(name)->toPlainText());
        return;
    }
    const QString t = Edit(name)->text();
    if (name == QLatin1String("MoODEdit"))
        monthly->SetOD(StrToDens(t));
    else if (name == QLatin1String("MomAsEdit"))
        monthly->SetmAs(NorvTextToFloat(t, -1.0));
    else if (name == QLatin1String("MoDosisEdit"))
        monthly->SetDosis(NorvTextToFloat(t, -1.0));
}

void TNorvValuePages::NormEditChange(QObject *sender)
{
    TNorvNom *nom = m_nav->NomRec();
    auto *edit = qobject_cast<QLineEdit *>(sender);
    if (nom->NoUpdate() || !edit)
        return;
    m_dailyChanged = true;
    const QString name = edit->objectName();
    const QString t = edit->text();
    using TextSetter = void (TNorvNom::*)(const QString &);
    using IntSetter = void (TNorvNom::*)(int32_t);
    using FloatSetter = void (TNorvNom::*)(double);
    static const QList<QPair<QString, TextSetter>> texts = {
        {QStringLiteral("Anode120Edit"), &TNorvNom::SetAbAnode20},
        {QStringLiteral("Anode140Edit"), &TNorvNom::SetAbAnode40},
        {QStringLiteral("Anode160Edit"), &TNorvNom::SetAbAnode60},
        {QStringLiteral("Anode260Edit"), &TNorvNom::SetAb2Anode60},
        {QStringLiteral("Filter120Edit"), &TNorvNom::SetAbFilter20},
        {QStringLiteral("Filter140Edit"), &TNorvNom::SetAbFilter40},
        {QStringLiteral("Filter160Edit"), &TNorvNom::SetAbFilter60},
        {QStringLiteral("Filter260Edit"), &TNorvNom::SetAb2Filter60},
    };
    // Integers, 0 for a text that is no integer.
    static const QList<QPair<QString, IntSetter>> ints = {
        {QStringLiteral("NomEdit3"), &TNorvNom::SetKorrStufe},
        {QStringLiteral("NomEdit4"), &TNorvNom::SetOrtsAuflSenk},
        {QStringLiteral("NomEdit5"), &TNorvNom::SetOrtsAuflPar},
        {QStringLiteral("NomEdit13"), &TNorvNom::SetKontrAufl},
        {QStringLiteral("kV120Edit"), &TNorvNom::SetAbkV20},
        {QStringLiteral("kv140Edit"), &TNorvNom::SetAbkV40},
        {QStringLiteral("kv160Edit"), &TNorvNom::SetAbkV60},
        {QStringLiteral("kv260Edit"), &TNorvNom::SetAb2kV60},
    };
    // Numbers, 0.0 for a text that is no number.
    static const QList<QPair<QString, FloatSetter>> floats = {
        {QStringLiteral("KugelEditAL"), &TNorvNom::SetKugelnAL},
        {QStringLiteral("KugelEditAR"), &TNorvNom::SetKugelnAR},
        {QStringLiteral("KugelEditIL"), &TNorvNom::SetKugelnIL},
        {QStringLiteral("KugelEditIR"), &TNorvNom::SetKugelnIR},
        {QStringLiteral("NomMomAsEdit"), &TNorvNom::SetMomAs},
        {QStringLiteral("NomMoDosisEdit"), &TNorvNom::SetMoDosis},
    };
    // Densities.
    static const QList<QPair<QString, IntSetter>> densities = {
        {QStringLiteral("NomEdit1"), &TNorvNom::SetOD},
        {QStringLiteral("NomDiff1Edit"), &TNorvNom::SetDiffD6D4},
        {QStringLiteral("NomDiff2Edit"), &TNorvNom::SetDiffD7D4},
        {QStringLiteral("NomMoODEdit"), &TNorvNom::SetMoOD},
    };
    for (const auto &[control, setter] : texts)
        if (name == control)
            return (nom->*setter)(t);
    for (const auto &[control, setter] : ints)
        if (name == control)
            return (nom->*setter)(NorvTextToInt(t, 0));
    for (const auto &[control, setter] : floats)
        if (name == control)
            return (nom->*setter)(NorvTextToFloat(t, 0.0));
    for (const auto &[control, setter] : densities)
        if (name == control)
            return (nom->*setter)(StrToDens(t));
    if (name == QLatin1String("NomEdit2"))
        return nom->SetmAs(NorvTextToFloat(t, -1.0));
    if (name == QLatin1String("NomEdit7"))
        return nom->Target().SetFeatures(1, StrToDens(t));
    if (name == QLatin1String("NomEdit16"))
        return nom->Target().SetFeatures(2, StrToDens(t));
    // The pair (and third feature) of the unit's feature set; a set the
    // pages do not know writes none.
    const QList<int> pair = pairOf(ActFeat());
    const QStringList pairEdits{QStringLiteral("NomEdit8"), QStringLiteral("NomEdit9"), QStringLiteral("NomEdit18")};
    const int at = int(pairEdits.indexOf(name));
    if (at >= 0 && at < pair.size())
        nom->Target().SetFeatures(pair[at], StrToDens(t));
}

} // namespace Norv
