// SPDX-License-Identifier: LicenseRef-Proprietary
#include "mammodailywizard.h"

#include "denso.h"
#include "mammoprocessor.h"
#include "qlnumberinput.h"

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

namespace {

// What the zeroing page shows without a reading, in the program's number form.
QString noReading()
{
    // The decimal sign follows the default locale, so the placeholder reads "-,--" in German and
    // "-.--" in English, in line with the readings that replace it.
    return QStringLiteral("-") + QLocale().decimalPoint() + QStringLiteral("--");
}

} // namespace

// No page is made here. While this constructor runs, virtual calls do not reach the module's class
// yet, and page 4 comes from the pure virtual BuildContrastPage.
TQlMammoDailyWizard::TQlMammoDailyWizard(QWidget *owner, const TQlModuleContext &context, int correctionCaption)
    : TQlMammoWizard(owner, context)
    , m_correctionCaption(correctionCaption)
{
    setProperty("tag", 127);
    setWindowTitle(QStringLiteral("Tägliche Prüfung"));
}

// The layout returned is already installed on its page, so callers get the page itself from
// parentWidget() and use it as the parent of their boxes.
QVBoxLayout *TQlMammoDailyWizard::textPage(const char *name, int tag, const QString &german)
{
    QVBoxLayout *l = addPage(name);
    l->addWidget(nextLabel(tag, german, l->parentWidget()));
    return l;
}

QLabel *TQlMammoDailyWizard::nextLabel(int tag, const QString &german, QWidget *parent)
{
    // Counted up before use, so the first label is Label1. The byte array is a local variable
    // because label() gets a bare pointer into it.
    const QByteArray name = "Label" + QByteArray::number(++m_labels);
    return label(name.constData(), tag, german, parent);
}

// The order of the blocks fixes the page numbers. NextPage, Notebook1PageChanged, HandleDenso and
// LastPage address pages by bare index, so a page added or moved here means changing all of them.
void TQlMammoDailyWizard::buildPages(TQlDailyPageRows rows)
{
    // 0: processor
    QVBoxLayout *l =
        textPage("Entwmaschine", 128, QStringLiteral("Wählen sie die verwendete Entwicklungsmaschine aus:"));
    QWidget *p = l->parentWidget();
    ListBox1 = processorList("ListBox1", p);
    l->addWidget(ListBox1);
    // Current row and selection can change independently in a list widget, so both signals refresh
    // the buttons.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });

    // 1: 21-step wedge
    l = textPage("21stufenkeil", 129,
                 QStringLiteral("Messen Sie den 21 Stufenkeil mit dem Densitometer oder geben Sie die "
                                "Werte direkt ein"));
    p = l->parentWidget();
    auto *grid = new QGridLayout;
    // Two blocks of eleven rows, each a caption column and a box column: i = 0 (Dmin) lands in row
    // 0, columns 0 and 1; i = 13 in row 2, columns 2 and 3. rows.steps needs an entry for each of
    // the 22 indexes.
    for (int i = 0; i < 22; ++i) {
        StepEdit[size_t(i)] = fieldEdit(rows.steps[i], p);
        grid->addWidget(new QLabel(i == 0 ? QStringLiteral("Dmin") : QString::number(i), p), i % 11, (i / 11) * 2);
        grid->addWidget(StepEdit[size_t(i)], i % 11, (i / 11) * 2 + 1);
    }
    l->addLayout(grid);
    Button1 = button("Button1", 130, QStringLiteral("Werte von Densitometer auslesen"), p);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    l->addWidget(Button1);
    CheckBox1 = new QCheckBox(QStringLiteral("21 Stufenkeil automatisch in Filmverarbeitung übernehmen"), p);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setProperty("tag", 480);
    // Stays hidden until CheckForFVConf, run on leaving page 0, passes it to offerHandOver with
    // the processor's film configuration.
    CheckBox1->hide();
    l->addWidget(CheckBox1);

    // 2: zeroing of the measuring arm
    l = textPage("messarmnullen", 131, QStringLiteral("Führen Sie eine Nullung des Meßarmes durch"));
    p = l->parentWidget();
    l->addWidget(nextLabel(132, QStringLiteral("gemessener Wert:"), p));
    Label5 = new QLabel(noReading(), p);
    Label5->setObjectName(QStringLiteral("Label5"));
    // This label is made without nextLabel but takes number 5 in the sequence. Without the count,
    // the heading of page 3 would be named Label5 as well.
    ++m_labels;
    Label5->setContextMenuPolicy(Qt::ActionsContextMenu);
    Label5->addAction(WertvonScannereinlesen1);
    l->addWidget(Label5);
    l->addStretch();

    // 3: optical density at the reference point, correction step and what the module adds
    l = textPage("optischedichtemessen", 133, QStringLiteral("Messen Sie die optische Dichte im Referenzpunkt"));
    p = l->parentWidget();
    auto *odGrid = new QGridLayout;
    odGrid->addWidget(nextLabel(134, QStringLiteral("optische Dichte:"), p), 0, 0);
    // Starts without a value: a page passed without a reading stores none,
    // not a density of 0,00.
    DensityEdit1 = fieldEdit(rows.od, p);
    odGrid->addWidget(DensityEdit1, 0, 1);
    odGrid->addWidget(nextLabel(m_correctionCaption, QStringLiteral("verwendete Korrektur:"), p), 1, 0);
    KorrStufeEdit = fieldEdit(rows.korrStufe, p);
    KorrStufeEdit->setMaximumWidth(70);
    odGrid->addWidget(KorrStufeEdit, 1, 1);
    // Runs between the shared labels, so labels the module makes here through nextLabel shift the
    // numbers of those on the later pages.
    BuildDensityRows(odGrid, p);
    odGrid->setColumnStretch(2, 1);
    l->addLayout(odGrid);
    l->addStretch();

    // 4: the module's contrast page
    l = addPage("10stufenkeilmessen");
    // The fixed index finds the page just added only as long as exactly four pages come before it.
    p = Notebook1->widget(4);
    m_contrastFocus = BuildContrastPage(l, p);
    l->addStretch();

    // 5: mAs and working conditions
    l = textPage("maseingeben", 136, QStringLiteral("Geben Sie die verwendete mAs ein"));
    p = l->parentWidget();
    auto *mAsRow = new QHBoxLayout;
    Edit1 = fieldEdit(rows.mAs, p);
    Edit1->setMaximumWidth(100);
    mAsRow->addWidget(Edit1);
    mAsRow->addWidget(nextLabel(137, QStringLiteral("mAs"), p));
    mAsRow->addStretch();
    l->addLayout(mAsRow);
    l->addWidget(nextLabel(465, QStringLiteral("Arbeitsbedingungen der Messung:"), p));
    Edit2 = fieldEdit(rows.conditions, p);
    l->addWidget(Edit2);
    l->addStretch();

    // 6: artefacts
    l = textPage("artefakte", 138, QStringLiteral("Sind Artefakte zu sehen?"));
    p = l->parentWidget();
    // The texts "Ja" (140) and "Nein" (141) of the language table.
    RadioButton1 = new QRadioButton(QStringLiteral("Ja"), p);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setProperty("tag", 140);
    RadioButton2 = new QRadioButton(QStringLiteral("Nein"), p);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setProperty("tag", 141);
    // Set before the signals are connected, and matches the disabled description box below.
    RadioButton2->setChecked(true);
    l->addWidget(RadioButton1);
    l->addWidget(RadioButton2);
    l->addWidget(nextLabel(139, QStringLiteral("Wenn ja, erläutern Sie diese bitte:"), p));
    Memo1 = new QPlainTextEdit(p);
    // The name has to be read before the row is moved away in the next statement.
    Memo1->setObjectName(rows.artefacts.control);
    bindRow(std::move(rows.artefacts));
    Memo1->setEnabled(false);
    // Tab leaves the description for the buttons, as in every box of the
    // wizard; it types no tab character.
    Memo1->setTabChangesFocus(true);
    l->addWidget(Memo1);
    // The two handlers work together: text in the box selects "Ja", which enables it; an emptied
    // box selects "Nein", which switches "Ja" off and so disables it. They cannot loop, as
    // enabling the box leaves its text alone.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) { Memo1->setEnabled(on); });
    connect(Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (Memo1->toPlainText().isEmpty())
            RadioButton2->setChecked(true);
        else
            RadioButton1->setChecked(true);
    });

    // 7: done
    // Nothing is stored before one of the two buttons below: the page says
    // so, and cancelling here drops the test.
    l = textPage("Abschluß", 142,
                 QStringLiteral("Drücken Sie auf \"Speichern\", um die Werte in die Datenbank zu übernehmen; "
                                "bis dahin ist nichts gespeichert. \"Wöchentliche Prüfung\" speichert die Werte "
                                "ebenfalls und führt gleich zur wöchentlichen Prüfung dieser Anlage weiter."));
    l->addStretch();

    // Belongs to the dialog, not to page 7, because it sits in the button row shared by the pages;
    // UpdateButtons shows it on the last page only.
    Button6 = button("Button6", 147, QStringLiteral("Wöchentliche Prüfung"), this);
    connect(Button6, &QPushButton::clicked, this, [this] { done(mrWeekly); });
    buildButtonRow({143, 144, 145, 146}, LastPage, {Button6});
    // Connected last: a stacked widget reports a page change as soon as its first page is added,
    // when the boxes to focus do not exist yet.
    connect(Notebook1, &QStackedWidget::currentChanged, this, [this](int i) { Notebook1PageChanged(i); });
}

void TQlMammoDailyWizard::BuildDensityRows(QGridLayout *, QWidget *)
{
}

void TQlMammoDailyWizard::showEvent(QShowEvent *event)
{
    TQlMammoWizard::showEvent(event);
    // The page already current at opening sends no change signal, so its focus is set by hand.
    Notebook1PageChanged(PageIndex());
}

void TQlMammoDailyWizard::CheckForFVConf()
{
    const TQlMammoProcessorSetUp *entw = ChosenProcessor();
    // Without a processor, -1 and an empty name stand for "no film configuration".
    offerHandOver(CheckBox1, entw ? entw->FVConfID() : -1, entw ? entw->FVConfName() : QString(),
                  QStringLiteral("21 Stufenkeil automatisch in Filmverarbeitung übernehmen"));
}

int TQlMammoDailyWizard::NextPage(int index)
{
    // The answer -1 means there is no page to go to. Otherwise the next index follows, except that
    // 3 leads to 5 when the contrast is not measured daily.
    if (index == 0) {
        // A daily test names the processor that developed its film: no
        // page 1 without one, so that no test is stored half-filled.
        if (!ChosenProcessor())
            return -1;
        // Repeated each time page 0 is left, since the user may have gone back and chosen another
        // processor.
        CheckForFVConf();
    }
    if (index == 3 && !MeasuresContrastDaily())
        return 5;
    return index + 1;
}

void TQlMammoDailyWizard::UpdateButtons()
{
    TQlMammoWizard::UpdateButtons();
    if (!Button6)
        return;   // still building
    const bool last = PageIndex() >= LastPage;
    // Mirrors the check in NextPage: only page 0 without a processor blocks the button.
    Button2->setEnabled(PageIndex() != 0 || ChosenProcessor());
    Button3->setVisible(!last);
    Button4->setVisible(!last);
    Button6->setVisible(last);
}

void TQlMammoDailyWizard::Notebook1PageChanged(int index)
{
    // Pages without a case, such as 0 and 2, keep the focus where it is, as does page 4 when the
    // module named no box.
    QWidget *target = nullptr;
    switch (index) {
    case 1: target = StepEdit[0]; break;
    case 3: target = DensityEdit1; break;
    case 4: target = m_contrastFocus; break;
    case 5: target = Edit1; break;
    case 6: target = Memo1->isEnabled() ? static_cast<QWidget *>(Memo1) : RadioButton2; break;
    default: break;
    }
    if (!target)
        return;
    // A line edit selects its text by itself on Tab, but not for this focus reason. Hence the
    // selectAll below, which lets the first key typed replace the old value.
    target->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->selectAll();
    else if (target == Memo1)
        Memo1->selectAll();
}

void TQlMammoDailyWizard::Button1Click()
{
    // Only sends the request; the values arrive later through HandleDenso.
    RequestStripAndBase();
}

void TQlMammoDailyWizard::HandleDenso(const TResponse &response)
{
    // Replies come in asynchronously, so the page open now decides: strip values are dropped
    // unless page 1 is showing, while a single density goes to the label on page 2 and to the
    // focused box elsewhere.
    const int index = PageIndex();
    switch (response.Kind) {
    case dcGetSteps:
    case dcDmin:
        if (index == 1)
            takeStripReply(response, StepEdit);
        break;
    case dcLastDens:
        // Readings come in ten-thousandths: 15000 is shown as 1.50 in the locale's form. A
        // negative value counts as no reading and brings the placeholder back.
        if (index == 2)
            Label5->setText(response.Value < 0 ? noReading() : QLocale().toString(response.Value / 10000.0, 'f', 2));
        else
            FillFocusedDensity(response.Value, {Button3, Button1}, Button2);
        break;
    default:
        break;
    }
}
