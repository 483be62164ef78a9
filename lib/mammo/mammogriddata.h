// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_MAMMOGRIDDATA_H
#define QL_MAMMOGRIDDATA_H

#include "qlmammo_export.h"

#include "mammotol.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class TDateChart;

// What the month and the year overview of both mammography modules show,
// apart from their windows: the slots (columns), the cell texts and
// verdicts, the captions, and what the date charts hold (target, limit
// lines, samples). The windows (mammogrids.h) lay this out and draw it.

// Target and limit lines of an overview chart: the target, and each side of
// tol (a module's value of tolerance index of table) that is a limit as a
// line, where the table's rule of that tolerance places it (the rule the
// cells' verdicts use, TQlTolTable::Overrun). Without tol (or with index -1)
// the chart has no limit lines and scales to its values.
QL_MAMMO_EXPORT void QlMammoLimitLines(TDateChart &chart, double target, const TQlTolTable &table, int index,
                                       const TQlTol *tol);
// The same for limits a tolerance gave around target (none: no limit lines).
QL_MAMMO_EXPORT void QlMammoLimitLines(TDateChart &chart, double target, const std::optional<TQlTolLimits> &limits);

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

// ---- The columns and the charts of an overview: each slot (column) is a
// test or an empty day; chart k has a point at x = slot + 1 for each slot
// that has a sample.
class QL_MAMMO_EXPORT TQlMammoChartData
{
public:
    virtual ~TQlMammoChartData();

    virtual bool HasData() const = 0;
    virtual int SlotCount() const = 0;
    virtual double SlotDate(int index) const = 0;

    virtual int ChartCount() const = 0;
    // Title of chart k when made; its scale and lines beyond the standard.
    virtual QString ChartTitle(int k) const = 0;
    virtual void ShapeChart(int, TDateChart &) const {}
    // Target, limits (and title) of chart k for the bound data; left as
    // cleared while the data has no reference values.
    virtual void SetupChart(int k, TDateChart &chart) const = 0;
    // The sample of chart k for slot index; none when not measured.
    virtual std::optional<double> ChartSample(int k, int index) const = 0;

    // Chart k as made for a bitmap of width x height (the standard chart of
    // the overviews, shaped and titled).
    std::unique_ptr<TDateChart> MakeChart(int k, int width, int height, int axisWidth,
                                          const QColor &background) const;
    // Fills chart k for the bound data: cleared, set up, one point per slot
    // with a sample, its x axis starting at 0, columns xStep apart.
    void FillChart(int k, TDateChart &chart, int xStep) const;

    // Hundredths with 2 decimals, mAs with 1; "-" for a negative value.
    static QString DensToStr(int value);
    static QString mAsToStr(double value);
};

// ---- The month overview of daily tests: value rows tinted by the
// tolerance verdicts, two rows of exposure correction and seven charts:
// OD, mAs, Dmin, Dmax and up to three features of the unit's feature
// choice, which shows its features in the value rows from
// `featureRow` on.
class QL_MAMMO_EXPORT TQlMammoDailyData : public TQlMammoChartData
{
public:
    static constexpr int Charts = 7;
    using TTextFn = QString (*)(int32_t id);

    // text: the module's texts by number.
    TQlMammoDailyData(TTextFn text, int featureRow);
    ~TQlMammoDailyData() override;

    // The number of value rows for the bound data: the fixed rows, and two
    // or (feature choice 3) three feature rows when a unit is bound.
    int RowCount() const;
    // Caption of value row `row` (empty: none).
    virtual QString RowCaption(int row) const;
    // Text and verdict (-1 none, 0 inside, 1 outside) of value row `row` of
    // slot `index`.
    virtual QString CellText(int row, int index) const = 0;
    virtual int CellCheck(int row, int index) const = 0;
    // Proposed correction (at or below -30000: none) and the stored step.
    virtual int KorrVorschlag(int index) const = 0;
    virtual int KorrStufe(int index) const = 0;
    // The text of the proposal row ("-" for none) or of the step row.
    QString KorrText(bool proposal, int index) const;
    // The captions of the two correction rows.
    QString KorrCaption(bool proposal) const;
    // The caption beside chart k.
    QString ChartCaption(int k) const;
    // How many charts are drawn (from chart 0 on).
    virtual int DrawnCharts() const { return Charts; }

    // The feature position shown in value row `row` under the unit's
    // feature choice; 0 for another row or without a choice.
    int RowFeature(int row) const;
    // The text number of the caption of a feature row; 0 for none.
    int FeatureCaption(int row) const;

    int ChartCount() const override { return Charts; }
    // The seven titles of QlMammoDailyChartTitle.
    QString ChartTitle(int k) const override;
    void ShapeChart(int k, TDateChart &chart) const override;

protected:
    // The bound unit's feature choice; -1 without a unit.
    virtual int ActFeat() const = 0;
    virtual bool HasUnit() const = 0;
    // The number of the value rows before the features.
    int FeatureRow() const { return m_featureRow; }
    QString Text(int32_t id) const { return m_text(id); }
    // Sets the title of feature chart k (4..6) by the feature choice.
    void SetFeatureChartTitle(int k, TDateChart &chart) const;

private:
    TTextFn m_text;
    int m_featureRow;
};

// ---- The year overview of weekly tests: sections of value rows under a
// heading each, and date charts under a heading line each, laid out for a
// row height and a chart height.
class QL_MAMMO_EXPORT TQlMammoWeeklyData : public TQlMammoChartData
{
public:
    ~TQlMammoWeeklyData() override;

    virtual int SlotWeek(int index) const = 0;
    // Cell text of row `row` (1-based below the heading) of section
    // `section`, for test `index`.
    virtual QString CellText(int section, int row, int index) const = 0;
    virtual int Sections() const = 0;
    virtual int SectionRows(int section) const = 0;
    virtual QString SectionHeading(int section) const = 0;
    virtual QString RowCaption(int section, int row) const = 0;
    virtual QString ChartHeading(int k) const = 0;
    // The fixed captions the grid paints: section headings, row captions,
    // chart titles and headings (what a reader of the window sees).
    QStringList Captions() const;

    // ---- Layout in grid coordinates: Layout() places sections and charts
    // for a row height and a chart height and answers the vertical scroll
    // range.
    virtual int Layout(int rowHeight, int graphHeight) = 0;
    virtual int SectionTop(int section) const = 0;
    // Top of chart k's heading line and of its plot.
    virtual int ChartCaptionTop(int k) const = 0;
    int ChartTop(int k) const { return ChartCaptionTop(k) + m_rowHeight; }

protected:
    // What the last Layout() was given.
    void SetLayoutSizes(int rowHeight, int graphHeight);
    int RowHeight() const { return m_rowHeight; }
    int GraphHeight() const { return m_graphHeight; }

private:
    int m_rowHeight = 20;
    int m_graphHeight = 100;
};

// ---- A module's overview data (Base) bound to the collection D it shows,
// which it does not own.
template <class Base, class D>
class TQlMammoDataOf : public Base
{
public:
    using TData = D;
    using Base::Base;

    void SetData(D *data) { m_data = data; }
    D *Data() const { return m_data; }
    bool HasData() const override { return m_data; }

protected:
    D *m_data = nullptr;
};

#endif
