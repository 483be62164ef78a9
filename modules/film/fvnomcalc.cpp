// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvnomcalc.h"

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

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace Korv {

void FVShowHelp(int helpContext)
{
    QlShowDialogHelp(LC, helpContext, QStringLiteral("fv"));
}

// ---------------------------------------------------------------------------
// The dialog

namespace {

template <typename W>
W *tagged(W *widget, const char *name, int tag)
{
    widget->setObjectName(QLatin1String(name));
    if (tag != 0)
        widget->setProperty("tag", tag);
    return widget;
}

} // namespace

TFVNomCalcDialog::TFVNomCalcDialog(QWidget *parent) : QDialog(parent)
{
    buildForm();
}

TFVNomCalcDialog::~TFVNomCalcDialog()
{
    FreeLists();
}

void TFVNomCalcDialog::buildForm()
{
    setObjectName(QStringLiteral("FVNomCalcDialog"));
    setProperty("tag", 144);
    setWindowTitle(QStringLiteral("Bezugswerte ermitteln"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    auto *main = new QVBoxLayout(this);

    GroupBox1 = tagged(new QGroupBox(QStringLiteral(" Hinweis "), this), "GroupBox1", 644);
    auto *noteLayout = new QVBoxLayout(GroupBox1);
    Label1 = tagged(new QLabel(QStringLiteral("Die Bezugswerte werden nach der Methode der überlappenden "
                                              "Messung bestimmt. Markieren Sie dazu die die jeweiligen "
                                              "Meßwerte aus der vorangegangenen sowie der aktuellen "
                                              "Filmpackung."),
                               GroupBox1),
                    "Label1", 145);
    Label1->setWordWrap(true);
    noteLayout->addWidget(Label1);
    main->addWidget(GroupBox1);

    // The two packs side by side: date, emulsion number and measurements.
    const auto packBox = [this](QGroupBox *&box, const char *boxName, const QString &title, int titleTag,
                                int firstTag, QLabel *&dateLabel, const char *dateName,
                                QLabel *&emulsionLabel, const char *emulsionName, QListWidget *&list,
                                const char *listName, const char *captionNames[3]) {
        box = tagged(new QGroupBox(title, this), boxName, titleTag);
        auto *grid = new QGridLayout(box);
        grid->addWidget(tagged(new QLabel(QStringLiteral("Bezugswerte vom:"), box), captionNames[0], firstTag + 2),
                        0, 0);
        dateLabel = tagged(new QLabel(box), dateName, 0);
        grid->addWidget(dateLabel, 0, 1);
        grid->addWidget(tagged(new QLabel(QStringLiteral("Emulsionsnummer:"), box), captionNames[1], firstTag + 1),
                        1, 0);
        emulsionLabel = tagged(new QLabel(box), emulsionName, 0);
        grid->addWidget(emulsionLabel, 1, 1);
        grid->addWidget(tagged(new QLabel(QStringLiteral("Meßwerte:"), box), captionNames[2], firstTag + 3), 2, 0,
                        1, 2);
        list = tagged(new QListWidget(box), listName, 0);
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->setMinimumSize(210, 150);
        grid->addWidget(list, 3, 0, 1, 2);
        grid->setColumnStretch(1, 1);
    };
    const char *previousCaptions[3] = {"Label2", "Label3", "Label4"};
    const char *currentCaptions[3] = {"Label5", "Label6", "Label7"};
    auto *packs = new QHBoxLayout;
    packBox(GroupBox2, "GroupBox2", QStringLiteral(" vorherige Filmpackung "), 146, 146, Label8, "Label8", Label9,
            "Label9", ListBox1, "ListBox1", previousCaptions);
    packBox(GroupBox3, "GroupBox3", QStringLiteral(" aktuelle Filmpackung "), 150, 150, Label10, "Label10",
            Label11, "Label11", ListBox2, "ListBox2", currentCaptions);
    packs->addWidget(GroupBox2);
    packs->addWidget(GroupBox3);
    main->addLayout(packs, 1);

    CheckBox1 = tagged(new QCheckBox(QStringLiteral("vorgegebene Stufen verwenden"), this), "CheckBox1", 156);
    CheckBox1->setEnabled(false);
    main->addWidget(CheckBox1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = tagged(new QPushButton(QStringLiteral("Berechnen"), this), "Button1", 154);
    Button1->setDefault(true);
    Button1->setEnabled(false);
    Button2 = tagged(new QPushButton(QStringLiteral("Abbruch"), this), "Button2", 155);
    Button3 = tagged(new QPushButton(QStringLiteral("Hilfe"), this), "Button3", 574);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    main->addLayout(buttons);

    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TFVNomCalcDialog::ListBox1Click);
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, &TFVNomCalcDialog::ListBox1Click);
    connect(Button1, &QPushButton::clicked, this, &TFVNomCalcDialog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button3, &QPushButton::clicked, this, &TFVNomCalcDialog::Button3Click);
}

void TFVNomCalcDialog::showEvent(QShowEvent *event)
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

void TFVNomCalcDialog::FreeLists()
{
    TFVNav::FreeRangeList(m_previousList);
    TFVNav::FreeRangeList(m_currentList);
}

void TFVNomCalcDialog::FormShow()
{
    m_filled = true;
    if (LC)
        LC->TranslateControls(this);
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
    for (int i = 0; i <= std::min(2, ListBox2->count() - 1); ++i)
        ListBox2->item(i)->setSelected(true);
    CheckBox1->setEnabled(true);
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
        m_nav->GotoID(dlNom, m_nomId);
        m_nav->Prior(dlNom);
        if (m_nav->NomID() == m_nomId)
            throw QlException(QStringLiteral("The previous reference value is no longer there."));
        input.previous.SetNom(*m_nav->NomRec());
    }
    m_nav->GotoID(dlNom, m_nomId);
    TFVNom *nom = m_nav->NomRec();
    if (nom->ID() != m_nomId || m_nomId == -1)
        throw QlException(QStringLiteral("The reference value is no longer there."));
    input.current.SetNom(*nom);
    input.current.acts = chosenActs(ListBox2, m_currentList);
    input.useGivenSteps = CheckBox1->isChecked();
    GetKPoints(m_nav->CombRec()->FilmKind(), input.kPoints);
    input.kontFixSteps = KontFixSteps;

    const TFVNomCalcResult result = FVCalcNomValues(input);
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
