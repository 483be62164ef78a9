// SPDX-License-Identifier: LicenseRef-Proprietary
#include "vkdailygrid.h"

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
#include <array>

namespace {

// Per feature set (ActFeat 0..3): features of rows 5..7, their row titles and
// the chart titles of charts 4..6.
struct FeatureSet
{
    std::array<int, 3> features;
    std::array<int, 3> rowTitles;
    std::array<int, 3> chartTitles;
};
const std::array<FeatureSet, 4> FeatureSets = {{
    {{3, 4, 0}, {264, 265, 0}, {271, 274, 474}},
    {{8, 9, 0}, {266, 267, 0}, {272, 275, 474}},
    {{5, 6, 0}, {268, 269, 0}, {273, 276, 474}},
    {{10, 11, 12}, {472, 473, 502}, {472, 473, 474}},
}};
const std::array<int, 7> CreateTitles = {284, 285, 286, 287, 288, 289, 474};
const std::array<int, 5> FixedRowTitles = {260, 261, 262, 263, 513};

const QColor InsideColor(0xCC, 0xFF, 0xCC);    // $CCFFCC
const QColor OutsideColor(0xFF, 0xCC, 0xCC);   // $CCCCFF (blue-green-red)

constexpr int TolODRef = 1;
constexpr int TolDmin = 5;
constexpr int TolD21 = 12;

// Text running upwards with its baseline-left point at (x, y).
void UpText(QPainter &painter, int x, int y, const QString &text)
{
    painter.save();
    painter.translate(x, y);
    painter.rotate(-90);
    painter.drawText(0, 0, text);
    painter.restore();
}

} // namespace

TVKDailyOverviewFrame::TVKDailyOverviewFrame(QWidget *parent)
    : QlOverviewGrid(120, parent)
{
    setObjectName(QStringLiteral("DailyOverview"));
    const QFontMetrics metrics(DataWin()->font());
    m_colWidth = metrics.horizontalAdvance(QStringLiteral(" -0,00")) + 2;
    m_rowHeight = metrics.height() + 2;
    RecalcBounds();
}

TVKDailyOverviewFrame::~TVKDailyOverviewFrame() = default;

void TVKDailyOverviewFrame::SetData(TVKNewDailyMonth *data)
{
    m_data = data;
    RecalcBounds();
}

void TVKDailyOverviewFrame::SetColWidth(int width)
{
    m_colWidth = std::max(1, width);
    RecalcBounds();
}

void TVKDailyOverviewFrame::SetRowHeight(int height)
{
    m_rowHeight = std::max(1, height);
    RecalcBounds();
}

int TVKDailyOverviewFrame::actFeat() const
{
    return m_data && m_data->CurMammoRec() ? m_data->CurMammoRec()->ActFeat() : -1;
}

void TVKDailyOverviewFrame::RecalcBounds()
{
    ClearGraphs();
    ClearBMPs();
    if (!m_data || !m_data->CurMammoRec())
        m_rowCount = 5;
    else
        m_rowCount = actFeat() == 3 ? 8 : 7;
    m_firstGraphTop = (m_rowCount + 1) * m_rowHeight;
    m_korrTop = m_firstGraphTop + m_dailyGraphH + 2 * m_rowHeight;
    m_graphsTop = m_korrTop + 3 * m_rowHeight;
    if (!m_data)
        SetScrollRanges(0, m_colWidth, 0);
    else
        SetScrollRanges((m_data->GetCount() + 1) * m_colWidth, m_colWidth,
                        (m_rowCount - 1) * (m_dailyGraphH + 20) + m_graphsTop);
    RepaintAll();
}

int TVKDailyOverviewFrame::ChartTop(int k) const
{
    return k == 0 ? m_firstGraphTop : m_graphsTop + (k - 1) * (m_dailyGraphH + 20);
}

void TVKDailyOverviewFrame::ClearGraphs() { m_graphs.clear(); }
void TVKDailyOverviewFrame::ClearBMPs() { m_bitmaps.clear(); }

void TVKDailyOverviewFrame::CreateGraphs()
{
    ClearGraphs();
    ClearBMPs();
    const int count = m_data ? m_data->GetCount() : 0;
    const int width = count * m_colWidth + m_axisWidth + m_colWidth / 2;
    const QColor background = DataViewport()->palette().color(QPalette::Base);
    for (int k = 0; k < ChartCount; ++k) {
        QImage bitmap(width, m_dailyGraphH, QImage::Format_ARGB32_Premultiplied);
        bitmap.fill(background);
        m_bitmaps.push_back(bitmap);
        auto chart = MakeChart(width, m_dailyGraphH, m_axisWidth, background);
        if (k == 1) {
            chart->SetScaleType(dcsMaxValues);
            chart->SetLimits({});
        }
        chart->SetTitle(GetLText(CreateTitles[size_t(k)]));
        m_graphs.push_back(std::move(chart));
    }
}

void TVKDailyOverviewFrame::FillGraphs()
{
    if (m_graphs.empty())
        CreateGraphs();
    const TVKNom *nom = m_data ? m_data->CurNomRec() : nullptr;
    const TVKMammo *unit = m_data ? m_data->CurMammoRec() : nullptr;
    const int set = actFeat();
    const FeatureSet *features = set >= 0 && set <= 3 ? &FeatureSets[size_t(set)] : nullptr;

    // Target and limit lines: the reference value and the stored plus and
    // minus of its tolerance, in density units.
    auto setLines = [&](TDateChart &chart, double target, int tolNo) {
        VKSetLimitLines(chart, target, unit && tolNo > 0 ? unit->Tols().Tol(tolNo) : nullptr, false);
    };
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        TDateChart &chart = *m_graphs[k];
        chart.SetXStep(m_colWidth);
        chart.Clear();
        if (!nom)
            continue;
        switch (k) {
        case 0: setLines(chart, nom->OD() / 100.0, TolODRef); break;
        case 1:
            chart.SetTargetValue(nom->mAs());
            chart.SetLowerLimitValue(0);
            break;
        case 2: setLines(chart, nom->Target().GetFeaturesF(1), TolDmin); break;
        case 3: setLines(chart, nom->Target().GetFeaturesF(2), TolD21); break;
        default:
            if (features && features->features[k - 4] > 0) {
                const int feature = features->features[k - 4];
                setLines(chart, nom->Target().GetFeaturesF(feature), VKFeatureTolNo(feature));
                chart.SetTitle(GetLText(features->chartTitles[k - 4]));
            }
            break;
        }
    }
    const int count = m_data ? m_data->GetCount() : 0;
    for (int i = 0; i < count && m_graphs.size() == ChartCount; ++i) {
        const TVKDaily *daily = m_data->GetDailyRec(i);
        // Samples by index, not by date: the columns are tests, not days.
        const double x = i + 1;
        auto add = [&](int k, double value, bool present) {
            if (present)
                m_graphs[size_t(k)]->AddSample(x, value);
        };
        add(0, daily->OD() / 100.0, daily->OD() >= 0);
        add(1, daily->mAs(), daily->mAs() >= 0);
        add(2, daily->FVSteps().GetSteps(0) / 100.0, daily->FVSteps().GetSteps(0) >= 0);
        add(3, daily->FVSteps().GetSteps(21) / 100.0, daily->FVSteps().GetSteps(21) >= 0);
        for (int r = 0; features && r < 3; ++r) {
            if (features->features[size_t(r)] <= 0)
                continue;
            const int v = TVKNewDailyMonth::FeatureOf(m_data->Nav(), nom, daily->FVSteps(), features->features[size_t(r)]);
            add(4 + r, v / 100.0, v >= 0);
        }
    }
    for (size_t k = 0; k < m_graphs.size(); ++k) {
        TDateChart &chart = *m_graphs[k];
        chart.SetCurrentX(-1);
        chart.SetXStartValue(0);
        chart.RecalcLimits();
        chart.Paint(m_bitmaps[k]);
    }
}

void TVKDailyOverviewFrame::ensureGraphs()
{
    if (!m_graphs.empty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CreateGraphs();
    FillGraphs();
    QApplication::restoreOverrideCursor();
}

void TVKDailyOverviewFrame::SetCurrentDate(double date)
{
    m_currentDate = QlTDateTime::toDate(date);
    ScrollToCurrent();
    HeadWin()->update();
    DataViewport()->update();
}

void TVKDailyOverviewFrame::ScrollToCurrent()
{
    if (!m_data)
        return;
    for (int i = 0; i < m_data->GetCount(); ++i) {
        if (QlTDateTime::toDate(m_data->GetDailyRec(i)->Date()) == m_currentDate) {
            const int target = QlScrollTarget(i, H(), m_colWidth, DataViewport()->width());
            if (target >= 0)
                SetH(target);
            return;
        }
    }
}

int TVKDailyOverviewFrame::RowFeature(int row) const
{
    const int set = actFeat();
    if (row < 5 || row > 7 || set < 0 || set > 3)
        return 0;
    return FeatureSets[size_t(set)].features[size_t(row - 5)];
}

int TVKDailyOverviewFrame::RowTitle(int row) const
{
    if (row >= 0 && row < 5)
        return FixedRowTitles[size_t(row)];
    const int set = actFeat();
    if (row < 5 || row > 7 || set < 0 || set > 3)
        return 0;
    return FeatureSets[size_t(set)].rowTitles[size_t(row - 5)];
}

QString TVKDailyOverviewFrame::DensToStr(int value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value / 100.0, 'f', 2);
}

QString TVKDailyOverviewFrame::mAsToStr(double value)
{
    return value < 0 ? QStringLiteral("-") : QLocale().toString(value, 'f', 1);
}

QString TVKDailyOverviewFrame::TempToStr(double value) { return mAsToStr(value); }

QString TVKDailyOverviewFrame::CellText(int row, int index) const
{
    const TVKDaily *daily = m_data ? m_data->GetDailyRec(index) : nullptr;
    if (!daily)
        return {};
    switch (row) {
    case 0: return DensToStr(daily->OD());
    case 1: return mAsToStr(daily->mAs());
    case 2: return DensToStr(daily->FVSteps().GetSteps(0));
    case 3: return DensToStr(daily->FVSteps().GetSteps(21));
    case 4: return TempToStr(daily->Temp());
    case 5: case 6: case 7: {
        const int feature = RowFeature(row);
        return feature > 0 ? DensToStr(m_data->GetFeat(index, feature)) : QString();
    }
    default: return {};
    }
}

int TVKDailyOverviewFrame::CellCheck(int row, int index) const
{
    if (!m_data)
        return -1;
    switch (row) {
    case 0: return m_data->GetODTolOver(index);
    case 2: return m_data->GetDMinTolOver(index);
    case 3: return m_data->GetDMaxTolOver(index);
    case 5: case 6: case 7: {
        const int feature = RowFeature(row);
        return feature > 0 ? m_data->GetFeatTolOver(index, feature) : -1;
    }
    default: return -1;
    }
}

bool TVKDailyOverviewFrame::IsTolOver(int x, int y) const
{
    if (!m_data || y < 0 || y > m_rowCount * m_rowHeight || x < 0 || x / m_colWidth >= m_data->GetCount())
        return false;
    const int row = y / m_rowHeight;
    return (row == 0 || row == 2 || row == 3 || (row >= 5 && row <= 7)) && CellCheck(row, x / m_colWidth) == 1;
}

void TVKDailyOverviewFrame::DataWinMouseMove(const QPoint &pos)
{
    DataViewport()->setCursor(IsTolOver(pos.x() + H(), pos.y() + V()) ? Qt::WhatsThisCursor : Qt::ArrowCursor);
}

void TVKDailyOverviewFrame::DataWinClick(const QPoint &pos)
{
    if (IsTolOver(pos.x() + H(), pos.y() + V()) && OnHelp)
        OnHelp(HelpTopic);
}

void TVKDailyOverviewFrame::HeadWinPaint(QPainter &painter, const QRect &rect)
{
    if (!m_data)
        return;
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, m_data->GetCount());
    const QColor normal = HeadWin()->palette().color(QPalette::Window);
    const QColor today = TodayColor();
    const QFontMetrics metrics(HeadWin()->font());
    const int height = HeadWin()->height();
    painter.setFont(HeadWin()->font());
    for (int i = cols.first; i <= cols.last; ++i) {
        const TVKDaily *daily = m_data->GetDailyRec(i);
        const QDate day = QlTDateTime::toDate(daily->Date());
        const QColor fill = day == m_currentDate ? today : normal;
        const int x = i * m_colWidth - H();
        painter.fillRect(QRect(x, 0, m_colWidth + 1, height), fill);
        painter.setPen(HeadWin()->palette().color(QPalette::WindowText));
        UpText(painter, x + metrics.height() / 2 + m_colWidth / 2, height - 4,
               QLocale().toString(day, QLocale::ShortFormat));
    }
}

void TVKDailyOverviewFrame::ColWinPaint(QPainter &painter, const QRect &)
{
    QFont bold = ColWin()->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(ColWin()->palette().color(QPalette::WindowText));
    const int width = ColWin()->width();
    auto title = [&](int bottom, int text) {
        painter.drawText(QRect(0, bottom - m_rowHeight, width - 4, m_rowHeight), Qt::AlignRight | Qt::AlignBottom,
                         GetLText(text));
    };
    for (int row = 0; row < m_rowCount; ++row)
        if (RowTitle(row) > 0)
            title((row + 1) * m_rowHeight - V(), RowTitle(row));
    title(m_korrTop - V(), 509);
    title(m_korrTop + m_rowHeight - V(), 510);

    ensureGraphs();
    const QFontMetrics metrics(ColWin()->font());
    const int axis = std::min(m_colWidth / 2 + m_axisWidth, width);
    for (int k = 0; k < int(m_bitmaps.size()); ++k) {
        const int top = ChartTop(k) - V();
        DrawChartAxis(painter, m_bitmaps[size_t(k)], top, m_colWidth, m_axisWidth);
        int label = 0;
        if (k < 4)
            label = FixedRowTitles[size_t(k)];
        else if (k < 6)
            label = RowTitle(k + 1);
        else
            label = 502;
        if (label <= 0)
            continue;
        const QString text = GetLText(label);
        UpText(painter, width - axis - 2, top + (m_dailyGraphH + metrics.horizontalAdvance(text)) / 2, text);
    }
}

void TVKDailyOverviewFrame::DataWinPaint(QPainter &painter, const QRect &rect)
{
    if (!m_data)
        return;
    const QColor window = DataViewport()->palette().color(QPalette::Base);
    painter.setFont(DataViewport()->font());
    const QlGridColumns cols = QlVisibleColumns(rect.left(), rect.right(), H(), m_colWidth, m_data->GetCount());
    auto cell = [&](int i, int row, int offset, const QString &text, int check) {
        const QRect box(i * m_colWidth - H(), row * m_rowHeight - V() + offset, m_colWidth + 1, m_rowHeight + 1);
        painter.fillRect(box, check == 1 ? OutsideColor : check == 0 ? InsideColor : window);
        painter.setPen(DataViewport()->palette().color(QPalette::Text));
        const int right = (i + 1) * m_colWidth - 2 - H();
        painter.drawText(QRect(right - m_colWidth, row * m_rowHeight + 2 - V() + offset, m_colWidth, m_rowHeight),
                         Qt::AlignRight | Qt::AlignTop, text);
    };
    for (int i = cols.first; i <= cols.last; ++i) {
        for (int row = 0; row < m_rowCount; ++row)
            cell(i, row, 0, CellText(row, i), CellCheck(row, i));
        const int proposal = m_data->GetKorrVorschlag(i);
        cell(i, -1, m_korrTop, proposal <= -30000 ? QStringLiteral("-") : QString::number(proposal), -1);
        cell(i, 0, m_korrTop, QString::number(m_data->GetDailyRec(i)->KorrStufe()), -1);
    }
    ensureGraphs();
    for (int k = 0; k < int(m_bitmaps.size()); ++k)
        DrawChartPlot(painter, m_bitmaps[size_t(k)], ChartTop(k) - V(), m_colWidth, m_axisWidth);
}
