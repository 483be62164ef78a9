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

// ---------------------------------------------------------------------------
// Means

int FVRoundMean(int sum, int n)
{
    if (n <= 0)
        return sum;
    int q = sum / n;
    int r = sum % n;
    if (r < 0) {
        --q;
        r += n;
    }
    if (2 * r > n || (2 * r == n && (q & 1) != 0))
        ++q;
    return q;
}

void FVAddSteps(TFVStepSums &sums, const TFVSteps &src)
{
    for (int i = 0; i < TFVSteps::Count; ++i)
        if (src.GetSteps(i) > 0)
            sums[i] += src.GetSteps(i);
}

void FVDivideSteps(TFVStepSums &sums, int n)
{
    for (int &sum : sums)
        if (sum > 0)
            sum = FVRoundMean(sum, n);
}

void FVAddFeatures(TFVFeatureSums &sums, const TFVFeatures &src)
{
    for (int k = 1; k < TFVFeatures::Count; ++k)
        if (src.GetFeatures(k) > 0)
            sums[k - 1] += src.GetFeatures(k);
}

void FVDivideFeatures(TFVFeatureSums &sums, int n)
{
    for (int &sum : sums)
        if (sum > 0)
            sum = FVRoundMean(sum, n);
}

void TFVNomCalcPack::SetNom(const TFVNom &nom)
{
    nomId = nom.ID();
    nomDate = nom.Date();
    target.Assign(nom.Target());
    fixedSteps = nom.FixedSteps();
}

// ---------------------------------------------------------------------------
// The determination

namespace {

// The mean features of the pack's measurements with the fixed steps given.
TFVFeatureSums meanFeatures(const QList<const TFVAct *> &acts, const TFVFixedSteps &fixedSteps,
                            const TFVNomCalcInput &input)
{
    TFVFeatureSums sums{};
    for (const TFVAct *act : acts) {
        TFVFeatures features;
        CalcFeaturesWith(act->Steps(), fixedSteps, input.kPoints, input.kontFixSteps, features);
        FVAddFeatures(sums, features);
    }
    FVDivideFeatures(sums, int(acts.size()));
    return sums;
}

void documentPack(TFVNomCalcResult &result, int32_t nomId, const TFVNomCalcPack &pack)
{
    for (const TFVAct *act : pack.acts)
        result.docRows.append(TFVNomDocRow{nomId, int16_t(result.overlap ? 1 : 0), act->ID(),
                                           act->ParentID(), pack.nomDate, act->Date()});
}

// A value that fits the 16-bit store, -1 ("no value") otherwise.
int storable(int value)
{
    return value >= -32768 && value <= 32767 ? value : -1;
}

} // namespace

TFVNomCalcResult FVCalcNomValues(const TFVNomCalcInput &input)
{
    const TFVNomCalcPack &current = input.current;
    const TFVNomCalcPack &previous = input.previous;
    for (const TFVAct *act : current.acts + previous.acts)
        if (!act)
            throw QlException(QStringLiteral("A chosen measurement is missing."));
    if (current.acts.isEmpty())
        throw QlException(QStringLiteral("Reference values need at least one measurement of the current film pack."));

    TFVNomCalcResult result;
    result.overlap = !previous.acts.isEmpty();

    if (!result.overlap) {
        // Mean steps of the current pack give the fixed steps.
        TFVFixedSteps fixedSteps = current.fixedSteps;
        if (!input.useGivenSteps) {
            TFVStepSums sums{};
            for (const TFVAct *act : current.acts)
                FVAddSteps(sums, act->Steps());
            FVDivideSteps(sums, int(current.acts.size()));
            TFVSteps mean;
            // A step no measurement holds stays "no value" rather than
            // becoming a density of 0.
            for (int i = 0; i < TFVSteps::Count; ++i)
                mean.SetSteps(i, sums[i] > 0 ? sums[i] : -1);
            CalcFSteps(mean, fixedSteps);
        }
        const TFVFeatureSums means = meanFeatures(current.acts, fixedSteps, input);
        for (int i = 0; i < TFVFeatures::Count; ++i)
            result.target.SetFeatures(i, means[i] == 0 ? -1 : means[i]);
        result.fixedStepsChanged = true;
        result.fixedSteps = fixedSteps;
        documentPack(result, current.nomId, current);
        return result;
    }

    // Overlapping measurement: the previous pack's features with its own
    // fixed steps, the current pack's with the fixed steps in force.
    const TFVFixedSteps fixedSteps = input.useGivenSteps ? current.fixedSteps : previous.fixedSteps;
    const TFVFeatureSums p = meanFeatures(previous.acts, previous.fixedSteps, input);
    const TFVFeatureSums c = meanFeatures(current.acts, fixedSteps, input);
    for (int i = 0; i < TFVFeatures::Count; ++i) {
        int value;
        if (i == 7 || i == 8) {
            // Speed index and contrast index: the previous target, moved by
            // the shift between the packs. Without a previous target there
            // is nothing to move.
            const int t = previous.target.GetFeatures(i);
            value = p[i] > 0 && c[i] > 0 && t >= 0 ? storable(t + c[i] - p[i]) : -1;
        } else {
            value = c[i] > 0 ? c[i] : -1;
        }
        result.target.SetFeatures(i, value);
    }
    result.fixedStepsChanged = !input.useGivenSteps;
    result.fixedSteps = fixedSteps;
    documentPack(result, current.nomId, previous);
    documentPack(result, current.nomId, current);
    return result;
}

void FVWriteNomDoc(const QString &dbName, int32_t nomId, const QVector<TFVNomDocRow> &rows)
{
    QlDatabase::runExclusive(dbName, [&] {
        QlQuery remove(dbName);
        remove.setSql(QStringLiteral("delete from fvnomdoc where ndfknid=:nid:"));
        remove.setParam(0, nomId);
        remove.execSql();

        QlQuery insert(dbName);
        insert.setSql(QStringLiteral("insert into fvnomdoc (ndfknid, NdOverlap, NdFkAID, NdparentNID, "
                                     "NdNomDate, NdActDate) values (:p1:, :p2:, :p3:, :p4:, :p5:, :p6:)"));
        for (const TFVNomDocRow &row : rows) {
            insert.setParam(0, row.nomId);
            insert.setParam(1, int(row.overlap));
            insert.setParam(2, row.actId);
            insert.setParam(3, row.parentNomId);
            insert.setParam(4, row.nomDate);
            insert.setParam(5, row.actDate);
            insert.execSql();
        }
    });
}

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
