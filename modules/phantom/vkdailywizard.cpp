// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkdailywizard.h"
#include "vkvaluepages.h"

#include "denso.h"
#include "qlexception.h"
#include "qlhostapi.h"
#include "qlmodulemsg.h"
#include "qlmoduleprocs.h"
#include "varmeltglobals.h"
#include "vkeditdialogs.h"
#include "vkmodule.h"
#include "vknav.h"
#include "vkprocs.h"
#include "vkrecords.h"
#include "vktestrecords.h"
#include "qldatetext.h"

#include <QCheckBox>
#include <QDate>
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

namespace Varm {

TVKDailyWizard::TVKDailyWizard(QWidget *owner)
    : TVKWizardBase(owner)
{
    setObjectName(QStringLiteral("VKDailyWizard"));
    setProperty("tag", 127);
    setWindowTitle(QStringLiteral("Tägliche Prüfung"));

    // 0: processor
    QVBoxLayout *l = addPage("Entwmaschine");
    QWidget *p = Notebook1->widget(0);
    l->addWidget(label("Label1", 128, QStringLiteral("Wählen sie die verwendete Entwicklungsmaschine aus:"), p));
    ListBox1 = processorList("ListBox1", p);
    l->addWidget(ListBox1);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });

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
        StepEdit[i] = densityEdit(name.constData(), -1, p);
        auto *caption = new QLabel(i == 0 ? QStringLiteral("Dmin") : QString::number(i), p);
        grid->addWidget(caption, (i % 11) , (i / 11) * 2);
        grid->addWidget(StepEdit[i], (i % 11), (i / 11) * 2 + 1);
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
    Label5 = new QLabel(QStringLiteral("-,--"), p);
    Label5->setObjectName(QStringLiteral("Label5"));
    l->addWidget(Label5);

    // 3: optical density at the reference point
    l = addPage("optischedichtemessen");
    p = Notebook1->widget(3);
    l->addWidget(label("Label6", 133, QStringLiteral("Messen Sie die optische Dichte im Referenzpunkt"), p));
    l->addWidget(label("Label7", 134, QStringLiteral("optische Dichte:"), p));
    DensityEdit1 = densityEdit("DensityEdit1", 0, p);
    l->addWidget(DensityEdit1);
    l->addWidget(label("Label8", 512, QStringLiteral("verwendete Korrektur:"), p));
    KorrStufeEdit = numberEdit("KorrStufeEdit", TQlNumberRule::Whole(-4, 4), p);
    KorrStufeEdit->setText(QStringLiteral("0"));
    KorrStufeEdit->setMaximumWidth(70);
    l->addWidget(KorrStufeEdit);

    // 4: 10-step aluminium wedge
    l = addPage("10stufenkeilmessen");
    p = Notebook1->widget(4);
    l->addWidget(label("Label9", 135,
                       QStringLiteral("Messen Sie den 10 Stufenkeil mit dem Messarm oder geben Sie die Werte "
                                      "direkt ein"),
                       p));
    auto *alGrid = new QGridLayout;
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "K10Edit" + QByteArray::number(i + 1);
        K10Edit[i] = densityEdit(name.constData(), -1, p);
        alGrid->addWidget(new QLabel(QString::number(i + 1), p), i % 5, (i / 5) * 2);
        alGrid->addWidget(K10Edit[i], i % 5, (i / 5) * 2 + 1);
    }
    l->addLayout(alGrid);

    // 5: mAs and working conditions
    l = addPage("maseingeben");
    p = Notebook1->widget(5);
    l->addWidget(label("Label10", 136, QStringLiteral("Geben Sie die verwendete mAs ein"), p));
    auto *mAsRow = new QHBoxLayout;
    Edit1 = numberEdit("Edit1", TQlNumberRule::Hundredths(true), p);
    mAsRow->addWidget(Edit1);
    mAsRow->addWidget(label("Label11", 137, QStringLiteral("mAs"), p));
    l->addLayout(mAsRow);
    l->addWidget(label("Label12", 465, QStringLiteral("Arbeitsbedingungen der Messung:"), p));
    Edit2 = new QLineEdit(p);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    l->addWidget(Edit2);

    // 6: artefacts
    l = addPage("artefakte");
    p = Notebook1->widget(6);
    l->addWidget(label("Label13", 138, QStringLiteral("Sind Artefakte zu sehen?"), p));
    // The texts "Ja" (140) and "Nein" (141) of the language table.
    RadioButton1 = new QRadioButton(QStringLiteral("Ja"), p);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setProperty("tag", 140);
    RadioButton2 = new QRadioButton(QStringLiteral("Nein"), p);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setProperty("tag", 141);
    RadioButton2->setChecked(true);
    l->addWidget(RadioButton1);
    l->addWidget(RadioButton2);
    l->addWidget(label("Label14", 139, QStringLiteral("Wenn ja, erläutern Sie diese bitte:"), p));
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
    l->addWidget(label("Label15", 142,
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
    resize(520, 460);
}

void TVKDailyWizard::FillProcessors()
{
    ListBox1->clear();
    if (!Nav || !Nav->MammoRec())
        return;
    const TVKMammo *mammo = Nav->MammoRec();
    for (const auto &entw : mammo->EMList())
        addProcessor(ListBox1, entw->DisplayName(), entw.get(), entw->ID() == mammo->StdEntw());
    UpdateButtons();
}

TVKEntw *TVKDailyWizard::SelectedProcessor() const
{
    return static_cast<TVKEntw *>(selectedProcessor(ListBox1));
}

void TVKDailyWizard::CheckForFVConf()
{
    const TVKEntw *entw = SelectedProcessor();
    offerHandOver(CheckBox1, entw ? entw->FVConfID() : -1, entw ? entw->FVConfName() : QString(),
                  QStringLiteral("21 Stufenkeil automatisch in Filmverarbeitung übernehmen"));
}

void TVKDailyWizard::Button2Click()
{
    const int index = PageIndex();
    if (index >= LastPage)
        return;
    if (index == 0) {
        // A daily test names its processor: no page 1 without one.
        if (!SelectedProcessor())
            return;
        CheckForFVConf();
    }
    int next = index + 1;
    if (index == 3 && Nav && Nav->MammoRec() && Nav->MammoRec()->Taeglich() == 1)
        next = 5;   // the unit does not measure the aluminium wedge daily
    Notebook1->setCurrentIndex(next);
    UpdateButtons();
}

void TVKDailyWizard::Button4Click()
{
    if (PageIndex() > 0)
        Notebook1->setCurrentIndex(PageIndex() - 1);
    UpdateButtons();
}

void TVKDailyWizard::UpdateButtons()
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

void TVKDailyWizard::Notebook1PageChanged(int index)
{
    QWidget *target = nullptr;
    switch (index) {
    case 1: target = StepEdit[0]; break;
    case 3: target = DensityEdit1; break;
    case 4: target = K10Edit[0]; break;
    case 5: target = Edit1; break;
    case 6: target = Memo1; break;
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

void TVKDailyWizard::Button1Click()
{
    RequestStripAndBase();
}

void TVKDailyWizard::HandleDenso(const TResponse &response)
{
    const int index = PageIndex();
    switch (response.Kind) {
    case dcGetSteps:
    case dcDmin:
        if (index == 1)
            takeStripReply(response, StepEdit);
        break;
    case dcLastDens:
        if (index == 2) {
            Label5->setText(response.Value < 0 ? QStringLiteral("-,--")
                                               : QLocale().toString(response.Value / 10000.0, 'f', 2));
        } else {
            FillFocusedDensity(response.Value, {Button3, Button1}, Button2);
        }
        break;
    default:
        break;
    }
}

void TVKDailyWizard::StoreTest(double temp)
{
    if (!Nav || !Nav->NomRec() || Nav->NomRec()->ID() < 0)
        throw QlException(QStringLiteral("No reference values to store the daily test under."));
    const TVKEntw *entw = SelectedProcessor();
    if (!entw)
        throw QlException(QStringLiteral("No film processor chosen for the daily test."));
    if (!Nav->NewRecord(dlDaily, true))
        throw QlException(QStringLiteral("No id for a new daily test."));
    TVKDaily *daily = Nav->DailyRec();
    daily->SetParentID(Nav->NomRec()->ID());
    daily->SetDate(VKNowStamp());
    daily->SetEntwMasch(entw->ID());
    daily->SetOD(DensityValue(DensityEdit1));
    daily->SetConditions(Edit2->text());
    daily->SetTemp(temp);
    daily->SetKorrStufe(int32_t(QlEditUnits(KorrStufeEdit, 0, 0)));
    daily->SetmAs(QlEditValue(Edit1));
    for (int i = 0; i < 22; ++i)
        daily->FVSteps().SetSteps(i, DensityValue(StepEdit[i]));
    for (int i = 0; i < 10; ++i)
        daily->AlSteps().SetSteps(i, DensityValue(K10Edit[i]));
    daily->SetArtefakteText(RadioButton1->isChecked() ? Memo1->toPlainText() : QString());
    if (!Nav->SaveData(false))
        throw QlException(QStringLiteral("The daily test could not be saved."));

    if (handOverWanted(CheckBox1)) {
        std::array<int, 22> steps{};
        for (int i = 0; i < 22; ++i)
            steps[size_t(i)] = daily->FVSteps().GetSteps(i);
        QlSendFilmMeasurement(msgQueue, entw->FVConfID(), daily->Date(), steps);
    }
}

int VKRunDailyTest(QWidget *owner, TVKNav *nav, const TVKWizardLinks &links)
{
    if (!nav || !nav->NomRec() || nav->NomRec()->ID() < 0)
        return QDialog::Rejected;
    if (VKDailyTestsToday(nav->dbName(), nav->NomRec()->ID()) > 0) {
        MdMessageDlg(GetLSubText(329, QlDateText(QDate::currentDate())
                                          + QStringLiteral(".")),
                     mtInformation, QlMbSet(mbOK), 0);
        return QDialog::Rejected;
    }
    TVKDailyWizard wizard(owner);
    wizard.Nav = nav;
    wizard.FillProcessors();
    return QlRunTestWizard(wizard, links, [&](int result) {
        if (result == QDialog::Accepted || result == TVKDailyWizard::mrWeekly) {
            wizard.StoreTest(links.Temp);
            if (links.DataStored)
                links.DataStored(dlDaily);
        }
    });
}

} // namespace Varm
