// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvdailywizard.h"

#include "denso.h"
#include "normeltglobals.h"
#include "nvnav.h"
#include "nvvaluepages.h"
#include "qlexception.h"
#include "qlrecorddialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Norv {

namespace {

// The hints of the three contrast edits (text number, German form text).
const std::pair<int, const char *> K10Hints[3] = {{11703, "D4 (Hellste Kontraststufe)"},
                                                  {11704, "D6 (Zweitdunkelste Kontraststufe)"},
                                                  {11705, "D7 (Dunkelste Kontraststufe)"}};
const char *const K10Captions[3] = {"D4", "D6", "D7"};

QString noReading()
{
    return QStringLiteral("-") + QLocale().decimalPoint() + QStringLiteral("--");
}

} // namespace

TNorvDailyWizard::TNorvDailyWizard(QWidget *owner)
    : TQlMammoWizard(owner, NormeltContext)
{
    setObjectName(QStringLiteral("NorvDailyWizard"));
    setProperty("tag", 127);
    setWindowTitle(QStringLiteral("Tägliche Prüfung"));
    WertvonScannereinlesen1->setText(QlDialogText(LC, 11700, WertvonScannereinlesen1->text()));

    // 0: processor
    QVBoxLayout *l = addPage("Entwmaschine");
    QWidget *p = Notebook1->widget(0);
    l->addWidget(label("Label1", 128, QStringLiteral("Wählen sie die verwendete Entwicklungsmaschine aus:"), p));
    ListBox1 = processorList("ListBox1", p);
    l->addWidget(ListBox1);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    // 1: 21-step wedge
    l = addPage("21stufenkeil");
    p = Notebook1->widget(1);
    l->addWidget(label("Label2", 129,
                       QStringLiteral("Messen Sie den 21 Stufenkeil mit dem Densitometer oder geben Sie die "
                                      "Werte direkt ein"),
                       p));
    auto *grid = new QGridLayout;
    for (int i = 0; i < 22; ++i) {
        const QByteArray name = "StepEdit" + QByteArray::number(i + 1);
        StepEdit[size_t(i)] = densityEdit(name.constData(), -1, p);
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Dmin") : QString::number(i), p), i % 11, (i / 11) * 2);
        grid->addWidget(StepEdit[size_t(i)], i % 11, (i / 11) * 2 + 1);
    }
    l->addLayout(grid);
    Button1 = button("Button1", 130, QStringLiteral("Werte von Densitometer auslesen"), p);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    l->addWidget(Button1);
    CheckBox1 = new QCheckBox(QStringLiteral("21 Stufenkeil automatisch in Filmverarbeitung übernehmen"), p);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->hide();
    l->addWidget(CheckBox1);

    // 2: zeroing of the measuring arm
    l = addPage("messarmnullen");
    p = Notebook1->widget(2);
    l->addWidget(label("Label3", 131, QStringLiteral("Führen Sie eine Nullung des Meßarmes durch"), p));
    l->addWidget(label("Label4", 132, QStringLiteral("gemessener Wert:"), p));
    Label5 = new QLabel(noReading(), p);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setContextMenuPolicy(Qt::ActionsContextMenu);
    Label5->addAction(WertvonScannereinlesen1);
    l->addWidget(Label5);
    l->addStretch();

    // 3: optical density at the reference point, correction step, cassette
    l = addPage("optischedichtemessen");
    p = Notebook1->widget(3);
    l->addWidget(label("Label6", 133, QStringLiteral("Messen Sie die optische Dichte im Referenzpunkt"), p));
    auto *odGrid = new QGridLayout;
    odGrid->addWidget(label("Label7", 134, QStringLiteral("optische Dichte:"), p), 0, 0);
    DensityEdit1 = densityEdit("DensityEdit1", 0, p);
    odGrid->addWidget(DensityEdit1, 0, 1);
    odGrid->addWidget(label("Label8", 11701, QStringLiteral("verwendete Korrektur:"), p), 1, 0);
    KorrStufeEdit = numberEdit("KorrStufeEdit", TQlNumberRule::Whole(-4, 4), p);
    KorrStufeEdit->setText(QStringLiteral("0"));
    KorrStufeEdit->setMaximumWidth(70);
    odGrid->addWidget(KorrStufeEdit, 1, 1);
    odGrid->addWidget(label("Label9", 11702, QStringLiteral("Nr. der Kassette:"), p), 2, 0);
    KassNrEdit = new QLineEdit(p);
    KassNrEdit->setObjectName(QStringLiteral("KassNrEdit"));
    KassNrEdit->setMaximumWidth(140);
    odGrid->addWidget(KassNrEdit, 2, 1);
    odGrid->setColumnStretch(2, 1);
    l->addLayout(odGrid);
    l->addStretch();

    // 4: the three contrast steps
    l = addPage("10stufenkeilmessen");
    p = Notebook1->widget(4);
    l->addWidget(label("Label10", 135,
                       QStringLiteral("Messen Sie die 3 Kontraststufen mit dem Messarm oder geben Sie die Werte "
                                      "direkt ein"),
                       p));
    auto *k10Grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "K10Edit" + QByteArray::number(i + 1);
        K10Edit[size_t(i)] = densityEdit(name.constData(), -1, p);
        K10Edit[size_t(i)]->setToolTip(QlDialogText(LC, K10Hints[i].first, QString::fromUtf8(K10Hints[i].second)));
        k10Grid->addWidget(new QLabel(QString::fromLatin1(K10Captions[i]), p), i, 0);
        k10Grid->addWidget(K10Edit[size_t(i)], i, 1);
    }
    k10Grid->setColumnStretch(2, 1);
    l->addLayout(k10Grid);
    l->addStretch();

    // 5: mAs and working conditions
    l = addPage("maseingeben");
    p = Notebook1->widget(5);
    l->addWidget(label("Label11", 136, QStringLiteral("Geben Sie die verwendete mAs ein"), p));
    auto *mAsRow = new QHBoxLayout;
    Edit1 = numberEdit("Edit1", TQlNumberRule::Hundredths(true), p);
    Edit1->setMaximumWidth(100);
    mAsRow->addWidget(Edit1);
    mAsRow->addWidget(label("Label12", 137, QStringLiteral("mAs"), p));
    mAsRow->addStretch();
    l->addLayout(mAsRow);
    l->addWidget(label("Label13", 465, QStringLiteral("Arbeitsbedingungen der Messung:"), p));
    Edit2 = new QLineEdit(p);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    l->addWidget(Edit2);
    l->addStretch();

    // 6: artefacts
    l = addPage("artefakte");
    p = Notebook1->widget(6);
    l->addWidget(label("Label14", 138, QStringLiteral("Sind Artefakte zu sehen?"), p));
    RadioButton1 = new QRadioButton(QStringLiteral("Ja"), p);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setProperty("tag", 140);
    RadioButton2 = new QRadioButton(QStringLiteral("Nein"), p);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setProperty("tag", 141);
    RadioButton2->setChecked(true);
    l->addWidget(RadioButton1);
    l->addWidget(RadioButton2);
    l->addWidget(label("Label15", 139, QStringLiteral("Wenn ja, erläutern Sie diese bitte:"), p));
    Memo1 = new QPlainTextEdit(p);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setEnabled(false);
    l->addWidget(Memo1);
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { Memo1->setEnabled(on); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (Memo1->toPlainText().isEmpty())
            RadioButton2->setChecked(true);
        else
            RadioButton1->setChecked(true);
    });

    // 7: done
    l = addPage("Abschluß");
    p = Notebook1->widget(7);
    l->addWidget(label("Label16", 142,
                       QStringLiteral("Die Werte wurden erfolgreich in die Datenbank übernommen. Sie können von "
                                      "hier aus auch gleich zur wöchentlichen Prüfung dieser Anlage weitergehen."),
                       p));
    l->addStretch();

    // The buttons, in this order so that Tab from the last field reaches "Weiter".
    Button2 = button("Button2", 143, QStringLiteral("Weiter >>"), this);
    Button3 = button("Button3", 144, QStringLiteral("Abbruch"), this);
    Button4 = button("Button4", 145, QStringLiteral("<< Zurück"), this);
    Button5 = button("Button5", 146, QStringLiteral("Speichern"), this);
    Button6 = button("Button6", 147, QStringLiteral("Wöchentliche Prüfung"), this);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
    connect(Button5, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button6, &QPushButton::clicked, this, [this] { done(mrWeekly); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // "Speichern" stands where "Weiter" stands; only one of them shows.
    for (QPushButton *b : {Button6, Button4, Button2, Button5, Button3})
        buttons->addWidget(b);
    auto *root = new QVBoxLayout(this);
    root->addWidget(Notebook1);
    root->addLayout(buttons);

    connect(Notebook1, &QStackedWidget::currentChanged, this, [this](int i) { Notebook1PageChanged(i); });
    Notebook1->setCurrentIndex(0);
    UpdateButtons();
    resize(540, 480);
}

void TNorvDailyWizard::showEvent(QShowEvent *event)
{
    TQlMammoWizard::showEvent(event);
    Notebook1PageChanged(PageIndex());
}

void TNorvDailyWizard::FillProcessors()
{
    ListBox1->clear();
    if (!Nav || !Nav->MammoRec()->IsValid())
        return;
    const TNorvMammo *unit = Nav->MammoRec();
    for (const auto &entw : unit->EMList())
        addProcessor(ListBox1, entw->DisplayName(), entw.get(), entw->ID() == unit->StdEntw());
    UpdateButtons();
}

TNorvEntw *TNorvDailyWizard::SelectedProcessor() const
{
    return static_cast<TNorvEntw *>(selectedProcessor(ListBox1));
}

void TNorvDailyWizard::CheckForFVConf()
{
    const TNorvEntw *entw = SelectedProcessor();
    offerHandOver(CheckBox1, entw ? entw->FVConfID() : -1, entw ? entw->FVConfName() : QString(),
                  QStringLiteral("21 Stufenkeil automatisch in Filmverarbeitung übernehmen"));
}

void TNorvDailyWizard::Button2Click()
{
    const int index = PageIndex();
    if (index >= LastPage)
        return;
    if (index == 0) {
        // A daily test names the processor that developed its film: no
        // page 1 without one, so that no test is stored half-filled.
        if (!SelectedProcessor())
            return;
        CheckForFVConf();
    }
    int next = index + 1;
    if (index == 3 && Nav && Nav->MammoRec()->Taeglich() == 1)
        next = 5;   // the unit does not measure the contrast steps daily
    Notebook1->setCurrentIndex(next);
    UpdateButtons();
}

void TNorvDailyWizard::Button4Click()
{
    if (PageIndex() > 0)
        Notebook1->setCurrentIndex(PageIndex() - 1);
    UpdateButtons();
}

void TNorvDailyWizard::UpdateButtons()
{
    const int index = PageIndex();
    const bool last = index >= LastPage;
    Button2->setVisible(!last);
    Button2->setEnabled(index != 0 || SelectedProcessor());
    Button3->setVisible(!last);
    Button4->setVisible(!last);
    Button4->setEnabled(index > 0);
    Button5->setVisible(last);
    Button6->setVisible(last);
    if (last)
        Button5->setDefault(true);
    else
        Button2->setDefault(true);
}

void TNorvDailyWizard::Notebook1PageChanged(int index)
{
    QWidget *target = nullptr;
    switch (index) {
    case 1: target = StepEdit[0]; break;
    case 3: target = DensityEdit1; break;
    case 4: target = K10Edit[0]; break;
    case 5: target = Edit1; break;
    case 6: target = Memo1->isEnabled() ? static_cast<QWidget *>(Memo1) : RadioButton2; break;
    default: break;
    }
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->selectAll();
    else if (target == Memo1)
        Memo1->selectAll();
}

void TNorvDailyWizard::Button1Click()
{
    RequestStripAndBase();
}

void TNorvDailyWizard::HandleDenso(const TResponse &response)
{
    const int index = PageIndex();
    switch (response.Kind) {
    case dcGetSteps:
    case dcDmin:
        if (index == 1)
            takeStripReply(response, StepEdit);
        break;
    case dcLastDens:
        if (index == 2)
            Label5->setText(response.Value < 0 ? noReading() : QLocale().toString(response.Value / 10000.0, 'f', 2));
        else
            FillFocusedDensity(response.Value, {Button3, Button1}, Button2);
        break;
    default:
        break;
    }
}

void TNorvDailyWizard::StoreTest()
{
    if (!Nav || !Nav->NomRec()->IsValid())
        throw QlException(QStringLiteral("No reference values to store the daily test under."));
    const TNorvEntw *entw = SelectedProcessor();
    if (!entw)
        throw QlException(QStringLiteral("No film processor chosen for the daily test."));
    // Saving may read the unit's processors again: keep what is needed of
    // the chosen one, not the record.
    const int32_t entwId = entw->ID();
    const int32_t confId = entw->FVConfID();
    const int32_t nomId = Nav->NomRec()->ID();
    if (!Nav->NewRecord(dlDaily, true))
        throw QlException(QStringLiteral("No id for a new daily test; nothing was stored."));
    TNorvDaily *daily = Nav->DailyRec();
    daily->SetParentID(nomId);
    daily->SetDate(QlNowStamp());
    daily->SetEntwMasch(entwId);
    daily->SetOD(DensityValue(DensityEdit1));
    daily->SetConditions(Edit2->text());
    daily->SetKorrStufe(int32_t(QlEditUnits(KorrStufeEdit, 0, 0)));
    daily->SetmAs(QlEditValue(Edit1));
    for (int i = 0; i < 22; ++i)
        daily->FVSteps().SetSteps(i, DensityValue(StepEdit[size_t(i)]));
    for (int i = 0; i < 3; ++i)
        daily->AlSteps().SetSteps(i, DensityValue(K10Edit[size_t(i)]));
    daily->SetKassettenNr(KassNrEdit->text());
    if (RadioButton1->isChecked())
        daily->Artefakte() = Memo1->toPlainText().split(QLatin1Char('\n'));
    else
        daily->Artefakte().clear();
    daily->InvalidateRecord();
    if (!Nav->SaveData(false))
        throw QlException(QStringLiteral("The daily test could not be saved."));

    if (handOverWanted(CheckBox1)) {
        std::array<int, 22> steps{};
        for (int i = 0; i < 22; ++i)
            steps[size_t(i)] = daily->FVSteps().GetSteps(i);
        QlSendFilmMeasurement(msgQueue, confId, daily->Date(), steps);
    }
}

} // namespace Norv
