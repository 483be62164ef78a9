// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvcurve.h"

#include "fvdialogsettings.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qlcanvas.h"
#include "qlmetcanvas.h"
#include "qlmodulelangcache.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Round half to even, as every rounding of the plot does.
int roundInt(double value)
{
    return int(std::nearbyint(value));
}

QString numberText(double value, int decimals)
{
    return QLocale().toString(value, 'f', decimals);
}

// Margins of the plot inside CurveWin, in pixels.
constexpr int PlotLeft = 25;
constexpr int PlotTop = 20;
constexpr int PlotRight = 20;    // from the right edge
constexpr int PlotBottom = 25;   // from the bottom edge

const QColor GridFine = QlColorFromARGB(0xFFB0B0B0);
const QColor GridGray = QlColorFromBGR(0x808080);   // clGray
const QColor PlotFill = QlColorFromARGB(0xFFF0F0F0);

} // namespace

// A paint window: the frame draws it and takes its mouse events.
class TKurvePaintWindow : public QWidget
{
public:
    explicit TKurvePaintWindow(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    std::function<void(QPainter &)> onPaint;
    std::function<void(Qt::MouseButton, const QPoint &)> onDown;
    std::function<void(const QPoint &)> onMove;
    std::function<void(Qt::MouseButton, const QPoint &)> onUp;
    std::function<void()> onResize;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (onPaint)
            onPaint(painter);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (onDown)
            onDown(event->button(), event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (onMove)
            onMove(event->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (onUp)
            onUp(event->button(), event->position().toPoint());
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

// ---------------------------------------------------------------------------
// TKurve

TKurve::TKurve() : m_color(QlColorFromBGR(0x0000FF))   // clRed
{
}

int TKurve::GetMaxDensity() const
{
    int result = 299;
    for (int i = 0; i < TFVSteps::Count; ++i)
        result = std::max(result, m_steps.GetSteps(i));
    return result;
}

double TKurve::EffectiveMaxDensity() const
{
    return m_maxGraphDensity == 0.0 ? 5.0 : m_maxGraphDensity;
}

void TKurve::Paint(QlCanvas &bitmap) const
{
    const double xStep = (m_bounds.Right - m_bounds.Left) / 21.0;
    const double yScale = (m_bounds.Bottom - m_bounds.Top) / EffectiveMaxDensity();
    const QPen pen(m_color, 1);
    QPointF previous(-1.0, -1.0);
    for (int i = 0; i < TFVSteps::Count; ++i) {
        const int value = m_steps.GetSteps(i);
        if (value < 0)
            continue;   // no reading: the line bridges the step
        const QPointF point(m_bounds.Left + i * xStep, m_bounds.Bottom - value / 100.0 * yScale);
        if (previous.x() >= 0 && previous.y() >= 0) {
            bitmap.drawLine(previous, point, pen);
            if (m_options & koDick) {
                for (const QPointF shift : {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)})
                    bitmap.drawLine(previous + shift, point + shift, pen);
            }
            if (m_options & koPunkte) {
                const int lo = (m_options & koDick) ? 3 : 2;
                const int hi = (m_options & koDick) ? 4 : 3;
                const int left = roundInt(point.x() - lo);
                const int top = roundInt(point.y() - lo);
                const int right = roundInt(point.x() + hi);
                const int bottom = roundInt(point.y() + hi);
                bitmap.fillRect(QRectF(left, top, right - left, bottom - top), m_color);
            }
        }
        previous = point;
    }
}

void TKurve::PaintDC(QlCanvas &dc) const
{
    const double xStep = (m_bounds.Right - m_bounds.Left) / 21.0;
    const double yScale = (m_bounds.Bottom - m_bounds.Top) / EffectiveMaxDensity();
    const QPen pen(m_color, (m_options & koDick) ? 3 : 1);
    QPoint previous(-1, -1);
    for (int i = 0; i < TFVSteps::Count; ++i) {
        const int value = m_steps.GetSteps(i);
        if (value < 0)
            continue;
        const QPoint point(m_bounds.Left + roundInt(i * xStep), m_bounds.Bottom - roundInt(value / 100.0 * yScale));
        if (previous.x() >= 0 && previous.y() >= 0)
            dc.drawLine(previous, point, pen);
        previous = point;
    }
}

void TKurve::Print(QlMetCanvas &canvas, bool points, bool colour) const
{
    Q_UNUSED(colour);
    const TChartRect &b = m_printBounds;
    const double xStep = (b.Right - b.Left) / 21.0;
    const double yScale = (b.Bottom - b.Top) / EffectiveMaxDensity();
    const double r = (b.Right - b.Left) / 210.0;
    canvas.SetPenWidth(0.5);
    canvas.SetPenColor(m_color);
    canvas.SetBrushColor(Qt::white);

    QList<QPointF> measured;
    double px = -1.0;
    double py = -1.0;
    for (int i = 0; i < TFVSteps::Count; ++i) {
        const int value = m_steps.GetSteps(i);
        if (value < 0)
            continue;
        const double x = b.Left + i * xStep;
        const double y = b.Bottom - value / 100.0 * yScale;
        if (px >= 0 && py >= 0)
            canvas.MetLine(px, py, x, y);
        px = x;
        py = y;
        measured.append(QPointF(x, y));
    }
    if (points) {
        for (const QPointF &p : std::as_const(measured))
            canvas.MetEllipse(p.x() - r, p.y() - r, p.x() + r, p.y() + r);
    }
}

void FVApplyScaleRule(TKurve &mainCurve, const QList<TKurve *> &compareCurves)
{
    int maximum = mainCurve.GetMaxDensity();
    for (const TKurve *curve : compareCurves)
        maximum = std::max(maximum, curve->GetMaxDensity());
    const double density = maximum / 100 + 1;
    mainCurve.SetMaxGraphDensity(density);
    for (TKurve *curve : compareCurves)
        curve->SetMaxGraphDensity(density);
}

// ---------------------------------------------------------------------------
// TFVAuswahlNavDialog

namespace {

constexpr int AuswahlNavHelpContext = 10027;

QLabel *levelLabel(QWidget *parent, const char *name, int tag, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setProperty("tag", tag);
    return label;
}

QRadioButton *levelRadio(QWidget *parent, const char *name, int tag, const QString &text, const char *valueName)
{
    auto *radio = new QRadioButton(text, parent);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setProperty("tag", tag);
    radio->setProperty("SaveToRegistry", true);
    radio->setProperty("RegValueName", QString::fromLatin1(valueName));
    return radio;
}

} // namespace

TFVAuswahlNavDialog::TFVAuswahlNavDialog(QWidget *owner) : TFVSelectDialogBase(owner)
{
    setObjectName(QStringLiteral("FVAuswahlNavDialog"));
    setWindowTitle(QStringLiteral("Auswahlnavigator"));
    setProperty("tag", 1500);
    setProperty("HelpContext", AuswahlNavHelpContext);

    auto makeList = [this](const char *name) {
        auto *list = new TFVDropDownList(this);
        list->setObjectName(QString::fromLatin1(name));
        return list;
    };
    GroupList = makeList("GroupList");
    CombList = makeList("CombList");
    NomList = makeList("NomList");
    ActList = makeList("ActList");
    SingleList = makeList("SingleList");

    CombRadio = levelRadio(this, "CombRadio", 93, QStringLiteral("Konfiguration"), "Conf");
    ActRadio = levelRadio(this, "ActRadio", 1502, QStringLiteral("Meßwert"), "Act");
    SingleRadio = levelRadio(this, "SingleRadio", 1503, QStringLiteral("Einzelmessung"), "Single");
    ActRadio->setChecked(true);

    struct Row
    {
        QWidget *caption;
        const char *prefix;
        TFVDataLevel level;
        TFVDropDownList *list;
    };
    const Row rows[] = {
        {levelLabel(this, "Label1", 92, QStringLiteral("Gruppe")), "Grp", dlGroup, GroupList},
        {CombRadio, "Comb", dlComb, CombList},
        {levelLabel(this, "Label3", 1501, QStringLiteral("Zielwert")), "Nom", dlNom, NomList},
        {ActRadio, "Act", dlAct, ActList},
        {SingleRadio, "Single", dlSingle, SingleList},
    };
    auto *grid = new QGridLayout;
    int line = 0;
    for (const Row &row : rows) {
        grid->addWidget(row.caption, line++, 0, 1, 2);
        grid->addWidget(NavButtons(QString::fromLatin1(row.prefix), row.level), line, 0);
        grid->addWidget(row.list, line++, 1);
        TFVDropDownList *list = row.list;
        const TFVDataLevel level = row.level;
        connect(list, &TFVDropDownList::DropDown, this, [this, list, level] { FillList(list, level); });
        connect(list, &TFVDropDownList::Chosen, this, [this, level](int32_t id) { Choose(level, id); });
    }
    grid->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

TFVDropDownList *TFVAuswahlNavDialog::ListOf(TFVDataLevel level) const
{
    switch (level) {
    case dlGroup: return GroupList;
    case dlComb: return CombList;
    case dlNom: return NomList;
    case dlAct: return ActList;
    case dlSingle: return SingleList;
    }
    return nullptr;
}

void TFVAuswahlNavDialog::DataChange(TFVDataLevel level)
{
    TFVDropDownList *list = ListOf(level);
    if (!list || !Nav())
        return;
    const TFVDataRecord *record = Nav()->Record(level);
    list->SetCurrent(record->DisplayName(), record->ID());
}

void TFVAuswahlNavDialog::Prepare()
{
    ReadDialogSettings(this, QStringLiteral("NavDiag"));
    for (TFVDataLevel level : {dlGroup, dlComb, dlNom, dlAct, dlSingle})
        DataChange(level);
}

void TFVAuswahlNavDialog::accept()
{
    WriteDialogSettings(this, QStringLiteral("NavDiag"));
    TFVSelectDialogBase::accept();
}

// ---------------------------------------------------------------------------
// TStufenKurveFrame

TStufenKurveFrame::TStufenKurveFrame(QWidget *owner) : QWidget(owner), m_mainCurve(std::make_unique<TKurve>())
{
    setObjectName(QStringLiteral("StufenKurveFrame"));
    m_mainCurve->SetColor(QlColorFromBGR(0x0000FF));   // clRed
    // clBlue, clGreen, clYellow, clNavy, clTeal
    for (quint32 bgr : {0xFF0000u, 0x008000u, 0x00FFFFu, 0x800000u, 0x808000u})
        m_freeColors.append(QlColorFromBGR(bgr));

    DockPanel1 = new QWidget(this);
    DockPanel1->setObjectName(QStringLiteral("DockPanel1"));
    Panel2 = new QWidget(DockPanel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel1 = new QWidget(DockPanel1);
    Panel1->setObjectName(QStringLiteral("Panel1"));

    auto *curveWin = new TKurvePaintWindow(Panel2);
    curveWin->setObjectName(QStringLiteral("CurveWin"));
    curveWin->onPaint = [this](QPainter &p) { CurveWinPaint(p); };
    curveWin->onDown = [this](Qt::MouseButton b, const QPoint &pos) { CurveWinMouseDown(b, pos); };
    curveWin->onMove = [this](const QPoint &pos) { CurveWinMouseMove(pos); };
    curveWin->onUp = [this](Qt::MouseButton b, const QPoint &pos) { CurveWinMouseUp(b, pos); };
    curveWin->onResize = [this] { DockPanel1Resize(); };
    CurveWin = curveWin;

    auto *legend = new TKurvePaintWindow(Panel1);
    legend->setObjectName(QStringLiteral("QLWindow1"));
    legend->onPaint = [this](QPainter &p) { QLWindow1Paint(p); };
    legend->onUp = [this](Qt::MouseButton b, const QPoint &pos) { QLWindow1MouseUp(b, pos); };
    QLWindow1 = legend;

    auto *panel2Layout = new QVBoxLayout(Panel2);
    panel2Layout->setContentsMargins(0, 0, 0, 0);
    panel2Layout->addWidget(CurveWin);
    auto *panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(0, 0, 0, 0);
    panel1Layout->addWidget(QLWindow1);
    auto *dockLayout = new QVBoxLayout(DockPanel1);
    dockLayout->setContentsMargins(0, 0, 0, 0);
    dockLayout->setSpacing(0);
    dockLayout->addWidget(Panel2, 1);
    dockLayout->addWidget(Panel1, 0);
    auto *frameLayout = new QVBoxLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(DockPanel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    GraphEinfuegen = PopupMenu1->addAction(QStringLiteral("Vergleichsgraph hinzufügen"));
    GraphEinfuegen->setObjectName(QStringLiteral("GraphEinfuegen"));
    GraphEinfuegen->setProperty("tag", 560);
    GraphLoeschen = new QMenu(QStringLiteral("Vergleichsgraph entfernen"), PopupMenu1);
    GraphLoeschen->setObjectName(QStringLiteral("GraphLoeschen"));
    GraphLoeschen->menuAction()->setProperty("tag", 561);
    GraphLoeschen->menuAction()->setEnabled(false);
    PopupMenu1->addMenu(GraphLoeschen);
    N1 = PopupMenu1->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    PunkteMenu = PopupMenu1->addAction(QStringLiteral("Messpunkte anzeigen"));
    PunkteMenu->setObjectName(QStringLiteral("PunkteMenu"));
    PunkteMenu->setProperty("tag", 565);
    PunkteMenu->setCheckable(true);
    DickeMenu = PopupMenu1->addAction(QStringLiteral("Dicke Linien"));
    DickeMenu->setObjectName(QStringLiteral("DickeMenu"));
    DickeMenu->setProperty("tag", 566);
    DickeMenu->setCheckable(true);
    connect(GraphEinfuegen, &QAction::triggered, this, [this] { GraphEinfuegenClick(); });
    connect(PunkteMenu, &QAction::triggered, this, [this] { PunkteMenuClick(); });
    connect(DickeMenu, &QAction::triggered, this, [this] { DickeMenuClick(); });

    Rescale();
    UpdateLegendHeight();
}

TStufenKurveFrame::~TStufenKurveFrame() = default;

QList<TKurve *> TStufenKurveFrame::CompareCurves() const
{
    QList<TKurve *> curves;
    for (const auto &curve : m_compareCurves)
        curves.append(curve.get());
    return curves;
}

void TStufenKurveFrame::Rescale()
{
    FVApplyScaleRule(*m_mainCurve, CompareCurves());
}

QFont TStufenKurveFrame::PlotFont() const
{
    return CurveWin ? CurveWin->font() : font();
}

void TStufenKurveFrame::SetStepData(const TFVSteps &steps, TFVDataLevel level, int32_t id)
{
    m_mainCurve->Steps().Assign(steps);
    m_mainCurve->SetDataLevel(level);
    m_mainCurve->SetID(id);
    Rescale();
    CurveWin->update();
}

void TStufenKurveFrame::SetStepData(const TFVSteps &steps, const QString &legendText, TFVDataLevel level,
                                    int32_t id)
{
    SetStepData(steps, level, id);
    m_mainCurve->SetLegendText(legendText);
    QLWindow1->update();
}

void TStufenKurveFrame::AddCurve(const TFVSteps &steps, const QString &legendText, TFVDataLevel level, int32_t id)
{
    if (m_freeColors.isEmpty())
        return;
    auto curve = std::make_unique<TKurve>();
    curve->Steps().Assign(steps);
    curve->SetLegendText(legendText);
    curve->SetColor(m_freeColors.takeFirst());
    curve->SetDataLevel(level);
    curve->SetID(id);
    m_compareCurves.push_back(std::move(curve));
    Rescale();
    UpdateLegendHeight();
    DockPanel1Resize();
    QLWindow1->update();
    CurveWin->update();
}

void TStufenKurveFrame::DeleteCurve(int index)
{
    if (index < 0 || index >= int(m_compareCurves.size()))
        return;
    m_freeColors.prepend(m_compareCurves[size_t(index)]->Color());
    m_compareCurves.erase(m_compareCurves.begin() + index);
    Rescale();
    UpdateLegendHeight();
    DockPanel1Resize();
    QLWindow1->update();
    CurveWin->update();
}

QString TStufenKurveFrame::GetLegendsText() const
{
    QString text = m_mainCurve->LegendText();
    for (const auto &curve : m_compareCurves)
        text += QStringLiteral("\n\r") + curve->LegendText();
    return text;
}

void TStufenKurveFrame::UpdateLegendHeight()
{
    const int h = QFontMetrics(QLWindow1->font()).height();
    Panel1->setFixedHeight((int(m_compareCurves.size()) + 1) * h + 6);
}

void TStufenKurveFrame::DockPanel1Resize()
{
    const int w = CurveWin->width();
    const int h = CurveWin->height();
    const TChartRect bounds{PlotLeft, PlotTop, w - PlotRight, h - PlotBottom};
    m_mainCurve->SetBounds(bounds);
    for (auto &curve : m_compareCurves)
        curve->SetBounds(bounds);
}

void TStufenKurveFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    DockPanel1Resize();
}

void TStufenKurveFrame::GraphEinfuegenClick()
{
    TFVAuswahlNavDialog dialog(this);
    dialog.SetStartNav(m_sourceNav);
    if (dialog.exec() != QDialog::Accepted)
        return;
    AddPickedCurve(dialog);
}

bool TStufenKurveFrame::AddPickedCurve(const TFVAuswahlNavDialog &dialog)
{
    const TFVNav *nav = dialog.Nav();
    if (!nav)
        return false;
    const int before = int(m_compareCurves.size());
    // A level without a record has nothing to draw: no empty curve is added.
    if (dialog.ActRadio->isChecked()) {
        const TFVAct *act = nav->ActRec();
        if (act->IsValid())
            AddCurve(act->Steps(), act->DisplayName() + QStringLiteral("  (") + nav->CombRec()->DisplayName()
                                       + QStringLiteral(")"),
                     dlAct, act->ID());
    } else if (dialog.CombRadio->isChecked()) {
        const TFVComb *comb = nav->CombRec();
        if (comb->IsValid())
            AddCurve(comb->Compar(), comb->DisplayName() + QStringLiteral("  (") + GetLText(375) + QStringLiteral(")"),
                     dlComb, comb->ID());
    } else if (dialog.SingleRadio->isChecked()) {
        const TFVSingle *single = nav->SingleRec();
        if (single->IsValid())
            AddCurve(single->Steps(),
                     single->DisplayName() + QStringLiteral("  (") + GetLText(376) + QStringLiteral(")"), dlSingle,
                     single->ID());
    }
    for (auto &curve : m_compareCurves)
        curve->SetOptions(m_mainCurve->Options());
    CurveWin->update();
    return int(m_compareCurves.size()) > before;
}

void TStufenKurveFrame::GraphLoeschenClick(int index)
{
    if (index == -1) {
        for (int i = int(m_compareCurves.size()) - 1; i >= 0; --i)
            DeleteCurve(i);
    } else {
        DeleteCurve(index);
    }
}

void TStufenKurveFrame::PunkteMenuClick()
{
    m_mainCurve->SetOptions(m_mainCurve->Options() ^ koPunkte);
    for (auto &curve : m_compareCurves)
        curve->SetOptions(m_mainCurve->Options());
    CurveWin->update();
}

void TStufenKurveFrame::DickeMenuClick()
{
    m_mainCurve->SetOptions(m_mainCurve->Options() ^ koDick);
    for (auto &curve : m_compareCurves)
        curve->SetOptions(m_mainCurve->Options());
    CurveWin->update();
}

void TStufenKurveFrame::PreparePopupMenu()
{
    // Translated before the sub-items exist: those carry legends, not texts.
    GraphLoeschen->clear();
    if (LC)
        LC->TranslateMenu(PopupMenu1);
    const int count = int(m_compareCurves.size());
    PunkteMenu->setChecked(m_mainCurve->Options().testFlag(koPunkte));
    DickeMenu->setChecked(m_mainCurve->Options().testFlag(koDick));
    GraphEinfuegen->setEnabled(count < MaxCompareCurves);
    GraphLoeschen->menuAction()->setEnabled(count >= 1);
    if (count == 0)
        return;
    for (int i = 0; i < count; ++i) {
        QAction *item = GraphLoeschen->addAction(m_compareCurves[size_t(i)]->LegendText());
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { GraphLoeschenClick(i); });
    }
    GraphLoeschen->addSeparator();
    QAction *all = GraphLoeschen->addAction(GetLText(632));
    all->setData(-1);
    connect(all, &QAction::triggered, this, [this] { GraphLoeschenClick(-1); });
}

void TStufenKurveFrame::ShowPopup(QWidget *window, const QPoint &pos)
{
    PreparePopupMenu();
    PopupMenu1->popup(window->mapToGlobal(pos));
}

// ---- Drawing

void TStufenKurveFrame::PaintCurveBmp(QlCanvas &canvas, const QSize &size, QPainter *painter) const
{
    const int w = size.width();
    const int h = size.height();
    const double d = m_mainCurve->EffectiveMaxDensity();
    const QFont font = PlotFont();
    const QPen fine(GridFine, 1);
    const QPen gray(GridGray, 1);
    const QPen black(Qt::black, 1);
    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, false);

    const double yStep = (h - 45) / (5.0 * d);
    if (yStep > 30) {
        double y = h - PlotBottom;
        for (int k = 0; k <= int(10 * d); ++k) {
            // The fine lines stop one pixel short of the right edge.
            canvas.drawLine(QPointF(PlotLeft, roundInt(y)), QPointF(w - PlotRight - 1, roundInt(y)), fine);
            y -= yStep / 2;
        }
    }
    for (int k = 0; k <= int(5 * d); ++k) {
        const int y = roundInt(h - PlotBottom - k * yStep);
        canvas.drawLine(QPointF(PlotLeft, y), QPointF(w - PlotRight, y), gray);
    }
    double label = 0.0;
    for (int k = 0; k <= int(5 * d); ++k) {
        if (yStep > 14 || k % 2 == 0)
            canvas.drawText(QPointF(5, roundInt(h - PlotBottom - k * yStep) - 6), numberText(label, 1), font,
                            Qt::black);
        label += 0.2;
    }

    const double xStep = (w - 45) / 21.0;
    if (xStep > 30) {
        for (int k = 0; k <= 42; ++k) {
            const int x = roundInt(PlotLeft + k * xStep / 2);
            canvas.drawLine(QPointF(x, PlotTop), QPointF(x, h - PlotBottom), fine);
        }
    }
    for (int k = 0; k <= 21; ++k) {
        const int x = roundInt(PlotLeft + k * xStep);
        canvas.drawLine(QPointF(x, PlotTop), QPointF(x, h - PlotBottom), gray);
    }
    for (int k = 0; k <= 21; ++k) {
        // On a narrow plot the even numbers from 10 on would run together.
        if (!(xStep > 14 || k % 2 == 1 || k < 10))
            continue;
        const QString text = QString::number(k);
        const int x = roundInt(PlotLeft + k * xStep) - canvas.textExtent(text, font).width() / 2;
        canvas.drawText(QPointF(x, h - 20), text, font, Qt::black);
    }
    canvas.drawLine(QPointF(PlotLeft, PlotTop), QPointF(PlotLeft, h - PlotBottom), black);
    canvas.drawLine(QPointF(PlotLeft, h - PlotBottom), QPointF(w - PlotRight, h - PlotBottom), black);

    if (painter)
        painter->setRenderHint(QPainter::Antialiasing, true);
    for (const auto &curve : m_compareCurves)
        curve->Paint(canvas);
    m_mainCurve->Paint(canvas);
}

QImage TStufenKurveFrame::RenderPlot(const QSize &size) const
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Button));
    QPainter painter(&image);
    QlPainterCanvas canvas(painter, image.size());
    const int w = size.width();
    const int h = size.height();
    if (w - 21 > PlotLeft && h - 26 > PlotTop)
        canvas.fillRect(QRectF(PlotLeft, PlotTop, w - 21 - PlotLeft, h - 26 - PlotTop), PlotFill);
    PaintCurveBmp(canvas, size, &painter);
    return image;
}

void TStufenKurveFrame::CurveWinPaint(QPainter &painter)
{
    const QSize size = CurveWin->size();
    if (m_crossActive && !m_baseBitmap.isNull()) {
        QImage overlay = m_baseBitmap;
        {
            QPainter overlayPainter(&overlay);
            QlPainterCanvas canvas(overlayPainter, overlay.size());
            PaintCross(canvas, size, m_cursor);
        }
        painter.drawImage(0, 0, overlay);
        return;
    }
    painter.drawImage(0, 0, RenderPlot(size));
}

void TStufenKurveFrame::PaintLegend(QlCanvas &canvas) const
{
    const QFont font = QLWindow1->font();
    const int h = canvas.textExtent(QStringLiteral("Mg"), font).height();
    QList<const TKurve *> rows{m_mainCurve.get()};
    for (const auto &curve : m_compareCurves)
        rows.append(curve.get());
    for (int k = 0; k < rows.size(); ++k) {
        const int y = k * h + h / 2 + 2;
        canvas.drawLine(QPointF(4, y), QPointF(20, y), QPen(rows[k]->Color(), 3));
        canvas.drawText(QPointF(24, k * h + 2), rows[k]->LegendText(), font, palette().color(QPalette::WindowText));
    }
}

void TStufenKurveFrame::QLWindow1Paint(QPainter &painter)
{
    painter.fillRect(QLWindow1->rect(), palette().color(QPalette::Button));
    QlPainterCanvas canvas(painter, QLWindow1->size());
    PaintLegend(canvas);
}

TStufenKurveFrame::CrossReadout TStufenKurveFrame::ReadCross(const QPoint &cursor, const QSize &size,
                                                            int textHeight) const
{
    const int w = size.width();
    const int h = size.height();
    CrossReadout out;
    out.pos.setX(std::max(PlotLeft, std::min(cursor.x(), w - PlotRight)));
    out.pos.setY(std::max(PlotTop, std::min(cursor.y(), h - PlotBottom)));
    const int x = out.pos.x();
    const int y = out.pos.y();
    TChartRect box{x - 100, y - 16 - 2 * textHeight, x - 10, y - 10};
    if (box.Left < 35) {
        const int shift = 35 - box.Left;
        box.Left += shift;
        box.Right += shift;
    }
    if (box.Top < 30) {
        const int shift = 30 - box.Top;
        box.Top += shift;
        box.Bottom += shift;
    }
    out.box = box;
    const double d = m_mainCurve->EffectiveMaxDensity();
    out.density = h - 45 != 0 ? d - double(y - PlotTop) / (h - 45) * d : d;
    out.exposure = w - 45 != 0 ? 3.0 - 3.0 * (x - PlotLeft) / (w - 45) : 0.0;
    return out;
}

void TStufenKurveFrame::PaintCross(QlCanvas &canvas, const QSize &size, const QPoint &cursor) const
{
    const QFont font = PlotFont();
    const int th = canvas.textExtent(QStringLiteral("Mg"), font).height();
    const CrossReadout r = ReadCross(cursor, size, th);
    const TChartRect &b = r.box;
    const QPen black(Qt::black, 1);
    canvas.drawLine(QPointF(0, r.pos.y()), QPointF(size.width() - 1, r.pos.y()), black);
    canvas.drawLine(QPointF(r.pos.x(), 0), QPointF(r.pos.x(), size.height() - 1), black);
    canvas.drawRect(QRectF(b.Left, b.Top, b.Width() - 1, b.Height() - 1), black, Qt::NoBrush);
    canvas.fillRect(QRectF(b.Left + 5, b.Top + 5, b.Width(), b.Height()), QlColorFromARGB(0x20000000));
    QColor inside = palette().color(QPalette::ToolTipBase);
    inside.setAlpha(0xBF);
    canvas.fillRect(QRectF(b.Left + 1, b.Top + 1, b.Width() - 2, b.Height() - 2), inside);
    canvas.drawText(QPointF(b.Left + 3, b.Top + 3), GetLText(377) + QStringLiteral(": "), font, Qt::black);
    canvas.drawText(QPointF(b.Left + 3, b.Top + 3 + th), GetLText(378) + QStringLiteral(": "), font, Qt::black);
    canvas.drawText(QPointF(b.Left + 60, b.Top + 3), numberText(r.density, 2), font, Qt::black);
    canvas.drawText(QPointF(b.Left + 60, b.Top + 3 + th), numberText(r.exposure, 2), font, Qt::black);
}

void TStufenKurveFrame::CurveWinMouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::LeftButton || m_crossActive)
        return;
    m_crossActive = true;
    m_baseBitmap = RenderPlot(CurveWin->size());
    m_cursor = pos;
    CurveWin->update();
}

void TStufenKurveFrame::CurveWinMouseMove(const QPoint &pos)
{
    if (!m_crossActive)
        return;
    m_cursor = pos;
    CurveWin->update();
}

void TStufenKurveFrame::CurveWinMouseUp(Qt::MouseButton button, const QPoint &pos)
{
    if (button == Qt::LeftButton && m_crossActive) {
        m_crossActive = false;
        m_baseBitmap = QImage();
        CurveWin->repaint();
    } else if (button == Qt::RightButton) {
        ShowPopup(CurveWin, pos);
    }
}

void TStufenKurveFrame::QLWindow1MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    if (button == Qt::RightButton)
        ShowPopup(QLWindow1, pos);
}
