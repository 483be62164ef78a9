// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvcalcoptions.h"
#include "qllangwidgets.h"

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
#include "ui_fvcalcoptions.h"
#include "ui_fvnewfilmtypdialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace Korv {

namespace {

// Text of a density edit that is no density ("{1}" = the text).
constexpr int TextNoDensity = 940;

} // namespace

// The two kinds of "no number" must stay apart: -1 is a real answer for "*" and gets stored, while
// nullopt makes the callers refuse the text. An empty box is caught before the shared rule is
// asked, because that rule by itself could read it as no value. A density of 1.25 comes back as
// 125, and the upper limit 327.67 as 32767.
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
    // The form object is only a local helper. The widgets it creates become children of this
    // dialog, so the copied pointers stay valid after it is gone.
    Ui::TFVNewFilmtypDialog form;
    form.setupUi(this);
    Label1 = form.Label1;
    Edit1 = form.Edit1;
    Button1 = form.Button1;
    Button2 = form.Button2;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    connect(Edit1, &QLineEdit::textChanged, this, &TFVNewFilmtypDialog::Edit1Change);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFVNewFilmtypDialog::showEvent(QShowEvent *event)
{
    // The texts are translated before the window appears, and again at every show, since nothing
    // here remembers an earlier run.
    FormShow();
    QDialog::showEvent(event);
}

void TFVNewFilmtypDialog::FormShow()
{
    if (LC)
        QlTranslateControls(*LC, this);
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

// Defined here and not in the header, because the unique_ptr needs the complete TConfig to delete
// it and the header only declares that class.
TFVCalcOptDialog::~TFVCalcOptDialog() = default;

void TFVCalcOptDialog::buildForm()
{
    Ui::TFVCalcOptDialog form;
    form.setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    PageControl1 = form.PageControl1;
    RadioButton1 = form.RadioButton1;
    RadioButton2 = form.RadioButton2;
    FilmList = form.FilmList;
    Label11 = form.Label11;
    FilmNameEdit = form.FilmNameEdit;
    Edit1 = form.Edit1;
    Edit2 = form.Edit2;
    Edit3 = form.Edit3;
    Edit4 = form.Edit4;
    ToePanel = form.ToePanel;
    PlusEdits = {form.Edit5, form.Edit6, form.Edit7, form.Edit8, form.Edit9,
                 form.Edit10, form.Edit11, form.Edit12, form.Edit13};
    MinusEdits = {form.Edit14, form.Edit15, form.Edit16, form.Edit17, form.Edit18,
                  form.Edit19, form.Edit20, form.Edit21, form.Edit22};
    Button1 = form.Button1;
    Button2 = form.Button2;
    // "*" enters no value; an empty box is no density and is marked as such
    // where it is typed.
    const TQlNumberRule densityRule = TQlNumberRule::Density().EmptyIsNoValue(false);
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4})
        QlNumberEdit(edit, densityRule);
    for (int i = 0; i < ToleranceRows; ++i) {
        QlNumberEdit(PlusEdits[i], densityRule);
        QlNumberEdit(MinusEdits[i], densityRule);
    }

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    NeuenFilmtypanlegen1 = PopupMenu1->addAction(QStringLiteral("Neuen Filmtyp anlegen"));
    NeuenFilmtypanlegen1->setObjectName(QStringLiteral("NeuenFilmtypanlegen1"));
    // The tag is a dynamic property on the action; it goes with the object name and not with the
    // visible text, which translation may replace.
    NeuenFilmtypanlegen1->setProperty("tag", 129);
    Filmtyploeschen1 = PopupMenu1->addAction(QStringLiteral("Filmtyp löschen"));
    Filmtyploeschen1->setObjectName(QStringLiteral("Filmtyploeschen1"));
    Filmtyploeschen1->setProperty("tag", 130);
    // Film types are referenced by configurations and by the other modules:
    // there is no deleting them.
    Filmtyploeschen1->setEnabled(false);

    // Uses clicked and not toggled: setChecked in FormShow does not emit clicked, so showing the
    // stored method does not write it back. Both buttons share one slot, which looks at the
    // checked state and not at the sender.
    connect(RadioButton1, &QRadioButton::clicked, this, &TFVCalcOptDialog::RadioButton2Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFVCalcOptDialog::RadioButton2Click);
    connect(FilmList, &QListWidget::currentRowChanged, this, &TFVCalcOptDialog::FilmListClick);
    // A scroll area reports this position in the coordinates of its viewport, so the mapping must
    // go through the viewport and not through the list itself.
    connect(FilmList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(FilmList->viewport()->mapToGlobal(pos)); });
    // NeuenFilmtypanlegen1Click lets database errors pass to its caller. They have to end here,
    // because an exception must not leave a slot and run through Qt's event loop. The returned id
    // is not needed by the menu.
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
    // Only the first show fills the dialog. If FormShow was called by hand before, the flag is
    // already set and the contents are left alone.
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
    // Without a language cache, or with a language number of zero or less, language 1 is used, so
    // film type names are always read and renamed under a positive number.
    return LC && LC->Language() > 0 ? LC->Language() : 1;
}

int32_t TFVCalcOptDialog::selectedFilmID() const
{
    const QListWidgetItem *item = FilmList->currentItem();
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TFVCalcOptDialog::FormShow()
{
    // Set before anything that can throw, so a failed fill is reported once and not repeated at
    // every later show.
    m_filled = true;
    m_updating = true;
    if (LC) {
        QlTranslateControls(*LC, this);
        QlTranslateMenu(*LC, PopupMenu1);
    }
    // Only 2 selects the second method; any other stored value, 0 included, shows as the first.
    if (KontFixSteps == 2)
        RadioButton2->setChecked(true);
    else
        RadioButton1->setChecked(true);
    FillFilmList();
    // Until a film type is chosen its key points are no value.
    for (QLineEdit *edit : {Edit1, Edit2, Edit3, Edit4})
        edit->setText(DensToStr(-1));
    // The rows count from 0 but the keys from 1: PlusEdits[0] belongs to key number 1,
    // PlusEdits[8] to number 9.
    for (int i = 0; i < ToleranceRows; ++i) {
        PlusEdits[i]->setText(DensToStr(m_config->GetIntValue(FVToleranceKey(true, i + 1))));
        MinusEdits[i]->setText(DensToStr(m_config->GetIntValue(FVToleranceKey(false, i + 1))));
    }
    m_updating = false;
    // The flag must be down by now, or FilmListClick would return at once. The direct call is
    // there because currentRowChanged is emitted only when the row really changes; it loads the
    // edits even if row 0 was current already.
    if (FilmList->count() > 0) {
        FilmList->setCurrentRow(0);
        FilmListClick();
    }
    // Hidden, but not out of use: Edit3 and Edit4 are still filled by FilmListClick and read by
    // DensChanged, so key points 12 and 13 are written back along with the two visible ones.
    ToePanel->hide();
}

void TFVCalcOptDialog::FillFilmList()
{
    // The former state is put back at the end instead of plain false, because FormShow,
    // DensChanged and NeuenFilmtypanlegen1Click call this with the flag already up and still need
    // it afterwards.
    const bool wasUpdating = m_updating;
    m_updating = true;   // no film is "clicked" while the list is rebuilt
    // Clearing also drops the current item. Until a row becomes current again, selectedFilmID
    // answers -1 and the edit handlers store nothing.
    FilmList->clear();
    for (const TFVFilmType &type : FVFilmTypeList(QStringLiteral("Quil3"), languageId())) {
        // Giving the list as parent appends the item and hands over its ownership. The id travels
        // in UserRole, since names can be edited and need not be unique.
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
    // No key points for a listed id means the list no longer matches the database, so it is read
    // anew and the edits are left as they are.
    const std::optional<TFVFixedSteps> points = FVReadFilmKeyPoints(QStringLiteral("Quil3"), id);
    if (!points) {
        FillFilmList();
        return;
    }
    m_updating = true;
    FilmNameEdit->setText(FilmList->currentItem()->text());
    // The assignment of Edit1 to Edit4 must match the argument order of FVWriteFilmKeyPoints in
    // DensChanged, or a keystroke would store the points interchanged.
    Edit1->setText(DensToStr((*points)[FVKPointLKUpper]));
    Edit2->setText(DensToStr((*points)[FVKPointLKLower]));
    Edit3->setText(DensToStr((*points)[FVKPointToeUpper]));
    Edit4->setText(DensToStr((*points)[FVKPointToeLower]));
    m_updating = false;
}

void TFVCalcOptDialog::RadioButton2Click()
{
    // The global is changed first, so calculations that read it follow the click at once; the
    // config entry keeps the choice.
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
    // The four points are written together, so one incomplete box holds back all of them. A "*"
    // does not: it parses to -1, which counts as a value.
    if (!kp6 || !kp7 || !kp12 || !kp13)
        return;
    m_updating = true;
    try {
        if (!FVWriteFilmKeyPoints(QStringLiteral("Quil3"), id, *kp6, *kp7, *kp12, *kp13))
            FillFilmList();
    } catch (const QlException &e) {
        // Lowered before the message box, which runs its own event loop, and because this path
        // returns early. Left up, it would make the handlers ignore every later edit.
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
            // Only the text of the current row changes. Filling the list again would lose the
            // selection, and the next keystroke would find no film type to rename.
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
    // One index runs over both columns: 0 to 8 are the plus edits, 9 to 17 the minus edits. Index
    // 9 is thus MinusEdits[0], saved below from values[ToleranceRows + 0] under minus key 1.
    for (int i = 0; i < 2 * ToleranceRows; ++i) {
        QLineEdit *edit = i < ToleranceRows ? PlusEdits[i] : MinusEdits[i - ToleranceRows];
        const std::optional<int> value = FVParseDensityEdit(edit->text());
        if (!value) {
            // The page is brought forward before the focus is set, as an edit on a hidden page
            // could not show it. The message comes last because it blocks until it is closed.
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
        // The dialog stays open after a storage error, so the typed texts are kept for another
        // try.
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
    // The name is tested again although the OK button needs one, since a hook can answer true with
    // the edit still empty.
    if (!accepted || dialog.Edit1->text().isEmpty())
        return -1;
    m_updating = true;
    int32_t id = -1;
    try {
        id = FVCreateFilmType(QStringLiteral("QuilDB"), dialog.Edit1->text());
    } catch (...) {
        // Any exception must lower the flag, or the dialog would stop reacting to edits; it is
        // then passed on to the menu handler, which shows it.
        m_updating = false;
        throw;
    }
    // The new type is shown and chosen at once, ready for its key points.
    FillFilmList();
    // The row is chosen with the flag still up, so the signal of setCurrentRow is ignored and the
    // key points are loaded once, by the call below. If the id is not in the list, no row is
    // current and that call does nothing.
    for (int row = 0; row < FilmList->count(); ++row)
        if (FilmList->item(row)->data(Qt::UserRole).toInt() == id)
            FilmList->setCurrentRow(row);
    m_updating = false;
    FilmListClick();
    return id;
}

} // namespace Korv
