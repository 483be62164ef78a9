// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVMONTHPRINTOUT_H
#define QL_FVMONTHPRINTOUT_H

#include "datechart.h"
#include "fvnav.h"
#include "fvprintout.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QVector>
#include <QString>

#include <cstdint>
#include <memory>

class TQlMetCanvas;

namespace Korv {

class TFVComb;
class TFVNom;

// One measurement day of the monthly form's check band: the check-mark bits
// of the day's first measurement (bit 0..4 = rows 1..5) and its temperature,
// averaged over further readings of the day when they are added.
class TActMark
{
public:
    TActMark(double date, int32_t value) : m_date(date), m_value(value) {}

    void SetDate(double date) { m_date = date; }
    void SetTemp(double temp) { m_temp = temp; }
    void SetValue(int32_t value) { m_value = value; }
    // Further readings of the day, kept in hundredths of a degree.
    void AddTemp(double temp);
    double Date() const { return m_date; }
    int32_t Value() const { return m_value; }
    // The first reading alone, or the mean of all readings of the day.
    double GetTemp() const;

private:
    double m_date;
    int32_t m_value;
    double m_temp = -1.0;
    QList<int> m_extra;
};

// What the month and the trend printouts share: their database and
// navigator, and the configurations of the range chosen (GroupID, Comb1ID
// to Comb2ID), read by ReadCombRange and freed with the printout.
class TFVCombRangePrintout
{
public:
    TFVCombRangePrintout(const TFVCombRangePrintout &) = delete;
    TFVCombRangePrintout &operator=(const TFVCombRangePrintout &) = delete;

    int32_t GroupID = -1;
    int32_t Comb1ID = -1;
    int32_t Comb2ID = -1;

    // The ids of the configurations read, in their order.
    QList<int32_t> CombIDs() const;

protected:
    explicit TFVCombRangePrintout(const QString &dbName);
    ~TFVCombRangePrintout();
    void ReadCombRange();

    QString m_dbName;
    TFVNav m_nav;
    TFVRecordList m_combs;
    bool m_hasList = false;
};

// The month of month (year and month count): its first day 00:00 and the
// last millisecond of its last day, as day numbers.
void FVMonthBounds(const QDate &month, double &start, double &end);

// The scale type a chart takes from the limits switched on.
TDCScaleType FVScaleTypeOf(TChartLimits limits);

// Sets target, limits and scale of chart from feature featNo (1..9) of the
// reference set: a negative tolerance gives no limit on its side.
void FVSetChartLimits(TDateChart &chart, const TFVNom &nom, int featNo);

// What a chart of a page showed, kept for checking a page without reading
// its pixels.
struct TFVDrawnChart
{
    int slot = 0;            // feature band (monthly form) or chart position (trend)
    int featNo = 0;          // 1..9
    int32_t nomId = -1;
    QString title;
    double target = 0;
    double upper = 0;
    double lower = 0;
    TChartLimits limits;
    TDCScaleType scaleType = dcsMaxValues;
    QList<QPair<double, double>> samples;   // day number, value
    double left = 0;          // chart extent in millimetres of the printable area
    double right = 0;
};

// One check-band mark as drawn.
struct TFVDrawnMark
{
    int32_t nomId = -1;
    double date = 0;
    double temp = -1;
    int32_t value = 0;
    double x = 0;             // millimetres of the printable area
};

// The monthly form: per configuration and month a landscape chart sheet
// (left column with the configuration's data, three feature bands and the
// check band of the measurement days), optionally each followed by a text
// sheet with the month's measurements as a table.
class TFVMonthPrintout : public TFVCombRangePrintout
{
public:
    explicit TFVMonthPrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TFVMonthPrintout();

    QDate StartMonth = QDate::currentDate();
    int Months = 1;                // at least 1
    int Features[3] = {1, 3, 4};   // feature numbers 1..9
    bool Averaged = true;
    bool TextSheet = true;

    // The configuration list from the inputs above.
    void BuildCombList();

    // Measurement rows on one text sheet; a month with more continues on
    // further text sheets.
    static constexpr int TextRowsPerSheet = 55;

    // Configurations x months, each a chart sheet followed (with text
    // sheets) by as many text sheets as its measurements fill, at least one.
    // The pages printed afterwards are those of the last count.
    int PageCount() const;
    void PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount);

    // The charts and marks of the page drawn last.
    QList<TFVDrawnChart> DrawnCharts;
    QList<TFVDrawnMark> DrawnMarks;

private:
    struct Page
    {
        int comb = 0;    // index in the configuration list
        int month = 0;   // 0 .. Months-1
        int sheet = 0;   // 0: the chart sheet; k >= 1: the k-th text sheet
    };
    QList<Page> Pages() const;
    // The measurements of a configuration in each of the months from
    // StartMonth on.
    QVector<int> MeasurementCounts(int32_t combId, int months) const;
    mutable QList<Page> m_pages;   // of the last count
    mutable bool m_pagesCounted = false;
    void DrawFrame(TQlMetCanvas &canvas, bool chartSheet);
    void DrawInstName(TQlMetCanvas &canvas, const QString &text, double y);
    void DrawLeftValues(TQlMetCanvas &canvas, const TFVComb &comb);
    void DrawCharts(TQlMetCanvas &canvas, const TFVComb &comb);
    void DrawTable(TQlMetCanvas &canvas, const TFVComb &comb, int sheet);
    void VerticalText(TQlMetCanvas &canvas, double x, double y, const QString &text, bool centred);

    double m_monthStart = 0;
    double m_monthEnd = 0;
    // Reference values of the left column: those of the last chart drawn.
    QString m_emulsion;
    double m_expire = -1;
    double m_devTemp = -1;
    QFont m_vertical;
    QFont m_normal;
    QFont m_label;
    QFont m_title;
};

} // namespace Korv

#endif
