// SPDX-License-Identifier: LicenseRef-Proprietary
#include "nvprintsheet.h"

#include "nvprocs.h"
#include "qldataset.h"
#include "qlmetcanvas.h"
#include "qlrangelist.h"
#include "qltdatetime.h"
#include "qldatetext.h"

#include <QLocale>

#include <algorithm>

namespace Norv {

namespace {

// text in at most maxLines lines of width mm: each line but the last ends at
// the last blank that lets it fit (inside a word only where no blank does),
// and the last line ends with "…" when text is left over.
QStringList FitLines(const TQlMetCanvas &canvas, const QString &text, double width, int maxLines)
{
    QStringList lines;
    QString rest = text;
    while (int(lines.size()) < maxLines - 1 && canvas.MetTextWidth(rest) > width) {
        qsizetype cut = 0;
        for (qsizetype i = rest.indexOf(u' '); i > 0; i = rest.indexOf(u' ', i + 1)) {
            if (canvas.MetTextWidth(rest.left(i)) > width)
                break;
            cut = i;
        }
        if (cut == 0) {
            cut = 1;
            while (cut < rest.size() && canvas.MetTextWidth(rest.left(cut + 1)) <= width)
                ++cut;
        }
        lines << rest.left(cut).trimmed();
        rest = rest.mid(cut).trimmed();
    }
    lines << canvas.MetElided(rest, width);
    return lines;
}

} // namespace

QString NorvPrnDens(int32_t hundredths)
{
    return DensToStr(hundredths);
}

QString NorvPrnNumber(double value, int decimals)
{
    if (value < 0)
        return QStringLiteral("-");
    return QLocale().toString(value, 'f', decimals);
}

QString NorvPrnDate(double day)
{
    return QlDayText(day);
}

QString NorvPrnLimit(double value, int decimals)
{
    return QStringLiteral("± ") + QLocale().toString(value, 'f', decimals);
}

TNorvSheet::TNorvSheet(const QString &dbName) : m_dbName(dbName), m_nav(dbName)
{
}

TNorvSheet::~TNorvSheet() = default;

void TNorvSheet::GenerateMList()
{
    m_units = QlRangeBelow(m_nav, dlGroup, GroupID, dlMammo, Mammo1ID, Mammo2ID);
    m_hasList = true;
}

QList<int32_t> TNorvSheet::UnitIDs() const
{
    return QlRecordIDs(m_units);
}

TNorvSheet::Fonts TNorvSheet::PageFonts()
{
    const QString arial = QStringLiteral("Arial");
    return {TQlMetCanvas::MetFont(arial, 4.0, 700), TQlMetCanvas::MetFont(arial, 3.0, 700),
            TQlMetCanvas::MetFont(arial, 3.0, 400), TQlMetCanvas::MetFont(arial, 2.5, 400)};
}

void TNorvSheet::ClipToPage(TQlMetCanvas &canvas)
{
    // The widest pen of the sheets draws 0,35 mm.
    constexpr double halfPen = 0.2;
    canvas.MetClip(-halfPen, -halfPen, canvas.XSize() + halfPen, canvas.YSize() + halfPen);
}

TNorvSheet::Fonts TNorvSheet::StartPage(TQlMetCanvas &canvas)
{
    ClipToPage(canvas);
    canvas.SetPenColor(Qt::black);
    canvas.SetPenWidth(0.15);
    canvas.SetBrushColor(QColor());
    canvas.SetTextColor(Qt::black);
    return PageFonts();
}

double TNorvSheet::DrawPageHead(TQlMetCanvas &canvas, const Fonts &fonts, const TNorvMammo &unit,
                                const QString &subtitle, const QString &firstLine, const QStringList &leftRows,
                                int minRows, double &lh) const
{
    const double w = canvas.XSize();
    const double c = canvas.XSize() / 2;
    canvas.SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
    canvas.SetFont(fonts.title);
    canvas.MetText(2.0, 1.0, GetLText(11900));
    canvas.SetFont(fonts.heading);
    canvas.MetText(2.0, 5.5, subtitle);
    canvas.SetFont(fonts.body);
    lh = canvas.MetTextHeight(QStringLiteral("Mg")) + 1.5;
    const double y = 11.0;
    const auto row = [&](int r) { return y + r * lh; };

    // The operator's lines come first: how many there are decides how far
    // down the frame reaches.
    QStringList operatorLines;
    QString lines = unit.Betreiber();
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString &line : lines.split(u'\n'))
        if (!line.trimmed().isEmpty())
            operatorLines << line;
    const int n = int(operatorLines.size());
    const int m = std::max(n + 6, minRows);

    // The left column ends 1 mm before the middle of the page, where the
    // operator's block begins. An entry wider than that goes on in the row
    // below when the layout leaves that row empty inside the frame (below
    // the unit, below the last exposure condition); otherwise, or when two
    // rows do not hold it, it ends with "…". The frame does not grow for it.
    struct Entry
    {
        int row;
        const QFont *font;
        QString text;
    };
    std::vector<Entry> left = {
        {0, &fonts.body, firstLine},
        {1, &fonts.body, GetLText(11905) + unit.Hersteller() + QStringLiteral(", ") + unit.Modell()},
        {3, &fonts.heading, GetLText(11906)},
        {4, &fonts.body, GetLText(11907) + unit.KV() + QStringLiteral(" kV")},
        {5, &fonts.body, GetLText(11908) + unit.Anodentarget() + GetLText(11909) + unit.Filter()},
    };
    for (int i = 0; i < leftRows.size(); ++i)
        left.push_back({6 + i, &fonts.body, leftRows[i]});
    const auto taken = [&left](int r) {
        return std::any_of(left.begin(), left.end(), [r](const Entry &e) { return e.row == r; });
    };
    const double leftEnd = c - 1.0;
    for (const Entry &e : left) {
        canvas.SetFont(*e.font);
        const int rows = e.row + 1 < m && !taken(e.row + 1) ? 2 : 1;
        const QStringList shown = FitLines(canvas, e.text, leftEnd - 2.0, rows);
        for (int i = 0; i < shown.size(); ++i)
            canvas.MetText(2.0, row(e.row + i), shown[i]);
    }

    // The right column ends 1 mm inside the frame; an entry wider than it
    // ends with "…".
    const auto text = [&canvas](double x, double top, double right, const QString &t) {
        canvas.MetText(x, top, canvas.MetElided(t, right - x));
    };
    const double rightEnd = w - 1.0;
    canvas.SetFont(fonts.heading);
    const QString betreiber = GetLText(11914);
    canvas.MetText(c, row(0), betreiber);
    const double indent = canvas.MetTextWidth(betreiber);
    canvas.SetFont(fonts.body);
    for (int i = 0; i < n; ++i)
        text(c + indent, row(i), rightEnd, operatorLines[i]);
    canvas.SetFont(fonts.heading);
    text(c, row(n + 1), rightEnd, GetLText(11915));
    canvas.SetFont(fonts.body);
    text(c, row(n + 2), rightEnd, GetLText(11916) + unit.Messfeldpos());
    text(c, row(n + 4), rightEnd, GetLText(11917) + unit.ASysKassette());
    text(c, row(n + 5), rightEnd, GetLText(11918) + unit.ASysFolie() + GetLText(11919) + unit.ASysFilm());

    canvas.SetBrushColor(QColor());
    canvas.MetRect(0, 0, w, y + m * lh + 2.0);
    return y + m * lh + 2.0;
}

void TNorvSheet::ForEachTest(const QString &table, const QString &prefix, double from, double to,
                             const std::function<void(const TQlDataRecord &unit, QlDataSet &row)> &f) const
{
    for (const auto &unit : m_units) {
        QlQuery query(m_dbName);
        query.setSql(QStringLiteral("select * from %1,din where %2date>=:fromdate: and %2date<:todate: "
                                    "and %2fkdnid=dnid and dnfkdaid=:daid: and %2deleted=0 and dndeleted=0 "
                                    "order by dndate, dnid, %2date")
                         .arg(table, prefix));
        query.setParam(QStringLiteral("fromdate"), from);
        query.setParam(QStringLiteral("todate"), to);
        query.setParam(QStringLiteral("daid"), unit->ID());
        query.open();
        for (query.first(); !query.eof(); query.next())
            f(*unit, query);
    }
}

} // namespace Norv
