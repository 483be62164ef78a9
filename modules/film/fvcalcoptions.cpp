// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvcalcoptions.h"

#include "fvconfig.h"
#include "fvfeatures.h"
#include "fvnomcalc.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlmoduleprocs.h"
#include "qlnumberinput.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Korv {

namespace {

// Text of a density edit that is no density ("{1}" = the text).
constexpr int TextNoDensity = 940;

template <typename W>
W *tagged(W *widget, const char *name, int tag)
{
    widget->setObjectName(QLatin1String(name));
    if (tag != 0)
        widget->setProperty("tag", tag);
    return widget;
}

} // namespace

std::optional<int> FVParseDensityEdit(const QString &text)
{
    // The shared rule of density boxes; an empty box is no number here.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const TQlNumberRead r = QlReadNumber(text, TQlNumberRule::Density());
    if (r.isNoValue())
        return -1;
    if (r.isValue())
        return int(r.units);
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// TFVNewFilmtypDialog

TFVNewFilmtypDialog::TFVNewFilmtypDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVNewFilmtypDialog"));
    setProperty("tag", 129);
    setWindowTitle(QStringLiteral("Neuer Filmtyp"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto *main = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    Label1 = tagged(new QLabel(QStringLiteral("Bezeichnung"), this), "Label1", 112);
    Edit1 = tagged(new QLineEdit(this), "Edit1", 0);
    Edit1->setMinimumWidth(220);
    row->addWidget(Label1);
    row->addWidget(Edit1, 1);
    main->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = tagged(new QPushButton(QStringLiteral("Ok"), this), "Button1", 89);
    Button1->setDefault(true);
    Button1->setEnabled(false);
    Button2 = tagged(new QPushButton(QStringLiteral("Abbruch"), this), "Button2", 90);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    connect(Edit1, &QLineEdit::textChanged, this, &TFVNewFilmtypDialog::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFVNewFilmtypDialog::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFVNewFilmtypDialog::FormShow()
{
    if (LC)
        LC->TranslateControls(this);
}

void TFVNewFilmtypDialog::Edit1Change()
{
    Button1->setEnabled(!Edit1->text().isEmpty());
}

// ---------------------------------------------------------------------------
// TFVCalcOptDialog

TFVCalcOptDialog::TFVCalcOptDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
    m_config = std::make_unique<TConfig>(QStringLiteral("QuilDB"));
}

TFVCalcOptDialog::~TFVCalcOptDialog() = default;

QLineEdit *TFVCalcOptDialog::densityEdit(const char *name, QWidget *parent)
{
    auto *edit = tagged(new QLineEdit(QStringLiteral("*.**"), parent), name, 0);
    edit->setFixedWidth(70);
    edit->setAlignment(Qt::AlignRight);
    QlNumberEdit(edit, TQlNumberRule::Density());
    return edit;
}

void TFVCalcOptDialog::buildForm()
{
    setObjectName(QStringLiteral("FVCalcOptDialog"));
    setProperty("tag", 941);
    setWindowTitle(QStringLiteral("Berechnungsoptionen"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto *main = new QVBoxLayout(this);
    PageControl1 = tagged(new QTabWidget(this), "PageControl1", 0);
    main->addWidget(PageControl1, 1);

    // ---- Page "Berechnung": contrast-index method and film types.
    auto *page1 = tagged(new QWidget(PageControl1), "TabSheet1", 100);
    PageControl1->addTab(page1, QStringLiteral("Berechnung"));
    auto *page1Layout = new QVBoxLayout(page1);

    auto *methodBox = tagged(new QGroupBox(QStringLiteral(" Berechnung des Kontrastindexes "), page1),
                             "GroupBox1", 113);
    auto *methodLayout = new QHBoxLayout(methodBox);
    RadioButton2 = tagged(new QRadioButton(QStringLiteral("Stufendifferenz"), methodBox), "RadioButton2", 114);
    RadioButton1 = tagged(new QRadioButton(QStringLiteral("einfache Dichtestufe"), methodBox), "RadioButton1", 115);
    methodLayout->addWidget(RadioButton2);
    methodLayout->addWidget(RadioButton1);
    methodLayout->addStretch(1);
    page1Layout->addWidget(methodBox);

    auto *filmBox = tagged(new QGroupBox(QStringLiteral("Filmtypen"), page1), "GroupBox2", 101);
    auto *filmLayout = new QHBoxLayout(filmBox);
    FilmList = tagged(new QListWidget(filmBox), "FilmList", 0);
    FilmList->setMinimumSize(180, 160);
    FilmList->setContextMenuPolicy(Qt::CustomContextMenu);
    filmLayout->addWidget(FilmList, 1);

    PopupMenu1 = tagged(new QMenu(this), "PopupMenu1", 0);
    NeuenFilmtypanlegen1 = PopupMenu1->addAction(QStringLiteral("Neuen Filmtyp anlegen"));
    NeuenFilmtypanlegen1->setObjectName(QStringLiteral("NeuenFilmtypanlegen1"));
    NeuenFilmtypanlegen1->setProperty("tag", 129);
    Filmtyploeschen1 = PopupMenu1->addAction(QStringLiteral("Filmtyp löschen"));
    Filmtyploeschen1->setObjectName(QStringLiteral("Filmtyploeschen1"));
    Filmtyploeschen1->setProperty("tag", 130);
    // Film types are referenced by configurations and by the other modules:
    // there is no deleting them.
    Filmtyploeschen1->setEnabled(false);

    auto *details = new QGridLayout;
    Label11 = tagged(new QLabel(QStringLiteral("Bezeichnung"), filmBox), "Label11", 112);
    FilmNameEdit = tagged(new QLineEdit(filmBox), "FilmNameEdit", 0);
    details->addWidget(Label11, 0, 0);
    details->addWidget(FilmNameEdit, 0, 1, 1, 2);
    details->setColumnStretch(2, 1);

    const auto keyPointRow = [this](QGridLayout *grid, int row, QWidget *parent, QLineEdit *&edit,
                                    const char *editName, const char *labelName, const QString &caption,
                                    int captionTag, const char *unitName, int unitTag) {
        grid->addWidget(tagged(new QLabel(caption, parent), labelName, captionTag), row, 0);
        edit = densityEdit(editName, parent);
        grid->addWidget(edit, row, 1);
        grid->addWidget(tagged(new QLabel(QStringLiteral("über D Min"), parent), unitName, unitTag), row, 2);
    };

    details->addWidget(tagged(new QLabel(QStringLiteral("LK"), filmBox), "LKHeading", 102), 1, 0, 1, 3);
    auto *bevel1 = tagged(new QFrame(filmBox), "Bevel1", 0);
    bevel1->setFrameShape(QFrame::HLine);
    bevel1->setFrameShadow(QFrame::Sunken);
    details->addWidget(bevel1, 2, 0, 1, 3);
    keyPointRow(details, 3, filmBox, Edit1, "Edit1", "Label1", QStringLiteral("oberer Gradientenpunkt"), 104,
                "Label2", 106);
    keyPointRow(details, 4, filmBox, Edit2, "Edit2", "Label3", QStringLiteral("unterer Gradientenpunkt"), 105,
                "Label4", 107);

    // Key points 12 and 13 (toe gradient): kept in the form, not offered.
    ToePanel = tagged(new QWidget(filmBox), "ToePanel", 0);
    auto *toe = new QGridLayout(ToePanel);
    toe->setContentsMargins(0, 0, 0, 0);
    toe->setColumnStretch(2, 1);
    toe->addWidget(tagged(new QLabel(QStringLiteral("Fußgradient"), ToePanel), "ToeHeading", 103), 0, 0, 1, 3);
    auto *bevel2 = tagged(new QFrame(ToePanel), "Bevel2", 0);
    bevel2->setFrameShape(QFrame::HLine);
    bevel2->setFrameShadow(QFrame::Sunken);
    toe->addWidget(bevel2, 1, 0, 1, 3);
    keyPointRow(toe, 2, ToePanel, Edit3, "Edit3", "Label5", QStringLiteral("oberer Gradientenpunkt"), 108, "Label6",
                110);
    keyPointRow(toe, 3, ToePanel, Edit4, "Edit4", "Label7", QStringLiteral("unterer Gradientenpunkt"), 109, "Label8",
                111);
    details->addWidget(ToePanel, 5, 0, 1, 3);
    details->setRowStretch(6, 1);
    filmLayout->addLayout(details, 1);
    page1Layout->addWidget(filmBox, 1);

    // ---- Page "Vorgabetoleranzen".
    auto *page2 = tagged(new QWidget(PageControl1), "TabSheet2", 116);
    PageControl1->addTab(page2, QStringLiteral("Vorgabetoleranzen"));
    auto *page2Layout = new QVBoxLayout(page2);
    auto *tolBox = tagged(new QGroupBox(QStringLiteral(" Vorgabewerte für Toleranzen "), page2), "GroupBox3", 117);
    auto *tolGrid = new QGridLayout(tolBox);
    tolGrid->addWidget(tagged(new QLabel(QStringLiteral("Plus"), tolBox), "PlusHeading", 127), 0, 1,
                       Qt::AlignHCenter);
    tolGrid->addWidget(tagged(new QLabel(QStringLiteral("Minus"), tolBox), "MinusHeading", 128), 0, 2,
                       Qt::AlignHCenter);
    static const char *const featureNames[ToleranceRows] = {
        "D min",   "Dichte Stufe 21", "LE", "LK", "relative Empfindlichkeit", "mittlerer Gradient",
        "Fußgradient", "Empfindlichkeitsindex", "Kontrastindex"};
    for (int i = 0; i < ToleranceRows; ++i) {
        const QByteArray labelName = "TolLabel" + QByteArray::number(i + 1);
        const QByteArray plusName = "Edit" + QByteArray::number(5 + i);
        const QByteArray minusName = "Edit" + QByteArray::number(14 + i);
        tolGrid->addWidget(
            tagged(new QLabel(QString::fromUtf8(featureNames[i]), tolBox), labelName.constData(), 118 + i), i + 1, 0);
        PlusEdits[i] = densityEdit(plusName.constData(), tolBox);
        MinusEdits[i] = densityEdit(minusName.constData(), tolBox);
        tolGrid->addWidget(PlusEdits[i], i + 1, 1);
        tolGrid->addWidget(MinusEdits[i], i + 1, 2);
    }
    tolGrid->setColumnStretch(0, 1);
    page2Layout->addWidget(tolBox);
    page2Layout->addStretch(1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = tagged(new QPushButton(QStringLiteral("Ok"), this), "Button1", 942);
    Button1->setDefault(true);
    Button2 = tagged(new QPushButton(QStringLiteral("Hilfe"), this), "Button2", 574);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    connect(RadioButton1, &QRadioButton::clicked, this, &TFVCalcOptDialog::RadioButton2Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFVCalcOptDialog::RadioButton2Click);
    connect(FilmList, &QListWidget::currentRowChanged, this, &TFVCalcOptDialog::FilmListClick);
    connect(FilmList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(FilmList->viewport()->mapToGlobal(pos)); });
    connect(NeuenFilmtypanlegen1, &QAction::triggered, this, [this] {
        try {
            NeuenFilmtypanlegen1Click();
        } catch (const QlException &e) {
            MdMessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
        }
    });
    // Only what the user types is stored: filling the edits from a film type
    // must not write the previous type's values into the new one.
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4})
        connect(edit, &QLineEdit::textEdited, this, &TFVCalcOptDialog::DensChanged);
    connect(FilmNameEdit, &QLineEdit::textEdited, this, &TFVCalcOptDialog::FilmNameEditChange);
    connect(Button1, &QPushButton::clicked, this, &TFVCalcOptDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFVCalcOptDialog::Button2Click);
}

void TFVCalcOptDialog::showEvent(QShowEvent *event)
{
    if (!m_filled) {
        try {
            FormShow();
        } catch (const QlException &e) {
            MdMessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
        }
    }
    QDialog::showEvent(event);
}

int TFVCalcOptDialog::languageId() const
{
    return LC && LC->Language() > 0 ? LC->Language() : 1;
}

int32_t TFVCalcOptDialog::selectedFilmID() const
{
    const QListWidgetItem *item = FilmList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TFVCalcOptDialog::FormShow()
{
    m_filled = true;
    m_updating = true;
    if (LC) {
        LC->TranslateControls(this);
        LC->TranslateMenu(PopupMenu1);
    }
    if (KontFixSteps == 2)
        RadioButton2->setChecked(true);
    else
        RadioButton1->setChecked(true);
    FillFilmList();
    for (int i = 0; i < ToleranceRows; ++i) {
        PlusEdits[i]->setText(DensToStr(m_config->GetIntValue(FVToleranceKey(true, i + 1))));
        MinusEdits[i]->setText(DensToStr(m_config->GetIntValue(FVToleranceKey(false, i + 1))));
    }
    m_updating = false;
    if (FilmList->count() > 0) {
        FilmList->setCurrentRow(0);
        FilmListClick();
    }
    ToePanel->hide();
}

void TFVCalcOptDialog::FillFilmList()
{
    const bool wasUpdating = m_updating;
    m_updating = true;   // no film is "clicked" while the list is rebuilt
    FilmList->clear();
    for (const TFVFilmType &type : FVFilmTypeList(QStringLiteral("Quil3"), languageId())) {
        auto *item = new QListWidgetItem(type.name, FilmList);
        item->setData(Qt::UserRole, type.id);
    }
    m_updating = wasUpdating;
}

void TFVCalcOptDialog::FilmListClick()
{
    if (m_updating)
        return;
    const int32_t id = selectedFilmID();
    if (id < 0)
        return;
    const std::optional<TFVFixedSteps> points = FVReadFilmKeyPoints(QStringLiteral("Quil3"), id);
    if (!points) {
        FillFilmList();
        return;
    }
    m_updating = true;
    FilmNameEdit->setText(FilmList->currentItem()->text());
    Edit1->setText(DensToStr((*points)[FVKPointLKUpper]));
    Edit2->setText(DensToStr((*points)[FVKPointLKLower]));
    Edit3->setText(DensToStr((*points)[FVKPointToeUpper]));
    Edit4->setText(DensToStr((*points)[FVKPointToeLower]));
    m_updating = false;
}

void TFVCalcOptDialog::RadioButton2Click()
{
    KontFixSteps = RadioButton1->isChecked() ? 1 : 2;
    m_config->SetIntValue(QStringLiteral("KontFixSteps"), KontFixSteps);
}

void TFVCalcOptDialog::DensChanged()
{
    if (m_updating)
        return;
    const int32_t id = selectedFilmID();
    if (id < 0)
        return;
    // A text on its way to a number ("", "1,") is not stored; the type keeps
    // its last complete value.
    const std::optional<int> kp6 = FVParseDensityEdit(Edit1->text());
    const std::optional<int> kp7 = FVParseDensityEdit(Edit2->text());
    const std::optional<int> kp12 = FVParseDensityEdit(Edit3->text());
    const std::optional<int> kp13 = FVParseDensityEdit(Edit4->text());
    if (!kp6 || !kp7 || !kp12 || !kp13)
        return;
    m_updating = true;
    try {
        if (!FVWriteFilmKeyPoints(QStringLiteral("Quil3"), id, *kp6, *kp7, *kp12, *kp13))
            FillFilmList();
    } catch (const QlException &e) {
        m_updating = false;
        MdMessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
        return;
    }
    m_updating = false;
}

void TFVCalcOptDialog::FilmNameEditChange()
{
    if (m_updating)
        return;
    const int32_t id = selectedFilmID();
    if (id < 0)
        return;
    try {
        if (FVRenameFilmType(QStringLiteral("Quil3"), id, languageId(), FilmNameEdit->text())) {
            FilmList->currentItem()->setText(FilmNameEdit->text());
        } else {
            m_updating = false;
            FillFilmList();
        }
    } catch (const QlException &e) {
        MdMessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
    }
}

void TFVCalcOptDialog::Button1Click()
{
    // All texts are checked before any is stored, so that a typing error
    // cannot leave half the tolerances new and half old.
    std::array<int, 2 * ToleranceRows> values{};
    for (int i = 0; i < 2 * ToleranceRows; ++i) {
        QLineEdit *edit = i < ToleranceRows ? PlusEdits[i] : MinusEdits[i - ToleranceRows];
        const std::optional<int> value = FVParseDensityEdit(edit->text());
        if (!value) {
            PageControl1->setCurrentIndex(1);
            edit->setFocus();
            edit->selectAll();
            MdMessageDlg(GetLSubText(TextNoDensity, edit->text()), mtError, QlMbSet(mbOK), 0);
            return;
        }
        values[i] = *value;
    }
    try {
        for (int i = 0; i < ToleranceRows; ++i)
            m_config->SetIntValue(FVToleranceKey(true, i + 1), values[i]);
        for (int i = 0; i < ToleranceRows; ++i)
            m_config->SetIntValue(FVToleranceKey(false, i + 1), values[ToleranceRows + i]);
    } catch (const QlException &e) {
        MdMessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
        return;
    }
    accept();
}

void TFVCalcOptDialog::Button2Click()
{
    FVShowHelp(HelpContext);
}

int32_t TFVCalcOptDialog::NeuenFilmtypanlegen1Click()
{
    TFVNewFilmtypDialog dialog(this);
    const bool accepted = m_newFilmtypHook ? m_newFilmtypHook(&dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted || dialog.Edit1->text().isEmpty())
        return -1;
    m_updating = true;
    int32_t id = -1;
    try {
        id = FVCreateFilmType(QStringLiteral("QuilDB"), dialog.Edit1->text());
    } catch (...) {
        m_updating = false;
        throw;
    }
    // The new type is shown and chosen at once, ready for its key points.
    FillFilmList();
    for (int row = 0; row < FilmList->count(); ++row)
        if (FilmList->item(row)->data(Qt::UserRole).toInt() == id)
            FilmList->setCurrentRow(row);
    m_updating = false;
    FilmListClick();
    return id;
}

} // namespace Korv
