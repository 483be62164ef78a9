// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvvaluepages.h"

#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "fvtrendchart.h"
#include "korveltglobals.h"
#include "qltdatetime.h"

#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Row backgrounds: grey within tolerance, light red outside, alternating.
const QColor RowEven(0xD0, 0xD0, 0xD0);
const QColor RowOdd(0xE0, 0xE0, 0xE0);
const QColor RowOutEven(0xFF, 0xD0, 0xD0);
const QColor RowOutOdd(0xFF, 0xE0, 0xE0);

QString FeatureName(int n)
{
    return FVLText(117 + n, QStringLiteral("Merkmal %1").arg(n));
}

// A deviation keeps its sign in front of the magnitude; without a value or a
// target there is nothing to subtract.
QString DeviationText(const TFVFeatureRow &row)
{
    if (row.Value < 0 || row.Target < 0)
        return DensToStr(-1);
    const int dev = row.Value - row.Target;
    return dev < 0 ? QStringLiteral("-") + DensToStr(-dev) : DensToStr(dev);
}

QString FixText(int step)
{
    return step >= 0 ? QString::number(step) : QString();
}

// Fixed steps shown beside a strip's own features: only real steps 1..20, the
// second one only where the contrast index is built from two steps.
void ShowFixedSteps(TFVFeatureRow &row, const TConf &def, const TFVFixedSteps &fs)
{
    const int pair = row.Feature;   // pair n of the 24 entries
    const int a = 2 * pair, b = 2 * pair + 1;
    if (def.FS >= 1 && a < int(fs.size()) && fs[size_t(a)] >= 1 && fs[size_t(a)] <= 20)
        row.Fix1 = fs[size_t(a)];
    if (def.FS >= 2 && KontFixSteps >= 2 && b < int(fs.size()) && fs[size_t(b)] >= 1 && fs[size_t(b)] <= 20)
        row.Fix2 = fs[size_t(b)];
}

QTableView *MakeView(QWidget *parent, const char *name, QAbstractItemModel *model)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
    view->horizontalHeader()->setHighlightSections(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    return view;
}

QLabel *Caption(QWidget *parent, const char *name, int tag, const QString &german)
{
    return FVLabel(parent, name, tag, german);
}

} // namespace

// ---------------------------------------------------------------- TFVStepsModel

TFVStepsModel::TFVStepsModel(QObject *parent) : QAbstractTableModel(parent) {}

void TFVStepsModel::SetSteps(TFVSteps *steps, bool editable)
{
    beginResetModel();
    m_steps = steps;
    m_editable = editable;
    endResetModel();
}

int TFVStepsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : TFVSteps::Count;
}

int TFVStepsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant TFVStepsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int value = m_steps ? m_steps->GetSteps(index.row()) : -1;
    if (role == Qt::DisplayRole)
        return DensToStr(value);
    if (role == Qt::EditRole)
        return value < 0 ? QString() : DensToStr(value);
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant TFVStepsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString::number(section);
    return FVLText(380, QStringLiteral("Dichte"));
}

Qt::ItemFlags TFVStepsModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_steps && m_editable)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TFVStepsModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !m_steps || !m_editable)
        return false;
    const QString text = value.toString().trimmed();
    int density = -1;
    if (!text.isEmpty()) {
        // A typed density is parsed exactly; text that is no density changes nothing.
        try {
            density = StrToDens(text);
        } catch (...) {
            return false;
        }
        if (density < 0)
            return false;
    }
    m_steps->SetSteps(index.row(), density);
    emit dataChanged(index, index);
    emit StepsEdited();
    return true;
}

// ---------------------------------------------------------------- TFVFeatureModel

TFVFeatureModel::TFVFeatureModel(Kind kind, QObject *parent) : QAbstractTableModel(parent), m_kind(kind) {}

void TFVFeatureModel::SetRows(std::vector<TFVFeatureRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TFVFeatureModel::SetHeaders(const QStringList &headers)
{
    m_headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int TFVFeatureModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TFVFeatureModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    switch (m_kind) {
    case Compare:
        return 6;
    case Reference:
        return 6;
    case Values:
        return 4;
    }
    return 0;
}

QVariant TFVFeatureModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const TFVFeatureRow &row = m_rows[size_t(index.row())];
    const int col = index.column();
    if (role == Qt::BackgroundRole) {
        const bool even = row.Index % 2 == 0;
        if (m_kind == Compare && row.Out)
            return even ? RowOutEven : RowOutOdd;
        return even ? RowEven : RowOdd;
    }
    if (role == Qt::ForegroundRole)
        return QColor(Qt::black);
    if (role == Qt::TextAlignmentRole)
        return int((col == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (col == 0)
        return row.Name;
    switch (m_kind) {
    case Compare:
        switch (col) {
        case 1: return DensToStr(row.Value);
        case 2: return DensToStr(row.Target);
        case 3: return DeviationText(row);
        case 4: return QStringLiteral("+ ") + DensToStr(row.Plus);
        case 5: return QStringLiteral("- ") + DensToStr(row.Minus);
        }
        break;
    case Reference:
        switch (col) {
        case 1: return DensToStr(row.Target);
        case 2: return QStringLiteral("+ ") + DensToStr(row.Plus);
        case 3: return QStringLiteral("- ") + DensToStr(row.Minus);
        case 4: return FixText(row.Fix1);
        case 5: return FixText(row.Fix2);
        }
        break;
    case Values:
        switch (col) {
        case 1: return row.Value == -2 ? QString() : DensToStr(row.Value);
        case 2: return FixText(row.Fix1);
        case 3: return FixText(row.Fix2);
        }
        break;
    }
    return {};
}

QVariant TFVFeatureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section < m_headers.size() ? m_headers.at(section) : QString();
}

// ---------------------------------------------------------------- feature rows

std::vector<TFVFeatureRow> FVActFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVComb *comb = nav.CombRec();
    const TFVNom *nom = nav.NomRec();
    const TFVAct *act = nav.ActRec();
    if (!comb || !nom || !act || !nom->IsValid() || !act->IsValid())
        return rows;
    for (int i = 0; i < comb->ActFeatCount(); ++i) {
        const int n = comb->GetFeatID(i);
        const TConf *def = nav.GetFeatureDef(n - 1);
        if (!def)
            continue;
        TFVFeatureRow row;
        row.Feature = n;
        row.Index = i;
        row.Name = FeatureName(n);
        row.Value = CalcFeature(def->ID, act->Steps(), nom->FixedSteps(), comb->FilmKind());
        row.Target = nom->Target().GetFeatures(n - 1);
        row.Plus = nom->Plus().GetFeatures(n - 1);
        row.Minus = nom->Minus().GetFeatures(n - 1);
        row.Out = FVOutOfTolerance(row.Value, row.Target, row.Plus, row.Minus);
        rows.push_back(row);
    }
    return rows;
}

std::vector<TFVFeatureRow> FVNomFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVComb *comb = nav.CombRec();
    const TFVNom *nom = nav.NomRec();
    if (!comb || !nom || !comb->IsValid() || !nom->IsValid())
        return rows;
    const TFVFixedSteps &fs = nom->FixedSteps();
    for (int i = 0; i < TFVFeatures::Count; ++i) {
        const int n = i + 1;
        const TConf *def = nav.GetFeatureDef(i);
        if (!def || !comb->GetFeatSelected(i))
            continue;
        TFVFeatureRow row;
        row.Feature = n;
        row.Index = int(rows.size());
        row.Name = FeatureName(n);
        row.Target = nom->Target().GetFeatures(i);
        row.Plus = nom->Plus().GetFeatures(i);
        row.Minus = nom->Minus().GetFeatures(i);
        // Pair n of the stored fixed steps; a negative entry is "not set".
        const int a = 2 * n, b = 2 * n + 1;
        if (def->FS >= 1 && a < int(fs.size()))
            row.Fix1 = fs[size_t(a)];
        if (def->FS >= 2 && b < int(fs.size()))
            row.Fix2 = fs[size_t(b)];
        rows.push_back(row);
    }
    return rows;
}

std::vector<TFVFeatureRow> FVComparFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVComb *comb = nav.CombRec();
    if (!comb || !comb->IsValid())
        return rows;
    TFVFixedSteps fs;
    CalcFSteps(comb->Compar(), fs);
    for (int i = 0; i < TFVFeatures::Count; ++i) {
        const TConf *def = nav.GetFeatureDef(i);
        if (!def)
            continue;
        TFVFeatureRow row;
        row.Feature = i + 1;
        row.Index = int(rows.size());
        row.Name = FeatureName(i + 1);
        if (comb->GetFeatSelected(i)) {
            row.Value = CalcFeature(def->ID, comb->Compar(), fs, comb->FilmKind());
            ShowFixedSteps(row, *def, fs);
        } else {
            row.Value = -2;   // not selected: nothing is shown
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<TFVFeatureRow> FVSingleFeatureRows(const TFVNav &nav)
{
    std::vector<TFVFeatureRow> rows;
    const TFVSingle *single = nav.SingleRec();
    if (!single || !single->IsValid())
        return rows;
    TFVFixedSteps fs;
    CalcFSteps(single->Steps(), fs);
    for (int i = 0; i < single->ActFeatCount(); ++i) {
        const int n = single->GetFeatID(i);
        const TConf *def = nav.GetFeatureDef(n - 1);
        if (!def)
            continue;
        TFVFeatureRow row;
        row.Feature = n;
        row.Index = int(rows.size());
        row.Name = FeatureName(n);
        row.Value = CalcFeature(def->ID, single->Steps(), fs, single->FilmKind());
        ShowFixedSteps(row, *def, fs);
        rows.push_back(row);
    }
    return rows;
}

// ---------------------------------------------------------------- TFVValuePages

TFVValuePages::TFVValuePages(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FVValuePages"));
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pages);

    m_actSteps = new TFVStepsModel(this);
    m_comparSteps = new TFVStepsModel(this);
    m_singleSteps = new TFVStepsModel(this);
    m_actFeatures = new TFVFeatureModel(TFVFeatureModel::Compare, this);
    m_nomFeatures = new TFVFeatureModel(TFVFeatureModel::Reference, this);
    m_comparFeatures = new TFVFeatureModel(TFVFeatureModel::Values, this);
    m_singleFeatures = new TFVFeatureModel(TFVFeatureModel::Values, this);

    BuildActPage();
    BuildNomPage();
    m_chart = new TFVTrendChart(m_pages);
    m_chart->setObjectName(QStringLiteral("TabSheet4"));
    m_pages->addTab(m_chart, QStringLiteral("Verlaufsgrafik"));
    m_chart->setProperty("tabTag", 383);
    BuildCombPage();
    BuildSinglePage();

    // An edited step goes into the record (the model writes it); the
    // feature tables follow at once.
    connect(m_actSteps, &TFVStepsModel::StepsEdited, this, [this] { FillFeatures(); });
    connect(m_comparSteps, &TFVStepsModel::StepsEdited, this, [this] { FillFeatures(); });
    connect(m_singleSteps, &TFVStepsModel::StepsEdited, this, [this] { FillFeatures(); });
    Translate();
}

TFVValuePages::~TFVValuePages() = default;

void TFVValuePages::BuildActPage()
{
    m_actPage = new QWidget(m_pages);
    m_actPage->setObjectName(QStringLiteral("TabSheet1"));
    m_actPage->setProperty("tabTag", 381);
    m_pages->addTab(m_actPage, QStringLiteral("Meßwerte"));

    auto *steps = MakeView(m_actPage, "ActStepGrid", m_actSteps);
    steps->setMaximumWidth(140);
    auto *right = new QVBoxLayout;
    auto *info = new QFormLayout;
    m_actTempLabel = new QLabel(m_actPage);
    m_actTempLabel->setObjectName(QStringLiteral("ActTempEdit"));
    m_nomTempLabel = new QLabel(m_actPage);
    m_nomTempLabel->setObjectName(QStringLiteral("NomTempLabel"));
    m_expireLabel = new QLabel(m_actPage);
    m_expireLabel->setObjectName(QStringLiteral("ExpireLabel"));
    info->addRow(Caption(m_actPage, "Label1", 386, QStringLiteral("Temperatur:")), m_actTempLabel);
    info->addRow(Caption(m_actPage, "Label2", 387, QStringLiteral("Bezugstemperatur:")), m_nomTempLabel);
    info->addRow(Caption(m_actPage, "Label3", 388, QStringLiteral("Bezugswerte gültig bis:")), m_expireLabel);
    right->addLayout(info);

    auto *marks = new QHBoxLayout;
    struct Mark { const char *name; int tag; const char *german; };
    const Mark dev[] = {{"EntwArbeit", 391, "Arbeitslösung"}, {"EntwReg", 392, "Regenerator"}};
    const Mark fix[] = {{"FixArbeit", 391, "Arbeitslösung"}, {"FixReg", 392, "Regenerator"}};
    auto group = [&](const char *name, int tag, const QString &title, const Mark *m) {
        auto *box = new QGroupBox(title, m_actPage);
        box->setObjectName(QString::fromLatin1(name));
        box->setProperty("tag", tag);
        auto *l = new QVBoxLayout(box);
        for (int i = 0; i < 2; ++i) {
            auto *cb = FVTagged(new QCheckBox(box), m[i].tag, QString::fromUtf8(m[i].german));
            cb->setObjectName(QString::fromLatin1(m[i].name));
            l->addWidget(cb);
            m_marks.append(cb);
        }
        marks->addWidget(box);
    };
    group("Label4", 389, QStringLiteral("Entw. Neuansatz"), dev);
    group("Label5", 390, QStringLiteral("Fix. Neuansatz"), fix);
    auto *wartung = FVTagged(new QCheckBox(m_actPage), 393, QStringLiteral("Maschinenwartung"));
    wartung->setObjectName(QStringLiteral("MaschWartung"));
    m_marks.append(wartung);
    marks->addWidget(wartung);
    marks->addStretch();
    right->addLayout(marks);
    for (QCheckBox *cb : std::as_const(m_marks))
        connect(cb, &QCheckBox::toggled, this, [this] { ActMarksChanged(); });

    auto *features = MakeView(m_actPage, "QLWindow1", m_actFeatures);
    features->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    right->addWidget(features, 1);

    auto *layout = new QHBoxLayout(m_actPage);
    layout->addWidget(steps);
    layout->addLayout(right, 1);
}

void TFVValuePages::BuildNomPage()
{
    m_nomPage = new QWidget(m_pages);
    m_nomPage->setObjectName(QStringLiteral("TabSheet3"));
    m_nomPage->setProperty("tabTag", 382);
    m_pages->addTab(m_nomPage, QStringLiteral("Bezugswerte"));
    m_nomInfo = new QLabel(m_nomPage);
    m_nomInfo->setObjectName(QStringLiteral("NomInfo"));
    auto *features = MakeView(m_nomPage, "NomFeatureWindow", m_nomFeatures);
    features->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *layout = new QVBoxLayout(m_nomPage);
    layout->addWidget(m_nomInfo);
    layout->addWidget(features, 1);
}

void TFVValuePages::BuildCombPage()
{
    m_combPage = new QWidget(m_pages);
    m_combPage->setObjectName(QStringLiteral("TabSheet5"));
    m_combPage->setProperty("tabTag", 384);
    m_pages->addTab(m_combPage, QStringLiteral("Konfiguration"));
    m_combInfo = new QLabel(m_combPage);
    m_combInfo->setObjectName(QStringLiteral("CombInfo"));
    m_combInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto *steps = MakeView(m_combPage, "ComparStepGrid", m_comparSteps);
    steps->setMaximumWidth(140);
    auto *features = MakeView(m_combPage, "ComparWindow", m_comparFeatures);
    features->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *right = new QVBoxLayout;
    right->addWidget(m_combInfo);
    right->addWidget(features, 1);
    auto *layout = new QHBoxLayout(m_combPage);
    layout->addWidget(steps);
    layout->addLayout(right, 1);
}

void TFVValuePages::BuildSinglePage()
{
    m_singlePage = new QWidget(m_pages);
    m_singlePage->setObjectName(QStringLiteral("TabSheet6"));
    m_singlePage->setProperty("tabTag", 385);
    m_pages->addTab(m_singlePage, QStringLiteral("Einzelmessung"));
    m_singleInfo = new QLabel(m_singlePage);
    m_singleInfo->setObjectName(QStringLiteral("SingleInfo"));
    auto *steps = MakeView(m_singlePage, "SingleStepGrid", m_singleSteps);
    steps->setMaximumWidth(140);
    auto *features = MakeView(m_singlePage, "SingleWindow", m_singleFeatures);
    features->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto *right = new QVBoxLayout;
    right->addWidget(m_singleInfo);
    right->addWidget(features, 1);
    auto *layout = new QHBoxLayout(m_singlePage);
    layout->addWidget(steps);
    layout->addLayout(right, 1);
}

void TFVValuePages::Translate()
{
    FVTranslate(this);
    for (int i = 0; i < m_pages->count(); ++i) {
        QWidget *page = m_pages->widget(i);
        const int tag = page->property("tabTag").toInt();
        if (tag > 0)
            m_pages->setTabText(i, FVLText(tag, m_pages->tabText(i)));
    }
    m_actFeatures->SetHeaders({FVLText(301, QStringLiteral("Merkmal")), FVLText(302, QStringLiteral("Istwert")),
                               FVLText(303, QStringLiteral("Bezugswert")), FVLText(304, QStringLiteral("Differenz")),
                               FVLText(305, QStringLiteral("Toleranz")), QString()});
    m_nomFeatures->SetHeaders({FVLText(306, QStringLiteral("Merkmal")), FVLText(307, QStringLiteral("Sollwert")),
                               FVLText(308, QStringLiteral("Toleranz")), QString(),
                               FVLText(309, QStringLiteral("Fixstufen")), QString()});
    m_comparFeatures->SetHeaders({FVLText(310, QStringLiteral("Merkmal")), FVLText(311, QStringLiteral("Wert")),
                                  FVLText(312, QStringLiteral("Fixstufen")), QString()});
    m_singleFeatures->SetHeaders({FVLText(346, QStringLiteral("Merkmal")), FVLText(347, QStringLiteral("Wert")),
                                  FVLText(348, QStringLiteral("Fixstufen")), QString()});
    if (m_nav)
        ShowData(*m_nav);
}

void TFVValuePages::SetNav(TFVNav *nav)
{
    m_nav = nav;
    if (!nav) {
        m_actSteps->SetSteps(nullptr, false);
        m_comparSteps->SetSteps(nullptr, false);
        m_singleSteps->SetSteps(nullptr, false);
        for (TFVFeatureModel *m : {m_actFeatures, m_nomFeatures, m_comparFeatures, m_singleFeatures})
            m->SetRows({});
    }
}

void TFVValuePages::ShowData(TFVNav &nav)
{
    m_nav = &nav;
    SetCombValues();
    SetNomValues();
    SetActValues();
    SetSingleValues();
}

void TFVValuePages::FillFeatures()
{
    if (!m_nav)
        return;
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    m_nomFeatures->SetRows(FVNomFeatureRows(*m_nav));
    m_comparFeatures->SetRows(FVComparFeatureRows(*m_nav));
    m_singleFeatures->SetRows(FVSingleFeatureRows(*m_nav));
}

void TFVValuePages::SetActValues()
{
    TFVAct *act = m_nav ? m_nav->ActRec() : nullptr;
    const bool valid = act && act->IsValid();
    m_actPage->setEnabled(valid);
    m_chart->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    // Filling never counts as an edit of the record.
    if (act)
        act->SetNoUpdate(true);
    m_actSteps->SetSteps(valid ? &act->Steps() : nullptr, valid);
    m_actTempLabel->setText(TempToStr(valid ? act->Temp() : -1));
    const int marks = valid ? act->Marks() : 0;
    for (int i = 0; i < m_marks.size(); ++i) {
        const QSignalBlocker block(m_marks[i]);
        m_marks[i]->setChecked(marks & (1 << i));
    }
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    if (valid) {
        m_chart->SetCurrentDate(act->Date());
        m_chart->SyncGraphs();
    }
    if (act)
        act->SetNoUpdate(false);
}

void TFVValuePages::ActMarksChanged()
{
    TFVAct *act = m_nav ? m_nav->ActRec() : nullptr;
    if (!act || act->NoUpdate())
        return;
    int marks = 0;
    for (int i = 0; i < m_marks.size(); ++i)
        if (m_marks[i]->isChecked())
            marks |= 1 << i;
    act->SetMarks(marks);
}

void TFVValuePages::SetNomValues()
{
    TFVNom *nom = m_nav ? m_nav->NomRec() : nullptr;
    const bool valid = nom && nom->IsValid();
    m_nomPage->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    if (nom)
        nom->SetNoUpdate(true);
    // An unset expiry reads "---"; a passed one is shown in red.
    if (!valid || !nom->HasExpire() || nom->Expire() <= 0) {
        m_expireLabel->setText(QStringLiteral("---"));
        m_expireLabel->setStyleSheet(QString());
    } else {
        const QDate expire = QlTDateTime::toDate(nom->Expire());
        m_expireLabel->setText(QLocale().toString(expire, QLocale::ShortFormat));
        m_expireLabel->setStyleSheet(QDate::currentDate() > expire ? QStringLiteral("color: #ff0000") : QString());
    }
    const double temp = valid ? nom->Temp() : -1;
    m_nomTempLabel->setText(temp < 0 ? QStringLiteral("**.*") : QLocale().toString(temp, 'f', 1));
    if (valid)
        m_nomInfo->setText(QStringLiteral("%1   %2: %3   %4: %5")
                               .arg(nom->DisplayName(), FVLText(394, QStringLiteral("Emulsionsnummer")),
                                    nom->Emulsion(), FVLText(395, QStringLiteral("Temperatur")),
                                    temp < 0 ? QStringLiteral("**.*") : QLocale().toString(temp, 'f', 1)));
    else
        m_nomInfo->clear();
    m_nomFeatures->SetRows(FVNomFeatureRows(*m_nav));
    m_actFeatures->SetRows(FVActFeatureRows(*m_nav));
    m_chart->FillChartGraphs(*m_nav);
    if (nom)
        nom->SetNoUpdate(false);
}

void TFVValuePages::SetCombValues()
{
    TFVComb *comb = m_nav ? m_nav->CombRec() : nullptr;
    const bool valid = comb && comb->IsValid();
    m_combPage->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    if (comb)
        comb->SetNoUpdate(true);
    m_comparSteps->SetSteps(valid ? &comb->Compar() : nullptr, valid);
    if (valid) {
        const QString date = comb->Date() > 0
                                 ? QLocale().toString(QlTDateTime::toDate(comb->Date()), QLocale::ShortFormat)
                                 : QString();
        m_combInfo->setText(QStringLiteral("<b>%1</b><br>%2 %3<br>%4 / %5<br>%6<br>%7")
                                .arg(comb->Name().toHtmlEscaped(), comb->Manufacturer().toHtmlEscaped(),
                                     comb->FilmType().toHtmlEscaped(), comb->Developer().toHtmlEscaped(),
                                     comb->Fixer().toHtmlEscaped(), comb->Machine().toHtmlEscaped(), date));
    } else {
        m_combInfo->clear();
    }
    m_comparFeatures->SetRows(FVComparFeatureRows(*m_nav));
    if (comb)
        comb->SetNoUpdate(false);
}

void TFVValuePages::SetSingleValues()
{
    TFVSingle *single = m_nav ? m_nav->SingleRec() : nullptr;
    const bool valid = single && single->IsValid();
    m_singlePage->setEnabled(valid);
    if (m_frozen || !m_nav)
        return;
    if (single)
        single->SetNoUpdate(true);
    m_singleSteps->SetSteps(valid ? &single->Steps() : nullptr, valid);
    m_singleInfo->setText(valid ? QStringLiteral("%1   %2").arg(single->DisplayName(), TempToStr(single->Temp()))
                                : QString());
    m_singleFeatures->SetRows(FVSingleFeatureRows(*m_nav));
    if (single)
        single->SetNoUpdate(false);
}
