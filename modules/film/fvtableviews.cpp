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

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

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
