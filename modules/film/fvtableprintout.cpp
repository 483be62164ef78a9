// SPDX-License-Identifier: LicenseRef-Proprietary
#include "fvtableprintout.h"

#include "fvfeatures.h"
#include "fvprocs.h"
#include "korveltglobals.h"
#include "qldataset.h"
#include "qlhostapp.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QHash>
#include <QLocale>

#include <cmath>

namespace Korv {

namespace {

constexpr double FirstColumnWidth = 66;
constexpr double ValueColumnWidth = 8.5;
constexpr double TableTop = 15;
constexpr double TitleHeight = 25;
constexpr double RowAdvance = 3.3;

bool isStepTable(uint8_t type)
{
    return type == 1 || type == 7;
}

bool isFeatureTable(uint8_t type)
{
    return type == 2 || type == 4 || type == 6;
}

} // namespace

// ---------------------------------------------------------------------------
// TPageEntry

TPageEntry::TPageEntry() : Act(std::make_unique<TFVAct>())
{
}

TPageEntry::~TPageEntry()
{
    Act.reset();
    Nom.reset();
    Comb.reset();
}

// ---------------------------------------------------------------------------
// TFVTablePrintout

TFVTablePrintout::TFVTablePrintout(const QString &dbName)
    : m_nav(std::make_unique<TFVNav>(dbName)),
      m_titleFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.0, 400)),
      m_normalFont(TQlMetCanvas::MetFont(QStringLiteral("Arial"), 3.0, 400))
{
}

TFVTablePrintout::~TFVTablePrintout()
{
    TFVNav::FreeRangeList(m_cList);
}

int TFVTablePrintout::RowsPerPageOf(uint8_t tableType)
{
    return (tableType == 1 || tableType == 5 || tableType == 7) ? 39 : 66;
}

void TFVTablePrintout::GenerateCList()
{
    TFVNav::FreeRangeList(m_cList);
    m_cList = m_nav->GetCombRange(GroupID, Comb1ID, Comb2ID);
    m_haveCList = true;
}

void TFVTablePrintout::AddEntry(std::unique_ptr<TPageEntry> entry, int &page, int &line)
{
    entry->SetPageNo(page);
    m_entries.push_back(std::move(entry));
    if (++line == RowsPerPage) {
        line = 0;
        ++page;
    }
}

int TFVTablePrintout::CalcPageCount()
{
    int page = 1;
    int line = 0;
    m_entries.clear();
    if (!m_haveCList)
        return 1;
    // Whole days: the "to" day counts up to its end.
    const double fromDay = std::floor(FromDate);
    const double toDayEnd = std::floor(ToDate) + 1;
    // Rows without a reference-value set share an empty one.
    const auto noNom = std::make_shared<TFVNom>();
    for (const TFVDataRecord *record : m_cList) {
        // One copy of the configuration for all its rows.
        auto combCopy = std::make_shared<TFVComb>();
        combCopy->Assign(*static_cast<const TFVComb *>(record));
        auto newEntry = [&combCopy, &noNom] {
            auto entry = std::make_unique<TPageEntry>();
            entry->Comb = combCopy;
            entry->Nom = noNom;
            return entry;
        };
        switch (TableType) {
        case 1:
        case 2:
            AddEntry(newEntry(), page, line);
            break;
        case 4:
        case 6:
        case 7: {
            QlQuery query(m_nav->dbName());
            if (TableType == 4)
                query.setSql(QStringLiteral("select * from fvnom where ndeleted=0 and nfkcid=:cid: and ndate>=:fdate: "
                                            "and ndate<:tdate: order by ndate"));
            else if (TableType == 6)
                query.setSql(QStringLiteral("select * from fvact where adeleted=0 and afkcid=:cid: and "
                                            "adate>=:fdate: and adate<:tdate: and afknid in (select nid from fvnom) "
                                            "order by afknid, adate"));
            else
                query.setSql(QStringLiteral("select * from fvact where adeleted=0 and afkcid=:cid: and "
                                            "adate>=:fdate: and adate<:tdate: order by afknid, adate"));
            query.setParam(QStringLiteral("cid"), record->ID());
            query.setParam(QStringLiteral("fdate"), fromDay);
            query.setParam(QStringLiteral("tdate"), toDayEnd);
            query.open();
            // The measurements come by reference-value set: each set is read
            // once, with the others of the range, and shared by its rows.
            QHash<int32_t, std::shared_ptr<TFVNom>> noms;
            if (TableType == 6) {
                QlQuery nomQuery(m_nav->dbName());
                nomQuery.setSql(QStringLiteral("select * from fvnom where nid in (select afknid from fvact where "
                                               "adeleted=0 and afkcid=:cid: and adate>=:fdate: and adate<:tdate:)"));
                nomQuery.setParam(QStringLiteral("cid"), record->ID());
                nomQuery.setParam(QStringLiteral("fdate"), fromDay);
                nomQuery.setParam(QStringLiteral("tdate"), toDayEnd);
                nomQuery.open();
                for (nomQuery.first(); !nomQuery.eof(); nomQuery.next()) {
                    auto nom = std::make_shared<TFVNom>();
                    nom->ReadFields(nomQuery);
                    noms.insert(nom->ID(), nom);
                }
            }
            for (query.first(); !query.eof(); query.next()) {
                auto entry = newEntry();
                if (TableType == 4) {
                    entry->Nom = std::make_shared<TFVNom>();
                    entry->Nom->ReadFields(query);
                } else if (TableType == 6) {
                    entry->Act->ReadFields(query);
                    entry->Nom = noms.value(entry->Act->ParentID());
                } else {
                    entry->Act->ReadFields(query);
                }
                AddEntry(std::move(entry), page, line);
            }
            query.close();
            break;
        }
        default:
            // Types 3 and 5 have no rows.
            break;
        }
    }
    // A last page that was filled exactly needs no empty page after it.
    if (line == 0 && page > 1)
        --page;
    return page;
}

double TFVTablePrintout::AddToList(QList<TFVTableColumn> &list, const QString &text, double left, double width)
{
    list.append(TFVTableColumn{text, left, width});
    return left + width;
}

void TFVTablePrintout::PrintPage(TQlMetCanvas &canvas, int pageNo, int pageCount)
{
    m_rowHeight = 3.2;
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.25);
    canvas.SetFont(m_normalFont);
    FVPrintPageHead(canvas, FVPrintDatedTitle(InstName, Today), GetText(QStringLiteral("page")), pageNo, pageCount);
    FVPrintFooter(canvas);
    if (isStepTable(TableType) || isFeatureTable(TableType))
        PrintTable(canvas, pageNo);
}

QString TFVTablePrintout::FirstCell(const TPageEntry &entry) const
{
    switch (TableType) {
    case 4:
        return entry.Nom->DisplayName() + QStringLiteral("  (") + entry.Comb->DisplayName() + QStringLiteral(")");
    case 6:
    case 7:
        return entry.Act->DisplayName() + QStringLiteral("  (") + entry.Comb->DisplayName() + QStringLiteral(")");
    default:
        return entry.Comb->DisplayName();
    }
}

void TFVTablePrintout::PrintTable(TQlMetCanvas &canvas, int pageNo)
{
    m_headerColumns.clear();
    double left = AddToList(m_headerColumns, QString(), 0, FirstColumnWidth);
    if (isStepTable(TableType)) {
        for (int n = 1; n <= 21; ++n)
            left = AddToList(m_headerColumns, GetText(QStringLiteral("stufe")) + QStringLiteral(" ") + QString::number(n),
                             left, ValueColumnWidth);
    } else {
        for (int k = 1; k <= 9; ++k)
            left = AddToList(m_headerColumns, GetText(QStringLiteral("feat%1short").arg(k)), left, ValueColumnWidth);
    }

    double y = TableTop;
    for (const TFVTableColumn &column : m_headerColumns) {
        const double right = column.Left + column.Width;
        canvas.MetLine(right, y, right, y + TitleHeight);
        if (!column.Text.isEmpty())
            // Written upwards: the line box lies right of its origin.
            canvas.Target().drawText(canvas.ToDevice(column.Left + column.Width / 2 - 1.25, y + TitleHeight - 1),
                                     column.Text, m_titleFont, canvas.TextColor(), 90);
    }
    canvas.SetFont(m_normalFont);
    y += TitleHeight;

    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    size_t i = 0;
    while (i < m_entries.size() && m_entries[i]->PageNo < pageNo)
        ++i;
    m_rowColumns.clear();
    for (; i < m_entries.size() && m_entries[i]->PageNo == pageNo; ++i) {
        FillRow(*m_entries[i]);
        PrintRow(canvas, y);
    }
    // Without a row on the page the rule closes the column titles.
    const QList<TFVTableColumn> &last = m_rowColumns.isEmpty() ? m_headerColumns : m_rowColumns;
    canvas.MetLine(0, y, last.last().Left + last.last().Width, y);
}

void TFVTablePrintout::FillRow(const TPageEntry &entry)
{
    m_rowColumns.clear();
    double left = AddToList(m_rowColumns, FirstCell(entry), 0, FirstColumnWidth);
    if (isStepTable(TableType)) {
        const TFVSteps &steps = TableType == 1 ? static_cast<const TFVSteps &>(entry.Comb->Compar())
                                               : static_cast<const TFVSteps &>(entry.Act->Steps());
        for (int n = 1; n <= 21; ++n)
            left = AddToList(m_rowColumns, DensToEmptyStr(steps.GetSteps(n)), left, ValueColumnWidth);
        return;
    }
    TFVFeatures features;
    if (TableType == 2) {
        TFVFixedSteps fixed;
        CalcFSteps(entry.Comb->Compar(), fixed);
        CalcFeatures(entry.Comb->Compar(), fixed, entry.Comb->FilmKind(), features);
        for (int k = 1; k <= 9; ++k)
            left = AddToList(m_rowColumns, DensToEmptyStr(features.GetFeatures(k)), left, ValueColumnWidth);
    } else if (TableType == 4) {
        // A reference-value set has no strip of its own: its features are
        // the target values it stores (feature k at index k - 1).
        for (int k = 1; k <= 9; ++k)
            left = AddToList(m_rowColumns, DensToEmptyStr(entry.Nom->Target().GetFeatures(k - 1)), left,
                             ValueColumnWidth);
    } else {
        CalcFeatures(entry.Act->Steps(), entry.Nom->FixedSteps(), entry.Comb->FilmKind(), features);
        for (int k = 1; k <= 9; ++k)
            left = AddToList(m_rowColumns, DensToEmptyStr(features.GetFeatures(k)), left, ValueColumnWidth);
    }
}

void TFVTablePrintout::PrintRow(TQlMetCanvas &canvas, double &y)
{
    canvas.SetFont(m_normalFont);
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    const TFVTableColumn &lastColumn = m_rowColumns.last();
    canvas.MetLine(0, y, lastColumn.Left + lastColumn.Width, y);
    for (int c = 0; c < m_rowColumns.size(); ++c) {
        const TFVTableColumn &column = m_rowColumns[c];
        const double right = column.Left + column.Width;
        // A long row label is cut with an ellipsis at its column's line
        // rather than written over the values beside it.
        if (c == 0) {
            canvas.MetText(0, y + 0.05, canvas.MetElided(column.Text, column.Width - 1));
        } else {
            canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
            canvas.MetText(right - 1, y + 0.05, column.Text);
        }
        canvas.MetLine(right, y, right, y + m_rowHeight);
    }
    y += RowAdvance;
}

} // namespace Korv
