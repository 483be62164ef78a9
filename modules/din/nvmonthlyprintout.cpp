// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvmonthlyprintout.h"

#include "normeltglobals.h"
#include "nvprocs.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qltdatetime.h"

#include <algorithm>

namespace Norv {

// Appends the row as the last test of this page, so PrintPage lists the tests in the order
// GeneratePageItems meets their rows. The item owns the tests through unique_ptr: a reference from
// GetMonthly survives later appends, but not the next GeneratePageItems, which destroys the items.
void TMonthlyPageItem::AddMonthly(QlDataSet &row)
{
    auto monthly = std::make_unique<TNorvMonthly>();
    monthly->ReadFields(row);
    m_monthlies.push_back(std::move(monthly));
}

// ---------------------------------------------------------------------------
// TNorvMonthlyPrintout

TNorvMonthlyPrintout::TNorvMonthlyPrintout(const QString &dbName) : TNorvSheet(dbName)
{
    // The current year is only the default. Another year has to be set before CalcPageCount,
    // because the pages are built from the dates held at that moment.
    SetYear(QDate::currentDate().year());
}

TNorvMonthlyPrintout::~TNorvMonthlyPrintout() = default;

// The upper bound is the first day of the following year, not 31 December: 2024 gives 1 January
// 2024 and 1 January 2025. The page head takes its year from FromDate, so both dates should be
// changed together.
void TNorvMonthlyPrintout::SetYear(int year)
{
    FromDate = QlTDateTime::fromDate(QDate(year, 1, 1));
    ToDate = QlTDateTime::fromDate(QDate(year + 1, 1, 1));
}

// Turns the flat run of test rows into pages by comparing each row's reference id with that of the
// page being filled. Rows of one reference must therefore follow each other: ids 7, 7, 9 give two
// pages, whereas 7, 9, 7 would give three.
void TNorvMonthlyPrintout::GeneratePageItems()
{
    m_items.clear();
    TMonthlyPageItem *current = nullptr;
    ForEachTest(QStringLiteral("dimo"), QStringLiteral("dmo"), FromDate, ToDate,
                [&](const TQlDataRecord &unit, QlDataSet &row) {
                    // The null test comes first because there is no page to compare with on the
                    // first row. The comparison needs Nom to be filled by NewPageItem; otherwise
                    // each row would start a page of its own.
                    if (!current || row.fieldByName(QStringLiteral("dnid")).asInteger() != current->Nom.ID())
                        current = NewPageItem(m_items, unit, row);
                    current->AddMonthly(row);
                });
}

// Must run before PrintPage, which draws from the items built here and queries nothing itself.
// Each item is one page, so the item count is the page count.
int TNorvMonthlyPrintout::CalcPageCount()
{
    if (!HasMList())
        return 0;
    GeneratePageItems();
    return int(m_items.size());
}

// Page numbers start at 1, so page 1 is item 0; a number outside the built items draws nothing.
// From the head downwards, y carries the top of the next free row through the whole method.
void TNorvMonthlyPrintout::PrintPage(TQlMetCanvas &canvas, int pageNo)
{
    if (pageNo < 1 || pageNo > int(m_items.size()))
        return;
    const TMonthlyPageItem &item = *m_items[size_t(pageNo - 1)];
    const TNorvMammo &unit = item.Mammo;
    const TNorvNom &nom = item.Nom;

    // lh goes into DrawPageHead as 0 and is the line height of all table rows afterwards, so the
    // head must be drawn before anything in the table is placed.
    const Fonts fonts = StartPage(canvas);
    double lh = 0;
    double y = DrawPageHead(canvas, fonts, unit, GetLText(11902),
                            GetLText(11904) + QString::number(QlTDateTime::toDate(FromDate).year()),
                            {GetLText(11910) + unit.Pruefkoerper(), GetLText(11912) + unit.Densitometer(),
                             GetLText(11913) + unit.Dosimeter()},
                            9, lh);

    // Columns: date, visual and function check (the rest of the width),
    // density, dose, mAs.
    canvas.SetFont(fonts.heading);
    // Column i lies between b[i] and b[i + 1]. The borders are set from both edges inwards, and
    // the check column gets what is left: with a width of 180, a date column of 24, density 26 and
    // two number columns of 20, they are 0, 24, 114, 140, 160 and 180. The widths are measured in
    // the heading font, which must be set by then.
    double b[6];
    b[0] = 0;
    b[1] = b[0] + canvas.MetTextWidth(QStringLiteral(" 00.00.0000 "));
    b[5] = canvas.XSize();
    b[4] = b[5] - canvas.MetTextWidth(QStringLiteral(" 12345678 "));
    b[3] = b[4] - canvas.MetTextWidth(QStringLiteral(" 12345678 "));
    b[2] = b[3] - canvas.MetTextWidth(QStringLiteral(" ") + GetLText(11925) + QStringLiteral(" "));
    const QString heads[5] = {GetLText(11924), GetLText(11960), GetLText(11925), GetLText(11961),
                              QStringLiteral("mAs")};
    canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
    for (int i = 0; i < 5; ++i) {
        canvas.MetRect(b[i], y, b[i + 1], y + 2 * lh);
        // Half a line down centres a one-line heading in a box two lines high.
        canvas.MetText((b[i] + b[i + 1]) / 2.0, y + 0.5 * lh, heads[i]);
    }
    y += 2 * lh;
    canvas.SetFont(fonts.body);
    // A value wider than its cell ends with "…" 1 mm inside the cell.
    const auto right = [&](int column, double top, const QString &text) {
        // left() sets no alignment of its own, so right() has to switch back to left alignment
        // after each value.
        canvas.SetTextAlign(Qt::AlignRight | Qt::AlignTop);
        canvas.MetText(b[column + 1] - 1.0, top + 0.5, canvas.MetElided(text, b[column + 1] - b[column] - 2.0));
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    };
    const auto left = [&](int column, double top, const QString &text) {
        canvas.MetText(b[column] + 1.0, top + 0.5, canvas.MetElided(text, b[column + 1] - b[column] - 2.0));
    };
    const auto cells = [&](double top, double bottom) {
        for (int i = 0; i < 5; ++i)
            canvas.MetRect(b[i], top, b[i + 1], bottom);
    };
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    // Reference row.
    left(0, y, GetLText(11922));
    // A diagonal strikes out the cell, as a reference has no visual check result; the limit row
    // does the same for the check and for mAs.
    canvas.MetLine(b[1], y + lh, b[2], y);
    right(2, y, NorvPrnDens(nom.MoOD()));
    right(3, y, NorvPrnNumber(nom.MoDosis(), 1));
    right(4, y, NorvPrnNumber(nom.MomAs(), 1));
    cells(y, y + lh);
    // Limit row: the fixed limits of the standard.
    left(0, y + lh, GetLText(11923));
    canvas.MetLine(b[1], y + 2 * lh, b[2], y + lh);
    right(2, y + lh, NorvPrnLimit(0.35, 2));
    right(3, y + lh, QStringLiteral("± 10 %"));
    canvas.MetLine(b[4], y + 2 * lh, b[5], y + lh);
    cells(y + lh, y + 2 * lh);
    y += 2 * lh;
    // The thicker line parts the reference and limit rows from the tests. The pen goes back to
    // 0.15 before the loop, or the boxes of the tests would be drawn thick as well.
    canvas.SetPenWidth(0.35);
    canvas.MetLine(b[0], y, b[5], y);
    canvas.SetPenWidth(0.15);

    for (int i = 0; i < item.MonthlyCount(); ++i) {
        const TNorvMonthly &m = item.GetMonthly(i);
        canvas.SetTextAlign(Qt::AlignHCenter | Qt::AlignTop);
        canvas.MetText((b[0] + b[1]) / 2.0, y + 0.5, NorvPrnDate(m.Date()));
        canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
        left(1, y, GetLText(m.SichtFunktion() == 0 ? 11962 : 11963));
        right(2, y, NorvPrnDens(m.OD()));
        right(3, y, NorvPrnNumber(m.Dosis(), 1));
        right(4, y, NorvPrnNumber(m.mAs(), 1));
        double extra = 0;
        const QString remark = m.Bemerkung().trimmed();
        if (!remark.isEmpty()) {
            // The remark takes the lines it needs, but no more than leaves
            // the rows of the tests after it on the page: a remark that
            // does not fit ends with "…".
            const double rowsAfter = (item.MonthlyCount() - 1 - i) * lh;
            // The following tests are counted at one line each, without their remarks. With a page
            // height of 270, y at 200, lh 5 and three tests to come, 270 - 15 - 205 - 1 leaves 49.
            // The 1 is the gap added below the remark, and the lower bound of 0 prevents a
            // negative height on a full page.
            const double room = std::max(0.0, canvas.YSize() - rowsAfter - (y + lh) - 1.0);
            const double height =
                std::min(QlMetTextRectHeight(canvas, b[2] - 1.0 - (b[1] + 1.0), remark), room);
            // The box must have the width used to measure the height, or the lines would break
            // differently from what was measured.
            canvas.MetTextRect(b[1] + 1.0, y + lh, b[2] - 1.0, y + lh + height, remark);
            extra = height + 1.0;
        }
        // The frame waits until the remark's height is known: with lh 5 and a remark of 8, the row
        // is 5 + 8 + 1 = 14 high.
        cells(y, y + lh + extra);
        y += lh + extra;
    }
    canvas.CancelClip();
}

} // namespace Norv
