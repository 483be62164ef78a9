// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnomcalc.h"
#include "qllangwidgets.h"

#include "fvfeatures.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldatabase.h"
#include "qldataset.h"
#include "qlexception.h"
#include "qlmodulelangcache.h"
#include "qlrecorddialogs.h"
#include "qlmoduleprocs.h"
#include "qlpaths.h"
#include "qlregistry.h"
#include "ui_fvnomcalc.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

namespace Korv {

// Runs the dialog in which measurements of two neighbouring film packs are picked and a reference
// value is determined from them. Showing the dialog triggers FormShow, which sets up the
// navigator, remembers the reference value's ID and fills and preselects both lists. Calculate
// turns the selection back into records by list position, passes them to FVCalcNomValues and
// stores the result, so FormShow has to run first. Both move the shared m_nav and reposition it by
// ID before they read the current reference value.
void FVShowHelp(int helpContext)
{
    QlShowDialogHelp(LC, helpContext, QStringLiteral("fv"));
}

// ---------------------------------------------------------------------------
// The dialog

TFVNomCalcDialog::TFVNomCalcDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
}

TFVNomCalcDialog::~TFVNomCalcDialog()
{
    // The destructor body runs before the members are destroyed, so the lists are released while
    // m_nav still exists.
    FreeLists();
}

void TFVNomCalcDialog::buildForm()
{
    // The form object may go out of scope: the widgets belong to the dialog, and the pointers
    // copied below stay valid.
    Ui::TFVNomCalcDialog form;
    form.setupUi(this);
    GroupBox1 = form.GroupBox1;
    GroupBox2 = form.GroupBox2;
    GroupBox3 = form.GroupBox3;
    Label1 = form.Label1;
    Label8 = form.Label8;
    Label9 = form.Label9;
    Label10 = form.Label10;
    Label11 = form.Label11;
    ListBox1 = form.ListBox1;
    ListBox2 = form.ListBox2;
    CheckBox1 = form.CheckBox1;
    Button1 = form.Button1;
    Button2 = form.Button2;
    Button3 = form.Button3;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFVNomCalcDialog::ListBox1Click);
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, &TFVNomCalcDialog::ListBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TFVNomCalcDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TFVNomCalcDialog::Button3Click);
}

void TFVNomCalcDialog::showEvent(QShowEvent *event)
{
    // Filling once keeps the user's selection when the dialog is hidden and shown again. The
    // exception is caught here because it must not pass through Qt's event handling.
    if (!m_filled) {
        try {
            FormShow();
        } catch (const QlException &e) {
            MdMessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
        }
    }
    QDialog::showEvent(event);
}

void TFVNomCalcDialog::FreeLists()
{
    TFVNav::FreeRangeList(m_previousList);
    TFVNav::FreeRangeList(m_currentList);
}

void TFVNomCalcDialog::FormShow()
{
    // Set before anything can throw, so a failed fill is not repeated at the next show.
    m_filled = true;
    if (LC)
        QlTranslateControls(*LC, this);
    // Lists of an earlier run go before the navigator they came from is replaced.
    FreeLists();
    m_nav = TFVNav::CopyOrNew(m_sourceNav, QStringLiteral("QuilDB"));
    ListBox1->clear();
    ListBox2->clear();

    const auto fill = [](QListWidget *list, const TFVRecordList &records) {
        for (TFVDataRecord *record : records)
            list->addItem(record->DisplayName());
    };

    m_nomId = m_nav->NomID();
    m_nav->Prior(dlNom);
    // An unchanged ID after Prior means there is no predecessor. ListBox1 then stays empty, which
    // leads Calculate to a determination without overlap.
    if (m_nav->NomID() == m_nomId) {
        Label8->clear();
        Label9->clear();
    } else {
        Label8->setText(m_nav->NomRec()->DisplayName());
        Label9->setText(m_nav->NomRec()->Emulsion());
        m_previousList = m_nav->GetCurRangeList(dlAct);
        fill(ListBox1, m_previousList);
    }

    m_nav->GotoID(dlNom, m_nomId);
    if (m_nav->NomRec()->IsValid()) {
        Label10->setText(m_nav->NomRec()->DisplayName());
        Label11->setText(m_nav->NomRec()->Emulsion());
        m_currentList = m_nav->GetCurRangeList(dlAct);
        fill(ListBox2, m_currentList);
    } else {
        Label10->clear();
        Label11->clear();
    }

    // The last three measurements of the previous pack and the first three
    // of the current one.
    for (int i = std::max(0, ListBox1->count() - 3); i < ListBox1->count(); ++i)
        ListBox1->item(i)->setSelected(true);
    // With two entries the bound is min(2, 1) = 1 and both are selected; with none it is -1 and
    // the loop does not run.
    for (int i = 0; i <= std::min(2, ListBox2->count() - 1); ++i)
        ListBox2->item(i)->setSelected(true);
    CheckBox1->setEnabled(true);
    // With an empty ListBox2 no selection changes there, so the button state is set by this direct
    // call.
    ListBox1Click();
}

void TFVNomCalcDialog::ListBox1Click()
{
    // The current pack's measurements carry the determination; the previous
    // pack's alone would leave every target without value.
    Button1->setEnabled(!ListBox2->selectedItems().isEmpty());
}

QList<const TFVAct *> TFVNomCalcDialog::chosenActs(QListWidget *list, const TFVRecordList &records)
{
    QList<const TFVAct *> acts;
    // Item i belongs to record i because fill added the items in record order. A record that is
    // not a TFVAct becomes a null entry, which FVCalcNomValues rejects.
    for (int i = 0; i < list->count() && i < records.size(); ++i)
        if (list->item(i)->isSelected())
            acts.append(dynamic_cast<const TFVAct *>(records.at(i)));
    return acts;
}

bool TFVNomCalcDialog::Calculate()
{
    if (!m_nav)
        return false;
    TFVNomCalcInput input;
    input.previous.acts = chosenActs(ListBox1, m_previousList);
    if (!input.previous.acts.isEmpty()) {
        // Go back to the reference value first: an earlier attempt that threw may have left the
        // navigator on the predecessor.
        m_nav->GotoID(dlNom, m_nomId);
        m_nav->Prior(dlNom);
        if (m_nav->NomID() == m_nomId)
            throw QlException(QStringLiteral("The previous reference value is no longer there."));
        input.previous.SetNom(*m_nav->NomRec());
    }
    m_nav->GotoID(dlNom, m_nomId);
    TFVNom *nom = m_nav->NomRec();
    // Comparing the ID catches a GotoID that did not reach the wanted record.
    if (nom->ID() != m_nomId || m_nomId == -1)
        throw QlException(QStringLiteral("The reference value is no longer there."));
    input.current.SetNom(*nom);
    input.current.acts = chosenActs(ListBox2, m_currentList);
    input.useGivenSteps = CheckBox1->isChecked();
    GetKPoints(m_nav->CombRec()->FilmKind(), input.kPoints);
    input.kontFixSteps = KontFixSteps;

    const TFVNomCalcResult result = FVCalcNomValues(input);
    // Throws on failure before nom is changed, so targets and fixed steps then keep their old
    // values.
    FVWriteNomDoc(m_nav->dbName(), m_nomId, result.docRows);
    if (result.fixedStepsChanged)
        nom->SetFixedSteps(result.fixedSteps);
    nom->Target().Assign(result.target);
    m_nav->SaveData(false);
    return true;
}

void TFVNomCalcDialog::Button1Click()
{
    try {
        if (Calculate())
            accept();
    } catch (const QlException &e) {
        MdMessageDlg(e.message(), mtError, QlMbSet(mbOK), 0);
    }
}

void TFVNomCalcDialog::Button3Click()
{
    FVShowHelp(HelpContext);
}

} // namespace Korv
