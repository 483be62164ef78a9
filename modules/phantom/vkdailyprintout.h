// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_VKDAILYPRINTOUT_H
#define QL_VKDAILYPRINTOUT_H

#include "vknav.h"
#include "vkprintout.h"
#include "vkreportdata.h"
#include "vktestrecords.h"

#include <QDate>
#include <QFont>
#include <QStringList>

#include <array>
#include <memory>

class TQlMetCanvas;
class TDateChart;

namespace Varm {

// The charts of the monthly sheet, in this order.
enum TVKDailyChart { dcOD, dcmAs, dcDmin, dcD21, dcFeat1, dcFeat2, dcFeat3, dcChartCount };

// The feature numbers and text numbers of the feature set actFeat (0..3);
// features 0 where the set has none.
struct TVKFeatureSet
{
    int Features[3];
    int Texts[3];
};
TVKFeatureSet VKFeatureSetOf(int actFeat);

// The monthly sheet of daily tests ("Formblatt Tägliche Überprüfung"): per
// unit of the range one landscape main page with the table of the month's
// values and the OD and mAs charts, optionally an artefact page and two (or,
// with feature set 3, three) chart pages. Drawn in millimetres on any
// TQlMetCanvas; the form below shows it in the preview.
class TVKDailyPrintout
{
public:
    explicit TVKDailyPrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TVKDailyPrintout();
    TVKDailyPrintout(const TVKDailyPrintout &) = delete;
    TVKDailyPrintout &operator=(const TVKDailyPrintout &) = delete;

    int32_t GroupID = -1;
    int32_t Mammo1ID = -1;   // first and last unit, in either order
    int32_t Mammo2ID = -1;
    QDate Month;             // any day of the month
    bool ArtefactPage = false;
    bool ChartPages = false;
    bool ColouredCharts = true;

    // The month bounds from Month and the unit list of the range.
    void GenerateMList();
    QList<int32_t> UnitIDs() const;
    int ActFeat() const { return m_actFeat; }
    int PagesPerUnit() const;
    // 0 before GenerateMList.
    int PageCount() const;
    void PrintPage(TQlMetCanvas &canvas, int pageNo);

    // Loads the month of unit (when it is not the one loaded last).
    void FillDailyMonth(const TVKMammo &unit);
    const TVKDailyMonth &MonthData() const { return m_month; }
    const TVKNom &Nom() const { return m_nom; }
    QString ArtefactText(int day) const;
    // The correction step the day's test holds (the later test of a day);
    // false for a day without a test or whose test holds none.
    bool KorrStufe(int day, int &step) const;
    TDateChart &Chart(int index) { return *m_charts[size_t(index)]; }
    double FirstDay() const { return m_firstDay; }
    double LastDay() const { return m_lastDay; }

private:
    void DrawHeader(TQlMetCanvas &canvas, TVKMammo &unit);
    void DrawMainPage(TQlMetCanvas &canvas, const TVKMammo &unit);
    void DrawChartPage(TQlMetCanvas &canvas, int chartPage);
    void DrawArtefactPage(TQlMetCanvas &canvas);
    void DrawDayTable(TQlMetCanvas &canvas, int rows);
    void DrawChart(TQlMetCanvas &canvas, int index, double top, double bottom);
    void SetFonts(TQlMetCanvas &canvas);

    QString m_dbName;
    TVKNav m_nav;
    TVKNom m_nom;
    TVKDailyMonth m_month;
    std::array<QString, 32> m_artefacts;
    std::array<int, 32> m_korrStufen{};
    std::array<std::unique_ptr<TDateChart>, dcChartCount> m_charts;
    TVKRecordList m_units;
    bool m_hasList = false;
    int32_t m_loadedId = -1;
    int m_actFeat = 0;
    double m_firstDay = 0;
    double m_lastDay = 0;
    double m_d = 0;   // width of a day column, mm
    QFont m_titleFont, m_bodyFont, m_boldFont, m_narrowFont, m_narrowBoldFont;
};

} // namespace Varm

#endif
