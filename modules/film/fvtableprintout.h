// SPDX-License-Identifier: LicenseRef-Proprietary
#ifndef QL_FVTABLEPRINTOUT_H
#define QL_FVTABLEPRINTOUT_H

#include "fvnav.h"
#include "fvprintout.h"
#include "fvrecords.h"

#include <QDate>
#include <QFont>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TQlMetCanvas;


namespace Korv {

// One printed row of the table printout: the configuration it belongs to
// and, by table type, a reference-value set and/or a measurement. The rows
// of one configuration share its record, and the measurements of one
// reference-value set share that set's record.
class TPageEntry
{
public:
    TPageEntry();
    ~TPageEntry();
    TPageEntry(const TPageEntry &) = delete;
    TPageEntry &operator=(const TPageEntry &) = delete;

    std::shared_ptr<TFVComb> Comb;
    std::shared_ptr<TFVNom> Nom;
    std::unique_ptr<TFVAct> Act;
    int PageNo = 0;
    void SetPageNo(int page) { PageNo = page; }
};

// A column of the table: title or cell text, left edge and width in mm.
struct TFVTableColumn
{
    QString Text;
    double Left = 0;
    double Width = 0;
};

// The table printout without its window: the rows of a range of
// configurations of one group, paginated into page entries, and the pages.
// Table types: 1 reference steps of the configurations, 2 features of the
// configurations' reference steps, 3 (hidden, prints no table), 4 target
// values of the reference-value sets, 5 (hidden, prints no table), 6
// features of the measurements, 7 step densities of the measurements.
class TFVTablePrintout
{
public:
    // A navigator on dbName of its own. Database failures are thrown.
    explicit TFVTablePrintout(const QString &dbName = QStringLiteral("QuilDB"));
    ~TFVTablePrintout();
    TFVTablePrintout(const TFVTablePrintout &) = delete;
    TFVTablePrintout &operator=(const TFVTablePrintout &) = delete;

    int32_t GroupID = -1;
    int32_t Comb1ID = -1;
    int32_t Comb2ID = -1;
    // Days (TDateTime); the whole "to" day counts.
    double FromDate = 0;
    double ToDate = 0;
    uint8_t TableType = 2;
    int RowsPerPage = 66;
    // The date printed in the header.
    QDate Today = QDate::currentDate();

    // 39 for the step tables (types 1, 5, 7, printed landscape), 66 else.
    static int RowsPerPageOf(uint8_t tableType);
    static bool IsLandscape(uint8_t tableType) { return RowsPerPageOf(tableType) == 39; }

    // The configurations of group GroupID from the first to the second
    // chosen one (either order), in the navigator's order.
    void GenerateCList();
    const TFVRecordList &CList() const { return m_cList; }

    // Builds the page entries and answers the page count: as many pages as
    // the rows fill, at least 1.
    int CalcPageCount();
    const std::vector<std::unique_ptr<TPageEntry>> &PageEntries() const { return m_entries; }

    // Header, footer and the page's part of the table, in millimetres of the
    // printable area.
    void PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount);

    // Appends a column and answers where the next one starts.
    static double AddToList(QList<TFVTableColumn> &list, const QString &text, double left, double width);

private:
    void AddEntry(std::unique_ptr<TPageEntry> entry, int &page, int &line);
    void PrintTable(TQlMetCanvas &canvas, int pageNo);
    void FillRow(const TPageEntry &entry);
    void PrintRow(TQlMetCanvas &canvas, double &y);
    QString FirstCell(const TPageEntry &entry) const;

    std::unique_ptr<TFVNav> m_nav;
    TFVRecordList m_cList;
    bool m_haveCList = false;
    std::vector<std::unique_ptr<TPageEntry>> m_entries;
    QList<TFVTableColumn> m_headerColumns;
    QList<TFVTableColumn> m_rowColumns;
    double m_rowHeight = 3.2;
    QFont m_titleFont;
    QFont m_normalFont;
};

} // namespace Korv

#endif
