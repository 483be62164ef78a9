// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDAILYGRID_H
#define QL_VKDAILYGRID_H

#include "overviewgrid.h"

#include <QDate>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class TDateChart;
class TVKNewDailyMonth;

// The month overview of daily tests: one column per test of the collection,
// value rows coloured by the collection's tolerance verdicts, two rows of
// exposure correction and seven date charts under them, cut so that each
// chart's day i lies in the middle of column i. Read-only; the only mouse
// reaction is the help cursor and help topic 20033 over an exceeded cell.
class TVKDailyOverviewFrame : public QlOverviewGrid
{
    Q_OBJECT
public:
    static constexpr int ChartCount = 7;
    static constexpr int HelpTopic = 20033;

    explicit TVKDailyOverviewFrame(QWidget *parent = nullptr);
    ~TVKDailyOverviewFrame() override;

    // Not owned; the main window's collection.
    void SetData(TVKNewDailyMonth *data);
    TVKNewDailyMonth *Data() const { return m_data; }
    void SetColWidth(int width);
    void SetRowHeight(int height);
    void SetDailyGraphH(int height) { m_dailyGraphH = height; }

    int ColWidth() const { return m_colWidth; }
    int RowHeight() const { return m_rowHeight; }
    int RowCount() const { return m_rowCount; }
    int DailyGraphH() const { return m_dailyGraphH; }
    int FirstGraphTop() const { return m_firstGraphTop; }
    int KorrTop() const { return m_korrTop; }
    int GraphsTop() const { return m_graphsTop; }
    int AxisWidth() const { return m_axisWidth; }
    // Top of chart k (0..6) in content coordinates.
    int ChartTop(int k) const;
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
    // Content coordinates (mouse position + H, V).
    bool IsTolOver(int x, int y) const;

    // Cell texts: hundredths with 2 decimals, mAs and temperature with 1;
    // "-" for a negative (empty) value.
    static QString DensToStr(int value);
    static QString mAsToStr(double value);
    static QString TempToStr(double value);
    // Text and verdict (-1, 0, 1) of value row `row` of test `index`.
    QString CellText(int row, int index) const;
    int CellCheck(int row, int index) const;
    // Feature positions of rows 5, 6, 7 for the unit's feature set; 0 when
    // the row is not shown.
    int RowFeature(int row) const;
    int RowTitle(int row) const;

    // Called with the topic number when an exceeded cell is clicked; the
    // main window opens its help there.
    std::function<void(int)> OnHelp;

protected:
    void HeadWinPaint(QPainter &painter, const QRect &rect) override;
    void ColWinPaint(QPainter &painter, const QRect &rect) override;
    void DataWinPaint(QPainter &painter, const QRect &rect) override;
    void DataWinMouseMove(const QPoint &pos) override;
    void DataWinClick(const QPoint &pos) override;

private:
    void ensureGraphs();
    int actFeat() const;

    TVKNewDailyMonth *m_data = nullptr;
    int m_colWidth = 25;
    int m_rowHeight = 20;
    int m_rowCount = 5;
    std::vector<std::unique_ptr<TDateChart>> m_graphs;
    std::vector<QImage> m_bitmaps;
    int m_dailyGraphH = 100;
    int m_firstGraphTop = 0;
    int m_korrTop = 0;
    int m_graphsTop = 0;
    int m_axisWidth = 40;
    QDate m_currentDate = QDate(1900, 1, 1);
};

#endif
