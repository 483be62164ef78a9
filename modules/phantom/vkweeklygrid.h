// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKWEEKLYGRID_H
#define QL_VKWEEKLYGRID_H

#include "overviewgrid.h"

#include <QDate>
#include <QImage>

#include <array>
#include <memory>
#include <vector>

class TDateChart;
class TVKNewWeeklyYear;

// The year overview of weekly tests: one column per test headed by its
// calendar week and date, captioned sections of values and four date charts.
// Built like the daily overview, without tolerance colours or mouse handling.
class TVKWeeklyOverviewFrame : public QlOverviewGrid
{
    Q_OBJECT
public:
    static constexpr int ChartCount = 4;
    static constexpr int SectionCount = 7;

    explicit TVKWeeklyOverviewFrame(QWidget *parent = nullptr);
    ~TVKWeeklyOverviewFrame() override;

    void SetData(TVKNewWeeklyYear *data);   // not owned
    TVKNewWeeklyYear *Data() const { return m_data; }
    void SetColWidth(int width);
    void SetRowHeight(int height);
    void SetWeeklyGraphH(int height) { m_weeklyGraphH = height; }

    int ColWidth() const { return m_colWidth; }
    int RowHeight() const { return m_rowHeight; }
    int WeeklyGraphH() const { return m_weeklyGraphH; }
    int AxisWidth() const { return m_axisWidth; }
    int SectionTop(int section) const { return m_sectionTop[size_t(section)]; }
    // Tops of chart k (0..3) and of its caption, content coordinates.
    int ChartTop(int k) const;
    int ChartCaptionTop(int k) const;
    QDate CurrentDate() const { return m_currentDate; }

    void RecalcBounds();
    void CreateGraphs();
    void FillGraphs();
    void ClearGraphs();
    void ClearBMPs();
    const std::vector<std::unique_ptr<TDateChart>> &Graphs() const { return m_graphs; }
    const std::vector<QImage> &Bitmaps() const { return m_bitmaps; }

    void SetCurrentDate(double date);
    void ScrollToCurrent();

    // Densities: 2 decimals, "-" when negative; mAs 1 decimal, empty when
    // negative; counts as integers, empty when negative.
    static QString DensToStr(int value);
    static QString mAsToStr(double value);
    static QString IntToStr(int value);
    static QString VarToStr(int value);

    // The value rows of section `section` (0, 1, 2, 3, 5): title text numbers
    // and cell texts of test `index`.
    static int RowCountOf(int section);
    static int RowTitle(int section, int row);
    QString CellText(int section, int row, int index) const;

protected:
    void HeadWinPaint(QPainter &painter, const QRect &rect) override;
    void ColWinPaint(QPainter &painter, const QRect &rect) override;
    void DataWinPaint(QPainter &painter, const QRect &rect) override;

private:
    void ensureGraphs();

    TVKNewWeeklyYear *m_data = nullptr;
    int m_colWidth = 25;
    int m_rowHeight = 20;
    std::vector<std::unique_ptr<TDateChart>> m_graphs;
    std::vector<QImage> m_bitmaps;
    int m_weeklyGraphH = 100;
    int m_axisWidth = 40;
    QDate m_currentDate = QDate(1900, 1, 1);
    std::array<int, SectionCount> m_sectionTop{};
};

#endif
