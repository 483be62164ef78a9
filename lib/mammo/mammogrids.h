// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOGRIDS_H
#define QL_MAMMOGRIDS_H

#include "qlmammo_export.h"

#include "mammotol.h"
#include "overviewgrid.h"

#include <QDate>
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TQlCanvas;
class TDateChart;

// Target and limit lines of an overview chart: the target, and each side of
// tol (a module's value of tolerance index of table) that is a limit as a
// line, where the table's rule of that tolerance places it. Without tol (or
// with index -1) the chart has no limit lines and scales to its values.
QL_MAMMO_EXPORT void QlMammoLimitLines(TDateChart &chart, double target, const TQlTolTable &table, int index,
                                       const TQlTol *tol);

// The features a unit's feature choice (0..3) shows in the month overview
// of both modules: their positions (0: none), the text numbers of their
// row captions and of the titles of their charts. Null outside 0..3.
struct TQlMammoFeatureSet
{
    std::array<int, 3> features;
    std::array<int, 3> captions;
    std::array<int, 3> chartTitles;
};
QL_MAMMO_EXPORT const TQlMammoFeatureSet *QlMammoFeatureSet(int actFeat);
// The text numbers of the month overview's seven chart titles as made.
QL_MAMMO_EXPORT int QlMammoDailyChartTitle(int k);

// ---- What the month and the year overview share: column width, row
// height and chart height, the charts (made and filled lazily, one bitmap
// each), the column heads and the current day with the scroll that brings
// it into view. Each slot (column) is a test or an empty day.
class QL_MAMMO_EXPORT TQlMammoGrid : public TQlOverviewGrid
{
    Q_OBJECT
public:
    // widthSample: the widest cell text, which sets the initial column
    // width; lockScroll: scroll moves hold the data window's updates, so
    // that it repaints once.
    TQlMammoGrid(int cornerWidth, const QString &widthSample, bool lockScroll, QWidget *parent = nullptr);
    ~TQlMammoGrid() override;

    void SetColWidth(int width);
    void SetRowHeight(int height);
    int ColWidth() const { return m_colWidth; }
    int RowHeight() const { return m_rowHeight; }
    int AxisWidth() const { return m_axisWidth; }
    QDate CurrentDate() const { return m_currentDate; }

    // Throws the charts away and lays the grid out again for the bound data.
    virtual void RecalcBounds() = 0;
    // After a switch of the program language: the captions are read when
    // drawn, but the charts' titles and value labels were drawn when the
    // charts were made, in the old language and number format; so the grid
    // is laid out and its charts made again.
    void Retranslate() { RecalcBounds(); }
    void CreateGraphs();
    void FillGraphs();
    void ClearGraphs();
    void ClearBMPs();
    const std::vector<std::unique_ptr<TDateChart>> &Graphs() const { return m_graphs; }
    const std::vector<QImage> &Bitmaps() const { return m_bitmaps; }

    void SetCurrentDate(double date);
    void ScrollToCurrent();
    void VScroll(int delta);

    // Hundredths with 2 decimals, mAs with 1; "-" for a negative value.
    static QString DensToStr(int value);
    static QString mAsToStr(double value);

protected:
    int GraphH() const { return m_graphH; }
    void SetGraphH(int height) { m_graphH = height; }
    // Rebuilds the charts (hourglass meanwhile) when there are none.
    void ensureGraphs();

    // ---- What the module says about its data.
    virtual bool HasData() const = 0;
    virtual int SlotCount() const = 0;
    virtual double SlotDate(int index) const = 0;
    // The texts of a column head, side by side, each reading upwards.
    virtual QStringList HeadLines(int index) const;
    virtual int GraphCount() const = 0;
    // Title of chart k when made; its scale and lines beyond the standard.
    virtual QString ChartTitle(int k) const = 0;
    virtual void ShapeChart(int, TDateChart &) const {}
    // Target, limits (and title) of chart k for the bound data; left as
    // cleared while the data has no reference values.
    virtual void SetupChart(int k, TDateChart &chart) const = 0;
    // The sample of chart k for slot index; none when not measured.
    virtual std::optional<double> ChartSample(int k, int index) const = 0;

    void HeadWinPaint(TQlCanvas &canvas, const QRect &rect) override;

private:
    int m_colWidth = 25;
    int m_rowHeight = 20;
    int m_graphH = 100;
    int m_axisWidth = 40;
    bool m_lockScroll = false;
    std::vector<std::unique_ptr<TDateChart>> m_graphs;
    std::vector<QImage> m_bitmaps;
    QDate m_currentDate = QDate(1900, 1, 1);
};

// ---- The month overview of daily tests of both mammography modules: one
// column per slot, value rows tinted by the tolerance verdicts, two rows of
// exposure correction and a date chart per quantity under them, cut so
// that each chart's slot i lies in the middle of column i. Read-only; over
// an exceeded cell the pointer turns into the help cursor and a click asks
// for help topic 20033.
//
// A module says what the rows and charts hold (the pure virtuals); the
// layout, the drawing, the scrolling and the hit test live here.
class QL_MAMMO_EXPORT TQlMammoDailyGrid : public TQlMammoGrid
{
    Q_OBJECT
public:
    static constexpr int ChartCount = 7;
    static constexpr int HelpTopic = 20033;

    using TTextFn = QString (*)(int32_t id);
    // gapRows: empty rows between the value rows and the first chart; text:
    // the module's texts by number.
    TQlMammoDailyGrid(int gapRows, TTextFn text, QWidget *parent = nullptr);
    ~TQlMammoDailyGrid() override;

    void SetDailyGraphH(int height) { SetGraphH(height); }
    int DailyGraphH() const { return GraphH(); }
    int RowCount() const { return m_rowCount; }
    // Top of chart 0, the line between the two correction rows and the top
    // of chart 1, in grid coordinates.
    int FirstGraphTop() const { return m_firstGraphTop; }
    int KorrTop() const { return m_korrTop; }
    int GraphsTop() const { return m_graphsTop; }
    // Top of chart k (0..6) in grid coordinates.
    int ChartTop(int k) const;

    // The row-title column's least width.
    static constexpr int TitleMinWidth = 120;

    void RecalcBounds() override;
    // Grid coordinates (window position + H, V): a cell whose verdict is 1.
    bool IsTolOver(int x, int y) const;

    // Text and verdict (-1 none, 0 inside, 1 outside) of value row `row` of
    // slot `index`.
    virtual QString CellText(int row, int index) const = 0;
    virtual int CellCheck(int row, int index) const = 0;

    // Called with the topic number when an exceeded cell is clicked; the
    // main window opens its help there.
    std::function<void(int)> OnHelp;

protected:
    // The number of value rows for the bound data.
    virtual int ComputeRowCount() const = 0;
    // Caption of value row `row` (empty: none).
    virtual QString RowCaption(int row) const = 0;
    // Proposed correction (at or below -30000: none) and the stored step.
    virtual int KorrVorschlag(int index) const = 0;
    virtual int KorrStufe(int index) const = 0;
    // The captions of the two correction rows (texts 509 and 510).
    virtual QString KorrCaption(bool proposal) const;
    // The caption beside chart k.
    virtual QString ChartCaption(int k) const = 0;
    // How many charts are drawn (from chart 0 on).
    virtual int DrawnCharts() const { return int(Bitmaps().size()); }

    int GraphCount() const override { return ChartCount; }
    // The seven titles of QlMammoDailyChartTitle.
    QString ChartTitle(int k) const override;
    void ShapeChart(int k, TDateChart &chart) const override;
    void ColWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
    void DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
    void DataWinMouseMove(const QPoint &pos) override;
    void DataWinClick(const QPoint &pos) override;

private:
    // Widens the row-title column (never below its first width) so that
    // every row's title fits.
    void FitTitleColumn();

    TTextFn m_text;
    int m_gapRows = 1;
    int m_rowCount = 0;
    int m_firstGraphTop = 0;
    int m_korrTop = 0;
    int m_graphsTop = 0;
};

// ---- The year overview of weekly tests of both mammography modules: one
// column per test headed by its calendar week and date, sections of value
// rows under a heading each, and date charts under a heading line each.
// Built like the daily overview, without tolerance tints or mouse handling.
// The module lays the sections and charts out and says what they hold.
class QL_MAMMO_EXPORT TQlMammoWeeklyGrid : public TQlMammoGrid
{
    Q_OBJECT
public:
    // cornerWidth: width of the corner and the caption column.
    explicit TQlMammoWeeklyGrid(int cornerWidth, QWidget *parent = nullptr);
    ~TQlMammoWeeklyGrid() override;

    void SetWeeklyGraphH(int height) { SetGraphH(height); }
    int WeeklyGraphH() const { return GraphH(); }

    void RecalcBounds() override;

    // Cell text of row `row` (1-based below the heading) of section
    // `section`, for test `index`.
    virtual QString CellText(int section, int row, int index) const = 0;
    // The fixed captions the grid paints: section headings, row captions,
    // chart titles and headings (what a reader of the window sees).
    Q_INVOKABLE QStringList Captions() const;

    // ---- Layout (grid coordinates), set by the module's Layout().
    virtual int Sections() const = 0;
    virtual int SectionTop(int section) const = 0;
    virtual int SectionRows(int section) const = 0;
    virtual int Charts() const = 0;
    // Top of chart k's heading line and of its plot.
    virtual int ChartCaptionTop(int k) const = 0;
    virtual int ChartTop(int k) const = 0;

protected:
    virtual int SlotWeek(int index) const = 0;
    // Lays out sections and charts for the current row height and chart
    // height; answers the vertical scroll range.
    virtual int Layout() = 0;
    virtual QString SectionHeading(int section) const = 0;
    virtual QString RowCaption(int section, int row) const = 0;
    virtual QString ChartHeading(int k) const = 0;

    QStringList HeadLines(int index) const override;
    int GraphCount() const override { return Charts(); }
    void ColWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
    void DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
};

// ---- A module's month or year grid (Grid) bound to the collection D it
// shows, which it does not own. SetData shows another one, or none, at once.
template <class Grid, class D>
class TQlMammoGridOf : public Grid
{
public:
    using Grid::Grid;

    void SetData(D *data)
    {
        m_data = data;
        this->RecalcBounds();
    }
    D *Data() const { return m_data; }

protected:
    bool HasData() const override { return m_data; }

    D *m_data = nullptr;
};

#endif
