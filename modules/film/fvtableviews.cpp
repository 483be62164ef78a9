// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvtableviews.h"

#include "fveditdialogs.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvselectdialogs.h"
#include "fvprocs.h"
#include "qldataset.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <QHash>

#include <algorithm>

namespace Korv {

namespace {

constexpr int ValueColumnWidth = 35;
constexpr int StepHeadingHeight = 22;
constexpr int FeatureHeadingHeight = 60;
constexpr int RowHeight = 18;

const char *const FeatureNamesDe[9] = {
    "D min", "Dichte Stufe 21", "LE", "LK", "relative Empfindlichkeit", "mittlerer Gradient",
    "Fußgradient", "Empfindlichkeitsindex", "Kontrastindex"};

QStringList stepHeads()
{
    QStringList heads;
    for (int i = 1; i < TFVSteps::Count; ++i)
        heads.append(QString::number(i));
    return heads;
}

QStringList featureHeads()
{
    QStringList heads;
    for (int c = 0; c < FVFeatureCount; ++c)
        heads.append(FVLText(353 + c, QString::fromUtf8(FeatureNamesDe[c])));
    return heads;
}

QVector<int> stepsOf(const TFVSteps &steps)
{
    QVector<int> values;
    for (int i = 1; i < TFVSteps::Count; ++i)
        values.append(steps.GetSteps(i));
    return values;
}

// Features 1..9 of a strip by the navigator's feature definitions: column c
// holds the definition c - 1, -1 where there is none.
QVector<int> featuresOf(const TFVNav &nav, const TFVSteps &steps, const TFVFixedSteps &fSteps, int filmKind)
{
    QVector<int> values;
    for (int c = 0; c < FVFeatureCount; ++c) {
        const TConf *def = nav.GetFeatureDef(c);
        values.append(def ? CalcFeature(def->ID, steps, fSteps, filmKind) : -1);
    }
    return values;
}

// Every fill shows at least one row.
void atLeastOneRow(TFVTableData &data)
{
    if (data.RowNames.isEmpty()) {
        data.RowNames.append(QString());
        data.Values.append(QVector<int>());
    }
}

// The fixed steps of reference values nomId as stored, for a measurement
// whose reference values are not in the navigator's range (marked deleted).
TFVFixedSteps storedFixedSteps(const QString &dbName, int32_t nomId)
{
    TFVFixedSteps steps;
    FVClearFixedSteps(steps);
    QlQuery query(dbName);
    query.setSql(QStringLiteral("select NFSteps from fvnom where nid=:nid:"));
    query.setParam(0, nomId);
    query.open();
    if (!query.isEmpty() && !query.field(0).isNull())
        FVValuesFromBytes(query.field(0).asBytes(), steps.data(), int(steps.size()));
    query.close();
    return steps;
}

class RangeList
{
public:
    RangeList(const TFVNav &nav, TFVDataLevel level) : m_list(nav.GetCurRangeList(level)) {}
    RangeList(const RangeList &) = delete;
    RangeList &operator=(const RangeList &) = delete;
    const TFVRecordList &list() const { return m_list; }

private:
    TFVRecordList m_list;
};

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------------------
// Fills

TFVTableData FVFillCombStep(const TFVNav &nav)
{
    TFVTableData data;
    data.ColumnHeads = stepHeads();
    const RangeList combs(nav, dlComb);
    for (const TFVDataRecord *record : combs.list()) {
        const auto *comb = static_cast<const TFVComb *>(record);
        data.RowNames.append(comb->DisplayName());
        data.Values.append(stepsOf(comb->Compar()));
    }
    atLeastOneRow(data);
    return data;
}

TFVTableData FVFillCombFeat(const TFVNav &nav)
{
    TFVTableData data;
    data.Features = true;
    data.ColumnHeads = featureHeads();
    const RangeList combs(nav, dlComb);
    for (const TFVDataRecord *record : combs.list()) {
        const auto *comb = static_cast<const TFVComb *>(record);
        TFVFixedSteps fSteps;
        CalcFSteps(comb->Compar(), fSteps);
        data.RowNames.append(comb->DisplayName());
        data.Values.append(featuresOf(nav, comb->Compar(), fSteps, comb->FilmKind()));
    }
    atLeastOneRow(data);
    return data;
}

TFVTableData FVFillNomFeat(const TFVNav &nav)
{
    TFVTableData data;
    data.Features = true;
    data.ColumnHeads = featureHeads();
    const RangeList noms(nav, dlNom);
    for (const TFVDataRecord *record : noms.list()) {
        const auto *nom = static_cast<const TFVNom *>(record);
        QVector<int> values;
        for (int c = 0; c < FVFeatureCount; ++c)
            values.append(nom->Target().GetFeatures(c));
        data.RowNames.append(nom->DisplayName());
        data.Values.append(values);
    }
    if (data.RowNames.isEmpty()) {
        data.RowNames.append(FVLText(362, QStringLiteral("keine Bezugswerte vorhanden")));
        data.Values.append(QVector<int>());
    }
    return data;
}

TFVTableData FVFillActFeat(const TFVNav &nav)
{
    TFVTableData data;
    data.Features = true;
    data.ColumnHeads = featureHeads();
    const int filmKind = nav.CombRec()->FilmKind();
    // A measurement's features rest on the fixed steps of its own reference
    // values; the range may hold measurements of several of them.
    QHash<int32_t, TFVFixedSteps> fixedSteps;
    {
        const RangeList noms(nav, dlNom);
        for (const TFVDataRecord *record : noms.list()) {
            const auto *nom = static_cast<const TFVNom *>(record);
            fixedSteps.insert(nom->ID(), nom->FixedSteps());
        }
    }
    const RangeList acts(nav, dlAct);
    for (const TFVDataRecord *record : acts.list()) {
        const auto *act = static_cast<const TFVAct *>(record);
        auto found = fixedSteps.constFind(act->ParentID());
        if (found == fixedSteps.constEnd())
            found = fixedSteps.insert(act->ParentID(), storedFixedSteps(nav.dbName(), act->ParentID()));
        data.RowNames.append(act->DisplayName());
        data.Values.append(featuresOf(nav, act->Steps(), found.value(), filmKind));
    }
    atLeastOneRow(data);
    return data;
}

TFVTableData FVFillActStep(const TFVNav &nav)
{
    TFVTableData data;
    data.ColumnHeads = stepHeads();
    const RangeList acts(nav, dlAct);
    for (const TFVDataRecord *record : acts.list()) {
        const auto *act = static_cast<const TFVAct *>(record);
        data.RowNames.append(act->DisplayName());
        data.Values.append(stepsOf(act->Steps()));
    }
    atLeastOneRow(data);
    return data;
}

TFVTableData FVFillGrid(const TFVNav &nav, int dataType, int valueType)
{
    if (dataType == tdComb && valueType == 0)
        return FVFillCombStep(nav);
    if (dataType == tdComb && valueType == 1)
        return FVFillCombFeat(nav);
    if (dataType == tdNom && valueType == 0)
        return FVFillNomFeat(nav);
    if (dataType == tdAct && valueType == 0)
        return FVFillActFeat(nav);
    if (dataType == tdAct && valueType == 1)
        return FVFillActStep(nav);
    TFVTableData data;
    atLeastOneRow(data);
    return data;
}

// ---------------------------------------------------------------------------
// TFVTableModel

TFVTableModel::TFVTableModel(QObject *parent) : QAbstractTableModel(parent) {}

void TFVTableModel::SetTableData(const TFVTableData &data)
{
    beginResetModel();
    m_data = data;
    endResetModel();
}

int TFVTableModel::Value(int row, int column) const
{
    if (row < 0 || row >= m_data.Values.size())
        return -1;
    const QVector<int> &values = m_data.Values.at(row);
    return column >= 0 && column < values.size() ? values.at(column) : -1;
}

int TFVTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_data.RowNames.size());
}

int TFVTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_data.ColumnHeads.size());
}

QVariant TFVTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const QVector<int> &values = m_data.Values.at(index.row());
    const bool hasValue = index.column() < values.size();
    switch (role) {
    case Qt::DisplayRole:
        return hasValue ? DensToStr(values.at(index.column())) : QString();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::UserRole:
        return hasValue ? QVariant(values.at(index.column())) : QVariant();
    default:
        return {};
    }
}

QVariant TFVTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return section >= 0 && section < m_data.ColumnHeads.size() ? m_data.ColumnHeads.at(section) : QVariant();
        return section >= 0 && section < m_data.RowNames.size() ? m_data.RowNames.at(section) : QVariant();
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(orientation == Qt::Horizontal ? Qt::AlignCenter
                                                                               : Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

Qt::ItemFlags TFVTableModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QString FVCopyRangeText(const QAbstractItemModel &model, int top, int left, int bottom, int right)
{
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column)
            text += model.index(row, column).data(Qt::DisplayRole).toString() + u'\t';
        text += QStringLiteral("\r\n");
    }
    return text;
}

// ---------------------------------------------------------------------------
// TFVHeaderView

TFVHeaderView::TFVHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setDefaultAlignment(Qt::AlignCenter);
}

void TFVHeaderView::SetTurned(bool turned, int height)
{
    m_turned = turned;
    m_height = height;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(turned ? font : QFont());
    updateGeometry();
    viewport()->update();
}

QSize TFVHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    int height = m_height;
    // Turned headings grow to their longest name rather than cut it.
    if (m_turned && model()) {
        const QFontMetrics metrics(font());
        for (int c = 0; c < count(); ++c)
            height = std::max(height, metrics.horizontalAdvance(model()->headerData(c, orientation()).toString()) + 10);
    }
    size.setHeight(height);
    return size;
}

void TFVHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_turned) {
        QHeaderView::paintSection(painter, rect, logicalIndex);
        return;
    }
    // The frame without text, then the text turned to read upwards.
    painter->save();
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    option.text.clear();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();

    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    painter->save();
    painter->setFont(font());
    painter->translate(rect.left(), rect.bottom());
    painter->rotate(-90);
    const QRect turned(5, 0, rect.height() - 8, rect.width());
    painter->drawText(turned, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
}

// ---------------------------------------------------------------------------
// TFVGeneralTable

TFVGeneralTable::TFVGeneralTable(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FVGeneralTable"));
    setAttribute(Qt::WA_DeleteOnClose);
    setProperty("tag", 136);
    setWindowTitle(QStringLiteral("Tabelle"));

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    QLabel *typeLabel = FVLabel(panel, "Label1", 137, QStringLiteral("Datentyp"));
    m_dataType = new QComboBox(panel);
    m_dataType->setObjectName(QStringLiteral("ComboBox1"));
    m_dataType->addItems({QStringLiteral("Konfigurationen"), QStringLiteral("Bezugswerte"),
                          QStringLiteral("Meßwerte")});
    typeLabel->setBuddy(m_dataType);
    QLabel *valueLabel = FVLabel(panel, "Label2", 138, QStringLiteral("dargestellte Werte"));
    m_valueType = new QComboBox(panel);
    m_valueType->setObjectName(QStringLiteral("ComboBox2"));
    m_valueType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    valueLabel->setBuddy(m_valueType);
    QLabel *groupLabel = FVLabel(panel, "Label3", 139, QStringLiteral("Gruppe"));
    m_groupList = new TQlLevelList(panel);
    m_groupList->setObjectName(QStringLiteral("GroupList"));
    groupLabel->setBuddy(m_groupList);
    m_combLabel = FVLabel(panel, "Label4", 140, QStringLiteral("Konfiguration"));
    m_combList = new TQlLevelList(panel);
    m_combList->setObjectName(QStringLiteral("CombList"));
    m_combLabel->setBuddy(m_combList);
    auto *copy = new QToolButton(panel);
    copy->setObjectName(QStringLiteral("SpeedButton1"));
    FVTagged(copy, 1711, QStringLiteral("Kopieren"));

    auto *grid = new QGridLayout(panel);
    grid->addWidget(typeLabel, 0, 0);
    grid->addWidget(m_dataType, 1, 0);
    grid->addWidget(valueLabel, 0, 1);
    grid->addWidget(m_valueType, 1, 1);
    grid->addWidget(groupLabel, 0, 2);
    grid->addWidget(m_groupList, 1, 2);
    grid->addWidget(m_combLabel, 0, 3);
    grid->addWidget(m_combList, 1, 3);
    grid->addWidget(copy, 1, 4);
    grid->setColumnStretch(5, 1);

    m_model = new TFVTableModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("TabGrid"));
    m_header = new TFVHeaderView(m_grid);
    m_grid->setHorizontalHeader(m_header);
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setSortingEnabled(false);
    m_grid->verticalHeader()->setMinimumSectionSize(RowHeight);
    m_grid->verticalHeader()->setDefaultSectionSize(RowHeight);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_header->setMinimumSectionSize(ValueColumnWidth);
    m_header->setDefaultSectionSize(ValueColumnWidth);
    m_header->setSectionResizeMode(QHeaderView::Fixed);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);
    layout->addWidget(m_grid, 1);
    setTabOrder(m_dataType, m_valueType);
    setTabOrder(m_valueType, m_groupList);
    setTabOrder(m_groupList, m_combList);
    setTabOrder(m_combList, copy);
    setTabOrder(copy, m_grid);
    resize(900, 480);

    connect(m_dataType, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    connect(m_valueType, &QComboBox::activated, this, [this] { FillGrid(); });
    connect(m_groupList, &TQlLevelList::BeforeDropDown, this,
            [this] { FVFillDropDown(m_groupList, *m_nav, dlGroup, m_nav->GroupID()); });
    connect(m_combList, &TQlLevelList::BeforeDropDown, this,
            [this] { FVFillDropDown(m_combList, *m_nav, dlComb, m_nav->CombID()); });
    connect(m_groupList, &TQlLevelList::Chosen, this, [this](int32_t id) {
        m_nav->GotoID(dlGroup, id);
        ShowCurrent();
        FillGrid();
    });
    connect(m_combList, &TQlLevelList::Chosen, this, [this](int32_t id) {
        m_nav->GotoID(dlComb, id);
        ShowCurrent();
        FillGrid();
    });
    connect(copy, &QToolButton::clicked, this, &TFVGeneralTable::SpeedButton1Click);
    auto *copyKey = new QShortcut(QKeySequence::Copy, m_grid);
    copyKey->setContext(Qt::WidgetShortcut);
    connect(copyKey, &QShortcut::activated, this, &TFVGeneralTable::SpeedButton1Click);

    // The navigator walks the measurements of a configuration across its
    // reference values.
    m_nav = std::make_unique<TFVNav>(QStringLiteral("Quil3"));
    m_nav->SetCombActMode(true);
    m_nav->Next(dlGroup);
    m_dataType->setCurrentIndex(0);
    ComboBox1Change();
    ShowCurrent();
}

TFVGeneralTable::~TFVGeneralTable() = default;

void TFVGeneralTable::showEvent(QShowEvent *event)
{
    if (!event->spontaneous())
        Translate();
    QWidget::showEvent(event);
}

void TFVGeneralTable::Translate()
{
    FVTranslate(this);
    const int index = m_dataType->currentIndex();
    m_dataType->clear();
    m_dataType->addItems({FVLText(575, QStringLiteral("Konfigurationen")), FVLText(26, QStringLiteral("Bezugswerte")),
                          FVLText(8, QStringLiteral("Meßwerte"))});
    m_dataType->setCurrentIndex(index);
}

void TFVGeneralTable::ComboBox1Change()
{
    const int type = m_dataType->currentIndex();
    m_combLabel->setVisible(type != tdComb);
    m_combList->setVisible(type != tdComb);
    m_valueType->clear();
    switch (type) {
    case tdComb:
        m_valueType->addItems({FVLText(363, QStringLiteral("Stufenwerte der Referenzmessung")),
                               FVLText(364, QStringLiteral("Merkmale der Referenzmessung"))});
        break;
    case tdNom:
        m_valueType->addItem(FVLText(365, QStringLiteral("Sollwerte der Merkmale")));
        break;
    case tdAct:
        m_valueType->addItems({FVLText(366, QStringLiteral("Merkmale")), FVLText(367, QStringLiteral("Stufenwerte"))});
        break;
    default:
        break;
    }
    m_valueType->setCurrentIndex(0);
    FillGrid();
}

void TFVGeneralTable::ShowCurrent()
{
    m_groupList->SetCurrent(m_nav->GroupRec()->DisplayName(), m_nav->GroupID());
    m_combList->SetCurrent(m_nav->CombRec()->DisplayName(), m_nav->CombID());
}

void TFVGeneralTable::FillGrid()
{
    const WaitCursor wait;
    m_model->SetTableData(TFVTableData());
    const TFVTableData data = FVFillGrid(*m_nav, m_dataType->currentIndex(), m_valueType->currentIndex());
    m_header->SetTurned(data.Features, data.Features ? FeatureHeadingHeight : StepHeadingHeight);
    m_model->SetTableData(data);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnWidth(c, ValueColumnWidth);
}

void TFVGeneralTable::SpeedButton1Click()
{
    const QItemSelection selection = m_grid->selectionModel()->selection();
    if (selection.isEmpty())
        return;
    // One range is selectable at a time; its bounds are those of all parts.
    int top = selection.first().top(), left = selection.first().left();
    int bottom = selection.first().bottom(), right = selection.first().right();
    for (const QItemSelectionRange &range : selection) {
        top = std::min(top, range.top());
        left = std::min(left, range.left());
        bottom = std::max(bottom, range.bottom());
        right = std::max(right, range.right());
    }
    const WaitCursor wait;
    QGuiApplication::clipboard()->setText(FVCopyRangeText(*m_model, top, left, bottom, right));
}

} // namespace Korv
