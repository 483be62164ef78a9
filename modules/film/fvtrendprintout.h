// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVTRENDPRINTOUT_H
#define QL_FVTRENDPRINTOUT_H

#include "fvmonthprintout.h"

#include <QDate>
#include <QList>

#include <memory>
#include <vector>


namespace Korv {

// The reference-value sets of one configuration that have measurements in
// the printout's date range, in ascending id order.
class TNomPerComb
{
public:
    void Add(std::unique_ptr<TFVNom> nom);
    TFVNom *Item(int index) const;
    int Count() const { return int(m_noms.size()); }

private:
    std::vector<std::unique_ptr<TFVNom>> m_noms;
};

// One page of the trend-chart printout: configuration, reference set within
// it and the first selected feature the page shows.
struct TFVTrendPageEntry
{
    int comb = 0;
    int nom = 0;
    int firstFeature = 0;
};

// The trend-chart printout: per configuration of the range and reference
// set, the selected features as date charts against target and tolerance
// lines, stacked three to five to a page.
class TFVTrendPrintout : public TFVCombRangePrintout
{
public:
    explicit TFVTrendPrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TFVTrendPrintout();

    QDate FromDate = QDate::currentDate();
    QDate ToDate = QDate::currentDate();
    bool Features[9] = {};
    int ChartsPerPage = 3;   // 3..5
    bool Averaged = true;
    QDate Today = QDate::currentDate();

    // Configuration list, reference sets per configuration and pages.
    void GenerateLists();
    // The live reference sets of configuration :cid: that have a live
    // measurement on the days :fdate: to before :tdate:, by id: read by the
    // indexes, without reading the measurements themselves. "+ndeleted"
    // keeps SQLite from walking every live set of every configuration by
    // the sets' index instead of taking the few by their keys.
    static constexpr const char *NomsInRangeSql =
        "select * from fvnom where +ndeleted=0 and nid in (select afknid from fvact where adeleted=0 "
        "and afkcid=:cid: and adate>=:fdate: and adate<:tdate:) order by nid";
    const QList<TFVTrendPageEntry> &Pages() const { return m_pages; }
    const TNomPerComb *NomsOf(int comb) const;

    int PageCount();
    void PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount);

    // The charts drawn on the page drawn last.
    QList<TFVDrawnChart> DrawnCharts;

private:
    void FillCharts(int pageNo);
    int FeatureNo(int k) const;   // 1-based number of the (k+1)-th selected feature, 1 without

    std::vector<std::unique_ptr<TNomPerComb>> m_noms;
    QList<TFVTrendPageEntry> m_pages;
    std::vector<std::unique_ptr<TDateChart>> m_charts;
    QList<int> m_chartFeature;
    QList<int32_t> m_chartNom;
    QList<double> m_chartLastDay;   // the day of each chart's last reading
    int m_selected = 0;
    int m_filledPage = -1;
};

} // namespace Korv

#endif
