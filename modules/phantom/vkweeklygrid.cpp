// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkweeklygrid.h"

#include "datechart.h"
#include "qltdatetime.h"
#include "vkcollections.h"
#include "vkprocs.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>

#include <algorithm>

namespace {

// Tolerance numbers of table mat (see VKTolPrefix).
constexpr int TolOD65 = 2;
constexpr int TolOD45 = 3;
constexpr int TolOD20 = 4;
constexpr int TolBildKontrast = 16;

// A deviation at or below this has no value.
constexpr int NoVarBound = -1073741823;

const std::array<int, 4> SectionCaptions = {342, 347, 349, 351};
const std::array<int, 4> ChartCaptions = {290, 291, 292, 293};

// Text running upwards whose top edge (before turning) lies on x.
void UpTextTop(QPainter &painter, int x, int y, const QString &text)
{
    painter.save();
    painter.translate(x, y);
    painter.rotate(-90);
    painter.drawText(0, painter.fontMetrics().ascent(), text);
    painter.restore();
}

} // namespace

TVKWeeklyOverviewFrame::TVKWeeklyOverviewFrame(QWidget *parent)
    : QlOverviewGrid(100, parent)
{
    setObjectName(QStringLiteral("WeeklyOverview"));
    const QFontMetrics metrics(DataWin()->font());
    m_colWidth = metrics.horizontalAdvance(QStringLiteral(" -000,0")) + 2;
    m_rowHeight = metrics.height() + 2;
    RecalcBounds();
}

TVKWeeklyOverviewFrame::~TVKWeeklyOverviewFrame() = default;

void TVKWeeklyOverviewFrame::SetData(TVKNewWeeklyYear *data)
{
    m_data = data;
    RecalcBounds();
}

void TVKWeeklyOverviewFrame::SetColWidth(int width)
{
    m_colWidth = std::max(1, width);
    RecalcBounds();
}

void TVKWeeklyOverviewFrame::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    RecalcBounds();
}

void TVKWeeklyOverviewFrame::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    const int rh = m_rowHeight;
    m_sectionTop[0] = 0;
    m_sectionTop[1] = m_sectionTop[0] + 5 * rh;
    m_sectionTop[2] = m_sectionTop[1] + 4 * rh;
    m_sectionTop[3] = m_sectionTop[2] + 3 * rh;
    m_sectionTop[4] = m_sectionTop[3] + 3 * rh;
    m_sectionTop[5] = m_sectionTop[4] + m_weeklyGraphH + 2 * rh;
    m_sectionTop[6] = m_sectionTop[5] + 11 * rh;
    if (!m_data)
        SetScrollRanges(0, m_colWidth, 0);
    else
        SetScrollRanges((m_data->GetCount() + 1) * m_colWidth, m_colWidth,
                        m_sectionTop[6] + 3 * (m_weeklyGraphH + rh) + 3 * rh);
    RepaintAll();
}

int TVKWeeklyOverviewFrame::ChartCaptionTop(int k) const
{
    return k == 0 ? m_sectionTop[4] : m_sectionTop[6] + (k - 1) * (m_weeklyGraphH + 20 + m_rowHeight);
}

int TVKWeeklyOverviewFrame::ChartTop(int k) const { return ChartCaptionTop(k) + m_rowHeight; }

void TVKWeeklyOverviewFrame::ClearGraphs() { m_graphs.clear(); }
void TVKWeeklyOverviewFrame::ClearBMPs() { m_bitmaps.clear(); }

void TVKWeeklyOverviewFrame::CreateGraphs()
{
    ClearGraphs();
    ClearBMPs();
    const int count = m_data ? m_data->GetCount() : 0;
    const int width = count * m_colWidth + m_axisWidth + m_colWidth / 2;
    const QColor background = DataViewport()->palette().color(QPalette::Base);
    for (int k = 0; k < ChartCount; ++k) {
        QImage bitmap(width, m_weeklyGraphH, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(background);
        m_bitmaps.push_back(bitmap);
        auto chart = MakeChart(width, m_weeklyGraphH, m_axisWidth, background);
        chart->SetTitle(GetLText(ChartCaptions[size_t(k)]));
        m_graphs.push_back(std::move(chart));
    }
}

void TVKWeeklyOverviewFrame::FillGraphs()
{
    if (m_graphs.empty())
        CreateGraphs();
    const TVKNom *nom = m_data ? m_data->CurNomRec() : nullptr;
    const TVKMammo *unit = m_data ? m_data->CurMammoRec() : nullptr;
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        TDateChart &chart = *m_graphs[k];
        chart.SetXStep(m_colWidth);
        chart.Clear();
        if (!nom)
            continue;
        if (k == 0) {
            // The image contrast follows its tolerance kind; the ODs below
            // always add and subtract the stored limits.
            const double target = nom->Bildkontrast() / 100.0;
            VKSetLimitLines(chart, target, unit ? unit->Tols().Tol(TolBildKontrast) : nullptr, true);
            continue;
        }
        const int od = k == 1 ? nom->OD20() : k == 2 ? nom->OD45() : nom->OD65();
        const int tolNo = k == 1 ? TolOD20 : k == 2 ? TolOD45 : TolOD65;
        const double target = od / 100.0;
        VKSetLimitLines(chart, target, unit ? unit->Tols().Tol(tolNo) : nullptr, false);
    }
    const int count = m_data ? m_data->GetCount() : 0;
    for (int i = 0; i < count && m_graphs.size() == ChartCount; ++i) {
        const TVKWeekly *weekly = m_data->GetWeeklyRec(i);
        const double x = i + 1;
        const double contrast = weekly->GetBildkontrast();
        if (contrast >= 0)
            m_graphs[0]->AddSample(x, contrast);
        const int ods[3] = {weekly->OD20(), weekly->OD45(), weekly->OD65()};
        for (int k = 1; k <= 3; ++k)
            if (ods[k - 1] >= 0)
                m_graphs[size_t(k)]->AddSample(x, ods[k - 1] / 100.0);
    }
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        TDateChart &chart = *m_graphs[k];
        chart.SetCurrentX(-1);
        chart.SetXStartValue(0);
        chart.RecalcLimits();
        chart.Paint(m_bitmaps[k]);
    }
}

void TVKWeeklyOverviewFrame::ensureGraphs()
{
    if (!m_graphs.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CreateGraphs();
    FillGraphs();
    QApplication::restoreOverrideCursor();
}

void TVKWeeklyOverviewFrame::SetCurrentDate(double date)
{
    m_currentDate = QlTDateTime::toDate(date);
    ScrollToCurrent();
    HeadWin()->update();
    DataViewport()->update();
}

void TVKWeeklyOverviewFrame::ScrollToCurrent()
{
    if (!m_data)
        return;
    for (int i = 0; i < m_data->GetCount(); ++i) {
        if (QlTDateTime::toDate(m_data->GetWeeklyRec(i)->Date()) == m_currentDate) {
            const int target = QlScrollTarget(i, H(), m_colWidth, DataViewport()->width());
            if (target >= 0) {
                // One repaint for the whole move.
                DataViewport()->setUpdatesEnabled(false);
                SetH(target);
                DataViewport()->setUpdatesEnabled(true);
            }
            return;
        }
    }
}

QString TVKWeeklyOverviewFrame::DensToStr(int value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value / 100.0, 'f', 2);
}

QString TVKWeeklyOverviewFrame::mAsToStr(double value)
{
    return value < 0 ? QString() : QLocale().toString(value, 'f', 1);
}

QString TVKWeeklyOverviewFrame::IntToStr(int value) { return value < 0 ? QString() : QString::number(value); }

QString TVKWeeklyOverviewFrame::VarToStr(int value)
{
    return value <= NoVarBound ? QStringLiteral("-") : QString::number(value) + u'%';
}

int TVKWeeklyOverviewFrame::RowCountOf(int section)
{
    switch (section) {
    case 0: return 3;
    case 1: return 2;
    case 2: return 1;
    case 3: return 1;
    case 5: return 9;
    default: return 0;
    }
}

int TVKWeeklyOverviewFrame::RowTitle(int section, int row)
{
    static const int titles[6][9] = {
        {344, 345, 346}, {344, 345}, {350}, {352}, {}, {354, 355, 356, 382, 479, 383, 479, 384, 479}};
    return section >= 0 && section <= 5 && row >= 1 && row <= RowCountOf(section) ? titles[section][row - 1] : 0;
}

QString TVKWeeklyOverviewFrame::CellText(int section, int row, int index) const
{
    TVKWeekly *w = m_data ? m_data->GetWeeklyRec(index) : nullptr;
    if (!w)
        return {};
    switch (section * 10 + row) {
    case 1: return IntToStr(w->LKHorz());
    case 2: return IntToStr(w->LKVert());
    case 3: return IntToStr(w->LKPunkte());
    case 11: return IntToStr(w->HKAufl());
    case 12: return IntToStr(w->HKVert());
    case 21: return IntToStr(w->NKSichtbarkeit());
    case 31: return w->Nutzstrahlenfeld() < 0 ? QString() : mAsToStr(w->Nutzstrahlenfeld() / 10.0);
    case 51: return mAsToStr(w->mAs20());
    case 52: return mAsToStr(w->mAs45());
    case 53: return mAsToStr(w->mAs65());
    case 54: return DensToStr(w->OD20());
    case 55: return VarToStr(w->GetOD20Var());
    case 56: return DensToStr(w->OD45());
    case 57: return VarToStr(w->GetOD45Var());
    case 58: return DensToStr(w->OD65());
    case 59: return VarToStr(w->GetOD65Var());
    default: return {};
    }
}

void TVKWeeklyOverviewFrame::HeadWinPaint(QPainter &painter, const QRect &rect)
{
    if (!m_data)
        return;
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, m_data->GetCount());
    const QColor normal = HeadWin()->palette().color(QPalette::Window);
    const QColor today = TodayColor();
    painter.setFont(HeadWin()->font());
    const int h = painter.fontMetrics().height();
    const int height = HeadWin()->height();
    for (int i = cols.first; i <= cols.last; ++i) {
        const TVKWeekly *weekly = m_data->GetWeeklyRec(i);
        const QDate day = QlTDateTime::toDate(weekly->Date());
        const int x = i * m_colWidth - H();
        painter.fillRect(QRect(x, 0, m_colWidth + 1, height), day == m_currentDate ? today : normal);
        painter.setPen(HeadWin()->palette().color(QPalette::WindowText));
        const int x1 = x + (m_colWidth - 2 * h) / 2;
        UpTextTop(painter, x1, height - 4, QStringLiteral("KW ") + QString::number(weekly->GetKW()));
        UpTextTop(painter, x1 + h, height - 4, QLocale().toString(day, QLocale::ShortFormat));
    }
}

void TVKWeeklyOverviewFrame::ColWinPaint(QPainter &painter, const QRect &)
{
    if (!m_data)
        return;
    QFont bold = ColWin()->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(ColWin()->palette().color(QPalette::WindowText));
    const int width = ColWin()->width();
    for (int section : {0, 1, 2, 3, 5}) {
        for (int row = 1; row <= RowCountOf(section); ++row) {
            const int bottom = m_sectionTop[size_t(section)] + (row + 1) * m_rowHeight - V();
            painter.drawText(QRect(0, bottom - m_rowHeight, width - 4, m_rowHeight), Qt::AlignRight | Qt::AlignBottom,
                             GetLText(RowTitle(section, row)));
        }
    }
    ensureGraphs();
    for (int k = 0; k < int(m_bitmaps.size()); ++k)
        DrawChartAxis(painter, m_bitmaps[size_t(k)], ChartTop(k) - V(), m_colWidth, m_axisWidth);
}

void TVKWeeklyOverviewFrame::DataWinPaint(QPainter &painter, const QRect &rect)
{
    if (!m_data)
        return;
    painter.setFont(DataViewport()->font());
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    const QColor text = DataViewport()->palette().color(QPalette::Text);
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, m_data->GetCount());
    for (int i = cols.first; i <= cols.last; ++i) {
        for (int section : {0, 1, 2, 3, 5}) {
            const int offset = m_sectionTop[size_t(section)];
            for (int row = 1; row <= RowCountOf(section); ++row) {
                painter.fillRect(QRect(i * m_colWidth - H(), row * m_rowHeight - V() + offset, m_colWidth + 1,
                                       m_rowHeight + 1),
                                 window);
                painter.setPen(text);
                const int right = (i + 1) * m_colWidth - 2 - H();
                painter.drawText(QRect(right - m_colWidth, row * m_rowHeight + 2 - V() + offset, m_colWidth, m_rowHeight),
                                 Qt::AlignRight | Qt::AlignTop, CellText(section, row, i));
            }
        }
    }
    // Captions stay at the left edge while the cells scroll beneath them.
    painter.setPen(text);
    const int width = DataViewport()->width();
    auto caption = [&](int y, int number) {
        painter.drawText(QRect(2, y - V(), width, m_rowHeight), Qt::AlignLeft | Qt::AlignTop, GetLText(number));
    };
    for (int s = 0; s < 4; ++s)
        caption(m_sectionTop[size_t(s)], SectionCaptions[size_t(s)]);
    caption(m_sectionTop[5], 353);
    ensureGraphs();
    for (int k = 0; k < int(m_bitmaps.size()); ++k) {
        caption(ChartCaptionTop(k), ChartCaptions[size_t(k)]);
        DrawChartPlot(painter, m_bitmaps[size_t(k)], ChartTop(k) - V(), m_colWidth, m_axisWidth);
    }
}
