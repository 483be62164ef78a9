// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOGRIDS_H
#define QL_MAMMOGRIDS_H

#include "qlmammo_export.h"

#include "mammogriddata.h"
#include "overviewgrid.h"

#include <QDate>
#include <QImage>

#include <functional>
#include <memory>
#include <vector>

class TQlCanvas;
class TDateChart;

// ---- What the month and the year overview share: column width, row
// height and chart height, the charts (made and filled lazily, one bitmap
// each), the column heads and the current day with the scroll that brings
// it into view. What the slots, cells and charts hold comes from the
// grid's data (mammogriddata.h).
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

protected:
    int GraphH() const { return m_graphH; }
    void SetGraphH(int height) { m_graphH = height; }
    // Rebuilds the charts (hourglass meanwhile) when there are none.
    void ensureGraphs();

    // What the grid shows.
    virtual const TQlMammoChartData &ChartData() const = 0;
    bool HasData() const { return ChartData().HasData(); }
    int SlotCount() const { return ChartData().SlotCount(); }
    double SlotDate(int index) const { return ChartData().SlotDate(index); }
    // The texts of a column head, side by side, each reading upwards.
    virtual QStringList HeadLines(int index) const;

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
// Its data (TQlMammoDailyData) says what the rows and charts hold; the
// layout, the drawing, the scrolling and the hit test live here.
class QL_MAMMO_EXPORT TQlMammoDailyGrid : public TQlMammoGrid
{
    Q_OBJECT
public:
    using TGridData = TQlMammoDailyData;
    static constexpr int HelpTopic = 20033;

    // gapRows: empty rows between the value rows and the first chart.
    explicit TQlMammoDailyGrid(int gapRows, QWidget *parent = nullptr);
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

    // Called with the topic number when an exceeded cell is clicked; the
    // main window opens its help there.
    std::function<void(int)> OnHelp;

protected:
    virtual TQlMammoDailyData &GridData() const = 0;
    const TQlMammoChartData &ChartData() const override { return GridData(); }

    void ColWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
    void DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
    void DataWinMouseMove(const QPoint &pos) override;
    void DataWinClick(const QPoint &pos) override;

private:
    // Widens the row-title column (never below its first width) so that
    // every row's title fits.
    void FitTitleColumn();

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
// Its data (TQlMammoWeeklyData) lays the sections and charts out and says
// what they hold.
class QL_MAMMO_EXPORT TQlMammoWeeklyGrid : public TQlMammoGrid
{
    Q_OBJECT
public:
    using TGridData = TQlMammoWeeklyData;

    // cornerWidth: width of the corner and the caption column.
    explicit TQlMammoWeeklyGrid(int cornerWidth, QWidget *parent = nullptr);
    ~TQlMammoWeeklyGrid() override;

    void SetWeeklyGraphH(int height) { SetGraphH(height); }
    int WeeklyGraphH() const { return GraphH(); }

    void RecalcBounds() override;

    // The fixed captions the grid paints: section headings, row captions,
    // chart titles and headings (what a reader of the window sees).
    Q_INVOKABLE QStringList Captions() const { return GridData().Captions(); }

    // Layout (grid coordinates) as the data laid it out.
    int SectionTop(int section) const { return GridData().SectionTop(section); }
    int ChartCaptionTop(int k) const { return GridData().ChartCaptionTop(k); }
    int ChartTop(int k) const { return GridData().ChartTop(k); }

protected:
    virtual TQlMammoWeeklyData &GridData() const = 0;
    const TQlMammoChartData &ChartData() const override { return GridData(); }

    QStringList HeadLines(int index) const override;
    void ColWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
    void DataWinPaint(TQlCanvas &canvas, const QRect &rect, const TQlGridBlit &blit) override;
};

// ---- A module's month or year grid (Grid) showing its data M (a
// TQlMammoDataOf of Grid's kind of data), bound to the collection it shows,
// which neither owns. SetData shows another one, or none, at once; the
// arguments of the constructor before the parent are Grid's.
template <class Grid, class M>
class TQlMammoGridOf : public Grid
{
public:
    using TData = typename M::TData;

    template <class... A>
    explicit TQlMammoGridOf(QWidget *parent, A... args) : Grid(args..., parent)
    {
        this->RecalcBounds();
    }

    void SetData(TData *data)
    {
        m_model->SetData(data);
        this->RecalcBounds();
    }
    TData *Data() const { return m_model->Data(); }
    // What the grid shows, as its data says it.
    M &Model() const { return *m_model; }

protected:
    typename Grid::TGridData &GridData() const override { return *m_model; }

private:
    const std::unique_ptr<M> m_model = std::make_unique<M>();
};

// ---- A module's overview frames: the month grid of its daily data M with
// GapRows empty rows above the first chart, and the year grid of its weekly
// data M with the caption column both modules draw 100 pixels wide.
template <class M, int GapRows>
class TQlMammoDailyFrame : public TQlMammoGridOf<TQlMammoDailyGrid, M>
{
public:
    explicit TQlMammoDailyFrame(QWidget *parent = nullptr) : TQlMammoGridOf<TQlMammoDailyGrid, M>(parent, GapRows) {}
};

template <class M>
class TQlMammoWeeklyFrame : public TQlMammoGridOf<TQlMammoWeeklyGrid, M>
{
public:
    explicit TQlMammoWeeklyFrame(QWidget *parent = nullptr) : TQlMammoGridOf<TQlMammoWeeklyGrid, M>(parent, 100) {}
};

#endif
