// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvtrendchart.h"
#include "fvtrenddata.h"

#include "datechart.h"
#include "fvfeatures.h"
#include "fvnav.h"
#include "fvprocs.h"
#include "fvrecords.h"
#include "fveditdialogs.h"
#include "qlcanvas.h"
#include "qldataset.h"

#include <QGridLayout>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace Korv {

namespace {

double WholeDay(double date)
{
    return std::floor(date);
}

} // namespace

// The painted window that holds the stacked charts. Painting goes through one
// reused bitmap per chart; a drag shows a frozen snapshot until release.
class TFVTrendChartWindow : public QWidget
{
public:
    explicit TFVTrendChartWindow(TFVTrendChart *owner) : QWidget(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("ChartWindow"));
        setFocusPolicy(Qt::ClickFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 200);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (m_dragging && !m_snapshot.isNull()) {
            painter.drawImage(0, 0, m_snapshot);
            return;
        }
        painter.fillRect(rect(), palette().color(QPalette::Window));
        int y = 0;
        for (int i = 0; i < TFVTrendChart::ChartCount; ++i) {
            TDateChart *chart = m_owner->Chart(i);
            const TQlChartRect &b = chart->Bounds();
            if (b.Right <= 0 || b.Bottom <= 0)
                continue;
            m_bitmap = QImage(b.Right, b.Bottom, QImage::Format_ARGB32_Premultiplied);
            chart->Paint(m_bitmap);
            painter.drawImage(0, y, m_bitmap);
            y += m_bitmap.height();
        }
    }
    void resizeEvent(QResizeEvent *) override { m_owner->LayoutCharts(); }
    void mousePressEvent(QMouseEvent *) override
    {
        setFocus();
        m_snapshot = grab().toImage();
        m_dragging = true;
    }
    void mouseReleaseEvent(QMouseEvent *) override
    {
        m_snapshot = QImage();
        m_dragging = false;
        update();
    }
    void wheelEvent(QWheelEvent *event) override
    {
        // One notch (120) moves one day, towards earlier dates when the wheel
        // turns away from the user.
        QScrollBar *bar = m_owner->GraphPosBar();
        bar->setValue(bar->value() - event->angleDelta().y() / 100);
        event->accept();
    }

private:
    TFVTrendChart *m_owner;
    QImage m_bitmap;
    QImage m_snapshot;
    bool m_dragging = false;
};

TFVTrendChart::TFVTrendChart(QWidget *parent) : QWidget(parent)
{
    for (auto &chart : m_charts) {
        chart = std::make_unique<TDateChart>();
        FVInitTrendChart(*chart, palette().color(QPalette::Window));
    }
    m_window = new TFVTrendChartWindow(this);
    m_posBar = new QScrollBar(Qt::Horizontal, this);
    m_posBar->setObjectName(QStringLiteral("GraphPosBar"));
    m_posBar->setPageStep(10);
    m_posBar->setRange(0, 0);
    m_scaleBar = new QScrollBar(Qt::Vertical, this);
    m_scaleBar->setObjectName(QStringLiteral("VScaleBar"));
    // The bar runs from 10 to 230 with a page of 50: the value range of a
    // position is 10..180, the zoom (190 - position) / 100.
    m_scaleBar->setRange(10, 180);
    m_scaleBar->setPageStep(50);
    m_scaleBar->setValue(90);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_window, 0, 0);
    layout->addWidget(m_scaleBar, 0, 1);
    layout->addWidget(m_posBar, 1, 0);
    connect(m_posBar, &QScrollBar::valueChanged, this, &TFVTrendChart::GraphPosBarChange);
    connect(m_scaleBar, &QScrollBar::valueChanged, this, &TFVTrendChart::VScaleBarChange);
    ReadGraphSettings();
}

TFVTrendChart::~TFVTrendChart() = default;

TDateChart *TFVTrendChart::Chart(int index) const
{
    return index >= 0 && index < ChartCount ? m_charts[size_t(index)].get() : nullptr;
}

QWidget *TFVTrendChart::ChartWindow() const
{
    return m_window;
}

void TFVTrendChart::ReadGraphSettings()
{
    const TFVTrendSettings settings = FVReadTrendSettings();
    m_graphFeatures = settings.Features;
    m_avgGraphs = settings.Averaged;
}

void TFVTrendChart::FillChartGraphs(const TFVNav &nav)
{
    std::vector<TDateChart *> charts;
    for (const auto &chart : m_charts)
        charts.push_back(chart.get());
    const std::optional<TFVTrendFill> fill = FVFillTrendCharts(nav, charts, m_graphFeatures, m_avgGraphs, m_currentDate);
    if (!fill)
        return;
    m_currentDate = fill->Current;

    const QSignalBlocker block(m_posBar);
    if (fill->Rows > 0) {
        m_posBar->setRange(int(fill->Earliest) - 1, int(fill->Latest));
        m_posBar->setValue(int(fill->Earliest) - 1);
    } else {
        m_posBar->setRange(0, 0);
        m_posBar->setValue(0);
    }
    m_window->update();
}

void TFVTrendChart::SetCurrentDate(double date)
{
    m_currentDate = WholeDay(date);
    for (auto &chart : m_charts) {
        chart->SetCurrentX(m_currentDate);
        chart->RecalcLimits();
    }
    m_window->update();
}

void TFVTrendChart::SyncGraphs()
{
    const TDateChart &chart = *m_charts[0];
    const double perDay = chart.XStep() * chart.CustXScale();
    if (perDay <= 0)
        return;
    const int half = int(std::lround((chart.Bounds().Width() - chart.Border().Left - chart.Border().Right) / perDay / 2));
    int p = int(m_currentDate) - half;
    if (p + half > m_posBar->maximum() - half)
        p = m_posBar->maximum() - 2 * half + 2;
    if (p < m_posBar->minimum())
        p = m_posBar->minimum();
    m_posBar->setValue(p);
    GraphPosBarChange(m_posBar->value());
}

void TFVTrendChart::LayoutCharts()
{
    const int w = m_window->width();
    const int h = (m_window->height() - 40) / ChartCount;
    for (int i = 0; i < ChartCount; ++i) {
        TDateChart &chart = *m_charts[size_t(i)];
        const bool last = i == ChartCount - 1;
        chart.SetBounds({0, 0, w, last ? h + 40 : h});
        chart.SetBorder({50, 16, 10, last ? 50 : 10});
        chart.SetDrawXDescription(last);
        chart.RecalcLimits();
    }
    const double perDay = m_charts[0]->XStep() * m_charts[0]->CustXScale();
    if (perDay > 0)
        m_posBar->setPageStep(std::max(1, int(std::lround(w / perDay / 2))));
    m_window->update();
}

void TFVTrendChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayoutCharts();
}

void TFVTrendChart::GraphPosBarChange(int position)
{
    for (auto &chart : m_charts)
        chart->SetXStartValue(position);
    m_window->update();
}

void TFVTrendChart::VScaleBarChange(int position)
{
    const double factor = (m_scaleBar->maximum() - position + 10) / 100.0;
    for (auto &chart : m_charts) {
        chart->SetCustYScale(factor);
        chart->RecalcLimits();
    }
    m_window->update();
}

} // namespace Korv
